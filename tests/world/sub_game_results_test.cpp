// A finished sub-game's result in the profile and the inventory, the side
// games' reward that finds one listed type at once, and the scene cache.
#include <gtest/gtest.h>

#include "tests/world/demo_find_fixture.h"
#include "world/scene_cache.h"
#include "world/world_registry.h"

namespace {

using findtest::DemoFind;

// Checks what ApplySubGameResult writes to the profile and does to held items, which type
// FindAllRemaining picks and finds, and what LoadGameSceneCached keeps. Entry and Game build the
// records that link a trigger object in one game to the sub-game it opens; the tests place them in
// the play data before applying a result. The find-all tests instead set the wanted, shown and
// found lists of a demo game by hand, so that the choice is known. The scene tests serve small
// documents and look into the cache by path.
TSubGameDesc Entry(int game, const std::string& trigger, bool itemLink = false) {
  TSubGameDesc entry;
  entry.game = game;
  entry.clk_object = trigger;
  entry.inventory_link = itemLink;
  return entry;
}

// Without entries the game opens nothing; the tests use this form to list the sub-game itself,
// whose own free_play_game flag counts when its result is applied.
TGame Game(int n, std::vector<TSubGameDesc> entries = {}) {
  TGame game;
  game.n = n;
  game.subgames = std::move(entries);
  return game;
}

class SubGameResults : public DemoFind {
 protected:
  void SetUp() override {
    DemoFind::SetUp();
    // The tests number their one sub-location 0, so this makes it the current one.
    CurrentSubLocation = 0;
  }
  void TearDown() override {
    DemoFind::TearDown();
  }
  // Looks up with find, since operator[] would add the missing key and spoil the later checks that
  // the map is empty. {-1, -1} stands for no record, apart from a real pair such as {1, 0}.
  std::pair<int, int> Iterated(int game, const std::string& type) {
    auto& games = profile->progress.iteratedObjects;
    auto g = games.find(game);
    if (g == games.end()) return {-1, -1};
    auto t = g->second.find(type);
    return t == g->second.end() ? std::make_pair(-1, -1) : t->second;
  }
  // Gives every state of the description the same picture, count times.
  static THidingObjectDesc* WithStates(const char* name, size_t count) {
    THidingObjectDesc* desc = gWorldObjectRegistry.FindDescByName(name);
    // Added states are copies of the first, those already there keep their values, and states
    // beyond count are cut off. There must be at least one state to copy.
    if (desc) desc->states.resize(count, desc->states.front());
    return desc;
  }
};

TEST_F(SubGameResults, OnlyTheFirstEntryNamingTheGameIsRecorded) {
  if (!eng) GTEST_SKIP();
  TSubGameDesc first = Entry(7, "chest");
  // The number after the name is the game the record goes under: the key is expected under 3, not
  // under 1 or 7.
  first.activated_objects = {{"key", 3, -1}};
  first.iterate_objects = {{"vase", 3, -1}, {"vase", 3, -1}};
  TSubGameDesc second = Entry(7, "book");
  second.activated_objects = {{"cup", 4, -1}};
  play.subLocations = {TSubLocation{}};
  play.subLocations[0].n = 0;
  // Games 1 and 2 both name sub-game 7, so the order of this list decides: the chest of game 1 is
  // recorded, and neither the book nor the cup of game 2.
  play.subLocations[0].Games = {Game(1, {first}), Game(2, {second}), Game(7)};
  CFindObject game;
  game.ApplySubGameResult(7);
  // The trigger is recorded under the game that holds the entry, 1, and not under the finished
  // sub-game, 7.
  EXPECT_EQ(Iterated(1, "chest"), std::make_pair(1, 0));
  EXPECT_EQ(Iterated(3, "vase"), std::make_pair(2, 0)) << "a second entry of the list counts once more";
  EXPECT_EQ(profile->progress.activatedObjects[3], std::set<std::string>{"key"});
  // count does not insert, while the operator[] used for game 3 would create an empty set for game
  // 4.
  EXPECT_EQ(profile->progress.activatedObjects.count(4), 0u);
  EXPECT_EQ(Iterated(2, "book"), std::make_pair(-1, -1));

  // A free-play sub-game records nothing; one without a description does.
  profile->progress.iteratedObjects.clear();
  // Index 2 is the record of game 7 itself; the entry that names it sits in game 1 and stays as it
  // was.
  play.subLocations[0].Games[2].free_play_game = true;
  game.ApplySubGameResult(7);
  EXPECT_TRUE(profile->progress.iteratedObjects.empty());
  // Takes away the record of game 7, so nothing marks it as free play any more and the entry in
  // game 1 counts again.
  play.subLocations[0].Games.pop_back();
  game.ApplySubGameResult(7);
  EXPECT_EQ(Iterated(1, "chest"), std::make_pair(1, 0));
}

TEST_F(SubGameResults, AnItemThatOpensASubGameAdvancesOnlyWhileItsStateSaysSo) {
  if (!eng) GTEST_SKIP();
  THidingObjectDesc* key = WithStates("key", 2);
  ASSERT_NE(key, nullptr);
  play.subLocations = {TSubLocation{}};
  play.subLocations[0].n = 0;
  // Free play keeps the result out of the profile, which leaves the held item as the one thing
  // that can change.
  TGame free = Game(5);
  free.free_play_game = true;
  play.subLocations[0].Games = {Game(1, {Entry(5, "key", true)}), free};
  // The key has states 0 and 1. With mode_param "1" at state 0 the item is kept and moves to 1.
  // Any other text here loses the item, and so does index 2 or -1, which lies outside the states.
  const struct {
    const char* modeParam;
    int stateIndex;
    bool kept;
  } cases[] = {{"1", 0, true}, {"0", 0, false}, {"", 0, false}, {"x", 0, false}, {"1", 2, false}, {"1", -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mode_param \"") + c.modeParam + "\", state " + std::to_string(c.stateIndex));
    // All states get the same text, so the cases at 2 and -1 fail by their index and not by a
    // differing state.
    for (auto& state : key->states) state.mode_param = c.modeParam;
    // An item kept in the case before would otherwise be found again by name.
    Items().clear();
    TInventoryItem held;
    held.name = "key";
    held.stateIndex = c.stateIndex;
    Items().push_back(held);
    CFindObject game;
    game.ApplySubGameResult(5);  // a free-play game: the items still move
    const TInventoryItem* item = Item("key");
    ASSERT_EQ(item != nullptr, c.kept);
    if (item) {
      EXPECT_EQ(item->stateIndex, c.stateIndex + 1);
    }
  }
  EXPECT_TRUE(profile->progress.iteratedObjects.empty());
}

