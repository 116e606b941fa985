// The match-three game's start, its frame and the classic mode's pointer:
// select, swap, undo.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/hint_button.h"
#include "gui/text.h"
#include "match3/match3.h"
#include "match3/pointer_button.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "play/toolbar_helpers.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "schema/sound_desc.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/item_flights.h"
#include "world/world_registry.h"

namespace {

constexpr int kPlayPage = 2;

void LogMatch3Problem(const std::string& line) {
  // The text goes in as an argument to "%s", so a percent sign inside a parameter's value is not
  // read as a format.
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// Text that is empty or not a number gives 0, so callers can't tell a missing parameter from a
// zero one and treat 0 as "not set" where that matters.
int ParamInt(const std::string& text) { return text.empty() ? 0 : std::atoi(text.c_str()); }

// Gives null without a live GUI manager, so callers test the result before using it.
CBaseGui* Control(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  return gui ? gui->FindControl(kPlayPage, name) : nullptr;
}

bool KeyHeld(int key) {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(key);
}

void PlayM3Sound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

// Without an engine the result is the lower bound, which keeps timers set from it inside their
// range.
float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

// The engine's own frame delta, which may differ from the dt handed to Update. It is 0 without an
// engine, so motion driven by it stands still.
float FrameTime() {
  ENG* eng = GetEngine();
  return eng ? eng->Timer_GetDelta(0) : 0.0f;
}

// Moves the value towards the target at speed per second over dt.
void Approach(float* value, float target, float speed, float dt) {
  ApproachScalarDt(value, &target, speed, &dt);
}

}  // namespace

bool CMatch3::IsLevelEndPhase() { return ControllerState == STATE_LEVEL_END_WAIT; }

// Order matters here: parameters first, then the profile's stored mode, then the mode buttons, and
// only then the board, which depends on the final playMode. The pieces are moved off their places
// last, once their resting positions are recorded.
bool CMatch3::Init() {
  // The field mini-game base adds its own parameters ("time_per_click",
  // "click_score", the piece map) once it is the base.
  Match3Base::Init();
  TutorialEvents.levelAccepted = false;
  speedFactor = 1.0f;

  const std::string accept = GetParam("game_accept");
  goal = FindGoalIndex(accept);
  // An empty goal name passes without a message; a name that is given but not found is logged, and
  // the start carries on with a negative goal.
  if (goal < 0 && !accept.empty())
    LogMatch3Problem("Match-three: unknown \"game_accept\" \"" + accept + "\"");
  goalParam = ParamInt(GetParam("game_accept_param"));
  playMode = ParamInt(GetParam("game_type"));
  noSpawn = ParamInt(GetParam("no_spawn"));
  clickLimit = ParamInt(GetParam("click_limit"));
  // Zero, negative and missing limits all become -1, and the later checks use clickLimit > 0 to
  // mean that a limit exists.
  if (clickLimit <= 0) clickLimit = -1;
  bonusArtefact = GetParam("bonus_artefact");
  // A value of 0 leaves the coefficient as it was, so a parameter can replace these three scores
  // but can't switch them off.
  if (const int v = ParamInt(GetParam("bonus_score_coeff"))) bonusScoreCoeff = v;
  if (const int v = ParamInt(GetParam("one_counter_score"))) oneCounterScore = v;
  if (const int v = ParamInt(GetParam("retry_score_coeff"))) retryScoreCoeff = v;
  disableRotate = ParamInt(GetParam("disable_rotate")) != 0;

  if (CProfile* profile = Profile()) {
    // A reference into the profile: -1 means no mode is stored yet, so the first start writes the
    // game's own mode there. Later starts take the stored mode, which then wins over "game_type".
    int& stored = profile->progress.GetGameProgress(CurrentPlayer).match3Mode;
    if (stored == -1)
      stored = playMode;
    else
      playMode = stored;
  }
  // The mode is settled before the board is filled: a stored gun mode that
  // an enabled button replaces would otherwise start on an empty board.
  SetUpModeButtons();
  if (CBaseGui* splash = Control("exit_splash")) {
    // The current game's description is preferred over this object's own, and its
    // no_active_continue flag keeps the button from being enabled here.
    const TGame* played = CurrentGameDesc ? CurrentGameDesc : desc;
    if (CBaseGui* ok = splash->FindChild("button_ok"); ok && !(played && played->no_active_continue))
      ok->SetEnabled(true);
  }
  // The -1 test makes a second Init reuse the animation instead of creating another instance.
  if (arrowSpendAnim == -1) {
    arrowSpendAnim = GetAnimationManager().CreateInstance("arrow_spend");
    GetAnimationManager().Play(arrowSpendAnim, true, false);
  }
  for (const char* name : {"left_rotate_btn", "right_rotate_btn"})
    if (CBaseGui* button = Control(name)) {
      button->SetVisible(playMode != M3_MODE_GUN);
      // The rotate buttons start disabled; Update enables them once play is running and the board
      // is at rest.
      button->SetEnabled(false);
    }
  FillBoard();
  introPoints.clear();
  ENG* eng = GetEngine();
  for (int cell = 0; cell < board.CellCount(); ++cell) {
    CMatch3WorldObject* piece = board.GetPieceAt(cell);
    if (!piece) continue;
    // Only occupied cells add a point, so introPoints follows the order of the pieces and its
    // index is not a cell number.
    introPoints.push_back(piece->position);
    const float a = eng ? eng->Random_Float(0.0f, 6.2831855f) : 0.0f;
    // Scatters the piece on a circle of radius 512 around (512, 384), from where the intro slides
    // it home. An angle of 0 gives (1024, 384), which is also where every piece starts when there
    // is no engine.
    piece->position = engVector(512.0f + 512.0f * std::cos(a), 384.0f + 512.0f * std::sin(a));
  }
  spawnPasses = description.gun_default_strings - 1;
  // A find list that already has counters is kept, so starting again doesn't rebuild it.
  if (foundCounters.empty()) BuildFindList(GetParam("finds"));
  BindCounterIcons();
  borderSprite = description.border_spt.empty() ? nullptr : gWorldObjectRegistry.GetSprite(description.border_spt.c_str());
  dynamicBorderSprite = description.dynamic_border_spt.empty()
                            ? nullptr
                            : gWorldObjectRegistry.GetSprite(description.dynamic_border_spt.c_str());
  if (CProfile* profile = Profile()) profile->SerializeSave(false);
  PlayM3Sound("level_start");
  if (CProfile* profile = Profile()) {
    // The first game of these goals shows its tutorial once per profile.
    if (goal == 6 && !profile->progress.match3IntroShown) {
      profile->progress.match3IntroShown = 1;
      TutorialEvents.firstPairGame = true;
    } else if (goal == 5 && !profile->progress.match3Mode5IntroShown) {
      profile->progress.match3Mode5IntroShown = 1;
      TutorialEvents.firstFallenGame = true;
    }
  }
  // One entry is pushed per record, null where there is no sprite, so an index into
  // bonus_special_array also fits this list. Skipping the empty ones would shift the rest.
  specialBonusSprites.clear();
  for (const TBonusesSpecArray& record : description.bonus_special_array)
    specialBonusSprites.push_back(record.no_active_cell_spt.empty() || !gResources
                                      ? nullptr
                                      : gResources->GetSprite(record.no_active_cell_spt.c_str()));
  CScreenTransform& transform = GetScreenTransform();
  // The vertical offset is stored negated, and HandlePointer subtracts it again. A start_origin of
  // (10, 20) gives offsets 10 and -20, so a pointer at (x, y) is looked up on the board at (x +
  // 10, y + 20).
  transform.offsetX = description.start_origin.x;
  transform.offsetY = -description.start_origin.y;
  // The effect is only created and placed here; UpdateBackEffects starts it after its delay. An id
  // of -1 means there is none yet.
  if (backFx == -1 && !description.back_fx.empty()) {
    backFx = gParticleEffectManager.Create(description.back_fx.c_str());
    gParticleEffectManager.Move(backFx, description.back_fx_pos, false);
  }
  if (backFxUp == -1 && !description.back_fx_up.empty()) {
    backFxUp = gParticleEffectManager.Create(description.back_fx_up.c_str());
    gParticleEffectManager.Move(backFxUp, description.back_fx_up_pos, false);
  }
  return true;
}

// ---- The frame ----

void CMatch3::Update(float dt) {
  CBaseGame::Update(dt);
  UpdateBackEffects(dt);
  UpdateAcceptedEffects(dt);
  RemoveShadowedObjects();
  RunBonusDestruction();
  SetHintButtonFlags(false, false);
  // Sampled once so that all the frame's code sees the same button state. Comparing it with
  // buttonWasDown, the earlier sample, is what tells a new press from a held one.
  buttonHeld = PointerButtonDown();
  if (arrowSpendAnim != -1) GetAnimationManager().Update(arrowSpendAnim, dt);

  // The moves left, only with a limit.
  ShowMatch3MovesLeft(clickLimit, currentClicks);

  // While the board is still zooming in, nothing below runs: no play, no input, no level end.
  if (UpdateIntro(dt)) return;

  const bool levelEnd = IsLevelEndPhase();
  if (!levelEnd) {
    // Refilled on each frame of normal play, so the countdown starts from a full 1.5 seconds when
    // the level ends.
    finishTimer = 1.5f;
  } else {
    finishTimer -= dt;
    solved = 1;
    if (finishTimer < 0.0f && !artefactGiven) {
      engVector point = board.origin - engVector(board.cellWidth * 0.5f, board.cellHeight * 0.5f);
      if (!bonusArtefact.empty()) {
        PlayM3Sound("end_level_artefact");
        AddObjectToInventory(bonusArtefact, this, &point, 0, false, nullptr, 0, false, true);
      }
      // Set even when there is no artefact to give, so the block runs once and the reward can't be
      // added on every later frame.
      artefactGiven = true;
    }
  }

  switch (phase) {
    case M3_PHASE_INTRO:
      if (SlideInPieces()) {
        // The frame that finishes the slide still returns below, so play begins on the next one
        // with the pieces in place.
        phase = M3_PHASE_PLAY;
        introPoints.clear();
        boardSettled = 1;
      }
      return;
    case M3_PHASE_PLAY:
      break;
    default:
      // Any phase other than intro and play is a mode change in progress. It holds the frame until
      // UpdateModeChange returns false, and play resumes on the next frame.
      if (!UpdateModeChange()) phase = M3_PHASE_PLAY;
      return;
  }

  pieceSpeed = 1.0f;
  tutorialDelay -= dt;
  if (tutorialDelay <= 0.0f) {
    ShowModeTutorial();
    ShowTutorialHint();
  }
  UpdateRestartSplash();

  if (levelEnd) {
    // levelEndPhase still holds the value stored by an earlier frame, so the first level-end frame
    // arms the 1.2 seconds. Frames that return below before storing it arm the delay again, so the
    // countdown waits for a running shuffle or recheck.
    if (!levelEndPhase)
      endDelay = 1.2f;
    else
      endDelay -= dt;
    if (endDelay <= 0.0f) {
      ClipPiecesToBoard();
      // The half second is refilled as long as FlyPiecesOff returns false, so the shrinking starts
      // only after it has returned true for that long.
      if (!FlyPiecesOff(200.0f, false, true)) {
        shrinkDelay = 0.5f;
      } else {
        shrinkDelay -= dt;
        if (shrinkDelay < 0.0f) {
          // From full size the scale needs about 0.38 seconds to reach 0 (1 / 2.6), and the alpha
          // about 0.32 seconds (255 / 800), so the board has faded out just before it vanishes.
          Approach(&board.scale, 0.0f, 2.6f, dt);
          shrinking = true;
          Approach(&boardAlpha, 0.0f, 800.0f, dt);
        }
      }
      SyncOverlayPieces();
      levelEndPhase = levelEnd;
      return;
    }
  }

  if (clickLimit > 0 && currentClicks >= clickLimit) clickLimitReached = true;
  UpdateCellAnimations(dt);
  if (UpdateShuffle()) {
    // Stored before leaving, so a button held through the shuffle isn't taken for a new press
    // afterwards.
    buttonWasDown = buttonHeld;
    return;
  }
  UpdatePeek(dt);
  const bool dragging = UseBonus();
  // The calls are short-circuited: pieces are moved only if no match was found. With a match or a
  // piece still moving, the normal frame goes on and recheck stays set; only a board at rest
  // clears it and goes straight to the cascade.
  if (((dragging && inputState == 0) || recheck) && !FindMatches() && !MovePiecesToCells()) {
    recheck = false;
    if (cascadeState == 0) cascadeState = 3;
    UpdateCascade(dt);
    buttonWasDown = buttonHeld;
    return;
  }
  if (shuffleRunning) return;
  if (!dragging) ForgetBonusTargets();
  // Empties cells whose object has left the registry, before the code below writes scale and alpha
  // through the pieces' pointers.
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell);
        piece && !gWorldObjectRegistry.IsLiveObject(piece))
      board.SetPiece(cell, nullptr);

  // While the hint splash is open, pieces still settle into their cells, but timers, turns and
  // input wait.
  if (CBaseGui* splash = Control("hint_splash"); splash && splash->IsVisible()) {
    MovePiecesToCells();
    return;
  }
  for (const char* name : {"left_rotate_btn", "right_rotate_btn"})
    if (CBaseGui* button = Control(name)) {
      const bool shown = playMode != M3_MODE_GUN && noSpawn == 0;
      button->SetVisible(shown);
      // A button works only when the board is within 0.1 of its target angle, which stops a second
      // turn from being started in the middle of one.
      button->SetEnabled(shown && !disableRotate && std::fabs(board.angle - board.targetAngle) < 0.1f);
    }
  if (playMode == M3_MODE_GUN)
    RaisePieces();
  else
    RemoveAdjacentPairs();
  UpdateFallenPieces();

  spawnTimer -= dt;
  // The timer keeps running below zero while a shot is in flight or the pieces have risen, so an
  // overdue pass comes as soon as both are over.
  if (spawnTimer <= 0.0f && !shotInFlight && !piecesRose) {
    spawnPasses = 1;
    spawnTimer = description.time_spawn_period;
  }

  // The board shrinks to half its size halfway through a turn.
  if (board.rotationSpan == 0.0f) {
    board.scale = 1.0f;
  } else {
    // p is the percentage of the turn still to go, mirrored below 50. With 80 left the scale is
    // 0.8, with 50 it is 0.5, and with 20 it is 0.8 again. The branch above keeps a zero span out
    // of the division.
    float p = 100.0f * std::fabs(board.targetAngle - board.angle) / board.rotationSpan;
    if (p < 50.0f) p = 100.0f - p;
    board.scale = p / 100.0f;
  }
  if (playMode == M3_MODE_GUN) UpdateGun(dt);
  {
    // MoveTowards works on vectors, so the angle travels as x in thousandths with y at zero. The
    // speed of 10 therefore stands for 0.01 in the angle's own unit.
    engVector angle(board.angle * 1000.0f, 0.0f);
    const engVector target(board.targetAngle * 1000.0f, 0.0f);
    MoveTowards(&angle, &target, 10.0f);
    board.angle = angle.x / 1000.0f;
  }

  UpdateHintTimers(dt);
  UpdateBoardAnimations(dt);

  // Matches are looked for only with no move in progress, because UpdateSwap makes its own test
  // once both pieces arrive. Stretch mode also waits for the button to be released.
  if ((playMode == M3_MODE_CLASSIC || (playMode == M3_MODE_STRETCH && !buttonHeld)) && inputState == 0) {
    if (FindMatches())
      ResolveMatches();
    else
      claimed.clear();
  }
  const float scale = board.scale;
  for (const auto& [piece, special] : board.specials)
    if (special.type == 6 && IsPlaced(piece)) piece->rotation = special.line == 0 ? 1.5f : 0.0f;
  for (int cell = 0; cell < board.CellCount(); ++cell)
    if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) piece->drawScale = scale;
  UpdatePeek(dt);
  if (inputState != 0) {
    float x = 0.0f, y = 0.0f;
    GetGameMousePos(&x, &y);
    pressPoint = engVector(x, y);
  }
  levelEndPhase = levelEnd;

  // During a turn HandlePointer still runs, which keeps pieces moving, but resetting inputState
  // cancels any swap that its click began. The cascade is left out until the angle reaches its
  // target exactly.
  if (std::fabs(board.angle - board.targetAngle) > 0.0f) {
    HandlePointer(true);
    inputState = 0;
    buttonWasDown = buttonHeld;
    return;
  }
  switch (inputState) {
    case 0:
      HandlePointer(true);
      break;
    case 5:
      // State 5 follows a deselecting press. It needs the button up in two samples running;
      // otherwise buttonWasDown would still be true and HandlePointer would select the same piece
      // again.
      if (!buttonHeld && !buttonWasDown) inputState = 0;
      break;
    case 1:
    case 2:
      UpdateSwap();
      break;
    default:
      break;
  }
  UpdateCascade(dt);
  DealAgainIfDeadAtRest();
  UpdateEffectList(dt);
  RemoveStrayObjects();
  buttonWasDown = buttonHeld;
}

