// The palette flowers: a flower pressed only with its colour on the
// palette (and one of -1, -1 with nothing selected), the stages in order,
// a flower out of turn leaving its stage, later stages held down, the
// first missing stage number solving, a restore that goes on without the
// done flowers, and the demo's flowers (game 72) played by their solver.
#include "puzzles/palette_flower.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/palette.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/palette_flowers_solver.h"

namespace palette_flower_cases {

using puzzletest::VectorXml;

class PaletteProfile : public findtest::ProfileInventory {
 public:
  TPaletteProgress* GetPaletteProgress() override { return &palette; }
  TPaletteProgress palette{true, true, {1}, {1}};
};

class PaletteGameHooks : public IPlayHooks {
 public:
  bool IsPaletteMiniGameOpen() override { return true; }
};

const engVector kOrigin(100.0f, 100.0f);

// Flowers a, b (stage 0), c (stage 2: stage 1 is missing), each 20 wide,
// 40 apart; d of stage 0 wants nothing selected when asked.
std::string FlowersText(bool withNothingFlower) {
  std::string text = "<TWordsDesc><Puzzle><field_data>" + VectorXml("position", kOrigin) +
                     "</field_data></Puzzle><Sprites_Desc_States>";
  const int stages[] = {0, 0, 2};
  for (int i = 0; i < 3; ++i)
    text += "<Sprite><States><action>pf_block</action></States><mutex>" + std::to_string(stages[i]) +
            "</mutex><brush>1</brush><paint>1</paint>" + VectorXml("position", engVector(40.0f * i, 0)) +
            "<press_sound>petal</press_sound></Sprite>";
  if (withNothingFlower)
    text += "<Sprite><States><action>pf_block</action></States><mutex>0</mutex><brush>-1</brush><paint>-1</paint>" +
            VectorXml("position", engVector(120, 0)) + "</Sprite>";
  return text + "</Sprites_Desc_States><type_no_demo>1</type_no_demo></TWordsDesc>";
}

class PaletteFlower : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    SetProfileService(&profile);
    SetPlayHooks(&hooks);
    pageInput = true;
  }
  void TearDown() override {
    SetPlayHooks(nullptr);
    SetProfileService(&inventory);
    PuzzleTest::TearDown();
  }
  CPaletteFlower* OpenFlowers(bool withNothingFlower = false) {
    AddPicture("pf_block", 20, 20, [](int, int) { return 0xFF808080u; });
    CPaletteFlower* game = FromText<CPaletteFlower>(44, FlowersText(withNothingFlower));
    palette = solve::PlayPagePalette();
    if (game) Idle(3);  // past the (skipped) demonstration
    return game && palette ? game : nullptr;
  }
  // A press of flower i with the palette as it is, once its look has
  // settled; then frames until the press has run out.
  void PressFlower(CPaletteFlower* game, int i) {
    TSpriteStates& flower = game->Objects()[static_cast<size_t>(i)];
    StepUntil([&] { return flower.alpha >= 255.0f; });
    HoverAndClick(kOrigin + flower.position + engVector(10, 10));
    StepUntil([&] { return flower.interactionState != 2 && flower.interactionState != 1; }, 40);
    Step(engVector(5, 5), false);
  }
  int State(CPaletteFlower* game, int i) { return game->Objects()[static_cast<size_t>(i)].interactionState; }
  // The palette's selection set as a brush dipped on it leaves it (none for
  // -1).
  void Select(int brush, int paint) {
    palette->selectedBrush = brush == -1 ? nullptr : palette->FindBrush(brush);
    palette->selectedPaint = paint == -1 ? nullptr : palette->FindPaint(paint);
    if (palette->selectedBrush && palette->selectedPaint) palette->state = CXPalette::kPaintedBrush;
  }

  PaletteProfile profile;
  PaletteGameHooks hooks;
  CXPalette* palette = nullptr;
};

