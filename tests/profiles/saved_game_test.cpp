// The saved game: the golden file both ways, the layout's byte strings, the
// value slots, merged and emptied collections, the filing of sub-location
// entries, damaged and cut files, and the profile's file on disk.
#include "profiles/saved_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/eng.h"
#include "platform/os/files.h"
#include "profiles/game_progress.h"
#include "profiles/profile.h"
#include "profiles/profile_files.h"
#include "profiles/profile_rewards.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// ENG_FIXTURES_DIR has to be defined by the build. The tests that use the golden file check it for
// emptiness where a missing file could otherwise pass as data.
std::string Fixture(const std::string& name) {
  return test::ReadWholeFile(std::string(ENG_FIXTURES_DIR) + "/" + name);
}

// Takes ints so that values such as 0xFF can stand in braces; a list of char would refuse them as
// narrowing. Zero bytes are kept, since the string grows by push_back and not from a C string.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// The record of tests/fixtures/Player.save (tools/make_golden_save.py).
CGameProgress GoldenRecord() {
  // Most number slots get a value of their own, so two slots swapped in the writer or the reader
  // show up as a difference. A new field needs a value here and in the script that makes the
  // fixture, or the golden comparison no longer covers it.
  CGameProgress p;
  p.currentLocationName = "Harbour";
  p.previousLocationName = "Lighthouse";
  p.money = 101;
  p.playerSubLocation[0] = 102;
  p.playerSubLocation[1] = 103;
  p.currentPlayer = 0;
  // A whole number on purpose: playTime loses its fraction in the file, so 104.5 would come back
  // as 104 and the round trip would fail.
  p.playTime = 104.0f;
  p.savedPlayer = 1;
  p.playerSwitchSeen = 5;
  p.tutorialActive = 6;
  p.currentSubLocation = 105;
  // Must be 0 or 1. This slot reads back as a plain flag, so a 2 here would return as 1 and the
  // record would not compare equal.
  p.endLevelSeen = 1;
  p.gameCompleted = 0;
  p.freePlayUnlocked = 1;
  p.mapVisited = 7;
  p.inventoryIntroDone = 1;
  p.match3IntroShown = 0;
  p.match3Mode5IntroShown = 1;
  p.hintCounter = 106;
  p.firstLevelStarted = 8;
  p.flagLists.flagA = 9;
  p.flagLists.flagB = 10;
  p.lastDialogName = "dialog_well";
  p.lastObjectName = "obj_lamp";
  p.lastHintName = "hint_door";
  p.crucibleObtained = 11;
  p.inventoryLocked = 12;

  p.gameTasks[201] = {202, 203};
  p.flagLists.listA = {204, 205};
  p.flagLists.listB = {206};
  p.namedCounters["coins"] = 207;
  // The file holds one list for each of the two players, without their numbers. Reading makes both
  // keys, so player 1 needs an empty list here for the records to match.
  p.notepadPages = {{0, {3, 7}}, {1, {}}};
  p.activatedObjects[208] = {"gate"};
  p.iteratedObjects[209]["wheel"] = {210, 211};
  p.acceptedObjects[212] = {"key"};
  p.match3Numbers = {213};
  p.match3Names = {"gem"};
  p.extrasGroupDocuments = {"<g/>"};
  p.namedFlags = {"met_keeper"};
  p.purchases["lamp_oil"] = 214;
  p.namedFlagsB = {"saw_map"};
  p.seenGlobalMaps = {"Harbour0"};
  // The item list is left empty in the braces below and the rope is added through this reference,
  // which is not used again once games[1] is made.
  TGameProgressEntry& first = p.games[0];
  first = {0, 215, 216, {}, 217, 218, 219};
  TInventoryItem rope;
  rope.name = "rope";
  rope.count = 220;
  rope.shownPercent = 221.0f;
  rope.reservedCount = 222;
  rope.stateIndex = 223;
  rope.value = 224;
  rope.useCount = 225;
  rope.variant = 226;
  first.items.push_back(rope);
  p.games[1] = {1, 227, 228, {}, 229, 230, 231};
  p.usedObjectNames = {"ladder"};
  p.objectFlags["door"] = 13;
  p.score = 232;
  p.achievements["quick_eye"] = 233;
  p.awardedAchievements = {"first_find"};
  p.achievementSources["amulet"] = {"left", "right"};
  p.namedFlagsC = {"bell_rung"};
  p.numberPairs[234] = 235;
  p.resources["Gold"] = {236, 237, 238};
  p.achievementCounters.counts[239] = 240;
  p.achievementCounters.times[241] = 242.0f;
  p.achievementCounters.values[243] = 244;
  p.freePlayMedals[245] = 1;
  p.lockStates[246][247] = 14;

  // The key and subLocation must agree, because the reader files an entry under its own number. 4
  // and 6 are both below 1000, so neither entry is copied down and the record comes back with
  // exactly these two.
  TLocationProgress& quay = p.locations[4];
  quay.gameCaption = "Quay";
  quay.gameDescription = "quay_desc";
  quay.isSubGame = 15;
  quay.valueA = 301;
  quay.valueB = 302;
  quay.valueC = 303;
  quay.sessionValue = 304;
  quay.gameTime = 305;
  quay.timeScale = 306.0f;
  quay.subFlagA = 16;
  quay.subFlagB = 17;
  quay.subLocation = 4;
  quay.currentGame = {{0, 307}, {1, 308}};
  quay.returnGame = {{0, 309}, {1, 310}};
  quay.sceneState = "<s1/>";
  quay.insideState = "<s2/>";
  quay.sceneStateCopy = "<s3/>";
  quay.gameStates[311] = "<g1/>";
  quay.openedGames = {312, 313};
  quay.gameStatesB[314] = "<g2/>";
  quay.gameValues[315] = 316;
  quay.gameValuesB[317] = 318;
  quay.gameValuesC[319] = 320;
  quay.scrollPositions[321] = {322.0f, 323.0f};
  quay.gameValuesD[324] = 325;
  quay.topState = "<t/>";
  quay.progressText = "3/5";
  quay.flagA = 18;
  quay.flagB = 19;
  quay.awardedNames = {"keen"};
  // The key is a pair of name and number, so the same name can be counted separately under another
  // number.
  quay.objectCounters[{"shell", 326}] = 327;
  quay.gameNumbers = {328, 329};
  TLocationProgress& second = p.locations[6];
  second.subLocation = 6;
  // An entry whose game for the current player is -1 is dropped on reading. Game 0 is the smallest
  // change that keeps this otherwise bare entry in the file's round trip.
  second.currentGame[0] = 0;
  return p;
}

