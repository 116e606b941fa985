// The hidden-object variants on the demo's play page: which types the pair
// search offers, the silhouette rows and their height, when everything-to-
// the-inventory and the reversed inventory count as solved, the free play's
// medals, and each demo variant (games 5 to 11) played to its end.
#include "world/find_variants.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/text.h"
#include "services/screen_layout.h"
#include "tests/world/demo_find_fixture.h"
#include "world/find_distinction.h"
#include "world/find_lantern.h"

namespace {

using findtest::DemoFind;

uint32_t gFakeNow = 0;
uint32_t FakeNow() { return gFakeNow; }

class FindVariants : public DemoFind {
 protected:
  void TearDown() override {
    CRevertXO::SetClock(nullptr);
    variants.clear();
    // The objects go before the descriptions they point at.
    gWorldObjectRegistry.DeleteAllObjects();
    made.clear();
    DemoFind::TearDown();
  }

  // The demo's game made as the controller makes it, as the variant T;
  // the description's type may be changed first.
  template <class T>
  T* MakeVariant(int number, int typeOverride = -1) {
    if (location.Location.empty() && !LoadLocationDocument("Demo", 0, &location).recordRead) return nullptr;
    TGame* description = location.Location[0].FindGame(number);
    if (!description || location.Players_Desc_Blocks.empty()) return nullptr;
    if (typeOverride != -1) description->game_type = typeOverride;
    auto owned = std::make_unique<T>();
    T* game = owned.get();
    variants.push_back(std::move(owned));
    game->SetDesc(description);
    game->params = description->game_params;
    game->subGames = description->subgames;
    game->isSubGame = description->sub_game;
    game->descText = description->game_desc_local;
    game->timeLimit = location.Players_Desc_Blocks[0].game_time;
    if (!game->LoadScene(description)) return nullptr;
    initResult = game->Init();
    return game;
  }

  // A scene object of that description in the field.
  CWorldObject* Put(SceneField* field, THidingObjectDesc* description, float x = 0.0f, float y = 0.0f) {
    auto* object = new CSpriteWorldObject;
    object->desc = description;
    object->position = engVector(x, y);
    WorldRegistryTestAccess::Place(object, field);
    return object;
  }
  THidingObjectDesc* Desc(const std::string& name, const std::string& type) {
    auto& description = made.emplace_back(std::make_unique<THidingObjectDesc>());
    description->name = name;
    description->type = type;
    description->max_emotion = 100;
    return description.get();
  }
  SceneField* Field(CBaseGame* owner, int left = 0, int right = 1024) {
    return gWorldObjectRegistry.AddField(test::FieldRecord(left, 0, right, 768), owner, nullptr);
  }
  void PointerAt(float x, float y) { eng->Input_SetMousePos(x, y); }
  engVector Pointer() {
    engVector at;
    GetGameMousePos(&at.x, &at.y);
    return at;
  }
  static std::wstring TextOf(CBaseGui* control) {
    auto* text = dynamic_cast<CText*>(control);
    return text ? text->GetTextW() : L"(none)";
  }
  // Every game of the demo's scene finds its three listed objects.
  void FindTheThree(CFindObject* game) {
    for (const char* name : {"apple", "cup", "bell"}) {
      CWorldObject* object = game->FindObjectByName(name);
      ASSERT_NE(object, nullptr) << name;
      game->UpdateCombo(1.0f);
      ASSERT_TRUE(game->OnObjectFound(object, false, false, false)) << name;
    }
  }

  std::vector<std::unique_ptr<CBaseGame>> variants;
  std::vector<std::unique_ptr<THidingObjectDesc>> made;
  bool initResult = false;
};

// ---- Pairs of a type ----

TEST_F(FindVariants, APairTypeIsOfferedOnlyWithTwoPlacedObjects) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* what;
    int placed;
    bool offered;
  } cases[] = {{"none", 0, false}, {"one", 1, false}, {"two", 2, true}, {"three", 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gWorldObjectRegistry.DeleteAllObjects();
    CFindPairObject game;
    THidingObjectDesc* coin = Desc("coin", "coin");
    // Objects of any game count, and an out-of-range emotion does not matter.
    coin->min_emotion = 101;
    SceneField* field = Field(nullptr);
    std::set<CWorldObject*> placed;
    for (int i = 0; i < c.placed; ++i) placed.insert(Put(field, coin));
    game.pairsByType["coin"] = {};  // a stale set is replaced, never kept
    EXPECT_EQ(game.HasObjectInProfileRange("coin"), c.offered);
    if (c.offered)
      EXPECT_EQ(game.pairsByType["coin"], placed);
    else
      EXPECT_TRUE(game.pairsByType["coin"].empty());
  }
}

