// The rotating discs: start positions, the glide to the nearest position
// from either side of a half step, the pointer crossing the zero direction,
// a disc linked against another (the demo's rings, game 63), the 300 ms
// wait with the hint button, the saved angles, and the solver's drags.
#include "puzzles/rotate_disc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "puzzles/turn_steps.h"
#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/rotate_disc_solver.h"

namespace {

// Two pi over eight, in radians. The turns below are given as fractions of it.
constexpr float kStep8 = 0.7853982f;  // a position of eight

class Discs : public puzzletest::PuzzleTest {
 protected:
  // One disc turning about (100, 100) with those positions, taking no other
  // with it; its picture lies below and right of the centre, so presses
  // there take it.
  CGameRotateDisc* OneDisc(int angles, int first) {
    // With no hot spot given the picture hangs from its top-left corner and covers 100 to 200 both
    // ways, so a press just above the centre would miss it.
    AddPicture("disc_test", 100, 100, [](int, int) { return 0xFF6080A0u; });
    // The coeff_swap of 4 arrives in the game as glide_speed.
    return FromText<CGameRotateDisc>(
        60,
        "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States><Sprite><States><action>disc_test</"
        "action></States>"
        "<mutex>99</mutex><position><x>100</x><y>100</y></position><angles>" +
            std::to_string(angles) + "</angles><first_angle>" + std::to_string(first) +
            "</first_angle></Sprite></Sprites_Desc_States><coeff_swap>4</coeff_swap></TWordsDesc>");
  }
  // 16 frames of 20 ms make 320 ms, just over the 300 ms in which the game takes no input.
  void PastTheWait() { Idle(16); }
  // The pointer on a circle of radius r about c at the angle a.
  static engVector Around(const engVector& c, float r, float a) {
    // Screen y grows downwards, so a growing angle runs clockwise on the screen.
    return engVector(c.x + r * std::cos(a), c.y + r * std::sin(a));
  }
  // A press at angle `from` on the circle, moves round to `to`, the release.
  void TurnPointer(const engVector& c, float r, float from, float to, int moves = 6) {
    // The pointer hovers for one frame before the button goes down, and the release comes at the
    // last angle, so it adds no turn. In between the arc is cut into equal moves: 0.8 of a
    // position, about 0.63, goes in six moves of about 0.105.
    Step(Around(c, r, from), false);
    Step(Around(c, r, from), true);
    for (int i = 1; i <= moves; ++i)
      Step(Around(c, r, from + (to - from) * static_cast<float>(i) / moves), true);
    Step(Around(c, r, to), false);
  }
  // The result of the wait is dropped, so a disc still gliding when the wait gives up shows only
  // in the expectations that follow.
  void Settle(CGameRotateDisc* game) {
    StepUntil([&] { return game->drag_state == CGameRotateDisc::kIdle; }, 200);
  }
};

TEST_F(Discs, ADiscStartsAtItsFirstPositionOfItsOwnStep) {
  if (!eng) GTEST_SKIP();
  CGameRotateDisc* game = OneDisc(4, 1);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 1u);
  // Position 1 of 4 is a quarter turn, 2 pi / 4.
  EXPECT_EQ(game->Objects()[0].angle, 1.5707964f);
  EXPECT_EQ(game->glide_speed, 4.0f);
  // This has to be read before the second disc is made, because that one logs a message with the
  // same word.
  EXPECT_EQ(Log().find("\"angles\""), std::string::npos);

  // A count of 0 is taken as 1, so first position 1 lies one whole turn on, and the start angle is
  // left at 2 pi instead of being brought back to 0.
  CGameRotateDisc* none = OneDisc(0, 1);
  ASSERT_NE(none, nullptr) << Log();
  EXPECT_EQ(none->Objects()[0].angle, 6.2831855f) << "one position a turn, not a division by zero";
  EXPECT_NE(Log().find("a disc with \"angles\" 0 has one position a turn"), std::string::npos) << Log();
}

