// The small match-three game's pointer: one pass a frame for the play mode
// (classic swaps, group clicks, spend chains, stretched lines, the gun), the
// swap animation and the refill and falls the pass starts.
#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "match3/match3_mini.h"
#include "match3/pointer_button.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/world_registry.h"

namespace {

// Without a scene sound player the call is silently dropped.
void PlaySound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

bool IsLayered(int type) { return type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD || type == M3_CELL_WALL; }

}  // namespace

// The two offsets are applied with opposite signs: with offsets (10, 20), a pointer at (100, 200)
// looks up (110, 180). Callers test for a negative index before using the cell.
int CMatch3Mini::PointerCell(float x, float y) const {
  const CScreenTransform& transform = GetScreenTransform();
  return board.CellIndexAt(x + transform.offsetX, y - transform.offsetY);
}

// A piece no longer on the board is skipped, since it has no cell to restore its look from, but it
// still leaves the set.
void CMatch3Mini::ClearHighlight(std::set<CMatch3WorldObject*>* set) {
  for (CMatch3WorldObject* piece : *set)
    if (IsPlaced(piece)) SetNormalState(board.GetPieceCell(piece), piece);
  set->clear();
}

void CMatch3Mini::CancelChain() {
  for (CMatch3WorldObject* piece : chain)
    if (IsPlaced(piece)) SetNormalState(board.GetPieceCell(piece), piece);
  chain.clear();
}

// Packs the set into a single run and hands it to ResolveMatches, replacing whatever matches held.
// Pieces without a cell are left out, and if none remain nothing is resolved.
void CMatch3Mini::ResolveGroupSet() {
  Match3MiniRun run;
  for (CMatch3WorldObject* piece : groupSet) {
    const int cell = board.GetPieceCell(piece);
    if (cell >= 0) run.push_back({piece->pieceKind, cell});
  }
  groupSet.clear();
  matches.clear();
  if (run.empty()) return;
  matches.push_back(std::move(run));
  ResolveMatches();
}

