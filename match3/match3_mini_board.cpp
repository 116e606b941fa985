// The small match-three game's board rules: building and refilling the
// board, falls, runs and their clearing, destroyed pieces and peeled layers,
// hidden bonuses, and the special cells (hard cells, pairs, artefacts,
// pieces that fall off the board).
#include <algorithm>
#include <string>

#include "engine/core/eng.h"
#include "engine/helpers/motion.h"
#include "match3/match3_mini.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/item_flights.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

void LogMini(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// Null for an empty name. OrdinaryKinds and the draw for special cells pass over a kind without a
// description.
const THidingObjectDesc* DescOf(const std::string& name) {
  return name.empty() ? nullptr : gWorldObjectRegistry.FindDescByName(name.c_str());
}

// A hit on these types is handled apart from the rest: ResolveMatches and DestroyPieceAt peel a
// layer or replace the piece where another cell would simply lose it.
bool IsLayered(int type) { return type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD || type == M3_CELL_WALL; }

}  // namespace

// The board, the covers and fallingOut hold plain pointers while the registry deletes pieces on
// its own, so a pointer is looked up there before the piece is changed.
bool CMatch3Mini::IsPlaced(const CMatch3WorldObject* piece) {
  return piece && gWorldObjectRegistry.FindPlacedObject(piece) != nullptr;
}

// Protected pieces break runs and withstand an unforced DestroyPieceAt. They go by their own
// rules: MatchPairs and CollectArtefactCells pass force. A piece without a description is not
// protected.
bool CMatch3Mini::IsProtectedPiece(const THidingObjectDesc* d) {
  return d && (d->artefact || d->fallen_down || d->mutex != 0);
}

// Keeps the shared score counter and this game's own total in step; points added to one alone
// would make them differ.
void CMatch3Mini::AddScore(int points) {
  gScoreCounter.AddPoints(points, true);
  gameScore += points;
}

// With unchecked set, a column past the edge runs on into the next row: on a board 8 wide, column
// 9 of row 0 gives 9, which is column 1 of row 1.
int CMatch3Mini::CellIndexChecked(int column, int row, bool unchecked) const {
  if (!unchecked && (column < 0 || row < 0 || column >= board.width || row >= board.height)) return -1;
  return column + row * board.width;
}

// The 10000 stands for "does not count": WearHardCells takes the smallest value around a cell, so
// neighbours off the board or of other types never hold it back.
int CMatch3Mini::GetCellIterationsOrMax(int column, int row) const {
  const int cell = board.IndexOf(column, row);
  const int type = board.GetCellType(cell);
  if (cell < 0 || (type != M3_CELL_PLAIN && type != M3_CELL_COUNTER)) return 10000;
  return board.peelCounts[static_cast<size_t>(cell)];
}

// A place off the board answers true. M3_CELL_FROZEN_HARD is not among the refused types, so such
// a cell can hold a piece.
bool CMatch3Mini::CanHoldPiece(int column, int row) const {
  const int cell = board.IndexOf(column, row);
  if (cell < 0) return true;
  const int type = board.GetCellType(cell);
  return type != M3_CELL_FROZEN && type != M3_CELL_WALL && type != M3_CELL_PASSIVE;
}

// Gives indices into random_objects, not names. A kind marked only as blocked or with a mutex
// still counts as ordinary; artefacts, pieces that fall out, walls, hard-blocked kinds and fixed
// counters do not.
std::vector<int> CMatch3Mini::OrdinaryKinds() const {
  std::vector<int> kinds;
  const auto& list = description.random_objects;
  for (size_t k = 0; k < list.size(); ++k) {
    const THidingObjectDesc* d = DescOf(list[k]);
    if (d && !d->artefact && !d->fallen_down && !d->wall && !d->hard_blocked && !fixedCounterNames.count(list[k]))
      kinds.push_back(static_cast<int>(k));
  }
  return kinds;
}

