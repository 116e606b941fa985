// Writes the demo game's sounds into <demo folder>/Data/Sounds/: a short
// click and a bell-like chime as 16-bit WAV, and a two-second loop as Ogg
// Vorbis whose end joins its start without a seam.
//   make_demo_sounds <demo folder>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

bool Write(const std::string& path, const std::vector<float>& frames, int channels, int format) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!sf) {
    std::fprintf(stderr, "make_demo_sounds: %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  if (format == (SF_FORMAT_OGG | SF_FORMAT_VORBIS)) {
    double quality = 0.4;
    sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
  const sf_count_t n = static_cast<sf_count_t>(frames.size() / static_cast<size_t>(channels));
  const bool ok = sf_writef_float(sf, frames.data(), n) == n;
  sf_close(sf);
  return ok;
}

// A 40 ms tick: a falling sine blip with a little filtered noise.
std::vector<float> Click() {
  const int n = kRate * 40 / 1000;
  std::vector<float> v(static_cast<size_t>(n));
  uint32_t seed = 12345;
  float noise = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    seed = seed * 1664525u + 1013904223u;
    noise = 0.7f * noise + 0.3f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    const double env = std::exp(-t * 120.0);
    const double tone = std::sin(2 * kPi * (2400.0 - 12000.0 * t) * t);
    v[static_cast<size_t>(i)] = static_cast<float>(env * (0.6 * tone + 0.3 * noise));
  }
  return v;
}

// A 1.2 s chime: inharmonic partials of a small bell, each decaying.
std::vector<float> Chime() {
  const int n = kRate * 12 / 10;
  const double partials[][3] = {{880.0, 0.5, 3.0}, {1760.0 * 1.19, 0.25, 4.5},
                                {880.0 * 2.76, 0.15, 6.0}, {880.0 * 5.40, 0.08, 9.0}};
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t * 400.0);
    double s = 0;
    for (const auto& p : partials) s += p[1] * std::exp(-t * p[2]) * std::sin(2 * kPi * p[0] * t);
    v[static_cast<size_t>(i)] = static_cast<float>(attack * s * 0.8);
  }
  return v;
}

// A 2 s stereo pad: every frequency is a whole number of cycles in 2 s and
// the tremolo a whole number of periods, so the loop point is seamless.
std::vector<float> Loop() {
  const int n = kRate * 2;
  const double notes[] = {220.0, 277.5, 330.0, 440.0};  // A major, cycles: 440, 555, 660, 880
  std::vector<float> v(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double trem = 0.75 + 0.25 * std::sin(2 * kPi * 2.0 * t);
    double l = 0, r = 0;
    for (size_t k = 0; k < 4; ++k) {
      const double s = std::sin(2 * kPi * notes[k] * t) / 4.0;
      l += s * (k % 2 == 0 ? 0.8 : 0.4);
      r += s * (k % 2 == 0 ? 0.4 : 0.8);
    }
    v[2 * static_cast<size_t>(i)] = static_cast<float>(0.5 * trem * l);
    v[2 * static_cast<size_t>(i) + 1] = static_cast<float>(0.5 * trem * r);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_sounds <demo folder>\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Data" / "Sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = Write((dir / "click.wav").string(), Click(), 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  ok = Write((dir / "chime.wav").string(), Chime(), 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16) && ok;
  ok = Write((dir / "loop.ogg").string(), Loop(), 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS) && ok;
  return ok ? 0 : 1;
}
