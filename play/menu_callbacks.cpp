// The in-play menu, the difficulty offer and the difficulty itself.
#include "play/menu_callbacks.h"

#include "engine/core/eng.h"
#include "engine/helpers/seam_list.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/xdialog.h"
#include "media/animation_manager.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/play_dialogs.h"
#include "profiles/profile.h"
#include "profiles/setting_dialog.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "world/base_game.h"

const char* const kDifficultyControls[4] = {"button_easy", "button_norm", "button_hard",
                                            "button_custom_difficulty"};

namespace {

constexpr const char* kOfferDialog = "offer_dialog";
constexpr const char* kCustomDialog = "CustomDifficlutyDialog";

TCustomDifficultyAccess gCustomAccess;

[[maybe_unused]] const bool kCustomDifficultySeamListed =
    RegisterSeam("CustomDifficultyAccess", [] { return gCustomAccess.set != nullptr; });

CBaseGui* PageControl(const char* name) {
  return GetGuiManager().FindControl(CGameController::kPlayPage, name);
}
CXDialog* PageDialog(const char* name) { return dynamic_cast<CXDialog*>(PageControl(name)); }
bool IsOpen(const char* name) {
  CBaseGui* control = PageControl(name);
  return control && control->IsEnabled();
}
void CloseOpen(const char* name, int result) {
  if (CXDialog* dialog = PageDialog(name); dialog && dialog->IsEnabled()) dialog->Close(result);
}
CProfile* Profile() { return GetProfileManager().GetCurrentProfile(); }
CGameController* Controller(void* owner) { return static_cast<CGameController*>(owner); }

// The difficulty a control of the offer stands for, -1 for none.
int DifficultyOf(const CBaseGui* control) {
  if (!control) return -1;
  for (int i = 0; i < 4; ++i)
    if (control->GetName() == kDifficultyControls[i]) return i;
  return -1;
}

}  // namespace

void SetCustomDifficultyAccess(const TCustomDifficultyAccess& access) {
  if (AcceptProvider("CustomDifficultyAccess", gCustomAccess.set, access.set)) gCustomAccess = access;
}
const TCustomDifficultyAccess& GetCustomDifficultyAccess(TCallSite where) {
  SeamPointer(gCustomAccess.set, "CustomDifficultyAccess", where);
  return gCustomAccess;
}

bool IsMenuDialogOpen() { return IsOpen("exit_dialog") || IsOpen("menu_dialog") || IsOpen("setting_dialog"); }

bool IsGetObjectPending() {
  const auto shown = [](const char* name) {
    CBaseGui* control = PageControl(name);
    return control && control->IsVisible() && control->IsEnabled();
  };
  return shown("Get_Object") || shown("Get_Object_After_Level");
}

// ---- The difficulty ----

TCustomDifficulty CustomDifficultyOf(const TProfileOptions& options) {
  TCustomDifficulty custom;
  custom.tutorial = options.tutorialEnabled != 0;
  custom.activeTaskIndication = options.activeTaskIndication != 0;
  custom.sparklesOnActiveAreas = options.sparklesOnActiveAreas != 0;
  custom.sparklesOnHiddenObjects = options.sparklesOnHiddenObjects != 0;
  custom.hint = options.hintEnabled != 0;
  custom.hintRecharge = static_cast<int>(options.hintRechargeSeconds);
  custom.skipPuzzle = options.skipPuzzleEnabled != 0;
  custom.skipRecharge = static_cast<int>(options.skipRechargeSeconds);
  return custom;
}

void ApplyCustomDifficulty(const TCustomDifficulty& custom, TProfileOptions* options) {
  options->tutorialEnabled = custom.tutorial;
  options->activeTaskIndication = custom.activeTaskIndication;
  options->sparklesOnActiveAreas = custom.sparklesOnActiveAreas;
  options->sparklesOnHiddenObjects = custom.sparklesOnHiddenObjects;
  options->hintEnabled = custom.hint;
  options->hintRechargeSeconds = static_cast<float>(custom.hintRecharge);
  options->skipPuzzleEnabled = custom.skipPuzzle;
  options->skipRechargeSeconds = static_cast<float>(custom.skipRecharge);
}