// Reads into a fresh record, so nothing is merged with older contents. The reason for a failure is
// not passed on; tests that need it call DecodeSavedGame themselves.
CGameProgress Decoded(const std::string& bytes, bool* ok = nullptr) {
  CGameProgress p;
  std::string why;
  const bool read = DecodeSavedGame(bytes, &p, &why);
  if (ok) *ok = read;
  return p;
}

TEST(SavedGame, TheWriterMakesTheGoldenFileAndReadingGivesTheRecordBack) {
  const std::string golden = Fixture("Player.save");
  ASSERT_FALSE(golden.empty());
  // Compared with bytes made outside the writer. A round trip alone would not notice a slot that
  // the writer and the reader both put in the same wrong place.
  EXPECT_EQ(EncodeSavedGame(GoldenRecord()), golden);
  bool ok = false;
  const CGameProgress read = Decoded(golden, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(read, GoldenRecord());
}

// The layout's own byte strings, each at its place in a written file.
TEST(SavedGame, ValuesAreWrittenAsTheLayoutSpellsThem) {
  // The place of a string is found by encoding a record with and without one change. From the
  // first differing byte the test goes back by back and forward by skip, so no absolute offset has
  // to be kept up to date.
  struct Case {
    const char* what;
    std::function<void(CGameProgress&)> change;
    int back;  // bytes from the first changed one to where the string starts
    int skip;  // bytes from there to the string
    std::string expected;
  };
  auto withLocation = [](CGameProgress& p) {
    p.locations[2].subLocation = 2;
  };
  // Why the offsets differ: for the notepad the first changed byte is already the count, 0 to 2.
  // For the resource it is the collection's count, so 4 skips to the name's length. For
  // currentGame the count of 2 stays the same and -1 turns into 5 behind it, so 4 goes back to the
  // count.
  const Case cases[] = {
      {"notepad pages 3 and 7 for player 0, none for player 1",
       [](CGameProgress& p) { p.notepadPages[0] = {3, 7}; }, 0, 0,
       Bytes({2, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0})},
      {"a resource of a four-byte name with 5, 9 and 0",
       [](CGameProgress& p) { p.resources["Mood"] = {5, 9, 0}; }, 0, 4,
       Bytes({4, 0, 0, 0}) + "Mood" + Bytes({5, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0})},
      {"currentGame 5 and -1",
       [](CGameProgress& p) { p.locations[2].currentGame[0] = 5; }, 4, 0,
       Bytes({2, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGameProgress before;
    before.currentLocationName = "Harbour";
    withLocation(before);
    // Both records start equal, so the first difference between the two files comes from the
    // change under test.
    CGameProgress after = before;
    c.change(after);
    const std::string a = EncodeSavedGame(before), b = EncodeSavedGame(after);
    size_t diff = 0;
    while (diff < a.size() && diff < b.size() && a[diff] == b[diff]) ++diff;
    // Fails when the change never reached the file: two equal files would leave diff at the end of
    // both.
    ASSERT_LT(diff, b.size());
    EXPECT_EQ(b.substr(diff - c.back + c.skip, c.expected.size()), c.expected);
  }
  const std::string file = EncodeSavedGame(GoldenRecord());
  // A four-byte length of 3, low byte first, followed by the three characters. The damaged-file
  // test below relies on these seven bytes when it works out its offsets.
  EXPECT_EQ(file.substr(0, 7), Bytes({3, 0, 0, 0, '9', '.', '3'})) << "a complete file's header";
}

TEST(SavedGame, FloatsAreCutTowardZeroAndFlagSlotsReadBackZeroOrOne) {
  struct Case {
    float playTime;
    float expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 3.9 and -3.9 give 3 and -3, so the cut goes toward zero and not down to -4. NaN and numbers
  // outside the int range have no defined conversion in C++, so the writer has to settle them
  // first: NaN becomes 0 and 1e20 ends at the largest int. As a float, 2147483647 is rounded to
  // 2147483648, on both sides of the comparison.
  for (const Case& c : {Case{3.9f, 3.0f}, Case{-3.9f, -3.0f}, Case{12.75f, 12.0f}, Case{nan, 0.0f},
                        Case{1e20f, 2147483647.0f}, Case{-1e20f, -2147483648.0f}}) {
    SCOPED_TRACE(c.playTime);
    CGameProgress p = GoldenRecord();
    p.playTime = c.playTime;
    EXPECT_EQ(Decoded(EncodeSavedGame(p)).playTime, c.expected);
  }
  CGameProgress p = GoldenRecord();
  // The same value 2 goes into both kinds of slot: the byte keeps it, the flag32 reduces it to 1.
  p.mapVisited = 2;    // a byte slot
  p.endLevelSeen = 2;  // a flag32 slot
  const CGameProgress read = Decoded(EncodeSavedGame(p));
  EXPECT_EQ(read.mapVisited, 2);
  EXPECT_EQ(read.endLevelSeen, 1);
}

TEST(SavedGame, LongTextsComeBackWhole) {
  // Lengths at 4096, one past it and at twice that, where reading in blocks of that size would
  // lose or repeat characters.
  for (size_t size : {4096u, 4097u, 8192u}) {
    SCOPED_TRACE(size);
    CGameProgress p = GoldenRecord();
    p.lastHintName.assign(size, 'h');
    // A different last character shows whether the end of the text itself arrived, not just the
    // right number of characters.
    p.lastHintName.back() = 'z';
    bool ok = false;
    const CGameProgress read = Decoded(EncodeSavedGame(p), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(read.lastHintName, p.lastHintName);
    // Comparing the whole record also proves that the fields after the long text are still read
    // from their right places.
    EXPECT_EQ(read, p);
  }
}

TEST(SavedGame, SomeCollectionsMergeIntoTheRecordAndOthersAreEmptiedFirst) {
  // Both sides hold "same" with different values, 9 in the file and 1 in the record, so the result
  // tells which side wins. "kept" and "old" are only in the record and show whether a collection
  // was emptied before reading.
  CGameProgress file = GoldenRecord();
  file.achievements = {{"same", 9}};
  file.purchases = {{"same", 9}};
  file.namedFlags = {"new"};
  file.match3Names = {"new"};
  file.freePlayMedals = {{1, 2}};
  CGameProgress held;
  held.achievements = {{"same", 1}, {"kept", 1}};
  held.purchases = {{"same", 1}, {"kept", 1}};
  held.namedFlags = {"old"};
  held.match3Names = {"old"};
  held.freePlayMedals = {{5, 0}};
  std::string why;
  ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(file), &held, &why)) << why;
  // Inserting into a map leaves an existing key alone, so the record's 1 survives the file's 9.
  // For purchases the file's 9 replaces it. Changing one way of filling for the other would change
  // what a load does to a record already in use.
  EXPECT_EQ(held.achievements, (std::map<std::string, int>{{"kept", 1}, {"same", 1}})) << "by insertion";
  EXPECT_EQ(held.purchases, (std::map<std::string, int>{{"kept", 1}, {"same", 9}})) << "by assignment";
  EXPECT_EQ(held.namedFlags, (std::set<std::string>{"new", "old"}));
  // Emptied first: "old" is gone, while the set above keeps it. The medals likewise lose key 5.
  EXPECT_EQ(held.match3Names, std::vector<std::string>{"new"});
  EXPECT_EQ(held.freePlayMedals, (std::map<int, int>{{1, 2}}));
}

TEST(SavedGame, AFlyingItemIsSavedAsHeldAndTheLiveItemIsLeftAlone) {
  CGameProgress p = GoldenRecord();
  TInventoryItem& live = p.games[0].items[0];
  live.count = 2;
  // One piece is still on its way to the inventory. The file counts it as arrived, 2 + 1 = 3, with
  // nothing pending, so a load in the middle of the flight does not lose it.
  live.pendingCount = 1;
  const std::string file = EncodeSavedGame(p);
  // The sum may only be made in what is written. If encoding changed the live item, the piece
  // would be counted again when its flight ends.
  EXPECT_EQ(live.count, 2);
  EXPECT_EQ(live.pendingCount, 1);
  // Copied by value, because the decoded record is a temporary that is gone after this statement.
  const TInventoryItem read = Decoded(file).games[0].items[0];
  EXPECT_EQ(read.count, 3);
  EXPECT_EQ(read.pendingCount, 0);
}

// Entries are filed under their own number; some go a second time under the
// number less 1000 or 10000.
TEST(SavedGame, SubLocationEntriesAreFiledByTheirNumberAndCopiedDown) {
  struct Entry {
    int subLocation;
    uint8_t isSubGame;
    int game;  // player 0's
  };
  // held is what the record has before the read and file is what is read into it. The two flags
  // are global state and not arguments of DecodeSavedGame, so each case sets its own.
  struct Case {
    const char* what;
    std::vector<Entry> held;  // already in the record
    std::vector<Entry> file;
    unsigned char firstFlag, secondFlag;
    std::map<int, int> expected;  // key to player 0's game (-1 for a made-up entry)
  };
  // The rules the cases trace: an ordinary entry from 1000 up is copied to its number less 1000, a
  // sub-game from 10000 up to its number less 10000. So 1003 and 10003 both lead to 3, while a
  // sub-game 1003 matches neither rule. 2003 would lead to 1003 and 20003 to 10003, which are
  // companion numbers themselves, so no copy is made.
  const Case cases[] = {
      {"-1 is never filed", {}, {{-1, 0, 2}, {5, 0, 3}}, 0, 0, {{5, 3}}},
      {"a game of -1 for the player is dropped", {}, {{5, 0, -1}}, 0, 0, {}},
      {"1003 copied to a missing 3", {}, {{1003, 0, 4}}, 0, 0, {{3, 4}, {1003, 4}}},
      {"1003 copied over a 3 that is no sub-game", {{3, 0, 1}}, {{1003, 0, 4}}, 0, 0, {{3, 4}, {1003, 4}}},
      {"1003 not copied over a sub-game 3", {{3, 1, 1}}, {{1003, 0, 4}}, 0, 0, {{3, 1}, {1003, 4}}},
      {"... unless the first flag is up", {{3, 1, 1}}, {{1003, 0, 4}}, 1, 0, {{3, 4}, {1003, 4}}},
      {"10003 with the second flag down leaves a fresh 3", {}, {{10003, 1, 4}}, 0, 0, {{3, -1}, {10003, 4}}},
      {"10003 with the second flag up is copied", {}, {{10003, 1, 4}}, 0, 1, {{3, 4}, {10003, 4}}},
      {"999 and a sub-game 1003 are filed once", {}, {{999, 0, 4}, {1003, 1, 5}}, 0, 0, {{999, 4}, {1003, 5}}},
      // A copy that is a companion number itself would be copied again at
      // every load and save.
      {"2003 and a sub-game 20003 are filed once", {}, {{2003, 0, 4}, {20003, 1, 5}}, 0, 1,
       {{2003, 4}, {20003, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The map key and the entry's own number are set together, since the reader goes by the
    // number. Player 1's game stays at its default.
    auto fill = [](CGameProgress& p, const std::vector<Entry>& entries) {
      for (const Entry& e : entries) {
        TLocationProgress& l = p.locations[e.subLocation];
        l.subLocation = e.subLocation;
        l.isSubGame = e.isSubGame;
        l.currentGame[0] = e.game;
      }
    };
    CGameProgress file;
    file.currentLocationName = "Harbour";
    fill(file, c.file);
    CGameProgress read;
    fill(read, c.held);
    GameContext().Reset();
    // Set after the reset, so that the reset cannot undo them, and before the decoding that
    // depends on them.
    FirstLocationCopyFlag = c.firstFlag;
    SecondLocationCopyFlag = c.secondFlag;
    std::string why;
    // read already holds the case's entries. Locations are merged and not emptied first, which is
    // why a held sub-game 3 can survive the file's 1003.
    ASSERT_TRUE(DecodeSavedGame(EncodeSavedGame(file), &read, &why)) << why;
    std::map<int, int> got;
    for (const auto& [key, entry] : read.locations) {
      // A copy must carry its new number: the 3 made from 1003 says 3. With the old number it
      // would be filed under 1003 at the next load.
      EXPECT_EQ(entry.subLocation, key);
      // at() throws when player 0 has no value, so a made-up entry must hold an explicit -1.
      got[key] = entry.currentGame.at(0);
    }
    EXPECT_EQ(got, c.expected);
    GameContext().Reset();
  }
  // A made-up entry, written by a later save, is dropped when read again.
  CGameProgress file;
  file.currentLocationName = "Harbour";
  // Only the number is set, so the game stays at -1, just as in the fresh 3 of the 10003 case.
  file.locations[3].subLocation = 3;
  EXPECT_TRUE(Decoded(EncodeSavedGame(file)).locations.empty());
}

TEST(SavedGame, ADamagedFileChangesNothing) {
  const std::string golden = Fixture("Player.save");
  // With an empty fixture the loop over the cuts would run no times and the edits below would
  // reach past the end.
  ASSERT_FALSE(golden.empty());
  CGameProgress held;
  // Something to lose in both a set and the locations. The reader must not touch the record until
  // the whole file has proved readable, or an early cut would leave it half filled.
  held.namedFlags = {"held"};
  held.locations[9].subLocation = 9;
  const CGameProgress before = held;
  std::string why;
  // Tries each length from nothing to one byte short of the whole. The full length is left out
  // because it reads well.
  for (size_t cut = 0; cut < golden.size(); ++cut) {
    ASSERT_FALSE(DecodeSavedGame(std::string_view(golden).substr(0, cut), &held, &why)) << cut;
    ASSERT_EQ(held, before) << cut;
  }
  std::string blank = golden;
  // Bytes 4 to 6 are the header's characters after their length. Blanks there mark a file whose
  // writing was not completed, and this gets a message of its own.
  blank.replace(4, 3, "   ");
  EXPECT_FALSE(DecodeSavedGame(blank, &held, &why));
  EXPECT_EQ(why, "its writing never finished");
  std::string foreign = golden;
  foreign[6] = '4';
  EXPECT_FALSE(DecodeSavedGame(foreign, &held, &why));
  // A length or count beyond the bytes left.
  CGameProgress noEntries = GoldenRecord();
  // Without locations the file ends in their count, a four-byte 0, so its size less 4 is where the
  // count stands in the golden file too. This holds as long as the locations are the last thing
  // written.
  noEntries.locations.clear();
  const size_t entriesCount = EncodeSavedGame(noEntries).size() - 4;
  std::string many = golden;
  // Low byte first this is 16777216 entries, far more than the bytes left could hold. The count
  // has to be refused before any space is set aside for it.
  many.replace(entriesCount, 4, Bytes({0, 0, 0, 1}));
  EXPECT_FALSE(DecodeSavedGame(many, &held, &why));
  EXPECT_EQ(why, "a count is larger than the rest of the file can hold");
  std::string huge = golden;
  // Offset 7 is right behind the header, and the bytes make 2147483647, the largest positive int.
  huge.replace(7, 4, Bytes({0xFF, 0xFF, 0xFF, 0x7F}));  // currentLocationName's length
  EXPECT_FALSE(DecodeSavedGame(huge, &held, &why));
  EXPECT_EQ(why, "a text is longer than the rest of the file");
  // The sum below: 7 header bytes and a length of 4 make 11, then 7 for "Harbour", 4 for the next
  // length, 10 for "Lighthouse" and 12 for three ints, 44 in all. That is the low byte of
  // currentPlayer, which turns from 0 into 2.
  std::string player = golden;
  // currentPlayer follows the name, the previous name, money and two sub-locations.
  player[11 + 7 + 4 + 10 + 12] = 2;
  EXPECT_FALSE(DecodeSavedGame(player, &held, &why));
  EXPECT_EQ(why, "the current player is neither 0 nor 1");
  EXPECT_EQ(held, before);
}

// ---- The profile's file ----

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataHome.emplace("saved_game_" + test::CurrentTestFileStem());
    root = dataHome->Root();
    // The parameters are global and shared with other tests, so the whole set is kept here and put
    // back in TearDown.
    savedParams = GetGameParams();
    GetGameParams().publisher = "";
    GetGameParams().company = "";
    GetGameParams().game_tech_name = "demo";
    GameContext().Reset();
    profile.name = L"Anna";
    folder = root + "demo/Profiles/Anna/";
    path = folder + "Anna.save";
  }
  void TearDown() override {
    // A hook may refer to the locals of a finished test, so it must be gone before another test
    // writes a file.
    plat::SetWriteStepHook({});
    GameContext().Reset();
    GetGameParams() = savedParams;
    dataHome.reset();
  }

  std::string root, folder, path;
  // Optional because it needs the test's name and is made only in SetUp; the reset in TearDown
  // ends it before the members are destroyed.
  std::optional<test::ScopedDataHome> dataHome;
  TGameParams savedParams;
  CProfile profile;
};

TEST_F(SaveFileTest, AWrittenSaveReadsBackAndTheScoreFollowsOnlyThen) {
  // A leftover score that loading has to clear when there is no file.
  profile.totalScore = 40;
  EXPECT_FALSE(profile.LoadSave()) << "nothing saved yet";
  EXPECT_EQ(profile.totalScore, 0) << "a player who has not played shows 0";
  // A missing save is not a damaged one, so nothing is set aside for it.
  EXPECT_FALSE(fs::exists(folder + "damaged"));

  profile.progress = GoldenRecord();
  NoSaveFlag = true;
  EXPECT_FALSE(profile.WriteSave());
  EXPECT_FALSE(profile.SerializeSave(false));
  EXPECT_FALSE(fs::exists(path)) << "free play writes nothing";
  NoSaveFlag = false;
  // The empty location name stands for a game not begun, and WriteSave refuses it even with every
  // other field filled.
  profile.progress.currentLocationName.clear();
  EXPECT_FALSE(profile.WriteSave());
  EXPECT_FALSE(fs::exists(path)) << "nothing played, nothing written";

  profile.progress = GoldenRecord();
  ASSERT_TRUE(profile.WriteSave());
  EXPECT_EQ(test::ReadWholeFile(path), Fixture("Player.save"));
  // totalScore takes the record's score, 232, once the write has succeeded.
  EXPECT_EQ(profile.totalScore, 232);
  EXPECT_TRUE(fs::is_regular_file(folder + "Anna.prf"));

  // A new profile with only the name set, so all it shows must have come from the file.
  CProfile again;
  again.name = L"Anna";
  ASSERT_TRUE(again.LoadSave());
  EXPECT_EQ(again.progress, GoldenRecord());
  EXPECT_EQ(again.totalScore, 232);

  // The empty location name leaves the written file as it was.
  profile.progress.currentLocationName.clear();
  // A refused write must not move the shown score; if it did, totalScore would be 7 below.
  profile.progress.score = 7;
  EXPECT_FALSE(profile.WriteSave());
  EXPECT_EQ(test::ReadWholeFile(path), Fixture("Player.save"));
  EXPECT_EQ(profile.totalScore, 232);
}

TEST_F(SaveFileTest, ADamagedSaveIsReportedAndSetAside) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::string golden = Fixture("Player.save");
  const Case cases[] = {
      {"cut short", [&] { test::WriteWholeFile(path, golden.substr(0, golden.size() / 2)); }},
      {"blank header", [&] { test::WriteWholeFile(path, Bytes({3, 0, 0, 0, ' ', ' ', ' '})); }},
      {"empty", [&] { test::WriteWholeFile(path, ""); }},
      {"over 64 MiB",
       [&] {
         test::WriteWholeFile(path, golden);
         // One byte over the cap. The file still begins as a good save, so its start gives no sign
         // of trouble.
         fs::resize_file(path, kSaveFileCap + 1);
       }},
  };
  // Each damaged save is kept beside the earlier ones, under a numbered name.
  const char* const copies[] = {"Anna.save", "Anna.2.save", "Anna.3.save", "Anna.4.save"};
  // Removes an earlier "damaged" folder as well, so the numbering of the copies starts from the
  // plain name.
  fs::remove_all(folder);
  fs::create_directories(folder);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // Taken before loading, because LoadSave moves the file away from this path.
    const auto size = fs::file_size(path);
    // The record is given something to keep and the score something to lose: a damaged save leaves
    // the first alone and sets the second to 0.
    profile.progress = CGameProgress{};
    profile.progress.namedFlags = {"held"};
    profile.totalScore = 5;
    const CGameProgress before = profile.progress;
    EXPECT_FALSE(profile.LoadSave());
    EXPECT_EQ(profile.progress, before);
    EXPECT_EQ(profile.totalScore, 0);
    EXPECT_FALSE(fs::exists(path));
    const std::string copy = folder + "damaged/" + copies[n++];
    ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
    // The same size shows that the save was set aside whole, even the empty one and the one over
    // the cap.
    EXPECT_EQ(fs::file_size(copy), size);
  }
  EXPECT_EQ(fs::file_size(folder + "damaged/Anna.save"), golden.size() / 2) << "the first copy stays";
}

// Every step of the one writer failing or stopping: the old file stays (or
// the new one is already whole), and the score does not move.
TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileAndTheScore) {
  using plat::StepOutcome;
  using plat::WriteStep;
  CProfile old;
  old.name = L"Anna";
  old.progress = GoldenRecord();
  old.progress.currentLocationName = "Old";
  ASSERT_TRUE(old.WriteSave());
  const std::string oldFile = test::ReadWholeFile(path);
  profile.progress = GoldenRecord();
  // Differs from the totalScore of 1 set in the loop, so a score taken over too early would show
  // as 999.
  profile.progress.score = 999;
  const std::string newFile = EncodeSavedGame(profile.progress);
  // The log says which contents the file holds after the failure.
  ENG* eng = CreateEngine(ENG_VERSION);
  const std::string log = test::MakeTempFolder("saved_game_failed_write") + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, log.c_str());
  for (WriteStep step : {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Close, WriteStep::Rename,
                         WriteStep::FolderSync}) {
    for (StepOutcome outcome : {StepOutcome::Fail, StepOutcome::Stop}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(step) << "/" << static_cast<int>(outcome));
      // Put back for each of the twelve cases, since a failure at FolderSync leaves the new
      // contents under this name.
      test::WriteWholeFile(path, oldFile);
      profile.totalScore = 1;
      // The log keeps growing, so only what is added after this point belongs to the case.
      const size_t logged = test::ReadWholeFile(log).size();
      // Just the chosen step gets the outcome; the steps before it really run, so the file is in
      // the state a true failure there would leave. The hook holds references to the loop's
      // variables and is taken off again right after the write.
      plat::SetWriteStepHook([&](WriteStep s, int) { return s == step ? outcome : StepOutcome::Go; });
      EXPECT_FALSE(profile.WriteSave());
      plat::SetWriteStepHook({});
      EXPECT_EQ(profile.totalScore, 1);
      // The folder is synced after the rename, so the new file already has its name, yet WriteSave
      // still reports failure and the score stays.
      const bool renamed = step == WriteStep::FolderSync;
      EXPECT_EQ(test::ReadWholeFile(path), renamed ? newFile : oldFile);
      const std::string said = test::ReadWholeFile(log).substr(logged);
      // Both sentences are looked for, one present and one absent, so a log that claims both or
      // neither fails.
      EXPECT_NE(said.find(renamed ? "holds its new contents" : "keeps its old contents"), std::string::npos) << said;
      EXPECT_EQ(said.find(renamed ? "keeps its old contents" : "holds its new contents"), std::string::npos) << said;
      // A write that was stopped may leave its unfinished file behind, which must not be there for
      // the next case.
      RemoveWriteLeftovers(folder);
    }
  }
  eng->System_SetStateString(STRING_LOG_FILE, nullptr);
  eng->System_Release();
}

