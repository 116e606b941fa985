// The keys: presses, the sequence test and the reset.
#include "puzzles/keys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

namespace {

// Presses on keys are recorded, each one advances the next group of elements, and the record is
// compared with the wanted sequence. Update does this once per frame: it restores the looks,
// carries out a reset that is due, then handles the object under the pointer. PressNumber, the
// number of the coming press, selects the group to advance and also tells when the presses have
// run out.
constexpr int kNormalLook = 1;
constexpr int kOverLook = 2;
constexpr size_t kLooks = 3;  // objects with fewer pictures keep theirs

}  // namespace

bool CKeys::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  key_count = 0;
  ErrorIndicator = nullptr;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex > kGroupBase) ++key_count;
    if (object.mutex == kIndicator) ErrorIndicator = &object;
  }
  if (ErrorIndicator) ErrorIndicator->visible = false;
  // Such a puzzle starts over before the last asked press: it cannot be
  // solved, as the rule stands, but the data is worth a line.
  const int asked = static_cast<int>(desc.points.size());
  if (asked > PressesBeforeReset())
    if (ENG* eng = GetEngine())
      eng->System_Log("Keys puzzle %s: \"points\" asks for %d presses, but every %d presses start it over; it "
                      "cannot be solved",
                      path ? path : "", asked, PressesBeforeReset());
  return loaded;
}

// The indicator is counted in key_count too: 4 groups and an indicator give 5, so the fourth press
// raises PressNumber from 4 to 5 and starts the reset. The floor of 1 holds because a press has to
// happen before the limit is checked.
int CKeys::PressesBeforeReset() const { return std::max(1, key_count - 1); }

bool CKeys::SequenceMatches() const {
  // Fewer presses than asked cannot match yet, and this check also keeps the index below within
  // pressed_keys.
  if (desc.points.size() > pressed_keys.size()) return false;
  for (size_t i = 0; i < desc.points.size(); ++i)
    if (pressed_keys[i] != static_cast<int>(std::trunc(desc.points[i].x))) return false;
  return true;
}

void CKeys::ResetPresses() {
  for (TSpriteStates& object : Objects())
    if (object.mutex > kGroupBase) object.currentState = 0;
  PressNumber = 1;
  pressed_keys.clear();
}

void CKeys::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CTemplateMiniGame::Update(dt);
  // Every look is put back each frame, so an object the pointer has left loses its highlight
  // without being tracked.
  for (TSpriteStates& object : Objects())
    if (object.statesImages.size() >= kLooks) SetObjectState(&object, kNormalLook);

  if (reset_start != 0 && puzzle_input::NowMs() - reset_start > kResetDelayMs) {
    ResetPresses();
    reset_start = 0;
    if (ErrorIndicator) ErrorIndicator->visible = false;
    // A click in the frame of the reset is not taken.
    return;
  }

  TSpriteStates* under = HitTestObject(puzzle_input::Mouse(), nullptr);
  SetObjectCursor(under);
  if (!under) return;
  if (under->statesImages.size() >= kLooks) SetObjectState(under, kOverLook);
  // Objects from 100 up are group elements or the indicator; they can be highlighted but not
  // pressed.
  if (!puzzle_input::LeftPressed() || under->mutex >= kKeyBelow) return;

  pressed_keys.push_back(under->mutex);
  for (TSpriteStates& object : Objects())
    if (object.mutex == kGroupBase + PressNumber) ++object.currentState;
  ++PressNumber;
  puzzle_input::PlayNamed(under->user_sound1);
  if (SequenceMatches()) {
    solved = true;
  } else if (PressNumber >= key_count) {
    // A further press during the wait lands here again and restarts the delay.
    reset_start = puzzle_input::NowMs();
    if (ErrorIndicator) ErrorIndicator->visible = true;
  }
}

std::string CKeys::SaveState() { return SaveObjectPositions(*this); }

bool CKeys::LoadState(const char* text) { return LoadObjectPositions(*this, text); }
