// The demo screen: everything it shows is fetched by name from Data/main.res
// and the media declarations. A rippling pattern behind a turning logo under
// flashes of sheet lightning, the title and hints from the string table in
// the main font, a button that glows, sparks that follow the mouse, a
// loading bar that fills and empties, leaves and ice drifting down, the
// game's own cursor from the cursor set (a hand while the left button is
// held, a magnifier while the right one is), a fade in from black, a sound
// and a particle burst on each click (the music is the sound manager's), and
// the first-run movie "intro_first" played over it once (a click skips it).
#include "app/demo_screen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/gfx/distortion_mesh.h"
#include "engine/gfx/font.h"
#include "engine/gfx/gui_container.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/cursor_set.h"
#include "engine/resources/resource_manager.h"
#include "engine/resources/string_table.h"
#include "media/animation_manager.h"
#include "media/lights.h"
#include "media/movie_manager.h"
#include "media/wind.h"
#include "platform/os/text.h"

namespace {

constexpr float kFadeSeconds = 1.0f;

}  // namespace

DemoScreen::DemoScreen(ENG* eng) : eng_(eng) {}

DemoScreen::~DemoScreen() {
  gMovieManager.Release(intro_);
  clickEffects_.Clear();
  gAnimationManager.ReleaseInstance(glow_);
  gLightsManager.ReleaseLight(storm_);
  if (leaves_) leaves_->Clear();
  if (ice_) ice_->Clear();
  // The cursors belong to the resource manager.
  gCursorSet.Release();
  logo_.reset();
  resources_.reset();
}

bool DemoScreen::Load() {
  resources_ = std::make_unique<CEngResourceManager>("Data/main.res");
  CEngResourceManager& res = *resources_;
  bool ok = true;
  const auto sprite = [&](const char* name) {
    CEngSprite* s = res.GetSprite(name);
    if (!s) {
      eng_->System_Log("Demo screen: no sprite %s in Data/main.res.", name);
      ok = false;
    }
    return s;
  };
  back_ = sprite("spt_default_back");
  black_ = sprite("spt_black");
  canvas_ = sprite("spt_canvas_loading");
  canvasOver_ = sprite("spt_canvas_loading_over");
  canvasLine_ = sprite("spt_canvas_loading_line");
  spinner_ = sprite("spt_loading_cursor");
  font_ = res.GetFont("fnt_main");
  sparks_ = res.GetParticleSystem("par_sparks");
  ripple_ = res.GetDistortionMesh("msh_ripple");
  if (!font_ || !sparks_ || !ripple_) {
    eng_->System_Log("Demo screen: fnt_main, par_sparks or msh_ripple is missing from Data/main.res.");
    ok = false;
  }
  if (!ok) return false;

  // Texts are UTF-8 in the table.
  const auto text = [&](const char* key) {
    const CEngStringTable* table = res.GetStringTable("str_demo");
    const char* s = table ? table->GetString(key) : nullptr;
    return plat::Utf8ToWideString(s ? s : key);
  };
  title_ = text("title");
  hint_ = text("hint");
  loading_ = text("loading");
  play_ = text("play");

  // The logo is no declared resource: its file is loaded on demand.
  if (TextureHandle logo = res.GetTexture("branding/icon.png")) {
    const float w = static_cast<float>(eng_->Texture_GetWidth(logo, true));
    const float h = static_cast<float>(eng_->Texture_GetHeight(logo, true));
    logo_ = std::make_unique<CEngSprite>(logo, 0.0f, 0.0f, w, h);
    logo_->hotX = w / 2;
    logo_->hotY = h / 2;
  }

  // The set hides the system cursor; a cursor the script lacks is logged.
  gCursorSet.Load(&res);
  handCursor_ = gCursorSet.IndexOf("spt_cursor_hand");
  lupaCursor_ = gCursorSet.IndexOf("spt_cursor_lupa");

  clickEffects_.SetTemplate();
  // The winds drift over the screen's area; the light flashes over the top.
  const int w = eng_->System_GetStateInt(INT_SCREEN_WIDTH);
  GetScreenTransform().Init(w, eng_->System_GetStateInt(INT_SCREEN_HEIGHT));
  glow_ = gAnimationManager.CreateInstance("button_glow");
  gAnimationManager.Play(glow_);
  storm_ = gLightsManager.CreateLight("ThunderStorm", static_cast<float>(w) / 2, 110);
  leaves_ = gWindManager.CreateInstance("leafs1");
  ice_ = gWindManager.CreateInstance("ice1");

  click_ = res.GetEffect("snd_click");
  chime_ = res.GetEffect("snd_chime");
  if (chime_) eng_->Effect_Play(chime_);

  float mx = 0, my = 0;
  eng_->Input_GetMousePos(&mx, &my);
  sparks_->FireAt(mx, my);
  // A missing movie leaves the screen as it is.
  intro_ = gMovieManager.GetInstance("intro_first");
  return true;
}

