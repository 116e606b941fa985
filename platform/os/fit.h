// Where a picture of one size sits when it is fitted into another, centred and
// keeping its aspect: how the back buffer is shown in a window of another size,
// and how the mouse is mapped back onto the back buffer.
#pragma once

namespace plat {

struct FitRect {
  int x = 0, y = 0, width = 0, height = 0;
};

inline FitRect FitInto(int outerW, int outerH, int innerW, int innerH) {
  if (outerW <= 0 || outerH <= 0 || innerW <= 0 || innerH <= 0) return FitRect{0, 0, outerW, outerH};
  const long long wide = static_cast<long long>(outerW) * innerH;
  const long long tall = static_cast<long long>(outerH) * innerW;
  FitRect r;
  if (wide > tall) {  // bars left and right
    r.height = outerH;
    r.width = static_cast<int>(static_cast<long long>(innerW) * outerH / innerH);
  } else {            // bars above and below (or none)
    r.width = outerW;
    r.height = static_cast<int>(static_cast<long long>(innerH) * outerW / innerW);
  }
  r.x = (outerW - r.width) / 2;
  r.y = (outerH - r.height) / 2;
  return r;
}

}  // namespace plat
