// The match-three game's bonus items: inventory objects dragged onto the
// board. While one is dragged the cells it would hit show "over"; released
// with targets it blows up a square, strikes a line or a kind, or mixes the
// pieces, and is used up.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/helpers/screen_transform.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "match3/match3.h"
#include "media/particle_effects.h"
#include "schema/sound_desc.h"
#include "services/frame_flags.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/world_registry.h"

namespace {

// The GUI page on which both ReleaseBonus and UseBonus look up the "inventory" control.
constexpr int kPlayPage = 2;

void PlayBonusSound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

// A null piece, or one with no desc, counts as unprotected, so callers that need a desc test for
// it themselves.
bool IsProtected(const CMatch3WorldObject* piece) {
  const THidingObjectDesc* d = piece ? piece->desc : nullptr;
  return d && (d->artefact || d->fallen_down || d->mutex != 0);
}

}  // namespace

// A nonzero radius_effect makes an area item of any type. TargetBonus asks this first, so the
// radius wins over the branches by type, and a "destroyer", which has no branch there, finds
// targets only through its radius.
bool CMatch3::IsAreaBonus(const THidingObjectDesc* item) {
  return item && (item->type == "bomb" || item->radius_effect != 0);
}

// Targeting runs again and again during a drag, so a piece already showing "over" is left alone
// and its state is not restarted.
void CMatch3::ShowBonusTarget(int cell, CMatch3WorldObject* piece) {
  if (piece && piece->cellState != CELL_OVER) SetPieceState(cell, piece, CELL_OVER, 0);
}

// Builds the target set afresh on each call and then swaps it in. Pieces to hit go to bonusTargets
// with their cells, and cells to peel go to bonusEmptyCells; ReleaseBonus acts on whatever the
// last call left in the two.
void CMatch3::TargetBonus(const THidingObjectDesc* item, const engVector& point) {
  std::map<CMatch3WorldObject*, int> targets;
  std::set<int> cells;
  const int cell = board.CellIndexAt(point.x, point.y);
  const bool overBorder = IsOverBorder();
  auto plainOrCounter = [&](int at) {
    const int type = board.GetCellType(at);
    return type == M3_CELL_PLAIN || type == M3_CELL_COUNTER;
  };
  CMatch3WorldObject* under = board.GetPieceAt(cell);
  if (IsAreaBonus(item)) {
    std::map<CMatch3WorldObject*, int> area;
    if (!overBorder) board.CollectArea(point, item->radius_effect, &area, &cells);
    // An area holding nothing but protected pieces or pieces without a desc yields no piece
    // targets. One ordinary piece is enough to keep them all in the set, and RunBonusDestruction
    // then passes over the protected ones.
    bool counted = false;
    for (const auto& [piece, at] : area) {
      targets[piece] = at;
      if (!piece->desc || IsProtected(piece)) continue;
      counted = true;
      if (plainOrCounter(at)) ShowBonusTarget(at, piece);
    }
    if (!counted) targets.clear();
  } else if (item && item->type == "color_destroy") {
    // Mixing needs a board at rest: while pieces move or falls are planned, the set stays empty
    // and a release does not use up the item.
    if (!overBorder && under && !piecesMoving && board.PlannedFalls() == 0) {
      for (int at = 0; at < board.CellCount(); ++at)
        if (CMatch3WorldObject* piece = board.GetPieceAt(at); piece && plainOrCounter(at)) {
          ShowBonusTarget(at, piece);
          targets[piece] = at;
        }
      std::map<CMatch3WorldObject*, int> ignored;
      // Only the cells are wanted here; the pieces found go into a map that is thrown away.
      board.CollectArea(point, 0, &ignored, &cells);
    }
  } else if (item && item->type == "tri") {
    if (!overBorder && under) {
      for (int at = 0; at < board.CellCount(); ++at) {
        CMatch3WorldObject* piece = board.GetPieceAt(at);
        const int type = board.GetCellType(at);
        // The range test relies on the numeric order of the cell types between M3_CELL_PLAIN and
        // M3_CELL_COUNTER.
        if (!piece || piece->pieceKind != under->pieceKind || type < M3_CELL_PLAIN || type > M3_CELL_COUNTER)
          continue;
        ShowBonusTarget(at, piece);
        targets[piece] = at;
      }
      // A piece on a wall is outside that range, so it becomes the sole target when no other piece
      // of its kind qualified.
      if (targets.empty() && board.GetCellType(cell) == M3_CELL_WALL) targets[under] = cell;
      std::map<CMatch3WorldObject*, int> ignored;
      board.CollectArea(point, 0, &ignored, &cells);
    }
  } else if (item && item->type == "rocket") {
    if (cell >= 0 && !overBorder) {
      // The struck line runs across the board's direction. On a board 8 wide with direction down,
      // cell 19 gives x 3 and y 2, so the eight cells of row 2 are visited.
      const bool row = board.direction == M3_DIR_DOWN || board.direction == M3_DIR_UP;
      const int x = cell % board.width, y = cell / board.width;
      const int length = row ? board.width : board.height;
      const int last = board.width * board.height - 1;
      for (int i = 0; i < length; ++i) {
        const int at = row ? board.IndexOf(i, y) : board.IndexOf(x, i);
        if (CMatch3WorldObject* piece = board.GetPieceAt(at)) {
          targets[piece] = at;
          if (plainOrCounter(at)) ShowBonusTarget(at, piece);
        } else if (board.GetCellType(at) != M3_CELL_NONE && at > 0 && at < last &&
                   (!row || board.IsLayeredBlock(at))) {
          cells.insert(at);
        }
      }
    }
  }
  // Compares with the previous set, so this must come before the move below. The piece's present
  // cell is asked for, since it may have left the one recorded.
  for (const auto& [piece, at] : bonusTargets)
    if (!targets.count(piece) && IsPlaced(piece)) SetBaseState(board.GetPieceCell(piece), piece);
  bonusTargets = std::move(targets);
  bonusEmptyCells = std::move(cells);
}

