// The motion helpers.
#include "engine/helpers/motion.h"

#include <cmath>

#include "engine/core/eng.h"

namespace {

// Timer 0's frame time, or 0 while no engine exists.
float FrameTime() {
  ENG* eng = GetEngine();
  return eng ? eng->Timer_GetDelta(0) : 0.0f;
}

}  // namespace

bool ApproachScalar(float* value, float target, float speed) {
  if (!value) return false;
  const float d = target - *value;
  const float distance = std::fabs(d);
  if (!(distance >= 1.0f)) {  // a NaN distance snaps too, rather than sticking
    *value = target;
    return false;
  }
  const float k = FrameTime() * speed / distance;
  const float next = *value + d * k;
  if (d * (target - next) < 0.0f) {
    *value = target;
    return false;
  }
  *value = next;
  return true;
}

bool ApproachScalarDt(float* value, const float* target, float speed, const float* frameTime) {
  if (!value || !target) return false;
  const float d = *value - *target;
  const float s = d > 0.0f ? 1.0f : -1.0f;
  const float distance = std::fabs(d);
  if (!(distance >= 0.01f)) {
    *value = *target;
    return false;
  }
  // Read only for a value still moving: most callers sit at their target.
  const float t = frameTime ? *frameTime : FrameTime();
  const float next = *value - (t * speed / distance) * d;
  *value = next;
  const float r = next - *target;
  if (std::fabs(r) < 1.0f || (r > 0.0f && s < 0.0f) || (r < 0.0f && s > 0.0f)) {
    *value = *target;
    return false;
  }
  return true;
}

bool MoveTowards(engVector* position, const engVector* target, float speed) {
  if (!position || !target) return false;
  const engVector d = *target - *position;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(length >= 1.0f)) {
    *position = *target;
    return false;
  }
  // The factor is fixed: speeds are given in units of 333 per second.
  const float k = FrameTime() * (speed * 333.0f) / length;
  *position += d * k;
  if (d * (*target - *position) < 0.0f) {
    *position = *target;
    return false;
  }
  return true;
}
