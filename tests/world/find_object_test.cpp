// The hidden-object game on the demo's play page: items flying into the
// inventory strip and the profile, the game's slot answers, its scene texts
// in a sub-location's record, the pointers it forgets when the registry
// deletes an object, and the demo's game 0 built as the controller builds it.
#include "world/find_object.h"

#include <gtest/gtest.h>

#include "tests/world/demo_find_fixture.h"

namespace {

using findtest::DemoFind;

TEST_F(DemoFind, TwoFlightsOfOneNewItemAddItsCellOnceThenReloadIt) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = NewGame();
  // The open state belongs to CInventory, not to the strip's base type, so the cast must succeed
  // before the test can close it.
  auto* inventory = dynamic_cast<CInventory*>(strip);
  ASSERT_NE(inventory, nullptr);
  inventory->SetOpenState(INVENTORY_CLOSED);
  const engVector start(300.0f, 400.0f);
  CEngSprite* picture = gWorldObjectRegistry.GetSprite("spt_key");
  // By description name or type; the second carries a picture and waits.
  AddObjectToInventory("key", game, &start, 0, false, nullptr, 0, false, true);
  AddObjectToInventory("key", game, &start, 0, false, picture, 0, true, true);
  // Both calls start a flight although they name the same item; only the first is marked as
  // bringing something new.
  ASSERT_EQ(game->flights.size(), 2u);
  EXPECT_EQ(inventory->GetOpenState(), INVENTORY_OPENING_FOR_ITEM) << "the closed inventory opens for it";
  EXPECT_TRUE(game->flights[0]->newItem);
  EXPECT_FALSE(game->flights[1]->newItem);
  EXPECT_EQ(game->flights[0]->itemName, "key");
  ASSERT_NE(Item("key"), nullptr);
  EXPECT_EQ(Item("key")->count, 1);
  // The waiting second item is not held yet. It counts as pending here and moves into the count
  // when the first flight lands: 1 held and 1 pending become 2 and 0.
  EXPECT_EQ(Item("key")->pendingCount, 1);
  ASSERT_EQ(strip->Reservations().size(), 1u) << "a place promised to the first flight";

  // The cell's caption shows what is held less what still flies in.
  gWorldObjectRegistry.FindDescByType("key")->inventory_max_parts = 5;
  // Counts the event sent on each landing. The address of the counter is handed over as the
  // subscription's owner, and the callback gets it back as its second argument.
  int events = 0;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_LISTED_OBJECT_REMOVED, game, &events,
                             [](void*, void* owner) { ++*static_cast<int*>(owner); }, false);
  ASSERT_TRUE(game->LandFlight(game->flights[0].get()));
  ASSERT_EQ(strip->Cells().size(), 1u);
  EXPECT_EQ(strip->Cells()[0].name, "key");
  EXPECT_EQ(strip->Cells()[0].parts.back().caption, L"0/5") << "added with one other flight in the air";
  EXPECT_TRUE(strip->Reservations().empty());
  // Set when a cell is added to the strip. It is cleared further down so that the second landing
  // can be seen to leave it alone.
  EXPECT_EQ(LastInventoryItemAdded, "key");
  EXPECT_EQ(Item("key")->count, 2);
  EXPECT_EQ(Item("key")->pendingCount, 0);
  EXPECT_EQ(events, 1);

  LastInventoryItemAdded.clear();
  // Index 0 again: a landed flight is taken out of the vector, so the second one has moved to the
  // front.
  ASSERT_TRUE(game->LandFlight(game->flights[0].get()));
  EXPECT_TRUE(game->flights.empty());
  EXPECT_EQ(LastInventoryItemAdded, "") << "a known item is reloaded, not added";
  ASSERT_EQ(strip->Cells().size(), 1u) << "rebuilt from the profile once none flies";
  // Still 2, because the second item was already counted at the first landing.
  EXPECT_EQ(Item("key")->count, 2);
  EXPECT_EQ(events, 2);
  // The subscription holds a pointer to the local counter, so it has to go before the counter
  // does.
  gEventDispatcher.RemoveOwner(&events);
}

