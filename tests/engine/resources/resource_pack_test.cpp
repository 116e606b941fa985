// Resource_Load through the load hook and attached zip packs: the search
// order, the name matching, passwords, and damaged packs.
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/resources/resource_fixture.h"

namespace {

using test::ResourceTest;
using tools::PackEntry;

// Longer than the 259 characters that names once had.
const std::string kLongName = "long/" + std::string(300, 'x') + ".txt";

const std::vector<PackEntry>& MainPack() {
  static const std::vector<PackEntry> entries = {
      {kLongName, "long", "", true},
      {"data\\gui\\MAIN.XML", "<gui/>", "", true},
      {"Data/Sounds/Click.WAV", std::string("RIFF\0\1\2", 7), "", false},
      {"a/b/c/Deep.txt", "deep", "", true},
      {"same.txt", "from the main pack", "", true},
      {"secret/Key.txt", "the key text, deflated", "pw", true},
      {"secret/Stored.bin", "stored and encrypted", "pw", false},
      {"empty.txt", "", "", true},
  };
  return entries;
}

class ResourcePackTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    PutPack("packs/p.zip", MainPack());
  }
};

// ---- The load hook ----

int g_hookCalls = 0;
std::vector<void*> g_freed;
char g_hookData[] = "from the hook";

void* LoadHook(const char* name, uint32* size) {
  ++g_hookCalls;
  if (std::strcmp(name, "hooked.txt") != 0) return nullptr;
  if (size) *size = sizeof g_hookData - 1;
  return g_hookData;
}
void FreeHook(void* data) { g_freed.push_back(data); }

TEST_F(ResourcePackTest, TheHookComesFirstAndAloneAndPostsNothing) {
  Put("hooked.txt", "from the disk");
  Put("same.txt", "from the disk");
  ASSERT_TRUE(eng_->Resource_AddPack("packs/p.zip"));
  g_hookCalls = 0;
  g_freed.clear();
  eng_->System_SetLoadHook(HOOK_RESOURCE_LOAD, LoadHook);
  eng_->System_SetFreeHook(HOOK_RESOURCE_FREE, FreeHook);

  EXPECT_EQ(Load("hooked.txt"), "from the hook");
  ASSERT_EQ(g_freed.size(), 1u);
  EXPECT_EQ(g_freed[0], g_hookData);

  // Null from the hook ends the search: neither the pack nor the disk is
  // tried, and no message is posted.
  EXPECT_EQ(Load("same.txt"), std::nullopt);
  EXPECT_EQ(Load("missing.txt"), std::nullopt);
  EXPECT_EQ(g_hookCalls, 3);
  EXPECT_EQ(ErrorText(), "");
  EXPECT_EQ(LogText().find("Can't load resource"), std::string::npos);
}

// ---- Names in packs ----

struct NameCase {
  const char* name;
  const char* expected;  // null: not in the pack (nor on the disk)
};

