// The right ingredient: requests, carried items, the cauldron's steam.
#include "puzzles/adds_correct.h"

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {

// Runs the carry-and-drop play as two small state machines that Update steps once a frame: carry
// goes from empty hand to carrying to dropped, and feedback turns the result of a drop into a
// timed change of steam. A click on the cauldron only marks the drop; DropInCauldron judges it on
// the next frame, and ShowFeedback acts on that result one frame later still. Effects are integer
// handles in which -1 means none, so missing ones are skipped throughout. LoadDescription has to
// run before play, since it makes the handles and draws the first request.
int MakeEffect(const std::string& name) {
  if (name.empty() || !gParticleEffectManager.HasEffect(name.c_str())) return -1;
  return gParticleEffectManager.Create(name.c_str());
}

void Start(int effect) {
  if (effect != -1) gParticleEffectManager.Start(effect);
}

// Lets its particles die out.
void Stop(int effect) {
  if (effect != -1) gParticleEffectManager.Stop(effect, false);
}

}  // namespace

CAddsCorrect::~CAddsCorrect() {
  DestroyEffects();
  SetHintButtonState(0);
}

// Leaves the handles as they were, so a caller that keeps the object alive must assign all four
// again at once, as LoadDescription does.
void CAddsCorrect::DestroyEffects() {
  for (int* effect : {&fire, &idle_steam, &right_steam, &wrong_steam})
    if (*effect != -1) gParticleEffectManager.Destroy(*effect);
}

bool CAddsCorrect::LoadDescription(const char* path) {
  // carried points into Objects(), so it is dropped before the template load runs.
  carry = kEmptyHanded;
  carried = nullptr;
  feedback = kFeedbackIdle;
  right_count = 0;
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  DestroyEffects();
  fire = MakeEffect(desc.fire_anim);
  idle_steam = MakeEffect(desc.steam_def_anim);
  right_steam = MakeEffect(desc.steam_right_anim);
  wrong_steam = MakeEffect(desc.steam_wrong_anim);
  Start(fire);
  Start(idle_steam);
  feedback_timer = desc.steam_time;
  DrawRequest();
  if (loaded && !boiler_sprite)
    if (ENG* eng = GetEngine())
      eng->System_Log("Right ingredient %s: no cauldron sprite \"%s\" (mask_boiler); no drop can count", path,
                      desc.mask_boiler.c_str());
  return loaded;
}

// Each draw ignores the one before, so the same item can be asked for twice running. Render and
// DropInCauldron test for -1 before they index the items.
void CAddsCorrect::DrawRequest() {
  const int items = static_cast<int>(Objects().size());
  requested = items == 0 ? -1 : puzzle_input::RandomBelow(items);
}

bool CAddsCorrect::OnCauldron(const engVector& point) const {
  if (!boiler_sprite) return false;
  const engVector origin = desc.Puzzle.field_data.position;
  // The game origin falls on the hot spot. With origin (100, 50), hot spot (40, 30) and point
  // (110, 60) the tested pixel is (50, 40).
  engVector local(point.x - origin.x + boiler_sprite->hotX, point.y - origin.y + boiler_sprite->hotY);
  return SpritePixelHit(boiler_sprite, &local, 1.0f, 0.0f, false);
}

