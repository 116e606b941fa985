// The project's stand-in for the C library's rand and srand: a generator of
// numbers 0..32767 with its own state per thread, so that results stay in
// that range on every platform and tests can repeat a sequence.
#pragma once

#include <cstdint>

inline constexpr int kCRandomMax = 32767;

// Seeds the calling thread's generator. A thread starts as if seeded with 1.
void CRandomSeed(uint32_t seed);
// The next number of the calling thread's generator, 0..32767.
int CRandom();
