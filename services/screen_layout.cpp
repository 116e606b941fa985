// The screen layout, the game-space mouse, the black bars, the keyboard
// forwarding.
#include "services/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/screen_transform.h"
#include "platform/os/desktop.h"
#include "schema/game_params.h"
#include "services/frame_flags.h"
#include "services/service_seams.h"

namespace {

constexpr int kWideWidth = 1280;
constexpr int kWideHeight = 800;
// The side bars reach this far down in game space, below any game size.
constexpr float kBarHeight = 1024.0f;

// The one layout that the rest of the code shares. ApplyScreenSize writes the screen size and
// UpdateScreenLayout the rest; the mouse, clipping and bar functions only read it, so they follow
// the last update.
TScreenLayout gLayout;
// While this is null, DesktopSize asks plat::QueryDesktopSize.
DesktopSizeSource gDesktopSource = nullptr;

// Each side falls back by itself: a configured 0 x 600 gives 1024 x 600.
void DefaultWindowSize(int* width, int* height) {
  const TGameParams& params = GetGameParams();
  *width = params.default_window_width > 0 ? params.default_window_width : 1024;
  *height = params.default_window_height > 0 ? params.default_window_height : 768;
}

// The desktop's size; without one (no display yet) the last game size, so the
// layout maps one to one.
void DesktopSize(int* width, int* height) {
  DesktopSizeSource source = gDesktopSource ? gDesktopSource : &plat::QueryDesktopSize;
  int w = 0, h = 0;
  if (source(&w, &h) && w > 0 && h > 0) {
    *width = w;
    *height = h;
    return;
  }
  *width = static_cast<int>(gLayout.lastGameWidth);
  *height = static_cast<int>(gLayout.lastGameHeight);
}

// UpdateScreenLayout leaves both stretches at 0 in windowed mode, so this also tells
// GetGameMousePos that it may divide by them.
bool IsFullScreenLayout() { return gLayout.stretchX != 0.0f && gLayout.stretchY != 0.0f; }

}  // namespace


const TScreenLayout& GetScreenLayout() { return gLayout; }

void SetDesktopSizeSource(DesktopSizeSource source) { gDesktopSource = source; }

// Without a profile the answer is 0 x 0, so a caller that divides by the size has to check for a
// profile first, as UpdateScreenLayout does. A null pointer leaves both outputs untouched.
void GetGameScreenSize(int* width, int* height) {
  if (!width || !height) return;
  TProfileOptions options;
  if (!GetProfileService().GetCurrentProfileOptions(&options)) {
    *width = *height = 0;
  } else if (options.wideScreen) {
    *width = kWideWidth;
    *height = kWideHeight;
  } else {
    DefaultWindowSize(width, height);
  }
}

// Only a profile that is not full screen gets a window of the game's size; with no profile, or a
// full-screen one, the screen takes the desktop's size. Both size states are set before the engine
// is told to apply them.
void ApplyScreenSize() {
  ENG* eng = GetEngine();
  if (!eng) return;
  TProfileOptions options;
  const bool profile = GetProfileService().GetCurrentProfileOptions(&options);
  int gameWidth = 0, gameHeight = 0;
  GetGameScreenSize(&gameWidth, &gameHeight);
  int width = 0, height = 0;
  if (profile && !options.fullScreen) {
    width = gameWidth;
    height = gameHeight;
  } else {
    DesktopSize(&width, &height);
  }
  eng->System_SetStateInt(INT_SCREEN_WIDTH, width);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, height);
  gLayout.screenWidth = width;
  gLayout.screenHeight = height;
  eng->System_ApplyWindowSize();
}