void CGameController::ApplyDifficulty(int difficulty) {
  CProfile* profile = Profile();
  if (!profile) return;
  TProfileOptions& options = profile->options;
  const TGameParams& params = GetGameParams();
  // A hint charged under the old recharge time stays charged.
  if (HintRechargeTime >= options.hintRechargeSeconds + params.first_hint_charge_time) HintRechargeTime = 1000.0f;
  options.difficulty = static_cast<uint32_t>(difficulty);
  const TCustomDifficulty& custom = difficulty_.custom;
  switch (difficulty) {
    case kDifficultyEasy:
    case kDifficultyNormal: {
      const bool easy = difficulty == kDifficultyEasy;
      options.sparklesOnActiveAreas = easy;
      options.sparklesOnHiddenObjects = easy;
      options.hintEnabled = 1;
      options.skipPuzzleEnabled = 1;
      options.hintRechargeSeconds = easy ? params.hint_charge_time : 2.0f * params.hint_charge_time;
      HintAnimationOff = false;
      ReplaceHintAnimation(easy ? "hint_anim" : "hint_anim_norm");
      break;
    }
    case kDifficultyHard:
      options.sparklesOnActiveAreas = 0;
      options.sparklesOnHiddenObjects = 0;
      options.hintEnabled = 0;
      options.skipPuzzleEnabled = 0;
      gHintBehavior.OnHintAnswer(2);
      HintAnimationOff = true;
      gAnimationManager.ReleaseInstance(hintAnim_);
      break;
    case kDifficultyCustom:
      ApplyCustomDifficulty(custom, &options);
      break;
    default:
      break;
  }
  // Without hints the hint button turns grey now, not at its next change.
  if (!options.hintEnabled && HintButton) SetHintButtonState(0);
}

void CGameController::ReplaceHintAnimation(const char* name) {
  const int made = gAnimationManager.CreateInstance(name);
  AnimationInstance* fresh = gAnimationManager.FindInstance(made);
  AnimationInstance* old = gAnimationManager.FindInstance(hintAnim_);
  // The recharge display goes on where the old animation stood.
  if (fresh && fresh->state && old && old->state) {
    fresh->state->part = old->state->part;
    fresh->state->frame = old->state->frame;
    fresh->state->frameTimer = old->state->frameTimer;
    fresh->state->playing = old->state->playing;
  } else if (made != -1) {
    gAnimationManager.Play(made, true, false, false);
  }
  gAnimationManager.ReleaseInstance(hintAnim_);
  hintAnim_ = made;
}

// The offer stands over the pause menu that opened it: Escape closes the
// offer alone, and the menu is there again.
void CGameController::ShowDifficultyDialog(void* source, void* owner) {
  CGameController* self = Controller(owner);
  CProfile* profile = Profile();
  CXDialog* offer = PageDialog(kOfferDialog);
  if (!self || !profile || !offer) return;
  TDifficultyChoice& choice = self->difficulty_;
  // A fresh offer (opened by a button, not given back by the custom page)
  // starts from the profile: its difficulty and the custom values it plays
  // with, which the custom page then shows. A choice left by Escape is gone.
  if (source) choice.pending = -1;
  if (choice.pending < 0) {
    choice.pending = static_cast<int>(profile->options.difficulty);
    choice.custom = CustomDifficultyOf(profile->options);
  }
  for (int i = 0; i < 4; ++i)
    if (auto* box = dynamic_cast<CCheckBox*>(offer->FindChild(kDifficultyControls[i])))
      box->SetChecked(choice.pending == i);
  offer->Show();
}

void CGameController::OnDifficultyBox(void* source, void* owner) {
  CGameController* self = Controller(owner);
  auto* control = static_cast<CBaseGui*>(source);
  const int difficulty = DifficultyOf(control);
  if (!self || difficulty < 0) return;
  TDifficultyChoice& choice = self->difficulty_;
  if (auto* box = dynamic_cast<CCheckBox*>(control)) {
    // A toggle box only selects; OK applies.
    box->SetChecked(true);
    if (difficulty == kDifficultyCustom && choice.pending != kDifficultyCustom)
      choice.beforeCustom = choice.pending;
    choice.pending = difficulty;
    if (difficulty != kDifficultyCustom) return;
    // Without the custom dialog the custom box latches like the others and
    // OK applies the kept values: the offer never closes into nothing.
    CXDialog* custom = PageDialog(kCustomDialog);
    if (!custom) return;
    CloseOpen(kOfferDialog, 1);
    custom->SetTopmost(true);
    if (const TCustomDifficultyAccess& access = GetCustomDifficultyAccess(); access.set)
      access.set(custom, choice.custom);
    custom->Show();
    return;
  }
  self->ApplyDifficulty(difficulty);
  CloseOpen(kOfferDialog, difficulty == kDifficultyCustom ? 0 : 1);
  OnMenuResume(nullptr, owner);
}

