// The right ingredient: the demo's cauldron (game 68) fed right, right,
// wrong, right, right, right with its sounds and steam, an item put down off
// the cauldron, scenery picked up and dropped in, no count to reach, a
// description without effects or cauldron, and the solver's requests.
#include "puzzles/adds_correct.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/particle_effects.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/adds_correct_solver.h"

namespace {

// Plays the cauldron game through pointer clicks and frames, then reads the game's public state,
// its effect handles and the sounds played. The helpers find a point that the game's own hit tests
// accept, so a click lands on the intended item or on the cauldron. A drop takes two clicks, one
// to pick up and one to let go, followed by a frame before the result is read. Tests of the demo
// game share one opener, while the edge cases build small games from description text and a plain
// square picture.
class Ingredient : public puzzletest::PuzzleTest {
 protected:
  // The demo's cauldron, its effects known.
  CAddsCorrect* OpenCauldron() {
    // The descriptions must be loaded before the game opens, because its fire and idle steam are
    // expected to be alive straight after opening.
    if (!gParticleEffectManager.LoadDescriptions(CParticleEffectManager::kRegistryFile)) return nullptr;
    return OpenDemo<CAddsCorrect>(68);
  }
  engVector On(CAddsCorrect* game, size_t i) {
    TSpriteStates& item = game->Objects()[i];
    // The item's centre is only the starting guess: a point counts only if the hit test returns
    // this very item, not another one lying over it.
    return solve::PointWhere(solve::Centre(*game, item),
                             [&](const engVector& p) { return game->HitTestObject(p, nullptr) == &item; });
  }
  engVector Cauldron(CAddsCorrect* game) {
    return solve::PointWhere(
        game->desc.Puzzle.field_data.position + engVector(192, 192),
        [&](const engVector& p) { return game->OnCauldron(p); }, 400.0f);
  }
  // Picks item i up and drops it into the cauldron; the frame that counts.
  void Feed(CAddsCorrect* game, size_t i) {
    HoverAndClick(On(game, i));
    HoverAndClick(Cauldron(game));
    Idle(1);
  }
};

TEST_F(Ingredient, AWrongItemStartsTheCountAgainAndThreeRightInARowSolve) {
  if (!eng) GTEST_SKIP();
  CAddsCorrect* game = OpenCauldron();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->desc.max_count, 3);
  ASSERT_NE(game->fire, -1);
  EXPECT_TRUE(gParticleEffectManager.IsAlive(game->fire));
  EXPECT_TRUE(gParticleEffectManager.IsAlive(game->idle_steam));
  // With a goal of 3, two right drops give 1 and 2, the wrong one puts the count back to 0, and
  // the last three give 1, 2 and 3, so only the sixth drop solves.
  const std::vector<bool> drops = {true, true, false, true, true, true};
  const std::vector<int> counts = {1, 2, 0, 1, 2, 3};
  for (size_t d = 0; d < drops.size(); ++d) {
    SCOPED_TRACE(d);
    ASSERT_GE(game->requested, 0);
    // Read anew for each drop, as the request can change after one. The wrong item is the next
    // index, wrapping from the last to 0, which differs from the request as long as there are at
    // least two objects.
    const size_t asked = static_cast<size_t>(game->requested);
    Feed(game, drops[d] ? asked : (asked + 1) % game->Objects().size());
    EXPECT_EQ(game->right_count, counts[d]);
    EXPECT_EQ(game->feedback, CAddsCorrect::kFeedbackShowing);
    EXPECT_TRUE(gParticleEffectManager.IsAlive(drops[d] ? game->right_steam : game->wrong_steam));
    EXPECT_EQ(game->IsSolved(), d == drops.size() - 1);
  }
  EXPECT_EQ(Played("accepted_counter"), 5);
  EXPECT_EQ(Played("wrong_use_inv_obj"), 1);
  // Frames are reckoned at 0.02 s, so the tolerance of 0.03 s is one and a half frames. The limit
  // of 200 frames, 4 s, ends the loop if the steam never stops.
  int frames = 0;
  while (game->feedback != CAddsCorrect::kFeedbackIdle && frames < 200) {
    Idle(1);
    ++frames;
  }
  EXPECT_NEAR(frames * 0.02f, game->desc.steam_time, 0.03f) << "the steam shows for steam_time";
}

