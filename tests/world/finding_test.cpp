// Finding objects in the demo's room: what a find scores and what counts,
// the statistics, the removal, a location whose door is still open, the
// wrong-click marks, the tutorial's filter, the scene queries, and the demo's
// game 0 played to its end.
#include <gtest/gtest.h>

#include "tests/world/demo_find_fixture.h"

namespace {

using findtest::DemoFind;

// Drives the demo room's search game by calling its methods directly, with no pointer or clicks,
// and checks what comes out: points, flags, event counts and the contents of the scene. Finds go
// through OnObjectFound, whose points TakeScore then reads, while time passes only as the seconds
// handed to UpdateCombo or written to playClock. The services' answers are set through the
// fixture's play and profile, which outlive a single game, so looping tests reset them or build
// the game afresh. Each test skips itself when there is no engine.
class Finding : public DemoFind {
 protected:
  CWorldObject* Object(CFindObject* game, const char* name) { return game->FindObjectByName(name); }
  // The owner pointer given to Subscribe is the address of the counter itself, so the handler
  // needs no other state, and RemoveOwner with the same address ends the counting.
  static void CountEvents(void*, void* owner) { ++*static_cast<int*>(owner); }
  // Finds every listed object of the demo room's game; the level's finished
  // events it fired.
  int FindAllListed(CFindObject* game) {
    int finished = 0;
    gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_LEVEL_FINISHED, kNoSenderObject, &finished, &CountEvents, false);
    // The first flag forces the find; without it the chest is refused while it waits for the key.
    // EXPECT is used because the fatal ASSERT macros return without a value, which a method
    // returning int can't do.
    for (const char* name : {"apple", "cup", "bell", "chest"})
      EXPECT_TRUE(game->OnObjectFound(Object(game, name), true, false, false)) << name;
    // The counter is a local, so its subscription has to end before the method returns, or a later
    // event would write to a dead stack address.
    gEventDispatcher.RemoveOwner(&finished);
    return finished;
  }
};

TEST_F(Finding, AQuickRunOfFindsScoresMoreAndAPauseEndsIt) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  game->clickScore = 10;
  game->timePerClick = 3.0f;
  game->UpdateCombo(0.0f);  // the first frame of play
  CurrentGame = game;
  // With three seconds allowed per find, pauses of one second keep the run alive, so 10 points
  // become 10 x 2 and 10 x 3. The five-second pause exceeds the limit and the chest is back at 10.
  const struct {
    float pause;
    const char* name;
    int points;
  } finds[] = {{0.0f, "apple", 10}, {1.0f, "cup", 20}, {1.0f, "bell", 30}, {5.0f, "chest", 10}};
  for (const auto& f : finds) {
    SCOPED_TRACE(f.name);
    game->UpdateCombo(f.pause);
    // TakeScore hands out the points gathered since its last call; calling it here drops earlier
    // ones, so the check below sees this find alone.
    TakeScore();
    ASSERT_TRUE(game->OnObjectFound(Object(game, f.name), true, false, false));
    EXPECT_EQ(TakeScore(), f.points);
  }
  EXPECT_EQ(game->findCountTotal, 4);
}

TEST_F(Finding, APartOfAGlobalObjectScoresFiveTimesAndLeavesTheClickScore) {
  if (!eng) GTEST_SKIP();
  gWorldObjectRegistry.LoadGlobalObjects();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* part = Object(game, "amulet_left");
  // Checks the precondition: were the amulet half not known as a part of a global object, the
  // score below would test another path.
  ASSERT_NE(gWorldObjectRegistry.FindGlobalObjectOfPart(part), nullptr);
  game->clickScore = 13;
  game->UpdateCombo(0.0f);
  CurrentGame = game;
  ASSERT_TRUE(game->OnObjectFound(part, false, false, false)) << "a part counts though it is not listed";
  // 13 x 5 = 65. The odd click score shows that the factor works on the game's own value, and the
  // next check that the multiplied value isn't written back.
  EXPECT_EQ(TakeScore(), 65);
  EXPECT_EQ(game->clickScore, 13);
}

