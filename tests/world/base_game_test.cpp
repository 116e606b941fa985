// The game-mode base without a screen: parameter lookups, Init's reads, the
// clocks, the prompt queue and triggers, the award chosen per kind with the
// trophy rule, and the links from objects and items to sub-games.
#include "world/base_game.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/fake_world.h"
#include "tests/support/test_paths.h"
#include "world/world_install.h"
#include "world/world_object.h"

namespace {

// The play services with the sub-locations and the saves a game asks for.
class LinkPlay : public test::FakePlayServices {
 public:
  // Hands out the list itself and not a copy, so tests can compare the address of a link the game
  // found with the entry in subLocations.
  std::vector<TSubLocation>* SubLocationList() override { return loaded ? &subLocations : nullptr; }
  // Writes nothing; the count lets tests tell how often progress would have been saved.
  void WriteSave() override { ++saves; }
  std::vector<TSubLocation> subLocations;
  bool loaded = true;
  int saves = 0;
};

// The achievement table as the awards see it: every name but the empty one
// is counted; no record, so no dialog follows.
class AwardDialogs : public test::FakeDialogServices {
 public:
  // Notes the name before judging it, so a request for the empty name also shows up in awarded.
  bool Award(const std::string& name) override {
    awarded.push_back(name);
    return !name.empty();
  }
  // Gives the same answer for each sub-location and notes the order of the questions, which shows
  // where the game stopped asking.
  bool IsOnLastGame(int subLocation, const TLocationProgress&) override {
    asked.push_back(subLocation);
    return lastGame;
  }
  std::vector<std::string> awarded;
  std::vector<int> asked;
  bool lastGame = true;
};

// Gives each test a game, recording services and a profile folder of its own. No profile exists at
// first: tests that need one call MakeProfile, and the others rely on there being none.
class BaseGame : public ::testing::Test {
 protected:
  void SetUp() override {
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    // The old value is copied before setenv, which may make the pointer from getenv invalid.
    // hadData tells an unset variable from an empty one, so that TearDown can restore either.
    const char* data = std::getenv("XDG_DATA_HOME");
    hadData = data != nullptr;
    savedData = data ? data : "";
    // The folder is named after the running test and emptied first, so no profile is carried over
    // from another test or an earlier run.
    setenv("XDG_DATA_HOME", test::MakeTempFolder("base_game_" + test::CurrentTestFileStem()).c_str(), 1);
  }
  void TearDown() override {
    GameContext().Reset();
    if (hadData)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  // Creates and selects a profile; the manager keeps it. The result may be null, so callers assert
  // on it themselves: a function that returns a value cannot use the fatal ASSERT macros.
  CProfile* MakeProfile() {
    CProfileManager& manager = GetProfileManager();
    EXPECT_TRUE(manager.CreateProfile(L"Tester", "rank"));
    manager.SelectProfile(L"Tester");
    return manager.GetCurrentProfile();
  }

  // The services are declared before the game, so they outlive it when the fixture is destroyed.
  LinkPlay play;
  AwardDialogs dialogs;
  CBaseGame game;
  std::string savedData;
  bool hadData = false;
};

// The first string that contains the key decides, even inside a longer word: "count" finds
// "find_count:3", and "max_find_count:3" hides a later "find_count:5". The value is looked for
// after the key, so "a:bar" gives nothing for "bar", and the search does not go on to "bar:2".
// Further colons belong to the value.
TEST_F(BaseGame, ParametersAreFoundAnywhereInTheFirstStringHoldingTheKey) {
  const struct {
    std::vector<std::string> params;
    const char* key;
    std::string value;
  } cases[] = {
      {{"find_count:3", "money:20"}, "find_count", "3"},
      {{"find_count:3", "money:20"}, "count", "3"},
      {{"find_count:3", "money:20"}, "money", "20"},
      {{"find_count:3", "money:20"}, "speed", ""},
      {{"max_find_count:3", "find_count:5"}, "find_count", "3"},
      {{"promts:find#key%x:y"}, "promts", "find#key%x:y"},
      {{"foo", "foo:1"}, "foo", ""},
      {{"a:bar", "bar:2"}, "bar", ""},
      {{"x:1"}, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "(null)");
    game.params = c.params;
    EXPECT_EQ(game.GetParam(c.key), c.value);
  }
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "
// 12abc" gives 12. Numbers too large for an int stop at its limits, where plain atoi would be
// undefined.
TEST_F(BaseGame, InitReadsItsCountsLikeAtoiWithoutOverflow) {
  const struct {
    std::vector<std::string> params;
    int findCount, money;
  } cases[] = {
      {{"find_count:5", "money:120"}, 5, 120},
      {{"money:7"}, 0, 7},  // no "find_count": the constructor's 100 is gone
      {{"find_count: 12abc", "money:-3"}, 12, -3},
      {{"find_count:99999999999999999999", "money:-99999999999999999999"}, INT_MAX, INT_MIN},
  };
  for (const auto& c : cases) {
    CBaseGame fresh;
    // Checked before Init so that the 0 expected without a "find_count" is known to come from Init
    // and not from the constructor.
    EXPECT_EQ(fresh.findCount, 100);
    fresh.params = c.params;
    EXPECT_TRUE(fresh.Init());
    EXPECT_EQ(fresh.findCount, c.findCount);
    EXPECT_EQ(fresh.money, c.money);
    // No GUI: the controls stay null.
    EXPECT_EQ(fresh.rightMenu, nullptr);
    EXPECT_EQ(fresh.listWidget, nullptr);
  }
}

// Each clock is cut to whole seconds before the subtraction: 90.7 and 10.9 give 90 - 10 = 80,
// where subtracting first would give 79. A level limit of 0 leaves timeLimit in force. A limit
// beyond the range of an int gives INT_MAX, and an elapsed time past the limit gives 0.
TEST_F(BaseGame, TimeLeftTruncatesBothClocksAndNeverGoesBelowZero) {
  const struct {
    float levelLimit;
    int limit;
    float elapsed;
    int left;
  } cases[] = {
      {90.7f, 0, 10.9f, 80}, {0.0f, 30, 45.0f, 0}, {0.0f, 30, 10.5f, 20}, {1e30f, 0, 0.0f, INT_MAX},
  };
  for (const auto& c : cases) {
    game.levelTimeLimit = c.levelLimit;
    game.timeLimit = c.limit;
    game.elapsedTime = c.elapsed;
    EXPECT_EQ(game.GetTimeLeft(), c.left) << c.levelLimit << " " << c.limit << " " << c.elapsed;
  }
}

TEST_F(BaseGame, ClocksRunOnlyWithACurrentProfile) {
  // These two seconds are dropped, not made up later: after the next update elapsedTime is 2.5 and
  // not 4.5.
  game.Update(2.0f);
  EXPECT_EQ(game.elapsedTime, 0.0f);
  EXPECT_EQ(game.playTime, 0.0f);
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  profile->progress.playTime = 10.0f;
  game.Update(2.5f);
  EXPECT_EQ(game.elapsedTime, 2.5f);
  EXPECT_EQ(game.GetElapsedSeconds(), 2);
  EXPECT_EQ(profile->progress.playTime, 10.0f) << "the player's time is the play controller's to count";
}

TEST_F(BaseGame, QueuedPromptsWaitForTheDialogsThenShowOnePerFrame) {
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  // The scope becomes the front of the identifier kept in the profile: prompt "a" is recorded as
  // "Hero_1_2_a".
  game.promptScope = {"Hero", 1, 2};
  game.promptQueue = {"a", "b", "c"};
  CXDialog first, second;
  // Open dialogs hold the whole queue back. The list points at two local objects and is emptied
  // again before they go.
  ModalDialogList = {&first, &second};
  game.Update(0.1f);
  EXPECT_EQ(game.promptQueue.size(), 3u);
  ModalDialogList.clear();
  std::vector<std::set<std::string>> shown;
  // Three prompts and four frames: the last frame finds the queue empty and must add nothing.
  for (int frame = 0; frame < 4; ++frame) {
    game.Update(0.1f);
    // Copies the whole set after each frame, so the comparison below shows both the order and the
    // pace of one prompt per frame.
    shown.push_back(profile->progress.awardedAchievements);
  }
  const std::vector<std::set<std::string>> expected = {
      {"Hero_1_2_a"}, {"Hero_1_2_a", "Hero_1_2_b"}, {"Hero_1_2_a", "Hero_1_2_b", "Hero_1_2_c"},
      {"Hero_1_2_a", "Hero_1_2_b", "Hero_1_2_c"}};
  EXPECT_EQ(shown, expected);
  // Each new identifier is saved at once, even without a "promt_dialog".
  EXPECT_EQ(play.saves, 3);
  // Shown once per profile: a new game of the same scene does not save again.
  game.ShowPromptByKey("a");
  EXPECT_EQ(play.saves, 3);
}

// A trigger reads kind, "#", argument, "%", prompt, and triggers are separated by "|". A time
// trigger fires once its second is reached or passed, whereas a find trigger needs the exact name,
// so "Cup" does not fire "cup". A trigger that has fired stays silent from then on.
TEST_F(BaseGame, PromptTriggersFireInKeyOrderOncePerGame) {
  struct Step {
    const char* call;  // "time", "find" or "count"
    std::string arg;
    // The whole queue after the call, not just what was added. Update is not called here, so
    // nothing is taken out in between.
    std::vector<std::string> queue;
  };
  const struct {
    const char* promts;
    std::vector<Step> steps;
  } cases[] = {
      // "120" sorts before "30", but 120 s have not passed at 30.
      {"time#30%p1|time#120%p2",
       {{"time", "29", {}}, {"time", "30", {"p1"}}, {"time", "120", {"p1", "p2"}}, {"time", "500", {"p1", "p2"}}}},
      // One trigger, twice: the later entry in byte order holds.
      {"time#5%a|time#5%b", {{"time", "5", {"b"}}, {"time", "6", {"b"}}}},
      // Malformed entries are skipped; the rest still counts.
      {"find#cup%c|count#3%n|%x#find|bogus#1%z|find|count#3",
       {{"find", "Cup", {}}, {"find", "cup", {"c"}}, {"find", "cup", {"c"}}, {"count", "3", {"c", "n"}}}},
      // Two entries due at once: one per call.
      {"time#1%x|time#2%y", {{"time", "10", {"x"}}, {"time", "10", {"x", "y"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.promts);
    // One game serves all steps of a case, since it has to remember which triggers have fired; the
    // next case starts with a new one.
    CBaseGame fresh;
    fresh.ParsePromptTriggers(c.promts);
    for (const Step& step : c.steps) {
      if (std::string(step.call) == "time") fresh.OnTimePrompt(std::atoi(step.arg.c_str()));
      if (std::string(step.call) == "find") fresh.OnFindPrompt(step.arg);
      if (std::string(step.call) == "count") fresh.OnCountPrompt(std::atoi(step.arg.c_str()));
      EXPECT_EQ(fresh.promptQueue, step.queue) << step.call << " " << step.arg;
    }
  }
}

// Among several rules of a kind the closest limit met wins. Seven quick finds pass both 3 and 6
// and earn the award at 6; two false clicks are within 5, 2 and 100 and earn the one at 2; 25
// seconds beat both 60 and 30 and earn the one at 30. For "end" the rule with the lower text after
// "#" wins, whatever the order written. An automatic find rules out the "end" and "false_clicks"
// awards.
TEST_F(BaseGame, EachKindChoosesItsAwardAsRuled) {
  const struct {
    const char* name;
    const char* rules;
    // The number passed to CheckAchievement: 0 is "end", 1 "find", 2 "attentiveness", 3
    // "false_clicks", 4 "finds_all" and 5 "speed".
    int kind;
    int quick, falseClicks, autoFound;
    float playTime;
    // An empty name means that no rule was chosen, yet the table was still asked once; this is not
    // the same as an empty list.
    std::vector<std::string> awarded;
  } cases[] = {
      {"attentiveness 7", "attentiveness$3#x%medal_a|attentiveness$6#x%medal_b", 2, 7, 0, 0, 0, {"medal_b"}},
      {"attentiveness 4", "attentiveness$3#x%medal_a|attentiveness$6#x%medal_b", 2, 4, 0, 0, 0, {"medal_a"}},
      {"attentiveness 2", "attentiveness$3#x%medal_a|attentiveness$6#x%medal_b", 2, 2, 0, 0, 0, {""}},
      {"false clicks", "false_clicks$5#x%few|false_clicks$2#x%fewer|false_clicks$100#x%never", 3, 0, 2, 0, 0,
       {"fewer"}},
      {"false clicks after an automatic find", "false_clicks$5#x%few", 3, 0, 2, 1, 0, {""}},
      {"end", "end#b%second|end#a%first", 0, 0, 0, 0, 0, {"first"}},
      {"end after an automatic find", "end#a%first", 0, 0, 0, 1, 0, {""}},
      {"find chooses nothing", "find#a%x", 1, 0, 0, 0, 0, {""}},
      {"speed", "speed$60#100%slow|speed$30#100%fast", 5, 0, 0, 0, 25.0f, {"fast"}},
      {"speed too slow", "speed$60#100%slow|speed$30#100%fast", 5, 0, 0, 0, 61.0f, {""}},
      {"speed with a zero limit", "speed$60#0%never", 5, 0, 0, 0, 0.0f, {""}},
      {"a kind without rules", "end#a%first", 2, 9, 0, 0, 0, {""}},
      {"finds_all without a profile", "finds_all$1#cup%one", 4, 0, 0, 0, 0, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CBaseGame fresh;
    fresh.ParseAchievementRules(c.rules);
    fresh.quickFindCount = c.quick;
    fresh.falseClickCount = c.falseClicks;
    fresh.autoFoundCount = c.autoFound;
    fresh.playTime = c.playTime;
    // The services are shared by all cases, so the names asked for in the last case are cleared
    // first.
    dialogs.awarded.clear();
    fresh.CheckAchievement(c.kind);
    EXPECT_EQ(dialogs.awarded, c.awarded);
  }
}

// The total is the profile's counter plus this game's finds. With 1 cup in the profile, 2 more
// make 3 and give "cups3", and 4 more make 5 and give "cups5", but 3 more make 4 and give nothing.
// A total that jumps past a limit does not earn it. The check leaves the counter as it was, so
// each case starts from 1 again.
TEST_F(BaseGame, FindsAllAwardsOnlyOnAnExactTotal) {
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  profile->progress.namedCounters["cup"] = 1;
  game.ParseAchievementRules("finds_all$3#cup%cups3|finds_all$5#cup%cups5|finds_all$2#vase%vases2");
  const struct {
    int cups, vases;
    std::vector<std::string> awarded;
  } cases[] = {{2, 2, {"cups3", "vases2"}}, {3, 0, {}}, {4, 2, {"cups5", "vases2"}}, {9, 9, {}}};
  for (const auto& c : cases) {
    game.foundCounts = {{"cup", c.cups}, {"vase", c.vases}};
    // With a profile, a case without a match asks for nothing at all, so the list stays empty and
    // holds no empty name.
    dialogs.awarded.clear();
    game.CheckAchievement(4);
    EXPECT_EQ(dialogs.awarded, c.awarded) << c.cups << " " << c.vases;
  }
}

// A trophy passes when its name sorts after those of its kind already held: "medal_a" and a second
// "medal_b" fail after "medal_b", "medal_c" passes. Kinds do not affect each other, and a name of
// no kind, such as "plain", is not held back by the rule.
TEST_F(BaseGame, TrophiesOfAKindPassOnlyInByteOrderAndEachAwardIsRecordedAtOnce) {
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  // A trophy from before this game. It makes the rule refuse "wincup_a" and let "wincup_z"
  // through, though the game itself has no wincup yet.
  profile->progress.achievements["wincup_m"] = 1;
  const struct {
    const char* text;
    bool taken;  // the trophy rule let it through into the game's awards
  } steps[] = {
      {"medal_b", true},  {"medal_a", false}, {"medal_b", false}, {"medal_c", true},
      {"statue_a", true}, {"wincup_a", false}, {"wincup_z", true}, {"plain", true},
      {"", false},  // the table refuses an empty name
  };
  std::set<std::string> expected;
  std::vector<std::string> asked;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    // No achievement record: the award itself ends false either way.
    EXPECT_FALSE(game.AwardAchievement(step.text, 1));
    if (step.taken) expected.insert(step.text);
    // The empty name gets past the trophy rule and is refused by the table, so it is among the
    // names asked for but not among the awards.
    if (step.taken || !*step.text) asked.push_back(step.text);
    EXPECT_EQ(game.gameAwards, expected);
  }
  // A trophy the rule refuses never reaches the table, which would pay it;
  // each award the table takes is in the profile and saved at once.
  EXPECT_EQ(dialogs.awarded, asked);
  std::set<std::string> recorded;
  for (const auto& [name, count] : profile->progress.achievements) recorded.insert(name);
  expected.insert("wincup_m");
  EXPECT_EQ(recorded, expected);
  // One save for each award taken: five awards and the "wincup_m" set by the test make six names,
  // hence the minus one.
  EXPECT_EQ(play.saves, static_cast<int>(expected.size()) - 1);
  const struct {
    const char* text;
    int kind;
  } kinds[] = {{"gold_medal", 1}, {"medal_statue", 1}, {"statue", 2}, {"a_wincup", 3}, {"Medal", 0}};
  // The word may stand anywhere in the name but must be in lower case. A name with both "medal"
  // and "statue" counts as a medal.
  for (const auto& k : kinds) EXPECT_EQ(TrophyKindOf(k.text), k.kind) << k.text;
}

TEST_F(BaseGame, AFoundPartOfAGlobalObjectIsCollectedOnceAndScoresWhenComplete) {
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  TGlobalObject vase;
  vase.name = "vase";
  vase.parts = {"shard_a", "shard_b"};
  // Paid once, when the last of the two parts is in; a single part gives no score.
  vase.scores = 50;
  THidingObjectDesc a, b;
  a.name = "shard_a";
  b.name = "shard_b";
  game.CollectGlobalObjectPart(&vase, &a);
  game.CollectGlobalObjectPart(&vase, &a);  // already there: nothing more
  EXPECT_EQ(profile->progress.score, 0);
  EXPECT_EQ(play.saves, 1);
  game.CollectGlobalObjectPart(&vase, &b);
  EXPECT_EQ(profile->progress.achievementSources["vase"], (std::set<std::string>{"shard_a", "shard_b"}));
  EXPECT_EQ(profile->progress.score, 50);
  EXPECT_EQ(profile->totalScore, 50);
  // One save came from the first part and two from the call that completed the object; the
  // repeated part caused none.
  EXPECT_EQ(play.saves, 3);
  game.CollectGlobalObjectPart(nullptr, &b);
  EXPECT_EQ(play.saves, 3);
}

// ---- Sub-game links ----

class SubGameLinks : public BaseGame {
 protected:
  // Sets up two sub-locations: room 0 holds the parent game 2, which links the cup, and cellar 1
  // holds game 9, which links the key as an item. The game under test is number 5, stands in room
  // 0 and has no links until a test gives it some.
  void SetUp() override {
    BaseGame::SetUp();
    cupDesc.type = "cup";
    cup.desc = &cupDesc;
    cup.stateIndex = 1;
    // The parent game (2) links the cup in state 1; this game is 5.
    TSubLocation room;
    room.n = 0;
    TGame parent;
    parent.n = 2;
    parent.subgames = {Link("cup", 1, 40)};
    room.Games = {parent};
    TSubLocation cellar;
    cellar.n = 1;
    TGame far;
    far.n = 9;
    TSubGameDesc item = Link("key", 0, 77);
    item.inventory_link = true;
    far.subgames = {item};
    cellar.Games = {far};
    // The list takes copies, so tests must compare addresses with play.subLocations and not with
    // the locals here.
    play.subLocations = {room, cellar};
    CurrentSubLocation = 0;
    desc.n = 5;
    // This number leads the game to its parent's links.
    desc.return_to_game_n = 2;
    // The game reads the description through this pointer, so later changes to desc take effect
    // without another SetDesc.
    game.SetDesc(&desc);
  }
  static TSubGameDesc Link(const std::string& type, int state, int gameNumber, int subLocation = -1) {
    TSubGameDesc entry;
    entry.clk_object = type;
    entry.state = state;
    entry.game = gameNumber;
    entry.sublocation = subLocation;
    return entry;
  }

  THidingObjectDesc cupDesc;
  test::RecordingObject cup{nullptr, "cup"};
  TGame desc;
};

// A link fits when both type and state agree. An own link gives its game number and enables the
// object. A link found just in the parent gives -1 and disables it, since it cannot be followed
// from here. In free play the answer is -1 and the flag is not touched.
TEST_F(SubGameLinks, ObjectsFollowTheirOwnLinksBeforeTheParentsOnes) {
  const struct {
    const char* name;
    std::vector<TSubGameDesc> own;
    bool freePlay;
    int result;
    uint8_t enabled;       // the object's flag afterwards
    uint8_t startEnabled;  // and before
  } cases[] = {
      {"linked only in the parent: disabled", {}, false, -1, 0, 1},
      {"an own link for the same type and state: enabled", {Link("cup", 1, 11)}, false, 11, 1, 0},
      {"the first of two equal entries wins", {Link("cup", 1, 12), Link("cup", 1, 13)}, false, 12, 1, 1},
      {"free play: nothing, nothing changes", {Link("cup", 1, 11)}, true, -1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    game.subGames = c.own;
    NoSaveFlag = c.freePlay;
    // Where it matters, the flag starts at the opposite of the expected value, so that the change
    // is seen to come from the call.
    cup.enabled = c.startEnabled;
    TSubGameDesc* entry = nullptr;
    TSubGameBlock* block = nullptr;
    EXPECT_EQ(game.FindSubGameForObject(&cup, &block, &entry), c.result);
    EXPECT_EQ(cup.enabled, c.enabled);
    EXPECT_EQ(entry != nullptr, c.result != -1);
    // The block handed out lies inside the entry found; it is not a copy.
    if (entry) {
      EXPECT_EQ(block, &entry->sub_game_block);
    }
  }
  // An own entry of another state, and no parent link for this state:
  // nothing, and the flag is left alone.
  NoSaveFlag = false;
  game.subGames = {Link("cup", 1, 11)};
  cup.stateIndex = 0;
  // Starts enabled to tell this case from the one with a parent link, which would clear the flag.
  cup.enabled = 1;
  EXPECT_EQ(game.FindSubGameForObject(&cup, nullptr, nullptr), -1);
  EXPECT_EQ(cup.enabled, 1);
}

// The game's own "key" link lacks inventory_link and is passed over, so the search reaches the
// cellar's 77 although the current sub-location is the room. Once the own link has the flag, it
// comes first and gives 20. The state must fit here as well: state 1 finds nothing.
TEST_F(SubGameLinks, ItemsNeedAnInventoryLinkAndAreSoughtInEverySubLocation) {
  TSubGameDesc plain = Link("key", 0, 20);
  game.subGames = {plain};
  TSubGameDesc* entry = nullptr;
  // Only the other sub-location's game links the key as an item.
  EXPECT_EQ(game.FindSubGameForItem("key", nullptr, &entry, 0), 77);
  EXPECT_EQ(entry, &play.subLocations[1].Games[0].subgames[0]);
  EXPECT_EQ(game.FindSubGameForItem("key", nullptr, nullptr, 1), -1);
  EXPECT_EQ(game.FindSubGameForItem("", nullptr, nullptr, 0), -1);
  game.subGames[0].inventory_link = true;
  EXPECT_EQ(game.FindSubGameForItem("key", nullptr, nullptr, 0), 20);
  NoSaveFlag = true;
  EXPECT_EQ(game.FindSubGameForItem("key", nullptr, nullptr, 0), -1);
}

TEST_F(SubGameLinks, SubLocationsAndCloseUpsAreFoundWhateverTheState) {
  game.subGames = {Link("vase", 1, 30, 3), Link("cup", 0, 31, 4), Link("cup", 1, 32, 5)};
  // Close-ups are found by comparing this number with the object's subObject: 7 leads to the
  // second entry and its game 31, while 8 matches none.
  game.subGames[1].sub_game_block.category_mutex = 7;
  EXPECT_EQ(game.FindSubLocationForObject(&cup), 4);  // state 1, yet the first entry of the type
  cup.subObject = 7;
  TSubGameBlock* block = nullptr;
  EXPECT_EQ(game.FindSubGameBySubObject(&cup, &block), 31);
  EXPECT_EQ(block, &game.subGames[1].sub_game_block);
  cup.subObject = 8;
  EXPECT_EQ(game.FindSubGameBySubObject(&cup, nullptr), -1);
  NoSaveFlag = true;
  EXPECT_EQ(game.FindSubLocationForObject(&cup), -1);
  cup.subObject = 7;
  EXPECT_EQ(game.FindSubGameBySubObject(&cup, nullptr), -1);
}

// The profile must have as many entries below 1000 as there are sub-locations loaded, here two,
// before the table is asked about any of them. Keys 1000 and 1500 do not add to that count.
TEST_F(SubGameLinks, EverySubLocationOnItsLastGameCountsOnlyKeysBelow1000) {
  EXPECT_FALSE(game.AllSubLocationsOnLastGame());  // no profile
  CProfile* profile = MakeProfile();
  ASSERT_NE(profile, nullptr);
  // Indexing the map is enough to create an entry.
  profile->progress.locations[0];
  profile->progress.locations[1000];
  profile->progress.locations[1500];
  // Two sub-locations loaded, one entry below 1000.
  EXPECT_FALSE(game.AllSubLocationsOnLastGame());
  EXPECT_TRUE(dialogs.asked.empty());
  profile->progress.locations[1];
  EXPECT_TRUE(game.AllSubLocationsOnLastGame());
  EXPECT_EQ(dialogs.asked, (std::vector<int>{0, 1}));
  dialogs.lastGame = false;
  dialogs.asked.clear();
  EXPECT_FALSE(game.AllSubLocationsOnLastGame());
  // The first "no" settles the answer, so sub-location 1 is not asked about.
  EXPECT_EQ(dialogs.asked, std::vector<int>{0});
}

TEST_F(SubGameLinks, TheGameModeAnswersOfTheWorldHooks) {
  desc.game_type = 14;
  game.isSubGame = 1;
  game.searchVariant = 3;
  EXPECT_EQ(game.GetSpecialTypeKind(), 1);
  desc.game_type = 43;
  EXPECT_EQ(game.GetSpecialTypeKind(), 2);
  // A game marked as a location is not a search, whatever its type. Type 18 counts as one just
  // when it is also a sub-game; types 0 and 8 count without that.
  const struct {
    int type;
    bool location, subGame, search;
  } kinds[] = {{0, false, false, true},  {8, false, false, true}, {18, false, false, false},
               {18, false, true, true},  {0, true, false, false}, {25, true, true, false}};
  for (const auto& k : kinds) {
    desc.game_type = k.type;
    desc.Location = k.location;
    desc.sub_game = k.subGame;
    EXPECT_EQ(IsHiddenObjectSearch(&game), k.search) << k.type << k.location << k.subGame;
  }
  EXPECT_FALSE(IsHiddenObjectSearch(nullptr));
  // A game without a description still answers: kind 0 and number -1.
  CBaseGame bare;
  EXPECT_EQ(bare.GetSpecialTypeKind(), 0);
  EXPECT_EQ(bare.GetGameNumber(), -1);
  EXPECT_EQ(game.GetGameNumber(), 5);

  // The hooks pass the questions on to the game they are given, and for a null game they answer
  // with defaults, 0 for the list mode and -1 for the number.
  CWorldRegistryHooks hooks;
  desc.game_type = 43;
  EXPECT_EQ(hooks.GetGameDescription(&game), &desc);
  EXPECT_TRUE(hooks.HasSubGameFlag(&game));
  EXPECT_EQ(hooks.GetSpecialTypeKind(&game), 2);
  EXPECT_EQ(hooks.GetGameNumber(&game), 5);
  EXPECT_EQ(hooks.GetListMode(&game), 3);
  hooks.SetGameCursorIndex(&game, 4);
  EXPECT_EQ(game.gameCursorIndex, 4);
  EXPECT_EQ(hooks.GetListMode(nullptr), 0);
  EXPECT_EQ(hooks.GetGameNumber(nullptr), -1);
}

// Entering a state whose record names an achievement passes that name to the game in CurrentGame.
// With none set, the state still changes but no award is asked for.
TEST_F(BaseGame, AStateThatGivesAnAchievementAsksTheCurrentGameForIt) {
  MakeProfile();
  THidingObjectDesc desc;
  desc.name = desc.type = "statue";
  desc.states.resize(2);
  desc.states[1].achievement_get = "statue_found";
  CWorldObject object;
  object.InitFromDesc(&desc);
  object.SetState(1);
  EXPECT_TRUE(dialogs.awarded.empty()) << "no game, no award";
  CurrentGame = &game;
  // Goes back to state 0 first so that state 1 is entered anew, this time with a game to receive
  // the award.
  object.SetState(0);
  object.SetState(1);
  EXPECT_EQ(dialogs.awarded, std::vector<std::string>{"statue_found"});
  EXPECT_EQ(game.gameAwards.count("statue_found"), 1u);
  // The global pointer refers to the fixture's game, so it is cleared before that game is
  // destroyed.
  CurrentGame = nullptr;
}

}  // namespace
