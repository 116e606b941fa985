// The small match-three game's bonuses (items set off on the board, bonus
// pieces, the inventory inside the toolbar panel, the counter fill) and its
// saved state (written whole, read back, refused when it no longer fits).
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gui/multi_element.h"
#include "profiles/game_progress.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/play_hooks.h"
#include "tests/match3/mini_fixture.h"
#include "xmlbind/xml_document.h"

namespace {

using m3test::BoardText;

class MiniBonus : public m3test::Match3Mini {
 protected:
  THidingObjectDesc Item(const char* type, int radius = 0, const char* name = nullptr) {
    THidingObjectDesc d;
    d.name = name ? name : std::string(type) + "_item";
    d.type = type;
    d.radius_effect = radius;
    return d;
  }
  TInventoryList& Items() { return profile->progress.GetGameProgress(CurrentPlayer).items; }
  int Pieces() const {
    int n = 0;
    for (int cell = 0; cell < mini->board.CellCount(); ++cell) n += mini->board.GetPieceAt(cell) ? 1 : 0;
    return n;
  }
};

TEST_F(MiniBonus, ItemsHitTheirAreaScoreAndLeaveTheInventoryInsideTheToolbarPanel) {
  if (!eng) GTEST_SKIP();
  // The inventory inside the toolbar panel, holding two bombs and one tri.
  StandaloneInventory = false;
  CBaseGui* panel = AddControl("toolbar_panel");
  auto nested = std::make_unique<CInterface>();
  const int stateId = GetGuiManager().TakeStateId();
  CInterface* children = GetGuiManager().GetPage(2)->AddNested(stateId, std::move(nested));
  children->owner = panel;
  panel->SetChildStateId(stateId);
  auto owned = std::make_unique<CMultiElement>();
  owned->SetName("inventory");
  GetGuiManager().RegisterNewControl(owned.get());
  auto* inventory = static_cast<CMultiElement*>(children->AddControl(std::move(owned)));
  ASSERT_EQ(CMultiElement::GetInventoryWidget(), inventory);
  // Two bombs, and a tri named after the demo's key (the one object with an
  // icon), so the strip shows it.
  AddInventoryItem(Items(), "bomb_item", -1, 2, 0, -1);
  AddInventoryItem(Items(), "key", -1, 1, 0, -1);
  inventory->AddItem("key", 1, -1, 0, false, -1);
  ASSERT_EQ(inventory->GetCellCount(), 1);

  const std::vector<std::string> rows = {"0123", "1230", "0123", "1230"};
  struct {
    const char* name;
    THidingObjectDesc item;
    int cell;
    int hit, score;
    std::vector<std::string> after;
  } cases[] = {
      // A bomb of radius 1 in the corner: four pieces, 50 each.
      {"bomb in the corner", Item("bomb", 1), 0, 4, 200, {"..23", "..30", "0123", "1230"}},
      // A tri takes every piece of the kind under the pointer.
      {"tri", Item("tri", 0, "key"), 1, 4, 200, {"0.23", ".230", "0.23", ".230"}},
      // A rocket takes the row (pieces fall down).
      {"rocket", Item("rocket"), 5, 4, 200, {"0123", "....", "0123", "1230"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelScore = 0;
    Make(BoardText{rows});
    const auto targets = mini->BonusPreview(&c.item, c.cell);
    EXPECT_EQ(static_cast<int>(targets.size()), c.hit);
    EXPECT_TRUE(mini->ApplyBonusItem(&c.item, targets));
    EXPECT_EQ(LevelScore, c.score);
    EXPECT_EQ(Kinds(), c.after);
  }
  // Two bombs less one: one left; the one tri is gone, from the strip too.
  ASSERT_NE(FindInventoryItem(Items(), "bomb_item"), nullptr);
  EXPECT_EQ(FindInventoryItem(Items(), "bomb_item")->count, 1);
  EXPECT_EQ(FindInventoryItem(Items(), "key"), nullptr);
  EXPECT_EQ(inventory->GetCellCount(), 0);

  // Off the board nothing is targeted: the item stays.
  Make(BoardText{rows});
  const THidingObjectDesc bomb = Item("bomb", 1);
  EXPECT_TRUE(mini->BonusPreview(&bomb, -1).empty());
  EXPECT_FALSE(mini->ApplyBonusItem(&bomb, {}));
  EXPECT_EQ(FindInventoryItem(Items(), "bomb_item")->count, 1);
  StandaloneInventory = true;
}

// A swap that clears three red pieces sends each one's icon to the key its
// record names, until the key holds the record's maximum.
TEST_F(MiniBonus, ClearedPiecesOfARecordsTypeFlyToItsItemUntilItsMaximum) {
  if (!eng) GTEST_SKIP();
  const THidingObjectDesc* key = gWorldObjectRegistry.FindDescByName("key");
  ASSERT_NE(key, nullptr);
  TBonusesSpecArray record;
  record.type_bonus = key->type;
  record.type_init = "m3_red";
  record.max = 4;
  struct {
    int count, pending;
    int after;
  } cases[] = {
      {0, 0, 3},  // all three fly
      {1, 1, 3},  // the third would pass the maximum (1 + 1 pending + 2)
      {4, 0, 4},  // at its maximum: nothing flies
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << "+" << c.pending);
    // Swapping the first two pieces makes a red column of three.
    Make(BoardText{{"1023", "0231", "0312", "1230"}});
    mini->playMode = 0;
    mini->noSpawn = 1;
    mini->description.bonus_special_array = {record};
    Items().clear();
    AddInventoryItem(Items(), key->type, -1, c.count, 0, -1);
    FindInventoryItem(Items(), key->type)->pendingCount = c.pending;
    Click(0);
    Click(1);
    RunToRest();
    EXPECT_EQ(Kinds()[0], ".123") << "the red column went";
    ASSERT_NE(FindInventoryItem(Items(), key->type), nullptr);
    EXPECT_EQ(FindInventoryItem(Items(), key->type)->count, c.after);
    EXPECT_EQ(FindInventoryItem(Items(), key->type)->pendingCount, c.pending) << "the award changes no count";
  }
}

TEST_F(MiniBonus, TheDestroyerKeepsAThirdAndTheShuffleMovesAllButOne) {
  if (!eng) GTEST_SKIP();
  // Ten pieces targeted by a destroyer of radius 2 on a 5 x 2 board: 3 go.
  Make(BoardText{{"01230", "12301"}});
  const THidingObjectDesc destroyer = Item("destroyer", 4);
  auto targets = mini->BonusPreview(&destroyer, 2);
  ASSERT_EQ(targets.size(), 10u);
  mini->ApplyBonusItem(&destroyer, targets);
  EXPECT_EQ(Pieces(), 7);

  // Nine pieces shuffled: eight change cells.
  Make(BoardText{{"012", "301", "230"}});
  std::map<int, CMatch3WorldObject*> before;
  for (int cell = 0; cell < 9; ++cell) before[cell] = mini->board.GetPieceAt(cell);
  const THidingObjectDesc shuffle = Item("color_destroy");
  targets = mini->BonusPreview(&shuffle, 4);
  ASSERT_EQ(targets.size(), 9u);
  mini->ApplyBonusItem(&shuffle, targets);
  int moved = 0;
  for (int cell = 0; cell < 9; ++cell) moved += mini->board.GetPieceAt(cell) != before[cell] ? 1 : 0;
  EXPECT_EQ(moved, 8);
  EXPECT_TRUE(mini->shuffling);
  EXPECT_EQ(Pieces(), 9);
}

TEST_F(MiniBonus, BonusPiecesClearTheirAreaWhenARunTouchesThem) {
  if (!eng) GTEST_SKIP();
  struct {
    const char* name;
    int type, line;
    int left;
  } cases[] = {
      {"column", 6, 1, 16 - 3 - 4},  // the run's three and column 3
      {"row", 6, 0, 16 - 3 - 4},     // the run's three and row 1
      {"square", 4, 0, 16 - 3 - 5},  // 3 x 3 around (3, 1): (2..3, 0..2) less the run's (2, 0)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(BoardText{{"0001", "1232", "2310", "3102"}});
    mini->noSpawn = 1;
    // The piece beside the run's end carries the bonus.
    mini->board.specials[mini->board.GetPieceAt(mini->board.IndexOf(3, 1))] = {c.type, c.line};
    ASSERT_TRUE(mini->FindMatches());
    mini->ResolveMatches();
    EXPECT_EQ(Pieces(), c.left);
  }
}

TEST_F(MiniBonus, TheCounterFillIsCutToItsShare) {
  struct {
    int count, needed;
    float width;
  } cases[] = {{1, 2, 32}, {3, 2, 64}, {0, 4, 0}, {2, 0, 64}};
  for (const auto& c : cases) EXPECT_EQ(CounterFillWidth(64, c.count, c.needed), c.width) << c.count << "/" << c.needed;
}

class MiniSave : public m3test::Match3Mini {
 protected:
  TMatch3Serialize Read(const std::string& text) {
    TiXmlDocument doc;
    std::string error;
    EXPECT_TRUE(ParseXmlText(&doc, text, &error)) << error;
    TMatch3Serialize out;
    const TiXmlElement* root = XmlDocumentRoot(doc, "Serialize");
    EXPECT_NE(root, nullptr);
    if (root) ReadXmlRecord(root, &out);
    return out;
  }
};

TEST_F(MiniSave, ABoardWithAnEmptyCellSavesNineKindsOneOfThemMinusOne) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"012", "3.1", "230"}});
  const TMatch3Serialize saved = Read(mini->SaveState());
  EXPECT_EQ(saved.objects_matrix, (std::vector<int>{0, 1, 2, 3, -1, 1, 2, 3, 0}));
  EXPECT_EQ(saved.iteration_matrix.size(), 9u);
  EXPECT_EQ(saved.bonus_iteration_matrix.size(), 9u);
}

