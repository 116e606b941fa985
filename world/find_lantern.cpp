// The lantern, the glass and the magnifier.
#include "world/find_lantern.h"

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/seam_list.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "schema/game_params.h"
#include "services/render_targets.h"
#include "services/screen_layout.h"
#include "world/detail/game_helpers.h"
#include "world/world_registry.h"

using gamedetail::ParamFloat;
using gamedetail::ParamInt;
using gamedetail::TruncateToInt;

namespace {

constexpr const char* kTargetName = "LupaEmulation";
// Colour multiply, alpha blend, no z-write: the target's picture as it is.
constexpr int kTargetBlend = 2;
constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

ScenePassRenderer gScenePass = nullptr;

[[maybe_unused]] const bool kScenePassSeamListed =
    RegisterSeam("ScenePassRenderer", [] { return gScenePass != nullptr; });

// Gives null when the main resources are not loaded or the name is empty; the drawing code tests
// for that and leaves the picture out.
CEngSprite* MainSprite(const std::string& name) {
  return gResources && !name.empty() ? gResources->GetSprite(name.c_str()) : nullptr;
}

// May return null, in which case the lens is drawn without its window. The blend is set on the
// target's own sprite, so it holds for later draws.
TRenderTargetEntry* LensTarget() {
  TRenderTargetEntry* target = gRenderTargetList.GetTarget(kTargetName);
  if (target && target->sprite) target->sprite->quad.blend = kTargetBlend;
  return target;
}

// The scene drawn into the target; the flag tells the game's own drawing
// to leave out its window and picture meanwhile.
void RunScenePass(TRenderTargetEntry* target, bool* inPass) {
  ENG* eng = GetEngine();
  if (!eng || !target || !target->target) return;
  // If the scene cannot be begun, the function leaves before the flag is set and without an
  // EndScene, which must pair with a successful begin.
  if (!eng->Gfx_BeginScene(target->target)) return;
  // Wipes the last frame's picture; when no pass renderer is set, the target stays black.
  eng->Gfx_Clear(kOpaqueBlack);
  *inPass = true;
  if (ScenePassRenderer pass = GetScenePassRenderer()) pass();
  *inPass = false;
  eng->Gfx_EndScene();
}

void DrawLensWindow(TRenderTargetEntry* target, const TLensWindow& window) {
  CEngSprite* sprite = target ? target->sprite.get() : nullptr;
  if (!sprite) return;
  // The sprite belongs to the target and is used again each frame. Its texture rectangle is put
  // back after drawing because the callers add texX and texY to the next window's source; without
  // that the offsets would pile up.
  const float tx = sprite->texX, ty = sprite->texY, tw = sprite->width, th = sprite->height;
  sprite->SetTextureRect(window.srcX, window.srcY, window.srcWidth, window.srcHeight, true);
  RenderSprite(sprite, window.drawX, window.drawY, 0.0f, window.scale, window.scale);
  sprite->SetTextureRect(tx, ty, tw, th, true);
}

// Fills in the mouse position even when the result is false.
bool PointerInGameField(CBaseGame* game, float* mx, float* my) {
  GetGameMousePos(mx, my);
  return gWorldObjectRegistry.FindFieldAtPoint(*mx, *my, game) != nullptr;
}

}  // namespace

void SetScenePassRenderer(ScenePassRenderer renderer) {
  if (AcceptProvider("ScenePassRenderer", gScenePass, renderer)) gScenePass = renderer;
}
ScenePassRenderer GetScenePassRenderer(TCallSite where) {
  return SeamPointer(gScenePass, "ScenePassRenderer", where);
}

// Centres the window on the pointer and takes the source from the same place, so the picture lines
// up with the scene. With the mouse at (400, 300), a 200 by 100 window and zero offsets, both
// rectangles start at (300, 250).
TLensWindow GlassWindowAt(float mx, float my, float tx, float ty, float width, float height, float dx,
                          float dy) {
  TLensWindow window;
  window.drawX = mx - width / 2.0f + dx;
  window.drawY = my - height / 2.0f + dy;
  window.srcX = window.drawX + tx;
  window.srcY = window.drawY + ty;
  window.srcWidth = width;
  window.srcHeight = height;
  window.scale = 1.0f;
  return window;
}

