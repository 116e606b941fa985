// The menu's Settings as a new player meets them, read off the screen and
// played with pushed clicks: the sound and screen settings under one
// heading, the player's own game (the play mode, relax mode, play back and
// the difficulty) under another; the play modes drawn as round boxes of one
// choice, one of them dotted whichever is clicked; relax mode's words saying
// how it stands to the play modes; a click on the last pixel of a volume's
// bar gives 100% and on its first 0%, the value written whole inside its
// frame. The dialog keeps the layout rules before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/check_box.h"
#include "profiles/profile.h"
#include "scenes/authorize_scene.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace settings_looks {

using test::gRun;

CBaseGui* MenuControl(const char* name) { return GetGuiManager().FindControl(1, name); }

// The round boxes of the play modes and, to tell them from, a check box.
const char* const kModes[] = {"ch_mode1", "ch_mode2", "ch_mode3"};

// What a box draws: the brightest channel in its top left corner (a check
// box's rim; beside a round box, the plate) and in its middle (a chosen
// round box's dot).
struct BoxLook {
  int corner = -1, middle = -1;
};
BoxLook LookOf(CBaseGui* box) {
  if (!box) return {};
  const test::ScreenBox at = test::BoxOf(box);
  return BoxLook{test::BrightestIn(at.x + 1, at.y + 1, 3, 3),
                 test::BrightestIn(at.x + at.w / 2 - 2, at.y + at.h / 2 - 2, 4, 4)};
}

class SettingsLooks : public test::ScreenReadingTest {};

