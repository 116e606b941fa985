// The plug-in modules: the real file system module loaded from a temporary
// program folder, serving a game folder from its pack or from loose files,
// refusing names outside the game folder, surviving damaged packs and two
// reading threads; missing modules and modules without the export.
#include "services/plugins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/eng.h"
#include "engine/resources/vfs_files.h"
#include "platform/os/system.h"
#include "services/translate_table.h"
#include "tests/support/test_paths.h"
#include "tools/make_pack/pack_writer.h"

namespace fs = std::filesystem;

namespace {

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The file through VfsReadFile, or "<none>"; checks the terminating zero.
std::string Read(const char* name) {
  uint32 size = 0;
  void* buffer = VfsReadFile(name, &size);
  if (!buffer) return "<none>";
  EXPECT_EQ(static_cast<const char*>(buffer)[size], '\0') << name;
  std::string text(static_cast<const char*>(buffer), size);
  VfsFreeBuffer(buffer);
  return text;
}

class VfsModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = test::MakeTempFolder("vfs_" + name);
    bin_ = folder_ + "bin/";
    game_ = folder_ + "game/";
    fs::create_directories(bin_);
    fs::create_directories(game_ + "Packs");
    eng_ = CreateEngine(ENG_VERSION);
    eng_->System_SetStateString(STRING_LOG_FILE, (folder_ + "engine.log").c_str());
  }

  void TearDown() override {
    ReleaseVfsModule();
    SetVfsFileOperations(nullptr, nullptr);
    eng_->System_SetStateString(STRING_LOG_FILE, nullptr);
    eng_->System_Release();
  }

  void CopyModule(const char* from = ENG_VFS_MODULE) {
    fs::copy_file(from, bin_ + kVfsModuleFile, fs::copy_options::overwrite_existing);
  }

  void WritePack(const std::vector<tools::PackEntry>& entries) {
    ASSERT_TRUE(tools::WritePack(game_ + kVfsPackName, entries));
  }

  void WriteLoose(const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(game_ + name).parent_path());
    test::WriteWholeFile(game_ + name, text);
  }

  // Loads the modules with `root` as the working folder: the module takes
  // it as the game folder when it is initialised.
  void Start(const std::string& root) {
    const std::string before = plat::WorkingFolder();
    ASSERT_TRUE(plat::SetWorkingFolder(root));
    LoadPluginsFrom(bin_);
    ASSERT_TRUE(plat::SetWorkingFolder(before));
  }
  void Start() { Start(game_); }

  std::string Log() const { return test::ReadWholeFile(folder_ + "engine.log"); }

  std::string folder_, bin_, game_;
  ENG* eng_ = nullptr;
};

TEST_F(VfsModuleTest, ServesThePackThenLooseFilesWithNovfs) {
  CopyModule();
  WritePack({{"Data/Scripts/Words.txt", "from the pack", "", true},
             {"Data/stored.bin", std::string("a\0b", 3), "", false}});
  WriteLoose("Data/Scripts/Words.txt", "loose");
  Start();
  ASSERT_NE(gVfsModule, nullptr);
  // The video module is looked for at the first video only, and once.
  EXPECT_EQ(CountOf(Log(), "libvideo.so"), 0u);
  LoadVideoModule();
  LoadVideoModule();
  EXPECT_EQ(gVideoModule, nullptr);  // no video module beside it
  EXPECT_EQ(CountOf(Log(), std::string("Plug-in module ") + bin_ + "libvideo.so not loaded"), 1u);
  EXPECT_TRUE(gVfsModule->IsPackMode());
  EXPECT_EQ(Read("Data/Scripts/Words.txt"), "from the pack");
  EXPECT_EQ(Read("data\\scripts\\WORDS.TXT"), "from the pack");
  EXPECT_EQ(Read("Data/stored.bin"), std::string("a\0b", 3));

  ApplyVfsPackSwitch(true);
  EXPECT_FALSE(gVfsModule->IsPackMode());
  EXPECT_EQ(Read("DATA/scripts\\words.TXT"), "loose");
  EXPECT_EQ(Read("Data/stored.bin"), "<none>");
  EXPECT_EQ(CountOf(Log(), "VFS:"), 0u);  // loose files were asked for
}

