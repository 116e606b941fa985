// The inner steps of cutting region maps, open to the tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/helpers/pixel_tests.h"

namespace region_detail {

// The pixels of one piece and its box: (minX, minY) and the box's size less
// one (w, h).
struct TRegion {
  std::vector<TRegionPoint> points;
  int minX = 10000, minY = 10000;
  int w = 0, h = 0;
};

// Breadth-first fill over 4-neighbours from (x, y) of a W x H mask whose
// rows lie `pitch` pixels apart: coloured pixels join and spread, a pixel
// with a channel at 0 joins without spreading. Every pixel taken is marked
// in `visited` (W x H, non-zero once taken). Nothing for a point outside
// the image.
void CollectRegion(int x, int y, int W, int H, int pitch, const uint32_t* mask, TRegion* region,
                   std::vector<uint8_t>* visited);

// Adds delta to red, green and blue (as fractions of 255), clamped and
// rounded; the alpha stays. Nothing for a transparent pixel.
void BrightenPixel(uint32_t* pixel, float delta);

// The bevel lit from the top left over a piece of Wt x Ht texels, the shade
// sampled at (minX + x, minY + y) of a shade image `pitch` pixels wide and
// shadeHeight high. Without a shade image it counts as opaque white: the
// edges get the plain bevel.
void ShadeRegionEdges(uint32_t* pixels, int Wt, int Ht, const uint32_t* shade, int minX, int minY, int pitch,
                      int shadeHeight);

}  // namespace region_detail
