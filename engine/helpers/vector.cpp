// engVector operations and FastInverseSqrt.
#include "engine/helpers/vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

float FastInverseSqrt(float x) {
  int32_t i;
  std::memcpy(&i, &x, sizeof i);
  const int32_t j = 0x5F3759DF - (i >> 1);
  float y;
  std::memcpy(&y, &j, sizeof y);
  // The refinement constant is 0.4999, not the textbook 0.5.
  return static_cast<float>(y * (1.5 - 0.4999 * x * y * y));
}

float engVector::Length() const { return std::sqrt(x * x + y * y); }

engVector& engVector::Normalize() {
  const float k = FastInverseSqrt(x * x + y * y);
  x *= k;
  y *= k;
  return *this;
}

engVector& engVector::Rotate(float a) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float nx = x * c - y * s;
  const float ny = x * s + y * c;
  x = nx;
  y = ny;
  return *this;
}

float engVector::AngleTo(const engVector* other) const {
  if (!other) return std::atan2(y, x);
  engVector a = *this;
  engVector b = *other;
  a.Normalize();
  b.Normalize();
  // The approximate normalisation can leave the dot product a hair above 1;
  // clamp so that parallel vectors give 0 rather than NaN.
  return std::acos(std::clamp(a * b, -1.0f, 1.0f));
}
