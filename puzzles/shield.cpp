// The shield bars: the slide area, the pushes and drags up to the limits,
// the snap home with its effect.
#include "puzzles/shield.h"

#include "engine/gfx/sprite.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {

// These values must match the last two digits of a button's "mutex", since Update passes that
// remainder to Push as the direction.
constexpr int kLeft = 0;
constexpr int kRight = 1;

}  // namespace

CShield::~CShield() { SetHintButtonState(0); }

// Objects and points are read only after the template's load has filled them. With fewer than two
// points the slide area stays as it was; its initial zeros hold no point, so no bar can be
// dragged.
bool CShield::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  for (TSpriteStates& o : Objects())
    if (IsBar(o) && !o.fxEmitter.IsSet() && !o.particle_fx.empty() &&
        gParticleEffectManager.HasEffect(o.particle_fx.c_str())) {
      const int made = gParticleEffectManager.Create(o.particle_fx.c_str());
      // A failed Create leaves the emitter unset, and the later loops skip the bar by that test.
      if (made != -1) o.fxEmitter.Set(made);
    }
  if (desc.points.size() >= 2) {
    const engVector origin = desc.Puzzle.field_data.position;
    // Entry 0 holds the left and right limits and entry 1 the top and bottom, so x and y are not a
    // corner. With an origin of (100, 20), entries (10, 400) and (50, 90) give x from 110 to 500
    // and y from 70 to 110.
    slide_area[0] = desc.points[0].x + origin.x;
    slide_area[1] = desc.points[1].x + origin.y;
    slide_area[2] = desc.points[0].y + origin.x;
    slide_area[3] = desc.points[1].y + origin.y;
  }
  return loaded;
}

bool CShield::InSlideArea(const engVector& p) const {
  return slide_area[0] <= p.x && p.x < slide_area[2] && slide_area[1] <= p.y && p.y < slide_area[3];
}

TSpriteStates* CShield::ObjectUnder(const engVector& point) {
  std::vector<TSpriteStates>& objects = Objects();
  // Runs from the end of the list, so the later of two overlapping objects wins. Objects that are
  // neither bar nor button are passed over and do not block what lies beneath.
  for (size_t k = objects.size(); k-- > 0;)
    if ((IsBar(objects[k]) || IsButton(objects[k])) && HitTestObject(point, &objects[k])) return &objects[k];
  return nullptr;
}

TSpriteStates* CShield::FindByMutex(int mutex) {
  for (TSpriteStates& o : Objects())
    if (o.mutex == mutex) return &o;
  return nullptr;
}

TSpriteStates* CShield::BarOf(const TSpriteStates* button) {
  if (!button || !IsButton(*button)) return nullptr;
  // Button 301 gives (301 - 100) / 100 = 2, so it moves bar 2. The IsBar test below is needed
  // because a high number such as 2100 gives 20, which is outside the bars' range.
  TSpriteStates* bar = FindByMutex((button->mutex - kFirstButton) / kFirstButton);
  return bar && IsBar(*bar) ? bar : nullptr;
}

// The comparison is exact and works because a release near home copies "need_position" into the
// bar. With no bars at all the answer is true.
bool CShield::AllBarsHome() {
  for (const TSpriteStates& o : Objects())
    if (IsBar(o) && !(o.position == o.need_position)) return false;
  return true;
}

// "points" must not be empty; Update checks that before the call. A direction of -1 moves nothing
// but still refreshes the buttons.
void CShield::Push(TSpriteStates& bar, int direction, float step) {
  const float leftLimit = desc.points[0].x, rightLimit = desc.points[0].y;
  CEngSprite* shown = bar.statesImages.empty() ? nullptr : bar.statesImages[0];
  const float width = shown ? shown->width : 0.0f;
  const float leftEdge = bar.position.x - (shown ? shown->hotX : 0.0f);
  // The bar is wider than its window: its left edge stays left of the left
  // limit and its right edge right of the right one.
  if (direction == kRight) {
    // With a hot spot of 0, a limit of 100 and a step of 2, a left edge at 97 moves to 99; the
    // next step would reach 101, so the bar is put at 100 instead, without the sound.
    if (leftLimit >= leftEdge + step) {
      bar.position.x += step;
      puzzle_input::PlayNamed(bar.user_sound2);
    } else {
      bar.position.x = leftLimit;
    }
  } else if (direction == kLeft) {
    if (rightLimit <= leftEdge + width - step) {
      bar.position.x -= step;
      puzzle_input::PlayNamed(bar.user_sound2);
    } else {
      bar.position.x = rightLimit - width;
    }
  }
  if (!shown) return;
  const int leftButton = (bar.mutex + 1) * kFirstButton;
  // The left button goes dead at the right limit and the other way round. Exact equality holds
  // after a stop at the limit because the same expression was assigned there. Bar 2 has buttons
  // 300 and 301.
  SetObjectStateChecked(FindByMutex(leftButton), bar.position.x == rightLimit - width ? kDisabled : kNormal);
  SetObjectStateChecked(FindByMutex(leftButton + 1), bar.position.x == leftLimit ? kDisabled : kNormal);
}

