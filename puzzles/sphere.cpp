// The sphere segments: a step per press, read on the release.
#include "puzzles/sphere.h"

#include <cmath>

#include "engine/core/eng.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "puzzles/turn_steps.h"
#include "schema/object_records.h"

namespace {

constexpr float kPi = 3.1415927f;

}  // namespace

bool CSphere::LoadDescription(const char* path) {
  hovered = nullptr;
  step = 0.0f;
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // The cut makes 30 degrees, 0.5235988 radians, a step of 0.523. Without points the step stays at
  // the 0 set above.
  if (!desc.points.empty()) step = std::trunc(desc.points[0].x * kPi / 180.0f * 1000.0f) / 1000.0f;
  if (step == 0.0f && loaded)
    if (ENG* eng = GetEngine())
      eng->System_Log("Sphere %s: no turning step (\"points\"[0].x); the sphere can never be solved", path);
  for (TSpriteStates& segment : Objects()) segment.angle = segment.rotate * kPi / 180.0f;
  return loaded;
}

std::string CSphere::SaveState() { return SaveObjectAngles(*this); }

bool CSphere::LoadState(const char* text) { return LoadObjectAngles(*this, text); }

TSpriteStates* CSphere::SegmentAt(const engVector& point) {
  for (TSpriteStates& segment : Objects())
    if (CEngSprite* sprite = HitSprite(&segment))
      if (PixelHitTurned(sprite, segment, point)) return &segment;
  return nullptr;
}

int CSphere::Degrees(const TSpriteStates& segment) const {
  // Counting steps absorbs the cut in the step: with 30 degrees, twelve presses give 6.276
  // radians, which rounds to 12 steps, then 360, then 0. The caller must make sure that "points"
  // is not empty and the step is not 0.
  int degrees = static_cast<int>(desc.points[0].x) * RoundUpAtHalf(segment.angle / step);
  if (degrees >= 360) degrees -= 360;
  return degrees;
}

bool CSphere::AllAtNeededAngles() const {
  // Degrees reads the first point and divides by the step, so both are checked before the loop.
  if (desc.points.empty() || step == 0.0f) return false;
  for (const TSpriteStates& segment : desc.Sprites_Desc_States)
    if (Degrees(segment) != segment.need_state) return false;
  return true;
}

void CSphere::Update(float /*dt*/) {
  if (puzzle_input::ModalDialogOpen()) return;
  TSpriteStates* under = SegmentAt(puzzle_input::Mouse());
  SetObjectCursor(under);
  if (hovered && hovered != under) SetObjectState(hovered, 1);
  hovered = under;
  if (under) {
    SetObjectState(under, 2);
    if (puzzle_input::LeftPressed() && under->mutex < 100) {
      under->angle += step;
      // Keeps the angle below a full turn, which is why Degrees needs to take away 360 only once.
      if (under->angle >= kFullTurn) under->angle -= kFullTurn;
      puzzle_input::PlayNamed(under->user_sound1);
    }
  }
  // Any release rereads all segments, wherever the pointer is, so solved can also go back to
  // false.
  if (puzzle_input::LeftReleased()) solved = AllAtNeededAngles();
}