bool DemoScreen::Frame() {
  if (eng_->Input_KeyDown(ENGK_ESCAPE)) return true;
  gCursorSet.Select(CCursorSet::kDefaultCursor);
  TEngInputEvent ev;
  while (eng_->Input_GetEvent(&ev)) {
    // No control of this screen takes a click: each one gets the click effect.
    if (ev.type == INPUT_MBUTTONDOWN && ev.key == ENG_MOUSE_LEFT) clickEffects_.SpawnAtCursor();
    if (ev.type == INPUT_MBUTTONDOWN && ev.key == ENG_MOUSE_LEFT && click_) {
      ++clicks_;
      // Panned after where the click was.
      const float w = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_WIDTH));
      eng_->Effect_PlayWithSettings(click_, 100, static_cast<int>(ev.x * 200 / w) - 100);
    }
    if (ev.type == INPUT_KEYDOWN && ev.key == ENGK_SPACE && chime_) eng_->Effect_Play(chime_);
  }
  const float dt = eng_->Timer_GetDelta(0);
  // -1 (a name the table lacks) would hide the cursor: keep the default.
  if (eng_->Input_GetKeyState(ENGK_LEFT_MOUSE_BUTTON) && handCursor_ >= 0)
    gCursorSet.Select(handCursor_);
  else if (eng_->Input_GetKeyState(ENGK_RIGHT_MOUSE_BUTTON) && lupaCursor_ >= 0)
    gCursorSet.Select(lupaCursor_);
  gCursorSet.Holder()->Update(dt);
  float mx = 0, my = 0;
  eng_->Input_GetMousePos(&mx, &my);
  sparks_->MoveTo(mx, my);
  sparks_->Update(dt);
  clickEffects_.Update(dt);
  gAnimationManager.Update(glow_, dt);
  gLightsManager.Update(dt);
  if (leaves_) leaves_->Update(dt);
  if (ice_) ice_->Update(dt);
  if (intro_) {
    intro_->Update(dt);
    if (intro_->finished) {
      gMovieManager.Release(intro_);
      intro_ = nullptr;
    }
  }

  // The ripple: every node swings about its place on the grid.
  const float t = eng_->Timer_GetTime(0);
  for (int row = 0; row < ripple_->GetRows(); ++row) {
    for (int col = 0; col < ripple_->GetColumns(); ++col) {
      ripple_->SetDisplacement(col, row, 5 * std::sin(t * 2.1f + row * 0.7f),
                               5 * std::cos(t * 1.7f + col * 0.7f), DISP_NODE);
    }
  }
  return false;
}

void DemoScreen::RenderLoadingBar(float x, float y, float t) {
  // Fills over four seconds and starts again.
  const float done = std::fmod(t / 4.0f, 1.0f);
  const float inner = canvas_->width - 48;
  canvas_->Render(x, y);
  const float left = x - inner / 2;
  canvasLine_->RenderStretched(left, y - 12, left + inner * done, y + 12);
  canvasOver_->Render(x, y);
  spinner_->RenderTransformed(x + canvas_->width / 2 + 28, y, t * 4.0f);
  font_->Render(x - canvas_->width / 2, y - 60, ENG_ALIGN_LEFT, loading_.c_str());
}

void DemoScreen::RenderButton(float x, float y) {
  // The glow lies round the button's body.
  gAnimationManager.Render(glow_, x, y);
  black_->SetColor(0xE8302418u);
  black_->RenderStretched(x - 96, y - 26, x + 96, y + 26);
  font_->SetColor(0xFFF0E6D2u);
  font_->Render(x, y - 14, ENG_ALIGN_CENTER, play_.c_str());
}

void DemoScreen::Render() {
  if (!eng_->Gfx_BeginScene(nullptr)) return;
  const float w = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_WIDTH));
  const float h = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_HEIGHT));
  const float t = eng_->Timer_GetTime(0);
  eng_->Gfx_Clear(0xFF000000u);
  back_->RenderStretched(0, 0, w, h);
  if (storm_) storm_->Render();

  ripple_->Render(w / 2 - 128, h / 2 - 60 - 128);
  if (logo_) logo_->RenderTransformed(w / 2, h / 2 - 60, t * 0.6f, 1.0f + 0.08f * std::sin(t * 2));

  font_->SetColor(0xFFF0E6D2u);
  font_->Render(w / 2, h / 2 + 100, ENG_ALIGN_CENTER, title_.c_str());
  font_->SetColor(0xC0F0E6D2u);
  font_->Render(w / 2, h / 2 + 140, ENG_ALIGN_CENTER, hint_.c_str());
  float mx = 0, my = 0;
  eng_->Input_GetMousePos(&mx, &my);
  wchar_t line[96];
  std::swprintf(line, 96, L"%d fps \u2022 %d clicks \u2022 mouse %d, %d", eng_->Timer_GetFPS(), clicks_,
                static_cast<int>(mx), static_cast<int>(my));
  font_->Render(16, h - 40, ENG_ALIGN_LEFT, line);
  RenderLoadingBar(w / 2, h - 110, t);
  RenderButton(w - 150, 70);

  sparks_->Render();
  clickEffects_.Render();
  if (leaves_) leaves_->Render();
  if (ice_) ice_->Render();
  if (intro_) intro_->Render(nullptr, nullptr);

  // Out of black at the start.
  if (t < kFadeSeconds) {
    const auto alpha = static_cast<uint32>(255 * (1 - t / kFadeSeconds));
    black_->SetColor(alpha << 24 | 0x00FFFFFFu);
    black_->RenderStretched(0, 0, w, h);
  }
  gCursorSet.Holder()->Render();
  eng_->Gfx_EndScene();
}