TEST_F(SettingsLooks, TwoGroupsOneChoiceOfModeRelaxSaysWhyAndASlidersEndsGiveItsEnds) {
  struct {
    int step = 0, since = 0;
    std::string faultsShown = "unread", faultsAtFull = "unread";
    std::wstring soundHeading, gameHeading, relaxWords;
    int headingsInk = -1, relaxInk = -1;
    std::string outOfGroup;
    BoxLook check;
    std::vector<BoxLook> modes;            // as the dialog opens
    std::vector<std::vector<BoxLook>> after;  // after each mode's click
    std::wstring atEnd, atStart;
    int volumeAtEnd = -1, volumeAtStart = -1;
  } s;
  gRun.playPressed = gRun.playClicked = true;  // the driver leaves Play alone
  gRun.drawNow = test::ScreenReadPending;
  const auto next = [&s](int step) {
    s.step = step;
    s.since = 0;
  };
  gRun.afterFrame = [&] {
    if (test::AnswerNameOnce()) return;
    if (gRun.clickFrame != -1 || test::ScreenReadPending() || gRun.frames < gRun.waitUntil) return;
    ++s.since;
    auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
    auto* settings = dynamic_cast<CXDialog*>(MenuControl("setting_dialog"));
    if (!settings) return;
    switch (s.step) {
      case 0:
        if (s.since < 30) return;
        test::ClickControl(MenuControl("Settings"), "Settings", 0);
        next(1);
        return;
      case 1: {  // the groups, the looks of the boxes, the rules
        if (!test::DialogSettled(settings) || s.since < 10) return;
        CBaseGui* sound = settings->FindChild("heading_sound");
        CBaseGui* game = settings->FindChild("heading_game");
        s.soundHeading = test::TextOf(sound);
        s.gameHeading = test::TextOf(game);
        s.relaxWords = test::TextOf(settings->FindChild("label_ch_relax_mode"));
        if (!sound || !game) {
          gRun.done = true;
          return;
        }
        // Each control stands under its group's heading: the sound and
        // screen settings between the two, the player's game below the
        // second.
        {
          const int top = test::BoxOf(sound).y, middle = test::BoxOf(game).y;
          s.outOfGroup.clear();
          for (const char* name : {"music_status_check", "sound_voice_status_check", "ch_fullscreen", "ch_widescreen",
                                   "ch_custom_cur", "ch_special_effects"}) {
            CBaseGui* control = settings->FindChild(name);
            const int y = control ? test::BoxOf(control).y : -1;
            if (y <= top || y >= middle) s.outOfGroup += std::string(name) + " ";
          }
          for (const char* name : {"ch_mode1", "ch_mode3", "ch_relax_mode", "ch_play_back", "text_play_mode",
                                   "button_play_mode"}) {
            CBaseGui* control = settings->FindChild(name);
            if (!control || test::BoxOf(control).y <= middle) s.outOfGroup += std::string(name) + " ";
          }
        }
        test::gScreenRead = [&s, settings, sound, game] {
          s.faultsShown = test::DialogLayoutFaults(settings);
          const test::ScreenBox a = test::BoxOf(sound), b = test::BoxOf(game);
          s.headingsInk = std::min(test::InkPixelsIn(a.x, a.y, a.w, a.h), test::InkPixelsIn(b.x, b.y, b.w, b.h));
          const test::ScreenBox relax = test::BoxOf(settings->FindChild("label_ch_relax_mode"));
          s.relaxInk = test::InkPixelsIn(relax.x, relax.y, relax.w, relax.h);
          s.check = LookOf(settings->FindChild("ch_play_back"));
          for (const char* mode : kModes) s.modes.push_back(LookOf(settings->FindChild(mode)));
        };
        next(2);
        return;
      }
      case 2:
      case 3:
      case 4: {  // each mode clicked in turn, the pointer then moved off
        const size_t mode = static_cast<size_t>(s.step - 2);
        if (s.since == 1) {
          test::ClickControl(settings->FindChild(kModes[(mode + 1) % 3]), kModes[(mode + 1) % 3], 6);
          return;
        }
        if (s.since == 2) {
          const test::ScreenBox away = test::BoxOf(settings->FindChild("heading_game"));
          test::PushMouseMotion(away.x + 4, away.y + 4);
          test::Wait(4);
          return;
        }
        test::gScreenRead = [&s, settings] {
          s.after.emplace_back();
          for (const char* m : kModes) s.after.back().push_back(LookOf(settings->FindChild(m)));
        };
        next(s.step + 1);
        return;
      }
      case 5: {  // the music's bar clicked on its last pixel
        const test::ScreenBox bar = test::BoxOf(settings->FindChild("music_status_check"));
        test::Click(bar.x + bar.w - 1, bar.y + bar.h / 2, "music bar's end", 10);
        next(6);
        return;
      }
      case 6: {
        s.atEnd = test::TextOf(settings->FindChild("music_perc"));
        if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
          s.volumeAtEnd = static_cast<int>(profile->options.musicVolume);
        test::gScreenRead = [&s, settings] { s.faultsAtFull = test::DialogLayoutFaults(settings); };
        const test::ScreenBox bar = test::BoxOf(settings->FindChild("music_status_check"));
        test::Click(bar.x, bar.y + bar.h / 2, "music bar's start", 10);
        next(7);
        return;
      }
      case 7:
        s.atStart = test::TextOf(settings->FindChild("music_perc"));
        if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
          s.volumeAtStart = static_cast<int>(profile->options.musicVolume);
        gRun.done = true;
        return;
      default:
        return;
    }
  };
  Play("novfs", 2000, test::ReadingRender);
  const std::string where = "step " + std::to_string(s.step) + ": " + gRun.log;
  EXPECT_EQ(s.faultsShown, "") << where;
  EXPECT_EQ(s.soundHeading, L"Sound and screen");
  EXPECT_EQ(s.gameHeading, L"Your game");
  EXPECT_GT(s.headingsInk, 100) << "both headings drawn";
  EXPECT_EQ(s.outOfGroup, "") << "each setting under its group's heading";
  EXPECT_NE(s.relaxWords.find(L"any play mode"), std::wstring::npos)
      << "relax mode says how it stands to the play modes: " << testing::PrintToString(s.relaxWords);
  EXPECT_GT(s.relaxInk, 300) << "in words drawn";
  EXPECT_GT(s.check.corner, 0xA0) << "a check box's corner is its rim";
  ASSERT_EQ(s.modes.size(), 3u) << where;
  for (size_t m = 0; m < 3; ++m)
    EXPECT_LT(s.modes[m].corner, 0x70) << kModes[m] << " is a round box: its corner is the plate";
  ASSERT_EQ(s.after.size(), 3u) << where;
  for (size_t click = 0; click < 3; ++click) {
    const size_t chosen = (click + 1) % 3;
    for (size_t m = 0; m < 3; ++m) {
      if (m == chosen)
        EXPECT_GT(s.after[click][m].middle, 0xC0) << kModes[m] << " clicked shows its dot";
      else
        EXPECT_LT(s.after[click][m].middle, 0x90) << kModes[m] << " beside the chosen " << kModes[chosen];
    }
  }
  EXPECT_EQ(s.atEnd, L"100%") << "the bar's last pixel is its end";
  EXPECT_EQ(s.volumeAtEnd, 100);
  EXPECT_EQ(s.faultsAtFull, "") << "100% stands whole inside its frame";
  EXPECT_EQ(s.atStart, L"0%") << where;
  EXPECT_EQ(s.volumeAtStart, 0);
}

}  // namespace settings_looks
