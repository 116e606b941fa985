/*
 * Advances and draws the effects around a level's game, keeping their state in globals. The update
 * functions take the frame's time in seconds and move values at fixed speeds; the render functions
 * draw what the updates left. LoadCircles replaces the three circle sets, whose records refer to
 * animation instances by number and must be given back through ReleaseCircles. The shake and the
 * cross-fade both work by changing the shared screen transform's offsets, and both put back the
 * values they saved.
 */
#include "play/circles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "gui/gui_manager.h"
#include "media/animation_manager.h"
#include "play/scene_scroller.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/media_records.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/world_registry.h"


namespace {

constexpr float kOpenDelay = 3.0f;
// Alpha units per second: a full fade of 255 takes about half a second.
constexpr float kLightFade = 500.0f;

// Without an engine the result is simply `low`.
float RandomBetween(float low, float high) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(low, high) : low;
}

// Appends one record per position, each with its own animation instance and its own random timer,
// so lights of one set don't blink together. Records start in the hidden state with alpha 255, so
// a light first fades out.
void PlaceSet(const std::string& animation, const std::vector<engVector>& positions,
              std::vector<CircleRecord>* out) {
  CAnimationManager& animations = GetAnimationManager();
  for (const engVector& at : positions) {
    CircleRecord record;
    // A missing animation leaves the place without one; it is skipped.
    record.instance = animations.CreateInstance(animation.c_str());
    if (record.instance != -1) animations.Play(record.instance, true, true);
    record.position = at;
    record.timer = RandomBetween(CirclesDesc.min_random_limit_wait, CirclesDesc.max_random_limit_wait);
    out->push_back(record);
  }
}

void UpdateLights(std::vector<CircleRecord>& lights, float dt) {
  CAnimationManager& animations = GetAnimationManager();
  for (CircleRecord& light : lights) {
    if (light.instance != -1) animations.Update(light.instance, dt);
    light.timer -= dt;
    // The state only picks the alpha to head for; the fade itself takes several frames. With dt
    // 0.1 a light going dark drops from 255 to 205, and min/max stop it exactly at 0 or 255.
    const float target = light.state == 0 ? 255.0f : 0.0f;
    const float step = kLightFade * dt;
    light.alpha = light.alpha < target ? std::min(light.alpha + step, target) : std::max(light.alpha - step, target);
    if (light.timer > 0.0f) continue;
    if (light.state == 0) {
      light.state = 1;
      // The wait limits time the hidden phase, the play limits the shown one.
      light.timer = RandomBetween(CirclesDesc.min_random_limit_wait, CirclesDesc.max_random_limit_wait);
    } else {
      light.state = 0;
      light.timer = RandomBetween(CirclesDesc.min_random_limit_play, CirclesDesc.max_random_limit_play);
    }
  }
}

void ReleaseSet(std::vector<CircleRecord>& set) {
  for (CircleRecord& record : set) GetAnimationManager().ReleaseInstance(record.instance);
  set.clear();
}

}  // namespace

bool LoadCircles(const char* path) {
  // Restarted even when the load below fails, so circles that stay in place wait again too.
  CirclesOpenDelay = kOpenDelay;
  if (!path || !*path) return false;
  TCirclesDesc read;
  if (!LoadCirclesDesc(path, &read)) {
    if (ENG* eng = GetEngine())
      eng->System_Log("Circles: %s is unreadable or not a \"%s\" document; the circles stay", path, kCirclesDescRoot);
    return false;
  }
  // Reading into a local first keeps the old circles intact on failure. The new description must
  // be in place before PlaceSet, which draws its timers from it.
  CirclesDesc = std::move(read);
  ReleaseCircles();
  PlaceSet(CirclesDesc.Circle_Light1, CirclesDesc.Circles1_pos, &FirstLights);
  PlaceSet(CirclesDesc.Circle_Light2, CirclesDesc.Circles2_pos, &SecondLights);
  PlaceSet(CirclesDesc.Circle_Open, CirclesDesc.Open_Pos, &OpenCircles);
  return true;
}