// Alternates between waiting (hintTimer) and showing (hintLife). hintShown is set whatever
// FindHint finds, so after a fruitless search the next one comes only after the life time and a
// new random wait.
void CMatch3::UpdateHintTimers(float dt) {
  hintTimer -= dt;
  if (inputState != 0) {
    // Any move in progress puts the hint off.
    hintTimer = RandomFloat(description.prompt_time_min_limit, description.prompt_time_max_limit);
    std::fill(std::begin(hintCells), std::end(hintCells), -1);
    hintList.clear();
    hintShown = false;
    return;
  }
  if (!hintShown) {
    if (hintTimer > 0.0f) return;
    hintLife = description.prompt_life_time;
    FindHint();
    hintShown = true;
    return;
  }
  hintLife -= dt;
  if (hintLife > 0.0f) return;
  hintTimer = RandomFloat(description.prompt_time_min_limit, description.prompt_time_max_limit);
  std::fill(std::begin(hintCells), std::end(hintCells), -1);
  hintList.clear();
  hintShown = false;
}

// The arrow switches between a fixed shown time and a random hidden one. Its alpha follows at 100
// per second, so a full fade takes 2.55 seconds, and a shorter shown time ends before the arrow is
// fully opaque.
void CMatch3::UpdateBoardAnimations(float dt) {
  CAnimationManager& animations = GetAnimationManager();
  for (const TMatch3BonusCell& cell : board.bonusCells)
    if (cell.animation != -1) animations.Update(cell.animation, dt);
  for (int id : {arrowAnim, hintAnim})
    if (id != -1) animations.Update(id, dt);
  if (arrowAnim == -1) return;
  if (!arrowShown) {
    arrowHiddenTimer -= dt;
    if (arrowHiddenTimer <= 0.0f) {
      arrowShown = true;
      arrowShownTimer = description.divide_life_Time;
    }
  } else {
    arrowShownTimer -= dt;
    if (arrowShownTimer <= 0.0f) {
      arrowShown = false;
      arrowHiddenTimer = RandomFloat(description.divide_min_lim, description.divide_max_lim);
    }
  }
  Approach(&board.arrowAlpha, arrowShown ? 255.0f : 0.0f, 100.0f, dt);
}

