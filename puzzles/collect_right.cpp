// The collect-right puzzle: choosing, the exchange and the drawn glide.
#include "puzzles/collect_right.h"

#include <utility>

#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

// Keeps an element's real position apart from the point it is drawn at. Exchange swaps the
// positions in one step, while the drawn points, found through the element's index in Objects(),
// catch up frame by frame in Update's gliding state. Clicks made during a glide choose nothing.
engVector& CCollectRightGame::DrawnPoint(const TSpriteStates& element) {
  return Extra(static_cast<size_t>(&element - Objects().data())).referencePosition;
}

void CCollectRightGame::Exchange(TSpriteStates& a, TSpriteStates& b) {
  first = &a;
  second = &b;
  std::swap(a.position, b.position);
}

void CCollectRightGame::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  const bool heldNow = puzzle_input::LeftHeld();
  const engVector mouse = puzzle_input::Mouse();
  const bool press = heldNow && !was_held;
  switch (state) {
    case kIdle:
      if (!press) break;
      held = HitTestObject(mouse, nullptr);
      if (held) {
        pick_point = mouse;
        state = kChosen;
      }
      break;
    case kChosen: {
      if (!press) break;
      TSpriteStates* other = HitTestObject(mouse, nullptr);
      if (other && held && other != held) {
        Exchange(*held, *other);
        state = kGliding;
      } else {
        // A second click on the same element ends here too, so it also drops the choice.
        state = kIdle;
      }
      held = nullptr;
      break;
    }
    case kGliding:
      if (!first || !second) {
        state = kIdle;
        break;
      }
      {
        // Both moves are made before either result is tested; joined in one condition, the second
        // element could wait for the first.
        const bool firstMoving = MoveTowards(&DrawnPoint(*first), &first->position, 1.0f);
        const bool secondMoving = MoveTowards(&DrawnPoint(*second), &second->position, 1.0f);
        if (!firstMoving && !secondMoving) {
          first = second = nullptr;
          state = kIdle;
        }
      }
      break;
    default:
      break;
  }
  was_held = heldNow;
  SetHintButtonState(solved ? 0 : 4);
}

bool CCollectRightGame::LoadState(const char* text) {
  if (!CStrangePuzzleGame::LoadState(text)) return false;
  first = second = nullptr;
  state = kIdle;
  // Nothing moves the drawn points in the idle state, so without this the elements would stay
  // drawn at their old places.
  for (size_t i = 0; i < Objects().size(); ++i) Extra(i).referencePosition = Objects()[i].position;
  return true;
}