// Keeps the scene point under the pointer in place while enlarging the rest. With the mouse at
// 400, width 200, dx 100, tx 0 and scale 2, the source starts at 350 and the drawing at 300: the
// pointer is 50 into the source, drawn 100 into the window, again at 400. A scale of zero or less
// returns false and leaves out untouched.
bool LupaWindowAt(float mx, float my, float tx, float ty, float width, float height, float dx, float dy,
                  float scale, TLensWindow* out) {
  // The source rectangle divides by the scale.
  if (!(scale > 0.0f) || !out) return false;
  out->srcX = mx + tx - width / scale + dx / scale;
  out->srcY = my + ty - height / scale + dy / scale;
  out->srcWidth = width / scale;
  out->srcHeight = height / scale;
  out->drawX = mx - width + dx;
  out->drawY = my - height + dy;
  out->scale = scale;
  return true;
}

// ---- The lantern ----

bool CFindObjectLantern::Init() {
  CFindObject::Init();
  lanternSprite = MainSprite("spt_lantern");
  // The middle of the screen is only a starting value; RenderOverlay replaces it with the mouse
  // position on each draw.
  if (ENG* eng = GetEngine()) {
    lightX = static_cast<float>(eng->System_GetStateInt(INT_SCREEN_WIDTH)) * 0.5f;
    lightY = static_cast<float>(eng->System_GetStateInt(INT_SCREEN_HEIGHT)) * 0.5f;
  }
  return true;
}

void CFindObjectLantern::Update(float dt) {
  CFindObject::Update(dt);
  if (!gWorldObjectRegistry.FindFieldAtPoint(0.0f, 0.0f, this)) gCursorSet.Select(0);
}

void CFindObjectLantern::RenderOverlay() {
  CFindObject::RenderOverlay();
  GetGameMousePos(&lightX, &lightY);
  if (lanternSprite) {
    // Only the low eight bits are kept, so the parameter works from 0 to 255: 200 gives
    // 0xC8FFFFFF, while 256 would wrap to 0.
    const uint32_t alpha = static_cast<uint32_t>(GetGameParams().finding_with_lantern_alpha) & 0xFFu;
    const uint32_t colour = kWhite | alpha << 24;
    RenderSprite(lanternSprite, lightX, lightY, 0.0f, kLanternScale, kLanternScale, &colour);
  }
  // The page's background panel stays visible over the darkness.
  if (rightMenu)
    if (CBaseGui* back = rightMenu->FindChild("HidingBackGround")) {
      // The panel's position is relative to its menu, but it is rendered alone here, so the menu's
      // origin is added for the draw and taken off again. With the menu at x 800, a panel at 10 is
      // drawn at 810 and returns to 10; without the second move it would drift each frame.
      const float shiftX = rightMenu->x, shiftY = rightMenu->y;
      back->MoveTo(back->x + shiftX, back->y + shiftY);
      back->Render();
      back->MoveTo(back->x - shiftX, back->y - shiftY);
    }
}

// ---- The glass ----

bool CGlassFinding::Init() {
  CFindObject::Init();
  glassSprite = MainSprite(GetParam("glass"));
  windowWidth = static_cast<float>(ParamInt(GetParam("width")));
  windowHeight = static_cast<float>(ParamInt(GetParam("height")));
  target = LensTarget();
  windowDx = static_cast<float>(ParamInt(GetParam("dx")));
  windowDy = static_cast<float>(ParamInt(GetParam("dy")));
  return true;
}

