// The bas-relief: counted degrees, turning groups and linked groups, the
// restore, and the demo's game 23 solved by clicks found by a search.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "minigames/bas_relief.h"
#include "play/game_controller.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo relief: six discs, 120 across, centred in two rows under three
// columns; column c is group c + 1.
engVector DiscPoint(size_t i) { return {262.0f + 150.0f * static_cast<float>(i / 2), i % 2 ? 440.0f : 260.0f}; }

class BasRelief : public minitest::MiniGameTest {
 protected:
  CBasRelief* OpenRelief() {
    CBasRelief* game = Open<CBasRelief>(Description(23));
    played = game;
    return game;
  }
  // One entry an element, in object order: discs 0 and 1 are group 1, 2 and 3 group 2, 4 and 5
  // group 3. The odd disc of each pair is the lower one.
  static std::vector<int> Degrees(CBasRelief* game) {
    std::vector<int> degrees;
    for (const TSpriteStates& object : game->Objects()) degrees.push_back(CBasRelief::Degrees(object.angle));
    return degrees;
  }
};

// Odd multiples of 45 degrees count one short (45 gives 44, 315 gives 314) while multiples of 90
// are exact. An angle a hair under the full turn counts as 0, not 359. Target angles in a
// description are compared with these counts, so they have to be written as 44, not 45.
TEST(BasReliefDegrees, TwoTruncationsGiveTheCountedDegrees) {
  struct Case {
    float angle;
    int degrees;
  } cases[] = {{0.0f, 0},         {0.7853982f, 44},  {1.5707964f, 90},  {2.3561945f, 134},
               {3.1415927f, 180}, {5.497787f, 314},  {6.2831850f, 0}};
  for (const Case& c : cases) EXPECT_EQ(CBasRelief::Degrees(c.angle), c.degrees) << c.angle;
}

TEST_F(BasRelief, EightStepsComeBackToZeroEitherWay) {
  if (!eng) GTEST_SKIP();
  CBasRelief* game = OpenRelief();
  ASSERT_NE(game, nullptr) << Log();
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    // Called directly, so no link plays a part. Disc 4 turns forwards and disc 5, of the same
    // group, backwards.
    game->TurnGroup(3);
    seen.push_back(CBasRelief::Degrees(game->Objects()[4].angle));
  }
  EXPECT_EQ(seen, (std::vector<int>{44, 90, 134, 180, 224, 270, 314, 0}));
  EXPECT_EQ(CBasRelief::Degrees(game->Objects()[5].angle), 0) << "backwards";
  // Both directions must wrap into the range from 0 up to, but not including, a full turn.
  EXPECT_LT(game->Objects()[4].angle, CBasRelief::kFullTurn);
  EXPECT_GE(game->Objects()[5].angle, 0.0f);
}

TEST_F(BasRelief, AClickTurnsItsGroupAndTheLinkedOne) {
  if (!eng) GTEST_SKIP();
  CBasRelief* game = OpenRelief();
  ASSERT_NE(game, nullptr) << Log();
  Click(DiscPoint(0));  // group 1, linked with group 2
  // Disc 3 turns backwards, so its one step lands on 315 degrees and counts as 314.
  EXPECT_EQ(Degrees(game), (std::vector<int>{44, 44, 44, 314, 0, 0}));
  Click(DiscPoint(1));  // group 1 alone
  // The link belongs to the clicked disc, not to the group: disc 1 has none, so group 2 stays
  // where it was.
  EXPECT_EQ(Degrees(game), (std::vector<int>{90, 90, 44, 314, 0, 0}));
  Click({700.0f, 80.0f});  // nothing there
  EXPECT_EQ(Degrees(game), (std::vector<int>{90, 90, 44, 314, 0, 0}));

  // A group linked to itself turns twice.
  game->Objects()[4].need_state = 3;
  Click(DiscPoint(4));
  // Disc 4 is in group 3 itself, so one click makes two steps: disc 4 goes to 90 and disc 5 back
  // to 270.
  EXPECT_EQ(Degrees(game), (std::vector<int>{90, 90, 44, 314, 90, 270}));
}

TEST_F(BasRelief, AGroupIdPastTheElementCountTurnsNothing) {
  if (!eng) GTEST_SKIP();
  CBasRelief* game = OpenRelief();
  ASSERT_NE(game, nullptr) << Log();
  struct Case {
    int group;
    bool turns;
  } cases[] = {{6, true}, {7, false}};  // six elements
  // A group id may be as high as the number of elements, here 6. Id 7 is ignored even though an
  // element carries it.
  for (const Case& c : cases) {
    game->Objects()[0].mutex = c.group;
    game->Objects()[0].angle = 0.0f;
    game->TurnGroup(c.group);
    EXPECT_EQ(game->Objects()[0].angle != 0.0f, c.turns) << c.group;
  }
}