TEST_F(DemoFind, FlightsLandByThemselvesAndTheWorldKnowsTheyFly) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = NewGame();
  const engVector start(500.0f, 200.0f);
  AddObjectToInventory("key", game, &start, 0, false, nullptr, 0, false, true);
  EXPECT_TRUE(WorldHooks().HasObjectsInFlight(game));
  // UpdateFlights returns true while something is still flying. The limit of 1000 steps of 0.02
  // makes a flight that never lands fail the check below and not hang the test.
  int frames = 0;
  while (game->UpdateFlights(0.02f) && frames < 1000) ++frames;
  EXPECT_LT(frames, 1000);
  EXPECT_FALSE(WorldHooks().HasObjectsInFlight(game));
  ASSERT_EQ(strip->Cells().size(), 1u);
  EXPECT_EQ(strip->Cells()[0].name, "key");
}

TEST_F(DemoFind, TheTargetCellFollowsTheStripsRoomAndView) {
  if (!eng) GTEST_SKIP();
  // Not every item has an inventory icon of its own, and an item without a picture starts no
  // flight to look at.
  IconsForAll();
  const int visible = strip->GetMaxVisible();
  ASSERT_GE(visible, 2);
  // The key is left out on purpose, since the cases below use it as the item that is not held yet.
  // Eight names must exceed the visible cells by at least two, so the strip may show at most six.
  const std::vector<std::string> names = {"apple", "cup", "bell", "chest", "candle", "book", "vase", "curtain"};
  ASSERT_GT(static_cast<int>(names.size()), visible + 1) << "the strip must be able to overflow";
  // Cells are numbered from 0 and the strip starts at cell 0. With one item held, a new one goes
  // to cell 1; cup, second in the names, is also in cell 1. With one item more than fits, the last
  // sits in the cell numbered visible, just past the view. A new item with no room gets -1 and
  // reserves nothing.
  const struct {
    const char* what;
    int held;            // items in the strip before
    const char* item;
    int index;           // the flight's cell
    bool offScreen;
    bool reserved;
  } cases[] = {
      {"a new item with room goes to the next cell", 1, "key", 1, false, true},
      {"a known item in view goes to its cell", 2, "cup", 1, false, false},
      {"a known item scrolled out of view", visible + 1, names[static_cast<size_t>(visible)].c_str(), visible, true,
       false},
      {"a new item without room", visible, "key", -1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Destroys the previous case's game and its flights before the profile's items and the strip
    // are emptied.
    games.clear();
    Items().clear();
    strip->ClearItems();
    for (int i = 0; i < c.held; ++i) AddInventoryItem(Items(), names[static_cast<size_t>(i)], -1, -1, 0, -1);
    // The items were added to the profile only; this builds the strip's cells from them.
    strip->RestoreItems();
    ASSERT_EQ(strip->GetCellCount(), c.held);
    ASSERT_EQ(strip->GetFirstVisible(), 0);
    CFindObject* game = NewGame();
    const engVector start(100.0f, 100.0f);
    AddObjectToInventory(c.item, game, &start, 0, true, nullptr, 0, false, true);
    ASSERT_EQ(game->flights.size(), 1u);
    CSpriteEffectCurveFly* fly = Fly(*game->flights[0]);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->listIndex, c.index);
    // A flight whose cell is not in view fades.
    EXPECT_EQ(fly->fade, c.offScreen);
    // Only a new item that has room reserves a place; a known one already has its cell.
    EXPECT_EQ(strip->Reservations().size(), c.reserved ? 1u : 0u);
  }
}