// The screen size comes first, because the screen transform and SceneExtent are taken from it.
// Stretch, offsets and bars are cleared before the windowed return, so nothing of an earlier
// full-screen layout stays behind.
void UpdateScreenLayout() {
  ENG* eng = GetEngine();
  if (!eng) return;
  ApplyScreenSize();
  GetScreenTransform().Init(gLayout.screenWidth, gLayout.screenHeight);
  SceneExtent[0] = static_cast<float>(gLayout.screenWidth);
  gLayout.stretchX = gLayout.stretchY = 0.0f;
  gLayout.offsetX = gLayout.offsetY = 0.0f;
  gLayout.leftBar = gLayout.rightBar = gLayout.topBar = gLayout.bottomBar = engRect(0, 0, 0, 0);

  if (eng->System_GetStateBool(BOOL_WINDOWED)) {
    eng->Gfx_SetTransform(0, 0, 0, 0, 0, 1, 1);
    return;
  }

  // Without a profile the last full-screen game size stands in, since GetGameScreenSize would give
  // 0 and the scale below divides by it.
  float gw = gLayout.lastGameWidth, gh = gLayout.lastGameHeight;
  TProfileOptions options;
  if (GetProfileService().GetCurrentProfileOptions(&options)) {
    int w = 0, h = 0;
    GetGameScreenSize(&w, &h);
    gw = static_cast<float>(w);
    gh = static_cast<float>(h);
  }
  int desktopWidth = 0, desktopHeight = 0;
  DesktopSize(&desktopWidth, &desktopHeight);
  const float dw = static_cast<float>(desktopWidth), dh = static_cast<float>(desktopHeight);

  // One scale both ways, as large as the desktop takes: stretched unevenly
  // (a 5:4 desktop's 1.25 by 1.33) circles became ellipses. Bars fill what
  // is left, at the sides or above and below.
  const float s = std::min(dw / gw, dh / gh);
  // For a 1024 x 768 game on a 1280 x 1024 desktop the ratios are 1.25 and 1.33, so s is 1.25. The
  // picture is 1280 x 960, dx is 0 and dy is (1024 - 960) / 2 = 32.
  gLayout.stretchX = gLayout.stretchY = s;
  const float dx = std::max(0.0f, (dw - s * gw) / 2.0f), dy = std::max(0.0f, (dh - s * gh) / 2.0f);
  gLayout.offsetX = dx;
  gLayout.offsetY = dy;
  // Bars are kept in game units, hence the division by s: a dy of 32 at scale 1.25 gives a top bar
  // from -25.6 to 0. A margin under half a pixel gets no bar.
  if (dx >= 0.5f) {
    gLayout.leftBar = engRect(-dx / s, 0, 0, kBarHeight);
    gLayout.rightBar = engRect(gw, 0, gw + dx / s, kBarHeight);
  }
  if (dy >= 0.5f) {
    gLayout.topBar = engRect(0, -dy / s, gw, 0);
    gLayout.bottomBar = engRect(0, gh, gw, gh + dy / s);
  }
  // A game point x lands at x * s + dx on the screen; SetGameClipping and the two mouse functions
  // repeat this mapping and must change with it.
  eng->Gfx_SetTransform(0, 0, dx, dy, 0, s, s);
  gLayout.lastGameWidth = gw;
  gLayout.lastGameHeight = gh;
}

// The area is in game units and is mapped to screen pixels here. A null, empty or inverted area
// lifts the clipping.
void SetGameClipping(const engRect* area) {
  ENG* eng = GetEngine();
  if (!eng) return;
  if (!area || area->empty || area->x2 <= area->x1 || area->y2 <= area->y1) {
    eng->Gfx_SetClipping();
    return;
  }
  float x1 = area->x1, y1 = area->y1, x2 = area->x2, y2 = area->y2;
  if (gLayout.stretchX > 0.0f && gLayout.stretchY > 0.0f) {
    x1 = x1 * gLayout.stretchX + gLayout.offsetX;
    x2 = x2 * gLayout.stretchX + gLayout.offsetX;
    y1 = y1 * gLayout.stretchY + gLayout.offsetY;
    y2 = y2 * gLayout.stretchY + gLayout.offsetY;
  }
  // Edges round outward so that partly covered pixels stay visible: 12.5 to 25.625 becomes left 12
  // and width 14.
  const int left = static_cast<int>(std::floor(x1)), top = static_cast<int>(std::floor(y1));
  eng->Gfx_SetClipping(left, top, std::max(1, static_cast<int>(std::ceil(x2)) - left),
                       std::max(1, static_cast<int>(std::ceil(y2)) - top));
}

bool IsGameMouseButtonHeld() {
  // The rest of a double click that closed a dialog reaches no scene.
  if (ClickDropped) return false;
  ENG* eng = GetEngine();
  return eng && (eng->Input_GetKeyState(ENGK_LEFT_MOUSE_BUTTON) || eng->Input_KeyDown(ENGK_LEFT_MOUSE_BUTTON));
}

