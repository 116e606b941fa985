// The match-three game's runs, their clearing and score, the cascade of falls
// and new pieces, and the filling of the board at the start.
#include <algorithm>
#include <map>
#include <string>

#include "engine/core/eng.h"
#include "match3/match3.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

// Takes the board from its first deal through runs and falls. FillBoard picks a kind for each cell
// and spawns the pieces. FindMatches fills matches, ResolveMatches scores and clears them, and
// UpdateCascade then alternates between planning falls (cascadeState 3) and carrying them out and
// spawning (4) until no fall is left or the gun mode's passes run out. Throughout, peelCounts
// holds the hits a cell has taken, which decide its remaining layers, and SetPieceState keeps a
// piece and its cover in step.
const char* const Match3GoalTable[9] = {"scores",       "clear_cells",        "clear_cells_casual",
                                        "find_objects", "accepted_cells_cnt", "fallen_cells",
                                        "pair_cells",   "find_bonus",         "solve_all_problems"};

namespace {

void LogMatch3Problem(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

const THidingObjectDesc* DescOf(const std::string& name) {
  return name.empty() ? nullptr : gWorldObjectRegistry.FindDescByName(name.c_str());
}

// A description that may be drawn at random: none of the flags that make a
// piece special.
bool IsPlainKind(const THidingObjectDesc* d) {
  return d && !d->artefact && !d->fallen_down && !d->wall && !d->hard_blocked;
}

// On these cells a run peels a layer and the piece stays. A counter cell can have layers too, but
// its piece is taken at once.
bool IsLayeredType(int type) {
  return type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD || type == M3_CELL_WALL;
}

}  // namespace

int CMatch3::FindGoalIndex(const std::string& name) {
  for (int i = 0; i < 9; ++i)
    if (name == Match3GoalTable[i]) return i;
  return -1;
}

CProfile* CMatch3::Profile() { return GetProfileManager().GetCurrentProfile(); }

// Ranges from 0 to 3; without a profile it is 0.
int CMatch3::Difficulty() {
  const CProfile* profile = Profile();
  return profile ? static_cast<int>(std::min<uint32_t>(profile->options.difficulty, 3)) : 0;
}

// The difficulty the board was dealt for wins over the profile's, so changing the option in
// mid-game does not alter the run length of a board in play.
int CMatch3::BoardDifficulty() const { return dealtDifficulty >= 0 ? dealtDifficulty : Difficulty(); }

int CMatch3::MinRunLength() const { return 3 + BoardDifficulty(); }

// Returns indices into random_objects. Higher difficulty drops the kinds whose index is below it,
// but the last two candidates stay: from 0, 1, 2, 3 difficulty 2 leaves 2 and 3, and from 0, 1, 2
// difficulty 3 leaves 1 and 2. The result can be empty, so callers must check before drawing from
// it.
std::vector<int> CMatch3::DrawableKinds(bool forSpawn) const {
  std::vector<int> kinds;
  const auto& list = description.random_objects;
  for (size_t k = 0; k < list.size(); ++k) {
    const THidingObjectDesc* d = DescOf(list[k]);
    const bool counter = forSpawn ? IsSpecialCounterType(d) : specialCounterTypes.count(list[k]) != 0;
    if (IsPlainKind(d) && !counter) kinds.push_back(static_cast<int>(k));
  }
  const int difficulty = BoardDifficulty();
  const auto first = std::find_if(kinds.begin(), kinds.end(), [&](int k) { return k >= difficulty; });
  const auto keep = std::min(first, kinds.end() - std::min<std::ptrdiff_t>(2, std::ssize(kinds)));
  kinds.erase(kinds.begin(), keep);
  return kinds;
}

bool CMatch3::IsPlaced(const CMatch3WorldObject* piece) {
  return piece && gWorldObjectRegistry.FindPlacedObject(piece) != nullptr;
}

int CMatch3::GetKindIndex(const std::string& name) const {
  const auto& list = description.random_objects;
  const auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The name is cleared even when nothing is found, while GetSpecialCounterName leaves it untouched.
// Both take the first matching entry.
bool CMatch3::GetSpecialObjectName(int index, std::string* name) const {
  name->clear();
  if (!board.IsCell(index)) return false;
  const int special = board.specialObjects[static_cast<size_t>(index)];
  for (const TSpecialObjectUp& object : description.special_objects_up)
    if (object.index == special) {
      *name = object.name;
      return true;
    }
  return false;
}

bool CMatch3::GetSpecialCounterName(int index, std::string* name) const {
  if (!board.IsCell(index) || board.width <= 0) return false;
  // Cells are numbered row by row: on a board 8 wide, cell 11 is x 3, y 1.
  const int x = index % board.width, y = index / board.width;
  for (const TSpecialCounter& counter : description.special_counters_pos)
    if (counter.x == x && counter.y == y) {
      *name = counter.type_name;
      return true;
    }
  return false;
}

void CMatch3::AddScore(int points) {
  gameScore += points;
  // Relax mode has no clock to run out: its points count whatever the time,
  // which the counter's own time rule would refuse.
  const CProfile* profile = Profile();
  gScoreCounter.AddPoints(points, NoSaveFlag || (profile && profile->options.relaxMode));
}

void CMatch3::SetBaseState(int cell, CMatch3WorldObject* piece) {
  if (!piece) return;
  const int type = board.GetCellType(cell);
  const int state = NormalStateForType(type);
  // The layer shown is one less than the layers left, so 2 layers give 1; cell types outside this
  // range show 0.
  const int layer =
      type >= M3_CELL_FROZEN && type <= M3_CELL_WALL ? std::max(0, board.GetLayers(cell) - 1) : 0;
  SetPieceState(cell, piece, state, layer);
}

// ---- Runs ----

bool CMatch3::FindMatches() {
  // During state 4 the pieces are between cells while the board still lists them at their sources,
  // so no run can be judged. The old matches stay as they were.
  if (cascadeState == 4 || !Profile()) return false;
  matches.clear();
  const int m = MinRunLength();
  // Tells which cells break a run. Its first test also guarantees that every other cell has a
  // piece with a kind of 0 or more, which the kinds table below relies on.
  auto separator = [&](int cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece || piece->pieceKind < 0) return true;
    if (board.locks[static_cast<size_t>(cell)] != 0) return true;
    if (piece->desc && (piece->desc->artefact || piece->desc->fallen_down || piece->desc->mutex != 0) &&
        IsPlaced(piece))
      return true;
    // A piece that is about to fall does not count where it stands now.
    if (board.IsFallSource(cell) || board.IsBonusCellActive(cell)) return true;
    const int type = board.GetCellType(cell);
    return type == M3_CELL_DIVIDER || type < 1 || type == M3_CELL_WALL;
  };
  // Each cell's kind, -1 for a separator, once for both walks; the lists are
  // kept between calls (the board is looked at several times a frame).
  static thread_local std::vector<int> kinds;
  static thread_local Match3Run run;
  const int cells = board.CellCount();
  kinds.resize(static_cast<size_t>(cells));
  for (int cell = 0; cell < cells; ++cell)
    kinds[static_cast<size_t>(cell)] = separator(cell) ? -1 : board.GetPieceAt(cell)->pieceKind;
  // Walks one column or row and records at most one run for it, of the greatest length found. With
  // a minimum of 3, kinds 5 5 5 2 7 7 7 7 raise longest to 3 and then 4, so KeepFirstRun is asked
  // for a run of 4. The shorter run is left for a later call.
  auto line = [&](int length, auto cellAt) {
    run.clear();
    int count = 1, longest = 1;
    for (int i = 0; i < length; ++i) {
      const int cell = cellAt(i);
      const int kind = cell < 0 ? -1 : kinds[static_cast<size_t>(cell)];
      if (kind < 0) {
        // The -1 entry keeps equal kinds on both sides of a separator from joining into one run.
        run.push_back({-1, cell});
        count = 1;
        continue;
      }
      if (!run.empty() && run.back().first == kind) {
        ++count;
        // Raised only by runs that reach the minimum, so longest is still 1 when the line has
        // none.
        if (count >= m && count > longest) longest = count;
      } else {
        count = 1;
      }
      run.push_back({kind, cell});
    }
    if (longest < m) return;
    Match3Run found = run;
    CMatch3Board::KeepFirstRun(&found, longest);
    matches.push_back(std::move(found));
  };
  // Columns go first, so ResolveMatches leaves a crossing piece with its column.
  for (int x = 0; x < board.width; ++x) line(board.height, [&](int y) { return board.IndexOf(x, y); });
  for (int y = 0; y < board.height; ++y) line(board.width, [&](int x) { return board.IndexOf(x, y); });
  return !matches.empty();
}

void CMatch3::ResolveMatches() {
  if ((stretchState >= 1 && stretchState <= 3) || matches.empty()) return;
  // A piece where a column and a row run cross stays in the first only.
  for (Match3Run& run : matches) {
    Match3Run kept;
    for (const Match3KindCell& pair : run)
      if (claimed.insert(pair).second) kept.push_back(pair);
    run = std::move(kept);
  }
  std::erase_if(matches, [](const Match3Run& run) { return run.empty(); });

  std::vector<unsigned char> hitNoted(static_cast<size_t>(board.CellCount()), 0);
  std::vector<int> cleared, plain;
  // Gathered while the cleared pieces are still on the board and triggered only after the score,
  // as a trigger may change the cells being walked here.
  std::map<CMatch3WorldObject*, int> specialsNear;
  int removed = 0;
  for (const Match3Run& run : matches)
    for (const auto& [kind, cell] : run) {
      CMatch3WorldObject* piece = board.GetPieceAt(cell);
      if (!piece) continue;
      if (!IsPlaced(piece)) {
        board.SetPiece(cell, nullptr);
        continue;
      }
      board.CollectSpecialNeighbours(cell, &specialsNear);
      const int raw = board.cellTypes[static_cast<size_t>(cell)];
      // A run does not hit a cell of raw type 8 that still has layers; CollectArtefacts peels
      // those when an artefact stands on them.
      if (raw != 8 || board.GetLayers(cell) <= 0) hitNoted[static_cast<size_t>(cell)] = 1;
      const int type = board.GetCellType(cell);
      if (board.GetLayers(cell) > 0 && type == M3_CELL_COUNTER) PlayPeelAnimation(cell);
      // Layered cells wait for the second walk below and are not counted in removed.
      if (IsLayeredType(type)) continue;
      ResetHint();
      if (piece->desc) {
        CountFoundObject(piece->desc->type);
        AwardSpecialBonus(piece->desc->type, piece->position);
      }
      // The hit is not yet counted at this point, so the layer is lowered by hand.
      SetPieceState(cell, piece, CELL_ACCEPTED, std::max(0, board.GetLayers(cell) - 1));
      ++acceptedCounters;
      cleared.push_back(cell);
      ++removed;
    }
  const int m = MinRunLength();
  // Pieces beyond the run length earn extra: 5 removed with a length of 3 give 5 times
  // oneCounterScore plus 2 times bonusScoreCoeff. The sum is over all runs, so two separate runs
  // of 3 count as 6 removed.
  if (removed > 0) AddScore(removed * oneCounterScore + (removed > m ? (removed - m) * bonusScoreCoeff : 0));
  for (const auto& [piece, cell] : specialsNear) {
    // Looked up again because an earlier trigger in this loop may already have taken this special
    // piece.
    auto special = board.specials.find(piece);
    if (special != board.specials.end())
      TriggerSpecialPiece(cell, special->second.type, special->second.line);
  }

  std::set<int> plainCells;
  for (const Match3Run& run : matches) {
    for (const auto& [kind, cell] : run) {
      CMatch3WorldObject* piece = board.GetPieceAt(cell);
      if (!piece) continue;
      const int type = board.GetCellType(cell);
      if (!IsLayeredType(type)) {
        plainCells.insert(cell);
        continue;
      }
      AddScore(100);
      int& hits = board.peelCounts[static_cast<size_t>(cell)];
      if (type == M3_CELL_WALL) {
        // A trial hit: it shows whether the wall would have layers left, and is taken back before
        // SetPieceState so that the state is set against the cell as it was.
        ++hits;
        if (board.GetLayers(cell) <= 0) {
          --hits;
          SetPieceState(cell, piece, CELL_BLOCKED_FREE, 0);
          ++hits;
        } else {
          --hits;
          SetPieceState(cell, piece, PeelStateForCellType(type), board.GetLayers(cell) - 1);
        }
      } else if (type == M3_CELL_FROZEN_HARD) {
        SetPieceState(cell, piece, CELL_ACCEPTED, 0);
      } else {
        SetPieceState(cell, piece, PeelStateForCellType(type), board.GetLayers(cell) - 1);
        ++hits;
      }
      --hits;
    }
    for (size_t i = 0; i < hitNoted.size(); ++i)
      if (hitNoted[i]) ++board.peelCounts[i];
  }
  for (int cell : cleared) {
    if (board.GetLayers(cell) <= 0) UncoverBonusCell(cell);
    if (!plainCells.count(cell)) board.SetPiece(cell, nullptr);
  }
  matches.clear();
  // State 3 starts the falls. In gun mode with no passes left the board goes straight to rest
  // instead.
  cascadeState = playMode == M3_MODE_GUN && spawnPasses <= 0 ? 0 : 3;
  inputState = 0;
}

// Takes one piece outside a run. A layered cell loses a layer and adds 100 points; on other cells
// the piece is accepted and leaves the board. Without force, artefacts, falling objects and pieces
// with a mutex are refused, so CollectArtefacts and RemoveAdjacentPairs, which aim at just those,
// pass true.
void CMatch3::DestroyPieceAt(int cell, bool force) {
  ResetHint();
  CMatch3WorldObject* piece = board.GetPieceAt(cell);
  bool hitAdded = false;
  if (piece) {
    const THidingObjectDesc* d = piece->desc;
    if (!force && d && (d->artefact || d->fallen_down || d->mutex != 0)) return;
    if (auto special = board.specials.find(piece); special != board.specials.end()) {
      TriggerSpecialPiece(cell, special->second.type, special->second.line);
      // The area took the piece itself (it is its own first cell): counting
      // it again here would score and accept it twice.
      if (board.GetPieceAt(cell) != piece) {
        if (hoveredPiece == piece) hoveredPiece = nullptr;
        if (selectedPiece == piece) selectedPiece = nullptr;
        return;
      }
    }
    if (d) {
      CountFoundObject(d->type);
      AwardSpecialBonus(d->type, piece->position);
    }
    const int type = board.GetCellType(cell);
    int& hits = board.peelCounts[static_cast<size_t>(cell)];
    if (IsLayeredType(type)) {
      if (type != M3_CELL_WALL) SetPieceState(cell, piece, PeelStateForCellType(type), 1);
      // Provisional, so that GetCellType answers for the cell after the hit. It is taken back
      // below and counted for good at the end: 1 becomes 2, then 1, then 2.
      ++hits;
      if (type == M3_CELL_WALL) {
        const int now = board.GetCellType(cell);
        // The layer passed is never below 1, so SetPieceState does not hand over the cover here as
        // it would for a freed piece at layer 0.
        SetPieceState(cell, piece, PeelStateForCellType(now), std::max(0, board.GetLayers(cell) - 1) + 1);
      }
      // Freed for good: the piece settles into its base.
      if (!IsLayeredType(board.GetCellType(cell))) SetPieceState(cell, piece, CELL_BASE_STORED, 0);
      --hits;
      AddScore(100);
    } else {
      SetPieceState(cell, piece, CELL_ACCEPTED, 0);
      if (type == M3_CELL_COUNTER) PlayPeelAnimation(cell);
      ++acceptedCounters;
      board.SetPiece(cell, nullptr);
      ++destroyedCounter;
      if (board.cellTypes[static_cast<size_t>(cell)] != 8 || board.GetLayers(cell) <= 0) {
        ++hits;
        // Stops the closing step below from counting the same hit twice.
        hitAdded = true;
      }
    }
    if (!IsLayeredType(type)) board.SetPiece(cell, nullptr);
    if (board.cellTypes[static_cast<size_t>(cell)] != 8 && !hitAdded) ++hits;
  }
  // Reached for an empty cell as well, so a bonus can be uncovered without a piece there.
  if (board.GetLayers(cell) <= 0) UncoverBonusCell(cell);
  // Hover and selection must not go on naming a piece that may be gone. A piece that stays on a
  // layered cell loses them too.
  if (hoveredPiece == piece) hoveredPiece = nullptr;
  if (selectedPiece == piece) selectedPiece = nullptr;
}

// Sets a piece's state and carries it over to the cover on the same cell. Returns false, with
// nothing changed, for a null piece or one no longer in the world.
bool CMatch3::SetPieceState(int cell, CMatch3WorldObject* piece, int state, int layer) {
  if (!piece || !IsPlaced(piece)) return false;
  piece->SetCellState(state, layer, false, false);
  if (state == CELL_ACCEPTED) piece->accepted = 1;
  auto overlay = overlays.find(cell);
  if (overlay != overlays.end() && overlay->second) {
    // These states belong to the piece alone and are not passed on to the cover.
    if (state == CELL_OVER || state == CELL_OVER_ARTEFACT) return true;
    if (state != CELL_ACCEPTED) {
      CMatch3WorldObject* over = overlay->second;
      if (layer == 0 && (state == CELL_BLOCKED_FREE || state == CELL_BLOCKED_NO_IMAGE_FREE)) {
        // The last layer is gone: the cover leaves overlays and is accepted, while the piece
        // remembers it in linkedObject, which PeelSurroundedCells reads as already freed. The
        // pointer was copied above because erase ends the iterator.
        piece->linkedObject = over;
        overlays.erase(overlay);
        if (IsPlaced(over)) over->SetCellState(CELL_ACCEPTED, 0, false, false);
      } else if (IsPlaced(over)) {
        over->SetCellState(state, layer, false, false);
      }
      return true;
    }
  }
  // A piece accepted on a cell that is still hard frozen is replaced at once, by the kind the
  // description fixes for that cell or else by a random one. The type is read here, so callers
  // that want the replacement must not count the final hit first.
  if (state == CELL_ACCEPTED && board.GetCellType(cell) == M3_CELL_FROZEN_HARD) {
    std::string name;
    if (GetSpecialCounterName(cell, &name))
      SpawnPiece(cell, name.c_str());
    else
      SpawnPiece(cell, nullptr);
  }
  return true;
}

// ---- Cascade ----

void CMatch3::UpdateCascade(float /*dt*/) {
  // Plans the falls. With none to make, the cascade ends here and the board is at rest.
  if (cascadeState == 3) {
    HandlePointer(false);
    cascadeState = board.ComputeFalls() ? 4 : 0;
  } else if (cascadeState == 4) {
    if (!(playMode == M3_MODE_STRETCH && stretchState != 0)) HandlePointer(false);
    // Stays in state 4 over many calls until the last piece has landed; only then are the falls
    // committed.
    if (StepFalls()) return;
    CommitFalls();
    SpawnPass();
    --spawnPasses;
    // Back to planning, since landed and new pieces may leave further falls. Passes are counted
    // down in every mode, but only the gun mode stops on them.
    cascadeState = playMode == M3_MODE_GUN && spawnPasses <= 0 ? 0 : 3;
  }
}

// Moves the landed pieces in separate passes: note them, empty the sources, then enter the
// targets. Chains need this: if one piece falls from cell 0 to 8 while another falls from 8 to 16,
// writing the first move at once would overwrite the second piece.
void CMatch3::CommitFalls() {
  std::vector<std::pair<int, CMatch3WorldObject*>> moved;
  for (int source = 0; source < board.CellCount(); ++source) {
    const int target = board.FallTarget(source);
    if (target < 0) continue;
    CMatch3WorldObject* piece = board.GetPieceAt(source);
    if (!piece) continue;
    // The piece first takes on the base look of its new cell; the fall state comes once every
    // piece has been entered.
    SetBaseState(target, piece);
    moved.push_back({target, piece});
  }
  for (int source = 0; source < board.CellCount(); ++source)
    if (board.FallTarget(source) >= 0 && board.GetPieceAt(source)) board.SetPiece(source, nullptr);
  for (const auto& [target, piece] : moved) board.SetPiece(target, piece);
  for (const auto& [target, piece] : moved) SetPieceState(target, piece, CELL_FALL, 0);
  // The plan is spent: the next look for falls starts afresh.
  board.ComputeFalls();
}

void CMatch3::SpawnPass() {
  // With spawning off, the count of gun rows is not used up either.
  if (noSpawn) return;
  board.WalkFromEntryEdge([this](int x, int y) { return TrySpawnAt(x, y); });
  --description.gun_default_strings;
}

// The result tells whether the cell is open to pieces, not whether one was made: an occupied open
// cell also gives true.
bool CMatch3::TrySpawnAt(int x, int y) {
  const int cell = board.IndexOf(x, y);
  const int type = board.GetCellType(cell);
  if (cell < 0 || type < 1 || type == M3_CELL_DIVIDER || board.IsBonusCellActive(cell)) return false;
  if (!board.GetPieceAt(cell)) SpawnPiece(cell, nullptr);
  return true;
}

// Makes a piece of the given name, or of a random drawable kind when the name is null, and enters
// it on the board. Returns null without a field, a valid cell, a candidate or a created object.
CMatch3WorldObject* CMatch3::SpawnPiece(int cell, const char* name) {
  engVector position;
  if (!pieceField || !board.GetCellPosition(cell, false, &position)) return nullptr;
  std::string objectName;
  int kind = -1;
  if (name) {
    objectName = name;
    // A name outside random_objects gives kind -1, and FindMatches then treats the piece as a
    // separator.
    kind = GetKindIndex(objectName);
  } else {
    const std::vector<int> candidates = DrawableKinds(true);
    if (candidates.empty()) return nullptr;
    kind = candidates[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(candidates.size()) - 1))];
    objectName = description.random_objects[static_cast<size_t>(kind)];
  }
  auto* piece = dynamic_cast<CMatch3WorldObject*>(
      gWorldObjectRegistry.CreateObject(objectName.c_str(), WORLD_OBJECT_MATCH3, pieceField, 1, false));
  if (!piece) {
    LogMatch3Problem("Match-three: no piece \"" + objectName + "\" for cell " + std::to_string(cell));
    return nullptr;
  }
  // Board pieces stand on layer 1: what stands above is a cover.
  piece->layer = piece->baseLayer = 1;
  AttachSpecialCellEffect(piece);
  piece->pieceKind = kind;
  piece->idleDelayMin = description.min_time_limit;
  piece->idleDelayMax = description.max_time_limit;
  ScheduleSpecialCellEffect(piece);
  board.GetCellCentre(cell, &piece->position);
  if (!description.accept_particle.empty()) piece->AttachEmitter(description.accept_particle.c_str());
  piece->PickRandomDelay();
  board.SetPiece(cell, piece);
  SetBaseState(cell, piece);
  return piece;
}