TEST_F(FindVariants, APairGameCountsByTypeAndFailsWithoutAPair) {
  if (!eng) GTEST_SKIP();
  // The demo's room holds one of each type: no pair, no game.
  CFindPairObject* lonely = MakeVariant<CFindPairObject>(5, 7);
  ASSERT_NE(lonely, nullptr) << Log();
  EXPECT_FALSE(initResult);
  EXPECT_TRUE(lonely->pairsByType.empty());
  variants.clear();
  gWorldObjectRegistry.DeleteAllObjects();

  // A second apple of another name makes the apple a pair type.
  CFindPairObject* game = MakeVariant<CFindPairObject>(5, 7);
  ASSERT_NE(game, nullptr);
  THidingObjectDesc* greenApple = Desc("green_apple", "apple");
  CWorldObject* second = Put(Field(game), greenApple, 300, 500);
  CWorldObject* first = game->FindObjectByName("apple");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(game->Init());
  EXPECT_EQ(game->pairsByType["apple"], (std::set<CWorldObject*>{first, second}));
  ASSERT_FALSE(game->listEntries.empty());

  // Both count under the type, a hidden-object mutex or not, and no money is
  // earned.
  const int money = profile->progress.money;
  first->desc->money = 5;
  second->hideObjectMutex = -1;
  game->CountFoundObject(first);
  game->CountFoundObject(second);
  EXPECT_EQ(game->foundCounts["apple"], 2);
  EXPECT_EQ(profile->progress.money, money);
  // The registry's notice clears the set.
  gWorldObjectRegistry.DeleteObject(&second);
  EXPECT_EQ(game->pairsByType["apple"], (std::set<CWorldObject*>{first}));
}

// ---- Silhouettes ----

