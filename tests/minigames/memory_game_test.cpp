// The memory pairs: the board of world objects, opening and pairing clicks,
// the saved cells and their restore; the demo's game 20 cleared pair by
// pair.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "minigames/memory_game.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "tests/minigames/mini_game_fixture.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

// Opens the demo's memory board as the driven game and reads its cells back as type names, with an
// empty name for a cell without a card. Tests that depend on where a card lies either load a known
// board through LoadState or look up types first, then click the middles given by CellAt. After a
// board is replaced and before it is clicked, DrawObjects runs so that the new cards have their
// pictures.
class Memory : public minitest::MiniGameTest {
 protected:
  CMemoryGame* OpenMemory() {
    auto* game = Open<CMemoryGame>(Description(20));
    played = game;
    DrawObjects(game);
    return game;
  }
  // The scene's drawing of the board, which loads the objects' pictures.
  void DrawObjects(CMemoryGame* game) {
    // This frame only renders the board's objects; it does not go through the fixture's game
    // frame, so the game itself is not updated.
    Frame(20, [&] { gWorldObjectRegistry.RenderGameObjects(game, nullptr); });
  }
  // The middle of the card in cell i of the demo's 3 x 2 grid at (240, 140).
  static engVector CellAt(int i) {
    // Cells run row by row, 128 apart across and 160 down, and (48, 64) leads from a card's corner
    // to its middle. Cell 4 is column 1, row 1: (240 + 128 + 48, 140 + 160 + 64) = (416, 364).
    return engVector(240.0f + 128.0f * static_cast<float>(i % 3) + 48.0f,
                     140.0f + 160.0f * static_cast<float>(i / 3) + 64.0f);
  }
  static std::string TypeAt(CMemoryGame* game, int i) {
    // A cleared or unfilled cell holds null, which reads as an empty name and so never equals the
    // type of a real card.
    CWorldObject* o = game->cells[static_cast<size_t>(i)];
    return o && o->desc ? o->desc->type : std::string();
  }
  static std::vector<std::string> Types(CMemoryGame* game) {
    std::vector<std::string> out;
    for (size_t i = 0; i < game->cells.size(); ++i) out.push_back(TypeAt(game, static_cast<int>(i)));
    return out;
  }
};

TEST_F(Memory, EachEntryGivesTwiceItsCountOfObjectsAtFreeCells) {
  if (!eng) GTEST_SKIP();
  CMemoryGame* game = OpenMemory();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->cells.size(), 6u);
  // Counting by type keeps the check independent of which cell each card landed in.
  std::map<std::string, int> kinds;
  for (const std::string& type : Types(game)) ++kinds[type];
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"mem_moon", 2}, {"mem_star", 2}, {"mem_sun", 2}})) << Log();
  // A cell's object stands at the grid place of its number.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(game->cells[static_cast<size_t>(i)]->GetPosition(), CellAt(i) - engVector(48.0f, 64.0f)) << i;

  // One entry with count 2 gives 2 x 2 = 4 cards. The rebuild replaces the old six cells, so the
  // list shrinks to four, and the four occupied cells make two pairs.
  game->desc.Memory_Desc = {{"mem_sun", 2}};
  game->BuildBoard(nullptr);
  EXPECT_EQ(Types(game), (std::vector<std::string>(4, "mem_sun")));
  Idle(1);
  EXPECT_EQ(game->OccupiedCells() / 2, 2) << "the widget's count";
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Memory, ClicksOpenCloseAndPairByType) {
  if (!eng) GTEST_SKIP();
  CMemoryGame* game = OpenMemory();
  ASSERT_NE(game, nullptr) << Log();
  // A known board: sun moon star / star moon sun.
  const std::vector<TMemoryCellSave> board = {{"mem_sun", 0}, {"mem_moon", 1}, {"mem_star", 2},
                                              {"mem_star", 3}, {"mem_moon", 4}, {"mem_sun", 5}};
  // The loaded state fixes the layout, so the cell numbers clicked below have known partners: 0
  // with 5, 1 with 4, 2 with 3.
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(board).c_str())) << Log();
  DrawObjects(game);
  Click(CellAt(0));
  EXPECT_TRUE(game->IsOpen(game->cells[0]));
  Click(CellAt(0));
  EXPECT_FALSE(game->IsOpen(game->cells[0])) << "the chosen card again closes";
  Click(CellAt(0));
  // Sun and moon differ, so the card just clicked stays open and becomes the selected one, ready
  // to be matched by the next click.
  Click(CellAt(1));
  EXPECT_FALSE(game->IsOpen(game->cells[0])) << "another kind closes the first";
  EXPECT_TRUE(game->IsOpen(game->cells[1]));
  EXPECT_EQ(game->selected, game->cells[1]);
  // The score is compared as a difference, so the test does not depend on what the game held
  // before the pair.
  const int before = game->gameScore;
  // The second moon matches the selected one in cell 1: both cells become null, the pair scores
  // once and the selection is emptied, leaving 6 - 2 = 4 cards.
  Click(CellAt(4));
  EXPECT_EQ(game->cells[1], nullptr);
  EXPECT_EQ(game->cells[4], nullptr);
  EXPECT_EQ(game->gameScore, before + CMemoryGame::kPairScore);
  EXPECT_EQ(game->selected, nullptr);
  EXPECT_EQ(game->OccupiedCells(), 4);
}

