// The match-three goals and what they count: the goal test over cleared,
// layered and bonus cells, pieces that must leave, found objects and
// accepted pieces; the counters' icons, the bonus cells' rewards, the items
// the board earns, and the score through the level's counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "services/world_hooks.h"
#include "tests/match3/match3_pointer_fixture.h"
#include "world/score_counter.h"

namespace {

using m3test::BoardText;

class Match3Goals : public m3test::Match3Pointer {};

TEST_F(Match3Goals, EachGoalHoldsOnlyWhenItsConditionDoes) {
  if (!eng) GTEST_SKIP();
  // One row of the table sets up a whole board. The types and layers hold one digit for each of
  // the four cells, and the last two fields say whether a counter is still open and whether the
  // goal should hold.
  struct Case {
    const char* name;
    const char* goal;
    int param;
    std::string types, layers;
    int accepted, score;
    bool counter;  // one found-object counter, not complete
    bool solved;
  };
  // The pairs differ in one thing each. A layered cell of type 2 stops clear_cells but not
  // clear_cells_casual, type 4 stops even the casual goal, and type 5 with two layers left does
  // not stop the strict one. The number goals are tried one below their limit and exactly on it.
  // The unknown goal gets high counts to show that none of them can meet it.
  const Case cases[] = {
      {"find_bonus without a bonus cell", "find_bonus", 0, "", "", 0, 0, false, true},
      {"casual spares frozen cells", "clear_cells_casual", 0, "2311", "1100", 0, 0, false, true},
      {"casual never spares a counter cell", "clear_cells_casual", 0, "4111", "1000", 0, 0, false, false},
      {"strict counts frozen cells", "clear_cells", 0, "2111", "1000", 0, 0, false, false},
      {"strict ignores walls", "clear_cells", 0, "5111", "2000", 0, 0, false, true},
      {"strict with the layers gone", "clear_cells", 0, "2341", "0000", 0, 0, false, true},
      {"an empty find list is found", "find_objects", 0, "", "", 0, 0, false, true},
      {"a counter short of its need", "find_objects", 0, "", "", 0, 0, true, false},
      {"accepted 29 of 30", "accepted_cells_cnt", 30, "", "", 29, 0, false, false},
      {"accepted 30 of 30", "accepted_cells_cnt", 30, "", "", 30, 0, false, true},
      {"299 points of 300", "scores", 300, "", "", 0, 299, false, false},
      {"300 points of 300", "scores", 300, "", "", 0, 300, false, true},
      {"no fallen piece", "fallen_cells", 0, "", "", 0, 0, false, true},
      {"no pair piece", "pair_cells", 0, "", "", 0, 0, false, true},
      {"all problems solved", "solve_all_problems", 0, "2111", "0000", 0, 0, false, true},
      {"all problems but a layer", "solve_all_problems", 0, "2111", "1000", 0, 0, false, false},
      {"all problems but a counter", "solve_all_problems", 0, "", "", 0, 0, true, false},
      {"an unknown goal never holds", "win", 0, "", "", 99, 9999, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new board, but LevelScore is a global that outlives it, so it is written
    // every time, even for goals that do not read it.
    Make(BoardText{{"0123"}, c.types, c.layers});
    game->goal = CMatch3::FindGoalIndex(c.goal);
    game->goalParam = c.param;
    game->acceptedCounters = c.accepted;
    LevelScore = c.score;
    // One of two found, so this counter stays open.
    if (c.counter) game->foundCounters["m3_red"] = {1, 2};
    // Cleared first, so that the answer below comes from this call of TestGoal.
    game->solved = 0;
    game->TestGoal();
    EXPECT_EQ(game->IsSolved(), c.solved);
    gWorldObjectRegistry.DeleteAllObjects();
  }
}

TEST_F(Match3Goals, PiecesThatMustLeaveHoldTheirGoalsUntilTheyGo) {
  if (!eng) GTEST_SKIP();
  // These are the registry's own descriptions, shared by all pieces of the type, so a flag set
  // here outlasts the board and the test. That is why both are set back to 0 after the loop.
  THidingObjectDesc* yellow = gWorldObjectRegistry.FindDescByName("m3_yellow");
  THidingObjectDesc* blue = gWorldObjectRegistry.FindDescByName("m3_blue");
  ASSERT_TRUE(yellow && blue);
  struct Case {
    const char* name;
    int fallen, artefact, mutex;
    bool hasFallen, hasPair;
  };
  const Case cases[] = {
      {"plain pieces", 0, 0, 0, false, false},
      {"a fallen piece", 1, 0, 0, true, false},
      {"an artefact", 0, 1, 0, false, true},
      {"a pair piece", 0, 0, 7, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    yellow->fallen_down = c.fallen;
    yellow->artefact = c.artefact;
    blue->mutex = c.mutex;
    // The row holds four different kinds, the yellow and the blue among them, so the flags set
    // above are on the board.
    Make(BoardText{{"0123"}});
    EXPECT_EQ(game->HasFallenPieces(), c.hasFallen);
    EXPECT_EQ(game->HasPairPieces(), c.hasPair);
    // Either flag alone protects the yellow piece.
    EXPECT_EQ(CMatch3::IsProtectedPiece(yellow), c.fallen || c.artefact);
    game->goal = CMatch3::FindGoalIndex("solve_all_problems");
    game->solved = 0;
    game->TestGoal();
    // The board has no layers or open counters, so only a fallen piece or a pair piece can hold
    // this goal back.
    EXPECT_EQ(game->IsSolved(), !c.hasFallen && !c.hasPair);
    gWorldObjectRegistry.DeleteAllObjects();
  }
  yellow->fallen_down = yellow->artefact = 0;
  blue->mutex = 0;
}

TEST_F(Match3Goals, TheAcceptedGoalIsReachedByTheMoveThatBringsTheCountThere) {
  if (!eng) GTEST_SKIP();
  // The three equal pieces are already a match, so no swap is needed. Resolving them takes the
  // count from 28 to 31, past the 30 asked for without ever being equal to it, so the goal has to
  // accept a larger count as well.
  Make(BoardText{{"0001"}});
  game->goal = CMatch3::FindGoalIndex("accepted_cells_cnt");
  game->goalParam = 30;
  game->acceptedCounters = 28;
  game->TestGoal();
  EXPECT_FALSE(game->IsSolved());
  // FindMatches has to come first, as ResolveMatches works on the matches it found.
  ASSERT_TRUE(game->FindMatches());
  game->ResolveMatches();
  EXPECT_EQ(game->acceptedCounters, 31);
  game->TestGoal();
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(Match3Goals, CountersTakeSavedCountsCountByTypeAndFillTheirIconFromTheBottom) {
  if (!eng) GTEST_SKIP();
  BoardText b{{"0011"}};
  b.extra =
      "<find_counters_interface_pos size=\"2\"><counter><position><x>100</x><y>100</y></position>"
      "<counter_type>m3_red</counter_type><index>-1</index></counter><counter><position><x>300</x><y>100</y>"
      "</position><counter_type>m3_green</counter_type><index>4</index></counter></find_counters_interface_pos>";
  Make(b);
  // The two saved lists belong together by position: green has 3 and red has 1. Their order
  // differs from the find list's on purpose, so the counts must be matched by name. Blue was not
  // saved and starts at 0.
  game->saved.counters_finding = {"m3_green", "m3_red"};
  game->saved.counters_finding_int = {3, 1};
  game->BuildFindList("m3_red#4|m3_green#5|m3_blue#1");
  EXPECT_EQ(game->foundCounters["m3_red"], (std::pair<int, int>{1, 4}));
  EXPECT_EQ(game->foundCounters["m3_green"], (std::pair<int, int>{3, 5}));
  EXPECT_EQ(game->foundCounters["m3_blue"], (std::pair<int, int>{0, 1}));
  EXPECT_FALSE(game->AreCountersComplete());
  game->CountFoundObject("m3_blue");
  game->CountFoundObject("m3_yellow");  // not on the list: nothing
  EXPECT_EQ(game->foundCounters["m3_blue"].first, 1);
  EXPECT_EQ(game->foundCounters.count("m3_yellow"), 0u);

  // The list starts with stale entries to show that it is replaced and not added to. The red
  // counter's index of -1 is left out, which leaves only green's 4.
  std::vector<int> ids{9, 9};
  game->CollectCellIds(&ids);
  EXPECT_EQ(ids, std::vector<int>{4});

  // The red icon (1 of 4) draws its back whole and a quarter of its fill.
  game->BindCounterIcons();
  // Two icons for three counters: blue has no position in the description and so gets none.
  ASSERT_EQ(game->counterIcons.size(), 2u);
  game->RefreshFindList();  // new counters: the icons follow them
  ASSERT_NE(game->counterIcons[0].counter, nullptr);
  // Compares addresses, not values: an icon keeps a pointer to its counter, which must be the
  // entry now in foundCounters.
  EXPECT_EQ(game->counterIcons[0].counter, &game->foundCounters["m3_red"]);
  CEngSprite back(0, 0, 0, 40, 40), fill(0, 0, 0, 40, 40);
  game->counterIcons[0].back = &back;
  game->counterIcons[0].fill = &fill;
  // An icon without a counter is not drawn, so only the red one adds vertices: four for its back
  // and four for its fill.
  game->counterIcons[1].counter = nullptr;
  std::vector<gpu::Vertex> vertices;
  for (const auto& draw : DrawFrame([&] { game->RenderCounters(); }))
    vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
  ASSERT_EQ(vertices.size(), 8u);
  // Finds the top and bottom edge of the four vertices starting at first.
  auto span = [&](size_t first) {
    float top = 1e9f, bottom = -1e9f;
    for (size_t i = first; i < first + 4; ++i) {
      top = std::min(top, vertices[i].y);
      bottom = std::max(bottom, vertices[i].y);
    }
    return std::pair<float, float>{top, bottom};
  };
  EXPECT_EQ(span(0), (std::pair<float, float>{100.0f, 140.0f}));
  // A quarter of the 40 pixels is 10, measured up from the bottom edge at 140, so the fill starts
  // at 130.
  EXPECT_EQ(span(4), (std::pair<float, float>{130.0f, 140.0f}));
  EXPECT_EQ(fill.texY, 0.0f) << "the rectangle is restored";
  EXPECT_EQ(fill.height, 40.0f);
  // Called while the local sprites that the first icon points to still exist.
  game->StopCounterIcons();
}

TEST_F(Match3Goals, ABonusCellUnderTwoLayersPaysOnceWhenItsLastLayerGoes) {
  if (!eng) GTEST_SKIP();
  // The first cell is a counter cell with two layers, and it lies under the match of three and
  // under the only bonus.
  BoardText b{{"0001"}, "4111", "2000"};
  b.extra =
      "<bonuses_desc_array size=\"1\"><promt><index>1</index><type>0</type><animation></animation>"
      "<param1>250</param1></promt></bonuses_desc_array><bonus_matrix>1 0 0 0</bonus_matrix>";
  Make(b);
  game->goal = CMatch3::FindGoalIndex("find_bonus");
  std::vector<int> gains;
  // Each round clears the same three cells for 150 points. The first takes one layer, the second
  // takes the last layer and adds the bonus of 250 to make 400, and the third finds the bonus
  // already paid.
  for (int round = 0; round < 3; ++round) {
    Place({"0001"});
    // The claimed cells are cleared and the row is placed again, so the same match can be found in
    // each round.
    game->claimed.clear();
    const int before = game->gameScore;
    ASSERT_TRUE(game->FindMatches());
    game->ResolveMatches();
    gains.push_back(game->gameScore - before);
    if (round == 0) {
      game->TestGoal();
      EXPECT_FALSE(game->IsSolved()) << "the bonus cell is still covered";
    }
  }
  EXPECT_EQ(gains, (std::vector<int>{150, 400, 150})) << "the second layer's clearing pays, and no other";
  EXPECT_EQ(game->board.bonusStates[0], 2);
  EXPECT_FALSE(game->CollectBonusCell(0)) << "an inactive cell pays nothing";
  game->TestGoal();
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(Match3Goals, RemovedPiecesEarnAnItemAtItsMaximumAndTheTargetCountFollowsTheRecord) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0123"}});
  // Removing a red piece earns towards a blue item, and three are needed for one.
  TBonusesSpecArray record;
  record.type_bonus = "m3_blue";
  record.type_init = "m3_red";
  record.max = 3;
  game->description.bonus_special_array = {record};
  // A reference to the profile's own list, so what is assigned here is what the game reads and
  // changes.
  TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
  TInventoryItem item;
  item.name = "m3_blue";
  item.count = 1;
  item.pendingCount = 0;
  items = {item};
  const engVector at(100, 100);

  EXPECT_FALSE(game->AwardSpecialBonus("m3_green", at)) << "no record for its type";
  EXPECT_FALSE(game->AwardSpecialBonus("no_such_type", at));
  // The award answers true as soon as a record matches the type, even though no item is finished
  // yet.
  EXPECT_TRUE(game->AwardSpecialBonus("m3_red", at));
  EXPECT_EQ(FindInventoryItem(items, "m3_blue")->reservedCount, 0) << "1 + 0 + 1 is below 3";
  FindInventoryItem(items, "m3_blue")->count = 1;
  // Set by hand so that the next award is the third. Afterwards the pending count is -1, which
  // together with a count of 1 adds up to 0, so the three are used up by the one item.
  FindInventoryItem(items, "m3_blue")->pendingCount = 1;
  EXPECT_TRUE(game->AwardSpecialBonus("m3_red", at));
  EXPECT_EQ(FindInventoryItem(items, "m3_blue")->reservedCount, 1) << "1 + 1 + 1 makes one item";
  EXPECT_EQ(FindInventoryItem(items, "m3_blue")->pendingCount, -1);

  const THidingObjectDesc* blue = gWorldObjectRegistry.FindDescByName("m3_blue");
  const THidingObjectDesc* red = gWorldObjectRegistry.FindDescByName("m3_red");
  // The four cases change only the number needed; the count reported for blue stays 1. A cell
  // picture raises the need to 10000, while the other two settings bring it down to 0.
  struct {
    const char* name;
    bool noActiveCollect;
    const char* cellSprite;
    bool devToggle;
    int need;
  } cases[] = {
      {"the record's maximum", false, "", false, 3},
      {"not collected on the board", true, "", false, 0},
      {"a cell picture", false, "spt_x", false, 10000},
      {"the developer toggle", false, "", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game->description.bonus_special_array[0].no_active_collect = c.noActiveCollect;
    game->description.bonus_special_array[0].no_active_cell_spt = c.cellSprite;
    DevToggleA = c.devToggle;
    // A value the method would not give by itself, so the check shows that it was written.
    int need = -5;
    EXPECT_EQ(game->GetTargetCount(blue, &need), 1);
    EXPECT_EQ(need, c.need);
  }
  DevToggleA = false;
  int need = -5;
  // No record earns a red item, so the count is 0 and the caller's number is left untouched.
  EXPECT_EQ(game->GetTargetCount(red, &need), 0);
  EXPECT_EQ(need, -5);
}

TEST_F(Match3Goals, ABonusItemInUseLeavesTheInventoryOnceConsumed) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0123"}});
  TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
  TInventoryItem item;
  item.name = "m3_blue";
  item.count = 2;
  items = {item};
  game->ConsumeBonusItem();
  EXPECT_EQ(items[0].count, 2) << "no item in use";
  game->bonusItem = gWorldObjectRegistry.FindDescByName("m3_blue");
  game->ConsumeBonusItem();
  EXPECT_EQ(items[0].count, 1);
  // bonusItem is still set from the call before, so the item is used again. Its count falls from 1
  // to 0, and the entry is removed instead of staying with a count of 0.
  game->ConsumeBonusItem();
  EXPECT_TRUE(items.empty());
}

TEST_F(Match3Goals, PointsReachTheLevelsCounterWithTimeLeftOrInRelaxMode) {
  if (!eng) GTEST_SKIP();
  // Time left or relax mode is enough alone. Without both, the match still scores 150 in the game,
  // but the level's counter gets nothing.
  struct {
    const char* name;
    int timeLimit;
    bool relax;
    int counted;
  } cases[] = {{"time left", 60, false, 150}, {"relax mode", 0, true, 150}, {"neither", 0, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(BoardText{{"0001"}});
    game->timeLimit = c.timeLimit;
    // Written in both directions, because the profile is kept from case to case and relax mode
    // would otherwise carry over into the last one.
    profile->options.relaxMode = c.relax ? 1 : 0;
    // The counter is a global that adds up, so without this the second case would show 300.
    gScoreCounter.Reset();
    ASSERT_TRUE(game->FindMatches());
    game->ResolveMatches();
    EXPECT_EQ(game->gameScore, 150) << "the game's own score always";
    EXPECT_EQ(gScoreCounter.Points(), c.counted);
    gWorldObjectRegistry.DeleteAllObjects();
  }
}

}  // namespace
