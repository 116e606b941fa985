// The lock gate: a step per press, the targets read on the release.
#include "puzzles/lock_gate.h"

#include <cmath>

#include "engine/core/eng.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

namespace {

// Turns discs by clicks and tests them against the targets. Update alternates click_state between
// press and release: a press adds one step to the disc DiscAt finds, and the next release has
// ReadsTargets compare the angles, as Degrees reads them, with the description's first point. A
// held button therefore turns a disc by one step only, and a press that misses the discs leaves
// the state unchanged.
bool IsDisc(const TSpriteStates& object) { return object.mutex == 1 || object.mutex == 2; }

}  // namespace

bool CLockGate::LoadDescription(const char* path) {
  click_state = kWaitingForPress;
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  if (loaded && desc.points.empty())
    if (ENG* eng = GetEngine())
      eng->System_Log("Lock gate %s: no \"points\" entry (the discs' targets); the lock never opens", path);
  return loaded;
}

std::string CLockGate::SaveState() { return SaveObjectPositions(*this); }

bool CLockGate::LoadState(const char* text) { return LoadObjectPositions(*this, text); }

TSpriteStates* CLockGate::DiscAt(const engVector& point) {
  for (TSpriteStates& object : Objects())
    if (IsDisc(object) && !object.statesImages.empty() &&
        PixelHitTurned(object.statesImages[0], object, point))
      return &object;
  return nullptr;
}

int CLockGate::Degrees(float angle) {
  // One rounding to float, after the quotient in double: in float the fifth
  // step would read 226 degrees.
  const float quotient = static_cast<float>(static_cast<double>(angle) * 180.0 / static_cast<double>(3.14f));
  // Rounding up lifts an angle a hair below a whole degree onto it: one step reads 45, and
  // 6.2799997 gives 360, which wraps to 0 below.
  int degrees = static_cast<int>(std::ceil(quotient));
  if (degrees >= 360) degrees -= 360;
  return degrees;
}

bool CLockGate::ReadsTargets() {
  const TSpriteStates* first = nullptr;
  const TSpriteStates* second = nullptr;
  for (const TSpriteStates& object : Objects()) {
    if (object.mutex == 1) first = &object;
    if (object.mutex == 2) second = &object;
  }
  if (desc.points.empty() || !first || !second) return false;
  const engVector targets = desc.points[0];
  // The modulo makes quarter turns equal: 45, 135, 225 and 315 degrees all meet a target of 45.
  // Fractions of the target are cut off.
  return Degrees(first->angle) % 90 == static_cast<int>(targets.x) &&
         Degrees(second->angle) % 90 == static_cast<int>(targets.y);
}

void CLockGate::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  const engVector mouse = puzzle_input::Mouse();
  SetObjectCursor(HitTestObject(mouse, nullptr));
  if (click_state == kWaitingForPress) {
    if (!puzzle_input::LeftPressed()) return;
    TSpriteStates* disc = DiscAt(mouse);
    if (!disc) return;
    disc->angle += step;
    // The limit is eight steps unrounded: the eighth step (6.2799997) stays
    // just below it and reads 0.
    if (static_cast<double>(disc->angle) >= static_cast<double>(step) * 8.0)
      disc->angle = static_cast<float>(static_cast<double>(disc->angle) - static_cast<double>(step) * 8.0);
    click_state = kWaitingForRelease;
  } else if (puzzle_input::LeftReleased()) {
    click_state = kWaitingForPress;
    // Assigned afresh on each release that follows a turn, so the answer is that of the present
    // angles.
    solved = ReadsTargets();
  }
}
