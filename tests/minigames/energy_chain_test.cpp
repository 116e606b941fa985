// The energy chain: links need a touch and a connector, the chain is rebuilt
// every update, only elements take clicks, nothing is saved; the demo's game
// 18 solved by a search over the elements' states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/energy_chain.h"
#include "play/game_controller.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo chain, centred on y 300: source 0 (x 120), elements 1-3 (240,
// 360, 480; upright first, level links), target 4 (600), connectors 5-8 at
// the joints (180, 300, 420, 540).
engVector At(float x) { return engVector(x, 300.0f); }
const float kElementX[] = {240.0f, 360.0f, 480.0f};
const int kLevel[] = {1, 2, 1};  // the state that links an element

class Energy : public minitest::MiniGameTest {
 protected:
  CEnergyChain* OpenChain() {
    auto* game = Open<CEnergyChain>(Description(18));
    played = game;
    return game;
  }
  // Connectors lit and objects energised, in object order.
  static std::vector<int> Lit(CEnergyChain* game) {
    std::vector<int> out;
    for (size_t i = 5; i < game->Objects().size(); ++i) out.push_back(game->Objects()[i].currentState);
    return out;
  }
  static std::vector<bool> Energised(CEnergyChain* game) {
    std::vector<bool> out;
    for (size_t i = 1; i < 5; ++i) out.push_back(CEnergyChain::IsEnergised(game->Objects()[i]));
    return out;
  }
  void SetElement(CEnergyChain* game, int e, int state) {
    TSpriteStates& element = game->Objects()[static_cast<size_t>(e + 1)];
    for (int clicks = 0; clicks < 3 && element.currentState != state; ++clicks) Click(At(kElementX[e]));
  }
};

TEST_F(Energy, TheChainFollowsTheElementsAndGoesDarkWhenBroken) {
  if (!eng) GTEST_SKIP();
  CEnergyChain* game = OpenChain();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 9u) << Log();
  Idle(1);
  EXPECT_EQ(Lit(game), (std::vector<int>{0, 0, 0, 0}));
  SetElement(game, 0, 1);
  EXPECT_EQ(Lit(game), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(Energised(game), (std::vector<bool>{true, false, false, false}));
  SetElement(game, 1, 2);
  EXPECT_EQ(Lit(game), (std::vector<int>{1, 1, 0, 0}));
  // Broken at the first element: everything past the source goes dark.
  SetElement(game, 0, 0);
  EXPECT_EQ(Lit(game), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Energised(game), (std::vector<bool>{false, false, false, false}));
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Energy, TouchingPicturesWithoutAConnectorPassNothing) {
  if (!eng) GTEST_SKIP();
  CEnergyChain* game = OpenChain();
  ASSERT_NE(game, nullptr) << Log();
  for (int e = 0; e < 3; ++e) game->Objects()[static_cast<size_t>(e + 1)].currentState = kLevel[e];
  // The joint between the first and second element loses its connector.
  game->Objects()[6].mutex = 7;
  Idle(1);
  EXPECT_TRUE(CEnergyChain::Touches(&game->Objects()[1], &game->Objects()[2]));
  EXPECT_EQ(Energised(game), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(game->IsSolved());
  // The source touches only the first element, and only level.
  EXPECT_FALSE(CEnergyChain::Touches(&game->Objects()[0], &game->Objects()[2]));
  game->Objects()[1].currentState = 0;
  EXPECT_FALSE(CEnergyChain::Touches(&game->Objects()[0], &game->Objects()[1]));
}

TEST_F(Energy, SourceTargetAndConnectorsTakeNoClicksAndNothingIsSaved) {
  if (!eng) GTEST_SKIP();
  CEnergyChain* game = OpenChain();
  ASSERT_NE(game, nullptr) << Log();
  std::vector<int> before;
  for (const TSpriteStates& o : game->Objects()) before.push_back(o.currentState);
  for (const float x : {120.0f, 600.0f, 180.0f}) Click(At(x));
  std::vector<int> after;
  for (const TSpriteStates& o : game->Objects()) after.push_back(o.currentState);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(game->SaveState().empty());
  EXPECT_FALSE(game->LoadState("<Serialize/>"));
  // A restore reads the description alone.
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/energy.xml";
  CEnergyChain* restored = OpenChain();
  restored->LoadFromRecord(&record, false);
  EXPECT_EQ(restored->Objects().size(), 9u);
  EXPECT_FALSE(restored->IsSolved());
}

// The demo's game 18: the elements' states counted through like an odometer
// until the target is reached.
TEST_F(Energy, TheDemoChainIsFoundByASearchOverTheElementsStates) {
  if (!eng) GTEST_SKIP();
  CEnergyChain* game = OpenChain();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  Idle(1);
  for (int tries = 0; tries < 12 && !game->IsSolved(); ++tries) {
    for (int e = 0; e < 3; ++e) {
      Click(At(kElementX[e]));
      if (game->Objects()[static_cast<size_t>(e + 1)].currentState != 0) break;  // no carry
    }
    Idle(1);
  }
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  EXPECT_EQ(Lit(game), (std::vector<int>{1, 1, 1, 1}));
  MiniWindowGame = nullptr;
}

}  // namespace
