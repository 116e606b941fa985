// The profile files' formats on buffers, byte for byte against files
// assembled by hand from the layout, and the walk over the profile folders.
#include "profiles/profile_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
  return test::ReadWholeFile(std::string(ENG_SOURCE_DIR) + "/tests/fixtures/" + name);
}

// What tests/fixtures/Anna.prf holds: every byte field a value of its own,
// so that two fields read in the wrong order show.
CProfile Anna() {
  CProfile p;
  p.name = L"Anna";
  p.rankTitle = "Recruit";
  TProfileOptions& o = p.options;
  o.musicVolume = 10;
  o.soundVolume = 20;
  o.effectsVolume = 30;
  o.environmentVolume = 40;
  o.voiceVolume = 50;
  o.classicPuzzleImageSet = 2;
  o.fullScreen = 0x11;
  o.customCursor = 0x12;
  o.relaxMode = 0x13;
  o.playBack = 0x14;
  o.classicPuzzleShowImage = 0x15;
  o.classicPuzzleShowPicture = 0x16;
  o.classicPuzzleShowCells = 0x17;
  o.classicPuzzleFlag4 = 0x18;
  o.playMode = 2;
  o.firstInventoryKillDone = 0x19;
  o.wideScreen = 0x1A;
  o.difficulty = 3;
  o.sparklesOnActiveAreas = 0x1B;
  o.sparklesOnHiddenObjects = 0x1C;
  o.specialEffects = 0x1D;
  o.skipPuzzleEnabled = 0x1E;
  o.skipRechargeSeconds = 45.5f;
  o.hintEnabled = 0x1F;
  o.hintRechargeSeconds = 12.25f;
  o.tutorialEnabled = 0x20;
  o.activeTaskIndication = 0x21;
  return p;
}

std::string U32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

TEST(ProfileFiles, TheSettingsAndOptionsFilesMatchTheLayoutByteForByte) {
  const std::string golden = Fixture("Anna.prf");
  ASSERT_EQ(golden.size(), 4u + 4 + 4 + 7 + 54);
  EXPECT_EQ(EncodeProfileFile(Anna()), golden);
  CProfile read;
  std::string why;
  ASSERT_TRUE(DecodeProfileFile(golden, &read, &why)) << why;
  EXPECT_EQ(read, Anna());

  // Only the play mode's low byte is stored.
  CProfile wide = Anna();
  wide.options.playMode = 0x102;
  EXPECT_EQ(EncodeProfileFile(wide), golden);

  EXPECT_EQ(EncodeOptionsFile(L"Anna"), Fixture("options.cfg"));
  EXPECT_EQ(EncodeOptionsFile(L""), U32(0));
  std::wstring name = L"stale";
  ASSERT_TRUE(DecodeOptionsFile(Fixture("options.cfg"), &name));
  EXPECT_EQ(name, L"Anna");
  EXPECT_EQ(EncodeOptionsFile(L"\u00c9lise"), U32(6) + "\xc3\x89lise");
}

