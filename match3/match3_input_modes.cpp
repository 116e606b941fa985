// The match-three game's play modes besides the classic swap: clicking a
// group, drawing a chain, dragging a line, shooting pieces in from below; and
// the change from one mode to another with the mode buttons.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "gui/base_gui.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "match3/match3.h"
#include "media/animation_manager.h"
#include "play/toolbar_helpers.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "schema/sound_desc.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

// Turns the pointer into sets of pieces to resolve, and swaps one mode's board for another's.
// Group and spend collect pieces in groupSet or spendChain, and the gun takes the group around a
// landed shot; all three end in ResolveAsRun, which passes them on as a single run. Stretch moves
// a whole line and leaves its runs on the board if there are any, or slides the line back.
// ChangeGameType moves the standing pieces to oldPieces and fills the board at once;
// UpdateModeChange, called frame by frame, then flies the old ones out, fades the new ones in and
// settles them.
constexpr int kPlayPage = 2;
// A button's place in this list is its mode number: ChangeGameType uses the index directly as
// playMode, so the order must not change.
constexpr const char* kModeButtonNames[5] = {"classic_btn", "group_btn", "spend_btn", "stretch_btn", "gun_btn"};
// Same order as the buttons. The gun has no name here, so skip_types cannot turn it off and
// SetUpModeButtons does not pick it at random.
constexpr const char* kModeNames[4] = {"classic", "group", "spend", "stretch"};
// Old overlay pieces wait for their fly-out under keys from here on.
constexpr int kOldOverlayKey = 10000;

CBaseGui* Control(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

float FrameTime() {
  ENG* eng = GetEngine();
  return eng ? eng->Timer_GetDelta(0) : 0.0f;
}

void PlayM3Sound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

void Approach(float* value, float target, float speed, float dt) { ApproachScalarDt(value, &target, speed, &dt); }

// Pieces on these cells keep their look under the pointer, even when they belong to the
// highlighted group.
bool IsFrozenLook(int type) { return type == M3_CELL_FROZEN || type == M3_CELL_WALL; }

}  // namespace

// ---- Group ----

void CMatch3::ClearGroupHighlight() {
  // Pieces may have left the board since they were highlighted, so each is checked before its look
  // is restored.
  for (CMatch3WorldObject* piece : groupSet)
    if (IsPlaced(piece)) SetBaseState(board.GetPieceCell(piece), piece);
  groupSet.clear();
}

// Hands a free-form set of pieces to ResolveMatches as if it were one found run. Whatever matches
// held before is replaced.
void CMatch3::ResolveAsRun(const std::set<CMatch3WorldObject*>& pieces) {
  Match3Run run;
  for (CMatch3WorldObject* piece : pieces) {
    const int cell = board.GetPieceCell(piece);
    if (cell >= 0) run.push_back({piece->pieceKind, cell});
  }
  // The set is ordered by pointer, which varies from run to run of the program; sorting by cell
  // gives a fixed order.
  std::sort(run.begin(), run.end(), [](const Match3KindCell& a, const Match3KindCell& b) { return a.second < b.second; });
  if (run.empty()) return;
  matches.clear();
  matches.push_back(std::move(run));
  ResolveMatches();
}

void CMatch3::GroupHover(CMatch3WorldObject* under) {
  // This comparison needs hoveredPiece to still be the piece of the previous call, so the caller
  // must update it afterwards.
  if (!under || under != hoveredPiece) ClearGroupHighlight();
  if (!under) return;
  groupSet.clear();
  // A piece already on its way out groups with nothing: its group went.
  if (under->accepted) return;
  board.FloodFillGroup(under, &groupSet, false);
  std::erase_if(groupSet, [](const CMatch3WorldObject* piece) { return piece->accepted != 0; });
  // A group that is too small stays in groupSet without a highlight, which is why GroupClick tests
  // the size again.
  if (static_cast<int>(groupSet.size()) < MinRunLength()) return;
  for (CMatch3WorldObject* piece : groupSet) {
    const int cell = board.GetPieceCell(piece);
    if (!IsFrozenLook(board.GetCellType(cell))) SetPieceState(cell, piece, CELL_OVER, 0);
  }
}