// ---- Filling ----

void CMatch3::AssignKinds(std::vector<int>* kinds, std::vector<int>* types) {
  const auto& list = description.random_objects;
  // Settles the cells whose kind the description dictates. A kind left at -1 is not fixed, and
  // FillBoard hands such cells to FillDeal.
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    const int raw = board.cellTypes[static_cast<size_t>(cell)];
    if (raw <= 0 || raw == M3_CELL_DIVIDER) continue;
    int& kind = (*kinds)[static_cast<size_t>(cell)];
    // These raw types ask for a kind with a matching flag, drawn at random among those that fit.
    if (raw == 2 || raw == 3 || raw == 5 || raw == 7 || raw == 9) {
      std::vector<std::string> names;
      for (const std::string& name : list) {
        const THidingObjectDesc* d = DescOf(name);
        if (!d) continue;
        const bool fits = (raw == 2 && d->blocked) || (raw == 3 && d->hard_blocked) ||
                          (raw == 5 && d->wall) || (raw == 7 && d->fallen_down && !d->artefact) ||
                          (raw == 9 && d->artefact);
        if (fits) names.push_back(d->type);
      }
      kind = names.empty()
                 ? -1
                 : GetKindIndex(names[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(names.size()) - 1))]);
      // A cell whose layers have been peeled off, such as 2 layers with 2 hits, is filled as a
      // plain one. Just the caller's copy of the types changes, not the board's.
      if ((raw == 2 || raw == 3 || raw == 5) &&
          board.layerCounts[static_cast<size_t>(cell)] - board.peelCounts[static_cast<size_t>(cell)] <= 0)
        (*types)[static_cast<size_t>(cell)] = M3_CELL_PLAIN;
    }
    std::string fixed;
    // A counter named for this very cell overrides the kind drawn above.
    if (GetSpecialCounterName(cell, &fixed)) kind = GetKindIndex(fixed);
  }
}

