// The hint on the demo's room: a listed object still in the scene, both
// halves of a pair, no placeholder, an arrow instead of particles for a
// target out of view, nothing once the goal is reached; and the search of
// the sub-location's other scenes, its route kept and its cycles ended.
#include <gtest/gtest.h>

#include "schema/scene_document.h"
#include "tests/world/demo_find_fixture.h"
#include "world/particle_hint.h"
#include "world/world_context.h"
#include "world/world_registry.h"

namespace {

using findtest::DemoFind;

// What a hint particle was asked to do.
class RecordingHint : public CParticleHint {
 public:
  void FlyToObject(CWorldObject* object, const engVector* /*start*/) override {
    target = object;
    ++flights;
  }
  void FlyFromTo(const engVector& point, const engVector* /*start*/) override {
    this->point = point;
    ++flights;
  }
  void SetMode(int value) override { mode = value; }
  void SetFlag(int value) override { flag = value; }

  CWorldObject* target = nullptr;
  engVector point;
  int flights = 0;
  int mode = -1;
  int flag = -1;
};

class Hints : public DemoFind {
 protected:
  void SetUp() override {
    DemoFind::SetUp();
    CurrentSubLocation = 0;
  }
  void TearDown() override {
    DemoFind::TearDown();
  }
  // The demo's game with particles that record what they are told.
  CFindObject* GameWithRecordedParticles() {
    CFindObject* game = MakeDemoGame();
    if (!game) return nullptr;
    for (int i = 0; i < 2; ++i) {
      auto particle = std::make_unique<RecordingHint>();
      particles[i] = particle.get();
      game->hintParticles[i] = std::move(particle);
    }
    return game;
  }
  static bool IsListed(CFindObject* game, CWorldObject* object) {
    for (const TFindListEntry& line : game->listEntries)
      if (object && object->desc && line.type == object->desc->type) return true;
    return false;
  }
  RecordingHint* particles[2] = {nullptr, nullptr};
};

TEST_F(Hints, AListedObjectStillInTheSceneAndNothingOnceTheGoalIsReached) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = GameWithRecordedParticles();
  ASSERT_NE(game, nullptr) << Log();
  game->UseHint();
  CWorldObject* target = game->hintTarget;
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(IsListed(game, target)) << target->desc->name;
  EXPECT_EQ(particles[0]->target, target);
  EXPECT_EQ(particles[0]->mode, 1);
  EXPECT_FALSE(game->hintRunning);

  // A found object is pointed at no more.
  ASSERT_TRUE(game->OnObjectFound(target, true, false, false));
  game->UseHint();
  EXPECT_NE(game->hintTarget, nullptr);
  EXPECT_NE(game->hintTarget, target);

  game->goalReached = 1;
  const int flights = particles[0]->flights;
  game->UseHint();
  EXPECT_EQ(game->hintTarget, nullptr);
  EXPECT_EQ(particles[0]->mode, 0) << "the running particles stop";
  EXPECT_EQ(particles[0]->flights, flights);
}

TEST_F(Hints, APlaceholderIsSkippedAndAReceiverShowsBothHalves) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = GameWithRecordedParticles();
  ASSERT_NE(game, nullptr) << Log();
  game->UseHint();
  CWorldObject* first = game->hintTarget;
  ASSERT_NE(first, nullptr);

  THidingObjectDesc* desc = first->desc;
  const std::string picture = desc->states[0].sprite;
  desc->states[0].sprite = "spt_f-empty";
  game->UseHint();
  EXPECT_NE(game->hintTarget, first) << "a placeholder is never pointed at";
  desc->states[0].sprite = picture;

  CWorldObject* cup = game->FindObjectByName("cup");
  CWorldObject* bell = game->FindObjectByName("bell");
  ASSERT_TRUE(cup && bell && first != cup && first != bell);
  first->receiverMutex = 9;
  cup->combiMutex = 9;
  bell->combiMutex = 9;
  game->UseHint();
  ASSERT_TRUE(game->hintTarget && game->hintSecondTarget);
  EXPECT_EQ(std::set<CWorldObject*>({game->hintTarget, game->hintSecondTarget}), std::set<CWorldObject*>({cup, bell}));
  EXPECT_EQ(particles[0]->target, game->hintTarget);
  EXPECT_EQ(particles[1]->target, game->hintSecondTarget);
}

