// The process-wide state of the scene objects, shared by the registry, the
// objects and the game modes. Its fields are put back by the game context's
// reset (services/game_context.h), together with the registry's contents and
// the installed play and dialog services. Main thread only.
#pragma once

#include <map>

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
};

TWorldContext& WorldContext();

extern std::map<CWorldObject*, int>& ObjectEmitterMap;
extern CBaseGame*& HandoverSourceGame;
extern CBaseGame*& HandoverTargetGame;
extern CWorldObject*& DraggedObject;
extern bool& UseWindowFadeAlpha;
