// Whole documents: parsing with its limits, the root compared exactly, the
// written form, and loading from the disk or the virtual file system with
// the problems written to the engine log.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "engine/resources/vfs_files.h"
#include "schema/common_records.h"
#include "schema/xml_loading.h"
#include "tests/support/engine_access.h"
#include "tests/support/served_files.h"
#include "tests/support/xml_test_util.h"
#include "xmlbind/xml_document.h"

namespace {

// Builds elements each holding the next, with no text in them, so the depth asked for is exactly
// the nesting the parser meets; depth 0 gives an empty string.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

TEST(Documents, ParsingRefusesMalformedAndTooDeepText) {
  struct Case {
    std::string text;
    bool ok;
    const char* reason;
  };
  // The nesting limit itself is still accepted and one level more is refused. The last case puts
  // angle brackets into attribute values, a comment and a CDATA section, where they are plain text
  // and must not disturb the parser.
  const Case cases[] = {
      {"<a><b>1</b></a>", true, ""},
      {"<a>\n<b>1</a>", false, "line"},
      {"", false, ""},
      {"no markup at all", false, ""},
      {Nested(kMaxXmlNesting), true, ""},
      {Nested(kMaxXmlNesting + 1), false, "nested"},
      {std::string(200000, '<'), true, ""},  // no element: the root lookup refuses it
      {"<a x='>' y=\"<b>\"><!-- <c> --><![CDATA[<d>]]><e/></a>", true, ""},
  };
  for (const Case& k : cases) {
    TiXmlDocument doc;
    std::string error;
    EXPECT_EQ(ParseXmlText(&doc, k.text, &error), k.ok) << k.text.substr(0, 60);
    // An empty reason is found in every string, so those cases check the result alone; the others
    // also require the message to hold the given word.
    EXPECT_NE(error.find(k.reason), std::string::npos) << error;
  }
}

TEST(Documents, RootNameComparedExactlyAfterDeclarationAndComments) {
  struct Case {
    const char* text;
    bool found;
  };
  // The comparison respects letter case and takes the whole name, so neither "scene" nor the
  // longer "Scenes" passes. A declaration or comment in front doesn't hide the root, but a
  // document with only a comment has none.
  const Case cases[] = {
      {"<Scene/>", true},
      {"<?xml version=\"1.0\" ?><!-- made by hand --><Scene><a/></Scene>", true},
      {"<scene/>", false},
      {"<Scenes/>", false},
      {"<!-- only a comment -->", false},
  };
  for (const Case& k : cases) {
    TiXmlDocument doc;
    doc.Parse(k.text);
    EXPECT_EQ(XmlDocumentRoot(doc, "Scene") != nullptr, k.found) << k.text;
  }
}

TEST(Documents, WrittenWithDeclarationAndFourBlanksOfIndentation) {
  // A list writes its length as the "size" attribute of the root and each entry as a child
  // element, here one "rect", whose members go one level deeper.
  const std::vector<TRECT> rects{{1, 2, 3, 4}};
  EXPECT_EQ(WriteXmlDocumentText("Rects", rects),
            "<?xml version=\"1.0\" ?>\n"
            "<Rects size=\"1\">\n"
            "    <rect>\n"
            "        <left>1</left>\n"
            "        <top>2</top>\n"
            "        <right>3</right>\n"
            "        <bottom>4</bottom>\n"
            "    </rect>\n"
            "</Rects>\n");
}

// A virtual file system holding a few files for the test.
std::map<std::string, std::string>& VfsFiles() { return test::ServedFiles(); }

class DocumentLoading : public ::testing::Test {
 protected:
  // The server is reset before it is installed, so files served in an earlier test can't answer a
  // load in this one.
  void SetUp() override {
    folder_ = test::MakeTempFolder(std::string("xml_loading_") + TestName());
    test::FileServer::Get().Reset();
    test::FileServer::InstallVfs();
  }
  // Loading has to give back whatever it took from the server. A path that keeps a buffer, for
  // instance after a parse error, fails here even when the test body passed.
  void TearDown() override {
    test::FileServer::UninstallVfs();
    EXPECT_EQ(test::FileServer::Get().outstanding, 0);
  }
  // Each test runs in its own process, possibly at the same time as others.
  static std::string TestName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  // Ends with a separator, so file names are appended to it directly.
  std::string folder_;
  // A member and not part of SetUp, so the log is already there before the first document is
  // loaded. Its name carries the test's name to keep parallel runs apart.
  xmltest::EngineLog log_{"xml_loading_log_" + TestName()};
};

// Names from data differ from the disk in letter case and separators; they
// are found below the program folder all the same, and saving writes into
// the folder that exists.
TEST_F(DocumentLoading, DataNamesAreFoundWhateverTheirCaseAndSeparators) {
  std::filesystem::create_directories(folder_ + "Data/Scripts");
  test::WriteWholeFile(folder_ + "Data/Scripts/Rect.xml",
                       "<Rect><left>1</left><top>2</top><right>3</right><bottom>4</bottom></Rect>");
  ENG* eng = GetEngine();
  ASSERT_NE(eng, nullptr);
  // The program folder belongs to the shared engine, so the old value is kept and put back at the
  // end of the test.
  const std::string before = EngineTestAccess::ProgramFolder(eng);
  EngineTestAccess::SetProgramFolder(eng, folder_);

  TRECT r;
  // Folder names, file name and separators all differ from what is on the disk, so a plain open
  // would fail on a system with case-sensitive names.
  EXPECT_TRUE(LoadXmlRecordDocument("data\\scripts\\RECT.XML", "Rect", &r).recordRead);
  EXPECT_EQ(r, (TRECT{1, 2, 3, 4}));

  TiXmlDocument doc;
  ASSERT_NE(LoadXmlDocumentRoot(&doc, "DATA/scripts/rect.xml", "Rect"), nullptr);
  // The target file doesn't exist yet, so only its folders can be matched against the disk. The
  // file must land in the existing Data/Scripts, not in a second folder spelled as in the call.
  EXPECT_TRUE(SaveXmlDocument(doc, "data/SCRIPTS/Copy.xml"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "Data/Scripts/Copy.xml"));
  // A name that would leave the program folder is not read.
  TRECT outside;
  EXPECT_FALSE(LoadXmlRecordDocument("../x.xml", "Rect", &outside).loaded);
  EngineTestAccess::SetProgramFolder(eng, before);
}

TEST_F(DocumentLoading, DiskFirstThenTheVirtualFileSystem) {
  test::WriteWholeFile(folder_ + "rect.xml", "<Rect><left>1</left><top>2</top>\r\n"
                                             "<right>3</right><bottom>4</bottom></Rect>");
  // The same name is served with other contents, 9 instead of 1 and three members missing, so a
  // read from the wrong source can't go unnoticed.
  VfsFiles()[folder_ + "rect.xml"] = "<Rect><left>9</left></Rect>";
  VfsFiles()["packed/rect.xml"] = "<Rect><left>5</left><top>6</top><right>7</right>"
                                   "<bottom>8</bottom></Rect>";

  TRECT disk;
  XmlDocumentRead read = LoadXmlRecordDocument((folder_ + "rect.xml").c_str(), "Rect", &disk);
  EXPECT_TRUE(read.loaded && read.recordRead);
  EXPECT_EQ(disk, (TRECT{1, 2, 3, 4}));

  TRECT packed;
  // Nothing on the disk has this name, so the read goes on to the virtual file system.
  read = LoadXmlRecordDocument("packed/rect.xml", "Rect", &packed);
  EXPECT_TRUE(read.loaded && read.recordRead);
  EXPECT_EQ(packed, (TRECT{5, 6, 7, 8}));

  // A broken file on the disk gives way to the packed one, and is logged.
  test::WriteWholeFile(folder_ + "broken.xml", "<Rect><left>");
  VfsFiles()[folder_ + "broken.xml"] = "<Rect><left>1</left><top>1</top><right>1</right>"
                                        "<bottom>1</bottom></Rect>";
  TRECT fallback;
  EXPECT_TRUE(LoadXmlRecordDocument((folder_ + "broken.xml").c_str(), "Rect", &fallback).loaded);
  EXPECT_EQ(fallback, (TRECT{1, 1, 1, 1}));
  EXPECT_NE(log_.Text().find("broken.xml"), std::string::npos);
}

TEST_F(DocumentLoading, FailuresLeaveTheRecordAndWriteALogLine) {
  test::WriteWholeFile(folder_ + "wrong_root.xml", "<rect><left>1</left></rect>");
  test::WriteWholeFile(folder_ + "malformed.xml", "<Rect><left>1</Rect>");
  // Far deeper than the limit allows. It must be refused with a message; a parser that recursed
  // once per level could run out of stack.
  test::WriteWholeFile(folder_ + "deep.xml", Nested(100000));
  test::WriteWholeFile(folder_ + "empty.xml", "");
  // Larger than any document may be; sparse, so it costs no disk.
  std::filesystem::resize_file(
      [&] {
        // The file is written while the argument is being worked out, so it exists by the time
        // resize_file is called; resizing a missing file would throw.
        test::WriteWholeFile(folder_ + "huge.xml", "<Rect>");
        return folder_ + "huge.xml";
      }(),
      kMaxXmlDocumentBytes + 1);

  struct Case {
    const char* file;
    const char* logged;
  };
  const Case cases[] = {
      {"missing.xml", "XML document not found: "},
      {"wrong_root.xml", "root element \"Rect\" expected, found \"rect\""},
      {"malformed.xml", "malformed.xml: "},
      {"deep.xml", "nested deeper"},
      {"empty.xml", "empty.xml: "},
      {"huge.xml", "too large"},
  };
  for (const Case& k : cases) {
    // The sevens occur in none of the files, so a record that is still all sevens proves that a
    // failed load wrote nothing into it, not even members it had already read.
    TRECT r{7, 7, 7, 7};
    const XmlDocumentRead read = LoadXmlRecordDocument((folder_ + k.file).c_str(), "Rect", &r);
    EXPECT_FALSE(read.loaded) << k.file;
    EXPECT_EQ(r, (TRECT{7, 7, 7, 7})) << k.file;
    // The log grows over the whole loop, so each case looks for a message that no earlier case
    // produces.
    EXPECT_NE(log_.Text().find(k.logged), std::string::npos) << k.file << "\n" << log_.Text();
  }
}

TEST_F(DocumentLoading, ReportsTheFirstElementThatNoMemberConsumed) {
  test::WriteWholeFile(folder_ + "extra.xml",
                       "<Rect>\n<left>1</left>\n<top>2</top>\n<right>3</right>\n<bottom>4</bottom>\n"
                       "<depth>5</depth>\n</Rect>");
  test::WriteWholeFile(folder_ + "short.xml", "<Rect><left>1</left><oops/></Rect>");
  TRECT r;
  XmlDocumentRead read = LoadXmlRecordDocument((folder_ + "extra.xml").c_str(), "Rect", &r);
  EXPECT_TRUE(read.recordRead);
  EXPECT_EQ(read.firstUnread, "\"depth\" (line 6)");
  EXPECT_NE(log_.Text().find("extra.xml: element \"depth\" (line 6) was not read"),
            std::string::npos)
      << log_.Text();

  // The document counts as loaded, since it is well formed and has the right root, yet the record
  // isn't read because "top" is required and absent. Callers must therefore check both flags. The
  // first missing member and the first unread element are reported separately.
  read = LoadXmlRecordDocument((folder_ + "short.xml").c_str(), "Rect", &r);
  EXPECT_TRUE(read.loaded);
  EXPECT_FALSE(read.recordRead);
  EXPECT_EQ(read.firstUnread, "\"oops\" (line 1)");
  EXPECT_EQ(read.firstMissing, "\"top\" in \"Rect\" (line 1)");
  EXPECT_NE(log_.Text().find("short.xml: the \"Rect\" record is incomplete: no required \"top\" in "
                             "\"Rect\" (line 1)"),
            std::string::npos)
      << log_.Text();
}

TEST_F(DocumentLoading, SavedDocumentsReadBack) {
  TiXmlDocument doc;
  BuildXmlDocument(&doc, "Rect", TRECT{1, -2, 3, 4});
  ASSERT_TRUE(SaveXmlDocument(doc, (folder_ + "saved.xml").c_str()));
  // The saved bytes equal the printed text exactly, so saving adds nothing and converts no line
  // ends. The record is then read back, negative number included.
  EXPECT_EQ(test::ReadWholeFile(folder_ + "saved.xml"), PrintXmlDocument(doc));
  TRECT back;
  EXPECT_TRUE(LoadXmlRecordDocument((folder_ + "saved.xml").c_str(), "Rect", &back).recordRead);
  EXPECT_EQ(back, (TRECT{1, -2, 3, 4}));
}

// Documents are read, written and their problems reported without an engine
// being made for it (the lines are dropped, there is no log).
TEST(Documents, WithoutAnEngineNoneIsMade) {
  // A plain TEST and not the DocumentLoading fixture, under which an engine does exist. The
  // assertion stops the test if one is already there, because the checks below would then prove
  // nothing.
  ASSERT_EQ(GetEngine(), nullptr);
  // The count is compared at the end as well as the pointer, so an engine made and destroyed again
  // along the way is noticed too.
  const unsigned made = EngineTestAccess::ObjectsMade();
  const std::string folder = test::MakeTempFolder("xml_without_engine");
  TiXmlDocument doc;
  BuildXmlDocument(&doc, "Rect", TRECT{5, 6, 7, 8});
  ASSERT_TRUE(SaveXmlDocument(doc, (folder + "rect.xml").c_str()));
  TRECT r;
  EXPECT_TRUE(LoadXmlRecordDocument((folder + "rect.xml").c_str(), "Rect", &r).recordRead);
  EXPECT_EQ(r, (TRECT{5, 6, 7, 8}));
  // A missing file and a wrong root are the cases that write a log line when there is an engine.
  // Without one they must still just fail, and not create it for the sake of the message.
  EXPECT_FALSE(LoadXmlRecordDocument((folder + "missing.xml").c_str(), "Rect", &r).loaded);
  EXPECT_FALSE(LoadXmlRecordDocument((folder + "rect.xml").c_str(), "Wrong", &r).loaded);
  EXPECT_EQ(EngineTestAccess::ObjectsMade(), made);
  EXPECT_EQ(GetEngine(), nullptr);
}

}  // namespace