TEST_F(DemoFind, TheFirstItemFliesToTheInventoryButtonUntilTheRuleHasRun) {
  if (!eng) GTEST_SKIP();
  CBaseGui* button = GetInventoryButton2();
  ASSERT_NE(button, nullptr);
  GetGameParams().first_inventory_kill = true;
  CEngSprite* icon = gWorldObjectRegistry.GetSprite("spt_key_icon");
  ASSERT_NE(icon, nullptr) << "the key's inventory icon";
  // The expected target is worked out in screen coordinates and then converted to the scene's.
  // Only x allows for the icon's size: a button 100 wide and an icon 40 wide would give 50 - 20,
  // so 30 from the left edge. The height used is simply the button's middle.
  const engVector corner = button->GetScreenPosition(true);
  engVector onButton;
  GetScreenTransform().FromScreen(
      &onButton, corner + engVector(button->size.width * 0.5f - icon->width * 0.5f, button->size.height * 0.5f));
  // The button is the target only when the parameter is on and neither the rule nor the intro is
  // recorded as done. Each further row changes one of the three and sends the flight elsewhere.
  const struct {
    uint8_t ruleDone, introDone;
    bool param, toButton;
  } cases[] = {{0, 0, true, true}, {1, 0, true, false}, {0, 1, true, false}, {0, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.ruleDone) << int(c.introDone) << c.param);
    games.clear();
    // Without this the key would already be held in the second case and would no longer be the
    // first item.
    Items().clear();
    profile->options.firstInventoryKillDone = c.ruleDone;
    profile->progress.inventoryIntroDone = c.introDone;
    GetGameParams().first_inventory_kill = c.param;
    CFindObject* game = NewGame();
    const engVector start(600.0f, 300.0f);
    AddObjectToInventory("key", game, &start, 0, false, nullptr, 0, false, true);
    ASSERT_EQ(game->flights.size(), 1u);
    const engVector target = Fly(*game->flights[0])->target;
    // Exact comparison is intended: the case asks whether the target is the button's point, not
    // whether it is near it.
    EXPECT_EQ(target.x == onButton.x && target.y == onButton.y, c.toButton) << target.x << "," << target.y;
  }
}

TEST_F(DemoFind, AMiniWindowFlightFliesInTheCurrentGameAndOutlivesItsWindow) {
  if (!eng) GTEST_SKIP();
  CFindObject* scene = NewGame();
  // Held by the test itself and not made with NewGame, so that it can be destroyed alone while the
  // scene's game lives on.
  auto window = std::make_unique<CFindObject>();
  CurrentGame = scene;
  MiniWindowGame = window.get();
  const engVector start(512.0f, 384.0f);
  // The window is passed as the game, but the flight is added to the current game, which is why
  // destroying the window does not lose it.
  AddObjectToInventory("key", window.get(), &start, 0, false, nullptr, 0, false, true);
  EXPECT_TRUE(window->flights.empty());
  ASSERT_EQ(scene->flights.size(), 1u);
  window.reset();  // the window closes
  // The global would otherwise keep pointing to the destroyed window during the updates below.
  MiniWindowGame = nullptr;
  int frames = 0;
  while (scene->UpdateFlights(0.02f) && frames < 1000) ++frames;
  ASSERT_EQ(strip->Cells().size(), 1u);
  EXPECT_EQ(strip->Cells()[0].name, "key");

  // Without a game the item still counts, and nothing flies.
  AddObjectToInventory("apple", nullptr, &start, 0, true, nullptr, 0, false, true);
  EXPECT_NE(Item("apple"), nullptr);
  EXPECT_TRUE(scene->flights.empty());
}

TEST_F(DemoFind, AnItemWithoutAPictureCountsWithoutAFlight) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = NewGame();
  const engVector start(10.0f, 10.0f);
  // The apple has no inventory icon, and an unknown name has no description.
  AddObjectToInventory("apple", game, &start, 0, false, nullptr, 0, false, true);
  AddObjectToInventory("apple", game, &start, 0, false, nullptr, 0, false, true);
  AddObjectToInventory("no_such_thing", game, &start, 0, false, nullptr, 0, false, true);
  AddObjectToInventory("", game, &start, 0, false, nullptr, 0, false, true);
  EXPECT_TRUE(game->flights.empty());
  // Two apples make one entry with a count of 2. The unknown name and the empty one add nothing.
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Item("apple")->count, 2);
  EXPECT_NE(Log().find("no_such_thing"), std::string::npos);
}

