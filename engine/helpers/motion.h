// Moving values towards targets at a speed per second, on the frame time of
// engine timer 0 (so whatever they move stops while that timer is paused).
#pragma once

// Moves *value towards target by speed x the frame time; snaps onto the target
// when it is within 1 unit or the step would pass it. True while still moving.
bool ApproachScalar(float* value, float target, float speed);
