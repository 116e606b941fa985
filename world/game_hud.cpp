// The game's picture, frame, complete picture, translate arrow and hint
// emitters, and the two point questions asked before a click counts as a
// click on the scene: is it on the head-up display, is it on the game.
#include <cstdint>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/background.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/gui_types.h"
#include "gui/multi_element.h"
#include "gui/toolbar_panel.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/base_game.h"
#include "world/detail/game_helpers.h"
#include "world/play_services.h"

using namespace gamedetail;

namespace {

// Moves a control to where it is drawn for one hit test and back, so a
// control inside a panel is tested in game space.
class ScreenPlaced {
 public:
  explicit ScreenPlaced(CBaseGui* control) : control_(control), x_(control->x), y_(control->y) {
    const engVector at = control->GetScreenPosition(true);
    control->x = at.x;
    control->y = at.y;
  }
  ~ScreenPlaced() {
    control_->x = x_;
    control_->y = y_;
  }
  ScreenPlaced(const ScreenPlaced&) = delete;
  ScreenPlaced& operator=(const ScreenPlaced&) = delete;

 private:
  CBaseGui* control_;
  float x_, y_;
};

bool Hits(CBaseGui* control, float x, float y, bool mustBeVisible) {
  if (!control || (mustBeVisible && !control->IsVisible())) return false;
  ScreenPlaced placed(control);
  return control->HitTest(x, y);
}

CBaseGui* ChildOf(CBaseGui* parent, const char* name) { return parent ? parent->FindChild(name) : nullptr; }

// The inventory that carries a dragged item: its sprite and where it is.
bool DraggedItem(CEngSprite** sprite, engVector* at) {
  CBaseGui* control = StandaloneInventory ? PageControl("inventory") : ChildOf(PageControl("toolbar_panel"), "inventory");
  auto* inventory = dynamic_cast<CMultiElement*>(control);
  if (!inventory || inventory->GetDragState() != DRAG_CARRIED) return false;
  *sprite = inventory->GetSelectedItemSprite();
  if (!*sprite) return false;
  *at = inventory->GetDragPosition();
  return true;
}

// 1 inside, 0 outside, -1 outside the box of a picture without a mask (the
// search goes on).
int OverPicture(CEngSprite* picture, CEngSprite* mask, const engVector& pos, const engVector& mouse,
                bool dragging, CEngSprite* dragged, const engVector& dragAt) {
  if (mask) {
    if (dragging) return SpritesOverlap(dragged, dragAt.x, dragAt.y, mask, pos.x, pos.y, 0, 0, nullptr, false);
    const engVector local = mouse - pos;
    return SpritePixelHit(mask, &local, 1.0f, 0.0f, false);
  }
  if (dragging) return SpritesOverlap(dragged, dragAt.x, dragAt.y, picture, pos.x, pos.y, 0, 0, nullptr, false);
  const bool inside = pos.x < mouse.x && mouse.x < pos.x + picture->width && pos.y < mouse.y &&
                      mouse.y < pos.y + picture->height;
  return inside ? 1 : -1;
}

}  // namespace

bool CBaseGame::IsComplete() { return PlayServices().IsGameComplete(); }

void CBaseGame::DrawPicture(CEngSprite* sprite, float x, float y, float alphaValue) {
  if (!sprite) return;
  const float clamped = alphaValue < 0.0f ? 0.0f : (alphaValue > 255.0f ? 255.0f : alphaValue);
  const uint32_t colour = static_cast<uint32_t>(static_cast<int>(clamped)) << 24 | 0x00FFFFFFu;
  RenderSprite(sprite, x, y, 0.0f, zoom, 0.0f, &colour);
}

void CBaseGame::Render() {
  DrawPicture(backgroundSprite, picturePos.x, picturePos.y, GameFadeAlpha);
  int w = 0, h = 0;
  GetGameScreenSize(&w, &h);
  const float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f;
  // The extra pictures move with the zoom about the screen centre.
  const float x = picturePos.x * zoom - (zoom * hw - hw);
  const float y = picturePos.y * zoom - (zoom * hh - hh);
  for (CEngSprite* picture : extraPictures) DrawPicture(picture, x, y, alpha);
}

