// The mode buttons of the play page: the start settles the mode by the
// buttons that are enabled, a click on another mode's button resets the
// counts and lays a new board, and the move counter shows on the page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/check_box.h"
#include "gui/text.h"
#include "play/hint_behavior.h"
#include "services/event_dispatcher.h"
#include "tests/match3/match3_pointer_fixture.h"
#include "world/score_counter.h"

namespace {

using m3test::BoardText;

// The position in this list is the mode number: Box(mode) indexes it, and the gun's button is
// entry 4.
const std::vector<std::string> kButtons = {"classic_btn", "group_btn", "spend_btn", "stretch_btn", "gun_btn"};

class Match3ModeChange : public m3test::Match3Pointer {
 protected:
  // Returns a reference into the profile, so a test can plant a mode before Init and read back
  // what Init stored.
  int& StoredMode() { return profile->progress.GetGameProgress(CurrentPlayer).match3Mode; }
  // Frames until the mode change has settled (at most ten seconds).
  void SettleChange() {
    // Running out of frames is no failure here, so a test that depends on the phase has to assert
    // it afterwards.
    for (int i = 0; i < 600 && game->phase != M3_PHASE_PLAY; ++i) Frames(1);
  }
  CCheckBox* Box(int mode) { return dynamic_cast<CCheckBox*>(PageControl(kButtons[static_cast<size_t>(mode)].c_str())); }
};

// Each case starts the game under twelve seeds. Every drawn mode must be in the allowed set, and
// the modes seen together must equal that set, so both a forbidden mode and one that is never
// drawn fail the test.
TEST_F(Match3ModeChange, TheStartPicksAnEnabledModeAndKeepsItAndGunOnlyWithoutOne) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    bool page;
    int stored;
    const char* skip;
    std::set<int> allowed;
  };
  // In the first case the stored mode 2 is skipped, so the start draws from 0, 1 and 3; the gun,
  // 4, is not drawn although its button is enabled. A stored 4 survives only when no other mode
  // has an enabled button.
  const Case cases[] = {
      {"a skipped stored mode gives way", true, 2, "skip_types:spend", {0, 1, 3}},
      {"gun gives way to an enabled button", true, 4, "skip_types:classic", {1, 2, 3}},
      {"gun stays with every button skipped", true, 4, "skip_types:classic,group,spend,stretch", {4}},
      {"gun stays without buttons", false, 4, "skip_types:", {4}},
      {"an enabled stored mode stays", true, 3, "skip_types:gun", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<int> seen;
    for (int seed = 1; seed <= 12; ++seed) {
      eng->Random_Seed(static_cast<unsigned>(seed));
      // An empty list loads the page without mode buttons, which is how the case without buttons
      // is set up.
      ASSERT_TRUE(LoadPlayPage(c.page ? kButtons : std::vector<std::string>{}));
      Make(BoardText{{"012", "120", "201"}});
      // The stored mode and the parameters must be in place before Init, because Init settles the
      // mode from them and writes the result back to the profile.
      StoredMode() = c.stored;
      game->params = {c.skip};
      ASSERT_TRUE(game->Init());
      EXPECT_TRUE(c.allowed.count(game->playMode)) << game->playMode;
      EXPECT_EQ(StoredMode(), game->playMode) << "the profile keeps the mode played";
      seen.insert(game->playMode);
      if (c.page) {
        // The gun's box stays unchecked even while the gun mode is played, so the check for a
        // ticked box below covers modes 0 to 3 only.
        EXPECT_FALSE(Box(4)->IsChecked());
        if (game->playMode < 4) {
          EXPECT_TRUE(Box(game->playMode)->IsChecked());
        }
        EXPECT_TRUE(Box(4)->IsEnabled()) << "the gun's button is never skipped";
      }
      game.reset();
      gWorldObjectRegistry.DeleteAllObjects();
    }
    EXPECT_EQ(seen, c.allowed) << "every enabled mode can be drawn";
  }
}

