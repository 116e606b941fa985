// The small match-three game's frame: the start sequence, the board states,
// the swap, the level's end, the pieces' motions, and the drawing of the
// board's cells.
#include <algorithm>
#include <cmath>
#include <cwchar>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "match3/match3_mini.h"
#include "match3/pointer_button.h"
#include "match3/run_caption.h"
#include "media/animation_manager.h"
#include "play/toolbar_helpers.h"
#include "play/game_controller.h"
#include "play/tutorial_dialog.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/item_flights.h"
#include "world/world_registry.h"

namespace {

constexpr int kPlayPage = 2;

bool KeyHeld(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(key);
}

// Gives null when there is no live GUI manager or no such control on the play page, so callers
// test the result before use.
CBaseGui* Control(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

void Approach(float* value, float target, float speed, float dt) { ApproachScalarDt(value, &target, speed, &dt); }

float Distance(const engVector& a, const engVector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

void PlaySound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

}  // namespace

// ---- Motions ----

void CMatch3Mini::ScatterPieces() {
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    const int x = cell % board.width, y = cell / board.width;
    // Each piece starts off screen at the corner of its own quarter of the board. With a width of
    // 8, columns 0 to 3 start at -10 and columns 4 to 7 at 1034. The arriving state in Update then
    // brings them in while they fade up.
    piece->position = engVector(x < board.width / 2 ? -10.0f : 1034.0f, y < board.height / 2 ? -10.0f : 1034.0f);
    piece->alpha = 0.0f;
  }
  effectAlpha = 0.0f;
}

// Moves each piece one step towards its cell's centre and returns true while any is still on the
// way. Update reads false as "the board has settled" when it leaves the settling and shuffling
// states.
bool CMatch3Mini::MovePiecesToCells() {
  // In these two stretch states positions are left alone, and piecesMoving keeps its earlier
  // value.
  if (stretchState == 1 || stretchState == 3) return false;
  bool moving = false;
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    engVector centre;
    board.GetCellCentre(cell, &centre);
    // A shuffle runs at half the usual speed.
    if (MoveTowards(&piece->position, &centre, shuffling ? pieceSpeed : pieceSpeed * 2.0f)) moving = true;
  }
  piecesMoving = moving;
  return moving;
}

// Moves the pieces towards the screen's corners and returns true once all are within the given
// distance of their exit point. Callers can thus go on before the pieces have fully left. With no
// pieces it returns true at once.
bool CMatch3Mini::FlyPiecesOff(float distance, bool previousBoard, bool fade) {
  ENG* eng = GetEngine();
  const float dt = eng ? eng->Timer_GetDelta(0) : 0.0f;
  // Each piece leaves by the side of the board's centre it stands on.
  const float cx = board.origin.x + board.width * board.cellWidth * 0.5f;
  const float cy = board.origin.y + board.height * board.cellHeight * 0.5f;
  bool all = true;
  auto fly = [&](CMatch3WorldObject* piece) {
    if (!IsPlaced(piece)) return;
    // A piece right of the centre and above it heads for (1030, -30); one exactly on the centre
    // goes left and up.
    const engVector target(piece->position.x > cx ? 1030.0f : -30.0f, piece->position.y > cy ? 800.0f : -30.0f);
    MoveTowards(&piece->position, &target, pieceSpeed * 2.0f);
    if (Distance(piece->position, target) > distance) all = false;
    if (fade) Approach(&piece->alpha, 0.0f, 400.0f, dt);
  };
  if (previousBoard)
    for (const auto& [cell, piece] : previousPieces) fly(piece);
  else
    for (int cell = 0; cell < board.CellCount(); ++cell) fly(board.GetPieceAt(cell));
  return all;
}

// Moves falling pieces on screen but leaves the board's cells as they are: a piece still belongs
// to its source cell until Update calls ApplyFalls, once this returns false.
bool CMatch3Mini::StepFalls() {
  // Z slows the falls to watch them (always, not only with the cheats).
  const float speed = swapSpeedScale * (KeyHeld(ENGK_Z) ? 0.01f : 1.1f);
  bool moving = false;
  for (int source = 0; source < board.CellCount(); ++source) {
    // A negative target means the piece in this cell does not fall.
    const int target = board.FallTarget(source);
    CMatch3WorldObject* piece = target >= 0 ? board.GetPieceAt(source) : nullptr;
    if (!piece) continue;
    engVector centre;
    board.GetCellCentre(target, &centre);
    if (MoveTowards(&piece->position, &centre, speed)) moving = true;
  }
  return moving;
}

