// The palette flowers (game type 44): flowers grouped into stages by their
// "mutex" (0, 1, ...). The flowers of the current stage are pressed in
// description order, each only while the play page's palette has the
// flower's colour ("brush", "paint") selected; a flower pressed out of
// order leaves its stage. A completed stage gives way to the next, and the
// first stage number no flower carries ends the game solved. Later stages
// wait in the pressed look, earlier ones show done. The stage and its done
// flowers are saved; a restored stage goes on without its done flowers.
// Main thread only.
#pragma once

#include <string>

#include "minigames/press_buttons.h"

class CPaletteFlower : public CPressButtonsGame {
 public:
  // A flower of a later stage is held down this long (seconds): for ever.
  static constexpr float kHeldDown = 1.0e30f;

  CPaletteFlower() = default;

  bool Init() override;
  bool CheckSolved() override;
  void OnObjectPressed(int index) override;
  bool CanPressObject(TSpriteStates* object) override;
  std::string SaveState() override;
  bool LoadState(const char* text) override;

  // The current stage's flowers idle and expected in description order
  // (but the one skipped), earlier ones done, later ones pressed.
  void RefreshStageStates(int skip);
  // The look a pressed flower keeps: done up to the current stage.
  int PressedLook(const TSpriteStates& object) const { return stage >= object.mutex ? 3 : 2; }

  int stage = 0;
  bool restored = false;
};
