// The background control: its hit tests, its events on release and its
// selection.
#include "gui/background.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/detail/text_number.h"
#include "gui/gui_hooks.h"
#include "gui/gui_manager.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"


namespace {

// Runs a background picture that reacts to clicks and can become the selected one. On a left
// release, Update goes through ever narrower tests: a subscriber to a release event, the picture's
// bounds, the pixel under the mouse, the selectable flag. It raises events on the way and at the
// end moves SelectedBackground, which all backgrounds share. Render reads that pointer to draw the
// selection sprite over the picture.
bool Listens(CBackGround* control, int code) {
  return gEventDispatcher.HasSubscribers(TGuiEvent{EVENT_KIND_CONTROL, code, static_cast<void*>(control)});
}

}  // namespace

CBackGround::~CBackGround() {
  // Nobody may keep drawing or comparing against a background that is gone.
  if (SelectedBackground == this) SelectedBackground = nullptr;
}

void CBackGround::Render() {
  CBaseGui::Render();
  if (!back_.selectable || !back_.selectSprite) return;
  const TGuiInput& input = GuiInput();
  if (IsEnabled() && HitTestPixel(input.mouseX, input.mouseY, false, true))
    RenderSprite(back_.selectSprite, x, y, 0.0f, scale);
  if (SelectedBackground == this) RenderSprite(back_.selectSprite, x, y, 0.0f, scale);
}

void CBackGround::Update(float dt) {
  // A handler may let this control go; it lives until the update ends.
  CGuiManager::WalkGuard guard;
  CBaseGui::Update(dt);
  const TGuiInput& input = GuiInput();
  if (!input.LeftReleased()) return;
  // Selection depends on this too: with no subscriber to either release event, the method ends
  // before SelectedBackground is set.
  if (!Listens(this, GUI_BACK_RELEASED) && !Listens(this, GUI_BACK_RELEASED_OPAQUE)) return;
  if (!IsMouseInImage()) return;
  RaiseEvent(GUI_BACK_RELEASED);
  if (!HitTestPixel(input.mouseX, input.mouseY, false, false)) return;
  RaiseEvent(GUI_BACK_RELEASED_OPAQUE);
  if (!back_.selectable) return;
  // Set before GUI_CLICK is raised, so its handlers already see the new selection.
  SelectedBackground = this;
  RaiseEvent(GUI_CLICK);
}

bool CBackGround::Init() {
  CBaseGui::Init();
  const std::string selected = GetProperty("selected");
  // An empty value leaves the flag as it was, whereas selectSprite below is assigned on each call.
  if (!selected.empty()) back_.selectable = GuiTextToInt(selected) != 0;
  const std::string sprite = GetProperty("select_spt");
  CEngResourceManager* main = gResources;
  back_.selectSprite = main && !sprite.empty() ? main->GetSprite(sprite.c_str()) : nullptr;
  return true;
}

void CBackGround::CloneInto(const std::string& name, std::unique_ptr<CBaseGui>* out) {
  if (!out) return;
  // An object already in *out is kept, so a derived class can put its own type there first.
  if (!*out) {
    auto copy = std::make_unique<CBackGround>();
    copy->CopyFrom(*this);
    *out = std::move(copy);
  }
  CBaseGui::CloneInto(name, out);
}

bool CBackGround::HitTestPixel(float px, float py, bool boundsOnly, bool withParents) {
  CEngSprite* sprite = GetCurrentSprite();
  if (!sprite) return false;
  const engVector at = GetScreenPosition(withParents);
  // Turns the screen point into sprite coordinates: 130 on a control at 100 with hotX 5 gives 35.
  const engVector point(px - at.x + sprite->hotX, py - at.y + sprite->hotY);
  return SpritePixelHit(sprite, &point, scale, 0.1f, boundsOnly);
}

bool CBackGround::IsMouseInImage() {
  CEngSprite* sprite = GetCurrentSprite();
  if (!sprite) return false;
  const TGuiInput& input = GuiInput();
  const engVector point(input.mouseX - x + sprite->hotX, input.mouseY - y + sprite->hotY);
  return SpritePixelHit(sprite, &point, scale, 0.1f, true);
}

void CBackGround::CopyFrom(const CBackGround& other) {
  if (&other == this) return;
  CBaseGui::CopyFrom(other);
  // The copy does not become selected, since SelectedBackground holds the address of one object.
  back_ = other.back_;
}
