// The springs: the demo's two coils (game 65) arriving together, a run that
// fails and puts the coils and weights back with the switches kept, a tool
// let go over scenery, the reset, the carried tool drawn at the pointer, the
// slowest speed measured, the 700 ms wait, the save that keeps nothing, and
// the solver's computed settings.
#include "puzzles/springs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/springs_solver.h"

namespace {

// Drives the springs puzzle through simulated pointer steps and frames, then reads its state, its
// switches and the coils' scale. Helpers build on one another: a tool is carried to a switch, the
// start button begins a run, and the run is stepped until the state leaves kRunning, plus one
// frame for the check. Objects are looked up by role, which is the number in their mutex tag. Two
// tests build small descriptions of their own, where missing values are the point. Every test
// skips when eng is null.
class Springs : public puzzletest::PuzzleTest {
 protected:
  CGameSprings* OpenSprings() {
    CGameSprings* game = OpenDemo<CGameSprings>(65);
    // 36 frames of 20 ms make 720 ms, just over the 700 ms during which presses are ignored.
    Idle(36);  // past the wait after the load
    return game;
  }
  // The predicate accepts a point only if FindObjectAt returns this very object there, so a
  // picture lying over it cannot take the click. The role must exist, since the result is
  // dereferenced unchecked.
  engVector On(CGameSprings* game, int role) {
    TSpriteStates* object = game->ByRole(role);
    return solve::PointWhere(solve::Centre(*game, *object),
                             [&](const engVector& p) { return game->FindObjectAt(p) == object; });
  }
  // Carries the tool to the object and lets it go there.
  void Carry(CGameSprings* game, int tool, const engVector& to) {
    // The grab point is found before the press, while the tool still lies in its place. The
    // halfway step gives the puzzle a frame of carrying before the button comes up over the
    // target.
    const engVector from = On(game, tool);
    Step(from, false);
    Step(from, true);
    Step((from + to) * 0.5f, true);
    Step(to, false);
  }
  // The 400 frames are only a cap, and reaching it raises no failure here. The caller's
  // expectations on the state have to catch a run that did not end.
  void Run(CGameSprings* game) {
    HoverAndClick(On(game, CGameSprings::kStartButton));
    StepUntil([&] { return game->state != CGameSprings::kRunning; }, 400);
    Idle(1);  // the check
  }
};

TEST_F(Springs, CoilsOfEqualSpeedArriveTogetherAndSolve) {
  if (!eng) GTEST_SKIP();
  CGameSprings* game = OpenSprings();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates* upper = game->ByRole(101);
  TSpriteStates* rider = game->ByRole(201);
  ASSERT_EQ(upper->scale, 1.0f);
  // The upper coil's 20 and the green brush's 20 against the lower's 40.
  Carry(game, CGameSprings::kToolA, On(game, 1));
  // A switch's spriteIndex records which tool was let go on it, so this one number is both its
  // look and its setting.
  EXPECT_EQ(game->ByRole(1)->spriteIndex, CGameSprings::kSwitchA);
  EXPECT_EQ(game->ByRole(CGameSprings::kToolA)->spriteIndex, 1) << "put back";
  EXPECT_EQ(game->state, CGameSprings::kIdle);
  EXPECT_EQ(Played("select_counter"), 1);
  HoverAndClick(On(game, CGameSprings::kStartButton));
  EXPECT_EQ(game->state, CGameSprings::kRunning);
  Idle(3);
  EXPECT_LT(upper->scale, 1.0f);
  // The weight's x follows the scale: at 0.9 it sits 180 right of the coil's position, at 1.0 it
  // sits 200 right. The comparison is exact, so both sides must use the same float arithmetic.
  EXPECT_EQ(rider->position.x, 200.0f * upper->scale + upper->position.x)
      << "the weight rides the coil's end";
  StepUntil([&] { return game->state != CGameSprings::kRunning; }, 400);
  Idle(1);
  // Exact equality holds only if the last step is cut to min_height; a coil that overshot by part
  // of a frame's movement would fail here.
  EXPECT_EQ(upper->scale, upper->min_height);
  EXPECT_EQ(game->ByRole(102)->scale, game->ByRole(102)->min_height);
  EXPECT_TRUE(game->IsSolved());
  // A solved run stays in kChecking, while a failed one returns to kIdle and takes presses again.
  EXPECT_EQ(game->state, CGameSprings::kChecking) << "kept for good";
  EXPECT_LT(game->ByRole(CGameSprings::kStartButton)->spriteIndex, 3) << "no longer held";
}

TEST_F(Springs, AFailedRunPutsTheCoilsAndWeightsBackAndKeepsTheSwitches) {
  if (!eng) GTEST_SKIP();
  CGameSprings* game = OpenSprings();
  ASSERT_NE(game, nullptr) << Log();
  // The upper coil's switch stays off, so it runs at its own 20 against 80 and the two cannot
  // arrive together.
  Carry(game, CGameSprings::kToolB, On(game, 2));  // the lower coil at 80
  const engVector riderStart = game->ByRole(202)->position;
  Run(game);
  EXPECT_FALSE(game->IsSolved());
  EXPECT_EQ(game->state, CGameSprings::kIdle);
  EXPECT_EQ(game->ByRole(101)->scale, 1.0f);
  EXPECT_EQ(game->ByRole(102)->scale, 1.0f);
  EXPECT_EQ(game->ByRole(202)->position, riderStart);
  EXPECT_EQ(game->ByRole(2)->spriteIndex, CGameSprings::kSwitchB) << "kept over the failed run";

  // The failed run left the switch set, so only the reset button can account for it being off now.
  HoverAndClick(On(game, CGameSprings::kResetButton));
  EXPECT_EQ(game->ByRole(2)->spriteIndex, CGameSprings::kSwitchOff);
}

TEST_F(Springs, ACoilNoSwitchNamesNeverMovesAndEveryRunFails) {
  if (!eng) GTEST_SKIP();
  AddPicture("springs_test", 40, 20, [](int, int) { return 0xFF808080u; });
  // The mutex value becomes the role that ByRole finds, and extra tags such as a coil's limits go
  // in through the last argument.
  const auto object = [](int mutex, int x, const std::string& more) {
    return "<Sprite><States><action>springs_test</action></States><mutex>" + std::to_string(mutex) +
           "</mutex><position><x>" + std::to_string(x) + "</x><y>100</y></position>" + more + "</Sprite>";
  };
  const std::string coil =
      "<min_height>0.9</min_height><max_height>1</max_height><min_length>60</min_length>";
  // Switch 1 names coil 101 in first_state and nothing names 102. The run must still end, although
  // 102 never gets to its min_height of 0.9.
  CGameSprings* game = FromText<CGameSprings>(
      77, "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States>" + object(101, 0, coil) +
              object(102, 50, coil) + object(1, 100, "<first_state>101</first_state>") +
              object(400, 150, "") + "</Sprites_Desc_States></TWordsDesc>");
  ASSERT_NE(game, nullptr) << Log();
  Idle(36);
  // The start button's 40 by 20 picture begins at (150, 100), so this point is on it and clear of
  // the switch, which ends at x 140.
  HoverAndClick(engVector(160.0f, 110.0f));
  StepUntil([&] { return game->state != CGameSprings::kRunning; }, 400);
  EXPECT_EQ(game->ByRole(102)->scale, 1.0f) << "never moved";
  Idle(1);
  EXPECT_FALSE(game->IsSolved());
  EXPECT_EQ(game->state, CGameSprings::kIdle);
  EXPECT_EQ(game->ByRole(101)->scale, 1.0f) << "put back";
}

TEST_F(Springs, AToolLetGoOverSceneryChangesNoSwitchAndIsDrawnAtThePointerWhileCarried) {
  if (!eng) GTEST_SKIP();
  CGameSprings* game = OpenSprings();
  ASSERT_NE(game, nullptr) << Log();
  GameFadeAlpha = 255.0f;
  const engVector from = On(game, CGameSprings::kToolA);
  Step(from, false);
  Step(from, true);
  ASSERT_EQ(game->state, CGameSprings::kToolHeld);
  EXPECT_EQ(game->ByRole(CGameSprings::kToolA)->spriteIndex, 3);
  const engVector wall = solve::Centre(*game, game->Objects()[0]) + engVector(10.0f, 100.0f);
  Step(wall, true);
  // The last quad is the topmost one, so looking at the back also requires the carried tool to be
  // drawn over everything else.
  const std::vector<puzzletest::DrawnQuad> quads = Quads([&] { game->Render(); });
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads.back().left, wall.x - 16.0f) << "entry 4 centred on the pointer";
  EXPECT_EQ(quads.back().top, wall.y - 16.0f);
  Step(wall, false);
  EXPECT_EQ(game->state, CGameSprings::kIdle);
  EXPECT_EQ(game->held, nullptr);
  EXPECT_EQ(game->ByRole(CGameSprings::kToolA)->spriteIndex, 1);
  for (const int s : {1, 2}) EXPECT_EQ(game->ByRole(s)->spriteIndex, 0) << s;
}

