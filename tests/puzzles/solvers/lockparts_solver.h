// The lock of parts: the kind that has a part for every slot fills the
// lock; a slot holding another kind is clicked empty first. A loose part of
// that kind is taken up by its middle and dropped with its corner on the
// first empty slot's. Frames pass while parts fly home or the lock opens.
#pragma once

#include <map>

#include "puzzles/open_lock.h"
#include "tests/puzzles/solvers/solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace solve {

class LockPartsSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* lock = dynamic_cast<COpenLockGame*>(game);
    if (!lock || lock->IsSolved() || ++moves_ > 300) return false;
    if (lock->play_state == COpenLockGame::kReturning || lock->play_state == COpenLockGame::kOpening) {
      hand.Frames(1);
      return true;
    }
    const int kind = KindToFit(*lock);
    if (kind == 0) return false;
    if (lock->play_state == COpenLockGame::kCarrying) {
      for (TSpriteStates& slot : lock->Objects())
        if (slot.mutex == COpenLockGame::kSlot && !lock->IsActive(slot)) {
          // The grab offset holds the origin: the part stands at the
          // pointer less the offset.
          hand.Click(slot.position + lock->grab_offset);
          return true;
        }
      return false;
    }
    for (const auto& [slot, part] : lock->inserted)
      if (part->mutex != kind) {
        hand.Click(ObjectMiddle(*lock, *slot));
        return true;
      }
    for (TSpriteStates& part : lock->Objects())
      if (part.mutex == kind && lock->IsActive(part)) {
        hand.Click(ObjectMiddle(*lock, part));
        return true;
      }
    return false;
  }

  // The first kind with as many parts as the lock has slots.
  static int KindToFit(COpenLockGame& lock) {
    std::map<int, int> parts;
    for (const TSpriteStates& object : lock.Objects())
      if (object.mutex != COpenLockGame::kSlot && object.mutex != COpenLockGame::kDecoration && object.mutex != 0)
        ++parts[object.mutex];
    for (const auto& [kind, count] : parts)
      if (count >= lock.slot_count) return kind;
    return 0;
  }

 private:
  int moves_ = 0;
};

}  // namespace solve
