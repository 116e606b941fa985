// The colour web: node texts, drops between candidates and beside every node,
// more pieces than nodes, the restore, and the demo's game 28 solved by
// carrying pieces to nodes of their colour.
#include "minigames/color_web.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo: node rings 0-4, then pieces 5 (red, on node 1 at (400,300)),
// 6 (blue, node 0 at (200,300)), 7 (red, node 3 at (800,300)) and 8 (blue,
// node 2 at (600,300)); node 4 at (500,500) is free. Nodes ask 1 2 1 2 1.
const engVector kNode[] = {{200, 300}, {400, 300}, {600, 300}, {800, 300}, {500, 500}};

class Web : public minitest::MiniGameTest {
 protected:
  CColorWeb* OpenWeb() {
    CColorWeb* game = Open<CColorWeb>(Description(28));
    played = game;
    return game;
  }
  engVector At(CColorWeb* game, const engVector& p) { return game->desc.Puzzle.field_data.position + p; }
  // Picks the piece at `from` and puts it down with the pointer at `to`.
  void Carry(CColorWeb* game, const engVector& from, const engVector& to) {
    Click(At(game, from));
    Step(At(game, to), false);
    Click(At(game, to));
  }
  static int NodeOf(CColorWeb* game, const TSpriteStates* piece) {
    for (size_t i = 0; i < game->nodes.size(); ++i)
      if (game->nodes[i].occupant == piece) return static_cast<int>(i);
    return -1;
  }
};

TEST(WebNodeText, PartsAreReadWithoutSpacesAndMissingOnesStayMinusOne) {
  const struct {
    const char* text;
    int id;
    float x, y;
  } cases[] = {{"id=2|x=10|y=20", 2, 10, 20},
               {" id = 3 | x = 5 ", 3, 5, -1},
               {"y=7|x=4", -1, 4, 7},
               {"", -1, -1, -1},
               {"id=4|y=abc", 4, -1, 0},
               {"x=1|x=9", -1, 9, -1},
               {"colour=1|id=1|x=12.7|y=-3", 1, 12, -3}};
  for (const auto& c : cases) {
    const TWebNode node = CColorWeb::ParseNode(c.text);
    EXPECT_EQ(node.id, c.id) << c.text;
    EXPECT_FLOAT_EQ(node.x, c.x) << c.text;
    EXPECT_FLOAT_EQ(node.y, c.y) << c.text;
  }
}

TEST_F(Web, TheLoadPutsEveryPieceOnTheNearestNode) {
  if (!eng) GTEST_SKIP();
  CColorWeb* game = OpenWeb();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->nodes.size(), 5u);
  EXPECT_EQ((std::vector<int>{NodeOf(game, &game->Objects()[5]), NodeOf(game, &game->Objects()[6]),
                              NodeOf(game, &game->Objects()[7]), NodeOf(game, &game->Objects()[8])}),
            (std::vector<int>{1, 0, 3, 2}));
  EXPECT_EQ(game->nodes[4].occupant, nullptr);
  EXPECT_EQ(NodeOf(game, &game->Objects()[0]), -1) << "a ring is no piece";
}

TEST_F(Web, ADropBetweenTwoFreeNodesTakesTheOneNearerThePiecesMiddle) {
  if (!eng) GTEST_SKIP();
  const struct {
    float pointerX;
    size_t node;
  } cases[] = {{322.0f, 6}, {307.0f, 5}};
  for (const auto& c : cases) {
    CColorWeb* game = OpenWeb();
    ASSERT_NE(game, nullptr) << Log();
    game->nodes.push_back({1, 300.0f, 600.0f, nullptr});
    game->nodes.push_back({1, 330.0f, 600.0f, nullptr});
    Carry(game, kNode[1], engVector(c.pointerX, 600.0f));
    TSpriteStates& red = game->Objects()[5];
    EXPECT_EQ(NodeOf(game, &red), static_cast<int>(c.node)) << c.pointerX;
    EXPECT_EQ(game->nodes[1].occupant, nullptr) << "the node it left is free";
    EXPECT_EQ(game->held_piece, nullptr);
    EXPECT_FLOAT_EQ(red.position.x, game->nodes[c.node].x - 32.0f);
  }
}