// Plays the opening bounce of the board's scale and returns true while it runs, which makes Update
// stop there for the frame.
bool CMatch3Mini::IntroStep(float dt) {
  if (!introRunning) return false;
  // Scale targets in thousandths: the board goes to 0.8, overshoots to 1.1, dips to 0.95 and ends
  // at 1.0.
  static constexpr float kTargets[4] = {800.0f, 1100.0f, 950.0f, 1000.0f};
  static constexpr float kSpeeds[4] = {1400.0f, 1200.0f, 1100.0f, 1100.0f};
  float thousandths = board.scale * 1000.0f;
  const int stage = std::clamp(introStage, 0, 3);
  ApproachScalarDt(&thousandths, &kTargets[stage], kSpeeds[stage], &dt);
  board.scale = thousandths / 1000.0f;
  // The exact comparison relies on the approach stopping right on its target, and it uses the
  // value before the conversion back to board.scale could round it.
  if (thousandths == kTargets[stage]) {
    if (stage == 3)
      introRunning = false;
    else
      introStage = stage + 1;
  }
  // The fade need not be finished when the bounce ends, since RenderBoard then draws at full
  // alpha.
  Approach(&boardAlpha, 255.0f, 400.0f, dt);
  return introRunning;
}

void CMatch3Mini::DropPreviousBoard() {
  // A piece that is no longer placed is skipped, and the list is cleared afterwards so that no
  // pointer to a removed object is left in it.
  for (const auto& [cell, piece] : previousPieces)
    if (IsPlaced(piece)) gWorldObjectRegistry.RemoveObject(piece, false);
  previousPieces.clear();
}

// Copies alpha, position, scale and rotation from each piece to the overlay on its cell. It has to
// run after the pieces' own changes in a frame, or the overlays would trail one frame behind.
void CMatch3Mini::UpdateOverlays() {
  for (const auto& [cell, over] : overlays) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece || !IsPlaced(over)) continue;
    over->alpha = piece->alpha;
    over->position = piece->position;
    over->drawScale = piece->drawScale;
    over->rotation = piece->rotation;
  }
}

// While Ctrl is held, all pieces fade out together on one shared value. After release each piece
// climbs back by itself at 480 while the shared value recovers at just 100, so a second press soon
// after starts from a partly faded level. Stretch state 1 leaves the alpha alone unless Ctrl is
// held.
void CMatch3Mini::UpdatePieceAlpha(float dt) {
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) piece->drawScale = board.scale;
  if (KeyHeld(ENGK_CTRL)) {
    Approach(&pieceAlphaValue, 0.0f, 200.0f, dt);
    effectAlpha = pieceAlphaValue;
    for (int cell = 0; cell < board.CellCount(); ++cell)
      if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) piece->alpha = pieceAlphaValue;
  } else if (stretchState != 1) {
    Approach(&pieceAlphaValue, 255.0f, 100.0f, dt);
    for (int cell = 0; cell < board.CellCount(); ++cell)
      if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) Approach(&piece->alpha, 255.0f, 480.0f, dt);
  }
}

// ---- Tutorials ----

namespace {

bool Shown(const char* name) {
  CBaseGui* control = Control(name);
  return control && control->IsVisible();
}

// These are the types ApplyBonusItem handles, so a new item type has to be added in both places.
bool IsBonusItemType(const std::string& type) {
  return type == "bomb" || type == "rocket" || type == "tri" || type == "destroyer" || type == "color_destroy";
}

}  // namespace