// Drops each fallen piece straight down to y = 1000 and then removes its object from the registry.
// A piece that is no longer placed only leaves the list. Iteration goes on from what erase
// returns, since the erased iterator is no longer valid.
void CMatch3::UpdateFallenPieces() {
  for (auto it = board.fallen.begin(); it != board.fallen.end();) {
    CMatch3WorldObject* piece = *it;
    if (!IsPlaced(piece)) {
      it = board.fallen.erase(it);
      continue;
    }
    const engVector target(piece->position.x, 1000.0f);
    if (MoveTowards(&piece->position, &target, 1.0f)) {
      ++it;
      continue;
    }
    gWorldObjectRegistry.RemoveObject(piece, false);
    it = board.fallen.erase(it);
  }
}

// Bounces the board's scale through 0.8, 1.1, 0.95 and 1.0, held in thousandths while it moves.
// The step from 0.8 to 1.1 takes 0.25 seconds (300 / 1200). Returns false on the very frame that
// reaches the last target, so the caller carries on at once.
bool CMatch3::UpdateIntro(float dt) {
  if (!introRunning) return false;
  static constexpr float kTargets[4] = {800.0f, 1100.0f, 950.0f, 1000.0f};
  static constexpr float kSpeeds[4] = {1400.0f, 1200.0f, 1100.0f, 1100.0f};
  const float frame = FrameTime() > 0.0f ? FrameTime() : dt;
  float thousandths = board.scale * 1000.0f;
  const int stage = std::clamp(introStage, 0, 3);
  ApproachScalarDt(&thousandths, &kTargets[stage], kSpeeds[stage], &frame);
  board.scale = thousandths / 1000.0f;
  // The exact comparison relies on the approach landing on the target itself and not merely near
  // it; otherwise the stage would never advance.
  if (thousandths == kTargets[stage]) {
    if (stage == 3)
      introRunning = false;
    else
      introStage = stage + 1;
  }
  Approach(&boardAlpha, 255.0f, 400.0f, dt);
  return introRunning;
}

