// The match-three board's drawing, read from the recorded draws: cell backs
// by type and layers, the pieces' alpha, the spend arrows, the gun's column,
// and the pointer tests that go with the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/keys.h"
#include "media/animation_manager.h"
#include "tests/match3/match3_play_fixture.h"

namespace {

using m3test::BoardText;

// A drawn quad: its top-left vertex, size and the angle of its top edge.
struct Quad {
  // The angle is in radians with y growing downward, so 0 points right, about 1.57 points down,
  // and left may come out as plus or minus pi.
  float x, y, w, h, angle;
};

// Vertices are taken in fours, going round the quad from its top-left corner: the second vertex
// gives the top edge and the fourth the left edge. A remainder of fewer than four is ignored, and
// testing i + 3 against the size avoids an unsigned wrap on an empty draw.
std::vector<Quad> Quads(const std::vector<helperstest::RecordedDraw>& draws) {
  std::vector<Quad> quads;
  for (const auto& d : draws)
    for (size_t i = 0; i + 3 < d.vertices.size(); i += 4) {
      const auto& v = d.vertices;
      // Edge lengths rather than coordinate differences, so a turned quad still reports its own
      // width and height.
      const float w = std::hypot(v[i + 1].x - v[i].x, v[i + 1].y - v[i].y);
      const float h = std::hypot(v[i + 3].x - v[i].x, v[i + 3].y - v[i].y);
      quads.push_back({v[i].x, v[i].y, w, h, std::atan2(v[i + 1].y - v[i].y, v[i + 1].x - v[i].x)});
    }
  return quads;
}

class Match3Render : public m3test::Match3Play {
 protected:
  // The guard on eng matters because TearDown also runs after a skipped test. The arrow animation
  // is released while the game that holds its id still exists, so this comes before the base
  // class's tear-down.
  void TearDown() override {
    if (eng) {
      fake.os.heldKeys.clear();
      if (game) GetAnimationManager().ReleaseInstance(game->arrowSpendAnim);
    }
    Match3Play::TearDown();
  }
  // Queues the press and also marks the key as held, then runs an empty frame so the press is
  // taken in before the test goes on. Nothing lets the key go until TearDown clears the held set.
  void HoldKey(int key) {
    fake.os.QueueKey(plat::OsEventType::KeyDown, key);
    fake.os.heldKeys.insert(key);
    Frame(16, [] {});
  }
  void HoldButton(int key) {
    fake.os.QueueMouse(plat::OsEventType::ButtonDown, 600, 600, key);
    fake.os.heldKeys.insert(key);
    Frame(16, [] {});
  }
  void MoveMouse(float x, float y) {
    fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(x), static_cast<int>(y));
    Frame(16, [] {});
  }
};

TEST_F(Match3Render, CellBacksFollowTheTypeAndTheLayersLeft) {
  if (!eng) GTEST_SKIP();
  // Plain back 64 x 64, the 3-layer back 128 x 96, the other layer backs
  // 64 x 32.
  BoardText b({"....."}, "44416", "36000");
  // Five sprites are named, for one to five layers. Only the third is the 128 x 96 one, so cell
  // 0's size proves the choice by layer count; cell 1's six layers have no sprite to match.
  b.tail =
      "<back_counter_spt>spt_apple</back_counter_spt><back_counter_check_spt1>spt_key</"
      "back_counter_check_spt1>"
      "<back_counter_check_spt2>spt_key</back_counter_check_spt2>"
      "<back_counter_check_spt3>spt_chest_closed</back_counter_check_spt3>"
      "<back_counter_check_spt4>spt_key</back_counter_check_spt4>"
      "<back_counter_check_spt5>spt_key</back_counter_check_spt5>";
  Make(b);
  const std::vector<Quad> quads = Quads(DrawFrame([&] { game->RenderBoard(); }));
  // Cell 0: 3 layers; cell 1: 6 layers, none; cell 2: peeled, the plain back;
  // cell 3 plain; cell 4 a divider, none.
  ASSERT_EQ(quads.size(), 3u);
  const float sizes[3][2] = {{128, 96}, {64, 64}, {64, 64}};
  // Backs are placed by their top-left corner, not centred: the 128-wide one still starts at 100,
  // where centring it on cell 0 would give 68. Cells 2 and 3 start at 100 + 2 * 64 = 228 and 100 +
  // 3 * 64 = 292.
  const float lefts[3] = {100, 228, 292};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(quads[i].w, sizes[i][0]) << i;
    EXPECT_FLOAT_EQ(quads[i].h, sizes[i][1]) << i;
    EXPECT_FLOAT_EQ(quads[i].x, lefts[i]) << i;
  }
}

