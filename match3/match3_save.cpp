// The match-three game's saved state: the board's hits, bonus states and
// piece kinds, the found counts and the two live counters, as one
// "Serialize" text; and the restore of a game from it.
#include <algorithm>
#include <string>

#include "engine/core/eng.h"
#include "match3/match3.h"
#include "profiles/profile.h"
#include "schema/location_records.h"

namespace {

void LogMatch3Problem(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

}  // namespace

std::string CMatch3::SaveState() {
  saved.iteration_matrix = board.peelCounts;
  saved.bonus_iteration_matrix = board.bonusStates;
  saved.objects_matrix.assign(static_cast<size_t>(board.CellCount()), -1);
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = board.GetPieceAt(cell);
    // A piece on its way out is gone: it must not come back with the board.
    // A cell may still name a piece the world has already removed (the
    // level end's fly-off); only a placed piece is read.
    if (IsPlaced(piece) && !piece->accepted) saved.objects_matrix[static_cast<size_t>(cell)] = piece->pieceKind;
  }
  saved.counters_finding.clear();
  saved.counters_finding_int.clear();
  for (const auto& [name, counter] : foundCounters) {
    saved.counters_finding.push_back(name);
    saved.counters_finding_int.push_back(counter.first);
  }
  saved.current_clicks = currentClicks;
  saved.accepted_counters = acceptedCounters;
  saved.run_length = MinRunLength();
  // Printed in memory: no file is written on the way.
  return WriteMiniGameState(saved);
}

bool CMatch3::LoadState(const char* text) {
  if (!text || !Profile()) return false;
  TMatch3Serialize read;
  if (!ReadMiniGameState(text, &read)) return false;
  saved = std::move(read);
  return true;
}

bool CMatch3::LoadFromRecord(TLocationProgress* record, bool /*inside*/) {
  if (!record) return false;
  // The game by its number and file, for the log.
  const std::string which = "Match-three game " + (desc ? std::to_string(desc->n) : std::string("?")) +
                            (desc && !desc->path.empty() ? " (\"" + desc->path + "\")" : std::string());
  auto fail = [&](const std::string& why) {
    if (!why.empty()) LogMatch3Problem(which + ": " + why + "; it starts afresh");
    restored = false;
    restoredPieces = false;
    dealtDifficulty = -1;
    saved = TMatch3Serialize{};
    return false;
  };
  restored = true;
  if (!Profile()) return fail("no current profile to restore the saved board for");
  if (record->gameDescription.empty()) return fail("its load record names no description file");
  // A text that does not read was logged by the reader.
  if (!LoadState(record->sceneState.c_str())) return fail("");
  board.peelCounts = saved.iteration_matrix;
  restoredPieces = true;
  if (!ReadDescription(record->gameDescription.c_str(), true))
    return fail("the description \"" + record->gameDescription + "\" of its load record does not load");
  board.bonusStates = saved.bonus_iteration_matrix;
  const size_t cells = static_cast<size_t>(board.CellCount());
  if (board.bonusStates.size() != board.bonusCells.size() || board.peelCounts.size() != cells) {
    // The lists of another board would be read past their ends.
    board.peelCounts.assign(cells, 0);
    board.bonusStates.assign(cells, 0);
    return fail("the saved board has " + std::to_string(saved.iteration_matrix.size()) + " cells, not " +
                std::to_string(cells));
  }
  currentClicks = saved.current_clicks;
  acceptedCounters = saved.accepted_counters;
  // The board keeps the run length it was dealt for; a save without one
  // takes the current difficulty's when the board is filled.
  dealtDifficulty = saved.run_length >= 3 ? std::min(saved.run_length - 3, 3) : -1;
  return true;
}

bool CMatch3::RestoredKindAt(int cell, int* kind) const {
  const std::vector<int>& kinds = saved.objects_matrix;
  const size_t at = static_cast<size_t>(cell);
  const bool whole = kinds.size() == static_cast<size_t>(board.CellCount());
  if (playMode == M3_MODE_GUN) {
    // The gun fills the board itself: only a saved piece stands at the start.
    if (!whole || kinds[at] == -1) return false;
    *kind = kinds[at];
    return true;
  }
  if (!restoredPieces || kinds.empty()) return true;
  if (at < kinds.size() && kinds[at] == -1) return false;
  if (whole) *kind = kinds[at];
  return true;
}
