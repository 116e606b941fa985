// The lift: the frame's step and its one axis, the pinned pointer, the
// release that needs a moving frame, the drop out of the hold zone and the
// load's fall, the solve that stays, descriptions it cannot play, and the
// demo's lift (game 57) taken up by its solver.
#include "puzzles/lift.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/lift_solver.h"

namespace {

// The same point LiftText writes as the field position. Object positions are relative to it, so a
// lift at kStart stands at (200, 350) for the pointer.
const engVector kLiftOrigin(100.0f, 50.0f);
const engVector kStart(100.0f, 300.0f);

// Writes one sprite entry with its looks in the given order, which matters because the tests
// compare looks by index. The text in more is pasted in as it is, so it has to be complete tags.
std::string Object(const std::vector<std::string>& looks, int mutex, const engVector& at,
                   const std::string& more = "") {
  std::string text = "<Sprite><States>";
  for (const std::string& look : looks) text += "<action>" + look + "</action>";
  return text + "</States><mutex>" + std::to_string(mutex) + "</mutex>" +
         puzzletest::VectorXml("position", at) + more + "</Sprite>";
}

// A shaft whose area is everywhere and whose hold zone ends at x 300, a
// load at the right and the lift, which counts as up above y 100.
std::string LiftText(const std::vector<std::string>& shaftLooks = {"t_shaft_all", "t_shaft_all",
                                                                   "t_shaft_hold"},
                     bool withLift = true) {
  std::string text =
      "<TWordsDesc><Puzzle><field_data><position><x>100</x><y>50</y></position></field_data>"
      "</Puzzle><Sprites_Desc_States>";
  // An empty list leaves the shaft out altogether, which the test of unplayable descriptions uses.
  // The mutex tells the objects apart: 2 is the shaft, 1 the load and 3 the lift.
  if (!shaftLooks.empty()) text += Object(shaftLooks, 2, engVector(0, 0));
  text += Object({"t_box"}, 1, engVector(350, 300));
  // Look 1 is the plain one and look 2 the taken one; the tests expect slot 0 to hold whichever is
  // showing. Since y grows downward, a lift starting at 300 has to climb more than 200 points to
  // pass min_height.
  if (withLift)
    text += Object({"t_box", "t_box", "t_box_held"}, 3, kStart,
                   "<min_height>100</min_height><user_sound1>lift_move</user_sound1>"
                   "<user_sound2>lift_drop</user_sound2>");
  return text + "</Sprites_Desc_States></TWordsDesc>";
}

class Lift : public puzzletest::PuzzleTest {
 protected:
  // The pictures are added before the description that names them is loaded. The hold picture
  // turns transparent from x 300 on, and that edge is where the lift is expected to let go.
  CLift* OpenLift(const std::string& text = LiftText()) {
    AddPicture("t_shaft_all", 400, 400, [](int, int) { return 0xFF404040u; });
    AddPicture("t_shaft_hold", 400, 400, [](int x, int) { return x < 300 ? 0xFF404040u : 0u; });
    AddPicture("t_box", 20, 20, [](int, int) { return 0xFF806040u; });
    AddPicture("t_box_held", 20, 20, [](int, int) { return 0xFFC09060u; });
    return FromText<CLift>(48, text);
  }
  // Where the pointer is pinned: the lift's place, whole points.
  engVector Pin(CLift* game) { return kLiftOrigin + game->lift->position; }
  // The lift taken where it stands.
  void Take(CLift* game) {
    // Five points off the lift's position falls within its 20 by 20 picture. The pointer goes
    // there first and presses in a later call, so the press itself brings no movement.
    Move(Pin(game) + engVector(5, 5));
    Press(Pin(game) + engVector(5, 5));
  }
  // A pull of d from the pinned point.
  void Pull(CLift* game, const engVector& d) { Move(game->last_pointer + d); }
};

TEST_F(Lift, APullMovesAtMostThirteenPointsAlongTheAxisOfItsNearestDirection) {
  if (!eng) GTEST_SKIP();
  CLift* game = OpenLift();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_TRUE(game->active) << Log();
  Take(game);
  ASSERT_EQ(game->dragged, game->lift);
  // The cases share one drag, each starting where the last one ended: from (100, 300) the lift
  // finishes at (118, 288), well short of the hold zone's edge and the solving line. The last case
  // fixes the order of the rules: (-30, -20) is first clamped to (-13, -13) and the tie then goes
  // up, while choosing the axis first would have moved it left.
  const struct {
    engVector pull, moved;
  } kCases[] = {
      {{40, 0}, {13, 0}},      // a jump to the right
      {{-7, 0}, {-7, 0}},      // left within the step
      {{5, -12}, {0, -12}},    // mostly up: only up
      {{12, 5}, {12, 0}},      // mostly right: only right
      {{-12, 30}, {0, 13}},    // mostly down, clamped
      {{-30, -20}, {0, -13}},  // clamped to an exact diagonal, which goes up
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.pull.x << ", " << c.pull.y);
    const engVector before = game->lift->position;
    // Pull counts from last_pointer, which the pin resets in each dragged frame, so what an
    // earlier pull lost to the clamp does not carry over into this one.
    Pull(game, c.pull);
    EXPECT_EQ(game->lift->position, before + c.moved);
    EXPECT_EQ(game->load->position.y, game->lift->position.y) << "the load rides at the lift's height";
    EXPECT_EQ(game->load->position.x, 350.0f);
  }
  EXPECT_GE(Played("lift_move"), 6);
}

