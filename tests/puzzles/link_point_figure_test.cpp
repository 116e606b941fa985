// The link-point figure: a neighbour of the start point shows their segment,
// a click that links nothing shows the error look (with five looks) or keeps
// the selection (with fewer), a segment that opens a point shows in the
// same check that linked its second end, linked points take no pointer, the
// saved point states restored, and the demo's house (52) drawn to its end.
#include "puzzles/link_point_figure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/figure_solver.h"

namespace {

using FigureGame = CLinkPointFigureGame;

// The demo's house: points 1 to 9 (objects 0 to 8, point 1 the start), then
// the segments 1-2, 2-3, 1-4, 4-3 (opens 6), 4-5, 5-3, 6-7, 7-8, 8-9.
class Figure : public puzzletest::PuzzleTest {
 protected:
  FigureGame* OpenFigure() { return OpenDemo<FigureGame>(52); }
  TSpriteStates& Point(FigureGame* game, int id) { return *game->points.at(id).object; }
  void ClickPoint(FigureGame* game, int id) { HoverAndClick(solve::ObjectPoint(*game, Point(game, id))); }
  bool Shown(FigureGame* game, size_t segment) { return game->segments[segment].object->visible; }
};

TEST_F(Figure, ANeighbourOfTheStartShowsTheirSegmentWithTheFirstEndsSound) {
  if (!eng) GTEST_SKIP();
  FigureGame* game = OpenFigure();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->points.size(), 9u);
  ASSERT_EQ(game->segments.size(), 9u);
  EXPECT_EQ(game->segments[3].opens, 6);
  EXPECT_EQ(game->segments[0].opens, -1);
  EXPECT_EQ(Point(game, 1).spriteIndex, FigureGame::kSelected) << "the start point";
  EXPECT_EQ(Point(game, 2).spriteIndex, FigureGame::kNormal);
  for (size_t k = 0; k < 9; ++k) EXPECT_FALSE(Shown(game, k)) << k;

  // No wait after the load: the first frames already take the pointer.
  Step(solve::ObjectPoint(*game, Point(game, 2)), false);
  EXPECT_EQ(Point(game, 2).spriteIndex, FigureGame::kHovered);
  EXPECT_EQ(Played("over_counter"), 1) << "user_sound3 on entering";
  Step(solve::ObjectPoint(*game, Point(game, 2)), true);
  EXPECT_TRUE(Shown(game, 0));
  EXPECT_EQ(Point(game, 1).spriteIndex, FigureGame::kLinked);
  EXPECT_EQ(Point(game, 2).spriteIndex, FigureGame::kLinked);
  EXPECT_EQ(Played("accepted_counter"), 1) << "the first end's user_sound1";
  EXPECT_EQ(Played("WrongCombineInvObjs"), 0);
  EXPECT_EQ(Played("over_counter"), 1) << "not again while the pointer stays";
  EXPECT_FALSE(game->IsSolved());

  // Linked points take no pointer and no click.
  Step(engVector(0, 0), false);
  ClickPoint(game, 1);
  EXPECT_EQ(Point(game, 1).spriteIndex, FigureGame::kLinked);
  EXPECT_EQ(Played("over_counter"), 1);
  EXPECT_EQ(Played("WrongCombineInvObjs"), 0);
}

