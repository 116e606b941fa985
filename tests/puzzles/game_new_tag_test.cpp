// The sliding tiles: the demo's board (game 38) and its drawing, the hole's
// neighbours, the input wait, the shuffle, the saved board, the glide's
// speed, the bad descriptions, and the board slid home by the solver.
#include "puzzles/game_new_tag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "services/play_hooks.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/sliding_solver.h"
#include "tests/puzzles/solvers/tile_board_reading.h"

namespace {

constexpr int kSlots = 16;

std::vector<int> Identity(int n) {
  std::vector<int> numbers;
  for (int i = 0; i < n; ++i) numbers.push_back(i);
  return numbers;
}

// The solved board with the hole moved to slot h.
std::vector<int> HoleAt(int h) {
  std::vector<int> numbers = Identity(kSlots);
  std::swap(numbers[static_cast<size_t>(h)], numbers[15]);
  return numbers;
}

using solve::PieceListText;

std::vector<int> Numbers(const CGameNewTag* game) { return solve::PieceNumbers(*game); }

// A grid description over the test's pictures "pic_home", "pic_away" and
// "pic_over" (or the names given).
std::string GridText(int columns, int rows, const std::string& home = "pic_home") {
  return "<TWordsDesc><Puzzle><field_data><width>" + std::to_string(columns) + "</width><height>" +
         std::to_string(rows) +
         "</height><position><x>100</x><y>50</y></position></field_data><inactive_image>" + home +
         "</inactive_image><active_image>pic_away</active_image><over_image>pic_over</over_image></Puzzle>"
         "</TWordsDesc>";
}

class Tiles : public puzzletest::PuzzleTest {
 protected:
  CGameNewTag* OpenTiles() { return OpenDemo<CGameNewTag>(38); }
  engVector Centre(const CGameNewTag* game, int slot) { return solve::SlotMiddle(*game, slot); }
  void PressSlot(CGameNewTag* game, int slot) { HoverAndClick(Centre(game, slot)); }
  // Past the wait that follows the load.
  void PastTheWait() { Idle(16); }
  void Settle(CGameNewTag* game) {
    StepUntil([&] { return game->move_state == CTileBoardGame::kIdle; }, 100);
  }
};

TEST_F(Tiles, TheDemoBoardIsCutFromThePictureStartsShuffledAndNeverDrawsTheHole) {
  if (!eng) GTEST_SKIP();
  CGameNewTag* game = OpenTiles();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->cells.size(), 16u) << Log();
  EXPECT_EQ(game->columns, 4);
  EXPECT_EQ(game->rows, 4);
  EXPECT_EQ(game->cell_width, 96u);
  EXPECT_EQ(game->cell_height, 96u);
  const engVector origin = game->desc.Puzzle.field_data.position;
  for (int s = 0; s < kSlots; ++s) {
    const TTileCell& cell = game->cells[static_cast<size_t>(s)];
    SCOPED_TRACE(s);
    EXPECT_EQ(cell.slot, s);
    EXPECT_EQ(cell.position, origin + engVector(96.0f * (s % 4), 96.0f * (s / 4)));
    ASSERT_EQ(cell.images.size(), 3u);
    // The piece's pictures are cut where the piece belongs, whatever slot.
    EXPECT_EQ(cell.images[TILE_LOOK_HOME]->texX, 96.0f * (cell.number % 4));
    EXPECT_EQ(cell.images[TILE_LOOK_HOME]->texY, 96.0f * (cell.number / 4));
    EXPECT_EQ(cell.imageIndex, cell.number == s ? TILE_LOOK_HOME : TILE_LOOK_AWAY);
  }
  EXPECT_FALSE(game->AllInPlace());
  EXPECT_FALSE(game->IsSolved());

  GameFadeAlpha = 255.0f;
  int hole = -1;
  ASSERT_TRUE(game->FindHole(&hole));
  const std::vector<puzzletest::DrawnQuad> quads = Quads([&] { game->Render(); });
  ASSERT_EQ(quads.size(), 15u) << "every piece but the hole";
  for (const puzzletest::DrawnQuad& quad : quads) {
    EXPECT_FALSE(quad.left == game->cells[static_cast<size_t>(hole)].position.x &&
                 quad.top == game->cells[static_cast<size_t>(hole)].position.y);
    EXPECT_EQ(quad.colour, 0xFFFFFFFFu);
  }
}