// Works in two steps: cells whose kind is set by their type or by a counter are drawn and marked
// fixed, then FillDeal is given the rest. The result holds kinds only; BuildBoard creates the
// pieces.
Match3Deal CMatch3Mini::DealKinds() {
  const auto& list = description.random_objects;
  const int n = board.CellCount();
  Match3Deal deal;
  deal.kinds.assign(static_cast<size_t>(n), -1);
  deal.holds.assign(static_cast<size_t>(n), 0);
  deal.fixed.assign(static_cast<size_t>(n), 0);
  for (int cell = 0; cell < n; ++cell) {
    const size_t at = static_cast<size_t>(cell);
    const int raw = board.cellTypes[at];
    // A cell skipped here keeps kind -1 and holds 0, so it gets no piece.
    if (raw <= 0 || raw == M3_CELL_DIVIDER || board.IsBonusCellActive(cell)) continue;
    // Without a fill matrix each remaining cell holds a piece; with one, a 0 leaves the cell
    // empty.
    deal.holds[at] = board.fill.empty() || board.fill[at] != 0;
    int& kind = deal.kinds[at];
    const bool special = raw == 2 || raw == 3 || raw == 5 || raw == 7 || raw == 9;
    // Once the layers of a type 2, 3 or 5 cell are gone it is dealt like an ordinary one. Types 7
    // and 9 stay special whatever their layers.
    const bool peeled = (raw == 2 || raw == 3 || raw == 5) && board.GetLayers(cell) <= 0;
    if (special && !peeled) {
      // Gathers the kinds whose flag suits the cell's type and draws one at random. Type 7 refuses
      // artefacts even if they also fall, since those belong to type 9.
      std::vector<int> fits;
      for (size_t k = 0; k < list.size(); ++k) {
        const THidingObjectDesc* d = DescOf(list[k]);
        if (d && ((raw == 2 && d->blocked) || (raw == 3 && d->hard_blocked) || (raw == 5 && d->wall) ||
                  (raw == 7 && d->fallen_down && !d->artefact) || (raw == 9 && d->artefact)))
          fits.push_back(static_cast<int>(k));
      }
      if (!fits.empty()) kind = fits[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(fits.size()) - 1))];
      // A special cell without a kind of its flag stays empty.
      deal.fixed[at] = 1;
    }
    // Comes after the special draw so that a counter named for the cell wins over it. A name that
    // is not in random_objects gives -1.
    std::string fixedName;
    if (GetSpecialCounterName(cell, &fixedName)) {
      kind = GetKindIndex(fixedName);
      deal.fixed[at] = 1;
    }
  }
  deal.allowed = OrdinaryKinds();
  // One entry per kind in list order, so it can be indexed by kind; protected kinds are marked as
  // not swappable.
  for (const std::string& name : list) deal.swappable.push_back(!IsProtectedPiece(DescOf(name)));
  deal.runLength = MinRunLength();
  if (!FillDeal(board, &deal) && !holeFillLogged) {
    holeFillLogged = true;
    LogMini("Small match-three: its pieces leave some cells no kind without a run of " +
            std::to_string(deal.runLength) + "; they start empty");
  }
  return deal;
}