// Returns whether the item was used up; empty cells alone are enough for that. Nothing is
// destroyed here: pieces and cells are queued for RunBonusDestruction, and screenPoint serves only
// the accepted effect.
bool CMatch3::ReleaseBonus(const THidingObjectDesc* item, const engVector& screenPoint) {
  if (!item) return false;
  const std::string& type = item->type;
  const bool used = !bonusTargets.empty() || !bonusEmptyCells.empty();
  if (!bonusTargets.empty()) {
    // Other area items act like a bomb; the two types excluded have branches of their own below,
    // even when they carry a radius.
    if (type == "bomb" || type == "rocket" || type == "tri" ||
        (IsAreaBonus(item) && type != "destroyer" && type != "color_destroy")) {
      PlayBonusSound(type == "rocket" ? "rocket_explode" : type == "tri" ? "tri_explode" : "bomb_explode");
      for (const auto& entry : bonusTargets) destructionList.insert(entry);
    } else if (type == "destroyer") {
      PlayBonusSound("dynamit_explode");
      std::vector<std::pair<CMatch3WorldObject*, int>> left(bonusTargets.begin(), bonusTargets.end());
      const int n = static_cast<int>(left.size());
      // Drops 70 percent, rounded down, so at least one target remains: of 10 pieces 7 are dropped
      // and 3 hit, of 3 pieces 2 are dropped, and a single piece is always hit.
      const int drop = static_cast<int>(std::trunc(static_cast<double>(n) - n * 30.0 / 100.0));
      for (int i = 0; i < drop && !left.empty(); ++i)
        left.erase(left.begin() + BoardRandomInt(0, static_cast<int>(left.size()) - 1));
      for (const auto& [piece, at] : bonusTargets)
        if (IsPlaced(piece)) SetBaseState(at, piece);
      for (const auto& entry : left) destructionList.insert(entry);
    } else if (type == "color_destroy") {
      PlayBonusSound("color_random");
      ShuffleTargets();
    }
  }
  if (used) {
    if (auto* inventory = dynamic_cast<CMultiElement*>(
            LiveGuiManager() ? LiveGuiManager()->FindControl(kPlayPage, "inventory") : nullptr)) {
      inventory->RestoreItems();
      // The strip's current index, the last cell when it lies past the end.
      const int count = inventory->GetCellCount();
      // With no cells the upper bound would be -1, below the lower one, which std::clamp does not
      // allow.
      if (count > 0) inventory->SetCurrentItem(std::clamp(inventory->GetCurrentIndex(), 0, count - 1));
    }
    ConsumeBonusItem();
    peelList.insert(bonusEmptyCells.begin(), bonusEmptyCells.end());
    bonusEmptyCells.clear();
    PlayAcceptedEffect(item, screenPoint);
  } else {
    PlayBonusSound("give_artefact");
  }
  return used;
}

