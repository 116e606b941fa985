// The rope connections: the rail, the segment test, the drag's scale and
// clamp, the test only at a release, a rail of the wrong size, and the
// demo's game 31 solved by a peg found with a search.
#include "minigames/connect_rope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "play/game_controller.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty text,
// which the caller tests for.
std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folder is made first, as opening a stream does not create one. The stream closes on return,
// so the caller can load the file at once.
bool WriteTextFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// The distance must be less than the radius: a segment 10 away from the centre of a circle of
// radius 10 misses. The cases on the x axis lie on a line through the centre, so they tell a
// segment from an endless line. The last has no length, and its distance of about 4.2 still has to
// count.
TEST(RopeSegment, ComesWithinTheRadiusOrNot) {
  const engVector centre(0.0f, 0.0f);
  const struct {
    engVector a, b;
    bool hits;
    const char* what;
  } cases[] = {{{5, 0}, {50, 0}, true, "starts inside, leaves"},
               {{-50, 5}, {50, 5}, true, "passes through"},
               {{-50, 20}, {50, 20}, false, "passes outside"},
               {{-50, 10}, {50, 10}, false, "touches the rim only"},
               {{20, 0}, {50, 0}, false, "points away from outside"},
               {{-50, 0}, {-20, 0}, false, "ends before it"},
               {{-50, 0}, {-5, 0}, true, "ends inside"},
               {{3, 3}, {3, 3}, true, "a point inside"}};
  for (const auto& c : cases)
    EXPECT_EQ(CGameConnectRope::SegmentHitsCircle(centre, 10.0f, c.a, c.b), c.hits) << c.what;
}

// The turn from (1,0) to (0,-1) is -pi/2 and comes out as 3 pi/2, so no result is negative.
// Swapping the arguments gives the rest of the full turn: pi/2 becomes 3 pi/2.
TEST(RopeAngle, IsTheTurnFromTheSecondToTheFirstInOneTurn) {
  const float pi = 3.1415927f;
  EXPECT_NEAR(CGameConnectRope::AngleBetween({0, 1}, {1, 0}), pi / 2, 1e-5);
  EXPECT_NEAR(CGameConnectRope::AngleBetween({0, -1}, {1, 0}), 3 * pi / 2, 1e-5);
  EXPECT_NEAR(CGameConnectRope::AngleBetween({1, 0}, {0, 1}), 3 * pi / 2, 1e-5);
}

// The demo: the rail from (100, 480) over (280, 250), (520, 250) to
// (700, 480); the circle at (400, 430), radius 50; ropes 1-3 and 2-4; pegs
// 1-4 (objects 7-10) at t 0.1, 0.35, 0.9, 0.6.
class Rope : public minitest::MiniGameTest {
 protected:
  CGameConnectRope* OpenRope() {
    CGameConnectRope* game = Open<CGameConnectRope>(Description(31));
    played = game;
    return game;
  }
  void WaitForInput() { Idle(36); }
  // The pointer is followed unchecked, so the id must be one of the demo's pegs, 1 to 4.
  static TSpriteStates& PegObject(CGameConnectRope* game, int id) { return *game->Peg(id); }
  // A peg's place is its t along the rail, from 0 to 1, held in `min_height`. The point is worked
  // out from t and not from the object's position, so it is right even when a test has just
  // written t by hand.
  engVector PegPoint(CGameConnectRope* game, int id) {
    return game->desc.Puzzle.field_data.position + game->RailPoint(PegObject(game, id).min_height);
  }
  // Grabs the peg and moves the pointer by dx in 10-unit frames; released
  // unless told to hold.
  void SlidePeg(CGameConnectRope* game, int id, float dx, bool release = true) {
    const engVector from = PegPoint(game, id);
    const engVector to = from + engVector(dx, 0.0f);
    const int steps = static_cast<int>(std::abs(dx) / 10.0f) + 1;
    // The first frame presses on the peg without moving, so the whole of dx is travelled while it
    // is held. The last step of the loop lands exactly on `to`.
    Step(from, true);
    for (int i = 1; i <= steps; ++i) Step(from + (to - from) * (static_cast<float>(i) / steps), true);
    // After a slide that holds, the caller has to send the release itself.
    if (release) Step(to, false);
  }
};

