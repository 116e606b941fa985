// The demo's close-up of dials (game 3) and its pair game (game 4), made as
// the controller makes them and played with pushed mouse events to their
// solved state; the candle's flame in the Hall, animating; and the Attic's
// candle, found, taking its flame with it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gfx/sprite.h"
#include "media/animation_manager.h"
#include "platform/os/os_host.h"
#include "tests/world/demo_find_fixture.h"
#include "world/anim_world_object.h"
#include "world/find_pair_game.h"
#include "world/object_action_game.h"
#include "world/sprite_cache.h"

namespace {

using plat::OsEventType;

class DemoMiniGames : public findtest::DemoFind {
 protected:
  // The demo's game n of sub-location 0 made as the controller makes it.
  template <class Game>
  Game* MakeGame(int n) {
    if (!LoadLocationDocument("Demo", 0, &location).recordRead) return nullptr;
    TGame* description = location.Location[0].FindGame(n);
    if (!description || location.Players_Desc_Blocks.empty()) return nullptr;
    auto made = std::make_unique<Game>();
    Game* game = made.get();
    games.push_back(std::move(made));
    game->SetDesc(description);
    game->params = description->game_params;
    game->isSubGame = description->sub_game;
    game->timeLimit = location.Players_Desc_Blocks[0].game_time;
    if (!game->LoadScene(description) || !game->Init()) return nullptr;
    return game;
  }
  std::vector<CWorldObject*> Objects(CBaseGame* game) {
    std::vector<CWorldObject*> out;
    for (const auto& [number, field] : gWorldObjectRegistry.Fields())
      if (field.owner == game) out.insert(out.end(), field.objects.begin(), field.objects.end());
    return out;
  }
  // The middle of the object's picture, in game space.
  engVector Middle(CWorldObject* object) {
    LoadDescriptionSprites(object->desc);
    const CEngSprite* sprite = object->GetHitSprite();
    if (!sprite) return object->position;
    return engVector(object->position.x - sprite->hotX + sprite->width / 2,
                     object->position.y - sprite->hotY + sprite->height / 2);
  }
  // One 20 ms frame with the pointer at p and the button down or up: the
  // game and the registry advance.
  void Step(CBaseGame* game, const engVector& p, bool down) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const bool wasDown = fake.os.heldKeys.count(1) != 0;
    // A press does not move the engine's pointer: a move goes first.
    fake.os.QueueMouse(OsEventType::MouseMove, x, y);
    if (down && !wasDown) {
      fake.os.heldKeys.insert(1);
      fake.os.QueueMouse(OsEventType::ButtonDown, x, y, 1);
    } else if (!down && wasDown) {
      fake.os.heldKeys.erase(1);
      fake.os.QueueMouse(OsEventType::ButtonUp, x, y, 1);
    }
    Frame(20, [&] {
      game->Update(0.02f);
      gWorldObjectRegistry.UpdateObjects(0.02f);
    });
  }
  void Click(CBaseGame* game, CWorldObject* object) {
    const engVector p = Middle(object);
    Step(game, p, true);
    Step(game, p, false);
  }
};

TEST_F(DemoMiniGames, TheDialsTurnToTheirLastStateAndSolveGameThree) {
  if (!eng) GTEST_SKIP();
  CObjectActionGame* game = MakeGame<CObjectActionGame>(3);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->desc->game_type, 18);
  EXPECT_TRUE(game->isSubGame);
  const std::vector<CWorldObject*> dials = Objects(game);
  ASSERT_EQ(dials.size(), 3u);
  for (CWorldObject* dial : dials) {
    EXPECT_EQ(dial->GetType(), "dial");
    ASSERT_EQ(dial->desc->states.size(), 3u);
  }
  Step(game, engVector(10, 10), false);
  EXPECT_FALSE(game->IsSolved());
  // Two clicks on each dial; the game waits for the last.
  for (size_t i = 0; i < dials.size(); ++i) {
    for (int click = 0; click < 2; ++click) {
      EXPECT_FALSE(game->IsSolved()) << "dial " << i << " click " << click;
      Click(game, dials[i]);
    }
    EXPECT_EQ(dials[i]->stateIndex, 2) << "dial " << i;
  }
  for (int frame = 0; frame < 30 && !game->IsSolved(); ++frame) Step(game, engVector(10, 10), false);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->AllObjectsInFinalState());
  // A third click does not take a dial past its last state.
  Click(game, dials[0]);
  EXPECT_EQ(dials[0]->stateIndex, 2);
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(DemoMiniGames, ThreePairsOfCardsSolveGameFour) {
  if (!eng) GTEST_SKIP();
  CFindPairMiniGame* game = MakeGame<CFindPairMiniGame>(4);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->desc->game_type, 15);
  CurrentGame = game;
  const std::vector<CWorldObject*> cards = Objects(game);
  ASSERT_EQ(cards.size(), 6u);
  for (CWorldObject* card : cards) EXPECT_NE(card->desc->silhouetteImage, nullptr) << card->GetType();
  Step(game, engVector(10, 10), false);
  EXPECT_EQ(game->CountUnmatched(), 6);

  // Two cards of different signs stay.
  ASSERT_NE(cards[0]->hideMutexSecret, cards[1]->hideMutexSecret);
  Click(game, cards[0]);
  EXPECT_EQ(game->selectedObject, cards[0]);
  Click(game, cards[1]);
  EXPECT_EQ(game->CountUnmatched(), 6);

  // Each card with its partner, by the secret the scene gives them.
  for (size_t i = 0; i < cards.size(); ++i) {
    if (!gWorldObjectRegistry.IsObjectPlaced(cards[i])) continue;
    for (size_t j = i + 1; j < cards.size(); ++j)
      if (cards[j]->hideMutexSecret == cards[i]->hideMutexSecret) {
        EXPECT_EQ(cards[j]->GetType(), cards[i]->GetType());
        EXPECT_FALSE(game->IsSolved());
        Click(game, cards[i]);
        Click(game, cards[j]);
        break;
      }
  }
  EXPECT_EQ(game->CountUnmatched(), 0);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  EXPECT_EQ(game->gameScore, 150);
  EXPECT_EQ(TakeScore(), 150) << "three pairs of 50 points each";
}

