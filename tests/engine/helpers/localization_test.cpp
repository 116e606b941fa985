// The localization table read through a fake virtual file system (and the
// demo's own file), its key hash, and the two XML helpers: printing a document
// and loading a file into one.
#include "engine/helpers/localization.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <map>
#include <string>

#include "engine/helpers/xml_files.h"
#include "engine/resources/vfs_files.h"
#include "platform/os/path_resolver.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace {

// Files of the fake module, which also reads the demo tree when asked to.
std::map<std::string, std::string>& gFiles = test::ServedFiles();
// The pair handed to SetVfsFileOperations: buffers obtained through the first go back through the
// second, and TearDown checks that none is left outstanding.
constexpr auto FakeRead = &test::FileServer::Load;
constexpr auto FakeFree = &test::FileServer::FreeVfs;

// Builds balanced elements, each inside the one before: Nested(2) gives "<a><a></a></a>", and 0
// gives an empty string.
std::string Nested(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += "<a>";
  for (int i = 0; i < levels; ++i) s += "</a>";
  return s;
}

class VfsFixture : public ::testing::Test {
 protected:
  // The file server is one shared object, so it is reset before each test registers its own files.
  void SetUp() override {
    test::FileServer::Get().Reset();
    SetVfsFileOperations(FakeRead, FakeFree);
  }
  void TearDown() override {
    // Loading a null name empties gLocalization, which is global and would otherwise keep its
    // texts for the next test. The buffer count is checked last, once nothing more can be loaded.
    SetVfsFileOperations(nullptr, nullptr);
    gLocalization.Load(nullptr);
    EXPECT_EQ(test::FileServer::Get().outstanding, 0) << "every buffer goes back to the module";
  }
};

class LocalizationTable : public VfsFixture {};
class XmlFiles : public VfsFixture {};

// Two ordinary entries, then one of each kind the loader has to decide on: a repeated token, an
// empty text, a missing text, an empty token, a wrong element name and an element below the root's
// children. The accented text is UTF-8, so the lookups also test its conversion to wide
// characters.
const char* const kTexts =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<Localization>\n"
    "  <Element><Token>title</Token><Text>The Old Mill</Text></Element>\n"
    "  <Element lang=\"fr\"><Note>ignored</Note><Token>cafe</Token>"
    "<Text>Caf\xC3\xA9 \xE2\x98\x95</Text></Element>\n"
    "  <Element><Token>twice</Token><Text>first</Text></Element>\n"
    "  <Element><Token>twice</Token><Text>second</Text></Element>\n"
    "  <Element><Token>empty</Token><Text></Text></Element>\n"
    "  <Element><Token>no text</Token></Element>\n"
    "  <Element><Token></Token><Text>no token</Text></Element>\n"
    "  <Item><Token>item</Token><Text>not an element</Text></Item>\n"
    "  <Group><Element><Token>nested</Token><Text>too deep</Text></Element></Group>\n"
    "</Localization>\n";

TEST(LocalizationKeyHash, IsTheStandardCrc32) {
  // An empty input gives 0, and 0xCBF43926 is the well-known CRC-32 check value for "123456789".
  EXPECT_EQ(LocalizationKeyHash(""), 0u);
  EXPECT_EQ(LocalizationKeyHash("abc"), 0x352441C2u);
  EXPECT_EQ(LocalizationKeyHash("123456789"), 0xCBF43926u);
  EXPECT_EQ(LocalizationKeyHash("Caf\xC3\xA9"), LocalizationKeyHash("Caf\xC3\xA9"));
  // The hash works on exact bytes, so a change of case gives another key.
  EXPECT_NE(LocalizationKeyHash("title"), LocalizationKeyHash("Title"));
}

TEST_F(LocalizationTable, LookupsGiveTheTextOrTheToken) {
  gFiles["data/Maps/Mill/Localization.xml"] = kTexts;
  CLocalization table;
  table.Load("data/Maps/Mill/Localization.xml");

  struct Case {
    const char* token;
    std::wstring text;
  };
  // An expected text equal to its token means that the lookup found no entry. The last token is
  // split into two literals because "b" and "e" are hex digits and would otherwise be read as part
  // of the \x9C escape.
  const Case cases[] = {
      {"title", L"The Old Mill"},
      {"cafe", L"Caf\u00e9 \u2615"},
      {"twice", L"second"},     // the later one replaces the earlier
      {"empty", L"empty"},      // skipped: its token shows
      {"no text", L"no text"},  // skipped
      {"item", L"item"},        // only "Element" children count
      {"nested", L"nested"},    // and only those of the root
      {"", L""},                // the skipped empty token added nothing
      {"Title", L"Title"},      // tokens are exact
      {"\xC3\x9C"
       "ber",
       L"\u00dcber"},  // a missing token converted to wide text
  };
  for (const Case& c : cases) EXPECT_EQ(table.GetText(c.token), c.text) << c.token;
  // A null token has nothing to fall back on, so the result is empty.
  EXPECT_EQ(table.GetText(nullptr), L"");
}

