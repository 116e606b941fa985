// Global objects: the demo's list and object files, refused roots, the
// dialog's pictures, the counted font of a counter entry, and the text of
// the counts a profile keeps.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/font.h"
#include "schema/global_object_records.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"

namespace {

// Checks how global objects are read from XML, how counter entries share one font, and how their
// counts turn into text and back. The document tests share a fixture that writes an XML text to
// disk and passes its path to a loader. The loader's result separates three things: whether the
// document was accepted, whether the record was complete, and which element was first left unread.
// The font test counts deletions through a custom deleter, while the count tests need no files.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

std::string Demo(const std::string& name) { return std::string(ENG_DEMO_DIR) + "/" + name; }

class GlobalObjects : public ::testing::Test {
 protected:
  // The folder name carries the running test's name, so tests of this fixture ask for different
  // folders, while repeated calls within one test ask for the same one.
  std::string Write(const std::string& text) {
    const std::string path = test::MakeTempFolder("global_obj_" + TestName()) + "doc.xml";
    test::WriteWholeFile(path, text);
    return path;
  }
  xmltest::EngineLog log_{"global_obj_log_" + TestName()};
};

TEST_F(GlobalObjects, EveryFileOfTheDemoListIsReadWhole) {
  TiXmlDocument list;
  ASSERT_TRUE(list.LoadFile(Demo(kGlobalObjectListPath).c_str())) << list.ErrorDesc();
  const TiXmlElement* objects = list.FirstChildElement("Objects");
  ASSERT_NE(objects, nullptr);
  int files = 0;
  for (const TiXmlElement* o = objects->FirstChildElement("Object"); o; o = o->NextSiblingElement("Object")) {
    // TinyXML gives null for an element without text, and building a std::string from null is
    // undefined, so this must stop the test before the path is made.
    ASSERT_NE(o->GetText(), nullptr);
    TGlobalObject object;
    const XmlDocumentRead read = LoadGlobalObject(Demo(o->GetText()).c_str(), &object);
    ASSERT_TRUE(read.loaded) << o->GetText();
    EXPECT_TRUE(read.recordRead) << o->GetText();
    EXPECT_EQ(read.firstUnread, "") << o->GetText();
    EXPECT_FALSE(object.name.empty());
    EXPECT_FALSE(object.parts.empty());
    EXPECT_GT(object.scores, 0);
    ++files;
  }
  // An empty list would skip the loop and pass without checking a single object.
  EXPECT_GE(files, 1);
}

TEST_F(GlobalObjects, OnlyTheGlobalObjectRootIsReadAndEveryMemberIsRequired) {
  const std::string members =
      "<name>ring</name><name_desc>ring_name</name_desc>"
      "<parts size='1'><action>ring_half</action></parts>"
      "<sprite>spt_ring</sprite><desc>ring_desc</desc>";
  // The members are complete here, so the capitals of the root are the sole reason for the
  // refusal, and the record must stay as constructed.
  TGlobalObject other;
  EXPECT_FALSE(LoadGlobalObject(
                   Write("<Global_Object>" + members + "<scores>5</scores></Global_Object>").c_str(), &other)
                   .loaded);
  EXPECT_TRUE(other == TGlobalObject{});

  // With the accepted root but no scores, the document counts as loaded while the record counts as
  // failed.
  TGlobalObject noScores;
  const XmlDocumentRead read =
      LoadGlobalObject(Write("<global_object>" + members + "</global_object>").c_str(), &noScores);
  EXPECT_TRUE(read.loaded);
  EXPECT_FALSE(read.recordRead);
  EXPECT_EQ(noScores.sprite, "spt_ring");  // what was read before the failure stays
}

TEST_F(GlobalObjects, DialogPicturesAreImagesWithTheirSounds) {
  // This loader takes the capitalised root that LoadGlobalObject refuses in the test above.
  TGlobalObjectStr pictures;
  const XmlDocumentRead read = LoadGlobalObjectStr(
      Write("<Global_Object><Images size='2'>"
            "<image><part_name>ring</part_name><sprite>spt_ring</sprite><draw_layer>2</draw_layer>"
            "<pos><x>10</x><y>20</y></pos><start_time>0</start_time><life_time>1.5</life_time>"
            "<coeff_int>0</coeff_int><sound><name>chime</name></sound>"
            "<off_button_skip>1</off_button_skip></image>"
            "<image/></Images></Global_Object>")
          .c_str(),
      &pictures);
  ASSERT_TRUE(read.loaded);
  EXPECT_TRUE(read.recordRead);
  EXPECT_EQ(read.firstUnread, "");
  ASSERT_EQ(pictures.Images.size(), 2u);
  EXPECT_EQ(pictures.Images[0].sound.name, "chime");
  EXPECT_TRUE(pictures.Images[0].off_button_skip);
  // The XML gives no value for this field, so it keeps its default of -1.
  EXPECT_EQ(pictures.Images[0].particleInstance, -1);
  // An image element without children is still a valid entry, equal to a fresh TImage.
  EXPECT_TRUE(pictures.Images[1] == TImage{});
}

// A counted font whose deletions the test counts.
std::shared_ptr<CEngFont> CountedFont(int* deletions) {
  // The deleter keeps the address of the counter, so the counter must outlive every copy of the
  // returned pointer.
  return std::shared_ptr<CEngFont>(new CEngFont(Demo("Data/Fonts/sans24.fnt").c_str()),
                                   [deletions](CEngFont* font) {
                                     ++*deletions;
                                     delete font;
                                   });
}

TEST_F(GlobalObjects, TheFontOfAnEntryIsDeletedExactlyOnce) {
  // Declared before the list, so it is destroyed after it and the deleter can still write to it.
  int deletions = 0;
  std::vector<TGlobalObjectFindEntry> list;
  {
    TGlobalObjectFindEntry made;
    made.name = "amulet";
    made.name_render = L"Amulets";
    made.font = CountedFont(&deletions);
    made.pos_x = 12.0f;
    made.pos_y = 34.0f;
    made.count = 3;
    list.push_back(made);  // the temporary and the list share the font
  }
  EXPECT_EQ(deletions, 0);  // destroying the temporary left the font alone
  // The copy raises the font's owners from one to two, and releasing it brings them back to one.
  TGlobalObjectFindEntry copy = list[0];
  copy.Release();
  EXPECT_EQ(deletions, 0);  // the list's entry still holds it
  ASSERT_NE(list[0].font, nullptr);

  list[0].Release();
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(list[0].font, nullptr);
  EXPECT_TRUE(list[0].name.empty());
  EXPECT_TRUE(list[0].name_render.empty());
  // Release clears the name, the rendered name and the font, but leaves the position and the
  // count.
  EXPECT_FLOAT_EQ(list[0].pos_x, 12.0f);
  EXPECT_FLOAT_EQ(list[0].pos_y, 34.0f);
  EXPECT_EQ(list[0].count, 3);

  // A second Release and the destruction of the entry find no font left, so the number of
  // deletions stays at 1.
  list[0].Release();
  list.clear();
  EXPECT_EQ(deletions, 1);

  // An entry dropped without Release still lets its font go, once.
  { TGlobalObjectFindEntry forgotten{"x", L"X", CountedFont(&deletions)}; }
  EXPECT_EQ(deletions, 2);

  TGlobalObjectFindEntry fresh;
  fresh.Release();
  EXPECT_TRUE(fresh == TGlobalObjectFindEntry{});
}

TEST(GlobalObjectCounts, TextGivesTheEntriesTheirCountsInOrder) {
  struct Case {
    const char* text;
    std::vector<int> counts;  // of three entries that held 9 each
  };
  // Each piece closed by a bar sets the next entry: "3|5" gives 3 and leaves the other two at 9. A
  // closed piece without a usable number gives 0, as do a leading space, a plus sign and a value
  // too large for int, while "12ab" gives 12. Pieces beyond the third entry are ignored.
  const Case cases[] = {
      {"3|5|7|", {3, 5, 7}},
      {"3|5|", {3, 5, 9}},
      {"3|5", {3, 9, 9}},  // a last piece without "|" is not read
      {"", {9, 9, 9}},
      {"1|2|3|4|5|", {1, 2, 3}},
      {"x|-2||", {0, -2, 0}},
      {"12ab| 4|+4|", {12, 0, 0}},
      {"99999999999|2147483647|-2147483648|", {0, 2147483647, -2147483647 - 1}},
  };
  for (const Case& k : cases) {
    std::vector<TGlobalObjectFindEntry> entries(3);
    // The preset 9 tells an entry that was not reached from one that was set to 0.
    for (auto& e : entries) e.count = 9;
    ReadGlobalObjectCounts(k.text, &entries);
    std::vector<int> counts;
    for (const auto& e : entries) counts.push_back(e.count);
    EXPECT_EQ(counts, k.counts) << '"' << k.text << '"';
  }
  ReadGlobalObjectCounts("1|", nullptr);  // nothing to fill
}

TEST(GlobalObjectCounts, WrittenCountsReadBack) {
  std::vector<TGlobalObjectFindEntry> entries(3);
  entries[0].count = 3;
  // The middle entry is left at its default, which appears as 0 in the text.
  entries[2].count = -1;
  const std::string text = WriteGlobalObjectCounts(entries);
  EXPECT_EQ(text, "3|0|-1|");
  std::vector<TGlobalObjectFindEntry> back(3);
  ReadGlobalObjectCounts(text, &back);
  EXPECT_EQ(back[0].count, 3);
  EXPECT_EQ(back[2].count, -1);
  EXPECT_EQ(WriteGlobalObjectCounts({}), "");
}

}  // namespace
