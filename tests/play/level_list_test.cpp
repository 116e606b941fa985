// The level list: the story operations over a few hand-made lists, the
// records Maps.xml gives or refuses, the mini-games view of the same records
// and the location map read beside the list.
#include "play/level_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/fake_vfs.h"
#include "tests/support/xml_test_util.h"

namespace {

// The result goes into the fixture's log name, so tests do not share one. It works only while a
// test is running, since current_test_info() returns null otherwise.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

std::string Level(const std::string& children) { return "<Level>" + children + "</Level>"; }
std::string Named(const std::string& name) { return Level("<name>" + name + "</name>"); }
// The pieces are joined as they stand, with no escaping, so callers must pass well-formed XML. An
// empty vector gives a "Levels" element without children, which the reload test uses.
std::string Levels(const std::vector<std::string>& levels) {
  std::string text = "<?xml version=\"1.0\" ?><Levels>";
  for (const std::string& level : levels) text += level;
  return text + "</Levels>";
}

// The names keep the order of the records, so comparing the result checks the file order and the
// duplicates as well as the content.
std::vector<std::string> Names(const CLevelList& list) {
  std::vector<std::string> names;
  for (const TLevelEntry& entry : list.Records()) names.push_back(entry.name);
  return names;
}

// The members are destroyed in reverse order, so the list goes before the log and the served
// files. A fixture object is made anew for each test, so no records carry over.
class LevelList : public ::testing::Test {
 protected:
  // Loads the text served as "Maps.xml".
  bool LoadText(const std::string& text) {
    // Assigning replaces the text of an earlier call, so a test can load the same path twice with
    // different content.
    vfs_.files["Maps.xml"] = text;
    return list_.LoadLevels("Maps.xml");
  }
  servicestest::FakeVfs vfs_;
  xmltest::EngineLog log_{"level_list_" + TestName()};
  CLevelList list_;
};

TEST_F(LevelList, NextPreviousAndBeforeOverThreeLevels) {
  ASSERT_TRUE(LoadText(Levels({Named("A"), Named("B"), Named("C")})));
  ASSERT_NE(list_.GetFirstLevel(), nullptr);
  EXPECT_EQ(list_.GetFirstLevel()->name, "A");
  ASSERT_NE(list_.FindLevel("B"), nullptr);
  // Comparing addresses proves that the stored record itself is returned, not a copy.
  EXPECT_EQ(list_.FindLevel("B"), &list_.Records()[1]);
  EXPECT_EQ(list_.FindLevel("b"), nullptr);  // names are compared exactly

  // The empty name stands before the first level: its next is "A" and it has no previous. The
  // unknown "X" gives an empty text both ways, the same answer as running off either end of the
  // list.
  const struct {
    std::string name, next, previous;
  } cases[] = {
      {"A", "B", ""}, {"B", "C", "A"}, {"C", "", "B"}, {"X", "", ""}, {"", "A", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(list_.GetNextLevelName(c.name), c.next) << "after \"" << c.name << "\"";
    EXPECT_EQ(list_.GetPreviousLevelName(c.name), c.previous) << "before \"" << c.name << "\"";
  }

  // On success the names up to and including the asked one are added to what the set already
  // holds, so "old" survives beside "A" and "B".
  std::set<std::string> reached{"old"};
  EXPECT_TRUE(list_.CollectLevelsBefore("B", &reached));
  EXPECT_EQ(reached, (std::set<std::string>{"A", "B", "old"}));
  EXPECT_FALSE(list_.CollectLevelsBefore("X", &reached));
  // An unknown name does not leave the set alone: "old" and "B" are gone and just the first
  // level's name remains.
  EXPECT_EQ(reached, std::set<std::string>{"A"});
}

TEST_F(LevelList, DuplicatedNamesGoForwardFromTheFirstAndBackFromTheLast) {
  // With B at positions 1 and 3, the search for the next level starts from position 1 and gives C,
  // where position 3 would give D. The search for the previous one starts from position 3 and
  // gives C, where position 1 would give A.
  ASSERT_TRUE(LoadText(Levels({Named("A"), Named("B"), Named("C"), Named("B"), Named("D")})));
  EXPECT_EQ(list_.GetNextLevelName("B"), "C");
  EXPECT_EQ(list_.GetPreviousLevelName("B"), "C");
  EXPECT_EQ(Names(list_).size(), 5u);  // duplicates stay
}

TEST_F(LevelList, WhatEachLevelElementGives) {
  // Seven elements go in and four records come out: the two levels without a usable name and the
  // element that is not a "Level" are dropped.
  ASSERT_TRUE(LoadText(Levels({
      Level("<mini_game>1</mini_game>"),                // no name: nothing
      Level("<name></name>"),                           // an empty name: nothing
      Level("<name>Plain</name>"),                      // no flag: a story level
      Level("<mini_game>2</mini_game><name>Two</name>"),  // non-zero: a mini-game room
      Level("<mini_game>abc</mini_game><name>Abc</name>"),
      Level("<mini_game>0</mini_game><name>Zero</name><group>3</group>"),
      "<Other><name>Ignored</name></Other>",
  })));
  ASSERT_EQ(Names(list_), (std::vector<std::string>{"Plain", "Two", "Abc", "Zero"}));
  // "Abc" is false because its flag text holds no number and counts as zero, so it remains a story
  // level just like "Zero".
  const bool miniGame[] = {false, true, false, false};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(list_.Records()[i].mini_game, miniGame[i]) << list_.Records()[i].name;
    EXPECT_EQ(list_.Records()[i].grouped, miniGame[i]) << list_.Records()[i].name;
  }
  // The element does carry a group of 3, but with the flag at 0 the value is not taken over and
  // the member reads 0.
  EXPECT_EQ(list_.Records()[3].group, 0);  // a story level keeps no mini-game members
  // The story operations skip the mini-game room.
  EXPECT_EQ(list_.GetNextLevelName("Plain"), "Abc");
  // Both directions step over "Two", which lies between these records, and FindLevel does not see
  // it although Records() holds it.
  EXPECT_EQ(list_.GetPreviousLevelName("Abc"), "Plain");
  EXPECT_EQ(list_.FindLevel("Two"), nullptr);
}

TEST_F(LevelList, BadFilesGiveFalseALogLineAndAnEmptyList) {
  ASSERT_TRUE(LoadText(Levels({Named("A")})));
  vfs_.files["NoLevels.xml"] = "<Maps><Level><name>A</name></Level></Maps>";
  // The text breaks off inside a closing tag, so the parser refuses it even though one whole level
  // name comes before the break.
  vfs_.files["Damaged.xml"] = "<Levels><Level><name>A</name></Lev";
  const struct {
    const char* path;
    const char* logged;
  } cases[] = {
      {nullptr, "Level list: no file name given"},
      {"", "Level list: no file name given"},
      {"Missing.xml", "Level list Missing.xml: missing or damaged"},
      {"Damaged.xml", "Level list Damaged.xml: missing or damaged"},
      {"NoLevels.xml", "Level list NoLevels.xml: no element \"Levels\""},
  };
  for (const auto& c : cases) {
    // A good list is loaded before each bad path. Without it the list would already be empty from
    // the row before, and the check that a failure clears the records would prove nothing.
    ASSERT_TRUE(list_.LoadLevels("Maps.xml"));
    ASSERT_FALSE(list_.Records().empty());
    EXPECT_FALSE(list_.LoadLevels(c.path)) << c.logged;
    EXPECT_TRUE(list_.Records().empty()) << c.logged;
    EXPECT_NE(log_.Text().find(c.logged), std::string::npos) << log_.Text();
  }
  // An empty list.
  EXPECT_EQ(list_.GetFirstLevel(), nullptr);
  // With records present the empty name would give the first level; here there is none, so the
  // answer is empty.
  EXPECT_EQ(list_.GetNextLevelName(""), "");
  EXPECT_EQ(list_.GetPreviousLevelName("A"), "");
  std::set<std::string> reached{"kept"};
  EXPECT_FALSE(list_.CollectLevelsBefore("A", &reached));
  // On an empty list the set stays untouched, unlike an unknown name in a filled list, which cuts
  // the set down to the first level.
  EXPECT_EQ(reached, std::set<std::string>{"kept"});
}

TEST_F(LevelList, LoadingAgainReplacesTheList) {
  ASSERT_TRUE(LoadText(Levels({Named("A"), Named("B")})));
  ASSERT_TRUE(LoadText(Levels({Named("C")})));
  EXPECT_EQ(Names(list_), std::vector<std::string>{"C"});
  // This is the line between empty and wrong: a root named "Levels" with no children loads with
  // true, while a root of another name gives false.
  ASSERT_TRUE(LoadText(Levels({})));  // a "Levels" without levels is still a list
  EXPECT_TRUE(list_.Records().empty());
}

TEST_F(LevelList, LoadReadsTheRoomsOfTheLocationMapBesideTheList) {
  vfs_.files["Maps.xml"] = Levels({Named("A")});
  // The constant is the path Load reads the map from, whatever list path it is given.
  vfs_.files[kGlobalMapLocationsFile] = "<Room><room_id>4</room_id><map_desc>world</map_desc></Room>";
  EXPECT_TRUE(list_.Load("Maps.xml"));
  EXPECT_EQ(list_.GetGlobalMapDesc().room_id, 4);
  EXPECT_EQ(list_.GetGlobalMapDesc().map_desc, "world");
  // The result is the map's: a missing list still reads the map.
  EXPECT_TRUE(list_.Load("Missing.xml"));
  EXPECT_TRUE(list_.Records().empty());
  vfs_.files.erase(kGlobalMapLocationsFile);
  vfs_.files["Maps.xml"] = Levels({Named("A")});
  // The false comes from the erased map file alone: the next line shows that the list was still
  // loaded.
  EXPECT_FALSE(list_.Load("Maps.xml"));
  EXPECT_EQ(Names(list_), std::vector<std::string>{"A"});
  // The earlier room number 4 does not linger; a failed map read puts the description back to -1.
  EXPECT_EQ(list_.GetGlobalMapDesc().room_id, -1);
}

TEST_F(LevelList, TheMiniGamesViewSeesEveryRecordGroupedWhereFlagged) {
  const std::string room =
      "<mini_game>1</mini_game><group>2</group><number>5</number><time>90.5</time><levelText>Level</levelText>"
      "<helpText>Help</helpText><helpBackSprite>spt_help</helpBackSprite><backSprite>spt_back</backSprite>"
      "<resourceScript>Data/m1.res</resourceScript><sceneFile>Data/m1.xml</sceneFile>"
      "<game_params><action>finds:apple#1</action><action></action><action>click_score:5</action></game_params>";
  // The records by position are A, M1 in group 2, M2 in group 3, B, and M3 in group 2. The index
  // tables below rely on this order.
  ASSERT_TRUE(LoadText(Levels({Named("A"), Level("<name>M1</name>" + room),
                                 Level("<name>M2</name><mini_game>1</mini_game><group>3</group>"), Named("B"),
                                 Level("<name>M3</name><mini_game>1</mini_game><group>2</group>")})));
  CMiniGameLevelList view(list_);
  const std::vector<TLevelEntry>& r = list_.Records();
  // A record's address converts to a TMiniGameLevel pointer, so the checks below can identify
  // records by address through either type.
  const TMiniGameLevel& m1 = r[1];
  EXPECT_EQ(m1.group, 2);
  EXPECT_EQ(m1.number, 5);
  EXPECT_FLOAT_EQ(m1.time, 90.5f);
  EXPECT_EQ(m1.levelText, "Level");
  EXPECT_EQ(m1.helpText, "Help");
  EXPECT_EQ(m1.helpBackSprite, "spt_help");
  EXPECT_EQ(m1.backSprite, "spt_back");
  EXPECT_EQ(m1.resourceScript, "Data/m1.res");
  EXPECT_EQ(m1.sceneFile, "Data/m1.xml");
  EXPECT_EQ(m1.gameParams, (std::vector<std::string>{"finds:apple#1", "click_score:5"})) << "an empty one is none";
  EXPECT_TRUE(r[2].gameParams.empty());

  EXPECT_EQ(view.GetFirst(), &r[0]);
  // The vector starts with an ungrouped record to show that CollectGrouped replaces the content
  // instead of appending to it.
  std::vector<const TMiniGameLevel*> grouped{&r[0]};
  view.CollectGrouped(&grouped);
  EXPECT_EQ(grouped, (std::vector<const TMiniGameLevel*>{&r[1], &r[2], &r[4]}));

  // The search starts after the given record and does not wrap. Group -1 accepts the very next
  // record, while group 2 from M1 passes over M2 and B and stops at M3. A null record gives null.
  const struct {
    const TMiniGameLevel* record;
    int group;
    const TMiniGameLevel* next;
  } nexts[] = {{&r[0], -1, &r[1]}, {&r[4], -1, nullptr}, {&r[0], 2, &r[1]}, {&r[1], 2, &r[4]},
               {&r[2], 3, nullptr}, {nullptr, -1, nullptr}};
  for (const auto& c : nexts) EXPECT_EQ(view.FindNext(c.record, c.group), c.next);

  const int all[] = {0, 1, 2, 3, 4};
  // With true, the index counts just the ungrouped records that come before. M1, M2 and B each
  // have only A before them and give 1, while M3 has A and B and gives 2.
  const int ungrouped[] = {0, 1, 1, 1, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(view.IndexOf(&r[i], false), all[i]) << i;
    EXPECT_EQ(view.IndexOf(&r[i], true), ungrouped[i]) << i;
  }
  // A record outside the list is not found, which shows that IndexOf goes by identity and gives -1
  // rather than a position.
  TMiniGameLevel foreign;
  EXPECT_EQ(view.IndexOf(&foreign, false), -1);
  EXPECT_EQ(view.IndexOf(nullptr, false), -1);
}

}  // namespace
