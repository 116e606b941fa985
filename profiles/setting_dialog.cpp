// The settings dialog: five volume sliders, the screen, cursor and effects
// boxes that act at once, the play-back, relax and play-mode boxes that act
// on OK, and the difficulty shown in words.
#include "profiles/setting_dialog.h"
#include "engine/helpers/seam_list.h"

#include <iterator>
#include <string>
#include <utility>

#include "engine/core/eng.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "gui/status_check.h"
#include "gui/text.h"
#include "profiles/dialog_seams.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"
#include "services/translate_table.h"

namespace {

// Shows the current profile's options in named child controls, applies several of them as soon as
// a control is touched, and keeps or undoes the lot on closing. Show takes a snapshot of the
// options and fills the controls; the handlers then write straight into the live profile. Close
// with 0 puts the snapshot back, while another result reads the controls once more and writes the
// profile file. Between the two, Update and Render keep the screen boxes and percent texts in
// step. The profile and the controls are looked up at each use, and absent ones are skipped.
CProfile* Current() { return GetProfileManager().GetCurrentProfile(); }

// A box counts as ticked in its pressed states.
bool Ticked(const CBaseGui* control) {
  // A null control gives a null cast and so counts as not ticked; the mode loop in Close relies on
  // this for a missing box.
  const auto* box = dynamic_cast<const CCheckBox*>(control);
  return box && (box->GetState() == BUTTON_PRESSED || box->GetState() == BUTTON_EXTRA);
}

// A volume is the slider's value with the fraction cut off.
uint32_t Volume(const CStatusCheck* slider) {
  const float value = slider->GetPercent();
  // The sign is tested first because converting a negative float to unsigned is undefined. 37.9
  // gives 37.
  return value <= 0.0f ? 0u : static_cast<uint32_t>(value);
}

// The pointer must become a CBaseGui* first, since dynamic_cast cannot start from void*. A source
// of another control type gives null, which the callers test.
CStatusCheck* SourceSlider(void* source) { return dynamic_cast<CStatusCheck*>(static_cast<CBaseGui*>(source)); }

// The pointer stays on the same game point when the mapping to the screen
// changes.
void KeepPointerPlace() {
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  SetGameMousePos(&mx, &my);
}

// Each volume's slider and the text beside it that shows its value.
struct TVolumeControls {
  const char* slider;
  const char* value;
};
// These strings are lookup keys, "enveronment" included. The same names stand in Init, Show and
// Close, so a renamed control must change in all of them together.
constexpr TVolumeControls kVolumeControls[] = {
    {"music_status_check", "music_perc"},
    {"sound_status_check", "sound_perc"},
    {"sound_effects_status_check", "effects_perc"},
    {"sound_enveronment_status_check", "environment_perc"},
    {"sound_voice_status_check", "voice_perc"},
};

struct TDifficultyText {
  const char* key;
  const wchar_t* fallback;
};
// Indexed by options.difficulty, so the order is the meaning: 0 is easy and 3 is custom. The
// fallback is shown when the translation lookup comes back empty.
constexpr TDifficultyText kDifficultyTexts[] = {
    {"DifficultyEasy", L"easy"},
    {"DifficultyNormal", L"normal"},
    {"DifficultyHard", L"hard"},
    {"DifficultyCustom", L"custom"},
};

}  // namespace

// Null when the child is missing or is not a check box, so each caller tests the result or hands
// it to Ticked.
CCheckBox* CSettingDialog::Box(const char* name) { return dynamic_cast<CCheckBox*>(FindChild(name)); }
CStatusCheck* CSettingDialog::Slider(const char* name) { return dynamic_cast<CStatusCheck*>(FindChild(name)); }

