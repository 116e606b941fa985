// The rotating boxes: which neighbours turn, the quarter count, the speed at
// any frame rate, the wait after loading, the restore, and the demo's game
// 24 solved from the centre outwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "minigames/box_rotate.h"
#include "minigames/doll.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo boxes: four rows of four, 80 across, centred 90 apart from
// (377, 214).
engVector BoxPoint(int row, int column) {
  // Columns run along x and rows along y, so the arguments swap places here: row 1, column 2 lies
  // at (377 + 180, 214 + 90) = (557, 304).
  return {377.0f + 90.0f * static_cast<float>(column), 214.0f + 90.0f * static_cast<float>(row)};
}

// Holds the boxes game under test. OpenBoxes makes the new game the one that the fixture's steps
// drive through `played`, so a test that opens a second game goes on with that one.
class BoxRotate : public minitest::MiniGameTest {
 protected:
  CGameBoxRotate* OpenBoxes() {
    CGameBoxRotate* game = Open<CGameBoxRotate>(Description(24));
    played = game;
    return game;
  }
  // A frame is 20 ms, so 36 of them make 720 ms, just past the 700 ms during which clicks are
  // ignored.
  void WaitForInput() { Idle(36); }
  // Clicks the box and lets its turn run out.
  void Turn(CGameBoxRotate* game, int row, int column) {
    Click(BoxPoint(row, column));
    // The assertion leaves only this helper, not the test that called it, which is why callers
    // check the box's state themselves afterwards.
    ASSERT_TRUE(StepUntil([&] { return game->phase == CGameBoxRotate::PHASE_IDLE; }, 200));
  }
  // Gives the quarter counts in the order of Objects(), the same order as the saved array, so the
  // two can be compared directly.
  static std::vector<int> Quarters(CGameBoxRotate* game) {
    std::vector<int> states;
    for (const TSpriteStates& box : game->Objects()) states.push_back(box.first_state);
    return states;
  }
};

TEST_F(BoxRotate, AClickTurnsTheBoxWithItsNeighboursTowardTheNearerSides) {
  if (!eng) GTEST_SKIP();
  CGameBoxRotate* game = OpenBoxes();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 16u);
  // Boxes are numbered row * 4 + column. Box 5 is in row 1, column 1, nearer the left and top, so
  // it takes along 4 and 1; box 10 is in row 2, column 2 and takes 11 and 14. A corner has nothing
  // further out. The order counts too: clicked box, sideways neighbour, then the one above or
  // below.
  struct Case {
    size_t clicked;
    std::vector<size_t> turning;
  } cases[] = {{0, {0}}, {5, {5, 4, 1}}, {10, {10, 11, 14}}, {15, {15}}, {3, {3}}, {6, {6, 7, 2}}};
  for (const Case& c : cases) {
    // Called directly, without a click, so no angle moves between cases. The exact comparison also
    // shows that each call replaces the earlier list instead of adding to it.
    game->CollectTurningBoxes(&game->Objects()[c.clicked]);
    EXPECT_EQ(game->turning, c.turning) << "box " << c.clicked;
    for (size_t index : c.turning)
      EXPECT_FLOAT_EQ(game->turn_targets[index], game->Objects()[index].angle + CGameBoxRotate::kQuarter);
  }
  // Under four boxes there are no columns: only the clicked one turns.
  game->Objects().resize(3);
  game->CollectTurningBoxes(&game->Objects()[2]);
  EXPECT_EQ(game->turning, (std::vector<size_t>{2}));
}

TEST_F(BoxRotate, EachTurnCountsAQuarterAndWraps) {
  if (!eng) GTEST_SKIP();
  CGameBoxRotate* game = OpenBoxes();
  ASSERT_NE(game, nullptr) << Log();
  WaitForInput();
  TSpriteStates& corner = game->Objects()[0];
  // State and angle are set together so that the count and the drawn turn start from the same
  // place, whatever the description gave. A corner is used because it turns alone.
  corner.first_state = 0;
  corner.angle = 0.0f;
  std::vector<int> seen = {corner.first_state};
  for (int i = 0; i < 4; ++i) {
    Turn(game, 0, 0);
    seen.push_back(corner.first_state);
    EXPECT_FLOAT_EQ(corner.scale, 1.0f);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));
  // The state wraps from 3 to 0 but the angle does not: after four turns it stands at about 6.28
  // and goes on growing.
  EXPECT_NEAR(corner.angle, 4 * CGameBoxRotate::kQuarter, 1e-4f);
  EXPECT_EQ(corner.statesImages[0], corner.statesImages[2]) << "at its target: the lit picture";
}