TEST_F(VfsModuleTest, NamesOutsideTheGameFolderAreRefusedInBothModes) {
  CopyModule();
  WritePack({{"Data/a.txt", "A", "", true}, {"b.txt", "B", "", true}});
  WriteLoose("Data/a.txt", "A");
  WriteLoose("b.txt", "B");
  test::WriteWholeFile(folder_ + "secret.txt", "secret");
  Start();
  ASSERT_NE(gVfsModule, nullptr);
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"Data/a.txt", "A"},    {"./Data//a.txt", "A"},         {"Data\\.\\A.TXT", "A"},
      {"b.txt", "B"},         {"../secret.txt", "<none>"},    {"Data/../b.txt", "<none>"},
      {"Data/..", "<none>"},  {"/etc/hostname", "<none>"},    {"\\b.txt", "<none>"},
      {"C:/b.txt", "<none>"}, {"c:b.txt", "<none>"},          {"", "<none>"},
      {"Data", "<none>"},     {"Data/missing.txt", "<none>"},
  };
  for (bool pack : {true, false}) {
    gVfsModule->SetPackMode(pack);
    ASSERT_EQ(gVfsModule->IsPackMode(), pack);
    for (const Case& c : cases) EXPECT_EQ(Read(c.name), c.expected) << c.name << " pack " << pack;
  }
  uint32 size = 7;
  EXPECT_EQ(VfsReadFile(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

// A module file that is missing, or one that exports no description: no
// interface, one log line naming the file, and every read finds nothing.
TEST_F(VfsModuleTest, AMissingOrSilentModuleLeavesNoFileSystem) {
  struct Case {
    const char* what;
    const char* moduleFile;  // copied as libvfs.so, or none
    std::string logged;
  };
  const Case cases[] = {
      {"missing", nullptr, "libvfs.so not loaded: "},
      {"no export", ENG_NO_EXPORT_MODULE, "libvfs.so exports no GetModuleDescription"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(bin_ + kVfsModuleFile);
    if (c.moduleFile) CopyModule(c.moduleFile);
    WriteLoose("Data/a.txt", "A");
    const size_t before = CountOf(Log(), c.logged);
    Start();
    EXPECT_EQ(gVfsModule, nullptr);
    EXPECT_FALSE(HasVfsFileOperations());
    EXPECT_EQ(CountOf(Log(), c.logged), before + 1);
    EXPECT_EQ(Read("Data/a.txt"), "<none>");
  }
}

TEST_F(VfsModuleTest, ADamagedPackIsLoggedOnceAndLooseFilesAreRead) {
  CopyModule();
  WriteLoose("Data/a.txt", "loose A");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A real pack whose directory entry is broken: the end record is found,
  // the directory is not.
  WritePack({{"Data/a.txt", "packed A", "", true}});
  std::string brokenDirectory = test::ReadWholeFile(game_ + kVfsPackName);
  const size_t directory = brokenDirectory.find("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  brokenDirectory[directory + 2] = 'X';
  const Case cases[] = {
      {"garbage", "this is not a zip file at all"}, {"a broken directory", brokenDirectory}, {"empty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteWholeFile(game_ + kVfsPackName, c.bytes);
    const size_t before = CountOf(Log(), "VFS: the pack Packs/pack.dat is missing or damaged");
    Start();
    ASSERT_NE(gVfsModule, nullptr);
    EXPECT_FALSE(gVfsModule->IsPackMode());
    ApplyVfsPackSwitch(false);
    EXPECT_EQ(CountOf(Log(), "VFS: the pack Packs/pack.dat is missing or damaged"), before + 1);
    EXPECT_EQ(Read("Data/a.txt"), "loose A");
    ReleaseVfsModule();
  }
}

TEST_F(VfsModuleTest, ADamagedEntryIsNotServedAndTheOthersAre) {
  CopyModule();
  const std::string payload = "THE-STORED-PAYLOAD-OF-THE-ENTRY";
  WritePack({{"Data/good.txt", "good", "", true},
             {"Data/bad.txt", payload, "", false},
             {"Data/cut.txt", std::string(2000, 'x'), "", true}});
  // One byte of the stored entry's data changes: its checksum no longer
  // holds.
  std::string bytes = test::ReadWholeFile(game_ + kVfsPackName);
  const size_t at = bytes.find(payload);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 4] = '#';
  test::WriteWholeFile(game_ + kVfsPackName, bytes);
  WriteLoose("Data/bad.txt", "the loose copy is not used in pack mode");
  Start();
  ASSERT_TRUE(gVfsModule && gVfsModule->IsPackMode());
  EXPECT_EQ(Read("Data/bad.txt"), "<none>");
  EXPECT_EQ(Read("Data/good.txt"), "good");
  EXPECT_EQ(Read("Data/cut.txt"), std::string(2000, 'x'));
}

TEST_F(VfsModuleTest, TwoThreadsReadThePackAtOnce) {
  CopyModule();
  std::vector<tools::PackEntry> entries;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "Data/File" + std::to_string(i) + ".txt";
    entries.push_back({name, std::string(100 + i * 37, static_cast<char>('a' + i % 26)), "", i % 2 == 0});
  }
  WritePack(entries);
  Start();
  ASSERT_TRUE(gVfsModule && gVfsModule->IsPackMode());
  auto reader = [&entries](int* wrong) {
    for (int round = 0; round < 25; ++round)
      for (const tools::PackEntry& e : entries) {
        uint32 size = 0;
        void* buffer = VfsReadFile(e.name.c_str(), &size);
        if (!buffer || std::string(static_cast<const char*>(buffer), size) != e.data) ++*wrong;
        VfsFreeBuffer(buffer);
      }
  };
  int wrong1 = 0, wrong2 = 0;
  std::thread first(reader, &wrong1);
  std::thread second(reader, &wrong2);
  first.join();
  second.join();
  EXPECT_EQ(wrong1, 0);
  EXPECT_EQ(wrong2, 0);
}

TEST_F(VfsModuleTest, EngineResourcesComeThroughTheHooksAndGoBackAfterRelease) {
  CopyModule();
  WritePack({{"Data/Sounds/x.bin", "0123456789", "", true}});
  Start();
  ASSERT_NE(gVfsModule, nullptr);
  InstallFileHooks(eng_);
  uint32 size = 0;
  void* data = eng_->Resource_Load("data/sounds/X.BIN", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(data), size), "0123456789");
  // A buffer held past the module's release still goes back to it (the
  // sanitizer build sees a leak or a bad free otherwise).
  ReleaseVfsModule();
  EXPECT_EQ(eng_->Resource_Load("Data/Sounds/x.bin"), nullptr);
  eng_->Resource_Free(data);
  eng_->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
  eng_->System_SetFreeHook(HOOK_RESOURCE_FREE, nullptr);
}

// The window title of the demo, from the pack the build makes, and again
// from the loose files with "novfs".
TEST_F(VfsModuleTest, GameTitleComesFromTheDemoPackAndWithNovfsFromLooseFiles) {
  CopyModule();
  fs::copy_file(std::string(ENG_DEMO_DIR) + "/" + kVfsPackName, game_ + kVfsPackName);
  const std::wstring title = L"Hidden Object Adventure \u2013 Demo";

  Start();  // a game folder with nothing but the pack
  ASSERT_TRUE(gVfsModule && gVfsModule->IsPackMode());
  CTranslateTable fromPack;
  ASSERT_TRUE(fromPack.Load());
  EXPECT_EQ(fromPack.Lookup("GameTitle"), title);
  ReleaseVfsModule();

  Start(ENG_DEMO_DIR);
  ApplyVfsPackSwitch(true);
  ASSERT_FALSE(gVfsModule->IsPackMode());
  CTranslateTable loose;
  ASSERT_TRUE(loose.Load());
  EXPECT_EQ(loose.Lookup("GameTitle"), title);
  EXPECT_EQ(loose.Lookup("Score"), L"Score");
  EXPECT_EQ(loose.Count(), fromPack.Count());
}

}  // namespace