TEST_F(DemoFind, TheProfileRecordsActivatedIteratedAndAcceptedObjects) {
  if (!eng) GTEST_SKIP();
  // The steps run on one entry and build on each other. A positive iteration is stored in the
  // second number; zero or less adds one to the first and leaves the second. So 3 gives (0, 3), 0
  // gives (1, 3), -2 gives (2, 3) and 5 gives (2, 5).
  const struct {
    int iteration;
    std::pair<int, int> entry;
  } steps[] = {{3, {0, 3}}, {0, {1, 3}}, {-2, {2, 3}}, {5, {2, 5}}};
  for (const auto& s : steps) {
    ProfileAddIteratedObject(4, "lamp", s.iteration);
    EXPECT_EQ(profile->progress.iteratedObjects[4]["lamp"], s.entry) << s.iteration;
  }
  // An object not seen before starts from zeros, so a first call with 0 gives (1, 0).
  ProfileAddIteratedObject(4, "rope", 0);
  EXPECT_EQ(profile->progress.iteratedObjects[4]["rope"], std::make_pair(1, 0));
  // Activated objects are kept as a set, so adding the same door twice leaves one entry.
  ProfileAddActivatedObject(2, "door");
  ProfileAddActivatedObject(2, "door");
  // A negative number is an ordinary key here and gets its own set.
  ProfileAddAcceptedObject(-1, "key");
  EXPECT_EQ(profile->progress.activatedObjects[2], std::set<std::string>{"door"});
  EXPECT_EQ(profile->progress.acceptedObjects[-1], std::set<std::string>{"key"});
}

TEST_F(DemoFind, SlotAnswersOfTheGame) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = NewGame();
  TGame& description = KeepRecord();
  game->SetDesc(&description);
  EXPECT_EQ(game->searchVariant, 0);
  // In a location the game does not report itself solved or its goal reached, whatever its flags
  // say, unless free play is on. Outside a location the flags decide.
  const struct {
    bool location, freePlay, expected;
  } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
  // Both flags stay set throughout, so a false answer can only come from the location rule.
  game->solved = game->goalReached = 1;
  for (const auto& c : cases) {
    description.Location = c.location;
    NoSaveFlag = c.freePlay;
    EXPECT_EQ(game->IsSolved(), c.expected) << c.location << c.freePlay;
    EXPECT_EQ(game->IsGoalReached(), c.expected) << c.location << c.freePlay;
    EXPECT_EQ(game->CheckGoal(), c.expected);
  }
  // The checks below are meant for normal play, and the last case has just set this.
  NoSaveFlag = false;

  game->timeLimit = 100;
  game->SetTimeLeft(30);
  EXPECT_EQ(game->GetTimeLeft(), 30);
  game->findCount = 12;
  game->remainingCount = 5;
  // Found out of all, worked out from what remains: 12 - 5 = 7.
  EXPECT_EQ(game->GetProgressText(), "(7/12)");

  // Only the aliases are filled, with no find entries: the question is answered from the alias
  // list, by type.
  game->aliasEntries = {{"cup", ""}, {"vase", "urn"}};
  THidingObjectDesc vase, bell;
  vase.type = "vase";
  bell.type = "bell";
  EXPECT_TRUE(game->IsOnFindList(&vase));
  EXPECT_FALSE(game->IsOnFindList(&bell));
  EXPECT_FALSE(game->IsOnFindList(nullptr));

  EXPECT_TRUE(game->CanClickScene(0));
  CSpriteWorldObject half;
  // Waiting for the second half of a pair blocks clicks on the scene and locks interaction. The
  // object is a local one, so the pointer is taken back before the test goes on.
  game->selectedPairObject = &half;
  EXPECT_FALSE(game->CanClickScene(0));
  EXPECT_TRUE(game->IsInteractionLocked());
  game->selectedPairObject = nullptr;
  EXPECT_EQ(game->GetOverlayAlpha(), 255);
}

