// The sequence game: reading the order, the demonstration, judged and
// ignored presses, the flash after a wrong attempt, the sliding presses
// without a demonstration, no saved state, and the demo's game 15 played by
// watching and repeating.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/press_buttons.h"
#include "play/game_controller.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo's four buttons, 128 wide, in a row; the order is 2 0 3 1.
engVector ButtonAt(int i) { return engVector(288.0f + 160.0f * static_cast<float>(i), 364.0f); }

class Buttons : public minitest::MiniGameTest {
 protected:
  CPressButtonsGame* OpenButtons() {
    auto* game = Open<CPressButtonsGame>(Description(15));
    played = game;
    return game;
  }
  // Pointed at, pressed, released, and given time for the press to count.
  void Press(int i) {
    Step(ButtonAt(i), false);
    Click(ButtonAt(i));
    Idle(15);
  }
  // Runs until the player's turn, noting the buttons shown pressed.
  std::vector<int> WatchDemonstration(CPressButtonsGame* game) {
    std::vector<int> shown;
    std::vector<int> before(4, 0);
    StepUntil(
        [&] {
          for (int i = 0; i < 4; ++i) {
            const int now = game->Objects()[static_cast<size_t>(i)].interactionState;
            if (now == 2 && before[static_cast<size_t>(i)] != 2) shown.push_back(i);
            before[static_cast<size_t>(i)] = now;
          }
          return game->play_state == 1;
        },
        1000);
    return shown;
  }
};

TEST(ButtonOrder, EachBlankCutsAndAnEmptyPieceReadsZero) {
  const struct {
    const char* words;
    std::vector<int> order;
  } cases[] = {
      {"2 0 1", {2, 0, 1}},
      {"2  1", {2, 0, 1}},
      {"3", {3}},
      {"", {0}},
      {"1 ", {1, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(CPressButtonsGame::ParseOrder(c.words), c.order) << '"' << c.words << '"';
}

TEST_F(Buttons, ThePauseThenTheDemonstrationThenThePlayersTurnAndNoSave) {
  if (!eng) GTEST_SKIP();
  CPressButtonsGame* game = OpenButtons();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->expected, (std::vector<int>{2, 0, 3, 1}));
  EXPECT_EQ(game->play_state, 0);
  Idle(45);
  EXPECT_EQ(game->play_state, 0) << "pause_time is 1 s";
  Idle(10);
  EXPECT_EQ(game->play_state, 2);
  // Presses while the order is shown are ignored.
  Press(1);
  EXPECT_TRUE(game->pressed.empty());
  EXPECT_EQ(WatchDemonstration(game), (std::vector<int>{2, 0, 3, 1}));
  EXPECT_TRUE(game->pressed.empty());
  EXPECT_EQ(game->play_state, 1);
  EXPECT_TRUE(game->SaveState().empty());
  EXPECT_FALSE(game->LoadState("<Serialize/>"));
}

TEST_F(Buttons, AWrongFullAttemptFlashesTheCoverAndShowsTheOrderAgain) {
  if (!eng) GTEST_SKIP();
  CPressButtonsGame* game = OpenButtons();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(WatchDemonstration(game), (std::vector<int>{2, 0, 3, 1}));
  for (const int i : {2, 0, 1}) Press(i);
  EXPECT_EQ(game->pressed, (std::vector<int>{2, 0, 1})) << "shorter attempts are silent";
  EXPECT_EQ(game->play_state, 1);
  Press(3);
  EXPECT_EQ(game->play_state, 3);
  EXPECT_TRUE(game->pressed.empty());
  EXPECT_EQ(game->Objects()[3].previousInteractionState, 6) << "the error look fades out";
  EXPECT_FALSE(game->IsSolved());
  // Presses during the flash are ignored.
  Press(2);
  EXPECT_TRUE(game->pressed.empty());
  ASSERT_TRUE(StepUntil([&] { return game->flash_phase == 1; }));
  EXPECT_GE(game->mask_alpha, 255.0f);
  ASSERT_TRUE(StepUntil([&] { return game->play_state == 2; }));
  EXPECT_LE(game->mask_alpha, 0.0f);
  EXPECT_EQ(WatchDemonstration(game), (std::vector<int>{2, 0, 3, 1}));
}

TEST_F(Buttons, WithoutADemonstrationThePressesSlideOnUntilTheyMatch) {
  if (!eng) GTEST_SKIP();
  CPressButtonsGame* game = OpenButtons();
  ASSERT_NE(game, nullptr) << Log();
  // As a description with it loads: no pause.
  game->desc.type_no_demo = true;
  game->start_delay = 0.0f;
  Idle(2);
  EXPECT_EQ(game->play_state, 1) << "no pause, no demonstration";
  for (const int i : {1, 1, 2, 0}) Press(i);
  EXPECT_EQ(game->pressed, (std::vector<int>{1, 1, 2, 0}));
  EXPECT_EQ(game->play_state, 1) << "no flash";
  Press(3);
  EXPECT_EQ(game->pressed, (std::vector<int>{1, 2, 0, 3}));
  EXPECT_FALSE(game->IsSolved());
  Press(1);
  EXPECT_TRUE(game->IsSolved());
}

// The demo's game 15: the shown order watched and repeated.
TEST_F(Buttons, TheDemoSequenceIsRepeatedFromTheDemonstration) {
  if (!eng) GTEST_SKIP();
  CPressButtonsGame* game = OpenButtons();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  const std::vector<int> shown = WatchDemonstration(game);
  ASSERT_EQ(shown.size(), 4u);
  for (const int i : shown) {
    EXPECT_FALSE(game->IsSolved());
    Press(i);
  }
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
