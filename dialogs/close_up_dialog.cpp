/*
 * The base dialog closes while the number is still set; then it becomes -1.
 */
#include "dialogs/close_up_dialog.h"

void CSubSubLocationDialog::Close(int result) {
  CXDialog::Close(result);
  closeUp_ = -1;
}