// The horizontal way divided by 500 is added to t, and the sum is kept within 0 to 1: 1.0 with
// -150 gives 1.0 - 0.3 = 0.7, while 0.2 with -300 would be -0.4 and stops at 0.
TEST_F(Rope, FiveHundredUnitsTakeAPegAlongTheWholeRailAndNoFurther) {
  if (!eng) GTEST_SKIP();
  const struct {
    float start, dx, t;
  } cases[] = {{0.0f, 250.0f, 0.5f},  {0.0f, 500.0f, 1.0f},  {0.0f, 700.0f, 1.0f},
               {0.2f, -100.0f, 0.0f}, {0.2f, -300.0f, 0.0f}, {1.0f, -150.0f, 0.7f}};
  for (const auto& c : cases) {
    CGameConnectRope* game = OpenRope();
    ASSERT_NE(game, nullptr) << Log();
    WaitForInput();
    // Must come before the slide, which looks for the peg where this t puts it.
    PegObject(game, 2).min_height = c.start;
    SlidePeg(game, 2, c.dx);
    EXPECT_NEAR(PegObject(game, 2).min_height, c.t, 1e-4) << c.start << " by " << c.dx;
    EXPECT_EQ(game->drag_state, 0);
  }
}

TEST_F(Rope, ARailWithoutFourPointsPutsEveryPegAtTheOrigin) {
  if (!eng) GTEST_SKIP();
  for (const size_t n : {3u, 5u}) {
    CGameConnectRope* game = OpenRope();
    ASSERT_NE(game, nullptr) << Log();
    // For 3 this drops the last point; for 5 it appends the given one.
    game->desc.points.resize(n, engVector(900.0f, 100.0f));
    for (const float t : {0.0f, 0.4f, 1.0f}) {
      EXPECT_FLOAT_EQ(game->RailPoint(t).x, 0.0f) << n;
      EXPECT_FLOAT_EQ(game->RailPoint(t).y, 0.0f) << n;
    }
    // Called for its effect on the pegs, not for its result: the position read next has to follow
    // the changed rail.
    game->PegAt(engVector(500.0f, 400.0f));
    EXPECT_FLOAT_EQ(PegObject(game, 3).position.x, 0.0f);
  }
  // Opened anew, because the points of the game above were changed.
  CGameConnectRope* game = OpenRope();
  EXPECT_FLOAT_EQ(game->RailPoint(0.0f).x, 100.0f);
  // The rail is a cubic Bezier curve: it starts and ends on the outer points but only bends
  // towards the inner two. Halfway, y is (480 + 3 * 250 + 3 * 250 + 480) / 8 = 307.5.
  EXPECT_FLOAT_EQ(game->RailPoint(0.5f).y, 307.5f);
  EXPECT_FLOAT_EQ(game->RailPoint(1.0f).x, 700.0f);
}