void CMatch3Mini::ShowModeTutorial() {
  CProfile* profile = Profile();
  CBaseGui* hint = Control("hint_splash");
  // These returns come before the mode is marked as seen, so a tutorial held back here can still
  // appear later.
  if (!profile || !profile->options.tutorialEnabled || (hint && hint->IsEnabled())) return;
  std::vector<int>& seen = profile->progress.match3Numbers;
  if (std::find(seen.begin(), seen.end(), playMode) != seen.end()) return;
  // Marked seen also when the tutorial has no page for the mode: asked once.
  seen.push_back(playMode);
  // Shown only with a page for the mode: an empty page tells nothing.
  auto* dialog = dynamic_cast<CTutorialDialog*>(Control("tutorial_splash"));
  if (dialog && dialog->ShowTutorialRecord(playMode)) OpenDialog(dialog);
}

// Explains the inventory once per profile, as soon as the current game's items include a bonus
// item. Update calls it again and again, so the stored flag is what prevents repeats.
void CMatch3Mini::ShowInventoryTutorial() {
  CProfile* profile = Profile();
  if (!profile || profile->progress.match3Mode5IntroShown || Shown("hint_splash") || Shown("laboratory_dialog"))
    return;
  bool held = false;
  for (const TInventoryItem& item : profile->progress.GetGameProgress(CurrentPlayer).items)
    if (const THidingObjectDesc* d = gWorldObjectRegistry.FindDescByName(item.name.c_str());
        d && IsBonusItemType(d->type))
      held = true;
  if (!held) return;
  // The flag is set before the dialog is looked up, so a missing dialog or page also uses up the
  // one showing.
  profile->progress.match3Mode5IntroShown = 1;
  auto* dialog = dynamic_cast<CTutorialDialog*>(Control("tutorial_hint_splash"));
  if (dialog && dialog->ShowTutorialByName("inventory")) OpenDialog(dialog);
}

void CMatch3Mini::UpdateRestartOffer(float dt) {
  // Time counts just while the board is idle and the level has no click limit.
  if (boardState != M3B_IDLE || clickLimit > 0) return;
  restartTimer -= dt;
  // The timer also runs down while moves remain, so once it has expired the offer comes as soon as
  // noMoves is set.
  if (!noMoves || restartTimer > 0.0f) return;
  if (auto* splash = dynamic_cast<CXDialog*>(Control("restart_splash"))) {
    OpenDialog(splash);
    // Another offer needs both a further 15 seconds and noMoves set again. Without the splash
    // control neither is reset.
    restartTimer = 15.0f;
    noMoves = false;
  }
}

// ---- The frame ----