TEST_F(Tiles, APieceSlidesOnlyFromBesideTheHoleInItsRowOrColumn) {
  if (!eng) GTEST_SKIP();
  CGameNewTag* game = OpenTiles();
  ASSERT_NE(game, nullptr) << Log();
  PastTheWait();
  struct Case {
    int hole, pressed;
    bool slides;
  };
  const Case cases[] = {
      {4, 3, false},   {3, 4, false},   // the end of one row and the start of the next
      {15, 11, true},  {15, 14, true},  // above and beside
      {4, 5, true},    {4, 0, true},   {4, 8, true}, {15, 10, false},  // diagonal
      {15, 15, false},                                                 // the hole itself
      {15, 13, false},                                                 // two away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hole " << c.hole << ", press " << c.pressed);
    ASSERT_TRUE(game->LoadState(PieceListText(HoleAt(c.hole)).c_str()));
    EXPECT_EQ(game->IsNextToHole(c.pressed), c.slides);
    PressSlot(game, c.pressed);
    EXPECT_EQ(game->move_state, c.slides ? CTileBoardGame::kMoving : CTileBoardGame::kIdle);
    Settle(game);
    std::vector<int> expected = HoleAt(c.hole);
    if (c.slides) std::swap(expected[static_cast<size_t>(c.hole)], expected[static_cast<size_t>(c.pressed)]);
    EXPECT_EQ(Numbers(game), expected);
    EXPECT_EQ(game->first, -1);
    EXPECT_EQ(game->second, -1);
  }
}

TEST_F(Tiles, InputAndTheHintButtonWaitThreeHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  FindHintButton();
  ASSERT_NE(HintButton, nullptr);
  for (const int sinceLoad : {299, 301}) {
    SCOPED_TRACE(sinceLoad);
    CGameNewTag* game = OpenTiles();
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_TRUE(game->LoadState(PieceListText(HoleAt(15)).c_str()));
    SetHintButtonState(0);
    Step(Centre(game, 14), false);
    game->loaded_at = puzzle_input::NowMs() + 20 - sinceLoad;
    Step(Centre(game, 14), true);
    const bool waited = sinceLoad < 300;
    EXPECT_EQ(game->move_state, waited ? CTileBoardGame::kIdle : CTileBoardGame::kMoving);
    EXPECT_EQ(GetHintButtonState(), waited ? 0 : 4) << "not updated while input waits";
    Step(Centre(game, 14), false);
  }
  HintButton = nullptr;  // the page goes with the test
}

TEST_F(Tiles, ThreeHundredShufflesAreNeverSolvedAndAlwaysSolvable) {
  if (!eng) GTEST_SKIP();
  CGameNewTag* game = OpenTiles();
  ASSERT_NE(game, nullptr) << Log();
  for (int seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    ASSERT_TRUE(game->LoadState(PieceListText(Identity(kSlots)).c_str()));
    eng->Random_Seed(seed);
    game->Shuffle();
    const std::vector<int> numbers = Numbers(game);
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, Identity(kSlots));
    EXPECT_FALSE(game->AllInPlace());
    EXPECT_TRUE(solve::IsSolvable(numbers, 4, kHolePiece));
  }
}

TEST_F(Tiles, ASavedBoardIsTakenOnlyWhenItHoldsEachPieceOnce) {
  if (!eng) GTEST_SKIP();
  std::vector<int> valid = HoleAt(5);
  std::swap(valid[0], valid[1]);
  std::vector<int> longer = valid;
  longer.push_back(3);
  std::vector<int> shorter(valid.begin(), valid.end() - 1);
  std::vector<int> beyond = valid;
  beyond[2] = 16;
  std::vector<int> twice = valid;
  twice[2] = 0;
  struct Case {
    const char* what;
    std::string text;
    bool taken;
  };
  const Case cases[] = {
      {"every piece once", PieceListText(valid), true},
      {"surplus entries", PieceListText(longer), true},
      {"one short", PieceListText(shorter), false},
      {"a piece 16", PieceListText(beyond), false},
      {"a piece twice", PieceListText(twice), false},
      {"damaged", "<Serialize><int_array", false},
      {"foreign", "<?xml version=\"1.0\" ?><serialize><int_array size=\"0\"/></serialize>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGameNewTag* game = OpenTiles();
    ASSERT_NE(game, nullptr) << Log();
    const size_t logBefore = Log().size();
    EXPECT_EQ(game->LoadState(c.text.c_str()), c.taken);
    const std::vector<int> numbers = Numbers(game);
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, Identity(kSlots)) << "every piece once, whatever the text";
    if (c.taken) {
      EXPECT_EQ(numbers, valid);
    } else {
      EXPECT_NE(Log().find("the puzzle starts afresh", logBefore), std::string::npos) << "logged";
      EXPECT_FALSE(game->AllInPlace()) << "shuffled afresh";
    }
    for (int s = 0; s < kSlots; ++s) {
      const TTileCell& cell = game->cells[static_cast<size_t>(s)];
      EXPECT_EQ(cell.slot, s);
      EXPECT_EQ(cell.position,
                game->desc.Puzzle.field_data.position + engVector(96.0f * (s % 4), 96.0f * (s / 4)));
      EXPECT_EQ(cell.images[TILE_LOOK_HOME]->texX, 96.0f * (cell.number % 4))
          << "the piece keeps its pictures";
      EXPECT_EQ(cell.imageIndex, cell.number == s ? TILE_LOOK_HOME : TILE_LOOK_AWAY);
    }
  }

  // A game's own save restores its board in the next game.
  CGameNewTag* first = OpenTiles();
  CGameNewTag* second = OpenTiles();
  ASSERT_NE(second, nullptr);
  const std::string saved = first->SaveState();
  ASSERT_TRUE(second->LoadState(saved.c_str()));
  EXPECT_EQ(Numbers(second), Numbers(first));
  EXPECT_EQ(second->SaveState(), saved);
}

