// The levers: the lamps switch in the frame the pull's animation ends, the
// cross-fade of its second half, the input wait, a lever without an
// animation, a start past a lamp's pictures, a restored game, and the demo
// played by its solver.
#include "puzzles/game_levers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/animation_manager.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "services/play_hooks.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/levers_solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace {

// The demo's objects: lamps 0 and 1 on the red lever (4), lamps 2 and 3 on
// the blue one (5).
constexpr size_t kRedLever = 4, kBlueLever = 5;

class Levers : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    if (eng) gAnimationManager.Load();
  }
  CGameLevers* OpenLevers() { return OpenDemo<CGameLevers>(43); }
  engVector Middle(CGameLevers* game, size_t i) { return solve::ObjectMiddle(*game, game->Objects()[i]); }
  void PastTheWait() { Idle(36); }
  static std::vector<int> Lamps(CGameLevers* game) {
    std::vector<int> lamps;
    for (const TSpriteStates& object : game->Objects())
      if (CGameLevers::IsElement(object)) lamps.push_back(object.spriteIndex);
    return lamps;
  }
  static std::vector<uint32_t> Alphas(const std::vector<puzzletest::DrawnQuad>& quads) {
    std::vector<uint32_t> alphas;
    for (const puzzletest::DrawnQuad& quad : quads) alphas.push_back(quad.colour >> 24);
    return alphas;
  }
};

TEST_F(Levers, ThePullsLampsSwitchInTheFrameItsAnimationEndsAndFadeOverItsSecondHalf) {
  if (!eng) GTEST_SKIP();
  CGameLevers* game = OpenLevers();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(Lamps(game), (std::vector<int>{1, 1, 1, 1})) << "each at its first_state";
  PastTheWait();
  HoverAndClick(Middle(game, kRedLever));
  ASSERT_EQ(game->phase, LEVER_ANIMATING) << Log();
  EXPECT_EQ(Played("rotate_field"), 1);
  GameFadeAlpha = 255.0f;
  bool faded = false;
  int frames = 0;
  while (game->phase == LEVER_ANIMATING && frames++ < 100) {
    EXPECT_EQ(Lamps(game), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(game->Objects()[kRedLever].visible) << "hidden while its animation plays";
    const int t = game->CrossFadeAlpha();
    if (t >= 0) {
      // Each of the lever's lamps: the next picture at t, the current over
      // it at 255 - t; the other lamps plainly, the blue lever, then the
      // animation in the red lever's place.
      const std::vector<uint32_t> alphas = Alphas(Quads([&] { game->Render(); }));
      const uint32_t a = static_cast<uint32_t>(t), b = 255u - static_cast<uint32_t>(t);
      EXPECT_EQ(alphas, (std::vector<uint32_t>{a, b, a, b, 255, 255, 255, 255})) << "frame " << frames;
      faded = true;
    }
    Idle(1);
  }
  EXPECT_TRUE(faded);
  EXPECT_EQ(game->phase, LEVER_WAITING);
  EXPECT_EQ(Lamps(game), (std::vector<int>{2, 2, 1, 1})) << "switched as the animation ended";
  EXPECT_TRUE(game->Objects()[kRedLever].visible);
  EXPECT_EQ(game->current_instance, -1);
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Levers, InputWaitsSevenHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  for (const int sinceLoad : {699, 701}) {
    SCOPED_TRACE(sinceLoad);
    CGameLevers* game = OpenLevers();
    ASSERT_NE(game, nullptr) << Log();
    Step(Middle(game, kRedLever), false);
    game->input_start = puzzle_input::NowMs() + 20 - sinceLoad;
    Step(Middle(game, kRedLever), true);
    EXPECT_EQ(game->phase, sinceLoad < 700 ? LEVER_WAITING : LEVER_ANIMATING);
    Step(Middle(game, kRedLever), false);
  }
}

// A lever without an animation, a lamp it moves that starts past its
// pictures, and one that starts on its last.
std::string BareText() {
  const auto lamp = [](int first, int x) {
    return "<Sprite><States><action>spt_levers_lamp_0</action><action>spt_levers_lamp_2</action>"
           "<action>spt_levers_lamp_3</action></States><sequence>1</sequence><position><x>" +
           std::to_string(x) + "</x><y>40</y></position><first_state>" + std::to_string(first) +
           "</first_state></Sprite>";
  };
  return "<TWordsDesc><Puzzle><field_data><position><x>100</x><y>100</y></position></field_data></Puzzle>"
         "<Sprites_Desc_States size=\"3\">" +
         lamp(5, 0) + lamp(2, 100) +
         "<Sprite><States><action>spt_lever_1</action><action>spt_lever_1</action><action>spt_lever_1_over</action>"
         "</States><mutex>1</mutex><position><x>0</x><y>200</y></position><user_sound1>rotate_field</user_sound1>"
         "</Sprite></Sprites_Desc_States></TWordsDesc>";
}

TEST_F(Levers, ALeverWithoutAnAnimationSwitchesInTheNextFrameAndALampPastItsPicturesIsDrawnOnceItWraps) {
  if (!eng) GTEST_SKIP();
  CGameLevers* game = FromText<CGameLevers>(62, BareText());
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(Lamps(game), (std::vector<int>{5, 2}));
  GameFadeAlpha = 255.0f;
  EXPECT_EQ(Quads([&] { game->Render(); }).size(), 2u) << "the lamp at 5 of 3 is not drawn";
  PastTheWait();
  Step(Middle(game, 2), false);
  Step(Middle(game, 2), true);
  EXPECT_EQ(game->phase, LEVER_APPLYING);
  EXPECT_EQ(Lamps(game), (std::vector<int>{5, 2}));
  Step(Middle(game, 2), false);
  EXPECT_EQ(game->phase, LEVER_WAITING);
  EXPECT_EQ(Lamps(game), (std::vector<int>{0, 0}));
  EXPECT_EQ(Played("rotate_field"), 0) << "no animation, no sound";
  EXPECT_EQ(Quads([&] { game->Render(); }).size(), 3u);
}

TEST_F(Levers, ARestoredGameShowsTheSavedLampsWhileTheLeversKeepTheirFirstPicture) {
  if (!eng) GTEST_SKIP();
  CGameLevers* game = OpenLevers();
  ASSERT_NE(game, nullptr) << Log();
  CEngSprite* leverShown = game->Objects()[kBlueLever].statesImages[0];
  TSerializeIntArray saved;
  saved.int_array = {2, 0, 3, 0, 2, 2};
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_EQ(Lamps(game), (std::vector<int>{2, 0, 3, 0}));
  EXPECT_EQ(game->Objects()[kBlueLever].spriteIndex, 2);
  EXPECT_EQ(game->Objects()[kBlueLever].statesImages[0], leverShown) << "the shown pictures stay";
  EXPECT_EQ(game->SaveState(), WriteMiniGameState(saved));
  EXPECT_FALSE(game->LoadState("<?xml version=\"1.0\" ?><serialize><int_array size=\"0\"/></serialize>"));
}

TEST_F(Levers, TheSolverPullsEachLeverAsOftenAsItsLampsNeed) {
  if (!eng) GTEST_SKIP();
  CGameLevers* game = OpenLevers();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(solve::LeversSolver::PullsNeeded(*game, game->Objects()[kRedLever]), 1);
  EXPECT_EQ(solve::LeversSolver::PullsNeeded(*game, game->Objects()[kBlueLever]), 2);
  solve::LeversSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_EQ(Lamps(game), (std::vector<int>{2, 2, 3, 1}));
}

}  // namespace
