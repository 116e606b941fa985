// The swap counters: a counter chosen twice is dropped, two counters glide
// at "coeff_swap" with their trails, a save during a swap holds them
// exchanged, every counter shows done once solved, and the demo's game (54)
// played to its end.
#include "puzzles/swap_counters.h"

#include <gtest/gtest.h>

#include <string>

#include "media/particle_effects.h"
#include "minigames/puzzle_saves.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/home_swap_solvers.h"

namespace {

// The demo's counters 1 to 4 (objects 0 to 3) stand on rings 3, 4, 1 and 2.
class Counters : public puzzletest::PuzzleTest {
 protected:
  CSwapCounters* OpenCounters() {
    // The descriptions are loaded before the game opens because its trails are expected to exist
    // from the start. A failed load gives null, which the callers' assertions report.
    if (!gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml")) return nullptr;
    return OpenDemo<CSwapCounters>(54);
  }
  TSpriteStates& Counter(CSwapCounters* game, size_t i) { return game->Objects()[i]; }
  engVector At(CSwapCounters* game, size_t i) { return solve::ObjectPoint(*game, Counter(game, i)); }
  // A click, then frames until the press has been answered and the looks
  // have faded in.
  void Choose(CSwapCounters* game, size_t i) {
    HoverAndClick(At(game, i));
    // Waits until no counter is in interactionState 2 and every alpha has reached 255, so the next
    // click meets settled counters.
    StepUntil([&] {
      for (const TSpriteStates& c : game->Objects())
        if (c.interactionState == 2 || c.alpha < 255.0f) return false;
      return true;
    });
  }
};

TEST_F(Counters, ACounterChosenTwiceIsDroppedAndTwoChosenGlideAtCoeffSwapWithTrails) {
  if (!eng) GTEST_SKIP();
  CSwapCounters* game = OpenCounters();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 4u);
  ASSERT_NE(game->trails[0], -1) << "the two user_particle2 trails";
  ASSERT_NE(game->trails[1], -1);
  Choose(game, 0);
  EXPECT_EQ(game->first_index, 0);
  EXPECT_EQ(Counter(game, 0).interactionState, 3);
  // One held frame is enough to drop the counter, so the expectations come before the release.
  Step(At(game, 0), true);  // held over the chosen counter
  EXPECT_EQ(game->first_index, -1) << "dropped";
  EXPECT_EQ(Counter(game, 0).interactionState, 0);
  Step(At(game, 0), false);
  // Twenty more frames show that the release does not choose the counter again or start a late
  // swap.
  Idle(20);
  EXPECT_EQ(game->swapping, 0);
  EXPECT_EQ(game->first_index, -1) << "not swapped with itself";

  const engVector a = Counter(game, 0).position, c = Counter(game, 2).position;
  Choose(game, 0);
  HoverAndClick(At(game, 2));
  // The swap does not begin with the click itself, so up to 40 frames are allowed for it to start.
  ASSERT_TRUE(StepUntil([&] { return game->swapping == 1; }, 40));
  EXPECT_TRUE(gParticleEffectManager.IsAlive(game->trails[0]));
  EXPECT_TRUE(gParticleEffectManager.IsAlive(game->trails[1]));
  const engVector before = Counter(game, 0).position;
  Tick(1.0f / 60);  // a frame of 17 ms
  // 1/60 s rounds to 17 ms, so the counter should cover 3 * 333 * 0.017 = 16.98 points in this
  // frame.
  EXPECT_NEAR((Counter(game, 0).position - before).Length(), 3.0f * 333.0f * 0.017f, 0.01f) << "coeff_swap 3";
  ASSERT_TRUE(StepUntil([&] { return game->swapping == 0; }, 100));
  // The ends are compared exactly: each counter must land on the other's old position, with no
  // remainder of the last step.
  EXPECT_EQ(Counter(game, 0).position, c);
  EXPECT_EQ(Counter(game, 2).position, a);
  EXPECT_EQ(game->first_index, -1);
  EXPECT_EQ(game->second_index, -1);
  EXPECT_EQ(Counter(game, 0).interactionState, 0);
  EXPECT_EQ(Counter(game, 2).interactionState, 0);
  EXPECT_TRUE(game->IsObjectInPlace(2)) << "counter 3 on ring 3";
}

TEST_F(Counters, ASaveDuringASwapHoldsTheCountersExchanged) {
  if (!eng) GTEST_SKIP();
  CSwapCounters* game = OpenCounters();
  ASSERT_NE(game, nullptr) << Log();
  const engVector a = Counter(game, 1).position, b = Counter(game, 3).position;
  Choose(game, 1);
  HoverAndClick(At(game, 3));
  ASSERT_TRUE(StepUntil([&] { return game->swapping == 1; }, 40));
  Idle(1);
  // Saving in mid-glide also changes the running game: the counters are put on their final
  // positions before the text is written, as the next three checks show.
  const std::string saved = game->SaveState();
  EXPECT_EQ(saved, SaveObjectPositions(*game));
  EXPECT_EQ(Counter(game, 1).position, b);
  EXPECT_EQ(Counter(game, 3).position, a);
  Idle(1);
  // The save moved the counters but left the swap to be closed by the game's own next frame.
  EXPECT_EQ(game->swapping, 0) << "the swap ends on the next frame";

  CSwapCounters* again = OpenCounters();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->LoadState(saved.c_str()));
  EXPECT_EQ(Counter(again, 1).position, b);
  EXPECT_EQ(Counter(again, 3).position, a);
  // Loading keeps the position in restoredPosition as well as in the counter itself, so the two
  // must agree.
  EXPECT_EQ(again->Extra(1).restoredPosition, b);
}

TEST_F(Counters, TheDemoCountersAreSwappedHomeAndAllShowDone) {
  if (!eng) GTEST_SKIP();
  solve::CountersSolver solver;
  CSwapCounters* game = OpenCounters();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_TRUE(PlaysToTheEnd(solver, game)) << Log();
  played = game;
  // One more frame lets the solved game set the looks; 3 is also the value a chosen counter shows.
  Idle(1);
  for (const TSpriteStates& counter : game->Objects()) EXPECT_EQ(counter.interactionState, 3);
}

}  // namespace
