// Moving values and points towards targets at a speed per second. The frame
// time comes from engine timer 0, so whatever these move stops while that
// timer is paused (and stands still while no engine exists). Each returns true
// while still moving and false once the target is reached.
#pragma once

#include "engine/helpers/vector.h"

// Moves *value towards target at speed units per second. A value within 1 of
// the target snaps onto it, and so does a step that would pass it.
bool ApproachScalar(float* value, float target, float speed);

// The same with its own snapping: a value already within 0.01 of the target
// snaps without a step; after a step of frame time x speed a value within 1
// snaps, as does one that passed the target. The frame time is timer 0's
// unless one is given.
bool ApproachScalarDt(float* value, const float* target, float speed, const float* frameTime = nullptr);

// Moves *position straight towards *target at speed x 333 units per second
// (callers pass speeds such as 1 or 0.5). Within 1 unit, or past the target,
// it snaps onto it.
bool MoveTowards(engVector* position, const engVector* target, float speed);
