// Storing a game's progress with a fake game mode and controller, and the
// mini-games mode's level save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "profiles/profile.h"
#include "profiles/profile_rewards.h"
#include "profiles/progress_store.h"
#include "profiles/saved_game.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/scene_document.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// Stores a game's progress into a profile through two fakes and checks the record that comes out,
// in memory and on disk. FakeMode answers for the running game and FakePlay for the controller;
// SetProfilePlay installs the latter, which hands out the former. StoreGameProgress then gathers
// their answers with the location, sub-location and game records into the entry of the
// sub-location. The fakes give different numbers for different questions, so a swapped field
// shows. The last test covers the level save, a separate file with its own byte layout.
class FakeMode : public IStoredGameMode {
 public:
  std::set<std::string> GameAwards() override { return awards; }
  std::map<std::string, int> FoundCounts() override { return foundCounts; }
  int QuickFindCount() override { return 11; }
  int AutoFoundCount() override { return 12; }
  int SavedNumber() override { return savedNumber; }
  int SavedNumberB() override { return 77; }
  void SetSavedNumber(int value) override { savedNumber = value; }
  std::map<int, int> NumberTable() override { return {{100, 1}}; }
  std::map<int, int> NumberTableB() override { return {{200, 2}}; }
  std::map<int, int> NumberTableC() override { return {{300, 3}}; }
  bool ControllerFlag() override { return true; }
  std::string GetProgressText() override { return "2/9"; }
  bool RendersWorldObjects() override { return rendersWorld; }
  // The three save calls leave different texts, the bare scene, the scene with +state, and inside,
  // so a test can tell which of them filled a field.
  void SaveToRecord(TLocationProgress& record) override {
    record.sceneState = scene;
    record.sceneStateCopy = scene;
  }
  bool SaveStateToRecord(TLocationProgress& record) override {
    record.sceneState = scene + "+state";
    return true;
  }
  bool SaveInsideToRecord(TLocationProgress& record) override {
    record.insideState = "inside";
    return true;
  }

  std::set<std::string> awards{"sharp_eye"};
  // The game's number is 3, so shell's count matches it and coin's 4 doesn't.
  std::map<std::string, int> foundCounts{{"shell", 3}, {"coin", 4}};
  int savedNumber = 13;
  bool rendersWorld = true;
  std::string scene = "<scene/>";
};

// mode may be null, which stands for a game with no mode behind it; such a store must leave
// nothing.
class FakePlay : public IProfilePlay {
 public:
  IStoredGameMode* GameModeOf(const TGame&) override { return mode; }
  bool IsEndingLevel() override { return endingLevel; }
  bool IsMiniWindowOpen() override { return miniWindow; }
  int SessionValue() override { return 42; }
  std::pair<float, float> ScrollOffset() override { return {5.0f, 6.0f}; }
  std::set<int> GameNumbersOf(const TGame&) override { return {8, 9}; }
  std::string GetPreviousLevelName(const std::string& level) override { return level + "_before"; }

  IStoredGameMode* mode = nullptr;
  bool endingLevel = false;
  bool miniWindow = false;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataHome.emplace("progress_store_" + test::CurrentTestFileStem());
    root = dataHome->Root();
    savedParams = GetGameParams();
    GetGameParams().publisher = "";
    GetGameParams().company = "";
    GetGameParams().game_tech_name = "demo";
    GameContext().Reset();
    play.mode = &mode;
    SetProfilePlay(&play);
    profile.name = L"Anna";
    folder = root + "demo/Profiles/Anna/";