void CAddsCorrect::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    const bool held = puzzle_input::LeftHeld();
    // Only the change from released to held counts, so the click that picks an item up cannot also
    // drop it while the button stays down.
    const bool press = held && !button_before;
    const engVector pointer = puzzle_input::Mouse();
    TSpriteStates* under = HitTestObject(pointer, nullptr);
    SetObjectCursor(under);
    for (const int effect : {fire, idle_steam, right_steam, wrong_steam})
      if (effect != -1) gParticleEffectManager.Update(effect, dt);
    ShowFeedback(dt);
    switch (carry) {
      case kEmptyHanded:
        if (press) {
          carried = under;
          if (carried) carry = kCarrying;
        }
        break;
      case kCarrying:
        puzzle_input::SelectCursor(-1);
        if (press) {
          if (OnCauldron(pointer)) {
            carry = kDropped;
          } else {
            // A click away from the cauldron puts the item back; the run of right drops and the
            // request stay as they are.
            carry = kEmptyHanded;
            carried = nullptr;
          }
        }
        break;
      case kDropped:
        DropInCauldron();
        break;
      default:
        break;
    }
    // Taken after the carry step, so a counting drop solves the game in its own frame. With
    // max_count 3, right, right, wrong leaves 0 and three more are needed.
    solved = CheckSolved();
    button_before = held;
    CTemplateMiniGame::Update(dt);
  }
  SetHintButtonState(solved ? 0 : 4);
}

// The right and wrong states last one frame: they switch the steams, load the timer and pass to
// showing. With steam_time 2 and frames of 0.5, showing lasts four frames and the idle steam
// starts on the one after. A drop made meanwhile overwrites the state and so restarts the timer.
void CAddsCorrect::ShowFeedback(float dt) {
  switch (feedback) {
    case kFeedbackIdle:
      Start(idle_steam);
      Stop(right_steam);
      Stop(wrong_steam);
      break;
    case kFeedbackRight:
    case kFeedbackWrong:
      Stop(idle_steam);
      Stop(feedback == kFeedbackRight ? wrong_steam : right_steam);
      Start(feedback == kFeedbackRight ? right_steam : wrong_steam);
      feedback_timer = desc.steam_time;
      feedback = kFeedbackShowing;
      break;
    case kFeedbackShowing:
      feedback_timer -= dt;
      if (feedback_timer <= 0.0f) feedback = kFeedbackIdle;
      break;
    default:
      break;
  }
}

void CAddsCorrect::DropInCauldron() {
  carry = kEmptyHanded;
  if (!carried) return;
  // Compares addresses, so the item itself must match and not merely an equal one; the object list
  // must not be reallocated while something is carried.
  const bool right = requested >= 0 && carried == &Objects()[static_cast<size_t>(requested)];
  if (right) {
    feedback = kFeedbackRight;
    puzzle_input::PlayNamed(carried->user_sound1);
    ++right_count;
  } else {
    feedback = kFeedbackWrong;
    puzzle_input::PlayNamed(carried->user_sound2);
    right_count = 0;
  }
  // Drawn only after the judging above, which needs the old request.
  DrawRequest();
  carried = nullptr;
}

void CAddsCorrect::Render() {
  CFieldMiniGame::Render();
  const engVector origin = desc.Puzzle.field_data.position;
  const uint32_t colour = FadeColour();
  if (requested >= 0) {
    const size_t i = static_cast<size_t>(requested);
    if (CEngSprite* icon = Extra(i).icon) {
      const engVector at = origin + Objects()[i].icon_position;
      RenderSprite(icon, at.x, at.y, 0.0f, 1.0f, 0.0f, &colour);
    }
  }
  const int cap = static_cast<int>(GameFadeAlpha);
  const engVector fireAt = origin + desc.fire_position, steamAt = origin + desc.steam_position;
  for (const int effect : {fire, idle_steam, right_steam, wrong_steam}) {
    if (effect == -1) continue;
    gParticleEffectManager.Move(effect, effect == fire ? fireAt : steamAt, true);
    gParticleEffectManager.Render(effect, &cap, false);
  }
  CTemplateMiniGame::Render();
  // carried is still set in the frame between the click on the cauldron and its judging, so the
  // picture stays at the pointer until then. Drawn last, it lies over everything else.
  if (carried)
    if (CEngSprite* drop = Extra(static_cast<size_t>(carried->objectIndex)).drop) {
      const engVector pointer = puzzle_input::Mouse();
      RenderSprite(drop, pointer.x, pointer.y, 0.0f, 1.0f, 0.0f, &colour);
    }
}
