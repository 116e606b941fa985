// CSettingDialog ("setting_dialog"): the current profile's options. Volumes,
// full screen, wide screen, the game's cursor and special effects follow
// the controls at once; OK stores every value of the dialog into the
// profile and writes its ".prf"; cancel puts back the options the profile
// had when the dialog opened (also a difficulty chosen meanwhile), and its
// ".prf" with them. It also opens the help book and the difficulty offer
// and shows the difficulty. Main thread only.
#pragma once

#include "gui/xdialog.h"
#include "schema/progress_records.h"

class CCheckBox;
class CStatusCheck;

class CSettingDialog : public CXDialog {
 public:
  static constexpr int kMenuPage = 1;
  // The menu page's dialog of what the difficulties mean.
  static constexpr const char* kDifficultyWords = "difficulty_help";
  // A desktop smaller than this at start-up keeps full screen on.
  static constexpr int kMinWindowedDesktopWidth = 1024;
  static constexpr int kMinWindowedDesktopHeight = 700;

  // Each volume's value beside its slider as "%d%%", then the dialog.
  void Render() override;
  // The full-screen and wide-screen boxes follow the screen.
  void Update(float dt) override;
  bool Init() override;
  void Close(int result) override;
  // The controls from the current profile.
  int Show() override;

  // The current profile's difficulty in "text_play_mode".
  void UpdatePlayModeText();

  int GetMusicPercIndex() const { return musicPercIndex_; }
  int GetMusicCheckIndex() const { return musicCheckIndex_; }
  int GetSoundPercIndex() const { return soundPercIndex_; }
  int GetSoundCheckIndex() const { return soundCheckIndex_; }

 private:
  static void OnMusicChanged(void* source, void* owner);
  static void OnSoundChanged(void* source, void* owner);
  static void OnEffectsChanged(void* source, void* owner);
  static void OnEnvironmentChanged(void* source, void* owner);
  static void OnVoiceChanged(void* source, void* owner);
  static void OnCustomCursor(void* source, void* owner);
  static void OnFullScreen(void* source, void* owner);
  static void OnWideScreen(void* source, void* owner);
  static void OnSpecialEffects(void* source, void* owner);
  static void OnAuthors(void* source, void* owner);
  static void OnPlayMode(void* source, void* owner);
  static void OnOfferClosed(void* source, void* owner);
  // One of the four group volumes set from its slider, then all four applied.
  static void OnGroupVolume(void* source, int group);

  CCheckBox* Box(const char* name);
  CStatusCheck* Slider(const char* name);

  int musicPercIndex_ = -1;
  int musicCheckIndex_ = -1;
  int soundPercIndex_ = -1;
  int soundCheckIndex_ = -1;
  // The options as the dialog found them, which cancel puts back.
  TProfileOptions shownOptions_;
  bool hasShownOptions_ = false;
};
