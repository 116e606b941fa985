// The sequence game: the demonstration, the player's presses and the flash
// after a wrong attempt.
#include "minigames/press_buttons.h"

#include <cstdlib>

#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/hint_button.h"
#include "media/particle_effects.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

namespace {

void Play(const std::string& name) {
  if (!name.empty()) GetSoundManager().PlaySound(name.c_str(), false);
}

}  // namespace

// Update sets the button to 4 while the game is unsolved; leaving must put it back to 0, or that
// state would outlast the game.
CPressButtonsGame::~CPressButtonsGame() { SetHintButtonState(0); }

// The text "3 1  2" gives 3, 1, 0, 2, since the double blank encloses an empty piece. The last
// piece is added before the loop ends, so the result has at least one entry.
std::vector<int> CPressButtonsGame::ParseOrder(const std::string& words) {
  std::vector<int> order;
  size_t start = 0;
  for (;;) {
    const size_t blank = words.find(' ', start);
    const std::string piece = words.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    order.push_back(static_cast<int>(std::strtol(piece.c_str(), nullptr, 10)));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return order;
}

bool CPressButtonsGame::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // The order comes from the description the base has just read, so this must follow the base
  // call.
  expected = ParseOrder(desc.words);
  pressed.clear();
  // Input is accepted only in state 1, so the player has to wait until Update has gone through 0
  // and 2. Without a demonstration the delay is 0 and this takes two frames.
  play_state = 0;
  demo_index = 0;
  start_delay = desc.type_no_demo ? 0.0f : desc.pause_time;
  return loaded;
}

void CPressButtonsGame::StopEffects(bool atOnce) {
  // An emitter number of -1 means that there is none.
  for (const int emitter : {user_emitter1, user_emitter2})
    if (emitter != -1) gParticleEffectManager.Stop(emitter, atOnce);
}

void CPressButtonsGame::PressForShow(int index) {
  // The numbers come from the description's text and may name no button; such an entry lights
  // nothing, but still takes its step of the demonstration.
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return;
  TSpriteStates& button = Objects()[static_cast<size_t>(index)];
  if (button.interactionState != 3) {
    // A button shown twice in a row is already in state 2. Saving that as the previous state would
    // make the fade start from the pressed look itself.
    if (button.interactionState != 2) button.previousInteractionState = button.interactionState;
    button.interactionState = 2;
    button.alpha = 0.0f;
  }
  Extra(static_cast<size_t>(index)).pressTimer = desc.wait_press_demo;
  Play(button.press_sound);
}

void CPressButtonsGame::Update(float dt) {
  SetHintButtonState(solved ? 0 : 4);
  if (GamePaused) return;
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  SetObjectCursor(HitTestObject(mouse, nullptr));
  effect_timer -= dt;
  // Whoever starts an effect sets the timer to kEffectSeconds, so this ends it two seconds later.
  if (effect_timer <= 0.0f) StopEffects(false);
  switch (play_state) {
    case 0:
      start_delay -= dt;
      if (start_delay <= 0.0f) play_state = 2;
      break;
    case 2:
      // After a wrong attempt the order is not shown again until that attempt's effect has died
      // out.
      if (user_emitter1 != -1 && gParticleEffectManager.IsAlive(user_emitter1)) break;
      if (desc.type_no_demo) {
        play_state = 1;
        break;
      }
      // The timer has run out when a demonstration begins, so the first button lights at once. The
      // others follow at wait_demo_step, and one more such wait passes after the last button
      // before the player's turn.
      demo_timer -= dt;
      if (demo_timer > 0.0f) break;
      if (demo_index < static_cast<int>(expected.size())) {
        demo_timer = desc.wait_demo_step;
        PressForShow(expected[static_cast<size_t>(demo_index)]);
        ++demo_index;
      } else {
        play_state = 1;
        demo_index = 0;
      }
      break;
    case 3: {
      if (desc.type_no_demo) {
        play_state = 1;
        break;
      }
      // The cover rises to 255 in phase 0 and falls to 0 in phase 1. At 500 units a second each
      // way takes about 0.51 seconds; then the order is shown again.
      const float target = flash_phase == 0 ? 255.0f : 0.0f;
      ApproachScalarDt(&mask_alpha, &target, kCoverSpeed, &dt);
      if (flash_phase == 0 && mask_alpha >= 255.0f) {
        flash_phase = 1;
      } else if (flash_phase == 1 && mask_alpha <= 0.0f) {
        flash_phase = 0;
        play_state = 2;
      }
      break;
    }
    default:
      break;
  }
  CTemplateMiniGame::Update(dt);
}

bool CPressButtonsGame::CheckSolved() {
  // Only a full-length attempt can match. A match also sets solved, so this is more than a query.
  if (pressed.size() < expected.size()) return false;
  for (size_t i = 0; i < expected.size(); ++i)
    if (pressed[i] != expected[i]) return false;
  solved = true;
  return true;
}

void CPressButtonsGame::OnObjectPressed(int index) {
  pressed.push_back(index);
  // The list keeps the latest presses: with 1, 2 expected, the presses 3, 1, 2 leave 1, 2 and
  // match. When the order is demonstrated, a full wrong list is emptied below instead.
  if (pressed.size() > expected.size()) pressed.erase(pressed.begin());
  if (CheckSolved()) {
    StopEffects(true);
    if (user_emitter2 != -1) gParticleEffectManager.Start(user_emitter2);
    effect_timer = kEffectSeconds;
  } else if (pressed.size() == expected.size() && !desc.type_no_demo) {
    // A running effect is ended at once, so that the one for this attempt starts alone.
    StopEffects(true);
    pressed.clear();
    // State 3 also shuts off the input, so no press counts during the flash or the new
    // demonstration.
    play_state = 3;
    flash_phase = 0;
    demo_index = 0;
    if (index >= 0 && static_cast<size_t>(index) < Objects().size()) {
      TSpriteStates& button = Objects()[static_cast<size_t>(index)];
      if (!button.statesErrorImages.empty()) {
        // The error look fades into the normal one.
        button.previousInteractionState = 6;
        button.alpha = 0.0f;
        button.interactionState = 0;
      }
    }
    if (user_emitter1 != -1) gParticleEffectManager.Start(user_emitter1);
    effect_timer = kEffectSeconds;
  }
  // The press sounds whether the attempt was right, wrong or still unfinished.
  if (index >= 0 && static_cast<size_t>(index) < Objects().size())
    Play(Objects()[static_cast<size_t>(index)].press_sound);
}

void CPressButtonsGame::Render() {
  CFieldMiniGame::Render();
  CTemplateMiniGame::Render();
  const engVector at = desc.Puzzle.field_data.position + desc.user_particle_fx_delta;
  const int cap = static_cast<int>(GameFadeAlpha < 0.0f ? 0.0f : (GameFadeAlpha > 255.0f ? 255.0f : GameFadeAlpha));
  for (const int emitter : {user_emitter1, user_emitter2}) {
    if (emitter == -1) continue;
    // The emitters are tied to the field's position plus the description's offset, and are placed
    // each frame before drawing.
    gParticleEffectManager.Move(emitter, at, false);
    gParticleEffectManager.Render(emitter, &cap, false);
  }
}