class FindAll : public SubGameResults {};

TEST_F(FindAll, NothingLeftToChooseChangesNothing) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  // Neither type can be chosen: the apple is wanted once and found once, and the cup, though not
  // found, has 0 on its shown line.
  game->findEntries = {{"apple", 1}, {"cup", 1}};
  game->foundCounts = {{"apple", 1}};
  game->listEntries = {{"cup", 0}};
  EXPECT_FALSE(game->FindAllRemaining());
  EXPECT_NE(game->FindObjectByName("apple"), nullptr);
  EXPECT_NE(game->FindObjectByName("cup"), nullptr);
}

TEST_F(FindAll, EveryFindAdvancesTheLinkedObjectsOfTheNextToLastState) {
  if (!eng) GTEST_SKIP();
  THidingObjectDesc* apple = WithStates("apple", 3);
  ASSERT_NE(apple, nullptr);
  // Index 1 is the next to last of three states. The last name matches no object and must not keep
  // the other two from advancing.
  apple->states[1].linked_objects = "cup;bell;nobody";
  ASSERT_NE(WithStates("cup", 3), nullptr);
  ASSERT_NE(WithStates("bell", 3), nullptr);
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  game->findEntries = {{"cup", 1}, {"apple", 1}, {"bell", 1}};
  // The cup comes first in the wanted list but is found already, so the choice falls on the apple,
  // which stands before the bell.
  game->foundCounts = {{"cup", 1}};
  game->listEntries = {{"apple", 1}, {"bell", 1}};
  CWorldObject* cup = game->FindObjectByName("cup");
  CWorldObject* bell = game->FindObjectByName("bell");
  ASSERT_TRUE(cup && bell);
  EXPECT_TRUE(game->FindAllRemaining()) << Log();
  EXPECT_EQ(game->FindObjectByName("apple"), nullptr) << "the apple was found";
  EXPECT_EQ(cup->stateIndex, 1);
  EXPECT_EQ(bell->stateIndex, 1);
}

TEST_F(FindAll, AnObjectTheFindDoesNotTakeEndsTheWalk) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  // Off the shown list: the type is still chosen, but no find counts.
  game->findEntries = {{"vase", 1}};
  game->listEntries.clear();
  // The vase is still wanted after a find that did not count, so choosing again would give the
  // same vase without end; the walk has to stop there.
  EXPECT_FALSE(game->FindAllRemaining()) << "nothing was found";
  EXPECT_NE(game->FindObjectByName("vase"), nullptr);
}

