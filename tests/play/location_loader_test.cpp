// The location loader on a hand-made location: what each mode leaves in the
// record, the sub-location key texts, a missing main.xml, names that are not
// folders, the scene editor's new game written in loose-file mode and
// refused in pack mode, the prompts and the game's backgrounds.
#include "play/location_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/resource_manager.h"
#include "play/location_lookups.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/plugins.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/xml_test_util.h"
#include "world/world_registry.h"

namespace {

// The number also forms the path, so game 1 points to "data/Maps/Mill/g1.xml". The tests look for
// that name among the requested files and compare the two sizes with SceneSize.
std::string Game(int n, int width, int height) {
  return "<Game><n>" + std::to_string(n) +
         "</n><starting_default_game_n>-1</starting_default_game_n><return_to_game_n>-1</return_to_game_n>"
         "<path>data/Maps/Mill/g" +
         std::to_string(n) + ".xml</path><back_width>" + std::to_string(width) + "</back_width><back_height>" +
         std::to_string(height) + "</back_height></Game>";
}

std::string Sub(int n, const std::string& games) {
  return "<SubLocation><n>" + std::to_string(n) + "</n><Games>" + games + "</Games></SubLocation>";
}

// The text stops inside the inner "Location" element, and MillText() adds the sub-locations and
// both closing tags. "TechName" and "Resources" differ from what the folder name would give, so a
// test can tell which source won.
const char kMill[] =
    "<Location><TechName>Elsewhere</TechName><Resources>data/Maps/Mill/location.res</Resources>"
    "<Players_Desc_Blocks><block><Name>a</Name><player_index>0</player_index>"
    "<global_map>data/Maps/Mill/map.xml</global_map><Promts>data/Maps/Mill/p.xml</Promts></block>"
    "</Players_Desc_Blocks><Location>";

// Game 0 exists in both sub-locations and each game has a size of its own, so the size alone shows
// which game of which sub-location was loaded.
std::string MillText() {
  return kMill + Sub(0, Game(0, 1024, 600)) + Sub(3, Game(0, 2048, 768) + Game(1, 1280, 800)) +
         "</Location></Location>";
}

// All of these members are given on purpose: the prompt test shows that one with just a token is
// refused.
const char kPromt[] =
    "<promt><token>t</token><caption>c</caption><text>x</text><position><x>5</x><y>6</y></position></promt>";

// A file system module that only tells the pack mode.
class PackModule final : public CVfsModule {
 public:
  void* ReadFile(const char*, uint32_t*) override { return nullptr; }
  // ReadFile() hands out no memory, so there is nothing to free and clearing the caller's pointer
  // is enough.
  void FreeBuffer(void** buffer) override { *buffer = nullptr; }
  void Initialize() override {}
  bool IsPackMode() override { return true; }
  void SetPackMode(bool) override {}
  void Release(int) override {}
};

class LocationLoader : public animtest::MediaEngineTest {
 protected:
  // The base is set up first and torn down last, so the engine it provides is there for as long as
  // the location objects and resources exist.
  void SetUp() override {
    MediaEngineTest::SetUp();
    vfs.files["data/Maps/Mill/main.xml"] = MillText();
    vfs.files["data/Maps/Mill/p.xml"] = std::string("<Promts>") + kPromt + kPromt + "</Promts>";
  }
  void TearDown() override {
    // The objects go with the context, before the resources they use.
    GameContext().Reset();
    ReleaseEditorResources();
    ReleaseSceneResourceList();
    MediaEngineTest::TearDown();
  }
  // The file system notes each name requested, whether or not it serves that file. That is why the
  // tests can expect "Objects.xml" here though no such file is set up.
  bool Asked(const std::string& name) const {
    return std::find(vfs.asked.begin(), vfs.asked.end(), name) != vfs.asked.end();
  }
};

TEST_F(LocationLoader, EachModeLeavesItsResourcesAndTheFolderNameInTheRecord) {
  TLocation out;
  // Four stale entries go in, so the count of two after the load proves that the old sub-locations
  // were replaced.
  out.Location.resize(4);
  ASSERT_TRUE(LoadLocation(1, "Mill", "-1", 0, &out));
  EXPECT_EQ(out.TechName, "Mill");
  // In this mode the resource path is formed from the folder name, overriding the "location.res"
  // that main.xml gives.
  EXPECT_EQ(out.Resources, "data/Maps/Mill/main.res");
  ASSERT_EQ(out.Location.size(), 2u);
  EXPECT_TRUE(out.Location[1].Games[0].scenePath.empty()) << "only mode 3 copies the paths";
  ASSERT_EQ(out.Players_Desc_Blocks.size(), 1u);
  // The two prompts come from p.xml, which the block names in its "Promts" element, so the load
  // follows that path as well.
  EXPECT_EQ(out.Players_Desc_Blocks[0].promts.size(), 2u);
  EXPECT_FALSE(Asked("data/Maps/Mill/Objects.xml"));

  // The location-wide load keeps main.xml's "Resources" and loads the
  // location's objects and texts.
  ASSERT_TRUE(LoadLocation(kLocationLoadMode, "Mill", "-1", 0, &out));
  EXPECT_EQ(out.TechName, "Mill");
  EXPECT_EQ(out.Resources, "data/Maps/Mill/location.res");
  for (const TSubLocation& sub : out.Location)
    for (const TGame& game : sub.Games) EXPECT_EQ(game.scenePath, game.path);
  EXPECT_TRUE(Asked("data/Maps/Mill/Objects.xml"));
  EXPECT_TRUE(Asked("data/Maps/Mill/Localization.xml"));

  // Another key or no record to fill: false, the objects still loaded.
  vfs.asked.clear();
  gWorldObjectRegistry.Reset();  // the registry skips a list it holds already
  // A stale entry is put in so that the emptiness checked below must come from the failed call.
  out.Location.resize(1);
  EXPECT_FALSE(LoadLocation(kLocationLoadMode, "Mill", "-2", 0, &out));
  EXPECT_TRUE(out.Location.empty());
  EXPECT_TRUE(Asked("data/Maps/Mill/Objects.xml"));
  // A null record is allowed and simply makes the result false, even with the key "-1" that
  // succeeds above.
  EXPECT_FALSE(LoadLocation(kLocationLoadMode, "Mill", "-1", 0, nullptr));
}

TEST_F(LocationLoader, TheKeyTextsLeadingNumberPicksTheEditorsSubLocation) {
  // Leading blanks are skipped and trailing letters ignored, so " 3" and "3abc" both give 3. A
  // text without a leading number gives 0, so "abc" picks the same game as "0", sized 1024 by 600.
  const struct {
    const char* key;
    int game;
    bool loaded;
    engVector size;
  } cases[] = {
      {"3", 1, true, {1280, 800}}, {" 3", 0, true, {2048, 768}}, {"3abc", 0, true, {2048, 768}},
      {"abc", 0, true, {1024, 600}}, {"0", 0, true, {1024, 600}}, {"3", 7, false, {0, 0}},
  };
  for (const auto& c : cases) {
    // The global size is reset for each row, otherwise the last row would see the size left by the
    // row before instead of showing that a missing game sets none.
    SceneSize = engVector();
    TLocation out;
    EXPECT_EQ(LoadLocation(kLocationLoadMode, "Mill", c.key, c.game, &out), c.loaded) << c.key;
    EXPECT_EQ(SceneSize, c.size) << c.key;
    if (c.loaded) {
      // With a sub-location key this mode uses the folder's "main.res"; only the location-wide key
      // "-1" was seen to keep the path from main.xml.
      EXPECT_EQ(out.Resources, "data/Maps/Mill/main.res") << c.key;
      EXPECT_TRUE(Asked(std::string("data/Maps/Mill/g") + std::to_string(c.game) + ".xml")) << c.key;
    }
  }
  EXPECT_NE(Log().find("sub-location 3 has no game 7"), std::string::npos) << Log();
}

TEST_F(LocationLoader, AMissingMainXmlStillLoadsAndANonFolderNameReadsNothing) {
  TLocation out;
  // A missing main.xml is no failure: the record gets the folder name and nothing else.
  ASSERT_TRUE(LoadLocation(kLocationLoadMode, "Nowhere", "-1", 0, &out));
  EXPECT_EQ(out.TechName, "Nowhere");
  EXPECT_TRUE(out.Location.empty());
  EXPECT_TRUE(out.Resources.empty());

  // The refused names are the empty one, the two dot names, and those with a slash, a backslash or
  // a colon, even where the path would end up inside the maps folder.
  for (const char* name : {"", ".", "..", "../Mill", "Mill/..", "a\\b", "c:x"}) {
    vfs.asked.clear();
    out.Location.resize(1);
    EXPECT_FALSE(LoadLocation(1, name, "-1", 0, &out)) << name;
    EXPECT_TRUE(out.Location.empty()) << name;
    // No request at all means that the name is refused before any path built from it is read.
    EXPECT_TRUE(vfs.asked.empty()) << name;
  }
  EXPECT_NE(Log().find("not a folder name"), std::string::npos);
}

TEST_F(LocationLoader, TheCurrentLocationGetsItsResourcesAndBothPlayersMaps) {
  const std::string room = "<Room><room_id>0</room_id></Room>";
  // This is the path the player block names in "global_map"; the loader fills the block's rooms
  // from it, both entries included although they share room 0.
  vfs.files["data/Maps/Mill/map.xml"] = "<map><Rooms>" + room + room + "</Rooms></map>";
  ASSERT_TRUE(LoadCurrentLocation("Mill"));
  EXPECT_EQ(CurrentLocation.TechName, "Mill");
  ASSERT_NE(LocationResources(), nullptr);
  // There is one resource list with two ways to reach it, not a second copy for the location.
  EXPECT_EQ(LocationResources(), GetSceneResourceList());
  ASSERT_EQ(CurrentLocation.Players_Desc_Blocks.size(), 1u);
  EXPECT_EQ(CurrentLocation.Players_Desc_Blocks[0].rooms.Rooms.size(), 2u);
  // Loading again replaces the resources; a failed load leaves none.
  ASSERT_TRUE(LoadCurrentLocation("Mill"));
  EXPECT_NE(LocationResources(), nullptr);
  // The failed call also drops what the successful load before it left, resources and
  // sub-locations alike.
  EXPECT_FALSE(LoadCurrentLocation("../Mill"));
  EXPECT_EQ(LocationResources(), nullptr);
  EXPECT_TRUE(CurrentLocation.Location.empty());
}

TEST_F(LocationLoader, TheEditorsNewGameIsWrittenWithLooseFilesAndRefusedFromThePack) {
  namespace fs = std::filesystem;
  // A null name gives the engine's base folder. The new game goes to the real disk, so the checks
  // in this test use the file system and not the served files.
  const fs::path root = fs::path(eng->Resource_MakePath(nullptr));
  const fs::path maps = root / "data" / "Maps";
  fs::create_directories(maps);
  // An earlier run may have left the folder behind, and then the existence checks would pass
  // without the loader writing anything.
  fs::remove_all(maps / "Mill");

  TLocation out;
  // The key and the game number shape the path: "7" and 2 give "Subs/Sub7/game2.xml".
  ASSERT_TRUE(LoadLocation(kLocationTemplateMode, "Mill", "7", 2, &out)) << Log();
  EXPECT_TRUE(fs::is_directory(maps / "Mill" / "Subs" / "Sub7"));
  EXPECT_TRUE(fs::is_directory(maps / "Mill" / "Dialogs"));
  EXPECT_TRUE(fs::is_regular_file(maps / "Mill" / "Subs" / "Sub7" / "game2.xml"));
  // The template's own map path is expected here, not the "map.xml" of the served main.xml. Using
  // at() makes a missing block throw instead of reading past the end.
  EXPECT_EQ(out.Players_Desc_Blocks.at(0).global_map, "data/Maps/Mill/Global_Map.xml");
  EXPECT_EQ(out.Resources, "data/Maps/Mill/main.res");

  // A key text that would leave the location folder writes nothing.
  EXPECT_FALSE(LoadLocation(kLocationTemplateMode, "Mill", "../x", 2, &out));
  EXPECT_FALSE(fs::exists(maps / "Mill" / "Subs" / "x"));

  // The folder must be gone before the pack attempt, so that its absence afterwards shows that
  // nothing was written.
  fs::remove_all(maps / "Mill");
  PackModule pack;
  // The global module points to a local object until it is put back. Nothing in between may leave
  // the test early, so the check there is an EXPECT and not an ASSERT, which would return with the
  // pointer dangling.
  CVfsModule* saved = gVfsModule;
  gVfsModule = &pack;
  EXPECT_FALSE(LoadLocation(kLocationTemplateMode, "Mill", "7", 2, &out));
  gVfsModule = saved;
  EXPECT_FALSE(fs::exists(maps / "Mill"));
  EXPECT_NE(Log().find("a new game is saved only with loose files"), std::string::npos);
  // This deletes the whole "data" folder under the engine's base folder, so that folder must not
  // hold anything other tests need.
  fs::remove_all(root / "data");
}

TEST_F(LocationLoader, PromptsAreReadOnlyFromARootNamedPromts) {
  // Root names are compared with their case, so "promts" is refused. A single incomplete prompt
  // makes the whole read fail.
  const struct {
    std::string text;
    size_t count;
    bool read;
  } cases[] = {
      {std::string("<Promts>") + kPromt + kPromt + "</Promts>", 2, true},
      {std::string("<promts>") + kPromt + "</promts>", 0, false},
      {std::string("<Other>") + kPromt + "</Other>", 0, false},
      {"<Promts><promt><token>t</token></promt></Promts>", 0, false},  // a required member missing
  };
  for (const auto& c : cases) {
    auto parsed = xmltest::Parse(c.text);
    // Three stale entries go in, so a count of 2 shows replacement, not appending, and a count of
    // 0 shows that a refusal also clears the list.
    std::vector<TPromt> list(3);
    EXPECT_EQ(ReadPromts(parsed->element, &list), c.read) << c.text;
    EXPECT_EQ(list.size(), c.count) << c.text;
  }
  std::vector<TPromt> list(1);
  EXPECT_FALSE(ReadPromts(nullptr, &list));
  EXPECT_TRUE(list.empty());
}

TEST_F(LocationLoader, TheGamesBackgroundsAreTheSpritesTheResourcesKnow) {
  Serve("bg.png", animtest::FrameGridPng());
  Serve("bg.res",
        "Texture tex { filename = bg.png }\n"
        "Sprite spt_a { texture = tex rect = 0, 0, 8, 8 }\n"
        "Sprite spt_b { texture = tex rect = 8, 0, 8, 8 }\n"
        "Sprite spt_win { texture = tex rect = 0, 8, 8, 8 }\n");
  CEngResourceManager resources("bg.res");
  TGame game;
  // The unknown name in the middle is dropped without leaving a null, and the order follows this
  // list, not the resource file, where spt_a comes first.
  game.Backgrounds = {"spt_b", "spt_unknown", "spt_a"};
  game.sprite_win = "spt_win";
  std::vector<CEngSprite*> sprites(2, nullptr);
  CEngSprite* win = nullptr;
  CollectGameBackgrounds(game, &resources, &sprites, &win);
  EXPECT_EQ(sprites, (std::vector<CEngSprite*>{resources.GetSprite("spt_b"), resources.GetSprite("spt_a")}));
  // Two failed lookups would compare equal as null pointers, so this check makes the comparison
  // above mean something.
  EXPECT_NE(sprites[0], nullptr);
  EXPECT_EQ(win, resources.GetSprite("spt_win"));
  game.sprite_win.clear();
  // Without a manager no name can be looked up: the vector is emptied and the win sprite set to
  // null, instead of keeping the values of the first call.
  CollectGameBackgrounds(game, nullptr, &sprites, &win);
  EXPECT_TRUE(sprites.empty());
  EXPECT_EQ(win, nullptr);
}

}  // namespace