void CMatch3::GroupClick(CMatch3WorldObject* under, bool held) {
  if (!held && under) ++currentClicks;
  if (static_cast<int>(groupSet.size()) < MinRunLength()) return;
  ++currentClicks;
  // Resolving can take these pieces off the board, so the member is emptied first and the work
  // goes on with a copy.
  const std::set<CMatch3WorldObject*> group = groupSet;
  groupSet.clear();
  ResolveAsRun(group);
}

// ---- Spend ----

bool CMatch3::AreOrthogonalNeighbours(const CMatch3WorldObject* a, const CMatch3WorldObject* b) const {
  int ax = 0, ay = 0, bx = 0, by = 0;
  if (!board.GetPieceCellXY(a, &ax, &ay) || !board.GetPieceCellXY(b, &bx, &by)) return false;
  // Cells (2, 3) and (2, 4) are neighbours, (2, 3) and (3, 4) are not. A piece also counts as its
  // own neighbour.
  return (ax == bx && std::abs(ay - by) <= 1) || (ay == by && std::abs(ax - bx) <= 1);
}

void CMatch3::ClearChain() {
  for (CMatch3WorldObject* piece : spendChain)
    if (IsPlaced(piece)) SetBaseState(board.GetPieceCell(piece), piece);
  spendChain.clear();
}

// Keeps the pieces up to and including index last, dropping the others from the end and giving
// them their normal look back. With last 1, a chain of four keeps its first two.
void CMatch3::TrimChain(size_t last) {
  while (spendChain.size() > last + 1) {
    CMatch3WorldObject* piece = spendChain.back();
    spendChain.pop_back();
    if (IsPlaced(piece)) SetBaseState(board.GetPieceCell(piece), piece);
  }
}

// Starts, extends or shortens the chain for the piece under the pointer. Neighbouring entries have
// the same kind and adjoin each other.
void CMatch3::SpendPointer(CMatch3WorldObject* under, int cell, bool held) {
  // A piece taken off meanwhile (a pair that met) leaves the chain.
  std::erase_if(spendChain, [](const CMatch3WorldObject* piece) { return !IsPlaced(piece); });
  if (!under) return;
  const int type = board.GetCellType(cell);
  const size_t m = static_cast<size_t>(MinRunLength());
  // True only in the frame in which the button goes down; while it stays down the lower half of
  // the method does the work.
  if (held && !buttonWasDown) {
    ++currentClicks;
    if (!spendChain.empty()) {
      const CMatch3WorldObject* last = spendChain.back();
      if (last->pieceKind != under->pieceKind || !AreOrthogonalNeighbours(last, under)) ClearChain();
    }
    // A press does not continue a chain that is still too short: it drops it, or begins a new one
    // if there was none. A chain that is long enough and ends next to a piece of the same kind
    // stays and can grow.
    if (spendChain.size() < m) {
      if (!spendChain.empty()) {
        ClearChain();
      } else if (type != M3_CELL_WALL && !under->accepted) {
        spendChain.push_back(under);
        if (type != M3_CELL_FROZEN) SetPieceState(cell, under, CELL_OVER, 0);
      }
    }
  }
  // Going back over the chain undoes it. With A, B, C, D and the pointer on B, A and B remain;
  // back on A the chain is dropped completely, and a new press is needed to begin another.
  const auto at = std::find(spendChain.begin(), spendChain.end(), under);
  if (at != spendChain.end()) {
    const size_t k = static_cast<size_t>(at - spendChain.begin());
    if (k + 1 < spendChain.size()) {
      TrimChain(k);
      if (spendChain.size() == 1) ClearChain();
    }
  } else if (!spendChain.empty()) {
    const CMatch3WorldObject* last = spendChain.back();
    // A pointer that moves fast and skips a cell adds nothing, because the next piece is then no
    // neighbour of the last one.
    if (last->pieceKind == under->pieceKind && AreOrthogonalNeighbours(last, under) && type != M3_CELL_WALL &&
        !under->accepted) {
      spendChain.push_back(under);
      if (type != M3_CELL_FROZEN) SetPieceState(cell, under, CELL_OVER, 0);
    }
  }
}

void CMatch3::SpendRelease() {
  groupSet.clear();
  // The chain is copied before ClearChain empties it; that call also takes the highlight off
  // before the group is resolved.
  if (spendChain.size() > 1) groupSet.insert(spendChain.begin(), spendChain.end());
  ClearChain();
  if (static_cast<int>(groupSet.size()) < MinRunLength()) return;
  const std::set<CMatch3WorldObject*> group = groupSet;
  groupSet.clear();
  ResolveAsRun(group);
}

// ---- Stretch ----

bool CMatch3::DragStretchLine(int x, int y, std::set<CMatch3WorldObject*>* moved, engVector* deltaOut,
                              const engVector* offset) {
  // Moves one piece of the line by the distance from pressPoint to the pointer, or to the given
  // offset, which stands in for the pointer. Returns false and moves nothing when the cell is of
  // another type or empty.
  engVector pointer;
  if (offset) {
    pointer = *offset;
  } else {
    GetGameMousePos(&pointer.x, &pointer.y);
  }
  const int cell = board.IndexOf(x, y);
  const int type = board.GetCellType(cell);
  CMatch3WorldObject* piece = board.GetPieceAt(cell);
  if ((type != M3_CELL_PLAIN && type != M3_CELL_COUNTER) || !piece) return false;
  if (moved) moved->insert(piece);
  // Run for each piece of the line, this dims the shared piecesAlpha towards 128 while the dragged
  // pieces themselves stay at full alpha.
  Approach(&piecesAlpha, 128.0f, 80.0f, FrameTime());
  piece->alpha = 255.0f;
  draggedCells.insert(cell);
  engVector delta = pointer - pressPoint;
  const float length = delta.Length();
  // Limits one step to 50 units without changing its direction: (60, 80) has length 100 and
  // becomes (30, 40). This keeps a sudden jump of the pointer from throwing the line too far.
  if (length > 50.0f) delta = delta * (50.0f / length);
  if (deltaOut) *deltaOut = delta;
  const bool across = board.direction == M3_DIR_LEFT || board.direction == M3_DIR_RIGHT;
  engVector point = piece->position;
  // Axis 0 is a column and normally moves along y, axis 1 a row and moves along x. On a board
  // directed left or right the two are exchanged.
  if ((stretchAxis == 0) == across)
    point.x += delta.x;
  else
    point.y += delta.y;
  piece->position = board.WrapPosition(point, delta, stretchAxis);
  return true;
}

// Moves the whole line, column stretchLine for axis 0 or row stretchLine for axis 1. The pieces
// share one shift, which is returned uncut by axis; it is zero when no piece could move.
engVector CMatch3::DragLine(const engVector* offset) {
  engVector delta;
  const int count = stretchAxis == 0 ? board.height : board.width;
  for (int i = 0; i < count; ++i) {
    const int x = stretchAxis == 0 ? stretchLine : i;
    const int y = stretchAxis == 0 ? i : stretchLine;
    DragStretchLine(x, y, &movedPieces, &delta, offset);
  }
  return delta;
}

