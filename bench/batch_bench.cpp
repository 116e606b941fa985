// Frames of N textured 32 x 32 quads: through the engine's batch, and the
// same quads through SDL's own OpenGL renderer (with its batching on), in one
// program and run, with the same texture, filter, blend and window size.
// Each frame ends with a one-pixel read-back so that the frame's drawing is
// finished inside the measured time on both sides. The engine's frames are
// drawn from within its loop (one frame callback draws them all), as the game
// draws them. Prints frames per second of each and the ratio engine / SDL.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/engine_access.h"
#include "platform/gpu/device.h"
#include "bench/bench_support.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSide = 32;

ENG* g_eng = nullptr;
TextureHandle g_engTexture = nullptr;
SDL_Window* g_sdlWindow = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_sdlTexture = nullptr;
std::string g_settings;

// The shared picture: a soft disc with alpha, so blending does real work.
std::vector<uint32_t> Picture() {
  std::vector<uint32_t> px(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int dx = x - kSide / 2, dy = y - kSide / 2;
      const int d2 = dx * dx + dy * dy;
      const uint32_t a = d2 > 256 ? 0 : static_cast<uint32_t>(255 - d2 * 255 / 256);
      px[y * kSide + x] = a << 24 | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 8) << 8 | 0x80;
    }
  return px;
}

// The same positions for both sides.
std::vector<SDL_Point> Positions(int n) {
  std::vector<SDL_Point> p(static_cast<size_t>(n));
  uint32_t seed = 12345;
  for (SDL_Point& q : p) {
    seed = seed * 1664525u + 1013904223u;
    q.x = static_cast<int>((seed >> 8) % (kWidth - kSide));
    seed = seed * 1664525u + 1013904223u;
    q.y = static_cast<int>((seed >> 8) % (kHeight - kSide));
  }
  return p;
}

std::string GlText(GLenum name) {
  using GetStringFn = const GLubyte*(APIENTRY*)(GLenum);
  auto fn = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* s = fn ? fn(name) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "?";
}

bool Setup() {
  g_eng = bench::NewWindowedEngine(kWidth, kHeight, true);
  g_eng->System_SetStateBool(BOOL_TEXTURE_FILTER, true);
  g_eng->System_SetStateInt(INT_FPS, 0);
  // As the game: its loop runs while its window has no focus (SDL's shown
  // window may take it).
  g_eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  if (!bench::StartEngine(g_eng)) return false;
  const std::vector<uint32_t> picture = Picture();
  g_engTexture = g_eng->Texture_Create(kSide, kSide, 0);
  uint32* p = g_engTexture ? g_eng->Texture_Lock(g_engTexture, false, 0, 0, 0, 0) : nullptr;
  if (!p) return false;
  std::copy(picture.begin(), picture.end(), p);
  g_eng->Texture_Unlock(g_engTexture);
  const gpu::AdapterInfo info = EngineTestAccess::Device(g_eng)->GetAdapterInfo();

  // SDL's renderer wants a context of its own kind on its own window. That
  // window is shown, as the engine's is: on x11 the server copies every
  // frame of a shown window and skips a hidden one's, which alone would make
  // the engine's frames look twice as slow.
  SDL_GL_ResetAttributes();
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  g_sdlWindow = SDL_CreateWindow("sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  g_renderer = g_sdlWindow ? SDL_CreateRenderer(g_sdlWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!g_renderer) {
    std::fprintf(stderr, "SDL renderer: %s\n", SDL_GetError());
    return false;
  }
  SDL_RendererInfo rinfo;
  SDL_GetRendererInfo(g_renderer, &rinfo);
  g_sdlTexture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                   kSide, kSide);
  if (!g_sdlTexture) return false;
  SDL_UpdateTexture(g_sdlTexture, nullptr, picture.data(), kSide * 4);
  SDL_SetTextureBlendMode(g_sdlTexture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(g_sdlTexture, SDL_ScaleModeLinear);
  SDL_RenderPresent(g_renderer);  // its context is current now

  SDL_version v;
  SDL_GetVersion(&v);
  char text[1024];
  std::snprintf(text, sizeof text,
                "SDL %d.%d.%d, video driver %s, window %d x %d, no vsync, linear filter, alpha "
                "blend\nengine: GL %s / %s, version %d.%d (driver %d.%d)\nSDL renderer: %s, GL %s / "
                "%s / %s\n",
                v.major, v.minor, v.patch, SDL_GetCurrentVideoDriver(), kWidth, kHeight,
                info.driver.c_str(), info.description.c_str(), info.version[0], info.version[1],
                info.version[2], info.version[3], rinfo.name, GlText(GL_VENDOR).c_str(),
                GlText(GL_RENDERER).c_str(), GlText(GL_VERSION).c_str());
  g_settings = text;
  return std::string(rinfo.name) == "opengl";
}

