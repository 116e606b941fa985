// Grid cells (a grid of width x height cells numbered row by row from 0),
// small vector arithmetic and angle wrapping.
#pragma once

#include "engine/helpers/vector.h"

// A cell of a grid; (-1, -1) is none.
struct TGridCell {
  int column = -1;
  int row = -1;
};

// row x width + column, or -1 for a cell outside the grid (every cell of a
// grid whose width or height is 0 or less).
int GridCellIndex(int column, int row, int width, int height);
// The cell of an index, or (-1, -1) for an index outside the grid.
TGridCell GridCellFromIndex(int index, int width, int height);

// sqrt(x^2 + y^2), the sum rounded to float before the root.
float VectorLength(const engVector& v);
// Scales in place by FastInverseSqrt of the squared length (a zero vector
// stays zero) and returns the vector.
engVector& VectorNormalize(engVector& v);
// Scales in place by 1 / length with an exact root; a zero vector stays.
void VectorNormalizeChecked(engVector& v);
// Whether either component differs (float comparison).
bool VectorDiffers(const engVector& a, const engVector& b);

// The direction of a minus the direction of b, wrapped into [0, 2 pi).
float AngleBetweenVectors(const engVector* a, const engVector* b);
// Halves an angle while its size is above 2 pi (it is not reduced modulo
// 2 pi), then adds 2 pi to a negative one: a plain wrap into [0, 2 pi) for
// angles within [-3 pi / 2, 3 pi / 2], the range its callers pass.
float ReduceAngle(float angle);