TEST_F(Discs, ReleasedPastAHalfPositionTheDiscGlidesOnAndShortOfItBack) {
  if (!eng) GTEST_SKIP();
  struct Case {
    float turned;  // of a position
    float ends;
  };
  // The nearest position wins on either side: 0.8 goes on to position 1 and -0.8 back to position
  // 7. The settled angles have two decimals, cut and not rounded: 0.7854 gives 0.78, and 7 *
  // 0.7854 = 5.4978 gives 5.49.
  for (const Case c : {Case{0.8f, 0.78f}, Case{0.4f, 0.0f}, Case{-0.4f, 0.0f}, Case{-0.8f, 5.49f}}) {
    SCOPED_TRACE(c.turned);
    // A new disc for each case, so that no turn starts from where the last one ended.
    CGameRotateDisc* game = OneDisc(8, 0);
    ASSERT_NE(game, nullptr) << Log();
    PastTheWait();
    TSpriteStates& disc = game->Objects()[0];
    TurnPointer(engVector(100, 100), 60.0f, 0.0f, c.turned * kStep8);
    EXPECT_NEAR(disc.angle, CTemplateMiniGame::NormalizeAngle(c.turned * kStep8), 0.04f)
        << "turned, released";
    EXPECT_EQ(game->drag_state, CGameRotateDisc::kGliding);
    Settle(game);
    EXPECT_FLOAT_EQ(disc.angle, c.ends);
    // Of the four ends only position 0 is the solution.
    EXPECT_EQ(game->IsSolved(), c.ends == 0.0f);
  }
}

TEST_F(Discs, ThePointerCrossingTheZeroDirectionTurnsALittleBack) {
  if (!eng) GTEST_SKIP();
  CGameRotateDisc* game = OneDisc(8, 0);
  ASSERT_NE(game, nullptr) << Log();
  PastTheWait();
  TSpriteStates& disc = game->Objects()[0];
  // The press has to come at +0.1, which is on the picture; -0.1 lies above its top edge and would
  // not take the disc.
  Step(Around(engVector(100, 100), 40.0f, 0.1f), false);
  Step(Around(engVector(100, 100), 40.0f, 0.1f), true);
  Step(Around(engVector(100, 100), 40.0f, -0.1f), true);
  // The pointer's direction jumps from 0.1 to about 6.18, and a plain difference would turn the
  // disc by 6.08. While it is held the angle may go below 0, so -0.2 is expected as it stands.
  EXPECT_NEAR(disc.angle, -0.2f, 0.04f) << "from just above 0 to just below 2pi";
  // The new pointer position is the first argument and the previous one the second: going from y =
  // 1 to y = -1 gives about -0.199, and the other way round the same amount with a plus.
  EXPECT_NEAR(CTemplateMiniGame::PointerTurn(engVector(10, -1), engVector(10, 1), engVector(0, 0)),
              -2.0f * std::atan2(1.0f, 10.0f), 1e-5f);
  EXPECT_NEAR(CTemplateMiniGame::PointerTurn(engVector(10, 1), engVector(10, -1), engVector(0, 0)),
              2.0f * std::atan2(1.0f, 10.0f), 1e-5f);
}

TEST_F(Discs, TheOuterRingTurnsTheMiddleOneAgainstItAndBothSettleOnPositions) {
  if (!eng) GTEST_SKIP();
  CGameRotateDisc* game = OpenDemo<CGameRotateDisc>(63);
  ASSERT_NE(game, nullptr) << Log();
  PastTheWait();
  TSpriteStates& outer = game->Objects()[0];
  TSpriteStates& middle = game->Objects()[1];
  TSpriteStates& inner = game->Objects()[2];
  ASSERT_EQ(game->LinkedDisc(outer), &middle);
  EXPECT_FALSE(outer.accept_good_state);
  // The rings do not all start at 0, so the turns are measured from these angles.
  const float outerStart = outer.angle, middleStart = middle.angle, innerStart = inner.angle;
  const engVector c = solve::Centre(*game, outer);
  Step(Around(c, 160.0f, 0.0f), false);
  Step(Around(c, 160.0f, 0.0f), true);
  ASSERT_EQ(game->held, &outer);
  EXPECT_EQ(Played("select_counter"), 1) << "user_sound1 on the grab";
  Step(Around(c, 160.0f, 0.3f), true);
  EXPECT_NEAR(outer.angle - outerStart, 0.3f, 0.01f);
  // Compared with what the outer ring really turned, not with 0.3, which allows the much tighter
  // tolerance.
  EXPECT_NEAR(middle.angle - middleStart, -(outer.angle - outerStart), 1e-5f) << "the same amount against";
  EXPECT_EQ(inner.angle, innerStart);
  EXPECT_GE(Played("rotate_field"), 1) << "press_sound while turning";
  Step(Around(c, 160.0f, 0.3f), false);
  Settle(game);
  // The start goes through NormalizeAngle too, since a settled angle need not equal the raw start
  // bit for bit.
  EXPECT_FLOAT_EQ(outer.angle, CTemplateMiniGame::NormalizeAngle(outerStart))
      << "0.3 is short of a half step";
  EXPECT_FLOAT_EQ(middle.angle, CTemplateMiniGame::NormalizeAngle(middleStart))
      << "snapped to its own position";
}

