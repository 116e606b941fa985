// The levers: the click, the animation, the elements' switch and their
// cross-fade.
#include "puzzles/game_levers.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/animation.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/hint_button.h"
#include "media/animation_manager.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {

// A click starts a cycle that Update moves on by phase: the lever's animation runs, the linked
// elements switch, and the board is tested before the next click is taken. `clicked` stays set
// from the click until the switch, because the switch reads its "mutex" and Render uses it to find
// the elements to fade. `current_instance` is set only while an animation runs. Levers with the
// same "dialog" share one instance, which works because only one lever runs at a time.
constexpr int kNormalLook = 1;
constexpr int kOverLook = 2;
constexpr int kPressedLook = 3;

// The alpha goes into the top byte over white, so 128 gives 0x80FFFFFF; the clamp keeps a larger
// value from losing its high bits in the shift.
uint32_t White(int alpha) { return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24 | 0x00FFFFFFu; }

}  // namespace

CGameLevers::~CGameLevers() {
  SetHintButtonState(0);
  for (auto& [name, id] : animations) gAnimationManager.ReleaseInstance(id);
}

bool CGameLevers::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  for (TSpriteStates& object : Objects()) {
    // One instance a name: a second lever of the same animation shares it.
    if (!object.dialog.empty() && !animations.count(object.dialog))
      animations[object.dialog] = gAnimationManager.CreateInstance(object.dialog.c_str());
    // An object already on its last picture keeps it: one picture at index 0 compares 1 with 1 and
    // is left alone, while three pictures at index 0 compare 3 with 1 and take "first_state".
    if (object.statesImages.size() != static_cast<size_t>(object.spriteIndex) + 1)
      object.spriteIndex = object.first_state;
  }
  // Taken last, so that the time spent creating animations does not use up the input wait.
  input_start = puzzle_input::NowMs();
  return loaded;
}

bool CGameLevers::AllElementsAtLast() {
  for (const TSpriteStates& object : Objects())
    if (IsElement(object) && object.spriteIndex != static_cast<int>(object.statesImages.size()) - 1) return false;
  return true;
}

void CGameLevers::AdvanceElements() {
  if (!clicked) return;
  for (TSpriteStates& object : Objects()) {
    // An element's "sequence" is above 0, so a lever with a negative "mutex" switches nothing.
    if (&object == clicked || !IsElement(object) || object.sequence != clicked->mutex) continue;
    // With three pictures, index 2 becomes 3 and wraps to 0; a single picture stays at 0.
    if (++object.spriteIndex >= static_cast<int>(object.statesImages.size())) object.spriteIndex = 0;
  }
}