// Decides the kinds of the whole board first and creates pieces afterwards. The deal runs for a
// saved board too, but the saved kinds then replace its result. Init and ChangeGameType both rely
// on this to reset the pieces, covers and hard cells.
void CMatch3Mini::BuildBoard() {
  pieceField = EnsurePieceField(pieceField, this);
  board.ResetPieces();
  overlays.clear();
  wearCells.clear();
  if (restoring) description.gun_default_strings = 0;
  const int n = board.CellCount();
  // The saved kinds count only if there is one for each cell: 48 saved kinds on a board of 56
  // cells are ignored.
  const bool savedKinds = hasSavedState && static_cast<int>(savedState.objects_matrix.size()) == n;
  // A board brought back keeps the difficulty it was dealt for; a new one
  // is dealt for the profile's.
  if (!savedKinds || dealtDifficulty < 0) dealtDifficulty = ProfileDifficulty();
  Match3Deal deal = DealKinds();
  // A new board of the classic mode comes with a move of its run length.
  if (!hasSavedState && playMode == 0 && !DealMoveIfNone(board, &deal) && !deadFillLogged) {
    deadFillLogged = true;
    LogMini("Small match-three: no move of " + std::to_string(deal.runLength) + " can be dealt on its cells");
  }
  const std::vector<int>& kinds = deal.kinds;
  const auto& list = description.random_objects;
  for (int cell = 0; cell < n; ++cell) {
    const int raw = board.cellTypes[static_cast<size_t>(cell)];
    if (raw < 1 || raw == M3_CELL_DIVIDER) continue;
    int kind = kinds[static_cast<size_t>(cell)];
    if (savedKinds) {
      const int saved = savedState.objects_matrix[static_cast<size_t>(cell)];
      if (saved != -1) kind = saved;
      // A saved empty cell stays empty.
      if (saved == -1) kind = -1;
    } else if (playMode == 4 && hasSavedState) {
      // Reached in gun mode when there is a saved state but its list does not fit the board; the
      // cells then start empty instead of being dealt.
      kind = -1;
    }
    // Noted before the checks below, so a hard cell that starts empty can still wear once it gets
    // a piece.
    if (raw == M3_CELL_FROZEN_HARD) wearCells.insert(cell);
    if (!board.fill.empty() && board.fill[static_cast<size_t>(cell)] == 0) continue;
    // Also catches a saved kind beyond the end of the list, which would otherwise index past it
    // below.
    if (kind < 0 || static_cast<size_t>(kind) >= list.size()) continue;
    CMatch3WorldObject* piece = SpawnPiece(cell, list[static_cast<size_t>(kind)].c_str());
    if (!piece) continue;
    piece->alpha = 0.0f;
    std::string overName;
    // Only a cell that has a piece, still has layers and has a named special object gets a cover.
    if (board.GetLayers(cell) <= 0 || !GetSpecialObjectName(cell, &overName)) continue;
    auto* over = dynamic_cast<CMatch3WorldObject*>(
        gWorldObjectRegistry.CreateObject(overName.c_str(), WORLD_OBJECT_MATCH3, pieceField, 2, false));
    if (!over) {
      LogMini("Small match-three: no cover \"" + overName + "\" for cell " + std::to_string(cell));
      continue;
    }
    over->pieceKind = GetKindIndex(overName);
    over->overlay = 1;
    // SpawnPiece puts the piece on layer 1, so a cover needs at least 2 to lie above it.
    over->layer = over->baseLayer = std::max(2, over->layer);
    over->alpha = 0.0f;
    over->position = piece->position;
    overlays[cell] = over;
    // The cover is already in overlays here, so SetPieceState sees that it is its own cover and
    // changes nothing else. The piece got its normal state in SpawnPiece, before the cover
    // existed.
    SetNormalState(cell, over);
  }
}

// A null name, or one not in random_objects, draws an ordinary kind at random. Null comes back
// when there is no field, no centre for the cell, no ordinary kind or no object; the board is
// unchanged in those cases, so callers need not undo anything.
CMatch3WorldObject* CMatch3Mini::SpawnPiece(int cell, const char* name) {
  engVector centre;
  if (!pieceField || !board.GetCellCentre(cell, &centre)) return nullptr;
  int kind = name ? GetKindIndex(name) : -1;
  if (kind < 0) {
    const std::vector<int> ordinary = OrdinaryKinds();
    if (ordinary.empty()) return nullptr;
    kind = ordinary[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(ordinary.size()) - 1))];
  }
  const std::string& objectName = description.random_objects[static_cast<size_t>(kind)];
  auto* piece = dynamic_cast<CMatch3WorldObject*>(
      gWorldObjectRegistry.CreateObject(objectName.c_str(), WORLD_OBJECT_MATCH3, pieceField, 1, false));
  if (!piece) {
    LogMini("Small match-three: no piece \"" + objectName + "\" for cell " + std::to_string(cell));
    return nullptr;
  }
  piece->layer = piece->baseLayer = 1;
  piece->pieceKind = kind;
  piece->idleDelayMin = description.min_time_limit;
  piece->idleDelayMax = description.max_time_limit;
  piece->position = centre;
  piece->PickRandomDelay();
  board.SetPiece(cell, piece);
  SetNormalState(cell, piece);
  return piece;
}