    location.TechName = "Harbour";
    TPlayerBlockDesc block;
    block.player_index = 0;
    block.game_time = 321;
    location.Players_Desc_Blocks.push_back(block);
    // The entry's key in progress.locations is this number, not the game's, which is why Entry()
    // looks up 3 even after a test gives the game number 7.
    sub.n = 3;
    sub.playFlags[1] = true;
    game.n = 3;  // 3 is free as a state key for the return-game case
    game.game_time = 600;
    game.game_capiton = "Quay";
    game.game_name_desc_global = "quay_desc";
    game.descTimer = 250.0f;
  }
  void TearDown() override {
    // The registry holds a plain pointer to a fixture member, so it's cleared before the fixture
    // goes away.
    SetProfilePlay(nullptr);
    GameContext().Reset();
    GetGameParams() = savedParams;
    dataHome.reset();
  }
  void Store(bool inside = false) { profile.StoreGameProgress(&location, &sub, &game, inside); }
  // at() throws when the entry is missing, where operator[] would quietly make an empty one.
  const TLocationProgress& Entry() { return profile.progress.locations.at(3); }

  std::string root, folder;
  std::optional<test::ScopedDataHome> dataHome;
  TGameParams savedParams;
  FakeMode mode;
  FakePlay play;
  CProfile profile;
  TLocation location;
  TSubLocation sub;
  TGame game;
};

TEST_F(StoreTest, AGameBecomesItsSubLocationsEntryAndTheSaveIsWritten) {
  Store();
  const TLocationProgress& e = Entry();
  EXPECT_EQ(e.subLocation, 3);
  EXPECT_EQ(e.currentGame, (std::map<int, int>{{0, 3}, {1, -1}}));
  EXPECT_EQ(e.subFlagA, 0);
  EXPECT_EQ(e.subFlagB, 1);
  EXPECT_EQ(e.gameTime, 600);
  EXPECT_EQ(e.sessionValue, 42);
  EXPECT_EQ(e.gameCaption, "Quay");
  EXPECT_EQ(e.gameDescription, "quay_desc");
  EXPECT_EQ(e.timeScale, 250.0f);
  EXPECT_EQ(e.gameNumbers, (std::set<int>{8, 9}));
  EXPECT_EQ(e.valueA, 11);
  EXPECT_EQ(e.valueB, 12);
  EXPECT_EQ(e.valueC, 13);
  EXPECT_EQ(e.progressText, "2/9");
  EXPECT_EQ(e.awardedNames, std::set<std::string>{"sharp_eye"});
  EXPECT_EQ(e.flagB, 1);
  EXPECT_EQ(e.objectCounters, (std::map<std::pair<std::string, int>, int>{{{"shell", 3}, 3}, {{"", 3}, 42}}))
      << "only the types whose count equals the game's number, and the game's own points";
  EXPECT_EQ(e.insideState, "<scene/>") << "a mode that draws world objects";
  EXPECT_EQ(e.gameStates, (std::map<int, std::string>{{3, "<scene/>"}}));
  EXPECT_EQ(e.gameStatesB, (std::map<int, std::string>{{3, "<scene/>+state"}}));
  // Two sources meet here: the saved number 13 under the game's own number 3, and the mode's
  // NumberTable with {100, 1}.
  EXPECT_EQ(e.gameValues, (std::map<int, int>{{3, 13}, {100, 1}}));
  EXPECT_EQ(e.gameValuesB, (std::map<int, int>{{200, 2}}));
  EXPECT_EQ(e.gameValuesC, (std::map<int, int>{{300, 3}}));
  EXPECT_EQ(e.scrollPositions.at(3), std::make_pair(5.0f, 6.0f));
  EXPECT_EQ(profile.progress.games.at(0).timeLeft, 321);
  EXPECT_EQ(profile.progress.currentLocationName, "Harbour");
  EXPECT_EQ(profile.progress.previousLocationName, "Harbour_before");
  EXPECT_TRUE(profile.progress.achievements.empty()) << "no level is ending";

  // A second profile that shares just the name has to get the entry from the file, which proves it
  // was written.
  CProfile read;
  read.name = L"Anna";
  ASSERT_TRUE(read.LoadSave());
  EXPECT_EQ(read.progress.locations.at(3).gameStates.at(3), "<scene/>");
}

