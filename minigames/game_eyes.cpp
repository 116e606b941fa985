// The eye switches: a click opens, the lists apply in the next update.
#include "minigames/game_eyes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/hint_button.h"
#include "minigames/puzzle_saves.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"

CGameEyes::~CGameEyes() { SetHintButtonState(0); }

// Callers subtract two of these values as unsigned numbers, so the difference stays right when the
// 32-bit count wraps. Without an engine the time is 0.
uint32_t CGameEyes::NowMs() {
  ENG* eng = GetEngine();
  const double seconds = eng ? eng->Timer_GetTime(0) : 0.0;
  return static_cast<uint32_t>(std::llround(seconds * 1000.0));
}

// A bar always starts another piece, so "3||5" gives 3, 0, 5 and "3|" gives 3, 0.
std::vector<int> CGameEyes::ParseIndices(const std::string& text) {
  std::vector<int> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    out.push_back(std::atoi(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start).c_str()));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

bool CGameEyes::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // The texts are parsed once here, into the runtime lists that Update reads after a click.
  for (TSpriteStates& o : Objects()) {
    Closes(o) = ParseIndices(o.drop_spt);
    Opens(o) = ParseIndices(o.neighbors);
  }
  input_start = NowMs();
  return loaded;
}

bool CGameEyes::AllOpen() {
  return std::all_of(Objects().begin(), Objects().end(), [](const TSpriteStates& o) { return o.spriteIndex == kOpen; });
}

void CGameEyes::Update(float /*dt*/) {
  if (!GamePaused) {
    // Returns before any input is read, and the hint button is not updated during the rest either.
    if (NowMs() - input_start < kInputDelayMs) return;
    ENG* eng = GetEngine();
    const bool pressed = eng && eng->Input_KeyDown(ENG_MOUSE_LEFT);
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    TSpriteStates* under = HitTestObject(mouse, nullptr);
    SetObjectCursor(under);
    const int count = static_cast<int>(Objects().size());
    switch (mode) {
      case kWaiting:
        // This reads the held button, not a new press, so the rest after each click is what keeps
        // a short press from counting twice.
        if (pressed && under && under->spriteIndex != kOpen) {
          SetObjectStateChecked(under, kOpen);
          clicked = under;
          mode = kApplying;
        }
        break;
      case kApplying:
        if (clicked) {
          // Closes first: an index in both lists ends open.
          for (const int i : Closes(*clicked))
            if (i >= 0 && i < count) SetObjectStateChecked(&Objects()[static_cast<size_t>(i)], kClosed);
          // The indices come from the description's text, so those outside the object list are
          // skipped.
          for (const int i : Opens(*clicked))
            if (i >= 0 && i < count) SetObjectStateChecked(&Objects()[static_cast<size_t>(i)], kOpen);
        }
        mode = kWaiting;
        clicked = nullptr;
        input_start = NowMs();
        // Must follow the change to kWaiting, which it overrides. As input_start was just reset,
        // solved is set only after one more rest.
        if (AllOpen()) mode = kSolved;
        break;
      case kSolved:
        solved = true;
        break;
      default:
        break;
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CGameEyes::Render() { RenderShownSprites(); }

std::string CGameEyes::SaveState() { return SaveShownStates(*this); }

bool CGameEyes::LoadState(const char* text) {
  TSerializeIntArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  // Extra saved states are ignored, and objects beyond the saved ones keep their current state.
  const size_t n = std::min(Objects().size(), record.int_array.size());
  for (size_t i = 0; i < n; ++i) SetObjectStateChecked(&Objects()[i], record.int_array[i]);
  return true;
}