TEST_F(Figure, AClickThatLinksNothingShowsTheErrorLookForThreeQuartersOfASecond) {
  if (!eng) GTEST_SKIP();
  FigureGame* game = OpenFigure();
  ASSERT_NE(game, nullptr) << Log();
  const engVector at = solve::ObjectPoint(*game, Point(game, 3));
  ClickPoint(game, 3);  // no selected neighbour
  EXPECT_EQ(Point(game, 3).spriteIndex, FigureGame::kError);
  EXPECT_EQ(Played("WrongCombineInvObjs"), 1);
  Step(at, true);  // its error look takes no click
  Step(at, false);
  EXPECT_EQ(Played("WrongCombineInvObjs"), 1);
  Tick(0.5f);
  EXPECT_EQ(Point(game, 3).spriteIndex, FigureGame::kError);
  Step(engVector(0, 0), false);
  Tick(0.25f);
  EXPECT_EQ(Point(game, 3).spriteIndex, FigureGame::kNormal) << "0.75 s of frame time";

  // With fewer than five looks the point stays selected.
  std::string text = "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States>";
  for (int id = 1; id <= 3; ++id)
    text += "<Sprite><States><action>spt_fig_point</action><action>spt_fig_point</action>"
            "<action>spt_fig_point_over</action><action>spt_fig_point_selected</action></States><mutex>1</mutex>"
            "<position><x>" + std::to_string(100 * id) + "</x><y>100</y></position><user_sound2>wrong</user_sound2>"
            "<neighbors>id=" + std::to_string(id) + (id == 1 ? "|start_point" : "") + "</neighbors></Sprite>";
  text += "<Sprite><States><action>spt_fig_seg_1_2</action></States><mutex>42</mutex><neighbors>1 | 2</neighbors>"
          "</Sprite></Sprites_Desc_States></TWordsDesc>";
  auto* four = FromText<FigureGame>(73, text);
  ASSERT_NE(four, nullptr) << Log();
  ASSERT_EQ(four->points.size(), 3u);
  EXPECT_EQ(four->points.at(1).object->spriteIndex, FigureGame::kSelected) << "a start point with four looks";
  ClickPoint(four, 3);
  EXPECT_EQ(four->points.at(3).object->spriteIndex, FigureGame::kSelected);
  EXPECT_EQ(Played("wrong"), 1);
  EXPECT_FALSE(four->segments[0].object->visible);
}

TEST_F(Figure, ASegmentThatOpensAPointShowsInTheCheckThatLinkedItsSecondEnd) {
  if (!eng) GTEST_SKIP();
  FigureGame* game = OpenFigure();
  ASSERT_NE(game, nullptr) << Log();
  ClickPoint(game, 2);
  ClickPoint(game, 3);
  EXPECT_TRUE(Shown(game, 1));
  EXPECT_FALSE(Shown(game, 3)) << "the ceiling waits for its second end";
  EXPECT_EQ(Point(game, 6).spriteIndex, FigureGame::kNormal);
  ClickPoint(game, 4);  // links 1-4; then the ceiling 4-3 opens 6
  EXPECT_TRUE(Shown(game, 2));
  EXPECT_TRUE(Shown(game, 3));
  EXPECT_EQ(Point(game, 6).spriteIndex, FigureGame::kSelected);
  EXPECT_EQ(Played("accepted_counter"), 3) << "the opening plays no sound";
  ClickPoint(game, 7);  // from the opened point
  EXPECT_TRUE(Shown(game, 6));
}

TEST_F(Figure, ARestoredFigureShowsTheSegmentsOfItsSavedPoints) {
  if (!eng) GTEST_SKIP();
  FigureGame* game = OpenFigure();
  ASSERT_NE(game, nullptr) << Log();
  for (const int id : {2, 3, 4}) ClickPoint(game, id);
  Step(engVector(0, 0), false);
  const std::string saved = game->SaveState();
  TSerializeEngVectorArray record;
  ASSERT_TRUE(ReadMiniGameState(saved, &record));
  ASSERT_EQ(record.eng_vec_array.size(), 9u);
  EXPECT_EQ(record.eng_vec_array[5], engVector(6, FigureGame::kSelected)) << "by ascending id: (id, state)";

  FigureGame* again = OpenFigure();
  ASSERT_NE(again, nullptr);
  // Unknown ids and numbers past any id are skipped.
  record.eng_vec_array.push_back(engVector(99, 5));
  record.eng_vec_array.push_back(engVector(1e30f, 5));
  record.eng_vec_array.push_back(engVector(5, -1e30f));
  ASSERT_TRUE(again->LoadState(WriteMiniGameState(record).c_str()));
  for (const auto& [id, point] : game->points) EXPECT_EQ(Point(again, id).spriteIndex, point.object->spriteIndex);
  for (size_t k = 0; k < 9; ++k) EXPECT_EQ(Shown(again, k), Shown(game, k)) << k;
  EXPECT_FALSE(again->IsSolved());
  EXPECT_FALSE(again->LoadState("<Serialize><eng_vec_array size=\"1\"><eng_vector><x>2</x>"));
}

TEST_F(Figure, TheDemoHouseIsDrawnByTheShortestClicks) {
  if (!eng) GTEST_SKIP();
  solve::FigureSolver solver;
  FigureGame* game = OpenFigure();
  EXPECT_TRUE(PlaysToTheEnd(solver, game)) << Log();
  EXPECT_EQ(Played("WrongCombineInvObjs"), 0);
}

}  // namespace