// One pass reads the pointer, updates highlights for the mode, does the click work, then refills
// and starts falls. buttonWasDown is only read here and must still hold the previous pass's state,
// as presses and releases are told apart by comparing it with held.
void CMatch3Mini::HandlePointer(bool plan) {
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  const bool held = PointerButtonDown();
  const bool moving = plan && MovePiecesToCells();
  if (!(playMode == 3 && stretchState == 1)) CollectArtefactCells();
  const int cell = PointerCell(mx, my);
  CMatch3WorldObject* under = board.GetPieceAt(cell);
  // A locked cell keeps its index but offers no piece, so it can be neither highlighted nor
  // picked.
  if (cell >= 0 && board.locks[static_cast<size_t>(cell)] != 0) under = nullptr;
  UpdateOverlays();
  // Restores the piece the pointer has just left. The selected piece keeps its look, and mode 2 is
  // exempt because its chain manages its own highlights.
  if (hoverPiece && IsPlaced(hoverPiece) && hoverPiece != under && hoverPiece != selectedPiece && playMode != 2)
    SetNormalState(board.GetPieceCell(hoverPiece), hoverPiece);
  if (!Profile()) return;
  const int minimum = MinRunLength();

  // Mode work of every pass.
  if (playMode == 1) {
    // The old group loses its highlight before groupSet is rebuilt; clearing the set alone would
    // leave those pieces lit.
    if (!under || under != hoverPiece) ClearHighlight(&groupSet);
    if (under) {
      groupSet.clear();
      board.FloodFillGroup(under, &groupSet, true);
      if (static_cast<int>(groupSet.size()) >= minimum)
        for (CMatch3WorldObject* piece : groupSet) {
          const int at = board.GetPieceCell(piece);
          const int raw = board.cellTypes[static_cast<size_t>(at)];
          if (raw != M3_CELL_FROZEN && raw != M3_CELL_WALL) SetPieceState(at, piece, CELL_OVER, 0);
        }
    }
  } else if (playMode == 2 && under) {
    if (held && !buttonWasDown) {
      ++currentClicks;
      if (!chain.empty()) {
        CMatch3WorldObject* last = chain.back();
        // Pressing the last piece again, or a neighbour of the same kind, keeps the chain; any
        // other press breaks it.
        if (last->pieceKind != under->pieceKind || (last != under && !board.ArePiecesNeighbours(last, under)))
          CancelChain();
      }
      // A chain already long enough survives the press and can grow. With a minimum of 3, a
      // surviving chain of 2 is dropped and this press starts no new one, whereas a chain broken
      // just above is empty by now, so a new one starts here.
      if (static_cast<int>(chain.size()) < minimum) {
        if (!chain.empty()) {
          CancelChain();
        } else if (board.GetCellType(cell) != M3_CELL_WALL) {
          chain.push_back(under);
          if (board.GetCellType(cell) != M3_CELL_FROZEN) SetPieceState(cell, under, CELL_OVER, 0);
        }
      }
    }
    if (held && !chain.empty()) {
      auto member = std::find(chain.begin(), chain.end(), under);
      // Dragging back over an earlier member cuts off what follows it: in A B C D, returning to B
      // leaves A B. Returning to A leaves a lone piece, which cancels the chain.
      if (member != chain.end() && member + 1 != chain.end()) {
        for (auto it = member + 1; it != chain.end(); ++it)
          if (IsPlaced(*it)) SetNormalState(board.GetPieceCell(*it), *it);
        chain.erase(member + 1, chain.end());
        if (chain.size() == 1) CancelChain();
      } else if (member == chain.end() && chain.back()->pieceKind == under->pieceKind &&
                 board.ArePiecesNeighbours(chain.back(), under) && board.GetCellType(cell) != M3_CELL_WALL) {
        chain.push_back(under);
        if (board.GetCellType(cell) != M3_CELL_FROZEN) SetPieceState(cell, under, CELL_OVER, 0);
      }
    }
  } else if (playMode == 3) {
    UpdateStretch(held, !held && buttonWasDown, engVector(mx, my));
  }

  hoverPiece = under;
  if (playMode == 0 && under && !IsLayered(board.GetCellType(cell)))
    SetPieceState(cell, under, under == selectedPiece ? CELL_SELECTED : CELL_OVER, 0);

  // Spends the chain on the first pass where the button is up and was up before, one pass after
  // the release. The pieces are copied to groupSet first because CancelChain empties the chain.
  if (!held && !buttonWasDown && playMode == 2 && !chain.empty()) {
    if (chain.size() > 1) groupSet.insert(chain.begin(), chain.end());
    CancelChain();
    if (static_cast<int>(groupSet.size()) >= minimum)
      ResolveGroupSet();
    else
      groupSet.clear();
  }

  // Click work: from the second held pass on, and in the pass of the
  // release.
  bool clickEnded = false;
  if (buttonWasDown) {
    // A collected bonus uses up the whole pass: the click work, refill, falls, cell wear and goal
    // test below are all skipped.
    if (cell >= 0 && CollectWaitingBonus(cell)) clickEnded = true;
  }
  if (buttonWasDown && !clickEnded) {
    if (playMode == 0) {
      // This also runs while the button is held, so dragging from a selected piece onto a
      // neighbour starts the swap without a second click. A piece further away takes over the
      // selection instead.
      if (selectedPiece && under && under != selectedPiece) {
        const int type = board.GetCellType(cell);
        if (!IsLayered(type) && type != M3_CELL_DIVIDER) {
          if (board.ArePiecesNeighbours(selectedPiece, under)) {
            StartSwap(selectedPiece, under);
          } else {
            SetNormalState(board.GetPieceCell(selectedPiece), selectedPiece);
            selectedPiece = under;
            SetPieceState(cell, under, CELL_SELECTED, 0);
          }
        }
      } else if (selectedPiece && !under && cell >= 0) {
        const int from = board.GetPieceCell(selectedPiece);
        const int toType = board.GetCellType(cell), fromType = board.GetCellType(from);
        // A piece may step into an empty neighbouring cell if both cells have a type of at least 1
        // and neither is a divider. The selection is dropped whether or not it moved.
        if (from >= 0 && board.AreCellsNeighbours(from, cell) && toType >= 1 && toType != M3_CELL_DIVIDER &&
            fromType >= 1 && fromType != M3_CELL_DIVIDER) {
          board.SetPiece(from, nullptr);
          board.SetPiece(cell, selectedPiece);
          groupBusy = true;
        }
        if (IsPlaced(selectedPiece)) SetNormalState(board.GetPieceCell(selectedPiece), selectedPiece);
        selectedPiece = nullptr;
      } else if (!selectedPiece && under && !IsLayered(board.GetCellType(cell))) {
        selectedPiece = under;
        SetPieceState(cell, under, CELL_SELECTED, 0);
      }
    } else if (playMode == 1) {
      if (!held && under) ++currentClicks;
      // groupSet was rebuilt from the piece under the pointer earlier in this pass, so what is
      // resolved is the group currently highlighted.
      if (static_cast<int>(groupSet.size()) >= minimum) {
        ++currentClicks;
        ResolveGroupSet();
      }
    }
  }
  if (!clickEnded) {
    Refill();
    // Falls are planned only on an idle board with nothing still travelling. When none are needed
    // the board has settled and the swap speed returns to normal.
    if (boardState == M3B_IDLE && plan && !moving) {
      if (PlanFalls())
        boardState = M3B_FALLING;
      else
        swapSpeedScale = 1.0f;
    }
    WearHardCells();
    // Comes last so that it sees the worn cells, and a fall started just above keeps the goal from
    // being accepted in this pass.
    TestGoal();
  }
}

