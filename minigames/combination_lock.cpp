// The combination locks.
#include "minigames/combination_lock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"

namespace {
// Runs two locks whose buttons carry numbers in "mutex" and which open on the right sequence. The
// first cross-fades a pressed button to its second picture and back, appends its number to a text
// and looks for the code in it. The second records each number at the press, lets the button slide
// or flash, and then compares the entry so far with the code, resetting the buttons at the first
// wrong number. In both, a phase variable driven by Update takes new presses only when idle, so
// one button finishes before the next begins.
constexpr float kFullAlpha = 255.0f;

uint32_t White(float alpha) {
  // Clamped before the cast so that the alpha fits the top byte; 128 gives 0x80FFFFFF.
  const float a = std::clamp(alpha, 0.0f, kFullAlpha);
  return static_cast<uint32_t>(a) << 24 | 0x00FFFFFFu;
}
}  // namespace

// ---- The fading lock ----

CGameCombinationLock::~CGameCombinationLock() { SetHintButtonState(0); }

bool CGameCombinationLock::LoadDescription(const char* path) {
  pressed_button = nullptr;
  phase = kIdle;
  entered.clear();
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // Stamped after the load, so the time spent loading does not use up the input delay.
  loaded_at = puzzle_input::NowMs();
  return loaded;
}

