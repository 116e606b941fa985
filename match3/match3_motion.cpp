// The match-three pieces in motion: into their cells, falling, flying in at
// the start and off at the end, and the objects that do not belong on the
// board.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "match3/match3.h"
#include "schema/game_params.h"
#include "services/service_seams.h"
#include "world/world_registry.h"

namespace {

// Moves the pieces step by step and weeds out objects that stand over them. The movers push
// positions with MoveTowards and are called again until the motion ends: MovePiecesToCells and
// StepFalls return true while something moves, FlyPiecesOff and SlideInPieces return true once no
// piece they handle is still far from its goal. A fall changes positions but not the board's
// cells. The two removers judge by position, so RemoveStrayObjects waits on the piecesMoving flag
// that MovePiecesToCells sets.
float Distance(const engVector& a, const engVector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool KeyHeld(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(key);
}

}  // namespace

// Does nothing during a cascade, when StepFalls owns the positions and would be pulled against;
// piecesMoving then keeps its last value.
bool CMatch3::MovePiecesToCells() {
  if (cascadeState != 0 || stretchState == 1 || stretchState == 3) return false;
  bool moving = false;
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    // The registry's list of live objects: one hash lookup a piece.
    if (!gWorldObjectRegistry.IsLiveObject(piece)) {
      // The board drops a piece that has left the registry before its position is touched through
      // the old pointer.
      board.SetPiece(cell, nullptr);
      continue;
    }
    const float speed = snapPieces ? 10000.0f : pieceSpeed * 2.0f;
    engVector centre;
    board.GetCellCentre(cell, &centre);
    if (MoveTowards(&piece->position, &centre, speed)) moving = true;
  }
  // The snap speed lasts until a pass finds every piece in place, then normal speed returns.
  if (!moving) snapPieces = false;
  piecesMoving = moving;
  return moving;
}

// Pieces stay entered under their source cell while they travel. UpdateCascade calls this until it
// returns false, and CommitFalls then moves them on the board.
bool CMatch3::StepFalls() {
  const float slow = CheatsOn && KeyHeld(ENGK_Z) ? 0.01f : 1.1f;
  bool moving = false;
  for (int source = 0; source < board.CellCount(); ++source) {
    const int target = board.FallTarget(source);
    CMatch3WorldObject* piece = target >= 0 ? board.GetPieceAt(source) : nullptr;
    if (!piece) continue;
    engVector centre;
    board.GetCellCentre(target, &centre);
    // A step that also goes sideways is longer: 50 across and 50 down is about 70.7 against 50
    // straight down. The same factor on the speed lets both land together.
    const float r = std::fabs(centre.x - piece->position.x) > 0.0001f ? std::sqrt(2.0f) : 1.0f;
    const float speed = speedFactor * slow * r * GetGameParams().fallen_counters_coeff;
    if (MoveTowards(&piece->position, &centre, speed)) moving = true;
  }
  return moving;
}

bool CMatch3::FlyPiecesOff(float distance, bool fromOldMap, bool fade) {
  engVector target;
  GetScreenTransform().FromScreen(&target, engVector(512, 1000));
  ENG* eng = GetEngine();
  // Without an engine the time step is 0, so the fade makes no progress.
  const float dt = eng ? eng->Timer_GetDelta(0) : 0.0f;
  bool all = true;
  auto fly = [&](CMatch3WorldObject* piece) {
    // Pieces no longer in the world are passed over and cannot hold the result back; with none
    // left the answer is true.
    if (!IsPlaced(piece)) return;
    MoveTowards(&piece->position, &target, pieceSpeed * 2.0f);
    if (Distance(piece->position, target) > distance) all = false;
    if (fade) {
      const float zero = 0.0f;
      ApproachScalarDt(&piece->alpha, &zero, 400.0f, &dt);
    }
  };
  if (fromOldMap) {
    for (const auto& [cell, piece] : oldPieces) fly(piece);
  } else {
    for (int cell = 0; cell < board.CellCount(); ++cell) fly(board.GetPieceAt(cell));
  }
  return all;
}

void CMatch3::ClipPiecesToBoard() { ClipBoardPieces(board, overlays); }

// Pairs pieces with introPoints in cell order. Empty cells use up no point, so the third piece
// found takes the third point wherever it stands.
bool CMatch3::SlideInPieces() {
  bool all = true;
  size_t next = 0;
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    // Pieces beyond the last point are left alone and do not delay the result.
    if (next >= introPoints.size()) break;
    const engVector& point = introPoints[next++];
    if (piece->position == point) continue;
    engVector moved;
    GetScreenTransform().FromScreen(&moved, piece->position);
    MoveTowards(&moved, &point, 2.0f);
    if (Distance(moved, point) >= 10.0f) all = false;
    piece->position = moved;
    // Shown only over the board.
    piece->alpha =
        board.CellIndexAt(moved.x, moved.y) >= 0 && board.GetPieceAt(board.CellIndexAt(moved.x, moved.y))
            ? 255.0f
            : 0.0f;
  }
  return all;
}

