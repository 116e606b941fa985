// The objects counted across a location: the input split at its first zero
// byte into the script (served as "g0.xml") and the profile's stored count
// text. The font "f.fnt" is served whole. Every kept entry has a name, a
// label and a font; the counts saved read back the same; the counters draw.
#include <string>
#include <vector>

#include "engine/resources/image_codec.h"
#include "play/game_controller.h"
#include "tests/fuzz/fuzz_profile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// How often "<Object" stands in the script: at least the entries read.
size_t CountObjects(const std::string& script) {
  size_t count = 0;
  for (size_t at = script.find("<Object"); at != std::string::npos; at = script.find("<Object", at + 1)) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ENG* eng = fuzz::Engine();
  static const std::string picture = [] {
    const std::vector<uint32_t> px(16 * 16, 0xFFFFFFFFu);
    return EncodePng(px.data(), 16, 16);
  }();
  fuzz::ClearServed();
  fuzz::ServeDefault(picture);
  fuzz::Serve("f.fnt", "[ENGFONT]\nBitmap = f.png\nChar = \"A\", 0, 0, 4, 8, 0, 1\nChar = \"0\", 4, 0, 4, 8, 0, 1\n");
  const std::string input = fuzz::Bytes(data, size);
  const size_t zero = input.find('\0');
  fuzz::Serve("g0.xml", input.substr(0, zero));
  CProfile* profile = fuzz::Profile();
  if (profile) profile->progress.lastObjectName = zero == std::string::npos ? "" : input.substr(zero + 1);

  CGameController controller;
  controller.LoadGlobalObjectFind("g0.xml");
  const auto& list = controller.GlobalObjectFindList();
  for (const TGlobalObjectFindEntry& entry : list) {
    fuzz::Require(!entry.name.empty() && !entry.name_render.empty(), "a kept entry has a name and a label");
    fuzz::Require(entry.font != nullptr, "a kept entry has its font");
  }
  fuzz::Require(list.size() <= CountObjects(input.substr(0, zero)), "no more entries than objects");
  if (!list.empty()) controller.CountNamedObject(list.front().name);
  std::vector<int> counts;
  for (const TGlobalObjectFindEntry& entry : list) counts.push_back(entry.count);
  controller.SaveObjectCounters();
  if (profile && !list.empty()) {
    std::vector<TGlobalObjectFindEntry> again(list.size());
    ReadGlobalObjectCounts(profile->progress.lastObjectName, &again);
    for (size_t i = 0; i < again.size(); ++i) fuzz::Require(again[i].count == counts[i], "saved counts read back");
  }
  if (eng->Gfx_BeginScene(nullptr)) {
    controller.RenderObjectCounters();
    eng->Gfx_EndScene();
  }
  return 0;
}
