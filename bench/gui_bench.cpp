// A GUI page of 200 controls, each showing a sprite, updated and drawn for
// one frame through the GUI manager on the null drawing device, beside the
// same 200 sprites drawn directly in the same run; and the same page of 200
// buttons, which also test the mouse each frame. Each frame advances the
// engine's timers by 1/60 s, as the main loop does, so fades settle. The
// ratios at the end are the GUI's own cost per frame over plain sprite
// drawing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/eng.h"
#include "tests/support/engine_access.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/base_gui.h"
#include "gui/button.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "platform/gpu/device.h"
#include "bench/bench_support.h"

namespace {

constexpr int kControls = 200;
constexpr float kFrame = 1.0f / 60;

ENG* g_eng = nullptr;
std::vector<std::unique_ptr<CEngSprite>> g_sprites;

bool Setup() {
  EnginePlatform p = GetEnginePlatform();
  p.makeDevice = [] { return gpu::CreateNullDevice(); };
  SetEnginePlatform(p);
  g_eng = bench::NewWindowedEngine();
  if (!bench::StartEngine(g_eng)) return false;
  for (int i = 0; i < kControls; ++i) {
    g_sprites.push_back(std::make_unique<CEngSprite>(nullptr, 0.0f, 0.0f, 48.0f, 32.0f));
    g_sprites.back()->SetColor(0xFF000000u | static_cast<uint32>(i * 0x010203));
  }
  return true;
}

float X(int i) { return static_cast<float>((i % 20) * 50); }
float Y(int i) { return static_cast<float>((i / 20) * 40); }

// Page 2 with one control per sprite, as the page loader leaves them.
template <class Control>
void BuildPage() {
  CGuiManager& gui = GetGuiManager();
  auto page = std::make_unique<CInterface>();
  page->id = 2;
  for (int i = 0; i < kControls; ++i) {
    auto control = std::make_unique<Control>();
    control->SetName("control_" + std::to_string(i));
    control->AddSpriteAnimation(g_sprites[static_cast<size_t>(i)].get());
    control->SetAnimation(0);
    control->MoveTo(X(i), Y(i));
    gui.RegisterNewControl(control.get());
    page->AddControl(std::move(control));
  }
  gui.InstallPage(2, std::move(page));
  gui.SwitchPage(2);
  gui.GetPage(2)->InitControls();
}

template <class Control>
void PageFrames(benchmark::State& state) {
  BuildPage<Control>();
  CGuiManager& gui = GetGuiManager();
  for (auto _ : state) {
    EngineTestAccess::AdvanceTimers(g_eng, kFrame);  // as the main loop does
    g_eng->Gfx_BeginScene(nullptr);
    gui.Update(kFrame);
    gui.Render();
    gui.RenderDialogs(false, true);
    gui.RenderDialogs(false, false);
    gui.RenderDialogs(true, false);
    g_eng->Gfx_EndScene();
  }
  gui.ReleaseCurrentPage();
  state.counters["controls"] = kControls;
}

void GuiPageFrame(benchmark::State& state) { PageFrames<CBaseGui>(state); }
void GuiButtonsFrame(benchmark::State& state) { PageFrames<CButton>(state); }

// The peer: the same sprites at the same places, drawn directly.
void SpritesDirect(benchmark::State& state) {
  for (auto _ : state) {
    EngineTestAccess::AdvanceTimers(g_eng, kFrame);
    g_eng->Gfx_BeginScene(nullptr);
    for (int i = 0; i < kControls; ++i) {
      CEngSprite* sprite = g_sprites[static_cast<size_t>(i)].get();
      const uint32_t colour = sprite->quad.v[0].col;
      RenderSprite(sprite, X(i), Y(i), 0.0f, 1.0f, 1.0f, &colour);
    }
    g_eng->Gfx_EndScene();
  }
  state.counters["controls"] = kControls;
}

BENCHMARK(GuiPageFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(GuiButtonsFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SpritesDirect)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The GUI's frames beside the same sprites drawn directly.
void PrintRatio(const bench::TimeKeepingReporter& reporter) {
  const double direct = reporter.RealTime("SpritesDirect");
  std::printf("\n");
  for (auto [name, what] : {std::pair{"GuiPageFrame", "controls"}, std::pair{"GuiButtonsFrame", "buttons"}}) {
    const double gui = reporter.RealTime(name);
    if (gui > 0 && direct > 0)
      std::printf(
          "%d %s: GUI update + render %.1f us a frame, the same sprites drawn directly %.1f us, ratio %.2f\n",
          kControls, what, gui, direct, gui / direct);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunBenchmarks(argc, argv, g_eng, Setup, PrintRatio, [] {
    g_sprites.clear();
  });
}
