// The push button: hit tests, the state machine of a click, sounds, cursor.
#include "gui/button.h"

#include <cmath>
#include <utility>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/detail/text_number.h"
#include "gui/gui_manager.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"

namespace {

// The sprite the pixel tests use: the animation's mask, else the frame shown.
CEngSprite* TestedSprite(const TGuiAnimation& anim, int frame) {
  if (anim.mask) return anim.mask;
  if (frame < 0 || static_cast<size_t>(frame) >= anim.frames.size()) return nullptr;
  return anim.frames[static_cast<size_t>(frame)];
}

// The local point (from the control's corner) on the sprite's opaque pixels.
bool PixelHit(CEngSprite* sprite, float lx, float ly) {
  if (!sprite) return false;
  const engVector point(lx + sprite->hotX, ly + sprite->hotY);
  return SpritePixelHit(sprite, &point, 1.0f, 0.1f, false);
}

}  // namespace

void PlayGuiSound(const std::string& name) {
  if (name.empty()) return;
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

bool CButton::HitTest(float px, float py) const {
  const float lx = px - x, ly = py - y;
  const TGuiAnimation* anim = nullptr;
  if (firstFrameTest_) {
    if (!animations.empty()) anim = &animations.front();
  } else if (currentAnimation >= 0 && static_cast<size_t>(currentAnimation) < animations.size()) {
    anim = &animations[static_cast<size_t>(currentAnimation)];
  }
  if (!anim) return false;

  bool strict = standart_;
  if (currentFrame < 0 || static_cast<size_t>(currentFrame) >= anim->frames.size()) strict = true;
  if (const CGuiManager* gui = LiveGuiManager(); !gui || gui->GetCurrentPageIndex() != kPixelTestPage)
    strict = true;
  if (special_) strict = false;

  if (!strict) return !anim->frames.empty() && PixelHit(TestedSprite(*anim, currentFrame), lx, ly);
  if (hitShape_ == BUTTON_SHAPE_CIRCLE) {
    const engVector centre = GetCenter();
    return std::hypot(px - centre.x, py - centre.y) <= static_cast<float>(size.width) / 2.0f;
  }
  if (hitShape_ == BUTTON_SHAPE_BOX) {
    if (CEngSprite* sprite = TestedSprite(*anim, currentFrame)) return PixelHit(sprite, lx, ly);
    return px >= x && px <= x + static_cast<float>(pageSize.width) && py >= y &&
           py <= y + static_cast<float>(pageSize.height);
  }
  return false;
}

void CButton::Render() {
  CBaseGui::Render();
  const std::string& cursor = GetCursorName();
  if (updated_ && !cursor.empty() && state_ >= BUTTON_HOVER && state_ <= BUTTON_EXTRA) {
    gCursorSet.Select(gCursorSet.IndexOf(cursor));
  }
  updated_ = false;
}

bool CButton::Swap(CAnimObject& other) {
  CBaseGui::Swap(other);
  CButton* o = dynamic_cast<CButton*>(&other);
  if (!o || o == this) return true;
  std::swap(updated_, o->updated_);
  std::swap(dragHold_, o->dragHold_);
  std::swap(state_, o->state_);
  std::swap(hitShape_, o->hitShape_);
  std::swap(pressedLook_, o->pressedLook_);
  std::swap(standart_, o->standart_);
  std::swap(special_, o->special_);
  std::swap(firstFrameTest_, o->firstFrameTest_);
  std::swap(overSound_, o->overSound_);
  std::swap(pressSound_, o->pressSound_);
  std::swap(interactive_, o->interactive_);
  std::swap(pressedDown_, o->pressedDown_);
  return true;
}

void CButton::ReadMouse(bool* over, bool* down, bool* up) const {
  const TGuiInput& input = GuiInput();
  *over = HitTest(input.mouseX, input.mouseY);
  *down = input.LeftPressed();
  *up = input.LeftReleased();
  if (!PlayHooks().AllowsButtonClick(this)) *over = *down = *up = false;
}

void CButton::Update(float dt) {
  // An event handler may let this button go; it lives until the update ends.
  CGuiManager::WalkGuard guard;
  CBaseGui::Update(dt);
  if (!interactive_ || !IsEnabled()) return;
  bool over = false, down = false, up = false;
  ReadMouse(&over, &down, &up);

  switch (state_) {
    case BUTTON_NORMAL:
      if (!over) break;
      RaiseEvent(GUI_MOUSE_OVER);
      SetState(BUTTON_HOVER);
      PlayOverSound();
      [[fallthrough]];  // entering and pressing in one frame presses
    case BUTTON_HOVER:
      if (!over) {
        SetAnimation(BUTTON_NORMAL);
        state_ = BUTTON_NORMAL;
        break;
      }
      if (down) {
        pressedDown_ = true;
        SetState(BUTTON_PRESSED);
        PlayPressSound();
        PlayHooks().RecordTutorialButtonClick(GetUniqueName());
        SceneClickFree = false;
      }
      // Both in one frame: a press and release within a frame still clicks.
      if (up && pressedDown_) Press();
      break;
    case BUTTON_PRESSED:
      if (over && up) {
        Press();
      } else if (!over && !(dragHold_ && !up)) {
        SetState(BUTTON_NORMAL);
      }
      break;
    default:
      break;
  }

  if (up) pressedDown_ = false;
  if (over) MouseOverButton = true;
  updated_ = true;
}

bool CButton::Init() {
  CBaseGui::Init();
  pageSize = size;
  const std::string subtype = GetProperty("subtype");
  if (subtype == "circle") hitShape_ = BUTTON_SHAPE_CIRCLE;
  if (subtype == "box") hitShape_ = BUTTON_SHAPE_BOX;
  if (GetProperty("subsubtype") == "pressed") pressedLook_ = 1;
  const std::string clientWidth = GetProperty("client_width");
  if (!clientWidth.empty()) pageSize.width = GuiTextToInt(clientWidth);
  const std::string clientHeight = GetProperty("client_height");
  if (!clientHeight.empty()) pageSize.height = GuiTextToInt(clientHeight);
  const std::string standart = GetProperty("standart");
  if (!standart.empty()) standart_ = GuiTextToInt(standart) != 0;
  const std::string special = GetProperty("special");
  if (!special.empty()) special_ = GuiTextToInt(special) != 0;
  firstFrameTest_ = GuiTextToInt(GetProperty("first_frame_test")) != 0;
  overSound_ = GetProperty("over_sound");
  pressSound_ = GetProperty("press_sound");
  if (GetCursorName().empty()) SetCursorName(kDefaultCursor);
  return true;
}

std::unique_ptr<CBaseGui> CButton::Clone() {
  auto copy = std::make_unique<CButton>();
  copy->CopyFrom(*this);
  return copy;
}

void CButton::SetEnabled(bool enabled) {
  const bool was = IsEnabled();
  CBaseGui::SetEnabled(enabled);
  if (was && enabled) return;
  SetState(enabled ? BUTTON_NORMAL : BUTTON_DISABLED);
}

bool CButton::IsLightVisible() {
  return state_ == BUTTON_NORMAL || (state_ == BUTTON_PRESSED && pressedLook_ != 0);
}

void CButton::Press() {
  // The handlers of event 0 may let the button go: it lives until the end.
  CGuiManager::WalkGuard guard;
  if (pressedLook_ == 0) {
    SetAnimation(BUTTON_HOVER);
    state_ = BUTTON_HOVER;
    if (pressSound_.empty()) PlayGuiSound(kClickSound);
    OnPress(1);
  }
  RaiseEvent(GUI_CLICK);
  ClickedControlSet.insert(GetUniqueName());
  SceneClickFree = false;
}

void CButton::SetState(int state) {
  SetAnimation(state);
  state_ = state;
}

void CButton::PlayPressSound() { PlayGuiSound(pressSound_); }

void CButton::PlayOverSound() { PlayGuiSound(overSound_); }

void CButton::CopyFrom(const CButton& other) {
  if (&other == this) return;
  CBaseGui::CopyFrom(other);
  updated_ = other.updated_;
  dragHold_ = other.dragHold_;
  state_ = other.state_;
  hitShape_ = other.hitShape_;
  pressedLook_ = other.pressedLook_;
  standart_ = other.standart_;
  special_ = other.special_;
  firstFrameTest_ = other.firstFrameTest_;
  overSound_ = other.overSound_;
  pressSound_ = other.pressSound_;
  interactive_ = other.interactive_;
  pressedDown_ = other.pressedDown_;
}
