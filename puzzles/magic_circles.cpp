// The magic circles: turned by the pointer, settled on steps, read against
// the first circle.
#include "puzzles/magic_circles.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "puzzles/turn_steps.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {

// Turns circles with the pointer and settles them on whole steps, judged against the first circle.
// Update goes from idle to turning to gliding and back: a press picks held, Turn converts pointer
// motion to angle, the release takes a target from NearestStep, and Glide approaches it before
// Snapped puts the circles on their steps. In the super variant a partner circle turns the
// opposite way. The held pointer and the circles' targetAngle carry the work between frames.
constexpr float kNearFullTurn = 0.01f;
// Divides the pointer's motion, so a larger value makes the circles turn more slowly.
constexpr float kDragFactor = 1.28f;
// The glide runs on thousandths of a radian.
constexpr float kGlideScale = 1000.0f;
constexpr float kGlideSpeed = 1500.0f;

// 0 for an angle within 0.01 of a full turn.
float ZeroNearFullTurn(float angle) { return std::fabs(angle - kFullTurn) <= kNearFullTurn ? 0.0f : angle; }

// Moves the angle toward the target on the glide's scale; true while moving.
bool GlideToward(float* angle, float target) {
  float scaled = *angle * kGlideScale;
  const bool moving = ApproachScalar(&scaled, target * kGlideScale, kGlideSpeed);
  *angle = scaled / kGlideScale;
  return moving;
}

}  // namespace

CMagicCircles::~CMagicCircles() {
  press_loop.StopLoop(false);
  SetHintButtonState(0);
}

bool CMagicCircles::LoadDescription(const char* path) {
  state = kIdle;
  held = nullptr;
  done = false;
  (void)CTemplateMiniGame::LoadDescription(path);
  // Drawn once, by the circles' own render, between the circles and the
  // effect.
  overlay = top_sprite;
  top_sprite = nullptr;
  for (TSpriteStates& circle : Objects()) {
    if (circle.angles < 1)
      if (ENG* eng = GetEngine())
        eng->System_Log("Magic circles %s: a circle with \"angles\" %d has one step a turn", path ? path : "",
                        circle.angles);
    // first_angle counts steps, not radians: 3 starts the circle three steps round.
    circle.angle = ZeroNearFullTurn(PositionStep(circle.angles) * static_cast<float>(circle.first_angle));
    ExtraOf(circle).targetAngle = circle.angle;
  }
  return true;
}

std::string CMagicCircles::SaveState() { return SaveObjectAngles(*this); }

bool CMagicCircles::LoadState(const char* text) {
  if (!LoadObjectAngles(*this, text)) return false;
  // Targets follow the loaded angles, because NearestStep falls back on them.
  for (TSpriteStates& circle : Objects()) ExtraOf(circle).targetAngle = circle.angle;
  return true;
}

// The held circle's mutex serves as an index into the objects. The answer depends on held, so it
// has to be asked for before held is cleared.
TSpriteStates* CMagicCircles::Partner() {
  if (!held || !IsSuperVariant() || held->mutex < 0 || static_cast<size_t>(held->mutex) >= Objects().size())
    return nullptr;
  return &Objects()[static_cast<size_t>(held->mutex)];
}

// Looks for the two neighbouring steps around the angle. With a step of 1.57, an angle of 2.0 lies
// between 1.57 and 3.14 and goes to 1.57; a tie goes to the upper step.
float CMagicCircles::NearestStep(const TSpriteStates& circle) {
  const float step = PositionStep(circle.angles);
  const float e = circle.angle;
  for (int i = 1; i <= circle.angles; ++i) {
    const float b = step * static_cast<float>(i), c = step * static_cast<float>(i - 1);
    if (b > e && c < e) return std::fabs(e - b) > std::fabs(e - c) ? c : b;
  }
  // Reached when the angle sits exactly on a step, since both comparisons are strict. Turn keeps
  // the target equal to the angle, so the circle then stays where it is.
  return ExtraOf(circle).targetAngle;
}

