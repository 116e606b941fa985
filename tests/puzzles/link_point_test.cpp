// The link-points puzzle: links in turn and the chains' lines, wrong clicks
// and their signs (none on a linked point, none without a sign object, one
// expiring a frame), the first point's look, the saved lines restored (and
// damaged or foreign saves), and the demo's game (51) played to its end.
#include "puzzles/link_point.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/links_solver.h"

namespace {

// The demo's objects: the gold chain 0-1-2-3, the blue chain 4-5-6, the
// sign 7 (two seconds).
class Links : public puzzletest::PuzzleTest {
 protected:
  CLinkPointGame* OpenLinks() {
    CLinkPointGame* game = OpenDemo<CLinkPointGame>(51);
    if (game) Idle(16);  // past the wait after the load
    return game;
  }
  TSpriteStates& Point(CLinkPointGame* game, size_t i) { return game->Objects()[i]; }
  engVector At(CLinkPointGame* game, size_t i) { return solve::ObjectPoint(*game, Point(game, i)); }
  void ClickPoint(CLinkPointGame* game, size_t i) { HoverAndClick(At(game, i)); }
  // Points of one look: a picture for each of the first `looks` entries.
  std::string TwoPoints(int looks, bool withSign) {
    std::string states;
    for (int i = 0; i < looks; ++i) states += "<action>spt_link_a1</action>";
    std::string text = "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States>";
    for (int i = 0; i < 2; ++i)
      text += "<Sprite><States>" + states + "</States><mutex>1</mutex><position><x>" + std::to_string(100 + 100 * i) +
              "</x><y>100</y></position><neighbors>" + (i == 0 ? "" : "0|-1") + "</neighbors></Sprite>";
    if (withSign)
      text += "<Sprite><States><action>spt_link_sign</action></States><mutex>100</mutex><max_height>1</max_height>"
              "</Sprite>";
    return text + "</Sprites_Desc_States></TWordsDesc>";
  }
};

TEST_F(Links, EachPointLinksOnlyFromTheOneBeforeAndTheLastChainEndsThePuzzle) {
  if (!eng) GTEST_SKIP();
  CLinkPointGame* game = OpenLinks();
  ASSERT_NE(game, nullptr) << Log();
  const engVector origin = game->desc.Puzzle.field_data.position;
  EXPECT_EQ(game->error_sign, &Point(game, 7));
  EXPECT_FALSE(Point(game, 7).visible);
  EXPECT_EQ(Point(game, 0).spriteIndex, 3) << "the first point starts linked";
  ASSERT_EQ(game->lines.size(), 1u);

  ClickPoint(game, 1);
  EXPECT_EQ(game->current_point, &Point(game, 1));
  EXPECT_EQ(Point(game, 1).spriteIndex, 3);
  EXPECT_EQ(game->lines[0], (std::vector<engVector>{origin + Point(game, 0).position, origin + Point(game, 1).position}));
  ClickPoint(game, 2);
  ClickPoint(game, 3);  // "2|-1": the gold chain ends, the blue begins
  EXPECT_EQ(game->chain_head, &Point(game, 4));
  EXPECT_EQ(game->current_point, &Point(game, 4));
  EXPECT_EQ(Point(game, 4).spriteIndex, 3);
  ASSERT_EQ(game->lines.size(), 2u);
  EXPECT_EQ(game->line_index, 1);
  ClickPoint(game, 5);
  Step(At(game, 6), false);
  Step(At(game, 6), true);
  EXPECT_EQ(game->state, CLinkPointGame::kFinished) << "no chain 3";
  EXPECT_FALSE(game->IsSolved()) << "the next frame sets it";
  Step(At(game, 6), false);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->lines[1].size(), 3u);
  EXPECT_TRUE(game->error_signs.empty());
}

TEST_F(Links, AWrongClickLeavesASignWhereItWasButALinkedPointOutOfTurnLeavesNone) {
  if (!eng) GTEST_SKIP();
  CLinkPointGame* game = OpenLinks();
  ASSERT_NE(game, nullptr) << Log();
  ClickPoint(game, 2);  // before 1
  ASSERT_EQ(game->error_signs.size(), 1u);
  EXPECT_EQ(game->error_signs[0].x, Point(game, 2).position.x);
  EXPECT_EQ(game->error_signs[0].y, Point(game, 2).position.y);
  EXPECT_EQ(game->current_point, &Point(game, 0));
  ClickPoint(game, 5);  // another chain
  EXPECT_EQ(game->error_signs.size(), 2u);
  ClickPoint(game, 1);
  ClickPoint(game, 0);  // linked already
  ClickPoint(game, 1);
  EXPECT_EQ(game->error_signs.size(), 2u) << "no sign on a linked point";
  EXPECT_EQ(game->current_point, &Point(game, 1));

  // Without a sign object: no signs, and the load says so.
  auto* bare = FromText<CLinkPointGame>(56, TwoPoints(4, false));
  ASSERT_NE(bare, nullptr) << Log();
  EXPECT_NE(Log().find("no error sign"), std::string::npos) << Log();
  Idle(16);
  Step(engVector(500, 500), false);
  HoverAndClick(solve::ObjectPoint(*bare, bare->Objects()[0]));
  EXPECT_TRUE(bare->error_signs.empty());
  EXPECT_NO_FATAL_FAILURE(bare->Render());
}