void CGlassFinding::Update(float dt) {
  // A modal dialog stops the whole update, so the target keeps its last picture. The dialog list
  // is tested again further down because CFindObject::Update may itself open one.
  if (!ModalDialogList.empty()) return;
  CFindObject::Update(dt);
  float mx = 0.0f, my = 0.0f;
  // The glass takes the cursor's place over its field, HUD or not.
  if (PointerInGameField(this, &mx, &my) && ModalDialogList.empty()) {
    cursorIndex = CCursorSet::kNoCursor;
  } else {
    cursorIndex = CCursorSet::kDefaultCursor;
  }
  gCursorSet.Select(cursorIndex);
  if (target) RunScenePass(target, &inTargetPass);
}

void CGlassFinding::Render() {
  CFindObject::Render();
  float mx = 0.0f, my = 0.0f;
  if (!PointerInGameField(this, &mx, &my) || !ModalDialogList.empty()) return;
  cursorIndex = CCursorSet::kNoCursor;
  gCursorSet.Select(cursorIndex);
  // During the scene pass the glass must not draw itself, or the target would be sampled while it
  // is being drawn into and the glass would appear within its own picture.
  if (inTargetPass) return;
  if (target && target->sprite) {
    const CEngSprite& sprite = *target->sprite;
    DrawLensWindow(target, GlassWindowAt(mx, my, sprite.texX, sprite.texY, windowWidth, windowHeight,
                                         windowDx, windowDy));
  }
  if (glassSprite) {
    const uint32_t colour = kWhite | static_cast<uint32_t>(TruncateToInt(glassAlpha) & 0xFF) << 24;
    RenderSprite(glassSprite, mx, my, 0.0f, 1.0f, 1.0f, &colour);
  }
}

// ---- The magnifier ----

bool CLupaFinding::Init() {
  CFindObject::Init();
  lupaSprite = MainSprite("spt_lupa");
  // With a scale of zero or less LupaWindowAt refuses, and only the lens picture is drawn, without
  // an enlarged window.
  zoomFactor = ParamFloat(GetParam("scale"));
  windowWidth = static_cast<float>(ParamInt(GetParam("width")));
  windowHeight = static_cast<float>(ParamInt(GetParam("height")));
  windowDx = static_cast<float>(ParamInt(GetParam("dx")));
  windowDy = static_cast<float>(ParamInt(GetParam("dy")));
  radius = ParamInt(GetParam("radius"));
  target = LensTarget();
  return true;
}

void CLupaFinding::Update(float dt) {
  CFindObject::Update(dt);
  float mx = 0.0f, my = 0.0f;
  const bool inField = PointerInGameField(this, &mx, &my);
  // Unlike the glass, the magnifier gives way to the normal cursor over the HUD; RenderOverlay
  // uses the same three conditions, so cursor and lens do not show together.
  gCursorSet.Select(inField && !IsMouseOverHud() && ModalDialogList.empty() ? CCursorSet::kNoCursor
                                                                            : CCursorSet::kDefaultCursor);
  // The pass runs even when the lens is hidden or a dialog is open, so the target holds a current
  // picture when the lens comes back.
  if (target) RunScenePass(target, &inTargetPass);
}

void CLupaFinding::RenderOverlay() {
  CFindObject::RenderOverlay();
  float mx = 0.0f, my = 0.0f;
  const bool inField = PointerInGameField(this, &mx, &my);
  if (!inField || IsMouseOverHud() || !ModalDialogList.empty()) return;
  gCursorSet.Select(CCursorSet::kNoCursor);
  // As with the glass, the lens stays out of the picture it is about to enlarge.
  if (inTargetPass) return;
  if (target && target->sprite) {
    const CEngSprite& sprite = *target->sprite;
    TLensWindow window;
    if (LupaWindowAt(mx, my, sprite.texX, sprite.texY, windowWidth, windowHeight, windowDx, windowDy,
                     zoomFactor, &window))
      DrawLensWindow(target, window);
  }
  // Drawn after the window, so the lens picture lies over the enlarged scene.
  if (lupaSprite) RenderSprite(lupaSprite, mx, my);
}