// Builds the board in stages: dictated kinds, then the fill, then a possible move for a new board,
// and only then the world objects. Kinds can thus still be changed without removing pieces.
void CMatch3::FillBoard() {
  pieceField = EnsurePieceField(pieceField, this);
  board.ResetPieces();
  overlays.clear();
  type3Cells.clear();
  if (restored) description.gun_default_strings = 0;
  const int n = board.CellCount();
  std::vector<int> kinds(static_cast<size_t>(n), -1);
  std::vector<int> types = board.cellTypes;
  AssignKinds(&kinds, &types);
  // A board brought back keeps the difficulty it was dealt for; a new one
  // is dealt for the profile's.
  if (!RestoresPieces() || dealtDifficulty < 0) dealtDifficulty = Difficulty();

  Match3Deal deal;
  deal.fixed.assign(static_cast<size_t>(n), 0);
  deal.holds.assign(static_cast<size_t>(n), 0);
  for (int cell = 0; cell < n; ++cell) {
    const size_t at = static_cast<size_t>(cell);
    deal.fixed[at] = kinds[at] != -1;
    const int type = types[at];
    // An empty fill map means that every open cell holds a piece.
    deal.holds[at] = type > 0 && type != M3_CELL_DIVIDER && (board.fill.empty() || board.fill[at] != 0);
  }
  deal.kinds = std::move(kinds);
  deal.allowed = DrawableKinds(false);
  const auto& list = description.random_objects;
  for (const std::string& name : list) {
    const THidingObjectDesc* d = DescOf(name);
    // Indexed by kind, in step with random_objects. Artefacts and kinds with a mutex may not be
    // swapped.
    deal.swappable.push_back(d && !d->artefact && d->mutex == 0);
  }
  deal.runLength = MinRunLength();
  if (!FillDeal(board, &deal) && !holeFillLogged) {
    holeFillLogged = true;
    LogMatch3Problem("Match-three description \"" + descriptionName + "\": its pieces leave some cells no kind " +
                     "without a run of " + std::to_string(deal.runLength) + "; they start empty");
  }
  if (DealsNewBoard()) DealAMove(&deal);
  kinds = std::move(deal.kinds);
  // Asks DealAgainIfDeadAtRest to look at this board once it has come to rest.
  newBoardUnchecked = DealsNewBoard();

  for (int cell = 0; cell < n; ++cell) {
    int kind = kinds[static_cast<size_t>(cell)];
    const int type = types[static_cast<size_t>(cell)];
    if (kind < 0 || type <= 0 || type == M3_CELL_DIVIDER || static_cast<size_t>(kind) >= list.size())
      continue;
    // A saved board names its own kinds; the gun mode starts empty without one.
    if (!RestoredKindAt(cell, &kind) || kind < 0 || static_cast<size_t>(kind) >= list.size()) continue;
    if (type == M3_CELL_FROZEN_HARD) type3Cells.insert(cell);
    if (!board.fill.empty() && board.fill[static_cast<size_t>(cell)] == 0) continue;
    CMatch3WorldObject* piece = SpawnPiece(cell, list[static_cast<size_t>(kind)].c_str());
    // Pieces start invisible; SlideInPieces shows them as they come over the board.
    if (piece) piece->alpha = 0.0f;
    // Frozen pieces wait with their special-cell effect until freed.
    if (piece && (type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD)) piece->effectScheduled = 0;
    std::string overName;
    if (!piece || board.GetLayers(cell) <= 0 || !GetSpecialObjectName(cell, &overName)) continue;
    // The cover drawn over a layered cell; it goes once the layers are gone.
    auto* over = dynamic_cast<CMatch3WorldObject*>(
        gWorldObjectRegistry.CreateObject(overName.c_str(), WORLD_OBJECT_MATCH3, pieceField, 2, false));
    if (!over) {
      LogMatch3Problem("Match-three: no cover \"" + overName + "\" for cell " + std::to_string(cell));
      continue;
    }
    over->pieceKind = GetKindIndex(overName);
    // Marks the cover so that RemoveStrayObjects spares it although it shares the piece's
    // position.
    over->overlay = 1;
    // Drawn over the board's pieces, whatever layer its description names.
    over->layer = over->baseLayer = std::max(2, over->layer);
    over->alpha = 0.0f;
    over->position = piece->position;
    overlays[cell] = over;
    SetBaseState(cell, over);
  }
}