void UpdateCircles(float dt) {
  UpdateLights(FirstLights, dt);
  UpdateLights(SecondLights, dt);
  // An open dialog halts the countdown and the open circles; the lights above keep blinking.
  if (!ModalDialogList.empty()) return;
  CirclesOpenDelay -= dt;
  if (CirclesOpenDelay > 0.0f) return;
  CAnimationManager& animations = GetAnimationManager();
  for (CircleRecord& circle : OpenCircles) {
    if (!circle.active || circle.done) continue;
    animations.Update(circle.instance, dt);
    // Clearing `active` ends both updating and drawing, so the animation plays once until
    // ArmOpenCircles sets it again.
    if (animations.IsFinished(circle.instance)) circle.active = false;
  }
}

void RenderCircles() {
  CAnimationManager& animations = GetAnimationManager();
  for (const std::vector<CircleRecord>* set : {&FirstLights, &SecondLights}) {
    for (const CircleRecord& light : *set) {
      if (light.instance == -1 || light.alpha <= 0.0f) continue;
      const int alpha = static_cast<int>(light.alpha);
      animations.Render(light.instance, light.position.x, light.position.y, 0.0f, nullptr, &alpha);
    }
  }
  for (const CircleRecord& circle : OpenCircles)
    if (circle.instance != -1 && circle.active && !circle.done)
      animations.Render(circle.instance, circle.position.x, circle.position.y);
}

void ReleaseCircles() {
  ReleaseSet(FirstLights);
  ReleaseSet(SecondLights);
  ReleaseSet(OpenCircles);
}

void ArmOpenCircles(CBaseGame* game) {
  std::vector<int> collected;
  if (game) game->CollectCellIds(&collected);
  for (size_t i = 0; i < OpenCircles.size(); ++i) {
    OpenCircles[i].active = true;
    OpenCircles[i].done = std::find(collected.begin(), collected.end(), static_cast<int>(i)) == collected.end();
  }
}

bool GetCirclePosition(int index, engVector* out) {
  // The index is a position in Open_Pos, as PlaceSet adds exactly one record per entry, even where
  // the animation is missing.
  if (!out || index < 0 || index >= static_cast<int>(OpenCircles.size())) return false;
  const engVector& at = OpenCircles[static_cast<size_t>(index)].position;
  *out = engVector(at.x + CirclesDesc.counters_delta.x, at.y + CirclesDesc.counters_delta.y);
  return true;
}

// ---- Screen shake ----

namespace {

// value approaches target at speed per second; true while it moves.
bool Approach(float* value, float target, float speed, float dt) {
  const float step = speed * dt;
  // Snaps to the target when one step would reach or pass it, so callers can compare with the
  // exact end value and never see it overshoot.
  if (std::fabs(target - *value) <= step) {
    *value = target;
    return false;
  }
  *value += target > *value ? step : -step;
  return true;
}

void ZoomTowards(float target, float dt) {
  if (!CurrentGame) return;
  // Works in percent: at 25.5 per second, going from 100 to 101 takes about 0.04 s.
  float zoom = CurrentGame->zoom * 100.0f;
  Approach(&zoom, target, 25.5f, dt);
  CurrentGame->zoom = zoom / 100.0f;
}

}  // namespace

void StartScreenShake(float strength) {
  if (ScreenShaking) return;
  const CScreenTransform& view = GetScreenTransform();
  // Remembers the scroll to return to; during the shake the view's offsets are rewritten from it
  // on every update.
  ScreenShake.savedScroll = engVector(view.offsetX, view.offsetY);
  ScreenShake.strength = strength;
  ScreenShake.moving[0] = ScreenShake.moving[1] = false;
  ScreenShaking = true;
}

