// The sound fixtures.
#include "tests/support/audio_fixtures.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiotest {
namespace {

// A file in memory for libsndfile: the callbacks below get it back as their void pointer and share
// its bytes and one position, which serves both reading and writing.
struct Sink {
  std::string bytes;
  sf_count_t pos = 0;
};

sf_count_t SinkLength(void* u) { return static_cast<sf_count_t>(static_cast<Sink*>(u)->bytes.size()); }
// Any whence other than SEEK_SET and SEEK_CUR counts from the end. A target before the start
// returns -1 and leaves the position alone, while one past the end is accepted.
sf_count_t SinkSeek(sf_count_t offset, int whence, void* u) {
  auto* s = static_cast<Sink*>(u);
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos
                                                                     : static_cast<sf_count_t>(s->bytes.size());
  if (base + offset < 0) return -1;
  s->pos = base + offset;
  return s->pos;
}
// Gives a short count at the end: with 10 bytes, position 8 and a request for 4, it copies 2 and
// returns 2; the next call returns 0.
sf_count_t SinkRead(void* ptr, sf_count_t count, void* u) {
  auto* s = static_cast<Sink*>(u);
  const sf_count_t size = static_cast<sf_count_t>(s->bytes.size());
  if (s->pos >= size) return 0;
  const sf_count_t n = std::min(count, size - s->pos);
  std::memcpy(ptr, s->bytes.data() + s->pos, static_cast<size_t>(n));
  s->pos += n;
  return n;
}
// The buffer grows but never shrinks, so an encoder can seek back and rewrite its header without
// losing the audio after it. A gap left by a seek past the end is filled with zero bytes.
sf_count_t SinkWrite(const void* ptr, sf_count_t count, void* u) {
  auto* s = static_cast<Sink*>(u);
  const size_t end = static_cast<size_t>(s->pos + count);
  if (s->bytes.size() < end) s->bytes.resize(end);
  std::memcpy(&s->bytes[static_cast<size_t>(s->pos)], ptr, static_cast<size_t>(count));
  s->pos += count;
  return count;
}
sf_count_t SinkTell(void* u) { return static_cast<Sink*>(u)->pos; }

// High byte first, as module files store their words: 32 becomes 0x00, 0x20. Both bytes must
// already lie inside the string.
void PutBe16(std::string& s, size_t at, int v) {
  s[at] = static_cast<char>((v >> 8) & 0xFF);
  s[at + 1] = static_cast<char>(v & 0xFF);
}

}  // namespace

std::vector<float> Constant(int frames, int channels, float value) {
  return std::vector<float>(static_cast<size_t>(frames * channels), value);
}

// Each value is multiplied out from its index, not summed, so rounding does not build up along the
// ramp.
std::vector<float> Ramp(int frames, float step) {
  std::vector<float> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) v[static_cast<size_t>(i)] = static_cast<float>(i) * step;
  return v;
}

// Every channel of a frame gets the same sample. At a rate of 48000, 1000 Hz repeats every 48
// frames.
std::vector<float> Sine(int frames, int rate, double hz, float amplitude, int channels) {
  std::vector<float> v(static_cast<size_t>(frames * channels));
  for (int i = 0; i < frames; ++i) {
    const float s = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * i / rate));
    for (int c = 0; c < channels; ++c) v[static_cast<size_t>(i * channels + c)] = s;
  }
  return v;
}

std::string EncodeSound(const std::vector<float>& interleaved, int channels, int rate, int format,
                        double quality) {
  // The struct is filled by position, so the callbacks must stay in libsndfile's order: length,
  // seek, read, write, tell.
  SF_VIRTUAL_IO io{&SinkLength, &SinkSeek, &SinkRead, &SinkWrite, &SinkTell};
  Sink sink;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
  if (!sf) return {};
  // This has to come before the first frames are written, because the encoder takes its settings
  // when writing begins.
  if (quality >= 0) sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  // In blocks: the Vorbis writer takes a whole write on its stack.
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / channels);
  constexpr sf_count_t kBlock = 65536;
  // Counts frames, not floats, hence the factor of channels on the data pointer. 150000 frames go
  // out as 65536, 65536 and 18928.
  for (sf_count_t at = 0; at < frames; at += kBlock)
    sf_writef_float(sf, interleaved.data() + at * channels, std::min(kBlock, frames - at));
  // Closing writes out what the encoder still holds and completes the header through the
  // callbacks, so the bytes are complete only after it, and the sink must outlive the handle.
  sf_close(sf);
  return sink.bytes;
}

