// The doll: parts clicked through their pictures.
#include "minigames/doll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/draw_helpers.h"
#include "gui/hint_button.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"

// A part's only state is the index of its shown picture. LoadDescription sets it to "first_state",
// LoadState may then replace it from a save, and a click in Update moves it on by one and compares
// all the parts with their "need_state". Render draws whatever picture the index names.
CDoll::~CDoll() { SetHintButtonState(0); }

// Rounds the engine's seconds to whole milliseconds; without an engine the clock reads 0.
uint32_t CDoll::NowMs() {
  ENG* eng = GetEngine();
  const double seconds = eng ? eng->Timer_GetTime(0) : 0.0;
  return static_cast<uint32_t>(std::llround(seconds * 1000.0));
}

bool CDoll::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  if (loaded)
    for (TSpriteStates& object : Objects())
      if (object.mutex != 0) object.currentState = object.first_state;
  input_start = NowMs();
  return loaded;
}

bool CDoll::AllPartsInPlace() {
  // Objects with "mutex" 0 are decoration and pass whatever they show, so a doll without parts
  // counts as in place.
  return std::all_of(Objects().begin(), Objects().end(),
                     [](const TSpriteStates& o) { return o.mutex == 0 || o.currentState == o.need_state; });
}

void CDoll::Update(float /*dt*/) {
  if (!GamePaused) {
    // The unsigned difference stays right when the millisecond counter wraps. With a start at
    // 1000, clicks count from 1700 on.
    if (NowMs() - input_start < kInputDelayMs) return;
    engVector mouse;
    GetGameMousePos(&mouse.x, &mouse.y);
    TSpriteStates* part = FindObjectAt(mouse);
    SetObjectCursor(part);
    ENG* eng = GetEngine();
    if (part && eng && eng->Input_KeyDown(ENG_MOUSE_LEFT)) {
      const int count = static_cast<int>(part->statesImages.size());
      // Wraps after the last picture: with three, 0, 1, 2 and then 0 again. The count test avoids
      // a modulo by zero for a part without pictures.
      part->currentState = count > 0 ? (part->currentState + 1) % count : 0;
      solved = AllPartsInPlace();
    }
  }
  SetHintButtonState(solved ? 0 : 4);
}

void CDoll::Render() {
  const uint32_t colour = FadeColour();
  for (TSpriteStates& object : Objects()) {
    // The range test guards the indexing below; an object without pictures is skipped here too.
    if (!object.visible || object.currentState < 0 ||
        static_cast<size_t>(object.currentState) >= object.statesImages.size())
      continue;
    RenderSprite(object.statesImages[static_cast<size_t>(object.currentState)], game_origin.x + object.position.x,
                 game_origin.y + object.position.y, object.angle, 1.0f, 1.0f, &colour);
  }
}

std::string CDoll::SaveState() {
  TSerializeIntArray record;
  // Objects with "mutex" 0 are written as well, so that an entry's place in the array equals the
  // object's index, which LoadState relies on.
  for (const TSpriteStates& object : Objects()) record.int_array.push_back(object.currentState);
  return WriteMiniGameState(record);
}

bool CDoll::LoadState(const char* text) {
  TSerializeIntArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  // When the save and the description differ in length, only the common front is restored and the
  // remaining parts keep their pictures.
  const size_t n = std::min(Objects().size(), record.int_array.size());
  for (size_t i = 0; i < n; ++i) {
    TSpriteStates& object = Objects()[i];
    // With three pictures 0 to 2 are accepted; an object without pictures accepts any index that
    // is not negative, as there is none to draw.
    const int state = record.int_array[i];
    // A picture the part does not have would leave it undrawn for good.
    if (state < 0 || (state >= static_cast<int>(object.statesImages.size()) && !object.statesImages.empty())) {
      if (ENG* eng = GetEngine())
        eng->System_Log("Doll: saved picture %d of part %d is out of range; the part keeps picture %d", state,
                        static_cast<int>(i), object.currentState);
      continue;
    }
    object.currentState = state;
  }
  return true;
}
