// Writes the demo game's sounds into <demo folder>/Data/Sounds/: a short
// click and a bell-like chime as 16-bit WAV, and a two-second loop as Ogg
// Vorbis whose end joins its start without a seam; the interface sounds that
// the sound manager plays by name (button clicks, the game start, the profile
// change, the splash, dialog and menu sounds) and the menu music
// "DefaultBackMusic", an eight-second seamless loop in Ogg Vorbis; and the
// hidden-object scene's find sounds ("find_object", a quick high pair of
// notes, and "find_composite_object", a longer rising run); and the
// inventory's sounds: an object taken ("to_inventory_obj", a falling
// swoosh), an item used ("use_inv_obj") or refused ("wrong_use_inv_obj", a
// low buzz), and two items combined ("combine_inv_objs") or not
// ("WrongCombineInvObjs"); and the bonus menu's two short music tracks
// ("extra_track_1.ogg", "extra_track_2.ogg"), four seconds each.
//   make_demo_sounds <demo folder>
#include <sndfile.h>

#include <algorithm>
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
  const double partials[][3] = {
      {880.0, 0.5, 3.0}, {1760.0 * 1.19, 0.25, 4.5}, {880.0 * 2.76, 0.15, 6.0}, {880.0 * 5.40, 0.08, 9.0}};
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

// A pitch sweep from `from` to `to` Hz over `ms` milliseconds with an
// exponential decay, soft at both ends.
std::vector<float> Blip(double from, double to, int ms, double decay, double amplitude) {
  const int n = kRate * ms / 1000;
  std::vector<float> v(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = from + (to - from) * t * 1000.0 / ms;
    phase += 2 * kPi * f / kRate;
    const double attack = std::min(1.0, t * 2000.0);
    const double release = std::min(1.0, static_cast<double>(n - i) / (kRate * 0.003));
    v[static_cast<size_t>(i)] =
        static_cast<float>(amplitude * attack * release * std::exp(-t * decay) * std::sin(phase));
  }
  return v;
}

// Notes one after another, each a small bell (fundamental and two partials)
// ringing on under the next.
std::vector<float> Arpeggio(const std::vector<double>& notes, int noteMs, int tailMs) {
  const int step = kRate * noteMs / 1000;
  const int n = step * static_cast<int>(notes.size()) + kRate * tailMs / 1000;
  std::vector<float> v(static_cast<size_t>(n));
  for (size_t k = 0; k < notes.size(); ++k) {
    for (int i = static_cast<int>(k) * step; i < n; ++i) {
      const double t = static_cast<double>(i - static_cast<int>(k) * step) / kRate;
      const double env = std::min(1.0, t * 300.0) * std::exp(-t * 5.0);
      const double f = notes[k];
      const double s = std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2 * f * t) +
                       0.1 * std::sin(2 * kPi * 3 * f * t);
      v[static_cast<size_t>(i)] += static_cast<float>(0.22 * env * s);
    }
  }
  const double release = kRate * 0.02;
  for (int i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] *= static_cast<float>(std::min(1.0, (n - i) / release));
  return v;
}

// A rising swoosh: noise through a one-pole filter whose cut-off climbs,
// swelling and fading.
std::vector<float> Swoosh(int ms) {
  const int n = kRate * ms / 1000;
  std::vector<float> v(static_cast<size_t>(n));
  uint32_t seed = 777;
  double low = 0;
  for (int i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) / n;
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    const double k = 0.02 + 0.4 * x;
    low += k * (noise - low);
    v[static_cast<size_t>(i)] = static_cast<float>(0.8 * std::sin(kPi * x) * low);
  }
  return v;
}

// Frequencies with a whole number of cycles in the loop's length, so the loop
// joins without a seam.
double Whole(double hz, double seconds) { return std::round(hz * seconds) / seconds; }

// The menu music: four chords of two seconds each over eight seconds, with a
// slow melody above; every envelope repeats with the loop.
std::vector<float> MenuMusic() {
  constexpr double kLength = 8.0;
  const int n = static_cast<int>(kRate * kLength);
  const double chords[4][3] = {{220.0, 277.18, 329.63},    // A
                               {185.0, 220.0, 277.18},     // F sharp minor
                               {146.83, 185.0, 220.0},     // D
                               {164.81, 207.65, 246.94}};  // E
  const double melody[8] = {659.25, 554.37, 587.33, 440.0, 493.88, 554.37, 659.25, 493.88};
  std::vector<float> v(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double l = 0, r = 0;
    for (int c = 0; c < 4; ++c) {
      // A raised cosine centred on the chord's two seconds, wrapping around.
      double d = std::fmod(t - (2.0 * c + 1.0) + kLength * 1.5, kLength) - kLength / 2;
      const double env = std::fabs(d) < 2.0 ? 0.5 + 0.5 * std::cos(kPi * d / 2.0) : 0.0;
      if (env == 0.0) continue;
      for (int k = 0; k < 3; ++k) {
        const double s = std::sin(2 * kPi * Whole(chords[c][k], kLength) * t) * env / 6.0;
        l += s * (k == 1 ? 0.6 : 1.0);
        r += s * (k == 1 ? 1.0 : 0.6);
      }
    }
    const int note = static_cast<int>(t);  // one a second
    const double nt = t - note;
    const double noteEnv = std::min(1.0, nt * 50.0) * std::exp(-nt * 3.0) * std::min(1.0, (1.0 - nt) * 50.0);
    const double m = 0.12 * noteEnv * std::sin(2 * kPi * Whole(melody[note % 8], kLength) * t);
    v[2 * static_cast<size_t>(i)] = static_cast<float>(0.5 * (l + 0.8 * m));
    v[2 * static_cast<size_t>(i) + 1] = static_cast<float>(0.5 * (r + m));
  }
  return v;
}