TEST_F(StoreTest, FreePlayAndMissingPiecesStoreNothing) {
  NoSaveFlag = true;
  Store();
  // Cleared at once, so that the next calls are refused for their own missing piece: the
  // sub-location, the game, then the mode.
  NoSaveFlag = false;
  profile.StoreGameProgress(&location, nullptr, &game, false);
  profile.StoreGameProgress(&location, &sub, nullptr, false);
  play.mode = nullptr;
  Store();
  EXPECT_TRUE(profile.progress.locations.empty());
  EXPECT_EQ(profile.progress.score, 0);
  EXPECT_TRUE(profile.progress.currentLocationName.empty());
  EXPECT_FALSE(fs::exists(folder + "Anna.save"));
}

TEST_F(StoreTest, StoringTwiceKeepsWhatThePreviousEntryCarries) {
  CurrentPlayer = 1;
  Store();
  TLocationProgress& first = profile.progress.locations.at(3);
  // These values come from no fake, so finding them after the second store means they were carried
  // over from the earlier entry.
  first.returnGame[1] = 5;
  first.openedGames = {4};
  first.topState = "<top/>";
  first.gameValuesD[1] = 2;
  // The first store ran as player 1. That player's slot reads -1 after a store as player 0, so
  // currentGame is replaced and not merged.
  CurrentPlayer = 0;
  mode.scene = "<later/>";
  Store(true);
  const TLocationProgress& e = Entry();
  EXPECT_EQ(e.currentGame, (std::map<int, int>{{0, 3}, {1, -1}})) << "rebuilt for player 0";
  EXPECT_EQ(e.returnGame.at(1), 5);
  EXPECT_EQ(e.openedGames, std::set<int>{4});
  EXPECT_EQ(e.gameValuesD.at(1), 2);
  EXPECT_EQ(e.topState, "<top/>");
  EXPECT_EQ(e.gameStates.at(3), "<later/>");
  EXPECT_EQ(e.insideState, "<later/>") << "the world-drawing mode's scene, not the inside call";
}

