// The lift: its roles, the drag along one axis inside the shaft, the drop
// and the load's fall.
#include "puzzles/lift.h"

#include <cmath>

#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "minigames/template_puzzle_input.h"

namespace {

// A lift is dragged through a shaft whose pictures define where it may go, carrying a load up with
// it. Update turns pointer movement into a step, Candidate reduces the step to one axis, and Drag
// accepts or refuses it through InShaft. Leaving the hold zone sends the lift back to its start
// and sets the load falling, during which Update ignores the pointer. While the lift is held the
// pointer is pinned to it, so each frame's movement is measured from the lift. Vertical positions
// grow downwards.
constexpr double kTwoPi = 6.2831854820251465;
constexpr double kEighth = 0.7853981852531433;
constexpr size_t kLooks = 3;  // shown, then area and hold zone (shaft) or normal and dragged (lift)

float ClampStep(float component) {
  // The whole part is compared, so a component less than one unit beyond the limit passes
  // unchanged.
  const int whole = static_cast<int>(component);
  if (whole > CLift::kMaxStep) return static_cast<float>(CLift::kMaxStep);
  if (whole < -CLift::kMaxStep) return static_cast<float>(-CLift::kMaxStep);
  return component;
}

}  // namespace

bool CLift::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  load = LastWithMutex(1);
  shaft = LastWithMutex(2);
  lift = LastWithMutex(3);
  dragged = nullptr;
  drag_state = kIdle;
  const std::string file = path ? path : "";
  if (!shaft || !lift) {
    active = false;
    puzzle_input::Log("Lift " + file + ": no " + (shaft ? "lift (mutex 3)" : "shaft (mutex 2)") +
                      "; the puzzle stays still");
  } else if (shaft->statesImages.size() < kLooks || lift->statesImages.size() < kLooks) {
    active = false;
    puzzle_input::Log("Lift " + file + ": the " + (shaft->statesImages.size() < kLooks ? "shaft" : "lift") +
                      " has fewer than three pictures; the puzzle stays still");
  }
  return loaded;
}

// Adding one eighth and halving centres each quarter turn on an axis: right 0, down 1, left 2, up
// 3, while the last eighth gives 4 and falls to the default, right again. A clamped step of (3,
// -4) has an angle of about 5.36, or 6.82 eighths; (6.82 + 1) * 0.5 is 3.91, so direction 3 moves
// it up by 4 and drops the 3.
engVector CLift::Candidate(const engVector& from, engVector delta) {
  delta.x = ClampStep(delta.x);
  delta.y = ClampStep(delta.y);
  float a = std::atan2(delta.y, delta.x);
  if (a < 0.0f) a = static_cast<float>(a + kTwoPi);
  const int direction = static_cast<int>((a / kEighth + 1.0) * 0.5);
  engVector to = from;
  switch (direction) {
    case 1:
      to.y += std::fabs(delta.y);
      break;  // down
    case 2:
      to.x -= std::fabs(delta.x);
      break;  // left
    case 3:
      to.y -= std::fabs(delta.y);
      break;  // up
    default:
      to.x += std::fabs(delta.x);
      break;
  }
  return to;
}

bool CLift::InShaft(const engVector& point, size_t entry) const {
  if (!shaft || entry >= shaft->statesImages.size()) return false;
  CEngSprite* picture = shaft->statesImages[entry];
  if (!picture) return false;
  // Converts to the picture's own coordinates through its hot spot: with the shaft at (300, 200)
  // and a hot spot of (50, 100), the point (310, 180) becomes (60, 80).
  engVector local(point.x - shaft->position.x + picture->hotX, point.y - shaft->position.y + picture->hotY);
  return SpritePixelHit(picture, &local, 1.0f, 0.0f, false);
}

void CLift::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  if (!active) return;

  if (falling && load) {
    const engVector rest = Extra(static_cast<size_t>(load->objectIndex)).restoredPosition;
    if (rest.y < load->position.y) {
      // Back at its start it comes to rest one last step further down.
      load->position = rest;
      load->position.y += kRestBelow;
      falling = false;
    } else {
      load->position.y += kFallSpeed * dt;
    }
    return;
  }

  const engVector pointer = puzzle_input::Mouse();
  SetObjectCursor(HitTestObject(pointer, nullptr));
  const engVector delta = pointer - last_pointer;
  // Tests for a held button rather than a new press, so sliding onto the lift with the button down
  // also grabs it.
  if (drag_state == kIdle && puzzle_input::LeftHeld()) {
    TSpriteStates* under = HitTestObject(pointer, nullptr);
    if (under && under->mutex == 3) {
      dragged = under;
      drag_state = kDragging;
    }
  }
  // A release counts only in a frame in which the pointer moved.
  if (drag_state == kDragging && dragged && shaft && (delta.x != 0.0f || delta.y != 0.0f)) {
    Drag(delta);
    // Drag may already have let go of the lift, and Release needs one to work on.
    if (puzzle_input::LeftReleased() && dragged) Release();
  }

  if (!dragged) {
    last_pointer = pointer;
    return;
  }
  const engVector origin = desc.Puzzle.field_data.position;
  // Whole pixels, so that the pinned pointer and last_pointer agree and no fraction is read as
  // movement in the next frame.
  const engVector pin(std::trunc(origin.x + dragged->position.x), std::trunc(origin.y + dragged->position.y));
  last_pointer = pin;
  gameCursorIndex = -1;
  puzzle_input::SelectCursor(-1);
  SetObjectState(dragged, 2);
  puzzle_input::PinPointer(pin);
  // Height is gained as y falls, so the goal is reached once the lift is above min_height, and
  // only while it is still held.
  if (dragged->position.y < dragged->min_height) solved = true;
}

void CLift::Drag(const engVector& delta) {
  const engVector to = Candidate(dragged->position, delta);
  // A step that would leave the travel area is refused whole, not shortened to its edge.
  if (!InShaft(to, 1)) return;
  dragged->position = to;
  // The load follows in height only and keeps its own x.
  if (load) load->position.y = to.y;
  if (InShaft(to, 2)) {
    puzzle_input::PlayNamed(dragged->user_sound1);
    return;
  }
  // Out of the hold zone: the lift drops back and the load falls.
  puzzle_input::PlayNamed(dragged->user_sound2);
  // The load falls from the height it has reached, while the lift returns to its start at once.
  falling = true;
  dragged->position = Extra(static_cast<size_t>(dragged->objectIndex)).restoredPosition;
  Release();
}

// Expects a dragged lift, and changes its look before the pointer to it is cleared.
void CLift::Release() {
  SetObjectState(dragged, 1);
  dragged = nullptr;
  drag_state = kIdle;
}