// A bonus-menu track: a melody of eight notes of half a second over a held
// fifth, fading in and out.
std::vector<float> ExtraTrack(const double (&melody)[8], double root) {
  constexpr double kLength = 4.0;
  const int n = static_cast<int>(kRate * kLength);
  std::vector<float> v(static_cast<size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double fade = std::min({1.0, t * 4.0, (kLength - t) * 4.0});
    const double pad = (std::sin(2 * kPi * root * t) + 0.7 * std::sin(2 * kPi * root * 1.5 * t)) / 8.0;
    const int note = std::min(7, static_cast<int>(t * 2.0));
    const double nt = t * 2.0 - note;
    const double env = std::min(1.0, nt * 40.0) * std::exp(-nt * 2.5);
    const double m = 0.2 * env * std::sin(2 * kPi * melody[note] * t);
    v[2 * static_cast<size_t>(i)] = static_cast<float>(fade * (pad + 0.8 * m));
    v[2 * static_cast<size_t>(i) + 1] = static_cast<float>(fade * (0.8 * pad + m));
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
  const int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  ok = Write((dir / "button_click.wav").string(), Blip(1800, 900, 35, 60, 0.5), 1, wav) && ok;
  ok = Write((dir / "menu_btn_press.wav").string(), Blip(1200, 500, 60, 40, 0.55), 1, wav) && ok;
  ok = Write((dir / "menu_btn_rollover.wav").string(), Blip(3000, 2800, 25, 120, 0.2), 1, wav) && ok;
  ok =
      Write((dir / "GameStart.wav").string(), Arpeggio({523.25, 659.25, 783.99, 1046.5}, 110, 500), 1, wav) &&
      ok;
  ok = Write((dir / "change_profile.wav").string(), Arpeggio({587.33, 880.0}, 120, 300), 1, wav) && ok;
  ok = Write((dir / "splash_apear.wav").string(), Swoosh(450), 1, wav) && ok;
  // A dialog closing: the opening swoosh played backwards.
  std::vector<float> closing = Swoosh(350);
  std::reverse(closing.begin(), closing.end());
  ok = Write((dir / "splash_disapear.wav").string(), closing, 1, wav) && ok;
  ok = Write((dir / "find_object.wav").string(), Arpeggio({1318.51, 1975.53}, 70, 250), 1, wav) && ok;
  ok = Write((dir / "find_composite_object.wav").string(), Arpeggio({783.99, 1046.5, 1318.51, 1567.98}, 80, 400), 1,
             wav) &&
       ok;
  std::vector<float> taken = Swoosh(300);
  std::reverse(taken.begin(), taken.end());
  ok = Write((dir / "to_inventory_obj.wav").string(), taken, 1, wav) && ok;
  ok = Write((dir / "use_inv_obj.wav").string(), Arpeggio({659.25, 987.77}, 90, 300), 1, wav) && ok;
  ok = Write((dir / "wrong_use_inv_obj.wav").string(), Blip(220, 180, 180, 30, 0.5), 1, wav) && ok;
  ok = Write((dir / "combine_inv_objs.wav").string(), Arpeggio({523.25, 783.99, 1046.5}, 90, 350), 1, wav) && ok;
  ok = Write((dir / "WrongCombineInvObjs.wav").string(), Blip(260, 200, 140, 25, 0.45), 1, wav) && ok;
  ok = Write((dir / "DefaultBackMusic.ogg").string(), MenuMusic(), 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS) && ok;
  const double firstTune[8] = {523.25, 659.25, 783.99, 659.25, 587.33, 698.46, 880.0, 783.99};
  const double secondTune[8] = {440.0, 392.0, 349.23, 392.0, 440.0, 523.25, 493.88, 440.0};
  ok = Write((dir / "extra_track_1.ogg").string(), ExtraTrack(firstTune, 130.81), 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS) &&
       ok;
  ok = Write((dir / "extra_track_2.ogg").string(), ExtraTrack(secondTune, 110.0), 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS) &&
       ok;
  return ok ? 0 : 1;
}
