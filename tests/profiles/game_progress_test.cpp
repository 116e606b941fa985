// The progress record: fresh values, deep copies, the partial reset, the
// per-player entries and notepad pages, resources and the events of spending
// them, and the sub-locations' entries.
#include "profiles/game_progress.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "services/event_dispatcher.h"

namespace {

// The events of one code that reached a subscriber, with the string
// arguments each carried.
struct Heard {
  // arguments and sources grow together, one entry per event, so equal indexes speak of the same
  // event.
  std::vector<std::vector<std::string>> arguments;
  std::vector<void*> sources;
  // Static, so it fits a plain callback; the Heard comes back through owner, the pointer given to
  // SubscribeAny. The arguments are copied during the call because the dispatcher has none left
  // once the spending call returns.
  static void Record(void* source, void* owner) {
    static_cast<Heard*>(owner)->arguments.push_back(gEventDispatcher.GetStringArguments());
    static_cast<Heard*>(owner)->sources.push_back(source);
  }
};

// Listens for the spending event during a test. The subscription points at heard, a member, so
// TearDown takes it out of the shared dispatcher before the fixture is destroyed.
class GameProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_RESOURCE_SPENT, &heard, &Heard::Record, false);
  }
  void TearDown() override {
    gEventDispatcher.RemoveOwner(&heard);
    gEventDispatcher.Sweep();
  }

  Heard heard;
  CGameProgress progress;
};

TEST(GameProgress, FreshValuesAndDeepCopies) {
  CGameProgress fresh;
  EXPECT_EQ(fresh.notepadPages, (std::map<int, std::vector<int>>{{0, {}}, {1, {}}}));
  EXPECT_EQ(fresh.playerSubLocation[0], -1);
  EXPECT_EQ(fresh.playerSubLocation[1], -1);
  EXPECT_EQ(fresh.tutorialActive, 1);
  EXPECT_TRUE(fresh.games.empty());

  // games was empty just above, so this call makes the entry for player 1 with its start values
  // and hands out a reference to the stored one.
  const TGameProgressEntry& entry = fresh.GetGameProgress(1);
  EXPECT_EQ(entry.player, 1);
  EXPECT_EQ(entry.entrySubLocation, -1);
  EXPECT_EQ(entry.emotion, 70);
  EXPECT_EQ(entry.match3Mode, -1);
  EXPECT_EQ(&fresh.GetGameProgress(1), &entry);  // found, not made again

  CGameProgress source;
  AddInventoryItem(source.GetGameProgress(0).items, "lamp", -1, 2, 0, -1);
  source.locations[3].gameStates[1] = "<Scene/>";
  source.resources["gold"] = {5, 7, 0};
  source.achievementCounters.times[2] = 1.5f;
  // Equal right after the copy, then changed member by member through the copy; the source has to
  // keep its values, which would fail if one of these containers were shared.
  CGameProgress copy = source;
  EXPECT_EQ(copy, source);
  copy.games[0].items[0].count = 9;
  copy.locations[3].gameStates[1] = "changed";
  copy.resources["gold"].amount = 0;
  copy.achievementCounters.Clear();
  EXPECT_EQ(source.games[0].items[0].count, 2);
  EXPECT_EQ(source.locations[3].gameStates[1], "<Scene/>");
  EXPECT_EQ(source.resources["gold"].amount, 5);
  EXPECT_EQ(source.achievementCounters.times.size(), 1u);
  EXPECT_TRUE(copy.achievementCounters.counts.empty() && copy.achievementCounters.times.empty() &&
              copy.achievementCounters.values.empty());
}