// Cells in the range from M3_CELL_FROZEN to M3_CELL_WALL show one layer fewer than they have: 3
// layers give 2, while 1 or 0 gives 0. Other types always get 0.
void CMatch3Mini::SetNormalState(int cell, CMatch3WorldObject* piece) {
  if (!piece) return;
  const int type = board.GetCellType(cell);
  const int layers = type >= M3_CELL_FROZEN && type <= M3_CELL_WALL ? std::max(0, board.GetLayers(cell) - 1) : 0;
  SetPieceState(cell, piece, NormalStateForType(type), layers);
}

// A nonzero no_spawn turns refilling off. The callback answers true for a cell where a piece can
// enter, whether or not one had to be made, and false for a cell that takes none.
void CMatch3Mini::Refill() {
  if (noSpawn) return;
  board.WalkFromEntryEdge([this](int x, int y) {
    const int cell = board.IndexOf(x, y);
    const int type = board.GetCellType(cell);
    if (cell < 0 || type < 1 || type == M3_CELL_DIVIDER || board.IsBonusCellActive(cell)) return false;
    if (!board.GetPieceAt(cell)) SpawnPiece(cell, nullptr);
    return true;
  });
}

// Moves in separate passes: the moves are gathered, the sources emptied, then the targets filled.
// If one piece goes from cell 0 to 8 and another from 8 to 16, filling 8 at once would overwrite
// the second before it was read.
void CMatch3Mini::ApplyFalls() {
  std::vector<std::pair<int, CMatch3WorldObject*>> moved;
  for (int source = 0; source < board.CellCount(); ++source) {
    const int target = board.FallTarget(source);
    CMatch3WorldObject* piece = target >= 0 ? board.GetPieceAt(source) : nullptr;
    if (!piece) continue;
    SetNormalState(target, piece);
    moved.push_back({target, piece});
  }
  for (int source = 0; source < board.CellCount(); ++source)
    if (board.FallTarget(source) >= 0 && board.GetPieceAt(source)) board.SetPiece(source, nullptr);
  for (const auto& [target, piece] : moved) board.SetPiece(target, piece);
  // Set after the target's normal state, so that each moved piece ends this call as falling.
  for (const auto& [target, piece] : moved) SetPieceState(target, piece, CELL_FALL, 0);
  // The plan is spent.
  board.ComputeFalls();
  // These pieces have left the board; UpdateFallingOut now moves them and finally removes them.
  for (CMatch3WorldObject* piece : board.fallen) fallingOut.insert(piece);
  board.fallen.clear();
}

