// The notepad button of the head-up display: its little animations when a
// page is added and when the notepad is opened and closed, which stand in
// for the buttons while they play.
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "play/game_controller.h"
#include "play/play_dialogs.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"

namespace {

// Null when the control is missing or is not a CXDialog; callers test it or pass it to
// HasPendingPage, which accepts null.
CXDialog* NotepadDialog() {
  return dynamic_cast<CXDialog*>(GetGuiManager().FindControl(CGameController::kPlayPage, "notepad_dialog"));
}

// Active (interactive), enabled and shown together, or none of them.
void SetButton(CBaseGui* button, bool on) {
  if (!button) return;
  button->SetInteractiveChain(on);
  button->SetEnabled(on);
  button->SetVisible(on);
}

// Leaves out the interactive flag that SetButton also sets: enabled and visible together are
// enough.
bool IsActive(CBaseGui* button) { return button && button->IsEnabled() && button->IsVisible(); }

bool HasPendingPage(CXDialog* dialog) { return dialog && PlayDialogs().HasPendingNotepadPage(dialog); }

}  // namespace

// Steps 1 and 2 are the two page-added animations, 3 is opening and 4 closing. A result of -1
// means there is nothing to play.
int CGameController::NotepadAnimation(int step) const {
  switch (step) {
    case 1:
      return notebookAnim_;
    case 2:
      return notebookAnim2_;
    case 3:
      return notebookOpenAnim_;
    case 4:
      return notebookCloseAnim_;
    default:
      return -1;
  }
}

CBaseGui* CGameController::HudChild(const char* name) const {
  return hudPanel_ ? hudPanel_->FindChild(name) : nullptr;
}

void CGameController::PlayAddToNotepadEffect() {
  CBaseGui* reading = HudChild("NotepadBtnReading");
  // Must be read before the buttons are hidden below, since hiding makes the reading button
  // inactive and would give step 1 every time.
  const int step = IsActive(reading) ? 2 : 1;
  const int anim = NotepadAnimation(step);
  // Leaves before the buttons are touched: without an animation, no ending would come to show them
  // again.
  if (anim == -1) return;
  notepadStep_ = step;
  gAnimationManager.Stop(anim);
  gAnimationManager.Play(anim, true, true);
  notepadAnimPlaying_ = true;
  SetButton(reading, false);
  SetButton(HudChild("NotepadBtn"), false);
  GetSoundManager().PlaySound("add_to_notebook", false);
}

// Advances the running animation and, once it has finished, brings back the button that belongs to
// its step. While the toolbar is disabled the animation is not advanced here.
void CGameController::UpdateNotepadButton(float dt) {
  if (!notepadAnimPlaying_ || ToolbarDisabled) return;
  const int anim = NotepadAnimation(notepadStep_);
  gAnimationManager.Update(anim, dt);
  if (!gAnimationManager.IsFinished(anim)) return;
  gAnimationManager.Stop(anim);
  // Cleared before the switch, so an animation started from there would not have its flag wiped
  // afterwards.
  notepadAnimPlaying_ = false;
  CBaseGui* notepad = HudChild("NotepadBtn");
  switch (notepadStep_) {
    case 1:
    case 2:
      SetButton(notepad, true);
      break;
    case 3:
      // The opening animation ends in the pending page, or, if none is waiting, in the plain
      // notepad button.
      if (CXDialog* dialog = NotepadDialog(); dialog && notepad) {
        if (HasPendingPage(dialog))
          PlayDialogs().OpenPendingNotepadPage(dialog);
        else
          SetButton(notepad, true);
      }
      break;
    case 4:
      SetButton(HudChild("NotepadBtnReading"), true);
      break;
    default:
      break;
  }
}

void CGameController::StartNotepadReading() {
  CBaseGui* notepad = HudChild("NotepadBtn");
  CBaseGui* reading = HudChild("NotepadBtnReading");
  CXDialog* dialog = NotepadDialog();
  // 1.
  if (IsActive(notepad)) {
    if (HasPendingPage(dialog)) PlayDialogs().OpenPendingNotepadPage(dialog);
    return;
  }
  // 2.
  SetButton(reading, false);
  if (HasPendingPage(dialog)) SetButton(notepad, false);
  // 3.
  if (notebookOpenAnim_ == -1 && notepad && dialog) {
    if (HasPendingPage(dialog)) {
      notepad->SetInteractiveChain(false);
      notepad->SetEnabled(false);
      PlayDialogs().OpenPendingNotepadPage(dialog);
    } else {
      SetButton(notepad, true);
    }
    return;
  }
  // 4.
  SetButton(notepad, false);
  gAnimationManager.Stop(notebookCloseAnim_);
  // Settles the earlier animation with no time added. It works from notepadStep_, so it has to run
  // before the step becomes 3.
  UpdateNotepadButton(0.0f);
  gAnimationManager.Play(notebookOpenAnim_, true, true);
  notepadAnimPlaying_ = true;
  notepadStep_ = 3;
}

void CGameController::ShowNotepadReadingButton() {
  gAnimationManager.Stop(notebookOpenAnim_);
  UpdateNotepadButton(0.0f);
  // With a closing animation the reading button waits for step 4 to finish; otherwise it is shown
  // straight away below.
  if (notebookCloseAnim_ != -1) {
    gAnimationManager.Stop(notebookCloseAnim_);
    gAnimationManager.Play(notebookCloseAnim_, true, true);
    notepadAnimPlaying_ = true;
    notepadStep_ = 4;
    return;
  }
  SetButton(HudChild("NotepadBtnReading"), true);
  SetButton(HudChild("NotepadBtn"), false);
}