TEST_F(LocalizationTable, AFailedLoadLeavesTheTableEmpty) {
  gFiles["good.xml"] = kTexts;
  // Each of these files fails in its own way: elements left open, a root that differs only in the
  // case of its first letter, extreme nesting, and no content at all.
  gFiles["broken.xml"] = "<Localization><Element><Token>title</Token>";
  gFiles["other root.xml"] =
      "<localization><Element><Token>title</Token><Text>x</Text></Element></localization>";
  // At 100000 levels a parser that recurses per element could exhaust the stack, so the test needs
  // the load to end normally with an empty table.
  gFiles["deep.xml"] = "<Localization>" + Nested(100000) + "</Localization>";
  gFiles["empty.xml"] = "";

  struct Case {
    const char* name;
    const char* file;
    bool module;
  };
  const Case cases[] = {
      {"missing file", "missing.xml", true},    {"broken", "broken.xml", true},
      {"another root", "other root.xml", true}, {"nested too deeply", "deep.xml", true},
      {"empty file", "empty.xml", true},        {"no name", nullptr, true},
      {"no module", "good.xml", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back in every round, because a case without a module removes the operations and the good
    // file could not be read after it.
    SetVfsFileOperations(FakeRead, FakeFree);
    gLocalization.Load("good.xml");
    // The good text has to be there first; otherwise getting the token back after the failed load
    // would not show that the old entries were dropped.
    ASSERT_EQ(gLocalization.GetText("title"), L"The Old Mill");
    if (!c.module) SetVfsFileOperations(nullptr, nullptr);
    gLocalization.Load(c.file);
    EXPECT_EQ(gLocalization.GetText("title"), L"title");
  }
}

TEST_F(LocalizationTable, TheDemoLocationsTexts) {
  test::FileServer::Get().ServeDemoFolder(true);
  const std::string name = std::string("data/Maps/") + "Demo" + "/" + "Localization.xml";
  gLocalization.Load(name.c_str());
  EXPECT_EQ(gLocalization.GetText("obj_apple"), L"Apple");
  EXPECT_EQ(gLocalization.GetText("obj_chest"), L"Chest");
  // The demo's file gives no text for this token, so the token itself comes back.
  EXPECT_EQ(gLocalization.GetText("obj_lamp"), L"obj_lamp");
}

TEST(XmlDocumentToBuffer, IndentsByFourBlanksWithoutADeclaration) {
  // LinkEndChild hands each new node to its parent, so the document frees the whole tree and
  // nothing here is deleted by hand.
  TiXmlDocument doc;
  auto* root = new TiXmlElement("State");
  auto* cell = new TiXmlElement("cell");
  cell->SetAttribute("n", 1);
  cell->LinkEndChild(new TiXmlText("x"));
  auto* row = new TiXmlElement("row");
  row->LinkEndChild(new TiXmlElement("cell"));
  root->LinkEndChild(cell);
  root->LinkEndChild(row);
  doc.LinkEndChild(root);

  std::string text;
  EXPECT_TRUE(XmlDocumentToBuffer(doc, &text));
  // An element holding only text stays on one line, one holding elements puts each on its own line
  // four blanks deeper, and an empty one closes itself.
  EXPECT_EQ(text,
            "<State>\n"
            "    <cell n=\"1\">x</cell>\n"
            "    <row>\n"
            "        <cell />\n"
            "    </row>\n"
            "</State>\n");
  EXPECT_FALSE(XmlDocumentToBuffer(doc, nullptr));
}

TEST_F(XmlFiles, LoadFileIntoParsesWhateverItFinds) {
  gFiles["state.xml"] = "<Serialize><a>1</a></Serialize>";
  gFiles["broken.xml"] = "<Serialize><a>";
  // This file and the next sit on either side of the nesting limit: the limit itself still parses,
  // one level more does not.
  gFiles["deep.xml"] = Nested(kMaxXmlFileNesting + 1);
  gFiles["just deep enough.xml"] = Nested(kMaxXmlFileNesting);

  struct Case {
    const char* file;
    // result tells whether the file could be read, and parsed whether the document ended without
    // an error. A broken file therefore gives true and false.
    bool result;
    bool parsed;
  };
  const Case cases[] = {
      {"state.xml", true, true},     {"broken.xml", true, false},
      {"deep.xml", true, false},     {"just deep enough.xml", true, true},
      {"missing.xml", false, false}, {nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "null");
    TiXmlDocument doc;
    doc.Parse("<Old/>");  // loading replaces what was there
    EXPECT_EQ(LoadFileInto(c.file, &doc), c.result);
    // When no file was read, the test makes no claim about what the document holds.
    if (!c.result) continue;
    EXPECT_EQ(!doc.Error(), c.parsed);
    const TiXmlElement* root = doc.FirstChildElement();
    if (c.parsed) {
      ASSERT_NE(root, nullptr);
      EXPECT_NE(std::string(root->Value()), "Old");
    } else {
      // Even a failed parse must have removed the earlier content, so a caller cannot take the old
      // root for the new file's.
      EXPECT_EQ(doc.FirstChildElement("Old"), nullptr);
    }
  }
  EXPECT_FALSE(LoadFileInto("state.xml", nullptr));
}

}  // namespace
