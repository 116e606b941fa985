// The flower (game 45 of the demo) with the play page's palette: the order
// round a flower, a wrong petal and its look's 500 ms, the exit area of a
// window game, a restored game and saves that do not fit, clicks without a
// tool, parts without every look, and the demo played to its end by its
// solver with a brush and a paint in the profile.
#include "puzzles/flower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/palette.h"
#include "minigames/template_puzzle_input.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/flower_solver.h"
#include "world/dialog_services.h"

namespace {

// The profile as the room's palette actions leave it: the palette made,
// brush 1 and paint 1 collected.
class PaletteProfile : public findtest::ProfileInventory {
 public:
  TPaletteProgress* GetPaletteProgress() override { return &palette; }
  TPaletteProgress palette{true, true, {1}, {1}};
};

// A "palette_on" game runs in the window: the palette is big.
class PaletteGameHooks : public IPlayHooks {
 public:
  bool IsPaletteMiniGameOpen() override { return true; }
};

class ShownHints : public test::FakeDialogServices {
 public:
  bool ShowObjectHint(const std::string& name) override {
    shown.push_back(name);
    return true;
  }
  std::vector<std::string> shown;
};

CGameController* gTestController = nullptr;
CGameController* TestController() { return gTestController; }

class Flower : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    SetProfileService(&profile);
    SetPlayHooks(&hooks);
    SetDialogServices(&hints);
    pageInput = true;
  }
  void TearDown() override {
    SetDialogServices(&dialogs);
    SetPlayHooks(nullptr);
    SetProfileService(&inventory);
    PuzzleTest::TearDown();
  }

  CFlower* OpenFlower() {
    CFlower* flower = OpenDemo<CFlower>(45);
    palette = solve::PlayPagePalette();
    return flower && palette ? flower : nullptr;
  }
  // The solver's moves on the palette until a painted brush is carried.
  bool TakePaintedBrush(CFlower* flower) {
    solve::FlowerSolver solver;
    for (int i = 0; i < 4 && palette->state != CXPalette::kPaintedBrush; ++i) solver.Next(flower, *this);
    Idle(1);
    return palette->state == CXPalette::kPaintedBrush && flower->carrying;
  }
  static TSpriteStates* Part(CFlower* flower, int mutex, int sequence) {
    for (TSpriteStates& o : flower->Objects())
      if (o.mutex == mutex && o.sequence == sequence) return &o;
    return nullptr;
  }
  // The brush brought down on the part.
  void Touch(CFlower* flower, TSpriteStates* part) {
    engVector at;
    ASSERT_TRUE(solve::FlowerSolver::PointerFor(*flower, *palette, part, &at));
    static_cast<solve::Hand&>(*this).Click(at);
  }
  // The brush held away from every petal.
  void HoldAway() { Step(engVector(520.0f, 400.0f), false); }

  PaletteProfile profile;
  PaletteGameHooks hooks;
  ShownHints hints;
  CXPalette* palette = nullptr;
};

TEST_F(Flower, TheOrderGoesUpRoundTheFlowerFromAnyPartAndWrapsToTheFirst) {
  if (!eng) GTEST_SKIP();
  CFlower* flower = OpenFlower();
  ASSERT_NE(flower, nullptr) << Log();
  EXPECT_EQ(flower->CountFlowerParts(0), 5);
  EXPECT_EQ(flower->CountFlowerParts(1), 6);
  struct Case {
    int flower;
    std::vector<int> sequences;
    bool valid;
  };
  const Case cases[] = {
      {0, {2, 3, 4}, true},       // from the middle of the cycle
      {0, {3, 4, 0, 1}, true},    // past the highest to 0
      {1, {5, 0}, true},          // 5 then 0 on six parts
      {0, {0, 1, 2, 3, 4}, true}, {0, {3, 2}, false},  // downward
      {0, {1, 1}, false},                              // a part twice
      {0, {1, 3}, false},                              // one left out
      {0, {}, false},
  };
  for (const Case& c : cases) {
    std::vector<TSpriteStates*> parts;
    for (int s : c.sequences) parts.push_back(Part(flower, c.flower, s));
    EXPECT_EQ(flower->IsTreatedOrderValid(parts, c.flower), c.valid)
        << "flower " << c.flower << ", " << testing::PrintToString(c.sequences);
  }
}