// The inverse of the layout's mapping: with offset 240 and stretch 1.40625, screen x 960 becomes
// 512. Over a bar the result lies outside the game's area, negative at the left or top.
void GetGameMousePos(float* x, float* y) {
  ENG* eng = GetEngine();
  if (!x || !y || !eng) return;
  eng->Input_GetMousePos(x, y);
  if (!IsFullScreenLayout()) return;
  *x = (*x - gLayout.offsetX) / gLayout.stretchX;
  *y = (*y - gLayout.offsetY) / gLayout.stretchY;
}

// Converts in place: in full screen the caller's variables hold screen coordinates afterwards, not
// the game position passed in.
void SetGameMousePos(float* x, float* y) {
  ENG* eng = GetEngine();
  if (!x || !y || !eng) return;
  if (IsFullScreenLayout()) {
    *x = *x * gLayout.stretchX + gLayout.offsetX;
    *y = *y * gLayout.stretchY + gLayout.offsetY;
  }
  eng->Input_SetMousePos(*x, *y);
}

void DrawBlackBar(float x1, float y1, float x2, float y2) {
  ENG* eng = GetEngine();
  if (!eng) return;
  const CScreenTransform& t = GetScreenTransform();
  const float xs[4] = {x1, x2, x2, x1};
  const float ys[4] = {y1, y1, y2, y2};
  TEngQuad quad;
  quad.tex = nullptr;
  quad.blend = BLEND_DEFAULT;
  for (int i = 0; i < 4; ++i) {
    engVector p(xs[i], ys[i]);
    // Taken out of the scene's zoom and scroll and drawn back through them,
    // so the bar stays where the layout put it. A zero zoom has no inverse.
    if (t.scale != 0.0f && std::isfinite(t.scale)) {
      engVector game;
      t.FromScreen(&game, p);
      t.ToScreen(&p, game);
    }
    quad.v[i] = TEngVertex{p.x, p.y, 0.5f, 0xFF000000u, 0.0f, 0.0f};
  }
  eng->Gfx_RenderQuad(&quad);
}

// Bars the layout does not need are zero rectangles and are skipped here.
void DrawLayoutBars() {
  for (const engRect* bar : {&gLayout.leftBar, &gLayout.rightBar, &gLayout.topBar, &gLayout.bottomBar})
    if (bar->x2 != bar->x1 && bar->y2 != bar->y1) DrawBlackBar(bar->x1, bar->y1, bar->x2, bar->y2);
}

// Returns false on every path, so the result does not tell whether a key was handled.
bool ForwardKeyboardInput() {
  ENG* eng = GetEngine();
  if (!eng) return false;
  // Every press of the frame in order, not only the last: typing can
  // outpace the frame rate, and the frame drains all waiting events.
  std::vector<TEngInputEvent> presses;
  TEngInputEvent event;
  LeftPressRepeats.clear();
  // The queue is emptied even while loading, so presses made then are dropped instead of reaching
  // the GUI later. LeftPressRepeats is still filled, one entry for each left press of this call.
  while (eng->Input_GetEvent(&event)) {
    if (event.type == INPUT_KEYDOWN || event.type == INPUT_MBUTTONDOWN) presses.push_back(event);
    if (event.type == INPUT_MBUTTONDOWN && event.key == ENGK_LEFT_MOUSE_BUTTON)
      LeftPressRepeats.push_back((event.flags & INP_REPEAT) != 0);
  }
  if (!LoadingFinished) return false;
  IGuiService& gui = GetGuiService();
  for (const TEngInputEvent& press : presses) {
    // The character goes before the key of the same press; a press without a character sends only
    // OnKey.
    if (press.chr != 0) gui.OnChar(press.chr);
    if (press.key != 0) gui.OnKey(press.key);
  }
  return false;
}

// Keeps the low byte of each character, so codes up to 0xFF survive and higher ones are cut:
// 0x0416 becomes 0x16. The length stays the same.
std::string WideToNarrow(const std::wstring& wide) {
  std::string narrow(wide.size(), '\0');
  for (size_t i = 0; i < wide.size(); ++i)
    narrow[i] = static_cast<char>(static_cast<unsigned int>(wide[i]) & 0xFFu);
  return narrow;
}