TEST_F(Web, ADropBesideEveryNodeGlidesThePieceBackAndLetsItGo) {
  if (!eng) GTEST_SKIP();
  CColorWeb* game = OpenWeb();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& red = game->Objects()[5];
  const engVector home = red.position;
  Click(At(game, kNode[1]));
  ASSERT_EQ(game->held_piece, &red);
  EXPECT_EQ(red.spriteIndex, 3);
  Step(At(game, {120.0f, 650.0f}), false);
  Click(At(game, {120.0f, 650.0f}));
  // Its own node is taken by itself, so a drop there glides back as well.
  ASSERT_TRUE(StepUntil([&] { return game->held_piece == nullptr; }, 20));
  EXPECT_FLOAT_EQ(red.position.x, home.x);
  EXPECT_FLOAT_EQ(red.position.y, home.y);
  EXPECT_EQ(red.spriteIndex, 1);
  EXPECT_TRUE(red.accept_good_state);
  EXPECT_EQ(NodeOf(game, &red), 1);
  EXPECT_EQ(game->phase, CColorWeb::kPlaying);
}

TEST_F(Web, PiecesBeyondTheNodesStayPutAndTakeANodeFreedLater) {
  if (!eng) GTEST_SKIP();
  CColorWeb* game = OpenWeb();
  ASSERT_NE(game, nullptr) << Log();
  const std::string saved = game->SaveState();
  // Nodes 0, 1 and 3 are left: piece 8 (blue, at node 2) finds none.
  game->nodes.erase(game->nodes.begin() + 4);
  game->nodes.erase(game->nodes.begin() + 2);
  ASSERT_TRUE(game->LoadState(saved.c_str()));
  TSpriteStates& spare = game->Objects()[8];
  EXPECT_EQ(NodeOf(game, &spare), -1);
  EXPECT_FLOAT_EQ(spare.position.x, 600.0f - 32.0f) << "where the description puts it";
  // A new node far off; piece 6 (blue) moves there and frees node 0 (red).
  game->nodes.push_back({2, 300.0f, 620.0f, nullptr});
  Carry(game, kNode[0], {300.0f, 620.0f});
  ASSERT_EQ(NodeOf(game, &game->Objects()[6]), 3);
  Carry(game, kNode[2], kNode[0]);
  EXPECT_EQ(NodeOf(game, &spare), 0);
}

TEST_F(Web, ARestorePutsEachPieceOnTheNodeNearestItsSavedPlace) {
  if (!eng) GTEST_SKIP();
  CColorWeb* game = OpenWeb();
  ASSERT_NE(game, nullptr) << Log();
  TSerializeEngVectorArray saved;
  for (const TSpriteStates& object : game->Objects()) saved.eng_vec_array.push_back(object.position);
  saved.eng_vec_array[5] = engVector(500 - 32 + 20, 500 - 32 - 15);  // red near node 4
  saved.eng_vec_array[6] = engVector(400 - 32 - 25, 300 - 32 + 9);   // blue near node 1
  for (const char* bad : {"", "<Serialize/>", "<Other/>"}) EXPECT_FALSE(game->LoadState(bad)) << bad;
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_EQ(NodeOf(game, &game->Objects()[5]), 4);
  EXPECT_EQ(NodeOf(game, &game->Objects()[6]), 1);
  EXPECT_FLOAT_EQ(game->Objects()[5].position.x, 468.0f);
  EXPECT_EQ(game->nodes[0].occupant, nullptr);
  EXPECT_FALSE(game->IsSolved());
}

// The demo's game 28: four carries set every piece on a node of its colour
// (node 2 left empty); the effect plays out and the web is solved.
TEST_F(Web, TheDemoWebIsSolvedByCarryingPiecesToNodesOfTheirColour) {
  if (!eng) GTEST_SKIP();
  CColorWeb* game = OpenWeb();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  const struct { int from, to; } moves[] = {{1, 4}, {0, 1}, {3, 0}, {2, 3}};
  for (const auto& m : moves) {
    EXPECT_EQ(game->phase, CColorWeb::kPlaying) << "a wrong colour on a node blocks the win";
    Carry(game, kNode[m.from], kNode[m.to]);
    EXPECT_NE(game->nodes[static_cast<size_t>(m.to)].occupant, nullptr) << m.from << " -> " << m.to;
  }
  EXPECT_EQ(game->phase, CColorWeb::kWinEffect);
  EXPECT_EQ(game->nodes[2].occupant, nullptr);
  ASSERT_TRUE(StepUntil([&] { return game->IsSolved(); }, 1000));
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
