// engFloatColor: a colour of four float channels (0..1 in range) and its
// packed 0xAARRGGBB form.
#pragma once

#include <cstdint>

struct engFloatColor {
  float r = 0, g = 0, b = 0, a = 0;

  engFloatColor() = default;
  engFloatColor(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}

  engFloatColor operator+(const engFloatColor& o) const {
    return {r + o.r, g + o.g, b + o.b, a + o.a};
  }
  engFloatColor& operator+=(const engFloatColor& o) {
    r += o.r;
    g += o.g;
    b += o.b;
    a += o.a;
    return *this;
  }
  engFloatColor operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  engFloatColor& operator*=(float s) {
    r *= s;
    g *= s;
    b *= s;
    a *= s;
    return *this;
  }

  // Each channel times 255, truncated, shifted into place and added in 32-bit
  // arithmetic: a channel out of range spills into its neighbours.
  uint32_t GetPacked() const;
};