void UpdateScreenShake(float dt) {
  TScreenShake& s = ScreenShake;
  // Runs before the shaking test because the zoom goes back after the shake has ended. The exact
  // comparison with 1.0 works because Approach lands on 100 precisely; without a current game the
  // flag is dropped.
  if (s.zoomBack) {
    ZoomTowards(100.0f, dt);
    s.zoomBack = CurrentGame && CurrentGame->zoom != 1.0f;
  }
  if (!ScreenShaking) return;
  Approach(&s.strength, 0.0f, 0.7f, dt);
  // Strength fades by 0.7 per second, so 1.4 lasts two seconds. The end also waits for both axes
  // to finish their last swing.
  if (s.strength <= 0.0f && !s.moving[0] && !s.moving[1]) {
    ScreenShaking = false;
    CScreenTransform& view = GetScreenTransform();
    view.offsetX = s.savedScroll.x;
    view.offsetY = s.savedScroll.y;
    s.offset = engVector(0, 0);
    s.zoomBack = true;
    return;
  }
  float* offsets[2] = {&s.offset.x, &s.offset.y};
  float* targets[2] = {&s.target.x, &s.target.y};
  const float factors[2] = {85.0f, 87.0f};
  for (int axis = 0; axis < 2; ++axis) {
    // The floor of 0.2 keeps a swing moving once strength has reached 0 (0.2 * 85 = 17 units per
    // second). Without it the axis would never arrive and the shake would never end.
    const float speed = std::max(s.strength, 0.2f) * factors[axis];
    if (s.moving[axis]) {
      if (!Approach(offsets[axis], *targets[axis], speed, dt)) {
        s.moving[axis] = false;
        // Flipping the direction at each arrival makes the axis swing to alternate sides of the
        // saved scroll.
        s.direction[axis] = !s.direction[axis];
      }
      continue;
    }
    if (s.direction[axis]) {
      float t = RandomBetween(s.strength - 2.7f, s.strength + 2.7f);
      // Keeps the target on the positive side: with strength 1 the draw spans -1.7 to 3.7, and a
      // result of 0 or less is replaced by 1.
      if (t <= 0.0f) t = s.strength;
      *targets[axis] = t;
    } else {
      float t = -RandomBetween(s.strength + 2.7f, s.strength - 2.7f);
      if (t >= 0.0f) t = -s.strength;
      *targets[axis] = t;
    }
    // No new swing begins once the strength is used up, which lets the test above end the shake.
    s.moving[axis] = s.strength > 0.0f;
  }
  CScreenTransform& view = GetScreenTransform();
  view.offsetX = s.savedScroll.x + s.offset.x;
  view.offsetY = s.savedScroll.y + s.offset.y;
  ZoomTowards(101.0f, dt);
}

// ---- Background sounds ----

void UseBackgroundSounds(TSoundArray* record) {
  // Stops the old record's sounds while the pointer to them is still held, so that record must
  // still exist here.
  StopBackgroundSounds();
  BackgroundSounds.record = record;
}

void UpdateBackgroundSounds(float dt) {
  TBackgroundSounds& b = BackgroundSounds;
  TSoundArray* record = b.record;
  if (!record) return;
  BackgroundSoundCountdown -= dt;
  if (record->play_all) {
    // The same walk the games' own sound arrays use.
    UpdateBackgroundSounds(record, dt);
    return;
  }
  const int count = static_cast<int>(record->sounds.size());
  // Guards the index into the list in case it no longer fits the record's sounds.
  if (b.playing >= count) b.playing = -1;
  // A sound goes through three stages: picked with a random countdown, started when that drops
  // below zero, then updated until it falls silent. The next one is picked in the same update that
  // sees the end.
  if (b.playing != -1 && b.playingFlag) {
    TSoundDesc& sound = record->sounds[static_cast<size_t>(b.playing)];
    sound.Update(dt);
    if (!sound.IsPlaying()) {
      b.playingFlag = false;
      b.playing = -1;
    }
  } else if (BackgroundSoundCountdown < 0.0f && b.playing != -1) {
    record->sounds[static_cast<size_t>(b.playing)].Start();
    b.playingFlag = true;
  }
  if (count > 0 && b.playing == -1) {
    BackgroundSoundCountdown = RandomBetween(record->min_limit_time, record->max_limit_time);
    ENG* eng = GetEngine();
    b.playing = eng ? eng->Random_Int(0, count - 1) : 0;
  }
}