void CMatch3::DealAMove(Match3Deal* deal) {
  if (DealMoveIfNone(board, deal)) return;
  // The description's own pieces stand wherever a move could go: those of
  // them that the fill may draw as well give way to one.
  std::vector<char> kept = deal->fixed;
  bool released = false;
  for (const TSpecialCounter& counter : description.special_counters_pos) {
    const int cell = board.IndexOf(counter.x, counter.y);
    const int kind = GetKindIndex(counter.type_name);
    // A fixed piece gives way only if its entry is marked random and the fill could have drawn its
    // kind anyway.
    if (cell < 0 || !counter.random || std::find(deal->allowed.begin(), deal->allowed.end(), kind) == deal->allowed.end())
      continue;
    released = released || kept[static_cast<size_t>(cell)];
    kept[static_cast<size_t>(cell)] = 0;
  }
  // Without a released cell nothing has changed since the first attempt, so planting is not tried.
  const bool dealt = released && PlantMove(board, deal, kept);
  // Only the message is limited to once; the planting above runs on each deal that needs it.
  if (deadFillLogged) return;
  deadFillLogged = true;
  const std::string m = std::to_string(deal->runLength);
  LogMatch3Problem("Match-three description \"" + descriptionName + "\": " +
                   (dealt ? "its fixed pieces leave no move of " + m + "; one is dealt over them"
                          : "no move of " + m + " can be dealt on its cells"));
}

