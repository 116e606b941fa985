// The chapter map's level points: the input served as the point file and
// read through the virtual file system. No more points than "level"
// elements; every part shown (animated or not) draws only the sprites it
// has, its path's dots among the points read and at most one big dot; the
// completion bar never holds more than fourteen cells.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/chapter_map_dialog.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/image_codec.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

size_t CountLevelTags(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("<level"); at != std::string::npos; at = text.find("<level", at + 1)) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  static const std::string picture = [] {
    const std::vector<uint32_t> px(16 * 16, 0xFFFFFFFFu);
    return EncodePng(px.data(), 16, 16);
  }();
  fuzz::ClearServed();
  fuzz::ServeDefault(picture);
  fuzz::Serve("map.res",
              "Texture t { filename = p.png }\n"
              "Sprite spt_cloud { texture = t rect = 0, 0, 16, 16 }\n"
              "Sprite spt_circle_point { texture = t rect = 0, 0, 8, 8 }\n"
              "Sprite spt_circle_point_tiny { texture = t rect = 0, 0, 4, 4 }\n"
              "Sprite spt_completed_back { texture = t rect = 0, 0, 16, 8 }\n"
              "Sprite spt_completed_blue { texture = t rect = 0, 0, 2, 2 }\n"
              "Sprite spt_completed_red { texture = t rect = 0, 0, 2, 2 }\n");
  const std::string input = fuzz::Bytes(data, size);
  fuzz::Serve("levels.xml", input);
  static std::unique_ptr<CEngResourceManager> resources = std::make_unique<CEngResourceManager>("map.res");
  gResources = resources.get();

  CGlobalMapDialog map;
  map.FetchMapSprites();
  map.LoadMainMapLevels("levels.xml");
  size_t total = 0;
  for (const auto& [part, points] : map.Points()) total += points.size();
  fuzz::Require(total <= CountLevelTags(input), "no more points than level elements");

  for (int animate = 0; animate < 2; ++animate) {
    map.SetAnimate(animate != 0);
    for (int part = -1; part <= 6; ++part) {
      const int n = map.SetPart(part);
      const int shown = map.GetShownPart();
      fuzz::Require(shown >= 0 && shown <= CGlobalMapDialog::kLastPart, "the shown part is 0 to 5");
      auto path = map.Points().find(shown + 1);
      fuzz::Require(n == (path == map.Points().end() ? 0 : static_cast<int>(path->second.size())),
                    "the path's length is its part's points");
      int bigDots = 0;
      size_t draws = 0;
      for (const CGlobalMapDialog::TMapDraw& draw : map.DrawList()) {
        fuzz::Require(draw.sprite != nullptr, "only sprites that exist are drawn");
        if (draw.sprite == gResources->GetSprite("spt_circle_point")) ++bigDots;
        ++draws;
      }
      fuzz::Require(bigDots <= 1, "at most one big dot");
      fuzz::Require(draws <= CGlobalMapDialog::kPartCount + 1 + total + static_cast<size_t>(n) + 1,
                    "clouds, dots and the big dot only");
    }
  }

  // The cells of the bar for numbers taken from the input.
  int numbers[3] = {0, 0, 0};
  std::memcpy(numbers, data, std::min(size, sizeof numbers));
  const int cells = CGlobalMapDialog::CompletionCells(numbers[0] % 5, numbers[1], numbers[2]);
  fuzz::Require(cells >= 0 && cells <= CGlobalMapDialog::kCells, "the bar holds 0 to 14 cells");
  gResources = nullptr;
  return 0;
}
