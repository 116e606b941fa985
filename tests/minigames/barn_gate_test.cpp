// The barn gate: bars lowered while the button is held, the limit of three,
// the speed at any frame rate, a wrong set sliding back, the restore, and
// the demo's game 22 opened by holding the flagged bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/barn_gate.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo gate: the boards (object 0), then five bars at x 232 + 120 i,
// y 200, 60 x 300; bars 1, 2 and 4 (counted from 0) must be down.
engVector BarPoint(int bar) { return {262.0f + 120.0f * static_cast<float>(bar), 350.0f}; }

class BarnGate : public minitest::MiniGameTest {
 protected:
  CBarnGate* OpenGate() {
    CBarnGate* game = Open<CBarnGate>(Description(22));
    played = game;
    return game;
  }
  static std::vector<int> States(CBarnGate* game) {
    std::vector<int> states;
    for (const CBarnGate::TBar& bar : game->bars) states.push_back(bar.state);
    return states;
  }
  static float Below(CBarnGate* game, int bar) {
    const size_t i = game->bars[static_cast<size_t>(bar)].object;
    return game->Objects()[i].position.y - game->Extra(i).referencePosition.y;
  }
  // Holds the button over the bar until no bar moves (a solved gate marks
  // the two earlier bars rising but stops them).
  void Hold(CBarnGate* game, int bar) {
    Step(BarPoint(bar), true);
    ASSERT_TRUE(StepUntil([&] { return game->IsSolved() || !game->IsAnyBarMoving(); }, 200));
    Step(BarPoint(bar), false);
  }
};

TEST_F(BarnGate, TheBarsAreTheObjectsOfMutexZeroAndStartUp) {
  if (!eng) GTEST_SKIP();
  CBarnGate* game = OpenGate();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->bars.size(), 5u);
  EXPECT_EQ(game->bars[0].object, 1u);
  EXPECT_EQ(States(game), (std::vector<int>(5, CBarnGate::BAR_UP)));
  EXPECT_FALSE(game->CheckBars());
}

TEST_F(BarnGate, ABarSinksFortyEightUnitsInFourTenthsOfASecondAtAnyRate) {
  if (!eng) GTEST_SKIP();
  struct Case {
    int rate;
  } cases[] = {{60}, {30}};
  for (const Case& c : cases) {
    CBarnGate* game = OpenGate();
    ASSERT_NE(game, nullptr) << Log();
    played = nullptr;  // driven by hand below
    game->bars[0].state = CBarnGate::BAR_SINKING;
    const float dt = 1.0f / static_cast<float>(c.rate);
    int updates = 0;
    while (game->bars[0].state == CBarnGate::BAR_SINKING && updates < 100) {
      game->Update(dt);
      ++updates;
    }
    EXPECT_NEAR(Below(game, 0), 48.0f, 0.01f) << c.rate << " a second";
    // The last update finds the next step would reach 50 and stops.
    EXPECT_NEAR(static_cast<float>(updates - 1) * dt, 0.4f, 0.001f) << c.rate << " a second";
  }
}

TEST_F(BarnGate, TheHeldButtonLowersBarsOneAfterAnotherAndNeverMoreThanThree) {
  if (!eng) GTEST_SKIP();
  CBarnGate* game = OpenGate();
  ASSERT_NE(game, nullptr) << Log();
  // A held drag over three bars lowers each after the previous has stopped.
  Step(BarPoint(0), true);
  for (int bar = 0; bar < 3; ++bar) {
    for (int i = 0; i < 30; ++i) Step(BarPoint(bar), true);
  }
  Step(BarPoint(2), false);
  Idle(30);
  EXPECT_NEAR(Below(game, 2), 48.0f, 0.01f) << "the last lowered stays";
  // Bars 0, 1, 2 are a wrong set: the two before the last go back up.
  EXPECT_EQ(States(game), (std::vector<int>{0, 0, 1, 0, 0}));
  EXPECT_EQ(Below(game, 0), 0.0f);
  EXPECT_EQ(Below(game, 1), 0.0f);
  EXPECT_FALSE(game->IsSolved());

  // With only two bars up none goes down: a gate of four bars, two down.
  game->bars.resize(4);
  game->desc.points.resize(4);
  game->bars[2].state = CBarnGate::BAR_DOWN;
  game->bars[3].state = CBarnGate::BAR_DOWN;
  Step(BarPoint(0), true);
  Idle(10);
  Step(BarPoint(0), false);
  EXPECT_EQ(game->bars[0].state, CBarnGate::BAR_UP);
  EXPECT_EQ(Below(game, 0), 0.0f);
}

TEST_F(BarnGate, ARestorePutsMovedBarsDownAndTheCountMustMatch) {
  if (!eng) GTEST_SKIP();
  CBarnGate* game = OpenGate();
  ASSERT_NE(game, nullptr) << Log();
  Hold(game, 1);
  Hold(game, 4);
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/barn.xml";
  record.sceneState = game->SaveState();

  CBarnGate* restored = OpenGate();
  ASSERT_TRUE(restored->LoadFromRecord(&record, false)) << Log();
  EXPECT_EQ(States(restored), (std::vector<int>{0, 1, 0, 0, 1}));
  EXPECT_FALSE(restored->IsSolved());
  Hold(restored, 2);
  EXPECT_TRUE(restored->IsSolved());

  // The right bars down but a "points" list of another length never match.
  restored->desc.points.pop_back();
  EXPECT_FALSE(restored->CheckBars());
  for (const char* bad : {"", "<Serialize/>", "<Other/>"}) EXPECT_FALSE(restored->LoadState(bad)) << bad;
}

// The demo's game 22: the three flagged bars held down in turn.
TEST_F(BarnGate, TheDemoGateOpensByHoldingTheFlaggedBars) {
  if (!eng) GTEST_SKIP();
  CBarnGate* game = OpenGate();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  for (size_t i = 0; i < game->bars.size(); ++i)
    if (static_cast<int>(game->desc.points[i].x) != 0) Hold(game, static_cast<int>(i));
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  const std::vector<int> states = States(game);
  Idle(20);
  EXPECT_EQ(States(game), states) << "a solved gate stops its bars";
  MiniWindowGame = nullptr;
}

}  // namespace