TEST_F(Memory, ARestoreBuildsExactlyTheSavedCells) {
  if (!eng) GTEST_SKIP();
  CMemoryGame* game = OpenMemory();
  ASSERT_NE(game, nullptr) << Log();
  const std::vector<TMemoryCellSave> saved = {{"mem_star", 2}, {"mem_star", 5}};
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/memory.xml";
  record.sceneState = WriteMiniGameState(saved);
  // A newly opened game has its own full board, so the restore has to replace those cards as well
  // as place the saved two.
  CMemoryGame* restored = OpenMemory();
  ASSERT_TRUE(restored->LoadFromRecord(&record, false)) << Log();
  EXPECT_EQ(Types(restored), (std::vector<std::string>{"", "", "mem_star", "", "", "mem_star"}));
  // Only occupied cells are written, in cell order, so saving the restored board gives the same
  // text again.
  EXPECT_EQ(restored->SaveState(), record.sceneState);
  EXPECT_EQ(restored->cells[5]->GetPosition(), CellAt(5) - engVector(48.0f, 64.0f));

  // Cells out of range or taken twice are skipped.
  const std::vector<TMemoryCellSave> odd = {{"mem_sun", 1}, {"mem_sun", 6}, {"mem_moon", -1}, {"mem_moon", 1}};
  ASSERT_TRUE(restored->LoadState(WriteMiniGameState(odd).c_str()));
  EXPECT_EQ(Types(restored), (std::vector<std::string>{"", "mem_sun", "", "", "", ""}));
  // No saved state: nothing is built, the record is refused.
  record.sceneState.clear();
  CMemoryGame* empty = OpenMemory();
  const size_t cellsBefore = empty->cells.size();
  EXPECT_FALSE(empty->LoadFromRecord(&record, false));
  EXPECT_EQ(empty->cells.size(), cellsBefore);
  // A refused text must leave the board as the last good load made it, which the check after the
  // loop confirms.
  for (const char* bad : {"<Other/>", "<Serialize><block/></Serialize>"}) EXPECT_FALSE(restored->LoadState(bad)) << bad;
  EXPECT_EQ(Types(restored), (std::vector<std::string>{"", "mem_sun", "", "", "", ""}));
}

// The demo's game 20: each card's partner found by its type, pair by pair.
TEST_F(Memory, TheDemoPairsAreClearedPairByPair) {
  if (!eng) GTEST_SKIP();
  CMemoryGame* game = OpenMemory();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  for (int first = 0; first < 6; ++first) {
    // Emptied earlier as the partner of a lower cell.
    if (!game->cells[static_cast<size_t>(first)]) continue;
    // Searching upwards is enough: every card below first has already been cleared with its
    // partner, so the match can only lie further on.
    int second = first + 1;
    while (second < 6 && TypeAt(game, second) != TypeAt(game, first)) ++second;
    // Stops the test if a card has no partner, before CellAt is given a cell outside the grid.
    ASSERT_LT(second, 6);
    // Checked before every pair, so the game must not count as solved while cards remain.
    EXPECT_FALSE(game->IsSolved());
    Click(CellAt(first));
    Click(CellAt(second));
    EXPECT_EQ(game->cells[static_cast<size_t>(first)], nullptr) << first;
  }
  // Gives the game two more updates after the last pair before its solved state is read.
  Idle(2);
  EXPECT_EQ(game->OccupiedCells(), 0);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  // The fixture owns the game, so the global pointer is reset before the test ends.
  MiniWindowGame = nullptr;
}

}  // namespace