TEST_F(Lift, WhileDraggedThePointerIsPinnedToTheLiftEveryFrameAndTheCursorHidden) {
  if (!eng) GTEST_SKIP();
  CLift* game = OpenLift();
  ASSERT_NE(game, nullptr) << Log();
  Take(game);
  // The two zero pulls check that a frame without movement warps the pointer as well.
  for (const engVector pull : {engVector(0, -4), engVector(0, 0), engVector(3, 0), engVector(0, 0)}) {
    const size_t warps = fake.os.warps.size();
    Pull(game, pull);
    ASSERT_EQ(fake.os.warps.size(), warps + 1) << "one warp a frame";
    const engVector at = Pin(game);
    EXPECT_EQ(fake.os.warps.back(), std::make_pair(static_cast<int>(at.x), static_cast<int>(at.y)));
    EXPECT_EQ(game->last_pointer, at) << "the pinned point is the next frame's last pointer";
    EXPECT_EQ(game->gameCursorIndex, -1);
    EXPECT_EQ(game->lift->statesImages[0], game->lift->statesImages[2]) << "the taken look";
  }
}

TEST_F(Lift, AReleaseCountsOnlyInAFrameInWhichThePointerMoved) {
  if (!eng) GTEST_SKIP();
  CLift* game = OpenLift();
  ASSERT_NE(game, nullptr) << Log();
  Take(game);
  Pull(game, engVector(0, -10));
  // The pointer is exactly at last_pointer, so the game sees the button go up with no movement and
  // goes on dragging.
  Release(game->last_pointer);
  EXPECT_EQ(game->dragged, game->lift) << "a still release keeps the lift";
  EXPECT_EQ(game->drag_state, CLift::kDragging);
  const float y = game->lift->position.y;
  Pull(game, engVector(0, -6));
  EXPECT_EQ(game->lift->position.y, y - 6.0f) << "it still follows the pointer with the button up";
  // The button is already up, so it has to go down again before a second release can happen. That
  // release also moves the lift by its own 3 points before letting go: from y, 6 and then 3 up
  // make 9.
  Press(game->last_pointer);
  Release(game->last_pointer + engVector(0, -3));
  EXPECT_EQ(game->dragged, nullptr) << "a moving release lets go";
  EXPECT_EQ(game->lift->position.y, y - 9.0f);
  EXPECT_EQ(game->lift->statesImages[0], game->lift->statesImages[1]) << "the plain look";
  const size_t warps = fake.os.warps.size();
  Move(game->last_pointer + engVector(0, -8));
  EXPECT_EQ(game->lift->position.y, y - 9.0f) << "let go, it stays";
  EXPECT_EQ(fake.os.warps.size(), warps) << "no pin";
}

