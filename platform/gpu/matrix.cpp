// The matrix helpers.
#include "platform/gpu/matrix.h"

#include <cmath>

namespace gpu {

// Builders start from a default Matrix, already the identity, and write just the entries that
// differ; MatrixMultiply chains the results and TransformPoint applies one.
Matrix MatrixIdentity() { return Matrix{}; }

Matrix MatrixScaling(float sx, float sy, float sz) {
  Matrix r;
  r.m[0][0] = sx;
  r.m[1][1] = sy;
  r.m[2][2] = sz;
  return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
  Matrix r;
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Matrix MatrixRotationZ(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  Matrix r;
  r.m[0][0] = c;
  // The positive sine sits in row 0 because vectors are rows: a quarter turn takes (1, 0) to (0,
  // 1).
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
  Matrix o;
  o.m[0][0] = 2.0f / (r - l);
  o.m[1][1] = 2.0f / (t - b);
  o.m[2][2] = 1.0f / (zf - zn);
  // With l = 0 and r = 800 the scale is 0.0025 and this offset -1, so x = 800 lands on 1. Equal
  // bounds would divide by zero.
  o.m[3][0] = (l + r) / (l - r);
  o.m[3][1] = (t + b) / (b - t);
  o.m[3][2] = zn / (zn - zf);
  return o;
}

void TransformPoint(const Matrix& m, float x, float y, float z, float* out) {
  const float v[4] = {x, y, z, 1};
  for (int j = 0; j < 4; ++j) {
    float sum = 0;
    for (int k = 0; k < 4; ++k) sum += v[k] * m.m[k][j];
    // Writes four floats, with no division by w.
    out[j] = sum;
  }
}

}  // namespace gpu
