// The motion helpers inside real main-loop frames (timer 0 gives the frame
// time), the grid cells, and the vector and angle helpers.
#include "engine/helpers/motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/helpers/grid_vector.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;

// ScalarDt and ScalarDtTimer call the same function, with and without a frame time of their own.
enum class Helper { Scalar, ScalarDt, ScalarDtTimer, Move };

struct MotionCase {
  const char* name;
  Helper helper;
  unsigned frameMs;  // the frame's length; ScalarDt passes it as its own frame time
  // The scalar helpers work on x alone, so their cases leave y at 0 in both the start and the
  // expected position.
  engVector start, target;
  float speed;
  engVector expected;
  bool moving;
};

// googletest finds this by overload and prints the case's name instead of its raw bytes.
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

class Motion : public helperstest::EngineFixture, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(Motion, StepsAndSnapsAsTheTableSays) {
  const MotionCase c = GetParam();
  engVector at = c.start;
  // Starts as the opposite of the expected answer, so the test fails if the frame callback never
  // runs.
  bool moving = !c.moving;
  RunFrame(c.frameMs, [&] {
    const float frameTime = static_cast<float>(c.frameMs) / 1000.0f;
    switch (c.helper) {
      case Helper::Scalar:
        moving = ApproachScalar(&at.x, c.target.x, c.speed);
        break;
      case Helper::ScalarDt:
        // A frame time of its own: timer 0 must not matter.
        eng->Timer_Pause(0);
        // The frame time goes in by pointer, in seconds: 100 ms is 0.1, so a speed of 50 steps by
        // 5.
        moving = ApproachScalarDt(&at.x, &c.target.x, c.speed, &frameTime);
        break;
      case Helper::ScalarDtTimer:
        // Without the last argument the step must come from timer 0, which is left running here.
        moving = ApproachScalarDt(&at.x, &c.target.x, c.speed);
        break;
      case Helper::Move:
        moving = MoveTowards(&at, &c.target, c.speed);
        break;
    }
  });
  EXPECT_NEAR(at.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(at.y, c.expected.y, 1e-4f);
  EXPECT_EQ(moving, c.moving);
}

// A scalar step is speed times seconds. ApproachScalar steps 100 * 0.1 = 10 onto its target and
// still reports movement, while ApproachScalarDt checks after its step: 95 * 0.1 = 9.5 leaves 0.5,
// so it snaps. MoveTowards covers 333 units a second per unit of speed: at 0.5 for 10 ms that is
// 1.665, split 0.6 to 0.8 along (300, 400) into (0.999, 1.332). A step longer than the distance
// left ends on the target.
INSTANTIATE_TEST_SUITE_P(
    Table, Motion,
    ::testing::Values(
        MotionCase{"ScalarSteps", Helper::Scalar, 100, {0, 0}, {100, 0}, 50, {5, 0}, true},
        MotionCase{"ScalarStepsDown", Helper::Scalar, 100, {100, 0}, {0, 0}, 50, {95, 0}, true},
        MotionCase{"ScalarWithinOneSnaps", Helper::Scalar, 100, {99.5f, 0}, {100, 0}, 50, {100, 0}, false},
        MotionCase{"ScalarPastSnaps", Helper::Scalar, 100, {0, 0}, {10, 0}, 200, {10, 0}, false},
        // Landing exactly on the target still reports a step; the next call snaps.
        MotionCase{"ScalarLandsExactly", Helper::Scalar, 100, {0, 0}, {10, 0}, 100, {10, 0}, true},
        MotionCase{
            "DtWithinOneAfterTheStepSnaps", Helper::ScalarDt, 100, {0, 0}, {10, 0}, 95, {10, 0}, false},
        MotionCase{"DtSteps", Helper::ScalarDt, 100, {0, 0}, {100, 0}, 50, {5, 0}, true},
        MotionCase{"DtAlmostThereSnaps", Helper::ScalarDt, 100, {10.005f, 0}, {10, 0}, 0, {10, 0}, false},
        MotionCase{"DtPastSnaps", Helper::ScalarDt, 100, {0, 0}, {10, 0}, 300, {10, 0}, false},
        MotionCase{"DtFromTimer", Helper::ScalarDtTimer, 100, {100, 0}, {0, 0}, 50, {95, 0}, true},
        MotionCase{"MoveAt333PerSpeed", Helper::Move, 10, {0, 0}, {100, 0}, 1, {3.33f, 0}, true},
        MotionCase{"MoveDiagonal", Helper::Move, 10, {0, 0}, {300, 400}, 0.5f, {0.999f, 1.332f}, true},
        MotionCase{"MoveWithinOneSnaps", Helper::Move, 10, {0, 0}, {0.5f, 0}, 1, {0.5f, 0}, false},
        MotionCase{"MovePastSnaps", Helper::Move, 100, {0, 0}, {3, 4}, 1, {3, 4}, false}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return info.param.name; });

class MotionTimer : public helperstest::EngineFixture {};

TEST_F(MotionTimer, APausedTimerHoldsEverythingStill) {
  eng->Timer_Pause(0);
  float value = 0;
  engVector at(0, 0);
  const engVector target(100, 0);
  RunFrame(100, [&] {
    // With no time passing there is no step, yet both helpers report movement because the target
    // is still far off. A caller waiting for false keeps waiting while the timer is paused.
    EXPECT_TRUE(ApproachScalar(&value, 100, 50));
    EXPECT_TRUE(MoveTowards(&at, &target, 1));
  });
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(at, engVector(0, 0));
}

TEST(GridCells, IndexAndCellAsTheTableSays) {
  struct Case {
    int column, row, width, height, index;
  };
  // The index is row * width + column, so (2, 1) in a grid 4 wide is 1 * 4 + 2 = 6. A cell outside
  // the grid, or a grid without a positive size, gives -1 instead of the index of some other cell.
  const Case cases[] = {
      {2, 1, 4, 3, 6},   {0, 0, 4, 3, 0},   {3, 2, 4, 3, 11}, {4, 0, 4, 3, -1}, {0, 3, 4, 3, -1},
      {-1, 0, 4, 3, -1}, {0, -1, 4, 3, -1}, {0, 0, 0, 3, -1}, {0, 0, 4, 0, -1}, {0, 0, -4, -3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " in " << c.width << "x" << c.height);
    EXPECT_EQ(GridCellIndex(c.column, c.row, c.width, c.height), c.index);
  }

  struct Back {
    int index, width, height, column, row;
  };
  // The inverse: index 7 in a grid 4 wide is row 7 / 4 = 1 and column 7 % 4 = 3. An index outside
  // the grid gives -1 for both. The last case checks out as 32767 * 65536 + 65535 = 2147483647,
  // while its cell count, 65536 * 65536, does not fit in an int.
  const Back backs[] = {
      {7, 4, 3, 3, 1},
      {0, 4, 3, 0, 0},
      {11, 4, 3, 3, 2},
      {12, 4, 3, -1, -1},
      {-1, 4, 3, -1, -1},
      {0, 0, 3, -1, -1},
      // Two negative sizes multiply to a positive count but are still no grid.
      {1, -2, -3, -1, -1},
      // A cell count past the int range is counted in 64 bits.
      {2147483647, 65536, 65536, 65535, 32767},
  };
  for (const Back& b : backs) {
    SCOPED_TRACE(testing::Message() << "index " << b.index << " in " << b.width << "x" << b.height);
    const TGridCell cell = GridCellFromIndex(b.index, b.width, b.height);
    EXPECT_EQ(cell.column, b.column);
    EXPECT_EQ(cell.row, b.row);
  }
}

TEST(Angles, ReduceAndAngleBetweenAsTheTableSays) {
  struct Reduce {
    float in, out;
  };
  // A value larger than a full turn is halved until it fits, and a negative one then gets 2 pi
  // added: -1 becomes 5.2831855. Halving changes the direction, so 10 gives 5 and not 10 - 2 pi. A
  // full turn stays as it is, and infinity, which no halving would shrink, gives 0.
  const Reduce reduces[] = {
      {-1.0f, 5.2831855f},
      {10.0f, 5.0f},  // one halving, not a remainder
      {1.0f, 1.0f},
      {0.0f, 0.0f},
      {6.2831855f, 6.2831855f},
      {-4.712389f, 1.5707964f},  // -3 pi / 2, the far end of what callers pass
      {-20.0f, 1.2831855f},      // halved twice to -5, then wrapped
      {INFINITY, 0.0f},
      {-INFINITY, 0.0f},
  };
  for (const Reduce& r : reduces) {
    SCOPED_TRACE(r.in);
    EXPECT_NEAR(ReduceAngle(r.in), r.out, 1e-5f);
  }

  struct Between {
    engVector a, b;
    float angle;
  };
  // The result is the angle of a less the angle of b, brought into a positive turn, so the order
  // matters: swapping the first pair turns a quarter into three quarters.
  const Between betweens[] = {
      {{0, 1}, {1, 0}, kPi / 2},
      {{1, 0}, {0, 1}, 3 * kPi / 2},
      {{1, 0}, {1, 0}, 0},
      {{-1, 0}, {1, 0}, kPi},
  };
  for (const Between& b : betweens) {
    SCOPED_TRACE(testing::Message() << b.a.x << "," << b.a.y << " to " << b.b.x << "," << b.b.y);
    EXPECT_NEAR(AngleBetweenVectors(&b.a, &b.b), b.angle, 1e-5f);
  }
  EXPECT_EQ(AngleBetweenVectors(nullptr, &betweens[0].b), 0.0f);
}

TEST(Vectors, LengthNormalisationAndDifference) {
  EXPECT_FLOAT_EQ(VectorLength(engVector(3, 4)), 5.0f);

  engVector zero;
  // The function returns the vector it was given, changed in place, and a zero vector stays zero
  // instead of being divided by its length.
  EXPECT_EQ(&VectorNormalize(zero), &zero);
  EXPECT_EQ(zero, engVector(0, 0));
  VectorNormalizeChecked(zero);
  EXPECT_EQ(zero, engVector(0, 0));

  // The fast root leaves the vector a little short; the checked one does not.
  engVector fast(3, 4);
  VectorNormalize(fast);
  // The length may be off by up to 0.002 and must stay below 1, so code that needs an exact unit
  // vector should use the checked version, which gives 3 / 5 and 4 / 5 below.
  EXPECT_NEAR(VectorLength(fast), 1.0f, 2e-3f);
  EXPECT_LT(VectorLength(fast), 1.0f);
  engVector exact(3, 4);
  VectorNormalizeChecked(exact);
  EXPECT_FLOAT_EQ(exact.x, 0.6f);
  EXPECT_FLOAT_EQ(exact.y, 0.8f);

  // One differing component is enough, so x and y are each tested alone.
  EXPECT_FALSE(VectorDiffers(engVector(1, 2), engVector(1, 2)));
  EXPECT_TRUE(VectorDiffers(engVector(1, 2), engVector(1, 3)));
  EXPECT_TRUE(VectorDiffers(engVector(0, 2), engVector(1, 2)));
}

}  // namespace
