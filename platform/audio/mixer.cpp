// The mixer's voices, attribute changes and the mixing loop.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cstring>

namespace audio {
namespace {

// Turns playing voices into interleaved stereo float output, one block per Mix call. MixVoice asks
// Fetch for the two source frames around a voice's 32.32 read position, interpolates between them,
// and adds the result to the block scaled by Gains. Decoded samples are read in place, while a
// FrameSource goes through the voice's buffer, which Refill tops up. Slides change volume, pan and
// frequency frame by frame, and their time also runs on for voices that are not playing.
constexpr double kOne32 = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr int64_t kRefillFrames = 1024;

// Writes the target itself, so the value lands exactly on it with no interpolation rounding left
// over.
void FinishSlide(Slide& s, double* value) {
  *value = s.target;
  s.active = false;
}

}  // namespace

// ---- Voice ----

int64_t Voice::LengthFrames() const {
  if (pcm) return pcm->frames;
  if (source) return source->Length();
  return -1;
}

int64_t Voice::PositionFrames() const {
  const int64_t idx = static_cast<int64_t>(pos >> 32);
  if (pcm) return std::min(idx, pcm->frames);
  if (source) {
    // The source stands at the end of what is buffered, so the unplayed frames are subtracted: at
    // 2048 with 1025 buffered and index 1, the position is 1024.
    int64_t at = source->Position() - (bufferFrames - idx);
    const int64_t length = source->Length();
    // Just after a loop's restart the buffer still holds the sound's end.
    if (at < 0 && length > 0) at += length;
    // Clamped because the read position can overshoot the buffer when the step exceeds one frame.
    at = std::max<int64_t>(0, at);
    return length >= 0 ? std::min(at, length) : at;
  }
  return 0;
}

void Voice::SetPositionFrames(int64_t frame) {
  if (frame < 0) frame = 0;
  if (pcm) {
    frame = std::min(frame, pcm->frames);
    pos = static_cast<uint64_t>(frame) << 32;
    return;
  }
  if (source) {
    // Buffered frames belong to the old place, so they are dropped and the read position restarts
    // at the buffer's front; clearing sourceEnded lets Fetch refill again.
    source->Seek(frame);
    bufferFrames = 0;
    pos = 0;
    sourceEnded = false;
  }
}

// ---- Mixer ----

Mixer::Mixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 44100) {}

int Mixer::AddVoice() {
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].inUse) {
      // The generation outlives the slot's reset, so a reused index can be told from its earlier
      // use.
      const uint16_t gen = voices_[i].generation;
      voices_[i] = Voice();
      voices_[i].generation = gen;
      voices_[i].inUse = true;
      return static_cast<int>(i);
    }
  }
  voices_.emplace_back();
  voices_.back().inUse = true;
  return static_cast<int>(voices_.size() - 1);
}

std::unique_ptr<FrameSource> Mixer::RemoveVoice(int index) {
  Voice& v = voice(index);
  // Moved out before the reset, which would otherwise destroy it; the caller now owns the source,
  // null for a voice without one.
  std::unique_ptr<FrameSource> source = std::move(v.source);
  const uint16_t gen = v.generation;
  v = Voice();
  v.generation = static_cast<uint16_t>(gen + 1);
  return source;
}

void Mixer::SetGroupVolume(Group group, int volume) {
  groupVolume_[static_cast<int>(group)] = std::clamp(volume, 0, 100);
}

void Mixer::SetVolume(Voice& v, double volume) {
  v.volume = std::clamp(volume, 0.0, 100.0);
  // A slide still running would overwrite the new value on its next frame.
  v.volumeSlide.active = false;
}

void Mixer::SetPan(Voice& v, double pan) {
  v.pan = std::clamp(pan, -100.0, 100.0);
  v.panSlide.active = false;
}

