// The small match-three game's goals, its hints after a quiet spell and the
// divide arrow's timing.
#include <algorithm>
#include <array>
#include <map>

#include "engine/core/eng.h"
#include "engine/helpers/motion.h"
#include "match3/match3_mini.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/world_registry.h"

namespace {

// Returns the lower bound when there is no engine, so a timer drawn from it still gets a value.
float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

}  // namespace

// The flag picks one of two separate tests: with bonus set, cell types are never looked at;
// without it, bonus data is not.
bool CMatch3Mini::AreCellsCleared(bool bonus) const {
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    const size_t i = static_cast<size_t>(cell);
    if (bonus) {
      // bonusCells may be shorter than the board, so its size is checked first; bonusIndices and
      // bonusStates are read unchecked and need an entry for each cell.
      if (board.bonusCells.size() > i && board.bonusCells[i].active) return false;
      if (board.bonusIndices[i] != 0 && board.bonusStates[i] != 1 && board.bonusStates[i] != 2) return false;
      continue;
    }
    const int raw = board.cellTypes[i];
    const int type = board.GetCellType(cell);
    // raw is the stored type and may differ from what GetCellType reports. A cell stored as plain
    // passes whatever the second value is, and a wall does not hold the goal back.
    if (raw != M3_CELL_PLAIN && (type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD)) return false;
    if (raw == M3_CELL_COUNTER && board.GetLayers(cell) > 0) return false;
  }
  return true;
}

// Accepted pieces and pieces without a description do not count, so a board holding just those
// yields false.
bool CMatch3Mini::AnyPairPieceLeft() const {
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (const CMatch3WorldObject* piece = board.GetPieceAt(cell);
        piece && !piece->accepted && piece->desc && (piece->desc->mutex != 0 || piece->desc->artefact))
      return true;
  return false;
}

bool CMatch3Mini::AnyFallenPieceLeft() const {
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (const CMatch3WorldObject* piece = board.GetPieceAt(cell);
        piece && !piece->accepted && piece->desc && piece->desc->fallen_down)
      return true;
  return false;
}

// With no counters at all the loop has nothing to refuse and the result is true.
bool CMatch3Mini::AreFindCountersComplete() const {
  for (const auto& [name, counter] : findCounters)
    if (counter.first < counter.second) return false;
  return true;
}

// Kinds 0 to 7 can only raise solved, while kind 8 assigns it and so can also lower it. The
// closing test then overrides them all.
void CMatch3Mini::TestGoal() {
  switch (goalKind) {
    case 0:
      if (LevelScore >= goalParam) solved = true;
      break;
    case 1:
    case 2:  // the casual clear is tested as strictly as the plain one
      if (AreCellsCleared(false)) solved = true;
      break;
    case 3:
      if (AreFindCountersComplete()) solved = true;
      break;
    case 4:
      if (acceptedCounters >= goalParam) solved = true;
      break;
    case 5:
      if (!AnyFallenPieceLeft()) solved = true;
      break;
    case 6:
      if (!AnyPairPieceLeft()) solved = true;
      break;
    case 7:
      if (AreCellsCleared(true)) solved = true;
      break;
    case 8:
      solved = AreCellsCleared(false) && AreCellsCleared(true) && !AnyPairPieceLeft() && !AnyFallenPieceLeft() &&
               AreFindCountersComplete();
      break;
    default:
      break;
  }
  // A goal met in the middle of a move does not count yet. FindMatches stands first in the
  // condition, so in modes 0 and 3 it runs even when the board is busy.
  if (((playMode == 0 || playMode == 3) && FindMatches()) || boardState != M3B_IDLE) solved = false;
}

