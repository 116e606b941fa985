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
  // With no mask, a frame outside the list gives null; PixelHit counts that as a miss, while the
  // box test falls back to its rectangle.
  if (frame < 0 || static_cast<size_t>(frame) >= anim.frames.size()) return nullptr;
  return anim.frames[static_cast<size_t>(frame)];
}

// The local point (from the control's corner) on the sprite's opaque pixels.
bool PixelHit(CEngSprite* sprite, float lx, float ly) {
  if (!sprite) return false;
  // The hot spot is added to the point before the test: 5 from the corner with a hotX of 12 is
  // passed on as 17.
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
  // Takes the first animation in place of the current one; the frame index is still currentFrame,
  // and a mask still goes before any frame.
  if (btn_.firstFrameTest) {
    if (!animations.empty()) anim = &animations.front();
  } else if (currentAnimation >= 0 && static_cast<size_t>(currentAnimation) < animations.size()) {
    anim = &animations[static_cast<size_t>(currentAnimation)];
  }
  if (!anim) return false;

  // The order of these tests matters: special comes last and overrides the earlier reasons for the
  // strict test. With special set, no mask and currentFrame 7 of 3 frames, the pixel test runs and
  // misses.
  bool strict = btn_.standart;
  if (currentFrame < 0 || static_cast<size_t>(currentFrame) >= anim->frames.size()) strict = true;
  if (const CGuiManager* gui = LiveGuiManager(); !gui || gui->GetCurrentPageIndex() != kPixelTestPage)
    strict = true;
  if (btn_.special) strict = false;

  if (!strict) return !anim->frames.empty() && PixelHit(TestedSprite(*anim, currentFrame), lx, ly);
  if (btn_.hitShape == BUTTON_SHAPE_CIRCLE) {
    // The circle stays inside the button: a wide button's circle reaches over
    // its neighbours above and below, and one click would press them too.
    if (px < x || px > x + static_cast<float>(size.width) || py < y ||
        py > y + static_cast<float>(size.height))
      return false;
    const engVector centre = GetCenter();
    // The radius is half the width whatever the height: a button 80 by 30 gets radius 40, so the
    // rectangle test above is what limits it vertically.
    const float dx = px - centre.x, dy = py - centre.y, radius = static_cast<float>(size.width) / 2.0f;
    return std::hypot(dx, dy) <= radius;
  }
  if (btn_.hitShape == BUTTON_SHAPE_BOX) {
    // The picture decides when there is one; pageSize, which Init may take from the client keys,
    // counts only without a sprite.
    if (CEngSprite* sprite = TestedSprite(*anim, currentFrame)) return PixelHit(sprite, lx, ly);
    return px >= x && px <= x + static_cast<float>(pageSize.width) && py >= y &&
           py <= y + static_cast<float>(pageSize.height);
  }
  return false;
}

void CButton::Render() {
  CBaseGui::Render();
  const std::string& cursor = GetCursorName();
  if (btn_.updated && !cursor.empty() && btn_.state >= BUTTON_HOVER && btn_.state <= BUTTON_EXTRA) {
    gCursorSet.Select(gCursorSet.IndexOf(cursor));
  }
  // Uses up the mark left by Update, so drawing again without another update does not select the
  // cursor a second time.
  btn_.updated = false;
}

bool CButton::Swap(CAnimObject& other) {
  CBaseGui::Swap(other);
  CButton* o = dynamic_cast<CButton*>(&other);
  // An object of another kind has had only its base part swapped by now, and the result is still
  // true.
  if (!o || o == this) return true;
  std::swap(btn_, o->btn_);
  return true;
}

void CButton::ReadMouse(bool* over, bool* down, bool* up) const {
  const TGuiInput& input = GuiInput();
  *over = HitTest(input.mouseX, input.mouseY);
  *down = input.LeftPressed();
  *up = input.LeftReleased();
  // A refusal clears all three, so to Update the mouse looks away: a hovered button goes back to
  // normal, and so does a pressed one unless dragHold keeps it, since up is false too.
  if (!PlayHooks().AllowsButtonClick(this)) *over = *down = *up = false;
}