TEST_F(FindVariants, ASilhouetteRowAsksForWhatIsLeftUpToWhatIsPlaced) {
  if (!eng) GTEST_SKIP();
  CFindSilhouette game;
  CBaseListBox list;
  THidingObjectDesc* apple = gWorldObjectRegistry.FindDescByName("apple");
  ASSERT_NE(apple, nullptr);
  ASSERT_NE(apple->silhouetteImage, nullptr) << "the demo's apple has a silhouette";
  const struct {
    const char* what;
    int value, found, placed;
    int remaining;  // 0: no row
  } cases[] = {
      {"one asked, one placed", 1, 0, 1, 1}, {"more asked than placed", 3, 0, 2, 2},
      {"partly found", 3, 1, 3, 2},          {"all found", 2, 2, 2, 0},
      {"more found than asked", 1, 2, 1, 0}, {"none placed", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gWorldObjectRegistry.DeleteAllObjects();
    list.ClearItems();
    game.remainingCount = 0;
    game.foundCounts.clear();
    if (c.found) game.foundCounts["apple"] = c.found;
    SceneField* field = Field(nullptr);
    for (int i = 0; i < c.placed; ++i) Put(field, apple);
    game.FormatListLine(apple, &list, c.value);
    ASSERT_EQ(list.GetItemCount(), c.remaining > 0 ? 1 : 0);
    EXPECT_EQ(game.remainingCount, c.remaining);
    if (c.remaining > 0) {
      const CListBoxBaseElement& row = list.Items()[0];
      EXPECT_EQ(row.icon, apple->silhouetteImage);
      EXPECT_EQ(row.value, reinterpret_cast<intptr_t>(apple));
      EXPECT_TRUE(row.text.empty());
      EXPECT_FLOAT_EQ(row.textOffset.x, 70.0f);
      EXPECT_FLOAT_EQ(row.textOffset.y, 10.0f);
    }
  }
  // A description without a silhouette gets no row.
  THidingObjectDesc* plain = Desc("plain", "plain");
  Put(Field(nullptr), plain);
  list.ClearItems();
  game.FormatListLine(plain, &list, 1);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(FindVariants, SilhouettesCountByNameWherePairsCountByType) {
  if (!eng) GTEST_SKIP();
  CFindSilhouette silhouettes;
  CFindPairObject pairs;
  SceneField* field = Field(nullptr);
  CWorldObject* red = Put(field, Desc("red_apple", "apple"));
  CWorldObject* green = Put(field, Desc("green_apple", "apple"));
  for (CWorldObject* object : {red, green}) {
    silhouettes.CountFoundObject(object);
    pairs.CountFoundObject(object);
  }
  EXPECT_EQ(silhouettes.foundCounts, (std::map<std::string, int>{{"red_apple", 1}, {"green_apple", 1}}));
  EXPECT_EQ(silhouettes.GetFoundCount(red->desc), 1);
  EXPECT_EQ(silhouettes.GetFoundCount(nullptr), 0);
  EXPECT_EQ(pairs.foundCounts, (std::map<std::string, int>{{"apple", 2}}));
  // A name is offered while an object of exactly that registered
  // description is placed; same-type objects of other descriptions do not
  // count.
  EXPECT_FALSE(silhouettes.HasObjectInProfileRange("red_apple")) << "not a description the registry holds";
  EXPECT_FALSE(silhouettes.HasObjectInProfileRange("apple"));
  Put(field, gWorldObjectRegistry.FindDescByName("apple"));
  EXPECT_TRUE(silhouettes.HasObjectInProfileRange("apple"));
}

TEST_F(FindVariants, TheSilhouetteGameShowsFourTallRowsAndGivesTheHeightBack) {
  if (!eng) GTEST_SKIP();
  CBaseGui* toolbar = GetGuiManager().FindControl(2, "toolbar_panel");
  ASSERT_NE(toolbar, nullptr);
  auto* list = dynamic_cast<CBaseListBox*>(toolbar->FindChild("list_game"));
  ASSERT_NE(list, nullptr);
  const float before = list->GetHeightStep();
  ASSERT_NE(before, 75.0f);
  {
    CFindSilhouette* game = MakeVariant<CFindSilhouette>(5);
    ASSERT_NE(game, nullptr) << Log();
    EXPECT_TRUE(initResult);
    EXPECT_EQ(game->searchVariant, 2);
    EXPECT_EQ(game->GetMaxListEntries(), 4);
    EXPECT_FLOAT_EQ(list->GetHeightStep(), 75.0f);
    // Three silhouettes, one row each.
    EXPECT_EQ(list->GetItemCount(), 3);
    for (const CListBoxBaseElement& row : list->Items()) EXPECT_NE(row.icon, nullptr);
    list->SetHeightStep(20.0f);  // a scroll or a relayout in between
    game->Update(0.01f);
    EXPECT_FLOAT_EQ(list->GetHeightStep(), 75.0f);
    // A found silhouette leaves the list rather than greying out.
    ASSERT_TRUE(game->OnObjectFound(game->FindObjectByName("apple"), false, false, false));
    EXPECT_EQ(game->foundCounts["apple"], 1);
    EXPECT_EQ(list->GetItemCount(), 2);
    variants.clear();
  }
  EXPECT_FLOAT_EQ(list->GetHeightStep(), before);
}

// ---- Everything into the inventory ----

TEST_F(FindVariants, AllToInventoryWaitsForTheLastPickUpAndItsFlight) {
  if (!eng) GTEST_SKIP();
  CAllToInventoryGame* game = MakeVariant<CAllToInventoryGame>(10);
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* key = game->FindObjectByName("key");
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->GetActionKind(), 0) << "the key waits to be taken";
  EXPECT_TRUE(game->AnyToInventoryLeft());
  FindTheThree(game);
  game->Update(0.01f);
  EXPECT_FALSE(game->IsSolved()) << "the key is still there";
  EXPECT_FALSE(game->goalReached);

  // The key taken, its item still flying.
  gWorldObjectRegistry.DeleteObject(&key);
  EXPECT_FALSE(game->AnyToInventoryLeft());
  game->flights.push_back(std::make_unique<TItemFlight>());
  game->flights.back()->itemName = "key";
  game->Update(0.01f);
  EXPECT_FALSE(game->IsSolved()) << "the item has not landed";
  game->flights.clear();
  game->Update(0.01f);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->goalReached);

  // Nothing moves under a modal dialog.
  game->solved = 0;
  CXDialog dialog;
  ModalDialogList.push_back(&dialog);
  game->Update(0.01f);
  EXPECT_FALSE(game->IsSolved());
  ModalDialogList.clear();
}

