// CIterateGuiObject (type "IterateGuiObject"): a button the player picks up
// with a click, carries with the mouse and drops on the scene with a second
// click. Dropped on a scene object whose current state asks for it (by this
// control's unique name), it is handed to the game; in every case it then
// flies back home. A hidden one shows itself once the player's profile holds
// the resource of its unique name.
#pragma once

#include <memory>

#include "engine/helpers/vector.h"
#include "gui/button.h"

enum IterateCarryState : int {
  ITERATE_RESTING = 0,
  ITERATE_CARRIED = 1,
  ITERATE_FLYING_HOME = 2,
};

class CIterateGuiObject : public CButton {
 public:
  static constexpr float kDefaultFlySpeed = 5.0f;
  // The tolerance the drop test passes to the sprite overlap test.
  static constexpr int kDropOverlapValue = 20;

  CIterateGuiObject() = default;
  ~CIterateGuiObject() override = default;

  // The button; while carried no cursor is drawn.
  void Render() override;
  bool Swap(CAnimObject& other) override;
  void Update(float dt) override;
  // The button's keys, the home position and "coef_fly".
  bool Init() override;
  std::unique_ptr<CBaseGui> Clone() override;
  void SetEnabled(bool enabled) override { CButton::SetEnabled(enabled); }
  // The button's step; a hidden object shows itself (and is enabled) once
  // the profile holds its resource.
  void Animate(float dt) override;

  int GetCarryState() const { return carry_.carryState; }
  engVector GetHomePosition() const { return carry_.home; }
  engVector GetDropPosition() const { return carry_.dropPosition; }
  float GetFlySpeed() const { return carry_.flySpeed; }

  void CopyFrom(const CIterateGuiObject& other);

 private:
  // The drop test over the scene objects of the game the drop goes to.
  void TryDrop();

  // What a copy (and a swap) carries, in one piece, so that none of it
  // can be left out.
  struct Fields {
    engVector grabOffset;
    engVector home;
    engVector dropPosition;
    float flySpeed = kDefaultFlySpeed;
    int carryState = ITERATE_RESTING;
  };
  Fields carry_;
};