void Mixer::SetFrequency(Voice& v, double hz) {
  v.frequency = std::clamp(hz, static_cast<double>(kMinFrequency), static_cast<double>(kMaxFrequency));
  v.frequencySlide.active = false;
}

// Attributes passed as nullopt keep their value and any running slide. A new slide starts from the
// current value, even in the middle of an old one; zero or negative frames apply the target at
// once.
void Mixer::StartSlide(Voice& v, std::optional<double> frequency, std::optional<double> volume,
                       std::optional<double> pan, int64_t frames) {
  auto begin = [frames](Slide& s, double current, double target, double* value) {
    if (frames <= 0) {
      *value = target;
      s.active = false;
      return;
    }
    s.active = true;
    s.start = current;
    s.target = target;
    s.total = frames;
    s.elapsed = 0;
  };
  if (frequency) {
    const double target = std::clamp(*frequency, static_cast<double>(kMinFrequency),
                                     static_cast<double>(kMaxFrequency));
    begin(v.frequencySlide, v.frequency, target, &v.frequency);
  }
  if (volume) begin(v.volumeSlide, v.volume, std::clamp(*volume, 0.0, 100.0), &v.volume);
  if (pan) begin(v.panSlide, v.pan, std::clamp(*pan, -100.0, 100.0), &v.pan);
}

int64_t Mixer::MillisecondsToFrames(int64_t ms) const {
  if (ms <= 0) return 0;
  // Adding 500 rounds to the nearest frame: 5 ms at 44100 Hz is 220.5 frames and gives 221.
  return (ms * outputRate_ + 500) / 1000;
}

void Mixer::AdvanceSlides(Voice& v, int64_t frames) {
  auto advance = [frames](Slide& s, double* value) {
    if (!s.active) return;
    s.elapsed = std::min(s.total, s.elapsed + frames);
    if (s.elapsed >= s.total) FinishSlide(s, value);
    else *value = s.Value();
  };
  advance(v.volumeSlide, &v.volume);
  advance(v.panSlide, &v.pan);
  advance(v.frequencySlide, &v.frequency);
}

void Mixer::Gains(const Voice& v, float* left, float* right) const {
  // Pan only lowers the opposite side: at 50 the left gets half the gain and the right all of it.
  const double gain = v.volume / 100.0 * groupVolume_[static_cast<int>(v.group)] / 100.0 * v.extraGain;
  *left = static_cast<float>(gain * std::min(1.0, 1.0 - v.pan / 100.0));
  *right = static_cast<float>(gain * std::min(1.0, 1.0 + v.pan / 100.0));
}

uint64_t Mixer::Step(const Voice& v) const {
  // Source frames per output frame in 32.32: 22050 Hz into 44100 gives 2147483648, half a frame.
  return static_cast<uint64_t>(v.frequency / outputRate_ * kOne32 + 0.5);
}

void Mixer::Refill(Voice& v) {
  const int ch = v.channels;
  const int64_t idx = static_cast<int64_t>(v.pos >> 32);
  // Frames before the read position are finished with. With index 1023 of 1024, 1023 are dropped
  // and the last moves to the front, still needed for interpolation; the position keeps its
  // fraction.
  const int64_t drop = std::min(idx, v.bufferFrames);
  if (drop > 0) {
    std::memmove(v.buffer.data(), v.buffer.data() + drop * ch,
                 static_cast<size_t>((v.bufferFrames - drop) * ch) * sizeof(float));
    v.bufferFrames -= drop;
    v.pos -= static_cast<uint64_t>(drop) << 32;
  }
  const size_t need = static_cast<size_t>((v.bufferFrames + kRefillFrames) * ch);
  if (v.buffer.size() < need) v.buffer.resize(need);
  float* dst = v.buffer.data() + v.bufferFrames * ch;
  // On a loop restart the sound's first frames land right after its kept last one, so
  // interpolation runs across the seam.
  int64_t n = v.source->Read(dst, kRefillFrames);
  if (n <= 0 && v.Looping() && !v.source->LoopsItself() && v.source->Seek(0))
    n = v.source->Read(dst, kRefillFrames);
  if (n <= 0) {
    v.sourceEnded = true;
    return;
  }
  v.bufferFrames += n;
}