// Notes the name of each profile whose rewards are loaded, so a test can tell both whether and for
// whom it happened.
class CountingRewards : public IProfileRewards {
 public:
  void LoadFromProfile(CProfile& profile) override { loaded.push_back(profile.name); }
  std::vector<std::wstring> loaded;
};

TEST_F(SaveFileTest, TheBonusContentFollowsOnlyTheCurrentPlayersSave) {
  CountingRewards rewards;
  // The pointer leads to a local object, so it has to be taken back with nullptr before the test
  // returns.
  SetProfileRewards(&rewards);
  GetGameParams().default_player_name = "Anna";
  GetProfileManager().Init();
  ASSERT_NE(GetProfileManager().GetCurrentProfile(), nullptr);
  // Anna has to stay the current player after this; the two loads below are told apart by that
  // alone.
  ASSERT_TRUE(GetProfileManager().CreateProfile(L"Bert", ""));
  for (const wchar_t* name : {L"Anna", L"Bert"}) {
    // The files are written through separate profile objects, so the manager's own profiles still
    // have their saves to load.
    CProfile writer;
    writer.name = name;
    writer.progress = GoldenRecord();  // with a group document
    ASSERT_TRUE(writer.WriteSave());
  }
  // Starting the manager and creating players may already have called the rewards; only the loads
  // below are to count.
  rewards.loaded.clear();
  // The load itself succeeds for Bert. Only the bonus content is held back, because it is shared
  // and must stay with the current player.
  ASSERT_TRUE(GetProfileManager().FindProfile(L"Bert")->LoadSave());
  EXPECT_TRUE(rewards.loaded.empty());
  ASSERT_TRUE(GetProfileManager().GetCurrentProfile()->LoadSave());
  EXPECT_EQ(rewards.loaded, std::vector<std::wstring>{L"Anna"});
  SetProfileRewards(nullptr);
}

}  // namespace
