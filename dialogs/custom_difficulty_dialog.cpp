/*
 * Keeps a difficulty record in step with six check boxes and two recharge bars. Init finds the
 * controls and subscribes to their events, Show copies the record into them, and the event
 * handlers write each change straight back. The record must therefore be filled through Options()
 * before Show, and it is up to date whenever it is read afterwards.
 */
#include "dialogs/custom_difficulty_dialog.h"

#include <cmath>
#include <string>

#include "gui/check_box.h"
#include "gui/status_check.h"
#include "gui/text.h"
#include "services/event_dispatcher.h"

namespace {

// The boxes in the order of the switches they set.
constexpr const char* kBoxNames[6] = {"button_tutorial",
                                      "button_active_task_indication",
                                      "button_sparkles_on_active_areas",
                                      "button_sparkles_on_hidden_objects",
                                      "button_hint",
                                      "button_skip_puzzle"};

// The order here must match kBoxNames, since one index picks both the box and its switch. The
// pointer leads into the given options, and the index is not checked.
bool* Switch(TCustomDifficulty& options, int index) {
  bool* switches[6] = {&options.tutorial,    &options.activeTaskIndication, &options.sparklesOnActiveAreas,
                       &options.sparklesOnHiddenObjects, &options.hint,     &options.skipPuzzle};
  return switches[index];
}

}  // namespace

int CCustomDifficultyDialog::RechargeFromPercent(float percent) {
  return static_cast<int>(std::floor(percent * 75.0f / 100.0f + 15.0f + 0.5f));
}

// The result is not clamped. 53 seconds give about 50.67 percent, which RechargeFromPercent turns
// into 53 again.
float CCustomDifficultyDialog::PercentFromRecharge(int seconds) {
  return static_cast<float>(seconds - kMinRecharge) * 100.0f / 75.0f;
}

bool CCustomDifficultyDialog::Init() {
  if (!CXDialog::Init()) return false;
  for (int i = 0; i < 6; ++i) {
    boxes_[i] = dynamic_cast<CCheckBox*>(FindChild(kBoxNames[i]));
    // The source is registered as a CBaseGui pointer, and the handlers compare with the same cast,
    // because a base pointer may differ in address from the derived one.
    if (boxes_[i]) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, static_cast<CBaseGui*>(boxes_[i]), this, &OnBoxClicked, true);
  }
  hintBar_ = dynamic_cast<CStatusCheck*>(FindChild("hint_recharge_status_check"));
  hintText_ = dynamic_cast<CText*>(FindChild("hint_recharge_value_text"));
  skipBar_ = dynamic_cast<CStatusCheck*>(FindChild("skip_recharge_status_check"));
  skipText_ = dynamic_cast<CText*>(FindChild("skip_puzzle_recharge_value_text"));
  for (CStatusCheck* bar : {hintBar_, skipBar_})
    if (bar) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_STATUS_CHANGED, static_cast<CBaseGui*>(bar), this, &OnBarChanged, true);
  return true;
}

int CCustomDifficultyDialog::Show() {
  CXDialog::Show();
  // Each box shows its switch, off as well as on: a box left ticked from
  // an earlier showing would offer what is not kept.
  for (int i = 0; i < 6; ++i)
    if (boxes_[i]) boxes_[i]->SetChecked(*Switch(options_, i));
  if (hintBar_) {
    hintBar_->SetPercent(PercentFromRecharge(options_.hintRecharge));
    // Writes the number beside the bar without relying on SetPercent to raise the change event.
    ReadBar(hintBar_);
  }
  if (skipBar_) {
    skipBar_->SetPercent(PercentFromRecharge(options_.skipRecharge));
    ReadBar(skipBar_);
  }
  return 0;
}

void CCustomDifficultyDialog::OnBoxClicked(void* source, void* owner) {
  auto* self = static_cast<CCustomDifficultyDialog*>(owner);
  for (int i = 0; i < 6; ++i)
    if (static_cast<void*>(static_cast<CBaseGui*>(self->boxes_[i])) == source)
      *Switch(self->options_, i) = self->boxes_[i]->IsChecked();
}

void CCustomDifficultyDialog::OnBarChanged(void* source, void* owner) {
  auto* self = static_cast<CCustomDifficultyDialog*>(owner);
  for (CStatusCheck* bar : {self->hintBar_, self->skipBar_})
    if (bar && static_cast<void*>(static_cast<CBaseGui*>(bar)) == source) self->ReadBar(bar);
}

void CCustomDifficultyDialog::ReadBar(CStatusCheck* bar) {
  const bool hint = bar == hintBar_;
  CText* text = hint ? hintText_ : skipText_;
  if (!text) return;
  const int value = RechargeFromPercent(bar->GetPercent());
  (hint ? options_.hintRecharge : options_.skipRecharge) = value;
  text->SetTextString(std::to_wstring(value));
}
