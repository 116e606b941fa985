// The barn gate: held bars slide down, a wrong set of three slides back up.
#include "minigames/barn_gate.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/gui_manager.h"
#include "minigames/puzzle_saves.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/screen_layout.h"

// Runs a puzzle in which three bars are lowered and tested as a set. Loading collects the bars;
// Update starts a bar under the held mouse button, moves the one sinking, tests the set once three
// are down, then moves those rising. Restoring a record works each bar's state out from its
// object's position.
bool CBarnGate::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  // Filled once, in object order. Entry i of "points" belongs to bar i, not object i: if objects
  // 0, 2 and 5 are the bars, object 5 uses entry 2.
  if (bars.empty()) {
    for (size_t i = 0; i < Objects().size(); ++i)
      if (Objects()[i].mutex == 0) bars.push_back({i, BAR_UP});
    if (loaded && desc.points.size() != bars.size())
      if (ENG* eng = GetEngine())
        eng->System_Log("Barn gate: %d bars but %d \"points\"; the gate cannot be opened",
                        static_cast<int>(bars.size()), static_cast<int>(desc.points.size()));
  }
  return loaded;
}

bool CBarnGate::LoadFromRecord(TLocationProgress* record, bool inside) {
  const bool loaded = ForwardLoadFromRecord(record, inside);
  // A bar caught in mid-slide also counts as down and stays where it stopped.
  for (TBar& bar : bars) bar.state = IsAway(bar) ? BAR_DOWN : BAR_UP;
  return loaded;
}

std::string CBarnGate::SaveState() { return SaveObjectPositions(*this); }

bool CBarnGate::LoadState(const char* text) { return LoadObjectPositions(*this, text); }

bool CBarnGate::IsAway(const TBar& bar) {
  if (bar.object >= Objects().size()) return false;
  const engVector& at = Objects()[bar.object].position;
  const engVector& reference = Extra(bar.object).referencePosition;
  // Exact comparison works because a bar that has risen is set to the reference itself.
  return at.x != reference.x || at.y != reference.y;
}

bool CBarnGate::CheckBars() {
  if (bars.size() != desc.points.size()) return false;
  for (size_t i = 0; i < bars.size(); ++i)
    if (IsAway(bars[i]) != (static_cast<int>(desc.points[i].x) != 0)) return false;
  return true;
}

bool CBarnGate::IsAnyBarMoving() const {
  return std::any_of(bars.begin(), bars.end(),
                     [](const TBar& b) { return b.state == BAR_RISING || b.state == BAR_SINKING; });
}

int CBarnGate::CountBars(int state) const {
  return static_cast<int>(std::count_if(bars.begin(), bars.end(), [state](const TBar& b) { return b.state == state; }));
}

void CBarnGate::Update(float dt) {
  if (!ModalDialogList.empty()) return;
  CTemplateMiniGame::Update(dt);
  GetGameMousePos(&mouse_pos.x, &mouse_pos.y);
  TSpriteStates* under = HitTestObject(mouse_pos, nullptr);
  SetObjectCursor(under);
  const float step = kBarSpeed * dt;
  ENG* eng = GetEngine();
  // One bar starts at a time. With five bars the third is taken while 3 are up; then 2 are up and
  // a fourth is refused.
  if (under && eng && eng->Input_GetKeyState(ENG_MOUSE_LEFT) && !IsAnyBarMoving() && under->mutex == 0 &&
      CountBars(BAR_UP) > 2) {
    const size_t index = static_cast<size_t>(under - Objects().data());
    for (TBar& bar : bars)
      if (bar.object == index) {
        bar.state = BAR_SINKING;
        last_lowered = static_cast<int>(index);
      }
  }
  for (TBar& bar : bars) {
    if (bar.state != BAR_SINKING || bar.object >= Objects().size()) continue;
    TSpriteStates& object = Objects()[bar.object];
    // The step that would reach the drop is not taken: with a drop of 50 and steps of 2 the bar
    // stops at 48.
    if (object.position.y + step < Extra(bar.object).referencePosition.y + bar_drop)
      object.position.y += step;
    else
      bar.state = BAR_DOWN;
  }
  if (CountBars(BAR_DOWN) == 3 && !IsAnyBarMoving()) {
    if (CheckBars()) solved = true;
    // Runs for a right set too, but the return below then keeps the bars from moving. While
    // last_lowered is -1, all three go up.
    for (TBar& bar : bars)
      if (bar.state == BAR_DOWN && static_cast<int>(bar.object) != last_lowered) bar.state = BAR_RISING;
  }
  if (solved) return;
  for (TBar& bar : bars) {
    if (bar.state != BAR_RISING || bar.object >= Objects().size()) continue;
    TSpriteStates& object = Objects()[bar.object];
    const engVector& reference = Extra(bar.object).referencePosition;
    if (reference.y < object.position.y - step) {
      object.position.y -= step;
    } else {
      bar.state = BAR_UP;
      object.position = reference;
    }
  }
}
