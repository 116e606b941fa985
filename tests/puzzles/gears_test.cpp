// The gear train: which gear drives which, the axle a dropped gear takes
// (never one where it touches a gear it does not mesh with, the nearest of
// the others, else back where it came from), a lifted driver and its train,
// an unreached fixed gear, the finishing wait of 0, a restore and the
// description's sound kept going; and the demo (game 46) played to its end
// by its solver.
#include "puzzles/gears.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/gears_solver.h"

namespace {

// The ring where the teeth meet runs from `inner` to `outer`. Two gears of the default size mesh
// when their distance less 40 lies strictly between 32 and 40, so between 72 and 80 apart. That is
// why the tests place gears 75 apart to mesh and 70 apart to touch without meshing.
struct GearSpec {
  int mutex;
  float x, y;
  float inner = 32.0f, outer = 40.0f;
};

// Gears and axles at those centres (the game origin at 0, 0).
std::string Train(const std::vector<GearSpec>& pieces, float pauseTime = 5.0f, const std::string& hum = "") {
  // With the origin at 0, 0 the positions in the description are also the points where the tests
  // press and drop.
  std::string text = "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data>"
                     "</Puzzle><Sprites_Desc_States>";
  for (const GearSpec& p : pieces)
    text += "<Sprite><States><action>" + std::string(p.mutex == CGears::kAxle ? "dot" : "wheel") +
            "</action></States><mutex>" + std::to_string(p.mutex) + "</mutex><position><x>" +
            std::to_string(p.x) + "</x><y>" + std::to_string(p.y) + "</y></position><min_height>" +
            std::to_string(p.inner) + "</min_height><max_height>" + std::to_string(p.outer) +
            "</max_height><angles>" + (p.mutex == CGears::kMotor ? "0" : "1") +
            "</angles><user_sound1>pick</user_sound1><user_sound2>drop</user_sound2></Sprite>";
  return text + "</Sprites_Desc_States><pause_time>" + std::to_string(pauseTime) + "</pause_time><user_sound1>" +
         hum + "</user_sound1></TWordsDesc>";
}

// Make loads a train written by Train, and DragGear moves one gear by its centre. Objects keep the
// order of the list, motors and axles included, so the tests address a gear by its place in that
// list.
class Gears : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    // Without an engine there is nothing to add pictures to; each test then skips itself.
    if (!eng) return;
    // An opaque disc of radius 40 (1600 is 40 squared), the same as the default outer radius, with
    // its centre at 42, 42 as the picture's own point.
    AddPicture(
        "wheel", 84, 84, [](int x, int y) { return (x - 42) * (x - 42) + (y - 42) * (y - 42) < 1600 ? 0xFFC09040u : 0u; },
        42, 42);
    AddPicture("dot", 16, 16, [](int, int) { return 0xFF303030u; }, 8, 8);
  }
  CGears* Make(const std::vector<GearSpec>& pieces, float pauseTime = 5.0f, const std::string& hum = "") {
    return FromText<CGears>(41, Train(pieces, pauseTime, hum));
  }
  // The gear picked up by its centre and let go at the point.
  void DragGear(CGears* game, size_t index, const engVector& to) {
    // Pressing on the centre leaves no offset between pointer and gear, so the gear is let go with
    // its centre at `to`.
    solve::DragFromTo(*this, game->Objects()[index].position, to);
  }
};

// Meshes is static and needs no engine, so this is a plain test. With a's ring 32 to 40 and b's 10
// to 20, a distance of 55 gives 15 and 35, both inside. 52 gives 12 and 32, and 32 is a's edge, so
// b doesn't drive a. 50 and 60 land on or outside the edges both ways: the bounds are open, and
// driving need not be mutual.
TEST(GearsMesh, AGearDrivesAnotherWhenTheirDistanceLessItsOuterRadiusLiesInTheOthersRing) {
  TSpriteStates a, b;
  a.max_height = 40.0f;
  b.min_height = 10.0f;
  b.max_height = 20.0f;
  a.min_height = 32.0f;
  struct Case {
    float distance;
    bool aDrivesB, bDrivesA;
  };
  for (const Case& c : {Case{55.0f, true, true}, Case{52.0f, true, false}, Case{50.0f, false, false},
                        Case{60.0f, false, false}}) {
    b.position = engVector(c.distance, 0.0f);
    EXPECT_EQ(CGears::Meshes(&a, &b), c.aDrivesB) << c.distance;
    EXPECT_EQ(CGears::Meshes(&b, &a), c.bDrivesA) << c.distance;
  }
  // A missing gear is driven by nothing, and asking about it is allowed.
  EXPECT_FALSE(CGears::Meshes(&a, nullptr));
}