bool CMatch3::RestoresPieces() const { return restoredPieces && !saved.objects_matrix.empty(); }

bool CMatch3::DealsNewBoard() const {
  // A saved board comes back as it was left.
  return playMode == M3_MODE_CLASSIC && !RestoresPieces();
}

void CMatch3::DealAgainIfDeadAtRest() {
  if (!newBoardUnchecked) return;
  // The check waits for the board's first rest, a swap the player made
  // before it included: the board must not settle without a move either way.
  if (inputState != 0 || cascadeState != 0 || piecesMoving || FindMatches()) return;
  // Cleared before the search so that a board is checked once. A new classic board sets it again
  // in FillBoard.
  newBoardUnchecked = false;
  std::vector<Match3Candidate> moves;
  CollectMoves(board, PieceGrid(), MinRunLength(), &moves);
  if (!moves.empty()) {
    deadDealsInARow = 0;
    return;
  }
  // Dead boards up to the limit are dealt again. The next one is logged and left standing, and
  // later ones in the same row are left without a message.
  if (++deadDealsInARow > kMaxDeadDeals) {
    if (deadDealsInARow == kMaxDeadDeals + 1)
      LogMatch3Problem(
          "Match-three description \"" + descriptionName + "\": " + std::to_string(kMaxDeadDeals) +
          " new boards in a row came to rest without a move; the restart offer is left to the player");
    return;
  }
  // The restart offer's new board, without the offer.
  ChangeGameType(nullptr);
}

