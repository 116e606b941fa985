// The dial and tile puzzles: target states, stepping, the effect at a
// target, restores, and the tile exchange; the demo's games 16 and 17 solved
// with clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/particle_effects.h"
#include "minigames/open_safe.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo dials (160 wide, in a row) and tiles (128 wide, 3 by 2).
engVector DialAt(int i) { return engVector(240.0f + 192.0f * static_cast<float>(i), 280.0f); }
// Column i % 3 and row i / 3: tile 5, the lock tile, lies at (320 + 2 * 176, 244 + 176) = (672,
// 420).
engVector TileAt(int i) {
  return engVector(320.0f + 176.0f * static_cast<float>(i % 3), 244.0f + 176.0f * static_cast<float>(i / 3));
}


// Both puzzles are read through COpenSafeGame: a dial by its currentState, a tile by its
// need_state.
class SafeAndDoor : public minitest::MiniGameTest {
 protected:
  // The result can be null, and `played` is then null too, so a test asserts on it before it
  // clicks.
  template <class Game>
  Game* OpenGame(int n) {
    Game* game = Open<Game>(Description(n));
    played = game;
    return game;
  }
  static std::vector<int> States(COpenSafeGame* game) {
    std::vector<int> out;
    for (const TSpriteStates& o : game->Objects()) out.push_back(o.currentState);
    return out;
  }
  // A tile's need_state is the number of the place it belongs to, so {3, 0, 4, 1, 2, 9} has the
  // tile for place 3 lying at place 0.
  static std::vector<int> Order(COpenSafeGame* game) {
    std::vector<int> out;
    for (const TSpriteStates& o : game->Objects()) out.push_back(o.need_state);
    return out;
  }
};

TEST(SafeTarget, NeedStatesAreBarSeparatedNumbersElseNeedState) {
  // The last two rows guard the blank pieces: "4|" accepts 4 alone, so the nothing after the bar
  // is not read as 0, and " 2 |  | 0" skips its blank middle. There need_state 3 is not accepted
  // either, as it counts only when the list is empty.
  const struct {
    const char* needStates;
    int needState;
    std::vector<int> accepted;  // of states 0-4
  } cases[] = {
      {"", 2, {2}},
      {"1 | 3", 0, {1, 3}},
      {"4|", 0, {4}},
      {" 2 |  | 0", 3, {0, 2}},
  };
  for (const auto& c : cases) {
    TSpriteStates object;
    object.need_states = c.needStates;
    object.need_state = c.needState;
    std::vector<int> accepted;
    // The states are tried in rising order, so the expected lists have to be written in rising
    // order as well.
    for (int s = 0; s < 5; ++s) {
      object.currentState = s;
      if (COpenSafeGame::IsObjectAtTarget(&object)) accepted.push_back(s);
    }
    EXPECT_EQ(accepted, c.accepted) << '"' << c.needStates << '"';
  }
  EXPECT_FALSE(COpenSafeGame::IsObjectAtTarget(nullptr));
}

TEST_F(SafeAndDoor, EachNewPressStepsADialOnceAndWraps) {
  if (!eng) GTEST_SKIP();
  auto* safe = OpenGame<COpenSafeGame>(16);
  ASSERT_NE(safe, nullptr) << Log();
  ASSERT_EQ(States(safe), (std::vector<int>{0, 0, 0}));
  std::vector<int> seen;
  // A dial has four states, so five clicks go once round and one further: 1, 2, 3, 0, 1.
  for (int i = 0; i < 5; ++i) {
    Click(DialAt(2));
    seen.push_back(safe->Objects()[2].currentState);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
  // Held down for many frames: one step.
  Step(DialAt(0), true);
  Idle(10);
  Step(DialAt(0), false);
  // Dial 2 still stands at 1 from its fifth click above.
  EXPECT_EQ(States(safe), (std::vector<int>{1, 0, 1}));
  EXPECT_FALSE(safe->IsSolved()) << "the check button judges";
}

TEST_F(SafeAndDoor, AClickOnADialAtItsTargetStartsItsEffectUnlessItHoldsTheState) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
  // The dial is put at its target, 2, and clicked. Without accept_good_state it goes on to 3 and
  // its effect starts; with it the dial stays at 2 and there is no effect.
  const struct {
    bool acceptGood;
    int after;
    bool effect;
  } cases[] = {{false, 3, true}, {true, 2, false}};
  for (const auto& c : cases) {
    auto* safe = OpenGame<COpenSafeGame>(16);
    ASSERT_NE(safe, nullptr) << Log();
    TSpriteStates& dial = safe->Objects()[0];
    dial.particle_fx = "get_object";
    dial.accept_good_state = c.acceptGood;
    dial.currentState = 2;  // its target
    Click(DialAt(0));
    EXPECT_EQ(dial.currentState, c.after) << c.acceptGood;
    EXPECT_EQ(dial.fxEmitter.IsSet(), c.effect) << c.acceptGood;
    if (c.effect) {
      // The effect's time starts at 2 s and the click has used about one frame of 0.02 s. The 110
      // frames that follow are 2.2 s, enough to bring it below zero.
      EXPECT_NEAR(safe->Extra(0).particleTime, 2.0f - 0.02f, 0.03f);
      Idle(110);
      EXPECT_LT(safe->Extra(0).particleTime, 0.0f);
    }
  }
}