bool CSettingDialog::Init() {
  if (!CXDialog::Init()) return false;
  musicPercIndex_ = IndexOfChild("music_perc");
  musicCheckIndex_ = IndexOfChild("music_status_check");
  soundPercIndex_ = IndexOfChild("sound_perc");
  soundCheckIndex_ = IndexOfChild("sound_status_check");
  // Subscribes this dialog as the owner, which is what OnOfferClosed gets back as its second
  // argument. A control that was not found is passed over.
  auto on = [this](CBaseGui* source, int code, TEventCallback callback) {
    if (source) gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, code, source, this, callback, true);
  };
  on(FindChild("music_status_check"), GUI_STATUS_CHANGED, &OnMusicChanged);
  on(FindChild("sound_status_check"), GUI_STATUS_CHANGED, &OnSoundChanged);
  on(FindChild("sound_effects_status_check"), GUI_STATUS_CHANGED, &OnEffectsChanged);
  on(FindChild("sound_enveronment_status_check"), GUI_STATUS_CHANGED, &OnEnvironmentChanged);
  on(FindChild("sound_voice_status_check"), GUI_STATUS_CHANGED, &OnVoiceChanged);
  on(FindChild("ch_custom_cur"), GUI_CLICK, &OnCustomCursor);
  on(FindChild("ch_fullscreen"), GUI_CLICK, &OnFullScreen);
  on(FindChild("ch_widescreen"), GUI_CLICK, &OnWideScreen);
  on(FindChild("button_authors"), GUI_CLICK, &OnAuthors);
  on(FindChild("button_play_mode"), GUI_CLICK, &OnPlayMode);
  on(FindChild("ch_special_effects"), GUI_CLICK, &OnSpecialEffects);
  CGuiManager* gui = LiveGuiManager();
  // The offer is not a child of this dialog but sits on the menu page, so it is found through the
  // manager. Its closing is the moment when the difficulty text may be out of date.
  on(gui ? gui->FindControl(kMenuPage, "offer_dialog") : nullptr, GUI_DIALOG_CLOSED, &OnOfferClosed);
  return true;
}

int CSettingDialog::Show() {
  CXDialog::Show();
  CProfile* profile = Current();
  // Without a profile the flag goes false, so a later cancel cannot restore a snapshot left from
  // an earlier showing.
  hasShownOptions_ = profile != nullptr;
  if (!profile) return 0;
  const TProfileOptions& o = profile->options;
  // A copy, taken before any control is filled; o itself refers to the live options, which the
  // handlers change.
  shownOptions_ = o;
  // The pairs hold copies of the volumes, so a change to the live options while one slider is
  // being set cannot alter the values still to be placed.
  const std::pair<const char*, uint32_t> volumes[] = {
      {"music_status_check", o.musicVolume},
      {"sound_status_check", o.soundVolume},
      {"sound_effects_status_check", o.effectsVolume},
      {"sound_enveronment_status_check", o.environmentVolume},
      {"sound_voice_status_check", o.voiceVolume},
  };
  for (const auto& [name, volume] : volumes)
    if (CStatusCheck* slider = Slider(name)) slider->SetPercent(static_cast<float>(volume));
  // Play mode 0 to 2 ticks ch_mode1 to ch_mode3, so mode 2 ticks ch_mode3. Any other value ticks
  // none of them.
  const std::pair<const char*, bool> boxes[] = {
      {"ch_fullscreen", o.fullScreen != 0},   {"ch_custom_cur", o.customCursor != 0},
      {"ch_play_back", o.playBack != 0},      {"ch_relax_mode", o.relaxMode != 0},
      {"ch_widescreen", o.wideScreen != 0},   {"ch_mode1", o.playMode == 0},
      {"ch_mode2", o.playMode == 1},          {"ch_mode3", o.playMode == 2},
      {"ch_special_effects", o.specialEffects != 0},
  };
  for (const auto& [name, ticked] : boxes)
    if (CCheckBox* box = Box(name)) box->SetChecked(ticked);
  UpdatePlayModeText();
  return 0;
}

void CSettingDialog::Update(float dt) {
  CXDialog::Update(dt);
  CProfile* profile = Current();
  if (CCheckBox* full = Box("ch_fullscreen"); full && profile) {
    int w = 0, h = 0;
    // One short side is enough to count as small. When the hook cannot tell the size, the desktop
    // is treated as large enough.
    const bool small = ProfileDialogHooks().GetStartupScreenSize(&w, &h) &&
                       (w < kMinWindowedDesktopWidth || h < kMinWindowedDesktopHeight);
    if (small) {
      // A player in full screen on a small desktop cannot leave it.
      full->SetEnabled(profile->options.fullScreen == 0);
    } else if (!full->IsEnabled()) {
      // The tick is reloaded only on the step from disabled to enabled. Doing it on every update
      // would tie the box to the stored option.
      full->SetEnabled(true);
      full->SetChecked(profile->options.fullScreen != 0);
    }
  }
  if (CCheckBox* wide = Box("ch_widescreen")) {
    ENG* eng = GetEngine();
    // The box is locked while the game runs in a window, and Close then leaves the stored
    // wide-screen choice alone.
    if (eng && eng->System_GetStateBool(BOOL_WINDOWED)) {
      wide->SetEnabled(false);
    } else if (!wide->IsEnabled()) {
      wide->SetEnabled(true);
      wide->SetChecked(profile && profile->options.wideScreen != 0);
    }
  }
}

void CSettingDialog::Render() {
  // The texts are set before the base class draws, so they match the sliders in the same frame. A
  // slider at 62.8 reads "62%", the value that Close would store.
  for (const TVolumeControls& each : kVolumeControls) {
    auto* text = dynamic_cast<CText*>(FindChild(each.value));
    auto* slider = Slider(each.slider);
    if (text && slider) text->SetTextString(std::to_wstring(Volume(slider)) + L"%");
  }
  CXDialog::Render();
}

