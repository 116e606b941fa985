// The match-three cell: its states, refusals and counter sounds, the cycle
// of its animations and what ends it, the idle variants and the swell under
// the pointer.
#include "world/match3_world_object.h"

#include <algorithm>
#include <string>

#include "engine/core/eng.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "schema/object_records.h"
#include "schema/sound_desc.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/base_game.h"
#include "world/world_registry.h"

namespace {

// Indexed by the Match3CellState number, so the order must follow the enum: CellStateFromName
// returns the position, and "accepted" gives 12. CELL_BASE_STORED (13) has no record name.
constexpr const char* kStateNames[] = {
    "base_default", "base_block",   "base_block_no_image", "idle",
    "over",         "fall",         "over_artefact",       "selected",
    "blocked",      "blocked_free", "blocked_no_image",    "blocked_no_image_free",
    "accepted",
};

constexpr float kPulseTop = 1.1f;
// Swelling from 1.0 to 1.1 takes about 0.05 s at this speed.
constexpr float kPulseSpeed = 2.0f;  // scale per second

void PlayCounterSound(const char* name) {
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

// SetCellState refuses every request while the cell is in one of these states. Update gets out of
// the two free ones by writing cellState itself first.
bool IsFreeOrAccepted(int state) {
  return state == CELL_BLOCKED_FREE || state == CELL_BLOCKED_NO_IMAGE_FREE || state == CELL_ACCEPTED;
}

}  // namespace

namespace {

IMatch3BoardSide* Match3BoardOf(CBaseGame* game) {
  // A game that does not ignore the scene scroll is never asked for a board side. The cast gives
  // null for a match-three game that does not implement one.
  if (!game || !game->IgnoresSceneScroll()) return nullptr;
  return dynamic_cast<IMatch3BoardSide*>(game);
}

// The board whose cell holds the piece: the current game's or the one in
// the mini window (a helper board beside the room); else the current
// game's.
IMatch3BoardSide* BoardHolding(const CMatch3WorldObject* piece) {
  for (CBaseGame* game : {CurrentGame, MiniWindowGame})
    if (IMatch3BoardSide* board = Match3BoardOf(game); board && board->HoldsPiece(piece)) return board;
  return Match3BoardOf(CurrentGame);
}

}  // namespace

IMatch3BoardSide* CurrentMatch3Board() { return Match3BoardOf(CurrentGame); }

CMatch3WorldObject::~CMatch3WorldObject() {
  gParticleEffectManager.Destroy(teleportEmitter);
  gParticleEffectManager.Destroy(cellEmitter);
  cellAnimations.clear();
  // The board may still point at this piece as its selection or in a cell, so both are dropped
  // before the memory goes. A piece in no cell falls back to the current game's board, which may
  // still have it selected.
  if (IMatch3BoardSide* board = BoardHolding(this)) {
    board->ForgetSelectedPiece(this);
    board->EmptyCellOf(this);
  }
}

int CMatch3WorldObject::CellStateFromName(const std::string& name) {
  for (int state = 0; state < static_cast<int>(std::size(kStateNames)); ++state)
    if (name == kStateNames[state]) return state;
  return -1;
}

int CMatch3WorldObject::GetStateAnimation(int state, int index, bool secondLayer) {
  // Written before the lookup, so a state without animations still becomes the current one.
  // SetCellState does not assign cellState itself and relies on this line.
  cellState = state;
  auto found = cellAnimations.find(state);
  if (found == cellAnimations.end()) return -1;
  const std::vector<int>& list = secondLayer ? found->second.second : found->second.first;
  if (list.empty()) return -1;
  const size_t at = index < 0 ? 0 : static_cast<size_t>(index);
  // With three entries, index 5 gives entry 2 and index -1 gives entry 0.
  return list[std::min(at, list.size() - 1)];
}

// Translates the base class's lists, keyed by record name, into lists keyed by state number; names
// that are no cell state are passed over. mainAnim stays -1 unless "base_default" has a
// first-layer animation, and InitFromDesc takes that as failure.
void CMatch3WorldObject::BuildStateAnimations() {
  CAnimWorldObject::BuildStateAnimations();
  baseState = -1;
  mainAnim = -1;
  overlayAnim = -1;
  cellAnimations.clear();
  for (const auto& [name, lists] : stateAnimations) {
    const int state = CellStateFromName(name);
    if (state < 0) continue;
    cellAnimations[state] = lists;
    if (state == CELL_BASE_DEFAULT && !lists.first.empty()) {
      mainAnim = lists.first.front();
      baseState = CELL_BASE_DEFAULT;
    }
  }
}

void CMatch3WorldObject::ReleaseStateAnimations() {
  CAnimWorldObject::ReleaseStateAnimations();
  cellAnimations.clear();
}

bool CMatch3WorldObject::InitFromDesc(THidingObjectDesc* description) {
  if (!description) return false;
  desc = description;
  BuildStateAnimations();
  if (mainAnim == -1) {
    LogWorldProblem("Match-three cell \"" + description->name + "\": no \"base_default\" animation");
    return false;
  }
  const std::string& particle = description->move_particle;
  teleportEmitter = gParticleEffectManager.Create(particle.empty() ? "TeleportFX" : particle.c_str());
  return true;
}

void CMatch3WorldObject::RestartEmitter() {
  CAnimWorldObject::RestartEmitter();
  if (cellEmitter != -1) {
    gParticleEffectManager.Stop(cellEmitter, true);
    gParticleEffectManager.Destroy(cellEmitter);
  }
}

void CMatch3WorldObject::ScheduleEffect(float delay) {
  // Update counts the delay down and starts cellEmitter once it falls below zero. It leaves this
  // flag set, so an emitter that dies later is started again.
  effectScheduled = 1;
  effectDelayLeft = delay;
}

void CMatch3WorldObject::PickRandomDelay() {
  ENG* engine = GetEngine();
  idleTimeLeft = engine ? engine->Random_Float(idleDelayMin, idleDelayMax) : idleDelayMin;
}

bool CMatch3WorldObject::LayerAnimation(int state, bool secondLayer, int* id) {
  switch (state) {
    case CELL_BASE_DEFAULT:
    case CELL_BASE_BLOCK:
    case CELL_BASE_BLOCK_NO_IMAGE: {
      // Indexed by the base state, 0 to 2: a blocked base (1) shows CELL_BLOCKED (8) while
      // idleVariant is set. The lookup also moves cellState to 8, and the fallback to the base
      // list moves it back.
      static constexpr int kIdleOf[] = {CELL_IDLE, CELL_BLOCKED, CELL_BLOCKED_NO_IMAGE};
      *id = -1;
      if (idleVariant) *id = GetStateAnimation(kIdleOf[state], animIndex, secondLayer);
      // A description without the idle record keeps showing its base: the
      // cycle would otherwise never end with nothing to play.
      if (*id == -1) *id = GetStateAnimation(state, animIndex, secondLayer);
      return true;
    }
    case CELL_OVER:
    case CELL_FALL:
    case CELL_OVER_ARTEFACT:
    case CELL_SELECTED:
    case CELL_BLOCKED_FREE:
    case CELL_BLOCKED_NO_IMAGE_FREE:
    case CELL_ACCEPTED:
      *id = GetStateAnimation(state, animIndex, secondLayer);
      return true;
    // States 3, 8 and 10 end here: they are shown only through idleVariant, and asking for them
    // directly changes neither layer nor cellState.
    default:
      return false;
  }
}

void CMatch3WorldObject::SetCellState(int state, int index, bool keepOverlay, bool keepMain) {
  // A fall makes no sound and leaves overLatch alone; only the free and accepted states refuse it.
  if (state == CELL_FALL) {
    if (IsFreeOrAccepted(cellState)) return;
  } else {
    if (cellState == CELL_SELECTED && (state == CELL_OVER_ARTEFACT || state == CELL_IDLE)) return;
    // The sound comes before the refusals below: a refused request still
    // sounds.
    if (state != cellState) {
      if (state == CELL_ACCEPTED)
        PlayCounterSound("accepted_counter");
      else if (state == CELL_OVER)
        PlayCounterSound("over_counter");
      else if (state == CELL_SELECTED || state == CELL_OVER_ARTEFACT)
        PlayCounterSound("select_counter");
    }
    if (IsFreeOrAccepted(cellState)) return;
    // A falling cell takes only acceptance or another fall, so Update must overwrite cellState
    // before it asks for the base state.
    if (cellState == CELL_FALL && state != CELL_ACCEPTED) return;
    // The latch lets one pointer-over request through until another state is set or
    // ResetEventLatch is called. While it is set, Update does not finish the animation cycle.
    if (state == CELL_OVER) {
      if (overLatch) return;
      overLatch = 1;
    } else {
      overLatch = 0;
    }
  }

  animIndex = std::max(index, 0);
  if (state == CELL_ACCEPTED) accepted = 1;
  if (state == CELL_BLOCKED_NO_IMAGE_FREE) {
    overlayReleased = 1;
    releasedIndex = index;
  }
  // Has to come before LayerAnimation, which knows no state 13 and would leave both layers
  // unchanged.
  if (state == CELL_BASE_STORED) state = CELL_BASE_DEFAULT;

  CAnimationManager& animations = GetAnimationManager();
  if (!keepMain) {
    int id = -1;
    if (LayerAnimation(state, false, &id)) {
      mainAnim = id;
      // Only passing states end the idle variant. A base request must keep the flag, since Update
      // starts the variant by setting it and then asking for baseState.
      if (state > CELL_BASE_BLOCK_NO_IMAGE) idleVariant = 0;
      if (state == CELL_ACCEPTED) RestartEmitter();
    }
  }
  // LayerAnimation has already moved cellState, so a fall that has just been set is seen here and
  // its animation begins anew.
  if (cellState == CELL_FALL) {
    animations.Stop(mainAnim);
    animations.Play(mainAnim, true, true);
  }
  if (!keepOverlay) {
    int id = -1;
    if (LayerAnimation(state, true, &id)) overlayAnim = id;
  }
  if (state <= CELL_BASE_BLOCK_NO_IMAGE && !keepMain) baseState = state;
  mainDone = 0;
  overlayDone = 0;
}

void CMatch3WorldObject::Update(float dt) {
  if (cellEmitter != -1) gParticleEffectManager.Update(cellEmitter, dt);
  effectDelayLeft -= dt;
  if (effectScheduled && effectDelayLeft < 0.0f && cellEmitter != -1 &&
      !gParticleEffectManager.IsAlive(cellEmitter))
    gParticleEffectManager.Start(cellEmitter);

  CAnimWorldObject::Update(dt);
  if (teleportEmitter != -1) gParticleEffectManager.Update(teleportEmitter, dt);
  if (startPhase != 1) return;

  CAnimationManager& animations = GetAnimationManager();
  // LastUpdateEnded belongs to the manager, not to one animation. It is read here, before the
  // overlay's own update below overwrites it.
  if (animations.LastUpdateEnded && !delayTicked) mainDone = 1;
  if (!overlayDone) {
    if (overlayAnim != -1) {
      animations.Update(overlayAnim, dt);
      if (animations.LastUpdateEnded && !delayTicked) overlayDone = 1;
    } else if (mainDone) {
      // Nothing to play on the second layer: it ends with the first.
      overlayDone = 1;
    }
  }

  if (mainDone && overlayDone && !overLatch) {
    for (int id : {mainAnim, overlayAnim}) {
      animations.Stop(id);
      animations.Play(id, true, true);
    }
    delayLeft = startDelay;
    mainDone = 0;
    overlayDone = 0;
    startPhase = 0;
    // The flag is cleared first; otherwise the request for baseState would pick the idle animation
    // again.
    if (idleVariant) {
      idleVariant = 0;
      SetCellState(baseState, animIndex, false, false);
    }
    switch (cellState) {
      case CELL_ACCEPTED: {
        IMatch3BoardSide* board = BoardHolding(this);
        // While the board is not settled the cell stays accepted, and the question is asked again
        // when the next cycle ends.
        if (!board || board->IsBoardSettled()) {
          StopEmitter();
          gWorldObjectRegistry.ScheduleDelete(this);
        }
        break;
      }
      case CELL_BLOCKED_FREE:
      case CELL_BLOCKED_NO_IMAGE_FREE:
        // Freeing takes one step off the index: 2 becomes 1, and 0 stays 0. cellState is
        // overwritten before the call because SetCellState refuses to leave a free state.
        animIndex = std::max(animIndex - 1, 0);
        mainAnim = -1;
        cellState = baseState;
        SetCellState(baseState, animIndex, false, false);
        break;
      case CELL_FALL:
        cellState = CELL_BASE_DEFAULT;
        SetCellState(baseState, animIndex, false, false);
        break;
      default:
        break;
    }
  }

  if (!idleVariant) {
    idleTimeLeft -= dt;
    if (idleTimeLeft <= 0.0f && cellState != CELL_OVER) {
      PickRandomDelay();
      // Set before the call, because LayerAnimation reads it to turn base state 0 into CELL_IDLE.
      idleVariant = 1;
      SetCellState(baseState, animIndex, false, false);
    }
  }
  delayTicked = 0;

  float value = pulseScale * 1000.0f;
  const float target = (overLatch ? kPulseTop : drawScale) * 1000.0f;
  ApproachScalarDt(&value, &target, kPulseSpeed * 1000.0f, &dt);
  pulseScale = value / 1000.0f;
}

float CMatch3WorldObject::GetDrawScale() const {
  // The swell only enlarges a cell drawn at full size or more: with drawScale 1 and pulseScale
  // 1.05 the result is 1.05, while a cell drawn at 0.8 stays at 0.8.
  return pulseScale > 1.0f && drawScale >= 1.0f ? pulseScale : drawScale;
}

void CMatch3WorldObject::Render() {
  if (!hideOnce || forceDraw) {
    if (!clip.empty) SetGameClipping(&clip);
    CAnimWorldObject::Render();
    if (!clip.empty) SetGameClipping(nullptr);
    if (IsFreeOrAccepted(cellState)) gWorldObjectRegistry.DrawOnTopThisFrame(this);
  }
  wasHidden = 0;
  // Only an ordinary drawing uses up hideOnce; a forced one by the board leaves it for later.
  // wasHidden records whether this drawing was the skipped one.
  if (!forceDraw) {
    wasHidden = hideOnce;
    hideOnce = 0;
  }
  // The emitters follow the cell and are drawn even when the cell itself was skipped above.
  engVector at;
  GetScreenTransform().ToScreen(&at, GetPosition());
  if (cellEmitter != -1) {
    gParticleEffectManager.Move(cellEmitter, at + cellEmitterOffset, true);
    if (showCellEmitter) gParticleEffectManager.Render(cellEmitter, nullptr, true);
  }
  if (teleportEmitter != -1) {
    gParticleEffectManager.Move(teleportEmitter, at, true);
    gParticleEffectManager.Render(teleportEmitter, nullptr, true);
  }
}
