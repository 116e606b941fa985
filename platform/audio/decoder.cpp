// libsndfile over memory (virtual I/O) and libopenmpt modules.
#include "platform/audio/decoder.h"

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace audio {

const char* ErrorText(Error error) {
  switch (error) {
    case Error::kOk: return "no error";
    case Error::kInit: return "sound is not started";
    case Error::kHandle: return "invalid handle";
    case Error::kFormat: return "unknown, corrupt or empty sound data";
    case Error::kMemory: return "sound too large";
    case Error::kNoChannel: return "no free channel";
    case Error::kIllegalParam: return "illegal parameter";
    case Error::kNotAvailable: return "not available for this handle";
  }
  return "unknown error";
}

namespace {

// ---- libsndfile over a block of memory ----

struct MemoryFile {
  const unsigned char* data = nullptr;
  sf_count_t size = 0;
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = 0;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = f->pos; break;
    case SEEK_END: base = f->size; break;
    default: return -1;
  }
  const sf_count_t target = base + offset;
  if (target < 0) return -1;
  // Seeking past the end is allowed; reads there give nothing.
  f->pos = target;
  return f->pos;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  if (count <= 0 || f->pos >= f->size) return 0;
  const sf_count_t n = std::min(count, f->size - f->pos);
  std::memcpy(ptr, f->data + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

SF_VIRTUAL_IO MemoryIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = &MemLength;
  io.seek = &MemSeek;
  io.read = &MemRead;
  io.write = &MemWrite;
  io.tell = &MemTell;
  return io;
}

bool PlausibleInfo(const SF_INFO& info) {
  return info.channels >= 1 && info.channels <= 64 && info.samplerate >= 1000 &&
         info.samplerate <= 384000;
}

// Folds `n` interleaved frames of `inCh` channels into one or two channels
// (even channels to the left, odd ones to the right) and zeroes values that
// are not finite, so that bad data can never poison the mix.
void FoldFrames(const float* in, int inCh, int64_t n, float* out, int outCh) {
  if (inCh == outCh) {
    for (int64_t i = 0; i < n * outCh; ++i) out[i] = std::isfinite(in[i]) ? in[i] : 0.0f;
    return;
  }
  const float leftCount = static_cast<float>((inCh + 1) / 2);
  const float rightCount = static_cast<float>(inCh / 2);
  for (int64_t f = 0; f < n; ++f) {
    float l = 0, r = 0;
    for (int c = 0; c < inCh; ++c) {
      const float v = in[f * inCh + c];
      if (!std::isfinite(v)) continue;
      (c % 2 == 0 ? l : r) += v;
    }
    out[f * 2] = l / leftCount;
    out[f * 2 + 1] = r / rightCount;
  }
}

int FoldedChannels(int channels) { return channels == 1 ? 1 : 2; }

// ---- Ogg pages ----

// The Ogg page checksum (CRC-32, polynomial 0x04C11DB7, no reflection), with
// the page's own checksum field counted as zeros.
uint32_t OggPageCrc(const unsigned char* page, size_t length) {
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    crc ^= static_cast<uint32_t>(i >= 22 && i < 26 ? 0 : page[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

uint64_t LittleEndian(const unsigned char* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// An intact page that starts at `at`: its granule position (-1 when no packet
// ends on it) and its stream's serial number.
bool OggPageAt(const unsigned char* data, size_t size, size_t at, int64_t* granule, uint32_t* serial) {
  constexpr size_t kHeader = 27;
  if (size < kHeader || at > size - kHeader || std::memcmp(data + at, "OggS", 4) != 0 || data[at + 4] != 0)
    return false;
  const size_t segments = data[at + 26];
  if (at + kHeader + segments > size) return false;
  size_t length = kHeader + segments;
  for (size_t i = 0; i < segments; ++i) length += data[at + kHeader + i];
  if (at + length > size) return false;
  if (OggPageCrc(data + at, length) != static_cast<uint32_t>(LittleEndian(data + at + 22, 4))) return false;
  *granule = static_cast<int64_t>(LittleEndian(data + at + 6, 8));
  *serial = static_cast<uint32_t>(LittleEndian(data + at + 14, 4));
  return true;
}

// The granule positions of the last two intact pages of one stream that end
// a packet, searched in the file's last two pages' worth of bytes (a page
// holds at most 65307). False when there are not two.
bool LastOggGranules(const unsigned char* data, size_t size, int64_t* before, int64_t* last) {
  constexpr size_t kTwoPages = 2 * 65307 + 1;
  const size_t stop = size > kTwoPages ? size - kTwoPages : 0;
  bool haveLast = false;
  uint32_t lastSerial = 0;
  for (size_t at = size; at-- > stop;) {
    int64_t granule = -1;
    uint32_t serial = 0;
    if (!OggPageAt(data, size, at, &granule, &serial) || granule < 0) continue;
    if (!haveLast) {
      haveLast = true;
      lastSerial = serial;
      *last = granule;
    } else if (serial == lastSerial && granule <= *last) {
      *before = granule;
      return true;
    }
  }
  return false;
}

class SndStream final : public FrameSource {
 public:
  SndStream(const void* data, size_t size) {
    file_.data = static_cast<const unsigned char*>(data);
    file_.size = static_cast<sf_count_t>(size);
    io_ = MemoryIo();
  }
  ~SndStream() override {
    if (sf_) sf_close(sf_);
  }

  bool Open() {
    std::memset(&info_, 0, sizeof info_);
    sf_ = sf_open_virtual(&io_, SFM_READ, &info_, &file_);
    if (!sf_) return false;
    if (!PlausibleInfo(info_)) return false;
    channels_ = FoldedChannels(info_.channels);
    frames_ = info_.frames;
    if (IsOggVorbis() && info_.frames > 0 && info_.frames != SF_COUNT_MAX) frames_ = CheckedOggLength();
    return true;
  }

  int Channels() const override { return channels_; }
  int Rate() const override { return info_.samplerate; }
  int64_t Length() const override { return frames_ > 0 ? frames_ : -1; }
  // The length where the format's header gives it exactly, else -1: a WAV
  // of fixed-size frames (libsndfile bounds its data chunk by the file), and
  // Ogg Vorbis, whose last page holds it, as far as its data reaches
  // (libsndfile gives no length for a stream cut short).
  int64_t ExactLength() const {
    if (frames_ <= 0 || frames_ == SF_COUNT_MAX) return -1;
    const int major = info_.format & SF_FORMAT_TYPEMASK;
    const int sub = info_.format & SF_FORMAT_SUBMASK;
    if (major == SF_FORMAT_OGG) return sub == SF_FORMAT_VORBIS ? frames_ : -1;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) return -1;
    switch (sub) {
      case SF_FORMAT_PCM_U8: case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_16: case SF_FORMAT_PCM_24:
      case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: case SF_FORMAT_DOUBLE: case SF_FORMAT_ULAW:
      case SF_FORMAT_ALAW:
        return frames_;
      default:
        return -1;
    }
  }
  int64_t Position() const override { return position_; }

  int64_t Read(float* out, int64_t frames) override {
    if (frames <= 0) return 0;
    if (info_.channels == channels_) {
      const sf_count_t n = sf_readf_float(sf_, out, frames);
      if (n <= 0) return 0;
      FoldFrames(out, channels_, n, out, channels_);
      position_ += n;
      return n;
    }
    temp_.resize(static_cast<size_t>(frames) * static_cast<size_t>(info_.channels));
    const sf_count_t n = sf_readf_float(sf_, temp_.data(), frames);
    if (n <= 0) return 0;
    FoldFrames(temp_.data(), info_.channels, n, out, channels_);
    position_ += n;
    return n;
  }

  bool Seek(int64_t frame) override {
    if (frame < 0) frame = 0;
    if (Length() >= 0 && frame > Length()) frame = Length();
    // A playback that starts a fresh source needs no seek.
    if (frame == 0 && position_ == 0) return true;
    const sf_count_t at = sf_seek(sf_, frame, SEEK_SET);
    if (at < 0) return false;
    position_ = at;
    return true;
  }

 private:
  bool IsOggVorbis() const {
    return (info_.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG &&
           (info_.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
  }

  // The length the last page claims, checked against the data: decoded from
  // the page before it to the real end (one page, not the whole sound). A
  // claim past that end (a damaged or doctored last page) would play as
  // silence up to it and hold a loop back for as long.
  int64_t CheckedOggLength() {
    const int64_t claimed = info_.frames;
    int64_t before = 0, last = 0;
    if (!LastOggGranules(file_.data, static_cast<size_t>(file_.size), &before, &last) || before > claimed)
      return claimed;
    if (sf_seek(sf_, before, SEEK_SET) != before) return claimed;
    int64_t reached = before;
    std::vector<float> chunk(static_cast<size_t>(4096) * static_cast<size_t>(info_.channels));
    for (sf_count_t n = 0; reached < claimed && (n = sf_readf_float(sf_, chunk.data(), 4096)) > 0;) reached += n;
    sf_seek(sf_, 0, SEEK_SET);
    return std::min(claimed, reached);
  }

  MemoryFile file_;
  SF_VIRTUAL_IO io_{};
  SF_INFO info_{};
  SNDFILE* sf_ = nullptr;
  int channels_ = 0;
  int64_t frames_ = 0;  // the length: the header's, checked where it can be
  int64_t position_ = 0;
  std::vector<float> temp_;
};

// ---- libopenmpt ----

class OpenMptModule final : public ModuleSource {
 public:
  OpenMptModule(openmpt_module_ext* ext, int rate) : ext_(ext), rate_(rate) {
    mod_ = openmpt_module_ext_get_module(ext_);
    hasInteractive_ = openmpt_module_ext_get_interface(ext_, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE,
                                                       &interactive_, sizeof interactive_) != 0;
    openmpt_module_set_repeat_count(mod_, 0);
    const double duration = openmpt_module_get_duration_seconds(mod_);
    length_ = duration > 0 ? static_cast<int64_t>(std::llround(duration * rate_)) : -1;
  }
  ~OpenMptModule() override { openmpt_module_ext_destroy(ext_); }

  int Channels() const override { return 2; }
  int Rate() const override { return rate_; }
  int64_t Length() const override { return length_; }
  int64_t Position() const override {
    return static_cast<int64_t>(std::llround(openmpt_module_get_position_seconds(mod_) * rate_));
  }
  int64_t Read(float* out, int64_t frames) override {
    if (frames <= 0) return 0;
    const size_t n = openmpt_module_read_interleaved_float_stereo(mod_, rate_,
                                                                  static_cast<size_t>(frames), out);
    FoldFrames(out, 2, static_cast<int64_t>(n), out, 2);
    return static_cast<int64_t>(n);
  }
  bool Seek(int64_t frame) override {
    openmpt_module_set_position_seconds(mod_, static_cast<double>(std::max<int64_t>(frame, 0)) / rate_);
    return true;
  }
  bool LoopsItself() const override { return true; }
  void SetLooping(bool loop) override { openmpt_module_set_repeat_count(mod_, loop ? -1 : 0); }

  int NumOrders() const override { return openmpt_module_get_num_orders(mod_); }
  int NumChannels() const override { return openmpt_module_get_num_channels(mod_); }
  int NumInstruments() const override {
    const int n = openmpt_module_get_num_instruments(mod_);
    return n > 0 ? n : openmpt_module_get_num_samples(mod_);
  }
  int CurrentOrder() const override { return openmpt_module_get_current_order(mod_); }
  int CurrentRow() const override { return openmpt_module_get_current_row(mod_); }
  bool SetOrderRow(int order, int row) override {
    if (order < 0 || order >= NumOrders() || row < 0) return false;
    openmpt_module_set_position_order_row(mod_, order, row);
    return true;
  }
  bool SetChannelVolume(int channel, double volume) override {
    if (!hasInteractive_ || channel < 0 || channel >= NumChannels()) return false;
    return interactive_.set_channel_volume(ext_, channel, volume) != 0;
  }
  double ChannelVolume(int channel) const override {
    if (!hasInteractive_ || channel < 0 || channel >= NumChannels()) return -1;
    return interactive_.get_channel_volume(ext_, channel);
  }
  bool SetInstrumentMute(int instrument, bool mute) override {
    if (!hasInteractive_ || instrument < 0 || instrument >= NumInstruments()) return false;
    return interactive_.set_instrument_mute_status(ext_, instrument, mute ? 1 : 0) != 0;
  }

 private:
  openmpt_module_ext* ext_;
  openmpt_module* mod_ = nullptr;
  openmpt_module_ext_interface_interactive interactive_{};
  bool hasInteractive_ = false;
  int rate_;
  int64_t length_ = -1;
};

}  // namespace

Error DecodeWhole(const void* data, size_t size, int64_t maxFrames, PcmData* out) {
  return DecodeOrMeasure(data, size, std::numeric_limits<size_t>::max(), maxFrames, out);
}

Error DecodeOrMeasure(const void* data, size_t size, size_t wholeBytes, int64_t maxFrames, PcmData* out) {
  if (!data || size == 0) return Error::kFormat;
  SndStream stream(data, size);
  if (!stream.Open()) return Error::kFormat;
  const int ch = stream.Channels();
  const auto bytesOf = [ch](int64_t frames) {
    return static_cast<double>(frames) * ch * static_cast<double>(sizeof(float));
  };
  PcmData pcm;
  pcm.rate = stream.Rate();
  pcm.channels = ch;
  constexpr int64_t kChunk = 4096;
  std::vector<float> chunk(static_cast<size_t>(kChunk * ch));
  // Where the header gives the length exactly it is the sound's length: a
  // long sound is then not decoded to count it (only its first frames, to
  // see that it decodes), and frames the data lacks play as silence.
  const int64_t exact = stream.ExactLength();
  if (exact > maxFrames) return Error::kMemory;
  if (exact > 0 && bytesOf(exact) > static_cast<double>(wholeBytes)) {
    if (stream.Read(chunk.data(), kChunk) <= 0) return Error::kFormat;
    pcm.frames = exact;
    *out = std::move(pcm);
    return Error::kOk;
  }
  // Otherwise the declared length only sizes the first reservation, within
  // bounds; a sound that says it is long is only counted from the start.
  constexpr double kMaxReservedBytes = 64.0 * 1024 * 1024;
  const int64_t declared = exact > 0 ? exact : stream.Length();
  bool whole = !(declared > 0 && bytesOf(declared) > static_cast<double>(wholeBytes));
  if (declared > 0 && whole && bytesOf(std::min(declared, maxFrames)) <= kMaxReservedBytes)
    pcm.samples.reserve(static_cast<size_t>(std::min(declared, maxFrames) * ch));
  const int64_t limit = exact > 0 ? exact : std::numeric_limits<int64_t>::max();
  while (pcm.frames < limit) {
    const int64_t n = stream.Read(chunk.data(), std::min(kChunk, limit - pcm.frames));
    if (n <= 0) break;
    if (pcm.frames + n > maxFrames) return Error::kMemory;
    pcm.frames += n;
    if (whole && bytesOf(pcm.frames) > static_cast<double>(wholeBytes)) {
      whole = false;
      std::vector<float>().swap(pcm.samples);
    }
    if (whole) pcm.samples.insert(pcm.samples.end(), chunk.begin(), chunk.begin() + n * ch);
  }
  if (pcm.frames == 0) return Error::kFormat;
  if (exact > 0 && pcm.frames < exact) {
    if (whole) pcm.samples.resize(static_cast<size_t>(exact * ch), 0.0f);
    pcm.frames = exact;
  }
  *out = std::move(pcm);
  return Error::kOk;
}

Error ProbeSound(const void* data, size_t size) {
  if (!data || size == 0) return Error::kFormat;
  SndStream stream(data, size);
  if (!stream.Open()) return Error::kFormat;
  float frame[2];
  return stream.Read(frame, 1) == 1 ? Error::kOk : Error::kFormat;
}

std::unique_ptr<FrameSource> OpenSoundStream(const void* data, size_t size, Error* error) {
  if (!data || size == 0) {
    if (error) *error = Error::kFormat;
    return nullptr;
  }
  auto stream = std::make_unique<SndStream>(data, size);
  if (!stream->Open()) {
    if (error) *error = Error::kFormat;
    return nullptr;
  }
  if (error) *error = Error::kOk;
  return stream;
}

namespace {

// A long sample decoded as it plays, over the sample's shared bytes; it ends
// where its length (counted, or the header's) ends, and where the data
// gives out before that, silence plays, as in the sample decoded whole.
class SampleStream final : public FrameSource {
 public:
  SampleStream(std::shared_ptr<const std::vector<unsigned char>> bytes, int64_t frames)
      : bytes_(std::move(bytes)), stream_(bytes_->data(), bytes_->size()), frames_(frames) {}

  bool Open() { return stream_.Open(); }
  int Channels() const override { return stream_.Channels(); }
  int Rate() const override { return stream_.Rate(); }
  int64_t Length() const override { return frames_; }
  int64_t Position() const override { return position_; }
  int64_t Read(float* out, int64_t frames) override {
    frames = std::min(frames, frames_ - position_);
    if (frames <= 0) return 0;
    const int64_t n = dataEnded_ ? 0 : std::max<int64_t>(stream_.Read(out, frames), 0);
    if (n < frames) {
      dataEnded_ = true;
      std::fill(out + n * Channels(), out + frames * Channels(), 0.0f);
    }
    position_ += frames;
    return frames;
  }
  bool Seek(int64_t frame) override {
    frame = std::clamp<int64_t>(frame, 0, frames_);
    // Past what the data holds, silence.
    dataEnded_ = !stream_.Seek(frame);
    position_ = frame;
    return true;
  }

 private:
  std::shared_ptr<const std::vector<unsigned char>> bytes_;
  SndStream stream_;
  int64_t frames_;
  int64_t position_ = 0;
  bool dataEnded_ = false;
};

}  // namespace

std::unique_ptr<FrameSource> OpenSampleStream(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                              int64_t frames, Error* error) {
  if (!bytes || bytes->empty() || frames <= 0) {
    if (error) *error = Error::kFormat;
    return nullptr;
  }
  auto stream = std::make_unique<SampleStream>(std::move(bytes), frames);
  if (!stream->Open()) {
    if (error) *error = Error::kFormat;
    return nullptr;
  }
  if (error) *error = Error::kOk;
  return stream;
}

std::unique_ptr<ModuleSource> OpenModule(const void* data, size_t size, int rate, Error* error) {
  if (!data || size == 0 || rate <= 0) {
    if (error) *error = Error::kFormat;
    return nullptr;
  }
  int code = 0;
  const char* message = nullptr;
  openmpt_module_ext* ext = openmpt_module_ext_create_from_memory(
      data, size, &openmpt_log_func_silent, nullptr, &openmpt_error_func_ignore, nullptr, &code,
      &message, nullptr);
  if (message) openmpt_free_string(message);
  if (!ext) {
    if (error) *error = Error::kFormat;
    return nullptr;
  }
  if (error) *error = Error::kOk;
  return std::make_unique<OpenMptModule>(ext, rate);
}

}  // namespace audio