TEST(ProfileFiles, AShortFileLoadsOnlyWhenItEndsAfterAWholeField) {
  const std::string golden = Fixture("Anna.prf");
  const size_t afterName = 8, afterRank = 8 + 11, afterDifficulty = 8 + 11 + 39;
  struct Case {
    size_t length;
    bool loads;
  };
  const Case cases[] = {
      {0, false},                    // empty
      {2, false},                    // inside the name's length
      {4, false},                    // the length claims bytes that are not there
      {6, false},                    // inside the name
      {afterName, true},             // no rank title: an empty one
      {afterName + 2, false},        // inside the rank's length
      {afterRank, true},             // no options
      {afterRank + 3, false},        // inside the music volume
      {afterDifficulty, true},       // an older file: up to the difficulty
      {afterDifficulty - 1, false},  // inside the difficulty
      {golden.size() - 1, true},     // a whole byte field short
      {golden.size() - 3, false},    // inside the hint recharge
  };
  for (const Case& c : cases) {
    CProfile before;
    before.name = L"Old";
    before.rankTitle = "Old title";
    before.options.tutorialEnabled = 7;
    before.options.sparklesOnActiveAreas = 8;
    CProfile read = before;
    std::string why;
    EXPECT_EQ(DecodeProfileFile(std::string_view(golden).substr(0, c.length), &read, &why), c.loads)
        << "length " << c.length;
    if (!c.loads) {
      EXPECT_EQ(read, before) << "a failed read changes nothing, length " << c.length;
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(read.name, L"Anna");
    EXPECT_EQ(read.rankTitle, c.length >= afterRank ? "Recruit" : "");
    // Fields the file does not hold keep their values.
    EXPECT_EQ(read.options.sparklesOnActiveAreas, c.length > afterDifficulty ? 0x1B : 8) << c.length;
    EXPECT_EQ(read.options.tutorialEnabled, c.length > afterDifficulty ? 0x20 : 7) << c.length;
    EXPECT_EQ(read.options.activeTaskIndication, c.length == golden.size() ? 0x21 : 1) << c.length;
  }
  // A length past what the file holds, and one past any cap.
  for (const uint32_t claimed : {5u, 0xFFFFFFFFu}) {
    CProfile read;
    EXPECT_FALSE(DecodeProfileFile(U32(claimed) + "Anna", &read, nullptr)) << claimed;
    std::wstring name;
    EXPECT_FALSE(DecodeOptionsFile(U32(claimed) + "Anna", &name)) << claimed;
  }
  std::wstring name;
  EXPECT_FALSE(DecodeOptionsFile("", &name));
  EXPECT_FALSE(DecodeOptionsFile("\x01\x00", &name));
}

TEST(ProfileFiles, MiniGamesPointsFollowTheOptionsOnlyOnceARoomWasPlayed) {
  const std::string golden = Fixture("Anna.prf");
  CProfile player = Anna();
  player.miniGamesRooms["MiniRoom1"] = {1300, 1};
  player.miniGamesRooms["MiniRoom2"] = {50, 0};
  const std::string block =
      U32(2) + U32(9) + "MiniRoom1" + U32(1300) + '\x01' + U32(9) + "MiniRoom2" + U32(50) + '\x00';
  const std::string written = EncodeProfileFile(player);
  ASSERT_EQ(written, golden + block);
  CProfile read;
  std::string why;
  ASSERT_TRUE(DecodeProfileFile(written, &read, &why)) << why;
  EXPECT_EQ(read, player);

  // A file without them (an older one) reads with none; one cut inside
  // them, or counting more rooms than it holds, is damaged.
  struct Case {
    std::string bytes;
    bool loads;
  };
  const Case cases[] = {
      {golden, true},
      {golden + U32(0), true},
      {golden + block.substr(0, block.size() - 1), false},
      {golden + block.substr(0, 6), false},
      {golden + U32(0xFFFFFFFFu) + block.substr(4), false},
  };
  for (const Case& c : cases) {
    CProfile fresh;
    EXPECT_EQ(DecodeProfileFile(c.bytes, &fresh, nullptr), c.loads) << c.bytes.size();
    if (c.loads) {
      EXPECT_TRUE(fresh.miniGamesRooms.empty()) << c.bytes.size();
    }
  }
}

TEST(ProfileFiles, LongTextsAreReadInPiecesThatEachEndAtTheirFirstZero) {
  // 5000 bytes: a piece of 4096 and one of 904; a zero inside the second
  // ends only that piece.
  std::string bytes = std::string(4096, 'A') + std::string(10, 'B') + '\0' + std::string(893, 'C');
  ASSERT_EQ(bytes.size(), 5000u);
  CProfile read;
  ASSERT_TRUE(DecodeProfileFile(U32(5000) + bytes, &read, nullptr));
  EXPECT_EQ(read.name, std::wstring(4096, L'A') + std::wstring(10, L'B'));

  bytes = "ab" + std::string(1, '\0') + std::string(4093, 'x') + "cd";
  std::wstring name;
  ASSERT_TRUE(DecodeOptionsFile(U32(static_cast<uint32_t>(bytes.size())) + bytes, &name));
  EXPECT_EQ(name, L"abcd");

  // A character split by the piece boundary survives.
  bytes = std::string(4095, 'a') + "\xc3\x89";
  ASSERT_TRUE(DecodeOptionsFile(U32(4097) + bytes, &name));
  EXPECT_EQ(name, std::wstring(4095, L'a') + L"\u00c9");
}

class ProfileWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::MakeTempFolder("profile_walk");
    const char* old = std::getenv("XDG_DATA_HOME");
    had = old != nullptr;
    saved = old ? old : "";
    setenv("XDG_DATA_HOME", (root + "share").c_str(), 1);
    profiles = root + "share/HiddenObjectGame/Profiles";
    outside = root + "outside";
    fs::create_directories(outside);
    test::WriteWholeFile(outside + "/evil.prf", "x");
    GameContext().Reset();
    saved_params = GetGameParams();
    GetGameParams().publisher.clear();
    GetGameParams().company.clear();
    GetGameParams().game_tech_name.clear();
    GetGameParams().game_name.clear();
    ASSERT_EQ(GetProfileRoot(), fs::path(profiles).wstring());
  }
  void TearDown() override {
    GetGameParams() = saved_params;
    GameContext().Reset();
    if (had)
      setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  void Put(const std::string& name, const std::string& bytes = "p") {
    fs::create_directories(fs::path(profiles + "/" + name).parent_path());
    test::WriteWholeFile(profiles + "/" + name, bytes);
  }

  std::string root, profiles, outside, saved;
  bool had = false;
  TGameParams saved_params;
};