TEST_F(Tiles, TheGlideMovesStepPerUpdateAtSixtyUpdatesASecondAndDrawsLast) {
  if (!eng) GTEST_SKIP();
  GameFadeAlpha = 255.0f;
  for (const float step : {0.0f, 150.0f, 300.0f}) {
    SCOPED_TRACE(step);
    CGameNewTag* game = OpenTiles();
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_TRUE(game->LoadState(PieceListText(HoleAt(15)).c_str()));
    game->desc.step = step;
    PastTheWait();
    PressSlot(game, 14);
    ASSERT_EQ(game->move_state, CTileBoardGame::kMoving);
    const engVector before = game->cells[14].position;
    Tick(1.0f / 60);  // a frame of 17 ms
    const float speed = step == 0.0f ? 150.0f : step;
    // Speeds reach the motion per update at 60 a second; it moves 333 a
    // second for each unit.
    EXPECT_NEAR(game->cells[14].position.x - before.x, speed / 60.0f * 333.0f * 0.017f, 0.01f);
    const std::vector<puzzletest::DrawnQuad> quads = Quads([&] { game->Render(); });
    ASSERT_EQ(quads.size(), 16u) << "the gliding piece twice, the hole never";
    EXPECT_FLOAT_EQ(quads.back().left, game->cells[14].position.x) << "the gliding piece last";
    Settle(game);
    EXPECT_EQ(game->cells[15].number, 14);
  }
}

TEST_F(Tiles, WithoutItsPictureThereIsNoBoardAndWithoutPiece15NoMove) {
  if (!eng) GTEST_SKIP();
  AddPicture("pic_home", 90, 90, [](int, int) { return 0xFF808080u; });
  AddPicture("pic_away", 90, 90, [](int, int) { return 0xFF404040u; });
  AddPicture("pic_over", 90, 90, [](int, int) { return 0xFFFFFF00u; });

  CGameNewTag* bare = FromText<CGameNewTag>(57, GridText(4, 4, "no_such_picture"));
  ASSERT_NE(bare, nullptr) << Log();
  EXPECT_TRUE(bare->cells.empty());
  EXPECT_NE(Log().find("no picture \"no_such_picture\""), std::string::npos) << Log();
  Idle(20);
  EXPECT_FALSE(bare->IsSolved());

  CGameNewTag* small = FromText<CGameNewTag>(57, GridText(3, 3));
  ASSERT_NE(small, nullptr) << Log();
  ASSERT_EQ(small->cells.size(), 9u);
  EXPECT_EQ(small->cell_width, 30u);
  EXPECT_NE(Log().find("has no piece 15"), std::string::npos) << Log();
  EXPECT_TRUE(small->AllInPlace()) << "nothing can shuffle it";
  PastTheWait();
  for (int s = 0; s < 9; ++s) {
    HoverAndClick(Centre(small, s));
    EXPECT_EQ(small->move_state, CTileBoardGame::kIdle) << s;
  }
}

TEST_F(Tiles, TheSolverSlidesTheDemoBoardHomeAndTheWindowHearsOfIt) {
  if (!eng) GTEST_SKIP();
  eng->Random_Seed(38);
  CGameNewTag* game = OpenTiles();
  ASSERT_NE(game, nullptr) << Log();
  solve::TilesSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_TRUE(game->AllInPlace());
}

}  // namespace
