// Where the demo's listed objects lie: every object a game of the story
// locations lists to find shows on the screen and clear of the play page's
// head-up display, so that a player can see and click it.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "tests/world/demo_find_fixture.h"
#include "world/scene_cache.h"
#include "world/sprite_cache.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using findtest::DemoFind;

class DemoListedObjects : public DemoFind {
 protected:
  // The games keep pointers into their locations: a list never moves them.
  std::list<TLocation> locations;
};

// The opaque points of an object on a 4-unit grid, on and off the screen,
// the first of them under the HUD or off the screen, and how many there are.
struct ListedPlace {
  int opaque = 0;
  std::string fault;
};

ListedPlace PlaceOf(CFindObject* game, CWorldObject* object) {
  ListedPlace place;
  LoadDescriptionSprites(object->desc);  // loaded when first drawn
  const engVector at = object->GetPosition();
  for (float y = at.y - 256.0f; y < at.y + 256.0f; y += 4.0f)
    for (float x = at.x - 256.0f; x < at.x + 256.0f; x += 4.0f) {
      if (!object->HitTest(engVector(x, y))) continue;
      ++place.opaque;
      if (!place.fault.empty()) continue;
      const std::string point = " at " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
      if (x < 0.0f || y < 0.0f || x >= 1024.0f || y >= 768.0f)
        place.fault = "off the screen" + point;
      else if (game->IsPointOverHud(x, y))
        place.fault = "under the HUD" + point;
    }
  return place;
}

TEST_F(DemoListedObjects, EveryListedObjectOfEveryStoryGameLiesInTheOpen) {
  if (!eng) GTEST_SKIP();
  int checked = 0;
  for (const char* name : {"Demo", "Demo2"}) {
    TLocation& location = locations.emplace_back();
    ASSERT_TRUE(LoadLocationDocument(name, 0, &location).recordRead) << name << Log();
    ASSERT_FALSE(location.Players_Desc_Blocks.empty()) << name;
    for (TSubLocation& sub : location.Location)
      for (TGame& description : sub.Games) {
        description.scenePath = description.path;
        std::vector<THOScene> scene;
        if (!LoadGameSceneCached(&description, &scene)) continue;  // a puzzle's board, no room
        const std::string which = std::string(name) + " " + std::to_string(sub.n) + "/" + std::to_string(description.n);
        CurrentSubLocation = sub.n;
        CFindObject* game = NewGame();
        game->SetDesc(&description);
        game->params = description.game_params;
        ASSERT_TRUE(game->LoadScene(&description) && game->Init()) << which << Log();
        for (const TFindListEntry& entry : game->findEntries) {
          std::vector<CWorldObject*> found;
          gWorldObjectRegistry.CollectObjectsByType(entry.type, &found, game);
          EXPECT_FALSE(found.empty()) << which << ": no " << entry.type << " in the scene";
          for (CWorldObject* object : found) {
            const ListedPlace place = PlaceOf(game, object);
            EXPECT_GT(place.opaque, 0) << which << ": " << entry.type << " shows nothing";
            EXPECT_EQ(place.fault, "") << which << ": " << entry.type;
            ++checked;
          }
        }
      }
  }
  EXPECT_GT(checked, 20) << "the room's games and their variants in both locations";
}

}  // namespace
