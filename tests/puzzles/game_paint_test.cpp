// The painting: the brush taken up, a pot's colour, an area painted and
// painted again, the clean brush's picture 1 for the touch, the judgement
// only at the drop, the input wait, a restore that changes nothing, and the
// demo's picture (game 74) painted by its solver.
#include "puzzles/game_paint.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/paint_solver.h"

namespace game_paint_cases {

using puzzletest::VectorXml;

const engVector kOrigin(100.0f, 100.0f);
const engVector kBrushHome(200, 0);
const engVector kPotAt(0, 0);
const engVector kAreaAt(100, 0);

std::string PaintText(bool tipped) {
  std::string text = "<TWordsDesc><Puzzle><field_data>" + VectorXml("position", kOrigin) +
                     "</field_data></Puzzle><Sprites_Desc_States>";
  text += "<Sprite><States><action>gp_block</action></States><mutex>2</mutex>" + VectorXml("position", kPotAt) +
          "</Sprite>";
  text += "<Sprite><States><action>gp_block</action><action>gp_block</action><action>gp_block</action></States>"
          "<mutex>100</mutex>" +
          VectorXml("position", kAreaAt) + "<need_state>2</need_state></Sprite>";
  // A clean brush touches with picture 1: here it is the tipped one (a
  // strip at the right edge) or the whole block.
  text += std::string("<Sprite><States><action>gp_block</action><action>") + (tipped ? "gp_tip" : "gp_block") +
          "</action><action>gp_block</action></States><mutex>-1</mutex>" + VectorXml("position", kBrushHome) +
          VectorXml("need_position", kBrushHome) + "</Sprite>";
  return text + "</Sprites_Desc_States></TWordsDesc>";
}

class Paint : public puzzletest::PuzzleTest {
 protected:
  CGamePaint* OpenPaint(bool tipped = false) {
    AddPicture("gp_block", 20, 20, [](int, int) { return 0xFF808080u; });
    AddPicture("gp_tip", 40, 20, [](int x, int) { return x >= 36 ? 0xFF808080u : 0u; });
    CGamePaint* game = FromText<CGamePaint>(67, PaintText(tipped));
    if (game) Idle(36);
    return game;
  }
  // The brush's corner at the point (window-relative to the origin).
  void BrushTo(CGamePaint* game, const engVector& at) {
    HoverAndClick(kOrigin + at + game->grab_offset);
  }
  TSpriteStates& Brush(CGamePaint* game) { return game->Objects()[2]; }
  TSpriteStates& Area(CGamePaint* game) { return game->Objects()[1]; }
};

TEST_F(Paint, AreasTakeTheBrushsColourAnyNumberOfTimesButOnlyTheDropJudges) {
  if (!eng) GTEST_SKIP();
  CGamePaint* game = OpenPaint();
  ASSERT_NE(game, nullptr) << Log();
  HoverAndClick(kOrigin + kBrushHome + engVector(5, 5));
  ASSERT_EQ(game->play_state, CGamePaint::kCarrying);
  EXPECT_EQ(game->grab_offset, engVector(5, 5));
  EXPECT_FALSE(game->IsActive(Brush(game)));

  BrushTo(game, kAreaAt);
  EXPECT_EQ(Area(game).spriteIndex, 0) << "a clean brush paints colour 0";
  BrushTo(game, kPotAt);
  EXPECT_EQ(Brush(game).spriteIndex, 2);
  BrushTo(game, kAreaAt);
  EXPECT_EQ(Area(game).spriteIndex, 2);
  EXPECT_FALSE(game->IsSolved()) << "not before the drop";
  Tick(0.02f);
  EXPECT_FALSE(game->IsSolved());

  // Down on nothing: home, clean, judged.
  BrushTo(game, engVector(300, 100));
  EXPECT_EQ(game->play_state, CGamePaint::kIdle);
  EXPECT_EQ(Brush(game).position, kBrushHome);
  EXPECT_EQ(Brush(game).spriteIndex, 0);
  EXPECT_TRUE(game->IsActive(Brush(game)));
  EXPECT_TRUE(game->IsSolved());

  // Painted over with colour 0 and judged again.
  HoverAndClick(kOrigin + kBrushHome + engVector(5, 5));
  BrushTo(game, kAreaAt);
  BrushTo(game, engVector(300, 100));
  EXPECT_EQ(Area(game).spriteIndex, 0);
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Paint, ACleanBrushTouchesWithItsPictureOne) {
  if (!eng) GTEST_SKIP();
  CGamePaint* game = OpenPaint(true);
  ASSERT_NE(game, nullptr) << Log();
  HoverAndClick(kOrigin + kBrushHome + engVector(5, 5));
  ASSERT_EQ(game->play_state, CGamePaint::kCarrying);
  // Here picture 0 would lie left of the pot, but picture 1's strip at its
  // right edge reaches into it: the clean brush takes the colour.
  BrushTo(game, kPotAt + engVector(-30, 0));
  EXPECT_EQ(game->play_state, CGamePaint::kCarrying);
  EXPECT_EQ(Brush(game).spriteIndex, 2);
  // Loaded, the brush touches with its own picture (the block): nothing.
  BrushTo(game, kPotAt + engVector(-30, 0));
  EXPECT_EQ(game->play_state, CGamePaint::kIdle);
}

TEST_F(Paint, InputWaitsAfterTheLoadAndARestoreChangesNothing) {
  if (!eng) GTEST_SKIP();
  AddPicture("gp_block", 20, 20, [](int, int) { return 0xFF808080u; });
  CGamePaint* game = FromText<CGamePaint>(67, PaintText(false));
  ASSERT_NE(game, nullptr) << Log();
  HoverAndClick(kOrigin + kBrushHome + engVector(5, 5));
  EXPECT_EQ(game->play_state, CGamePaint::kIdle) << "within 700 ms";
  Area(game).position = engVector(50, 50);
  EXPECT_TRUE(game->LoadState("<?xml version=\"1.0\" ?><Serialize><eng_vec_array size=\"1\"><eng_vector><x>7</x>"
                              "<y>7</y></eng_vector></eng_vec_array></Serialize>"));
  EXPECT_EQ(Area(game).position, engVector(50, 50));
  EXPECT_EQ(game->Objects()[0].position, kPotAt);
  EXPECT_FALSE(game->LoadState("<Other/>"));
}

TEST_F(Paint, TheSolverPaintsTheDemoPicture) {
  if (!eng) GTEST_SKIP();
  CGamePaint* game = OpenDemo<CGamePaint>(74);
  ASSERT_NE(game, nullptr) << Log();
  solve::PaintSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace game_paint_cases