TEST_F(Finding, WhatCountsScoresAndIsCounted) {
  if (!eng) GTEST_SKIP();
  // Most rows vary the first: 3600 seconds left, play clock at 5. A find at 5 seconds is quick and
  // one at 25 is not; the automatic find at 25 goes to autoFound instead. With no time left a find
  // still counts but brings no points. Decor blocks even an unlisted extra, and only force
  // overrides it.
  const struct {
    const char* what;
    const char* name;
    bool force, decor, unlisted, relax;
    int timeLimit;
    float playClock;
    bool automatic, counts;
    int score;
    int quick, autoFound;
  } cases[] = {
      {"a listed object in the first 20 s", "apple", false, false, false, false, 3600, 5.0f, false, true, 10, 1, 0},
      {"no time left outside relax mode", "apple", false, false, false, false, 0, 5.0f, false, true, 0, 1, 0},
      {"no time left in relax mode, which has no clock", "apple", false, false, false, true, 0, 5.0f, false,
       true, 10, 1, 0},
      {"a player's find after 20 s", "apple", false, false, false, false, 3600, 25.0f, false, true, 10, 0, 0},
      {"the game's find after 20 s", "apple", false, false, false, false, 3600, 25.0f, true, true, 10, 0, 1},
      {"an object off the list", "vase", false, false, false, false, 3600, 5.0f, false, false, 0, 0, 0},
      {"an unlisted extra brings its bonus", "vase", false, false, true, false, 3600, 5.0f, false, true, 7, 1, 0},
      {"decor, unlisted extra", "vase", false, true, true, false, 3600, 5.0f, false, false, 0, 0, 0},
      {"decor, forced", "vase", true, true, false, false, 3600, 5.0f, false, true, 10, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A counted find takes its object out of the scene and raises the game's counters, so each row
    // needs a new game.
    CFindObject* game = MakeDemoGameAfresh();
    ASSERT_NE(game, nullptr) << Log();
    game->timeLimit = c.timeLimit;
    game->playClock = c.playClock;
    // The option lives in the profile, not in the game, so it is written in every row, false
    // included; otherwise the relax row would leak into the next.
    profile->options.relaxMode = c.relax;
    game->UpdateCombo(0.0f);
    CurrentGame = game;
    CWorldObject* object = Object(game, c.name);
    ASSERT_NE(object, nullptr);
    object->desc->decor = c.decor;
    if (c.unlisted) {
      // The value -1 makes the vase count although it is off the list. A bonus of 7 differs from
      // the usual 10, so the score tells which of the two was paid.
      object->hideObjectMutex = -1;
      object->bonusScore = 7;
    }
    TakeScore();
    int found = 0;
    gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_OBJECT_FOUND, kNoSenderObject, &found, &Finding::CountEvents,
                               false);
    EXPECT_EQ(game->OnObjectFound(object, c.force, false, c.automatic), c.counts);
    gEventDispatcher.RemoveOwner(&found);
    object->desc->decor = false;
    EXPECT_EQ(TakeScore(), c.score);
    EXPECT_EQ(found, c.counts ? 1 : 0);
    EXPECT_EQ(game->quickFindCount, c.quick);
    EXPECT_EQ(game->autoFoundCount, c.autoFound);
    EXPECT_EQ(game->FindObjectByName(c.name) == nullptr, c.counts) << "a find leaves the scene";
    EXPECT_EQ(play.tutorialFound, c.counts ? std::string(c.name) : std::string());
    // The name would otherwise stay in the fixture, and a following row whose object does not
    // count would find it where it expects an empty string.
    play.tutorialFound.clear();
  }
}