// Runs the drag by stretchState: 0 waits for a pull, 1 follows the pointer, 2 lets the pieces
// settle in their new cells after a drag that made runs, and 3 slides the line back after one that
// did not.
void CMatch3::StretchPointer(CMatch3WorldObject* under, int cell, bool held, const engVector& pointer) {
  draggedCells.clear();
  if (stretchState == 2) {
    if (MovePiecesToCells()) return;
    stretchState = 0;
  } else if (stretchState == 3) {
    // The line slides back by what its offset loses this frame.
    const engVector before = lineOffset;
    const engVector zero;
    MoveTowards(&lineOffset, &zero, 4.0f);
    // DragStretchLine subtracts pressPoint again, so only the change of lineOffset remains. If the
    // offset shrinks from 30 to 26, the pieces go back by 4.
    const engVector step = pressPoint + (lineOffset - before);
    movedPieces.clear();
    DragLine(&step);
    // The positions have moved but the board still files the pieces under their old cells, so they
    // are filed anew before anything else reads the board.
    board.RekeyPieces(movedPieces);
    if (lineOffset.x == 0.0f && lineOffset.y == 0.0f) stretchState = 0;
    return;
  }
  if (held) {
    if (stretchState == 0) {
      if (under) {
        const engVector d = pointer - pressPoint;
        const float c = std::cos(board.angle), s = std::sin(board.angle);
        // The pull is turned by the board's angle so that the choice between row and column holds
        // on a turned board. At a quarter turn, a pull of (0, -10) becomes (10, 0) and takes the
        // row.
        const engVector turned(d.x * c - d.y * s, d.x * s + d.y * c);
        int x = 0, y = 0;
        board.GetPieceCellXY(under, &x, &y);
        // The row is tested first, so on a diagonal pull the column is taken only if the row
        // cannot be stretched. Pulls of 8 units or less move nothing.
        if (std::fabs(turned.x) > 8.0f && board.CanStretchLine(1, x, y)) {
          stretchAxis = 1;
          stretchLine = y;
          stretchState = 1;
          // Measuring restarts here; otherwise the line would jump by the distance already pulled.
          pressPoint = pointer;
        } else if (std::fabs(turned.y) > 8.0f && board.CanStretchLine(0, x, y)) {
          stretchAxis = 0;
          stretchLine = x;
          stretchState = 1;
          pressPoint = pointer;
        }
      }
      stretchCell = cell;
    } else if (stretchState == 1) {
      movedPieces.clear();
      // Adds up the steps really made, after the limit, so that state 3 can take back that amount.
      // pressPoint is moved only afterwards, because DragLine measures from it.
      lineOffset += DragLine(nullptr);
      pressPoint = pointer;
      stretchCell = cell;
      board.RekeyPieces(movedPieces);
      std::set<CMatch3WorldObject*> inRuns;
      // Runs are only highlighted during the drag, not resolved. groupSet follows them: pieces in
      // a run join, and the loop below restores those whose run has broken up.
      if (FindMatches())
        for (const Match3Run& run : matches)
          for (const auto& [kind, at] : run)
            if (CMatch3WorldObject* piece = kind >= 0 ? board.GetPieceAt(at) : nullptr) {
              inRuns.insert(piece);
              if (groupSet.insert(piece).second && board.GetCellType(at) != M3_CELL_FROZEN)
                SetPieceState(at, piece, CELL_OVER, 0);
            }
      for (auto it = groupSet.begin(); it != groupSet.end();) {
        if (inRuns.count(*it)) {
          ++it;
          continue;
        }
        if (IsPlaced(*it)) SetBaseState(board.GetPieceCell(*it), *it);
        it = groupSet.erase(it);
      }
    }
    return;
  }
  if (stretchState == 0) {
    lineOffset = engVector();
    // While nothing is pressed the start point follows the pointer, so the next pull is measured
    // from where the button goes down.
    pressPoint = pointer;
  } else if (stretchState == 1) {
    ++currentClicks;
    // groupSet holds the runs of the last drag step and decides whether the line stays. It must be
    // read before ClearGroupHighlight empties it.
    stretchState = groupSet.empty() ? 3 : 2;
  }
  ClearGroupHighlight();
}

// ---- Gun ----

CMatch3WorldObject* CMatch3::CreateLoadedPiece() {
  if (!pieceField) return nullptr;
  const auto& list = description.random_objects;
  // Kinds are positions in random_objects, not in this shortened list. If the second of four
  // entries is fallen_down, the list is 0, 2, 3, and a draw of index 1 gives kind 2.
  std::vector<int> kinds;
  for (size_t k = 0; k < list.size(); ++k) {
    const THidingObjectDesc* d = list[k].empty() ? nullptr : gWorldObjectRegistry.FindDescByName(list[k].c_str());
    if (d && !d->fallen_down) kinds.push_back(static_cast<int>(k));
  }
  if (kinds.empty()) return nullptr;
  const int kind = kinds[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(kinds.size()) - 1))];
  auto* piece = dynamic_cast<CMatch3WorldObject*>(gWorldObjectRegistry.CreateObject(
      list[static_cast<size_t>(kind)].c_str(), WORLD_OBJECT_MATCH3, pieceField, 1, false));
  if (!piece) return nullptr;
  piece->layer = piece->baseLayer = 1;
  piece->pieceKind = kind;
  piece->idleDelayMin = description.min_time_limit;
  piece->idleDelayMax = description.max_time_limit;
  piece->PickRandomDelay();
  piece->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
  return piece;
}

// Tells whether the lowest cell of the gun's column can be shot into. A position outside the board
// counts as free.
bool CMatch3::IsGunCellFree() {
  if (!gunPiece || board.width <= 0 || board.height <= 0) return false;
  const float angle = board.angle;
  // The gun aims at the board as if it were not turned, so the angle is zeroed for the lookups and
  // must be put back before returning.
  board.angle = 0.0f;
  engVector corner;
  // The first cell of the lowest row: on a board 8 wide and 7 high, 8 * 6 = 48.
  board.GetCellPosition(board.width * (board.height - 1), true, &corner);
  const int cell = board.CellIndexAt(gunPiece->position.x, corner.y);
  board.angle = angle;
  return cell == -1 || !board.GetPieceAt(cell);
}