void Teardown() {
  if (g_sdlTexture) SDL_DestroyTexture(g_sdlTexture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  if (g_sdlWindow) SDL_DestroyWindow(g_sdlWindow);
  if (g_eng) g_eng->System_Release();
}

// The benchmark's frames, run by the engine's frame callback.
benchmark::State* g_state = nullptr;
const std::vector<TEngQuad>* g_quads = nullptr;

bool EngineFrames() {
  benchmark::State& state = *g_state;
  ENG* eng = g_eng;
  gpu::Device* device = EngineTestAccess::Device(g_eng);
  std::vector<uint32_t> pixel;
  for (auto _ : state) {
    if (!eng->Gfx_BeginScene(nullptr)) {
      state.SkipWithError("Gfx_BeginScene failed");
      break;
    }
    eng->Gfx_Clear(0xFF202020u);
    for (const TEngQuad& q : *g_quads) eng->Gfx_RenderQuad(&q);
    eng->Gfx_EndScene();
    device->ReadBackBuffer(0, 0, 1, 1, &pixel);
  }
  return true;  // the loop ends
}

void EngineBatch(benchmark::State& state) {
  const std::vector<SDL_Point> pos = Positions(static_cast<int>(state.range(0)));
  std::vector<TEngQuad> quads(pos.size());
  for (size_t i = 0; i < pos.size(); ++i) {
    const float x = static_cast<float>(pos[i].x), y = static_cast<float>(pos[i].y);
    const float xs[4] = {x, x + kSide, x + kSide, x};
    const float ys[4] = {y, y, y + kSide, y + kSide};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) quads[i].v[k] = TEngVertex{xs[k], ys[k], 0.5f, 0xFFFFFFFFu, us[k], vs[k]};
    quads[i].tex = g_engTexture;
    quads[i].blend = BLEND_DEFAULT;
  }
  g_state = &state;
  g_quads = &quads;
  g_eng->System_SetStateFunc(FUNC_FRAME, EngineFrames);
  if (!g_eng->System_Start()) state.SkipWithError("System_Start failed");
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

void SdlRenderer(benchmark::State& state) {
  const std::vector<SDL_Point> pos = Positions(static_cast<int>(state.range(0)));
  std::vector<SDL_FRect> rects(pos.size());
  for (size_t i = 0; i < pos.size(); ++i)
    rects[i] = SDL_FRect{static_cast<float>(pos[i].x), static_cast<float>(pos[i].y),
                         static_cast<float>(kSide), static_cast<float>(kSide)};
  const SDL_Rect one{0, 0, 1, 1};
  uint32_t pixel = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(g_renderer, 0x20, 0x20, 0x20, 0xFF);
    SDL_RenderClear(g_renderer);
    for (const SDL_FRect& r : rects) SDL_RenderCopyF(g_renderer, g_sdlTexture, nullptr, &r);
    SDL_RenderPresent(g_renderer);
    SDL_RenderReadPixels(g_renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

BENCHMARK(EngineBatch)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SdlRenderer)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the frames per second of each run for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // One value per run, or the median when runs are repeated.
    for (const Run& run : runs) {
      auto it = run.counters.find("fps");
      if (it == run.counters.end()) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string& family = run.run_name.function_name;
      const std::string& quads = run.run_name.args;
      if (median || !medians_.count(family + quads)) fps_[quads][family] = it->second.value;
      if (median) medians_.insert(family + quads);
    }
  }
  void PrintRatios() const {
    std::printf("\n%s\n", g_settings.c_str());
    for (const char* quads : {"0", "1000", "10000"}) {
      auto found = fps_.find(quads);
      if (found == fps_.end()) continue;
      const auto& sides = found->second;
      auto e = sides.find("EngineBatch"), s = sides.find("SdlRenderer");
      if (e == sides.end() || s == sides.end() || s->second <= 0) continue;
      std::printf("%6s quads: engine %8.1f fps, SDL renderer %8.1f fps, ratio engine/SDL %.2f\n",
                  quads, e->second, s->second, e->second / s->second);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> fps_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (!Setup()) {
    Teardown();
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  Teardown();
  return 0;
}
