// The mirrors: the beam's run, its reflections and restarts, the clicks,
// and the drawing with the beam's effect after its object.
#include "puzzles/game_mirror.h"

#include <algorithm>
#include <cmath>

#include "engine/helpers/grid_vector.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "minigames/template_puzzle_input.h"
#include "services/play_hooks.h"

namespace {

// The beam's run is tied to its particle emitter: while the emitter lives, Update moves the beam
// in short steps, and when it is dead, Update starts it and gives the beam its first direction.
// StepBeam tests each new place for the edge, a mirror or the target. RestartBeam only stops and
// resets, leaving the start to a later Update, so a click and a lost beam take the same way back.
// Object positions are relative to the puzzle's field, while the hit tests and the emitter use
// game space.
constexpr float kPi = 3.1415927f;
constexpr float kPerSecond = 60.0f;  // the beam's step is per update at this rate

// The new direction by incoming direction and the mirror's quarter-turn
// count H. Row 1 sends both H 0 and H 2 to direction 0, as the rules have it.
constexpr int kReflections[4][4] = {{3, 0, 1, 2}, {0, 3, 0, 1}, {1, 2, 3, 0}, {0, 1, 2, 3}};

}  // namespace

CGameMirror::~CGameMirror() { SetHintButtonState(0); }

bool CGameMirror::LoadDescription(const char* path) {
  const bool loaded = LoadDescriptionTimed(path);
  const std::string file = path ? path : "";
  beam = LastWithMutex(3);
  // "first_state" counts eighths of a turn: 3 gives about 2.356 radians.
  for (TSpriteStates& object : Objects())
    if (object.mutex == 1) object.angle = static_cast<float>(object.first_state) * kPi * 0.25f;
  if (beam && !beam->fxEmitter.IsSet() && gParticleEffectManager.HasEffect(beam->particle_fx.c_str()))
    beam->fxEmitter.Set(gParticleEffectManager.Create(beam->particle_fx.c_str()));
  if (!beam)
    puzzle_input::Log("Mirrors " + file + ": no beam (mutex 3); nothing moves");
  else if (Emitter() == -1)
    puzzle_input::Log("Mirrors " + file + ": the beam's effect \"" + beam->particle_fx +
                      "\" is not known; nothing moves");
  const std::vector<engVector>& corners = desc.points;
  if (corners.size() == 2) {
    // The corners are relative to the field; they are moved to game space because StepBeam
    // compares them with the beam's place there.
    const engVector origin = desc.Puzzle.field_data.position;
    play_rect = engRect(origin.x + corners[0].x, origin.y + corners[0].y, origin.x + corners[1].x,
                        origin.y + corners[1].y);
  } else {
    puzzle_input::Log("Mirrors " + file + ": " + std::to_string(corners.size()) +
                      " points where the play rectangle takes two; the beam never gets far");
  }
  return loaded;
}

int CGameMirror::Emitter() const { return beam ? beam->fxEmitter.Get() : -1; }

int CGameMirror::Reflect(int direction, float angle) {
  if (direction < 0 || direction > 3) return direction;
  // Rounded to the nearest eighth, then reduced to four cases, since a mirror looks the same after
  // half a turn. An angle of 2.356 gives 3, so direction 0 leaves as 2; five eighths count as 1. A
  // negative remainder leaves the direction unchanged.
  const int h = static_cast<int>(angle / kEighth + 0.5) % 4;
  return h < 0 ? direction : kReflections[direction][h];
}

engVector CGameMirror::Heading(int direction) {
  static const engVector kDiagonals[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  if (direction < 0 || direction > 3) return engVector();
  engVector unit = kDiagonals[direction];
  // Each part becomes about 0.707, so the length given to StepBeam is the true distance along the
  // diagonal.
  VectorNormalizeChecked(unit);
  return unit;
}

void CGameMirror::RestartBeam() {
  gParticleEffectManager.Stop(Emitter(), true);
  direction = BEAM_NONE;
  if (beam) beam->position = Extra(static_cast<size_t>(beam->objectIndex)).restoredPosition;
  // Forgotten so that the first mirror on the new run can reflect the beam even if it was the last
  // one met.
  last_mirror = nullptr;
}

void CGameMirror::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    TSpriteStates* under = FindObjectAt(puzzle_input::Mouse());
    SetObjectCursor(under);
    if (under && under->spriteIndex < 2) SetObjectStateChecked(under, 2);
    if (hovered && hovered != under && hovered->spriteIndex < 3) SetObjectStateChecked(hovered, 1);
    hovered = under;

    if (puzzle_input::LeftPressed() && under && under->mutex == 1) {
      under->angle = static_cast<float>(under->angle + kEighth);
      RestartBeam();
      puzzle_input::PlayNamed(under->user_sound1);
    }

    const int emitter = Emitter();
    if (emitter != -1) {
      if (gParticleEffectManager.IsAlive(emitter)) {
        // With a step of 2 and a frame of 0.05 s the distance is 6, walked as three steps of 2; a
        // remainder shorter than a step is walked as it is. A step of 0 counts as 1.
        const float speed = desc.step == 0.0f ? 1.0f : desc.step;
        // Short steps, so that a slow frame never carries the beam past a
        // mirror.
        for (float left = speed * kPerSecond * dt; left > 0.0f; left -= speed)
          if (!StepBeam(std::min(left, speed))) break;
        gParticleEffectManager.Update(emitter, dt);
      } else {
        gParticleEffectManager.Start(emitter);
        direction = beam->first_state;
      }
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

bool CGameMirror::StepBeam(float length) {
  beam->position += Heading(direction) * length;
  const engVector at = desc.Puzzle.field_data.position + beam->position;
  gParticleEffectManager.Move(Emitter(), at, false);
  bool going = true;
  if (!play_rect.Contains(at.x, at.y)) {
    RestartBeam();
    going = false;
  }
  TSpriteStates* on = FindObjectAt(at);
  // The beam stays over a mirror for several steps; without the test against `last_mirror` it
  // would be reflected again at each of them.
  if (on && on->mutex == 1 && on != last_mirror) {
    // Moved onto the mirror's own position, so that the overshoot of a step does not shift the
    // next diagonal.
    beam->position = on->position;
    last_mirror = on;
    direction = Reflect(direction, on->angle);
  } else if (on && on->mutex == 2) {
    beam->position = on->position;
    solved = true;
  }
  return going;
}

void CGameMirror::Render() {
  const int emitter = Emitter();
  const int cap = static_cast<int>(std::clamp(GameFadeAlpha, 0.0f, 255.0f));
  RenderShownSprites(true, [&](size_t index) {
    if (beam && index == static_cast<size_t>(beam->objectIndex) && emitter != -1)
      gParticleEffectManager.Render(emitter, &cap, false);
  });
}
