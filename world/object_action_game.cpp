// The object-action game's frame, solved test and drawing.
#include "world/object_action_game.h"

#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/play_services.h"
#include "world/world_context.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

// Mini-window games whose running sprite swap does not hold this game back.
constexpr int kSwapExemptTypes[] = {19, 28};

constexpr int kPlayPage = 2;

}  // namespace

bool CObjectActionGame::Init() {
  CFindObject::Init();
  return true;
}

void CObjectActionGame::OfferCloseButton(bool hideSkip) {
  CGuiManager* gui = LiveGuiManager();
  if (!gui) return;
  if (CBaseGui* close = gui->FindControl(kPlayPage, "CloseMiniWindowBtn")) {
    close->SetVisible(true);
    close->SetEnabled(true);
  }
  if (!hideSkip) return;
  if (CBaseGui* skip = gui->FindControl(kPlayPage, "SkipMiniWindowBtn")) {
    skip->SetEnabled(false);
    skip->SetVisible(false);
  }
}

// Goes through every field of the registry and keeps those this game owns. A game without fields
// or described objects counts as final. With three states the last index is 2, so an object at 1
// makes the answer false.
bool CObjectActionGame::AllObjectsInFinalState() {
  for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
    if (field.owner != this) continue;
    for (CWorldObject* object : field.objects) {
      const THidingObjectDesc* description = object->desc;
      if (!description) continue;
      // Signed: a description without states never leaves an object short.
      const int last = static_cast<int>(description->states.size()) - 1;
      if (object->stateIndex < last) return false;
    }
  }
  return true;
}

void CObjectActionGame::Update(float dt) {
  // An open modal dialog stops the whole step, so objectsSolved keeps its last value meanwhile.
  if (!ModalDialogList.empty()) return;
  CFindObject::Update(dt);
  const bool allFinal = AllObjectsInFinalState();
  if (rightMenu) {
    if (CBaseGui* place = rightMenu->FindChild("place_desc")) place->SetVisible(true);
  }
  if (AnyObjectSwapping() && MiniWindowGame) {
    const TGame* shown = MiniWindowGame->desc;
    bool exempt = false;
    if (shown)
      for (int type : kSwapExemptTypes) exempt = exempt || shown->game_type == type;
    // Cleared before objectsSolved is computed, so a swap under a mini-window game of another type
    // holds back the solved state in this same frame. A mini-window game without a description is
    // not exempt.
    if (!exempt) solved = 0;
  }
  objectsSolved = allFinal && solved ? 1 : 0;
  OfferCloseButton();
  if (solved && objectsSolved) RaiseMiniFlag();
}

void CObjectActionGame::Render() {
  CFindObject::Render();
  // Raised only around the drawing of this game's objects and lowered again, so that later drawing
  // does not pick it up. The objects are drawn here because RendersWorldObjects answers false.
  UseWindowFadeAlpha = true;
  if (PlayServices().GetGameState(GetGameNumber()) != 1) gWorldObjectRegistry.RenderGameObjects(this, nullptr);
  UseWindowFadeAlpha = false;
}

// The hidden-object goal is not even asked for while an object is short of its last state.
bool CObjectActionGame::IsGoalReached() { return AllObjectsInFinalState() && CFindObject::IsGoalReached(); }
