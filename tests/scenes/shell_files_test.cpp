// The files the shell touches outside the data: the per-user game folder and
// the delete that never leaves it, the exit page, the single-instance lock
// and the start-up log's line.
#include "scenes/shell_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/text.h"
#include "platform/os/user_folders.h"
#include "profiles/profile_files.h"
#include "scenes/app_shell.h"
#include "schema/game_params.h"
#include "services/command_switches.h"
#include "services/game_context.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the test's life.
class ScopedEnv {
 public:
  // The old value is copied before setenv runs, since the pointer from getenv may not survive the
  // change. An existing value is overwritten.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  // A variable that was not set before is removed again rather than left empty, because the two
  // can be read differently.
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The game path computed again, as at the next start.
std::string FreshGamePath() {
  // The reset has to come before the question, so that parameters or an environment changed by the
  // test take effect.
  GameContext().Reset();
  return plat::WideToUtf8String(GetGamePath());
}

// Gives each test a data folder and, beside it, a folder that no deletion may touch. Tests set
// XDG_DATA_HOME themselves, with a ScopedEnv that is gone before TearDown runs.
class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names below are appended without a slash, so the returned path is expected to end in
    // one.
    root = test::MakeTempFolder("shell_files");
    data = root + "share";
    fs::create_directories(data);
    outside = root + "outside";
    fs::create_directories(outside);
    // The witness file: as long as it exists, no deletion has reached the outside folder.
    test::WriteWholeFile(outside + "/keep.txt", "keep");
    saved = GetGameParams();
    GetGameParams().publisher = "Pub";
    GetGameParams().company = "Co";
    GetGameParams().game_tech_name = "game";
    // Written out by hand from the three names above, so the tests compare against it instead of
    // against the code's own result.
    game = data + "/Pub/Co/game";
  }
  void TearDown() override {
    // Parameters go back first, then the reset drops what was derived from the changed ones.
    GetGameParams() = saved;
    GameContext().Reset();
  }

  std::string root, data, outside, game;
  TGameParams saved;
};

TEST_F(GameFolderTest, TheGameFolderIsMadeFromTheParametersInsideTheDataFolder) {
  ScopedEnv env("XDG_DATA_HOME", data);
  EXPECT_EQ(FreshGamePath(), game);
  EXPECT_TRUE(fs::is_directory(game));
  // Names from the parameters stay one folder each.
  GetGameParams().publisher = "../..";
  // Slashes turn into underscores, so "../.." becomes the single name ".._.." and "a/b" becomes
  // "a_b". A bare ".." gives an empty name and its level is left out, hence two folders instead of
  // three.
  GetGameParams().company = "a/b";
  GetGameParams().game_tech_name = "..";
  EXPECT_EQ(FreshGamePath(), data + "/.._../a_b");
  EXPECT_EQ(SafeFolderName(".."), "");
  // The backslash and the line break are each replaced by one underscore.
  EXPECT_EQ(SafeFolderName("a\\b\n"), "a_b_");
  EXPECT_EQ(SafeFolderName("Demo Studio"), "Demo Studio");
  // Without any of the three the game's name, else a fixed one: never the
  // data folder itself.
  GetGameParams().publisher.clear();
  GetGameParams().company.clear();
  GetGameParams().game_tech_name.clear();
  GetGameParams().game_name = "My/Game";
  EXPECT_EQ(FreshGamePath(), data + "/My_Game");
  GetGameParams().game_name = "..";
  EXPECT_EQ(FreshGamePath(), data + "/HiddenObjectGame");
}

// A plain file stands where the data folder should be, so creating folders below it fails; the
// path comes back empty and deletion is refused.
TEST_F(GameFolderTest, AFolderThatCannotBeMadeGivesNoGamePath) {
  test::WriteWholeFile(root + "a_file", "");
  ScopedEnv env("XDG_DATA_HOME", root + "a_file");
  EXPECT_EQ(FreshGamePath(), "");
  EXPECT_FALSE(DeleteFolderTree(root + "a_file/Pub"));
}

TEST_F(GameFolderTest, DeletesEverythingInsideButNeverThroughOrAlongALink) {
  ScopedEnv env("XDG_DATA_HOME", data);
  const std::string profiles = game + "/Profiles";
  fs::create_directories(profiles + "/anna/saves");
  test::WriteWholeFile(profiles + "/anna/anna.prf", "p");
  test::WriteWholeFile(profiles + "/anna/saves/read_only.save", "s");
  // On POSIX systems removing an entry needs write permission on its folder. The saves folder has
  // none and its file is read-only, so for an ordinary user the deletion has to get past both.
  fs::permissions(profiles + "/anna/saves/read_only.save", fs::perms::owner_read);
  fs::permissions(profiles + "/anna/saves", fs::perms::owner_read | fs::perms::owner_exec);
  // Two links to the same outside folder: this one lies within the tree to be deleted and may only
  // be unlinked, the next one serves as the path handed to the delete.
  fs::create_directory_symlink(outside, profiles + "/anna/link_out");
  fs::create_directory_symlink(outside, game + "/through");

  // Along a link that leads out: refused, nothing outside touched.
  EXPECT_FALSE(DeleteFolderTree(game + "/through"));
  EXPECT_FALSE(DeleteFolderTree(game + "/through/sub"));
  EXPECT_TRUE(DeleteFolderTree(profiles));
  EXPECT_FALSE(fs::exists(profiles));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt")) << "the link was deleted, not followed";
  // The game folder itself may be deleted, and the link still lying in it goes without its target.
  EXPECT_TRUE(DeleteFolderTree(game));
  EXPECT_FALSE(fs::exists(game));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
}

