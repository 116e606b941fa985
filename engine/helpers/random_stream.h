// Random numbers of a stream kept by its user. The engine's Random_Int and
// Random_Float draw from the play's stream, which belongs to the main thread
// (the boards are dealt from it, so a draw from any other thread would make a
// deal depend on that thread's timing); a thread other than the main one that
// wants random numbers keeps a RandomStream of its own. Both step alike.
#pragma once

#include <cstdint>

// The linear congruence both kinds of stream step with.
inline uint32_t RandomStep(uint32_t* state) {
  *state = *state * 214013u + 2531011u;
  return *state;
}

// An integer of [min, max] from the stream's next step. Unsigned arithmetic:
// no overflow, and the whole 32-bit range (a span of 0) gives the value
// itself instead of dividing by zero.
inline int RandomIntFrom(uint32_t* state, int min, int max) {
  const uint32_t seed = RandomStep(state);
  const uint32_t value = seed ^ (seed >> 15);
  const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
  const uint32_t offset = span == 0 ? value : value % span;
  return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

// A float of [min, max] from the stream's next step.
inline float RandomFloatFrom(uint32_t* state, float min, float max) {
  const uint32_t seed = RandomStep(state);
  constexpr float kInv = 1.0f / 65535.0f;
  return min + (max - min) * static_cast<float>(seed >> 16) * kInv;
}

class RandomStream {
 public:
  explicit RandomStream(uint32_t seed = 1) : state_(seed) {}
  int Int(int min, int max) { return RandomIntFrom(&state_, min, max); }
  float Float(float min, float max) { return RandomFloatFrom(&state_, min, max); }

 private:
  uint32_t state_;
};