TEST_F(BasRelief, TheSolvedFlagFollowsTheDrawingAndARestoreStartsAtTheFirstAngles) {
  if (!eng) GTEST_SKIP();
  CBasRelief* game = OpenRelief();
  ASSERT_NE(game, nullptr) << Log();
  // The extra 0.005 radians, about 0.29 degrees, keeps the truncation from falling to the degree
  // below: 44 becomes 44.29 and counts as 44.
  for (TSpriteStates& object : game->Objects())
    object.angle = static_cast<float>(object.angles) * 3.1415927f / 180.0f + 0.005f;
  // Setting the angles alone does not solve the game; the flag changes when it is drawn.
  EXPECT_FALSE(game->IsSolved());
  game->Render();
  EXPECT_TRUE(game->IsSolved());
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/relief.xml";
  record.sceneState = game->SaveState();

  CBasRelief* restored = OpenRelief();
  ASSERT_TRUE(restored->LoadFromRecord(&record, false)) << Log();
  // The state was saved with the discs at their targets, yet the restored relief has them at their
  // first angles, all 0.
  EXPECT_EQ(Degrees(restored), (std::vector<int>(6, 0)));
  restored->Render();
  EXPECT_FALSE(restored->CheckAngles());
  EXPECT_FALSE(restored->IsSolved());
}

// The demo's game 23: the click counts on one disc of each column are found
// by trying every combination on the description's own rules (groups,
// links, directions), then clicked.
TEST_F(BasRelief, TheDemoReliefIsSolvedByClicksFoundBySearch) {
  if (!eng) GTEST_SKIP();
  CBasRelief* game = OpenRelief();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  // A copy, so the search reads the starting layout and leaves the live discs alone.
  const std::vector<TSpriteStates> objects = game->Objects();
  const std::array<size_t, 3> clicked = {0, 2, 4};  // the upper disc of each column
  auto predict = [&](const std::array<int, 3>& counts) {
    std::vector<int> steps(objects.size(), 0);
    for (size_t c = 0; c < clicked.size(); ++c)
      for (size_t i = 0; i < objects.size(); ++i) {
        const TSpriteStates& d = objects[clicked[c]];
        // Each comparison adds 0 or 1, so a click gives a disc no step, one, or two when the
        // clicked disc is linked to its own group. A need_state of 0 means no link.
        steps[i] += counts[c] * ((objects[i].mutex == d.mutex) + (d.need_state != 0 && objects[i].mutex == d.need_state));
      }
    for (size_t i = 0; i < objects.size(); ++i) {
      float angle = static_cast<float>(objects[i].first_angle) * 3.1415927f / 180.0f;
      // The steps are added one by one with a wrap after each, instead of multiplied, because the
      // truncation in Degrees can turn a small rounding difference into another degree.
      for (int s = 0; s < steps[i]; ++s) {
        angle += objects[i].rotate != 0.0f ? -CBasRelief::kTurnStep : CBasRelief::kTurnStep;
        if (angle < 0.0f) angle += CBasRelief::kFullTurn;
        if (angle >= CBasRelief::kFullTurn) angle -= CBasRelief::kFullTurn;
      }
      if (CBasRelief::Degrees(angle) != objects[i].angles) return false;
    }
    return true;
  };
  std::array<int, 3> found = {-1, -1, -1};
  // Eight steps make a full turn, so counts from 0 to 7 cover every outcome: 512 combinations at
  // most. Setting found[0] ends all three loops.
  for (int a = 0; a < 8 && found[0] < 0; ++a)
    for (int b = 0; b < 8 && found[0] < 0; ++b)
      for (int c = 0; c < 8 && found[0] < 0; ++c)
        if (predict({a, b, c})) found = {a, b, c};
  ASSERT_GE(found[0], 0) << "no combination solves the relief";
  // Steps simply add up, so the columns can be clicked one after another in any order.
  for (size_t c = 0; c < clicked.size(); ++c)
    for (int n = 0; n < found[c]; ++n) Click(DiscPoint(clicked[c]));
  std::vector<int> want;
  for (const TSpriteStates& o : game->Objects()) want.push_back(o.angles);
  EXPECT_EQ(Degrees(game), want) << found[0] << found[1] << found[2];
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  // The pointer is global and must not go on naming this test's game.
  MiniWindowGame = nullptr;
}

}  // namespace
