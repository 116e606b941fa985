// The swap-neighbours puzzle: picking two neighbours, their flight and the
// pair test.
#include "puzzles/game_swap_object.h"

#include <algorithm>
#include <utility>

#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

namespace {

// The cubic Bezier curve through p0 .. p3 at t.
engVector Bezier(const engVector& p0, const engVector& p1, const engVector& p2, const engVector& p3, float t) {
  // The four weights add up to 1 at every t, so the curve leaves p0 at t = 0 and ends on p3 at t =
  // 1; halfway they are 0.125, 0.375, 0.375 and 0.125.
  const float u = 1.0f - t;
  return p0 * (u * u * u) + p1 * (3.0f * t * u * u) + p2 * (3.0f * t * t * u) + p3 * (t * t * t);
}

}  // namespace

CGameSwapObject::~CGameSwapObject() { SetHintButtonState(0); }

bool CGameSwapObject::LoadDescription(const char* path) {
  // The picks point into Objects(), which the load may rebuild, so they are dropped before it.
  picks.Reset();
  state = kPicking;
  t = 0.0f;
  return LoadDescriptionTimed(path);
}

int CGameSwapObject::SlotOf(const TSpriteStates* object) {
  return object ? static_cast<int>(object - Objects().data()) : -1;
}

engVector& CGameSwapObject::StartOf(const TSpriteStates& object) {
  // The start position travels with the object's record: its own number
  // names it.
  return Extra(static_cast<size_t>(object.objectIndex)).referencePosition;
}

bool CGameSwapObject::PairsSorted() {
  const std::vector<TSpriteStates>& slots = Objects();
  // k is the kind and slots 2k - 2 and 2k - 1 are its pair: k = 3 looks at slots 4 and 5. An odd
  // last slot is not looked at.
  for (size_t k = 1; k <= slots.size() / 2; ++k)
    if (slots[2 * k - 2].mutex != static_cast<int>(k) || slots[2 * k - 1].mutex != static_cast<int>(k)) return false;
  return true;
}

void CGameSwapObject::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    picks.Track(*this, state == kPicking);
    if (state == kPicking) {
      if (picks.Both()) {
        int a = SlotOf(picks.first), b = SlotOf(picks.second);
        // Neighbours differ by exactly one slot: 2 and 3 swap, 2 and 4 are let go, as is one
        // object picked twice.
        if (picks.first == picks.second || (a - b != 1 && b - a != 1)) {
          SetObjectStateChecked(picks.first, 1);
          SetObjectStateChecked(picks.second, 1);
          picks.Clear();
        } else {
          // Fly relies on `first` being the lower slot, which chooses the bend.
          if (a > b) {
            std::swap(picks.first, picks.second);
            std::swap(a, b);
          }
          picks.first->need_position = picks.second->position;
          picks.second->need_position = picks.first->position;
          state = kSwapping;
          SetObjectStateChecked(picks.first, 1);
          SetObjectStateChecked(picks.second, 1);
        }
      }
    } else if (state == kSwapping) {
      if (picks.Both())
        Fly(dt);
      else
        state = kPicking;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameSwapObject::Fly(float dt) {
  TSpriteStates& first = *picks.first;
  TSpriteStates& second = *picks.second;
  // Heard in every frame of the flight, its last one too.
  puzzle_input::PlayNamed(first.user_sound1);
  // With "coeff_swap" 50 the rate is 1 + 0.06 * 50 = 4 a second, so a flight lasts a quarter of a
  // second.
  t += Progress(dt);
  if (t >= 1.0f) {
    for (TSpriteStates* object : {&first, &second}) {
      object->position = object->need_position;
      StartOf(*object) = object->need_position;
    }
    // Each slot keeps its place and takes the other object.
    SwapVectors(first, second);
    picks.Clear();
    // Judged after the swap, since the test reads the kinds by slot.
    solved = PairsSorted();
    t = 0.0f;
    return;
  }
  const size_t lower = static_cast<size_t>(SlotOf(&first));
  if (lower < desc.points.size()) {
    // The two arcs bow to opposite sides of the midpoint. Between (0, 0) and (100, 0) with bend
    // (20, 30), the first object's control points are (30, -30) and (70, -30); the second, flying
    // back, has (70, 30) and (30, 30).
    const engVector& bend = desc.points[lower];
    const engVector s1 = StartOf(first), s2 = StartOf(second);
    const engVector m = (s1 + s2) * 0.5f;
    first.position = Bezier(s1, engVector(m.x - bend.x, m.y - bend.y), engVector(m.x + bend.x, m.y - bend.y),
                            first.need_position, t);
    second.position = Bezier(s2, engVector(m.x + bend.x, m.y + bend.y), engVector(m.x - bend.x, m.y + bend.y),
                             second.need_position, t);
  }
}

std::string CGameSwapObject::SaveState() { return SaveFirstStates(*this); }

bool CGameSwapObject::LoadState(const char* text) { return AcceptNoProgress(text); }
