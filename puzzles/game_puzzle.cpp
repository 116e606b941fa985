// The picture swap: the shuffle, the choice of two pieces and the sounds.
#include "puzzles/game_puzzle.h"

#include "engine/core/eng.h"
#include "minigames/template_puzzle_input.h"

void CGamePuzzle::Shuffle() {
  const int count = static_cast<int>(cells.size());
  // One piece can never be away from its slot; without random draws the
  // loop would never end.
  if (count < 2 || !GetEngine()) return;
  for (;;) {
    const int a = puzzle_input::RandomBelow(count), b = puzzle_input::RandomBelow(count);
    if (a != b) SwapCellContents(a, b);
    bool anyHome = false;
    for (const TTileCell& cell : cells) anyHome = anyHome || cell.number == cell.slot;
    if (!anyHome) return;
  }
}

void CGamePuzzle::OnCellPressed(int d) {
  if (first == -1) {
    first = d;
    CellAt(d).SetImage(TILE_LOOK_HIGHLIGHT);
  } else if (second == -1) {
    // The chosen piece again: the glide lets it go.
    second = d;
    CellAt(d).SetImage(TILE_LOOK_HIGHLIGHT);
    StartGlide();
  }
}

void CGamePuzzle::OnGlideFrame() { puzzle_input::PlayNamed(desc.user_sound1); }

void CGamePuzzle::OnGlideEnded() { puzzle_input::PlayNamed(desc.user_sound2); }
