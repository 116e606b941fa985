// The pixel overlap test of two pictures placed by their hot spots, for the
// puzzles that snap or link pieces by touch. Main thread only.
#pragma once

#include "engine/helpers/vector.h"

class CEngSprite;

// Whether the opaque pixels of the two pictures, their hot spots at the two
// points, overlap; false for a missing picture.
bool PlacedSpritesOverlap(CEngSprite* a, const engVector& at, CEngSprite* b, const engVector& bt);
