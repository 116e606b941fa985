// Whole-file reads under a cap, and the logged write failure.
#include "engine/core/safe_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_paths.h"

namespace {

// Exercises whole-file reads and writes on real files in temporary folders. A table drives one
// read per row, checking both the status and the bytes handed back, and a second test checks that
// a failed write leaves earlier content alone.
TEST(SafeFile, ReadsWholeFilesUpToTheCap) {
  const std::string folder = test::MakeTempFolder("safe_file_read");
  test::WriteWholeFile(folder + "ten", "0123456789");
  test::WriteWholeFile(folder + "empty", "");
  struct Case {
    std::string name;
    size_t cap;
    FileRead result;
    std::string bytes;
  };
  const Case cases[] = {
      {"ten", 10, FileRead::Read, "0123456789"}, {"ten", 9, FileRead::TooLarge, ""},
      {"empty", 0, FileRead::Read, ""},          {"none", 10, FileRead::Missing, ""},
      {"", 10, FileRead::Missing, ""},  // the folder itself
  };
  for (const Case& c : cases) {
    // Prefilled so that a read that leaves the output untouched is caught: ten bytes under a cap
    // of 9 must give TooLarge and an empty string, not "stale".
    std::string bytes = "stale";
    EXPECT_EQ(ReadFileWhole(folder + c.name, c.cap, &bytes), c.result) << c.name << " " << c.cap;
    EXPECT_EQ(bytes, c.bytes) << c.name;
  }
}

TEST(SafeFile, AFailedWriteKeepsTheOldFile) {
  const std::string folder = test::MakeTempFolder("safe_file_write");
  EXPECT_TRUE(WriteFileWhole(folder + "a.txt", "one"));
  EXPECT_FALSE(WriteFileWhole(folder + "a.txt/b", "two"));  // a file is no folder
  EXPECT_EQ(test::ReadWholeFile(folder + "a.txt"), "one");
}

}  // namespace