TEST_F(Finding, WithoutAcceptEffectAnObjectGoesAtOnceElseItPlaysItsRemoval) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  // Each pass takes a different object, so one game serves both. Either way the object is no
  // longer placed; only the one with an effect is held in the removing set.
  for (bool noEffect : {true, false}) {
    SCOPED_TRACE(noEffect);
    CWorldObject* object = Object(game, noEffect ? "apple" : "cup");
    object->desc->accept_no_effect = noEffect;
    ASSERT_TRUE(game->OnObjectFound(object, false, false, false));
    EXPECT_FALSE(gWorldObjectRegistry.IsObjectPlaced(object));
    EXPECT_EQ(gWorldObjectRegistry.RemovingObjects().count(object), noEffect ? 0u : 1u);
  }
}

TEST_F(Finding, ALocationWithAnOpenDoorIsNeitherSolvedNorFinished) {
  if (!eng) GTEST_SKIP();
  // All four listed objects are found in each row, so only the location flag and the entered set
  // decide. In the first row the unentered game 5 holds everything back, though the list is done.
  const struct {
    const char* what;
    bool location, entered;
    bool finished;
  } cases[] = {
      {"a location whose candle leads into a sub-game not entered yet", true, false, false},
      {"a location whose sub-game was entered", true, true, true},
      {"no location", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFindObject* game = MakeDemoGameAfresh();
    ASSERT_NE(game, nullptr) << Log();
    game->desc->Location = c.location;
    TSubGameDesc door;
    door.clk_object = "candle";
    door.game = 5;
    game->subGames = {door};
    play.entered = c.entered ? std::set<int>{5} : std::set<int>{};
    const int finished = FindAllListed(game);
    EXPECT_EQ(game->solved != 0, c.finished);
    EXPECT_EQ(game->goalReached != 0, c.finished);
    // In the second row goalReached is set and yet IsGoalReached answers false, because a location
    // doesn't report its own win.
    EXPECT_EQ(game->IsGoalReached(), c.finished && !c.location) << "a location is won by the controller";
    EXPECT_EQ(finished, c.finished ? 1 : 0);
    EXPECT_EQ(play.won, false) << "no record of the sub-location";
  }
}

TEST_F(Finding, AFinishOutsideTheStoryTellsTheStoryNothing) {
  if (!eng) GTEST_SKIP();
  for (bool story : {true, false}) {
    SCOPED_TRACE(story ? "a story room" : "a room outside the story");
    outsideStory = !story;
    CFindObject* game = MakeDemoGameAfresh();
    ASSERT_NE(game, nullptr) << Log();
    // The progress record and the won flag outlive the game. The story pass sets both, so without
    // this reset the second pass would read the first one's result.
    profile->progress.locations[CurrentSubLocation] = TLocationProgress{};
    play.won = false;
    const int finished = FindAllListed(game);
    EXPECT_TRUE(game->goalReached) << "the search is finished either way";
    EXPECT_EQ(finished, story ? 1 : 0);
    EXPECT_EQ(play.won, story);
    EXPECT_EQ(profile->progress.locations[CurrentSubLocation].subFlagB, story ? 1 : 0);
  }
}

TEST_F(Finding, AWrongClickMarkRisesStaysAndFades) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = NewGame();
  game->AddWrongClickMark(engVector(100, 200), false);
  EXPECT_TRUE(game->fadingMarks.empty()) << "only in the touch-test mode";
  GetGameParams().ios_test = true;
  game->params = {"DragObjectTouchYOffset:90"};  // the mode's own parameter is not the one
  // The mark is lifted by this value: 200 - 30 = 170. Had the mode's parameter of 90 been used, y
  // would be 110.
  GetGameParams().DragObjectTouchYOffset = 30;
  game->AddWrongClickMark(engVector(100, 200), true);
  ASSERT_EQ(game->fadingMarks.size(), 1u);
  EXPECT_EQ(game->fadingMarks[0].y, 170.0f);
  EXPECT_NE(game->fadingMarks[0].sprite, nullptr) << "the demo's \"spt_wrong_click\"";
  // The values fit an alpha that starts at 1 and climbs 125 per tenth of a second: 126, 251, then
  // capped at 255. It holds until 0.45 s and falls at the same rate, 62.5 in the next 0.05 s,
  // which gives 192.5. At 0.7 s it would drop below zero, and the mark is removed.
  const struct {
    float until;  // seconds since the mark was made
    float alpha;  // -1: gone
  } steps[] = {{0.1f, 126.0f}, {0.2f, 251.0f}, {0.3f, 255.0f}, {0.45f, 255.0f}, {0.5f, 192.5f},
               {0.6f, 67.5f},  {0.7f, -1.0f}};
  float now = 0.0f;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.until);
    // The table counts from the mark's creation but the method takes the time since its last call,
    // so the difference is passed, for example 0.45 - 0.3 = 0.15.
    game->UpdateFadingMarks(s.until - now);
    now = s.until;
    if (s.alpha < 0.0f) {
      EXPECT_TRUE(game->fadingMarks.empty());
    } else {
      ASSERT_EQ(game->fadingMarks.size(), 1u);
      EXPECT_NEAR(game->fadingMarks[0].alpha, s.alpha, 0.5f);
    }
  }
}

