// engVector, engRect, engFloatColor and FastInverseSqrt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/helpers/color.h"
#include "engine/helpers/rect.h"
#include "engine/helpers/vector.h"

namespace {

// Checks the sprite helpers' arithmetic against results worked out by hand. FastInverseSqrt comes
// first because vector normalisation, and through it the angle between two vectors, inherits its
// small error, so those tests compare with the approximation or widen their tolerance. Rectangles
// are tested for growth and for which edges count as inside, and colours for packing into 32 bits
// and for component arithmetic. Tests with many inputs walk a local table of cases and print the
// input on failure.
constexpr float kPi = 3.14159265f;

TEST(FastInverseSqrt, ApproximatesWithinAFewTenthsOfAPercent) {
  struct Case {
    float x, expected;
  };
  const Case cases[] = {{4.0f, 0.49920f}, {1.0f, 0.99840f}};
  // These pin the approximation itself: 1/sqrt(4) is 0.5, but 0.49920 is expected within 0.00002,
  // so an exact root would fail here.
  for (const Case& c : cases) EXPECT_NEAR(FastInverseSqrt(c.x), c.expected, 2e-5f) << c.x;
  // Multiplying by sqrt(x) turns the error into a relative one, so a single tolerance serves
  // inputs from 1e-20 to 1e20.
  for (float x : {0.01f, 0.5f, 2.0f, 10.0f, 12345.0f, 1e-20f, 1e20f})
    EXPECT_NEAR(FastInverseSqrt(x) * std::sqrt(x), 1.0f, 0.002f) << x;
  // Zero gives a large finite number, so a zero vector normalises to zero.
  EXPECT_TRUE(std::isfinite(FastInverseSqrt(0.0f)));
  EXPECT_GT(FastInverseSqrt(0.0f), 1e18f);
}

TEST(EngVector, Arithmetic) {
  const engVector a(3, 4), b(1, -2);
  EXPECT_EQ(engVector(), engVector(0, 0));
  EXPECT_EQ(a + b, engVector(4, 2));
  EXPECT_EQ(a - b, engVector(2, 6));
  EXPECT_EQ(a * 2.0f, engVector(6, 8));
  // The product of two vectors is their dot product: 3 * 1 + 4 * -2 = -5.
  EXPECT_FLOAT_EQ(a * b, 3 - 8);
  EXPECT_FLOAT_EQ(a.Length(), 5);
  engVector c = a;
  c += b;
  c -= engVector(1, 1);
  c *= 0.5f;
  // Step by step: (3, 4) + (1, -2) = (4, 2), less (1, 1) = (3, 1), halved = (1.5, 0.5).
  EXPECT_EQ(c, engVector(1.5f, 0.5f));
  // Equality has no tolerance: a difference of 0.0001 in one component is enough.
  EXPECT_FALSE(engVector(1, 2) == engVector(1, 2.0001f));
}

TEST(EngVector, NormaliseUsesTheFastInverseRootAndKeepsZero) {
  engVector v(3, 4);
  v.Normalize();
  // 25 is the squared length of (3, 4). Expecting 0.6 and 0.8 instead would fail by the
  // approximation's error.
  const float k = FastInverseSqrt(25);
  EXPECT_FLOAT_EQ(v.x, 3 * k);
  EXPECT_FLOAT_EQ(v.y, 4 * k);
  engVector zero;
  zero.Normalize();
  EXPECT_EQ(zero, engVector(0, 0));
}

struct RotateCase {
  engVector v;
  float angle;
  engVector expected;
};

TEST(EngVector, RotateTurnsFromXTowardsY) {
  const RotateCase cases[] = {
      {{1, 0}, kPi / 2, {0, 1}},
      {{0, 1}, kPi / 2, {-1, 0}},
      {{2, 0}, kPi, {-2, 0}},
      {{1, 1}, -kPi / 2, {1, -1}},
      {{5, 7}, 0, {5, 7}},
  };
  for (const RotateCase& c : cases) {
    // Rotate works in place, so each case turns a copy and the failure message can still print the
    // original vector.
    engVector v = c.v;
    v.Rotate(c.angle);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.v.x << "," << c.v.y << " by " << c.angle;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.v.x << "," << c.v.y << " by " << c.angle;
  }
}

struct AngleCase {
  engVector v;
  bool withOther;
  engVector other;
  float expected;
  // Perpendicular vectors have a dot product of 0 whatever their length, so those cases can stay
  // at 1e-6.
  float tolerance;
};

TEST(EngVector, AngleToAloneIsTheDirectionAndWithAnotherTheUnsignedAngle) {
  // With another vector both are normalised by the fast root, which leaves
  // them about 0.16 % short: near 0 and pi, where acos is steep, that shows
  // as a few hundredths of a radian.
  const AngleCase cases[] = {
      {{0, -1}, false, {}, -kPi / 2, 1e-6f},
      {{-1, 0}, false, {}, kPi, 1e-6f},
      {{1, 1}, false, {}, kPi / 4, 1e-6f},
      {{1, 0}, true, {0, 5}, kPi / 2, 1e-6f},
      {{0, 5}, true, {1, 0}, kPi / 2, 1e-6f},  // no sign
      {{1, 2}, true, {2, -1}, kPi / 2, 1e-6f},
      {{1, 0}, true, {1, 1}, kPi / 4, 0.01f},
      {{1, 0}, true, {-3, 0}, kPi, 0.1f},
      {{2, 2}, true, {7, 7}, 0, 0.1f},
      {{3, 4}, true, {3, 4}, 0, 0.1f},
  };
  for (const AngleCase& c : cases) {
    // A null pointer asks for the vector's own direction. The separate flag is needed because a
    // default vector is a real value, (0, 0), and could not stand for "none".
    const float a = c.v.AngleTo(c.withOther ? &c.other : nullptr);
    EXPECT_NEAR(a, c.expected, c.tolerance) << c.v.x << "," << c.v.y;
    EXPECT_FALSE(std::isnan(a));
  }
}

TEST(EngRect, ANewRectangleIsEmptyAndExtendingGrowsIt) {
  engRect r;
  EXPECT_TRUE(r.empty);
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.x2, 0);
  r.Extend(5, 7);
  EXPECT_FALSE(r.empty);
  EXPECT_EQ(r.x1, 5);
  EXPECT_EQ(r.y1, 7);
  EXPECT_EQ(r.x2, 5);
  EXPECT_EQ(r.y2, 7);
  r.Extend(1, 9);
  EXPECT_EQ(r.x1, 1);
  EXPECT_EQ(r.y1, 7);
  EXPECT_EQ(r.x2, 5);
  EXPECT_EQ(r.y2, 9);
  r.Extend(8, -2);
  EXPECT_EQ(r.x2, 8);
  EXPECT_EQ(r.y1, -2);
  // Clearing keeps the coordinates; the next point starts afresh.
  r.Clear();
  EXPECT_TRUE(r.empty);
  EXPECT_EQ(r.x2, 8);
  // (3, 3) lies within the old box of 1..8 by -2..9, so merely extending that box would leave it
  // unchanged; all four edges must be replaced.
  r.Extend(3, 3);
  EXPECT_EQ(r.x1, 3);
  EXPECT_EQ(r.x2, 3);
  EXPECT_EQ(r.y1, 3);
  EXPECT_EQ(r.y2, 3);
}