TEST_F(Lift, OutOfTheHoldZoneTheLiftDropsHomeAndTheLoadFallsToRestTwoBelowItsStart) {
  if (!eng) GTEST_SKIP();
  CLift* game = OpenLift();
  ASSERT_NE(game, nullptr) << Log();
  const engVector loadStart = game->load->position;
  Take(game);
  // Five pulls of 10 raise the lift from 300 to 250, and the load with it. This gives the load a
  // height to fall from that differs from its start.
  for (int i = 0; i < 5; ++i) Pull(game, engVector(0, -10));
  // Sixteen steps of 13 take x from 100 to 308, so twenty are enough to cross 300. The loop stops
  // as soon as the lift lets go, because further pulls would no longer be part of a drag.
  for (int i = 0; i < 20 && game->dragged; ++i) Pull(game, engVector(13, 0));
  ASSERT_EQ(game->dragged, nullptr) << "past x 300 the lift let go";
  EXPECT_EQ(Played("lift_drop"), 1);
  EXPECT_EQ(game->lift->position, kStart) << "back where it started";
  EXPECT_TRUE(game->falling);
  EXPECT_EQ(game->load->position.y, 250.0f) << "the load stayed where the lift had it";

  // While the load falls no drag starts.
  Move(Pin(game) + engVector(5, 5));
  Step(Pin(game) + engVector(5, 5), true);
  EXPECT_EQ(game->dragged, nullptr);
  Step(Pin(game) + engVector(5, 5), false);

  int frames = 0;
  // The fall from 250 to 302 at 2 points a frame takes about 26 frames; the limit of 100 only
  // keeps a load that never lands from hanging the test. The step is checked only while the load
  // is still falling, as the landing frame may cover less.
  while (game->falling && frames < 100) {
    const float y = game->load->position.y;
    Tick(1.0f / 60);
    if (game->falling) {
      EXPECT_FLOAT_EQ(game->load->position.y, y + 2.0f) << "120 a second";
    }
    ++frames;
  }
  EXPECT_FALSE(game->falling);
  EXPECT_EQ(game->load->position, loadStart + engVector(0, 2)) << "at rest two below its start";
}

TEST_F(Lift, AboveItsLineWhileDraggedTheLiftSolvesThePuzzleForGood) {
  if (!eng) GTEST_SKIP();
  CLift* game = OpenLift();
  ASSERT_NE(game, nullptr) << Log();
  Take(game);
  // Steps of 13 from 300 reach 105 after fifteen pulls and 92 after sixteen, so the puzzle must
  // still be unsolved at 105.
  for (int i = 0; i < 30 && game->lift->position.y >= 100.0f; ++i) {
    EXPECT_FALSE(game->IsSolved());
    Pull(game, engVector(0, -13));
  }
  EXPECT_TRUE(game->IsSolved());
  EXPECT_LT(game->lift->position.y, 100.0f);
  // Two pulls down bring the lift from 92 to 118, back below the line, to show that the solved
  // state is not worked out afresh from the height.
  Pull(game, engVector(0, 13));
  Pull(game, engVector(0, 13));
  EXPECT_GE(game->lift->position.y, 100.0f);
  EXPECT_TRUE(game->IsSolved()) << "it stays solved";
}

TEST_F(Lift, WithoutAShaftOrALiftOrWithFewerThanThreePicturesItStaysStillAndSaysWhy) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* what;
    std::string text;
    const char* logged;
  } kCases[] = {
      {"no shaft", LiftText({}), "no shaft"},
      {"no lift", LiftText({"t_shaft_all", "t_shaft_all", "t_shaft_hold"}, false), "no lift"},
      {"two pictures", LiftText({"t_shaft_all", "t_shaft_all"}), "fewer than three pictures"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The log is shared by all the cases, so the search starts at its present end; otherwise a
    // message from an earlier case could satisfy this one.
    const size_t logBefore = Log().size();
    CLift* game = OpenLift(c.text);
    ASSERT_NE(game, nullptr) << Log();
    EXPECT_FALSE(game->active);
    EXPECT_NE(Log().find(c.logged, logBefore), std::string::npos) << Log().substr(logBefore);
    // Null in the case without a lift. Take reads the lift's position, so the attempt to drag is
    // made only when there is one.
    TSpriteStates* lift = game->LastWithMutex(3);
    const engVector before = lift ? lift->position : engVector();
    if (lift) {
      Take(game);
      Move(kLiftOrigin + before + engVector(0, -10));
      EXPECT_EQ(lift->position, before);
    }
    EXPECT_EQ(game->dragged, nullptr);
  }
}

TEST_F(Lift, TheSolverTakesTheDemoLiftUpItsShaftWithoutADrop) {
  if (!eng) GTEST_SKIP();
  CLift* game = OpenDemo<CLift>(57);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_TRUE(game->active) << Log();
  solve::LiftSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_EQ(Played("wrong_use_inv_obj"), 0) << "never out of the hold zone";
  EXPECT_EQ(game->dragged, nullptr) << "let go at the end";
}

}  // namespace
