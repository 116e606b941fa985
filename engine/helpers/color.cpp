// engFloatColor packing.
#include "engine/helpers/color.h"

#include <cmath>

namespace {

// The channel times 255 truncated towards zero, as a 32-bit pattern. Values
// too large for 32 bits are clamped first so the conversion stays defined.
uint32_t Channel(float v) {
  double p = std::trunc(static_cast<double>(v) * 255.0);
  if (!(p == p)) p = 0;  // NaN
  if (p > 2147483647.0) p = 2147483647.0;
  if (p < -2147483648.0) p = -2147483648.0;
  return static_cast<uint32_t>(static_cast<int32_t>(p));
}

}  // namespace

uint32_t engFloatColor::GetPacked() const {
  return (Channel(a) << 24) + (Channel(r) << 16) + (Channel(g) << 8) + Channel(b);
}