// Points `a` and `b` at the two source frames around the read position;
// false when the sound has ended.
bool Mixer::Fetch(Voice& v, const float** a, const float** b) {
  const int ch = v.channels;
  if (v.pcm) {
    const int64_t n = v.pcm->frames;
    if (n <= 0) return false;
    int64_t idx = static_cast<int64_t>(v.pos >> 32);
    if (idx >= n) {
      if (!v.Looping()) return false;
      // The modulo keeps the overshoot: 100.25 in a 100-frame sound becomes 0.25, so the loop does
      // not drift.
      v.pos %= static_cast<uint64_t>(n) << 32;
      idx = static_cast<int64_t>(v.pos >> 32);
    }
    // Indexed by the frame count, so the PCM must hold its samples, not just a measured length.
    const float* data = v.pcm->samples.data();
    *a = data + idx * ch;
    *b = idx + 1 < n ? *a + ch : (v.Looping() ? data : *a);
    return true;
  }
  if (!v.source) return false;
  int64_t idx = static_cast<int64_t>(v.pos >> 32);
  // Interpolation needs the next frame too; a large step may need several refills. Once the source
  // has ended, the last frame stands in for its missing neighbour.
  while (idx + 1 >= v.bufferFrames && !v.sourceEnded) {
    Refill(v);
    idx = static_cast<int64_t>(v.pos >> 32);
  }
  if (idx >= v.bufferFrames) return false;
  *a = v.buffer.data() + idx * ch;
  *b = idx + 1 < v.bufferFrames ? *a + ch : *a;
  return true;
}

int64_t Mixer::MixVoice(Voice& v, float* out, int64_t frames) {
  float gl = 0, gr = 0;
  Gains(v, &gl, &gr);
  uint64_t step = Step(v);
  bool sliding = v.Sliding();
  for (int64_t f = 0; f < frames; ++f) {
    if (sliding) {
      if (v.volumeSlide.active) v.volume = v.volumeSlide.Value();
      if (v.panSlide.active) v.pan = v.panSlide.Value();
      if (v.frequencySlide.active) v.frequency = v.frequencySlide.Value();
      Gains(v, &gl, &gr);
      step = Step(v);
    }
    const float* a = nullptr;
    const float* b = nullptr;
    if (!Fetch(v, &a, &b)) {
      v.state = kStopped;
      return f;
    }
    // The cast keeps the low 32 bits, the fraction between the two frames.
    const float t = static_cast<float>(static_cast<uint32_t>(v.pos)) * (1.0f / 4294967296.0f);
    if (v.channels == 1) {
      const float s = a[0] + (b[0] - a[0]) * t;
      out[2 * f] += s * gl;
      out[2 * f + 1] += s * gr;
    } else {
      out[2 * f] += (a[0] + (b[0] - a[0]) * t) * gl;
      out[2 * f + 1] += (a[1] + (b[1] - a[1]) * t) * gr;
    }
    v.pos += step;
    if (sliding) {
      AdvanceSlides(v, 1);
      sliding = v.Sliding();
      // The last slide has just reached its target, so gains and step are computed once more for
      // the rest of the block.
      if (!sliding) {
        Gains(v, &gl, &gr);
        step = Step(v);
      }
    }
  }
  return frames;
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  // Paused output is silence, with positions and slides frozen.
  if (outputPaused_) return;
  for (Voice& v : voices_) {
    if (!v.inUse) continue;
    int64_t done = 0;
    if (v.state == kPlaying) done = MixVoice(v, out, frames);
    // If a voice ends at frame 200 of 512, its slides still advance the other 312.
    if (done < frames && v.Sliding()) AdvanceSlides(v, frames - done);
  }
  for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace audio
