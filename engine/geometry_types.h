// The engine's point and rectangle value types, shared by the engine, the
// data records and all game code.
#pragma once

// A point or a vector of two floats; a default vector is (0, 0).
struct engVector {
  float x = 0.0f;
  float y = 0.0f;

  bool operator==(const engVector&) const = default;
};

// A rectangle of floats from (x1, y1) to (x2, y2). The empty flag stays true
// until a point is added; it is not part of the XML form.
struct engRect {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 0.0f;
  float y2 = 0.0f;
  bool empty = true;

  bool operator==(const engRect&) const = default;
};