TEST_F(Gears, ADroppedGearTakesTheNearestAxleWhereItTouchesNoGearUnmeshedElseGoesBack) {
  if (!eng) GTEST_SKIP();
  // The axle at 70 from the motor would make the rings touch without the
  // teeth meeting (70 - 40 is below the motor's inner 32).
  CGears* game = Make({{CGears::kMotor, 100, 300},
                       {CGears::kAxle, 170, 300},
                       {CGears::kAxle, 100, 450},
                       {CGears::kAxle, 100, 560},
                       {2, 400, 450}});
  ASSERT_NE(game, nullptr) << Log();
  // The drop is under 3 from the axle at 170, which is refused. The next is about 165 away and the
  // last about 268, so the gear lands at 450. There it is 150 from the motor and touches nothing:
  // an axle is free even if no gear drives it.
  DragGear(game, 4, engVector(172.0f, 302.0f));
  EXPECT_EQ(game->Objects()[4].position, engVector(100.0f, 450.0f)) << "past the touching axle to the next";
  // A successful drop also moves the return point, so a later failed drop would bring the gear
  // back here.
  EXPECT_EQ(game->Extra(4).restoredPosition, engVector(100.0f, 450.0f));
  EXPECT_EQ(Played("pick"), 1);
  EXPECT_EQ(Played("drop"), 1);
  // 15 from the axle at 560 and 95 from the one at 450, which the gear has just left.
  DragGear(game, 4, engVector(100.0f, 545.0f));
  EXPECT_EQ(game->Objects()[4].position, engVector(100.0f, 560.0f)) << "the nearer of two free axles";

  CGears* lone = Make({{CGears::kMotor, 100, 300}, {CGears::kAxle, 170, 300}, {2, 400, 450}});
  ASSERT_NE(lone, nullptr);
  // Dropped right on the axle's centre, yet still refused, because 70 from the motor is too close
  // to mesh.
  DragGear(lone, 2, engVector(170.0f, 300.0f));
  EXPECT_EQ(lone->Objects()[2].position, engVector(400.0f, 450.0f)) << "no axle takes it: back to its place";
  EXPECT_EQ(lone->drag_state, CGears::kIdle);
}

TEST_F(Gears, ALiftedDriverStopsItsTrainAndItsDropDrivesItAgain) {
  if (!eng) GTEST_SKIP();
  // Motor and gears stand 75 apart in a row, already on their axles, so the train runs from the
  // load. The last gear is 150 from the motor, out of its reach, and depends on the middle one.
  CGears* game = Make({{CGears::kMotor, 100, 300},
                       {CGears::kAxle, 175, 300},
                       {CGears::kAxle, 250, 300},
                       {2, 175, 300},
                       {3, 250, 300}});
  ASSERT_NE(game, nullptr) << Log();
  // A reference to the game's own objects, so the checks below see each change, and the address of
  // an element can be compared with `held`.
  std::vector<TSpriteStates>& o = game->Objects();
  ASSERT_TRUE(game->AllDriven());
  // Neighbours turn opposite ways, so `angles` alternates along the train: 0 for the motor, 1,
  // then 0 again, although Train wrote 1 for both gears.
  EXPECT_EQ(o[3].angles, 1);
  EXPECT_EQ(o[4].angles, 0);
  const float motor = o[0].angle, first = o[3].angle, second = o[4].angle;
  Tick(0.25f);
  // The angle changes by 1 per second, growing where `angles` is 0 and falling where it is 1.
  EXPECT_FLOAT_EQ(o[0].angle - motor, 0.25f);
  EXPECT_FLOAT_EQ(o[3].angle - first, -0.25f);
  EXPECT_FLOAT_EQ(o[4].angle - second, 0.25f);

  // Pressed but not released, which keeps the gear lifted during the checks that follow.
  Step(o[3].position, false);
  Step(o[3].position, true);
  ASSERT_EQ(game->held, &o[3]);
  EXPECT_FALSE(game->IsTurning(o[3]));
  EXPECT_FALSE(game->IsTurning(o[4])) << "it drove the second alone";
  EXPECT_TRUE(game->IsTurning(o[0]));
  const float stopped = o[4].angle;
  Idle(3);
  EXPECT_EQ(o[4].angle, stopped);

  // Let go where it was picked up, the gear takes its own axle again and the whole train is
  // driven, which starts the finishing wait.
  Step(o[3].position, false);
  EXPECT_EQ(game->held, nullptr);
  EXPECT_TRUE(game->IsTurning(o[4]));
  EXPECT_EQ(game->drag_state, CGears::kFinishing);
  EXPECT_FALSE(game->IsSolved()) << "the wait of 5 s runs";
}

TEST_F(Gears, AFixedGearNoMotorReachesKeepsThePuzzleOpen) {
  if (!eng) GTEST_SKIP();
  // The wait is 0 here, so it can't be what keeps the puzzle open. The fixed gear is 225 from the
  // nearest gear that turns.
  CGears* game = Make({{CGears::kMotor, 100, 300},
                       {CGears::kAxle, 175, 300},
                       {CGears::kFixed, 400, 300},
                       {2, 300, 500}},
                      0.0f);
  ASSERT_NE(game, nullptr) << Log();
  DragGear(game, 3, engVector(175.0f, 300.0f));
  EXPECT_TRUE(game->IsTurning(game->Objects()[3]));
  EXPECT_FALSE(game->IsTurning(game->Objects()[2]));
  EXPECT_EQ(game->drag_state, CGears::kIdle);
  Idle(3);
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Gears, WithNoWaitTheFrameAfterTheLastDropSolves) {
  if (!eng) GTEST_SKIP();
  CGears* game = Make({{CGears::kMotor, 100, 300}, {CGears::kAxle, 175, 300}, {2, 300, 500}}, 0.0f);
  ASSERT_NE(game, nullptr) << Log();
  DragGear(game, 2, engVector(175.0f, 300.0f));
  // Even with no wait the drop itself doesn't solve; it enters the finishing state, and the next
  // frame completes it.
  EXPECT_EQ(game->drag_state, CGears::kFinishing);
  EXPECT_FALSE(game->IsSolved());
  Idle(1);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(SolvedEvents(game), 1);
}

