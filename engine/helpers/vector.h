// engVector: a point or direction of two floats, and the fast inverse square
// root that normalises it.
#pragma once

// An approximation of 1 / sqrt(x) for x > 0 (one refinement step); a very
// large finite number for 0, so a zero vector normalises to (0, 0).
float FastInverseSqrt(float x);

struct engVector {
  float x = 0;
  float y = 0;

  engVector() = default;
  engVector(float ax, float ay) : x(ax), y(ay) {}

  engVector operator+(const engVector& o) const { return {x + o.x, y + o.y}; }
  engVector operator-(const engVector& o) const { return {x - o.x, y - o.y}; }
  engVector operator*(float s) const { return {x * s, y * s}; }
  // The dot product.
  float operator*(const engVector& o) const { return x * o.x + y * o.y; }
  engVector& operator+=(const engVector& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  engVector& operator-=(const engVector& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  engVector& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Exact comparison of both components.
  bool operator==(const engVector& o) const { return x == o.x && y == o.y; }

  float Length() const;
  engVector& Normalize();
  // Turns by a radians; positive turns from +x towards +y (clockwise on the
  // screen, where y grows downwards).
  engVector& Rotate(float a);
  // Without another vector: the direction atan2(y, x) in -pi..pi. With one:
  // the unsigned angle 0..pi between the two.
  float AngleTo(const engVector* other = nullptr) const;
};
