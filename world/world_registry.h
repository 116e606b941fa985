// The one registry of the world objects of the scenes being played. A game
// mode asks it for a scene field and makes its objects there; the registry
// advances them every frame, draws a game's objects by layer, finds the
// object under the pointer and takes objects out of play and deletes them in
// order. It also owns the object descriptions, the resource scripts of the
// objects and the table of objects waiting for object events.
//
// Walks over objects run over snapshots: an object deleted while a walk is
// under way is never touched. Every set keeps the order in which its objects
// were made. Main thread only.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "schema/common_records.h"
#include "schema/global_object_records.h"
#include "schema/scene_registry.h"
#include "world/object_events.h"
#include "world/world_object_set.h"

class CBaseGame;
class CEngResourceManager;
class CEngSprite;
class CWorldObject;
struct THidingObjectDesc;
struct TWorldField;

// Writes a line to the engine log (nothing without an engine).
void LogWorldProblem(const std::string& line);

// One scene field: an area of the scene that belongs to one game.
struct SceneField {
  TRECT rect;
  int number = 0;
  WorldObjectSet objects;  // owned by the registry
  CBaseGame* owner = nullptr;
};

class CWorldObjectRegistry final : public ISceneRegistry {
 public:
  // The list files and resource scripts of the instruments and global
  // objects.
  static constexpr const char* kInstrumentsList = "Data/Scripts/Objects/Instruments.xml";
  static constexpr const char* kInstrumentsScript = "Data/Scripts/Objects/Instruments.res";
  static constexpr const char* kGlobalObjectsList = "Data/Scripts/Objects/global_objects.xml";

  CWorldObjectRegistry();
  ~CWorldObjectRegistry() override;
  CWorldObjectRegistry(const CWorldObjectRegistry&) = delete;
  CWorldObjectRegistry& operator=(const CWorldObjectRegistry&) = delete;

  // ---- Scene fields ----
  SceneField* AddField(const TWorldField& source, CBaseGame* owner, int* number);
  // The lowest-numbered field (of the game, when given) containing the point,
  // edges included; null when none does.
  SceneField* FindFieldAtPoint(float x, float y, CBaseGame* game);
  SceneField* FindField(int number);
  SceneField* GetLastField();
  bool IsInLastField(const CWorldObject* object) const;
  void ForgetFieldEmitters(CBaseGame* game);
  // Deletes the game's fields and their objects; nothing for a game of a
  // scene hand-over.
  void DeleteGameObjects(CBaseGame* game);
  void DeleteAllObjects();

  // ---- Objects ----
  CWorldObject* CreateObject(const char* name, int kind, SceneField* field, int layer, bool loop);
  CWorldObject* CreateSpriteObjectAt(const std::string* name, float x, float y, CBaseGame* game);
  void DrawOnTopThisFrame(CWorldObject* object);
  CWorldObject* FindPlacedObject(const CWorldObject* object) const;
  bool IsObjectPlaced(const CWorldObject* object) const { return FindPlacedObject(object) != nullptr; }
  // Whether the object lay in a field at the end of the last update.
  bool IsLiveObject(const CWorldObject* object) const;
  void DeleteObject(CWorldObject** object);
  void DetachObject(CWorldObject* object);
  void RemoveObject(CWorldObject* object, bool immediate);
  void ScheduleDelete(CWorldObject* object);
  void QueueCollectedObjects(const std::map<std::string, std::set<std::string>>& lists);
  void DeleteSecretObjects();

  // ---- Lookups ----
  CWorldObject* FindObjectByType(const std::string& type, CBaseGame* game);
  bool CollectObjectsByType(const std::string& type, std::vector<CWorldObject*>* out, CBaseGame* game);
  bool CollectObjectsByName(const std::string& name, std::vector<CWorldObject*>* out, CBaseGame* game);
  bool CollectObjectsByDesc(const THidingObjectDesc* description, std::vector<CWorldObject*>* out);
  CWorldObject* FindObjectBySecretMutex(int id);
  CWorldObject* FindObjectByReceiverMutex(int id);
  void CollectObjectsByHideMutex(int id, WorldObjectSet* out);
  void CollectSecretObjects(WorldObjectSet* out);
  const TGlobalObject* FindGlobalObjectOfPart(const CWorldObject* object) const;

  // ---- Per frame ----
  void UpdateObjects(float dt);
  void RenderGameObjects(CBaseGame* game, const int* alphaLimit);
  CWorldObject* FindObjectAtPoint(float x, float y, CBaseGame* game, bool preferTriggers);

  // ---- Descriptions, sprites and global objects ----
  void LoadGlobalObjects();
  void LoadMapObjects(const char* listPath, const char* scriptPath);
  void Clear();
  THidingObjectDesc* FindDescByName(const char* name) const;
  THidingObjectDesc* FindDescByType(const char* type) const;
  CEngSprite* GetSprite(const char* name) const;
  CEngSprite* GetInstrumentSprite(const char* name) const;
  // The location's object resources ("Objects.res"), or null.
  CEngResourceManager* MapResources() const { return mapResources.get(); }
  // Every description read, of both sets, displaced ones included.
  std::vector<THidingObjectDesc*> AllDescriptions() const;
  bool LoadGlobalObjectList(const char* path);
  bool LoadDescriptionList(const char* path, bool global);
  void LoadDescriptions(const std::vector<std::string>& paths, bool global);
  bool ReadDescriptionFile(const char* path, THidingObjectDesc* record);