// Every count is given a value a fresh game would not have, then the current mode's button must
// leave them alone and another mode's button must reset them. The reset is checked straight after
// the click, before a frame runs; the new board only after the change has settled.
TEST_F(Match3ModeChange, AnotherModesButtonResetsTheCountsAndLaysANewBoardTheCurrentOnesDoesNothing) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(LoadPlayPage(kButtons));
  // Cell 4, the middle one, has two layers. Setting its peel count to 1 below takes one off, and
  // the mode change must bring GetLayers back to 2.
  BoardText b{{"012", "120", "201"}, "111121111", "000020000"};
  b.extra = "<bonus_matrix>1 0 0 0 0 0 0 0 0</bonus_matrix>";
  Make(b);
  game->SetUpModeButtons();
  ASSERT_EQ(game->playMode, M3_MODE_CLASSIC);
  game->currentClicks = 7;
  game->board.peelCounts[4] = 1;
  game->board.bonusStates[0] = 1;
  // The first number is what has been found and the second stays fixed: the change turns {2, 3}
  // into {0, 3}.
  game->foundCounters["m3_red"] = {2, 3};
  game->saved.objects_matrix.assign(9, 1);
  LevelScore = 500;
  // This piece is gone by the end of the test, so the pointer is only looked up in the registry
  // and never read through.
  CMatch3WorldObject* before = game->board.GetPieceAt(0);

  PageControl("classic_btn")->RaiseEvent(GUI_CLICK);
  EXPECT_EQ(game->phase, M3_PHASE_PLAY) << "the current mode's button";
  EXPECT_EQ(game->currentClicks, 7);

  PageControl("group_btn")->RaiseEvent(GUI_CLICK);
  EXPECT_EQ(game->playMode, M3_MODE_GROUP);
  EXPECT_EQ(StoredMode(), M3_MODE_GROUP);
  EXPECT_EQ(game->phase, M3_PHASE_FLY_OUT);
  EXPECT_EQ(game->currentClicks, 0);
  EXPECT_EQ(game->board.GetLayers(4), 2) << "every layer is back";
  EXPECT_EQ(game->foundCounters["m3_red"], (std::pair<int, int>{0, 3}));
  EXPECT_EQ(LevelScore, 0);
  EXPECT_EQ(game->board.bonusStates[0], 1) << "a collected bonus cell stays collected";
  EXPECT_EQ(game->saved.objects_matrix, std::vector<int>(9, -1)) << "the saved kinds are spent";
  EXPECT_EQ(game->boardSettled, 0);

  SettleChange();
  EXPECT_EQ(game->phase, M3_PHASE_PLAY);
  EXPECT_EQ(game->boardSettled, 1);
  EXPECT_FALSE(gWorldObjectRegistry.IsLiveObject(before)) << "the old pieces went";
  for (int cell = 0; cell < 9; ++cell) {
    const CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
    ASSERT_NE(piece, nullptr) << cell;
    // Full alpha shows that the new pieces are no longer fading once the phase is back to play.
    EXPECT_EQ(piece->alpha, 255.0f);
  }
}

// The mode is set directly, with no page loaded, so the refill is shown to work without the mode
// buttons.
TEST_F(Match3ModeChange, ApplyingThePlayModeRefillsTheBoardInTheSameMode) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"012", "120", "201"}});
  game->playMode = M3_MODE_SPEND;
  // Kept only to compare addresses; the old pieces must not be read through these pointers after
  // the change.
  std::vector<const CMatch3WorldObject*> before;
  for (int cell = 0; cell < 9; ++cell) before.push_back(game->board.GetPieceAt(cell));
  game->ApplyPlayMode();
  EXPECT_EQ(game->playMode, M3_MODE_SPEND);
  EXPECT_EQ(game->phase, M3_PHASE_FLY_OUT);
  SettleChange();
  for (int cell = 0; cell < 9; ++cell) {
    const CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(piece, before[static_cast<size_t>(cell)]);
    EXPECT_TRUE(gWorldObjectRegistry.IsLiveObject(piece));
  }
}

// Both rounds use the same profile while the game and the event flags start afresh. The flag
// therefore rises in round 0 and stays down in round 1 because the profile remembers the first
// game.
TEST_F(Match3ModeChange, TheFirstPairOrFallenGameOfAProfileRaisesItsTutorialOnce) {
  if (!eng) GTEST_SKIP();
  struct {
    const char* goal;
    // A pointer to member lets one loop check a different flag for each goal.
    bool TTutorialEvents::*flag;
  } cases[] = {{"game_accept:pair_cells", &TTutorialEvents::firstPairGame},
               {"game_accept:fallen_cells", &TTutorialEvents::firstFallenGame}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.goal);
    for (int round = 0; round < 2; ++round) {
      TutorialEvents.Clear();
      // Set beforehand so that the check after Init can tell a cleared flag from one that was
      // never set.
      TutorialEvents.levelAccepted = true;
      Make(BoardText{{"012", "120", "201"}});
      game->params = {c.goal};
      ASSERT_TRUE(game->Init());
      EXPECT_EQ(TutorialEvents.*c.flag, round == 0);
      EXPECT_FALSE(TutorialEvents.levelAccepted) << "a match-three start clears it";
      game.reset();
      gWorldObjectRegistry.DeleteAllObjects();
    }
  }
  // The events are global, so they are cleared for the tests that follow.
  TutorialEvents.Clear();
}

// The text shows the limit less the moves made and stops at zero: 10 - 4 gives 6, while 12 moves
// of 10 give 0. A limit of -1 hides both controls, and the text is then not compared.
TEST_F(Match3ModeChange, TheMovesLeftShowOnThePageOnlyWithALimit) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(LoadPlayPage({}, {"clicks_text", "clicks_text2"}));
  Make(BoardText{{"012", "120", "201"}});
  auto* text = dynamic_cast<CText*>(PageControl("clicks_text"));
  ASSERT_NE(text, nullptr);
  struct {
    int limit, clicks;
    bool shown;
    const wchar_t* left;
  } cases[] = {{10, 4, true, L"6"}, {10, 12, true, L"0"}, {-1, 3, false, nullptr}};
  for (const auto& c : cases) {
    game->clickLimit = c.limit;
    game->currentClicks = c.clicks;
    // The page takes up the new numbers during a frame, not when the fields are set.
    Frames(1);
    EXPECT_EQ(text->IsVisible(), c.shown);
    EXPECT_EQ(PageControl("clicks_text2")->IsVisible(), c.shown);
    if (c.left) {
      EXPECT_EQ(text->GetTextW(), c.left);
    }
  }
}

}  // namespace
