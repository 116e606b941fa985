// The iterating object: pick-up, carrying, the drop test over the scene
// objects, the flight home and showing itself for the profile's resource.
#include "gui/iterate_gui_object.h"

#include <utility>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/detail/text_number.h"
#include "gui/gui_manager.h"
#include "schema/object_records.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/world_hooks.h"

// Home is taken from x and y after the button's own Init, so the control must have its place by
// then. Without "coef_fly" the default speed stays.
bool CIterateGuiObject::Init() {
  CButton::Init();
  carry_.home = engVector(x, y);
  const std::string speed = GetProperty("coef_fly");
  if (!speed.empty()) carry_.flySpeed = GuiTextToFloat(speed);
  return true;
}

std::unique_ptr<CBaseGui> CIterateGuiObject::Clone() {
  auto copy = std::make_unique<CIterateGuiObject>();
  copy->CopyFrom(*this);
  return copy;
}

void CIterateGuiObject::CopyFrom(const CIterateGuiObject& other) {
  if (&other == this) return;
  CButton::CopyFrom(other);
  carry_ = other.carry_;
}

bool CIterateGuiObject::Swap(CAnimObject& other) {
  CButton::Swap(other);
  // With a control of another type only the button part has been exchanged, and the carry fields
  // stay.
  auto* o = dynamic_cast<CIterateGuiObject*>(&other);
  if (!o || o == this) return true;
  std::swap(carry_, o->carry_);
  return true;
}

void CIterateGuiObject::Update(float dt) {
  CGuiManager::WalkGuard guard;
  CButton::Update(dt);
  const TGuiInput& input = GuiInput();
  const float mx = input.mouseX, my = input.mouseY;
  switch (carry_.carryState) {
    case ITERATE_RESTING:
      // The grab offset keeps the gripped point under the mouse: mouse 110 and control 100 give
      // 10, so a mouse at 150 puts the control at 140.
      if (GetState() == BUTTON_PRESSED) {
        carry_.carryState = ITERATE_CARRIED;
        carry_.grabOffset = engVector(mx - x, my - y);
      }
      break;
    case ITERATE_CARRIED: {
      MoveTo(mx - carry_.grabOffset.x, my - carry_.grabOffset.y);
      // The press that picked the object up cannot drop it, since this case is first reached in a
      // later update.
      if (input.LeftPressed()) {
        carry_.dropPosition = engVector(x, y);
        // Set before TryDrop, so the game already finds the object flying home, and a refused drop
        // needs no further handling.
        carry_.carryState = ITERATE_FLYING_HOME;
        TryDrop();
      }
      break;
    }
    case ITERATE_FLYING_HOME: {
      engVector position(x, y);
      const bool moving = MoveTowards(&position, &carry_.home, carry_.flySpeed);
      MoveTo(position.x, position.y);
      if (!moving) {
        // The button state is cleared only on arrival. If it were still pressed while resting, the
        // next update would pick the object up again.
        SetState(BUTTON_NORMAL);
        carry_.carryState = ITERATE_RESTING;
      }
      break;
    }
    default:
      break;
  }
}

// The first object that asks for this control and overlaps its picture takes the drop. The walk
// ends there, so one drop is never handed over twice.
void CIterateGuiObject::TryDrop() {
  IWorldHooks& world = WorldHooks();
  CBaseGame* game = world.GetDropGame();
  CEngSprite* sprite = GetCurrentSprite();
  if (!game || !sprite) return;
  for (const TWorldSceneObject& object : world.GetSceneObjects(game)) {
    if (!object.state || object.state->iterate_gui_item != GetUniqueName() || !object.inventorySprite)
      continue;
    if (!SpritesOverlap(object.inventorySprite, object.x, object.y, sprite, x, y, kDropOverlapValue, 0,
                        nullptr, false))
      continue;
    world.AcceptIterateDrop(game, object.object);
    return;
  }
}

void CIterateGuiObject::Render() {
  CButton::Render();
  if (carry_.carryState == ITERATE_CARRIED) gCursorSet.Select(-1);
}

void CIterateGuiObject::Animate(float dt) {
  CButton::Animate(dt);
  // This works one way: a count that falls back to 0 does not hide the object.
  if (!IsVisible() && GetProfileService().GetResourceCount(GetUniqueName()) != 0) {
    SetVisible(true);
    SetEnabled(true);
  }
}