// Only sets up the animation: each piece gets the other's position as its target, and the board's
// cells stay as they are until UpdateSwap sees both arrive.
void CMatch3Mini::StartSwap(CMatch3WorldObject* first, CMatch3WorldObject* second) {
  if (boardState == M3B_SWAP || boardState == M3B_SWAP_BACK || !first || !second) return;
  boardState = M3B_SWAP;
  PlaySound("swap_counter");
  swapPieces[0] = first;
  swapPieces[1] = second;
  swapTargets[0] = second->position;
  swapTargets[1] = first->position;
  cascadeCount = 0;
  SetNormalState(board.GetPieceCell(first), first);
  SetNormalState(board.GetPieceCell(second), second);
  swapSpeedFactor = 1.0f;
}

void CMatch3Mini::UpdateSwap(float dt) {
  CMatch3WorldObject* a = swapPieces[0];
  CMatch3WorldObject* b = swapPieces[1];
  // A piece that left the board during the swap ends it; the other piece's position is not
  // corrected here.
  if (!IsPlaced(a) || !IsPlaced(b)) {
    swapPieces[0] = swapPieces[1] = nullptr;
    boardState = M3B_IDLE;
    return;
  }
  // Past this point the swap slows: with cells 64 wide, once the first piece is under 32 from its
  // target, the factor eases from 1.0 towards 0.3. It is scaled by 1000 for the approach helper
  // and back again.
  if (std::hypot(swapTargets[0].x - a->position.x, swapTargets[0].y - a->position.y) < board.cellWidth * 0.5f) {
    float thousandths = swapSpeedFactor * 1000.0f;
    const float target = 300.0f;
    ApproachScalarDt(&thousandths, &target, 5040.0f, &dt);
    swapSpeedFactor = thousandths / 1000.0f;
  }
  const float speed = swapSpeed * swapSpeedScale * swapSpeedFactor;
  // Both moves are made before either result is tested; joining the calls with || would hold the
  // second piece back until the first had arrived.
  const bool aMoving = MoveTowards(&a->position, &swapTargets[0], speed);
  const bool bMoving = MoveTowards(&b->position, &swapTargets[1], speed);
  if (aMoving || bMoving) return;
  if (boardState == M3B_SWAP) {
    // The cells must be exchanged before FindMatches, which would otherwise judge the board as it
    // was before the swap.
    board.SwapCells(a, b);
    ++currentClicks;
    if (FindMatches()) {
      boardState = M3B_IDLE;
      ResolveMatches();
      if (cascadeCount > 0) AddScore(retryScoreCoeff * cascadeCount);
      ++cascadeCount;
    } else if (clickLimit > 0) {
      // With a click limit, a swap without a run stands and simply costs its click.
      boardState = M3B_IDLE;
    } else {
      // No run: the pieces go back.
      board.SwapCells(a, b);
      // StartSwap refuses while a swap state is set, so the state goes idle first. It is then
      // changed to M3B_SWAP_BACK so that the return ends in the other branch, with no match test
      // and no second click counted.
      boardState = M3B_IDLE;
      StartSwap(b, a);
      boardState = M3B_SWAP_BACK;
      selectedPiece = nullptr;
      // Leaves early because the lines at the end would clear the swapPieces that StartSwap has
      // just filled for the way back.
      return;
    }
  } else {
    SetNormalState(board.GetPieceCell(a), a);
    SetNormalState(board.GetPieceCell(b), b);
    boardState = M3B_IDLE;
  }
  selectedPiece = nullptr;
  swapPieces[0] = swapPieces[1] = nullptr;
}

