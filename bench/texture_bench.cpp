// Textures from a pack: loading a set of PNG textures by name and drawing
// each once (the entry read and inflated once at the load, its header read,
// then its kept bytes decoded, masked and uploaded at the first draw), beside
// plain libpng decoding of the same bytes from memory, in one run. Prints the
// time of each and the ratio engine / libpng.
#include <png.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/engine_access.h"
#include "platform/gpu/device.h"
#include "tools/make_pack/pack_writer.h"
#include "bench/bench_support.h"

namespace {

// Twelve squares of 256 pixels in rows of four fill 1024 x 768 exactly, the window size Setup asks
// for. A change of either number must keep the quads laid out in EngineLoadAndDraw inside the
// window.
constexpr int kTextures = 12;
constexpr int kSide = 256;

ENG* g_eng = nullptr;
std::vector<std::string> g_names;
std::vector<std::string> g_pngs;  // the same files, in memory

// A picture that compresses like drawn art does: smooth areas with some
// noise and an alpha edge.
std::string MakePng(int seed) {
  std::vector<uint32_t> px(static_cast<size_t>(kSide) * kSide);
  // The start value depends on the seed alone, so a texture has the same pixels in every run and
  // differs from its neighbours.
  uint32_t r = 1234567u + static_cast<uint32_t>(seed) * 7919u;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      r = r * 1664525u + 1013904223u;
      // The noise comes from the high bits because the low bits of such a generator repeat after
      // very few steps. It ranges from 0 to 7.
      const uint32_t noise = (r >> 28) & 0x7;
      const int dx = x - kSide / 2, dy = y - kSide / 2;
      // A pixel exactly on the radius is transparent: at dx = -128, dy = 0 the test is 16384 <
      // 16384, which fails.
      const uint32_t a = dx * dx + dy * dy < (kSide / 2) * (kSide / 2) ? 255u : 0u;
      // Alpha in the top byte and blue in the lowest gives the bytes B, G, R, A in memory on a
      // little-endian machine, which is what PNG_FORMAT_BGRA names below. The mask wraps the red
      // ramp: seed 11 shifts it by 220, so x = 40 gives 260 & 0xFF = 4.
      px[static_cast<size_t>(y) * kSide + x] =
          a << 24 | ((x + seed * 20) & 0xFF) << 16 | ((y + noise) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    }
  png_image image;
  // libpng's simplified API needs the struct zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kSide;
  image.height = kSide;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With no buffer the call just reports the size needed, and the second call writes into a string
  // of that size. The row stride of 0 means tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr);
  out.resize(size);
  return out;
}

bool Setup() {
  const auto root = std::filesystem::temp_directory_path() / "texture_bench";
  // Files left by an earlier run go first, so the pack is built in an empty folder.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::vector<tools::PackEntry> entries;
  for (int i = 0; i < kTextures; ++i) {
    g_names.push_back("Data/Textures/tex_" + std::to_string(i) + ".png");
    g_pngs.push_back(MakePng(i));
    entries.push_back({g_names.back(), g_pngs.back(), "", true});
  }
  std::string error;
  if (!tools::WritePack((root / "textures.zip").string(), entries, &error)) {
    std::fprintf(stderr, "pack: %s\n", error.c_str());
    return false;
  }
  g_eng = bench::NewWindowedEngine(1024, 768, true);
  if (!bench::StartEngine(g_eng)) return false;
  // The pack is added below by its bare name, so the program folder has to point at root, where it
  // was written, before that call.
  EngineTestAccess::SetProgramFolder(g_eng, root.string());
  return g_eng->Resource_AddPack("textures.zip", nullptr);
}

void EngineLoadAndDraw(benchmark::State& state) {
  std::vector<TextureHandle> textures(kTextures);
  std::vector<uint32_t> pixel;
  for (auto _ : state) {
    for (int i = 0; i < kTextures; ++i) textures[i] = g_eng->Texture_Load(g_names[i].c_str(), 0, false);
    if (!g_eng->Gfx_BeginScene(nullptr)) {
      state.SkipWithError("Gfx_BeginScene failed");
      break;
    }
    for (int i = 0; i < kTextures; ++i) {
      TEngQuad q;
      // Integer division picks the row: i = 5 gives column 1, row 1, so x = 256 and y = 256.
      const float x = static_cast<float>(i % 4) * 256, y = static_cast<float>(i / 4) * 256;
      const float xs[4] = {x, x + kSide, x + kSide, x};
      const float ys[4] = {y, y, y + kSide, y + kSide};
      const float us[4] = {0, 1, 1, 0};
      const float vs[4] = {0, 0, 1, 1};
      for (int k = 0; k < 4; ++k) q.v[k] = TEngVertex{xs[k], ys[k], 0.5f, 0xFFFFFFFFu, us[k], vs[k]};
      q.tex = textures[i];
      g_eng->Gfx_RenderQuad(&q);
    }
    g_eng->Gfx_EndScene();
    // The pixel can't be known before the drawing that produces it is done, so the measured time
    // takes in that work and not just the queueing of it.
    EngineTestAccess::Device(g_eng)->ReadBackBuffer(0, 0, 1, 1, &pixel);
    for (TextureHandle t : textures) {
      // The device texture is checked after the scene because it is made at the first draw, not by
      // the load.
      if (!t || !t->deviceTexture) state.SkipWithError("a texture did not load");
      g_eng->Texture_Free(t, 0);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTextures);
}

void LibpngDecode(benchmark::State& state) {
  // Allocated once outside the loop, so the time holds decoding and no allocation of the output.
  std::vector<uint32_t> px(static_cast<size_t>(kSide) * kSide);
  for (auto _ : state) {
    for (const std::string& file : g_pngs) {
      png_image image;
      std::memset(&image, 0, sizeof image);
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        state.SkipWithError("libpng refused a file");
        return;
      }
      // Set between the two read calls: the first fills in the file's own format, and the changed
      // value asks the second to convert to BGRA.
      image.format = PNG_FORMAT_BGRA;
      png_image_finish_read(&image, nullptr, px.data(), kSide * 4, nullptr);
      benchmark::DoNotOptimize(px.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kTextures);
}

BENCHMARK(EngineLoadAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibpngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine's load and first draw beside libpng's decode alone.
void PrintRatio(const bench::TimeKeepingReporter& reporter) {
  // The names must match the functions registered above. A time of zero or less ends the function
  // before the division.
  const double engine = reporter.RealTime("EngineLoadAndDraw"), png = reporter.RealTime("LibpngDecode");
  if (engine <= 0 || png <= 0) return;
  std::printf("\n%d PNG textures of %d x %d from a pack: engine load + first draw %.2f ms, "
              "libpng decode %.2f ms, ratio engine/libpng %.2f\n",
              kTextures, kSide, kSide, engine, png, engine / png);
}

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv, g_eng, Setup, PrintRatio); }
