// The sound layer the engine calls: samples (sounds with a fixed number of
// simultaneous playbacks, decoded whole or, long ones, as they play), tracker
// music and streams, played on channels of one mixer that an output device
// pulls. Every operation is thread-safe: one short lock guards the tables and
// the mixer; decoding and freeing of large data happen outside it (what
// plays decodes a block at a time as the mixer asks), so the output never
// waits long.
//
// Handles are 32-bit values: kind in the top four bits, a 12-bit generation
// and a 16-bit slot. 0 and 1 are never handles (1 is the engine's dummy), and
// a freed or taken-over handle stops working. A sample channel is one
// playback of a sample; the music and stream handles are their own channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/decoder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output.h"

namespace audio {

using Handle = uint32_t;

// A new playback of a busy sample takes over its quietest playback; without
// this flag the oldest one is taken over.
constexpr uint32_t kFlagOverrideQuietest = 0x10000;
// A sample loaded with this flag keeps a copy of its data and decodes it on
// its first playback or query instead of at once: loading only checks that
// the data begins a sound. A sample that then fails to decode plays nothing.
constexpr uint32_t kFlagDecodeOnFirstUse = 0x20000;

// "Keep the current value" for attribute changes and slides.
constexpr int kKeepFrequency = -1;
constexpr int kKeepVolume = -1;
constexpr int kKeepPan = -101;

// Global volumes (0..100), one per kind of sound.
enum Config { kConfigSampleVolume = 4, kConfigStreamVolume = 5, kConfigMusicVolume = 6 };

// Music attributes: amplification (0..100, 50 is unity gain), the volume of
// one tracker channel (base + channel) and of one instrument (base + index).
constexpr int kMusicAttribAmplify = 0;
constexpr int kMusicAttribChannelVolume = 0x100;
constexpr int kMusicAttribInstrumentVolume = 0x200;
constexpr uint32_t kMusicPositionNone = 0xFFFFFFFFu;

struct SampleInfo {
  int frequency = 0;  // default playback rate
  int volume = 100;
  int pan = 0;
  uint32_t flags = 0;
  int64_t length = 0;  // frames
  int channels = 0;
  int max = 0;         // simultaneous playbacks
};

struct ChannelInfo {
  int frequency = 0;  // the sound's own rate (the default frequency)
  int channels = 0;
  uint32_t flags = 0;
};

// What the loaded samples hold in memory: decoded sound, and compressed data
// kept to be decoded later.
struct SampleMemory {
  size_t samples = 0;
  size_t decodedBytes = 0;
  size_t compressedBytes = 0;
};

// The error of the calling thread's last failed operation.
Error LastError();

class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Starts the layer at `sampleRate`. With an output, false when it cannot
  // be opened (`error` says why); without one, the layer runs with no sound
  // device: everything works, nothing is heard and nothing advances (a rate
  // out of 8000..192000 is then clamped instead of refused).
  bool Init(std::unique_ptr<Output> output, int sampleRate, std::string* error = nullptr);
  // Closes the output and frees every sample, music and stream.
  void Free();
  bool IsInitialised() const;
  std::string DeviceDescription() const;
  int OutputRate() const;

  // Output as a whole: Pause leaves every channel's state alone; Stop stops
  // every channel and pauses; Start resumes.
  bool Start();
  bool Pause();
  bool Stop();
  bool SetConfig(int option, int value);
  int GetConfig(int option) const;  // -1 for an unknown option

  // Decodes the whole data (any format the decoder reads), or with
  // kFlagDecodeOnFirstUse copies it for SampleDecode. A sample whose decoded
  // sound would pass kWholeSampleBytes (a music track) is not decoded whole:
  // its length is the header's where the format gives it exactly (WAV, Ogg
  // Vorbis; its first frames are decoded to check it), else it is decoded
  // once to count its frames. It keeps its compressed data, and each
  // playback decodes it as it plays; lengths and positions read as they
  // would for the sample decoded whole.
  Handle SampleLoad(const void* data, size_t size, int max, uint32_t flags);
  // Decodes a sample loaded for decoding on first use, outside the lock (the
  // output goes on meanwhile); true when it is decoded. Playing or querying
  // the sample does this by itself.
  bool SampleDecode(Handle sample);
  // The decoded size past which samples loaded or decoded from now on are
  // decoded as they play, and the longest sample (tests and fuzzing lower
  // them); kWholeSampleBytes and kMaxSampleFrames at first.
  void SetSampleLimits(size_t wholeBytes, int64_t maxFrames);
  bool SampleFree(Handle sample);
  // What all loaded samples hold (for benchmarks and tests).
  SampleMemory SampleMemoryInUse() const;
  bool SampleGetInfo(Handle sample, SampleInfo* info);
  // A channel for a new playback: a free one, or (unless `onlyNew`) a busy
  // one taken over. The channel starts with the sample's defaults, stopped.
  // A sample decoded as it plays opens its decoder here, outside the lock.
  Handle SampleGetChannel(Handle sample, bool onlyNew);

