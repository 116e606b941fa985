/*
 * Thin helpers between the puzzles and the engine, keeping no state of their own. The clock,
 * button, random and log helpers fetch the engine on each call and fall back to zero, false or
 * nothing without one. Puzzles time a wait by storing one clock reading and comparing it with a
 * later one.
 */
#include "minigames/template_puzzle_input.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/vector.h"
#include "gui/gui_manager.h"
#include "schema/sound_desc.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/base_game.h"

namespace puzzle_input {

uint32_t NowMs() {
  ENG* eng = GetEngine();
  const double seconds = eng ? eng->Timer_GetTime(0) : 0.0;
  return static_cast<uint32_t>(std::llround(seconds * 1000.0));
}

// Unsigned subtraction carries the wait across the 32-bit wrap: since 4294967290 and now 10 give
// 16 ms elapsed.
bool Waiting(uint32_t since, uint32_t waitMs) { return NowMs() - since < waitMs; }

bool LeftPressed() {
  ENG* eng = GetEngine();
  return eng && eng->Input_KeyDown(ENG_MOUSE_LEFT);
}

bool LeftReleased() {
  ENG* eng = GetEngine();
  return eng && eng->Input_KeyUp(ENG_MOUSE_LEFT);
}

bool LeftHeld() {
  ENG* eng = GetEngine();
  return eng && eng->Input_GetKeyState(ENG_MOUSE_LEFT);
}

bool ModalDialogOpen() { return !ModalDialogList.empty(); }

void PlayNamed(const std::string& name) {
  // The sound manager once start-up has installed it; a test's recorder
  // otherwise.
  if (name.empty()) return;
  if (ISceneSoundPlayer* player = GetSceneSoundPlayer()) player->PlaySound(name, false);
}

void PlayNamedUnlessPlaying(const std::string& name) {
  if (!name.empty() && !GetSoundManager().IsSoundPlaying(name.c_str())) PlayNamed(name);
}

engVector Mouse() {
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  return mouse;
}

void SelectCursor(int index) {
  if (CurrentGame) CurrentGame->gameCursorIndex = index;
  gCursorSet.Select(index);
}

int RandomBelow(int count) {
  ENG* eng = GetEngine();
  if (!eng || count <= 1) return 0;
  const int pick = eng->Random_Int(0, count - 1);
  // A pick outside the range becomes 0, so the result can index a list of count entries.
  return pick < 0 || pick >= count ? 0 : pick;
}

void PinPointer(const engVector& at) {
  float x = at.x, y = at.y;
  SetGameMousePos(&x, &y);
}

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

}  // namespace puzzle_input