TEST_F(Discs, NothingRunsForThreeHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  FindHintButton();
  ASSERT_NE(HintButton, nullptr);
  // One millisecond on either side of the limit.
  for (const int sinceLoad : {299, 301}) {
    SCOPED_TRACE(sinceLoad);
    CGameRotateDisc* game = OneDisc(8, 1);
    ASSERT_NE(game, nullptr) << Log();
    // Cleared for each case, so that a 4 afterwards can only come from an update in this one.
    SetHintButtonState(0);
    Step(engVector(130, 100), false);
    // Set after the hover, because each frame moves the clock by 20 ms. With the clock at 1000 and
    // 299 wanted, loaded_at becomes 721, and the press frame at 1020 sees 299 ms.
    game->loaded_at = puzzle_input::NowMs() + 20 - sinceLoad;
    Step(engVector(130, 100), true);
    const bool waited = sinceLoad < 300;
    EXPECT_EQ(game->drag_state, waited ? CGameRotateDisc::kIdle : CGameRotateDisc::kTurning);
    EXPECT_EQ(GetHintButtonState(), waited ? 0 : 4) << "not updated while input waits";
    // Lets the button go, so that the second case begins with a fresh press.
    Step(engVector(130, 100), false);
  }
  HintButton = nullptr;  // the page goes with the test
}

TEST_F(Discs, EveryDiscAtZeroSolvesAndTheHintButtonGoesOut) {
  if (!eng) GTEST_SKIP();
  FindHintButton();
  ASSERT_NE(HintButton, nullptr);
  CGameRotateDisc* game = OneDisc(8, 1);
  ASSERT_NE(game, nullptr) << Log();
  PastTheWait();
  EXPECT_EQ(GetHintButtonState(), 4);
  // The disc starts at position 1, one step from home, and the drag takes it back by just that
  // step.
  TurnPointer(engVector(100, 100), 60.0f, kStep8, 0.0f);
  Settle(game);
  // Settle stops as soon as the disc is idle; one more frame lets an update run on the resting
  // disc before the button is read.
  Idle(1);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(GetHintButtonState(), 0);
  HintButton = nullptr;
}

TEST_F(Discs, TheAnglesAreSavedAndRestoredDiscByDisc) {
  if (!eng) GTEST_SKIP();
  CGameRotateDisc* game = OpenDemo<CGameRotateDisc>(63);
  ASSERT_NE(game, nullptr) << Log();
  TSerializeFloatArray saved;
  ASSERT_TRUE(ReadMiniGameState(game->SaveState().c_str(), &saved));
  ASSERT_EQ(saved.float_array.size(), 3u);
  EXPECT_FLOAT_EQ(saved.float_array[2], PositionStep(8) * 5.0f) << "the inner ring at its fifth position";
  const float second = game->Objects()[1].angle;
  TSerializeFloatArray one;
  // One angle for three discs: the first takes it and the others keep theirs.
  one.float_array = {1.5f};
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(one).c_str()));
  EXPECT_EQ(game->Objects()[0].angle, 1.5f);
  EXPECT_EQ(game->Objects()[1].angle, second) << "no item for it";
  // The text is refused, and its 2 must not replace the 1.5 restored before.
  EXPECT_FALSE(
      game->LoadState("<serialize><float_array size=\"1\"><param>2</param></float_array></serialize>"));
  EXPECT_EQ(game->Objects()[0].angle, 1.5f);
}

TEST_F(Discs, TheSolverBringsTheDemoRingsHome) {
  if (!eng) GTEST_SKIP();
  solve::RotateDiscSolver solver;
  // No check for null is needed here, as PlaysToTheEnd reports a missing game as a failure itself.
  EXPECT_TRUE(PlaysToTheEnd(solver, OpenDemo<CGameRotateDisc>(63))) << Log();
}

}  // namespace