  // The module data is copied. Rendered at the output rate.
  Handle MusicLoad(const void* data, size_t size, uint32_t flags);
  bool MusicFree(Handle music);
  int MusicGetOrders(Handle music);
  // Order in the low 16 bits, row in the high 16; kMusicPositionNone on failure.
  uint32_t MusicGetOrderPosition(Handle music);
  bool MusicSetOrderPosition(Handle music, int order, int row);
  bool MusicSetAttribute(Handle music, int attrib, int value);
  int MusicGetAttribute(Handle music, int attrib);  // -1 on failure

  // Plays from `data` without copying it: the data must stay alive and
  // unchanged until StreamFree (or Free).
  Handle StreamCreate(const void* data, size_t size, uint32_t flags);
  bool StreamFree(Handle stream);

  bool ChannelGetInfo(Handle channel, ChannelInfo* info);
  bool ChannelGetAttributes(Handle channel, int* frequency, int* volume, int* pan);
  // Frequency in Hz (0: the default; clamped to 100..200000), volume 0..100,
  // pan -100..100, clamped; the keep values leave one alone.
  bool ChannelSetAttributes(Handle channel, int frequency, int volume, int pan);
  bool ChannelSlideAttributes(Handle channel, int frequency, int volume, int pan, int milliseconds);
  bool ChannelIsSliding(Handle channel);
  bool ChannelSetFlags(Handle channel, uint32_t flags);
  bool ChannelPlay(Handle channel, bool restart);
  bool ChannelPause(Handle channel);
  bool ChannelStop(Handle channel);
  int ChannelIsActive(Handle channel);  // a ChannelState; kStopped for a bad handle
  // Lengths and positions in frames of the sound (at its own rate); -1 on failure.
  int64_t ChannelGetLength(Handle channel);
  int64_t ChannelGetPosition(Handle channel);
  bool ChannelSetPosition(Handle channel, int64_t frame);
  double ChannelFramesToSeconds(Handle channel, int64_t frames);   // negative on failure
  int64_t ChannelSecondsToFrames(Handle channel, double seconds);  // -1 on failure

  // Mixes `frames` stereo frames; the output's callback. Tests call it
  // directly to hear what a device would.
  void Render(float* out, int frames);

 private:
  struct SampleSlot;
  struct MusicSlot;
  struct StreamSlot;

  SampleSlot* FindSample(Handle h);
  MusicSlot* FindMusic(Handle h);
  StreamSlot* FindStream(Handle h);
  Voice* FindChannel(Handle h);
  // Gives the voice a new playback of the sample (from `source` when the
  // sample is decoded as it plays); hands back the source it played before,
  // to be destroyed outside the lock.
  static std::unique_ptr<FrameSource> ResetForPlayback(Voice& v, const SampleSlot& s,
                                                       std::unique_ptr<FrameSource> source);
  // Decodes or counts the data by the current limits (outside the lock).
  Error DecodeSample(const void* data, size_t size, PcmData* out) const;
  // A voice of the group that plays from the source (music, streams); the
  // mutex is held.
  int AddSourceVoice(Group group, std::unique_ptr<FrameSource> source, int channels, int rate,
                     uint32_t flags);

  mutable std::mutex mutex_;
  bool initialised_ = false;
  std::unique_ptr<Output> output_;
  std::unique_ptr<Mixer> mixer_;
  std::string description_;
  std::vector<SampleSlot> samples_;
  std::vector<MusicSlot> musics_;
  std::vector<StreamSlot> streams_;
  size_t wholeSampleBytes_ = kWholeSampleBytes;
  int64_t maxSampleFrames_ = kMaxSampleFrames;
};

}  // namespace audio
