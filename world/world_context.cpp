/*
 * Holds the one instance of the world's shared state, its registry and score counter, and the
 * pointers to the installed play and dialog services. Other code reaches the state through
 * references bound to the fields, so a reset must refill these objects in place and never move
 * them. The reset function is registered with the game context during static initialisation.
 * Deletion notices pass from NotifyObjectDeleted to the listeners kept in the context.
 */
#include "world/world_context.h"
#include "engine/helpers/seam_list.h"

#include <memory>

#include "services/game_context.h"
#include "world/dialog_services.h"
#include "world/play_services.h"
#include "world/score_counter.h"
#include "world/world_registry.h"

namespace {

TWorldContext gContext;

// The registry and the score counter, the world's managers in the context.
struct TWorldManagers {
  // Members are built in this order and destroyed in reverse, so the counter outlives the
  // registry.
  CScoreCounter scoreCounter;
  CWorldObjectRegistry registry;
};
TWorldManagers gManagers;

IPlayServices gNeutralPlay;
IPlayServices* gPlay = nullptr;
IDialogServices gNeutralDialogs;
IDialogServices* gDialogs = nullptr;

void ResetWorldContext() {
  // The registry deletes its objects first, while the listeners still hear
  // it; then fresh parts take the same places, so the names keep referring
  // to them.
  gWorldObjectRegistry.Reset();
  // Assignment keeps the fields at their addresses. It also empties the listener list, so a
  // listener that lives on has to be added again.
  gContext = TWorldContext();
  std::destroy_at(&gManagers);
  std::construct_at(&gManagers);
  gPlay = nullptr;
  gDialogs = nullptr;
}

// The comma expression runs the registration and yields true; the constant exists only to trigger
// that call at start-up.
[[maybe_unused]] const bool kWorldContextRegistered = (AddGameContextReset(&ResetWorldContext), true);

}  // namespace

TWorldContext& WorldContext() { return gContext; }

CScoreCounter& gScoreCounter = gManagers.scoreCounter;
CWorldObjectRegistry& gWorldObjectRegistry = gManagers.registry;

// These are aliases, not copies: writing through a name and through WorldContext() changes the
// same field.
std::map<CWorldObject*, int>& ObjectEmitterMap = gContext.objectEmitterMap;
CBaseGame*& HandoverSourceGame = gContext.handoverSourceGame;
CBaseGame*& HandoverTargetGame = gContext.handoverTargetGame;
CWorldObject*& DraggedObject = gContext.draggedObject;
bool& UseWindowFadeAlpha = gContext.useWindowFadeAlpha;
std::string& lastFoundType = gContext.lastFoundType;
std::string& LastInventoryItemAdded = gContext.lastInventoryItemAdded;
int& HintRouteGame = gContext.hintRouteGame;
std::string& HeldItemType = gContext.heldItemType;
bool& VoidClickPending = gContext.voidClickPending;
int& FalseClickEffect = gContext.falseClickEffect;
// The parentheses make this a reference to an array of two floats; without them it would declare
// an array of references, which C++ forbids.
float (&FalseClickEffectPos)[2] = gContext.falseClickEffectPos;
bool& HintWithoutArrow = gContext.hintWithoutArrow;
std::string& LastPressedObjectType = gContext.lastPressedObjectType;
std::string& TutorialClickedType = gContext.tutorialClickedType;
std::string& TutorialDragType = gContext.tutorialDragType;
std::string& TutorialDroppedType = gContext.tutorialDroppedType;

// Adding a listener twice keeps one entry, so it hears each deletion once and a single removal is
// enough.
void AddObjectDeletionListener(IObjectDeletionListener* listener) {
  if (!listener) return;
  for (IObjectDeletionListener* known : gContext.deletionListeners)
    if (known == listener) return;
  gContext.deletionListeners.push_back(listener);
}

void RemoveObjectDeletionListener(IObjectDeletionListener* listener) {
  auto& list = gContext.deletionListeners;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == listener) {
      // Erasing invalidates the iterator, so the loop must end here.
      list.erase(it);
      return;
    }
}

void NotifyObjectDeleted(CWorldObject* object) {
  // A listener may go while it hears the notice: walk a copy, and skip the
  // ones that left meanwhile.
  const std::vector<IObjectDeletionListener*> listeners = gContext.deletionListeners;
  for (IObjectDeletionListener* listener : listeners) {
    bool still = false;
    // If A and B listen and A removes B on hearing the notice, the copy still holds B but the live
    // list does not, so B is skipped. Only addresses are compared, so a listener that was removed
    // and deleted is not touched.
    for (IObjectDeletionListener* known : gContext.deletionListeners) still = still || known == listener;
    if (still) listener->OnObjectDeleted(object);
  }
}

IPlayServices& PlayServices(TCallSite where) {
  return SeamAnswer(gPlay, gNeutralPlay, "IPlayServices", where);
}
void SetPlayServices(IPlayServices* services) {
  // A refused provider leaves both the pointer here and the profile's side unchanged.
  if (!AcceptProvider("IPlayServices", gPlay, services)) return;
  gPlay = services;
  // The profile is handed the same pointer, so the two have to be set together.
  SetProfilePlay(services);
}
IDialogServices& DialogServices(TCallSite where) {
  return SeamAnswer(gDialogs, gNeutralDialogs, "IDialogServices", where);
}
void SetDialogServices(IDialogServices* services) {
  if (!AcceptProvider("IDialogServices", gDialogs, services)) return;
  gDialogs = services;
  SetProfileRewards(services);
}

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IPlayServices", [] { return gPlay != nullptr; }) &&
    RegisterSeam("IDialogServices", [] { return gDialogs != nullptr; });

}  // namespace
