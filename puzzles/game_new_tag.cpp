// The sliding tiles: the hole, its neighbours and the shuffle.
#include "puzzles/game_new_tag.h"

#include <algorithm>
#include <vector>

#include "engine/core/eng.h"

// The hole is an ordinary cell with its own number, looked up afresh for each press and shuffle,
// so no stored slot can go stale. Loading only logs a missing hole; the lookups then fail and
// leave the board unchanged.
bool CGameNewTag::LoadDescription(const char* path) {
  const bool loaded = CTileBoardGame::LoadDescription(path);
  int hole = -1;
  if (!cells.empty() && !FindHole(&hole))
    if (ENG* eng = GetEngine())
      eng->System_Log(
          "Sliding tiles %s: the board of %d pieces has no piece 15 (the hole); no piece can move",
          path ? path : "", static_cast<int>(cells.size()));
  return loaded;
}

bool CGameNewTag::FindHole(int* slot) const {
  for (const TTileCell& cell : cells)
    if (cell.number == kHolePiece) {
      *slot = cell.slot;
      return true;
    }
  return false;
}

bool CGameNewTag::IsNextToHole(int s) const {
  int hole = -1;
  if (s < 0 || !FindHole(&hole)) return false;
  const std::vector<int> beside = GridNeighbours(hole, columns, rows);
  return std::find(beside.begin(), beside.end(), s) != beside.end();
}

void CGameNewTag::Shuffle() {
  int hole = -1;
  // The shuffle walks the hole from its present slot, so without one there is nothing to slide.
  if (!FindHole(&hole)) return;
  ScrambleBySlides(
      columns, rows, hole, [this](int a, int b) { SwapCellContents(a, b); }, [this] { return AllInPlace(); });
}

void CGameNewTag::OnCellPressed(int d) {
  if (!IsNextToHole(d)) return;
  if (first == -1) {
    CellAt(d).SetImage(TILE_LOOK_HIGHLIGHT);
    first = d;
  }
  // The hole is the glide's second cell, so one press is enough to start the exchange.
  if (first != -1 && FindHole(&second)) {
    CellAt(second).SetImage(TILE_LOOK_HIGHLIGHT);
    StartGlide();
  }
}
