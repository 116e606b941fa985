// Hints on hand-made boards (the swap that completes a run, the group large
// enough to go), the restart offer of a stuck board and the play modes'
// tutorial pages, with the play page's dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/screen_transform.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "play/tutorial_dialog.h"
#include "services/event_dispatcher.h"
#include "tests/match3/match3_play_fixture.h"

namespace {

using m3test::BoardText;

// Checks how a match-three game finds and shows a hint, and what it does when no move is left.
// Most tests build a small board with Make, set the mode or timers on the game directly, call
// FindHint or an update method and read back the hint cells and noMove. That flag links the two
// halves: FindHint sets it on a stuck board and UpdateRestartSplash turns it into a restart offer.
// Tests that need dialogs call PlayPage first, which fills page 2 of the global GUI manager.
class Match3Hints : public m3test::Match3Play {
 protected:
  // The page and the screen transform are global and would carry over into the next test, so both
  // are put back before the base class takes the engine down.
  void TearDown() override {
    if (eng) GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    GetScreenTransform() = CScreenTransform{};
    Match3Play::TearDown();
  }
  // The play page with the restart offer and the tutorial page dialog.
  void PlayPage() {
    // The page takes ownership of its controls and the fixture keeps plain pointers to them, valid
    // while this page stays installed. The game is handed none of these pointers.
    auto page = std::make_unique<CInterface>();
    auto restart = std::make_unique<CXDialog>();
    restart->SetName("restart_splash");
    splash = static_cast<CXDialog*>(page->AddControl(std::move(restart)));
    auto pages = std::make_unique<CTutorialDialog>();
    pages->SetName("tutorial_splash");
    pages->LoadTutorials("Data/Scripts/Game/tutorial.xml");
    tutorial = static_cast<CTutorialDialog*>(page->AddControl(std::move(pages)));
    auto clicks = std::make_unique<CText>();
    clicks->SetName("clicks_text");
    clicksText = static_cast<CText*>(page->AddControl(std::move(clicks)));
    auto hint = std::make_unique<CBaseGui>();
    hint->SetName("hint_splash");
    hint->SetVisible(false);
    hint->SetEnabled(false);
    hintSplash = page->AddControl(std::move(hint));
    GetGuiManager().InstallPage(2, std::move(page));
  }
  // Two cells as x, y, x, y, so {2, 1, 2, 0} is the swap of (2, 1) with (2, 0). Four times -1
  // means no hint.
  std::vector<int> Hint() const { return {game->hintCells, game->hintCells + 4}; }

  CXDialog* splash = nullptr;
  CTutorialDialog* tutorial = nullptr;
  CText* clicksText = nullptr;
  CBaseGui* hintSplash = nullptr;
};

TEST_F(Match3Hints, TheClassicHintIsTheSwapThatCompletesARun) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    BoardText board;
    std::vector<int> hint;
    bool noMove;
  };
  // In the first board the bottom row is 0 0 1 and the 0 at (2, 0) stands above the 1, so swapping
  // those two gives 0 0 0. In the frozen case the same board has type 2 and one layer on cell 3,
  // which is (0, 1), the run's first 0.
  const Case cases[] = {
      {"0 0 1 with a 0 above the third", BoardText({"120", "001"}), {2, 1, 2, 0}, false},
      {"0 1 0 with a 0 below the middle; its sides are never offered",
       BoardText({"010", "202"}),
       {1, 0, 1, 1},
       false},
      {"a column window", BoardText({"01", "03", "10"}), {0, 2, 1, 2}, false},
      {"a frozen cell ends the window",
       BoardText({"120", "001"}, "111211", "000100"),
       {-1, -1, -1, -1},
       true},
      {"no window of two kinds", BoardText({"012", "120"}), {-1, -1, -1, -1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.board);
    // Starts from the opposite of the expected value, so FindHint has to write the flag both when
    // it finds a move and when it finds none.
    game->noMove = !c.noMove;
    game->FindHint();
    EXPECT_EQ(Hint(), c.hint);
    EXPECT_EQ(game->noMove, c.noMove);
  }
}

