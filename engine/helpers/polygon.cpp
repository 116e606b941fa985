// Polygon tests.
#include "engine/helpers/polygon.h"

#include <algorithm>
#include <cmath>

#include "engine/helpers/grid_vector.h"

// Collects outline points and tests polygons for containment and overlap. Each added point widens
// the box and then fires the change hook, through which VMPolygon refreshes the working copy that
// its tests read beside the box. Intersects goes from cheap to costly: boxes, then points, then
// edges when asked.
void VPolygon::AddPoint(engVector point) {
  points_.push_back(point);
  box_.Extend(point.x, point.y);
  OnPointsChanged();
}

bool VMPolygon::ContainsPoint(float x, float y) const {
  if (x < box_.x1 || y < box_.y1 || x > box_.x2 || y > box_.y2) return false;
  bool inside = false;
  const size_t n = working_.size();
  // j trails i by one and starts at the last point, so the closing edge is covered too. Without
  // points n - 1 wraps round, but the body never runs.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const engVector& pi = working_[i];
    const engVector& pj = working_[j];
    // An edge includes its smaller y but not its larger one, so an outline passing through a
    // corner at this height is counted once. A horizontal edge matches neither case, which keeps
    // the divisor below from being zero.
    if ((pi.y <= y && y < pj.y) || (pj.y <= y && y < pi.y)) {
      const float xc = (y - pi.y) * (pj.x - pi.x) / (pj.y - pi.y) + pi.x;
      if (xc < x) inside = !inside;
    }
  }
  return inside;
}

bool VMPolygon::SegmentsIntersect(float p0x, float p0y, float p1x, float p1y, float q0x, float q0y, float q1x,
                                  float q1y, engVector* crossing) {
  // P0 + r (P1 - P0) = Q0 + s (Q1 - Q0) by Cramer's rule, in float throughout.
  const float d = (p1x - p0x) * (q0y - q1y) - (q0x - q1x) * (p1y - p0y);
  if (d == 0.0f) return false;
  const float r = ((q0y - q1y) * (q0x - p0x) - (q0x - q1x) * (q0y - p0y)) / d;
  // Written negated so that NaN is rejected as well. For (0, 0)-(10, 0) against (5, -5)-(5, 5), d
  // is -100 and r and s are both 0.5: the crossing is (5, 0).
  if (!(r >= 0.0f && r <= 1.0f)) return false;
  const float s = ((p1x - p0x) * (q0y - p0y) - (p1y - p0y) * (q0x - p0x)) / d;
  if (!(s >= 0.0f && s <= 1.0f)) return false;
  if (crossing) {
    crossing->x = p1x * r + p0x * (1.0f - r);
    crossing->y = p1y * r + p0y * (1.0f - r);
  }
  return true;
}

engVector VMPolygon::WorkingPoint(int i) const {
  // For a polygon without points, Intersects asks for indices -1 and 0; both give (0, 0), a
  // degenerate segment that SegmentsIntersect turns down.
  if (i < 0 || static_cast<size_t>(i) >= working_.size()) return {};
  return working_[static_cast<size_t>(i)];
}

bool VMPolygon::Intersects(const VMPolygon* other, engVector* crossing, bool testEdges,
                           const engVector* reference) const {
  if (!other) return false;
  const engRect& a = box_;
  const engRect& b = other->box_;
  // Twice the distance of the centres against the summed sizes: spans 0..10 and 10..20 compare 20
  // < 20 and fail.
  if (!(std::fabs((a.x1 + a.x2) - (b.x1 + b.x2)) < (a.x2 - a.x1) + (b.x2 - b.x1)) ||
      !(std::fabs((a.y1 + a.y2) - (b.y1 + b.y2)) < (a.y2 - a.y1) + (b.y2 - b.y1)))
    return false;

  auto found = [crossing](const engVector& p) {
    if (crossing) *crossing = p;
    return true;
  };
  for (const engVector& p : working_)
    if (other->ContainsPoint(p.x, p.y)) return found(p);
  for (const engVector& p : other->working_)
    if (ContainsPoint(p.x, p.y)) return found(p);
  if (!testEdges) return false;

  const int n = static_cast<int>(working_.size());
  const int m = static_cast<int>(other->working_.size());
  bool any = false;
  engVector nearest;
  float best = 99999.0f;
  for (int k = 0; k + 1 < n; ++k) {
    const engVector p0 = WorkingPoint(k), p1 = WorkingPoint(k + 1);
    for (int e = 0; e + 1 < m; ++e) {
      const engVector q0 = other->WorkingPoint(e), q1 = other->WorkingPoint(e + 1);
      engVector at;
      if (!SegmentsIntersect(p0.x, p0.y, p1.x, p1.y, q0.x, q0.y, q1.x, q1.y, &at)) continue;
      if (!reference) return found(at);
      const float dx = at.x - reference->x, dy = at.y - reference->y;
      const float distance = std::sqrt(dx * dx + dy * dy);
      if (distance < best) {
        best = distance;
        nearest = at;
        any = true;
      }
    }
  }
  if (any) return found(nearest);

  // The closing edges are tested only against each other.
  const engVector p0 = WorkingPoint(n - 1), p1 = WorkingPoint(0);
  const engVector q0 = other->WorkingPoint(m - 1), q1 = other->WorkingPoint(0);
  engVector at;
  if (SegmentsIntersect(p0.x, p0.y, p1.x, p1.y, q0.x, q0.y, q1.x, q1.y, &at)) return found(at);
  return false;
}

VMPolygon* MakeSegmentPolygon(VMPolygon* out, const engVector* p0, const engVector* p1, float halfWidth) {
  if (!out) return nullptr;
  *out = VMPolygon();
  if (!p0 || !p1) return out;
  const engVector d = *p1 - *p0;
  engVector u = d * FastInverseSqrt(d.x * d.x + d.y * d.y);
  u = u * FastInverseSqrt(u.x * u.x + u.y * u.y);
  const engVector r = engVector(-1.0f, 0.0f) * FastInverseSqrt(1.0f);
  // Both vectors fall a little short of unit length, so the cosine stays
  // inside [-1, 1]; the clamp only keeps odd input away from NaN.
  float theta = std::acos(std::clamp(u * r, -1.0f, 1.0f));
  // acos gives only the size of the angle; the cross product supplies its sign. From (0, 0) to (0,
  // 10) theta becomes about -pi/2, which puts a near (-halfWidth, 0) and b near (halfWidth, 0).
  if (std::sin(u.y * r.x - u.x * r.y) < 0.0f) theta = -theta;
  const float halfPi = 1.5707964f;
  engVector a(-halfWidth, 0.0f);
  engVector b(-halfWidth, 0.0f);
  a.Rotate(ReduceAngle(theta + halfPi));
  b.Rotate(ReduceAngle(theta - halfPi));
  // Up one side and back along the other, so that the outline does not cross itself.
  out->AddPoint(*p0 + a);
  out->AddPoint(*p1 + a);
  out->AddPoint(*p1 + b);
  out->AddPoint(*p0 + b);
  return out;
}