// The record's flags start clear at each load of the location, the entry's
// come from the saved game: a store sets what either holds.
TEST_F(StoreTest, AFinishedSubLocationStaysFinishedWhateverTheRecordsFlagsSay) {
  struct Case {
    bool recordA, recordB;
    uint8_t savedA, savedB;
  };
  // The result is the OR of both sides: with recordB and savedA set, the second case ends with
  // both flags at 1. The last case shows that a store sets neither flag by itself.
  for (const Case& c : {Case{false, false, 1, 1}, Case{false, true, 1, 0}, Case{true, false, 0, 1},
                        Case{false, false, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.recordA << c.recordB << int{c.savedA} << int{c.savedB});
    profile.progress.locations.clear();
    profile.progress.locations[3].subFlagA = c.savedA;
    profile.progress.locations[3].subFlagB = c.savedB;
    sub.playFlags[0] = c.recordA;
    sub.playFlags[1] = c.recordB;
    Store();
    EXPECT_EQ(Entry().subFlagA, c.recordA || c.savedA ? 1 : 0);
    EXPECT_EQ(Entry().subFlagB, c.recordB || c.savedB ? 1 : 0);
  }
}

TEST_F(StoreTest, ASubGameKeepsItsOwnSceneAndTheStateKeyCanBeTheReturnGame) {
  mode.rendersWorld = false;
  Store();
  // This store runs with the second scene, yet sceneState still reads the first; the same text
  // arrives as soon as sub_game is set.
  mode.scene = "<second/>";
  Store();
  EXPECT_EQ(Entry().sceneState, "<scene/>") << "not a sub-game: the previous scene is carried";
  game.sub_game = true;
  Store();
  EXPECT_EQ(Entry().sceneState, "<second/>") << "a sub-game's own scene";
  EXPECT_EQ(Entry().isSubGame, 1);

  // The sub-location number stays 3, so the same entry is used. With the parameter below switched
  // on, the two state texts go under return_to_game_n, 3, while the saved number and scroll
  // position stay under the game's own 7.
  game.sub_game = false;
  game.n = 7;
  game.return_to_game_n = 3;
  GetGameParams().HACK_Quillmoor_1 = true;
  mode.scene = "<returned/>";
  Store();
  EXPECT_EQ(Entry().gameStates.at(3), "<returned/>");
  EXPECT_EQ(Entry().gameStatesB.at(3), "<returned/>+state");
  EXPECT_EQ(Entry().gameStates.count(7), 0u);
  EXPECT_EQ(Entry().gameValues.at(7), 13);
  EXPECT_EQ(Entry().scrollPositions.count(7), 1u);
}

TEST_F(StoreTest, AnOpenMiniWindowTakesTheSecondSavedNumber) {
  // The 77 of SavedNumberB takes the place of 13 both in valueC and under the game's key.
  play.miniWindow = true;
  Store();
  EXPECT_EQ(Entry().valueC, 77);
  EXPECT_EQ(Entry().gameValues.at(3), 77);
}

class CountedAwards : public IProfileRewards {
 public:
  // The 9 for other names is a tripwire: were held counted again, its 1 would turn into 9.
  int GetReceivedCount(const std::string& name) override { return name == "sharp_eye" ? 4 : 9; }
};

TEST_F(StoreTest, AnEndingLevelRecordsItsAwardsOnce) {
  CountedAwards rewards;
  SetProfileRewards(&rewards);
  mode.awards = {"sharp_eye", "held"};
  profile.progress.achievements["held"] = 1;
  Store();
  EXPECT_EQ(profile.progress.achievements.count("sharp_eye"), 0u) << "only while a level ends";
  play.endingLevel = true;
  Store();
  EXPECT_EQ(profile.progress.achievements, (std::map<std::string, int>{{"held", 1}, {"sharp_eye", 4}}));
  SetProfileRewards(nullptr);
}

// Low byte first: 0x01020304 becomes the bytes 04 03 02 01.
std::string Le32(uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

TEST_F(StoreTest, TheLevelSaveHasItsOwnFileAndNothingReadsItBack) {
  const std::string file = folder + "level_save.dat";
  profile.totalScore = 0x01020304;
  MiniGamesGroupIndex = 2;
  EXPECT_FALSE(profile.WriteLevelSave(nullptr));
  EXPECT_FALSE(fs::exists(file)) << "a chosen group writes nothing";

  MiniGamesGroupIndex = -1;
  ASSERT_TRUE(profile.WriteLevelSave(nullptr));
  EXPECT_EQ(test::ReadWholeFile(file), Le32(0x01020304)) << "without a room only the score";
  EXPECT_TRUE(fs::is_regular_file(folder + "Anna.prf"));

  std::string scene;
  ASSERT_TRUE(WriteSceneSaveDocument(&scene));
  ASSERT_FALSE(scene.empty());
  std::string shifted = scene;
  // Each byte goes up by 0x5A and wraps at 256, so '<', 0x3C, becomes 0x96. The cast to unsigned
  // char keeps bytes above 0x7F from counting as negative. The length is unchanged, so
  // scene.size() can serve as the stored length.
  for (char& c : shifted) c = static_cast<char>(static_cast<unsigned char>(c) + 0x5A);
  const std::string room = "Garden";
  ASSERT_TRUE(profile.WriteLevelSave(&room));
  // The file is replaced and not added to, since the score appears once after two writes. Then
  // come two length-prefixed texts: the room name as it is, and the shifted scene.
  EXPECT_EQ(test::ReadWholeFile(file),
            Le32(0x01020304) + Le32(6) + "Garden" + Le32(static_cast<uint32_t>(scene.size())) + shifted);
  EXPECT_FALSE(fs::exists(folder + "Anna.save")) << "never in the saved game's place";
  EXPECT_EQ(profile.ReadLevelSave(true), nullptr);
  EXPECT_EQ(profile.GetMiniGamesProgress(), nullptr);
}

}  // namespace
