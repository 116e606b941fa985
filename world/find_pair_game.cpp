// The pair-matching mini-game's frame, pairing and record.
#include "world/find_pair_game.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "gui/gui_manager.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "schema/scene_document.h"
#include "services/screen_layout.h"
#include "world/play_services.h"
#include "world/score_counter.h"
#include "world/world_object.h"
#include "world/world_registry.h"

// Plays a pair-matching game on the hidden-object scene. Each frame finds the object under the
// pointer, turns a fresh press into a first choice or a pairing attempt, then recounts what is
// left to set the solved flag. The hovered and the chosen object are shared by the frame, the
// pairing and the deletion notice, which clears them when an object goes.
CFindPairMiniGame::CFindPairMiniGame() { searchVariant = 0; }

bool CFindPairMiniGame::Init() {
  CFindObject::Init();
  return true;
}

int CFindPairMiniGame::CountUnmatched() const {
  int count = 0;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (const CWorldObject* object : field.objects)
      if (object->desc && !object->desc->decor) ++count;
  return count;
}

void CFindPairMiniGame::Update(float dt) {
  if (!ModalDialogList.empty()) return;
  // Clocks and prompts only: this game has no hidden-object frame.
  CBaseGame::Update(dt);
  float mx = 0.0f, my = 0.0f;
  GetGameMousePos(&mx, &my);
  const bool down = IsGameMouseButtonHeld();

  hoveredObject = FindObjectAt(mx, my, this);
  if (hoveredObject && hoveredObject->desc && hoveredObject->desc->decor)
    hoveredObject = nullptr;
  else if (hoveredObject)
    hoveredObject->showSilhouette = 1;

  // Only the change from up to down acts, so a button held over several frames chooses once. A
  // press on empty ground or decor drops the choice.
  if (down && !pairButtonWasDown) {
    if (!hoveredObject)
      selectedObject = nullptr;
    else if (!selectedObject)
      selectedObject = hoveredObject;
    else if (hoveredObject != selectedObject)
      TryPair(hoveredObject, selectedObject);
  }
  if (selectedObject) selectedObject->showSilhouette = 1;
  // Counted after the press is handled. A scene without any countable object is solved on its
  // first frame.
  solved = CountUnmatched() == 0 ? 1 : 0;
  pairButtonWasDown = down;
}

void CFindPairMiniGame::TryPair(CWorldObject* first, CWorldObject* second) {
  if (!first || !second || first == second) return;
  if (first->hideMutexSecret == second->hideMutexSecret) {
    gWorldObjectRegistry.RemoveObject(first, false);
    gWorldObjectRegistry.RemoveObject(second, false);
    gameScore += kPairScore;
    gScoreCounter.AddPoints(kPairScore, false);
  }
  // Reached after a mismatch too, so the next press starts a new pair.
  selectedObject = nullptr;
  hoveredObject = nullptr;
}

bool CFindPairMiniGame::SaveToRecord(TLocationProgress* record) {
  if (!record) return false;
  CFindObject::SaveToRecord(record);
  // Cleared last, whatever the base save wrote there; loading reads only sceneStateCopy.
  record->sceneState.clear();
  return true;
}

bool CFindPairMiniGame::LoadFromRecord(TLocationProgress* record, bool /*inside*/) {
  if (!record) return false;
  return LoadHOScene(record->sceneStateCopy.c_str(), this);
}

void CFindPairMiniGame::OnObjectDeleted(CWorldObject* object) {
  CFindObject::OnObjectDeleted(object);
  if (hoveredObject == object) hoveredObject = nullptr;
  if (selectedObject == object) selectedObject = nullptr;
}
