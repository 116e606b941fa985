// The match-three game's drawing: cell backs and layer sprites under the
// pieces with their layer and hint animations, traps, spend arrows, the
// divide arrow and the gun over them, the effect list, the borders and the
// accepted animations; and the pointer tests that go with what is drawn.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "gui/gui_manager.h"
#include "match3/match3.h"
#include "match3/run_caption.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "play/game_controller.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/world_registry.h"

namespace {

// Works out positions in game space from the board and shifts them by the screen offset just
// before most draw calls, while the pointer tests stay in game space. RenderBoard draws what lies
// under the pieces and also moves their fade on, so it changes state as it draws. Render runs the
// base drawing and then RenderBoardExtras, which lays split pieces, traps, arrows and the gun on
// top. RenderOverlay and RenderCursorMarks are further passes of their own. PassAlpha gives the
// cell backs and the overlay one shared fade.
constexpr int kPlayPage = 2;

bool KeyHeld(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(key);
}

// Alpha sits in the top byte, so it is clamped first to keep a value outside 0 to 255 from
// spilling over; 128 gives 0x80FFFFFF.
uint32_t White(int alpha) { return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | 0xFFFFFFu; }

// A point minus the scroll: the shift of the screen transform without its
// scale.
engVector Unscrolled(const engVector& p) {
  // The two axes take opposite signs: with an offset of (10, 5) the point (100, 100) becomes (90,
  // 105).
  const CScreenTransform& t = GetScreenTransform();
  return engVector(p.x - t.offsetX, p.y + t.offsetY);
}

engVector Turned(const engVector& v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return engVector(v.x * c - v.y * s, v.x * s + v.y * c);
}

}  // namespace

// In the mini window the lower of the two fades wins, so 200 and 80 give 80. Otherwise only the
// intro and the shrinking follow the game's fade, and at other times the pass is opaque.
int CMatch3::PassAlpha() const {
  if (MiniWindowGame == this) return static_cast<int>(std::min(GameFadeAlpha, boardAlpha));
  if (introRunning || shrinking) return static_cast<int>(GameFadeAlpha);
  return 255;
}

// The half-cell step is scaled and then turned with the board, because the corner alone carries no
// direction. An unturned 60 x 60 cell at scale 1 has its centre at corner + (30, 30).
engVector CMatch3::CellCentre(int cell) const {
  engVector corner;
  board.GetCellPosition(cell, true, &corner);
  const engVector half(board.cellWidth * board.scale / 2.0f, board.cellHeight * board.scale / 2.0f);
  return corner + Turned(half, board.angle);
}

void CMatch3::RenderBoard() {
  if (backFx != -1) gParticleEffectManager.Render(backFx, nullptr, false);
  const uint32_t colour = White(PassAlpha());
  const bool ctrl = KeyHeld(ENGK_CTRL);
  const bool held = KeyHeld(ENG_MOUSE_LEFT);
  const float dt = GetEngine() ? GetEngine()->Timer_GetDelta(0) : 0.0f;
  CAnimationManager& animations = GetAnimationManager();
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    const int x = cell % board.width, y = cell / board.width;
    engVector corner;
    board.GetCellPosition(cell, true, &corner);
    const engVector at = Unscrolled(corner);

    // The drawing copy rises once per cell: 2 per second for every cell.
    if (!ctrl) {
      const float target = 255.0f;
      ApproachScalarDt(&piecesAlphaDrawn, &target, 2.0f, &dt);
    }
    // While the left button is down piecesAlpha keeps its last value; it catches up with the drawn
    // copy on release.
    if (!held) piecesAlpha = piecesAlphaDrawn;
    int w = static_cast<int>(piecesAlphaDrawn);
    // A locked cell holds its piece to about half opacity, and Ctrl lifts the cap. The cap touches
    // only this cell's w, so the shared fade goes on rising.
    if (board.locks[static_cast<size_t>(cell)] != 0 && !ctrl) w = std::min(128, w);
    // Outside normal play, during a stretch in state 1, or while the piece is dragged, its alpha
    // is left as other code set it.
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell); piece && !draggedCells.count(cell) && !ctrl &&
                                                            !IsLevelEndPhase() && phase == M3_PHASE_PLAY &&
                                                            stretchState != 1)
      piece->alpha = static_cast<float>(w);

    const int type = board.GetCellType(cell);
    CEngSprite* back = nullptr;
    if (type == M3_CELL_COUNTER) {
      const int layers = board.GetLayers(cell);
      // One to five layers pick sprites 0 to 4; any other count leaves the back null rather than
      // reading past the array.
      if (layers >= 1 && layers <= 5) back = counterCheckSprites[layers - 1];
    } else if (type > 0 && type != M3_CELL_DIVIDER) {
      back = backCounterSprite;
    }
    RenderSprite(back, at.x, at.y, board.angle, board.scale, 0.0f, &colour);
    // The list is scanned for every cell, so several animations started on one cell are all drawn.
    for (const auto& [animCell, id] : cellAnims)
      if (animCell == cell) animations.Render(id, at.x, at.y, board.angle, &board.scale);
    if (IsHintCell(x, y) && hintAnim != -1)
      animations.Render(hintAnim, at.x, at.y, board.angle, &board.scale);
  }
}

