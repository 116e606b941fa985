// The doll: the wait after loading, parts clicked through their pictures,
// the inert backdrop, its saved state, and the demo's game 13 dressed with
// clicks alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/doll.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo doll: the stand (mutex 0) at (352, 184), then the hat (first 0,
// asked 2), the coat (1, asked 0) and the boots (2, asked 1), three
// pictures each. Points on each part's opaque middle:
const engVector kHat(512.0f, 236.0f);
const engVector kCoat(512.0f, 350.0f);
const engVector kBoots(477.0f, 490.0f);
const engVector kStandOnly(370.0f, 560.0f);  // the stand, no part over it

class Doll : public minitest::MiniGameTest {
 protected:
  CDoll* OpenDoll() {
    CDoll* game = Open<CDoll>(Description(13));
    played = game;
    return game;
  }
  // Past the wait that follows the load.
  void WaitForInput() { Idle(36); }
  static std::vector<int> States(CDoll* game) {
    std::vector<int> states;
    for (const TSpriteStates& object : game->Objects()) states.push_back(object.currentState);
    return states;
  }
};

TEST_F(Doll, TheFactoryMakesTypeSixtyNineWithEachPartOnItsFirstPicture) {
  if (!eng) GTEST_SKIP();
  CDoll* game = OpenDoll();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 4u) << Log();
  EXPECT_EQ(States(game), (std::vector<int>{0, 0, 1, 2}));
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(game->Objects()[i].statesImages.size(), 3u);
  EXPECT_FALSE(game->AllPartsInPlace());
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Doll, ClicksCountOnlySevenHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  struct Case {
    uint32_t sinceLoad;  // at the frame of the press
    int hat;
  } cases[] = {{690, 0}, {710, 1}};
  for (const Case& c : cases) {
    CDoll* game = OpenDoll();
    ASSERT_NE(game, nullptr) << Log();
    Step(kHat, false);
    // The press's frame runs 20 ms on.
    game->input_start = CDoll::NowMs() + 20 - c.sinceLoad;
    Step(kHat, true);
    Step(kHat, false);
    EXPECT_EQ(game->Objects()[1].currentState, c.hat) << c.sinceLoad << " ms after the load";
  }
}

TEST_F(Doll, APartCyclesThroughItsPicturesAndTheStandNeverReacts) {
  if (!eng) GTEST_SKIP();
  CDoll* game = OpenDoll();
  ASSERT_NE(game, nullptr) << Log();
  WaitForInput();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Click(kHat);
    seen.push_back(game->Objects()[1].currentState);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  const std::vector<int> before = States(game);
  Click(kStandOnly);
  Idle(2);
  EXPECT_EQ(States(game), before);
}

TEST_F(Doll, ARestoredDollIsNotSolvedUntilTheNextClick) {
  if (!eng) GTEST_SKIP();
  CDoll* game = OpenDoll();
  ASSERT_NE(game, nullptr) << Log();
  TSerializeIntArray saved;
  saved.int_array = {0, 1, 0, 1};  // the hat one picture short of its aim
  const std::string text = WriteMiniGameState(saved);
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/doll.xml";
  record.sceneState = text;

  CDoll* restored = OpenDoll();
  ASSERT_TRUE(restored->LoadFromRecord(&record, false)) << Log();
  EXPECT_EQ(States(restored), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(restored->SaveState(), text);
  EXPECT_FALSE(restored->IsSolved());
  WaitForInput();
  Click(kHat);
  EXPECT_TRUE(restored->IsSolved());

  // A shorter list leaves the rest; a picture a part lacks and bad text
  // change nothing.
  CDoll* other = OpenDoll();
  TSerializeIntArray partial;
  partial.int_array = {0, 2};
  ASSERT_TRUE(other->LoadState(WriteMiniGameState(partial).c_str()));
  EXPECT_EQ(States(other), (std::vector<int>{0, 2, 1, 2}));
  partial.int_array = {0, 7, -1, 0};
  ASSERT_TRUE(other->LoadState(WriteMiniGameState(partial).c_str()));
  EXPECT_EQ(States(other), (std::vector<int>{0, 2, 1, 0}));
  for (const char* bad : {"", "<Serialize/>", "<Other><int_array size=\"1\"><param>1</param></int_array></Other>"})
    EXPECT_FALSE(other->LoadState(bad)) << bad;
  EXPECT_EQ(States(other), (std::vector<int>{0, 2, 1, 0}));
}

// The demo's game 13: each part clicked until it shows its asked picture.
TEST_F(Doll, TheDemoDollIsDressedWithClicksAlone) {
  if (!eng) GTEST_SKIP();
  CDoll* game = OpenDoll();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  WaitForInput();
  const struct {
    size_t index;
    engVector at;
  } parts[] = {{1, kHat}, {2, kCoat}, {3, kBoots}};
  for (const auto& part : parts) {
    TSpriteStates& object = game->Objects()[part.index];
    for (int clicks = 0; clicks < 3 && object.currentState != object.need_state; ++clicks) Click(part.at);
    EXPECT_EQ(object.currentState, object.need_state) << "part " << part.index;
  }
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