TEST_F(DemoMiniGames, TheFlameAnimatesOnTheCandle) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(GetAnimationManager().Load());
  CFindObject* room = MakeDemoGame();
  ASSERT_NE(room, nullptr) << Log();
  CAnimWorldObject* flame = nullptr;
  CWorldObject* candle = nullptr;
  for (CWorldObject* object : Objects(room)) {
    if (object->GetType() == "flame") flame = dynamic_cast<CAnimWorldObject*>(object);
    if (object->GetType() == "candle") candle = object;
  }
  ASSERT_NE(flame, nullptr);
  ASSERT_NE(candle, nullptr);
  EXPECT_EQ(flame->kind, 1);
  // Its base stands on the candle's wick.
  const engVector wick = Middle(candle);
  EXPECT_NEAR(flame->position.x, wick.x, 1.0f);
  EXPECT_LT(flame->position.y, wick.y);
  // Never under the pointer: a click there finds the candle.
  EXPECT_NE(room->FindObjectAt(flame->position.x, flame->position.y + 2, room), flame);

  auto frameDrawn = [&] {
    std::vector<float> lefts;
    for (const auto& draw : DrawFrame([&] { flame->Render(); }))
      for (size_t i = 0; i + 3 < draw.vertices.size(); i += 4) lefts.push_back(draw.vertices[i].u);
    return lefts;
  };
  const std::vector<float> first = frameDrawn();
  ASSERT_EQ(first.size(), 1u);
  for (int frame = 0; frame < 4; ++frame) flame->Update(0.05f);
  const std::vector<float> later = frameDrawn();
  ASSERT_EQ(later.size(), 1u);
  EXPECT_NE(first[0], later[0]);  // another frame of the strip
}

TEST_F(DemoMiniGames, TheAtticsCandleFoundLeavesNothingOfItselfBehind) {
  if (!eng) GTEST_SKIP();
  ASSERT_TRUE(GetAnimationManager().Load());
  CFindObject* attic = MakeDemoGame(1, 0);
  ASSERT_NE(attic, nullptr) << Log();
  CWorldObject* candle = attic->FindObjectByName("candle");
  ASSERT_NE(candle, nullptr);
  LoadDescriptionSprites(candle->desc);
  const CEngSprite* picture = candle->GetHitSprite();
  ASSERT_NE(picture, nullptr);
  const engVector corner(candle->position.x - picture->hotX, candle->position.y - picture->hotY);
  const engVector far = corner + engVector(picture->width, picture->height);
  ASSERT_TRUE(attic->OnObjectFound(candle, false, false, false)) << "the Attic asks for its candle";
  for (int frame = 0; frame < 200 && attic->FindObjectByName("candle"); ++frame) {
    attic->Update(0.05f);
    gWorldObjectRegistry.UpdateObjects(0.05f);
  }
  EXPECT_EQ(attic->FindObjectByName("candle"), nullptr) << "gone once its effect has run";
  // Its flame is its own picture: nothing of the scene stays where it stood.
  for (CWorldObject* object : Objects(attic)) {
    const engVector& at = object->position;
    EXPECT_FALSE(at.x >= corner.x && at.x < far.x && at.y >= corner.y && at.y < far.y)
        << object->GetType() << " is left where the candle stood";
  }
}

}  // namespace