void CButton::Update(float dt) {
  // An event handler may let this button go; it lives until the update ends.
  CGuiManager::WalkGuard guard;
  CBaseGui::Update(dt);
  if (!btn_.interactive || !IsEnabled()) return;
  bool over = false, down = false, up = false;
  ReadMouse(&over, &down, &up);

  switch (btn_.state) {
    case BUTTON_NORMAL:
      if (!over) break;
      // Raised while the state is still 0, so a handler that asks GetState sees normal, not hover.
      RaiseEvent(GUI_MOUSE_OVER);
      SetState(BUTTON_HOVER);
      PlayOverSound();
      [[fallthrough]];  // entering and pressing in one frame presses
    case BUTTON_HOVER:
      if (!over) {
        SetAnimation(BUTTON_NORMAL);
        btn_.state = BUTTON_NORMAL;
        break;
      }
      if (down) {
        // Outlives the pressed state: press (2), slide off (0), come back (1) and release still
        // reaches Press, because the flag stays until Update sees the release.
        btn_.pressedDown = true;
        SetState(BUTTON_PRESSED);
        PlayPressSound();
        PlayHooks().RecordTutorialButtonClick(GetUniqueName());
        SceneClickFree = false;
      }
      // Both in one frame: a press and release within a frame still clicks.
      if (up && btn_.pressedDown) Press();
      break;
    case BUTTON_PRESSED:
      if (over && up) {
        Press();
      } else if (!over && !(btn_.dragHold && !up)) {
        // Without dragHold, leaving ends the pressed state at once; with it the button stays
        // pressed outside until the release. Neither raises an event.
        SetState(BUTTON_NORMAL);
      }
      break;
    // The mouse does not move a button out of states 3 and 4, but the lines after the switch still
    // run for them.
    default:
      break;
  }

  // Cleared after the switch, because the hover case needs the flag to turn this same release into
  // a click.
  if (up) btn_.pressedDown = false;
  if (over) MouseOverButton = true;
  btn_.updated = true;
}

bool CButton::Init() {
  CBaseGui::Init();
  // Set before the client keys are read, so each key replaces one side only: client_width 50 on a
  // button 80 by 30 gives 50 by 30.
  pageSize = size;
  const std::string subtype = GetProperty("subtype");
  if (subtype == "circle") btn_.hitShape = BUTTON_SHAPE_CIRCLE;
  if (subtype == "box") btn_.hitShape = BUTTON_SHAPE_BOX;
  if (GetProperty("subsubtype") == "pressed") btn_.pressedLook = 1;
  const std::string clientWidth = GetProperty("client_width");
  if (!clientWidth.empty()) pageSize.width = GuiTextToInt(clientWidth);
  const std::string clientHeight = GetProperty("client_height");
  if (!clientHeight.empty()) pageSize.height = GuiTextToInt(clientHeight);
  const std::string standart = GetProperty("standart");
  if (!standart.empty()) btn_.standart = GuiTextToInt(standart) != 0;
  const std::string special = GetProperty("special");
  if (!special.empty()) btn_.special = GuiTextToInt(special) != 0;
  // An empty text reads as 0, so this flag is reset where standart and special would keep their
  // value.
  btn_.firstFrameTest = GuiTextToInt(GetProperty("first_frame_test")) != 0;
  btn_.overSound = GetProperty("over_sound");
  btn_.pressSound = GetProperty("press_sound");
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
  // A button that stays enabled keeps its hover or press in progress; disabling twice just selects
  // state 4 again.
  if (was && enabled) return;
  SetState(enabled ? BUTTON_NORMAL : BUTTON_DISABLED);
}

bool CButton::IsLightVisible() {
  return btn_.state == BUTTON_NORMAL || (btn_.state == BUTTON_PRESSED && btn_.pressedLook != 0);
}

void CButton::Press() {
  // The handlers of event 0 may let the button go: it lives until the end.
  CGuiManager::WalkGuard guard;
  if (btn_.pressedLook == 0) {
    // The state changes before OnPress and the event, so a handler that disables the button leaves
    // it in state 4 and nothing here overwrites that.
    SetAnimation(BUTTON_HOVER);
    btn_.state = BUTTON_HOVER;
    // A button with its own press sound already played it when the mouse went down.
    if (btn_.pressSound.empty()) PlayGuiSound(kClickSound);
    OnPress(1);
  }
  RaiseEvent(GUI_CLICK);
  ClickedControlSet.insert(GetUniqueName());
  SceneClickFree = false;
}

void CButton::SetState(int state) {
  SetAnimation(state);
  btn_.state = state;
}

void CButton::PlayPressSound() { PlayGuiSound(btn_.pressSound); }

void CButton::PlayOverSound() { PlayGuiSound(btn_.overSound); }

void CButton::CopyFrom(const CButton& other) {
  if (&other == this) return;
  CBaseGui::CopyFrom(other);
  // The state and pressedDown are among these fields, so a copy of a pressed button is pressed
  // too.
  btn_ = other.btn_;
}
