// The find list: the "finds" text read into its three lists, the lines
// chosen and cut to findCount, out-of-range types put last, a found-out line
// done or playing its accept effect, free play's list of placed types, and
// how far down the visible-list question looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/list_box.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/test_paths.h"
#include "world/base_game.h"
#include "world/world_context.h"

namespace {

using Entries = std::vector<TFindListEntry>;
using Aliases = std::vector<std::pair<std::string, std::string>>;

// What a description holds between "decor" and "min_emotion", in order.
const std::string kBetween =
    "<hide_alpha>255</hide_alpha><search_magnifier>0</search_magnifier><part_of_global_obj>0</part_of_global_obj>"
    "<alternative_font></alternative_font><accept_particle></accept_particle><money>0</money>"
    "<fallen_down>0</fallen_down><blocked>0</blocked><hard_blocked>0</hard_blocked><artefact>0</artefact>"
    "<wall>0</wall><mutex>0</mutex><radius_effect>0</radius_effect><move_particle></move_particle>"
    "<inventory_obj>0</inventory_obj><inventory_need_obj></inventory_need_obj>"
    "<inventory_need_objects size=\"0\" /><inventory_need_cnt>0</inventory_need_cnt>"
    "<inventory_use_cnt>0</inventory_use_cnt>";

// One type of thing for Room to describe and place. The type string serves as the description's
// name, its type and the tail of its "obj_" text, so a line for "a" reads "obj_a".
struct RoomType {
  std::string type;
  int placed = 1;
  // Written into the description as min_emotion and max_emotion. The default 0 to 100 takes in the
  // profile's 70, so a type goes out of range only when a case narrows this.
  int minEmotion = 0, maxEmotion = 100;
  bool decor = false;
};

// One shown line as the player sees it.
struct Line {
  std::wstring text;
  // 255 on a line still asked for, 128 on one that is found out or out of the player's range.
  float alpha;
  bool active;
  // Lets whole vectors of lines be compared. The alphas are compared exactly, which works because
  // 255 and 128 are exact as floats.
  bool operator==(const Line&) const = default;
  // GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The wide
  // text is narrowed character by character, so only plain ASCII texts print properly.
  friend void PrintTo(const Line& l, std::ostream* os) {
    *os << std::string(l.text.begin(), l.text.end()) << " @" << l.alpha << (l.active ? " active" : "");
  }
};

// Gives each test a reset context, fake play services, a data folder of its own and a fresh game,
// and puts the process-wide settings back afterwards. The tests change GetGameParams() freely
// because of that.
class FindList : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    savedParams = GetGameParams();
    const char* data = std::getenv("XDG_DATA_HOME");
    // Kept apart from the value, since a variable that was unset must be unset again and not come
    // back as an empty string.
    hadData = data != nullptr;
    // Copied into a string at once: the pointer from getenv need not stay valid after the setenv
    // below.
    savedData = data ? data : "";
    setenv("XDG_DATA_HOME", test::MakeTempFolder("find_list_" + test::CurrentTestFileStem()).c_str(), 1);
    game = std::make_unique<CBaseGame>();
  }
  void TearDown() override {
    // The game goes first, while the context and the engine it was built on still exist; the
    // base's TearDown comes last for the same reason.
    game.reset();
    GameContext().Reset();
    GetGameParams() = savedParams;
    if (hadData)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    MediaEngineTest::TearDown();
  }

  // The ASSERT leaves only this helper, not the test that called it; the test is marked failed but
  // runs on.
  void MakeProfile() {
    CProfileManager& manager = GetProfileManager();
    ASSERT_TRUE(manager.CreateProfile(L"Seeker", "rank"));
    manager.SelectProfile(L"Seeker");
  }

  // Files a description per type and places its objects in one field of
  // the game.
  void Room(const std::vector<RoomType>& types) {
    std::string list = "<Objects>";
    for (const RoomType& t : types) {
      const std::string path = "room/" + t.type + ".xml";
      list += "<Object>" + path + "</Object>";
      PutDocument(path, "<Object><name>" + t.type + "</name><name_desc>obj_" + t.type + "</name_desc><type>" +
                            t.type + "</type><sprite>spt_" + t.type + "</sprite><layer>1</layer><decor>" +
                            (t.decor ? "1" : "0") + "</decor>" + kBetween + "<min_emotion>" + std::to_string(t.minEmotion) +
                            "</min_emotion><max_emotion>" + std::to_string(t.maxEmotion) +
                            "</max_emotion></Object>");
    }
    PutDocument("room/list.xml", list + "</Objects>");
    Serve("room/objects.res", "; no pictures\n");
    gWorldObjectRegistry.LoadMapObjects("room/list.xml", "room/objects.res");
    // Checks the whole registry's count, so a description that failed to read shows up here with
    // the log and not later as a missing line.
    ASSERT_EQ(gWorldObjectRegistry.MapDescsByName().size(), types.size()) << Log();
    SceneField* field = gWorldObjectRegistry.AddField(test::FieldRecord(0, 0, 1024, 768), game.get(), nullptr);
    for (const RoomType& t : types)
      for (int i = 0; i < t.placed; ++i) {
        // All objects of one type share the registry's description. They are not deleted here:
        // once placed they are reached, and deleted, through the registry.
        auto* object = new CSpriteWorldObject;
        object->desc = gWorldObjectRegistry.FindDescByType(t.type.c_str());
        ASSERT_NE(object->desc, nullptr);
        WorldRegistryTestAccess::Place(object, field);
      }
  }

  // Copies what is compared, so a snapshot taken before a rebuild stays as it was when the list
  // box is rewritten.
  std::vector<Line> Lines() const {
    std::vector<Line> out;
    for (const CListBoxBaseElement& item : list.Items()) out.push_back({item.text, item.alpha, item.active});
    return out;
  }

  test::FakePlayServices play;
  TGameParams savedParams;
  std::string savedData;
  bool hadData = false;
  // One box serves all the cases of a test and is not emptied between them, so the exact
  // comparisons also check that a build leaves no line of an earlier one. Declared before the
  // game, which points to it.
  CBaseListBox list;
  std::unique_ptr<CBaseGame> game;
};