TEST_F(ProfileWalk, CollectsOneFilePerFolderAndNeverFollowsALink) {
  Put("Anna/Anna.prf");
  Put("Anna/old.prf.bak");
  Put("Anna/.wtmp-0123456789abcdef");
  Put("bob/settings.prf");
  Put("bob/z.prf.old");
  Put("bob/deeper/deep.prf");
  Put("loose.prf");
  Put("Thumbs.db");
  fs::create_directory_symlink(outside, profiles + "/link");
  fs::create_directories(profiles + "/carl");
  fs::create_symlink(outside + "/evil.prf", profiles + "/carl/carl.prf");

  std::map<std::wstring, std::string> found;
  WalkProfileFolder(profiles, {}, kWalkCollect, &found);
  // The folder's own "<name>.prf" wins over a backup beside it; without one
  // the last name in order.
  const std::map<std::wstring, std::string> expected = {
      {L"Anna", profiles + "/Anna/Anna.prf"},
      {L"bob", profiles + "/bob/z.prf.old"},
  };
  EXPECT_EQ(found, expected);
}

TEST_F(ProfileWalk, DeletingLeavesLinksThumbsAndEverythingOutside) {
  Put("Anna/Anna.prf");
  Put("Anna/Anna.save");
  Put("Anna/sub/screen");
  Put("bob/bob.prf");
  Put("bob/Thumbs.db");
  fs::create_directory_symlink(outside, profiles + "/carl");
  Put("dave/dave.prf");
  fs::create_directory_symlink(outside, profiles + "/dave/out");

  CProfile anna;
  anna.name = L"Anna";
  DeleteProfileFiles(anna);
  EXPECT_FALSE(fs::exists(profiles + "/Anna"));
  CProfile bob;
  bob.name = L"bob";
  DeleteProfileFiles(bob);
  EXPECT_TRUE(fs::exists(profiles + "/bob/Thumbs.db"));
  EXPECT_FALSE(fs::exists(profiles + "/bob/bob.prf"));
  CProfile carl;
  carl.name = L"carl";
  DeleteProfileFiles(carl);  // the profile folder itself is a link
  CProfile dave;
  dave.name = L"dave";
  DeleteProfileFiles(dave);
  EXPECT_FALSE(fs::exists(profiles + "/dave/dave.prf"));
  EXPECT_TRUE(fs::is_symlink(profiles + "/dave/out"));
  EXPECT_TRUE(fs::exists(outside + "/evil.prf"));
  EXPECT_TRUE(fs::is_symlink(profiles + "/carl"));

  // A name that would leave the profile folder reaches nothing.
  CProfile up;
  up.name = L"..";
  DeleteProfileFiles(up);
  EXPECT_TRUE(fs::exists(profiles + "/bob/Thumbs.db"));
  EXPECT_EQ(ProfileFolderPath(L"../x"), "");
}

}  // namespace