// The cover copies the piece beneath it, never the other way round. Entries that
// RemoveShadowedObjects set to null are refused by IsPlaced.
void CMatch3::SyncOverlayPieces() {
  for (const auto& [cell, over] : overlays) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    // Either may have left the world while the maps still name it.
    if (!IsPlaced(over) || !IsPlaced(piece)) continue;
    over->alpha = piece->alpha;
    over->position = piece->position;
    over->drawScale = piece->drawScale;
    over->rotation = piece->rotation;
  }
}

void CMatch3::RemoveShadowedObjects() {
  if (IsLevelEndPhase() || phase != M3_PHASE_PLAY || !pieceField) return;
  // Gathered first, so the removals below do not run while pieceField's own list is being walked.
  std::multimap<int, CWorldObject*> above;
  for (CWorldObject* object : pieceField->objects)
    if (object->layer > 1) above.insert({object->layer, object});
  for (const auto& [layer, object] : above) {
    auto* piece = dynamic_cast<CMatch3WorldObject*>(object);
    const int cell = board.CellIndexAt(object->position.x, object->position.y);
    if (cell < 0) continue;
    const int type = board.GetCellType(cell);
    // A cell that is still frozen keeps what stands above it.
    if (type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD) continue;
    if (piece && (piece->cellState == CELL_BASE_BLOCK_NO_IMAGE || piece->cellState == CELL_BLOCKED_FREE ||
                  piece->cellState == CELL_ACCEPTED))
      continue;
    gWorldObjectRegistry.RemoveObject(object, false);
    // An overlay entry must not go on naming the removed object, since SetPieceState reads these
    // entries.
    for (auto& [at, over] : overlays)
      if (over == object) over = nullptr;
  }
}

namespace {

// The board pieces by exact position (the bits of both coordinates), the
// first piece entered for a position kept: an open-addressed table whose
// storage is kept from frame to frame.
class PiecesByPosition {
 public:
  static uint64_t Key(const engVector& p) {
    uint32_t x = 0, y = 0;
    std::memcpy(&x, &p.x, sizeof x);
    std::memcpy(&y, &p.y, sizeof y);
    return static_cast<uint64_t>(x) << 32 | y;
  }

  // Takes a power of two at least twice the piece count: 81 pieces give 256 slots and a shift of
  // 56. Inserting no more than that count leaves free slots, which is what ends the probing in
  // Insert and Find.
  void Reset(size_t pieces) {
    size_t size = 16;
    int bits = 4;
    for (; size < pieces * 2; size *= 2) ++bits;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    shift_ = 64 - bits;
  }
  void Insert(CMatch3WorldObject* piece) {
    const uint64_t key = Key(piece->position);
    for (size_t i = Hash(key);; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.piece) {
        slot = Slot{key, piece};
        return;
      }
      if (slot.key == key) return;
    }
  }
  // A free slot proves the position absent, because entries are not deleted between two calls of
  // Reset.
  CMatch3WorldObject* Find(const engVector& position) const {
    const uint64_t key = Key(position);
    for (size_t i = Hash(key);; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (!slot.piece) return nullptr;
      if (slot.key == key) return slot.piece;
    }
  }

 private:
  struct Slot {
    uint64_t key = 0;
    CMatch3WorldObject* piece = nullptr;  // null: free
  };
  // The top bits of the product, which every bit of both coordinates reaches
  // (the low bits of a round coordinate are all zero).
  size_t Hash(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  // Empty until the first Reset, which has to come before Insert or Find.
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int shift_ = 60;
};

}  // namespace

// Removes objects from any field that stand exactly where a board piece stands. It waits while
// pieces move, as their positions may coincide in passing.
void CMatch3::RemoveStrayObjects() {
  if ((stretchState >= 1 && stretchState <= 3) || piecesMoving) return;
  // The board pieces by position: one lookup per object, never pairwise.
  static thread_local PiecesByPosition byPosition;
  byPosition.Reset(static_cast<size_t>(board.CellCount()));
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) byPosition.Insert(piece);
  std::vector<CWorldObject*> flagged;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (CWorldObject* object : field.objects) {
      if (std::find(board.fallen.begin(), board.fallen.end(), object) != board.fallen.end()) continue;
      CMatch3WorldObject* there = byPosition.Find(object->position);
      if (!there || there == object || there->accepted) continue;
      auto* piece = dynamic_cast<CMatch3WorldObject*>(object);
      // Covers share their piece's exact position through SyncOverlayPieces, so they have to be
      // spared here.
      if (piece && (piece->accepted || piece->overlay)) continue;
      flagged.push_back(object);
    }
  for (CWorldObject* object : flagged) gWorldObjectRegistry.RemoveObject(object, false);
}