void CSettingDialog::UpdatePlayModeText() {
  CProfile* profile = Current();
  auto* text = dynamic_cast<CText*>(FindChild("text_play_mode"));
  if (!profile || !text) return;
  std::wstring shown;
  const uint32_t difficulty = profile->options.difficulty;
  // A difficulty beyond the table leaves the string empty, which clears the text.
  if (difficulty < std::size(kDifficultyTexts)) {
    shown = gTranslateTable.Lookup(kDifficultyTexts[difficulty].key);
    if (shown.empty()) shown = kDifficultyTexts[difficulty].fallback;
  }
  text->SetText(shown.c_str());
}

void CSettingDialog::Close(int result) {
  CXDialog::Close(result);
  CProfile* profile = Current();
  if (result == 0) {
    // The profile goes back to what it was when the dialog opened, and so
    // does its file, which the difficulty offer may have written meanwhile.
    if (!profile) return;
    // The handlers write into the live options, so this comparison sees their changes. The
    // play-back, relax and mode boxes have no handler here, so on a cancel their ticks are simply
    // never read.
    if (hasShownOptions_ && profile->options != shownOptions_) {
      profile->SetOptions(shownOptions_);
      // OnCustomCursor switches the system pointer directly, so the undo has to switch it back as
      // well.
      if (ENG* eng = GetEngine()) eng->System_SetStateBool(BOOL_HIDE_MOUSE, shownOptions_.customCursor != 0);
      KeepPointerPlace();
      profile->WriteProfileFile();
    } else {
      profile->ApplySoundOptions();
    }
    return;
  }
  // Starting from the live options keeps the fields that have no control here, such as the
  // difficulty, and those whose control is missing.
  TProfileOptions o = profile ? profile->options : TProfileOptions{};
  const std::pair<const char*, uint32_t*> volumes[] = {
      {"music_status_check", &o.musicVolume},
      {"sound_status_check", &o.soundVolume},
      {"sound_effects_status_check", &o.effectsVolume},
      {"sound_enveronment_status_check", &o.environmentVolume},
      {"sound_voice_status_check", &o.voiceVolume},
  };
  for (const auto& [name, volume] : volumes)
    if (CStatusCheck* slider = Slider(name)) *volume = Volume(slider);
  CCheckBox* full = Box("ch_fullscreen");
  if (full) o.fullScreen = Ticked(full);
  if (CCheckBox* box = Box("ch_play_back")) o.playBack = Ticked(box);
  if (CCheckBox* box = Box("ch_relax_mode")) o.relaxMode = Ticked(box);
  // A disabled box is not read, so closing with OK in a window keeps the stored choice.
  if (CCheckBox* wide = Box("ch_widescreen"); wide && wide->IsEnabled()) o.wideScreen = Ticked(wide);
  // The last ticked mode box wins.
  for (uint32_t mode = 0; mode < 3; ++mode)
    if (Ticked(Box(("ch_mode" + std::to_string(mode + 1)).c_str()))) o.playMode = mode;
  // Update disables this box only on a small desktop already in full screen, so the option stays 1
  // whatever the tick says.
  if (full && !full->IsEnabled()) o.fullScreen = 1;
  if (!profile) return;
  profile->SetOptions(o);
  profile->WriteProfileFile();
}

// ---- Handlers ----

void CSettingDialog::OnMusicChanged(void* source, void* /*owner*/) {
  CStatusCheck* slider = SourceSlider(source);
  CProfile* profile = Current();
  if (slider && profile) profile->SetMusicVolume(Volume(slider));
}

// The group picks the volume: 0 sound, 1 effects, 2 environment, 3 voice. It is not range-checked,
// so callers must stay within 0 to 3.
void CSettingDialog::OnGroupVolume(void* source, int group) {
  CStatusCheck* slider = SourceSlider(source);
  CProfile* profile = Current();
  if (!slider || !profile) return;
  TProfileOptions& o = profile->options;
  // Pointers into the live options, so the one changed volume is stored before all four are passed
  // on together.
  uint32_t* volumes[] = {&o.soundVolume, &o.effectsVolume, &o.environmentVolume, &o.voiceVolume};
  *volumes[group] = Volume(slider);
  profile->SetGroupVolumes(o.soundVolume, o.effectsVolume, o.environmentVolume, o.voiceVolume);
}