// Fills the seven kept members and a range of others with values unlike their start, then compares
// the whole record. A member left at its default here passes whether the reset touches it or not,
// so a new member needs a line of its own to be covered.
TEST(GameProgress, PartialResetKeepsExactlySevenMembers) {
  CGameProgress progress;
  progress.AddNotepadPage(4);
  progress.achievementSources["vase"] = {"shard_1"};
  progress.achievements["first_find"] = 3;
  progress.firstLevelStarted = 1;
  progress.playerSwitchSeen = 1;
  progress.score = 1200;
  progress.freePlayUnlocked = 1;
  // Everything else goes back to its start.
  progress.currentSubLocation = 5;
  progress.currentLocationName = "loc_2";
  progress.currentPlayer = 1;
  progress.playerSubLocation[0] = 3;
  progress.locations[5].sceneState = "<Scene/>";
  progress.awardedAchievements.insert("loc_0_1_hint");
  AddInventoryItem(progress.GetGameProgress(1).items, "lamp", -1, 1, 0, -1);
  progress.resources["gold"] = {5, 5, 0};
  progress.tutorialActive = 0;
  progress.money = 40;
  progress.lockStates[1][2] = 1;
  progress.achievementCounters.counts[1] = 2;

  // Starts from a fresh record and takes over the seven members alone, so the comparison fails
  // both for a lost member and for one that wasn't reset.
  CGameProgress expected;
  expected.notepadPages = progress.notepadPages;
  expected.achievementSources = progress.achievementSources;
  expected.achievements = progress.achievements;
  expected.firstLevelStarted = 1;
  expected.playerSwitchSeen = 1;
  expected.score = 1200;
  expected.freePlayUnlocked = 1;

  progress.PartialReset();
  EXPECT_EQ(progress, expected);
  EXPECT_EQ(progress.notepadPages.at(0), (std::vector<int>{4}));
}

TEST(GameProgress, NotepadPagesOfTheCurrentPlayerKeepDuplicates) {
  CGameProgress progress;
  progress.AddNotepadPage(2);
  progress.AddNotepadPage(2);
  // AddNotepadPage writes to the current player's list, so from here on pages go to player 1 and
  // those of player 0 stay as they were.
  progress.currentPlayer = 1;
  progress.AddNotepadPage(7);
  EXPECT_EQ(progress.GetNotepadPages(), (std::vector<int>{7}));
  EXPECT_EQ(progress.notepadPages.at(0), (std::vector<int>{2, 2}));
}

TEST(GameProgress, ResourceListsAddToAmountAndTotal) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* text;
    std::map<std::string, TResourceAmount> after;  // after one call on an empty record
  };
  // A piece is name:count, split at |, with the spaces around both dropped. A name without a colon
  // counts 1, so the second case gives 2 + 1 = 3. A count that doesn't start as a number, or is
  // blank, gives 0 but still makes the entry, and 12abc is read up to the first letter as 12. Sums
  // stop at the limits of int: 2147483647 twice stays 2147483647.
  const Case cases[] = {
      {"", {}},
      {" gold : 2 | gold ", {{"gold", {3, 3, 0}}}},
      {"gold:3|gem", {{"gold", {3, 3, 0}}, {"gem", {1, 1, 0}}}},
      {"||gold||", {{"gold", {1, 1, 0}}}},           // empty pieces
      {":5|: |gem:2", {{"gem", {2, 2, 0}}}},         // pieces without a name
      {"gem:-2|gold:+4", {{"gem", {-2, -2, 0}}, {"gold", {4, 4, 0}}}},
      {"gold:x7|gem:12abc|ore:", {{"gold", {0, 0, 0}}, {"gem", {12, 12, 0}}, {"ore", {0, 0, 0}}}},
      {"gold:1:9", {{"gold", {1, 1, 0}}}},           // a third token is not read
      {"gold:99999999999|gem:-99999999999", {{"gold", {kMax, kMax, 0}}, {"gem", {kMin, kMin, 0}}}},
      {"gold:2147483647|gold:2147483647", {{"gold", {kMax, kMax, 0}}}},
      {"gem:-2147483648|gem:-5", {{"gem", {kMin, kMin, 0}}}},
  };
  for (const Case& k : cases) {
    CGameProgress progress;
    progress.AddResourcesFromList(k.text);
    EXPECT_EQ(progress.resources, k.after) << '"' << k.text << '"';
  }

  CGameProgress twice;
  twice.AddResourcesFromList(" gold : 2 | gold ");
  twice.AddResourcesFromList(" gold : 2 | gold ");
  EXPECT_EQ(twice.GetResourceCount("gold"), 6);
  EXPECT_EQ(twice.GetResourceTotal("gold"), 6);
}