TEST_F(Finding, TheTutorialLetsOnlyItsObjectBeClicked) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* apple = Object(game, "apple");
  CWorldObject* key = Object(game, "key");
  EXPECT_TRUE(game->IsClickAllowedByTutorial(apple)) << "no tutorial";
  // Kinds 11 and 13 compare the text with the clicked object, and 24 does so only when there is a
  // text. Kind 25 asks the named object whether it accepts the clicked one, so the chest lets the
  // key through. Kinds 6, 16, 26 and 37 refuse the apple, an unknown kind such as 99 lets it pass,
  // and a click on no object passes even under 13.
  const struct {
    int kind;
    const char* text;
    CWorldObject* object;
    bool allowed;
  } cases[] = {
      {13, "apple", apple, true}, {13, "cup", apple, false}, {11, "apple", apple, true}, {11, "cup", apple, false},
      {6, "", apple, false},      {16, "", apple, false},    {37, "", apple, false},    {22, "", apple, true},
      {24, "", apple, true},      {24, "cup", apple, false}, {24, "apple", apple, true}, {25, "chest", key, true},
      {26, "", apple, false},     {99, "", apple, true},     {13, "apple", nullptr, true},
  };
  for (const auto& c : cases) {
    play.stepKind = c.kind;
    play.stepText = c.text;
    EXPECT_EQ(game->IsClickAllowedByTutorial(c.object), c.allowed) << c.kind << " " << c.text;
  }
  // The splash is up: its OK step blocks every click, the iterate step asks
  // the object of that type to accept the clicked one.
  CBaseGui* splash = GetGuiManager().FindControl(2, "hint_splash");
  if (splash) {
    splash->SetVisible(true);
    play.stepKind = 9;
    EXPECT_FALSE(game->IsClickAllowedByTutorial(nullptr));
    play.stepKind = 25;
    play.stepText = "chest";
    EXPECT_TRUE(game->IsClickAllowedByTutorial(key)) << "the chest takes the key";
    EXPECT_FALSE(game->IsClickAllowedByTutorial(apple));
    // The same kind let the apple through in the table above; with the splash visible it is
    // refused.
    play.stepKind = 22;
    EXPECT_FALSE(game->IsClickAllowedByTutorial(apple));
  }
}

