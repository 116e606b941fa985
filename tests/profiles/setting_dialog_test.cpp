// The settings dialog on the demo's menu page: volumes cut to whole numbers,
// what acts at once and what waits for OK, the screen checks of full screen
// and wide screen, the play mode, the difficulty in words, the help and
// offer buttons, and settings that outlive a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/event_dispatcher.h"
#include "tests/profiles/menu_page_fixture.h"

namespace fs = std::filesystem;

namespace {

using menutest::MenuPageTest;

// Drives the dialog as a player would: a helper sets a control and raises its event, Close(1)
// stands for OK and Close(0) for cancel. Tests that change the profile's options directly call
// Show again, so that the controls take on the new values.
class SettingDialog : public MenuPageTest {
 protected:
  void Open() {
    StartMenu();
    FirstStartFlag = false;
    dialog = Find<CSettingDialog>("setting_dialog");
    ASSERT_NE(dialog, nullptr) << Log();
    profile = GetProfileManager().GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    dialog->Show();
    Step();
  }
  CStatusCheck* Slider(const char* name) { return Child<CStatusCheck>(dialog, name); }
  CCheckBox* Box(const char* name) { return Child<CCheckBox>(dialog, name); }
  // The player moves a slider: the value changes and event 16 is raised.
  static void Move(CStatusCheck* slider, float value) {
    ASSERT_NE(slider, nullptr);
    slider->SetPercent(value);
    // Sent by hand through the shared dispatcher, so the dialog hears of the move the way it does
    // in play. Setting a control without this step is used below to show what OK reads from it.
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_STATUS_CHANGED, slider});
  }
  // The player ticks or unticks a box.
  static void Tick(CCheckBox* box, bool ticked) {
    ASSERT_NE(box, nullptr);
    box->SetChecked(ticked);
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, box});
  }
  std::wstring Text(const char* name) {
    auto* text = Child<CText>(dialog, name);
    // A missing label gives a text of its own, because an empty one is a valid result for an
    // unknown difficulty.
    return text ? text->GetTextW() : L"(missing)";
  }
  void Render() {
    Frame(16, [this] { dialog->Render(); });
  }
  CSettingDialog* dialog = nullptr;
  CProfile* profile = nullptr;
};

TEST_F(SettingDialog, VolumesAreWholeNumbersAndActAtOnce) {
  Open();
  struct Case {
    const char* slider;
    uint32_t TProfileOptions::*volume;
  };
  const Case cases[] = {
      {"music_status_check", &TProfileOptions::musicVolume},
      {"sound_status_check", &TProfileOptions::soundVolume},
      {"sound_effects_status_check", &TProfileOptions::effectsVolume},
      {"sound_enveronment_status_check", &TProfileOptions::environmentVolume},
      {"sound_voice_status_check", &TProfileOptions::voiceVolume},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slider);
    // 37.9 must give 37: the fraction is cut, where rounding would give 38.
    Move(Slider(c.slider), 37.9f);
    EXPECT_EQ(profile->options.*c.volume, 37u);
  }
  // The percent labels are compared only after a drawn frame, not straight after the sliders move.
  Render();
  EXPECT_EQ(Text("music_perc"), L"37%");
  EXPECT_EQ(Text("sound_perc"), L"37%");
}

TEST_F(SettingDialog, CancelPutsBackWhatTheDialogFoundAndItsFile) {
  Open();
  const std::string before = test::ReadWholeFile(PrfPath("Player"));
  ASSERT_FALSE(before.empty());
  // A copy of all the options, compared as a whole after the cancel, so an option the dialog
  // forgets to put back is noticed.
  const TProfileOptions found = profile->options;
  Move(Slider("music_status_check"), 12.0f);
  // Flips whatever the profile had, so the test does not depend on the default.
  Tick(Box("ch_custom_cur"), !found.customCursor);
  EXPECT_EQ(profile->options.musicVolume, 12u) << "the music follows the slider at once";
  // The difficulty offer of the settings keeps its choice in the file.
  TProfileOptions custom = profile->options;
  custom.difficulty = 3;
  custom.tutorialEnabled = 0;
  profile->SetOptions(custom);
  profile->WriteProfileFile();
  // Makes sure the file really changed; otherwise finding the old bytes after the cancel would
  // prove nothing.
  ASSERT_NE(test::ReadWholeFile(PrfPath("Player")), before);
  // Cancel has to undo two things: the options changed in memory and the file written while the
  // dialog was open.
  dialog->Close(0);
  EXPECT_TRUE(profile->options == found) << "music " << profile->options.musicVolume << ", difficulty "
                                         << profile->options.difficulty;
  EXPECT_EQ(eng->System_GetStateBool(BOOL_HIDE_MOUSE), found.customCursor != 0) << "the pointer as it was";
  EXPECT_EQ(test::ReadWholeFile(PrfPath("Player")), before) << "the file as it was";
}