TEST_F(SafeAndDoor, ARestoreShowsTheSavedStatesAndCountsAsSolvedOnlyWhenTheyAre) {
  if (!eng) GTEST_SKIP();
  // The middle dial accepts both 1 and 3, so {2, 3, 3} and {2, 1, 3} are solved and {2, 2, 3} is
  // not. The fourth number in the last row has no dial and is dropped.
  const struct {
    std::vector<int> saved;
    std::vector<int> states;
    bool solved;
  } cases[] = {
      {{2, 3, 3}, {2, 3, 3}, true},
      {{2, 2, 3}, {2, 2, 3}, false},
      {{2, 1}, {2, 1, 0}, false},  // a short list leaves the rest at first_state
      {{2, 1, 3, 7}, {2, 1, 3}, true},
  };
  for (const auto& c : cases) {
    auto* safe = OpenGame<COpenSafeGame>(16);
    ASSERT_NE(safe, nullptr) << Log();
    TSerializeIntArray record;
    record.int_array = c.saved;
    TLocationProgress progress;
    progress.gameDescription = "data/Maps/Demo/Puzzles/safe.xml";
    progress.sceneState = WriteMiniGameState(record);
    EXPECT_TRUE(safe->LoadFromRecord(&progress, false)) << Log();
    EXPECT_EQ(States(safe), c.states);
    EXPECT_EQ(safe->IsSolved(), c.solved);
  }
  // A new game with its dials at 0, so that a refused text which still moved one would show.
  auto* safe = OpenGame<COpenSafeGame>(16);
  // An empty text, the right root without its array, and a good array under another root.
  for (const char* bad : {"", "<Serialize/>", "<Other><int_array size=\"1\"><param>1</param></int_array></Other>"})
    EXPECT_FALSE(safe->LoadState(bad)) << bad;
  EXPECT_EQ(States(safe), (std::vector<int>{0, 0, 0}));
}

// The demo's game 16: each dial clicked to a mark, then the check button.
TEST_F(SafeAndDoor, TheDemoDialsAreTurnedToTheirMarksThenChecked) {
  if (!eng) GTEST_SKIP();
  auto* safe = OpenGame<COpenSafeGame>(16);
  ASSERT_NE(safe, nullptr) << Log();
  MiniWindowGame = safe;
  // Four clicks are a full round of a dial's states, so a dial that never meets its target ends
  // the loop and fails at CheckSolved instead of hanging.
  for (int i = 0; i < 3; ++i)
    for (int clicks = 0; clicks < 4 && !COpenSafeGame::IsObjectAtTarget(&safe->Objects()[static_cast<size_t>(i)]);
         ++clicks)
      Click(DialAt(i));
  // CheckSolved tells whether the dials are right but does not mark the game as solved; that takes
  // the button below.
  EXPECT_TRUE(safe->CheckSolved());
  EXPECT_FALSE(safe->IsSolved());
  // The play page's check button, wired as the controller wires it; with no
  // window list it asks the level's game.
  CBaseGui* check = GetGuiManager().FindControl(2, "template_btn");
  ASSERT_NE(check, nullptr);
  ASSERT_TRUE(check->IsVisible() && check->IsEnabled());
  // There is no owner to remove this by, so the call after the click names the same five values to
  // take it out again.
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, check, nullptr, &SolveRunningSubGame, false);
  CurrentGame = safe;
  pageInput = true;
  Click(engVector(check->x + check->size.width / 2.0f, check->y + check->size.height / 2.0f));
  gEventDispatcher.RemoveMatching({EVENT_KIND_CONTROL, GUI_CLICK, check, nullptr, &SolveRunningSubGame});
  CurrentGame = nullptr;
  pageInput = false;
  EXPECT_TRUE(safe->IsSolved()) << "the check button judged the dials";
  Idle(1);
  // The middle dial stopped at 1, the first of its two accepted states on the way up from 0.
  EXPECT_EQ(States(safe), (std::vector<int>{2, 1, 3})) << "a solved safe takes no clicks";
  Click(DialAt(0));
  EXPECT_EQ(safe->Objects()[0].currentState, 2);
  MiniWindowGame = nullptr;
}

