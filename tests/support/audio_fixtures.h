// Sound fixtures made by the tests: signals encoded with libsndfile into
// memory, a tiny tracker module built byte by byte, an output that tests pull
// from, and measurements of mixed frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/output.h"

namespace audiotest {

// Interleaved signals.
std::vector<float> Constant(int frames, int channels, float value);
std::vector<float> Ramp(int frames, float step);  // mono, frame i holds i * step
std::vector<float> Sine(int frames, int rate, double hz, float amplitude, int channels);

// The frames encoded as a sound file in memory; `format` is a libsndfile
// format (major | subtype), `quality` (0..1) that of a compressing one, or
// its default when negative. Empty when libsndfile refuses.
std::string EncodeSound(const std::vector<float>& interleaved, int channels, int rate, int format,
                        double quality = -1);
// A 32-bit float WAV: values come back exactly.
std::string FloatWav(const std::vector<float>& interleaved, int channels, int rate);

// A 4-channel module of `orders` orders, each its own 64-row pattern at one
// tick per row (1.28 s a pattern). Channel 0 plays a looped square wave from
// the first row of every pattern; the others are silent.
std::string MakeModule(int orders);

// An output that opens (or refuses to) and is never pulled by a device.
class ManualOutput final : public audio::Output {
 public:
  explicit ManualOutput(bool refuse = false) : refuse_(refuse) {}
  bool Open(int sampleRate, audio::RenderFn render, std::string* error) override;
  void Close() override { render_ = nullptr; }
  std::string Description() const override { return "manual test output"; }

 private:
  bool refuse_;
  audio::RenderFn render_;
};

// `frames` stereo frames mixed by the layer.
std::vector<float> Mix(audio::AudioSystem& lib, int frames);
// Root mean square of one side (0 left, 1 right, -1 both) over frames [from, to).
double Rms(const std::vector<float>& stereo, int side, size_t from, size_t to);
bool Silent(const std::vector<float>& stereo, size_t from, size_t to);

}  // namespace audiotest