void CMatch3::Render() {
  // The scene under the board (its background and objects) first.
  Match3Base::Render();
  RenderBoardExtras();
  if (backFxUp != -1) gParticleEffectManager.Render(backFxUp, nullptr, false);
}

void CMatch3::RenderBoardExtras() {
  // Split pieces go first so that traps, arrows and the gun lie over them.
  if (stretchState >= 1 && stretchState <= 3) RenderStretchSplit();
  CAnimationManager& animations = GetAnimationManager();
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    const engVector centre = CellCentre(cell);
    const engVector at = Unscrolled(centre);
    if (trapAnim != -1 && board.cellTypes[static_cast<size_t>(cell)] == 8 && board.GetLayers(cell) > 0) {
      const int alpha = introRunning ? static_cast<int>(boardAlpha) : 255;
      animations.Render(trapAnim, at.x, at.y, board.angle, &board.scale, &alpha);
    }
    RenderSpendArrow(cell, centre);
  }
  if (arrowAnim != -1) {
    const int alpha = static_cast<int>(board.arrowAlpha);
    if (alpha > 0) {
      const engVector at = Unscrolled(description.arroy_pos);
      animations.Render(arrowAnim, at.x, at.y, description.arroy_rotation, &board.scale, &alpha);
    }
  }
  if (playMode == M3_MODE_GUN) RenderGun();
}

// A stretched line's pieces that cross the board's edge are drawn in two
// parts, one at each end. The piece's own drawing flags carry the split:
// hideOnce (its own draw skips it), forceDraw (this pass draws it) and
// wasHidden (its own draw found it split and left it to this pass).
void CMatch3::RenderStretchSplit() {
  // forceDraw is raised only around this one call; left set, it would also affect the piece's
  // later ordinary draw.
  auto drawWhole = [](CMatch3WorldObject* piece) {
    piece->alpha = 255.0f;
    piece->forceDraw = 1;
    piece->Render();
    piece->forceDraw = 0;
  };
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    // Cleared on each pass, so a piece that no longer crosses the edge goes back to drawing
    // itself.
    piece->hideOnce = 0;
    const engVector centre = CellCentre(cell);
    const engVector q = piece->position;
    const engVector d = centre - q;
    if (d.Length() >= 0.01f) {
      const float hw = board.cellWidth / 2.0f - 1.0f, hh = board.cellHeight / 2.0f - 1.0f;
      // This is the piece's side facing away from its cell's centre, one unit short of the full
      // half. With a 60 wide cell centred at x 100 and the piece at 110, d.x is -10 and the tested
      // x is 110 + 29 = 139. If WrapPosition moves that point, the piece is crossing the board's
      // edge.
      const engVector edge(q.x + (d.x < 0.0f   ? hw
                                  : d.x > 0.0f ? -hw
                                               : 0.0f),
                           q.y + (d.y < 0.0f   ? hh
                                  : d.y > 0.0f ? -hh
                                               : 0.0f));
      engVector wrapped = board.WrapPosition(edge, d, stretchAxis);
      if (!(wrapped == edge)) {
        int column = 0, row = 0;
        if (board.PointToCell(wrapped.x, wrapped.y, false, &column, &row)) {
          piece->showCellEmitter = 0;
          // On an axis where the piece is not displaced, its own coordinate is put back, so the
          // wrapped copy stays in line with it.
          if (std::fabs(d.x) < 0.01f) wrapped.x = q.x;
          if (std::fabs(d.y) < 0.01f) wrapped.y = q.y;
          piece->position = wrapped;
          piece->alpha = 255.0f;
          ShiftPieceInCell(piece, d, q, false);
          // ShiftPieceInCell leaves its shifted value in position, so the real one is restored
          // after each part. Without this the second part would start from the wrapped place.
          piece->position = q;
          piece->hideOnce = 1;
          piece->forceDraw = 1;
          ShiftPieceInCell(piece, engVector() - d, centre, true);
          piece->forceDraw = 0;
          piece->position = q;
        } else if (piece->wasHidden) {
          drawWhole(piece);
        }
        continue;
      }
      piece->showCellEmitter = 1;
    }
    if (piece->wasHidden) drawWhole(piece);
  }
}