TEST_F(GameFolderTest, FoldersOutsideTheGameFolderAreNeverDeleted) {
  ScopedEnv env("XDG_DATA_HOME", data);
  FreshGamePath();
  fs::create_directories(data + "/Pub/other");
  // Refused in turn: a folder elsewhere, the data folder itself, a sibling below the same
  // publisher, a path that starts with the game folder but climbs out through "..", a relative
  // path and an empty one.
  for (const std::string& refused : {outside, data, data + "/Pub/other", game + "/../other",
                                     std::string("relative/folder"), std::string("")})
    EXPECT_FALSE(DeleteFolderTree(refused)) << refused;
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
  EXPECT_TRUE(fs::exists(data + "/Pub/other"));

  // Without any folder name of its own the game folder is the data folder
  // itself: nothing is deleted then.
  GetGameParams().publisher.clear();
  GetGameParams().company.clear();
  GetGameParams().game_tech_name.clear();
  EXPECT_FALSE(DeleteFolderTree(data));
  EXPECT_TRUE(fs::exists(data + "/Pub"));
}

struct UrlCase {
  const char* name;
  const char* content;  // null: no file
  const char* opened;   // null: nothing opened
};

// Only the first word counts, up to white space, and one "URL=" is cut out of it wherever it
// stands: "URL=x?URL=y" keeps its second. In the shortcut case the first word is the section
// heading, so the address on the next line is never reached.
TEST(ExitUrl, OpensTheFirstWordWithoutUrlAndOnlyWebAddresses) {
  const UrlCase cases[] = {
      {"prefixed", "URL=https://example.org/thanks\n", "https://example.org/thanks"},
      {"plain", "http://example.org/a b c", "http://example.org/a"},
      {"inner_prefix", "http://example.org/URL=x?URL=y", "http://example.org/x?URL=y"},
      {"shortcut_section", "[InternetShortcut]\nURL=http://example.org", nullptr},
      {"local_file", "URL=file:///etc/passwd", nullptr},
      {"script", "javascript:alert(1)", nullptr},
      {"empty_file", "", nullptr},
      {"no_file", nullptr, nullptr},
  };
  std::vector<std::string> opened;
  // The opener records instead of opening anything. It refers to the local vector, so it must be
  // taken out again before the test returns.
  SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const std::string folder = test::MakeTempFolder("exit_url");
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    const std::string path = folder + c.name + ".url";
    if (c.content) test::WriteWholeFile(path, c.content);
    OpenExitUrl(path);
    // The whole list is compared, so opening an address twice fails as well as opening a wrong
    // one.
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
  }
  opened.clear();
  OpenExitUrl("");
  EXPECT_TRUE(opened.empty());
  SetUrlOpener(nullptr);
}

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  const std::string folder = test::MakeTempFolder("instance_lock");
  const std::string path = folder + "game.lock";
  plat::InstanceLock first, second;
  std::string error;
  ASSERT_TRUE(first.Acquire(path, &error)) << error;
  // Both locks belong to the same process, so the refusal must work between two objects, not just
  // between two programs.
  EXPECT_FALSE(second.Acquire(path, &error));
  EXPECT_EQ(error, "held");
  first.Release();
  EXPECT_TRUE(second.Acquire(path));

  // A link planted under the lock's name is not followed.
  fs::create_symlink(folder + "elsewhere", folder + "planted.lock");
  EXPECT_FALSE(plat::InstanceLock().Acquire(folder + "planted.lock"));
  EXPECT_FALSE(fs::exists(folder + "elsewhere"));

  ScopedEnv env("XDG_RUNTIME_DIR", folder);
  // Replacement works on UTF-8 bytes: the dash takes three, which with the spaces on either side
  // makes five underscores. Slashes are replaced too while dots stay, so the title cannot lead to
  // another folder. The substr drops the folder's closing slash.
  EXPECT_EQ(InstanceLockPath(L"Demo – Game/../x"),
            folder.substr(0, folder.size() - 1) + "/ENG__WNDCLASS-Demo_____Game_.._x.lock");
}

TEST(StartupLog, TheLineCarriesTheTimeAndTheMessageAsText) {
  // Numbers are not padded with zeros, and the percent signs come through untouched, so the
  // message is not used as a format string.
  EXPECT_EQ(FormatStartupLogLine(9, 5, 7, 42, L"step %s %d – done"), "9:5:7.42 : , step %s %d – done \n");
}

}  // namespace