// Each effect is started once its delay has passed, and again whenever it has died out, so a
// finite effect repeats for as long as the game runs.
void CMatch3::UpdateBackEffects(float dt) {
  backFxTime += dt;
  backFxUpTime += dt;
  if (backFx != -1 && backFxTime > description.back_fx_time_on && !gParticleEffectManager.IsAlive(backFx))
    gParticleEffectManager.Start(backFx);
  if (backFxUp != -1 && backFxUpTime > description.back_fx_up_time_on &&
      !gParticleEffectManager.IsAlive(backFxUp))
    gParticleEffectManager.Start(backFxUp);
  if (backFx != -1) gParticleEffectManager.Update(backFx, dt);
  if (backFxUp != -1) gParticleEffectManager.Update(backFxUp, dt);
}

// While Ctrl is held, all pieces share the fading piecesAlpha. On release each piece returns by
// its own alpha at 480 against 100 for the shared value, so the pieces are opaque before
// piecesAlpha reaches 255 and ends the branch.
void CMatch3::UpdatePeek(float dt) {
  const bool peek = KeyHeld(ENGK_CTRL) && !GetGameParams().skip_ctrl_match3;
  if (peek) {
    Approach(&piecesAlpha, 0.0f, 200.0f, dt);
    for (int cell = 0; cell < board.CellCount(); ++cell)
      if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) piece->alpha = piecesAlpha;
  } else if (stretchState != 1 && piecesAlpha < 255.0f) {
    Approach(&piecesAlpha, 255.0f, 100.0f, dt);
    for (int cell = 0; cell < board.CellCount(); ++cell)
      if (CMatch3WorldObject* piece = board.GetPieceAt(cell)) Approach(&piece->alpha, 255.0f, 480.0f, dt);
  }
}

