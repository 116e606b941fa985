// Locations: the demo's documents read whole, the values a game keeps or
// loses when its element ends early, records that fail and the log line that
// names them, dependent sub-locations, prompts, location names that would
// leave the maps folder, the classic puzzle's pairs and a game's background
// sounds.
#include "schema/location_records.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "schema/conversation_records.h"
#include "schema/hint_records.h"
#include "schema/minigame_states.h"
#include "schema/pair_records.h"
#include "schema/scene_records.h"
#include "tests/schema/demo_vfs.h"
#include "tests/support/xml_test_util.h"

namespace {

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The six members every game must give, in order.
const char kRequiredGameMembers[] =
    "<n>4</n><starting_default_game_n>2</starting_default_game_n>"
    "<return_to_game_n>3</return_to_game_n><path>g4.xml</path>"
    "<back_width>2048</back_width><back_height>768</back_height>";

std::string LocationText(const std::string& blocks, const std::string& subs) {
  return "<Anything><TechName>elsewhere/../..</TechName><Resources>r.res</Resources>"
         "<Players_Desc_Blocks>" +
         blocks +
         "</Players_Desc_Blocks>"
         "<Location>" +
         subs + "</Location></Anything>";
}

class Locations : public ::testing::Test {
 protected:
  schematest::DemoVfs vfs_;
  xmltest::EngineLog log_{"locations_log_" + TestName()};
};

TEST_F(Locations, TheDemoDocumentsLoadWithNothingUnread) {
  TGameParams& params = GetGameParams();
  const engVector savedExit = params.hint_exit_from_minigame_default_pos;
  params.hint_exit_from_minigame_default_pos = engVector(960.0f, 700.0f);

  TLocation location;
  const XmlDocumentRead read = LoadLocationDocument("Demo", 0, &location);
  params.hint_exit_from_minigame_default_pos = savedExit;
  ASSERT_TRUE(read.loaded);
  EXPECT_TRUE(read.recordRead);
  EXPECT_EQ(vfs_.asked.front(), "data/Maps/Demo/main.xml");
  EXPECT_EQ(location.TechName, "Demo");
  ASSERT_EQ(location.Players_Desc_Blocks.size(), 1u);
  const TPlayerBlockDesc& block = location.Players_Desc_Blocks[0];
  ASSERT_EQ(location.Location.size(), 2u);
  const TSubLocation& sub = location.Location[0];
  EXPECT_TRUE(sub.enable_default);
  EXPECT_EQ(sub.dependencyLock, 0);
  const TGame* game = sub.FindGame(0);
  ASSERT_NE(game, nullptr);
  // Game 1 is the match-three game that follows the room.
  const TGame* match3 = sub.FindGame(1);
  ASSERT_NE(match3, nullptr);
  EXPECT_EQ(match3->game_type, 14);
  EXPECT_FALSE(match3->sub_game);
  EXPECT_EQ(match3->game_params, (std::vector<std::string>{"find_count:100", "game_accept:scores",
                                                           "game_accept_param:300", "game_type:0"}));
  EXPECT_EQ(game->sub_game_translate, -1);
  EXPECT_EQ(game->game_time, 10);
  EXPECT_EQ(game->game_params.front(), "find_count:4");
  EXPECT_EQ(game->game_behavior, (std::vector<std::string>{"dialog_before", "game", "dialog_after"}));
  EXPECT_EQ(game->exit_pos, engVector(960.0f, 700.0f));  // nothing after "game_behavior"

  // The documents the location names, and the game's own ones.
  TGlobalRoomDesc rooms;
  ASSERT_TRUE(LoadGlobalRoomDesc(block.global_map.c_str(), &rooms));
  // The ground floor (the Hall, the Cellar, the Attic) and the upper floor
  // (the Attic), each with a way to the other.
  ASSERT_EQ(rooms.Rooms.size(), 2u);
  ASSERT_EQ(rooms.Rooms[0].location.size(), 3u);
  ASSERT_EQ(rooms.Rooms[1].location.size(), 1u);
  EXPECT_EQ(rooms.Rooms[0].transitions.at(0).dst_room, 1);
  EXPECT_EQ(rooms.Rooms[1].transitions.at(0).dst_room, 0);
  const TGlobalMapSub& place = rooms.Rooms[0].location[0];
  EXPECT_EQ(place.name, "Hall");
  EXPECT_EQ(place.sub_location, 0);
  EXPECT_EQ(place.start_game, block.start_game);
  EXPECT_FALSE(place.is_match3);
  EXPECT_EQ(place.transition.dst_room, -1);  // none given: a fresh transition
  const TGlobalMapSub& cellar = rooms.Rooms[0].location[1];
  EXPECT_TRUE(cellar.is_match3);
  EXPECT_EQ(cellar.start_game, 1);
  EXPECT_EQ(rooms.Rooms[1].location[0].sub_location, 1);

  TGlobalMapDesc levelRoom;
  ASSERT_TRUE(LoadGlobalMapRoom(kGlobalMapLocationsPath, &levelRoom));
  EXPECT_EQ(levelRoom.room_id, 0);
  EXPECT_EQ(levelRoom.map_desc, "Free play");
  ASSERT_EQ(levelRoom.location.size(), 1u);
  EXPECT_EQ(levelRoom.location[0].name, "Demo");
  EXPECT_EQ(levelRoom.location[0].default_name_desc, "The house");

  TGlobalMapAdvanced layer;
  ASSERT_TRUE(LoadGlobalMapAdvanced(kGlobalMapAdvancedPath, &layer));
  EXPECT_EQ(layer.Level_Text.size(), 3u);
  ASSERT_EQ(layer.Movies.size(), 1u);
  EXPECT_EQ(layer.Movies[0].text, "map_candle");
  TMapLevelSprites marks;
  ASSERT_TRUE(LoadMapLevelSprites(location.LevelSpritesPath.c_str(), &marks));
  EXPECT_EQ(marks.map_level_sprites_array.size(), 2u);

  THOScene scene;
  EXPECT_TRUE(LoadXmlRecordDocument(game->path.c_str(), "Scene", &scene).recordRead);
  ASSERT_EQ(scene.fields.size(), 1u);
  // With the candle's flame, the crucible, the painting, the box, the palette
  // board, the paint jar, the basket, the empty frame, the pinned sketch and
  // the globe; the chest's key is not on the floor (the painting gives it).
  EXPECT_EQ(scene.fields[0].objects.size(), 19u);

  // The room's conversations (before and after the level, the vase's) and
  // the globe's hint.
  EXPECT_EQ(game->dialog_before, "Data/Maps/Demo/Dialogs/intro.xml");
  EXPECT_EQ(game->dialog_after, "Data/Maps/Demo/Dialogs/outro.xml");
  TPersDialogs script;
  EXPECT_TRUE(LoadPersDialogs(game->dialog_before.c_str(), &script).recordRead);
  ASSERT_EQ(script.Dialogs.size(), 2u);
  ASSERT_EQ(script.Dialogs[0].Conversations.size(), 2u);
  EXPECT_EQ(script.Dialogs[0].Conversations[0].speech, "dlg_intro");
  EXPECT_EQ(script.Static_Images.size(), 1u);
  EXPECT_EQ(script.Static_Sound.size(), 1u);
  for (const char* other : {"Data/Maps/Demo/Dialogs/outro.xml", "Data/Maps/Demo/Dialogs/vase.xml"}) {
    TPersDialogs read;
    EXPECT_TRUE(LoadPersDialogs(other, &read).recordRead) << other;
    EXPECT_FALSE(read.Dialogs.empty()) << other;
  }
  TDialogHintObj globe;
  EXPECT_TRUE(LoadDialogHintObj("Data/Maps/Demo/Hints/globe.xml", &globe).recordRead);
  EXPECT_EQ(globe.Dialog.list_text.size(), 2u);

  const std::string logText = log_.Text();
  EXPECT_FALSE(Has(logText, "was not read")) << logText;
  EXPECT_FALSE(Has(logText, "incomplete")) << logText;
  EXPECT_FALSE(Has(logText, "not found")) << logText;
}

TEST(LocationRecords, AGameGivenOnlyItsRequiredMembersResetsTheGapsAndKeepsTheTail) {
  TGameParams& params = GetGameParams();
  const engVector savedExit = params.hint_exit_from_minigame_default_pos;
  params.hint_exit_from_minigame_default_pos = engVector(33.0f, 44.0f);
  TGame game;
  params.hint_exit_from_minigame_default_pos = engVector(1.0f, 2.0f);
  EXPECT_EQ(TGame().exit_pos, engVector(1.0f, 2.0f));
  params.hint_exit_from_minigame_default_pos = savedExit;

  EXPECT_EQ(game.sub_game_translate, -1);
  ASSERT_TRUE(xmltest::ReadChildren(kRequiredGameMembers, &game));
  EXPECT_EQ(game.n, 4);
  EXPECT_EQ(game.starting_default_game_n, 2);
  EXPECT_EQ(game.return_to_game_n, 3);
  EXPECT_EQ(game.path, "g4.xml");
  EXPECT_FLOAT_EQ(game.back_width, 2048.0f);
  // Between the required members: reset to zero.
  EXPECT_EQ(game.sub_game_translate, 0);
  EXPECT_FALSE(game.Location);
  // After the last one: the defaults, "exit_pos" as it was when made.
  EXPECT_EQ(game.game_time, 10);
  EXPECT_EQ(game.exit_pos, engVector(33.0f, 44.0f));
  EXPECT_FLOAT_EQ(game.descTimer, 1000.0f);
  EXPECT_EQ(game.particleWinHandle, -1);
}

// A record that misses a required member fails, and the log names the file
// and the member. What is kept follows the binding: a failed list member
// keeps the list it had (so one broken game costs its sub-location's games),
// and a required one fails the record around it.
TEST_F(Locations, ARecordWithoutARequiredMemberIsLoggedWithFileAndMember) {
  struct Case {
    const char* what;
    std::string subs;
    const char* missing;  // "member" in "record"
    bool recordRead;
    size_t subLocations;
    size_t games;  // of the first sub-location
  };
  const std::string game = std::string("<Game>") + kRequiredGameMembers + "</Game>";
  const Case cases[] = {
      {"game without return_to_game_n",
       "<SubLocation><n>0</n><Games>" + game +
           "<Game><n>5</n><starting_default_game_n>-1</starting_default_game_n><path>p.xml</path></Game>"
           "</Games></SubLocation>",
       "\"return_to_game_n\" in \"Game\"", true, 1, 0},
      {"sub-location without n", "<SubLocation><player_index>1</player_index></SubLocation>",
       "\"n\" in \"SubLocation\"", false, 0, 0},
      {"inventory panel without its list",
       "<SubLocation><n>0</n><Games><Game>" + std::string(kRequiredGameMembers) +
           "<inventory_finish><image>i</image></inventory_finish></Game></Games></SubLocation>",
       "\"list\" in \"inventory_finish\"", true, 1, 1},
  };
  for (const Case& c : cases) {
    vfs_.files["data/Maps/Broken/main.xml"] =
        LocationText("<block><Name>a</Name><player_index>0</player_index></block>", c.subs);
    TLocation location;
    const XmlDocumentRead read = LoadLocationDocument("Broken", 0, &location);
    EXPECT_TRUE(read.loaded) << c.what;
    EXPECT_EQ(read.recordRead, c.recordRead) << c.what;
    EXPECT_EQ(location.TechName, "Broken") << c.what;
    ASSERT_EQ(location.Location.size(), c.subLocations) << c.what;
    if (c.subLocations) {
      EXPECT_EQ(location.Location[0].Games.size(), c.games) << c.what;
    }
    const std::string logText = log_.Text();
    const size_t line = logText.find(std::string("no required ") + c.missing);
    ASSERT_NE(line, std::string::npos) << c.what << "\n" << logText;
    EXPECT_TRUE(
        Has(logText.substr(logText.rfind('\n', line) + 1), "XML document data/Maps/Broken/main.xml: "))
        << c.what << "\n"
        << logText;
  }
}

TEST_F(Locations, SubLocationsWithDependenciesStartDisabled) {
  vfs_.files["data/Maps/Mill/main.xml"] = LocationText(
      "<block><Name>a</Name><player_index>0</player_index></block>",
      "<SubLocation><n>0</n><enable_default>1</enable_default>"
      "<enable_dependes size='1'><param>3</param></enable_dependes></SubLocation>"
      "<SubLocation><n>1</n><player_index>0</player_index></SubLocation>"
      "<SubLocation><n>2</n><enable_default>1</enable_default><enable_dependes size='0'/></SubLocation>");
  TLocation location;
  ASSERT_TRUE(LoadLocationDocument("Mill", 0, &location).recordRead);
  ASSERT_EQ(location.Location.size(), 3u);
  EXPECT_FALSE(location.Location[0].enable_default);
  EXPECT_EQ(location.Location[0].dependencyLock, 1);
  for (int i : {1, 2}) {
    EXPECT_TRUE(location.Location[i].enable_default) << i;
    EXPECT_EQ(location.Location[i].dependencyLock, 0) << i;
  }
}

TEST_F(Locations, PromptsAreReadForTheCurrentPlayerFromARootNamedExactlyPromts) {
  const std::string prompt =
      "<promt><token>t1</token><caption>c</caption><text>x</text>"
      "<position><x>5</x><y>6</y></position></promt>";
  vfs_.files["data/Maps/Mill/p0.xml"] = "<Promts>" + prompt + "</Promts>";
  vfs_.files["data/Maps/Mill/p1.xml"] = "<Promts size='2'>" + prompt + prompt + "</Promts>";
  vfs_.files["data/Maps/Mill/main.xml"] = LocationText(
      "<block><Name>a</Name><player_index>0</player_index><global_map/><Promts>data/Maps/Mill/p0.xml</"
      "Promts></block>"
      "<block><Name>b</Name><player_index>1</player_index><global_map/><Promts>data/Maps/Mill/p1.xml</"
      "Promts></block>",
      "");
  TLocation location;
  ASSERT_TRUE(LoadLocationDocument("Mill", 1, &location).loaded);
  ASSERT_EQ(location.Players_Desc_Blocks.size(), 2u);
  EXPECT_TRUE(location.Players_Desc_Blocks[0].promts.empty());
  ASSERT_EQ(location.Players_Desc_Blocks[1].promts.size(), 2u);
  EXPECT_EQ(location.Players_Desc_Blocks[1].promts[0].token, "t1");
  EXPECT_EQ(location.Players_Desc_Blocks[1].promts[0].position, engVector(5.0f, 6.0f));
  EXPECT_EQ(TPromt{}.position, engVector(50.0f, 50.0f));

  // Another letter case of the root leaves the list as it was.
  vfs_.files["lower.xml"] = "<promts>" + prompt + "</promts>";
  std::vector<TPromt> promts(3);
  EXPECT_FALSE(LoadPromtsDocument("lower.xml", &promts));
  EXPECT_EQ(promts.size(), 3u);
  EXPECT_FALSE(LoadPromtsDocument("missing.xml", &promts));
  EXPECT_EQ(promts.size(), 3u);
}

TEST_F(Locations, ALocationNameIsOneFolderOfTheMapsFolderOrNothingIsRead) {
  for (const char* name :
       {"", ".", "..", "../Scripts", "Demo/../../x", "/etc", "C:\\x", "a\\b", "a/b", "a\nb"}) {
    vfs_.asked.clear();
    TLocation location;
    location.Resources = "stale";
    EXPECT_FALSE(LoadLocationDocument(name, 0, &location).loaded) << name;
    EXPECT_TRUE(vfs_.asked.empty()) << name;
    EXPECT_EQ(location, TLocation{}) << name;
    EXPECT_EQ(MakeLocationFilePath(name, "main.xml"), "") << name;
  }
  EXPECT_TRUE(IsLocationFolderName("Old Mill"));
  EXPECT_EQ(MakeLocationFilePath("Demo", "Objects.xml"), "data/Maps/Demo/Objects.xml");

  // What main.xml says its name is does not count, nor does a missing file.
  vfs_.files["data/Maps/Mill/main.xml"] = LocationText("", "");
  TLocation location;
  LoadLocationDocument("Mill", 0, &location);
  EXPECT_EQ(location.TechName, "Mill");
  EXPECT_FALSE(LoadLocationDocument("Nowhere", 0, &location).loaded);
  EXPECT_EQ(location.TechName, "Nowhere");
  EXPECT_TRUE(location.Location.empty());
}

TEST(PairRecords, PairsAreWrittenInAscendingKeyOrderAndReadBackIntoAMap) {
  const TPairStrExVec state = MakePairStrExVec(2, {{3, 1}, {1, 4}});
  EXPECT_EQ(WriteMiniGameState(state),
            "<?xml version=\"1.0\" ?>\n"
            "<Serialize>\n"
            "    <mode>2</mode>\n"
            "    <vector size=\"2\">\n"
            "        <pairs>\n"
            "            <first>1</first>\n"
            "            <second>4</second>\n"
            "        </pairs>\n"
            "        <pairs>\n"
            "            <first>3</first>\n"
            "            <second>1</second>\n"
            "        </pairs>\n"
            "    </vector>\n"
            "</Serialize>\n");
  std::map<int, int> back = {{9, 9}};
  PairsToMap(state, &back);
  EXPECT_EQ(back, (std::map<int, int>{{1, 4}, {3, 1}}));
}

// A player that tells which channels still play.
struct BackSoundPlayer : ISceneSoundPlayer {
  std::vector<std::string> plays;
  std::map<int, bool> playing;
  int next = 10;
  int PlaySound(const std::string& name, bool loop) override {
    plays.push_back((loop ? "loop " : "once ") + name);
    playing[next] = true;
    return next++;
  }
  void FadeOutChannel(int channel) override { playing[channel] = false; }
  void StopChannel(int channel) override { playing[channel] = false; }
  bool IsChannelPlaying(int channel) override { return playing[channel]; }
};

TEST(BackgroundSounds, ASingleSoundWaitsAfterEachPlayAndALoopOpensOnce) {
  xmltest::EngineLog log("background_sounds_log");
  BackSoundPlayer player;
  SetSceneSoundPlayer(&player);
  TSoundArray sounds;
  sounds.sounds.resize(2);
  TSoundDesc& bird = sounds.sounds[0];
  bird.name = "bird";
  bird.period_min = bird.period_max = 2.0f;
  sounds.sounds[1].name = "wind";
  sounds.sounds[1].loop = true;
  bird.Start();

  for (int frame = 0; frame < 3; ++frame) UpdateBackgroundSounds(&sounds, 0.5f);
  EXPECT_EQ(player.plays, (std::vector<std::string>{"loop wind"}));
  UpdateBackgroundSounds(&sounds, 0.5f);  // 2 s: the bird is due
  EXPECT_EQ(player.plays, (std::vector<std::string>{"loop wind", "once bird"}));
  for (int frame = 0; frame < 6; ++frame) UpdateBackgroundSounds(&sounds, 0.5f);
  EXPECT_EQ(player.plays.size(), 2u);  // still sounding: not started again

  player.playing[bird.oneShotChannel] = false;
  for (int frame = 0; frame < 4; ++frame) UpdateBackgroundSounds(&sounds, 0.5f);
  EXPECT_EQ(player.plays.size(), 2u);  // ended: a new wait of 2 s runs
  UpdateBackgroundSounds(&sounds, 0.5f);
  EXPECT_EQ(player.plays, (std::vector<std::string>{"loop wind", "once bird", "once bird"}));

  // A channel of 0 counts as playing and is left alone.
  TSoundArray zero;
  zero.sounds.resize(1);
  zero.sounds[0].name = "drip";
  zero.sounds[0].oneShotChannel = 0;
  zero.sounds[0].active = false;
  zero.sounds[0].timer = 100.0f;
  UpdateBackgroundSounds(&zero, 0.5f);
  EXPECT_FALSE(zero.sounds[0].started);
  SetSceneSoundPlayer(nullptr);
}

}  // namespace
