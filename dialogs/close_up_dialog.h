// The frame the play page shows round a close-up of a scene
// ("subsublocation_dlg"). While it is the one open dialog, the scene objects
// draw and update only the objects of its close-up.
#pragma once

#include "gui/xdialog.h"

class CSubSubLocationDialog : public CXDialog {
 public:
  // Closes, and the dialog shows no close-up any more.
  void Close(int result) override;

  int GetCloseUp() const { return closeUp_; }
  void SetCloseUp(int number) { closeUp_ = number; }

 private:
  int closeUp_ = -1;
};
