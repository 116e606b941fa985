// Timers of seconds that count towards a target at a speed per second and
// arrive exactly. The motion helper's snap (within one unit) suits alphas of
// 0-255 but would cut a half-second wait to one frame and a four-second
// hold to three, so the scenes' waits count with this one instead.
#pragma once

// Moves *value towards target by speed x dt, stopping on it; true once it is
// there.
inline bool CountTowards(float* value, float target, float speed, float dt) {
  const float step = speed * (dt > 0.0f ? dt : 0.0f);
  if (*value < target)
    *value = *value + step >= target ? target : *value + step;
  else if (*value > target)
    *value = *value - step <= target ? target : *value - step;
  return *value == target;
}