// Scans the columns, then the rows, and stores at most one run for each line. Stored runs may
// contain entries of kind -1, which ResolveMatches skips. Without a profile nothing is matched.
bool CMatch3Mini::FindMatches() {
  matches.clear();
  if (!Profile()) return false;
  const int m = MinRunLength();
  // True for a cell that no run may pass through. A frozen cell does so only while swapSpeedScale
  // is above 1, and Init sets it to 1000.
  auto breaks = [&](int cell) {
    if (board.locks[static_cast<size_t>(cell)] != 0 || board.IsBonusCellActive(cell)) return true;
    const int raw = board.cellTypes[static_cast<size_t>(cell)];
    if (raw == 0 || raw == M3_CELL_DIVIDER) return true;
    const int type = board.GetCellType(cell);
    if (type == M3_CELL_WALL || (type == M3_CELL_FROZEN && swapSpeedScale > 1.0f)) return true;
    const CMatch3WorldObject* piece = board.GetPieceAt(cell);
    return piece && IsProtectedPiece(piece->desc);
  };
  // With a run length of 3, the kinds 2, 2, empty, 2 make a run of 3, while 2, 2, divider, 2 reach
  // only 2 and the line is dropped.
  auto line = [&](int length, auto cellAt) {
    Match3MiniRun run;
    int count = 0, longest = 0;
    for (int i = 0; i < length; ++i) {
      const int cell = cellAt(i);
      if (breaks(cell)) {
        run.push_back({-1, cell});
        count = 0;
        continue;
      }
      const CMatch3WorldObject* piece = board.GetPieceAt(cell);
      // An empty playable cell neither counts nor breaks the run.
      if (!piece || piece->pieceKind < 0 || piece->accepted) continue;
      // Compares with the last entry recorded, not with the cell before, which is how a run
      // carries on over an empty cell. After a break the last entry is -1, so counting starts
      // again at 1.
      if (!run.empty() && run.back().first == piece->pieceKind)
        ++count;
      else
        count = 1;
      longest = std::max(longest, count);
      run.push_back({piece->pieceKind, cell});
    }
    if (longest < m) return;
    CMatch3Board::KeepFirstRun(&run, longest);
    matches.push_back(std::move(run));
  };
  for (int x = 0; x < board.width; ++x) line(board.height, [&](int y) { return board.IndexOf(x, y); });
  for (int y = 0; y < board.height; ++y) line(board.width, [&](int x) { return board.IndexOf(x, y); });
  return !matches.empty();
}

// Does nothing during stretch states 1 to 3; the runs stay stored. Otherwise the order is: accept
// and count the pieces while the board still holds them, set off nearby bonuses, empty or peel the
// cells, raise the peel counts, and reveal hidden bonuses last.
void CMatch3Mini::ResolveMatches() {
  if ((stretchState >= 1 && stretchState <= 3) || matches.empty()) return;
  std::vector<int> cells, touched, worn;
  std::set<int> seen;
  std::map<CMatch3WorldObject*, int> bonusNear;
  int destroyed = 0;
  for (const Match3MiniRun& run : matches)
    for (const auto& [kind, cell] : run) {
      // A cell where a column run and a row run cross counts once.
      if (kind < 0 || !seen.insert(cell).second) continue;
      CMatch3WorldObject* piece = board.GetPieceAt(cell);
      if (!piece) continue;
      // The registry no longer knows this piece, so the stale pointer is dropped without score or
      // counting.
      if (!IsPlaced(piece)) {
        board.SetPiece(cell, nullptr);
        continue;
      }
      cells.push_back(cell);
      // Keyed by piece, so a bonus piece beside several cleared cells is set off once.
      board.CollectSpecialNeighbours(cell, &bonusNear);
      const int raw = board.cellTypes[static_cast<size_t>(cell)];
      const bool layered = IsLayered(board.GetCellType(cell));
      // A type 8 cell with layers left is worn by an artefact on it (CollectArtefactCells), so a
      // run across it neither raises its count nor reveals its bonus.
      if (raw != 8 || board.GetLayers(cell) <= 0) {
        touched.push_back(cell);
        // A cleared cell counts a removed layer: the hard cells beside it
        // wear by these counts.
        if (!layered) worn.push_back(cell);
      }
      if (raw == M3_CELL_COUNTER && board.GetLayers(cell) > 0) StartCellBonusAnim(cell);
      // Layered cells are peeled in the later loop and add nothing to the find counters or to the
      // run's score.
      if (layered) continue;
      if (piece->desc) {
        auto counter = findCounters.find(piece->desc->type);
        if (counter != findCounters.end()) ++counter->second.first;
        AwardSpecialBonus(piece->desc->type, piece->position);
      }
      SetPieceState(cell, piece, CELL_ACCEPTED, 0);
      ++acceptedCounters;
      ++destroyed;
      // The registry deletes an accepted piece once its animation ends.
      if (selectedPiece == piece) selectedPiece = nullptr;
      if (hoverPiece == piece) hoverPiece = nullptr;
    }
  // With the default values three pieces give 3 * 50 = 150, and five give 5 * 50 + 2 * 5 = 260.
  if (destroyed > 0)
    AddScore(destroyed * oneCounterScore + (destroyed > 3 ? (destroyed - 3) * bonusScoreCoeff : 0));
  for (const auto& [piece, at] : bonusNear) {
    // Looked up again, since a bonus set off earlier in this loop may already have taken this one
    // away.
    auto it = board.specials.find(piece);
    if (it != board.specials.end()) ApplyCellBonus(at, it->second.type, it->second.line);
  }
  for (int cell : cells) {
    // Read afresh because the bonuses above may have emptied the cell.
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    const int type = board.GetCellType(cell);
    if (!IsLayered(type)) {
      board.SetPiece(cell, nullptr);
      continue;
    }
    if (type == M3_CELL_FROZEN_HARD) {
      // The hard cell's piece goes and a new one grows in its place.
      board.SetPiece(cell, nullptr);
      SetPieceState(cell, piece, CELL_ACCEPTED, 0);
    } else {
      SetPieceState(cell, piece, PeelStateForCellType(type), board.GetLayersAfterHit(cell, false));
      ++board.peelCounts[static_cast<size_t>(cell)];
    }
    // Ordinary cells have left the loop by now, so this is the reward for a hit on a layered cell.
    AddScore(100);
  }
  // Raised after the loop above, so its layer questions were answered with the counts from before
  // this clearing. RevealBonus below then sees the new ones.
  for (int cell : worn) ++board.peelCounts[static_cast<size_t>(cell)];
  for (int cell : touched) RevealBonus(cell);
  matches.clear();
  // In gun mode with no rows left there are no falls to plan, so the board is ready for play at
  // once.
  boardState = playMode == 4 && gunRowsLeft <= 0 ? M3B_IDLE : M3B_PLAN_FALLS;
}