TEST_F(MiniSave, TheSavedBoardComesBackAndABoardOfAnotherSizeStartsAfresh) {
  if (!eng) GTEST_SKIP();
  BoardText b{{"012", "301", "230"}, "121111111", "030000000"};
  b.extra = "<bonus_matrix>0 0 0 0 5 0 0 0 0</bonus_matrix>";
  Make(b);
  mini->board.peelCounts[1] = 2;
  mini->board.bonusStates[4] = 2;
  mini->currentClicks = 7;
  mini->acceptedCounters = 11;
  mini->findCounters["m3_red"] = {2, 3};
  TLocationProgress record;
  record.gameDescription = m3test::DescriptionText(b);
  record.sceneState = mini->SaveState();
  const std::vector<std::string> kinds = Kinds();

  mini = std::make_unique<CMatch3Mini>();
  ASSERT_TRUE(mini->LoadFromRecord(&record, false));
  mini->BuildBoard();
  EXPECT_EQ(Kinds(), kinds);
  EXPECT_EQ(mini->board.GetLayers(1), 1);
  EXPECT_EQ(mini->board.bonusStates[4], 2);
  EXPECT_EQ(mini->currentClicks, 7);
  EXPECT_EQ(mini->acceptedCounters, 11);
  mini->findEntries = {{"m3_red", 3}, {"m3_blue", 1}};
  mini->RefreshFindList();
  EXPECT_EQ(mini->findCounters["m3_red"], std::make_pair(2, 3));
  EXPECT_EQ(mini->findCounters["m3_blue"], std::make_pair(0, 1));

  // Bad input: another root, then a state saved for a board of 4 cells.
  TLocationProgress other = record;
  other.sceneState = "<Other/>";
  mini = std::make_unique<CMatch3Mini>();
  EXPECT_FALSE(mini->LoadFromRecord(&other, false));
  Make(BoardText{{"01", "23"}});
  other.sceneState = mini->SaveState();
  mini = std::make_unique<CMatch3Mini>();
  EXPECT_FALSE(mini->LoadFromRecord(&other, false));
  EXPECT_FALSE(mini->hasSavedState);
  EXPECT_EQ(mini->board.bonusStates, std::vector<int>(9, 0));
  EXPECT_EQ(mini->currentClicks, 0);
  // A kinds list of another length is ignored by the build.
  mini->hasSavedState = true;
  mini->savedState.objects_matrix = {3, 3};
  mini->BuildBoard();
  EXPECT_EQ(static_cast<int>(mini->board.CellCount()), 9);
  int pieces = 0;
  for (int cell = 0; cell < 9; ++cell) pieces += mini->board.GetPieceAt(cell) ? 1 : 0;
  EXPECT_EQ(pieces, 8);  // the kinds chosen afresh: no kind fits the blocked cell
}

