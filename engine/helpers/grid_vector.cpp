// Grid, vector and angle helpers.
#include "engine/helpers/grid_vector.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kTwoPi = 6.2831855f;

}  // namespace

int GridCellIndex(int column, int row, int width, int height) {
  if (column < 0 || column >= width || row < 0 || row >= height) return -1;
  // In 64 bits: a grid larger than an int can count has no index for its far cells.
  const int64_t index = static_cast<int64_t>(row) * width + column;
  return index <= INT32_MAX ? static_cast<int>(index) : -1;
}

TGridCell GridCellFromIndex(int index, int width, int height) {
  // Two negative sizes would multiply to a positive cell count.
  if (width <= 0 || height <= 0 || index < 0) return {};
  if (index >= static_cast<int64_t>(width) * height) return {};
  return {index % width, index / width};
}

float VectorLength(const engVector& v) {
  const float sum = v.x * v.x + v.y * v.y;
  return std::sqrt(sum);
}

engVector& VectorNormalize(engVector& v) { return v.Normalize(); }

void VectorNormalizeChecked(engVector& v) {
  const float length = VectorLength(v);
  if (length == 0.0f) return;
  const float k = 1.0f / length;
  v.x *= k;
  v.y *= k;
}

bool VectorDiffers(const engVector& a, const engVector& b) { return a.x != b.x || a.y != b.y; }

float AngleBetweenVectors(const engVector* a, const engVector* b) {
  if (!a || !b) return 0.0f;
  float angle = std::atan2(a->y, a->x) - std::atan2(b->y, b->x);
  if (angle < 0.0f) angle += kTwoPi;
  return angle;
}

float ReduceAngle(float angle) {
  // Halving never brings an infinite angle into range; NaN has no place either.
  if (!std::isfinite(angle)) return 0.0f;
  while (std::fabs(angle) > kTwoPi) angle *= 0.5f;
  if (angle < 0.0f) angle += kTwoPi;
  return angle;
}