TEST_F(Finding, SceneQueriesTellWhatStillOffersSomethingToDo) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  play.subLocations = location.Location;
  CurrentSubLocation = 0;
  CurrentGameDesc = game->desc;
  CWorldObject* apple = Object(game, "apple");
  CWorldObject* chest = Object(game, "chest");
  THidingObjectDesc* appleDesc = apple->desc;
  const std::vector<TSubGameDesc> none;
  // The apple's state: what its mode and flags make of it.
  const struct {
    // Of the modes tried only ActiveDrag offers nothing to do, and no_hint silences even a Click
    // state, which otherwise counts.
    const char* mode;
    bool noHint;
    bool acts;
  } states[] = {{"Click", false, true}, {"ToInventory", false, true}, {"PersDialog", false, true},
                {"ActiveDrag", false, false}, {"Click", true, false}};
  // A copy by value, since the loop edits the live description; the state is put back before the
  // later checks use it.
  const TStateHidingObjDesc saved = appleDesc->states[0];
  for (const auto& s : states) {
    appleDesc->states[0].mode = s.mode;
    appleDesc->states[0].no_hint = s.noHint;
    EXPECT_EQ(game->EvaluateObject(appleDesc, "apple", 0, none, 0, nullptr), s.acts) << s.mode << s.noHint;
  }
  appleDesc->states[0] = saved;
  // The chest takes the key once it is held.
  EXPECT_FALSE(game->EvaluateObject(chest->desc, "chest", 0, none, 0, nullptr));
  // Holding the key is the only change between the two chest checks, so it alone turns the answer
  // from false to true.
  AddInventoryItem(Items(), "key", -1, -1, 0, -1);
  EXPECT_TRUE(game->EvaluateObject(chest->desc, "chest", 0, none, 0, nullptr));
  EXPECT_FALSE(game->EvaluateObject(nullptr, "chest", 0, none, 0, nullptr));

  // Candidates: none when nothing offers anything, and the list untouched.
  std::vector<CWorldObject*> out = {nullptr};
  // Silences every state of every description, so that the apple, switched on again below, is the
  // sole candidate. The null entry already in the list shows that candidates are appended: the
  // size stays 1, then becomes 2.
  for (THidingObjectDesc* d : gWorldObjectRegistry.AllDescriptions())
    for (TStateHidingObjDesc& st : d->states) st.no_hint = true;
  EXPECT_EQ(game->CollectHintCandidates(&out), nullptr);
  EXPECT_EQ(out.size(), 1u);
  appleDesc->states[0].no_hint = false;
  appleDesc->states[0].mode = "ToInventory";
  eng->Random_Seed(3);
  EXPECT_EQ(game->CollectHintCandidates(&out), apple) << "the apple goes to the inventory";
  EXPECT_EQ(out.size(), 2u);

  // Reachability over cyclic links ends.
  HintRouteGame = 9;
  // From 1 the links run to 2 and 3 and back, never to 9, so the search ends after visiting those
  // three. Only 4 leads to 9.
  const std::map<int, std::set<int>> links = {{1, {2}}, {2, {3, 1}}, {3, {1, 2}}, {4, {9}}};
  std::set<int> visited;
  EXPECT_FALSE(CFindObject::IsGameReachable(9, 1, links, &visited));
  EXPECT_EQ(visited, (std::set<int>{1, 2, 3}));
  visited.clear();
  EXPECT_TRUE(CFindObject::IsGameReachable(9, 4, links, &visited));
}

TEST_F(Finding, ADoorToACompleteSubLocationIsNoOpenSubGame) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  TSubGameDesc door;
  door.clk_object = "candle";
  door.sublocation = 1;
  game->subGames = {door};
  // Without a record the conditions decide: met opens the door, unmet keeps it shut. Once a record
  // exists it decides instead: complete closes the door though the conditions hold, incomplete
  // leaves it open though they don't.
  const struct {
    bool conditions, record, complete, open;
  } cases[] = {
      {true, false, false, true}, {false, false, false, false}, {true, true, true, false}, {false, true, false, true},
  };
  for (const auto& c : cases) {
    play.openConditions = c.conditions ? std::set<int>{1} : std::set<int>{};
    // Having no record differs from having an incomplete one, so the entry is erased first;
    // indexing the map below creates it only for the rows that want it.
    profile->progress.locations.erase(1);
    if (c.record) profile->progress.locations[1].subFlagB = c.complete;
    std::set<CWorldObject*> doors;
    EXPECT_EQ(game->CollectOpenSubGameObjects(&doors), c.open) << c.conditions << c.record << c.complete;
    EXPECT_EQ(doors.size(), c.open ? 1u : 0u);
  }
}

