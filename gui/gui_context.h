// The GUI's part of the game context: the open modal dialogs, the buttons
// pressed this frame, the selected background, the shared hint button's
// state and the dialog and item flags the play controller reads. The
// globals keep their names (ModalDialogList, HintButton, ...): each is a
// reference to its field here. The game context's reset puts it back.
// Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

class CBackGround;
class CButton;
class CXDialog;

struct TGuiContext {
  std::string lastTakenItem;
  std::vector<CXDialog*> modalDialogList;
  std::set<std::string> clickedControlSet;
  CBackGround* selectedBackground = nullptr;
  CButton* hintButton = nullptr;
  int hintLock = 0;
  int hintReadyParticle = -1;
  bool dialogJustClosed = false;

  bool operator==(const TGuiContext&) const = default;
};

// The GUI's part of the one context.
TGuiContext& GuiContext();