void CGameCombinationLock::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    // The step is in alpha units per millisecond: 0.5 with a frame of 0.02 s gives 10 units. A
    // step of 0 means one unit per frame.
    const float speed = desc.step == 0.0f ? 1.0f : desc.step * dt * 1000.0f;
    TSpriteStates* button = FindObjectAt(puzzle_input::Mouse());
    SetObjectCursor(button);
    switch (phase) {
      case kIdle:
        if (button && puzzle_input::LeftPressed()) {
          pressed_button = button;
          button->secondAlpha = kFullAlpha;
          phase = kFadingOut;
          puzzle_input::PlayNamed(button->user_sound1);
        }
        break;
      case kFadingOut:
        if (pressed_button && !ApproachScalar(&pressed_button->secondAlpha, 0.0f, speed)) {
          // At full fade the object's particleTime is borrowed as a countdown in seconds, which
          // the next phase runs down.
          Extra(static_cast<size_t>(pressed_button->objectIndex)).particleTime = desc.pause_time;
          phase = kHeldDown;
        }
        break;
      case kHeldDown:
        if (pressed_button) {
          float& hold = Extra(static_cast<size_t>(pressed_button->objectIndex)).particleTime;
          hold -= dt;
          if (hold < 0.0f) phase = kFadingIn;
        }
        break;
      case kFadingIn:
        if (pressed_button && !ApproachScalar(&pressed_button->secondAlpha, kFullAlpha, speed)) {
          char number[16];
          std::snprintf(number, sizeof number, "%d", pressed_button->mutex);
          // The number joins the text only after the button has faded back in.
          entered += number;
          phase = kIdle;
          pressed_button = nullptr;
          // The code may stand anywhere in the text, so earlier wrong presses do no harm: with the
          // code 314, pressing 9, 3, 1, 4 gives "9314" and opens the lock.
          solved = entered.find(desc.words) != std::string::npos;
        }
        break;
      default:
        break;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameCombinationLock::Render() {
  const engVector field = desc.Puzzle.field_data.position;
  const float window = std::clamp(GameFadeAlpha, 0.0f, kFullAlpha);
  for (const TSpriteStates& object : Objects()) {
    if (object.statesImages.empty() || !object.visible || !object.statesImages[0]) continue;
    // The lower of window fade and button fade wins: a button at 200 in a window at 100 is drawn
    // at 100.
    const uint32_t colour = White(std::min(window, object.secondAlpha));
    RenderSprite(object.statesImages[0], field.x + object.position.x, field.y + object.position.y, 0.0f, 1.0f,
                 1.0f, &colour);
  }
  if (pressed_button && pressed_button->statesImages.size() >= 2 && pressed_button->statesImages[1]) {
    // The second picture gains what the first loses: with secondAlpha at 55 it is drawn at 200,
    // unless the window fade is lower.
    const uint32_t colour = White(std::min(window, kFullAlpha - pressed_button->secondAlpha));
    RenderSprite(pressed_button->statesImages[1], field.x + pressed_button->need_position.x,
                 field.y + pressed_button->need_position.y, 0.0f, 1.0f, 1.0f, &colour);
  }
}

// ---- The sinking lock ----

CGameCombinationLock_2::~CGameCombinationLock_2() { SetHintButtonState(0); }

std::vector<int> CGameCombinationLock_2::ParseCode(const std::string& words) {
  std::vector<int> numbers;
  size_t start = 0;
  for (;;) {
    const size_t end = words.find('|', start);
    // Each part is stored before the end test, so the last one, with no bar after it, is included:
    // "3|12|5" gives 3, 12, 5. A part that is not a number becomes 0.
    numbers.push_back(
        std::atoi(words.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str()));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return numbers;
}

bool CGameCombinationLock_2::EnteredMatchesCode() const {
  // Compares only as far as both lists reach, so a correct beginning passes: 3 against 3, 12, 5 is
  // true, and so is an empty entry. Callers compare the sizes to tell a complete code from a
  // partial one.
  for (size_t i = 0; i < entered.size() && i < code.size(); ++i)
    if (entered[i] != code[i]) return false;
  return true;
}

bool CGameCombinationLock_2::LoadDescription(const char* path) {
  hovered_button = nullptr;
  moving.clear();
  entered.clear();
  phase = kIdle;
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  if (loaded) {
    for (TSpriteStates& object : Objects())
      if (object.mutex != 0 && object.first_state != 0) object.position = object.need_position;
    // A code that is already filled in takes precedence over the description's words.
    if (!desc.words.empty() && code.empty()) code = ParseCode(desc.words);
  }
  loaded_at = puzzle_input::NowMs();
  return loaded;
}

void CGameCombinationLock_2::Update(float dt) {
  if (!puzzle_input::ModalDialogOpen()) {
    if (puzzle_input::Waiting(loaded_at, kInputDelayMs)) return;
    TSpriteStates* r = HitTestObject(puzzle_input::Mouse(), nullptr);
    SetObjectCursor(r);
    if (hovered_button && hovered_button != r) SetObjectState(hovered_button, 1);
    // A button in look 3 is left alone, so hovering does not wipe out its pressed look.
    if (r && r->spriteIndex != 3) {
      SetObjectState(r, 2);
      hovered_button = r;
    } else {
      hovered_button = nullptr;
    }
    switch (phase) {
      case kIdle:
        if (r && r->mutex != 0 && puzzle_input::LeftPressed()) {
          // Exactly four pictures make a flashing button; any other count makes one that slides to
          // need_position.
          if (r->statesImages.size() == 4) {
            SetObjectState(r, 3);
            flash_time = 0.0f;
            phase = kFlashing;
          } else {
            Extra(static_cast<size_t>(r->objectIndex)).restoredPosition = r->need_position;
            moving.push_back(r);
            phase = kMoving;
          }
          puzzle_input::PlayNamed(r->user_sound1);
          entered.push_back(r->mutex);
        }
        break;
      case kMoving: {
        const float speed = desc.step == 0.0f ? 1.0f : desc.step * 0.01f;
        // The predicate also does the moving: each button advances one step and leaves the list
        // once MoveTowards reports arrival. The speed is per frame, so a step of 300 moves 3
        // units.
        std::erase_if(moving, [&](TSpriteStates* button) {
          const engVector target = Extra(static_cast<size_t>(button->objectIndex)).restoredPosition;
          return !MoveTowards(&button->position, &target, speed);
        });
        if (!moving.empty()) break;
        // With the code 3, 12, 5, entering 3 and then 5 fails here. Every button standing at its
        // pressed position is sent back, and the phase stays kMoving to play the return. The entry
        // is then empty, which passes this test but not the size test, so the lock goes idle when
        // the buttons arrive.
        if (!EnteredMatchesCode()) {
          for (TSpriteStates& object : Objects()) {
            if (object.mutex == 0 || object.position.x != object.need_position.x ||
                object.position.y != object.need_position.y)
              continue;
            TTemplateObjectExtra& extra = Extra(static_cast<size_t>(object.objectIndex));
            extra.restoredPosition = extra.referencePosition;
            moving.push_back(&object);
          }
          entered.clear();
        } else if (entered.size() == code.size()) {
          solved = true;
        } else {
          phase = kIdle;
        }
        break;
      }
      case kFlashing:
        flash_time += dt;
        if (flash_time >= kFlashSeconds) {
          phase = kIdle;
          if (!EnteredMatchesCode()) {
            // A wrong number also resets the buttons pressed correctly before it, since the whole
            // entry starts over.
            for (TSpriteStates& object : Objects())
              if (object.mutex != 0) SetObjectState(&object, 1);
            entered.clear();
          } else if (entered.size() == code.size()) {
            solved = true;
            // This phase has no case in the switch, so an opened lock takes no more presses.
            phase = kOpened;
          }
        }
        break;
      default:
        break;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameCombinationLock_2::Render() {
  const uint32_t colour = FadeColour();
  const engVector field = desc.Puzzle.field_data.position;
  for (const TSpriteStates& object : Objects())
    if (!object.statesImages.empty() && object.visible && object.statesImages[0])
      RenderSprite(object.statesImages[0], field.x + object.position.x, field.y + object.position.y, 0.0f,
                   1.0f, 1.0f, &colour);
}