// ---- The reversed inventory ----

TEST_F(FindVariants, TheReversedInventoryIsSolvedASecondAfterItEmpties) {
  if (!eng) GTEST_SKIP();
  CRevertXO::SetClock(&FakeNow);
  gFakeNow = 5000;
  // Game 0's list, played as a reversed inventory.
  CRevertXO* game = MakeVariant<CRevertXO>(0, 43);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_TRUE(initResult);
  EXPECT_EQ(game->GetSpecialTypeKind(), 2);
  // The list became items of value 2 for this game; no list line is written.
  for (const char* name : {"apple", "cup", "bell", "chest"}) {
    const TInventoryItem* item = Item(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->count, 1) << name;
    EXPECT_EQ(item->value, 2) << name;
    EXPECT_EQ(item->variant, 0) << name;
  }
  EXPECT_TRUE(game->listEntries.empty());
  // Every refresh adds them again.
  game->RefreshFindList();
  EXPECT_EQ(Item("apple")->count, 2);

  IconsForAll();
  strip->AddItem("apple", 1, -1, 0, false, 0);
  ASSERT_FALSE(strip->Cells().empty());
  game->Update(0.01f);
  EXPECT_EQ(game->revertState, 0) << "the strip still holds an item";
  EXPECT_FALSE(game->IsSolved());

  strip->ClearItems();
  gFakeNow = 7000;
  game->Update(0.01f);
  EXPECT_EQ(game->revertState, 10);
  EXPECT_EQ(game->emptySince, 7000u);
  EXPECT_FALSE(game->IsSolved());
  // An item coming back changes nothing now.
  strip->AddItem("apple", 1, -1, 0, false, 0);
  const struct {
    uint32_t now;
    bool solved;
  } frames[] = {{7500, false}, {8000, false}, {8001, true}, {9000, true}};
  for (const auto& f : frames) {
    gFakeNow = f.now;
    game->Update(0.01f);
    EXPECT_EQ(game->IsSolved(), f.solved) << f.now;
  }
  // The millisecond clock wraps: the difference still counts.
  game->emptySince = 0xFFFFFF00u;
  gFakeNow = 0x100;
  game->Update(0.01f);
  EXPECT_FALSE(game->IsSolved());
  gFakeNow = 0x301;
  game->Update(0.01f);
  EXPECT_TRUE(game->IsSolved());
}

// ---- Free play with medals ----

TEST_F(FindVariants, FreePlayCountsMedalsAndMarksTheGamesItsObjectsOpen) {
  if (!eng) GTEST_SKIP();
  CInterface* page = GetGuiManager().GetPage(2);
  ASSERT_NE(page, nullptr);
  std::vector<CBaseGui*> texts;
  for (const char* name : {"gold_medal_count_text", "silver_medal_count_text", "bronze_medal_count_text",
                           "free_game_score_text"}) {
    auto text = std::make_unique<CText>();
    text->SetName(name);
    texts.push_back(page->AddControl(std::move(text)));
  }
  profile->progress.freePlayMedals = {{5, 0}, {9, 2}, {11, 0}};
  CurrentSubLocation = 0;
  profile->progress.locations[0].sessionValue = 1234;

  // The apple of game 0's room leads to game 9.
  TGame* description = nullptr;
  ASSERT_TRUE(LoadLocationDocument("Demo", 0, &location).recordRead);
  description = location.Location[0].FindGame(0);
  ASSERT_NE(description, nullptr);
  TSubGameDesc link;
  link.clk_object = "apple";
  link.game = 9;
  description->subgames.push_back(link);
  description->free_play_game_medal_bronze_offset = engVector(5, -7);
  GetGameParams().free_play_bronse_medal_spt = "spt_lantern";  // any sprite of the main script
  GetGameParams().free_play_gold_medal_spt = "spt_no_such_medal";

  CFreePlayGame* game = MakeVariant<CFreePlayGame>(0, 78);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(TextOf(texts[0]), L"2");
  EXPECT_EQ(TextOf(texts[1]), L"0");
  EXPECT_EQ(TextOf(texts[2]), L"1");
  EXPECT_EQ(TextOf(texts[3]), L"1,234") << "the score with its thousands' commas";
  EXPECT_EQ(game->medalSprites[0], nullptr) << "an undeclared medal draws nothing";
  ASSERT_NE(game->medalSprites[2], nullptr);

  CWorldObject* apple = game->FindObjectByName("apple");
  ASSERT_NE(apple, nullptr);
  ASSERT_EQ(game->medalSpots.size(), 1u);
  EXPECT_EQ(game->medalSpots[0].medal, 2);
  EXPECT_FLOAT_EQ(game->medalSpots[0].x, apple->GetPosition().x);
  EXPECT_FLOAT_EQ(game->medalSpots[0].y, apple->GetPosition().y);

  // The bronze sprite is drawn at the apple plus the bronze offset.
  CEngSprite* bronze = game->medalSprites[2];
  const auto draws = DrawFrame([&] { game->RenderOverlay(); });
  bool seen = false;
  for (const auto& draw : draws)
    for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4) {
      const float left = draw.vertices[i].x, top = draw.vertices[i].y;
      if (std::abs(left - (apple->GetPosition().x + 5 - bronze->hotX)) < 0.5f &&
          std::abs(top - (apple->GetPosition().y - 7 - bronze->hotY)) < 0.5f)
        seen = true;
    }
  EXPECT_TRUE(seen);

  // Free play finds no sub-game: no spots.
  variants.clear();
  gWorldObjectRegistry.DeleteAllObjects();
  NoSaveFlag = true;
  CFreePlayGame* free = MakeVariant<CFreePlayGame>(0, 78);
  ASSERT_NE(free, nullptr);
  EXPECT_TRUE(free->medalSpots.empty());
  NoSaveFlag = false;
}

