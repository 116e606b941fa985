// The notepad: the next arrow is clicked page by page (waiting while a
// press runs or its look fades) until the last page shows; then the window
// is closed once by its close button (the notepad offers no skip). The
// notepad is never solved, so the window closes without the solved event.
#pragma once

#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "puzzles/notepad.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class NotepadSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* pad = dynamic_cast<CNotePadGame*>(game);
    if (!pad || closed_ || ++moves_ > 200) return false;
    TSpriteStates* next = pad->next_button;
    if (next && pad->page < pad->PageCount() - 1) {
      if (next->interactionState > 1 || next->alpha < 255.0f) {
        hand.Frames(1);
      } else {
        hand.Click(ObjectMiddle(*pad, *next));
      }
      return true;
    }
    CGuiManager* gui = LiveGuiManager();
    CBaseGui* close = gui ? gui->FindControl(2, "CloseMiniWindowBtn") : nullptr;
    if (!close || !close->IsVisible() || !close->IsEnabled()) return false;
    hand.Click(ControlMiddle(*close));
    closed_ = true;
    return true;
  }

 private:
  bool closed_ = false;
  int moves_ = 0;
};

}  // namespace solve