TEST_F(PaletteFlower, FlowersTakeTheirColourInOrderAndTheFirstMissingStageSolves) {
  if (!eng) GTEST_SKIP();
  CPaletteFlower* game = OpenFlowers();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->expected, (std::vector<int>{0, 1}));
  EXPECT_EQ(State(game, 2), 2) << "a later stage waits pressed";

  PressFlower(game, 0);
  EXPECT_TRUE(game->pressed.empty()) << "nothing selected on the palette";
  EXPECT_EQ(State(game, 0), 0);

  Select(1, 1);
  Idle(30);
  EXPECT_TRUE(game->pressed.empty()) << "the waiting flower is never let go";
  EXPECT_EQ(State(game, 2), 2);

  PressFlower(game, 0);
  EXPECT_EQ(game->pressed, std::vector<int>{0});
  EXPECT_EQ(State(game, 0), 3);
  EXPECT_EQ(Played("petal"), 1);
  EXPECT_FALSE(game->IsSolved());
  PressFlower(game, 1);
  EXPECT_EQ(game->stage, 1);
  EXPECT_TRUE(game->expected.empty());
  EXPECT_EQ(State(game, 1), 3);
  EXPECT_TRUE(game->IsSolved()) << "no flower carries stage 1: stage 2 is never reached";
  Idle(5);
  EXPECT_EQ(game->stage, 1);
  EXPECT_EQ(State(game, 2), 2);
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(PaletteFlower, AFlowerOutOfTurnLeavesItsStage) {
  if (!eng) GTEST_SKIP();
  CPaletteFlower* game = OpenFlowers();
  ASSERT_NE(game, nullptr) << Log();
  Select(1, 1);
  PressFlower(game, 1);
  EXPECT_EQ(State(game, 1), 3) << "done, and out of the stage";
  EXPECT_EQ(game->expected, std::vector<int>{0});
  EXPECT_TRUE(game->pressed.empty());
  PressFlower(game, 0);
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(PaletteFlower, AFlowerOfMinusOnesWantsNothingSelected) {
  if (!eng) GTEST_SKIP();
  CPaletteFlower* game = OpenFlowers(true);
  ASSERT_NE(game, nullptr) << Log();
  PressFlower(game, 0);
  EXPECT_TRUE(game->pressed.empty());
  // Flower 3 is expected last; pressed first it is out of turn, but it is
  // pressed at all.
  PressFlower(game, 3);
  EXPECT_EQ(State(game, 3), 3);
  EXPECT_EQ(game->expected, (std::vector<int>{0, 1}));
}

TEST_F(PaletteFlower, ARestoreGoesOnWithoutTheDoneFlowersAndABadSaveChangesNothing) {
  if (!eng) GTEST_SKIP();
  CPaletteFlower* game = OpenFlowers();
  ASSERT_NE(game, nullptr) << Log();
  Select(1, 1);
  PressFlower(game, 0);
  const std::string saved = game->SaveState();

  CPaletteFlower* again = FromText<CPaletteFlower>(44, FlowersText(false));
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->LoadState("<Serialize><current>x</current></Serialize>"));
  EXPECT_FALSE(again->LoadState(nullptr));
  EXPECT_EQ(again->stage, 0);
  EXPECT_FALSE(again->restored);
  ASSERT_TRUE(again->LoadState(saved.c_str()));
  EXPECT_TRUE(again->restored);
  EXPECT_EQ(State(again, 0), 3);
  EXPECT_TRUE(again->pressed.empty());
  EXPECT_EQ(again->expected, std::vector<int>{1});
  again->Init();
  EXPECT_EQ(State(again, 0), 3) << "Init keeps the restored states";
  Idle(3);
  PressFlower(again, 1);
  EXPECT_EQ(again->stage, 1);
  EXPECT_TRUE(again->IsSolved());
}

TEST_F(PaletteFlower, TheSolverPlaysTheDemoFlowersAfterTheirDemonstration) {
  if (!eng) GTEST_SKIP();
  CPaletteFlower* game = OpenDemo<CPaletteFlower>(72);
  palette = solve::PlayPagePalette();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_NE(palette, nullptr);
  solve::PaletteFlowersSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_EQ(game->stage, 2);
}

}  // namespace palette_flower_cases