// ---- The pointer (classic mode) ----

void CMatch3::HandlePointer(bool withMovingTest) {
  float mx = 0.0f, my = 0.0f;
  if (ENG* eng = GetEngine()) eng->Input_GetMousePos(&mx, &my);
  const bool held = buttonHeld;
  const bool moving = withMovingTest && MovePiecesToCells();
  if (!(playMode == M3_MODE_STRETCH && stretchState == 1)) CollectArtefacts();

  int cell = -1;
  CMatch3WorldObject* under = GetPieceAtPoint(mx, my, &cell);
  const CScreenTransform& transform = GetScreenTransform();
  const int pointerCell = board.CellIndexAt(mx + transform.offsetX, my - transform.offsetY);
  // A piece on a fall source or under a locked cell counts as nothing under the pointer. The
  // pointerCell test comes first because a negative index would read outside the locks.
  if (under &&
      (board.IsFallSource(cell) || (pointerCell >= 0 && board.locks[static_cast<size_t>(pointerCell)])))
    under = nullptr;
  SyncOverlayPieces();
  // Takes the highlight off a piece the pointer has left, but never off the selected one. The
  // piece may have been removed since the last frame, hence the IsPlaced test.
  if (hoveredPiece && hoveredPiece != under && hoveredPiece != selectedPiece && playMode != M3_MODE_SPEND &&
      IsPlaced(hoveredPiece))
    SetBaseState(board.GetPieceCell(hoveredPiece), hoveredPiece);
  if (!Profile()) return;

  switch (playMode) {
    case M3_MODE_GROUP:
      GroupHover(under);
      break;
    case M3_MODE_SPEND:
      SpendPointer(under, cell, held);
      break;
    case M3_MODE_STRETCH:
      if (cascadeState == 0) {
        float gx = 0.0f, gy = 0.0f;
        GetGameMousePos(&gx, &gy);
        StretchPointer(under, cell, held, engVector(gx, gy));
      }
      break;
    default:
      break;
  }

  // Common part.
  hoveredPiece = under;
  auto frozen = [&](int at) {
    const int type = board.GetCellType(at);
    return type == M3_CELL_FROZEN || type == M3_CELL_FROZEN_HARD || type == M3_CELL_WALL;
  };
  if (playMode == M3_MODE_CLASSIC && under && !frozen(cell))
    SetPieceState(cell, under, under == selectedPiece ? CELL_SELECTED : CELL_OVER, 0);
  // Only a new press on the selected piece deselects it; the hold that follows the selecting press
  // must not undo it.
  if (held && !buttonWasDown && selectedPiece && selectedPiece == hoveredPiece) {
    SetBaseState(cell, selectedPiece);
    selectedPiece = nullptr;
    hoveredPiece = nullptr;
    inputState = 5;
    return;
  }
  if (playMode == M3_MODE_SPEND && !held && !buttonWasDown) SpendRelease();
  // Clicks act on the frame after the press was seen, and again while the button stays down. So a
  // piece can be pressed and dragged onto its neighbour to swap as well as clicked twice.
  if (buttonWasDown) {
    if (pointerCell >= 0 && board.IsBonusCellActive(pointerCell)) {
      CollectBonusCell(pointerCell);
      // Collecting a bonus cell uses up the click and the rest of this call, including spawning,
      // falls and the goal test.
      return;
    }
    if (playMode == M3_MODE_GROUP) GroupClick(under, held);
    if (playMode == M3_MODE_CLASSIC) {
      if (!selectedPiece) {
        if (under && !frozen(cell)) {
          selectedPiece = under;
          SetPieceState(cell, under, CELL_SELECTED, 0);
        }
      } else if (under && under != selectedPiece) {
        if (!frozen(cell) && board.GetCellType(cell) != M3_CELL_DIVIDER) {
          // A distant piece becomes the new selection, while a neighbour starts a swap. A
          // neighbour that is falling does neither, and the selection stays.
          if (!board.ArePiecesNeighbours(selectedPiece, under)) {
            SetBaseState(board.GetPieceCell(selectedPiece), selectedPiece);
            selectedPiece = under;
            SetPieceState(cell, under, CELL_SELECTED, 0);
          } else if (!board.IsPieceFalling(under)) {
            StartSwap(selectedPiece, under);
          }
        }
      } else if (!under) {
        const int from = board.GetPieceCell(selectedPiece);
        const int toType = board.GetCellType(pointerCell);
        const int fromType = board.GetCellType(from);
        if (pointerCell >= 0 && from >= 0 && !board.GetPieceAt(pointerCell) &&
            board.AreCellsNeighbours(from, pointerCell) && !board.IsFallSource(pointerCell) && toType > 0 &&
            toType != M3_CELL_DIVIDER && fromType > 0 && fromType != M3_CELL_DIVIDER) {
          // Only the board's cells change here. The piece's position stays behind, so
          // MovePiecesToCells slides it across, and recheck makes the next frame look for matches.
          board.SetPiece(from, nullptr);
          board.SetPiece(pointerCell, selectedPiece);
          recheck = true;
        }
        if (IsPlaced(selectedPiece)) {
          selectedPiece->SetCellState(CELL_BASE_DEFAULT, 0, false, false);
          selectedPiece->ResetEventLatch();
        }
        selectedPiece = nullptr;
      }
    }
  }
  SpawnPass();
  // Falls are worked out only when no piece moved in this call and no swap is running. UpdateSwap
  // in turn won't finish a swap while cascadeState is 4.
  if (withMovingTest && inputState == 0 && !moving && board.ComputeFalls()) cascadeState = 4;
  PeelSurroundedCells();
  TestGoal();
  if (((playMode == M3_MODE_CLASSIC || playMode == M3_MODE_STRETCH) && FindMatches()) || inputState != 0)
    solved = 0;
}