TEST_F(SettingDialog, OkStoresEverythingAndItOutlivesARestart) {
  Open();
  // Set to 0 before showing again, so the 1 found at the end can only come from the ticked box.
  profile->options.relaxMode = 0;
  dialog->Show();
  Move(Slider("music_status_check"), 30.0f);
  Tick(Box("ch_relax_mode"), true);
  Tick(Box("ch_play_back"), true);
  // The relax mode waits for OK, unlike the volume, which is stored as the slider moves.
  EXPECT_EQ(profile->options.relaxMode, 0) << "not before OK";
  dialog->Close(1);
  EXPECT_EQ(profile->options.musicVolume, 30u);
  EXPECT_EQ(profile->options.relaxMode, 1);

  // The next start reads them back from the ".prf".
  GetProfileManager().Clear();
  // Clear and Init stand in for a restart. The old profile pointer belonged to the manager before
  // it was cleared, so the checks use the one fetched anew.
  GetProfileManager().Init();
  CProfile* again = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->options.musicVolume, 30u);
  EXPECT_EQ(again->options.relaxMode, 1);
  EXPECT_EQ(again->options.playBack, 1);
}

TEST_F(SettingDialog, TheLastTickedModeBoxWins) {
  Open();
  // The states are set without events, so two mode boxes can be down at once and the choice is
  // left to OK.
  for (const char* box : {"ch_mode2", "ch_mode3"}) Box(box)->SetState(BUTTON_PRESSED);
  Box("ch_mode1")->SetState(BUTTON_NORMAL);
  dialog->Close(1);
  // The boxes count from 1 and playMode from 0, so ch_mode3 gives 2; ch_mode2 would have given 1.
  EXPECT_EQ(profile->options.playMode, 2u);
}

TEST_F(SettingDialog, ASmallDesktopKeepsFullScreenOn) {
  // The desktop size comes from the test's hooks and is set before the dialog opens, since it
  // decides whether the box can be used.
  hooks.startW = 800;
  hooks.startH = 600;
  Open();
  profile->options.fullScreen = 1;
  dialog->Show();
  Step();
  EXPECT_FALSE(Box("ch_fullscreen")->IsEnabled());
  dialog->Close(1);
  // OK with the locked box must leave the player's full screen setting in place.
  EXPECT_EQ(profile->options.fullScreen, 1);

  // On a large desktop the box comes back with the profile's tick.
  hooks.startW = 1920;
  hooks.startH = 1080;
  dialog->Show();
  Step();
  EXPECT_TRUE(Box("ch_fullscreen")->IsEnabled());
  EXPECT_TRUE(Box("ch_fullscreen")->IsChecked());
}

TEST_F(SettingDialog, AWindowLargerThanTheScreenIsRefused) {
  GetGameParams().default_window_width = 1024;
  GetGameParams().default_window_height = 768;
  // The screen is smaller than the 1024 by 768 window in both directions, so leaving full screen
  // has to be refused.
  hooks.nowW = 1000;
  hooks.nowH = 740;
  Open();
  profile->options.fullScreen = 1;
  dialog->Show();
  Tick(Box("ch_fullscreen"), false);
  // A refusal has three parts: the option stays, the box goes back to ticked and a message opens.
  // Without the second, the box would no longer match the profile.
  EXPECT_EQ(profile->options.fullScreen, 1);
  EXPECT_TRUE(Box("ch_fullscreen")->IsChecked()) << "ticked again";
  EXPECT_TRUE(IsOpen("resolution_windowed_mode"));

  // Closed first, so the last check shows that the window that fits opens no new message.
  Find<CXDialog>("resolution_windowed_mode")->Close(1);
  hooks.nowW = 1920;
  hooks.nowH = 1080;
  Tick(Box("ch_fullscreen"), false);
  EXPECT_EQ(profile->options.fullScreen, 0) << "a window that fits";
  EXPECT_FALSE(IsOpen("resolution_windowed_mode"));
}

