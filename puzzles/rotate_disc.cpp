// The rotating discs: grabbed, turned, released onto a position.
#include "puzzles/rotate_disc.h"

#include "engine/core/eng.h"
#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "puzzles/turn_steps.h"
#include "schema/object_records.h"

namespace {

constexpr float kAtZero = 0.05f;  // radians: a disc this close to 0 counts as there

}  // namespace

// Update leaves the hint button at 4 while the puzzle is unsolved, so it is set back to 0 here and
// does not outlive the puzzle in that state.
CGameRotateDisc::~CGameRotateDisc() { SetHintButtonState(0); }

// held and hovered point into Objects(), so both are dropped before the load can refill that list.
bool CGameRotateDisc::LoadDescription(const char* path) {
  held = hovered = nullptr;
  drag_state = kIdle;
  const bool loaded = LoadDescriptionTimed(path);
  for (TSpriteStates& disc : Objects()) {
    if (disc.angles < 1)
      if (ENG* eng = GetEngine())
        eng->System_Log("Rotating discs %s: a disc with \"angles\" %d has one position a turn",
                        path ? path : "", disc.angles);
    // "first_angle" counts position steps, not degrees: a value of 3 starts the disc three steps
    // from zero.
    disc.angle = PositionStep(disc.angles) * static_cast<float>(disc.first_angle);
  }
  glide_speed = desc.coeff_swap == 0.0f ? 1.0f : desc.coeff_swap;
  return loaded;
}

std::string CGameRotateDisc::SaveState() { return SaveObjectAngles(*this); }

bool CGameRotateDisc::LoadState(const char* text) { return LoadObjectAngles(*this, text); }

// Rounds the number of steps, not the angle. With a step of 0.5 an angle of 1.2 is 2.4 steps and
// gives 1.0, while 1.25 is 2.5 steps and gives 1.5. The result is not wrapped: it can be negative
// or a full turn.
float CGameRotateDisc::NearestPosition(const TSpriteStates& disc) {
  const float step = PositionStep(disc.angles);
  return step * static_cast<float>(RoundAwayAtHalf(disc.angle / step));
}

// An index past the end also gives null. Such a disc can still be grabbed, because Update refuses
// only a negative "mutex", and it then turns alone.
TSpriteStates* CGameRotateDisc::LinkedDisc(const TSpriteStates& disc) {
  if (disc.mutex < 0 || static_cast<size_t>(disc.mutex) >= Objects().size()) return nullptr;
  return &Objects()[static_cast<size_t>(disc.mutex)];
}

void CGameRotateDisc::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    // Not even the hint button while input waits.
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    const engVector pointer = puzzle_input::Mouse();
    TSpriteStates* under = HitTestObject(pointer, nullptr);
    SetObjectCursor(under);
    // The hover is frozen during a turn, so the held disc keeps look 3 wherever the pointer goes.
    // hovered still names that disc afterwards, and the first gliding frame sets it back to 1 if
    // the pointer has left it.
    if (drag_state != kTurning) {
      if (hovered && hovered != under) SetObjectState(hovered, 1);
      hovered = under;
      if (under) SetObjectState(under, 2);
    }
    if (drag_state == kIdle) {
      if (under && under->mutex >= 0 && puzzle_input::LeftPressed()) {
        held = under;
        SetObjectState(held, 3);
        drag_state = kTurning;
        puzzle_input::PlayNamedUnlessPlaying(held->user_sound1);
      }
    } else if (drag_state == kTurning && held) {
      if (pointer.x != last_pointer.x || pointer.y != last_pointer.y) Turn(pointer);
      if (puzzle_input::LeftReleased()) {
        // The angle is wrapped before the target is taken from it, so the glide does not unwind
        // whole turns made during the drag.
        held->angle = NormalizeAngle(held->angle);
        Extra(static_cast<size_t>(held->objectIndex)).targetAngle = NearestPosition(*held);
        SetObjectState(held, 2);
        drag_state = kGliding;
      }
    } else if (drag_state == kGliding && held) {
      Glide(dt);
    }
    // Stored on idle frames too, so the first Turn after a press measures only the movement since
    // the previous frame.
    last_pointer = pointer;
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameRotateDisc::Turn(const engVector& pointer) {
  const float delta = PointerTurn(pointer, last_pointer, desc.Puzzle.field_data.position + held->position);
  held->angle += delta;
  const float nearest = NearestPosition(*held);
  if (nearest >= 0.0f && nearest < kAtZero) puzzle_input::PlayNamedUnlessPlaying(held->user_sound2);
  TurnLinked(delta);
  puzzle_input::PlayNamedUnlessPlaying(held->press_sound);
}

void CGameRotateDisc::Glide(float dt) {
  const float target = Extra(static_cast<size_t>(held->objectIndex)).targetAngle;
  float taken = 0.0f;
  // A false result ends the glide. Until then the distance really taken is passed on, so the
  // linked disc moves by the same amount as the held one.
  if (!StepToward(&held->angle, target, glide_speed * dt, &taken)) {
    bool allAtZero = true;
    for (TSpriteStates& disc : Objects()) {
      // Every disc is settled, not just the held one: a linked disc with another number of
      // positions may have stopped between two of its own.
      disc.angle = NormalizeAngle(NearestPosition(disc));
      allAtZero = allAtZero && disc.angle <= kAtZero;
    }
    drag_state = kIdle;
    held = nullptr;
    solved = allAtZero;
    return;
  }
  TurnLinked(taken);
}

void CGameRotateDisc::TurnLinked(float delta) {
  // The held disc's flag picks the direction, not the linked one's: a delta of 0.1 adds 0.1 or
  // takes it away. The linked disc's own "mutex" is not followed, so a turn reaches one disc
  // further at most.
  if (TSpriteStates* linked = LinkedDisc(*held)) linked->angle += held->accept_good_state ? delta : -delta;
}