// Only sets up the motion: the cells are exchanged by UpdateSwap when both pieces have arrived.
// Each piece heads for the other's recorded start, which stays fixed while both move.
void CMatch3::StartSwap(CMatch3WorldObject* a, CMatch3WorldObject* b) {
  if (inputState == 1 || inputState == 2 || !a || !b) return;
  inputState = 1;
  PlayM3Sound("swap_counter");
  swapPieces[0] = a;
  swapPieces[1] = b;
  swapStarts[0] = a->position;
  swapStarts[1] = b->position;
  swapResolutions = 0;
  SetBaseState(board.GetPieceCell(a), a);
  SetBaseState(board.GetPieceCell(b), b);
  swapEase = 1.0f;
}

void CMatch3::UpdateSwap() {
  CMatch3WorldObject* a = swapPieces[0];
  CMatch3WorldObject* b = swapPieces[1];
  // Either piece can leave the board in mid-swap, and the swap is then dropped without being
  // counted.
  if (!IsPlaced(a) || !IsPlaced(b)) {
    swapPieces[0] = swapPieces[1] = nullptr;
    inputState = 0;
    return;
  }
  const float dt = FrameTime();
  const engVector toA = swapStarts[1] - a->position;
  // Slows the pieces for the last half cell: the ease falls from 1.0 to 0.3 at 5.04 per second,
  // which takes about 0.14 seconds.
  if (std::hypot(toA.x, toA.y) < board.cellWidth * 0.5f) {
    float ease = swapEase * 1000.0f;
    Approach(&ease, 300.0f, 5040.0f, dt);
    swapEase = ease / 1000.0f;
  }
  const float speed = swapSpeed * speedFactor * swapEase;
  // Both moves are made before the results are joined; calling them inside the || would leave the
  // second piece standing while the first one moves.
  const bool aMoving = MoveTowards(&a->position, &swapStarts[1], speed);
  const bool bMoving = MoveTowards(&b->position, &swapStarts[0], speed);
  if (aMoving || bMoving || cascadeState == 4) return;
  if (inputState == 1) {
    board.SwapCells(a, b);
    // Counted before the match test, so a swap that gives no match also uses up a move.
    ++currentClicks;
    if (FindMatches()) {
      ResolveMatches();
      ++swapResolutions;
      inputState = 0;
      selectedPiece = nullptr;
      return;
    }
    // With a move limit the pieces stay exchanged even without a match; only unlimited play sends
    // them back.
    if (clickLimit > 0) {
      inputState = 0;
      selectedPiece = nullptr;
      return;
    }
    // No run: the pieces go back.
    board.SwapCells(a, b);
    // StartSwap refuses to run in states 1 and 2, so the state is cleared first. Setting 2
    // afterwards marks the way back, which ends below without exchanging cells or counting another
    // move.
    inputState = 0;
    StartSwap(b, a);
    inputState = 2;
    return;
  }
  swapResolutions = 0;
  SetBaseState(board.GetPieceCell(a), a);
  SetBaseState(board.GetPieceCell(b), b);
  inputState = 0;
  selectedPiece = nullptr;
}
