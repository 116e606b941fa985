// The level hub's file: the input is served as the hub's file (with "r.res"
// and a picture for every other name) and the hub is shown with game 0
// current and game 0's tasks gathered. Every page is shown and the mouse is
// held over it; the looks stay inside their four states, the current page
// inside the pages, and a close empties them.
#include <string>

#include "dialogs/map_levels.h"
#include "schema/location_records.h"
#include "services/play_hooks.h"
#include "tests/fuzz/fuzz_profile.h"
#include "tests/fuzz/fuzz_support.h"
#include "world/base_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ServeBlankPictureAndScript();
  fuzz::Serve(CMapLevels::kFile, fuzz::Bytes(data, size));
  CProfile* profile = fuzz::Profile();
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