void CGameLevers::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(input_start, kInputDelayMs)) return;
    TSpriteStates* under = HitTestObject(puzzle_input::Mouse(), nullptr);
    SetObjectCursor(under);
    if (under && IsLever(*under) && under->spriteIndex < kOverLook) SetObjectStateChecked(under, kOverLook);
    // `hovered` still holds the previous frame's object here, so the lever just left can drop its
    // highlight; a lever in the pressed look or beyond keeps it.
    if (hovered && hovered != under && IsLever(*hovered) && hovered->spriteIndex < kPressedLook)
      SetObjectStateChecked(hovered, kNormalLook);
    hovered = under;

    if (phase == LEVER_WAITING) {
      if (puzzle_input::LeftPressed() && under && IsLever(*under)) {
        clicked = under;
        const auto found = animations.find(under->dialog);
        if (found != animations.end() && found->second != -1) {
          puzzle_input::PlayNamed(under->user_sound1);
          phase = LEVER_ANIMATING;
          current_instance = found->second;
          // The instance is kept between clicks and may have played for another lever, so it is
          // stopped before it plays again.
          gAnimationManager.Stop(current_instance);
          gAnimationManager.Play(current_instance, true, false, false);
        } else {
          // Without an animation the switch comes in the next frame, as each call handles one
          // phase.
          phase = LEVER_APPLYING;
        }
      }
    } else if (phase == LEVER_ANIMATING) {
      if (current_instance == -1) {
        phase = LEVER_APPLYING;
      } else {
        gAnimationManager.Update(current_instance, dt);
        const bool playing = gAnimationManager.IsPlaying(current_instance);
        if (clicked) clicked->visible = !playing;
        if (!playing) {
          gAnimationManager.Reset(current_instance);
          // Both fields change before the nested call, so that call takes the applying branch and
          // cannot recurse again. It also sets the hint button, hence the return after it.
          current_instance = -1;
          phase = LEVER_APPLYING;
          // The switch belongs to the frame the animation ended in.
          Update(dt);
          return;
        }
      }
    } else if (phase == LEVER_APPLYING) {
      // The elements must move before `clicked` is cleared, and the test must follow the move to
      // see the new pictures.
      AdvanceElements();
      clicked = nullptr;
      phase = LEVER_WAITING;
      solved = AllElementsAtLast();
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

int CGameLevers::CrossFadeAlpha() {
  CEngAnimation* animation = gAnimationManager.GetCurrentAnimation(current_instance);
  if (!animation) return -1;
  const AnimationInstance* instance = gAnimationManager.FindInstance(current_instance);
  const int frame = instance && instance->state ? instance->state->frame : animation->currentFrame;
  const int half = animation->frameCount / 2;
  const int d = frame - half;
  // With 20 frames half is 10: frame 9 gives -1, frame 10 gives 0 and frame 15 gives 127. An
  // animation of fewer than two frames has a half of 0 and must not reach the division.
  if (d < 0 || half == 0) return -1;
  return static_cast<int>(std::trunc(static_cast<float>(d) / static_cast<float>(half) * 255.0f));
}

void CGameLevers::DrawElement(const TSpriteStates& object, int state, int alpha) {
  CEngSprite* sprite = object.statesImages[static_cast<size_t>(state)];
  if (!sprite) return;
  const engVector at = desc.Puzzle.field_data.position + object.position;
  const uint32_t colour = White(alpha);
  RenderSprite(sprite, at.x, at.y, object.angle, object.scale, object.scale, &colour);
}

void CGameLevers::Render() {
  const int fade = static_cast<int>(std::clamp(GameFadeAlpha, 0.0f, 255.0f));
  for (const TSpriteStates& object : Objects()) {
    const int count = static_cast<int>(object.statesImages.size());
    if (count > 0 && object.visible) {
      if (object.sequence == 0) {
        RenderShownSprite(object);
      } else if (IsElement(object) && object.spriteIndex >= 0 && object.spriteIndex < count) {
        const bool fading = phase == LEVER_ANIMATING && clicked && object.sequence == clicked->mutex &&
                            gAnimationManager.GetCurrentAnimation(current_instance);
        const int t = fading ? CrossFadeAlpha() : -1;
        if (t >= 0) {
          // The same step round as in AdvanceElements, so the picture faded in is the one the
          // switch will show. The current picture goes on top with the remaining alpha, 128 when
          // the next has 127.
          DrawElement(object, (object.spriteIndex + 1) % count, t);
          DrawElement(object, object.spriteIndex, 255 - t);
        } else {
          DrawElement(object, object.spriteIndex, fading ? 255 : fade);
        }
      }
    }
    // The animation takes its lever's place in the drawing order.
    if (&object == clicked && current_instance != -1) {
      // Outside the visibility test above, because the lever is hidden while its animation plays.
      const TSpriteStates& lever = object;
      gAnimationManager.Render(current_instance, lever.need_position.x, lever.need_position.y, 0.0f);
    }
  }
}

std::string CGameLevers::SaveState() { return SaveShownStates(*this); }

bool CGameLevers::LoadState(const char* text) {
  TSerializeIntArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  const size_t n = std::min(Objects().size(), record.int_array.size());
  for (size_t i = 0; i < n; ++i) Objects()[i].spriteIndex = record.int_array[i];
  return true;
}
