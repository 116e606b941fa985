// The process-wide state of the scene objects, shared by the registry, the
// objects and the game modes. Its fields are put back by the game context's
// reset (services/game_context.h), together with the registry's contents and
// the installed play and dialog services. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

class CBaseGame;
class CWorldObject;

struct TWorldContext {
  // The particle emitter attached to an object, by object.
  std::map<CWorldObject*, int> objectEmitterMap;
  // The games of a scene hand-over: the outgoing and the incoming one, set
  // by the play controller while the objects pass from one to the other.
  CBaseGame* handoverSourceGame = nullptr;
  CBaseGame* handoverTargetGame = nullptr;
  // The object the player drags now; it is not drawn in its place.
  CWorldObject* draggedObject = nullptr;
  // Objects draw with the play controller's fade alpha instead of their own.
  bool useWindowFadeAlpha = false;
  // The type of the object found last; the find list empties it once shown.
  std::string lastFoundType;
  // The name of the last item that landed in the inventory as a new item.
  std::string lastInventoryItemAdded;
  // The game a hint's search of other sub-locations led to, -1 none.
  int hintRouteGame = -1;
  // The type of the inventory item carried on the pointer, empty when none.
  std::string heldItemType;
  // Set every frame by the frame callback, cleared by a handler that uses
  // the press.
  bool voidClickPending = false;
  // The false-click effect and where it plays.
  int falseClickEffect = -1;
  float falseClickEffectPos[2] = {0.0f, 0.0f};
  // The next hint shows without its arrow.
  bool hintWithoutArrow = false;
  // The type of the object pressed last, read by the play controller.
  std::string lastPressedObjectType;
  // What the tutorial's step conditions read: the type clicked, the type
  // dragged and the type dropped on its target last.
  std::string tutorialClickedType;
  std::string tutorialDragType;
  std::string tutorialDroppedType;
  // Who hears that an object is being deleted (the games that keep
  // pointers to objects); not owned.
  std::vector<class IObjectDeletionListener*> deletionListeners;

  bool operator==(const TWorldContext&) const = default;
};

// Told by the registry of every object being deleted; only the object's
// address is to be used then.
class IObjectDeletionListener {
 public:
  virtual ~IObjectDeletionListener() = default;
  virtual void OnObjectDeleted(CWorldObject* object) = 0;
};
void AddObjectDeletionListener(IObjectDeletionListener* listener);
void RemoveObjectDeletionListener(IObjectDeletionListener* listener);
// The registry's notice: every listener hears of the object.
void NotifyObjectDeleted(CWorldObject* object);

TWorldContext& WorldContext();

extern std::map<CWorldObject*, int>& ObjectEmitterMap;
extern CBaseGame*& HandoverSourceGame;
extern CBaseGame*& HandoverTargetGame;
extern CWorldObject*& DraggedObject;
extern bool& UseWindowFadeAlpha;
extern std::string& lastFoundType;
extern std::string& LastInventoryItemAdded;
extern int& HintRouteGame;
extern std::string& HeldItemType;
extern bool& VoidClickPending;
extern int& FalseClickEffect;
extern float (&FalseClickEffectPos)[2];
extern bool& HintWithoutArrow;
extern std::string& LastPressedObjectType;
extern std::string& TutorialClickedType;
extern std::string& TutorialDragType;
extern std::string& TutorialDroppedType;