TEST_F(DemoFind, InitNeedsTheRightMenuAndTakesNoHeldPressForAClick) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(LoadLocationDocument("Demo", 0, &location).recordRead) << Log();
  TGame* description = location.Location[0].FindGame(0);
  ASSERT_NE(description, nullptr);
  // The animations have to be there before Init, which looks up the hint arrow among them.
  ASSERT_TRUE(GetAnimationManager().Load()) << Log();
  // Pretends that a hint has led the player to this very game; Init must notice that and clear the
  // route to -1.
  HintRouteGame = description->n;
  const struct {
    bool held;
  } cases[] = {{true}, {false}};
  for (const auto& c : cases) {
    if (c.held)
      fake.os.heldKeys.insert(1);
    else
      fake.os.heldKeys.erase(1);
    CFindObject* game = NewGame();
    game->SetDesc(description);
    // SetDesc alone is not enough: the parameters are copied separately, here as in the test of
    // the demo's whole game.
    game->params = description->game_params;
    bool initialised = false;
    Frame(20, [&] { initialised = game->Init(); });  // the engine answers keys inside its loop
    ASSERT_TRUE(initialised);
    // A button already down when the game starts is marked as used up, so the press that opened
    // the game does not count as a click in it.
    EXPECT_EQ(game->clickConsumed, c.held ? 1 : 0);
    EXPECT_EQ(HintRouteGame, -1) << "the hint's route has arrived";
    EXPECT_NE(game->hintArrowAnim, -1) << "the demo has the hint arrow";
  }
  // Without "right_menu" nothing after the base's Init happens.
  GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
  CFindObject* bare = NewGame();
  bare->SetDesc(description);
  bare->params = description->game_params;
  EXPECT_FALSE(bare->Init());
  EXPECT_EQ(bare->hintArrowAnim, -1);
  // The find list is built after the menu is found, so it stays empty when Init stops early.
  EXPECT_TRUE(bare->findEntries.empty());
}

TEST_F(DemoFind, SceneTextsGoIntoTheRecordAndComeBack) {
  if (!eng) GTEST_SKIP();
  TGame description;
  description.path = "Data/Maps/Demo/Subs/sub0/game0.xml";
  CFindObject* game = NewGame();
  ASSERT_TRUE(game->LoadScene(&description));
  EXPECT_FALSE(game->LoadScene(nullptr));
  // Counts objects over all the fields a game owns. The count later tells which stored text was
  // loaded.
  const auto objectsOf = [](CBaseGame* g) {
    size_t n = 0;
    for (const auto& [number, field] : gWorldObjectRegistry.Fields())
      if (field.owner == g) n += field.objects.size();
    return n;
  };
  ASSERT_EQ(objectsOf(game), 19u);
  TLocationProgress record;
  ASSERT_TRUE(game->SaveToRecord(&record));
  EXPECT_FALSE(record.sceneState.empty());
  // Saving writes the same scene text twice and leaves the inside view's text alone.
  EXPECT_EQ(record.sceneState, record.sceneStateCopy);
  EXPECT_TRUE(record.insideState.empty());
  EXPECT_FALSE(game->SaveToRecord(nullptr));

  // The inside view and the copy hold scenes of their own here, so that the
  // choice shows: one object inside, none in the copy.
  std::vector<CWorldObject*> keys;
  ASSERT_TRUE(gWorldObjectRegistry.CollectObjectsByType("key", &keys, game));
  gWorldObjectRegistry.DeleteGameObjects(game);
  {
    CFindObject* inside = NewGame();
    ASSERT_TRUE(inside->LoadScene(&description));
    // Collected first and deleted in a second loop, since deleting while walking a field's objects
    // would change the container being walked.
    std::vector<CWorldObject*> all;
    for (const auto& [number, field] : gWorldObjectRegistry.Fields())
      if (field.owner == inside)
        for (CWorldObject* object : field.objects)
          if (object->GetType() != "key") all.push_back(object);
    for (CWorldObject* object : all) gWorldObjectRegistry.DeleteObject(&object);
    // Only the key is left by now, so the inside text holds exactly one object.
    ASSERT_TRUE(inside->SaveInsideToRecord(&record));
    gWorldObjectRegistry.DeleteGameObjects(inside);
  }
  record.sceneStateCopy = "<Scene><fields size=\"0\" /></Scene>";
  TGame level;
  CurrentGameDesc = &level;
  // The three texts hold 19, 1 and 0 objects. An alone game takes the copy even when the inside
  // view is asked for. Otherwise the inside text is used only for the inside view of a game that
  // is not a sub-game, and the main text in the other cases.
  const struct {
    bool alone, inside, subGame;
    size_t objects;
  } cases[] = {
      {false, false, false, 19},
      {false, true, false, 1},
      {false, true, true, 19},
      {true, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alone << c.inside << c.subGame);
    level.alone_game = c.alone;
    game->isSubGame = c.subGame;
    // Clears the previous case's scene, so the count comes from the text just loaded.
    gWorldObjectRegistry.DeleteGameObjects(game);
    ASSERT_TRUE(game->LoadFromRecord(&record, c.inside));
    EXPECT_EQ(objectsOf(game), c.objects);
  }
  // A text that does not parse: the record and the scene stay as they were.
  const TLocationProgress before = record;
  // Cut off in the middle of a tag, so parsing has to fail.
  record.sceneState = "<Scene><fields";
  level.alone_game = false;
  game->isSubGame = 0;
  const size_t shown = objectsOf(game);
  EXPECT_FALSE(game->LoadFromRecord(&record, false));
  EXPECT_EQ(objectsOf(game), shown);
  EXPECT_EQ(record.insideState, before.insideState);
  EXPECT_FALSE(game->LoadFromRecord(nullptr, false));
}

