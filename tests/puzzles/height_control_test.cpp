// The height sliders: the open range that refuses a step while the pointer
// reference moves on, the sound of every dragging update, the look judged
// after the release, a solve lost again, the input's 300 ms and a restore;
// and the demo (game 48) and a knob that starts at its notch played to
// their end by the solver.
#include "puzzles/height_control.h"

#include <gtest/gtest.h>

#include <string>

#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/slides_solver.h"

namespace {

// One knob at x 200, y `y`, target y 100 within 4, range 50 < y < 150.
std::string Slider(float y) {
  return "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data></Puzzle>"
         "<Sprites_Desc_States><Sprite><States><action>knob</action><action>knob</action><action>knob_over"
         "</action><action>knob_done</action></States><mutex>1</mutex><position><x>200</x><y>" +
         std::to_string(y) +
         "</y></position><need_position><x>200</x><y>100</y></need_position><min_height>50</min_height>"
         "<max_height>150</max_height><min_length>4</min_length><user_sound1>slide</user_sound1><user_sound2>"
         "placed</user_sound2></Sprite></Sprites_Desc_States></TWordsDesc>";
}

class Heights : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    if (!eng) return;
    for (const char* name : {"knob", "knob_over", "knob_done"})
      AddPicture(name, 40, 20, [](int, int) { return 0xFFB0B0B0u; }, 20, 10);
  }
  CHeightControlGame* Make(float y) {
    auto* game = FromText<CHeightControlGame>(28, Slider(y));
    if (game) Idle(16);  // past the input's wait
    return game;
  }
  TSpriteStates& Knob(CHeightControlGame* game) { return game->Objects()[0]; }
};

TEST_F(Heights, AStepOutOfRangeIsRefusedAndThePointerReferenceMovesOnAllTheSame) {
  if (!eng) GTEST_SKIP();
  auto* game = Make(120.0f);
  ASSERT_NE(game, nullptr) << Log();
  const engVector at(200.0f, 120.0f);
  Step(at, false);
  Step(at, true);
  ASSERT_EQ(game->held, &Knob(game));
  Step(at + engVector(5.0f, 20.0f), true);
  EXPECT_EQ(Knob(game).position, engVector(200.0f, 140.0f)) << "only y follows";
  Step(at + engVector(0.0f, 40.0f), true);
  EXPECT_EQ(Knob(game).position.y, 140.0f) << "160 is past 150";
  Step(at + engVector(0.0f, 10.0f), true);
  EXPECT_EQ(Knob(game).position.y, 110.0f) << "the refused 20 is not made up: 140 - 30";
  Step(at + engVector(0.0f, 10.0f), true);
  EXPECT_EQ(Played("slide"), 5) << "every dragging update, the press included";
  Step(at + engVector(0.0f, 10.0f), false);
}

TEST_F(Heights, TheDoneLookComesTheUpdateAfterTheReleaseAndASolveCanBeLost) {
  if (!eng) GTEST_SKIP();
  auto* game = Make(130.0f);
  ASSERT_NE(game, nullptr) << Log();
  const engVector at(200.0f, 130.0f);
  Step(at, false);
  EXPECT_EQ(Knob(game).spriteIndex, CHeightControlGame::kHovered);
  Step(at, true);
  Step(at + engVector(0.0f, -29.0f), true);
  EXPECT_TRUE(CHeightControlGame::IsAtTarget(&Knob(game)));
  EXPECT_NE(Knob(game).spriteIndex, CHeightControlGame::kAtTarget) << "no done look while held";
  Step(at + engVector(0.0f, -29.0f), false);
  EXPECT_EQ(game->drag_state, CHeightControlGame::kReleased);
  EXPECT_EQ(Played("placed"), 0);
  EXPECT_FALSE(game->IsSolved());
  Idle(1);
  EXPECT_EQ(Knob(game).spriteIndex, CHeightControlGame::kAtTarget);
  EXPECT_EQ(Played("placed"), 1);
  EXPECT_TRUE(game->IsSolved());

  const engVector there(200.0f, 101.0f);
  solve::DragFromTo(*this, there, there + engVector(0.0f, 20.0f));
  Idle(1);
  EXPECT_FALSE(game->IsSolved());
  EXPECT_EQ(Knob(game).spriteIndex, CHeightControlGame::kNormal);
}

TEST_F(Heights, InputWaitsThreeHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  for (const int sinceLoad : {299, 300}) {
    SCOPED_TRACE(sinceLoad);
    auto* game = Make(120.0f);
    ASSERT_NE(game, nullptr) << Log();
    const engVector at(200.0f, 120.0f);
    Step(at, false);
    game->loaded_at = puzzle_input::NowMs() + 20 - static_cast<uint32_t>(sinceLoad);
    Step(at, true);
    EXPECT_EQ(game->held != nullptr, sinceLoad >= 300);
    Step(at, false);
  }
}

TEST_F(Heights, ARestoreSetsTheLooksButLeavesTheSolvedFlag) {
  if (!eng) GTEST_SKIP();
  auto* game = Make(120.0f);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_FALSE(game->LoadState("<serialize/>"));
  TSerializeEngVectorArray saved;
  saved.eng_vec_array = {{200, 102}};
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_EQ(Knob(game).position, engVector(200.0f, 102.0f));
  EXPECT_EQ(Knob(game).spriteIndex, CHeightControlGame::kAtTarget);
  EXPECT_FALSE(game->IsSolved());
  EXPECT_EQ(game->SaveState(), WriteMiniGameState(saved));
}

TEST_F(Heights, TheSolverSlidesTheDemosKnobsToTheirNotches) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenDemo<CHeightControlGame>(48);
  ASSERT_NE(game, nullptr) << Log();
  solve::HeightsSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

// A knob that starts within reach of its notch shows its done look only once
// it has been released there: the solver goes by the look.
TEST_F(Heights, TheSolverReleasesAKnobThatStartsAtItsNotch) {
  if (!eng) GTEST_SKIP();
  auto* game = Make(102.0f);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_NE(Knob(game).spriteIndex, CHeightControlGame::kAtTarget);
  solve::HeightsSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace
