// The garden beds: what shows at load, drops revealing parts of the zone's
// kind (and nothing once none is left), a flight home, the counts asked for,
// a part without a model, the restore, and the demo's game 34 planted by
// drops.
#include "minigames/door_garden.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo: seedlings 0-2 (kind 0, 64 x 64) at (100, 150), (100, 300),
// (100, 450); flowers 3-4 (kind 1) and the bush 5 (kind 2) hidden; beds 6
// (mutex 101, 200 x 120 at (350, 150)) and 7 (mutex 102 at (350, 380)).
// Asked: (0, 0), (0, 2), (0, 1) with "max_count" 3.
const engVector kFlowerBed(450.0f, 210.0f);
// The middle of bed 7: x is 350 + 200 / 2 = 450 and y is 380 + 120 / 2 = 440.
const engVector kBushBed(450.0f, 440.0f);

class Garden : public minitest::MiniGameTest {
 protected:
  CDoorGarden* OpenGarden() {
    CDoorGarden* game = Open<CDoorGarden>(Description(34));
    played = game;
    return game;
  }
  // Object positions are relative to the puzzle's field, so its position is added. The 32 is half
  // a seedling's 64 x 64 side, so the result is a middle only for parts of that size. The position
  // is read at each call and follows a part that has been moved.
  engVector Middle(CDoorGarden* game, size_t i) {
    return game->desc.Puzzle.field_data.position + game->Objects()[i].position + engVector(32.0f, 32.0f);
  }
  // The start includes the field's position; `at` is passed on unchanged.
  void DropOn(CDoorGarden* game, size_t i, const engVector& at) { Drag(Middle(game, i), at, 10); }
  // Ones and zeros in object order, the same layout as the saved list, so the restore test can
  // compare the two directly.
  static std::vector<int> Shown(CDoorGarden* game) {
    std::vector<int> shown;
    for (const TSpriteStates& o : game->Objects()) shown.push_back(o.visible ? 1 : 0);
    return shown;
  }
};

TEST_F(Garden, OnlyKindZeroShowsAtLoadAndEachKindHasItsModel) {
  if (!eng) GTEST_SKIP();
  CDoorGarden* game = OpenGarden();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(Shown(game), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
  // Indexed by kind; each entry points to the first object of that kind, so flower 3 stands for
  // kind 1 and flower 4 does not appear.
  ASSERT_EQ(game->kind_models.size(), 3u);
  EXPECT_EQ(game->kind_models[0], &game->Objects()[0]);
  EXPECT_EQ(game->kind_models[1], &game->Objects()[3]);
  EXPECT_EQ(game->kind_models[2], &game->Objects()[5]);
  // The beds are hidden, as the last two zeros above show, yet they still answer as zones: mutex
  // 101 gives kind 1, 102 gives kind 2, and a point outside both gives -1.
  EXPECT_EQ(game->ZoneKindAt(kFlowerBed), 1);
  EXPECT_EQ(game->ZoneKindAt(kBushBed), 2);
  EXPECT_EQ(game->ZoneKindAt(engVector(700.0f, 100.0f)), -1);
}

TEST_F(Garden, DropsRevealTheZonesKindOneByOneAndUseThePartUpWhenNoneIsLeft) {
  if (!eng) GTEST_SKIP();
  CDoorGarden* game = OpenGarden();
  ASSERT_NE(game, nullptr) << Log();
  const struct {
    size_t part;
    engVector at;
    std::vector<int> shown;
  } drops[] = {{0, kBushBed, {0, 1, 1, 0, 0, 1, 0, 0}},
               {1, kBushBed, {0, 0, 1, 0, 0, 1, 0, 0}},  // no bush left: used up all the same
               {2, kFlowerBed, {0, 0, 0, 1, 0, 1, 0, 0}}};
  // The drops run on one game, so each row's list includes what the earlier drops changed.
  for (const auto& d : drops) {
    DropOn(game, d.part, d.at);
    EXPECT_EQ(Shown(game), d.shown) << "part " << d.part;
    EXPECT_EQ(game->mode, CDoorGarden::kIdle);
    const TSpriteStates& used = game->Objects()[d.part];
    // One x serves all three rows because every seedling's home is at x 100.
    EXPECT_FLOAT_EQ(used.position.x, 100.0f) << "back home, hidden";
  }
  // The seedlings are gone and the bush shows, but only one flower does where two are asked.
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Garden, WhileDraggedOverAZoneThePictureTurnsIntoItsKind) {
  if (!eng) GTEST_SKIP();
  CDoorGarden* game = OpenGarden();
  ASSERT_NE(game, nullptr) << Log();
  const engVector from = Middle(game, 0);
  Step(from, true);
  EXPECT_EQ(game->drag_kind, 0);
  EXPECT_TRUE(game->dragging);
  // The button stays down from here to the last step, so the kind changes by hovering alone; the
  // release then clears it to -1.
  Step(kBushBed, true);
  EXPECT_EQ(game->drag_kind, 2);
  Step(kFlowerBed, true);
  EXPECT_EQ(game->drag_kind, 1);
  Step(kFlowerBed, false);
  EXPECT_EQ(game->drag_kind, -1);
}

TEST_F(Garden, APartDroppedOutsideEveryZoneFliesToItsReferencePosition) {
  if (!eng) GTEST_SKIP();
  CDoorGarden* game = OpenGarden();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& seedling = game->Objects()[1];
  seedling.position = engVector(160.0f, 320.0f);  // not where the description put it
  // The drag starts from the shifted place, while the flight must end at the described (100, 300).
  DropOn(game, 1, engVector(700.0f, 560.0f));
  EXPECT_EQ(game->mode, CDoorGarden::kReturning);
  EXPECT_TRUE(seedling.visible) << "seen on its way";
  ASSERT_TRUE(StepUntil([&] { return game->mode == CDoorGarden::kIdle; }, 200));
  EXPECT_FLOAT_EQ(seedling.position.x, 100.0f);
  EXPECT_FLOAT_EQ(seedling.position.y, 300.0f);
  EXPECT_EQ(game->grabbed, nullptr);
  EXPECT_EQ(Shown(game), (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(Garden, CountsMatchThePointsAndKindsPastMaxCountCompareWithZero) {
  if (!eng) GTEST_SKIP();
  CDoorGarden* game = OpenGarden();
  ASSERT_NE(game, nullptr) << Log();
  game->desc.max_count = 2;
  // Seedlings 0 and 1 and flower 3 shown: two of kind 0, one of kind 1.
  const std::vector<int> shown = {1, 1, 0, 1, 0, 1, 0, 0};
  for (size_t i = 0; i < shown.size(); ++i) game->Objects()[i].visible = shown[i] != 0;
  // A point's index is the kind and its y the count asked. With a single point only kind 0 is
  // tested, so the flower shown does no harm. Kind 2 counts as zero here although the bush shows,
  // so asking 0 matches and asking 1 does not.
  const struct {
    std::vector<engVector> points;
    bool match;
  } cases[] = {{{{0, 2}, {0, 1}}, true},
               {{{0, 2}}, true},
               {{{0, 1}, {0, 1}}, false},
               {{{0, 2}, {0, 1}, {0, 0}}, true},
               {{{0, 2}, {0, 1}, {0, 1}}, false}};  // the bush is past max_count
  for (const auto& c : cases) {
    game->desc.points = c.points;
    EXPECT_EQ(game->KindCountsMatch(), c.match) << c.points.size();
  }
}

TEST_F(Garden, APartWhoseKindHasNoModelIsNotTaken) {
  if (!eng) GTEST_SKIP();
  CDoorGarden* game = OpenGarden();
  ASSERT_NE(game, nullptr) << Log();
  // Kind 7 lies beyond the three models, so the press takes nothing and the drag over the bed
  // reveals no flower.
  game->Objects()[2].mutex = 7;
  DropOn(game, 2, kFlowerBed);
  EXPECT_EQ(game->grabbed, nullptr);
  EXPECT_TRUE(game->Objects()[2].visible);
  EXPECT_FALSE(game->Objects()[3].visible);
}

TEST_F(Garden, ARestoreBringsBackWhatIsShownButNotTheSolve) {
  if (!eng) GTEST_SKIP();
  CDoorGarden* game = OpenGarden();
  ASSERT_NE(game, nullptr) << Log();
  TSerializeIntArray saved;
  // Counts are 1, 2 and 1 against the asked 0, 2 and 1; only seedling 2 is too many.
  saved.int_array = {0, 0, 1, 1, 1, 1, 0, 0};  // one seedling away from done
  for (const char* bad : {"", "<Serialize/>", "<Other/>"}) EXPECT_FALSE(game->LoadState(bad)) << bad;
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_EQ(Shown(game), saved.int_array);
  EXPECT_EQ(game->SaveState(), WriteMiniGameState(saved));
  EXPECT_FALSE(game->IsSolved());
  DropOn(game, 2, engVector(700.0f, 560.0f));
  // The next drag starts from the seedling's current position, so the flight has to finish first.
  ASSERT_TRUE(StepUntil([&] { return game->mode == CDoorGarden::kIdle; }, 200));
  EXPECT_FALSE(game->IsSolved()) << "the seedling is back";
  DropOn(game, 2, kBushBed);
  EXPECT_TRUE(game->IsSolved()) << "no bush left to show, and none asked beyond one";
}

// The demo's game 34: two seedlings to the flower bed, one to the bush bed.
TEST_F(Garden, TheDemoGardenIsPlantedByThreeDrops) {
  if (!eng) GTEST_SKIP();
  CDoorGarden* game = OpenGarden();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  DropOn(game, 0, kFlowerBed);
  DropOn(game, 1, kFlowerBed);
  // Seedling 2 still shows and the bush does not: 1, 2, 0 against 0, 2, 1. The last drop corrects
  // both counts at once.
  EXPECT_FALSE(game->IsSolved());
  DropOn(game, 2, kBushBed);
  EXPECT_EQ(Shown(game), (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0}));
  ASSERT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
