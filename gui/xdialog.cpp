// The dialog protocol: showing through the modal-dialog list and closing
// with a result and its events.
#include "gui/xdialog.h"

#include "gui/gui_manager.h"
#include "services/event_dispatcher.h"

void CXDialog::Close(int result) {
  if (!IsVisible() && !IsEnabled()) return;
  result_ = result != 0;
  FinishClose();
}

int CXDialog::Show() {
  OpenDialog(this);
  RaiseEvent(GUI_DIALOG_SHOWN);
  return 0;
}

void CXDialog::FinishClose() {
  // A handler of these events may let the dialog go; it stays alive until
  // the last event has been raised.
  CGuiManager::WalkGuard guard;
  SetVisible(false);
  SetEnabled(false);
  CloseDialog(this);
  RaiseEvent(result_ ? GUI_DIALOG_CLOSED_OK : GUI_DIALOG_CLOSED_CANCEL);
  RaiseEvent(GUI_DIALOG_CLOSED);
}