TEST_F(Ingredient, AnItemPutDownOffTheCauldronCountsNothing) {
  if (!eng) GTEST_SKIP();
  CAddsCorrect* game = OpenCauldron();
  ASSERT_NE(game, nullptr) << Log();
  const int asked = game->requested;
  // The requested item is used on purpose: in the cauldron it would count as right, so an
  // unchanged count can only come from where it was put down.
  HoverAndClick(On(game, static_cast<size_t>(asked)));
  ASSERT_EQ(game->carry, CAddsCorrect::kCarrying);
  EXPECT_EQ(game->carried, &game->Objects()[static_cast<size_t>(asked)]);
  HoverAndClick(game->desc.Puzzle.field_data.position + engVector(4, 380));
  Idle(1);
  EXPECT_EQ(game->carry, CAddsCorrect::kEmptyHanded);
  EXPECT_EQ(game->carried, nullptr);
  EXPECT_EQ(game->feedback, CAddsCorrect::kFeedbackIdle) << "no steam";
  EXPECT_EQ(game->requested, asked) << "the same request";
  EXPECT_EQ(game->right_count, 0);
  EXPECT_EQ(Played("accepted_counter") + Played("wrong_use_inv_obj"), 0);
}

TEST_F(Ingredient, SceneryIsPickedUpLikeAnItemAndCountsWrongAndNoCountToReachIsSolved) {
  if (!eng) GTEST_SKIP();
  AddPicture("cauldron_test", 40, 40, [](int, int) { return 0xFF406020u; });
  const auto text = [](int maxCount) {
    return "<TWordsDesc><Puzzle><field_data/></"
           "Puzzle><Sprites_Desc_States><Sprite><States><action>cauldron_test</action></States><mutex>1</"
           "mutex>"
           "</Sprite><Sprite><States><action>cauldron_test</action></States><position><x>100</x><y>0</y></"
           "position></Sprite>"
           "</Sprites_Desc_States><max_count>" +
           std::to_string(maxCount) + "</max_count><mask_boiler>cauldron_test</mask_boiler></TWordsDesc>";
  };
  CAddsCorrect* game = FromText<CAddsCorrect>(22, text(1));
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 2u);
  EXPECT_EQ(game->fire, -1) << "no effects named";
  // Pins the request to object 0, so that object 1 is certainly the wrong one.
  game->requested = 0;
  game->right_count = 0;
  // The second sprite covers x from 100 to 140 and the first from 0 to 40, so this point touches
  // only the second.
  HoverAndClick(engVector(110, 10));
  ASSERT_EQ(game->carried, &game->Objects()[1]) << "the scenery";
  HoverAndClick(engVector(10, 10));  // the cauldron at the origin
  Idle(1);
  // The count was 0 already, so the feedback is what shows that the drop was taken and judged.
  EXPECT_EQ(game->feedback, CAddsCorrect::kFeedbackShowing);
  EXPECT_EQ(game->right_count, 0);
  EXPECT_FALSE(game->IsSolved());

  // A goal of 0 is met by a count of 0, so one frame without any drop is enough.
  CAddsCorrect* none = FromText<CAddsCorrect>(22, text(0));
  ASSERT_NE(none, nullptr) << Log();
  Idle(1);
  EXPECT_TRUE(none->IsSolved()) << "from the first frame";
  EXPECT_TRUE(none->SaveState().empty()) << "nothing saved";
  EXPECT_FALSE(none->LoadState("<Serialize><int_array size=\"0\"/></Serialize>"));
}

TEST_F(Ingredient, WithoutACauldronSpriteNoDropCountsAndTheLoadSaysSo) {
  if (!eng) GTEST_SKIP();
  AddPicture("cauldron_test", 40, 40, [](int, int) { return 0xFF406020u; });
  CAddsCorrect* game = FromText<CAddsCorrect>(
      22,
      "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States><Sprite><States><action>cauldron_test</"
      "action></States></Sprite>"
      "</Sprites_Desc_States><max_count>1</max_count><mask_boiler>no_such_sprite</mask_boiler>"
      "<fire_anim>no_such_effect</fire_anim></TWordsDesc>");
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_NE(Log().find("no cauldron sprite \"no_such_sprite\""), std::string::npos) << Log();
  EXPECT_EQ(game->fire, -1);
  EXPECT_EQ(game->requested, 0);
  // The first click picks up the only object and the second, at the same point, lets it go. As
  // that object is also the requested one, a working cauldron there would have raised the count to
  // 1.
  HoverAndClick(engVector(10, 10));
  HoverAndClick(engVector(10, 10));
  Idle(1);
  EXPECT_EQ(game->carry, CAddsCorrect::kEmptyHanded) << "put down, not dropped in";
  EXPECT_EQ(game->right_count, 0);
}

TEST_F(Ingredient, TheSolverFeedsTheDemoCauldronWhatItAsks) {
  if (!eng) GTEST_SKIP();
  solve::AddsCorrectSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, OpenCauldron())) << Log();
}

}  // namespace