void CMatch3::MoveShot(float /*dt*/) {
  CMatch3WorldObject* shot = gunPiece;
  // The piece may have been removed while in flight; the pointer is then dropped and not used
  // again.
  if (!shot || !IsPlaced(shot)) {
    gunPiece = nullptr;
    shotInFlight = false;
    return;
  }
  const engVector at = shot->position;
  if (at.x < 0.0f || at.x > 1024.0f || at.y < 0.0f || at.y > 768.0f) {
    gWorldObjectRegistry.RemoveObject(shot, false);
    gunPiece = nullptr;
    shotInFlight = false;
    return;
  }
  // The target is always 10 units above the present position, so the shot keeps rising until a
  // test below stops it.
  const engVector target(at.x, at.y - 10.0f);
  MoveTowards(&shot->position, &target, 5.0f);
  const int above = board.CellIndexAt(shot->position.x, shot->position.y - static_cast<float>(board.cellHeight));
  const int aboveType = board.GetCellType(above);
  // The shot flies on while the cell above is on the board and empty. Once the way is blocked or
  // ends, it tries to land where it is.
  if (above != -1 && aboveType != M3_CELL_NONE && !board.GetPieceAt(above)) return;
  const int cell = board.CellIndexAt(shot->position.x, shot->position.y);
  const int type = board.GetCellType(cell);
  // A cell that cannot take a piece does not stop the shot; it keeps flying and is removed when it
  // leaves the screen.
  if (cell == -1 || type < 1 || type == M3_CELL_DIVIDER || board.GetPieceAt(cell)) return;
  // The piece must be in its cell before the fill below, which starts from it. Clearing gunPiece
  // leaves it to the board, so UpdateGun no longer moves it.
  board.SetPiece(cell, shot);
  SetBaseState(cell, shot);
  gunPiece = nullptr;
  shotInFlight = false;
  std::set<CMatch3WorldObject*> group;
  board.FloodFillGroup(shot, &group, false);
  // Three always do, whatever the difficulty.
  if (group.size() >= 3) ResolveAsRun(group);
}

// Runs the cycle of reloading, playing the loading animation, creating a piece and firing. Firing
// clears gunLoaded, so the reload time already runs while the shot is in the air.
void CMatch3::UpdateGun(float dt) {
  CAnimationManager& animations = GetAnimationManager();
  if (gunAnim != -1) animations.Update(gunAnim, dt);
  if (shotInFlight) MoveShot(dt);
  float px = 0.0f, py = 0.0f;
  GetGameMousePos(&px, &py);
  if (!gunLoaded) {
    gunReload -= dt;
    if (gunReload <= 0.0f) {
      if (gunAnim != -1) animations.Play(gunAnim, true, true);
      gunReload = description.time_gun_spawn;
      gunLoaded = true;
      gunAnimFinished = false;
    }
  } else if (!shotInFlight) {
    const bool finished = gunAnim == -1 || animations.IsFinished(gunAnim);
    // The piece is created only in the frame in which the animation is first seen finished;
    // gunAnimFinished remembers the state of the frame before.
    if (finished && !gunAnimFinished && !gunPiece) gunPiece = CreateLoadedPiece();
    gunAnimFinished = finished;
    bool overControl = false;
    if (CGuiManager* gui = LiveGuiManager()) {
      CBaseGui* hit = nullptr;
      // A press on a control of the play page belongs to that control and must not fire the gun.
      overControl = gui->HitTest(px, py, kPlayPage, &hit) && hit;
    }
    if (gunPiece && buttonHeld && finished && !overControl && IsGunCellFree()) {
      shotInFlight = true;
      gunLoaded = false;
    }
  }
  if (gunPiece && !IsPlaced(gunPiece)) gunPiece = nullptr;
  // The loaded piece waits below the column under the pointer.
  if (gunPiece && !shotInFlight && board.width > 0 && board.cellWidth > 0) {
    const float angle = board.angle;
    board.angle = 0.0f;
    engVector corner;
    board.GetCellPosition(board.width * (board.height - 1), true, &corner);
    board.angle = angle;
    // With the origin at 100, cells 50 wide and the pointer at 260, the column is 3 and the piece
    // stands at 275, the middle of that column. The clamp keeps it below the board when the
    // pointer is beside it.
    const int column = std::clamp(
        static_cast<int>(std::floor((px - board.origin.x) / static_cast<float>(board.cellWidth))), 0, board.width - 1);
    gunPiece->position = engVector(board.origin.x + (static_cast<float>(column) + 0.5f) * board.cellWidth,
                                   corner.y + 1.5f * static_cast<float>(board.cellHeight));
  }
}