void CMatch3Mini::Update(float dt) {
  // An open modal dialog halts the whole frame, including the base game's update, so all the
  // timers below stand still.
  if (!ModalDialogList.empty()) return;
  CBaseGame::Update(dt);
  if (arrowSpendAnim != -1) GetAnimationManager().Update(arrowSpendAnim, dt);
  ShowMatch3MovesLeft(clickLimit, currentClicks);
  // From here on the frame is a chain of early returns: intro, start sequence, level end, shuffle,
  // carried item and hint splash each keep the later steps from running. A new step belongs after
  // the phases that should block it.
  if (IntroStep(dt)) return;

  const bool levelEnding = ControllerState == STATE_LEVEL_END_WAIT;
  if (levelEnding) {
    // The delay is held at 1.5 seconds during play and starts to run when the level ends. The
    // artefact is given at most once per setting of artefactGiven, even if the ending lasts many
    // frames.
    artefactDelay -= dt;
    solved = true;
    if (artefactDelay < 0.0f && !artefactGiven) {
      artefactGiven = true;
      if (!bonusArtefact.empty()) {
        // The flight starts half a cell up and left of the origin: an origin of (100, 100) with
        // cells of 60 gives (70, 70).
        engVector at = board.origin - engVector(board.cellWidth * 0.5f, board.cellHeight * 0.5f);
        PlaySound("end_level_artefact");
        AddObjectToInventory(bonusArtefact, this, &at, 0, false, nullptr, 0, false, true);
      }
    }
  } else {
    artefactDelay = 1.5f;
  }

  switch (startState) {
    case M3S_LEAVING:
      // The old board counts as gone when its pieces are within 500 of their exits, and with a
      // speed of 0 it is dropped without a flight.
      if (pieceSpeed == 0.0f || FlyPiecesOff(500.0f, true, true)) {
        DropPreviousBoard();
        startState = M3S_ARRIVING;
      }
      return;
    case M3S_ARRIVING: {
      bool all = true;
      for (int cell = 0; cell < board.CellCount(); ++cell)
        if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) {
          Approach(&piece->alpha, 255.0f, 480.0f, dt);
          if (piece->alpha < 255.0f) all = false;
        }
      MovePiecesToCells();
      // Arrival ends when all pieces are opaque, even if some have not reached their cells. The
      // settling state finishes that travel at speed 2 before play begins.
      if (all) {
        startState = M3S_SETTLING;
        pieceSpeed = 2.0f;
      }
      return;
    }
    case M3S_SETTLING:
      if (!MovePiecesToCells()) startState = M3S_PLAYING;
      return;
    default:
      break;
  }
  pieceSpeed = 1.0f;
  UpdateRestartOffer(dt);
  tutorialDelay -= dt;
  // The delay is not reset here, so after it runs out both methods are called on each frame that
  // gets this far, and their own records of what was seen stop repeats.
  if (tutorialDelay <= 0.0f) {
    ShowModeTutorial();
    ShowInventoryTutorial();
  }

  if (levelEnding) {
    // The first ending frame starts a 1.2 second pause, during which the frame continues below and
    // falls or matches can finish.
    if (!levelEndingSeen) levelEndTimer = 1.2f;
    else levelEndTimer -= dt;
    levelEndingSeen = true;
    if (levelEndTimer <= 0.0f) {
      ClipBoardPieces(board, overlays);
      // The half-second wait is reset as long as a piece is more than 200 from its exit, so it
      // starts counting after the flight. Then the empty board shrinks and fades, and boardLeaving
      // makes RenderBoard use that fade.
      if (!FlyPiecesOff(200.0f, false, true)) {
        levelEndWait = 0.5f;
      } else {
        levelEndWait -= dt;
        if (levelEndWait < 0.0f) {
          boardLeaving = true;
          Approach(&board.scale, 0.0f, 2.6f, dt);
          Approach(&boardAlpha, 0.0f, 800.0f, dt);
        }
      }
      UpdateOverlays();
      return;
    }
  }
  // A limit of 0 or less means the clicks are not limited.
  if (clickLimit > 0 && currentClicks >= clickLimit) clickLimitReached = true;
  CAnimationManager& animations = GetAnimationManager();
  for (auto it = bonusAnimations.begin(); it != bonusAnimations.end();) {
    animations.Update(it->second, dt);
    if (animations.IsFinished(it->second)) {
      animations.ReleaseInstance(it->second);
      it = bonusAnimations.erase(it);
    } else {
      ++it;
    }
  }
  if (shuffling) {
    if (!MovePiecesToCells()) shuffling = false;
    return;
  }
  // This has to come before draggedBonus and highlighted are cleared below, because a release is
  // applied from them.
  const bool dragging = UseBonus();
  if ((dragging && boardState == M3B_IDLE) || groupBusy) {
    // Pieces move only when FindMatches reports nothing. Once they rest, planning falls takes the
    // board out of idle, so with an item still carried the next frame passes this branch and can
    // fill gaps.
    if (!FindMatches() && !MovePiecesToCells()) {
      groupBusy = false;
      boardState = M3B_PLAN_FALLS;
    }
    // The early return skips the assignment at the end of the frame, so the button is recorded
    // here as well.
    buttonWasDown = PointerButtonDown();
    return;
  }
  // A carried item keeps what it would hit until it is let go, whatever the
  // board does meanwhile: the release uses them (UseBonus).
  if (!dragging) {
    highlighted.clear();
    draggedBonus = nullptr;
  }
  // Cells whose piece has left the registry are emptied, so that the steps below do not work with
  // a removed object.
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell); piece && !gWorldObjectRegistry.IsLiveObject(piece))
      board.SetPiece(cell, nullptr);
  // With the hint splash visible, pieces still slide to their cells but matching, falls and input
  // wait.
  if (CBaseGui* splash = Control("hint_splash"); splash && splash->IsVisible()) {
    MovePiecesToCells();
    return;
  }
  for (const char* name : {"left_rotate_btn", "right_rotate_btn"})
    if (CBaseGui* button = Control(name)) {
      // The rotate buttons are hidden in mode 4 or when noSpawn is set, and can be pressed just
      // when the board is within 0.1 of its target angle.
      const bool shown = playMode != 4 && noSpawn == 0;
      button->SetVisible(shown);
      button->SetEnabled(shown && !disableRotate && std::fabs(board.angle - board.targetAngle) < 0.1f);
    }
  if (playMode == 4)
    SettleGunPieces();
  else
    MatchPairs();
  rowPushTimer -= dt;
  // If a shot or gun piece is moving when the period ends, the timer stays expired and the row
  // comes on the first free frame. The falling state below counts gunRowsLeft down.
  if (rowPushTimer <= 0.0f && !shotFlying && !gunPiecesMoving) {
    gunRowsLeft = 1;
    rowPushTimer = description.time_spawn_period;
  }
  UpdateFallingOut();
  // Without a span there is no turn to measure, and this also avoids a division by zero.
  if (board.rotationSpan == 0.0f) {
    board.scale = 1.0f;
  } else {
    // The percentage of the turn still to go sets the scale: 100 gives 1.0, 75 gives 0.75, 50
    // gives 0.5, 25 gives 0.75 and 0 gives 1.0. The board is thus smallest halfway through.
    const float x = std::fabs(board.targetAngle - board.angle) / board.rotationSpan * 100.0f;
    board.scale = x > 50.0f ? x / 100.0f : (100.0f - x) / 100.0f;
  }
  if (playMode == 4) UpdateGun(dt);
  // The prompt sprite blinks between 0 and 255.
  promptAlpha += promptStep * dt;
  if (promptAlpha >= 255.0f) {
    promptAlpha = 255.0f;
    // The sign is set outright instead of flipped, so the step points back into the range whatever
    // its sign was.
    promptStep = -std::fabs(promptStep);
  } else if (promptAlpha <= 0.0f) {
    promptAlpha = 0.0f;
    promptStep = std::fabs(promptStep);
  }
  if (promptSprite) promptSprite->SetColor(static_cast<uint32>(promptAlpha) << 24 | 0xFFFFFFu);
  {
    // MoveTowards works on points, so the angle travels as an x coordinate. It is scaled by 1000,
    // which makes the speed of 10 stand for 0.01 in the angle's own units.
    engVector angle(board.angle * 1000.0f, 0.0f);
    const engVector target(board.targetAngle * 1000.0f, 0.0f);
    MoveTowards(&angle, &target, 10.0f);
    board.angle = angle.x / 1000.0f;
  }
  UpdateHints(dt);
  UpdateArrow(dt);
  for (int id : {gunAnim, trapAnim, arrowAnim})
    if (id != -1) animations.Update(id, dt);
  const bool held = PointerButtonDown();
  // Mode 0 resolves matches whenever the board is idle, mode 3 just while the button is up.
  // FindMatches comes last in the condition, so it does not run in other cases.
  if ((playMode == 0 || (playMode == 3 && !held)) && boardState == M3B_IDLE && FindMatches()) ResolveMatches();
  for (auto& [piece, special] : board.specials)
    if (IsPlaced(piece)) {
      piece->rotation = special.type == 6 && special.line == 0 ? 1.5f : 0.0f;
      piece->drawOffset = engVector();
    }
  UpdatePieceAlpha(dt);
  // While the board is busy the press position follows the pointer, so it is up to date when the
  // board becomes idle again.
  if (boardState != M3B_IDLE) {
    float mx = 0.0f, my = 0.0f;
    GetGameMousePos(&mx, &my);
    pressPosition = engVector(mx, my);
  }
  // While the board turns, its state is forced to idle, so swaps and falls do not advance.
  if (std::fabs(board.angle - board.targetAngle) > 0.0f) {
    HandlePointer(true);
    boardState = M3B_IDLE;
  } else {
    // After pieces are removed, planning and falling alternate until PlanFalls finds nothing to
    // move, and then the board is idle again.
    switch (boardState) {
      case M3B_IDLE:
        HandlePointer(true);
        break;
      case M3B_SWAP:
      case M3B_SWAP_BACK:
        UpdateSwap(dt);
        break;
      case M3B_PLAN_FALLS:
        HandlePointer(false);
        boardState = PlanFalls() ? M3B_FALLING : M3B_IDLE;
        break;
      case M3B_FALLING:
        if (!(playMode == 3 && stretchState == 1)) HandlePointer(false);
        if (!StepFalls()) {
          // StepFalls moved positions alone, so ApplyFalls must put the pieces into their new
          // cells before Refill looks for empty ones.
          ApplyFalls();
          Refill();
          --gunRowsLeft;
          // Mode 4 stops once its granted rows are used up; the other modes plan again, since a
          // refill may leave more to fall.
          boardState = playMode == 4 && gunRowsLeft <= 0 ? M3B_IDLE : M3B_PLAN_FALLS;
        }
        break;
      default:
        break;
    }
  }
  UpdateOverlays();
  buttonWasDown = held;
  SetHintButtonState(solved ? 0 : 4);
}

