// The mixer: voices (a playing sample, stream or module) with volume, panning
// and frequency, resampled by linear interpolation and mixed into interleaved
// stereo float frames at the output rate. Mixing is a plain call on the
// mixer's state, so tests drive it without any device.
//
// Laws: a voice's gain is volume/100 times its group's global volume/100
// (times an extra gain, the music amplification). Panning is a balance: at
// pan p (-100..100) the left side is scaled by min(1, 1 - p/100) and the right
// by min(1, 1 + p/100), so the centre leaves both sides untouched; a mono
// source feeds both sides. Slides change an attribute linearly and reach the
// target exactly after the requested number of output frames.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/decoder.h"

namespace audio {

enum ChannelState { kStopped = 0, kPlaying = 1, kStalled = 2, kPaused = 3 };
enum class Group { kSamples = 0, kMusic = 1, kStreams = 2 };

constexpr uint32_t kFlagLoop = 4;
constexpr int kMinFrequency = 100;
constexpr int kMaxFrequency = 200000;

// A linear change of one attribute over a number of output frames.
struct Slide {
  bool active = false;
  double start = 0;
  double target = 0;
  int64_t total = 0;
  int64_t elapsed = 0;
  double Value() const {
    return start + (target - start) * static_cast<double>(elapsed) / static_cast<double>(total);
  }
};

struct Voice {
  bool inUse = false;
  uint16_t generation = 0;
  Group group = Group::kSamples;
  ChannelState state = kStopped;

  // The sound: a decoded sample (owned elsewhere) or a source owned here.
  const PcmData* pcm = nullptr;
  std::unique_ptr<FrameSource> source;
  int channels = 1;
  int defaultFrequency = 44100;

  double volume = 100;     // 0..100
  double pan = 0;          // -100..100
  double frequency = 44100;  // Hz
  double extraGain = 1.0;
  uint32_t flags = 0;
  Slide volumeSlide, panSlide, frequencySlide;

  // Read position, 32.32 fixed point in source frames: absolute for a
  // sample, relative to the start of `buffer` for a source.
  uint64_t pos = 0;
  std::vector<float> buffer;
  int64_t bufferFrames = 0;
  bool sourceEnded = false;

  uint64_t playStamp = 0;  // when the current playback began (take-over order)

  bool Looping() const { return (flags & kFlagLoop) != 0; }
  bool Sliding() const { return volumeSlide.active || panSlide.active || frequencySlide.active; }
  int64_t LengthFrames() const;
  int64_t PositionFrames() const;
  void SetPositionFrames(int64_t frame);
  void Rewind() { SetPositionFrames(0); }
};

class Mixer {
 public:
  explicit Mixer(int outputRate);

  int OutputRate() const { return outputRate_; }

  // Voices keep their index for life; freed ones are reused.
  int AddVoice();
  // Frees the voice and hands its source back, so that the caller can
  // destroy it outside any lock.
  std::unique_ptr<FrameSource> RemoveVoice(int index);
  Voice& voice(int index) { return voices_[static_cast<size_t>(index)]; }
  const Voice& voice(int index) const { return voices_[static_cast<size_t>(index)]; }
  int VoiceCount() const { return static_cast<int>(voices_.size()); }

  void SetGroupVolume(Group group, int volume);
  int GroupVolume(Group group) const { return groupVolume_[static_cast<int>(group)]; }
  void SetOutputPaused(bool paused) { outputPaused_ = paused; }
  bool OutputPaused() const { return outputPaused_; }

  // Starts a playback: the voice gets the next take-over stamp.
  void StampPlayback(Voice& v) { v.playStamp = ++stampCounter_; }

  // Attribute changes; out-of-range values are clamped; a direct change ends
  // that attribute's slide.
  static void SetVolume(Voice& v, double volume);
  static void SetPan(Voice& v, double pan);
  static void SetFrequency(Voice& v, double hz);
  // Slides the given attributes (empty ones are kept) to their targets over
  // `frames` output frames; 0 frames sets them at once.
  static void StartSlide(Voice& v, std::optional<double> frequency, std::optional<double> volume,
                         std::optional<double> pan, int64_t frames);
  int64_t MillisecondsToFrames(int64_t ms) const;

  // Mixes `frames` stereo frames of every playing voice into `out`
  // (overwritten). While output is paused, `out` is silence and nothing moves.
  void Mix(float* out, int frames);

 private:
  int64_t MixVoice(Voice& v, float* out, int64_t frames);
  bool Fetch(Voice& v, const float** a, const float** b);
  static void Refill(Voice& v);
  static void AdvanceSlides(Voice& v, int64_t frames);
  void Gains(const Voice& v, float* left, float* right) const;
  uint64_t Step(const Voice& v) const;

  int outputRate_;
  std::vector<Voice> voices_;
  int groupVolume_[3] = {100, 100, 100};
  bool outputPaused_ = false;
  uint64_t stampCounter_ = 0;
};

}  // namespace audio