// stretchState drives this: 0 waits for a drag, 1 moves the line with the pointer, 2 follows a
// release with runs until the pieces rest, and 3 slides the line back after a release without any.
// Axis 1 is a row, axis 0 a column.
void CMatch3Mini::UpdateStretch(bool held, bool released, const engVector& pointer) {
  draggedCells.clear();
  if (stretchState == 2 && !piecesMoving) stretchState = 0;
  if (stretchState == 3) {
    const engVector zero;
    const engVector before = stretchOffset;
    // True while the line is still on its way back, not once it stands still.
    const bool still = MoveTowards(&stretchOffset, &zero, 4.0f);
    // The pieces move by the change in the offset: if it goes from 10 to 6, step is -4, so
    // reaching zero undoes the drag.
    const engVector step = stretchOffset - before;
    std::set<CMatch3WorldObject*> line;
    for (int cell = 0; cell < board.CellCount(); ++cell) {
      const int x = cell % board.width, y = cell / board.width;
      if ((stretchAxis == 1 ? y : x) != stretchLine) continue;
      if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) {
        piece->position = board.WrapPosition(piece->position + step, step, stretchAxis);
        line.insert(piece);
      }
    }
    board.RekeyPieces(line);
    if (!still) stretchState = 0;
    return;
  }
  if (held && stretchState == 0) {
    const engVector d = pointer - pressPosition;
    const int cell = PointerCell(pointer.x, pointer.y);
    if (cell >= 0 && (std::fabs(d.x) > 8.0f || std::fabs(d.y) > 8.0f)) {
      stretchAxis = std::fabs(d.x) > 8.0f ? 1 : 0;
      stretchLine = stretchAxis == 1 ? cell / board.width : cell % board.width;
      stretchState = 1;
      pressPosition = pointer;
      // Starting from the present position keeps the distance that triggered the drag from being
      // applied as a jump.
      lastPointer = pointer;
    }
  } else if (held && stretchState == 1) {
    engVector move = pointer - lastPointer;
    lastPointer = pointer;
    if (stretchAxis == 1)
      move.y = 0.0f;
    else
      move.x = 0.0f;
    move.x = std::clamp(move.x, -50.0f, 50.0f);
    move.y = std::clamp(move.y, -50.0f, 50.0f);
    std::set<CMatch3WorldObject*> line;
    for (int cell = 0; cell < board.CellCount(); ++cell) {
      const int x = cell % board.width, y = cell / board.width;
      if ((stretchAxis == 1 ? y : x) != stretchLine) continue;
      const int type = board.GetCellType(cell);
      CMatch3WorldObject* piece = board.GetPieceAt(cell);
      if (!piece || (type != M3_CELL_PLAIN && type != M3_CELL_COUNTER)) continue;
      piece->position = board.WrapPosition(piece->position + move, move, stretchAxis);
      piece->alpha = 255.0f;
      draggedCells.insert(cell);
      line.insert(piece);
    }
    stretchOffset = stretchOffset + move;
    // Done once for the whole line, after every position in it has changed.
    board.RekeyPieces(line);
    std::set<CMatch3WorldObject*> inRuns;
    // Runs are only looked up here to highlight them while dragging; nothing is resolved. Entries
    // with a negative kind are passed over.
    if (FindMatches())
      for (const Match3MiniRun& run : matches)
        for (const auto& [kind, at] : run)
          if (CMatch3WorldObject* piece = kind >= 0 ? board.GetPieceAt(at) : nullptr) inRuns.insert(piece);
    // Pieces that were in a run last pass but are not now lose their highlight before groupSet is
    // replaced.
    for (CMatch3WorldObject* piece : groupSet)
      if (!inRuns.count(piece) && IsPlaced(piece)) SetNormalState(board.GetPieceCell(piece), piece);
    for (CMatch3WorldObject* piece : inRuns) SetPieceState(board.GetPieceCell(piece), piece, CELL_OVER, 0);
    groupSet = inRuns;
  } else if (!held) {
    if (stretchState == 0) {
      stretchOffset = engVector();
      // Follows the pointer while the button is up, so a drag is measured from where the press
      // began.
      pressPosition = pointer;
    } else if (stretchState == 1 && released) {
      ++currentClicks;
      // groupSet still holds the runs of the last dragging pass and decides the next state, so it
      // must be read before ClearHighlight empties it.
      stretchState = groupSet.empty() ? 3 : 2;
      ClearHighlight(&groupSet);
    }
  }
}

// Looks one cell height above the waiting piece. A spot outside the board counts as free.
bool CMatch3Mini::IsGunEntryFree() const {
  if (!gunPiece) return false;
  engVector local = gunPiece->position;
  local.y -= static_cast<float>(board.cellHeight);
  const int cell = board.CellIndexAt(local.x, local.y);
  return cell < 0 || !board.GetPieceAt(cell);
}

