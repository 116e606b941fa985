// The click mask of an object state: one bit per pixel of a sprite's image,
// set where the pixel is not fully transparent, so that a click hits an
// object only where its picture shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct engVector;
struct TStateHidingObjDesc;

// Pixel n of the image, counted row after row from the top-left with rows of
// `width` pixels, is bit (n mod 8) of byte (n div 8), the first pixel of a
// byte in its lowest bit. The bits are immutable once built and shared by
// every copy of the state that holds them; the last holder frees them.
struct TClickMask {
  std::shared_ptr<const std::vector<uint8_t>> bits;  // null: no mask
  // The image's rectangle in its texture, clipped to the texture.
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  // Set by the scene objects after building: the mask sprite's hot spot.
  float hotX = 0.0f;
  float hotY = 0.0f;
  int byteCount = 0;

  bool operator==(const TClickMask&) const = default;
};

// Whether the point (pixels from the image's top-left, cut toward zero) hits a
// set bit of the state's mask; false without a state, a point or a mask, and
// for a point outside the mask.
bool MaskPixelHit(const TStateHidingObjDesc* state, const engVector* point);