void CSettingDialog::OnSoundChanged(void* source, void*) { OnGroupVolume(source, 0); }
void CSettingDialog::OnEffectsChanged(void* source, void*) { OnGroupVolume(source, 1); }
void CSettingDialog::OnEnvironmentChanged(void* source, void*) { OnGroupVolume(source, 2); }
void CSettingDialog::OnVoiceChanged(void* source, void*) { OnGroupVolume(source, 3); }

void CSettingDialog::OnCustomCursor(void* source, void* /*owner*/) {
  CProfile* profile = Current();
  if (!source || !profile) return;
  const bool ticked = Ticked(static_cast<CBaseGui*>(source));
  // The system pointer hides while the game's own cursor is on.
  if (ENG* eng = GetEngine()) eng->System_SetStateBool(BOOL_HIDE_MOUSE, ticked);
  profile->options.customCursor = ticked;
  profile->ApplySoundOptions();
  KeepPointerPlace();
}

void CSettingDialog::OnFullScreen(void* source, void* /*owner*/) {
  CProfile* profile = Current();
  if (!profile) return;
  CBaseGui* box = static_cast<CBaseGui*>(source);
  // Stored ahead of the screen-size test below, which may set it back to 1.
  profile->options.fullScreen = Ticked(box);
  profile->ApplySoundOptions();
  if (profile->options.fullScreen == 0) {
    const TGameParams& params = GetGameParams();
    // A missing or negative default size falls back to 1024 by 768. With those, a 1280 by 720
    // screen refuses the window because 720 is below 768.
    const int needW = params.default_window_width > 0 ? params.default_window_width : 1024;
    const int needH = params.default_window_height > 0 ? params.default_window_height : 768;
    int w = 0, h = 0;
    if (ProfileDialogHooks().GetScreenSize(&w, &h) && (w < needW || h < needH)) {
      // A window that would not fit on the screen is refused.
      profile->options.fullScreen = 1;
      if (auto* full = dynamic_cast<CCheckBox*>(box)) full->SetChecked(true);
      CGuiManager* gui = LiveGuiManager();
      auto* message =
          gui ? dynamic_cast<CXDialog*>(gui->FindControl(gui->GetCurrentPageIndex(), "resolution_windowed_mode"))
              : nullptr;
      // Shown only if not already enabled, so repeated clicks do not show it again.
      if (message && !message->IsEnabled()) message->Show();
    }
  }
  KeepPointerPlace();
}

// Only the live option is written here; a cancel takes it back from the snapshot.
void CSettingDialog::OnWideScreen(void* source, void* /*owner*/) {
  if (CProfile* profile = Current()) profile->options.wideScreen = Ticked(static_cast<CBaseGui*>(source));
}

void CSettingDialog::OnSpecialEffects(void* source, void* /*owner*/) {
  if (CProfile* profile = Current()) profile->options.specialEffects = Ticked(static_cast<CBaseGui*>(source));
}

void CSettingDialog::OnAuthors(void* /*source*/, void* /*owner*/) {
  // Beside the difficulty, Help tells at once what the difficulties mean,
  // where the menu page has those words; else the help book.
  CGuiManager* gui = LiveGuiManager();
  // With no manager or no such dialog the cast gives null and the code goes on to the help book.
  if (auto* words = dynamic_cast<CXDialog*>(gui ? gui->FindControl(kMenuPage, kDifficultyWords) : nullptr)) {
    words->Show();
    return;
  }
  IProfileDialogHooks& hooks = ProfileDialogHooks();
  if (hooks.IsMainMenuCurrent())
    hooks.BeginShowHelp();
  else if (hooks.HasGameController())
    hooks.ShowGlobalHelpDialog();
}

void CSettingDialog::OnPlayMode(void* /*source*/, void* /*owner*/) {
  IProfileDialogHooks& hooks = ProfileDialogHooks();
  // Outside the main menu the click does nothing. The outcome of the offer comes back through
  // OnOfferClosed.
  if (hooks.IsMainMenuCurrent()) hooks.ShowDifficultyOffer();
}

void CSettingDialog::OnOfferClosed(void* /*source*/, void* owner) {
  // Only the text is refreshed. The snapshot stays as it was, so a cancel also undoes a difficulty
  // chosen in the offer.
  static_cast<CSettingDialog*>(owner)->UpdatePlayModeText();
}

// ---- The neutral hooks ----

namespace {
TSeamSlot<IProfileDialogHooks> gHooks{"IProfileDialogHooks"};
}  // namespace

void SetProfileDialogHooks(IProfileDialogHooks* hooks) { gHooks.Install(hooks); }
// Returns a reference, which callers use without a test, so a provider has to be installed before
// the dialog runs.
IProfileDialogHooks& ProfileDialogHooks(TCallSite where) { return gHooks.Get(where); }

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IProfileDialogHooks", [] { return gHooks.installed != nullptr; });

}  // namespace