TEST_F(Rope, ADescribedRailWithoutFourPointsIsLogged) {
  if (!eng) GTEST_SKIP();
  CGameConnectRope* game = OpenRope();
  ASSERT_NE(game, nullptr) << Log();
  std::string text = ReadTextFile(ENG_DEMO_DIR "/Data/Maps/Demo/Puzzles/rope.xml");
  ASSERT_FALSE(text.empty());
  // The last point dropped: three are left.
  const size_t last = text.rfind("<eng_vector>");
  // 13 is the length of the closing tag, so the element goes as a whole. The count in the list's
  // own tag is lowered next, to agree with the three points left.
  text.erase(last, text.find("</eng_vector>", last) + 13 - last);
  text.replace(text.find("<points size=\"4\">"), 17, "<points size=\"3\">");
  const std::string path = test::OutputFolder() + "rope_three_points.xml";
  ASSERT_TRUE(WriteTextFile(path, text));
  // A rail of the wrong size does not make the load fail; it is reported in the log, and the pegs
  // fall back to the origin.
  ASSERT_TRUE(game->LoadDescription(path.c_str())) << Log();
  EXPECT_EQ(game->desc.points.size(), 3u);
  EXPECT_NE(Log().find("the rail needs four \"points\", it has 3"), std::string::npos) << Log();
  EXPECT_FLOAT_EQ(game->RailPoint(0.5f).x, 0.0f);
}

TEST_F(Rope, OnlyAReleaseTestsTheRopes) {
  if (!eng) GTEST_SKIP();
  CGameConnectRope* game = OpenRope();
  ASSERT_NE(game, nullptr) << Log();
  WaitForInput();
  // Pegs 1 and 3, at t 0.1 and 0.9, both lie at y 417.9, so their rope passes about 12 units from
  // the centre of a circle of radius 50.
  EXPECT_FALSE(game->NoRopeCrossesCircle());
  // Peg 3 from t 0.9 to 0.3: rope 1-3 then runs left of the circle.
  SlidePeg(game, 3, -300.0f, false);
  EXPECT_TRUE(game->NoRopeCrossesCircle());
  EXPECT_FALSE(game->IsSolved()) << "still held";
  Step(PegPoint(game, 3), false);
  EXPECT_TRUE(game->IsSolved());
  // Back across the circle: unsolved again at that release.
  SlidePeg(game, 3, 300.0f);
  // Being solved is not final: each release decides it afresh.
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Rope, TheSaveKeepsNothingAndAnyReadableStateIsAccepted) {
  if (!eng) GTEST_SKIP();
  CGameConnectRope* game = OpenRope();
  ASSERT_NE(game, nullptr) << Log();
  const float before = PegObject(game, 1).min_height;
  EXPECT_TRUE(game->LoadState(game->SaveState().c_str()));
  EXPECT_FALSE(game->LoadState("<Other/>"));
  // Neither the accepted state nor the refused one moves the peg.
  EXPECT_FLOAT_EQ(PegObject(game, 1).min_height, before);
}

// The demo's game 31: the first peg and place (in steps of 0.05) that clear
// every rope from the circle, found on the description; then that peg is
// slid there.
TEST_F(Rope, TheDemoRopesAreClearedByAPegFoundWithASearch) {
  if (!eng) GTEST_SKIP();
  CGameConnectRope* game = OpenRope();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  WaitForInput();
  int peg = 0;
  float target = 0.0f;
  for (int id = 1; id <= 4 && !peg; ++id) {
    TSpriteStates& object = PegObject(game, id);
    // Put back after the tries, so that one peg at a time is away from its place and the slide
    // below starts from the real one.
    const float was = object.min_height;
    for (int k = 0; k <= 20 && !peg; ++k) {
      // Only t is written; the rope test must work from it without a frame in between. The 21
      // tries run from 0 to 1.
      object.min_height = 0.05f * static_cast<float>(k);
      if (game->NoRopeCrossesCircle()) peg = id, target = object.min_height;
    }
    object.min_height = was;
  }
  ASSERT_NE(peg, 0) << "no single peg clears the circle";
  // Turns a difference in t into pointer units: a peg at 0.1 bound for 0.25 needs 0.15 * 500 = 75.
  SlidePeg(game, peg, (target - PegObject(game, peg).min_height) * CGameConnectRope::kRailUnits);
  // The tolerance stays well below the search step of 0.05, so a neighbouring try cannot pass for
  // the target.
  EXPECT_NEAR(PegObject(game, peg).min_height, target, 0.01f);
  ASSERT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