TEST(GameProgress, ResourceQueriesForUnknownNames) {
  CGameProgress progress;
  progress.resources["gold"] = {4, 9, 0};
  EXPECT_EQ(progress.GetResourceCount("gold"), 4);
  EXPECT_EQ(progress.GetResourceTotal("gold"), 9);
  // The pointer leads to the stored amount itself, so a write through it changes the record.
  // ASSERT ends the test here on null, before the pointer is used.
  ASSERT_NE(progress.FindResource("gold"), nullptr);
  *progress.FindResource("gold") = 2;
  EXPECT_EQ(progress.resources["gold"].amount, 2);
  // Names compare exactly, so Gold isn't gold. Unlike operator[], these lookups add no entry.
  for (const char* name : {"", "Gold", "gem"}) {
    EXPECT_EQ(progress.GetResourceCount(name), 0) << name;
    EXPECT_EQ(progress.GetResourceTotal(name), 0) << name;
    EXPECT_EQ(progress.FindResource(name), nullptr) << name;
  }
  EXPECT_EQ(progress.resources.size(), 1u);  // the queries made nothing
}

TEST_F(GameProgressTest, SpendingTellsTheSubscribersOnlyWhenThePlayerHasEnough) {
  struct Case {
    const char* name;
    int have, spend;
    bool spent;
    int left;
  };
  // Having exactly enough will do: 5 of 5 spends down to 0, while 5 out of 4 is refused and leaves
  // the 4.
  const Case cases[] = {
      {"gold", 4, 5, false, 4},
      {"gold", 5, 5, true, 0},
      {"gold", 9, 2, true, 7},
      {"gem", 5, 1, false, 5},  // no such resource
      {"", 5, 1, false, 5},
  };
  for (const Case& k : cases) {
    heard.arguments.clear();
    heard.sources.clear();
    progress.resources.clear();
    progress.resources["gold"] = {k.have, 20, 0};
    if (k.name[0] == '\0') progress.resources[""] = {k.have, 20, 0};
    EXPECT_EQ(progress.SpendResource(k.name, k.spend), k.spent) << k.name << k.have << k.spend;
    EXPECT_EQ(progress.resources["gold"].amount, k.spent ? k.left : k.have);
    // The total stays at 20 in all cases; spending lowers the amount alone.
    EXPECT_EQ(progress.resources["gold"].total, 20);
    if (k.spent) {
      EXPECT_EQ(heard.arguments, (std::vector<std::vector<std::string>>{{k.name}}));
      EXPECT_EQ(heard.sources, (std::vector<void*>{kNoSenderObject}));
    } else
      EXPECT_TRUE(heard.arguments.empty());
    // The argument list is empty again after a spend as after a refusal, so nothing is left for
    // the next event to pick up.
    EXPECT_TRUE(gEventDispatcher.GetStringArguments().empty());
  }
}

TEST(LocationProgress, FreshEntryValues) {
  TLocationProgress fresh;
  EXPECT_EQ(fresh.currentGame, (std::map<int, int>{{0, -1}, {1, -1}}));
  EXPECT_EQ(fresh.returnGame, (std::map<int, int>{{0, -1}, {1, -1}}));
  EXPECT_EQ(fresh.timeScale, 1000.0f);
  EXPECT_EQ(fresh.subFlagB, 0);
}

TEST(LocationProgress, CurrentGameOfTheCurrentPlayer) {
  CGameProgress progress;
  EXPECT_EQ(progress.GetLocationCurrentGame(3), -1);
  EXPECT_EQ(progress.FindLocationProgress(3), nullptr);
  EXPECT_TRUE(progress.locations.empty());

  for (const int n : {3, 1000, 10002}) {  // the controller's high keys are ordinary
    progress.currentPlayer = 0;
    // The entry lacks player 0, so the query gives 0 instead of -1 and writes that slot into the
    // map; player 1's 4 is untouched.
    progress.locations[n].currentGame = {{1, 4}};
    ASSERT_EQ(progress.FindLocationProgress(n), &progress.locations[n]);
    EXPECT_EQ(progress.GetLocationCurrentGame(n), 0) << n;
    EXPECT_EQ(progress.locations[n].currentGame, (std::map<int, int>{{0, 0}, {1, 4}})) << n;
    progress.currentPlayer = 1;
    EXPECT_EQ(progress.GetLocationCurrentGame(n), 4) << n;
  }
}