// Draws the targets in random pairs and exchanges the cells of each pair, so every cell gets
// exactly one piece back. With 5 pieces there are two exchanges and the last piece keeps its cell.
void CMatch3::ShuffleTargets() {
  std::vector<std::pair<CMatch3WorldObject*, int>> left;
  for (const auto& [piece, at] : bonusTargets) {
    if (IsPlaced(piece)) SetBaseState(at, piece);
    left.push_back({piece, at});
  }
  std::vector<std::pair<CMatch3WorldObject*, int>> placed;
  auto take = [&] {
    // Needs a non-empty list, which is why the loop checks again between its two draws.
    const size_t i = static_cast<size_t>(BoardRandomInt(0, static_cast<int>(left.size()) - 1));
    const auto entry = left[i];
    left.erase(left.begin() + static_cast<long>(i));
    return entry;
  };
  while (!left.empty()) {
    const auto a = take();
    if (left.empty()) {
      placed.push_back(a);
      break;
    }
    const auto b = take();
    placed.push_back({a.first, b.second});
    placed.push_back({b.first, a.second});
  }
  for (const auto& [piece, at] : placed) {
    board.SetPiece(at, piece);
    StartPieceEffect(piece);
  }
  // From here UpdateShuffle takes over, moving the pieces to their new cells and then stopping the
  // emitters.
  shuffleRunning = !placed.empty();
}

void CMatch3::StartPieceEffect(CMatch3WorldObject* piece) {
  if (piece && piece->teleportEmitter != -1) gParticleEffectManager.Start(piece->teleportEmitter);
}

// Returns true as long as an item is being carried, and false otherwise, including on the call
// that handles the release.
bool CMatch3::UseBonus() {
  float x = 0.0f, y = 0.0f;
  GetGameMousePos(&x, &y);
  const CScreenTransform& transform = GetScreenTransform();
  // Cells are looked up on the scrolled board.
  const engVector lookup(x + transform.offsetX, y - transform.offsetY);
  CGuiManager* gui = LiveGuiManager();
  auto* inventory = dynamic_cast<CMultiElement*>(gui ? gui->FindControl(kPlayPage, "inventory") : nullptr);
  if (!inventory) return false;
  if (inventory->GetDragState() == DRAG_CARRIED) {
    CursorShown = false;
    // Remembered for the whole drag, because the release is handled once the inventory no longer
    // reports a carried item.
    if (!bonusItem) bonusItem = gWorldObjectRegistry.FindDescByName(inventory->GetSelectedItemName().c_str());
    if (!bonusItem) return true;
    // Targets stay frozen while accepted animations play.
    if (!acceptedAnims.empty()) return true;
    TargetBonus(bonusItem, lookup);
    return true;
  }
  if (buttonHeld) return false;
  // Only a release that ends a drag uses an item.
  if (bonusItem) {
    // The effect takes the raw screen position, not the scrolled one used to find cells.
    float sx = 0.0f, sy = 0.0f;
    if (ENG* eng = GetEngine()) eng->Input_GetMousePos(&sx, &sy);
    ReleaseBonus(bonusItem, engVector(sx, sy));
  }
  // Cleared so that later calls with the button up do not release the same item again.
  bonusItem = nullptr;
  return false;
}

// Only pieces still showing "over" are reset; one that has since changed to another state keeps
// it.
void CMatch3::ForgetBonusTargets() {
  for (const auto& [piece, at] : bonusTargets)
    if (IsPlaced(piece) && piece->cellState == CELL_OVER) SetBaseState(board.GetPieceCell(piece), piece);
  bonusTargets.clear();
  bonusEmptyCells.clear();
  bonusItem = nullptr;
}

// Does nothing until the accepted animations have ended; the queued pieces and cells wait until
// then.
void CMatch3::RunBonusDestruction() {
  if (!acceptedAnims.empty()) return;
  // The queue is emptied before the loop, so anything added to it while pieces are destroyed is
  // kept for the next call.
  const auto list = std::move(destructionList);
  destructionList.clear();
  for (const auto& [piece, cell] : list) {
    // Skips a piece that has left the board since it was queued. An entry with a null piece goes
    // on, and its cell is still destroyed.
    if (piece && !IsPlaced(piece)) continue;
    // A protected piece stays, and scores nothing.
    if (IsProtected(piece)) continue;
    DestroyPieceAt(cell, false);
    AddScore(oneCounterScore);
  }
  const auto peels = std::move(peelList);
  peelList.clear();
  for (int cell : peels) {
    // Plain cells and cells without layers left have nothing to peel.
    if (!board.IsCell(cell) || board.GetCellType(cell) == M3_CELL_PLAIN) continue;
    if (board.layerCounts[static_cast<size_t>(cell)] < 1 || board.GetLayers(cell) <= 0) continue;
    PlayPeelAnimation(cell);
    ++board.peelCounts[static_cast<size_t>(cell)];
  }
}

// Returns true on each call while the shuffle runs, including the one that ends it. No list of the
// mixed pieces is kept, so the emitters of all pieces on the board are stopped.
bool CMatch3::UpdateShuffle() {
  if (!shuffleRunning) return false;
  if (MovePiecesToCells()) return true;
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell); piece && piece->teleportEmitter != -1)
      gParticleEffectManager.Stop(piece->teleportEmitter, false);
  shuffleRunning = false;
  return true;
}
