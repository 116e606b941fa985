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
#include "services/world_hooks.h"

bool CIterateGuiObject::Init() {
  CButton::Init();
  home_ = engVector(x, y);
  const std::string speed = GetProperty("coef_fly");
  if (!speed.empty()) flySpeed_ = GuiTextToFloat(speed);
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
  grabOffset_ = other.grabOffset_;
  home_ = other.home_;
  dropPosition_ = other.dropPosition_;
  flySpeed_ = other.flySpeed_;
  carryState_ = other.carryState_;
}

bool CIterateGuiObject::Swap(CAnimObject& other) {
  CButton::Swap(other);
  auto* o = dynamic_cast<CIterateGuiObject*>(&other);
  if (!o || o == this) return true;
  std::swap(grabOffset_, o->grabOffset_);
  std::swap(home_, o->home_);
  std::swap(dropPosition_, o->dropPosition_);
  std::swap(flySpeed_, o->flySpeed_);
  std::swap(carryState_, o->carryState_);
  return true;
}

void CIterateGuiObject::Update(float dt) {
  CGuiManager::WalkGuard guard;
  CButton::Update(dt);
  const TGuiInput& input = GuiInput();
  const float mx = input.mouseX, my = input.mouseY;
  switch (carryState_) {
    case ITERATE_RESTING:
      if (GetState() == BUTTON_PRESSED) {
        carryState_ = ITERATE_CARRIED;
        grabOffset_ = engVector(mx - x, my - y);
      }
      break;
    case ITERATE_CARRIED: {
      MoveTo(mx - grabOffset_.x, my - grabOffset_.y);
      if (input.LeftPressed()) {
        dropPosition_ = engVector(x, y);
        carryState_ = ITERATE_FLYING_HOME;
        TryDrop();
      }
      break;
    }
    case ITERATE_FLYING_HOME: {
      engVector position(x, y);
      const bool moving = MoveTowards(&position, &home_, flySpeed_);
      MoveTo(position.x, position.y);
      if (!moving) {
        SetState(BUTTON_NORMAL);
        carryState_ = ITERATE_RESTING;
      }
      break;
    }
    default:
      break;
  }
}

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
  if (carryState_ == ITERATE_CARRIED) gCursorSet.Select(-1);
}

void CIterateGuiObject::Animate(float dt) {
  CButton::Animate(dt);
  if (!IsVisible() && WorldHooks().GetResourceCount(GetUniqueName()) != 0) {
    SetVisible(true);
    SetEnabled(true);
  }
}
