// The clock: hands dragged from hour to hour.
#include "minigames/clock_hands.h"

#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/gui_manager.h"
#include "minigames/puzzle_saves.h"
#include "schema/object_records.h"
#include "services/screen_layout.h"

namespace {

// Turns the pointer's angle around a centre into an hour from 1 to 12 and swaps which prepared
// picture of a hand is visible. Loading picks the starting pictures and the centre; Update then
// follows a grabbed hand and compares both hours with the target once the button goes up. The
// shown hours live in two places, the sector numbers and the objects' visible flags, and a drag
// writes both.
constexpr float kFullTurn = 6.2831855f;
constexpr float kHalfHour = 0.2617994f;  // 15 degrees
constexpr float kHour = 0.5235988f;

}  // namespace

bool CClock::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  dragged_hand = nullptr;
  dragging = false;
  drag_kind = -1;
  drag_sector = 0;
  if (desc.points.empty()) {
    if (loaded)
      if (ENG* eng = GetEngine()) eng->System_Log("Clock: the description has no \"points\"; no hand is shown");
    short_sector = long_sector = 0;
  } else {
    short_sector = static_cast<int>(desc.points[0].x);
    long_sector = static_cast<int>(desc.points[0].y);
  }
  int shortCount = 0, longCount = 0;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex == 0) {
      // The n-th short picture stands for hour n, counted from 1, so a sector of 0 hides them all.
      // The last one's position becomes the centre.
      object.visible = ++shortCount == short_sector;
      centre = object.position;
    } else if (object.mutex == 1) {
      object.visible = ++longCount == long_sector;
    }
  }
  if (loaded && (shortCount != 12 || longCount != 12))
    if (ENG* eng = GetEngine())
      eng->System_Log("Clock: %d short and %d long hand pictures; each hand needs twelve", shortCount, longCount);
  return loaded;
}

std::string CClock::SaveState() { return SaveObjectPositions(*this); }

bool CClock::LoadState(const char* text) { return LoadObjectPositions(*this, text); }

int CClock::SectorAt(const engVector& point) const {
  float a = std::atan2(point.y - centre.y, point.x - centre.x);
  if (a < 0.0f) a += kFullTurn;
  if (a > kFullTurn - kHalfHour || (a >= 0.0f && a < kHalfHour)) return 3;
  // Adding half an hour's angle centres each hour on its mark. Straight down, 1.571, gives 3.5,
  // cut to 3, so hour 6; 5.236 gives 3 + 10 = 13, which wraps to 1.
  int s = 3 + static_cast<int>((a + kHalfHour) / kHour);
  if (s > 12) s -= 12;
  return s;
}

TSpriteStates* CClock::HandAt(const engVector& point) {
  for (TSpriteStates& object : Objects())
    if (object.visible && HitTestObject(point, &object)) return &object;
  return nullptr;
}

TSpriteStates* CClock::ShowHand(int kind, int n) {
  int count = 0;
  for (TSpriteStates& object : Objects()) {
    // The kind is tested first, so only this hand's pictures advance the count.
    if (object.mutex != kind || ++count != n) continue;
    object.visible = true;
    return &object;
  }
  return nullptr;
}

bool CClock::CheckTime() const {
  if (desc.points.size() < 2) return false;
  return short_sector == static_cast<int>(desc.points[1].x) && long_sector == static_cast<int>(desc.points[1].y);
}

void CClock::Update(float dt) {
  if (!ModalDialogList.empty()) return;
  CTemplateMiniGame::Update(dt);
  GetGameMousePos(&mouse_pos.x, &mouse_pos.y);
  SetObjectCursor(HandAt(mouse_pos));
  ENG* eng = GetEngine();
  if (!eng) return;
  if (dragging) {
    const int s = SectorAt(mouse_pos);
    if (drag_kind != 0)
      long_sector = s;
    else
      short_sector = s;
    if (s != drag_sector) {
      // Hiding comes before showing because both can be the same object: a hand drawn for 3 may be
      // grabbed at a point in sector 4 and then moved to 3.
      if (dragged_hand) dragged_hand->visible = false;
      dragged_hand = ShowHand(drag_kind, s);
      drag_sector = s;
    }
    if (eng->Input_KeyUp(ENG_MOUSE_LEFT)) {
      dragging = false;
      dragged_hand = nullptr;
      drag_kind = -1;
      drag_sector = 0;
      // Checked after the sector update above, so the hour under the pointer at the release
      // counts.
      solved = CheckTime();
    }
  } else if (eng->Input_GetKeyState(ENG_MOUSE_LEFT)) {
    dragged_hand = HandAt(mouse_pos);
    if (dragged_hand) {
      drag_sector = SectorAt(mouse_pos);
      dragging = true;
      drag_kind = dragged_hand->mutex;
    }
  }
}
