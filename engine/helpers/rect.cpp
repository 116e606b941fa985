// engRect operations.
#include "engine/helpers/rect.h"

#include <cmath>

void engRect::Extend(float x, float y) {
  if (empty) {
    x1 = x2 = x;
    y1 = y2 = y;
    empty = false;
    return;
  }
  if (x < x1) x1 = x;
  if (x > x2) x2 = x;
  if (y < y1) y1 = y;
  if (y > y2) y2 = y;
}

bool engRect::Contains(float x, float y) const {
  return x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool engRect::Intersects(const engRect& o) const {
  // Twice the distance of the centres against the sum of the sizes.
  return std::fabs(x1 + x2 - o.x1 - o.x2) < (x2 - x1) + (o.x2 - o.x1) &&
         std::fabs(y1 + y2 - o.y1 - o.y2) < (y2 - y1) + (o.y2 - o.y1);
}