void CShield::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    const bool down = puzzle_input::LeftHeld();
    const engVector pointer = puzzle_input::Mouse();
    const float dx = pointer.x - last_pointer.x;
    TSpriteStates* under = ObjectUnder(pointer);
    const bool inArea = InSlideArea(pointer);
    // Bar 0 shows its cursor anywhere, the other bars only in the area.
    if (under && (under->mutex <= 0 || under->mutex >= kFirstButton || inArea)) SetObjectCursor(under);
    if (hovered_button && hovered_button != under) {
      // A disabled look belongs to Push, which knows the limits, so the hover code must not
      // overwrite it.
      if (!IsDisabled(*hovered_button)) SetObjectStateChecked(hovered_button, kNormal);
      hovered_button = nullptr;
    }
    if (under && IsButton(*under) && !IsDisabled(*under)) {
      hovered_button = under;
      SetObjectStateChecked(under, kHovered);
    }

    if (state == kIdle) {
      if (under && IsBar(*under) && inArea) {
        if (hovered_bar && hovered_bar != under) SetObjectStateChecked(hovered_bar, kNormal);
        hovered_bar = under;
        SetObjectStateChecked(under, kHovered);
      } else {
        if (hovered_bar) SetObjectStateChecked(hovered_bar, kNormal);
        hovered_bar = nullptr;
      }
      // Tests the held button, not a fresh press, so a pointer that comes onto a bar or button
      // with the mouse already down starts it too.
      if (down && under && !IsDisabled(*under)) {
        if (IsBar(*under) && inArea) {
          dragged_bar = under;
          SetObjectStateChecked(under, kHovered);
        }
        puzzle_input::PlayNamed(under->user_sound1);
        // A bar hit outside the slide area gets here as well, but dragged_bar stays null and the
        // bar does not follow the pointer.
        state = kPressedDown;
      }
    }
    // Not an else branch: a press begun above already moves its bar in this same frame.
    if (state == kPressedDown) {
      TSpriteStates* bar = dragged_bar ? dragged_bar : BarOf(hovered_button);
      if (down) {
        if (bar && !desc.points.empty()) {
          int direction = hovered_button ? hovered_button->mutex % kFirstButton : -1;
          float step = kPushPerSecond * dt;
          // A drag replaces the timed step with the pointer's own movement: a dx of -7 becomes
          // direction 0 with a step of 7.
          if (dragged_bar && dx > 0.0f) {
            direction = kRight;
            step = dx;
          } else if (dragged_bar && dx < 0.0f) {
            direction = kLeft;
            step = -dx;
          }
          Push(*bar, direction, step);
        }
        // The hover code above sets this look to hovered each frame, so the pressed look has to be
        // renewed. Push may just have disabled the button, hence the test.
        if (hovered_button && !IsDisabled(*hovered_button)) SetObjectStateChecked(hovered_button, kPressed);
      } else if (puzzle_input::LeftReleased()) {
        if (bar) {
          // The distance must be strictly less: with "min_length" 5, a bar 4.9 away snaps and one
          // exactly 5 away does not.
          if ((bar->position - bar->need_position).Length() < bar->min_length) {
            bar->position = bar->need_position;
            if (bar->fxEmitter.IsSet()) {
              const int emitter = bar->fxEmitter.Get();
              gParticleEffectManager.Move(emitter, desc.Puzzle.field_data.position + bar->particle_fx_delta, true);
              gParticleEffectManager.Start(emitter);
            }
            SetObjectStateChecked(bar, kPressed);
          } else {
            SetObjectStateChecked(bar, kHovered);
          }
        }
        state = kIdle;
        // Must follow the snap, which is what makes the positions exactly equal.
        solved = AllBarsHome();
        hovered_button = dragged_bar = nullptr;
      }
    }
    last_pointer = pointer;
    for (TSpriteStates& o : Objects())
      if (o.fxEmitter.IsSet()) gParticleEffectManager.Update(o.fxEmitter.Get(), dt);
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CShield::Render() {
  RenderShownSprites();
  // Clamped to 0 to 255 before the conversion: 300 gives 255 and -20 gives 0. The effects are
  // drawn after the sprites and so lie over them.
  const int cap = static_cast<int>(GameFadeAlpha < 0.0f ? 0.0f : GameFadeAlpha > 255.0f ? 255.0f : GameFadeAlpha);
  for (TSpriteStates& o : Objects())
    if (o.fxEmitter.IsSet()) gParticleEffectManager.Render(o.fxEmitter.Get(), &cap, false);
}

std::string CShield::SaveState() { return SaveObjectPositions(*this); }

bool CShield::LoadState(const char* text) {
  // When the positions cannot be loaded, the looks are left untouched.
  if (!LoadObjectPositions(*this, text)) return false;
  for (TSpriteStates& o : Objects())
    if (o.position == o.need_position) SetObjectStateChecked(&o, kPressed);
  return true;
}
