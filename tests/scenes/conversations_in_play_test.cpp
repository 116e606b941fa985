// The conversations, the object hint and the tutorial's bubble reached the
// player's way: the room opens with its intro (a fade, the keeper's portrait
// and lines, each on screen as long as its words take to read, the buttons a
// second later; a click moves on sooner; the pause menu over it, the window
// having lost the focus, dims its portrait, line and buttons as deep as the
// room), the bubble points at
// the apple and hides under the conversation, the globe slides in its hint
// and the vase talks as long as its line takes to read.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialogs/conversation_dialog.h"
#include "dialogs/object_hint_dialog.h"
#include "dialogs/tutorial_hint_dialog.h"
#include "gui/text.h"
#include "schema/game_params.h"
#include "services/frame_flags.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace {

using namespace test;

template <class T>
T* OnPlayPage(const char* name) {
  return dynamic_cast<T*>(GetGuiManager().FindControl(2, name));
}

bool IsOpen(const CXDialog* dialog) { return dialog && dialog->IsVisible() && dialog->IsEnabled(); }

// Inside the speaker's portrait, where the demo's conversations draw it.
constexpr test::ScreenBox kPortrait{40, 320, 160, 220};

// The conversation's controls and its portrait, by name.
std::map<std::string, double> TalkMeans(CXDialog* talk, const test::ScreenBox& skip) {
  std::map<std::string, double> means = test::ControlMeans(talk->GetChildInterface(), skip);
  means["portrait"] = test::MeanBrightestIn(kPortrait);
  return means;
}

class ConversationsInPlay : public test::ScreenReadingTest {};

TEST_F(ConversationsInPlay, TheIntroTheBubbleTheGlobeAndTheVase) {
  struct {
    bool introSeen = false, portraitSeen = false, textSeen = false;
    int introFrames = 0, buttonsAfter = -1;
    bool okClicked = false, introGone = false;
    bool bubbleSeen = false, bubbleArrow = false, appleClicked = false;
    bool globeClicked = false, globeHint = false;
    bool vaseClicked = false, vaseTalked = false, vaseQuiet = false;
    int vaseState = -1, talksAfter = 0;
    int phase = 0, wait = 0;
    int clickedAt = -1, movedOnAfter = -1;
    int clickedLine = -1;
    std::wstring line;
    int pause = 0;
    std::map<std::string, double> talkAlone, talkUnderMenu;
  } s;
  ConversationReading introReading, vaseReading;
  gRun.skipConversations = false;
  gRun.answerTutorial = false;
  gRun.steps = [&]() -> bool {
    auto* game = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    auto* intro = OnPlayPage<CDialogsDialog>("dialog_dialogs");
    auto* bubble = OnPlayPage<CHintDialog>("hint_splash");
    if (!game || !intro || !bubble) return true;
    if (!s.introGone) {
      if (!IsOpen(intro)) {
        s.introGone = s.introSeen;
        return false;
      }
      s.introSeen = true;
      ++s.introFrames;
      s.portraitSeen = s.portraitSeen || !intro->Media(CDialogsDialog::kShotPictures).empty();
      if (auto* text = dynamic_cast<CText*>(intro->FindChild("pers_text")); text && text->IsVisible()) {
        s.textSeen = true;
        s.line = text->GetTextW();
      }
      CBaseGui* ok = intro->FindChild("button_ok");
      if (s.buttonsAfter < 0 && ok && ok->IsVisible()) s.buttonsAfter = s.introFrames;
      // The first shot's lines read to their end; a second into the third
      // line, a click on the room moves on.
      const int line = intro->GetShotIndex() * 10 + intro->GetSpeechIndex();
      if (s.clickedAt < 0) {
        introReading.Watch(intro, gRun.frames);
        if (line == 10 && intro->GetRemainingTime() < 5.0f) {
          introReading.Stop();
          s.clickedLine = line;
          s.clickedAt = gRun.frames;
          Click(300, 200, "the room under the conversation", 0);
        }
        return s.introFrames > 2000;
      }
      if (s.movedOnAfter < 0) {
        if (line != s.clickedLine) s.movedOnAfter = gRun.frames - s.clickedAt;
        return s.introFrames > 2000;
      }
      // The pause menu over the conversation, then back to it.
      auto* menu = OnPlayPage<CXDialog>("menu_dialog");
      if (ok && ok->IsVisible() && s.introFrames > 60 && s.pause < 6 && menu) {
        switch (s.pause++) {
          case 0:
            gScreenRead = [&s, intro] { s.talkAlone = TalkMeans(intro, ScreenBox{}); };
            break;
          case 1:  // the player turns to another window: play pauses
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            break;
          case 2:
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            Wait(20);
            break;
          case 3:
            if (!DialogSettled(menu) || DarkenAlpha < GetGameParams().black_alpha) --s.pause;
            break;
          case 4:
            gScreenRead = [&s, intro, menu] { s.talkUnderMenu = TalkMeans(intro, BoxOf(menu)); };
            break;
          default:
            ClickControl(menu->FindChild("button_resume"), "Continue", 30);
        }
        return s.introFrames > 2000;
      }
      if (ok && ok->IsVisible() && !s.okClicked && s.introFrames > 60 && !IsOpen(menu)) {
        s.okClicked = ClickControl(ok, "intro OK", 30);
      }
      return s.introFrames > 2000;
    }
    if (ControllerState != STATE_PLAYING) return false;
    if (!s.bubbleSeen) {
      if (++s.wait > 200) return true;
      if (IsOpen(bubble)) {
        s.bubbleSeen = true;
        s.bubbleArrow = bubble->arrowSprite != nullptr && bubble->backSprite != nullptr;
      }
      return false;
    }
    int x = 0, y = 0;
    // The hint asks for the apple; nothing else takes a click meanwhile.
    if (!s.appleClicked) {
      if (!ObjectPoint(game, "apple", &x, &y)) return true;
      Click(x, y, "apple", 40);
      s.appleClicked = true;
      return false;
    }
    if (IsOpen(bubble)) return ++s.wait > 300;
    if (!s.globeClicked) {
      if (!ObjectPoint(game, "globe", &x, &y)) return true;
      Click(x, y, "globe", 5);
      s.globeClicked = true;
      s.wait = 0;
      return false;
    }
    if (!s.globeHint) {
      auto* hint = OnPlayPage<CHintObjectDialog>("hint_obj_dialog");
      if (hint && hint->IsVisible() && hint->GetPhase() != HINT_OBJECT_IDLE) s.globeHint = true;
      return ++s.wait > 100;
    }
    if (!s.vaseClicked) {
      if (!ObjectPoint(game, "vase", &x, &y)) return true;
      Click(x, y, "vase", 5);
      s.vaseClicked = true;
      s.wait = 0;
      return false;
    }
    auto* talk = OnPlayPage<CDialogsDialog>("dialog_dialogs_obj");
    if (!s.vaseTalked) {
      if (IsOpen(talk)) {
        s.vaseTalked = true;
        s.wait = 0;
      }
      return ++s.wait > 100;
    }
    // Its line said and read, the vase moves on to its quiet state: a later
    // click elsewhere in the room starts nothing.
    if (IsOpen(talk)) {
      vaseReading.Watch(talk, gRun.frames);
      return ++s.wait > 400;
    }
    vaseReading.Closed();
    if (!s.vaseQuiet) {
      if (ObjectPoint(game, "vase", &x, &y))
        if (CWorldObject* vase = gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(x),
                                                                       static_cast<float>(y), game, false))
          s.vaseState = vase->stateIndex;
      Click(300, 560, "the room away from the vase", 5);
      s.vaseQuiet = true;
      s.wait = 0;
      return false;
    }
    if (IsOpen(talk)) ++s.talksAfter;
    return ++s.wait > 40;
  };
  gRun.drawNow = ScreenReadPending;
  Play("", 4000, ReadingRender);
  EXPECT_TRUE(s.introSeen) << gRun.log;
  EXPECT_GT(s.talkAlone.size(), 2u) << gRun.log;
  EXPECT_EQ(s.talkUnderMenu.size(), s.talkAlone.size());
  EXPECT_EQ(DimmedLessThanTheScene(s.talkAlone, s.talkUnderMenu, GetGameParams().black_alpha), "")
      << "the conversation's portrait, line and buttons under the pause menu are dimmed as deep as the room";
  // Each line stays until it can be read; a click moves on sooner (the
  // black between two lines is 0.85 s; the line had 5 s left).
  const double frame = kFrameMs / 1000.0;
  EXPECT_EQ(introReading.LinesJudged(), 2) << gRun.log;
  EXPECT_EQ(introReading.TooShort(frame), "");
  EXPECT_EQ(vaseReading.LinesJudged(), 1);
  EXPECT_EQ(vaseReading.TooShort(frame), "");
  EXPECT_GT(s.movedOnAfter, 0) << gRun.log;
  EXPECT_LT(s.movedOnAfter, 30) << "the click moved on sooner";
  EXPECT_TRUE(s.portraitSeen);
  EXPECT_TRUE(s.textSeen);
  EXPECT_FALSE(s.line.empty());
  // "delay_skip" is 1 s: twenty frames of 50 ms, give or take the fade.
  EXPECT_GE(s.buttonsAfter, 19);
  EXPECT_LE(s.buttonsAfter, 23);
  EXPECT_TRUE(s.okClicked);
  EXPECT_TRUE(s.introGone);
  EXPECT_TRUE(s.bubbleSeen) << gRun.log;
  EXPECT_TRUE(s.bubbleArrow) << "the bubble points with its arrow";
  EXPECT_TRUE(s.globeHint) << gRun.log;
  EXPECT_TRUE(s.vaseTalked) << gRun.log;
  EXPECT_EQ(s.vaseState, 2) << "the vase is handed back to the room once its conversation closed";
  EXPECT_TRUE(s.vaseQuiet);
  EXPECT_EQ(s.talksAfter, 0) << "a later click starts no conversation";
}

}  // namespace