void CBaseGame::RenderFrame() {
  CEngSprite* frame = IsComplete() && frameCompleteSprite ? frameCompleteSprite : frameSprite;
  DrawPicture(frame, picturePos.x, picturePos.y, GameFadeAlpha);
}

void CBaseGame::RenderCompletedBackground() {
  if (!IsComplete()) return;
  DrawPicture(completeBackgroundSprite ? completeBackgroundSprite : backgroundSprite, picturePos.x, picturePos.y,
              GameFadeAlpha);
}

void CBaseGame::RenderTranslateArrow() {
  const int shown = TruncateToInt(arrowAlpha);
  if (shown <= 0) return;
  GetAnimationManager().Render(arrowAnim, arrowPos.x, arrowPos.y, arrowAngle, nullptr, &shown);
}

void CBaseGame::SetTranslateArrow(bool hidden) {
  arrowAlpha = hidden ? 0.0f : 255.0f;
  arrowAngle = hidden ? 0.0f : 3.1415927f;
  GetGameMousePos(&arrowPos.x, &arrowPos.y);
  // The arrow stands in for the pointer this frame.
  if (!hidden) CursorShown = false;
}

void CBaseGame::RenderHintEmitters(const int* alphaCap) {
  for (int emitter : hintEmitters)
    if (emitter != -1) gParticleEffectManager.Render(emitter, alphaCap, true);
}

bool CBaseGame::IsPointOverHud(float x, float y) {
  if (auto* toolbar = dynamic_cast<CToolbarPanel*>(PageControl("toolbar_panel"))) {
    const engVector point(x, y);
    if (toolbar->HitTestHud(&point)) return true;
  }
  if (Hits(ChildOf(rightMenu, "ButtonMenu"), x, y, false)) return true;
  for (const char* name : {"ButtonPlayer1", "ButtonPlayer2", "ButtonMenu"})
    if (Hits(ChildOf(rightMenu, name), x, y, true)) return true;
  if (auto* menu = dynamic_cast<CBackGround*>(rightMenu))
    if (menu->HitTestPixel(x, y, false, true)) return true;
  if (CGuiManager* gui = LiveGuiManager())
    if (gui->HitTestPage(x, y, kPlayPage, GUI_TYPE_BACKGROUND, nullptr) &&
        !gui->HitTestPage(x, y, kPlayPage, GUI_TYPE_DIALOG, nullptr))
      return true;
  if (Hits(PlayServices().GetGlobalHintButton(), x, y, true)) return true;
  // The mini window's own buttons too, drawn beside its picture: a click on
  // them (the skip still charging, say) is no click outside the window.
  for (CBaseGui* control : {ChildOf(rightMenu, "NotepadBtn"), ChildOf(rightMenu, "NotepadBtnReading"),
                            PageControl("main_palette"), ChildOf(rightMenu, "MapLevelsBtn"),
                            ChildOf(rightMenu, "TiegelButton"), PageControl("CloseMiniWindowBtn"),
                            PageControl("SkipMiniWindowBtn")})
    if (Hits(control, x, y, true)) return true;
  return false;
}

bool CBaseGame::IsMouseOverHud() {
  float x = 0.0f, y = 0.0f;
  GetGameMousePos(&x, &y);
  return IsPointOverHud(x, y);
}

bool CBaseGame::IsMouseOverGameArea() {
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  if (IsPointOverHud(mouse.x, mouse.y)) return true;
  const bool complete = IsComplete();
  CEngSprite* picture = complete && completeBackgroundSprite ? completeBackgroundSprite : backgroundSprite;
  CEngSprite* dragged = nullptr;
  engVector dragAt;
  const bool dragging = DraggedItem(&dragged, &dragAt);
  if (picture) {
    const int over = OverPicture(picture, backgroundMask, picturePos, mouse, dragging, dragged, dragAt);
    if (over >= 0) return over == 1;
  }
  CEngSprite* frame = complete && frameCompleteSprite ? frameCompleteSprite : frameSprite;
  if (!frame) return false;
  return OverPicture(frame, backgroundMask, picturePos, mouse, dragging, dragged, dragAt) == 1;
}