TEST_F(FindList, TheFindsTextGivesEntriesAndAliasesAndSkipsMalformedOnes) {
  // In the first case the text splits at "|" into three pieces. "vase,urn#1*" gives the starred
  // entry vase with count 1 and the alias urn; "key#0" stays as an entry although it asks for
  // none. Aliases hold plain and starred types together, in the order of the text.
  const struct {
    const char* text;
    Entries plain, starred;
    Aliases aliases;
  } cases[] = {
      {"cup#2|vase,urn#1*|key#0", {{"cup", 2}, {"key", 0}}, {{"vase", 1}}, {{"cup", ""}, {"vase", "urn"}, {"key", ""}}},
      // No "#": no entry and no alias.
      {"cup|bell#1", {{"bell", 1}}, {}, {{"bell", ""}}},
      // No type, no count digits, an empty last piece.
      {"#3|,x#2|lamp#x|", {{"lamp", 0}}, {}, {{"lamp", ""}}},
      // A comma after the "#" names no alias.
      {"key#1,ring", {{"key", 1}}, {}, {{"key", ""}}},
      {"", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No list box, room or profile is set up: the three lists come from the text alone.
    CBaseGame fresh;
    fresh.BuildFindList(c.text);
    EXPECT_EQ(fresh.findEntries, c.plain);
    EXPECT_EQ(fresh.starredEntries, c.starred);
    EXPECT_EQ(fresh.aliasEntries, c.aliases);
  }
}

TEST_F(FindList, LinesAreChosenCutToFindCountAndOutOfRangeTypesGoLast) {
  if (!eng) GTEST_SKIP();
  MakeProfile();  // emotion 70
  // In the first case findCount 3 is used up from the top: a takes 2 and leaves 1, b's 2 is cut to
  // 1, and c gets no line. A line asking for more than one carries the count as " $2"; a line
  // asking for one carries none. In the second case 70 lies below d's minimum of 80, so only a
  // counts as remaining.
  const struct {
    const char* what;
    std::vector<RoomType> room;
    const char* finds;
    int findCount;
    std::vector<Line> lines;
    int remaining;
  } cases[] = {
      {"three over lines of 2, 2 and 1: the second is cut to 1, the third goes",
       {{"a", 2}, {"b", 2}, {"c", 1}},
       "a#2|b#2|c#1",
       3,
       {{L"obj_a $2", 255, true}, {L"obj_b", 255, true}},
       3},
      {"a type out of the player's range goes last, asking nothing",
       {{"d", 1, 80, 100}, {"a", 1}},
       "d#1|a#1",
       5,
       {{L"obj_a", 255, true}, {L"obj_d", 128, false}},
       1},
      {"starred entries come first, the last starred at the top",
       {{"a", 1}, {"b", 1}, {"c", 1}},
       "a#1|b#1*|c#1*",
       5,
       {{L"obj_c", 255, true}, {L"obj_b", 255, true}, {L"obj_a", 255, true}},
       3},
      {"an entry asking for none makes room for the next",
       {{"a", 1}, {"b", 1}},
       "a#0|b#1",
       1,
       {{L"obj_b", 255, true}},
       1},
      {"more placed than the entry asks: the line asks for what is placed, within findCount",
       {{"a", 3}},
       "a#1",
       2,
       {{L"obj_a $2", 255, true}},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old game is destroyed before the registry is emptied, and the new one is made only after
    // that.
    game.reset();
    gWorldObjectRegistry.Reset();
    game = std::make_unique<CBaseGame>();
    // The box and findCount must be in place before BuildFindList, which does the cutting and
    // writes the lines straight away.
    game->listWidget = &list;
    Room(c.room);
    game->findCount = c.findCount;
    game->BuildFindList(c.finds);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(game->remainingCount, c.remaining);
  }
}

TEST_F(FindList, AFoundOutLineIsDoneExceptRightAfterItsLastFind) {
  if (!eng) GTEST_SKIP();
  MakeProfile();
  GetGameParams().list_particle_accept = "find_object";
  // The line for a is found out in all three cases; only the type found last differs. If it is the
  // line's own type, the accept effect plays and the animation is not yet at its end. With another
  // type or none, the line is simply done.
  const struct {
    const char* lastFound;
    bool done, accept;
  } cases[] = {{"a", false, true}, {"b", true, false}, {"", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastFound);
    game.reset();
    gWorldObjectRegistry.Reset();
    game = std::make_unique<CBaseGame>();
    game->listWidget = &list;
    Room({{"a", 1}, {"b", 1}});
    game->findCount = 2;
    game->BuildFindList("a#1|b#1");
    ASSERT_EQ(Lines(), (std::vector<Line>{{L"obj_a", 255, true}, {L"obj_b", 255, true}}));

    // The apple is found: it leaves the scene, and the list is rewritten.
    std::vector<CWorldObject*> found;
    ASSERT_TRUE(gWorldObjectRegistry.CollectObjectsByType("a", &found, game.get()));
    gWorldObjectRegistry.DeleteObject(&found[0]);
    // The test deletes the object itself, so the find has to be counted by hand as well.
    game->foundCounts["a"] = 1;
    lastFoundType = c.lastFound;
    // Reads lastFoundType and clears it, as the last check shows, so the accept effect is started
    // by one rewrite only.
    game->ShowFindList();
    ASSERT_EQ(Lines(), (std::vector<Line>{{L"obj_a", 128, false}, {L"obj_b", 255, true}}));
    EXPECT_EQ(list.Items()[0].animationAtEnd, c.done);
    EXPECT_EQ(list.Items()[0].particleTime > 0.0f, c.accept);
    EXPECT_EQ(list.Items()[0].count, -1) << "nothing pending on a found-out line";
    EXPECT_EQ(game->remainingCount, 1);
    EXPECT_EQ(lastFoundType, "");
  }
}

// A puzzle window closing rebuilds the list: it shows what it showed, in
// the order it was drawn, whatever else the player found. Finds of things
// the list does not name take no line, and the room is not done before the
// last listed thing is found.
TEST_F(FindList, ARebuildKeepsTheLinesAndTheirOrderAndCountsOnlyListedFinds) {
  if (!eng) GTEST_SKIP();
  MakeProfile();
  GetGameParams().random_list = true;
  GetGameParams().vertical_toolbar = false;
  game->listWidget = &list;
  Room({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"x", 3}, {"y", 1}});
  game->findCount = 4;
  game->BuildFindList("a#1|b#1|c#1|d#1");
  // With random_list the order is not known beforehand, so it is read back from the box. Skipping
  // four characters drops "obj_" and leaves the type.
  std::vector<std::string> order;
  for (const CListBoxBaseElement& item : list.Items())
    order.push_back(std::string(item.text.begin() + 4, item.text.end()));
  ASSERT_EQ(order.size(), 4u);

  // Stands in for a click: one placed object leaves the scene and its type's count goes up. The
  // objects are collected anew each time, since earlier finds have deleted some.
  const auto find = [&](const std::string& type) {
    std::vector<CWorldObject*> placed;
    ASSERT_TRUE(gWorldObjectRegistry.CollectObjectsByType(type, &placed, game.get()));
    gWorldObjectRegistry.DeleteObject(&placed[0]);
    ++game->foundCounts[type];
  };
  // Three of the four listed things, and four unlisted finds.
  for (const std::string& type : {order[2], order[0], order[3]}) find(type);
  // Makes seven finds in all against a findCount of 4. Were the unlisted ones counted, nothing
  // would remain; only the three listed ones count, and 4 - 3 leaves 1.
  for (const char* type : {"x", "x", "x", "y"}) find(type);
  lastFoundType.clear();
  game->ShowFindList();  // what the list shows after the finds
  const std::vector<Line> shown = Lines();
  const std::wstring open = L"obj_" + std::wstring(order[1].begin(), order[1].end());
  ASSERT_TRUE(std::count(shown.begin(), shown.end(), Line{open, 255.0f, true}) == 1) << "the line still asked for";
  // Repeated because a fresh random draw could match the old order once by chance.
  for (int rebuild = 0; rebuild < 6; ++rebuild) {
    SCOPED_TRACE(rebuild);
    game->RefreshFindList();
    EXPECT_EQ(Lines(), shown);
    EXPECT_EQ(game->remainingCount, 1) << "one listed thing is still asked for";
  }
  find(order[1]);
  game->RefreshFindList();
  EXPECT_TRUE(list.Items().empty()) << "the last listed find ends the list";
}

TEST_F(FindList, FreePlayListsPlacedNonDecorTypesDownToTheLimit) {
  if (!eng) GTEST_SKIP();
  NoSaveFlag = true;
  GetGameParams().free_game_max_count_objs = 10;
  std::vector<RoomType> room;
  // Fourteen types, a to n, each placed once except e, which is placed twice.
  for (char c = 'a'; c < 'a' + 14; ++c) room.push_back({std::string(1, c), 1 + (c == 'e')});
  room.push_back({"wall", 1, 0, 100, true});  // decor
  Room(room);
  // An object bound into a combination is no object of its own.
  SceneField* field = gWorldObjectRegistry.GetLastField();
  auto* bound = new CSpriteWorldObject;
  bound->desc = gWorldObjectRegistry.FindDescByType("e");
  // A non-zero combiMutex keeps this third e out of the count, so e is still expected with 2.
  bound->combiMutex = 3;
  WorldRegistryTestAccess::Place(bound, field);

  // Fourteen types against a limit of 10 drop the first four, a to d, and keep e to n. The count
  // in each entry is the number placed.
  const struct {
    bool random;
    Entries expected;
  } cases[] = {
      {false, {{"e", 2}, {"f", 1}, {"g", 1}, {"h", 1}, {"i", 1}, {"j", 1}, {"k", 1}, {"l", 1}, {"m", 1}, {"n", 1}}},
  };
  for (const auto& c : cases) {
    GetGameParams().random_list = c.random;
    game->BuildFindList("ignored#1");
    EXPECT_EQ(game->findEntries, c.expected);
    // Far above anything placed here, so findCount cuts no line in free play.
    EXPECT_EQ(game->findCount, 10000);
    EXPECT_EQ(game->aliasEntries.size(), 10u);
    EXPECT_TRUE(game->starredEntries.empty());
  }
  // With random_list the ten kept are drawn by the engine's generator: a
  // seeded run keeps ten distinct types of the fourteen.
  GetGameParams().random_list = true;
  eng->Random_Seed(7);
  // The field was added for the fixture's game, yet this one lists the same objects: free play
  // counts what is placed whichever game owns it.
  CBaseGame other;
  other.BuildFindList("");
  ASSERT_EQ(other.findEntries.size(), 10u);
  // Strictly rising types prove two things at once: the drawn ten are sorted, and none occurs
  // twice.
  for (size_t i = 1; i < other.findEntries.size(); ++i)
    EXPECT_LT(other.findEntries[i - 1].type, other.findEntries[i].type);
}

TEST_F(FindList, TheVisibleListIsTheListBoxesShareOrAHundredLinesForCountingSearches) {
  // Sized once and never grown, because the list items keep pointers to these elements.
  std::vector<THidingObjectDesc> descs(30);
  for (size_t i = 0; i < descs.size(); ++i) {
    descs[i].type = "t" + std::to_string(i);
    list.AddObjectItem(L"line", &descs[i], nullptr, 1);
  }
  TGame description;
  game->SetDesc(&description);
  game->listWidget = &list;
  // Line numbers start at 0, so with 20 visible lines number 19 is the last one seen and 20 the
  // first one missed. Types 3 and 4 look further down; type 6 does not.
  const struct {
    int gameType;
    size_t line;
    bool visible;
  } cases[] = {
      {0, 19, true}, {0, 20, false},  // "max_visible" -1: the game's 20 lines
      {3, 20, true}, {4, 29, true}, {6, 25, false},
  };
  for (const auto& c : cases) {
    // SetDesc is not called again: the game reads the type through the pointer it keeps, each time
    // it is asked.
    description.game_type = c.gameType;
    EXPECT_EQ(game->IsOnVisibleList(&descs[c.line]), c.visible) << c.gameType << " line " << c.line;
  }
  EXPECT_FALSE(game->IsOnVisibleList(nullptr));
  game->listWidget = nullptr;
  EXPECT_FALSE(game->IsOnVisibleList(&descs[0]));
}

}  // namespace