TEST_F(Finding, CombinableItemsBlink) {
  if (!eng) GTEST_SKIP();
  for (THidingObjectDesc* d : gWorldObjectRegistry.AllDescriptions())
    if (d->sprite_icon.empty()) d->sprite_icon = d->sprite;
  for (const char* name : {"key", "apple", "candle", "book", "vase"}) AddInventoryItem(Items(), name, -1, -1, 0, -1);
  strip->RestoreItems();
  ASSERT_EQ(strip->Cells().size(), 5u);
  CFindObject* game = NewGame();
  EXPECT_FALSE(game->FindCombinableItems()) << "nothing combines yet";
  // Naming the partner on one side is enough: the candle's own description is left alone.
  gWorldObjectRegistry.FindDescByType("book")->inventory_combi = "candle";
  ASSERT_TRUE(game->FindCombinableItems());
  EXPECT_FLOAT_EQ(strip->GetHintTime(), 3.0f);
}

// The demo's game 0 played to its end.
TEST_F(Finding, DemoGameZeroIsWonByItsFourFinds) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->timeLimit, 3600) << "the player's time, so that finds score";
  int finished = 0;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_LEVEL_FINISHED, kNoSenderObject, &finished, &Finding::CountEvents,
                             false);
  game->UpdateCombo(0.02f);
  CurrentGame = game;
  std::vector<int> scores;
  // These finds are not forced, and each follows a one-second pause, so the run grows as 10, 20,
  // 30. The goal stays open throughout because the chest is still listed.
  for (const char* name : {"apple", "cup", "bell"}) {
    game->UpdateCombo(1.0f);
    ASSERT_TRUE(game->OnObjectFound(Object(game, name), false, false, false)) << name;
    scores.push_back(TakeScore());
    EXPECT_FALSE(game->IsGoalReached());
  }
  EXPECT_EQ(scores, (std::vector<int>{10, 20, 30}));
  CWorldObject* chest = Object(game, "chest");
  EXPECT_FALSE(game->OnObjectFound(chest, false, false, false)) << "the chest holds the key's place";
  EXPECT_EQ(finished, 0);
  // Forcing passes over the missing key. This is the fourth and last listed find, so the finished
  // event fires here, exactly once; the refused attempt before it fired none.
  ASSERT_TRUE(game->OnObjectFound(chest, true, false, false));
  EXPECT_EQ(finished, 1);
  auto* list = dynamic_cast<CBaseListBox*>(game->listWidget);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_TRUE(game->IsGoalReached());
  EXPECT_TRUE(game->IsSolved());
  gEventDispatcher.RemoveOwner(&finished);
}

TEST_F(Finding, AStateThatUnlocksANotepadPageUnlocksItOnceWhenTheRoomIsPlayedAgain) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  THidingObjectDesc* chest = gWorldObjectRegistry.FindDescByName("chest");
  ASSERT_NE(chest, nullptr);
  int state = -1;
  for (size_t i = 0; i < chest->states.size(); ++i)
    if (chest->states[i].iterate_notebook > 0) state = static_cast<int>(i);
  ASSERT_GE(state, 0) << "the demo's chest unlocks a notepad page";
  // The field counts pages from one, with zero meaning none, while the progress keeps them from
  // zero: a value of 1 unlocks page 0.
  const int page = chest->states[state].iterate_notebook - 1;
  const std::vector<int> before = profile->progress.GetNotepadPages();
  // The room played once, then again from its description.
  game->ApplyStateEffects(chest, state);
  game->ApplyStateEffects(chest, state);
  // The page is expected once at the end of the old list, although the effects were applied twice.
  // This holds only if the page was not unlocked beforehand.
  std::vector<int> expected = before;
  expected.push_back(page);
  EXPECT_EQ(profile->progress.GetNotepadPages(), expected) << "listed twice, the notepad shows \"Page 4 of 3\"";
}

}  // namespace
