// The demo screen: a turning logo, text in the demo font, a sound on each
// click, music in a loop, and the mouse followed by a ring.
#include "app/demo_screen.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/gfx/font.h"
#include "engine/gfx/sprite.h"

namespace {

constexpr uint32 kTextColor = 0xFFF0E6D2u;

TEngQuad ColorQuad(float x1, float y1, float x2, float y2, uint32 top, uint32 bottom) {
  TEngQuad q;
  const float xs[4] = {x1, x2, x2, x1};
  const float ys[4] = {y1, y1, y2, y2};
  for (int i = 0; i < 4; ++i) q.v[i] = TEngVertex{xs[i], ys[i], 0.5f, i < 2 ? top : bottom, 0, 0};
  return q;
}

}  // namespace

DemoScreen::DemoScreen(ENG* eng) : eng_(eng) {}

DemoScreen::~DemoScreen() {
  logo_.reset();
  font_.reset();
  if (logoTexture_) eng_->Texture_Free(logoTexture_);
  if (music_) eng_->Stream_Free(music_);
  if (click_) eng_->Effect_Free(click_);
  if (chime_) eng_->Effect_Free(chime_);
}

bool DemoScreen::Load() {
  font_ = std::make_unique<CEngFont>("Data/Fonts/sans24.fnt");
  logoTexture_ = eng_->Texture_Load("branding/icon.png");
  if (!logoTexture_) return false;
  const float w = static_cast<float>(eng_->Texture_GetWidth(logoTexture_, true));
  const float h = static_cast<float>(eng_->Texture_GetHeight(logoTexture_, true));
  logo_ = std::make_unique<CEngSprite>(logoTexture_, 0.0f, 0.0f, w, h);
  logo_->hotX = w / 2;
  logo_->hotY = h / 2;
  click_ = eng_->Effect_Load("Data/Sounds/click.wav");
  chime_ = eng_->Effect_Load("Data/Sounds/chime.wav");
  music_ = eng_->Stream_Load("Data/Sounds/loop.ogg");
  if (music_) eng_->Stream_Play(music_, true, 35);
  if (chime_) eng_->Effect_Play(chime_);
  return true;
}

bool DemoScreen::Frame() {
  if (eng_->Input_KeyDown(ENGK_ESCAPE)) return true;
  TEngInputEvent ev;
  while (eng_->Input_GetEvent(&ev)) {
    if (ev.type == INPUT_MBUTTONDOWN && ev.key == ENG_MOUSE_LEFT && click_) {
      ++clicks_;
      // Panned after where the click was.
      const float w = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_WIDTH));
      eng_->Effect_PlayWithSettings(click_, 100, static_cast<int>(ev.x * 200 / w) - 100);
    }
    if (ev.type == INPUT_KEYDOWN && ev.key == ENGK_SPACE && chime_) eng_->Effect_Play(chime_);
  }
  return false;
}

void DemoScreen::Render() {
  if (!eng_->Gfx_BeginScene(nullptr)) return;
  const float w = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_WIDTH));
  const float h = static_cast<float>(eng_->System_GetStateInt(INT_SCREEN_HEIGHT));
  const float t = eng_->Timer_GetTime(0);
  eng_->Gfx_Clear(0xFF000000u);
  const TEngQuad sky = ColorQuad(0, 0, w, h, 0xFF1B2A41u, 0xFF4A3B5Cu);
  eng_->Gfx_RenderQuad(&sky);

  if (logo_) logo_->RenderTransformed(w / 2, h / 2 - 60, t * 0.6f, 1.0f + 0.08f * std::sin(t * 2));

  float mx = 0, my = 0;
  eng_->Input_GetMousePos(&mx, &my);
  for (int i = 0; i < 24; ++i) {
    const float a = t * 1.5f + i * 6.2831853f / 24;
    eng_->Gfx_RenderLine(mx + 14 * std::cos(a), my + 14 * std::sin(a), mx + 22 * std::cos(a),
                         my + 22 * std::sin(a), 0xC0FFD27Fu);
  }

  if (font_) {
    font_->SetColor(kTextColor);
    font_->Render(w / 2, h / 2 + 60, ENG_ALIGN_CENTER, L"Hidden Object Adventure");
    font_->SetColor(0xC0F0E6D2u);
    font_->Render(w / 2, h / 2 + 100, ENG_ALIGN_CENTER,
                  L"Click for a sound \u2022 Space for a chime \u2022 Escape to leave");
    wchar_t line[96];
    std::swprintf(line, 96, L"%d fps \u2022 %d clicks \u2022 mouse %d, %d", eng_->Timer_GetFPS(),
                  clicks_, static_cast<int>(mx), static_cast<int>(my));
    font_->Render(16, h - 40, ENG_ALIGN_LEFT, line);
  }
  eng_->Gfx_EndScene();
}