void CGameController::OnDifficultyOk(void*, void* owner) {
  CGameController* self = Controller(owner);
  if (!self) return;
  TDifficultyChoice& choice = self->difficulty_;
  if (choice.pending >= 0) self->ApplyDifficulty(choice.pending);
  choice.pending = -1;
  CloseOpen(kOfferDialog, 0);
  if (auto* settings = dynamic_cast<CSettingDialog*>(PageControl("setting_dialog"))) settings->UpdatePlayModeText();
  // The choice made, play goes on as the pause menu's Continue would have it.
  OnMenuResume(nullptr, owner);
}

void CGameController::OnCustomDifficultyClosed(void*, void* owner) {
  CGameController* self = Controller(owner);
  if (!self) return;
  TDifficultyChoice& choice = self->difficulty_;
  if (const TCustomDifficultyAccess& access = GetCustomDifficultyAccess(); access.get)
    access.get(PageDialog(kCustomDialog), &choice.custom);
  choice.pending = kDifficultyCustom;
  ShowDifficultyDialog(nullptr, owner);
}

void CGameController::OnCustomDifficultyCancelled(void*, void* owner) {
  CGameController* self = Controller(owner);
  if (!self) return;
  self->difficulty_.pending = self->difficulty_.beforeCustom;
  ShowDifficultyDialog(nullptr, owner);
}

// ---- The menu ----

void CGameController::OnMenuButton(void*, void*) {
  if (CXDialog* menu = PageDialog("menu_dialog")) {
    if (menu->IsEnabled()) return;
    menu->SetRenderOrder(100);
    menu->Show();
    GetSoundManager().PauseMusic();
    return;
  }
  GetSoundManager().PlaySound("menu_btn_press", false);
  RequestPlaySceneChange(1);
}

void CGameController::OnMenuResume(void*, void*) {
  CloseOpen("menu_dialog", 1);
  // The music the menu paused plays on.
  CSoundManager& sound = GetSoundManager();
  const int channel = sound.GetMusicChannel();
  if (channel != -1 && sound.IsChannelPaused(channel)) sound.ResumeChannel(channel);
}

// Play of a search goes on after the menu: the picture the continue dialog
// shows is taken again.
void CGameController::OnMenuClosed(void*, void*) {
  if (!ReleasingScene && IsHiddenObjectSearch(CurrentGame)) ProfileScreenshotRequest = true;
}

void CGameController::OnMenuShown(void*, void* owner) {
  CGameController* self = Controller(owner);
  if (!self || ReleasingScene || NoSaveFlag || !CurrentGame || self->currentStep_ == kStepGlobalMap) return;
  ProfileScreenshotUnderDialogs = true;
}

void CGameController::OnGlobalMapShown(void*, void*) {
  if (!ReleasingScene && !NoSaveFlag) ProfileScreenshotRequest = true;
}

void CGameController::OnMainMenuButton(void* source, void* owner) {
  if (GetGameParams().ios_test) {
    if (CXDialog* confirm = PageDialog("return_to_menu_confirm_dialog"); confirm && !confirm->IsEnabled())
      confirm->Show();
    return;
  }
  LeaveLevelToMenu(source, owner);
}

void CGameController::LeaveLevelToMenu(void*, void* owner) {
  CGameController* self = Controller(owner);
  CloseOpen("menu_dialog", 1);
  CloseOpen("global_map_dialog_locations", 1);
  // Play does not go on: the picture taken last stays.
  ProfileScreenshotRequest = false;
  ProfileScreenshotUnderDialogs = false;
  if (self) self->snapshotWanted_ = false;
  if (IsHiddenObjectSearch(CurrentGame))
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_LEVEL_GOES_ON, kNoSenderObject});
  // A game replayed from the bonus menu goes back to it, on the replay's
  // tab, however it is left (as its end does).
  if (IsExtrasReplay()) ExtrasReturnRequest = ExtrasReplayMode == 2 || ExtrasReplayMode == 4 ? 6 : 5;
  GetSoundManager().SetMenuMusicFlag(true);
  FadeAction = 1;
  if (self) self->fader_.Start(false, false, false, nullptr);
}

bool IsExtrasReplay() { return NoSaveFlag && ExtrasReplayMode >= 1 && ExtrasReplayMode <= 4; }