TEST_F(DemoFind, StoredSceneRecordsFallBackToTheTextTakenAfterTheGamesState) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = NewGame();
  TGame description;
  // The stored texts are looked up by this number within the current sub-location's progress, so
  // both must match the keys used below.
  description.n = 3;
  CurrentSubLocation = 0;
  // The smallest text that reads as a scene: the right root element and no fields.
  const std::string scene = "<Scene><fields size=\"0\" /></Scene>";
  // The second text is a fallback for a first one that exists but does not read, be it broken XML
  // or another root element. With no first text stored at all the second is not tried, as the last
  // case shows.
  const struct {
    const char* what;
    bool hasLatest;
    std::string latest, after;
    bool read;
  } cases[] = {
      {"the latest text", true, scene, "", true},
      {"the latest does not parse", true, "<Scene><fields", scene, true},
      {"the latest is no scene", true, "<Other/>", scene, true},
      {"neither reads", true, "broken", "", false},
      {"nothing stored", false, "", scene, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TLocationProgress& record = profile->progress.locations[0];
    record.gameStates.clear();
    record.gameStatesB.clear();
    // Leaving the entry out is a case of its own, different from storing an empty text.
    if (c.hasLatest) record.gameStates[3] = c.latest;
    if (!c.after.empty()) record.gameStatesB[3] = c.after;
    std::vector<THOScene> records;
    EXPECT_EQ(game->LoadStoredSceneRecords(&description, &records), c.read);
    EXPECT_EQ(records.size(), c.read ? 1u : 0u);
  }
}

TEST_F(DemoFind, KeptPointersAreClearedWhenTheRegistryDeletesTheirObject) {
  if (!eng) GTEST_SKIP();
  TGame description;
  description.path = "Data/Maps/Demo/Subs/sub0/game0.xml";
  CFindObject* game = NewGame();
  ASSERT_TRUE(game->LoadScene(&description));
  CWorldObject* apple = game->FindObjectByName("apple");
  CWorldObject* cup = game->FindObjectByName("cup");
  ASSERT_TRUE(apple && cup);
  // All the pointers are aimed at one object, so a single deletion must clear every one of them.
  // The cup goes only into the two containers, to show that other objects' entries survive.
  game->pendingPickup = game->hintTarget = game->hintSecondTarget = apple;
  game->selectedPairObject = game->clickPlayObject = apple;
  DraggedObject = apple;
  game->fadingObjects = {apple, cup};
  game->objectEmitters[apple] = -1;
  game->objectEmitters[cup] = -1;
  gWorldObjectRegistry.DeleteObject(&apple);
  // The list is built after the deletion, so it copies the pointers as the game left them.
  for (CWorldObject* kept : {game->pendingPickup, game->hintTarget, game->hintSecondTarget, game->selectedPairObject,
                             game->clickPlayObject, DraggedObject})
    EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(game->fadingObjects, std::set<CWorldObject*>{cup});
  ASSERT_EQ(game->objectEmitters.size(), 1u);
  EXPECT_EQ(game->objectEmitters.begin()->first, cup);
  // A game gone no longer hears of deletions.
  games.clear();
  // A game takes itself off the listeners when destroyed; otherwise the registry's next deletion
  // would call into a game that is gone.
  EXPECT_TRUE(WorldContext().deletionListeners.empty());
}