  // ---- Object events ----
  void SubscribeObjectEvent(const std::string& event, const std::string& parameters, CWorldObject* object);
  void FireObjectEvent(int kind, const std::string& first, const std::string& second);
  void FireObjectEventNumber(int kind, const std::string& first, int number);
  void UnsubscribeObject(CWorldObject* object);

  // ---- ISceneRegistry ----
  int AddField(const TWorldField& record, CBaseGame* owner) override;
  // False when either game is null or `from` owns no field (the incoming
  // game then builds its own scene).
  bool ChangeFieldOwner(CBaseGame* from, CBaseGame* to) override;
  ISceneObject* CreateObject(const char* name, int kind, int field, int layer, bool loop) override;
  std::vector<SceneFieldInfo> GetSceneFields() const override;
  void SetHandover(const SceneHandover& handover) override;
  SceneHandover GetHandover() const override;

  // ---- Object bookkeeping (the objects call these) ----
  // A new object: its creation serial.
  uint64_t NoteObjectMade(CWorldObject* object);
  // An object being deleted: it leaves every set, its event subscriptions
  // and its emitter entry. The live set keeps it until the next update.
  void ForgetObject(CWorldObject* object);
  // Whether the object made with that serial still exists.
  bool IsObjectAlive(const CWorldObject* object, uint64_t serial) const;

  // Deletes every object and description and empties every member.
  void Reset();

  const std::map<int, SceneField>& Fields() const { return fields; }
  const std::vector<TGlobalObject>& GlobalObjects() const { return globalObjects; }
  const std::map<std::string, std::string>& GlobalObjectOfPart() const { return globalObjectOfPart; }
  const std::vector<THidingObjectDesc*>& LastLoadedDescs() const { return lastLoadedDescs; }
  const std::map<std::string, THidingObjectDesc*>& MapDescsByName() const { return mapDescsByName; }
  const std::map<std::string, THidingObjectDesc*>& GlobalDescsByName() const { return globalDescsByName; }
  const CObjectEventTable& EventSubscriptions() const { return eventSubscriptions; }
  const WorldObjectSet& RemovingObjects() const { return removingObjects; }
  bool showHiddenObjects = false;

 private:
  friend class WorldRegistryTestAccess;

  struct Snapshot {
    CWorldObject* object;
    uint64_t serial;
  };
  std::vector<Snapshot> SnapshotOf(const WorldObjectSet& set) const;
  std::vector<Snapshot> SnapshotOfFields(CBaseGame* game) const;
  SceneField* FieldOf(const CWorldObject* object);
  void TakeOutOfField(CWorldObject* object);
  void PlaceInField(CWorldObject* object, SceneField* field);
  // Deletes an object the registry holds.
  void Destroy(CWorldObject* object);
  // Every placed object, fields in ascending number.
  std::vector<CWorldObject*> PlacedObjects(CBaseGame* game) const;
  // Frees the descriptions of the map set, those displaced included.
  void ReleaseMapDescs();
  void ReleaseGlobalDescs();

  WorldObjectSet drawLastObjects;
  std::map<std::string, THidingObjectDesc*> mapDescsByName;
  std::map<std::string, THidingObjectDesc*> mapDescsByType;
  std::map<std::string, THidingObjectDesc*> globalDescsByName;
  std::vector<THidingObjectDesc*> lastLoadedDescs;
  std::unique_ptr<CEngResourceManager> instrumentResources;
  std::map<int, SceneField> fields;
  WorldObjectSet deletionQueue;
  WorldObjectSet deleteIfPlaced;
  WorldObjectSet removingObjects;
  std::vector<TGlobalObject> globalObjects;
  std::map<std::string, std::string> globalObjectOfPart;
  std::unordered_set<const CWorldObject*> liveObjects;
  int fieldCounter = 0;
  CObjectEventTable eventSubscriptions;
  std::unique_ptr<CEngResourceManager> mapResources;
  std::string currentMapObjectsPath;

  // Every description read for each set, filed or displaced: the registry
  // frees them all.
  std::vector<std::unique_ptr<THidingObjectDesc>> mapDescStore;
  std::vector<std::unique_ptr<THidingObjectDesc>> globalDescStore;
  // The objects that exist now, with their serials.
  std::unordered_map<const CWorldObject*, uint64_t> existing;
  uint64_t nextSerial = 1;
};

// The one registry.
extern CWorldObjectRegistry& gWorldObjectRegistry;

// The close-up frame open on top of the play page; false when none is.
struct TOpenCloseUp;
bool GetOpenSubSubLocationDialog(TOpenCloseUp* closeUp);