// Takes one piece outside a run, for instance by a pair or an artefact. Force lifts the protection
// of special pieces, but a missing or already accepted piece is always skipped. An ordinary piece
// leaves the board and raises destroyedCount; on a layered cell one layer goes and the piece
// stays.
void CMatch3Mini::DestroyPieceAt(int cell, bool force) {
  CMatch3WorldObject* piece = board.GetPieceAt(cell);
  // A piece a run has just cleared is counted once, not again by a bonus
  // area that reaches it before the run's pieces leave the map.
  if (!piece || piece->accepted) return;
  if (!force && IsProtectedPiece(piece->desc)) return;
  if (auto it = board.specials.find(piece); it != board.specials.end())
    ApplyCellBonus(cell, it->second.type, it->second.line);
  // The bonus just set off may have cleared this very cell, so the piece is read again before it
  // is used.
  piece = board.GetPieceAt(cell);
  if (!piece) return;
  if (piece->desc) {
    auto counter = findCounters.find(piece->desc->type);
    if (counter != findCounters.end()) ++counter->second.first;
    AwardSpecialBonus(piece->desc->type, piece->position);
  }
  const int type = board.GetCellType(cell);
  if (IsLayered(type)) {
    SetPieceState(cell, piece, PeelStateForCellType(type), board.GetLayersAfterHit(cell, true, true));
    ++board.peelCounts[static_cast<size_t>(cell)];
    // With the last layer gone the stored base state replaces the peel state at once. It is
    // written to the field directly, so the cover is not told.
    if (board.GetLayers(cell) <= 0) piece->cellState = CELL_BASE_STORED;
    AddScore(100);
  } else {
    SetPieceState(cell, piece, CELL_ACCEPTED, 0);
    if (board.cellTypes[static_cast<size_t>(cell)] == M3_CELL_COUNTER && board.GetLayers(cell) > 0)
      StartCellBonusAnim(cell);
    ++acceptedCounters;
    board.SetPiece(cell, nullptr);
    ++destroyedCount;
    if (board.cellTypes[static_cast<size_t>(cell)] != 8 || board.GetLayers(cell) <= 0)
      ++board.peelCounts[static_cast<size_t>(cell)];
  }
  // Runs after the peel count has been raised, and does nothing while layers remain.
  RevealBonus(cell);
  // Cleared for a peeled piece as well, so one that stays on the board still loses hover and
  // selection.
  if (hoverPiece == piece) hoverPiece = nullptr;
  if (selectedPiece == piece) selectedPiece = nullptr;
}