// ---- Drawing ----

void CMatch3Mini::RenderBoard() {
  if (board.CellCount() == 0) return;
  const bool introOrLeaving = introRunning || boardLeaving;
  // The fades count just while the board enters or leaves; during play it is drawn fully opaque.
  float alpha = introOrLeaving ? std::min(GameFadeAlpha, boardAlpha) : 255.0f;
  alpha = std::clamp(alpha, 0.0f, 255.0f);
  const CScreenTransform& transform = GetScreenTransform();
  CAnimationManager& animations = GetAnimationManager();
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    const int x = cell % board.width, y = cell / board.width;
    bool hintCell = false;
    if (hintShown) {
      // hintMove holds two cells as x, y pairs, the two ends of the suggested move; hintCells adds
      // further cells to mark.
      hintCell = (hintMove[0] == x && hintMove[1] == y) || (hintMove[2] == x && hintMove[3] == y);
      for (const auto& [hx, hy] : hintCells) hintCell = hintCell || (hx == x && hy == y);
    }
    const int type = board.GetCellType(cell);
    CEngSprite* back = nullptr;
    if (type == M3_CELL_COUNTER) {
      const int left = board.GetLayers(cell);
      // One to five layers pick sprites 0 to 4. A counter cell outside that range is drawn without
      // a back.
      if (left >= 1 && left <= 5) back = layerSprites[left - 1];
    } else if (type > 0 && type != M3_CELL_DIVIDER) {
      back = backCounterSprite;
    }
    engVector centre;
    if (!board.GetCellCentre(cell, &centre)) continue;
    const engVector at(centre.x - transform.offsetX, centre.y + transform.offsetY);
    if (back) {
      // The alpha goes into the colour's top byte over plain white. The sprites are shared between
      // cells, so the colour is set before each draw.
      back->SetColor(static_cast<uint32>(alpha) << 24 | 0xFFFFFFu);
      back->RenderTransformed(at.x, at.y, board.angle, board.scale);
    }
    const float scale = board.scale;
    for (const auto& [bonusCell, id] : bonusAnimations)
      if (bonusCell == cell) animations.Render(id, at.x, at.y, board.angle, &scale);
    // bonusStates is read with the same index without a check of its own, so it must be at least
    // as long as bonusCells.
    if (static_cast<size_t>(cell) < board.bonusCells.size() && board.bonusCells[static_cast<size_t>(cell)].animation != -1 &&
        board.bonusStates[static_cast<size_t>(cell)] == 0)
      animations.Render(board.bonusCells[static_cast<size_t>(cell)].animation, at.x, at.y, board.angle, &scale);
    if (hintCell && hintAnim != -1) animations.Render(hintAnim, at.x, at.y, board.angle, &scale);
  }
}

