// What scene documents need of the world-object registry and its objects,
// declared here because the registry lives in a higher folder. The registry
// implements it and installs itself with SetSceneRegistry at start-up; until
// then there is none, and scene documents neither create nor collect
// anything.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/call_site.h"
#include "schema/common_records.h"

class CBaseGame;
struct TWorldField;

// The kinds of world object a scene document names by number.
enum WorldObjectKind : int {
  WORLD_OBJECT_SPRITE = 0,
  WORLD_OBJECT_ANIMATION = 1,
  WORLD_OBJECT_MATCH3 = 2,
  WORLD_OBJECT_MOVIE = 3,
};

// The games of a scene hand-over: while the play controller replaces one game
// by another whose scene objects are to stay, the outgoing game (source) and
// the incoming game (target). Both are null at all other times.
struct SceneHandover {
  CBaseGame* source = nullptr;
  CBaseGame* target = nullptr;
  bool Active() const { return source != nullptr && target != nullptr; }
};

// A world object's properties that scene documents set and read.
class ISceneObject {
 public:
  virtual ~ISceneObject() = default;

  virtual int GetKind() const = 0;  // WorldObjectKind
  // The "name" of the object's description; empty without one.
  virtual std::string GetDescName() const = 0;
  // Movie objects: the movie's name.
  virtual std::string GetMovieName() const = 0;

  virtual void SetPosition(float x, float y) = 0;
  virtual void GetPosition(float* x, float* y) const = 0;
  virtual void SetRotation(float rotation) = 0;
  virtual float GetRotation() const = 0;
  virtual void SetHidden(bool hidden) = 0;
  virtual bool IsHidden() const = 0;
  virtual void SetHideType(int type) = 0;
  virtual int GetHideType() const = 0;
  virtual void SetStartDelay(float delay) = 0;
  virtual float GetStartDelay() const = 0;
  virtual void SetDelayLeft(float delay) = 0;
  virtual float GetDelayLeft() const = 0;
  virtual void SetReceiverMutex(int id) = 0;
  virtual int GetReceiverMutex() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual bool IsActive() const = 0;
  virtual void SetCurrentState(int index) = 0;
  virtual int GetCurrentState() const = 0;
  virtual void StartLoopSound() = 0;
  virtual void SetCombiMutex(int id) = 0;
  virtual int GetCombiMutex() const = 0;
  virtual void SetSceneLayer(int layer) = 0;
  virtual int GetSceneLayer() const = 0;
  virtual void SetSubObject(int id) = 0;
  virtual int GetSubObject() const = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual bool GetLoop() const = 0;
  virtual void SetHideMutexSecret(int id) = 0;
  virtual int GetHideMutexSecret() const = 0;
  virtual void SetHideObjectMutex(int id) = 0;
  virtual int GetHideObjectMutex() const = 0;
  virtual void SetTimeSecretLast(float time) = 0;
  virtual float GetTimeSecretLast() const = 0;
  virtual void SetBonusScore(int score) = 0;
  virtual int GetBonusScore() const = 0;
  virtual void SetManualRender(bool manual) = 0;
  virtual bool GetManualRender() const = 0;
  virtual void SetClickType(int type) = 0;
  virtual int GetClickType() const = 0;
  virtual void SetInventoryObjectName(const std::string& name) = 0;
  virtual std::string GetInventoryObjectName() const = 0;
  // Makes the movie layers and texts of the states and registers the
  // current state's event.
  virtual void PrepareStates() = 0;
};

// One scene field as collecting sees it.
struct SceneFieldInfo {
  int number = 0;
  TRECT rect;
  CBaseGame* owner = nullptr;
  std::vector<ISceneObject*> objects;  // in the field's set order
};

class ISceneRegistry {
 public:
  virtual ~ISceneRegistry() = default;

  // Adds a field with the next number, the record's rectangle (its "index"
  // is not used), no objects and the owner; returns the new number.
  virtual int AddField(const TWorldField& record, CBaseGame* owner) = 0;
  // False when either game is null or `from` owns no field (the incoming
  // game then builds its scene from the document); otherwise the
  // lowest-numbered field of `from` passes to `to`, and the result is true.
  virtual bool ChangeFieldOwner(CBaseGame* from, CBaseGame* to) = 0;
  // A new object in the field, or null (unknown description for kinds 0 to
  // 2, a kind outside 0 to 3, an object that refuses its description).
  virtual ISceneObject* CreateObject(const char* name, int kind, int field, int layer,
                                     bool loop) = 0;
  // Every field, in ascending number.
  virtual std::vector<SceneFieldInfo> GetSceneFields() const = 0;
  // The hand-over in progress: the play controller sets it around the change
  // of games and clears it (a default SceneHandover) afterwards.
  virtual void SetHandover(const SceneHandover& handover) = 0;
  virtual SceneHandover GetHandover() const = 0;
};

// Installs the registry (null removes it; a second, different one is
// refused); the caller keeps ownership. The getter answers null while none
// is installed.
void SetSceneRegistry(ISceneRegistry* registry);
ISceneRegistry* GetSceneRegistry(TCallSite where = TCallSite::Here());