std::string FloatWav(const std::vector<float>& interleaved, int channels, int rate) {
  return EncodeSound(interleaved, channels, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

// The size is a 1084-byte header, 1024 bytes per pattern (64 rows of 4 channels, 4 bytes a cell)
// and the sample; two orders make 3196 bytes. The order list from offset 952 has room for 128
// entries before the tag at 1080, so orders must not exceed that.
std::string MakeModule(int orders) {
  constexpr int kSampleBytes = 64;
  const size_t patternStart = 1084;
  std::string mod(patternStart + static_cast<size_t>(orders) * 1024 + kSampleBytes, '\0');
  std::memcpy(&mod[0], "test module", 11);
  // Sample 1: 32 words, full volume, looped whole.
  const size_t header = 20;
  std::memcpy(&mod[header], "square", 6);
  // Lengths in the sample header count 16-bit words, so 64 bytes are stored as 32; the loop length
  // below follows the same rule.
  PutBe16(mod, header + 22, kSampleBytes / 2);
  mod[header + 24] = 0;   // finetune
  mod[header + 25] = 64;  // volume
  PutBe16(mod, header + 26, 0);
  PutBe16(mod, header + 28, kSampleBytes / 2);
  mod[950] = static_cast<char>(orders);
  mod[951] = 127;
  // Order i plays pattern i, so no pattern repeats.
  for (int i = 0; i < orders; ++i) mod[952 + static_cast<size_t>(i)] = static_cast<char>(i);
  std::memcpy(&mod[1080], "M.K.", 4);
  for (int p = 0; p < orders; ++p) {
    const size_t row0 = patternStart + static_cast<size_t>(p) * 1024;
    // Channel 0: period 428 with sample 1. Channel 1: speed 1 tick per row.
    const int period = 428;
    // The period is split over two bytes: 428 is 0x1AC, giving 0x01 here and 0xAC in the next.
    mod[row0 + 0] = static_cast<char>((period >> 8) & 0x0F);  // sample high nibble 0
    mod[row0 + 1] = static_cast<char>(period & 0xFF);
    mod[row0 + 2] = static_cast<char>(1 << 4);  // sample low nibble 1, no effect
    mod[row0 + 3] = 0;
    // Channel 1's cell starts 4 bytes into the row; effect F with parameter 1 sets the speed.
    mod[row0 + 4 + 2] = 0x0F;
    mod[row0 + 4 + 3] = 0x01;
  }
  const size_t data = patternStart + static_cast<size_t>(orders) * 1024;
  // Signed 8-bit samples: 32 bytes high, then 32 low, make one cycle of the square wave.
  for (int i = 0; i < kSampleBytes; ++i) mod[data + static_cast<size_t>(i)] = static_cast<char>(i < kSampleBytes / 2 ? 64 : -64);
  return mod;
}

// Keeps the render function without calling it. A refusal stores nothing, and the error text is
// optional.
bool ManualOutput::Open(int, audio::RenderFn render, std::string* error) {
  if (refuse_) {
    if (error) *error = "refused by the test";
    return false;
  }
  render_ = std::move(render);
  return true;
}

std::vector<float> Mix(audio::AudioSystem& lib, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  lib.Render(out.data(), frames);
  return out;
}

// Frames past the end are left out, and an empty range gives 0 instead of dividing by zero. For
// the frames (1, 0) and (1, 0), left gives 1, right 0 and both about 0.707.
double Rms(const std::vector<float>& stereo, int side, size_t from, size_t to) {
  double sum = 0;
  size_t n = 0;
  for (size_t f = from; f < to && 2 * f + 1 < stereo.size(); ++f) {
    for (int c = 0; c < 2; ++c) {
      if (side >= 0 && c != side) continue;
      const double v = stereo[2 * f + static_cast<size_t>(c)];
      sum += v * v;
      ++n;
    }
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// Compares exactly, with no tolerance, so the faintest residue counts as sound. An empty range is
// silent.
bool Silent(const std::vector<float>& stereo, size_t from, size_t to) {
  for (size_t i = 2 * from; i < 2 * to && i < stereo.size(); ++i)
    if (stereo[i] != 0.0f) return false;
  return true;
}

}  // namespace audiotest