struct ContainsCase {
  float x, y;
  bool inside;
};

// The right and bottom edges are outside, so 9.99 is in and 10 is out, and rectangles laid side by
// side never both claim a point on their common edge.
TEST(EngRect, ContainsHasItsLeftAndTopEdgesInside) {
  const engRect r(0, 0, 10, 10);
  const ContainsCase cases[] = {
      {0, 0, true},     {5, 5, true},    {9.99f, 9.99f, true}, {10, 10, false},
      {10, 5, false},   {5, 10, false},  {-0.01f, 5, false},   {5, -0.01f, false},
  };
  for (const ContainsCase& c : cases) EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  // The empty flag is not consulted.
  engRect cleared(0, 0, 10, 10);
  cleared.Clear();
  EXPECT_TRUE(cleared.Contains(5, 5));
}

struct IntersectCase {
  engRect other;
  bool intersects;
};

TEST(EngRect, RectanglesThatOnlyTouchDoNotIntersect) {
  const engRect r(0, 0, 10, 10);
  const IntersectCase cases[] = {
      {{5, 5, 15, 15}, true},   {{2, 2, 4, 4}, true},     {{-5, -5, 20, 20}, true},
      {{10, 0, 20, 10}, false}, {{0, 10, 10, 20}, false}, {{10, 10, 20, 20}, false},
      {{11, 0, 20, 10}, false}, {{9.9f, 9.9f, 20, 20}, true},
  };
  for (const IntersectCase& c : cases) {
    EXPECT_EQ(r.Intersects(c.other), c.intersects) << c.other.x1 << "," << c.other.y1;
    // Asked both ways round, since one rectangle may wholly contain the other, as 0..10 contains
    // 2..4, and the answer must not depend on which is asked.
    EXPECT_EQ(c.other.Intersects(r), c.intersects) << c.other.x1 << "," << c.other.y1;
  }
}

struct PackCase {
  engFloatColor color;
  uint32_t packed;
};

// Alpha is the highest byte, then red, green and blue. Channels are scaled by 255 and cut, not
// rounded: 0.5 gives 127.5, stored as 0x7F.
TEST(EngFloatColor, PacksTruncatedChannelsThatSpillWhenOutOfRange) {
  const PackCase cases[] = {
      {{1, 0.5f, 0, 1}, 0xFFFF7F00u},
      {{0, 0, 0, 0}, 0x00000000u},
      {{1, 1, 1, 1}, 0xFFFFFFFFu},
      {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699u},
      // Blue 2.0 is 510 = 0x1FE: its top bit lands in green.
      {{0, 0, 2.0f, 1}, 0xFF0001FEu},
      // Red -1 is -255: it borrows from alpha.
      {{-1, 0, 0, 1}, 0xFE010000u},
  };
  for (const PackCase& c : cases)
    EXPECT_EQ(c.color.GetPacked(), c.packed)
        << c.color.r << "," << c.color.g << "," << c.color.b << "," << c.color.a;
}

TEST(EngFloatColor, AddsAndScalesComponentwise) {
  engFloatColor c(0.1f, 0.2f, 0.3f, 0.4f);
  const engFloatColor d = c + engFloatColor(0.1f, 0.1f, 0.1f, 0.1f);
  EXPECT_FLOAT_EQ(d.r, 0.2f);
  EXPECT_FLOAT_EQ(d.a, 0.5f);
  const engFloatColor e = c * 2.0f;
  EXPECT_FLOAT_EQ(e.g, 0.4f);
  EXPECT_FLOAT_EQ(e.b, 0.6f);
  c += engFloatColor(1, 1, 1, 1);
  c *= 0.5f;
  // The + and * above returned new colours and left c alone, so red is (0.1 + 1) * 0.5 = 0.55.
  EXPECT_FLOAT_EQ(c.r, 0.55f);
  EXPECT_FLOAT_EQ(c.a, 0.7f);
}

}  // namespace