TEST_F(ResourcePackTest, NamesMatchUpperCasedWithEitherSeparator) {
  ASSERT_TRUE(eng_->Resource_AddPack("packs/p.zip", nullptr));
  const std::string truncated = kLongName.substr(0, 259);
  const NameCase cases[] = {
      {"Data/Gui/main.xml", "<gui/>"},
      {"DATA\\GUI\\MAIN.XML", "<gui/>"},
      {"data/gui\\Main.Xml", "<gui/>"},
      {"a\\B\\c\\deep.TXT", "deep"},
      {"data/sounds/click.wav", "RIFF\0\1\2"},
      {"empty.txt", ""},
      {"Data/Gui", nullptr},        // a folder of the pack is no entry
      {"Data/Gui/main.xm", nullptr},  // no prefix matches
      {"./same.txt", nullptr},      // names are compared, not resolved
      {kLongName.c_str(), "long"},  // names are compared whole
      {truncated.c_str(), nullptr},
  };
  for (const NameCase& c : cases) {
    const auto got = Load(c.name);
    if (!c.expected) {
      EXPECT_EQ(got, std::nullopt) << c.name;
      EXPECT_EQ(ErrorText(), std::string("Can't load resource: ") + c.name);
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.name << ": " << ErrorText();
    // The sound entry holds zero bytes: compare with its full length.
    const std::string expected =
        std::strcmp(c.name, "data/sounds/click.wav") == 0 ? std::string(c.expected, 7) : c.expected;
    EXPECT_EQ(*got, expected) << c.name;
  }
}

TEST_F(ResourcePackTest, NewestPackFirstThenTheDisk) {
  PutPack("packs/newer.zip", {{"SAME.TXT", "from the newer pack", "", true}});
  Put("same.txt", "from the disk");
  ASSERT_TRUE(eng_->Resource_AddPack("packs/p.zip"));
  ASSERT_TRUE(eng_->Resource_AddPack("packs/newer.zip"));
  EXPECT_EQ(Load("same.txt"), "from the newer pack");
  // Entries only in the older pack are still found.
  EXPECT_EQ(Load("a/b/c/deep.txt"), "deep");

  eng_->Resource_RemovePack("PACKS\\NEWER.ZIP");
  EXPECT_EQ(Load("same.txt"), "from the main pack");
  eng_->Resource_RemovePack("packs/not-attached.zip");  // changes nothing
  EXPECT_EQ(Load("same.txt"), "from the main pack");

  ASSERT_TRUE(eng_->Resource_AddPack("packs/newer.zip"));
  eng_->Resource_RemoveAllPacks();
  EXPECT_EQ(Load("same.txt"), "from the disk");
  EXPECT_EQ(Load("a/b/c/deep.txt"), std::nullopt);
}

TEST_F(ResourcePackTest, ThePackIsIndexedOnceAndKeptOpen) {
  // Two entries of one name: the first in archive order answers, as a walk
  // from the start would find it.
  PutPack(
      "packs/dup.zip",
      {{"dup.txt", "first", "", true}, {"DUP.TXT", "second", "", true}, {"other.txt", "other", "", false}});
  ASSERT_TRUE(eng_->Resource_AddPack("packs/dup.zip"));
  EXPECT_EQ(Load("Dup.Txt"), "first");
  // The archive stays open from attaching to removing: its file going away
  // changes no answer.
  std::filesystem::remove(dir_ + "packs/dup.zip");
  EXPECT_EQ(Load("other.txt"), "other");
  EXPECT_EQ(Load("dup.txt"), "first");
  eng_->Resource_RemovePack("packs/dup.zip");
  EXPECT_EQ(Load("other.txt"), std::nullopt);
}

TEST_F(ResourcePackTest, EntriesLargerThanTheReadWindowAndAcrossItsEdgesComeWhole) {
  // The pack is read through a 16 KiB window: stored entries larger than it,
  // and many small ones whose records straddle its edges.
  std::vector<PackEntry> entries;
  uint32_t seed = 7;
  auto noise = [&seed](size_t n) {
    std::string s(n, '\0');
    for (char& c : s) {
      seed = seed * 1664525u + 1013904223u;
      c = static_cast<char>(seed >> 24);
    }
    return s;
  };
  entries.push_back({"big.bin", noise(200 * 1024 + 3), "", false});
  for (int i = 0; i < 300; ++i) entries.push_back({"small/" + std::to_string(i) + ".bin", noise(500 + i), "", i % 2 == 0});
  entries.push_back({"after.bin", noise(70 * 1024), "", true});
  PutPack("packs/window.zip", entries);
  ASSERT_TRUE(eng_->Resource_AddPack("packs/window.zip"));
  for (const PackEntry& e : entries) EXPECT_EQ(Load(e.name), e.data) << e.name;
}

TEST_F(ResourcePackTest, AbsoluteNamesSkipThePacks) {
  Put("same.txt", "from the disk");
  ASSERT_TRUE(eng_->Resource_AddPack("packs/p.zip"));
  EXPECT_EQ(Load("same.txt"), "from the main pack");
  std::string backslashed = dir_ + "same.txt";
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  for (const std::string& name : {dir_ + "same.txt", backslashed})
    EXPECT_EQ(Load(name), "from the disk") << name;
  // A pack entry named like the absolute path changes nothing.
  EXPECT_EQ(Load(dir_ + "a/b/c/Deep.txt"), std::nullopt);
}

TEST_F(ResourcePackTest, AttachingRefusesDuplicatesMissingFilesAndNonZips) {
  Put("packs/text.zip", "this is not a zip archive");
  EXPECT_TRUE(eng_->Resource_AddPack("packs/p.zip"));
  EXPECT_FALSE(eng_->Resource_AddPack("PACKS\\P.ZIP"));
  EXPECT_FALSE(eng_->Resource_AddPack((dir_ + "packs/p.zip").c_str()));
  EXPECT_FALSE(eng_->Resource_AddPack("packs/missing.zip"));
  EXPECT_FALSE(eng_->Resource_AddPack("packs/text.zip"));
  EXPECT_FALSE(eng_->Resource_AddPack("packs"));
  EXPECT_FALSE(eng_->Resource_AddPack("../p.zip"));
  // Removed, it can be attached again.
  eng_->Resource_RemovePack("Packs/P.zip");
  EXPECT_TRUE(eng_->Resource_AddPack("PACKS\\P.ZIP"));
}

// ---- Passwords ----

struct PasswordCase {
  const char* password;  // of the pack; null: none
  const char* name;
  const char* expected;  // null: fails
};

TEST_F(ResourcePackTest, EncryptedEntriesNeedThePacksPassword) {
  // The same names on the disk: a failing match must not fall back to them.
  Put("secret/Key.txt", "from the disk");
  Put("secret/Stored.bin", "from the disk");
  const PasswordCase cases[] = {
      {"pw", "secret/key.txt", "the key text, deflated"},
      {"pw", "secret/stored.bin", "stored and encrypted"},
      {"pw", "same.txt", "from the main pack"},  // plain entries of a pack with a password
      {nullptr, "secret/key.txt", nullptr},
      {nullptr, "secret/stored.bin", nullptr},
      {"", "secret/key.txt", nullptr},
      {"wrong", "secret/key.txt", nullptr},
      {"wrong", "secret/stored.bin", nullptr},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(std::string(c.password ? c.password : "(none)") + " " + c.name);
    eng_->Resource_RemoveAllPacks();
    ASSERT_TRUE(eng_->Resource_AddPack("packs/p.zip", c.password));
    ClearLog();
    const auto got = Load(c.name);
    if (c.expected) {
      EXPECT_EQ(got, c.expected) << ErrorText();
    } else {
      EXPECT_EQ(got, std::nullopt);
      EXPECT_EQ(ErrorText(), std::string("Can't load resource: ") + c.name);
      EXPECT_NE(LogText().find(std::string("Can't load resource: ") + c.name), std::string::npos);
    }
  }
}

// ---- Damaged packs ----

uint32_t Read32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
void Write32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
size_t Find32(const std::string& s, uint32_t signature) {
  for (size_t i = 0; i + 4 <= s.size(); ++i)
    if (Read32(s, i) == signature) return i;
  return std::string::npos;
}

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;

// Sets the uncompressed size of the first entry in both of its headers, so
// that the headers agree with each other and only the data disagrees.
std::string WithUncompressedSize(std::string zip, uint32_t size) {
  Write32(&zip, Find32(zip, kLocalHeader) + 22, size);
  Write32(&zip, Find32(zip, kCentralHeader) + 24, size);
  return zip;
}

enum class Damage { kHugeSize, kLargerSize, kSmallerSize, kFlippedData, kTruncated };

class DamagedPackTest : public ResourceTest, public ::testing::WithParamInterface<const char*> {};

// The same damage to a plain entry and to an encrypted one (whose data this
// code decrypts and inflates itself).
TEST_P(DamagedPackTest, FailsCleanly) {
  const std::string password = GetParam();
  const std::string text(4000, 'z');
  const std::string victim = "victim.txt";
  PutPack("good.zip", {{victim, text + "end", password, true}});
  const std::string good = test::ReadWholeFile(dir_ + "good.zip");
  const uint32_t realSize = Read32(good, Find32(good, kCentralHeader) + 24);
  ASSERT_EQ(realSize, text.size() + 3);
  Put(victim, "from the disk");

  struct DamageCase {
    Damage damage;
    const char* what;
  };
  const DamageCase cases[] = {
      {Damage::kHugeSize, "a size of almost 4 GiB"},
      {Damage::kLargerSize, "a size larger than the data"},
      {Damage::kSmallerSize, "a size smaller than the data"},
      {Damage::kFlippedData, "damaged compressed data"},
      {Damage::kTruncated, "a file cut after the entry's data"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string zip = good;
    switch (c.damage) {
      case Damage::kHugeSize: zip = WithUncompressedSize(zip, 0xFFFFFFF0u); break;
      case Damage::kLargerSize: zip = WithUncompressedSize(zip, realSize + 100); break;
      case Damage::kSmallerSize: zip = WithUncompressedSize(zip, realSize - 3); break;
      case Damage::kFlippedData: {
        const size_t data = Find32(zip, kLocalHeader) + 30 + victim.size();
        for (size_t i = data + 2; i < data + 12; ++i) zip[i] = static_cast<char>(zip[i] ^ 0x5A);
        break;
      }
      case Damage::kTruncated: zip.resize(Find32(zip, kCentralHeader) + 10); break;
    }
    eng_->Resource_RemoveAllPacks();
    test::WriteWholeFile(dir_ + "bad.zip", zip);
    if (c.damage == Damage::kTruncated) {
      // Without its central directory the file is no zip archive at all.
      EXPECT_FALSE(eng_->Resource_AddPack("bad.zip"));
      continue;
    }
    ASSERT_TRUE(eng_->Resource_AddPack("bad.zip", password.c_str()));
    // The entry matches, so its failure ends the search: not the disk's copy.
    EXPECT_EQ(Load(victim), std::nullopt);
    EXPECT_EQ(ErrorText(), "Can't load resource: victim.txt");
  }

  // A pack cut short after it was attached stays open and indexed, so the
  // entry still matches: its read gives the bytes as they were (the archive
  // may still hold them) or fails cleanly, and the disk is not tried.
  eng_->Resource_RemoveAllPacks();
  test::WriteWholeFile(dir_ + "bad.zip", good);
  ASSERT_TRUE(eng_->Resource_AddPack("bad.zip", password.c_str()));
  EXPECT_EQ(Load(victim), text + "end");
  test::WriteWholeFile(dir_ + "bad.zip", good.substr(0, good.size() / 2));
  const auto cut = Load(victim);
  if (cut)
    EXPECT_EQ(*cut, text + "end");
  else
    EXPECT_EQ(ErrorText(), "Can't load resource: victim.txt");
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, DamagedPackTest, ::testing::Values("", "secret"));

}  // namespace
