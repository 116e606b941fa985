// The translate table: reading "Translates"/"Word" documents through the
// file system module, the skip and replace rules, and lookups.
#include "services/translate_table.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/eng.h"
#include "tests/support/fake_vfs.h"
#include "tests/support/test_paths.h"

namespace {

// The search resumes one character past each match, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The engine is here for its log: the table's messages land in a file made for the test, and Log()
// reads it back whole, so counts cover everything logged since SetUp.
class TranslateTable : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = test::MakeTempFolder("translate_table") + "engine.log";
    eng_ = CreateEngine(ENG_VERSION);
    eng_->System_SetStateString(STRING_LOG_FILE, log_.c_str());
  }
  void TearDown() override {
    // The log file is detached first, while the engine can still take the call; System_Release
    // comes last.
    eng_->System_SetStateString(STRING_LOG_FILE, nullptr);
    eng_->System_Release();
  }
  std::string Log() const { return test::ReadWholeFile(log_); }

  servicestest::FakeVfs vfs_;
  std::string log_;
  ENG* eng_ = nullptr;
};

TEST_F(TranslateTable, WordsNeedBothTextsAndALaterTitleReplacesTheValue) {
  // The letters "be" after \xBC are written as \x62\x65 because a hex escape takes in every hex
  // digit that follows it; a plain "be" would become part of the byte before.
  vfs_.files["T.xml"] =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<Translates>\n"
      "  <Word><title>GameTitle</title><value>Spiel \xC3\xBC\x62\x65r alles \xE2\x80\x93 "
      "\xF0\x9F\x94\x8D</value></Word>\n"
      "  <Word><title>Time</title><value>Time</value></Word>\n"
      "  <Word><title>NoValue</title></Word>\n"
      "  <Word><title>EmptyValue</title><value></value></Word>\n"
      "  <Word><value>no title</value></Word>\n"
      "  <Other><title>Score</title><value>not a Word</value></Other>\n"
      "  <Word><title>Time</title><value>Zeit</value></Word>\n"
      "</Translates>\n";
  CTranslateTable table;
  ASSERT_TRUE(table.LoadFile("T.xml"));
  // Only GameTitle and Time count. The second Time replaces the first instead of adding an entry,
  // and the other four elements each break one rule.
  EXPECT_EQ(table.Count(), 2u);
  EXPECT_EQ(table.Lookup("GameTitle"), L"Spiel \u00FCber alles \u2013 \U0001F50D");
  EXPECT_EQ(table.Lookup("Time"), L"Zeit");
  EXPECT_EQ(CountOf(Log(), "T.xml: the title \"Time\" is given again"), 1u);
  // Unknown titles give an empty text, never the title itself.
  const char* const unknown[] = {"NoValue", "EmptyValue", "Score", "gametitle", "", nullptr};
  // A null title is swapped for the word "null" in the message, since streaming a null char
  // pointer is undefined.
  for (const char* title : unknown) EXPECT_EQ(table.Lookup(title), L"") << (title ? title : "null");
}

TEST_F(TranslateTable, AFileThatCannotBeReadLeavesTheTableEmpty) {
  vfs_.files["good.xml"] = "<Translates><Word><title>A</title><value>a</value></Word></Translates>";
  vfs_.files["wrong_root.xml"] = "<Words><Word><title>A</title><value>a</value></Word></Words>";
  vfs_.files["broken.xml"] = "<Translates><Word><title>A</title></Translates>";
  struct Case {
    const char* path;
    // Null means that no message is checked for this case.
    const char* logged;
  };
  const Case cases[] = {
      {nullptr, nullptr},
      {"missing.xml", "File not found: missing.xml"},
      {"wrong_root.xml", "wrong_root.xml: root element \"Translates\" expected, found \"Words\""},
      {"broken.xml", "XML document broken.xml: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "null");
    CTranslateTable table;
    // The same table is filled first, so the zero count below proves that a failed load drops the
    // old entries; a fresh table would pass without showing that.
    ASSERT_TRUE(table.LoadFile("good.xml"));
    EXPECT_FALSE(table.LoadFile(c.path));
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.Lookup("A"), L"");
    if (c.logged) {
      // The log runs on through all the cases, and the count stays at one because each expected
      // text names its own file.
      EXPECT_EQ(CountOf(Log(), c.logged), 1u) << Log();
    }
  }
}

}  // namespace