TEST(LocationProgress, SceneTextComesFromTheLatestTexts) {
  CGameProgress progress;
  progress.locations[1].gameStates[2] = "<Scene/>";
  progress.locations[1].gameStatesB[3] = "taken after";
  struct Case {
    int n, game;
    bool found;
    const char* text;
  };
  const Case cases[] = {
      {1, 2, true, "<Scene/>"},
      {1, 3, false, ""},  // only among the later texts
      {1, 9, false, ""},
      {5, 2, false, ""},
  };
  for (const Case& k : cases) {
    // Filled beforehand to show that a miss empties the text instead of leaving what was there.
    std::string text = "left over";
    EXPECT_EQ(progress.FindLocationString(k.n, k.game, &text), k.found) << k.n << ' ' << k.game;
    EXPECT_EQ(text, k.text);
  }
  EXPECT_EQ(progress.locations.size(), 1u);
}

TEST(GameProgress, ReturnGameOfTheCurrentPlayer) {
  CGameProgress progress;
  EXPECT_EQ(progress.GetLocationReturnGame(4), -1);
  // Setting needs an entry for the location and reports false without one.
  EXPECT_FALSE(progress.SetLocationReturnGame(4, 2));
  EXPECT_TRUE(progress.locations.empty());  // neither created an entry

  progress.locations[4];
  EXPECT_EQ(progress.GetLocationReturnGame(4), -1);  // a fresh entry knows both players
  // With the map cleared the answer moves from -1 to 0: a player unknown to an existing entry
  // reads as 0.
  progress.locations[4].returnGame.clear();
  EXPECT_EQ(progress.GetLocationReturnGame(4), 0);
  EXPECT_EQ(progress.locations[4].returnGame.at(0), 0);  // and keeps it

  EXPECT_TRUE(progress.SetLocationReturnGame(4, 2));
  progress.currentPlayer = 1;
  EXPECT_TRUE(progress.SetLocationReturnGame(4, 6));
  EXPECT_EQ(progress.GetLocationReturnGame(4), 6);
  progress.currentPlayer = 0;
  EXPECT_EQ(progress.GetLocationReturnGame(4), 2);
}

TEST(GameProgress, SavedSceneTextComesFromTheSecondMap) {
  CGameProgress progress;
  progress.locations[1].gameStates[2] = "first";
  progress.locations[1].gameStatesB[3] = "<Scene/>";
  struct Case {
    int location, game;
    bool found;
    const char* text;
  };
  // The same game numbers as for FindLocationString, with the maps swapped: here game 3 is found
  // through gameStatesB, and game 2, held in gameStates, isn't.
  const Case cases[] = {
      {1, 3, true, "<Scene/>"},
      {1, 2, false, ""},  // only in the first map
      {1, 9, false, ""},
      {5, 3, false, ""},
  };
  for (const Case& k : cases) {
    std::string text = "left over";
    EXPECT_EQ(progress.FindSavedSceneText(k.location, k.game, &text), k.found) << k.location << k.game;
    EXPECT_EQ(text, k.text);
  }
  EXPECT_EQ(progress.locations.size(), 1u);
}

TEST(GameProgress, ShownPromptsAreKeptOnceAndCompareExactly) {
  CGameProgress progress;
  EXPECT_FALSE(progress.HasShownPromt("loc_0_1_hint"));
  progress.AddShownPromt("loc_0_1_hint");
  progress.AddShownPromt("loc_0_1_hint");
  EXPECT_EQ(progress.awardedAchievements.size(), 1u);
  EXPECT_TRUE(progress.HasShownPromt("loc_0_1_hint"));
  // Letter case matters, and the mere beginning of a stored name doesn't count as shown either.
  EXPECT_FALSE(progress.HasShownPromt("LOC_0_1_HINT"));
  EXPECT_FALSE(progress.HasShownPromt("loc_0_1"));
}


}  // namespace