// Sets a piece's state and keeps its cover in step. Pieces the registry no longer knows are
// ignored. Acceptance also sets the accepted mark, which FindMatches and DestroyPieceAt use to
// pass the piece over.
void CMatch3Mini::SetPieceState(int cell, CMatch3WorldObject* piece, int state, int layers) {
  if (!piece || !IsPlaced(piece)) return;
  piece->SetCellState(state, layers, false, false);
  if (state == CELL_ACCEPTED) piece->accepted = 1;
  auto overlay = overlays.find(cell);
  // The last test keeps a cover's own change from being applied to it a second time.
  if (overlay != overlays.end() && overlay->second && overlay->second != piece) {
    CMatch3WorldObject* over = overlay->second;
    if (layers == 0 && (state == CELL_BLOCKED_FREE || state == CELL_BLOCKED_NO_IMAGE_FREE)) {
      // The last layer is off: the cover is accepted and leaves the map, and the link to it makes
      // WearHardCells leave the piece alone.
      piece->linkedObject = over;
      overlays.erase(overlay);
      if (IsPlaced(over)) over->SetCellState(CELL_ACCEPTED, 0, false, false);
    } else if (state != CELL_OVER && state != CELL_OVER_ARTEFACT && state != CELL_ACCEPTED && IsPlaced(over)) {
      // The cover follows the piece's other states, but not the two pointer-over states or
      // acceptance.
      over->SetCellState(state, layers, false, false);
    }
  }
  if (state == CELL_ACCEPTED && board.cellTypes[static_cast<size_t>(cell)] == M3_CELL_FROZEN_HARD &&
      board.GetPieceAt(cell) != piece) {
    // A hard cell grows a new piece at once, of the same kind when it fits.
    std::vector<int> kinds(static_cast<size_t>(board.CellCount()), -1);
    for (int c = 0; c < board.CellCount(); ++c)
      if (const CMatch3WorldObject* p = board.GetPieceAt(c)) kinds[static_cast<size_t>(c)] = p->pieceKind;
    // Checked against the kinds now on the board; if the old kind does not fit, the null name lets
    // SpawnPiece draw an ordinary one. SpawnPiece comes back to SetPieceState with the cell's
    // normal state.
    const bool fits = piece->pieceKind >= 0 && KindFitsAt(board, kinds, cell, piece->pieceKind);
    SpawnPiece(cell, fits ? description.random_objects[static_cast<size_t>(piece->pieceKind)].c_str() : nullptr);
  }
}

// A hard cell loses a layer once its count is below the smallest count among its plain and counter
// neighbours, diagonals included. With a count of 1 and neighbours at 2, 2 and 3 it peels once and
// reaches 2; the next call finds 2 >= 2 and stops. A call takes at most one layer from a cell.
void CMatch3Mini::WearHardCells() {
  for (int cell : wearCells) {
    const int type = board.GetCellType(cell);
    if (type != M3_CELL_FROZEN && type != M3_CELL_FROZEN_HARD) continue;
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece || piece->linkedObject || IsPieceHeldInPlace(piece->cellState)) continue;
    const int x = cell % board.width, y = cell / board.width;
    int least = 10000;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) least = std::min(least, GetCellIterationsOrMax(x + dx, y + dy));
    if (board.peelCounts[static_cast<size_t>(cell)] >= least) continue;
    SetPieceState(cell, piece, PeelStateForCellType(type), board.GetLayersAfterHit(cell, false));
    ++board.peelCounts[static_cast<size_t>(cell)];
    if (board.GetLayers(cell) <= 0) piece->cellState = CELL_BASE_STORED;
  }
}