void CMatch3Mini::RenderCursorMarks() {
  const CScreenTransform& transform = GetScreenTransform();
  // This border is shifted by the screen offsets, like the cells in RenderBoard, while the one
  // below is drawn at its position as given.
  if (dynamicBorderSprite)
    dynamicBorderSprite->Render(description.dynamic_border_local_position.x - transform.offsetX,
                                description.dynamic_border_local_position.y + transform.offsetY);
  if (borderSprite) borderSprite->Render(description.border_local_position.x, description.border_local_position.y);
}

// The part of the width that stands for the count: 3 of 12 on a width of 80 gives 25 percent, or
// 20. Counts past the goal stay at the full width, negative ones give 0, and a goal of 0 or less
// shows it full.
float CounterFillWidth(float fullWidth, int count, int needed) {
  if (needed <= 0) return fullWidth;
  const float percent = std::min(100.0f, 100.0f * static_cast<float>(count) / static_cast<float>(needed));
  return fullWidth * std::max(0.0f, percent) / 100.0f;
}

// Draws the sprite cut to its share and then restores its rectangle. The sprite comes from the
// registry, so a cut left in place would show in its other uses and shrink further with each draw.
void DrawCounterFill(CEngSprite* fill, const engVector& at, int count, int needed) {
  if (!fill) return;
  const float x = fill->texX, y = fill->texY, w = fill->width, h = fill->height;
  fill->SetTextureRect(x, y, CounterFillWidth(w, count, needed), h);
  fill->Render(at.x, at.y);
  fill->SetTextureRect(x, y, w, h);
}

