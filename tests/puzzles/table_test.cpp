// The table: the longest pointer move the item follows, the surface's holes,
// whole points after each step, the pinned pointer, the two obstacle rules,
// the target that waits for every obstacle to be off, and the demo's table
// (game 61) crossed by its solver.
#include "puzzles/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/table_solver.h"

namespace {

// Builds a small table from text and drags its item over it with short pointer pulls. The pointer
// is pinned back to the item after a followed move, so each pull is measured from the game's
// current pointer and not from where the last one ended. OpenTable already presses on the item, so
// a test starts in the middle of a drag. Item, obstacle and hole positions are relative to the
// table's origin, while the pointer's include it.
const engVector kTableOrigin(100.0f, 50.0f);
// With the origin added, the pointer takes the item at (150, 100). This is also the home that an
// obstacle sends it back to.
const engVector kItem(50.0f, 50.0f);
// Both obstacles lie inside the target, which spans 80 to 180 in x and 140 to 170 in y, so the
// item can be in the target while one is still on.
const engVector kObstacles[] = {{100.0f, 150.0f}, {150.0f, 150.0f}};
const engVector kHole(200.0f, 0.0f);  // the surface is transparent from here to 220 in x

std::string TableText(bool switchOff) {
  std::string text = "<TWordsDesc><Puzzle><field_data>" + puzzletest::VectorXml("position", kTableOrigin) +
                     "</field_data></Puzzle><Sprites_Desc_States>";
  // The order of the sprites matters: the surface is object 0, the item 1 and the obstacles 2 and
  // 3, and the tests index them so.
  text += "<Sprite><States><action>t_surface</action></States><mutex>0</mutex>" +
          puzzletest::VectorXml("position", engVector()) + "</Sprite>";
  // Entry 0 is the look in use, and the game copies entry 1 (normal) or entry 2 (held) into it.
  // The held picture has its own name so that the two can be told apart.
  text +=
      "<Sprite><States><action>t_item</action><action>t_item</action><action>t_item_held</action></States>"
      "<mutex>1</mutex>" +
      puzzletest::VectorXml("position", kItem) + "<user_sound1>step</user_sound1></Sprite>";
  for (const engVector& at : kObstacles)
    text += "<Sprite><States><action>t_item</action></States><mutex>2</mutex>" +
            puzzletest::VectorXml("position", at) + "</Sprite>";
  text += "</Sprites_Desc_States><points>" + puzzletest::VectorXml("eng_vector", engVector(80, 140)) +
          puzzletest::VectorXml("eng_vector", engVector(180, 170)) + "</points>";
  return text + "<type_no_demo>" + (switchOff ? "1" : "0") + "</type_no_demo></TWordsDesc>";
}

class Table : public puzzletest::PuzzleTest {
 protected:
  CTable* OpenTable(bool switchOff = true) {
    AddPicture("t_surface", 300, 200, [](int x, int) { return x >= 200 && x < 220 ? 0u : 0xFF503020u; });
    AddPicture(
        "t_item", 10, 10, [](int, int) { return 0xFFE0E0E0u; }, engVector(5, 5));
    AddPicture(
        "t_item_held", 10, 10, [](int, int) { return 0xFFFFFFFFu; }, engVector(5, 5));
    CTable* game = FromText<CTable>(37, TableText(switchOff));
    if (game) {
      const engVector at = kTableOrigin + kItem;
      Move(at);
      Press(at);
    }
    return game;
  }
  // One frame's pull from this frame's pointer, the button held.
  void Pull(CTable* game, const engVector& by) { Move(game->pointer + by); }
  // Pulls in steps of at most 7 on each axis to the item position.
  void PullTo(CTable* game, const engVector& to) {
    // The target must be on whole points, or the item would never equal it. A pull of 7 on both
    // axes is 9.9 long, just under the limit of 10, and the cap of 100 ends the loop if something
    // blocks the way.
    for (int i = 0; i < 100 && game->item->position != to; ++i) {
      const engVector left = to - game->item->position;
      Pull(game, engVector(std::max(-7.0f, std::min(7.0f, left.x)), std::max(-7.0f, std::min(7.0f, left.y))));
    }
  }
};

TEST_F(Table, TheItemFollowsMovesShorterThanTheStepOnWholePointsAndPinsThePointer) {
  if (!eng) GTEST_SKIP();
  CTable* game = OpenTable();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->state, CTable::kDragging);
  EXPECT_EQ(game->item->statesImages[0], game->item->statesImages[2]) << "the held look";
  EXPECT_FALSE(game->surface->visible);

