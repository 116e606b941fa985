// The collector sliders: pieces dragged along their tracks.
#include "minigames/collector_puzzle.h"

#include <algorithm>

#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/grid_vector.h"
#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"

namespace {
// Moves pieces along straight tracks with the mouse and marks them as placed when they are let go
// near their target. Update finds the piece under the pointer, then runs a two-state drag: idle
// until a press, dragging until the release, which snaps the piece or leaves it and tests the
// whole board. Objects with "mutex" 0 are scenery that can't be picked and don't count towards the
// solution. The hovered and dragged pointers refer to entries of the object list, so a load clears
// them first.
constexpr int kLookNormal = 1;
constexpr int kLookOver = 2;
constexpr int kLookDragged = 3;
constexpr int kLookPlaced = 4;
}  // namespace

// Update keeps the hint button at 4 while the puzzle is unsolved; this keeps that value from
// outlasting the puzzle.
CCollectorPuzzle::~CCollectorPuzzle() { SetHintButtonState(0); }

bool CCollectorPuzzle::LoadDescription(const char* path) {
  dragged_piece = nullptr;
  hovered_piece = nullptr;
  drag_state = kIdle;
  return LoadDescriptionTimed(path);
}

bool CCollectorPuzzle::IsOnTrack(const TSpriteStates& piece) {
  const engVector& a = piece.particle_fx_delta;
  const engVector& b = piece.particle_fx_highlight_delta;
  const engVector& p = piece.position;
  // The detour through the piece minus the track's own length: zero on the track, growing away
  // from it. On a track from 0 to 100, a piece at 100.4 gives 0.4 + 100.4 - 100 = 0.8 and passes;
  // at 101 it gives 2 and fails.
  return (b - p).Length() + (p - a).Length() - (b - a).Length() < 1.0f;
}

bool CCollectorPuzzle::IsAtPlace(const TSpriteStates& piece) {
  // Exact comparison works for a dropped piece because the snap copies need_position itself.
  return piece.position.x == piece.need_position.x && piece.position.y == piece.need_position.y;
}

bool CCollectorPuzzle::AllPiecesPlaced() {
  return std::all_of(Objects().begin(), Objects().end(),
                     [](const TSpriteStates& o) { return o.mutex == 0 || IsAtPlace(o); });
}

TSpriteStates* CCollectorPuzzle::PieceAt(const engVector& point) {
  // Searched from the back because Render draws in list order, so later objects lie on top.
  for (size_t k = Objects().size(); k-- > 0;) {
    TSpriteStates& object = Objects()[k];
    if (object.mutex != 0 && HitTestObject(point, &object)) return &object;
  }
  return nullptr;
}

void CCollectorPuzzle::Update(float /*dt*/) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    const engVector mouse = puzzle_input::Mouse();
    const engVector field = desc.Puzzle.field_data.position;
    TSpriteStates* q = PieceAt(mouse);
    SetObjectCursor(q);
    // The looks are compared by order: hovering changes only looks below "dragged", so a held or
    // placed piece keeps its own when the pointer enters or leaves it.
    if (q && q->mutex != 0 && q->spriteIndex < kLookOver) SetObjectStateChecked(q, kLookOver);
    if (hovered_piece && hovered_piece->mutex != 0 && hovered_piece != q &&
        hovered_piece->spriteIndex < kLookDragged)
      SetObjectStateChecked(hovered_piece, kLookNormal);
    hovered_piece = q;

    if (drag_state == kIdle) {
      if (q && q->mutex != 0 && puzzle_input::LeftPressed()) {
        dragged_piece = q;
        drag_state = kDragging;
        grab_offset = mouse - q->position - field;
        SetObjectStateChecked(q, kLookDragged);
      }
    } else if (drag_state == kDragging && dragged_piece) {
      TSpriteStates& piece = *dragged_piece;
      if (!puzzle_input::LeftHeld()) {
        if ((piece.need_position - piece.position).Length() <= piece.min_length) {
          piece.position = piece.need_position;
          SetObjectStateChecked(&piece, kLookPlaced);
        } else {
          SetObjectStateChecked(&piece, kLookNormal);
        }
        dragged_piece = nullptr;
        drag_state = kIdle;
        // Tested after the snap, or the last piece would not count. Every release sets the flag
        // anew.
        solved = AllPiecesPlaced();
        grab_offset = engVector(0.0f, 0.0f);
      } else if (VectorDiffers(mouse, last_mouse)) {
        const engVector a = piece.particle_fx_delta;
        const engVector along = piece.particle_fx_highlight_delta - a;
        const float length = along.Length();
        // A track of no length holds the piece where it is.
        if (length > 0.0f) {
          const engVector dir = along * (1.0f / length);
          const engVector v = mouse - a - grab_offset;
          const engVector before = piece.position;
          // The dot product keeps only the part of v along the track: with dir (1, 0), a v of (30,
          // 40) moves the piece 30 units from the start and drops the sideways 40.
          piece.position = a + dir * (dir.x * v.x + dir.y * v.y);
          // A projection past either end is refused, and the piece keeps its previous position.
          if (!IsOnTrack(piece)) piece.position = before;
        }
      }
    }
    last_mouse = mouse;
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CCollectorPuzzle::Render() {
  const uint32_t colour = FadeColour();
  const engVector field = desc.Puzzle.field_data.position;
  const auto draw = [&](const TSpriteStates& object) {
    if (object.statesImages.empty() || !object.visible || !object.statesImages[0]) return;
    RenderSprite(object.statesImages[0], field.x + object.position.x, field.y + object.position.y, 0.0f, 1.0f,
                 1.0f, &colour);
  };
  for (const TSpriteStates& object : Objects()) draw(object);
  // Drawn again so that it lies above objects later in the list.
  if (dragged_piece) draw(*dragged_piece);
}

std::string CCollectorPuzzle::SaveState() { return SaveObjectPositions(*this); }

bool CCollectorPuzzle::LoadState(const char* text) {
  if (!LoadObjectPositions(*this, text)) return false;
  for (TSpriteStates& object : Objects())
    if (IsAtPlace(object)) SetObjectStateChecked(&object, kLookPlaced);
  return true;
}