// Works on piece->position as the caller set it, moves it and hands the clip percentages to
// ClipSprites. The caller must save and restore the position. If the position lies in no cell,
// nothing is changed or clipped.
void CMatch3::ShiftPieceInCell(CMatch3WorldObject* piece, const engVector& v, const engVector& /*point*/,
                               bool secondPart) {
  if (!piece) return;
  engVector q = piece->position;
  const int cell = board.CellIndexAt(q.x, q.y);
  if (cell < 0) return;
  const bool upright = board.direction == M3_DIR_DOWN || board.direction == M3_DIR_UP;
  // When the board runs sideways the cell's width and height swap roles, in the clip percentages
  // as well as in the shifts.
  const float e = static_cast<float>(upright ? board.cellWidth : board.cellHeight);
  const float f = static_cast<float>(upright ? board.cellHeight : board.cellWidth);
  engVector corner;
  board.GetCellPosition(cell, true, &corner);
  const engVector m = corner + Turned(engVector(e / 2.0f * board.scale, f / 2.0f * board.scale), board.angle);
  float ox = secondPart ? 0.0f : e, oy = secondPart ? 0.0f : f;
  engVector b = m;
  if (std::fabs(v.x) > 0.01f) b.x = v.x > 0.0f ? m.x - ox / 2.0f : m.x + ox / 2.0f;
  if (std::fabs(v.y) > 0.01f) b.y = v.y > 0.0f ? m.y - oy / 2.0f : m.y + oy / 2.0f;
  const engVector dd = q - b;
  // The share of the cell by which the piece is off its reference point. A second part 10 right of
  // the centre of a 60 wide cell gives 10 / 60 * 100, about 16.7.
  const float percentX = dd.x / e * 100.0f, percentY = dd.y / f * 100.0f;
  // Must follow the percentages, which rely on the earlier ox. Here the second part moves a whole
  // cell width to the right: 2 * 60 / 2 = 60.
  if (secondPart && std::fabs(v.x) > 0.01f && v.x < 0.0f) ox = 2.0f * e;
  if (std::fabs(v.x) > 0.01f) q.x += ox / 2.0f;
  if (std::fabs(v.y) > 0.01f) {
    // For a negative v.y the terms below cancel out and y ends at m.y + 1 for either part,
    // wherever the piece stood.
    if (v.y > 0.0f)
      q.y += oy / 2.0f;
    else
      q.y += oy / 2.0f + 1.0f - (dd.y + oy);
  }
  piece->position = q;
  piece->ClipSprites(percentX, percentY, v);
}

void CMatch3::RenderSpendArrow(int cell, const engVector& centre) {
  if (arrowSpendAnim == -1) return;
  CMatch3WorldObject* piece = board.GetPieceAt(cell);
  if (!piece) return;
  // The walk has no bound of its own; it ends because ChainPieceAt returns null past the end of
  // the chain.
  for (int i = 0;; ++i) {
    CMatch3WorldObject* link = ChainPieceAt(i);
    if (!link) return;
    if (link != piece) continue;
    CMatch3WorldObject* next = ChainPieceAt(i + 1);
    if (!next) return;  // the last piece has no arrow
    float a = 0.0f;
    engVector point = centre;
    int x = 0, y = 0, nx = 0, ny = 0;
    if (board.GetPieceCellXY(piece, &x, &y) && board.GetPieceCellXY(next, &nx, &ny)) {
      // Rows grow downwards, so a next piece in a lower row turns the arrow by a quarter turn
      // clockwise on screen. The column tests come last and win if both differ.
      if (ny < y) a = -1.5707964f;
      if (ny > y) a = 1.5707964f;
      if (nx < x) a = -3.1415927f;
      if (nx > x) a = 0.0f;
      // Half a cell towards the next piece puts the arrow on the border between the two: 30 from
      // the centre for a 60 wide cell at scale 1. The cell's width is used for vertical links too.
      point = centre + Turned(engVector(board.cellWidth / 2.0f * board.scale, 0.0f), board.angle + a);
    }
    const engVector at = Unscrolled(point);
    GetAnimationManager().Render(arrowSpendAnim, at.x, at.y, board.angle + a, &board.scale);
    return;
  }
}