TEST_F(Flower, AWrongPartIsMarkedFiveHundredMillisecondsAndTheFlowerStartsOver) {
  if (!eng) GTEST_SKIP();
  CFlower* flower = OpenFlower();
  ASSERT_NE(flower, nullptr) << Log();
  ASSERT_TRUE(TakePaintedBrush(flower)) << palette->state;
  TSpriteStates* first = Part(flower, 0, 3);
  TSpriteStates* wrong = Part(flower, 0, 0);
  Touch(flower, first);
  EXPECT_TRUE(CFlower::Shows(*first, CFlower::kTreated));
  ASSERT_EQ(flower->treated, std::vector<TSpriteStates*>{first});
  Touch(flower, wrong);
  EXPECT_TRUE(CFlower::Shows(*wrong, CFlower::kWrong));
  EXPECT_TRUE(CFlower::Shows(*first, CFlower::kNormal)) << "the flower starts over";
  EXPECT_TRUE(flower->treated.empty());
  ASSERT_NE(flower->error_time, 0u);
  EXPECT_EQ(flower->current_flower, 0);

  HoldAway();
  // Frames of up to 20 ms to exactly 500 ms after the wrong part.
  for (uint32_t since = 0; (since = puzzle_input::NowMs() - flower->error_time) < 500u;)
    Tick(static_cast<float>(std::min(20u, 500u - since)) / 1000.0f);
  ASSERT_EQ(puzzle_input::NowMs() - flower->error_time, 500u);
  EXPECT_TRUE(CFlower::Shows(*wrong, CFlower::kWrong)) << "500 ms is not more than 500";
  Tick(0.001f);
  EXPECT_TRUE(CFlower::Shows(*wrong, CFlower::kNormal));
  EXPECT_EQ(flower->error_time, 0u);

  // The same part again begins a new round.
  Touch(flower, wrong);
  EXPECT_TRUE(CFlower::Shows(*wrong, CFlower::kTreated));
}

TEST_F(Flower, OverAWindowGamesExitAreaTheBrushIsHiddenAndNothingIsPlaced) {
  if (!eng) GTEST_SKIP();
  CFlower* flower = OpenFlower();
  ASSERT_NE(flower, nullptr) << Log();
  ASSERT_TRUE(TakePaintedBrush(flower));
  // The controller's window list holds the flower, whose record names an
  // exit area covering the first flower.
  AddPicture("exit_mask", 200, 200, [](int, int) { return 0xFF000000u; });
  CEngResourceManager* resources = gWorldObjectRegistry.MapResources();
  SetSceneResourceList(resources, [](CEngResourceManager*) {});
  TGame& record = KeepRecord(*Description(45));
  record.mask_exit = "exit_mask";
  record.mask_exit_pos = engVector(300.0f, 120.0f);
  auto controller = std::make_unique<CGameController>();
  gTestController = controller.get();
  SetGameControllerAccessor(&TestController);
  CurrentGameDesc = Description(0);
  CurrentGame = flower;
  flower->SetDesc(&record);
  controller->WindowList()[45] = CGameController::TWindowSlot{&record, flower};

  TSpriteStates* part = Part(flower, 0, 2);
  engVector at;
  ASSERT_TRUE(solve::FlowerSolver::PointerFor(*flower, *palette, part, &at));
  ASSERT_TRUE(at.x >= 300.0f && at.x < 500.0f && at.y >= 120.0f && at.y < 320.0f) << at.x << ", " << at.y;
  static_cast<solve::Hand&>(*this).Click(at);
  EXPECT_FALSE(palette->drawCarriedBrush);
  EXPECT_FALSE(CFlower::Shows(*part, CFlower::kTreated));
  EXPECT_TRUE(flower->treated.empty());

  // Away from it the brush shows again and places.
  record.mask_exit_pos = engVector(800.0f, 500.0f);
  static_cast<solve::Hand&>(*this).Click(at);
  EXPECT_TRUE(palette->drawCarriedBrush);
  EXPECT_TRUE(CFlower::Shows(*part, CFlower::kTreated));

  controller->WindowList().clear();
  CurrentGame = nullptr;
  CurrentGameDesc = nullptr;
  SetGameControllerAccessor(nullptr);
  controller.reset();
  SetSceneResourceList(nullptr, nullptr);
}

