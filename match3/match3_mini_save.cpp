// The small match-three game's saved state: the board's peeled layers,
// bonus states, piece kinds, find counters and counts, written into the
// mini-game state text and read back from a stored record.
#include <tinyxml.h>

#include <algorithm>
#include <string>

#include "engine/core/eng.h"
#include "match3/match3_mini.h"
#include "schema/progress_records.h"
#include "xmlbind/xml_document.h"

namespace {

// Turns the small game's board and counters into text and back. SaveState copies the live values
// into savedState and writes that out; LoadState fills savedState from text, and LoadFromRecord
// wraps it, loads the description and checks that the two fit. RefreshFindList builds the find
// counters from savedState, so a load has to come first for old counts to return.
void LogMini(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

}  // namespace

std::string CMatch3Mini::SaveState() {
  savedState.iteration_matrix = board.peelCounts;
  savedState.bonus_iteration_matrix = board.bonusStates;
  // One entry per cell, so the index alone names the cell; -1 marks a cell without a piece.
  savedState.objects_matrix.assign(static_cast<size_t>(board.CellCount()), -1);
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (const CMatch3WorldObject* piece = board.GetPieceAt(cell))
      savedState.objects_matrix[static_cast<size_t>(cell)] = piece->pieceKind;
  savedState.counters_finding.clear();
  savedState.counters_finding_int.clear();
  for (const auto& [name, counter] : findCounters) {
    // Name and found count share an index in two parallel lists. The wanted count is not stored,
    // as RefreshFindList takes it from findEntries again.
    savedState.counters_finding.push_back(name);
    savedState.counters_finding_int.push_back(counter.first);
  }
  savedState.current_clicks = currentClicks;
  savedState.accepted_counters = acceptedCounters;
  // LoadState turns this length back into a difficulty by taking off 3, with 2 as the ceiling: 4
  // gives 1, 6 gives 2, and a length below 3 gives -1.
  savedState.run_length = MinRunLength();
  return WriteXmlDocumentText("Serialize", savedState);
}

bool CMatch3Mini::LoadState(const char* text) {
  if (!text) return false;
  TiXmlDocument document;
  std::string error;
  if (!ParseXmlText(&document, text, &error)) return false;
  const TiXmlElement* root = XmlDocumentRoot(document, "Serialize");
  if (!root) return false;
  // Read into a local, so that text that fails to parse leaves savedState as it was.
  TMatch3Serialize read;
  ReadXmlRecord(root, &read);
  savedState = std::move(read);
  currentClicks = savedState.current_clicks;
  acceptedCounters = savedState.accepted_counters;
  // The board keeps the run length it was dealt for; a save without one
  // takes the current difficulty's when the board is built.
  dealtDifficulty = savedState.run_length >= 3 ? std::min(savedState.run_length - 3, 2) : -1;
  return true;
}

bool CMatch3Mini::LoadFromRecord(TLocationProgress* record, bool /*inside*/) {
  if (!record) return false;
  restoring = true;
  if (!LoadState(record->sceneState.c_str())) {
    LogMini("Small match-three: the saved state does not read; the board starts afresh");
    restoring = false;
    return false;
  }
  board.peelCounts = savedState.iteration_matrix;
  hasSavedState = true;
  if (!LoadDescription(record->gameDescription.c_str())) {
    hasSavedState = restoring = false;
    // LoadState has already taken over the saved counts, so they are put back to zero for the
    // fresh board.
    currentClicks = acceptedCounters = 0;
    return false;
  }
  board.bonusStates = savedState.bonus_iteration_matrix;
  if (board.bonusStates.size() != board.bonusCells.size() ||
      savedState.iteration_matrix.size() != board.bonusCells.size()) {
    LogMini("Small match-three: the saved board does not fit the description; it starts afresh");
    hasSavedState = restoring = false;
    board.peelCounts.assign(board.bonusCells.size(), 0);
    board.bonusStates.assign(board.bonusCells.size(), 0);
    currentClicks = acceptedCounters = 0;
    return false;
  }
  return true;
}

void CMatch3Mini::RefreshFindList() {
  findCounters.clear();
  for (const TFindListEntry& entry : findEntries) {
    int found = 0;
    // Stopping at the shorter list keeps a record with unequal lists in range. A type that was not
    // saved starts at 0 found.
    for (size_t i = 0; i < savedState.counters_finding.size() && i < savedState.counters_finding_int.size(); ++i)
      if (savedState.counters_finding[i] == entry.type) {
        found = savedState.counters_finding_int[i];
        break;
      }
    findCounters[entry.type] = {found, entry.count};
  }
}

void CMatch3Mini::CollectCellIds(std::vector<int>* ids) {
  if (!ids) return;
  ids->clear();
  for (const TCellCounterGui& entry : description.find_counters_interface_pos)
    if (entry.index != -1) ids->push_back(entry.index);
}
