// engRect: an axis-aligned rectangle of floats that can grow to enclose
// points.
#pragma once

struct engRect {
  float x1 = 0, y1 = 0;  // top-left
  float x2 = 0, y2 = 0;  // bottom-right
  // True while no point has been added; not part of the XML form.
  bool empty = true;

  engRect() = default;
  // A rectangle with given edges is not empty.
  engRect(float ax1, float ay1, float ax2, float ay2)
      : x1(ax1), y1(ay1), x2(ax2), y2(ay2), empty(false) {}

  // Member-wise, the empty flag included (records compare their members).
  bool operator==(const engRect&) const = default;

  // Marks it empty; the coordinates stay.
  void Clear() { empty = true; }
  void Extend(float x, float y);
  // Left and top edges inside, right and bottom edges outside; the empty
  // flag is not consulted.
  bool Contains(float x, float y) const;
  // Rectangles that only touch do not intersect.
  bool Intersects(const engRect& other) const;
};
