// Motion helpers on the frame time of engine timer 0.
#include "engine/helpers/motion.h"

#include <cmath>

#include "engine/core/eng.h"

bool ApproachScalar(float* value, float target, float speed) {
  if (!value) return false;
  const float d = target - *value;
  if (std::fabs(d) < 1.0f) {
    *value = target;
    return false;
  }
  ENG* eng = GetEngine();
  const float dt = eng ? eng->Timer_GetDelta(0) : 0.0f;
  const float next = *value + d * (dt * speed / std::fabs(d));
  if (d * (target - next) < 0.0f) {
    *value = target;
    return false;
  }
  *value = next;
  return true;
}