TEST_F(Springs, WithoutItsOwnSpeedACoilShortensByAHundredthASecondAtAnyFrameRate) {
  if (!eng) GTEST_SKIP();
  AddPicture("springs_test", 40, 20, [](int, int) { return 0xFF808080u; });
  // The coil has limits but no speed of its own. From 1 down to 0.5 at 0.01 a second takes 50
  // seconds, so neither measured second can run into the lower limit.
  CGameSprings* game =
      FromText<CGameSprings>(77,
                             "<TWordsDesc><Puzzle><field_data/></"
                             "Puzzle><Sprites_Desc_States><Sprite><States><action>springs_test</action>"
                             "</States><mutex>101</mutex><min_height>0.5</min_height><max_height>1</"
                             "max_height></Sprite><Sprite><States>"
                             "<action>springs_test</action></States><mutex>1</mutex><position><x>100</"
                             "x><y>0</y></position><first_state>101"
                             "</first_state></Sprite><Sprite>"
                             "<States><action>springs_test</action></States><mutex>400</"
                             "mutex><position><x>200</x><y>0</y></position></Sprite>"
                             "</Sprites_Desc_States></TWordsDesc>");
  ASSERT_NE(game, nullptr) << Log();
  Idle(36);
  HoverAndClick(engVector(205.0f, 5.0f));
  ASSERT_EQ(game->state, CGameSprings::kRunning);
  TSpriteStates* coil = game->ByRole(101);
  float before = coil->scale;
  Idle(50);
  // Each 20 ms frame takes off 0.0002, twice the tolerance, so even one frame too many or too few
  // would show.
  EXPECT_NEAR(before - coil->scale, 0.01f, 1e-4f) << "a second of 20 ms frames";
  before = coil->scale;
  for (int i = 0; i < 25; ++i) Tick(1.0f / 25.0f);
  EXPECT_NEAR(before - coil->scale, 0.01f, 1e-4f) << "a second of 40 ms frames";
}

