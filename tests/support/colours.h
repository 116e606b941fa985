// Colour comparison for tests that probe drawn pixels: rasterisers, blends
// and JPEG round channels differently, so colours are compared per channel
// within a tolerance, and a failure names both colours.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace test {

// Whether two 0xAARRGGBB colours match within `tolerance` on each channel,
// alpha included.
inline ::testing::AssertionResult ColourNear(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

// The same on red, green and blue only (alpha ignored).
inline ::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int tolerance) {
  return ColourNear(actual | 0xFF000000u, expected | 0xFF000000u, tolerance);
}

}  // namespace test