TEST_F(BoxRotate, AQuarterTurnTakesHalfASecondAtAnyRate) {
  if (!eng) GTEST_SKIP();
  // 1.57 radians at 3.138 a second: just over half a second, the last
  // update taking the target exactly.
  struct Case {
    // At 60 updates a second one step is 0.0523 radians: 30 steps reach 1.569, just short of 1.57,
    // so a 31st is needed. At 30 a second 15 steps reach the same 1.569 and the 16th finishes.
    int rate;
    int updates;
  } cases[] = {{60, 31}, {30, 16}};
  for (const Case& c : cases) {
    CGameBoxRotate* game = OpenBoxes();
    ASSERT_NE(game, nullptr) << Log();
    played = nullptr;  // driven by hand below
    // Puts the load a full second back, beyond the 700 ms wait.
    game->loaded_at = CDoll::NowMs() - 1000;
    // The targets have to be collected before the phase is set, since the updates turn the boxes
    // toward them.
    game->CollectTurningBoxes(&game->Objects()[0]);
    game->phase = CGameBoxRotate::PHASE_TURNING;
    const float dt = 1.0f / static_cast<float>(c.rate);
    int updates = 0;
    // The cap of 100 makes a turn that does not end fail the count below instead of hanging the
    // test.
    while (game->phase == CGameBoxRotate::PHASE_TURNING && updates < 100) {
      game->Update(dt);
      ++updates;
    }
    EXPECT_EQ(updates, c.updates) << c.rate << " a second";
    // Without the clamp to the target, 31 full steps would end near 1.621 instead of 1.57.
    EXPECT_FLOAT_EQ(game->Objects()[0].angle, game->turn_targets[0]);
  }
}

TEST_F(BoxRotate, ClicksCountOnlySevenHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  struct Case {
    uint32_t sinceLoad;
    bool taken;
  } cases[] = {{690, false}, {710, true}};
  for (const Case& c : cases) {
    CGameBoxRotate* game = OpenBoxes();
    ASSERT_NE(game, nullptr) << Log();
    Step(BoxPoint(0, 0), false);
    // The next step moves the clock on by 20 ms, so adding 20 here makes the load exactly
    // sinceLoad old when the press arrives. The step before it had the button up, so this one is a
    // fresh press.
    game->loaded_at = CDoll::NowMs() + 20 - c.sinceLoad;
    Step(BoxPoint(0, 0), true);
    EXPECT_EQ(game->phase != CGameBoxRotate::PHASE_IDLE, c.taken) << c.sinceLoad << " ms after the load";
    Step(BoxPoint(0, 0), false);
  }
}

TEST_F(BoxRotate, ARestoreShowsEachBoxAtItsQuartersAndStaysUnsolvedUntilATurnEnds) {
  if (!eng) GTEST_SKIP();
  CGameBoxRotate* game = OpenBoxes();
  ASSERT_NE(game, nullptr) << Log();
  TSerializeIntArray saved;
  saved.int_array.assign(16, 0);
  saved.int_array[0] = 3;  // one quarter short of upright
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/boxes.xml";
  record.sceneState = WriteMiniGameState(saved);

  // The record goes into a freshly opened game, so what it shows can come only from the
  // description and the record.
  CGameBoxRotate* restored = OpenBoxes();
  ASSERT_TRUE(restored->LoadFromRecord(&record, false)) << Log();
  EXPECT_EQ(Quarters(restored), saved.int_array);
  EXPECT_EQ(restored->SaveState(), record.sceneState);
  EXPECT_FLOAT_EQ(restored->Objects()[0].angle, 3 * CGameBoxRotate::kQuarter);
  // Picture 0 is the one shown. Box 0 is not at its target and shows picture 1; box 1 is, and
  // shows the lit picture 2.
  EXPECT_EQ(restored->Objects()[0].statesImages[0], restored->Objects()[0].statesImages[1]);
  EXPECT_EQ(restored->Objects()[1].statesImages[0], restored->Objects()[1].statesImages[2]);
  EXPECT_FALSE(restored->IsSolved());
  WaitForInput();
  Turn(restored, 0, 0);
  EXPECT_TRUE(restored->IsSolved());

  for (const char* bad : {"", "<Serialize/>", "<Other/>"}) EXPECT_FALSE(restored->LoadState(bad)) << bad;
  // The turn above brought box 0 from 3 round to 0, and the refused texts must leave all sixteen
  // counts as they were.
  EXPECT_EQ(Quarters(restored), std::vector<int>(16, 0));
}

// The demo's game 24: boxes fixed from the centre outwards (a click moves
// only boxes nearer the corners, so a fixed box stays fixed).
TEST_F(BoxRotate, TheDemoBoxesAreTurnedRightFromTheCentreOutwards) {
  if (!eng) GTEST_SKIP();
  CGameBoxRotate* game = OpenBoxes();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  WaitForInput();
  std::vector<int> order(16);
  for (int i = 0; i < 16; ++i) order[static_cast<size_t>(i)] = i;
  // Steps from the middle of the grid: 1 for the four centre boxes, 2 for the other edge boxes, 3
  // for the corners. Box 5 turns 4 and 1, both at 2, so they are put right later.
  const auto distance = [](int i) { return std::fabs(i % 4 - 1.5f) + std::fabs(i / 4 - 1.5f); };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return distance(a) < distance(b); });
  for (int i : order) {
    const TSpriteStates& box = game->Objects()[static_cast<size_t>(i)];
    // `box` is a reference, so the state is read anew after each turn. Three clicks reach any
    // quarter from any other; the limit of four only ends the loop if the state is stuck.
    for (int clicks = 0; clicks < 4 && box.first_state != box.need_state; ++clicks) Turn(game, i / 4, i % 4);
    EXPECT_EQ(box.first_state, box.need_state) << "box " << i;
  }
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  // The global must not go on pointing at this game once the test is over.
  MiniWindowGame = nullptr;
}

}  // namespace
