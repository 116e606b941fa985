// Global-map records: places and elements that keep or lose their defaults,
// room documents read in place, refused roots, empty room lists, and list
// items read whatever their names.
#include "schema/global_map_records.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"

namespace {

// Checks how global-map records are read, from single places and level elements up to whole room
// documents. The plain tests read child elements straight into a record to show which defaults
// survive. The fixture tests write documents to a temporary folder and call the loaders by path,
// checking that a wrong root is refused and that accepted documents are read over the record's
// existing contents. The outcome of skipped members depends on the member order, so changing that
// order in a record changes what these tests expect.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

class MapDocuments : public ::testing::Test {
 protected:
  // Repeated calls in one test ask for the same folder name and write the same file name, so each
  // path is loaded before the next call.
  std::string Write(const std::string& text) {
    const std::string path = test::MakeTempFolder("map_docs_" + TestName()) + "doc.xml";
    test::WriteWholeFile(path, text);
    return path;
  }
  xmltest::EngineLog log_{"map_docs_log_" + TestName()};
};

TEST(GlobalMapRecords, APlaceKeepsItsNumbersOnlyWhenNothingFollowsThem) {
  struct Case {
    const char* children;
    int number;  // "sub_location", "start_game" and "n" alike
    bool match3;
  };
  // With only a name the three numbers keep -1. "is_match3" lies behind them, so giving it alone
  // skips them and they become 0. In the third case all three are given as 2, and the upper-case
  // tag is matched too.
  for (const Case& c :
       {Case{"<name>Hall</name>", -1, false}, Case{"<name>Hall</name><is_match3>1</is_match3>", 0, true},
        Case{"<name>Hall</name><SUB_LOCATION>2</SUB_LOCATION><start_game>2</start_game>"
             "<n>2</n>",
             2, false}}) {
    TGlobalMapSub place;
    ASSERT_TRUE(xmltest::ReadChildren(c.children, &place)) << c.children;
    EXPECT_EQ(place.name, "Hall");
    EXPECT_EQ(place.sub_location, c.number) << c.children;
    EXPECT_EQ(place.start_game, c.number) << c.children;
    EXPECT_EQ(place.n, c.number) << c.children;
    EXPECT_EQ(place.is_match3, c.match3) << c.children;
    EXPECT_EQ(place.rect, TRECT{}) << c.children;
    // Stays at -1 even in the case that resets the plain numbers to 0.
    EXPECT_EQ(place.transition.dst_room, -1) << c.children;
    EXPECT_TRUE(place.conditionsMet) << c.children;
  }
}

TEST(GlobalMapRecords, ALevelElementNeedsBothLevelsAndKeepsItsPositionOnlyAtTheEnd) {
  TElementGlobalMap tail;
  ASSERT_TRUE(
      xmltest::ReadChildren("<min_level>1</min_level><max_level>3</max_level><back_spt>b</back_spt>", &tail));
  // "back_spt" comes before the position, which is therefore never skipped and keeps -1000. "text"
  // comes after it, so below the omitted position is reset to 0.
  EXPECT_EQ(tail.pos, engVector(-1000.0f, -1000.0f));
  TElementGlobalMap gap;
  ASSERT_TRUE(xmltest::ReadChildren("<min_level>1</min_level><max_level>3</max_level><text>t</text>", &gap));
  EXPECT_EQ(gap.pos, engVector(0.0f, 0.0f));

  // An element without "max_level" ends its list, kept as read.
  std::vector<TElementGlobalMap> list;
  auto parsed = xmltest::Parse(
      "<Level_Text><element><min_level>0</min_level><max_level>1</max_level></element>"
      "<element><min_level>2</min_level></element><element><min_level>4</min_level><max_level>5</max_level></"
      "element>"
      "</Level_Text>");
  EXPECT_FALSE(ReadXmlRecord(parsed->element, &list));
  // The incomplete second element is kept with its min_level of 2, while the third is not read
  // although it is complete; the list therefore has two entries, not one or three.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].min_level, 2);
}

TEST_F(MapDocuments, RoomDocumentsAreReadInPlaceUnderTheirExactRoot) {
  // Only "room_id", in another letter case: every list stays as it was.
  TGlobalMapDesc room;
  room.back_sprite = "kept";
  // Child tags match in any letter case, while the root has to match exactly, as the refusal test
  // below shows.
  ASSERT_TRUE(LoadGlobalMapRoom(Write("<Room><ROOM_ID>7</ROOM_ID></Room>").c_str(), &room));
  EXPECT_EQ(room.room_id, 7);
  EXPECT_TRUE(room.transitions.empty());
  EXPECT_TRUE(room.location.empty());
  EXPECT_EQ(room.back_sprite, "kept");

  // Two rooms in document order; a "transition" item is still a transition;
  // the second room's elements out of order stop its reading.
  TGlobalRoomDesc rooms;
  // The load succeeds even though the second room breaks off, so the contents have to be checked
  // room by room.
  ASSERT_TRUE(LoadGlobalRoomDesc(
      Write("<map><Rooms size='2'>"
            "<room><room_id>4</room_id><transitions><transition><position><x>1</x><y>2</y></position>"
            "<click_radius>30</click_radius><dst_room>1</dst_room></transition></transitions></room>"
            "<room><back_sprite>b</back_sprite><room_id>9</room_id></room>"
            "</Rooms></map>")
          .c_str(),
      &rooms));
  ASSERT_EQ(rooms.Rooms.size(), 2u);
  EXPECT_EQ(rooms.Rooms[0].room_id, 4);
  ASSERT_EQ(rooms.Rooms[0].transitions.size(), 1u);
  EXPECT_EQ(rooms.Rooms[0].transitions[0].dst_room, 1);
  EXPECT_FLOAT_EQ(rooms.Rooms[0].transitions[0].click_radius, 30.0f);
  // The document does not mention "active", and nothing given after it causes a reset, so the
  // default of true remains.
  EXPECT_TRUE(rooms.Rooms[0].transitions[0].active);
  EXPECT_EQ(rooms.Rooms[1].back_sprite, "b");
  EXPECT_EQ(rooms.Rooms[1].room_id, 0);  // skipped before "back_sprite"

  // An empty room list stays empty.
  for (const char* text : {"<map><Rooms size='3'/></map>", "<map/>"}) {
    TGlobalRoomDesc none;
    // The size attribute promises three rooms but there are no child elements, so no entries are
    // created from the number alone.
    ASSERT_TRUE(LoadGlobalRoomDesc(Write(text).c_str(), &none)) << text;
    EXPECT_TRUE(none.Rooms.empty()) << text;
  }
}

TEST_F(MapDocuments, EachLoaderRefusesAnotherRootAndAMissingFile) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one hides its
    // own record type, so a single loop can drive all four loaders.
    bool (*load)(const char* path);
  };
  const Case cases[] = {
      {"Room",
       [](const char* p) {
         TGlobalMapDesc r;
         return LoadGlobalMapRoom(p, &r);
       }},
      {"map",
       [](const char* p) {
         TGlobalRoomDesc r;
         return LoadGlobalRoomDesc(p, &r);
       }},
      {"Global_Map_Desc",
       [](const char* p) {
         TGlobalMapAdvanced r;
         return LoadGlobalMapAdvanced(p, &r);
       }},
      {"map_level_sprites",
       [](const char* p) {
         TMapLevelSprites r;
         return LoadMapLevelSprites(p, &r);
       }},
  };
  for (const Case& c : cases) {
    std::string lower = c.what;
    // The cast to unsigned char is required, since passing a negative char to tolower or toupper
    // is undefined behaviour.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string upper = c.what;
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    // Picks a spelling that differs from the right root only in letter case: "Room" becomes
    // "room", while "map", already in lower case, becomes "Map".
    const std::string other = lower == c.what ? upper : lower;
    EXPECT_TRUE(c.load(Write(std::string("<") + c.what + "/>").c_str())) << c.what;
    EXPECT_FALSE(c.load(Write("<" + other + "/>").c_str())) << other;
    EXPECT_FALSE(c.load("/nonexistent/map.xml")) << c.what;
    // A null path is reported as a failed load, like a missing file.
    EXPECT_FALSE(c.load(nullptr)) << c.what;
  }

  // A room refused by its root keeps what it held.
  TGlobalMapDesc room;
  room.room_id = 3;
  EXPECT_FALSE(LoadGlobalMapRoom(Write("<room><room_id>5</room_id></room>").c_str(), &room));
  // Had the refused document been read anyway, the 5 in it would have replaced this 3.
  EXPECT_EQ(room.room_id, 3);
}

}  // namespace
