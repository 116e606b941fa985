// The rand-style generator: a linear congruence whose high bits give 15-bit
// numbers (the same step the engine's Random_Int uses).
#include "engine/helpers/c_random.h"

namespace {

thread_local uint32_t gState = 1;

}  // namespace

void CRandomSeed(uint32_t seed) { gState = seed; }

int CRandom() {
  gState = gState * 214013u + 2531011u;
  return static_cast<int>((gState >> 16) & 0x7FFFu);
}