  size_t warps = fake.os.warps.size();
  // 6 and 8 give a length of exactly 10, so this tests that the limit itself is already too long.
  Pull(game, engVector(6, 8));
  EXPECT_EQ(game->item->position, kItem) << "a move of 10 with step 0";
  EXPECT_EQ(fake.os.warps.size(), warps) << "and no pin that frame";

  // The fractions show the cut: 50.7 + 7 = 57.7 and 50.2 + 7 = 57.2 both become 57, where rounding
  // would give 58 in x.
  game->item->position = kItem + engVector(0.7f, 0.2f);
  warps = fake.os.warps.size();
  Pull(game, engVector(7, 7));  // 9.9
  EXPECT_EQ(game->item->position, kItem + engVector(7, 7)) << "cut to whole points";
  ASSERT_EQ(fake.os.warps.size(), warps + 1);
  EXPECT_EQ(game->pointer, kTableOrigin + game->item->position) << "pinned where it was taken";
  EXPECT_EQ(Played("step"), 1);

  // The surface's hole: the item stays on the table's edge.
  PullTo(game, kHole + engVector(-3, 50));
  // From x 197 this would lead to 202, inside the transparent strip, so the move is refused whole.
  Pull(game, engVector(5, 0));
  EXPECT_EQ(game->item->position, kHole + engVector(-3, 50));
  EXPECT_GE(fake.os.warps.size(), warps + 2) << "pinned anyway";

  Release(game->pointer);
  EXPECT_EQ(game->state, CTable::kIdle);
  EXPECT_EQ(game->item->statesImages[0], game->item->statesImages[1]);
}

TEST_F(Table, AnObstacleIsSwitchedOffOrSendsTheItemHomeAndTheTargetWantsThemAllOff) {
  if (!eng) GTEST_SKIP();
  for (const bool switchOff : {false, true}) {
    SCOPED_TRACE(switchOff);
    CTable* game = OpenTable(switchOff);
    ASSERT_NE(game, nullptr) << Log();
    TSpriteStates& first = game->Objects()[2];
    // Stops 20 above the obstacle, at (100, 130). The three pulls of 7 then lead down to y 151,
    // across the obstacle and into the target.
    PullTo(game, kObstacles[0] + engVector(0, -20));
    Pull(game, engVector(0, 7));
    Pull(game, engVector(0, 7));
    Pull(game, engVector(0, 7));
    if (!switchOff) {
      // Pulls left over after the contact must not carry the item away from home again.
      EXPECT_EQ(game->item->position, kItem) << "home at once";
      EXPECT_TRUE(first.visible);
      Release(game->pointer);
      continue;
    }
    EXPECT_FALSE(first.visible);
    EXPECT_NE(game->item->position, kItem);
    EXPECT_FALSE(game->IsSolved()) << "in the target with the second obstacle on";
    PullTo(game, kObstacles[1]);
    EXPECT_FALSE(game->Objects()[3].visible);
    // Solved with the button still down: the table does not wait for a release.
    EXPECT_TRUE(game->IsSolved());
  }
}

TEST_F(Table, TheSolverCarriesTheDemoItemPastTheObstaclesToTheTarget) {
  if (!eng) GTEST_SKIP();
  CTable* game = OpenDemo<CTable>(61);
  ASSERT_NE(game, nullptr) << Log();
  solve::TableSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace
