// Bonus items on hand-made boards: the cells each item would hit while it is
// dragged, and what its release does with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "services/frame_flags.h"
#include "tests/match3/match3_play_fixture.h"
#include "tests/support/gui_fixture.h"

namespace {

using m3test::BoardText;

// The kind at (x, y) is (x + y) % 4, so equal kinds lie on diagonals, neighbours differ and the
// board starts without a run. Kind 0, for instance, sits at (0,0), (4,0), (3,1), (2,2), (1,3),
// (0,4) and (4,4), the seven cells the tri cases expect.
const std::vector<std::string> kFull = {"01230", "12301", "23012", "30123", "01230"};

THidingObjectDesc Item(const char* type, int radius = 0) {
  THidingObjectDesc item;
  item.type = type;
  item.radius_effect = radius;
  return item;
}

// Tests build a board with Make, aim an item with TargetBonus at a cell's centre, then compare
// Targets() or let the item go with ReleaseBonus.
class Match3Bonus : public m3test::Match3Play {
 protected:
  engVector Centre(int x, int y) const {
    engVector c;
    game->board.GetCellCentre(game->board.IndexOf(x, y), &c);
    return c;
  }
  // The targeted cells as rows ('x' targeted, 'o' shown in "over" too).
  std::vector<std::string> Targets() const {
    std::vector<std::string> rows;
    for (int y = 0; y < game->board.height; ++y) {
      std::string row;
      for (int x = 0; x < game->board.width; ++x) {
        CMatch3WorldObject* piece = game->board.GetPieceAt(game->board.IndexOf(x, y));
        const bool targeted = piece && game->bonusTargets.count(piece);
        // A piece that is not targeted prints '.' even if it still has the CELL_OVER look, so a
        // look left behind has to be checked on the piece itself.
        row += !targeted ? '.' : piece->cellState == CELL_OVER ? 'o' : 'x';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Gives every piece of the cells the description (restored at the end).
  void Protect(const std::vector<int>& cells, THidingObjectDesc* desc) {
    // The cells must hold pieces, and a cell may be listed once only: a second save would record
    // the replacement, and the restore, running front to back, would end on it.
    for (int cell : cells) {
      CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
      saved.push_back({piece, piece->desc});
      piece->desc = desc;
    }
  }
  void TearDown() override {
    // Restored before the base class tears down, because the replacement may be a local of the
    // test body, which has ended by now.
    for (auto& [piece, desc] : saved) piece->desc = desc;
    saved.clear();
    Match3Play::TearDown();
  }
  guitest::SoundRecorder sounds;
  std::vector<std::pair<CMatch3WorldObject*, THidingObjectDesc*>> saved;
};

TEST_F(Match3Bonus, DraggedItemsShowTheCellsTheyWouldHit) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    THidingObjectDesc item;
    int x, y;
    bool quarterTurn;
    std::vector<std::string> targets;
  };
  // The expected rows use 'o' throughout, so a hit cell must be both in bonusTargets and in the
  // CELL_OVER look. Squares are clipped at the edge: radius 2 round (0,0) leaves 3 by 3 cells of
  // the 5 by 5.
  const Case cases[] = {
      {"a bomb lights its square",
       Item("bomb", 1),
       2,
       2,
       false,
       {".....", ".ooo.", ".ooo.", ".ooo.", "....."}},
      {"any radius makes a square",
       Item("odd", 2),
       0,
       0,
       false,
       {"ooo..", "ooo..", "ooo..", ".....", "....."}},
      {"a rocket takes the row", Item("rocket"), 1, 2, false, {".....", ".....", "ooooo", ".....", "....."}},
      {"a rocket after a quarter turn takes the column",
       Item("rocket"),
       1,
       2,
       true,
       {".o...", ".o...", ".o...", ".o...", ".o..."}},
      {"tri takes the kind under the pointer",
       Item("tri"),
       0,
       0,
       false,
       {"o...o", "...o.", "..o..", ".o...", "o...o"}},
      {"color_destroy takes every piece",
       Item("color_destroy"),
       3,
       3,
       false,
       {"ooooo", "ooooo", "ooooo", "ooooo", "ooooo"}},
      {"an unknown item takes nothing",
       Item("feather"),
       2,
       2,
       false,
       {".....", ".....", ".....", ".....", "....."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(BoardText(kFull));
    if (c.quarterTurn) {
      // Setting the angle to its target ends the turn at once, without running frames. Centre is
      // called after this, so it gives the cell's place on the turned board.
      game->board.RotateField(false);
      game->board.angle = game->board.targetAngle;
    }
    game->TargetBonus(&c.item, Centre(c.x, c.y));
    EXPECT_EQ(Targets(), c.targets);
  }
}

TEST_F(Match3Bonus, MovingAwayGivesTheOldTargetsTheirLookBack) {
  if (!eng) GTEST_SKIP();
  Make(BoardText(kFull));
  const THidingObjectDesc bomb = Item("bomb", 1);
  game->TargetBonus(&bomb, Centre(1, 1));
  game->TargetBonus(&bomb, Centre(3, 3));
  EXPECT_EQ(Targets(), (std::vector<std::string>{".....", ".....", "..ooo", "..ooo", "..ooo"}));
  // These four cells lie in the first square alone; cell 12 at (2,2) belongs to both and stays
  // lit. Targets() would print '.' for them either way, hence the look is read directly.
  for (int cell : {0, 1, 5, 6}) EXPECT_NE(game->board.GetPieceAt(cell)->cellState, CELL_OVER) << cell;
}

TEST_F(Match3Bonus, ReleasesActOnTheirTargets) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    THidingObjectDesc item;
    int x, y;
    const char* sound;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"a bomb blows up its square",
       kFull,
       Item("bomb", 1),
       1,
       1,
       "bomb_explode",
       {"...30", "...01", "...12", "30123", "01230"}},
      {"a rocket strikes its row",
       kFull,
       Item("rocket"),
       4,
       3,
       "rocket_explode",
       {"01230", "12301", "23012", ".....", "01230"}},
      {"tri strikes its kind",
       kFull,
       Item("tri"),
       0,
       0,
       "tri_explode",
       {".123.", "123.1", "23.12", "3.123", ".123."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(BoardText(c.rows));
    game->TargetBonus(&c.item, Centre(c.x, c.y));
    sounds.played.clear();
    // The release gets a default vector, not the pointer's place, so the expected cells can come
    // only from the targets set before.
    EXPECT_TRUE(game->ReleaseBonus(&c.item, engVector()));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{c.sound}));
    // Counted before the destruction runs, since that empties the list.
    const int targets = static_cast<int>(game->destructionList.size());
    game->RunBonusDestruction();
    EXPECT_EQ(Kinds(), c.after);
    // Fifty points a piece: 9 pieces of the bomb give 450, 5 of the rocket 250, 7 of tri 350.
    EXPECT_EQ(game->gameScore, targets * 50);
    EXPECT_TRUE(game->destructionList.empty());
  }
}

TEST_F(Match3Bonus, AnItemWithoutAnythingToHitIsKept) {
  if (!eng) GTEST_SKIP();
  Make(BoardText({"010", "101", "010"}));
  // A copy of a real piece's description, so that mutex is what sets these pieces apart from
  // ordinary ones.
  THidingObjectDesc pair = *game->board.GetPieceAt(0)->desc;
  pair.mutex = 2;
  Protect({0, 1, 2, 3, 4, 5, 6, 7, 8}, &pair);
  // Two ways to have no target: the bomb's square covers nine protected pieces, while the feather
  // has no reach even on an open board.
  for (const THidingObjectDesc& item : {Item("bomb", 1), Item("feather")}) {
    SCOPED_TRACE(item.type);
    sounds.played.clear();
    game->TargetBonus(&item, Centre(1, 1));
    EXPECT_TRUE(game->bonusTargets.empty()) << "protected pieces do not count";
    EXPECT_FALSE(game->ReleaseBonus(&item, engVector())) << "the item stays";
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"give_artefact"}));
    EXPECT_TRUE(game->destructionList.empty());
  }
}

