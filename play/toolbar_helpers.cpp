/*
 * Finds the play page's controls by name on each call and switches them between shown and hidden:
 * the toolbar, the player buttons and the match-three buttons. Lookups go through Control and
 * Child, which answer a missing parent with null, and Show skips null, so a page that lacks one
 * control still gets the rest. Locking the toolbar stores the state of the search and lock buttons
 * in one shared record and unlocking reads it back, so the two calls have to alternate: a second
 * lock in a row would store the hidden state as the one to give back.
 */
#include "play/toolbar_helpers.h"

#include <algorithm>
#include <cwchar>

#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "media/particle_effects.h"
#include "play/game_controller.h"
#include "services/play_hooks.h"
#include "world/tiegel_tool.h"

namespace {

constexpr const char* kMatch3ModeButtons[] = {"classic_btn", "group_btn", "gun_btn", "spend_btn", "stretch_btn"};

CBaseGui* Control(const char* name) { return GetGuiManager().FindControl(CGameController::kPlayPage, name); }
CBaseGui* Child(CBaseGui* parent, const char* name) { return parent ? parent->FindChild(name) : nullptr; }

void Show(CBaseGui* control, bool on) {
  if (!control) return;
  control->SetEnabled(on);
  control->SetVisible(on);
}

// What the lock hides and gives back exactly.
struct TToolbarMemory {
  bool searchEnabled = true;
  bool searchShown = true;
  int lockState = 0;
};
TToolbarMemory memory;

CBaseGui* InventoryControl() {
  return StandaloneInventory ? Control("inventory") : Child(Control("toolbar_panel"), "inventory");
}

}  // namespace

void CGameController::LockToolbar(bool locked) {
  ToolbarDisabled = locked;
  if (CBaseGui* menu = Control(kHudPanel)) {
    SetHintLock(locked ? 2 : 0);
    for (const char* name : {"NotepadBtn", "NotepadBtnReading", "ButtonMenu", "MapLevelsBtn", "ButtonPlayer1",
                             "ButtonPlayer2"})
      Show(menu->FindChild(name), !locked);
    // Runs after Show has enabled both player buttons again; player index 1 stands for the second
    // button.
    if (!locked) SelectPlayerButton(CurrentPlayer == 1);
  }
  CBaseGui* panel = Control("toolbar_panel");
  if (CBaseGui* search = Child(panel, "SearchListBtn")) {
    if (locked) {
      memory.searchEnabled = search->IsEnabled();
      memory.searchShown = search->IsVisible();
      Show(search, false);
    } else {
      // The two flags are set one by one because the button may have been hidden or disabled
      // before the lock; Show would force both on.
      search->SetEnabled(memory.searchEnabled);
      search->SetVisible(memory.searchShown);
    }
  }
  CBaseGui* inventory = InventoryControl();
  for (CBaseGui* control : {CMultiElement::GetInventoryBack(), Child(inventory, "Buttonleft"),
                            Child(inventory, "Buttonright"), Control("MainBackGround_1")})
    Show(control, !locked);
  if (auto* lock = dynamic_cast<CButton*>(Child(panel, "LockBtn"))) {
    if (locked) {
      // The state is read before the button is hidden and written after it is shown, so the
      // remembered value is the last one set.
      memory.lockState = lock->GetState();
      Show(lock, false);
    } else {
      Show(lock, true);
      lock->SetState(memory.lockState);
    }
  }
  if (TiegelTool* tool = GetTiegelTool()) {
    tool->SetButtonShown(!locked);
    tool->SetActive(!locked);
  }
}

void CGameController::SetupToolbarForPlayer() {
  CBaseGui* panel = Control("toolbar_panel");
  CBaseGui* list = Child(panel, "list_game");
  CBaseGui* desc = Child(panel, "desc_panel");
  // The description panel may sit inside the toolbar or directly on the page; the toolbar's own is
  // preferred.
  if (!desc) desc = Control("desc_panel");
  for (CBaseGui* control : {Control(kHudPanel), InventoryControl(), list, Child(list, "back_inv"), desc,
                            Child(desc, "back_inv")})
    if (control) control->SetChildState(CurrentPlayer);
}

void CGameController::SelectPlayerButton(bool second) {
  CBaseGui* menu = Control(kHudPanel);
  auto* first = dynamic_cast<CCheckBox*>(Child(menu, "ButtonPlayer1"));
  auto* other = dynamic_cast<CCheckBox*>(Child(menu, "ButtonPlayer2"));
  // Both buttons must be found as check boxes, or neither is touched.
  if (!first || !other) return;
  (second ? other : first)->SetChecked(true);
}

void CGameController::RestartNotepadParticle() {
  // -1 means there is no particle to restart.
  if (notebookParticle_ == -1) return;
  gParticleEffectManager.Stop(notebookParticle_, true);
  gParticleEffectManager.Start(notebookParticle_);
}

void HideTemplateButton() { Show(Control("template_btn"), false); }

void ShowMatch3ModeButtons(bool shown) {
  // Each button's name, "label_<button>" beside it, goes with it.
  for (const char* name : kMatch3ModeButtons) {
    Show(Control(name), shown);
    Show(Control((std::string("label_") + name).c_str()), shown);
  }
}

void HideMatch3BoardButtons() {
  ShowMatch3ModeButtons(false);
  for (const char* name : {"left_rotate_btn", "right_rotate_btn"}) Show(Control(name), false);
}

void ShowMatch3MovesLeft(int clickLimit, int clicks) {
  for (const char* name : {"clicks_text", "clicks_text2"})
    if (CBaseGui* text = Control(name)) {
      text->SetEnabled(clickLimit > 0);
      text->SetVisible(clickLimit > 0);
    }
  // Only this text carries the number, and it stops at zero: a limit of 10 with 4 clicks writes 6,
  // with 12 clicks 0. The 32 characters have room for any int.
  if (auto* text = dynamic_cast<CText*>(Control("clicks_text")); text && clickLimit > 0) {
    wchar_t line[32];
    std::swprintf(line, 32, L"%d", std::max(0, clickLimit - clicks));
    text->SetText(line);
  }
}

void SetMatch3ModeButtonsAlpha(int alpha) {
  for (const char* name : kMatch3ModeButtons)
    for (CBaseGui* part : {Control(name), Control((std::string("label_") + name).c_str())})
      if (part) part->SetAlpha(alpha);
}