TEST_F(Match3Hints, AHintWhollyOffTheScreenIsNotShownButTheBoardIsNotStuck) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"120", "001"}));
  // The board spans x 100 to 292, so a shift of 2000 puts every cell out of view. The swap still
  // exists, which is why noMove must stay false and no restart is due.
  GetScreenTransform().offsetX = 2000.0f;
  game->FindHint();
  EXPECT_EQ(Hint(), (std::vector<int>{-1, -1, -1, -1}));
  EXPECT_FALSE(game->noMove);
}

TEST_F(Match3Hints, GroupHintsNeedALargeVisibleGroup) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    float scroll;
    size_t cells;
    bool noMove;
  };
  // The third board's zeros have their centres at x 132, 196 and 260, and a scroll of 200 leaves
  // just the last in view. The group is then not hinted, yet it still counts as a move.
  const Case cases[] = {
      {"a group of three", {"0012", "0323"}, 0.0f, 3, false},
      {"groups of two never", {"0012", "2323"}, 0.0f, 0, true},
      {"a group of three with one piece on the screen", {"0001", "2323"}, 200.0f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(BoardText(c.rows));
    // Set after Make, which builds a new game each time, and before FindHint, whose search depends
    // on the mode.
    game->playMode = M3_MODE_GROUP;
    GetScreenTransform().offsetX = c.scroll;
    game->FindHint();
    EXPECT_EQ(game->hintList.size(), c.cells);
    EXPECT_EQ(game->noMove, c.noMove);
  }
}

TEST_F(Match3Hints, StretchAndGunModesHaveNoHint) {
  if (!eng) GTEST_SKIP();
  for (int mode : {M3_MODE_STRETCH, M3_MODE_GUN}) {
    // This board has a classic swap, so the empty hint comes from the mode and not from the
    // pieces.
    Make(BoardText({"120", "001"}));
    game->playMode = mode;
    game->FindHint();
    EXPECT_EQ(Hint(), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_FALSE(game->noMove);
  }
}

TEST_F(Match3Hints, AStuckBoardOffersARestartAtOnceThenEveryFifteenSeconds) {
  if (!eng) GTEST_SKIP();
  PlayPage();
  Make(BoardText({"012", "120"}));
  auto frame = [&](unsigned ms) { Frame(ms, [&] { game->UpdateRestartSplash(); }); };
  game->FindHint();
  ASSERT_TRUE(game->noMove);
  frame(16);
  EXPECT_TRUE(splash->IsVisible()) << "at once";
  // Making the offer uses up the flag, so FindHint has to run again before a second offer can
  // come.
  EXPECT_FALSE(game->noMove);
  splash->Close(1);  // kept: the board stays stuck
  game->FindHint();
  // 140 frames of 0.1 s make 14 s, still inside the wait. The next loop adds up to 1.2 s, enough
  // to pass 15, and stops at the frame that shows the dialog, so the timer is read just after its
  // restart.
  for (int i = 0; i < 140; ++i) frame(100);
  EXPECT_FALSE(splash->IsVisible()) << "not within 15 seconds";
  for (int i = 0; i < 12 && !splash->IsVisible(); ++i) frame(100);
  EXPECT_TRUE(splash->IsVisible()) << "after 15 seconds";
  EXPECT_NEAR(game->restartSplashTimer, 15.0f, 0.01f);

  // Not while a move runs, nor with a click limit.
  splash->Close(1);  // kept: the board stays stuck
  // With the timer run out and the board marked stuck, the offer is due, so the running move and
  // then the click limit are all that hold it back. The flag must survive both frames: the offer
  // is put off, not dropped.
  game->restartSplashTimer = 0.0f;
  game->noMove = true;
  game->inputState = 1;
  frame(16);
  game->inputState = 0;
  game->clickLimit = 10;
  frame(16);
  EXPECT_FALSE(splash->IsVisible());
  EXPECT_TRUE(game->noMove);
}

TEST_F(Match3Hints, ClosingTheRestartOfferWithZeroSendsTheBoardOffForANewOne) {
  if (!eng) GTEST_SKIP();
  PlayPage();
  for (int result : {1, 0}) {
    SCOPED_TRACE(result);
    Make(BoardText({"012", "120"}));
    // The controller answers the offer closed with 0 (event 8) by applying
    // the play mode again.
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_CANCEL, splash, this, &ApplyPlayMode, false);
    game->FindHint();
    Frame(16, [&] { game->UpdateRestartSplash(); });
    ASSERT_TRUE(splash->IsVisible());
    splash->Close(result);
    EXPECT_EQ(game->phase == M3_PHASE_FLY_OUT, result == 0) << "the pieces fly off for a new board";
    // The subscription is made anew in each round, so it is removed here to keep the second round
    // from having two.
    gEventDispatcher.RemoveOwner(this);
  }
}