// ---- The demo's variants played ----

TEST_F(FindVariants, EachDemoVariantPlaysToItsEnd) {
  if (!eng) GTEST_SKIP();
  const struct {
    int number;
    int type;
  } games[] = {{5, 2}, {6, 3}, {7, 6}, {8, 8}, {9, 9}, {11, 4}};
  for (const auto& g : games) {
    SCOPED_TRACE("game " + std::to_string(g.number));
    variants.clear();
    gWorldObjectRegistry.DeleteAllObjects();
    if (!LoadLocationDocument("Demo", 0, &location).recordRead) FAIL();
    const TGame* description = location.Location[0].FindGame(g.number);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->game_type, g.type);
    EXPECT_TRUE(description->sub_game);
    CFindObject* game = nullptr;
    switch (g.type) {
      case 2:
        game = MakeVariant<CFindSilhouette>(g.number);
        break;
      case 3:
        game = MakeVariant<CCoincidenceObjects>(g.number);
        break;
      case 6:
        game = MakeVariant<CFindObjectLantern>(g.number);
        break;
      case 8:
        game = MakeVariant<CLupaFinding>(g.number);
        break;
      case 9:
        game = MakeVariant<CGlassFinding>(g.number);
        break;
      case 4:
        game = MakeVariant<CFindDistinction>(g.number);
        break;
    }
    ASSERT_NE(game, nullptr) << Log();
    EXPECT_TRUE(initResult);
    FindTheThree(game);
    game->Update(0.01f);
    EXPECT_TRUE(game->IsGoalReached());
    EXPECT_TRUE(game->IsSolved());
  }
}

TEST_F(FindVariants, TheCoincidencePanelShowsTheGamesDescription) {
  if (!eng) GTEST_SKIP();
  // The panel's text as a child of "right_menu".
  CBaseGui* rightMenu = GetGuiManager().FindControl(2, "right_menu");
  ASSERT_NE(rightMenu, nullptr);
  ASSERT_NE(rightMenu->GetChildInterface(), nullptr);
  auto text = std::make_unique<CText>();
  text->SetName("place_desc");
  rightMenu->GetChildInterface()->AddControl(std::move(text));
  gLocalization.Load("Data/Maps/Demo/Localization.xml");
  CCoincidenceObjects* game = MakeVariant<CCoincidenceObjects>(6);
  gLocalization.Load(nullptr);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->searchVariant, 3);
  ASSERT_NE(game->placeDesc, nullptr);
  EXPECT_EQ(TextOf(game->placeDesc), L"The same things, twice over: find them all.");
  EXPECT_FALSE(game->placeDesc->IsVisible()) << "the toolbar's panel shows it";
}

}  // namespace