float CMagicCircles::Snapped(const TSpriteStates& circle) {
  float angle = circle.angle;
  if (angle >= kFullTurn) angle -= kFullTurn;
  if (angle < 0.0f) angle += kFullTurn;
  const float step = PositionStep(circle.angles);
  int k = RoundUpAtHalf(angle / step);
  // A whole turn is step 0.
  if (k >= circle.angles) k = 0;
  // Cut to hundredths: step 1 of 0.785 becomes 0.78, which is why CheckSolved compares within a
  // tolerance.
  return std::trunc(static_cast<float>(k) * step * 100.0f) / 100.0f;
}

// Counts need_delta_first_angle of this circle's own steps on from the first circle: from 1.57,
// two steps of 0.785 give 3.14. A sum well past a full turn is not wrapped here; the remainder in
// CheckSolved allows for that.
float CMagicCircles::SolvedAngle(size_t i) {
  float expected = Objects()[0].angle;
  const float step = PositionStep(Objects()[i].angles);
  for (int n = 0; n < Objects()[i].need_delta_first_angle; ++n) expected = ZeroNearFullTurn(expected + step);
  return expected;
}

bool CMagicCircles::CheckSolved() {
  bool all = true;
  // Circle 0 is the reference, so it is not compared with itself.
  for (size_t i = 1; i < Objects().size() && all; ++i) {
    // Both sides are cut to hundredths or summed from steps: they are
    // compared within the tolerance, across the full turn.
    const float off = std::remainder(Objects()[i].angle - SolvedAngle(i), kFullTurn);
    all = std::fabs(off) <= kMatchTolerance;
  }
  done = all;
  // The IsAlive test keeps repeated calls from restarting an effect that is still running; -1
  // means there is no emitter.
  if (all && user_emitter2 != -1 && !gParticleEffectManager.IsAlive(user_emitter2)) {
    gParticleEffectManager.Start(user_emitter2);
    effect_timer = kSolvedEffectSeconds;
  }
  return all;
}

// Leaves the first circle alone and moves the others to fit it. The targets are set as well so
// that they agree with the new angles.
void CMagicCircles::VerifySolution() {
  if (CheckSolved()) return;
  for (size_t i = 1; i < Objects().size(); ++i) {
    Objects()[i].angle = SolvedAngle(i);
    Extra(i).targetAngle = Objects()[i].angle;
  }
}