void CMatch3Mini::LoadGunPiece() {
  if (gunPiece || !pieceField) return;
  std::vector<int> kinds;
  for (size_t k = 0; k < description.random_objects.size(); ++k) {
    const THidingObjectDesc* d = gWorldObjectRegistry.FindDescByName(description.random_objects[k].c_str());
    // Keeps the index into random_objects, not the position in this list, since it becomes
    // pieceKind. If entry 1 of three falls down, kinds is {0, 2} and drawing position 1 gives kind
    // 2.
    if (d && !d->fallen_down) kinds.push_back(static_cast<int>(k));
  }
  if (kinds.empty()) return;
  ENG* eng = GetEngine();
  const int kind = kinds[static_cast<size_t>(eng ? eng->Random_Int(0, static_cast<int>(kinds.size()) - 1) : 0)];
  auto* piece = dynamic_cast<CMatch3WorldObject*>(gWorldObjectRegistry.CreateObject(
      description.random_objects[static_cast<size_t>(kind)].c_str(), WORLD_OBJECT_MATCH3, pieceField, 1, false));
  // gunPiece stays empty, so a later UpdateGun call tries again.
  if (!piece) return;
  piece->pieceKind = kind;
  // The gun waits under the middle of the board's last row.
  piece->position = board.origin + engVector(board.width * board.cellWidth * 0.5f,
                                             (board.height + 0.5f) * static_cast<float>(board.cellHeight));
  gunPiece = piece;
}

void CMatch3Mini::UpdateGunShot() {
  if (!shotFlying || !gunPiece) return;
  // Leaving the 1024 by 768 area ends the shot without placing the piece.
  if (!IsPlaced(gunPiece) || gunPiece->position.x < 0 || gunPiece->position.x > 1024 || gunPiece->position.y < 0 ||
      gunPiece->position.y > 768) {
    shotFlying = false;
    gunPiece = nullptr;
    return;
  }
  // The target is set afresh 10 above the piece on each call, so it only gives the upward
  // direction and is not a place to stop.
  const engVector target = gunPiece->position - engVector(0.0f, 10.0f);
  MoveTowards(&gunPiece->position, &target, 5.0f);
  const int here = board.CellIndexAt(gunPiece->position.x, gunPiece->position.y);
  const int above = board.CellIndexAt(gunPiece->position.x, gunPiece->position.y - board.cellHeight);
  const bool blocked = above >= 0 && board.GetCellType(above) >= 1 && board.GetPieceAt(above);
  // No cell above means the piece has reached the board's upper edge, and it settles there.
  const bool left = here >= 0 && above < 0;
  if (!(blocked || left) || here < 0) return;
  board.SetPiece(here, gunPiece);
  std::set<CMatch3WorldObject*> group;
  // The piece must be on the board first so that the fill can start from it.
  board.FloodFillGroup(gunPiece, &group, false);
  // Needs three pieces counting the shot one; this limit is fixed and does not use MinRunLength.
  if (group.size() > 2) {
    groupSet = group;
    ResolveGroupSet();
  }
  shotFlying = false;
  // Lets go of the pointer so that LoadGunPiece can make the next piece; the landed one stays on
  // the board.
  gunPiece = nullptr;
}

void CMatch3Mini::UpdateGun(float dt) {
  UpdateGunShot();
  if (!gunLoaded) {
    gunReloadTimer -= dt;
    if (gunReloadTimer <= 0.0f) {
      // Refilled now, but it only counts down again after a shot has cleared gunLoaded.
      gunReloadTimer = description.time_gun_spawn;
      gunLoaded = true;
    }
    return;
  }
  LoadGunPiece();
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  if (gunPiece && PointerButtonDown() && IsGunEntryFree()) {
    shotFlying = true;
    gunLoaded = false;
  }
}

// Lifts pieces by at most one row per call. Going through the cells in rising order moves a column
// together: on a board 8 wide, cell 8 moves to 0, and then 16 can take the freed cell 8.
void CMatch3Mini::SettleGunPieces() {
  bool moved = false;
  for (int cell = board.width; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    const int up = cell - board.width;
    if (!piece || board.GetPieceAt(up) || board.cellTypes[static_cast<size_t>(up)] != M3_CELL_PLAIN) continue;
    board.SetPiece(cell, nullptr);
    board.SetPiece(up, piece);
    moved = true;
  }
  // Stays true until a call finds nothing left to lift.
  gunPiecesMoving = moved;
}
