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
inline bool ChannelsWithin(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

// The same as a test assertion that names both colours when they differ.
inline ::testing::AssertionResult ColourNear(uint32_t actual, uint32_t expected, int tolerance) {
  if (ChannelsWithin(actual, expected, tolerance)) return ::testing::AssertionSuccess();
  char text[64];
  std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
  return ::testing::AssertionFailure() << text;
}

// The same on red, green and blue only (alpha ignored).
inline ::testing::AssertionResult RgbNear(uint32_t actual, uint32_t expected, int tolerance) {
  return ColourNear(actual | 0xFF000000u, expected | 0xFF000000u, tolerance);
}

}  // namespace test