TEST_F(Links, TheSignsExpireOneAFrameOnceTheirSecondsHavePassed) {
  if (!eng) GTEST_SKIP();
  CLinkPointGame* game = OpenLinks();
  ASSERT_NE(game, nullptr) << Log();
  ClickPoint(game, 2);
  ClickPoint(game, 3);
  ClickPoint(game, 5);
  ASSERT_EQ(game->error_signs.size(), 3u);
  // The three of one moment: they come due in the same frame.
  for (LinkErrorSign& sign : game->error_signs) sign.time = game->error_signs[0].time;
  Idle(80);  // 1.6 s: within "max_height" 2
  EXPECT_EQ(game->error_signs.size(), 3u);
  std::vector<size_t> left;
  for (int frame = 0; frame < 40 && !game->error_signs.empty(); ++frame) {
    Idle(1);  // each frame draws
    if (game->error_signs.size() < 3) left.push_back(game->error_signs.size());
  }
  EXPECT_EQ(left, (std::vector<size_t>{2, 1, 0}));
}

TEST_F(Links, TheFirstPointStartsLinkedOnlyWithFourLooks) {
  if (!eng) GTEST_SKIP();
  for (const int looks : {4, 3}) {
    SCOPED_TRACE(looks);
    auto* game = FromText<CLinkPointGame>(56, TwoPoints(looks, true));
    ASSERT_NE(game, nullptr) << Log();
    TSpriteStates& first = game->Objects()[0];
    EXPECT_EQ(first.spriteIndex, looks == 4 ? 3 : 0);
    Idle(16);
    Step(solve::ObjectPoint(*game, first), false);
    EXPECT_EQ(first.spriteIndex, looks == 4 ? 3 : 2) << "hovered like any point when not linked";
    // An empty "neighbors" reads as 0: the first point links from itself,
    // a valid link that adds its point to the line, and leaves no sign.
    EXPECT_EQ(game->NeighborList(first), std::vector<int>{0});
    Step(solve::ObjectPoint(*game, first), true);
    EXPECT_EQ(game->lines[0].size(), 2u);
    EXPECT_TRUE(game->error_signs.empty());
  }
}

TEST_F(Links, ARestoredGameShowsTheSavedLinesWithTheLastPointCurrent) {
  if (!eng) GTEST_SKIP();
  CLinkPointGame* game = OpenLinks();
  ASSERT_NE(game, nullptr) << Log();
  for (size_t i : {1, 2, 3, 4 + 1}) ClickPoint(game, i);
  const std::string saved = game->SaveState();
  const std::vector<std::vector<engVector>> lines = game->lines;
  TSerializeEngVectorArray record;
  ASSERT_TRUE(ReadMiniGameState(saved, &record));
  EXPECT_EQ(record.eng_vec_array.size(), 2u + 4u + 2u) << "each line after (-100, -100)";

  CLinkPointGame* again = OpenDemo<CLinkPointGame>(51);
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->LoadState(saved.c_str()));
  EXPECT_EQ(again->lines, lines);
  EXPECT_EQ(again->line_index, 1);
  EXPECT_EQ(again->chain_head, &again->Objects()[4]);
  EXPECT_EQ(again->current_point, &again->Objects()[5]);
  for (size_t i : {0, 1, 2, 3, 4, 5}) EXPECT_EQ(again->Objects()[i].spriteIndex, 3) << i;
  EXPECT_EQ(again->Objects()[6].spriteIndex, 0);
  EXPECT_EQ(again->state, CLinkPointGame::kPlaying);

  // Damaged or foreign: refused, nothing changes.
  for (const char* bad : {"", "<Serialize><eng_vec_array", "<serialize/>"}) EXPECT_FALSE(again->LoadState(bad)) << bad;
  EXPECT_EQ(again->lines, lines);
  // A point no object stands on is skipped.
  record.eng_vec_array.insert(record.eng_vec_array.begin() + 2, engVector(7, 7));
  ASSERT_TRUE(again->LoadState(WriteMiniGameState(record).c_str()));
  EXPECT_EQ(again->lines, lines);
  // A save without its first line mark, or with no line at all, leaves no
  // line to grow: links still work and draw.
  for (const std::vector<engVector>& points :
       {std::vector<engVector>{}, std::vector<engVector>{again->Objects()[1].position}}) {
    CLinkPointGame* bare = OpenLinks();
    ASSERT_NE(bare, nullptr);
    TSerializeEngVectorArray odd;
    odd.eng_vec_array = points;
    ASSERT_TRUE(bare->LoadState(WriteMiniGameState(odd).c_str()));
    EXPECT_TRUE(bare->lines.empty());
    ClickPoint(bare, 1);
    EXPECT_EQ(bare->current_point, &bare->Objects()[1]);
    EXPECT_TRUE(bare->lines.empty());
  }
}

TEST_F(Links, TheDemoGameIsLinkedPointByPoint) {
  if (!eng) GTEST_SKIP();
  solve::LinksSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, OpenDemo<CLinkPointGame>(51))) << Log();
}

}  // namespace
