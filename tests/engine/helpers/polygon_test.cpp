// Polygons: point-in-polygon on convex and concave outlines and their edges,
// segment crossings, polygon overlap, and the thin rectangle around a segment.
#include "engine/helpers/polygon.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

VMPolygon Make(std::initializer_list<engVector> points) {
  VMPolygon p;
  for (const engVector& v : points) p.AddPoint(v);
  return p;
}

VMPolygon Square(float x, float y, float side) {
  return Make({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

struct PointCase {
  float x, y;
  bool inside;
};

void ExpectContains(const VMPolygon& p, std::initializer_list<PointCase> cases) {
  for (const PointCase& c : cases)
    EXPECT_EQ(p.ContainsPoint(c.x, c.y), c.inside) << "(" << c.x << ", " << c.y << ")";
}

TEST(Polygon, AddingPointsGrowsTheBoxAndTheWorkingCopy) {
  VMPolygon p;
  EXPECT_EQ(p.X1(), 0);
  EXPECT_EQ(p.X2(), 0);
  p.AddPoint({5, 7});
  EXPECT_EQ(p.X1(), 5);
  EXPECT_EQ(p.Y1(), 7);
  EXPECT_EQ(p.X2(), 5);
  EXPECT_EQ(p.Y2(), 7);
  p.AddPoint({-2, 9});
  p.AddPoint({3, 1});
  EXPECT_EQ(p.X1(), -2);
  EXPECT_EQ(p.Y1(), 1);
  EXPECT_EQ(p.X2(), 5);
  EXPECT_EQ(p.Y2(), 9);
  EXPECT_EQ(p.Points().size(), 3u);
  EXPECT_EQ(p.WorkingPoints().size(), 3u);
  EXPECT_EQ(p.WorkingPoints()[1], engVector(-2, 9));

  // Kept by value: a copy tests the same and owns its own points.
  const VMPolygon copy = p;
  p.AddPoint({100, 100});
  EXPECT_EQ(copy.WorkingPoints().size(), 3u);
  EXPECT_EQ(copy.X2(), 5);
}

TEST(Polygon, ContainsPointOfASquareAndItsEdges) {
  ExpectContains(Square(0, 0, 10), {{5, 5, true},
                                    {10, 5, true},   // right edge
                                    {5, 0, true},    // top edge
                                    {0, 5, false},   // left edge
                                    {5, 10, false},  // bottom edge
                                    {15, 5, false},
                                    {-0.01f, 5, false}});
}

TEST(Polygon, ContainsPointOfAConcaveOutline) {
  // A "U" opening upwards: two arms 0..3 and 7..10 wide above a base 6..10 high.
  const VMPolygon u = Make({{0, 0}, {3, 0}, {3, 6}, {7, 6}, {7, 0}, {10, 0}, {10, 10}, {0, 10}});
  ExpectContains(u, {{1.5f, 3, true},  // left arm
                     {8.5f, 3, true},  // right arm
                     {5, 8, true},     // base
                     {5, 3, false},    // inside the box, in the notch
                     {5, 0, false},    // the notch's open top, between the arms
                     {3, 3, true},     // the left arm's inner edge
                     {7, 3, false},    // the right arm's inner edge
                     {5, 6, true},     // the notch's floor
                     {11, 5, false}});
}

TEST(Polygon, FewerThanThreePointsContainNothing) {
  ExpectContains(VMPolygon(), {{0, 0, false}, {1, 1, false}});
  ExpectContains(Make({{2, 2}}), {{2, 2, false}});
  ExpectContains(Make({{0, 0}, {10, 10}}), {{0, 0, false}, {5, 5, false}, {10, 10, false}});
}

TEST(Polygon, SegmentsIntersectAsTheTableSays) {
  struct Case {
    float p0x, p0y, p1x, p1y, q0x, q0y, q1x, q1y;
    bool crosses;
    engVector at;
  };
  const Case cases[] = {
      {0, 0, 10, 10, 0, 10, 10, 0, true, {5, 5}},  {0, 0, 10, 0, 0, 1, 10, 1, false, {}},  // parallel
      {0, 0, 10, 0, 10, 0, 10, 10, true, {10, 0}},  // touching at an end
      {0, 0, 10, 0, 2, 0, 8, 0, false, {}},         // overlapping on one line
      {0, 0, 10, 0, 5, 1, 5, 5, false, {}},         // would cross past Q0
      {0, 0, 4, 0, 5, -1, 5, 1, false, {}},         // would cross past P1
      {3, 3, 3, 3, 0, 0, 6, 6, false, {}},          // a point is degenerate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p0x << "," << c.p0y << "-" << c.p1x << "," << c.p1y << " x " << c.q0x
                                    << "," << c.q0y << "-" << c.q1x << "," << c.q1y);
    engVector at(-99, -99);
    EXPECT_EQ(VMPolygon::SegmentsIntersect(c.p0x, c.p0y, c.p1x, c.p1y, c.q0x, c.q0y, c.q1x, c.q1y, &at),
              c.crosses);
    if (c.crosses) {
      EXPECT_FLOAT_EQ(at.x, c.at.x);
      EXPECT_FLOAT_EQ(at.y, c.at.y);
    } else {
      EXPECT_EQ(at, engVector(-99, -99));  // untouched
    }
  }
}

TEST(Polygon, IntersectsByPointsInside) {
  const VMPolygon left = Square(0, 0, 10);
  const VMPolygon right = Square(10, 0, 10);
  engVector at(-1, -1);
  // Boxes that only share an edge never overlap.
  EXPECT_FALSE(left.Intersects(&right, &at, true, nullptr));
  EXPECT_EQ(at, engVector(-1, -1));

  const VMPolygon outer = Square(0, 0, 20);
  const VMPolygon inner = Square(5, 6, 4);
  EXPECT_TRUE(inner.Intersects(&outer, &at, false, nullptr));
  EXPECT_EQ(at, engVector(5, 6));  // the inner square's first point
  at = {};
  EXPECT_TRUE(outer.Intersects(&inner, &at, false, nullptr));
  EXPECT_EQ(at, engVector(5, 6));  // found by the second pass
  EXPECT_TRUE(outer.Intersects(&inner, nullptr, false, nullptr));
  EXPECT_FALSE(outer.Intersects(nullptr, &at, true, nullptr));
}

TEST(Polygon, APlusSignIntersectsOnlyByItsEdges) {
  // Two long thin bars crossing in the middle: no corner of one lies in the other.
  const VMPolygon across = Make({{0, 4}, {20, 4}, {20, 6}, {0, 6}});
  const VMPolygon down = Make({{9, 20}, {9, -10}, {11, -10}, {11, 20}});
  engVector at(-1, -1);
  EXPECT_FALSE(across.Intersects(&down, &at, false, nullptr));
  EXPECT_EQ(at, engVector(-1, -1));

  // Without a reference the first crossing found: the top edge against the
  // left side of the vertical bar.
  EXPECT_TRUE(across.Intersects(&down, &at, true, nullptr));
  EXPECT_EQ(at, engVector(9, 4));

  // With one, the crossing nearest to it.
  const engVector nearRight(20, 4);
  EXPECT_TRUE(across.Intersects(&down, &at, true, &nearRight));
  EXPECT_EQ(at, engVector(11, 4));
  const engVector nearBottomLeft(0, 7);
  EXPECT_TRUE(across.Intersects(&down, &at, true, &nearBottomLeft));
  EXPECT_EQ(at, engVector(9, 6));
}

TEST(Polygon, ClosingEdgesAreTestedAgainstEachOther) {
  // The triangle's corner (1, 5) lies on the slanted closing edge of the other
  // polygon, which counts as outside; only the two closing edges meet there.
  const VMPolygon a = Make({{0, 0}, {10, 0}, {10, 10}, {2, 10}});
  const VMPolygon b = Make({{-5, 2}, {-5, 8}, {1, 5}});
  EXPECT_FALSE(a.ContainsPoint(1, 5));
  engVector at;
  EXPECT_FALSE(a.Intersects(&b, &at, false, nullptr));
  EXPECT_TRUE(a.Intersects(&b, &at, true, nullptr));
  EXPECT_EQ(at, engVector(1, 5));
}

TEST(Polygon, SegmentPolygonsAsTheTableSays) {
  struct Case {
    const char* name;
    engVector p0, p1;
    float halfWidth;
    engVector corners[4];
  };
  const Case cases[] = {
      {"vertical", {0, 0}, {0, 10}, 1, {{-1, 0}, {-1, 10}, {1, 10}, {1, 0}}},
      // Turned by about 0.08 radians by the approximate root.
      {"horizontal",
       {0, 0},
       {10, 0},
       1,
       {{0.080f, 0.997f}, {10.080f, 0.997f}, {9.920f, -0.997f}, {-0.080f, -0.997f}}},
      {"zero length", {3, 4}, {3, 4}, 0.5f, {{3.5f, 4}, {3.5f, 4}, {2.5f, 4}, {2.5f, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VMPolygon out = Square(50, 50, 5);  // emptied first
    EXPECT_EQ(MakeSegmentPolygon(&out, &c.p0, &c.p1, c.halfWidth), &out);
    ASSERT_EQ(out.WorkingPoints().size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(out.WorkingPoints()[i].x, c.corners[i].x, 2e-3f) << i;
      EXPECT_NEAR(out.WorkingPoints()[i].y, c.corners[i].y, 2e-3f) << i;
    }
  }
  EXPECT_EQ(MakeSegmentPolygon(nullptr, &cases[0].p0, &cases[0].p1, 1), nullptr);

  // A thin line across a cell is found by its edges, as the word search uses it.
  VMPolygon line;
  const engVector from(-5, 5), to(15, 5);
  MakeSegmentPolygon(&line, &from, &to, 0.1f);
  const VMPolygon cell = Square(0, 0, 10);
  EXPECT_TRUE(line.Intersects(&cell, nullptr, true, nullptr));
}

}  // namespace
