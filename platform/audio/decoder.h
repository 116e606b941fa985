// Decoders of sound data held in memory: whole decoding into PCM for short
// samples, sources that decode while they play for long samples and streams
// (libsndfile: WAV, AIFF, FLAC, Ogg Vorbis/Opus, MP3 and the other formats it
// reads), and tracker modules rendered by libopenmpt (MOD, S3M, XM, IT and
// others).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

enum class Error {
  kOk = 0,
  kInit,          // the layer is not started
  kHandle,        // no such handle
  kFormat,        // unknown, corrupt or empty sound data
  kMemory,        // the decoded sound would be too large
  kNoChannel,     // every playback of the sample is busy
  kIllegalParam,  // a value out of its range
  kNotAvailable,  // the operation does not apply to this kind of handle
};
const char* ErrorText(Error error);

// Decoded sound: interleaved float frames, one or two channels.
struct PcmData {
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;
  std::vector<float> samples;
};

// Sound that is produced while it plays.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual int Channels() const = 0;  // 1 or 2
  virtual int Rate() const = 0;
  virtual int64_t Length() const = 0;    // frames; -1 when unknown
  virtual int64_t Position() const = 0;  // the frame the next Read starts at
  // Up to `frames` interleaved frames; fewer (0) at the end or on a decoding error.
  virtual int64_t Read(float* out, int64_t frames) = 0;
  virtual bool Seek(int64_t frame) = 0;
  // A source that repeats on its own once told to loop (modules do).
  virtual bool LoopsItself() const { return false; }
  virtual void SetLooping(bool) {}
};

// A sample whose decoded sound would take more bytes than this keeps its
// compressed data and is decoded while it plays, so that memory does not
// grow with a track's length; shorter ones (effects) are decoded whole.
constexpr size_t kWholeSampleBytes = size_t{1} << 20;
// Longest sample: about 13 hours at 44.1 kHz. Counting its frames (where
// the header does not give them) decodes it once, so the bound also bounds
// the time a load takes.
constexpr int64_t kMaxSampleFrames = int64_t{1} << 31;

// Decodes the whole data. The buffer grows with what is actually decoded,
// up to `maxFrames`. Where the format's header gives the length exactly (a
// WAV of fixed-size frames, Ogg Vorbis as far as the data of its last pages
// reaches) that is the sound's length: the decode stops there, and frames
// the data lacks before it (a damaged page) are silence; elsewhere the
// header is not trusted and the length is what decodes.
Error DecodeWhole(const void* data, size_t size, int64_t maxFrames, PcmData* out);

// Decodes the data whole while its samples take at most `wholeBytes`; past
// that, `out` has its rate, channels and frames (up to `maxFrames`) but no
// samples: the frames are the header's where it gives them exactly (only the
// first frames are decoded then, to see that the data decodes), else what
// was decoded is dropped and the rest only counted. The errors are
// DecodeWhole's.
Error DecodeOrMeasure(const void* data, size_t size, size_t wholeBytes, int64_t maxFrames, PcmData* out);

// Whether the data opens as a sound and yields its first frame, without
// decoding the rest: kOk or kFormat.
Error ProbeSound(const void* data, size_t size);

// A source decoding from `data` as it plays. The data is not copied: it must
// stay alive and unchanged until the source is destroyed.
std::unique_ptr<FrameSource> OpenSoundStream(const void* data, size_t size, Error* error);

// A source playing a sample that is decoded as it plays: it shares the
// compressed bytes, and gives `frames` frames (the length DecodeOrMeasure
// gave; silence where the data gives out before), so that it reads as the
// whole decode would.
std::unique_ptr<FrameSource> OpenSampleStream(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                              int64_t frames, Error* error);

// A tracker module rendered as stereo at a fixed rate.
class ModuleSource : public FrameSource {
 public:
  virtual int NumOrders() const = 0;
  virtual int NumChannels() const = 0;
  virtual int NumInstruments() const = 0;  // instruments, or samples when it has none
  virtual int CurrentOrder() const = 0;
  virtual int CurrentRow() const = 0;
  virtual bool SetOrderRow(int order, int row) = 0;
  virtual bool SetChannelVolume(int channel, double volume) = 0;  // 0..1
  virtual double ChannelVolume(int channel) const = 0;            // -1 when out of range
  virtual bool SetInstrumentMute(int instrument, bool mute) = 0;
};

// The module data is copied; it may be freed afterwards.
std::unique_ptr<ModuleSource> OpenModule(const void* data, size_t size, int rate, Error* error);

}  // namespace audio