TEST_F(SettingDialog, InAWindowWideScreenIsLockedAndOkKeepsTheProfiles) {
  Open();
  profile->options.wideScreen = 1;
  // The dialog goes by the engine's state when shown, so the switch to a window comes before Show.
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  dialog->Show();
  Step();
  CCheckBox* wide = Box("ch_widescreen");
  EXPECT_FALSE(wide->IsEnabled());
  dialog->Close(1);
  // The locked box is not the player's choice, so OK must not store its state over the profile's
  // 1.
  EXPECT_EQ(profile->options.wideScreen, 1);

  eng->System_SetStateBool(BOOL_WINDOWED, false);
  dialog->Show();
  Step();
  EXPECT_TRUE(wide->IsEnabled());
  Tick(wide, false);
  EXPECT_EQ(profile->options.wideScreen, 0) << "at once";
}

TEST_F(SettingDialog, TheDifficultyIsShownTranslatedOrInPlainWords) {
  Open();
  struct Case {
    uint32_t difficulty;
    bool translated;
    const wchar_t* text;
  };
  const Case cases[] = {
      {0, false, L"easy"},   {1, false, L"normal"}, {2, false, L"hard"},  {3, false, L"custom"},
      {7, false, L""},       {0, true, L"Easy"},    {3, true, L"Custom"},
  };
  for (const Case& c : cases) {
    // Packs both values into one number for the failure message: difficulty 3 with translation
    // reads 31.
    SCOPED_TRACE(c.difficulty * 10 + c.translated);
    // The table is global and stays as the previous case left it, so each case loads it or empties
    // it. Only the capital letter tells the two sources apart: "Easy" comes from the table, "easy"
    // is the built-in word.
    if (c.translated)
      ASSERT_TRUE(gTranslateTable.LoadFile("Data/Scripts/System/Translate.xml"));
    else
      gTranslateTable.LoadFile(nullptr);
    profile->options.difficulty = c.difficulty;
    // The option is changed behind the dialog's back, so the label has to be refreshed by hand.
    // Difficulty 7 has no word and gives an empty label.
    dialog->UpdatePlayModeText();
    EXPECT_EQ(Text("text_play_mode"), c.text);
  }
}

TEST_F(SettingDialog, HelpAndDifficultyButtonsAskTheMenuOrTheController) {
  Open();
  // Help beside the difficulty: the page's words on the difficulties, at once.
  auto* words = Find<CXDialog>("difficulty_help");
  ASSERT_NE(words, nullptr);
  Click(Child(dialog, "button_authors"));
  EXPECT_TRUE(IsOpen("difficulty_help"));
  EXPECT_EQ(hooks.helps, 0) << "not the help book";
  words->Close(1);
  // A page without those words: the help book, from the menu or in play.
  words->SetName("elsewhere");
  Click(Child(dialog, "button_authors"));
  Click(Child(dialog, "button_play_mode"));
  EXPECT_EQ(hooks.helps, 1);
  EXPECT_EQ(hooks.offers, 1);
  // Now in play: help goes to the controller and is counted in globalHelps, while the offer button
  // does nothing and offers stays at 1.
  hooks.menu = false;
  hooks.controller = true;
  Click(Child(dialog, "button_authors"));
  Click(Child(dialog, "button_play_mode"));
  EXPECT_EQ(hooks.globalHelps, 1);
  EXPECT_EQ(hooks.offers, 1) << "the offer belongs to the menu";

  // The offer's closing shows the new difficulty.
  profile->options.difficulty = 2;
  auto* offer = Find<CXDialog>("offer_dialog");
  ASSERT_NE(offer, nullptr);
  offer->Show();
  // The label is not refreshed by the test here; closing the offer has to do it.
  offer->Close(0);
  EXPECT_EQ(Text("text_play_mode"), L"hard");
}

TEST_F(SettingDialog, CursorAndEffectsActAtOnceOnly) {
  Open();
  Tick(Box("ch_custom_cur"), false);
  Tick(Box("ch_special_effects"), false);
  EXPECT_EQ(profile->options.customCursor, 0);
  EXPECT_EQ(profile->options.specialEffects, 0);
  // The engine hides the system pointer only while the custom one is in use, so unticking the box
  // must bring it back.
  EXPECT_FALSE(eng->System_GetStateBool(BOOL_HIDE_MOUSE)) << "the system pointer shows";
  // OK does not read them back from their boxes.
  Box("ch_custom_cur")->SetChecked(true);
  dialog->Close(1);
  EXPECT_EQ(profile->options.customCursor, 0);
}

}  // namespace
