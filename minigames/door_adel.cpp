// The rotating door parts: turned by dragging, exchanged by two clicks.
#include "minigames/door_adel.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/helpers/grid_vector.h"
#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"

namespace {
// Update runs a small state machine over the parts. A press moves it from idle to turning, where
// the part follows the pointer around its centre. The release either ends a turn, stores a pick,
// or, on the second pick, starts the exchange, which steps both angles until they reach their
// targets. Angles are held in radians and compared in degrees, and the solved test runs when a
// turn, a first pick or an exchange ends.
constexpr float kPi = 3.1415927f;

engVector Turned(const engVector& v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return engVector(v.x * c - v.y * s, v.x * s + v.y * c);
}
}  // namespace

CDoorAdel::~CDoorAdel() { SetHintButtonState(0); }

bool CDoorAdel::LoadDescription(const char* path) {
  grabbed = first_pick = second_pick = nullptr;
  mode = kIdle;
  if (!CTemplateMiniGame::LoadDescription(path)) return false;
  // The description gives degrees, while the parts turn in radians.
  for (TSpriteStates& object : Objects())
    if (object.mutex == 0) object.angle = static_cast<float>(object.first_angle) * kPi / 180.0f;
  if (desc.points.empty())
    if (ENG* eng = GetEngine())
      eng->System_Log("Door parts %s: no \"points\" (the tolerance); the puzzle cannot be solved", path);
  return true;
}

TSpriteStates* CDoorAdel::PickPart(const engVector& point) {
  // Goes from last to first, so of overlapping parts the later one in the list is taken.
  for (size_t k = Objects().size(); k-- > 0;) {
    TSpriteStates& object = Objects()[k];
    if (object.mutex == 0 && PixelHitTurned(HitSprite(&object), object, point)) return &object;
  }
  return nullptr;
}

bool CDoorAdel::AllPartsInPlace() {
  if (desc.points.empty()) return false;
  // Both values are added to the wanted angle, so x has to be negative to allow any slack below
  // it.
  const engVector tolerance = desc.points[0];
  for (const TSpriteStates& object : Objects()) {
    if (object.mutex != 0) continue;
    const int a = static_cast<int>(object.angle * 180.0f / kPi);
    int low = static_cast<int>(static_cast<float>(object.angles) + tolerance.x);
    int high = static_cast<int>(static_cast<float>(object.angles) + tolerance.y);
    // Just below a full turn the window may straddle zero, so its ends are lifted by 360. With
    // "angles" 0 and a tolerance of (-5, 5), a part at 357.5 degrees gives a = 357 and a window of
    // 355 to 365, and passes; at 3 degrees the plain window of -5 to 5 applies.
    if (a >= 271 && a <= 359) {
      if (low < 0) low += 360;
      if (high >= 0 && high <= 89) high += 360;
    }
    if (a < low || a > high) return false;
  }
  return true;
}

void CDoorAdel::Update(float dt) {
  if (!GamePaused) {
    const bool held = puzzle_input::LeftHeld();
    mouse_pos = puzzle_input::Mouse();
    const engVector origin = desc.Puzzle.field_data.position;
    TSpriteStates* part = PickPart(mouse_pos);
    SetObjectCursor(part);
    if (mode == kIdle) {
      if (held && part) {
        grabbed = part;
        mode = kTurning;
        grab_offset = mouse_pos - part->position - origin;
        // Kept to tell a click from a turn at the release.
        start_angle = part->angle;
      }
    } else if (mode == kTurning && grabbed) {
      TSpriteStates& turning = *grabbed;
      if (VectorDiffers(mouse_pos, prev_mouse_pos)) {
        const float turn = PointerTurn(mouse_pos, prev_mouse_pos, origin + turning.position);
        turn_step = std::fabs(turn);
        turning.angle += turn;
        // The grab point turns with the part and the pointer is set back onto it, so the pointer
        // travels on a circle around the centre at the distance where it was grabbed.
        grab_offset = Turned(grab_offset, turn);
        engVector at = origin + turning.position + grab_offset;
        at = engVector(std::trunc(at.x), std::trunc(at.y));
        SetGameMousePos(&at.x, &at.y);
      }
      if (puzzle_input::LeftReleased()) {
        bool exchanging = false;
        // An untouched angle is exactly equal, so the plain comparison works. Any real turn also
        // drops a pick made earlier.
        if (turning.angle != start_angle) {
          first_pick = second_pick = nullptr;
        } else if (!first_pick) {
          first_pick = grabbed;
        } else if (!second_pick) {
          second_pick = grabbed;
          mode = kExchanging;
          grab_offset = engVector(0.0f, 0.0f);
          grabbed = nullptr;
          // Both targets are stored before the animation starts, since each angle changes during
          // it. With angles 1.0 and 2.5 the first part heads for 2.5 and the second for 1.0.
          Extra(static_cast<size_t>(first_pick->objectIndex)).exchangeAngle = second_pick->angle;
          Extra(static_cast<size_t>(second_pick->objectIndex)).exchangeAngle = first_pick->angle;
          exchanging = true;
        }
        // An exchange that has just begun must skip this block, which would set the mode back to
        // idle. The angle is normalized before the test because AllPartsInPlace handles only one
        // turn's worth of degrees.
        if (!exchanging) {
          turning.angle = NormalizeAngle(turning.angle);
          mode = kIdle;
          solved = AllPartsInPlace();
          grab_offset = engVector(0.0f, 0.0f);
          grabbed = nullptr;
        }
      }
    } else if (mode == kExchanging) {
      // A "coeff_swap" of 0 stands for 3 radians a second; at a dt of 0.02 that is a step of 0.06.
      const float speed = (desc.coeff_swap == 0.0f ? 3.0f : desc.coeff_swap) * dt;
      if (!first_pick || !second_pick || first_pick == second_pick) {
        first_pick = second_pick = nullptr;
        mode = kIdle;
      } else {
        const float firstTarget = Extra(static_cast<size_t>(first_pick->objectIndex)).exchangeAngle;
        const float secondTarget = Extra(static_cast<size_t>(second_pick->objectIndex)).exchangeAngle;
        float by = 0.0f;
        // Two separate calls, not one joined condition, so that both parts step in every frame
        // even when one has already arrived.
        const bool firstMoving = StepToward(&first_pick->angle, firstTarget, speed, &by);
        const bool secondMoving = StepToward(&second_pick->angle, secondTarget, speed, &by);
        if (!firstMoving && !secondMoving) {
          // Puts the exact targets in place, so repeated exchanges gather no rounding error.
          first_pick->angle = firstTarget;
          second_pick->angle = secondTarget;
          mode = kIdle;
          first_pick = second_pick = nullptr;
          solved = AllPartsInPlace();
        }
      }
    }
  }
  prev_mouse_pos = mouse_pos;
  SetHintButtonState(solved ? 0 : 4);
}

std::string CDoorAdel::SaveState() { return SaveObjectAngles(*this); }

bool CDoorAdel::LoadState(const char* text) { return LoadObjectAngles(*this, text); }
