// The location lookups and the sub-location conditions: records found by
// number (first match, null when missing), the condition texts the table
// parses or drops, and each condition kind over a hand-made progress.
#include "play/location_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/location_loader.h"
#include "profiles/game_progress.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/xml_test_util.h"

namespace {

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

TGame MakeGame(int n, int type) {
  TGame game;
  game.n = n;
  game.game_type = type;
  return game;
}

// The vectors are taken by value and moved in, so tests can write brace lists and leave out the
// parts they do not need.
TSubLocation MakeSub(int n, std::vector<std::string> conditions = {}, std::vector<TGame> games = {}) {
  TSubLocation sub;
  sub.n = n;
  sub.enable_work_dependes = std::move(conditions);
  sub.Games = std::move(games);
  return sub;
}

using Conditions = std::map<int, std::vector<SubLocationCondition>>;

// The tests set shared state such as CurrentPlayer, CurrentSubLocation and the condition table, so
// the context is reset on both sides of each one.
class LocationLookups : public ::testing::Test {
 protected:
  void SetUp() override { GameContext().Reset(); }
  void TearDown() override {
    GameContext().Reset();
  }
  xmltest::EngineLog log_{"lookups_" + TestName()};
};

TEST_F(LocationLookups, RecordsAreFoundByNumberFirstMatchFirst) {
  TLocation location;
  location.Players_Desc_Blocks.resize(3);
  // The indices run against the positions, so a lookup by position would fail: player 0 is found
  // in the second block, the first of the two that carry 0.
  location.Players_Desc_Blocks[0].player_index = 1;
  location.Players_Desc_Blocks[1].player_index = 0;
  location.Players_Desc_Blocks[2].player_index = 0;
  // Number 4 appears twice, and the first one must win. Its games have the types 5, 2 and 0, which
  // the scene game search below depends on.
  location.Location = {MakeSub(4, {}, {MakeGame(0, 5), MakeGame(1, 2), MakeGame(2, 0)}), MakeSub(-1),
                       MakeSub(4), MakeSub(7, {}, {MakeGame(3, 14)})};
  location.Location[0].Games[1].subgames.resize(2);

  EXPECT_EQ(FindPlayerBlock(location, 0), &location.Players_Desc_Blocks[1]);
  EXPECT_EQ(FindPlayerBlock(location, 1), &location.Players_Desc_Blocks[0]);
  EXPECT_EQ(FindPlayerBlock(location, 2), nullptr);
  EXPECT_EQ(FindSubLocation(location, 4), &location.Location[0]);
  EXPECT_EQ(FindSubLocation(location, 5), nullptr);
  // The game of type 5 is passed over and the one of type 2 is taken. Sub-location 7 has just a
  // game of type 14, which does not count, so its answer is null.
  EXPECT_EQ(FindFirstSceneGame(&location.Location[0]), &location.Location[0].Games[1]);
  EXPECT_EQ(FindFirstSceneGame(&location.Location[3]), nullptr);
  EXPECT_EQ(FindFirstSceneGame(nullptr), nullptr);

  std::vector<TGame>& games = location.Location[0].Games;
  EXPECT_EQ(GameAt(games, 2), &games[2]);
  // The "At" functions take a position, not a number: position 3 holds the sub-location numbered
  // 7.
  EXPECT_EQ(SubLocationAt(location.Location, 3), &location.Location[3]);
  // Three games allow the positions 0 to 2 and four sub-locations allow 0 to 3, so the first
  // position past the end is tried along with a negative one.
  for (int bad : {-1, 3, 1000}) EXPECT_EQ(GameAt(games, bad), nullptr) << bad;
  for (int bad : {-1, 4}) EXPECT_EQ(SubLocationAt(location.Location, bad), nullptr) << bad;

  // The current sub-location's games; -1 finds the sub-location numbered -1.
  CurrentLocation = location;
  // The location was copied into the global just before, so from here on the expected addresses
  // are those of CurrentLocation's records.
  CurrentSubLocation = 4;
  EXPECT_EQ(FindGameInCurrentSubLocation(1), &CurrentLocation.Location[0].Games[1]);
  EXPECT_EQ(FindGameInCurrentSubLocation(3), nullptr);
  ASSERT_NE(GetSubGamesOfGame(1), nullptr);
  EXPECT_EQ(GetSubGamesOfGame(1)->size(), 2u);
  EXPECT_EQ(GetSubGamesOfGame(9), nullptr);
  CurrentSubLocation = 7;
  // Game 3 was not found while sub-location 4 was current. Here it is found at position 0, so the
  // search goes by number and stays within the current sub-location.
  EXPECT_EQ(FindGameInCurrentSubLocation(3), &CurrentLocation.Location[3].Games[0]);
  CurrentSubLocation = -1;
  EXPECT_EQ(FindGameInCurrentSubLocation(0), nullptr);  // -1 has no games
  // Once it has a game, the sub-location numbered -1 answers like any other, so -1 is not treated
  // as "none selected" here.
  CurrentLocation.Location[1].Games = {MakeGame(0, 0)};
  EXPECT_EQ(FindGameInCurrentSubLocation(0), &CurrentLocation.Location[1].Games[0]);
}

TEST_F(LocationLookups, ConditionTextsAndTheRecordsTheyAdd) {
  // One text can add records of several kinds: "subloc:2|x" keeps "2|x" whole for kind 0 and
  // splits it at the bar for kind 2. The value starts after the first colon, so "window:a:b" keeps
  // "a:b".
  const struct {
    const char* text;
    Conditions expected;
  } cases[] = {
      {"game:3", {}},  // kinds 1 and 2 need a bar
      {"game:3|1", {{1, {{"3", "1"}}}}},
      {"finish_window:door", {{3, {{"door", ""}}}, {4, {{"door", ""}}}}},
      {"subloc:2|x", {{0, {{"2|x", ""}}}, {2, {{"2", "x"}}}}},
      {"subloc 2", {}},  // no colon
      {"subloc:", {}},   // nothing after it
      {"window:a:b", {{3, {{"a:b", ""}}}}},
      {"min_emotion:80", {{5, {{"80", ""}}}}},
      {"nothing:1", {}},
  };
  for (const auto& c : cases) {
    TLocation location;
    location.Location = {MakeSub(2, {c.text})};
    // The count is 1 even when the text is dropped, so it counts the sub-locations gone through,
    // not the conditions accepted.
    EXPECT_EQ(BuildSubLocationConditions(location), 1);
    if (c.expected.empty()) {
      // A text that is not understood leaves no empty entry under the number, just the log line.
      EXPECT_TRUE(SubLocationConditionTable.empty()) << c.text;
      EXPECT_NE(log_.Text().find(std::string("the condition \"") + c.text + "\" is not understood"),
                std::string::npos)
          << c.text;
    } else {
      ASSERT_EQ(SubLocationConditionTable.size(), 1u) << c.text;
      EXPECT_EQ(SubLocationConditionTable.at(2), c.expected) << c.text;
    }
  }
}

TEST_F(LocationLookups, TheTableIsRebuiltAndSharedBySubLocationsOfOneNumber) {
  TLocation location;
  // The two sub-locations numbered 1 pool their conditions: kind 0 collects "0" and then "5", and
  // kind 1 gets the pair "0" and "2". The result is 3 because both are counted.
  location.Location = {MakeSub(0), MakeSub(1, {"subloc:0", "game:0|2"}), MakeSub(1, {"subloc:5"})};
  EXPECT_EQ(BuildSubLocationConditions(location), 3);
  // A sub-location without conditions gets no key at all.
  EXPECT_EQ(SubLocationConditionTable.count(0), 0u);
  EXPECT_EQ(SubLocationConditionTable.at(1), (Conditions{{0, {{"0", ""}, {"5", ""}}}, {1, {{"0", "2"}}}}));
  location.Location.resize(1);
  BuildSubLocationConditions(location);
  // The remaining sub-location has no conditions, so any entry still present would be left over
  // from the first build.
  EXPECT_TRUE(SubLocationConditionTable.empty());
}

TEST_F(LocationLookups, EachKindAgainstTheProgress) {
  CGameProgress progress;
  TLocationProgress& done = progress.locations[0];
  // This flag alone makes location 0 count as done. Location 3 has an entry without it, and 9 has
  // no entry, so the two ways for kind 0 to fail are both covered.
  done.subFlagB = 1;
  TLocationProgress& going = progress.locations[3];
  // The current game is kept for each player: player 0 is at game 3 and player 1 at game 0.
  going.currentGame[0] = 3;
  going.currentGame[1] = 0;
  going.gameNumbers = {42};
  progress.namedFlags = {"bridge"};
  // Kind 3 asks only whether the name has an entry, so "door" holds with 0. Kind 4 also wants the
  // value set, so "door" fails and "chest" holds.
  progress.objectFlags = {{"door", 0}, {"chest", 1}};
  progress.GetGameProgress(0).emotion = 70;
  progress.GetGameProgress(1).emotion = 90;

  // Kind 1 needs the player's game past the given one: 3 passes 2 but not 3, while a done location
  // holds even for 99. Kind 2 uses the name when the second text is empty, else the number, so
  // "bridge" with 41 fails. Kinds 5 and 6 are inclusive bounds: 70 meets both a minimum and a
  // maximum of 70.
  const struct {
    int kind;
    SubLocationCondition condition;
    int player;
    bool holds;
    int flag;
  } cases[] = {
      {0, {"0", ""}, 0, true, 1},       {0, {"3", ""}, 0, false, 1},      {0, {"9", ""}, 0, false, 1},
      {1, {"3", "2"}, 0, true, 1},      {1, {"3", "3"}, 0, false, 1},     {1, {"3", "2"}, 1, false, 1},
      {1, {"0", "99"}, 0, true, 1},     {1, {"9", "0"}, 0, false, 1},     {2, {"bridge", ""}, 0, true, 1},
      {2, {"river", ""}, 0, false, 1},  {2, {"x", "42"}, 0, true, 1},     {2, {"bridge", "41"}, 0, false, 1},
      {3, {"door", ""}, 0, true, 1},    {3, {"gate", ""}, 0, false, 1},   {4, {"door", ""}, 0, false, 1},
      {4, {"chest", ""}, 0, true, 1},   {5, {"70", ""}, 0, true, 1},      {5, {"80", ""}, 0, false, 0},
      {5, {"80", ""}, 1, true, 1},      {6, {"70", ""}, 0, true, 1},      {6, {"80", ""}, 1, false, 0},
      {7, {"0", ""}, 0, false, 1},      {-1, {"0", ""}, 0, false, 1},
  };
  for (const auto& c : cases) {
    CurrentPlayer = c.player;
    // The start value 7 is none of the expected ones, so each row proves that the call wrote the
    // flag. It becomes 0 only where an emotion bound fails and 1 otherwise.
    int flag = 7;
    EXPECT_EQ(EvaluateSubLocationCondition(c.kind, c.condition, &flag, &progress), c.holds)
        << "kind " << c.kind << " " << c.condition.first << "|" << c.condition.second << " player " << c.player;
    EXPECT_EQ(flag, c.flag) << "kind " << c.kind << " " << c.condition.first;
  }
  // A new player's emotion is 70 without an entry.
  CGameProgress fresh;
  CurrentPlayer = 0;
  int flag = 7;
  // The default of 70 misses the minimum of 80, which is why the flag becomes 0.
  EXPECT_FALSE(EvaluateSubLocationCondition(5, {"80", ""}, &flag, &fresh));
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(fresh.games.empty()) << "asking creates nothing";
  // Without a profile nothing holds.
  EXPECT_FALSE(EvaluateSubLocationCondition(3, {"door", ""}, &flag, nullptr));
  EXPECT_EQ(flag, 1);
}

TEST_F(LocationLookups, CheckingASubLocationStopsAtTheFirstFailingCondition) {
  TLocation location;
  // The progress has no emotion entry, so 70 applies: sub-location 2 passes its minimum of 60 and
  // fails its maximum of 50. Sub-location 3 fails on "subloc:0" before its emotion bound is
  // reached.
  location.Location = {MakeSub(0), MakeSub(1, {"subloc:0"}), MakeSub(2, {"min_emotion:60", "max_emotion:50"}),
                       MakeSub(3, {"subloc:0", "max_emotion:50"})};
  BuildSubLocationConditions(location);
  CGameProgress progress;
  const struct {
    int number;
    bool holds;
    // The 9 is the value put in before the call. It stays where no condition is evaluated: for
    // sub-location 0, which has none and is open, and for the unknown number 9, which is refused.
    int flag;
  } before[] = {{0, true, 9}, {1, false, 1}, {2, false, 0}, {3, false, 1}, {9, false, 9}};
  for (const auto& c : before) {
    int flag = 9;
    EXPECT_EQ(CheckSubLocationConditions(c.number, location, &flag, &progress), c.holds) << c.number;
    EXPECT_EQ(flag, c.flag) << c.number;
  }
  // Marking location 0 as done opens sub-location 1 and lets the check of sub-location 3 go on to
  // its second condition, so its flag changes from 1 to 0.
  progress.locations[0].subFlagB = 1;
  int flag = 9;
  EXPECT_TRUE(CheckSubLocationConditions(1, location, &flag, &progress));
  EXPECT_FALSE(CheckSubLocationConditions(3, location, &flag, &progress));
  EXPECT_EQ(flag, 0) << "the subloc condition holds now; the emotion bound fails";
  // Without a current profile a sub-location with conditions is closed, one
  // without is open.
  EXPECT_FALSE(CheckSubLocationConditions(1, location, &flag));
  EXPECT_TRUE(CheckSubLocationConditions(0, location, &flag));
}

}  // namespace