TEST_F(Match3Render, PiecesTakeTheDrawingCopyExceptUnderCtrl) {
  if (!eng) GTEST_SKIP();
  BoardText b({"01"});
  b.extra = "<alpha_matrix>0 1</alpha_matrix>";
  Make(b);
  game->piecesAlphaDrawn = 255.0f;
  game->RenderBoard();
  EXPECT_FLOAT_EQ(game->board.GetPieceAt(0)->alpha, 255.0f);
  EXPECT_FLOAT_EQ(game->board.GetPieceAt(1)->alpha, 128.0f) << "a locked cell shows its piece at half";

  HoldKey(ENGK_CTRL);
  // The alphas are set inside the frame, right before the drawing, so no earlier step of the frame
  // can change them. 40 is far from the 255 and 128 written above, so an overwrite would show.
  Frame(16, [&] {
    game->board.GetPieceAt(0)->alpha = 40.0f;
    game->board.GetPieceAt(1)->alpha = 40.0f;
    game->RenderBoard();
  });
  EXPECT_FLOAT_EQ(game->board.GetPieceAt(0)->alpha, 40.0f) << "the peek's alpha stays";
  EXPECT_FLOAT_EQ(game->board.GetPieceAt(1)->alpha, 40.0f);
}

TEST_F(Match3Render, TheDrawingCopyRisesTwoPerSecondForEveryCell) {
  if (!eng) GTEST_SKIP();
  Make(BoardText(std::vector<std::string>(8, "01230123")));
  // Runs one frame first so the timer has a delta; the drawing below happens before another frame
  // can change it.
  Frame(16, [] {});
  const float dt = eng->Timer_GetDelta(0);
  game->piecesAlphaDrawn = 100.0f;
  game->piecesAlpha = 100.0f;
  game->RenderBoard();
  // The rise is added once per cell, so it grows with the board: 64 cells * 2 * 0.016 s is about
  // 2.05 for one drawing.
  EXPECT_NEAR(game->piecesAlphaDrawn - 100.0f, 64 * 2 * dt, 0.01f);
  EXPECT_NEAR(64 * 2 / 60.0f, 2.13f, 0.01f) << "about 2.1 a frame at 60 frames a second";
  EXPECT_FLOAT_EQ(game->piecesAlpha, game->piecesAlphaDrawn);

  // With the left button held the pieces alpha keeps its value.
  HoldButton(ENGK_LEFT_MOUSE_BUTTON);
  // 90 differs from the drawn copy, so copying it over would be noticed. The copy itself keeps
  // rising: two drawings at 16 ms give 100 + 2 * 2.048 = 104.096, just above the bound below.
  Frame(16, [&] {
    game->piecesAlpha = 90.0f;
    game->RenderBoard();
  });
  EXPECT_FLOAT_EQ(game->piecesAlpha, 90.0f);
  EXPECT_GT(game->piecesAlphaDrawn, 104.0f);
}

TEST_F(Match3Render, SpendArrowsPointToTheNextPieceOfTheChain) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"00", "00"}));
  game->arrowSpendAnim = GetAnimationManager().CreateInstance("m3_red");
  ASSERT_NE(game->arrowSpendAnim, -1);
  GetAnimationManager().Play(game->arrowSpendAnim, true, false);
  // Right, down, left.
  for (int cell : {0, 1, 3, 2}) game->spendChain.push_back(game->board.GetPieceAt(cell));
  const std::vector<Quad> quads = Quads(DrawFrame([&] { game->RenderBoardExtras(); }));
  ASSERT_EQ(quads.size(), 3u) << "the last piece has no arrow";
  // Cell order: 0 (right), 1 (down), 2 (the last, none), 3 (left).
  const float angles[3] = {0.0f, 1.5707964f, -3.1415927f};
  // The remainder folds the difference into -pi to pi, so a left arrow passes whether its angle is
  // reported as pi or -pi: a difference of 2 pi becomes 0.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(std::remainder(quads[i].angle - angles[i], 6.2831855f), 0.0f, 0.001f) << i;
}

