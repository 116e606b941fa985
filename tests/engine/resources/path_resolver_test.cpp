// The case-insensitive path resolver, the wildcard match and the sorted folder
// listing that every disk read and file search of the engine goes through.
#include "platform/os/path_resolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_paths.h"

namespace {

using plat::PathKind;
using plat::ResolveResult;

// Checks case-insensitive path resolution, wildcard matching and folder listing against expected
// results. The resolver tests run on real temporary folders: SetUp builds a small tree of clashing
// names, and a table pairs each requested name with the outcome, the true spelling on disk and the
// kind. The wildcard test compares strings only, without touching the disk. Root strings must end
// in a slash, since names are appended to them directly.
class PathResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::MakeTempFolder("PathResolver");
    // Makes Data as well, the folder that the files below are written into.
    std::filesystem::create_directories(root_ + "Data/Maps/Level1");
    test::WriteWholeFile(root_ + "Data/Maps/Level1/main.xml", "m");
    // Two names that differ only by case, and a file that shadows a folder.
    test::WriteWholeFile(root_ + "Data/Dup.txt", "upper");
    // Needs a case-sensitive file system: elsewhere this write would replace Dup.txt, and the
    // folder GUI could not stand beside the file gui.
    test::WriteWholeFile(root_ + "Data/dup.txt", "lower");
    test::WriteWholeFile(root_ + "Data/gui", "a file");
    std::filesystem::create_directories(root_ + "Data/GUI");
    test::WriteWholeFile(root_ + "Data/GUI/page.xml", "p");
  }
  std::string root_;
};

struct ResolveCase {
  const char* name;
  ResolveResult result;
  // An empty string stands for the root itself; null goes with the results that find nothing.
  const char* found;  // below the root, when found
  PathKind kind;
};

// For data/DUP.TXT no exact name exists, so Dup.txt wins over dup.txt because 'D' (0x44) sorts
// before 'd' (0x64). In Data/../../x the first ".." returns to the root and the second would climb
// above it, so the result is kOutsideRoot, not kMissing.
TEST_F(PathResolverTest, ResolvesEachComponentWithoutRegardToCase) {
  const ResolveCase cases[] = {
      {"Data/Maps/Level1/main.xml", ResolveResult::kFound, "Data/Maps/Level1/main.xml",
       PathKind::kFile},
      {"data\\maps\\LEVEL1\\Main.XML", ResolveResult::kFound, "Data/Maps/Level1/main.xml",
       PathKind::kFile},
      {"DATA/maps", ResolveResult::kFound, "Data/Maps", PathKind::kFolder},
      {"data//./Maps/", ResolveResult::kFound, "Data/Maps", PathKind::kFolder},
      {"", ResolveResult::kFound, "", PathKind::kFolder},
      // An exact match wins; otherwise the first in byte order.
      {"Data/dup.txt", ResolveResult::kFound, "Data/dup.txt", PathKind::kFile},
      {"Data/Dup.txt", ResolveResult::kFound, "Data/Dup.txt", PathKind::kFile},
      {"data/DUP.TXT", ResolveResult::kFound, "Data/Dup.txt", PathKind::kFile},
      // A middle component must be a folder: "gui" is a file, "GUI" the folder.
      {"Data/gui/page.xml", ResolveResult::kFound, "Data/GUI/page.xml", PathKind::kFile},
      {"Data/gui", ResolveResult::kFound, "Data/gui", PathKind::kFile},
      // ".." may move inside the root but never above it.
      {"Data/Maps/../Maps/level1/MAIN.xml", ResolveResult::kFound, "Data/Maps/Level1/main.xml",
       PathKind::kFile},
      {"..", ResolveResult::kOutsideRoot, nullptr, PathKind::kNone},
      {"../PathResolver/Data/Dup.txt", ResolveResult::kOutsideRoot, nullptr, PathKind::kNone},
      {"Data/../../x", ResolveResult::kOutsideRoot, nullptr, PathKind::kNone},
      {"Data\\..\\..\\x", ResolveResult::kOutsideRoot, nullptr, PathKind::kNone},
      {"Data/Maps/missing.xml", ResolveResult::kMissing, nullptr, PathKind::kNone},
      {"Data/Dup.txt/x", ResolveResult::kMissing, nullptr, PathKind::kNone},
  };
  for (const ResolveCase& c : cases) {
    plat::ResolvedPath out;
    EXPECT_EQ(plat::ResolvePath(root_, c.name, &out), c.result) << c.name;
    // The failing cases have a null found, which must not reach the string concatenation below.
    if (c.result != ResolveResult::kFound) continue;
    std::string expected = root_ + c.found;
    if (!*c.found) expected = root_;
    EXPECT_EQ(out.path, expected) << c.name;
    EXPECT_EQ(out.kind, c.kind) << c.name;
  }
}

TEST(PathResolver, ResolvesFromTheFileSystemRoot) {
  const std::string root = test::MakeTempFolder("PathResolverAbsolute");
  test::WriteWholeFile(root + "File.TXT", "x");
  std::string upper = root;
  // Only the separators change; the letters keep their case, so the mismatch to resolve is
  // file.txt against File.TXT.
  for (char& c : upper)
    if (c == '/') c = '\\';
  plat::ResolvedPath out;
  ASSERT_EQ(plat::ResolvePath("/", upper + "file.txt", &out), ResolveResult::kFound);
  EXPECT_EQ(out.path, root + "File.TXT");
}

struct WildcardCase {
  const char* pattern;
  const char* name;
  bool match;
};

TEST(Wildcard, MatchesWithoutRegardToCase) {
  const WildcardCase cases[] = {
      {"*", "anything.txt", true},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.txt", "Notes.TXT", true},
      {"*.txt", "notes.txt.bak", false},
      {"shot???.jpg", "shot000.jpg", true},
      {"shot???.jpg", "SHOT123.JPG", true},
      {"shot???.jpg", "shot12.jpg", false},
      {"shot???.jpg", "shot1234.jpg", false},
      {"readme.*", "README", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"?", "", false},
      {"", "", true},
      {"", "x", false},
  };
  for (const WildcardCase& c : cases)
    EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(ListFolder, SortsByNameAndMarksFolders) {
  const std::string root = test::MakeTempFolder("ListFolder");
  for (const char* f : {"b.txt", "A.txt", "c.dat", "README"}) test::WriteWholeFile(root + f, f);
  std::filesystem::create_directories(root + "Sub");
  std::vector<plat::FolderEntry> entries;
  ASSERT_TRUE(plat::ListFolder(root, "*", &entries));
  std::vector<std::string> names;
  for (const auto& e : entries) {
    names.push_back(e.name);
    EXPECT_EQ(e.folder, e.name == "Sub") << e.name;
  }
  // The order ignores case: by bytes, README ('R' is 0x52) would come before b.txt ('b' is 0x62).
  EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "b.txt", "c.dat", "README", "Sub"}));
  // A missing folder is reported as a failure, not as an empty listing.
  EXPECT_FALSE(plat::ListFolder(root + "missing", "*", &entries));
}

}  // namespace
