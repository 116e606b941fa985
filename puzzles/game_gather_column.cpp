// The gather-column puzzle: choosing, the swap's glide and the column test.
#include "puzzles/game_gather_column.h"

#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

// Lets two pieces no farther apart than desc.step change places, and tests after each swap whether
// the groups stand in columns. Update alternates between selecting, where picks gathers two pieces
// and each takes the other's position as its target, and gliding, which lasts until neither moves.
// Selecting resumes a frame after the glide ends, once the cleared picks are noticed.
CGameGatherColumn::~CGameGatherColumn() { SetHintButtonState(0); }

bool CGameGatherColumn::LoadDescription(const char* path) {
  const bool loaded = LoadDescriptionTimed(path);
  if (desc.coeff_swap == 0.0f) desc.coeff_swap = kDefaultSwapSpeed;
  picks.Reset();
  swap_state = kSelecting;
  return loaded;
}

float CGameGatherColumn::GlideSpeed() const { return desc.coeff_swap / 1000.0f + 1.0f / 60.0f; }

// The first piece of a group sets its column and the others must match its x exactly. Columns may
// not step back to the left: groups at 100, 200, 200 pass, 200, 100 fail. A group without pieces
// is passed over.
bool CGameGatherColumn::ColumnsGathered() {
  float prev = 0.0f;
  for (int group = 1; group <= desc.max_count; ++group) {
    float column = 0.0f;
    for (const TSpriteStates& piece : Objects()) {
      if (piece.mutex != group) continue;
      if (column == 0.0f) {
        column = piece.position.x;
        if (column < prev) return false;
        prev = column;
      }
      if (column != 0.0f && piece.position.x != column) return false;
    }
  }
  return true;
}

void CGameGatherColumn::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    picks.Track(*this, swap_state == kSelecting);
    if (swap_state == kSelecting) {
      if (picks.Both()) {
        TSpriteStates& a = *picks.first;
        TSpriteStates& b = *picks.second;
        // The limit itself is allowed: with step 80, a distance of 80 swaps and 81 does not.
        if (&a == &b || (a.position - b.position).Length() > desc.step) {
          // The same piece again shows unchosen but stays the first; a
          // farther piece becomes the only choice.
          SetObjectStateChecked(&a, 1);
          picks.first = picks.second;
          picks.second = nullptr;
        } else {
          // Both targets are noted before anything moves, since the glide changes the positions
          // they come from.
          a.need_position = b.position;
          b.need_position = a.position;
          swap_state = kGliding;
          SetObjectStateChecked(&a, 1);
          SetObjectStateChecked(&b, 1);
        }
      }
    } else if (swap_state == kGliding) {
      if (picks.Both()) {
        const float speed = GlideSpeed();
        const bool firstMoving = MoveTowards(&picks.first->position, &picks.first->need_position, speed);
        const bool secondMoving = MoveTowards(&picks.second->position, &picks.second->need_position, speed);
        if (!firstMoving && !secondMoving) {
          picks.Clear();
          // Tested only when both pieces have stopped, as positions during the glide belong to no
          // column.
          solved = ColumnsGathered();
        }
      } else {
        swap_state = kSelecting;
      }
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

std::string CGameGatherColumn::SaveState() { return SaveObjectPositions(*this); }

bool CGameGatherColumn::LoadState(const char* text) { return LoadObjectPositions(*this, text); }