TEST_F(Match3Render, TheGunFollowsThePointerInWholeColumns) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"0123", "1230"}));
  game->playMode = M3_MODE_GUN;
  struct Case {
    float x, gunX;
  };
  // Columns start at 100 and are 64 wide; their centres are 132, 196, 260
  // and 324.
  for (const Case& c : {Case{200, 196}, Case{240, 260}, Case{10, 132}, Case{900, 324}}) {
    // 200 lies in the column from 164 to 228 and 240 in the next one. 10 and 900 are outside the
    // board, which spans 100 to 356, and give the first and last columns.
    MoveMouse(c.x, 300);
    game->RenderGun();
    EXPECT_FLOAT_EQ(game->gunPoint.x, c.gunX) << c.x;
  }
}

TEST_F(Match3Render, TheRightButtonSwallowsTheClick) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"01"}));
  EXPECT_FALSE(game->ConsumesClick());
  HoldButton(ENGK_RIGHT_MOUSE_BUTTON);
  bool swallowed = false;
  // Asked one frame after the press, so the answer must come from the button still being held.
  Frame(16, [&] { swallowed = game->ConsumesClick(); });
  EXPECT_TRUE(swallowed) << "also with an empty cursor";
}

TEST_F(Match3Render, TheBorderTakesThePointerOnlyOnItsOpaquePixels) {
  if (!eng) GTEST_SKIP();
  BoardText b({"01"});
  b.head =
      "<border_spt>spt_chest_closed</border_spt><border_local_position><x>100</x><y>50</y>"
      "</border_local_position>";
  Make(b);
  ASSERT_NE(game->BorderSprite(), nullptr);
  struct Case {
    float x, y;
    bool over;
  };
  // The sprite is 128 x 96 with its corner at 100, 50, so 164, 98 is its middle and 99, 49 is one
  // pixel outside that corner.
  for (const Case& c : {Case{164, 98, true}, Case{99, 49, false}, Case{600, 400, false}}) {
    MoveMouse(c.x, c.y);
    EXPECT_EQ(game->IsOverBorder(), c.over) << c.x << "," << c.y;
  }
  Make(BoardText({"01"}));
  EXPECT_FALSE(game->IsOverBorder()) << "no border sprite";
}

}  // namespace

namespace {

TEST_F(Match3Render, TheTrapShowsOnCollectingCellsWithLayersLeft) {
  if (!eng) GTEST_SKIP();
  // Each cell tests one condition: the first is of type 8 with two layers, the second of type 8
  // with none, and the third has a layer but is of type 1. Only the first meets both.
  Make(BoardText({"000"}, "881", "201"));
  game->trapAnim = GetAnimationManager().CreateInstance("m3_red");
  GetAnimationManager().Play(game->trapAnim, true, false);
  const std::vector<Quad> quads = Quads(DrawFrame([&] { game->RenderBoardExtras(); }));
  ASSERT_EQ(quads.size(), 1u) << "only the first cell has layers left";
  EXPECT_NEAR(quads[0].x + quads[0].w / 2.0f, 132.0f, 1.0f) << "on the first cell's centre";
}

}  // namespace

namespace {

TEST_F(Match3Render, AStretchedPieceAcrossTheEdgeIsDrawnAtBothEnds) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"012"}));
  game->stretchState = 1;
  game->stretchAxis = 1;  // a row
  CMatch3WorldObject* last = game->board.GetPieceAt(2);
  const engVector home = game->CellCentre(2);
  // The last cell spans 228 to 292 with its centre at 260, so the piece now stands at 280 and
  // crosses the edge. One row width of 192 to the left is 88, near the first cell.
  last->position = home + engVector(20, 0);  // dragged 20 units past the right edge
  const std::vector<Quad> quads = Quads(DrawFrame([&] { game->RenderBoardExtras(); }));
  ASSERT_FALSE(quads.empty());
  bool left = false, right = false;
  for (const Quad& q : quads) {
    // The first cell ends at 164 and the last begins at 228, so these bounds tell the two ends of
    // the row apart without fixing the sprite's size.
    if (q.x < 164.0f) left = true;
    if (q.x + q.w > 228.0f) right = true;
  }
  EXPECT_TRUE(left) << "the part that came round to the first cell";
  EXPECT_TRUE(right) << "the part still in its own cell";
  // Coming round is a matter of drawing only; the piece's position must not be wrapped, or the
  // drag would lose its place.
  EXPECT_EQ(last->position, home + engVector(20, 0)) << "the piece stays where the drag put it";
  EXPECT_EQ(last->hideOnce, 1) << "its own drawing skips it this frame";
  EXPECT_EQ(last->showCellEmitter, 0);
}

}  // namespace