// The demo's game 0 made as the controller makes it, on the demo's page.
TEST_F(DemoFind, DemoGameZeroListsItsFourThingsAndTheKeyFliesIntoTheInventory) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(LoadLocationDocument("Demo", 0, &location).recordRead) << Log();
  TGame* description = location.Location[0].FindGame(0);
  ASSERT_NE(description, nullptr);
  const TPlayerBlockDesc& block = location.Players_Desc_Blocks.at(0);
  // Loaded before Init builds the list, so that its lines show the demo's words and not the text
  // keys.
  gLocalization.Load("Data/Maps/Demo/Localization.xml");
  CFindObject* game = NewGame();
  // From here to the level time the test does by hand what the controller does with the location's
  // records. All of it comes before LoadScene and Init.
  game->SetDesc(description);
  game->params = description->game_params;
  game->subGames = description->subgames;
  game->isSubGame = description->sub_game;
  game->descText = description->game_desc_local;
  game->promptScope = {block.Name, 0, description->n};
  game->prompts = block.promts;
  game->timeLimit = block.game_time;
  game->levelTimeLimit = static_cast<float>(description->level_time);
  // The scene comes before Init, since the list's lines depend on the objects that are placed.
  ASSERT_TRUE(game->LoadScene(description));
  ASSERT_TRUE(game->Init());

  auto* list = dynamic_cast<CBaseListBox*>(game->listWidget);
  ASSERT_NE(list, nullptr);
  std::vector<std::wstring> lines;
  for (const CListBoxBaseElement& line : list->Items()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"Apple", L"Cup", L"Bell", L"Chest"}));
  EXPECT_EQ(game->remainingCount, 4);
  // Four listed and four remaining give 4 - 4 = 0 found.
  EXPECT_EQ(game->GetProgressText(), "(0/4)");
  EXPECT_EQ(game->clickScore, 10);

  // The key is not on the floor: the painting's puzzle, won, turns the
  // painting whole, and the painting gives it.
  EXPECT_EQ(game->FindObjectByName("key"), nullptr);
  CWorldObject* painting = game->FindObjectByName("painting");
  ASSERT_NE(painting, nullptr);
  game->ShowGetObjectDialog(painting);
  painting->AdvanceState();
  ASSERT_NE(Item("key"), nullptr);
  // The profile counts the key as soon as the painting gives it; the strip's cell comes only when
  // the flight has landed.
  EXPECT_EQ(Item("key")->count, 1);
  int frames = 0;
  while (game->UpdateFlights(0.02f) && frames < 1000) ++frames;
  ASSERT_EQ(strip->Cells().size(), 1u);
  EXPECT_EQ(strip->Cells()[0].name, "key");

  // Leaving and coming back: the scene as it was.
  TLocationProgress record;
  ASSERT_TRUE(game->SaveToRecord(&record));
  games.clear();
  // Destroying the game also removes its fields from the registry, so what appears next can only
  // come from the record.
  EXPECT_TRUE(gWorldObjectRegistry.Fields().empty());
  CFindObject* again = NewGame();
  again->SetDesc(description);
  again->params = description->game_params;
  // Takes the place of LoadScene when coming back; Init follows in the same way.
  ASSERT_TRUE(again->LoadFromRecord(&record, false));
  ASSERT_TRUE(again->Init());
  TLocationProgress second;
  // Saving the restored scene again and comparing the two texts covers all that the record holds,
  // without a check for each object.
  ASSERT_TRUE(again->SaveToRecord(&second));
  // The same scene; only the registry's field number moves on.
  const std::regex index("<index>[0-9]+</index>");
  EXPECT_EQ(std::regex_replace(second.sceneState, index, ""), std::regex_replace(record.sceneState, index, ""));
  ASSERT_NE(again->FindObjectByName("painting"), nullptr);
  EXPECT_EQ(again->FindObjectByName("painting")->stateIndex, 1) << "whole";
  // The key and the painting's new state are not finds of listed things, so progress is still 0 of
  // 4 after the return.
  EXPECT_EQ(again->GetProgressText(), "(0/4)");
  gLocalization.Load(nullptr);
}

}  // namespace