bool CMatch3::RaisePieces() {
  piecesRose = false;
  // The moves are gathered first and made afterwards, so all are judged on the same board and a
  // piece rises one cell per call. With A above B and one free cell over A, only A rises now and B
  // follows on the next call.
  std::vector<std::pair<int, int>> rising;  // cell above, own cell
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    engVector centre;
    if (!board.GetCellCentre(cell, &centre)) continue;
    // The cell above is found by its position rather than its index, so it is the one that lies
    // higher in the board's coordinates.
    const int above = board.CellIndexAt(centre.x, centre.y - static_cast<float>(board.cellHeight));
    if (above == -1 || board.GetCellType(above) != M3_CELL_PLAIN || board.GetPieceAt(above)) continue;
    rising.push_back({above, cell});
    piecesRose = true;
  }
  for (const auto& [above, cell] : rising) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    // The old cell is emptied first, so the piece is never filed under two cells.
    board.SetPiece(cell, nullptr);
    board.SetPiece(above, piece);
  }
  return piecesRose;
}

// ---- Mode change ----

void CMatch3::OnMatch3ModeButton(void* button, void* owner) {
  if (owner) static_cast<CMatch3*>(owner)->ChangeGameType(static_cast<CBaseGui*>(button));
}

void CMatch3::SetUpModeButtons() {
  for (int i = 0; i < 5; ++i) {
    modeButtons[i] = Control(kModeButtonNames[i]);
    if (modeButtons[i])
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, modeButtons[i], this, &CMatch3::OnMatch3ModeButton,
                                 false);
  }
  ShowMatch3ModeButtons(true);
  const std::string skip = GetParam("skip_types");
  std::vector<int> enabled;
  for (int i = 0; i < 4; ++i) {
    if (!modeButtons[i]) continue;
    // The names are looked for anywhere in the parameter's text, so the separator between them
    // does not matter.
    const bool on = skip.find(kModeNames[i]) == std::string::npos;
    modeButtons[i]->SetEnabled(on);
    if (on) enabled.push_back(i);
  }
  // When the mode to start with has been turned off, one of the enabled ones is drawn and stored
  // in the progress, so the choice lasts.
  if (!enabled.empty() && std::find(enabled.begin(), enabled.end(), playMode) == enabled.end()) {
    playMode = enabled[static_cast<size_t>(BoardRandomInt(0, static_cast<int>(enabled.size()) - 1))];
    if (CProfile* profile = Profile()) profile->progress.GetGameProgress(CurrentPlayer).match3Mode = playMode;
  }
  if (playMode >= 0 && playMode < 4)
    if (auto* box = dynamic_cast<CCheckBox*>(modeButtons[playMode])) box->SetChecked(true);
}

