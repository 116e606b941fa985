// The flower (game type 46): two flowers whose parts (objects of "mutex" 0
// and 1) are treated in order with a painted brush carried from the play
// page's palette "main_palette". The clicks must follow the parts'
// "sequence" upward, wrapping from the highest to 0, starting at any part;
// a wrong part shows its wrong look and its "error_dialog", and the flower
// starts over. A complete flower shows its finished look and gives way to
// the second; the second solves the puzzle. Without a tool a click shows the
// part's "dialog". Parts are drawn where their positions say, without the
// game origin. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class CEngSprite;
class CXPalette;

class CFlower : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kWrongLookMs = 500;
  static constexpr int kLookCount = 6;
  // Entries of a part's picture list; entry 0 is the one shown.
  enum Look : int { kNormal = 1, kUnderTool = 2, kTreated = 3, kWrong = 4, kComplete = 5 };

  CFlower() = default;
  ~CFlower() override;

  void Update(float dt) override;
  void Render() override;
  // One "level_sprite" record per part, in description order.
  std::string SaveState() override;
  // False, nothing changed, for a missing, damaged or foreign text, or one
  // whose records name a flower or a look the parts lack. Otherwise the
  // parts take their records in order, the palette drops its selections
  // and the treated parts are rebuilt.
  bool LoadState(const char* text) override;

  // The first part of the flower whose shown picture, at its position,
  // touches the carried picture placed at the point.
  TSpriteStates* FindTargetPart(CEngSprite* carried, const engVector& point, int flower);
  int CountFlowerParts(int flower) const;
  // Whether the parts follow the flower's order from the first of them.
  bool IsTreatedOrderValid(const std::vector<TSpriteStates*>& parts, int flower);
  // The flower's parts by "sequence" 0 to 5, twice over.
  std::vector<TSpriteStates*> DoubledCycle(int flower);

  static bool IsPart(const TSpriteStates& object) { return object.mutex == 0 || object.mutex == 1; }
  // Whether entry 0 is the look's picture.
  static bool Shows(const TSpriteStates& part, int look);
  // Entry `look` into entry 0; the shown state index stays.
  static void ShowLook(TSpriteStates& part, int look);
  // The picture carried with the palette's selection: its mask, else its
  // picture; null without a selection.
  static CEngSprite* CarriedPicture(const CXPalette& palette);
  // Whether the pointer lies on the exit area of a game of the current
  // game's window list.
  static bool IsOverExitArea(const engVector& pointer);

  bool carrying = false;
  int current_flower = 0;
  std::vector<TSpriteStates*> treated;
  uint32_t error_time = 0;  // ms of the last wrong part, 0 for none

 private:
  void PlaceTool(CXPalette& palette, const engVector& pointer, bool pressed);
  // Each part of the current flower that is neither treated nor wrong
  // shows its normal look; a wrong look is over after its time.
  bool RefreshLooks();
};