TEST_F(Gears, ARestoreMovesTheGearsAndStartsTheDriveButTheirReturnPointsStay) {
  if (!eng) GTEST_SKIP();
  // The only axle makes the rings touch unmeshed: a drop always goes back.
  CGears* game = Make({{CGears::kMotor, 100, 300}, {CGears::kAxle, 170, 300}, {2, 300, 500}});
  ASSERT_NE(game, nullptr) << Log();
  // Text that can't be read is refused before any gear has moved.
  EXPECT_FALSE(game->LoadState("<Serialize>"));
  EXPECT_EQ(game->Objects()[2].position, engVector(300.0f, 500.0f));
  TSerializeEngVectorArray saved;
  // One position for each object in order, motor and axle too. The gear's 175 is 75 from the
  // motor, so it meshes, but it is 5 off the axle: a restore puts gears exactly where saved and
  // doesn't snap them.
  saved.eng_vec_array = {{100, 300}, {170, 300}, {175, 300}};
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_EQ(game->Objects()[2].position, engVector(175.0f, 300.0f));
  EXPECT_TRUE(game->IsTurning(game->Objects()[2])) << "the motor reaches it where it was saved";
  EXPECT_EQ(game->SaveState(), WriteMiniGameState(saved));
  EXPECT_EQ(game->Extra(2).restoredPosition, engVector(300.0f, 500.0f));
  Idle(16);
  // The axle is 70 from the motor, so the drop fails and the gear returns to the place in the
  // description, not to the restored one.
  DragGear(game, 2, engVector(170.0f, 300.0f));
  EXPECT_EQ(game->Objects()[2].position, engVector(300.0f, 500.0f)) << "back to the description's place";
}

TEST_F(Gears, AGearDroppedRightOnAFreeAxlesCentreStaysThere) {
  if (!eng) GTEST_SKIP();
  // The fixed gear out of reach keeps the puzzle taking input.
  CGears* game = Make(
      {{CGears::kMotor, 100, 300}, {CGears::kAxle, 175, 300}, {2, 300, 500}, {CGears::kFixed, 700, 600}});
  ASSERT_NE(game, nullptr) << Log();
  DragGear(game, 2, engVector(175.0f, 300.0f));
  ASSERT_EQ(game->Objects()[2].position, engVector(175.0f, 300.0f));
  // Idle, not finishing, because the fixed gear at 700, 600 isn't driven. Otherwise the second
  // drag would meet a puzzle that is already ending.
  EXPECT_EQ(game->drag_state, CGears::kIdle);
  // Taken up by its centre and put down there again.
  DragGear(game, 2, engVector(175.0f, 300.0f));
  // The axle a gear has just left counts as free for that same gear, even at distance 0.
  EXPECT_EQ(game->Objects()[2].position, engVector(175.0f, 300.0f));
  EXPECT_EQ(Played("drop"), 2);
}

TEST_F(Gears, TheDescriptionsSoundIsKeptGoingEvenWhileADialogHoldsTheGame) {
  if (!eng) GTEST_SKIP();
  CGears* game = Make({{CGears::kMotor, 100, 300}, {2, 300, 500}}, 5.0f, "hum");
  ASSERT_NE(game, nullptr) << Log();
  // Taken after the load, so that starts of the sound before this point don't matter.
  const int before = Played("hum");
  Idle(2);
  EXPECT_EQ(Played("hum"), before + 2) << "the recorder never plays on, so each frame starts it";
  CXDialog dialog;
  // The list holds the address of a local object, so it must be emptied before the test ends and
  // the dialog is destroyed.
  ModalDialogList.push_back(&dialog);
  Step(game->Objects()[1].position, false);
  Step(game->Objects()[1].position, true);
  ModalDialogList.clear();
  // Two idle frames and the two steps under the dialog make four starts.
  EXPECT_EQ(Played("hum"), before + 4);
  EXPECT_EQ(game->held, nullptr) << "no press is taken meanwhile";
  // Releases the button, so the press made under the dialog doesn't stay down.
  Step(game->Objects()[1].position, false);
}

TEST_F(Gears, TheSolverPutsTheDemosGearsOnTheRow) {
  if (!eng) GTEST_SKIP();
  CGears* game = OpenDemo<CGears>(46);
  ASSERT_NE(game, nullptr) << Log();
  // The demo must start with a gear undriven; otherwise the check after the solver would prove
  // nothing.
  EXPECT_FALSE(game->AllDriven());
  solve::GearsSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_TRUE(game->AllDriven());
}

}  // namespace
