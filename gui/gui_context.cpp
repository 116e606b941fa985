// The GUI's part of the game context and the names of its fields.
#include "gui/gui_context.h"

namespace {

TGuiContext gGui;

}  // namespace

TGuiContext& GuiContext() { return gGui; }

std::string& LastTakenItem = gGui.lastTakenItem;
std::vector<CXDialog*>& ModalDialogList = gGui.modalDialogList;
std::set<std::string>& ClickedControlSet = gGui.clickedControlSet;
CBackGround*& SelectedBackground = gGui.selectedBackground;
CButton*& HintButton = gGui.hintButton;
int& HintLock = gGui.hintLock;
int& HintReadyParticle = gGui.hintReadyParticle;
bool& DialogJustClosed = gGui.dialogJustClosed;
