// Polygons in float coordinates for point-in-polygon and overlap tests where
// rectangles are not enough (letter cells against a selection line, sprite
// rectangles before a pixel comparison). VPolygon keeps the outline and its
// bounding box; VMPolygon adds the working copy of the points that its tests
// read. Both are plain values, copied and kept in lists.
#pragma once

#include <vector>

#include "engine/helpers/rect.h"
#include "engine/helpers/vector.h"

class VPolygon {
 public:
  VPolygon() = default;
  VPolygon(const VPolygon&) = default;
  VPolygon& operator=(const VPolygon&) = default;
  virtual ~VPolygon() = default;

  // Appends a point to the outline (closed from the last point back to the
  // first) and grows the box to include it.
  void AddPoint(engVector point);

  const std::vector<engVector>& Points() const { return points_; }
  // The smallest and largest x and y of the points; all 0 without points.
  float X1() const { return box_.x1; }
  float Y1() const { return box_.y1; }
  float X2() const { return box_.x2; }
  float Y2() const { return box_.y2; }

 protected:
  // Called after every added point.
  virtual void OnPointsChanged() {}

  std::vector<engVector> points_;
  engRect box_;  // empty until the first point
};

class VMPolygon : public VPolygon {
 public:
  const std::vector<engVector>& WorkingPoints() const { return working_; }

  // Even-odd test over the working points, after the box: points on the box
  // edge pass the box test, and of the outline's own edges the left and top
  // ones count as inside. Fewer than three points contain nothing.
  bool ContainsPoint(float x, float y) const;

  // Whether segments P0-P1 and Q0-Q1 cross or touch; *crossing (when given)
  // receives the point. Parallel and degenerate segments never cross.
  static bool SegmentsIntersect(float p0x, float p0y, float p1x, float p1y, float q0x, float q0y, float q1x,
                                float q1y, engVector* crossing);

  // Whether the two polygons overlap: boxes that only touch never do; then a
  // point of one inside the other (this polygon's points first) is the
  // crossing; then, with testEdges, a crossing of their edges: the first found,
  // or with a reference point the one nearest to it.
  bool Intersects(const VMPolygon* other, engVector* crossing, bool testEdges,
                  const engVector* reference) const;

 protected:
  void OnPointsChanged() override { working_ = points_; }

 private:
  // The working point at i; an index outside the list stands for (0, 0).
  engVector WorkingPoint(int i) const;

  std::vector<engVector> working_;
};

// Makes *out the thin rectangle around the segment p0-p1, halfWidth to each
// side, and returns out. The approximate square root leaves it turned by a
// small angle (none for a vertical segment, about 0.08 radians for a
// horizontal one); word-game selections are tested against it as it is.
VMPolygon* MakeSegmentPolygon(VMPolygon* out, const engVector* p0, const engVector* p1, float halfWidth);
