// The notepad (game type 29): pages ("mutex" 0, in description order) shown
// one at a time and turned with a previous ("mutex" 1) and a next ("mutex"
// 2) button; at either end its button shows the done look and offers no
// cursor. It has no solution and keeps nothing: it opens on the first page
// each time, and the window offers its close button, not the skip. Main
// thread only.
#pragma once

#include <vector>

#include "minigames/press_buttons.h"

class CNotePadGame : public CPressButtonsGame {
 public:
  CNotePadGame() = default;

  bool Init() override;
  // The sequence game's load, then the pages and the two buttons.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  void OnObjectPressed(int index) override;
  // Every button; of the pages the shown one (none for a page out of range).
  bool IsObjectDrawn(int index) override;
  bool IsInputEnabled() override { return true; }
  bool LoadFromRecord(TLocationProgress* /*record*/, bool /*inside*/) override { return false; }
  bool IsSolved() override { return false; }
  bool IsGoalReached() override { return false; }
  // Nothing to solve, so nothing to skip: the window is left by its close
  // button.
  bool OffersSkip() override { return false; }

  void IndexPages();
  // The end buttons take the done look (3), the others the idle one.
  void UpdatePageButtons();
  // The first button (description order) whose picture takes the point.
  TSpriteStates* FindButtonAt(const engVector& point);
  int PageCount() const { return static_cast<int>(pages.size()); }

  int page = 0;
  std::vector<TSpriteStates*> pages;
  TSpriteStates* previous_button = nullptr;
  TSpriteStates* next_button = nullptr;
};