TEST_F(SafeAndDoor, TilesSelectDeselectAndExchangeTheirPlaces) {
  if (!eng) GTEST_SKIP();
  auto* door = OpenGame<COpenDoorGame>(17);
  ASSERT_NE(door, nullptr) << Log();
  ASSERT_EQ(Order(door), (std::vector<int>{3, 0, 4, 1, 2, 9}));
  // The lock tile has three pictures: never chosen.
  Click(TileAt(5));
  EXPECT_EQ(door->first_tile, nullptr);
  // The same tile twice lets it go.
  Click(TileAt(0));
  EXPECT_EQ(door->first_tile, &door->Objects()[0]);
  // A chosen tile shows picture 3, and one that is let go drops below it again.
  EXPECT_EQ(door->Objects()[0].spriteIndex, 3);
  Click(TileAt(0));
  EXPECT_EQ(door->first_tile, nullptr);
  EXPECT_FALSE(door->swapping);
  Idle(1);
  EXPECT_LT(door->Objects()[0].spriteIndex, 3);
  // Two tiles glide and trade list places; clicks while they move are lost.
  const engVector place0 = door->Objects()[0].position, place4 = door->Objects()[4].position;
  const int index0 = door->Objects()[0].objectIndex, index4 = door->Objects()[4].objectIndex;
  Click(TileAt(0));
  Click(TileAt(4));
  EXPECT_TRUE(door->swapping);
  // If this click counted, tile 1 would be left in first_tile when the glide ends.
  Click(TileAt(1));
  ASSERT_TRUE(StepUntil([&] { return !door->swapping; }));
  EXPECT_EQ(door->first_tile, nullptr);
  EXPECT_EQ(Order(door), (std::vector<int>{2, 0, 4, 1, 3, 9}));
  EXPECT_EQ(door->Objects()[0].objectIndex, index4);
  EXPECT_EQ(door->Objects()[4].objectIndex, index0);
  EXPECT_EQ(door->Objects()[0].position, place0);
  EXPECT_EQ(door->Objects()[4].position, place4);
  EXPECT_FALSE(door->IsSolved());
  // The lock tile's place in the order does not count.
  door->Objects()[5].need_state = 0;
  EXPECT_FALSE(door->AreTilesInOrder());
  // Places 0 to 4 now hold their own tiles. The lock tile still carries 0, and the order is
  // accepted all the same.
  for (int i = 0; i < 5; ++i) door->Objects()[static_cast<size_t>(i)].need_state = i;
  EXPECT_TRUE(door->AreTilesInOrder());
}

// The demo's game 17: tiles put in order by exchanges.
TEST_F(SafeAndDoor, TheDemoTilesArePutInOrder) {
  if (!eng) GTEST_SKIP();
  auto* door = OpenGame<COpenDoorGame>(17);
  ASSERT_NE(door, nullptr) << Log();
  MiniWindowGame = door;
  // Places before `slot` are already right, so the search starts there. From {3, 0, 4, 1, 2} three
  // exchanges do it: {0, 3, 4, 1, 2}, {0, 1, 4, 3, 2}, {0, 1, 2, 3, 4}.
  for (int slot = 0; slot < 5; ++slot) {
    int from = slot;
    while (from < 5 && door->Objects()[static_cast<size_t>(from)].need_state != slot) ++from;
    ASSERT_LT(from, 5);
    if (from == slot) continue;
    Click(TileAt(slot));
    Click(TileAt(from));
    // The next pair must wait for the glide, as clicks during it are lost.
    ASSERT_TRUE(StepUntil([&] { return !door->swapping; }));
  }
  EXPECT_EQ(Order(door), (std::vector<int>{0, 1, 2, 3, 4, 9}));
  // The tiles need no check button: the last exchange alone solves the game.
  EXPECT_TRUE(door->IsSolved());
  EXPECT_TRUE(door->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
