// The swap-neighbours puzzle: which picks swap (slots 3 and 5, 5 and 4, an
// object of "mutex" 0), the flight's length by "coeff_swap" and its curve,
// the sound of every frame, each slot keeping its place, the pair test,
// the save that restores nothing, and the demo's row (56) sorted.
#include "puzzles/game_swap_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/puzzle_saves.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/neighbours_solver.h"

namespace {

using SwapGame = CGameSwapObject;

// Row builds and loads a row, PickSlot clicks the object now in a slot, and Settle waits out a
// flight. An index into Objects is a slot, so a swap shows up as two entries of Kinds trading
// places.
class Neighbours : public puzzletest::PuzzleTest {
 protected:
  // A row of slots 80 apart with these kinds; "points" bends the pairs.
  SwapGame* Row(const std::vector<int>& kinds, float coeffSwap = 0.0f, const std::string& points = "") {
    std::string text = "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States>";
    // Slot i stands at x = 60 + 80 * i, and its first_state is i + 1. That number differs for each
    // object, so it tells apart two of the same kind after they have moved.
    for (size_t i = 0; i < kinds.size(); ++i)
      text += "<Sprite><States><action>spt_gem_1</action><action>spt_gem_1</action><action>spt_gem_1_over"
              "</action><action>spt_gem_1_chosen</action></States><mutex>" +
              std::to_string(kinds[i]) + "</mutex><position><x>" + std::to_string(60 + 80 * i) +
              "</x><y>200</y></position><first_state>" + std::to_string(i + 1) +
              "</first_state><user_sound1>fly</user_sound1></Sprite>";
    text += "</Sprites_Desc_States>" + points + "<coeff_swap>" + std::to_string(coeffSwap) +
            "</coeff_swap></TWordsDesc>";
    SwapGame* game = FromText<SwapGame>(59, text);
    if (game) Idle(16);  // past the wait after the load
    return game;
  }
  void PickSlot(SwapGame* game, size_t slot) { HoverAndClick(solve::ObjectPoint(*game, game->Objects()[slot])); }
  void Settle(SwapGame* game) {
    // Both conditions are needed: the state is also kPicking while one object is chosen and waits
    // for its partner.
    StepUntil([&] { return game->state == SwapGame::kPicking && !game->picks.first; }, 200);
  }
  static std::vector<int> Kinds(SwapGame* game) {
    std::vector<int> kinds;
    for (const TSpriteStates& o : game->Objects()) kinds.push_back(o.mutex);
    return kinds;
  }
};

TEST_F(Neighbours, OnlyPicksInNeighbouringSlotsSwapTheLowerSlotsCurveBendingTheirFlight) {
  if (!eng) GTEST_SKIP();
  // Five entries, all zero but entry 4. A bend in the flight between slots 4 and 5 therefore shows
  // that the lower slot's entry was used.
  const std::string bend =
      "<points><eng_vector><x>0</x><y>0</y></eng_vector><eng_vector><x>0</x><y>0</y></eng_vector>"
      "<eng_vector><x>0</x><y>0</y></eng_vector><eng_vector><x>0</x><y>0</y></eng_vector>"
      "<eng_vector><x>0</x><y>40</y></eng_vector></points>";
  SwapGame* game = Row({1, 2, 3, 4, 5, 6, 0}, 0.0f, bend);
  ASSERT_NE(game, nullptr) << Log();
  PickSlot(game, 3);
  PickSlot(game, 5);
  EXPECT_EQ(game->state, SwapGame::kPicking);
  EXPECT_EQ(game->picks.first, nullptr) << "3 and 5: both let go";
  // Back to the resting look, since a refused pair must not leave an object looking chosen.
  EXPECT_EQ(game->Objects()[3].spriteIndex, 1);
  PickSlot(game, 6);
  EXPECT_EQ(game->picks.first, nullptr) << "mutex 0 is never picked";

  // Copies taken before the swap, to compare with the places after it.
  const engVector four = game->Objects()[4].position, five = game->Objects()[5].position;
  // The higher slot is picked first, so the check below shows that the picks are put in slot
  // order, not kept in click order.
  PickSlot(game, 5);
  PickSlot(game, 4);
  ASSERT_EQ(game->state, SwapGame::kSwapping);
  EXPECT_EQ(game->picks.first, &game->Objects()[4]) << "ordered by slot";
  // Entry 4 bends the flight: the lower object rises above the row, the
  // other dips below it.
  Idle(25);
  // 25 frames of 20 ms are about half of the one-second flight, where the objects are well off the
  // row. y grows downwards, so less than 200 is above it.
  EXPECT_LT(game->Objects()[4].position.y, 200.0f);
  EXPECT_GT(game->Objects()[5].position.y, 200.0f);
  Settle(game);
  EXPECT_EQ(Kinds(game), (std::vector<int>{1, 2, 3, 4, 6, 5, 0}));
  EXPECT_EQ(game->Objects()[4].position, four) << "each slot keeps its place";
  EXPECT_EQ(game->Objects()[5].position, five);
  // The extra data is found through objectIndex, not the slot number. Its reference position must
  // match the slot the object now occupies, or its next flight would start from the old place.
  EXPECT_EQ(game->Extra(static_cast<size_t>(game->Objects()[4].objectIndex)).referencePosition, four)
      << "the start of the next flight";
}

TEST_F(Neighbours, AFlightLastsASecondPlusCoeffSwapThousandthsAFrameWithItsSoundInEvery) {
  if (!eng) GTEST_SKIP();
  // At 60 frames a second, 0 adds 1/60 a frame, which takes about 60 frames; 10 adds 0.0167 + 0.01
  // = 0.0267, which takes about 38.
  for (const float coeff : {0.0f, 10.0f}) {
    SCOPED_TRACE(coeff);
    SwapGame* game = Row({2, 1}, coeff);
    ASSERT_NE(game, nullptr) << Log();
    // The count of sounds runs on across both rounds of the loop, so it is compared as a
    // difference.
    const int soundsBefore = Played("fly");
    PickSlot(game, 0);
    const engVector second = solve::ObjectPoint(*game, game->Objects()[1]);
    // Stepped by hand so that the test stops on the very frame of the press, where t is still 0
    // and no flight frame has gone uncounted.
    Step(second, false);
    Step(second, true);
    ASSERT_EQ(game->state, SwapGame::kSwapping);
    EXPECT_EQ(game->t, 0.0f);
    Tick(1.0f / 60);
    const float perFrame = 1.0f / 60 + coeff / 1000.0f;
    EXPECT_NEAR(game->t, perFrame, 1e-6f);
    EXPECT_EQ(game->Objects()[0].position.x, 60.0f) << "no curve: it jumps at the end";
    // Starts at 1 for the Tick above, which already belonged to the flight.
    int frames = 1;
    while (game->state == SwapGame::kSwapping && game->picks.first && frames < 200) {
      Tick(1.0f / 60);
      ++frames;
    }
    // Sixty sixtieths add up to a hair under 1 in float: one more frame.
    EXPECT_NEAR(static_cast<float>(frames), 1.0f / perFrame, 1.5f) << "about 60 frames, or 38";
    EXPECT_EQ(Played("fly") - soundsBefore, frames) << "every frame of the flight";
    EXPECT_EQ(Kinds(game), (std::vector<int>{1, 2}));
  }
}

TEST_F(Neighbours, KindsOneTwoOneTwoAreSolvedBySwappingTheMiddle) {
  if (!eng) GTEST_SKIP();
  SwapGame* game = Row({1, 2, 1, 2}, 50.0f);
  ASSERT_NE(game, nullptr) << Log();
  const std::string saved = game->SaveState();
  EXPECT_EQ(saved, SaveFirstStates(*game));
  // Trading the middle two turns 1, 2, 1, 2 into 1, 1, 2, 2, so equal kinds stand side by side in
  // pairs.
  PickSlot(game, 1);
  PickSlot(game, 2);
  Settle(game);
  EXPECT_EQ(Kinds(game), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_TRUE(game->IsSolved());
  // The first states went from 1, 2, 3, 4 to 1, 3, 2, 4, so the saved text must differ.
  EXPECT_NE(game->SaveState(), saved) << "the first states move with the objects";

  SwapGame* again = Row({1, 2, 1, 2});
  ASSERT_NE(again, nullptr);
  // A well-formed save is accepted although it changes nothing: the row keeps its starting order
  // instead of the solved one.
  EXPECT_TRUE(again->LoadState(game->SaveState().c_str()));
  EXPECT_EQ(Kinds(again), (std::vector<int>{1, 2, 1, 2})) << "nothing restored";
  EXPECT_FALSE(again->LoadState("<serialize/>"));
}

TEST_F(Neighbours, TheDemoRowIsSortedByAdjacentSwaps) {
  if (!eng) GTEST_SKIP();
  solve::NeighboursSolver solver;
  SwapGame* game = OpenDemo<SwapGame>(56);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_TRUE(PlaysToTheEnd(solver, game)) << Log();
  // Checks the order itself as well as the solve: the pairs must stand in rising order.
  EXPECT_EQ(Kinds(game), (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

}  // namespace