TEST_F(Match3Hints, ThePlayPageShowsTheMovesLeftAndTheHintWindowHoldsPlay) {
  if (!eng) GTEST_SKIP();
  PlayPage();
  Make(BoardText({"120", "001"}));
  auto frame = [&] {
    Frame(16, [&] {
      gWorldObjectRegistry.UpdateObjects(0.016f);
      game->Update(0.016f);
    });
  };
  frame();
  EXPECT_FALSE(clicksText->IsVisible()) << "no click limit";
  // Ten clicks used of ten allowed leave 10 - 10 = 0 on the counter and mark the limit as reached.
  game->clickLimit = 10;
  game->currentClicks = 10;
  frame();
  EXPECT_TRUE(clicksText->IsVisible());
  EXPECT_EQ(clicksText->GetTextW(), L"0");
  EXPECT_TRUE(game->clickLimitReached);

  // While the tutorial's hint window shows, no hint timer runs.
  game->clickLimit = -1;
  game->clickLimitReached = false;
  game->ResetHint();
  const float timer = game->hintTimer;
  hintSplash->SetVisible(true);
  frame();
  EXPECT_FLOAT_EQ(game->hintTimer, timer);
  // The same frame with the window hidden does lower the timer, which shows that the window was
  // what held it.
  hintSplash->SetVisible(false);
  frame();
  EXPECT_LT(game->hintTimer, timer);
}

TEST_F(Match3Hints, TheHintComesAfterTheQuietSpellAndGoesAfterItsLife) {
  if (!eng) GTEST_SKIP();
  BoardText b({"120", "001"});
  // Equal minimum and maximum fix the delay at 2 s. The hint is absent at 1.5 s, present at 2.1 s,
  // and gone 1.1 s later because its life is 1 s.
  b.tail =
      "<prompt_time_min_limit>2</prompt_time_min_limit><prompt_time_max_limit>2</prompt_time_max_limit>"
      "<prompt_life_time>1</prompt_life_time>";
  Make(b);
  game->ResetHint();
  game->UpdateHintTimers(1.5f);
  EXPECT_FALSE(game->hintShown);
  game->UpdateHintTimers(0.6f);
  EXPECT_TRUE(game->hintShown);
  EXPECT_TRUE(game->IsHintCell(2, 1) && game->IsHintCell(2, 0));
  EXPECT_FALSE(game->IsHintCell(0, 1));
  game->UpdateHintTimers(1.1f);
  EXPECT_FALSE(game->hintShown) << "its life ran out";
  EXPECT_FALSE(game->IsHintCell(2, 1));
  EXPECT_FLOAT_EQ(game->hintTimer, 2.0f);
  // A move puts it off.
  game->UpdateHintTimers(1.9f);
  // 1.9 s have passed, so another 1.0 s would bring the hint up. With a move running the timer
  // goes back to the full 2 s instead.
  game->inputState = 1;
  game->UpdateHintTimers(1.0f);
  EXPECT_FALSE(game->hintShown);
  EXPECT_FLOAT_EQ(game->hintTimer, 2.0f);
}

