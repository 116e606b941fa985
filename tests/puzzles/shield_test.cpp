// The shield bars: an arrow held to the limit (its look then disabled, its
// presses ignored), a drag by the pointer's step and past a limit, the snap
// home strictly within "min_length" with its effect, a description with one
// "points" entry, a restore; and the demo (game 49) played to its end by its
// solver.
#include "puzzles/shield.h"

#include <gtest/gtest.h>

#include <string>

#include "media/particle_effects.h"
#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/slides_solver.h"

namespace {

// Bar 0 (240 wide) at x `x`, home 72, between the limits 112 and 272, with
// its left arrow (100) at the left and its right arrow (101) at the right.
std::string Bars(float x, float minLength, bool slideArea = true) {
  // The arrows get five states and the bar four, all drawn with one picture per kind, so a test
  // can tell the looks apart only by spriteIndex.
  const std::string looks = "<States><action>look</action><action>look</action><action>look</action><action>look"
                            "</action><action>look</action></States>";
  // Only the bar's x, its min_length and the second "points" entry vary between tests. The first
  // entry, (112, 272), bounds the bar from both sides: its left edge goes no further right than
  // 112 and its right edge no further left than 272. With a width of 240 the bar's x therefore
  // runs from 272 - 240 = 32 up to 112, and home at 72 lies in between.
  return "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data></Puzzle>"
         "<Sprites_Desc_States><Sprite><States><action>bar</action><action>bar</action><action>bar</action>"
         "<action>bar</action></States><mutex>0</mutex><position><x>" +
         std::to_string(x) +
         "</x><y>80</y></position><need_position><x>72</x><y>80</y></need_position><min_length>" +
         std::to_string(minLength) +
         "</min_length><particle_fx>dialog_sparkle</particle_fx><particle_fx_delta><x>192</x><y>100</y>"
         "</particle_fx_delta><user_sound1>grip</user_sound1><user_sound2>slide</user_sound2></Sprite>"
         "<Sprite>" +
         looks +
         "<mutex>100</mutex><position><x>0</x><y>84</y></position><user_sound1>click</user_sound1></Sprite>"
         "<Sprite>" +
         looks +
         "<mutex>101</mutex><position><x>300</x><y>84</y></position><user_sound1>click</user_sound1></Sprite>"
         "</Sprites_Desc_States><points>" +
         (slideArea ? "<eng_vector><x>112</x><y>272</y></eng_vector><eng_vector><x>70</x><y>270</y></eng_vector>"
                    : "<eng_vector><x>112</x><y>272</y></eng_vector>") +
         "</points></TWordsDesc>";
}

// Works on a board of one bar and two arrows, so bringing that single bar home solves the game.
// Expected numbers in the tests follow from Bars and the picture sizes set here; change either and
// they must be worked out again.
class Shield : public puzzletest::PuzzleTest {
 protected:
  // The base set-up must run first, as it decides whether there is an engine. Without one no
  // pictures are added, and each test skips itself by the same check. The bar's width of 240
  // enters the right limit.
  void SetUp() override {
    PuzzleTest::SetUp();
    if (!eng) return;
    AddPicture("bar", 240, 40, [](int, int) { return 0xFF806040u; });
    AddPicture("look", 32, 32, [](int, int) { return 0xFF40A040u; });
  }
  // The defaults give a snap length of 5 and both "points" entries. The result can be null when
  // the text does not load, so tests assert on it before use.
  CShield* Make(float x, float minLength = 5.0f, bool slideArea = true) {
    return FromText<CShield>(49, Bars(x, minLength, slideArea));
  }
  // Objects are found by their order in the description, not by their mutex numbers 0, 100 and
  // 101, so the sprites in Bars must keep their order.
  static TSpriteStates& Bar(CShield* game) { return game->Objects()[0]; }
  static TSpriteStates& Left(CShield* game) { return game->Objects()[1]; }
  static TSpriteStates& Right(CShield* game) { return game->Objects()[2]; }
  // A point on the bar at each start the tests use: from x = 32 it covers 32 to 272, from x = 66
  // it covers 66 to 306. The right arrow's point is the middle of its 32 x 32 picture placed at
  // (300, 84).
  const engVector inWindow_{192.0f, 100.0f};
  const engVector rightArrow_{316.0f, 100.0f};
};

TEST_F(Shield, AHeldArrowPushesItsBarToTheLimitAndIsThenDisabled) {
  if (!eng) GTEST_SKIP();
  CShield* game = Make(32.0f);
  ASSERT_NE(game, nullptr) << Log();
  // The pointer first rests on the arrow with the button up, so the next step is a fresh press on
  // a hovered arrow.
  Step(rightArrow_, false);
  EXPECT_EQ(Right(game).spriteIndex, CShield::kHovered);
  Step(rightArrow_, true);
  // A step lasts 0.02 seconds, so the first held frame moves the bar 2.4, from 32 to 34.4.
  EXPECT_FLOAT_EQ(Bar(game).position.x, 32.0f + 120.0f * 0.02f) << "120 a second";
  EXPECT_EQ(Right(game).spriteIndex, CShield::kPressed);
  EXPECT_EQ(Played("click"), 1);
  // The press above was already the first frame. The cap of 60 ends the loop with a failure below
  // if the bar never arrives.
  int frames = 1;
  while (Bar(game).position.x < 112.0f && frames < 60) {
    Step(rightArrow_, true);
    ++frames;
  }
  EXPECT_EQ(Bar(game).position.x, 112.0f) << "exactly at the left limit";
  // The way is 112 - 32 = 80, and 80 / 2.4 is a little over 33. After 33 full steps the bar stands
  // at about 111.2, and the 34th is cut short at 112, which is why only 33 steps sound.
  EXPECT_EQ(frames, 34);
  EXPECT_EQ(Played("slide"), 33) << "the clamped step plays nothing";
  EXPECT_EQ(Right(game).spriteIndex, CShield::kDisabled);
  EXPECT_EQ(Left(game).spriteIndex, CShield::kNormal);
  Step(rightArrow_, false);
  EXPECT_EQ(Right(game).spriteIndex, CShield::kDisabled);
  Step(rightArrow_, true);
  // The click count below stays at 1 for the same reason: the press neither changes the state nor
  // plays the sound.
  EXPECT_EQ(game->state, CShield::kIdle) << "a disabled arrow takes no press";
  EXPECT_EQ(Played("click"), 1);
  Step(rightArrow_, false);
}

TEST_F(Shield, ADraggedBarFollowsThePointerAndStopsExactlyAtALimit) {
  if (!eng) GTEST_SKIP();
  CShield* game = Make(32.0f);
  ASSERT_NE(game, nullptr) << Log();
  Step(inWindow_, false);
  Step(inWindow_, true);
  ASSERT_EQ(game->dragged_bar, &Bar(game));
  EXPECT_EQ(Played("grip"), 1);
  // The bar moves by the pointer's change since the last frame, here 15, so it does not jump to
  // centre itself under the pointer.
  Step(inWindow_ + engVector(15.0f, 0.0f), true);
  EXPECT_EQ(Bar(game).position, engVector(47.0f, 80.0f));
  // The pointer goes another 100 to the right, which would put the bar at 147.
  Step(inWindow_ + engVector(115.0f, 30.0f), true);
  EXPECT_EQ(Bar(game).position, engVector(112.0f, 80.0f)) << "one past the limit: at the limit, y unchanged";
  EXPECT_EQ(Right(game).spriteIndex, CShield::kDisabled);
  // The pointer goes back by 215, which from 112 would give -103, so the bar stops at 272 - 240 =
  // 32.
  Step(inWindow_ + engVector(-100.0f, 30.0f), true);
  EXPECT_EQ(Bar(game).position.x, 32.0f) << "the right limit less the width";
  EXPECT_EQ(Left(game).spriteIndex, CShield::kDisabled);
  Step(inWindow_ + engVector(-100.0f, 30.0f), false);
  EXPECT_EQ(Bar(game).spriteIndex, CShield::kHovered) << "let go away from home";
  EXPECT_EQ(game->state, CShield::kIdle);
}

// Both rounds let the bar go at 66 + 3 = 69, a distance of exactly 3 from home. A length of 5
// snaps it, while a length of 3 does not, because the distance must be less than the length and
// not equal to it.
TEST_F(Shield, ABarLetGoStrictlyWithinItsLengthOfHomeSnapsAndStartsItsEffect) {
  if (!eng) GTEST_SKIP();
  // The effect descriptions are loaded before the game is made, since its bar is expected to hold
  // an emitter for dialog_sparkle straight away.
  ASSERT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
  for (const float minLength : {5.0f, 3.0f}) {
    SCOPED_TRACE(minLength);
    CShield* game = Make(66.0f, minLength);
    ASSERT_NE(game, nullptr) << Log();
    const int emitter = Bar(game).fxEmitter.Get();
    ASSERT_NE(emitter, -1) << "the demo's dialog_sparkle";
    solve::DragFromTo(*this, inWindow_, inWindow_ + engVector(3.0f, 0.0f));
    const bool snaps = minLength > 3.0f;
    EXPECT_EQ(Bar(game).position.x, snaps ? 72.0f : 69.0f);
    EXPECT_EQ(Bar(game).spriteIndex, snaps ? CShield::kPressed : CShield::kHovered);
    EXPECT_EQ(gParticleEffectManager.IsAlive(emitter), snaps);
    EXPECT_EQ(game->IsSolved(), snaps);
    if (!snaps) continue;
    engVector at;
    gParticleEffectManager.GetPosition(emitter, &at);
    EXPECT_EQ(at, engVector(192.0f, 100.0f)) << "the origin plus particle_fx_delta";
  }
}

TEST_F(Shield, WithOnePointsEntryTheArrowsWorkAndNoDragStarts) {
  if (!eng) GTEST_SKIP();
  CShield* game = Make(32.0f, 5.0f, false);
  ASSERT_NE(game, nullptr) << Log();
  solve::DragFromTo(*this, inWindow_, inWindow_ + engVector(20.0f, 0.0f));
  EXPECT_EQ(Bar(game).position.x, 32.0f);
  EXPECT_EQ(Played("grip"), 1) << "the press on the bar still counts";
  // Hover, press, release: only the middle step holds the arrow, so the bar moves by a single 2.4.
  Step(rightArrow_, false);
  Step(rightArrow_, true);
  Step(rightArrow_, false);
  EXPECT_FLOAT_EQ(Bar(game).position.x, 32.0f + 120.0f * 0.02f) << "one held frame";
}

TEST_F(Shield, ARestoreShowsTheBarsExactlyHomePressed) {
  if (!eng) GTEST_SKIP();
  CShield* game = Make(32.0f);
  ASSERT_NE(game, nullptr) << Log();
  TSerializeEngVectorArray saved;
  // The record holds one position for three objects; it is matched by order, so it goes to the
  // bar.
  saved.eng_vec_array = {{72, 80}};
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_EQ(Bar(game).spriteIndex, CShield::kPressed);
  EXPECT_EQ(game->Extra(0).restoredPosition, engVector(72.0f, 80.0f));
  // Half a unit off is well inside the snap length of 5, yet a restore does not apply that
  // tolerance.
  saved.eng_vec_array = {{72.5f, 80}};
  CShield* near = Make(32.0f);
  ASSERT_TRUE(near->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_NE(Bar(near).spriteIndex, CShield::kPressed) << "home means exactly";
}

TEST_F(Shield, TheSolverSlidesTheDemosBarsHome) {
  if (!eng) GTEST_SKIP();
  // This 49 is the demo's game number, while the one in Make is the puzzle type.
  CShield* game = OpenDemo<CShield>(49);
  ASSERT_NE(game, nullptr) << Log();
  solve::ShieldSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace
