// The palette flowers: the stages, the palette's colour, the presses and
// the saved stage.
#include "puzzles/palette_flower.h"

#include <utility>
#include <vector>

#include "gui/gui_manager.h"
#include "gui/palette.h"
#include "media/particle_effects.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"

namespace {

constexpr int kPlayPage = 2;

void StopBoth(int a, int b) {
  for (const int emitter : {a, b})
    if (emitter != -1) gParticleEffectManager.Stop(emitter, true);
}

}  // namespace

bool CPaletteFlower::Init() {
  InitField();
  if (!restored) RefreshStageStates(-1);
  return true;
}

bool CPaletteFlower::CanPressObject(TSpriteStates* object) {
  if (!object) return false;
  CGuiManager* gui = LiveGuiManager();
  auto* palette = gui ? dynamic_cast<CXPalette*>(gui->FindControl(kPlayPage, "main_palette")) : nullptr;
  if (!palette) return false;
  std::pair<int, int> selection{-1, -1};
  palette->GetSelection(&selection);
  return object->brush == selection.first && object->paint == selection.second;
}

void CPaletteFlower::RefreshStageStates(int skip) {
  expected.clear();
  for (size_t i = 0; i < Objects().size(); ++i) {
    if (static_cast<int>(i) == skip) continue;
    TSpriteStates& object = Objects()[i];
    object.interactionState = object.mutex == stage ? 0 : PressedLook(object);
    // The template's press lets a pressed object go at its next frame and
    // counts it: a later stage's flower is held down until its turn.
    Extra(i).pressTimer = object.interactionState == 2 ? kHeldDown : 0.0f;
    if (object.mutex == stage) expected.push_back(static_cast<int>(i));
  }
}

bool CPaletteFlower::CheckSolved() {
  // The template judges the game every frame: once solved the stage stays
  // where the game ended, so a missing stage number is not walked past.
  if (solved) return true;
  if (pressed.size() < expected.size()) return false;
  for (size_t i = 0; i < pressed.size(); ++i)
    if (pressed[i] != expected[i]) return false;
  ++stage;
  solved = true;
  pressed.clear();
  RefreshStageStates(-1);
  for (const TSpriteStates& object : Objects())
    if (object.mutex == stage) solved = false;
  return true;
}

void CPaletteFlower::OnObjectPressed(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Objects().size()) return;
  pressed.push_back(index);
  if (pressed.size() > expected.size()) pressed.erase(pressed.begin());
  if (CheckSolved()) {
    StopBoth(user_emitter1, user_emitter2);
    if (user_emitter2 != -1) gParticleEffectManager.Start(user_emitter2);
    effect_timer = kEffectSeconds;
  } else if (pressed.size() >= expected.size() && !desc.type_no_demo) {
    StopBoth(user_emitter1, user_emitter2);
    pressed.clear();
    play_state = 3;
    flash_phase = 0;
    demo_index = 0;
    if (user_emitter1 != -1) gParticleEffectManager.Start(user_emitter1);
    effect_timer = kEffectSeconds;
  }
  TSpriteStates& object = Objects()[static_cast<size_t>(index)];
  if (!pressed.empty()) {
    object.interactionState = PressedLook(object);
    const size_t last = pressed.size() - 1;
    if (last >= expected.size() || pressed[last] != expected[last]) {
      // A wrong flower: the stage starts again without it.
      for (TSpriteStates& each : Objects())
        if (each.mutex == stage) each.interactionState = 0;
      object.interactionState = PressedLook(object);
      pressed.clear();
      RefreshStageStates(index);
    }
  }
  puzzle_input::PlayNamed(object.press_sound);
}

std::string CPaletteFlower::SaveState() {
  TSerializePaletteFlower record;
  for (size_t i = 0; i < Objects().size(); ++i)
    if (Objects()[i].mutex == stage && Objects()[i].interactionState == 3)
      record.disabled.int_array.push_back(static_cast<int>(i));
  record.current = stage;
  return WriteMiniGameState(record);
}

bool CPaletteFlower::LoadState(const char* text) {
  TSerializePaletteFlower record;
  if (!text || !ReadMiniGameState(text, &record)) return false;
  stage = record.current;
  RefreshStageStates(-1);
  // The flowers done before the save stay done and are no longer
  // expected: they cannot be pressed again, so the stage goes on with the
  // rest.
  for (const int index : record.disabled.int_array) {
    if (index < 0 || static_cast<size_t>(index) >= Objects().size()) continue;
    Objects()[static_cast<size_t>(index)].interactionState = 3;
    std::erase(expected, index);
  }
  restored = true;
  return true;
}
