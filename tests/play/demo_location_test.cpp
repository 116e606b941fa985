// The demo's level list and its first location as the game reads them: every
// sub-location and game found by number, the prompts and the location map,
// sub-location 1 open only once sub-location 0 is completed, and each room of
// the map a room of its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/resources/resource_manager.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/location_lookups.h"
#include "profiles/game_progress.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "world/world_registry.h"

namespace {

class DemoLocation : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    animtest::Resources().ServeDemoFolder(true);
  }
  void TearDown() override {
    // The objects go with the context, before the resources they use.
    GameContext().Reset();
    ReleaseSceneResourceList();
    MediaEngineTest::TearDown();
  }
};

TEST_F(DemoLocation, TheFirstLevelResolvesEverySubLocationAndGameAndOpensInOrder) {
  CLevelList levels;
  ASSERT_TRUE(levels.Load("Data/Scripts/Game/Maps.xml"));
  ASSERT_NE(levels.GetFirstLevel(), nullptr);
  EXPECT_EQ(levels.GetFirstLevel()->name, "Demo");
  EXPECT_EQ(levels.GetNextLevelName("Demo"), "Demo2");
  EXPECT_EQ(levels.GetGlobalMapDesc().room_id, 0);

  // Both levels are locations the loader reads.
  for (const TLevelEntry& level : levels.Records()) {
    if (level.mini_game) continue;  // the mini-games mode's rooms
    TLocation location;
    ASSERT_TRUE(LoadLocation(1, level.name, "-1", 0, &location)) << level.name;
    EXPECT_FALSE(location.Location.empty()) << level.name;
    EXPECT_NE(FindPlayerBlock(location, 0), nullptr) << level.name;
  }

  ASSERT_TRUE(LoadCurrentLocation(levels.GetFirstLevel()->name));
  EXPECT_NE(LocationResources(), nullptr);
  TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, CurrentPlayer);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->rooms.Rooms.size(), 2u);  // the ground floor and the upper floor
  ASSERT_EQ(block->promts.size(), 2u);
  EXPECT_EQ(block->promts[1].token, "promt_key");

  ASSERT_EQ(CurrentLocation.Location.size(), 2u);
  for (const TSubLocation& sub : CurrentLocation.Location) {
    ASSERT_EQ(FindSubLocation(CurrentLocation, sub.n), &sub);
    CurrentSubLocation = sub.n;
    EXPECT_NE(FindFirstSceneGame(FindSubLocation(CurrentLocation, sub.n)), nullptr) << sub.n;
    for (const TGame& game : sub.Games) {
      EXPECT_EQ(FindGameInCurrentSubLocation(game.n), &game) << sub.n << "/" << game.n;
      EXPECT_NE(GetSubGamesOfGame(game.n), nullptr) << sub.n << "/" << game.n;
      EXPECT_EQ(game.scenePath, game.path);
    }
  }

  EXPECT_EQ(BuildSubLocationConditions(CurrentLocation), 2);
  CGameProgress progress;
  int flag = 1;
  EXPECT_TRUE(CheckSubLocationConditions(0, CurrentLocation, &flag, &progress));
  EXPECT_FALSE(CheckSubLocationConditions(1, CurrentLocation, &flag, &progress));
  progress.locations[0].currentGame[0] = 0;  // played, not completed
  EXPECT_FALSE(CheckSubLocationConditions(1, CurrentLocation, &flag, &progress));
  progress.locations[0].subFlagB = 1;
  EXPECT_TRUE(CheckSubLocationConditions(1, CurrentLocation, &flag, &progress));
  EXPECT_FALSE(CheckSubLocationConditions(2, CurrentLocation, &flag, &progress));

  const std::string log = Log();
  EXPECT_EQ(log.find("was not read"), std::string::npos) << log;
  EXPECT_EQ(log.find("not found"), std::string::npos) << log;
}

TEST_F(DemoLocation, EachRoomOfTheMapHasItsOwnTitlePictureAndScene) {
  ASSERT_TRUE(LoadCurrentLocation("Demo"));
  TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, CurrentPlayer);
  ASSERT_NE(block, nullptr);
  ASSERT_FALSE(block->rooms.Rooms.empty());
  std::set<std::string> titles, backgrounds, scenes;
  int places = 0;
  // The ground floor names every room of the house.
  for (const TGlobalMapSub& place : block->rooms.Rooms[0].location) {
    SCOPED_TRACE(place.name);
    ++places;
    TSubLocation* sub = FindSubLocation(CurrentLocation, place.sub_location);
    const TGame* game = sub ? sub->FindGame(place.start_game) : nullptr;
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->title_game.empty()) << "its title card names it";
    titles.insert(game->title_game);
    ASSERT_EQ(game->Backgrounds.size(), 1u);
    EXPECT_NE(LocationResources()->GetSprite(game->Backgrounds[0].c_str()), nullptr) << game->Backgrounds[0];
    backgrounds.insert(game->Backgrounds[0]);
    scenes.insert(game->path);
  }
  EXPECT_EQ(places, 3);
  EXPECT_EQ(static_cast<int>(titles.size()), places);
  EXPECT_EQ(static_cast<int>(backgrounds.size()), places);
  EXPECT_EQ(static_cast<int>(scenes.size()), places);
}

}  // namespace