void CMatch3::RenderGun() {
  if (board.width <= 0 || board.height <= 0) return;
  const float angle = board.angle;
  // The angle is zeroed only while the ends of the bottom row are looked up, so that they lie on a
  // level line. It must be put back before anything else reads the board.
  board.angle = 0.0f;
  engVector left, right;
  board.GetCellPosition(board.width * (board.height - 1), true, &left);
  board.GetCellPosition(board.width * board.height - 1, true, &right);
  board.angle = angle;
  const engVector half(board.cellWidth / 2.0f, board.cellHeight / 2.0f);
  left = left + half;
  right = right + half;
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  gunPoint.y = left.y + description.gun_delta_pos.y;
  // The gun follows the pointer sideways but stays between the centres of the first and last
  // columns.
  gunPoint.x = std::clamp(mx, left.x, right.x);
  engVector row;
  board.GetCellPosition(board.width * (board.height - 1), true, &row);
  int column = 0, line = 0;
  // Over a column the gun snaps to that column's centre; if the lookup fails it keeps the clamped
  // pointer position.
  if (board.PointToCell(gunPoint.x, row.y, false, &column, &line)) {
    engVector snapped;
    board.GetCellPosition(board.IndexOf(std::min(column, board.width - 1), board.height - 1), true, &snapped);
    gunPoint.x = snapped.x + board.cellWidth / 2.0f;
  }
  // The loaded piece is carried along here, as part of drawing. Once the shot is in flight its
  // position belongs to the flight and must not be overwritten.
  if (gunPiece && !shotInFlight) gunPiece->position = gunPoint + description.gun_delta_pos_kernel;
  if (gunAnim != -1) {
    const engVector at = Unscrolled(gunPoint);
    GetAnimationManager().Render(gunAnim, at.x, at.y);
  }
}

void CMatch3::RenderOverlay() {
  const int alpha = PassAlpha();
  for (int fx : effects) gParticleEffectManager.Render(fx, &alpha, false);
  RenderRunCaption(board, MinRunLength(), alpha);
}

void CMatch3::RenderCursorMarks() {
  if (!description.dynamic_border_spt.empty())
    if (CEngSprite* dynamic = gWorldObjectRegistry.GetSprite(description.dynamic_border_spt.c_str())) {
      const engVector at = Unscrolled(description.dynamic_border_local_position);
      RenderSprite(dynamic, at.x, at.y, board.angle);
    }
  RenderAcceptedEffects();
  // Unlike the dynamic border, this one is drawn at its position as given, without the scroll
  // shift.
  if (CEngSprite* border = BorderSprite())
    RenderSprite(border, description.border_local_position.x, description.border_local_position.y,
                 board.angle);
}

bool CMatch3::IsMouseOverGameArea() {
  if (Match3Base::IsMouseOverGameArea()) return true;
  float x = 0.0f, y = 0.0f;
  GetGameMousePos(&x, &y);
  int column = 0, row = 0;
  return board.PointToCell(x, y, false, &column, &row);
}

bool CMatch3::ConsumesClick() {
  // A held right button is what counts as consumed, and asking has a side effect: a cursor named
  // in the description is selected at once.
  if (!KeyHeld(ENG_MOUSE_RIGHT)) return false;
  if (!description.cursor.empty()) {
    cursorIndex = gCursorSet.IndexOf(description.cursor);
    gCursorSet.Select(cursorIndex);
  }
  return true;
}

bool CMatch3::IsOverHud() const {
  CGuiManager* gui = LiveGuiManager();
  // With no live GUI nothing can cover the board, so the answer is no.
  if (!gui) return false;
  float x = 0.0f, y = 0.0f;
  GetGameMousePos(&x, &y);
  CBaseGui* hit = nullptr;
  return gui->HitTestPage(x, y, kPlayPage, GUI_TYPE_NONE, &hit);
}

CMatch3WorldObject* CMatch3::ChainPieceAt(int position) const {
  return position >= 0 && static_cast<size_t>(position) < spendChain.size() ? spendChain[static_cast<size_t>(position)]
                                                                           : nullptr;
}