TEST_F(Hints, ATargetOutOfViewGetsNoParticle) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = GameWithRecordedParticles();
  ASSERT_NE(game, nullptr) << Log();
  play.inView = false;
  game->UseHint();
  EXPECT_NE(game->hintTarget, nullptr);
  EXPECT_FALSE(game->hintFlightAllowed);
  EXPECT_EQ(particles[0]->flights, 0);
  EXPECT_EQ(play.hintCharges, 1) << "the charge starts anew";
}

class HintRoute : public Hints {
 protected:
  // Sub-location 0 of location games 0, 1 and 2: 0 leads to 1, 1 to 2 and
  // 2 back to 1; each reads its scene from the file given.
  void Graph(const std::string& sceneOf1, const std::string& sceneOf2) {
    TSubLocation sub;
    sub.n = 0;
    for (int n = 0; n < 3; ++n) {
      TGame game;
      game.n = n;
      game.Location = true;
      sub.Games.push_back(game);
    }
    const auto link = [&](int from, int to) {
      TSubGameDesc entry;
      entry.game = to;
      entry.clk_object = "door_" + std::to_string(to);
      sub.Games[static_cast<size_t>(from)].subgames.push_back(entry);
    };
    link(0, 1);
    link(1, 2);
    link(2, 1);
    sub.Games[1].scenePath = sceneOf1;
    sub.Games[2].scenePath = sceneOf2;
    play.subLocations = {sub};
  }
  const std::map<int, std::set<int>> graph{{0, {1}}, {1, {2}}, {2, {1}}};
};

TEST_F(HintRoute, ACycleEndsAndTheRouteLeadsOnUntilEntered) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  Serve("Route/empty.xml", "<Scene><fields size=\"0\" /></Scene>");
  Graph("Route/empty.xml", "Route/empty.xml");
  EXPECT_FALSE(game->GameHasHintContent(1, {0}, graph)) << "nothing to do anywhere, and the cycle ends";
  EXPECT_EQ(HintRouteGame, -1);

  // Game 2's scene: the demo room, whose key waits to be taken.
  std::string room;
  ASSERT_TRUE(SaveHOSceneToBuffer(&room, game));
  Serve("Route/room.xml", room);
  Graph("Route/empty.xml", "Route/room.xml");
  EXPECT_TRUE(game->GameHasHintContent(1, {0}, graph));
  EXPECT_EQ(HintRouteGame, 2) << "the route leads through game 1 to game 2";

  // The route is kept: the answer is the way towards game 2.
  EXPECT_TRUE(game->GameHasHintContent(0, {}, graph));
  HintRouteGame = 7;
  EXPECT_FALSE(game->GameHasHintContent(1, {0}, graph)) << "game 7 is not reached from game 1";
}

TEST_F(HintRoute, LinkedNamesWithoutAnObjectAreSkipped) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = MakeDemoGame();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* first = nullptr;
  CWorldObject* second = nullptr;
  game->ResolveLinkedObjects("nobody;cup;;bell", &first, &second);
  EXPECT_EQ(first, game->FindObjectByName("cup"));
  EXPECT_EQ(second, game->FindObjectByName("bell"));
  EXPECT_EQ(game->hintItemName, "nobody");
  game->hintItemName.clear();
  game->ResolveLinkedObjects("nobody;ghost", &first, &second);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, nullptr);
}

}  // namespace

namespace {

TEST_F(Hints, TheDemoRoomLeadsToTheChestOnceTheOthersAreFound) {
  if (!eng) GTEST_SKIP();
  CFindObject* game = GameWithRecordedParticles();
  ASSERT_NE(game, nullptr) << Log();
  CWorldObject* chest = game->FindObjectByName("chest");
  ASSERT_NE(chest, nullptr);
  // Each hint points at a listed object still in the scene; finding it
  // makes way for the next, and the chest comes last.
  std::vector<std::string> pointed;
  for (int guard = 0; guard < 10; ++guard) {
    game->UseHint();
    CWorldObject* target = game->hintTarget;
    if (!target) break;
    ASSERT_TRUE(IsListed(game, target)) << target->desc->name;
    pointed.push_back(target->desc->name);
    ASSERT_TRUE(game->OnObjectFound(target, true, false, false)) << target->desc->name;
  }
  ASSERT_EQ(pointed.size(), game->listEntries.size());
  EXPECT_EQ(pointed.back(), "chest");
  EXPECT_TRUE(game->CheckGoal()) << "nothing is pointed at once the list is done";
}

}  // namespace
