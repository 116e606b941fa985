// The height sliders: the drag within each range and the judged release.
#include "puzzles/height_control.h"

#include <algorithm>

#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

bool CHeightControlGame::IsAtTarget(const TSpriteStates* object) {
  // Strictly nearer than "min_length", so a zero there can never be met.
  return object && (object->position - object->need_position).Length() < object->min_length;
}

bool CHeightControlGame::AllAtTarget() {
  return std::all_of(Objects().begin(), Objects().end(), [](const TSpriteStates& o) { return IsAtTarget(&o); });
}

void CHeightControlGame::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    // The hint button keeps its state while input waits.
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    const engVector pointer = puzzle_input::Mouse();
    TSpriteStates* under = HitTestObject(pointer, nullptr);
    SetObjectCursor(under);
    // An object with the done look (3) fails both tests and keeps it while the pointer comes and
    // goes; the others switch between 1 and 2.
    if (under && under->spriteIndex < kHovered) SetObjectState(under, kHovered);
    if (hovered && hovered != under && hovered->spriteIndex < kAtTarget) SetObjectState(hovered, kNormal);
    hovered = under;

    if (drag_state == kIdle && puzzle_input::LeftPressed() && under) {
      held = under;
      drag_state = kDragging;
      // Taken at the press, so the drag branch below, which runs in this same update, moves the
      // object by 0.
      last_pointer = pointer;
    }
    if (drag_state == kDragging) {
      if (held) {
        const float y = held->position.y + pointer.y - last_pointer.y;
        puzzle_input::PlayNamed(held->user_sound1);
        // A step out of the range is refused, but the reference moves on.
        if (held->min_height < y && y < held->max_height) held->position.y = y;
        // In a range of 100 to 300, an object at 290 refuses a pointer step of +20; moving back by
        // 20 then brings it to 270, not 290.
        last_pointer = pointer;
      }
      if (puzzle_input::LeftReleased()) drag_state = kReleased;
    } else if (drag_state == kReleased) {
      if (IsAtTarget(held)) {
        puzzle_input::PlayNamed(held->user_sound2);
        SetObjectState(held, kAtTarget);
      } else {
        SetObjectState(held, kNormal);
      }
      held = nullptr;
      drag_state = kIdle;
      // Worked out after a release only, so passing over the target during a drag does not solve
      // the puzzle.
      solved = AllAtTarget();
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

std::string CHeightControlGame::SaveState() { return SaveObjectPositions(*this); }

bool CHeightControlGame::LoadState(const char* text) {
  if (!LoadObjectPositions(*this, text)) return false;
  // The looks come after the positions, which IsAtTarget reads.
  for (TSpriteStates& o : Objects()) SetObjectState(&o, IsAtTarget(&o) ? kAtTarget : kNormal);
  return true;
}
