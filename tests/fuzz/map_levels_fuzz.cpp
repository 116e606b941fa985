// The level hub's file: the input is served as the hub's file (with "r.res"
// and a picture for every other name) and the hub is shown with game 0
// current and game 0's tasks gathered. Every page is shown and the mouse is
// held over it; the looks stay inside their four states, the current page
// inside the pages, and a close empties them.
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/map_levels.h"
#include "engine/resources/image_codec.h"
#include "profiles/profile.h"
#include "schema/location_records.h"
#include "services/play_hooks.h"
#include "tests/fuzz/fuzz_support.h"
#include "world/base_game.h"

namespace {

CProfile* HubFuzzProfile() {
  static CProfile* profile = [] {
    setenv("XDG_DATA_HOME", fuzz::ScratchFolder().c_str(), 1);
    CProfileManager& manager = GetProfileManager();
    manager.CreateProfile(L"Fuzz", "rank");
    manager.SelectProfile(L"Fuzz");
    return manager.GetCurrentProfile();
  }();
  return profile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  static const std::string picture = [] {
    const std::vector<uint32_t> px(8 * 8, 0xFFFFFFFFu);
    return EncodePng(px.data(), 8, 8);
  }();
  fuzz::ClearServed();
  fuzz::ServeDefault(picture);
  fuzz::Serve("r.res", "Texture t { filename = p.png }\nSprite a { texture = t rect = 0, 0, 8, 8 }\n");
  fuzz::Serve(CMapLevels::kFile, fuzz::Bytes(data, size));
  CProfile* profile = HubFuzzProfile();
  if (!profile) return 0;
  profile->progress.gameTasks[0] = {0, 1, 7};

  static TGame desc;
  static CBaseGame game;
  desc.n = 0;
  game.SetDesc(&desc);
  CurrentGame = &game;

  CMapLevels hub;
  hub.Init();
  hub.Show();
  const int levels = hub.GetLevelCount();
  fuzz::Require(levels == 0 || (hub.GetCurrentLevel() >= 0 && hub.GetCurrentLevel() < levels),
                "the current page is a page of the file");
  for (int level = 0; level < levels; ++level) {
    hub.ShowLevel(level);
    hub.UpdateLevel(0.05f);
    for (const TMapLevelControl& control : *hub.Level(level))
      fuzz::Require(control.state >= 0 && control.state <= 3, "a look is one of the four");
    hub.TaskLines();
  }
  hub.Close(0);
  fuzz::Require(hub.GetLevelCount() == 0, "a close empties the pages");
  hub.Release();
  CurrentGame = nullptr;
  return 0;
}