TEST_F(Match3Hints, EachModesTutorialShowsOncePerProfile) {
  if (!eng) GTEST_SKIP();
  PlayPage();
  ASSERT_EQ(tutorial->Pages().size(), 5u);
  Make(BoardText({"012"}));
  game->playMode = M3_MODE_SPEND;
  game->ShowModeTutorial();
  EXPECT_TRUE(tutorial->IsVisible());
  EXPECT_EQ(tutorial->Pages()[static_cast<size_t>(tutorial->GetSelected())].game_type, M3_MODE_SPEND);
  // Hidden by hand, so that if the dialog is visible later, a new call must have shown it.
  tutorial->SetVisible(false);
  game->ShowModeTutorial();
  // A new game with the same profile: what was shown is remembered in the profile, not in the
  // game. The list checked below also holds the mode once, despite three calls.
  Make(BoardText({"012"}));
  game->playMode = M3_MODE_SPEND;
  game->ShowModeTutorial();
  EXPECT_FALSE(tutorial->IsVisible()) << "the profile remembers it";
  EXPECT_EQ(profile->progress.match3Numbers, (std::vector<int>{M3_MODE_SPEND}));

  game->playMode = M3_MODE_CLASSIC;
  game->ShowModeTutorial();
  EXPECT_FALSE(tutorial->IsVisible()) << "the classic mode has no page";
  profile->options.tutorialEnabled = 0;
  // This mode is not yet in the profile's list, so an earlier showing cannot be what keeps the
  // page away.
  game->playMode = M3_MODE_GUN;
  game->ShowModeTutorial();
  EXPECT_FALSE(tutorial->IsVisible()) << "the tutorial is off";
}

}  // namespace

namespace {

TEST_F(Match3Hints, TheDemoBoardShowsAHintOnTwoNeighboursAfterAQuietSpell) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"0"}));
  ASSERT_TRUE(game->LoadDescription("Data/Maps/Demo/Match3/board.xml"));
  // The fill draws from the engine's random numbers, so the seed must be set before FillBoard. A
  // stuck fill would have no hint to show.
  eng->Random_Seed(5);  // a fill with moves left
  game->FillBoard();
  EXPECT_NE(game->backCounterSprite, nullptr);
  EXPECT_NE(game->BorderSprite(), nullptr);
  EXPECT_NE(game->hintAnim, -1);
  game->ResetHint();
  // The delay lies between the description's two limits, so stepping just past the maximum brings
  // the hint up whatever was drawn.
  game->UpdateHintTimers(game->description.prompt_time_max_limit + 0.1f);
  ASSERT_TRUE(game->hintShown);
  ASSERT_FALSE(game->noMove);
  const int* h = game->hintCells;
  // The x and y distances add up to 1 just when the cells share an edge; a diagonal pair would
  // give 2.
  EXPECT_EQ(std::abs(h[0] - h[2]) + std::abs(h[1] - h[3]), 1) << "two neighbouring cells";
  EXPECT_TRUE(game->IsHintCell(h[0], h[1]) && game->IsHintCell(h[2], h[3]));
}

TEST_F(Match3Hints, TheDemoBonusItemsHaveIconsAndABurst) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"0"}));
  struct Case {
    const char* name;
    int radius;
  };
  for (const Case& c :
       {Case{"bomb", 1}, Case{"rocket", 0}, Case{"tri", 0}, Case{"destroyer", 2}, Case{"color_destroy", 0}}) {
    SCOPED_TRACE(c.name);
    const THidingObjectDesc* item = gWorldObjectRegistry.FindDescByName(c.name);
    // Stops the test here on a missing item, since the lines below read through the pointer.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type, c.name);
    EXPECT_EQ(item->radius_effect, c.radius);
    EXPECT_NE(gWorldObjectRegistry.GetSprite(item->sprite_icon.c_str()), nullptr);
    EXPECT_EQ(game->PlayAcceptedEffect(item, engVector(500, 400)), 1);
  }
}

}  // namespace