void CMagicCircles::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    const bool buttonHeld = puzzle_input::LeftHeld();
    const engVector pointer = puzzle_input::Mouse();
    TSpriteStates* under = HitTestObject(pointer, nullptr);
    SetObjectCursor(under);
    effect_timer -= dt;
    if (effect_timer <= 0.0f && user_emitter2 != -1) gParticleEffectManager.Stop(user_emitter2, false);
    // Once solved, the circles take no more input and only the effect goes on.
    if (done) {
      if (user_emitter2 != -1) gParticleEffectManager.Update(user_emitter2, dt);
      return;
    }
    if (state == kIdle) {
      // Reads the button as held rather than newly pressed, so dragging onto a circle from empty
      // space also picks it up.
      if (buttonHeld) {
        held = under;
        if (held) {
          state = kTurning;
          // The old loop is stopped before its description is overwritten below.
          press_loop.StopLoop(false);
          press_loop = TSoundDesc();
          press_loop.name = held->press_sound;
          press_loop.loop = true;
          if (!press_loop.name.empty()) press_loop.Start();
        }
      }
    } else if (state == kTurning) {
      Turn(pointer);
      if (!buttonHeld && held) {
        TTemplateObjectExtra& heldExtra = ExtraOf(*held);
        heldExtra.targetAngle = NearestStep(*held);
        // The partner covers the rest of the way in reverse: if held goes from 2.0 to 1.57, a
        // partner at 1.0 gets the target 1.43.
        if (TSpriteStates* partner = Partner())
          ExtraOf(*partner).targetAngle = partner->angle - (heldExtra.targetAngle - held->angle);
        state = kGliding;
      }
    } else if (state == kGliding) {
      Glide();
    }
    // Kept up while idle too, so the first turning frame measures one frame of motion and not a
    // jump from an old place.
    last_pointer = pointer;
    CTemplateMiniGame::Update(dt);
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CMagicCircles::Turn(const engVector& pointer) {
  if (!held) return;
  const size_t look = static_cast<size_t>(held->currentState);
  if (held->currentState < 0 || look >= held->statesImages.size() || !held->statesImages[look]) return;
  engVector v = last_pointer - pointer;
  const float moved = v.Length();
  const engVector centre = desc.Puzzle.field_data.position + held->position;
  const float r = (centre - pointer).Length();
  // The pointer on the centre gives no direction to turn by.
  if (moved == 0.0f || r == 0.0f) return;
  v = v * (1.0f / moved);
  // Arc length over radius gives the angle, damped by the factor: 12.8 points at a radius of 100
  // turn the circle by 0.1 rad.
  const float k = moved / (r * kDragFactor);
  TSpriteStates* partner = Partner();
  // The partner turns the other way by the same amount.
  const auto turnBy = [this, partner](float by) {
    held->angle += by;
    if (partner) partner->angle -= by;
  };
  // v points back along the motion, hence the signs. A pointer diagonal to the centre gets a
  // horizontal and a vertical share; one level with it gets only the vertical share.
  if (centre.y < pointer.y) turnBy(k * v.x);
  if (centre.y > pointer.y) turnBy(-(k * v.x));
  if (centre.x < pointer.x) turnBy(-(k * v.y));
  if (centre.x > pointer.x) turnBy(k * v.y);
  // Keeps held within one turn. The partner shifts by the same amount the other way, so the sum of
  // the two angles does not change.
  if (held->angle > kFullTurn) {
    held->angle -= kFullTurn;
    if (partner) partner->angle += kFullTurn;
  } else if (held->angle < 0.0f) {
    held->angle += kFullTurn;
    if (partner) partner->angle -= kFullTurn;
  }
  ExtraOf(*held).targetAngle = held->angle;
}

void CMagicCircles::Glide() {
  if (!held) {
    state = kIdle;
    return;
  }
  TSpriteStates* partner = Partner();
  const bool heldMoving = GlideToward(&held->angle, ExtraOf(*held).targetAngle);
  // Kept apart from the line above so that both circles move in each frame; joining the two calls
  // with || would hold the partner back until held had arrived.
  const bool partnerMoving = partner && GlideToward(&partner->angle, ExtraOf(*partner).targetAngle);
  if (heldMoving || partnerMoving) return;
  held->angle = ZeroNearFullTurn(held->angle);
  if (partner) partner->angle = ZeroNearFullTurn(partner->angle);
  // Cleared only after the partner has been used, and only when both have stopped.
  held = nullptr;
  state = kIdle;
  press_loop.StopLoop(true);
  // Goes over the whole list, so the partner and circles not touched this time land on their steps
  // too.
  for (TSpriteStates& circle : Objects()) {
    circle.angle = Snapped(circle);
    ExtraOf(circle).targetAngle = circle.angle;
  }
}

void CMagicCircles::Render() {
  CFieldMiniGame::Render();
  CTemplateMiniGame::Render();
  const engVector origin = desc.Puzzle.field_data.position;
  if (user_emitter2 != -1)
    gParticleEffectManager.Move(user_emitter2, origin + desc.user_particle_fx_delta, true);
  const uint32_t colour = FadeColour();
  if (overlay)
    RenderSprite(overlay, origin.x + desc.Puzzle.over_back_position.x,
                 origin.y + desc.Puzzle.over_back_position.y, 0.0f, 1.0f, 0.0f, &colour);
  if (user_emitter2 != -1) {
    // Caps the effect's alpha with the game's fade, so it fades along with the pictures.
    const int cap = static_cast<int>(GameFadeAlpha);
    gParticleEffectManager.Render(user_emitter2, &cap, false);
  }
}

void CSuperMagicCircles::Update(float dt) {
  if (puzzle_input::ModalDialogOpen()) return;
  CMagicCircles::Update(dt);
  // Tests again after the base update, so the cursor matches the circles as that update left them.
  SetObjectCursor(HitTestObject(puzzle_input::Mouse(), nullptr));
}
