// String-table files: entries, texts over several lines, escapes, comments,
// the newest of two equal names, and malformed files.
#include "engine/resources/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/resources/scripts/script_fixture.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

class StringTableTest : public scripttest::ScriptTest {};

TEST_F(StringTableTest, FilesAndWhatTheyHold) {
  const std::string longName(70, 'n');
  const struct {
    std::string file;
    Entries entries;  // looked up by name
    size_t count;
    bool malformed;
  } cases[] = {
      {"[ENGSTRINGTABLE]\nhello = \"Hello\"\nbye=\"Bye\"", {{"hello", "Hello"}, {"bye", "Bye"}}, 2, false},
      {"[ENGSTRINGTABLE]\r\na\t=  \"b\"\r\n", {{"a", "b"}}, 1, false},
      // A line break with the blanks around it is one space.
      {"[ENGSTRINGTABLE]\nlong = \"first line   \n\n      second line\"\n",
       {{"long", "first line second line"}},
       1,
       false},
      {"[ENGSTRINGTABLE]\nesc = \"a\\\"b\\\\c\\nd\\qe\"",
       {{"esc",
         "a\"b\\c\nd"
         "qe"}},
       1,
       false},
      // An escaped line feed stays when a real one follows.
      {"[ENGSTRINGTABLE]\nnl = \"one\\n\n   two\"", {{"nl", "one\n two"}}, 1, false},
      // The later of two equal names wins.
      {"[ENGSTRINGTABLE]\na = \"1\"\na = \"2\"", {{"a", "2"}}, 2, false},
      // A comment on the last line without a line end ends the table.
      {"[ENGSTRINGTABLE]\n; first\nx = \"y\" ; after\n; last", {{"x", "y"}}, 1, false},
      {"[ENGSTRINGTABLE]", {}, 0, false},
      // The text runs to the end when its quote is missing; a backslash at
      // the very end ends it.
      {"[ENGSTRINGTABLE]\nx = \"abc", {{"x", "abc"}}, 1, false},
      {"[ENGSTRINGTABLE]\nx = \"abc\\", {{"x", "abc"}}, 1, false},
      // Names hold 63 characters.
      {"[ENGSTRINGTABLE]\n" + longName + " = \"v\"", {{std::string(63, 'n'), "v"}}, 1, false},
      // Malformed: the entries before the fault stay.
      {"[ENGSTRINGTAB]\na = \"b\"", {{"a", ""}}, 0, true},
      {"[ENG", {}, 0, true},
      {"", {}, 0, true},
      {"[ENGSTRINGTABLE]\nok = \"1\"\nbroken \"2\"\nlater = \"3\"", {{"ok", "1"}, {"later", ""}}, 1, true},
      {"[ENGSTRINGTABLE]\nx = y", {{"x", ""}}, 0, true},
      {"[ENGSTRINGTABLE]\nlast", {}, 0, true},
  };
  for (const auto& c : cases) {
    ClearLog();
    CEngStringTable table("t.txt", c.file.data(), c.file.size());
    EXPECT_EQ(table.Count(), c.count) << c.file;
    for (const auto& [name, text] : c.entries) {
      const char* found = table.GetString(name.c_str());
      if (text.empty()) {
        EXPECT_EQ(found, nullptr) << c.file << " / " << name;
      } else {
        EXPECT_STREQ(found, text.c_str()) << c.file << " / " << name;
      }
    }
    const std::vector<std::string> expected =
        c.malformed ? std::vector<std::string>{"String table t.txt has incorrect format."}
                    : std::vector<std::string>{};
    EXPECT_EQ(LogLines(), expected) << c.file;
  }
}

TEST_F(StringTableTest, ReadThroughTheResourceFiles) {
  Serve("Data/Strings/menu.txt", "[ENGSTRINGTABLE]\nplay = \"Play\"\n");
  CEngStringTable table("Data/Strings/menu.txt");
  EXPECT_STREQ(table.GetString("play"), "Play");
  EXPECT_EQ(table.GetString("Play"), nullptr);  // names are exact
  EXPECT_EQ(table.GetString(nullptr), nullptr);
  CEngStringTable missing("Data/Strings/none.txt");
  EXPECT_EQ(missing.Count(), 0u);
  EXPECT_EQ(scripttest::Served().outstanding, 0);
}

}  // namespace