void StopBackgroundSounds() {
  if (TSoundArray* record = BackgroundSounds.record) {
    for (TSoundDesc& sound : record->sounds) {
      sound.StopLoop(false);
      sound.StopOneShot(false);
    }
  }
  // Forgetting the record makes later updates return at once until UseBackgroundSounds is called
  // again.
  BackgroundSounds = TBackgroundSounds{};
}

// ---- Cross-fade ----

void RenderGamesCrossFaded(CBaseGame* current) {
  if (PreviousGame) {
    CScreenTransform& view = GetScreenTransform();
    // The outgoing game is drawn at the scroll it was left with; the current scroll is put back
    // before the current game is drawn.
    const float savedX = view.offsetX;
    const float savedY = view.offsetY;
    view.offsetX = PreviousGameScroll.x;
    view.offsetY = PreviousGameScroll.y;
    PreviousGame->Render();
    // The two alphas add up to about 255: with GameFadeAlpha at 64 the old game's objects get 191.
    const int alpha = static_cast<int>(255.0f - GameFadeAlpha);
    gWorldObjectRegistry.RenderGameObjects(PreviousGame, &alpha);
    view.offsetX = savedX;
    view.offsetY = savedY;
  }
  if (!current) return;
  const int alpha = static_cast<int>(GameFadeAlpha);
  // Drawing order decides what covers what: a game that ignores the scene scroll is drawn after
  // its world objects, any other before them.
  const bool over = current->IgnoresSceneScroll();
  if (!over) current->Render();
  gWorldObjectRegistry.RenderGameObjects(current, &alpha);
  if (over) current->Render();
}

// ---- Time drops ----

float TimeLevelPercent(CBaseGame* game, bool relax) {
  if (!game || relax) return 100.0f;
  // A positive level limit takes precedence over the game's own. With 30 s elapsed of 120 the
  // result is 75.
  const float limit = game->levelTimeLimit > 0.0f ? game->levelTimeLimit : static_cast<float>(game->timeLimit);
  if (limit <= 0.0f) return 100.0f;
  return 100.0f - 100.0f * game->elapsedTime / limit;
}

void UpdateTimeDrops(CBaseGame* game, bool relax, float spriteHeight, float dt) {
  const float level = TimeLevelPercent(game, relax);
  // The y of the time display's fill level, with y growing downwards: top 100, height 200 and
  // level 75 give 100 + 200 - 150 = 150.
  const float fillLine = GetGameParams().time_pos.y + spriteHeight - spriteHeight * level / 100.0f;
  for (TimeDrop& drop : TimeDrops) {
    // Straight towards the target at the drop's own speed.
    const float dx = drop.target.x - drop.position.x;
    const float dy = drop.target.y - drop.position.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const float step = drop.speed * 333.0f * dt;
    // Landing within one step prevents overshoot, and the 1-unit test also keeps the division
    // below away from a zero distance.
    if (distance <= step || distance <= 1.0f) {
      drop.position = drop.target;
    } else {
      drop.position.x += dx / distance * step;
      drop.position.y += dy / distance * step;
    }
    // A drop fades in on its way and starts to fade out once it reaches the fill line, even if its
    // target lies further on.
    if (drop.state == 0 && drop.position.y >= fillLine) drop.state = 1;
    if (drop.state == 0) {
      Approach(&drop.alpha, 255.0f, 700.0f, dt);
    } else if (!Approach(&drop.alpha, 0.0f, 850.0f, dt)) {
      drop.done = true;
    }
  }
  // Finished drops are only marked in the loop and erased here, since erasing inside it would
  // invalidate the iteration.
  TimeDrops.erase(std::remove_if(TimeDrops.begin(), TimeDrops.end(), [](const TimeDrop& d) { return d.done; }),
                  TimeDrops.end());
}