TEST_F(FindAll, AnObjectThatOpensWithItsItemIsPassedOverAndLeftAsItIs) {
  if (!eng) GTEST_SKIP();
  // The chest is wanted and shown in all three cases. At state 0 it still waits for its key, so
  // the cup is taken, or nothing if the cup was found before. At state 1 the key no longer matters
  // and the chest is found like other objects.
  const struct {
    const char* what;
    bool cupLeft;  // else found already
    int chestState;
    bool any;
    const char* foundType;
  } cases[] = {
      {"the next line is found instead", true, 0, true, "cup"},
      {"with nothing else left nothing is found", false, 0, false, ""},
      {"a chest gone past its key (an old save) is found", false, 1, true, "chest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Finds change objects and counts, so each case needs a new game.
    CFindObject* game = MakeDemoGameAfresh();
    ASSERT_NE(game, nullptr) << Log();
    CWorldObject* chest = game->FindObjectByName("chest");
    ASSERT_NE(chest, nullptr);
    // The cases rest on the demo chest opening with the key; were its data changed, the test would
    // stop here and not pass for the wrong reason.
    ASSERT_EQ(chest->inventoryObj, "key");
    chest->stateIndex = c.chestState;
    game->findEntries = {{"chest", 1}, {"cup", 1}};
    game->listEntries = {{"chest", 1}};
    game->foundCounts.clear();
    if (c.cupLeft)
      game->listEntries.push_back({"cup", 1});
    else
      game->foundCounts["cup"] = 1;
    // A second reward does no more to the chest than the first.
    EXPECT_EQ(game->FindAllRemaining(), c.any);
    game->FindAllRemaining();
    if (*c.foundType) {
      EXPECT_EQ(game->foundCounts.count(c.foundType), 1u);
    }
    // Where the chest itself was found, the pointer taken earlier may no longer be valid and must
    // not be read.
    if (std::string(c.foundType) != "chest") {
      ASSERT_EQ(game->FindObjectByName("chest"), chest);
      EXPECT_EQ(chest->stateIndex, 0) << "the chest keeps its state";
      EXPECT_EQ(game->foundCounts.count("chest"), 0u);
    }
  }
}

class SceneCache : public SubGameResults {};

TEST_F(SceneCache, AFileIsReadOnceAndBadDocumentsCacheNothing) {
  if (!eng) GTEST_SKIP();
  const std::string sceneText = "<Scene><fields size=\"0\" /></Scene>";
  Serve("Cache/scene.xml", sceneText);
  Serve("Cache/words.xml", "<TWordsDesc />");
  Serve("Cache/other.xml", "<Something />");
  Serve("Cache/puzzle.xml", "<Puzzle />");
  Serve("Cache/letters.xml", "<TReadWordsDesc />");
  // Cut off inside a tag, so it cannot be parsed.
  Serve("Cache/broken.xml", "<Scene><fields");
  Serve("Cache/top.xml", sceneText);
  TGame game;
  game.scenePath = "Cache/scene.xml";
  std::vector<THOScene> out;
  ASSERT_TRUE(LoadGameSceneCached(&game, &out)) << Log();
  EXPECT_EQ(out.size(), 1u);
  // Taken after the first read, so the check asks only that no further load follows, whatever the
  // first one needed.
  const int loads = animtest::Resources().Loads("Cache/scene.xml");
  // Emptied so that the one scene counted next has to come from the second call.
  out.clear();
  EXPECT_TRUE(LoadGameSceneCached(&game, &out));
  EXPECT_EQ(out.size(), 1u);
  EXPECT_EQ(animtest::Resources().Loads("Cache/scene.xml"), loads) << "the second read comes from the cache";

  // Only a root of no known kind gives the "no scene" line. Word, puzzle and letter descriptions
  // are refused without it, as they are expected to hold no scene of their own.
  const struct {
    const char* what;
    const char* path;
    const char* top;
    bool logged;  // that a scene was expected and something else found
  } bad[] = {{"missing", "Cache/none.xml", "", false},
             {"another root", "Cache/other.xml", "", true},
             {"broken", "Cache/broken.xml", "", false},
             {"words without a top scene", "Cache/words.xml", "", false},
             {"a picture puzzle's description", "Cache/puzzle.xml", "", false},
             {"a letter swap's description", "Cache/letters.xml", "", false},
             {"words whose top scene is no scene", "Cache/words.xml", "Cache/other.xml", false}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    // The log keeps growing, so the search starts at its present end; a line from an earlier case
    // would otherwise count for this one.
    const size_t logged = Log().size();
    TGame bare;
    bare.scenePath = b.path;
    bare.path_top = b.top;
    // Two blank scenes serve as a marker: a failed load must neither clear the caller's vector nor
    // add to it.
    std::vector<THOScene> kept(2);
    EXPECT_FALSE(LoadGameSceneCached(&bare, &kept));
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(SceneRecordCache().count(b.path), 0u);
    EXPECT_EQ(SceneRecordCache().count(b.top), 0u);
    EXPECT_EQ(Log().find("no scene", logged) != std::string::npos, b.logged) << Log().substr(logged);
  }

  // A word game's scene is cached under its top document, not its own.
  TGame wordGame;
  wordGame.scenePath = "Cache/words.xml";
  wordGame.path_top = "Cache/top.xml";
  // The same words document was refused twice above, so this also shows that a failure is not
  // remembered.
  ASSERT_TRUE(LoadGameSceneCached(&wordGame, &out));
  EXPECT_EQ(SceneRecordCache().count("Cache/top.xml"), 1u);
  EXPECT_EQ(SceneRecordCache().count("Cache/words.xml"), 0u);
}

}  // namespace