// ---- Pieces outside runs ----

void CMatch3::CollectArtefacts() {
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    if (board.cellTypes[static_cast<size_t>(cell)] != 8 || board.GetLayers(cell) <= 0) continue;
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece || !piece->desc || !piece->desc->artefact) continue;
    // DestroyPieceAt counts no hit on raw type 8 while layers remain, so the artefact's hit is
    // added here. With one layer left this brings the cell to 0, and DestroyPieceAt goes on to
    // uncover the bonus cell.
    ++board.peelCounts[static_cast<size_t>(cell)];
    DestroyPieceAt(cell, true);
  }
}

void CMatch3::RemoveAdjacentPairs() {
  // Cells are gathered first and destroyed afterwards. Three neighbours in a row with the same
  // mutex therefore all go, whereas removing the first two at once would leave the third without a
  // partner.
  std::set<int> collected;
  for (int y = 0; y < board.height; ++y)
    for (int x = 0; x < board.width; ++x) {
      const int cell = board.IndexOf(x, y);
      CMatch3WorldObject* piece = board.GetPieceAt(cell);
      if (!piece || !piece->desc || piece->desc->mutex == 0 || !IsPlaced(piece)) continue;
      bool matched = false;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int other = board.IndexOf(x + dx, y + dy);
        CMatch3WorldObject* next = board.GetPieceAt(other);
        // Pieces pair by an equal mutex other than 0, whatever their kinds.
        if (next && next->desc && next->desc->mutex == piece->desc->mutex) {
          collected.insert(other);
          matched = true;
        }
      }
      if (matched) collected.insert(cell);
    }
  for (int cell : collected) DestroyPieceAt(cell, true);
}

void CMatch3::PeelSurroundedCells() {
  for (int cell : type3Cells) {
    // The set is filled once by FillBoard, so a cell in it may have thawed since.
    const int type = board.GetCellType(cell);
    if (type != M3_CELL_FROZEN && type != M3_CELL_FROZEN_HARD) continue;
    const int x = cell % board.width, y = cell / board.width;
    // A cell is peeled only while it lags behind its least peeled neighbour: with 1 hit against a
    // minimum of 2 it takes one more, and then stops. Each call peels a cell once at most.
    if (board.peelCounts[static_cast<size_t>(cell)] >= board.MinNeighbourIterations(x, y)) continue;
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece || piece->cellState == CELL_BLOCKED_FREE || piece->cellState == CELL_BLOCKED_NO_IMAGE_FREE ||
        piece->cellState == CELL_ACCEPTED || piece->linkedObject)
      continue;
    // The state is set before the hit is counted, because SetPieceState reads the cell's type and
    // must still find it frozen to spawn a replacement. The layer after the hit is therefore asked
    // for separately.
    SetPieceState(cell, piece, PeelStateForCellType(type), board.GetLayersAfterHit(cell, false));
    ++board.peelCounts[static_cast<size_t>(cell)];
  }
}