TEST_F(Flower, ARestoredGameRebuildsTheTreatedPartsAndSavesThatDoNotFitChangeNothing) {
  if (!eng) GTEST_SKIP();
  CFlower* flower = OpenFlower();
  ASSERT_NE(flower, nullptr) << Log();
  ASSERT_TRUE(TakePaintedBrush(flower));
  for (int s : {3, 4, 0}) Touch(flower, Part(flower, 0, s));
  ASSERT_EQ(flower->treated.size(), 3u);
  const std::string saved = flower->SaveState();

  CFlower* again = OpenFlower();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(TakePaintedBrush(again));
  std::vector<TSpriteFlower> records;
  ASSERT_TRUE(ReadMiniGameState(saved, &records));
  ASSERT_EQ(records.size(), 11u) << "one per part";
  EXPECT_EQ(records[0].coormove, 0) << "part 3 is the flower's first in the description";
  EXPECT_EQ(records[0].spt_number, CFlower::kTreated);
  EXPECT_EQ(records[0].spt_name, "spt_flower_p4_treated");

  // Damaged, a flower that is none, a look the part lacks: refused.
  std::vector<TSpriteFlower> noFlower = records, noLook = records;
  noFlower[2].activflower = 3;
  noLook[1].spt_number = 6;
  for (const std::string& bad : {std::string("<Serialize><level_sprite>"), WriteMiniGameState(noFlower),
                                 WriteMiniGameState(noLook)}) {
    EXPECT_FALSE(again->LoadState(bad.c_str()));
    EXPECT_TRUE(again->treated.empty());
    EXPECT_TRUE(CFlower::Shows(*Part(again, 0, 3), CFlower::kNormal));
    EXPECT_EQ(palette->state, CXPalette::kPaintedBrush) << "nothing changed";
  }

  ASSERT_TRUE(again->LoadState(saved.c_str()));
  EXPECT_EQ(again->treated,
            (std::vector<TSpriteStates*>{Part(again, 0, 3), Part(again, 0, 4), Part(again, 0, 0)}));
  EXPECT_TRUE(CFlower::Shows(*Part(again, 0, 4), CFlower::kTreated));
  EXPECT_EQ(palette->selectedPaint, nullptr) << "the palette lets go";
  EXPECT_EQ(palette->state, CXPalette::kIdle);
  // The round goes on where it stopped.
  ASSERT_TRUE(TakePaintedBrush(again));
  Touch(again, Part(again, 0, 1));
  EXPECT_EQ(again->treated.size(), 4u);
  EXPECT_TRUE(CFlower::Shows(*Part(again, 0, 1), CFlower::kTreated));
}

TEST_F(Flower, WithoutATakenToolAClickOnAPartShowsItsHint) {
  if (!eng) GTEST_SKIP();
  CFlower* flower = OpenFlower();
  ASSERT_NE(flower, nullptr) << Log();
  TSpriteStates* part = Part(flower, 1, 2);
  HoverAndClick(part->position + engVector(22.0f, 22.0f));
  EXPECT_EQ(hints.shown, std::vector<std::string>{part->dialog});
  EXPECT_FALSE(CFlower::Shows(*part, CFlower::kTreated));
}

TEST_F(Flower, PartsWithoutEverySixLooksTakeNoBrush) {
  if (!eng) GTEST_SKIP();
  AddPicture("petal", 44, 44, [](int, int) { return 0xFFE0A0B0u; });
  std::string text = "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data></Puzzle>"
                     "<Sprites_Desc_States>";
  for (int s = 0; s < 2; ++s)
    text += "<Sprite><States><action>petal</action><action>petal</action><action>petal</action><action>petal"
            "</action><action>petal</action></States><mutex>0</mutex><sequence>" +
            std::to_string(s) + "</sequence><position><x>" + std::to_string(400 + 120 * s) +
            "</x><y>200</y></position></Sprite>";
  auto* flower = FromText<CFlower>(46, text + "</Sprites_Desc_States></TWordsDesc>");
  palette = solve::PlayPagePalette();
  ASSERT_TRUE(flower && palette) << Log();
  ASSERT_TRUE(TakePaintedBrush(flower));
  Touch(flower, &flower->Objects()[0]);
  EXPECT_TRUE(flower->treated.empty());
}

TEST_F(Flower, TheSolverTakesABrushAndPaintFromTheProfileAndPaintsBothFlowers) {
  if (!eng) GTEST_SKIP();
  CFlower* flower = OpenFlower();
  ASSERT_NE(flower, nullptr) << Log();
  solve::FlowerSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, flower));
  EXPECT_EQ(flower->current_flower, 2);
  for (const TSpriteStates& o : flower->Objects()) {
    if (CFlower::IsPart(o)) {
      EXPECT_TRUE(CFlower::Shows(o, CFlower::kComplete)) << o.mutex << " " << o.sequence;
    }
  }
}

}  // namespace