void CMatch3Mini::FindGroupHint() {
  hintCells.clear();
  std::vector<int> candidates;
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    const int type = board.GetCellType(cell);
    if (board.GetPieceAt(cell) && (type == M3_CELL_PLAIN || type == M3_CELL_FROZEN_HARD || type == M3_CELL_COUNTER))
      candidates.push_back(cell);
  }
  const int minimum = MinRunLength();
  while (!candidates.empty()) {
    const size_t pick = static_cast<size_t>(BoardRandomInt(0, static_cast<int>(candidates.size()) - 1));
    std::set<CMatch3WorldObject*> group;
    board.FloodFillGroup(board.GetPieceAt(candidates[pick]), &group, true);
    std::vector<std::pair<int, int>> cells;
    for (CMatch3WorldObject* piece : group) {
      const int at = board.GetPieceCell(piece);
      const int type = board.GetCellType(at);
      // Turns the cell index into a column and row pair: on a board 8 wide, cell 19 becomes (3,
      // 2).
      if (at >= 0 && type != M3_CELL_FROZEN && type != M3_CELL_WALL) cells.push_back({at % board.width, at / board.width});
    }
    if (static_cast<int>(cells.size()) >= minimum) {
      hintCells = std::move(cells);
      break;
    }
    // Each failed try removes its start cell, so the loop ends at the latest when every candidate
    // has been tried once.
    candidates.erase(candidates.begin() + static_cast<long>(pick));
  }
  if (hintCells.size() < 2) noMoves = true;
}

void CMatch3Mini::FindHint() {
  // Minus one marks "no swap", so an earlier hint cannot outlive a search that finds nothing.
  std::fill(std::begin(hintMove), std::end(hintMove), -1);
  noMoves = false;
  if (!Profile()) return;
  if (playMode == 1 || playMode == 2) {
    FindGroupHint();
    return;
  }
  if (playMode != 0) return;
  // The swaps that complete a run of the board's length, whatever it is: a
  // board without one offers a new board (UpdateRestartOffer).
  std::vector<Match3Candidate> moves;
  // The filter leaves out accepted and protected pieces, so no hint relies on them.
  CollectMoves(board, PieceKindGrid(board, [](const CMatch3WorldObject* piece) {
                 return !piece->accepted && !IsProtectedPiece(piece->desc);
               }),
               MinRunLength(), &moves);
  if (moves.empty()) {
    noMoves = true;
    return;
  }
  const Match3Candidate& move = moves[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(moves.size()) - 1))];
  std::copy(std::begin(move.v), std::end(move.v), hintMove);
}

void CMatch3Mini::UpdateHints(float dt) {
  hintTimer -= dt;
  // Any activity draws a fresh waiting time, so a hint needs an unbroken idle spell.
  if (boardState != M3B_IDLE) {
    hintTimer = RandomFloat(description.prompt_time_min_limit, description.prompt_time_max_limit);
    hintShown = false;
    return;
  }
  if (!hintShown && hintTimer <= 0.0f) {
    hintLife = description.prompt_life_time;
    FindHint();
    hintShown = true;
    promptAlpha = 0.0f;
    promptStep = 300.0f;
  } else if (hintShown) {
    hintLife -= dt;
    // What FindHint reported is withdrawn on the next idle call with the hint still up, so noMoves
    // has to be read before then.
    noMoves = false;
    if (hintLife <= 0.0f) {
      // hintTimer went on falling while the hint was up; without a new draw the next hint would
      // follow at once.
      hintTimer = RandomFloat(description.prompt_time_min_limit, description.prompt_time_max_limit);
      hintShown = false;
    }
  }
}


void CMatch3Mini::UpdateArrow(float dt) {
  if (!arrowShown) {
    arrowTimer -= dt;
    if (arrowTimer <= 0.0f) {
      arrowShown = true;
      arrowLife = description.divide_life_Time;
    }
  } else {
    arrowLife -= dt;
    if (arrowLife <= 0.0f) {
      arrowShown = false;
      arrowTimer = RandomFloat(description.divide_min_lim, description.divide_max_lim);
    }
  }
  const float target = arrowShown ? 255.0f : 0.0f;
  // Runs in both phases, so the arrow fades in and out instead of switching.
  ApproachScalarDt(&board.arrowAlpha, &target, 100.0f, &dt);
}