TEST_F(Match3Bonus, TheDestroyerKeepsARandomThirtyPerCent) {
  if (!eng) GTEST_SKIP();
  struct Case {
    std::vector<std::string> rows;
    int x, radius;
    size_t kept;
  };
  // Radius 2 round (2,0) covers all 10 cells of the first board, and 30% of them is 3. On the
  // second, 3 targets give 0.9, and one piece is still expected.
  for (const Case& c : {Case{{"01230", "12301"}, 2, 2, 3}, Case{{"012"}, 1, 1, 1}}) {
    Make(BoardText(c.rows));
    const THidingObjectDesc destroyer = Item("destroyer", c.radius);
    game->TargetBonus(&destroyer, Centre(c.x, 0));
    const size_t targets = game->bonusTargets.size();
    EXPECT_TRUE(game->ReleaseBonus(&destroyer, engVector()));
    EXPECT_EQ(game->destructionList.size(), c.kept) << targets << " targets";
    for (const auto& [piece, cell] : game->destructionList) {
      // The destruction has not run yet, so the listed pieces still stand on their cells.
      EXPECT_EQ(game->board.GetPieceAt(cell), piece);
      EXPECT_NE(piece->cellState, CELL_OVER) << "every target returns to its look";
    }
  }
  EXPECT_EQ(sounds.played.back(), "dynamit_explode");
}

