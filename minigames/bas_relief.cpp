// The bas-relief: groups turned in eighths by clicks.
#include "minigames/bas_relief.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/gui_manager.h"
#include "minigames/puzzle_saves.h"
#include "schema/object_records.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"

// Turns groups of elements by eighths on a click and checks them against target angles. Loading
// sets each angle in radians from its starting degrees; Update finds the clicked element and turns
// its group and any linked one; Render draws, then sets the solved flag, so a click counts from
// the next drawing.
bool CBasRelief::LoadDescription(const char* path) {
  const bool loaded = CTemplateMiniGame::LoadDescription(path);
  for (TSpriteStates& object : Objects())
    object.angle = static_cast<float>(object.first_angle) * 3.1415927f / 180.0f;
  return loaded;
}

std::string CBasRelief::SaveState() { return SaveObjectPositions(*this); }

bool CBasRelief::LoadState(const char* text) { return LoadObjectPositions(*this, text); }

int CBasRelief::Degrees(float angle) {
  // Both truncations lower the count: an eighth, 0.7853982, becomes 78 and then 44, not 45, so
  // targets must be given in this count.
  const int hundredths = static_cast<int>(angle * 100.0f);
  const int degrees = static_cast<int>(static_cast<float>(hundredths) * 1.8f / 3.14f);
  return degrees > 359 ? degrees - 360 : degrees;
}

bool CBasRelief::CheckAngles() {
  for (const TSpriteStates& object : Objects())
    if (Degrees(object.angle) != object.angles) return false;
  return true;
}

void CBasRelief::TurnGroup(int group) {
  if (group > static_cast<int>(Objects().size())) return;
  for (TSpriteStates& object : Objects()) {
    if (object.mutex != group) continue;
    if (object.rotate != 0.0f) {
      // Turning back from 0 wraps to about 5.498. The angle is kept below a full turn because
      // Degrees takes 360 off only once.
      object.angle -= kTurnStep;
      if (object.angle < 0.0f) object.angle += kFullTurn;
    } else {
      object.angle += kTurnStep;
    }
    if (object.angle >= kFullTurn) object.angle -= kFullTurn;
  }
}

void CBasRelief::Update(float dt) {
  if (!ModalDialogList.empty()) return;
  CTemplateMiniGame::Update(dt);
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  TSpriteStates* under = HitTestObject(mouse, nullptr);
  SetObjectCursor(under);
  ENG* eng = GetEngine();
  if (!eng || !eng->Input_KeyDown(ENG_MOUSE_LEFT) || clicked_object) return;
  clicked_object = under;
  if (clicked_object) {
    TurnGroup(clicked_object->mutex);
    // 0 means no link, so group 0 can't be a linked group. A link to the element's own group turns
    // it twice.
    if (clicked_object->need_state != 0) TurnGroup(clicked_object->need_state);
    if (!clicked_object->user_sound1.empty()) GetSoundManager().PlaySound(clicked_object->user_sound1.c_str(), false);
  }
  clicked_object = nullptr;
}

void CBasRelief::Render() {
  RenderTemplateOnly();
  solved = CheckAngles();
}