// Left on Normal and opened again on Easy, the small board keeps its run of
// four: its runs of three do not clear themselves. Dealt again, the board
// is Easy's, and a whole new board, not the saved one's empty cells.
TEST_F(MiniSave, ABoardLeftOnNormalComesBackOnEasyWithItsRunOfFourUntilItIsDealtAgain) {
  if (!eng) GTEST_SKIP();
  const BoardText b{{"0001", "1112", "0001", "2220"}};
  SetDifficulty(1);
  Make(b);
  TLocationProgress record;
  record.gameDescription = m3test::DescriptionText(b);
  record.sceneState = mini->SaveState();
  SetDifficulty(0);
  mini = std::make_unique<CMatch3Mini>();
  ASSERT_TRUE(mini->LoadFromRecord(&record, false));
  mini->BuildBoard();
  Settle();
  EXPECT_EQ(Kinds(), b.rows);
  EXPECT_EQ(mini->MinRunLength(), 4);
  EXPECT_FALSE(mini->FindMatches()) << "runs of three are no runs on this board";

  mini->ChangeGameType(nullptr);
  EXPECT_EQ(mini->MinRunLength(), 3);
  for (int cell = 0; cell < mini->board.CellCount(); ++cell)
    EXPECT_NE(mini->board.GetPieceAt(cell), nullptr) << "cell " << cell;
  EXPECT_FALSE(mini->FindMatches());
}

TEST_F(MiniSave, TheCellIdsAreTheCounterEntriesWithAnIndex) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"01", "23"}});
  mini->description.find_counters_interface_pos = {{{}, "a", 4}, {{}, "b", -1}, {{}, "c", 9}};
  std::vector<int> ids{1, 2, 3};
  mini->CollectCellIds(&ids);
  EXPECT_EQ(ids, (std::vector<int>{4, 9}));
}

}  // namespace