// With a button, changes to that button's mode, and does nothing if it is already on. With null,
// deals the same mode again.
void CMatch3::ChangeGameType(CBaseGui* button) {
  int mode = playMode;
  if (button) {
    // A button that is not among the five leads to the classic mode.
    mode = M3_MODE_CLASSIC;
    for (int i = 0; i < 5; ++i)
      if (modeButtons[i] == button) mode = i;
    if (mode == playMode) return;
  }
  // A change still flying out is finished at once: its pieces go now.
  for (auto& [key, piece] : oldPieces)
    if (piece && gWorldObjectRegistry.IsLiveObject(piece)) gWorldObjectRegistry.RemoveObject(piece, false);
  oldPieces.clear();

  // Without a button the board is dealt anew in its mode (the offer when no
  // move is left): the player's points, moves, peeled layers and finds stay.
  const bool newMode = button != nullptr;
  boardSettled = 0;
  restoredPieces = false;
  noMove = false;
  if (newMode) currentClicks = 0;
  if (CProfile* profile = Profile()) {
    profile->progress.GetGameProgress(CurrentPlayer).match3Mode = mode;
    profile->SerializeSave(false);
  }
  selectedPiece = nullptr;
  hoveredPiece = nullptr;
  if (gunPiece && gWorldObjectRegistry.IsLiveObject(gunPiece)) gWorldObjectRegistry.RemoveObject(gunPiece, false);
  gunPiece = nullptr;
  shotInFlight = false;
  gunLoaded = false;
  // Forgets the kinds saved for the old board, which no longer apply to the new deal.
  for (int& kind : saved.objects_matrix) kind = -1;

  // The old pieces must be noted before FillBoard puts others into the cells. Their cell is the
  // key by which TakeOverOldPositions pairs old with new.
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) oldPieces[cell] = piece;
  // Overlays have no cell key of their own here; starting this high keeps them from overwriting
  // pieces stored by cell.
  int key = kOldOverlayKey;
  for (const auto& [cell, piece] : overlays)
    if (piece) oldPieces[key++] = piece;

  playMode = mode;
  for (int& cell : hintCells) cell = -1;
  hintList.clear();
  phase = M3_PHASE_FLY_OUT;
  if (newMode) {
    std::fill(board.peelCounts.begin(), board.peelCounts.end(), 0);
    elapsedTime = 0.0f;
    for (auto& [name, counter] : foundCounters) counter.first = 0;
  }
  // Sets and runs name pieces of the board that goes.
  groupSet.clear();
  spendChain.clear();
  movedPieces.clear();
  matches.clear();
  claimed.clear();
  stretchState = 0;
  lineOffset = engVector();
  inputState = 0;
  cascadeState = 0;
  if (newMode) gScoreCounter.Reset();
  // Comes after playMode, the counters and the layers have been set and the old sets cleared, so
  // the new board is built on the new state.
  FillBoard();
  PlayM3Sound("change_game_type");
}

void CMatch3::TakeOverOldPositions() {
  // The order matters: binding resets the icon list, and animations not released before that would
  // lose their handles.
  StopCounterIcons();
  BindCounterIcons();
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    auto old = oldPieces.find(cell);
    // The new piece starts where the old one of the same cell has flown to, so during the fade one
    // seems to turn into the other. MovePiecesToCells brings it home later.
    if (piece && old != oldPieces.end() && old->second && IsPlaced(old->second))
      piece->position = old->second->position;
  }
}

// Fades the old pieces out and the new ones in during the same frames. Returns true only when both
// sides have reached their end, and old pieces no longer placed do not hold it up.
bool CMatch3::CrossFadePieces() {
  const float dt = FrameTime();
  bool done = true;
  for (auto& [key, piece] : oldPieces) {
    if (!IsPlaced(piece)) continue;
    Approach(&piece->alpha, 0.0f, 500.0f, dt);
    if (piece->alpha > 0.0f) done = false;
  }
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    Approach(&piece->alpha, 255.0f, 500.0f, dt);
    if (piece->alpha < 255.0f) done = false;
  }
  return done;
}

void CMatch3::RemoveOldPieces() {
  for (auto& [key, piece] : oldPieces) {
    // An old piece may have been removed in the meantime, so it is checked as live before it is
    // removed here.
    if (piece && gWorldObjectRegistry.IsLiveObject(piece)) gWorldObjectRegistry.RemoveObject(piece, false);
    piece = nullptr;
  }
  oldPieces.clear();
}

// Advances the change by one step and returns true while it has the frame, including the one in
// which the last piece settles; normal play goes on with the next call.
bool CMatch3::UpdateModeChange() {
  switch (phase) {
    case M3_PHASE_FLY_OUT:
      // A pieceSpeed of 0 also ends this phase, since pieces that have stopped would not get any
      // further.
      if (FlyPiecesOff(500.0f, true, false) || pieceSpeed == 0.0f) {
        TakeOverOldPositions();
        phase = M3_PHASE_TAKE_OVER;
      }
      return true;
    case M3_PHASE_TAKE_OVER:
      // The old pieces keep flying while they fade; the result does not matter here, because the
      // fade alone ends this phase.
      FlyPiecesOff(500.0f, true, false);
      if (CrossFadePieces()) {
        RemoveOldPieces();
        // The flight has used pieceSpeed, so it is set again before the new pieces travel to their
        // cells.
        pieceSpeed = 2.0f;
        phase = M3_PHASE_SETTLE;
      }
      return true;
    case M3_PHASE_SETTLE:
      if (!MovePiecesToCells()) {
        boardSettled = 1;
        phase = M3_PHASE_PLAY;
      }
      return true;
    default:
      return false;
  }
}
