// CXDialog: the base of every dialog, a control whose children are its
// contents. This is the dialog protocol the GUI manager relies on: a dialog
// opens into the modal-dialog list (unless it is modeless), raises event 6 on
// showing, and on closing stores its result, leaves the list and raises 7
// (non-zero result) or 8 (zero), then 9. Effects, particles, sounds and the
// OK and cancel children build on it.
#pragma once

#include "gui/base_gui.h"

class CXDialog : public CBaseGui {
 public:
  CXDialog() = default;
  ~CXDialog() override = default;

  // Closes the dialog with the result; nothing while it is neither visible
  // nor enabled.
  virtual void Close(int result);
  // Opens the dialog and raises event 6. Returns 0.
  virtual int Show();
  // Modeless dialogs (tool tips, popups) never enter the modal-dialog list.
  virtual bool IsModeless() { return false; }

  // The closing steps: hidden, disabled, off the list, then events 7 or 8
  // and 9.
  void FinishClose();
  bool GetResult() const { return result_; }

 protected:
  bool result_ = false;
};