TEST_F(Match3Bonus, ColorDestroyMixesThePiecesAndRemovesNone) {
  if (!eng) GTEST_SKIP();
  Make(BoardText(kFull));
  std::vector<CMatch3WorldObject*> before;
  for (int cell = 0; cell < game->board.CellCount(); ++cell) before.push_back(game->board.GetPieceAt(cell));
  const THidingObjectDesc mixer = Item("color_destroy");
  game->TargetBonus(&mixer, Centre(2, 2));
  sounds.played.clear();
  EXPECT_TRUE(game->ReleaseBonus(&mixer, engVector()));
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"color_random"}));
  EXPECT_TRUE(game->destructionList.empty());
  EXPECT_TRUE(game->shuffleRunning);
  std::vector<CMatch3WorldObject*> after;
  int moved = 0;
  for (int cell = 0; cell < game->board.CellCount(); ++cell) {
    // Read before any UpdateShuffle: the board must hold the new order already, while the pieces
    // have yet to glide there.
    after.push_back(game->board.GetPieceAt(cell));
    if (after.back() != before[static_cast<size_t>(cell)]) ++moved;
  }
  // 25 pieces make 12 pairs, so 24 move and one is left over.
  EXPECT_GE(moved, 24) << "pairs exchange their cells; one piece of 25 may keep its own";
  // Sorting drops the order of the cells, so it has to wait until the moves are counted.
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after) << "the same pieces, none removed";
  // The pieces glide to their new cells; then the mix ends.
  for (int i = 0; i < 600 && game->shuffleRunning; ++i) Frame(16, [&] { game->UpdateShuffle(); });
  // The loop above gives up after 600 frames, so a mix that does not end fails here instead of
  // hanging the test.
  EXPECT_FALSE(game->shuffleRunning);
}

}  // namespace

namespace {

// The strip carrying an item, as after a take from its cell; it counts its
// rebuilds.
class TestStrip : public CMultiElement {
 public:
  // Meant for a strip without cells: the new cell goes to the end, but the selection is set to
  // index 0.
  void Carry(const std::string& name) {
    TInventoryCell cell;
    cell.name = name;
    cells_.push_back(cell);
    selected_ = 0;
    dragState_ = DRAG_CARRIED;
  }
  void RestoreItems() override { ++restores; }
  int restores = 0;
};

TEST_F(Match3Bonus, ADraggedItemTargetsUnderThePointerAndActsWhenLetGo) {
  if (!eng) GTEST_SKIP();
  auto page = std::make_unique<CInterface>();
  auto made = std::make_unique<TestStrip>();
  made->SetName("inventory");
  // The page owns the strip from here on; this pointer is borrowed and serves until the page is
  // replaced at the end of the test.
  auto* strip = static_cast<TestStrip*>(page->AddControl(std::move(made)));
  GetGuiManager().InstallPage(2, std::move(page));
  Make(BoardText(kFull));
  TInventoryItem held;
  held.name = "bomb";
  // Two, so that an entry with a count of 1 remains to be checked after one is spent.
  held.count = 2;
  std::vector<TInventoryItem>& items = profile->progress.GetGameProgress(CurrentPlayer).items;
  items.push_back(held);

  EXPECT_FALSE(game->UseBonus()) << "nothing dragged";
  // The demo's bomb, found by the strip's selected name.
  strip->Carry("bomb");
  const engVector at = Centre(1, 1);
  fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(at.x), static_cast<int>(at.y));
  bool dragging = false;
  Frame(16, [&] {
    // Set to true first, so that finding it false shows that UseBonus hid the cursor.
    CursorShown = true;
    dragging = game->UseBonus();
    EXPECT_FALSE(CursorShown) << "only the dragged item shows";
  });
  EXPECT_TRUE(dragging);
  ASSERT_NE(game->bonusItem, nullptr);
  EXPECT_EQ(game->bonusItem->type, "bomb");
  EXPECT_EQ(game->bonusTargets.size(), 9u) << "the bomb's square round the pointer";

  strip->EndDrag(false);  // the release over the board
  // UseBonus does the release itself on the first call after the drag has ended, with the nine
  // targets of the frame before.
  Frame(16, [&] { dragging = game->UseBonus(); });
  EXPECT_FALSE(dragging);
  EXPECT_EQ(game->bonusItem, nullptr) << "forgotten after the release";
  EXPECT_EQ(game->destructionList.size(), 9u);
  EXPECT_EQ(strip->restores, 1) << "the strip is rebuilt";
  EXPECT_EQ(sounds.played.back(), "bomb_explode");
  const TInventoryItem* left = FindInventoryItem(items, "bomb");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->count, 1) << "one bomb is spent";
  GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
}

}  // namespace
