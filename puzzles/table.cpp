// The table: the grab, the item's steps on the surface, the pinned pointer,
// the obstacles and the target.
#include "puzzles/table.h"

#include <cmath>

#include "engine/helpers/grid_vector.h"
#include "minigames/template_puzzle_input.h"

// Where several objects share mutex 0 or 1, the last one is used. Either pointer may stay null;
// the log line tells of it, and the code below tests for it before moving the item.
bool CTable::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  surface = LastWithMutex(0);
  item = LastWithMutex(1);
  if (surface) surface->visible = false;
  state = kIdle;
  const std::string file = path ? path : "";
  if (!surface || !item)
    puzzle_input::Log("Table " + file + ": no " + (surface ? "item (mutex 1)" : "surface (mutex 0)") +
                      "; the item cannot move");
  if (desc.points.size() < 2)
    puzzle_input::Log("Table " + file + ": the target takes two points; the puzzle cannot be solved");
  return loaded;
}

engVector CTable::StartOf(const TSpriteStates& object) {
  return Extra(static_cast<size_t>(object.objectIndex)).referencePosition;
}

// The rectangle includes its lower bounds but not its upper ones, so points 0 and 1 must be the
// smaller and the larger corner. For (100, 50) and (200, 150), an item at (100, 50) is inside and
// one at x = 200 is not. The points are compared with the item's position without the field's
// origin.
bool CTable::SolveTest() {
  if (!item || desc.points.size() < 2) return false;
  const engVector& from = desc.points[0];
  const engVector& to = desc.points[1];
  const engVector& at = item->position;
  if (!(at.x >= from.x && at.x < to.x && at.y >= from.y && at.y < to.y)) return false;
  if (desc.type_no_demo)
    for (const TSpriteStates& object : Objects())
      if (object.mutex == 2 && object.visible) return false;
  return true;
}

// Called with an item present. The order matters: the step is first tested on the surface, then
// rounded, then the pointer is pinned, and only the final place is tested against the obstacles
// and the target.
void CTable::StepItem(const engVector& delta) {
  const engVector origin = desc.Puzzle.field_data.position;
  // The surface and the obstacles are tested where the item is drawn.
  if (surface && HitTestObject(origin + item->position + delta, surface)) item->position += delta;
  // Cuts toward zero, so 12.7 becomes 12 and -3.5 becomes -3. This and the pinning also happen
  // when the surface refused the step, which pulls the pointer back to the item.
  item->position = engVector(std::trunc(item->position.x), std::trunc(item->position.y));
  pointer = item->position + grab_offset;
  puzzle_input::PinPointer(pointer);
  for (TSpriteStates& object : Objects()) {
    if (object.mutex != 2 || !HitTestObject(origin + item->position, &object)) continue;
    if (desc.type_no_demo)
      object.visible = false;
    else
      item->position = StartOf(*item);
    break;
  }
  // Judged anew after each step, so leaving the rectangle takes the solve back.
  solved = SolveTest();
  puzzle_input::PlayNamed(item->user_sound1);
}

void CTable::Update(float /*dt*/) {
  if (puzzle_input::ModalDialogOpen()) return;
  pointer = puzzle_input::Mouse();
  const engVector delta = pointer - last_pointer;
  TSpriteStates* under = HitTestObject(pointer, nullptr);
  if (under && under == item) SetObjectCursor(item);
  const bool held = puzzle_input::LeftHeld();

  // Tests for a button that is down, not for a fresh press, so coming over the item with the
  // button already held grabs it too.
  if (state == kIdle && held && under) {
    if (under == item) {
      state = kDragging;
      grab_offset = pointer - item->position;
      // Look 2 exists only with at least three pictures.
      if (item->statesImages.size() >= 3) SetObjectState(item, 2);
    } else if (under->mutex == 3 && item) {
      item->position = StartOf(*item);
    }
  }
  if (state == kDragging) {
    gameCursorIndex = -1;
    puzzle_input::SelectCursor(-1);
    const float moved = VectorLength(delta);
    // A longer move is dropped, not shortened. With the default limit of 10, a move of (6, 7),
    // about 9.2 long, is followed, while (6, 8), exactly 10, is not.
    if (item && moved > 0.0f && moved < StepLimit()) StepItem(delta);
    if (puzzle_input::LeftReleased()) {
      gameCursorIndex = 0;
      puzzle_input::SelectCursor(0);
      SetObjectState(item, 1);
      state = kIdle;
    }
  }
  // After a step this is the pinned place, so the next move is measured from the item and not from
  // where the hand had gone.
  last_pointer = pointer;
}
