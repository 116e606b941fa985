// The few 4x4 matrix helpers the engine's transforms are built from. Matrices
// are row-major and transform row vectors (v' = v x M), so a product A x B
// applies A first.
#pragma once

namespace gpu {

struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // identity
};

Matrix MatrixIdentity();
Matrix MatrixScaling(float sx, float sy, float sz);
Matrix MatrixTranslation(float x, float y, float z);
// Rotation about the z axis by angle radians: x' = x cos - y sin, y' = x sin + y cos.
Matrix MatrixRotationZ(float angle);
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
// Orthographic projection of the box (l..r, b..t, zn..zf) onto x, y in -1..1
// (t at +1) and z in 0..1, left-handed.
Matrix MatrixOrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf);

// Where a point (x, y, z, 1) lands; for tests and the device's checks.
void TransformPoint(const Matrix& m, float x, float y, float z, float* out4);

}  // namespace gpu