void CMatch3Mini::RenderOverlay() {
  // The find counters: the back, then the counted object cut to its share.
  for (const TCellCounterGui& entry : description.find_counters_interface_pos) {
    auto counter = findCounters.find(entry.counter_type);
    // Counters laid out on the screen but not tracked in this level are skipped, back included.
    if (counter == findCounters.end()) continue;
    if (backCounterSprite) backCounterSprite->Render(entry.position.x, entry.position.y);
    const THidingObjectDesc* d = gWorldObjectRegistry.FindDescByType(entry.counter_type.c_str());
    CEngSprite* fill = d ? gWorldObjectRegistry.GetSprite(d->sprite.c_str()) : nullptr;
    DrawCounterFill(fill, entry.position, counter->second.first, counter->second.second);
  }
  // Bonus records waiting for their cell show at their inventory slot.
  CMultiElement* inventory = CMultiElement::GetInventoryWidget();
  for (const TBonusesSpecArray& record : description.bonus_special_array) {
    if (record.no_active_cell_spt.empty() || !inventory) continue;
    if (CEngSprite* sprite = gWorldObjectRegistry.GetSprite(record.no_active_cell_spt.c_str())) {
      const engVector at = inventory->GetCellPosition(record.no_active_cell_index, true);
      sprite->Render(at.x, at.y);
    }
  }
  // The fade applies just when this game is the one in the mini window.
  const float alpha = MiniWindowGame == this ? std::min(GameFadeAlpha, 255.0f) : 255.0f;
  RenderRunCaption(board, MinRunLength(), static_cast<int>(alpha));
}

// Adds the board's cells and the visible find counters to the area the base class accepts.
// Counters not tracked in this level do not count, matching what RenderOverlay draws.
bool CMatch3Mini::IsMouseOverGameArea() {
  if (CPuzzleGame::IsMouseOverGameArea()) return true;
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  int column = 0, row = 0;
  if (board.PointToCell(mouse.x, mouse.y, false, &column, &row)) return true;
  if (!backCounterSprite) return false;
  const CEngSprite& slot = *backCounterSprite;
  for (const TCellCounterGui& entry : description.find_counters_interface_pos) {
    if (!findCounters.count(entry.counter_type)) continue;
    // The slot's rectangle follows from the sprite's hot spot: a position of 200 with a hot spot
    // of 30 and a width of 60 covers 170 up to, but not including, 230.
    const float left = entry.position.x - slot.hotX, top = entry.position.y - slot.hotY;
    if (mouse.x >= left && mouse.x < left + slot.width && mouse.y >= top && mouse.y < top + slot.height) return true;
  }
  return false;
}

// Returns the maximum from the first bonus record for this object's type, or 0 when there is no
// object or record. The second argument is not written, so callers must not expect a value there.
int CMatch3Mini::GetTargetCount(const THidingObjectDesc* d, int* /*need*/) {
  if (!d) return 0;
  for (const TBonusesSpecArray& record : description.bonus_special_array)
    if (record.type_bonus == d->type) return record.max;
  return 0;
}