TEST_F(Springs, PressesWaitSevenHundredMillisecondsAndNothingIsSaved) {
  if (!eng) GTEST_SKIP();
  CGameSprings* game = OpenDemo<CGameSprings>(65);
  ASSERT_NE(game, nullptr) << Log();
  const engVector start = On(game, CGameSprings::kStartButton);
  for (const int sinceLoad : {699, 701}) {
    SCOPED_TRACE(sinceLoad);
    Step(start, false);
    // The press is judged after its own 20 ms frame, hence the added 20. For 699, loaded_at lies
    // 679 ms back now and 699 ms back when the press arrives.
    game->loaded_at = puzzle_input::NowMs() + 20 - sinceLoad;
    Step(start, true);
    EXPECT_EQ(game->state, sinceLoad < 700 ? CGameSprings::kIdle : CGameSprings::kRunning);
    Step(start, false);
  }
  TSerializeIntArray saved;
  ASSERT_TRUE(ReadMiniGameState(game->SaveState().c_str(), &saved));
  EXPECT_TRUE(saved.int_array.empty());
  // No frame runs between this reading and the last comparison, so a changed scale could only come
  // from one of the two loads, the good one or the truncated one.
  const float scale = game->ByRole(101)->scale;
  EXPECT_TRUE(game->LoadState(game->SaveState().c_str()));
  EXPECT_FALSE(game->LoadState("<Serialize><int_array"));
  EXPECT_EQ(game->ByRole(101)->scale, scale) << "nothing restored";
}

TEST_F(Springs, TheSolverSetsTheSwitchesFromTheDescription) {
  if (!eng) GTEST_SKIP();
  solve::SpringsSolver solver;
  // Opening through OpenSprings puts the wait after the load behind the solver, so its first press
  // counts.
  EXPECT_TRUE(PlaysToTheEnd(solver, OpenSprings())) << Log();
}

}  // namespace