// Pairs are pieces side by side, not diagonally, that share a nonzero mutex. All are chosen before
// any is destroyed, so three in a row go together; destroying at once would leave the third
// without a partner.
void CMatch3Mini::MatchPairs() {
  std::set<int> chosen;
  for (int y = 0; y < board.height; ++y)
    for (int x = 0; x < board.width; ++x) {
      const int cell = board.IndexOf(x, y);
      CMatch3WorldObject* piece = board.GetPieceAt(cell);
      if (!piece || !piece->desc || piece->desc->mutex == 0 || !IsPlaced(piece)) continue;
      bool matched = false;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int other = board.IndexOf(x + dx, y + dy);
        const CMatch3WorldObject* next = board.GetPieceAt(other);
        if (next && next->desc && next->desc->mutex == piece->desc->mutex) {
          chosen.insert(other);
          matched = true;
        }
      }
      if (matched) chosen.insert(cell);
    }
  for (int cell : chosen) DestroyPieceAt(cell, true);
}

// DestroyPieceAt does not count a type 8 cell that still has layers, so the count is raised here,
// and beforehand, so that a bonus under the last layer is revealed in the same call.
void CMatch3Mini::CollectArtefactCells() {
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    if (board.cellTypes[static_cast<size_t>(cell)] != 8 || board.GetLayers(cell) <= 0) continue;
    const CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece || !piece->desc || !piece->desc->artefact) continue;
    ++board.peelCounts[static_cast<size_t>(cell)];
    DestroyPieceAt(cell, true);
  }
}

// A piece the registry has already dropped just leaves the set; one that has reached its target is
// removed from the registry too.
void CMatch3Mini::UpdateFallingOut() {
  for (auto it = fallingOut.begin(); it != fallingOut.end();) {
    CMatch3WorldObject* piece = *it;
    if (!IsPlaced(piece)) {
      it = fallingOut.erase(it);
      continue;
    }
    // The target keeps the piece's own x, so it drops straight down to y 1000.
    const engVector target(piece->position.x, 1000.0f);
    if (!MoveTowards(&piece->position, &target, 1.0f)) {
      gWorldObjectRegistry.RemoveObject(piece, false);
      it = fallingOut.erase(it);
    } else {
      ++it;
    }
  }
}

// Waits until no layers are left and works once for a cell: states 1 and 2 both mean the bonus is
// already out. The active flag has to be set before CollectWaitingBonus, which refuses a cell
// without it.
void CMatch3Mini::RevealBonus(int cell) {
  if (!board.IsCell(cell) || board.GetLayers(cell) > 0) return;
  const size_t i = static_cast<size_t>(cell);
  if (board.bonusIndices[i] == 0 || board.bonusStates[i] == 1 || board.bonusStates[i] == 2 ||
      board.bonusCells[i].active)
    return;
  board.bonusCells[i].active = true;
  CollectWaitingBonus(cell);
  board.bonusStates[i] = 2;
}

// The active flag is cleared before anything is given, so a bonus cannot be collected twice. The
// first record with the cell's index decides: type 0 adds param1 as points, type 1 sends its
// object to the inventory from the cell's centre. True means the cell was active, even if no
// record matched.
bool CMatch3Mini::CollectWaitingBonus(int cell) {
  if (!board.IsCell(cell) || static_cast<size_t>(cell) >= board.bonusCells.size() ||
      !board.bonusCells[static_cast<size_t>(cell)].active)
    return false;
  const size_t i = static_cast<size_t>(cell);
  board.bonusCells[i].active = false;
  board.bonusStates[i] = 1;
  for (const TBonusDesc& bonus : description.bonuses_desc_array) {
    if (bonus.index != board.bonusIndices[i]) continue;
    if (bonus.type == 0) {
      AddScore(std::atoi(bonus.param1.c_str()));
    } else if (bonus.type == 1 && !bonus.object_name.empty()) {
      engVector at;
      board.GetCellCentre(cell, &at);
      AddObjectToInventory(bonus.object_name, this, &at, 0, false, nullptr, 0, false, true);
    }
    break;
  }
  return true;
}
