/*
 * Keeps the world objects of the running games in numbered scene fields and carries them from
 * creation through update, drawing and pointer tests to deletion. An object starts in one field;
 * removal moves it to the removing set or the deletion queue, and UpdateObjects empties that queue
 * once a frame. The map of existing objects ties each address to a creation serial. Walks that may
 * run object code copy address and serial first and check the pair again before touching the
 * object. Drawing and pointer tests sort objects into the same layer buckets, one from the bottom
 * up and the other from the top down.
 */
#include "world/world_registry.h"

#include <algorithm>

#include "engine/core/eng.h"
#include "engine/helpers/screen_transform.h"
#include "engine/helpers/text_format.h"
#include "engine/resources/resource_manager.h"
#include "schema/object_records.h"
#include "schema/scene_records.h"
#include "world/base_game.h"
#include "world/dialog_services.h"
#include "world/play_services.h"
#include "world/world_context.h"
#include "world/world_object.h"
#include "world/anim_world_object.h"
#include "world/match3_world_object.h"
#include "world/movie_world_object.h"


// The line goes through "%s", so a percent sign in an object name is printed and not read as a
// format.
void LogWorldProblem(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

bool GetOpenSubSubLocationDialog(TOpenCloseUp* closeUp) {
  if (!closeUp) return false;
  return DialogServices().GetOpenCloseUp(closeUp);
}

CWorldObjectRegistry::CWorldObjectRegistry() = default;

// At exit only the registry's own containers go.
CWorldObjectRegistry::~CWorldObjectRegistry() {
  // The sets hold plain pointers, so clearing them deletes no object; Reset is the call that does.
  for (auto& [number, field] : fields) field.objects.clear();
  drawLastObjects.clear();
  deletionQueue.clear();
  deleteIfPlaced.clear();
  removingObjects.clear();
  eventSubscriptions.Clear();
}

// ---- Bookkeeping ----

uint64_t CWorldObjectRegistry::NoteObjectMade(CWorldObject* object) {
  const uint64_t serial = nextSerial++;
  // The serial tells this object from a later one that gets the same address.
  existing[object] = serial;
  return serial;
}

// The record in the existing map goes last, so IsObjectAlive still answers true while the
// listeners are notified and the sets are cleared. An object may be in none of these sets; erasing
// is then harmless.
void CWorldObjectRegistry::ForgetObject(CWorldObject* object) {
  NotifyObjectDeleted(object);
  for (auto& [number, field] : fields) field.objects.erase(object);
  drawLastObjects.erase(object);
  deletionQueue.erase(object);
  deleteIfPlaced.erase(object);
  removingObjects.erase(object);
  eventSubscriptions.Unsubscribe(object);
  ObjectEmitterMap.erase(object);
  existing.erase(object);
}

bool CWorldObjectRegistry::IsObjectAlive(const CWorldObject* object, uint64_t serial) const {
  // Both address and serial must match. If an object with serial 7 is deleted and a new one with
  // serial 9 lands at its address, a snapshot holding 7 fails here. The object itself is not read,
  // so a stale pointer may be passed.
  auto it = existing.find(object);
  return it != existing.end() && it->second == serial;
}

std::vector<CWorldObjectRegistry::Snapshot> CWorldObjectRegistry::SnapshotOf(const WorldObjectSet& set) const {
  std::vector<Snapshot> out;
  out.reserve(set.size());
  // Reads the serial from the object, so every pointer in the set must still be valid when the
  // snapshot is taken.
  for (CWorldObject* object : set) out.push_back({object, object->creationSerial});
  return out;
}

std::vector<CWorldObjectRegistry::Snapshot> CWorldObjectRegistry::SnapshotOfFields(CBaseGame* game) const {
  std::vector<Snapshot> out;
  // A null game takes the fields of all games. The order is field number first, then creation
  // within the field.
  for (const auto& [number, field] : fields)
    if (!game || field.owner == game)
      for (CWorldObject* object : field.objects) out.push_back({object, object->creationSerial});
  return out;
}

// Returns bare pointers without serials, so a caller must not delete objects while it walks the
// result. Taking objects out of their fields is fine, because the vector is a copy.
std::vector<CWorldObject*> CWorldObjectRegistry::PlacedObjects(CBaseGame* game) const {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : fields)
    if (!game || field.owner == game) out.insert(out.end(), field.objects.begin(), field.objects.end());
  return out;
}

SceneField* CWorldObjectRegistry::FieldOf(const CWorldObject* object) {
  // A pointer to an object deleted meanwhile lies in no field.
  if (!object || !existing.count(object)) return nullptr;
  // The set's key is a non-const pointer, hence the cast; the search does not change the object.
  for (auto& [number, field] : fields)
    if (field.objects.count(const_cast<CWorldObject*>(object))) return &field;
  return nullptr;
}

void CWorldObjectRegistry::TakeOutOfField(CWorldObject* object) {
  if (SceneField* field = FieldOf(object)) field->objects.erase(object);
}

// The field must not be null, and the object is not taken out of a field it may already be in.
void CWorldObjectRegistry::PlaceInField(CWorldObject* object, SceneField* field) { field->objects.insert(object); }

// Deleting makes the object call ForgetObject, which empties the sets of it. Callers must
// therefore walk a snapshot, never the set itself, and must know that the object still exists.
void CWorldObjectRegistry::Destroy(CWorldObject* object) { delete object; }

void CWorldObjectRegistry::Reset() {
  DeleteAllObjects();
  // DeleteAllObjects reaches placed objects only; those being removed or queued have left their
  // fields and are deleted here. An object in both sets fails the second alive check, so it is not
  // deleted twice.
  for (const Snapshot& s : SnapshotOf(removingObjects))
    if (IsObjectAlive(s.object, s.serial)) Destroy(s.object);
  for (const Snapshot& s : SnapshotOf(deletionQueue))
    if (IsObjectAlive(s.object, s.serial)) Destroy(s.object);
  // Comes after the objects are gone, since an object points to its description. The serial
  // counter is not set back, so serials stay unique across a reset.
  Clear();
  globalObjects.clear();
  globalObjectOfPart.clear();
  eventSubscriptions.Clear();
  liveObjects.clear();
  showHiddenObjects = false;
}

// ---- Scene fields ----

SceneField* CWorldObjectRegistry::AddField(const TWorldField& source, CBaseGame* owner, int* number) {
  // The first field gets number 1, so 0 is free to mean no field.
  ++fieldCounter;
  SceneField& field = fields[fieldCounter];
  field = SceneField();
  field.rect = source.rect;
  field.number = fieldCounter;
  field.owner = owner;
  if (number) *number = fieldCounter;
  // Map entries do not move when others are added, so this pointer holds until the field itself is
  // erased.
  return &field;
}

int CWorldObjectRegistry::AddField(const TWorldField& record, CBaseGame* owner) {
  int number = 0;
  AddField(record, owner, &number);
  return number;
}

// A null game matches every owner. If field 1 spans x 0 to 100 and field 2 spans 100 to 200, a
// point at x 100 lies in both and field 1 is returned.
SceneField* CWorldObjectRegistry::FindFieldAtPoint(float x, float y, CBaseGame* game) {
  for (auto& [number, field] : fields) {
    if (game && field.owner != game) continue;
    const TRECT& r = field.rect;
    if (static_cast<float>(r.left) <= x && x <= static_cast<float>(r.right) && static_cast<float>(r.top) <= y &&
        y <= static_cast<float>(r.bottom))
      return &field;
  }
  return nullptr;
}

SceneField* CWorldObjectRegistry::FindField(int number) {
  auto it = fields.find(number);
  return it == fields.end() ? nullptr : &it->second;
}

// Hands over one field, the lowest-numbered one of the old owner; further fields of that game keep
// their owner.
bool CWorldObjectRegistry::ChangeFieldOwner(CBaseGame* from, CBaseGame* to) {
  if (!from || !to) return false;
  for (auto& [number, field] : fields) {
    if (field.owner != from) continue;
    field.owner = to;
    return true;
  }
  return false;
}

// Null before the first field is added and after the newest one has been deleted, since
// DeleteGameObjects does not lower the counter.
SceneField* CWorldObjectRegistry::GetLastField() { return FindField(fieldCounter); }

bool CWorldObjectRegistry::IsInLastField(const CWorldObject* object) const {
  if (!object || fields.empty() || !existing.count(object)) return false;
  // Looks in the highest-numbered field that still exists, which need not be the one the counter
  // names.
  return fields.rbegin()->second.objects.count(const_cast<CWorldObject*>(object)) != 0;
}

void CWorldObjectRegistry::ForgetFieldEmitters(CBaseGame* game) {
  for (auto& [number, field] : fields) {
    if (field.owner != game) continue;
    // Drops the emitter entries of the game's first field and stops there; the objects themselves
    // stay in play.
    for (CWorldObject* object : field.objects) ObjectEmitterMap.erase(object);
    return;
  }
}

// A null game passes the hand-over check and deletes the fields that have no owner.
void CWorldObjectRegistry::DeleteGameObjects(CBaseGame* game) {
  if (game && (game == HandoverSourceGame || game == HandoverTargetGame)) return;
  for (;;) {
    // The search starts afresh each round, and the field is erased by number, so no map iterator
    // has to survive the deletion of objects.
    auto it = std::find_if(fields.begin(), fields.end(), [game](const auto& entry) { return entry.second.owner == game; });
    if (it == fields.end()) return;
    const int number = it->first;
    for (const Snapshot& s : SnapshotOf(it->second.objects))
      if (IsObjectAlive(s.object, s.serial)) Destroy(s.object);
    fields.erase(number);
  }
}

// Covers the placed objects of all games, hand-over or not. Objects already taken out of their
// fields stay in their sets. Field numbers start again at 1.
void CWorldObjectRegistry::DeleteAllObjects() {
  for (const Snapshot& s : SnapshotOfFields(nullptr))
    if (IsObjectAlive(s.object, s.serial)) Destroy(s.object);
  ObjectEmitterMap.clear();
  fields.clear();
  fieldCounter = 0;
}

// ---- Objects ----

CWorldObject* CWorldObjectRegistry::CreateObject(const char* name, int kind, SceneField* field, int layer, bool loop) {
  if (!name || !field) return nullptr;
  // May be null. A movie is made from its name alone, while the other kinds need the description
  // and otherwise end in the logged failure below.
  THidingObjectDesc* description = FindDescByName(name);
  std::unique_ptr<CWorldObject> object;
  switch (kind) {
    case WORLD_OBJECT_SPRITE:
      if (description) object = std::make_unique<CSpriteWorldObject>();
      break;
    case WORLD_OBJECT_ANIMATION:
      if (description) object = std::make_unique<CAnimWorldObject>();
      break;
    case WORLD_OBJECT_MATCH3:
      if (description) object = std::make_unique<CMatch3WorldObject>();
      break;
    case WORLD_OBJECT_MOVIE: {
      auto movie = std::make_unique<CMovieWorldObject>();
      movie->SetLoopMovie(loop);
      object = std::move(movie);
      break;
    }
    default:
      break;
  }
  if (!object) {
    LogWorldProblem(std::string("World object \"") + name + "\": no description loaded, or kind " +
                    std::to_string(kind) + " unknown");
    return nullptr;
  }
  const bool made = kind == WORLD_OBJECT_MOVIE ? object->InitFromName(name) : object->InitFromDesc(description);
  // The unique_ptr still owns the object here, so a failed init deletes it before it reaches a
  // field.
  if (!made) return nullptr;
  // From here on the registry owns the object through its field.
  CWorldObject* placed = object.release();
  PlaceInField(placed, field);
  placed->kind = kind;
  if (kind == WORLD_OBJECT_MOVIE) {
    placed->layer = layer;
    placed->baseLayer = layer;
  } else {
    // The layer argument counts for movies only; other kinds take the layer of their description,
    // which cannot be null at this point.
    placed->layer = description->layer;
    placed->baseLayer = description->layer;
    placed->descLayer = description->layer;
  }
  return placed;
}

// An unknown field number becomes a null field, which the other overload answers with null.
ISceneObject* CWorldObjectRegistry::CreateObject(const char* name, int kind, int field, int layer, bool loop) {
  return CreateObject(name, kind, FindField(field), layer, loop);
}

CWorldObject* CWorldObjectRegistry::CreateSpriteObjectAt(const std::string* name, float x, float y, CBaseGame* game) {
  if (!name) return nullptr;
  // The -1 is never used, as a sprite takes its layer from the description. A point outside the
  // fields gives a null field and so no object.
  CWorldObject* object = CreateObject(name->c_str(), WORLD_OBJECT_SPRITE, FindFieldAtPoint(x, y, game), -1, false);
  if (object) object->SetPosition(x, y);
  return object;
}

// Holds for the next RenderGameObjects call, which empties the set at its end whichever game it
// draws; ask again for each frame.
void CWorldObjectRegistry::DrawOnTopThisFrame(CWorldObject* object) {
  if (object) drawLastObjects.insert(object);
}

// Goes by address alone. A caller that must tell an object from a later one at the same address
// needs the serial and IsObjectAlive.
CWorldObject* CWorldObjectRegistry::FindPlacedObject(const CWorldObject* object) const {
  if (!object || !existing.count(object)) return nullptr;
  for (const auto& [number, field] : fields)
    if (field.objects.count(const_cast<CWorldObject*>(object))) return const_cast<CWorldObject*>(object);
  return nullptr;
}

bool CWorldObjectRegistry::IsLiveObject(const CWorldObject* object) const {
  // Looks up the address without reading the object. One made since the last update is not live
  // yet.
  return object && liveObjects.count(object) != 0;
}

// Deletes an object that lies in a field and nulls the caller's pointer; otherwise the pointer
// stays as it was, which UpdateObjects relies on.
void CWorldObjectRegistry::DeleteObject(CWorldObject** object) {
  if (!object || !*object) return;
  if (FieldOf(*object)) {
    Destroy(*object);
    *object = nullptr;
  }
  // Runs even when nothing was deleted, and also drops links to objects that still exist but lie
  // in no field.
  for (CWorldObject* placed : PlacedObjects(nullptr))
    if (placed->linkedObject && !FindPlacedObject(placed->linkedObject)) placed->linkedObject = nullptr;
}

// The object leaves its field at once, but its deletion waits for UpdateObjects, so code still
// working on it can finish.
void CWorldObjectRegistry::DetachObject(CWorldObject* object) {
  if (!object) return;
  TakeOutOfField(object);
  deletionQueue.insert(object);
}

void CWorldObjectRegistry::RemoveObject(CWorldObject* object, bool immediate) {
  if (!object) return;
  if (immediate) {
    DetachObject(object);
    return;
  }
  // Read before BeginRemove, since the object may be gone when that returns.
  const uint64_t serial = object->creationSerial;
  object->BeginRemove();
  if (!IsObjectAlive(object, serial)) return;
  // From this set the object goes on being updated and drawn, though pointer tests, which search
  // fields, no longer find it.
  removingObjects.insert(object);
  TakeOutOfField(object);
}

void CWorldObjectRegistry::ScheduleDelete(CWorldObject* object) {
  if (object) deleteIfPlaced.insert(object);
}

// The keys of the lists play no part: an object is queued as soon as its description's name stands
// in one of them.
void CWorldObjectRegistry::QueueCollectedObjects(const std::map<std::string, std::set<std::string>>& lists) {
  for (CWorldObject* object : PlacedObjects(nullptr)) {
    if (!object->desc) continue;
    for (const auto& [key, names] : lists)
      if (names.count(object->desc->name)) {
        DetachObject(object);
        break;
      }
  }
}

void CWorldObjectRegistry::DeleteSecretObjects() {
  for (const Snapshot& s : SnapshotOfFields(nullptr)) {
    // A hideObjectMutex of -1 marks a secret object. The alive check must come first, because the
    // other test reads the object.
    if (!IsObjectAlive(s.object, s.serial) || s.object->hideObjectMutex != -1) continue;
    CWorldObject* object = s.object;
    DeleteObject(&object);
  }
}

// ---- Lookups ----

CWorldObject* CWorldObjectRegistry::FindObjectByType(const std::string& type, CBaseGame* game) {
  if (!game) return nullptr;
  for (auto& [number, field] : fields) {
    if (field.owner != game) continue;
    for (CWorldObject* object : field.objects)
      if (object->desc && object->desc->type == type) return object;
    return nullptr;
  }
  return nullptr;
}

bool CWorldObjectRegistry::CollectObjectsByType(const std::string& type, std::vector<CWorldObject*>* out,
                                                CBaseGame* game) {
  // A refused call leaves the output as it was, old contents included; an accepted one clears it
  // first.
  if (type.empty() || !out) return false;
  out->clear();
  for (CWorldObject* object : PlacedObjects(game))
    if (object->desc && object->desc->type == type) out->push_back(object);
  return !out->empty();
}

bool CWorldObjectRegistry::CollectObjectsByName(const std::string& name, std::vector<CWorldObject*>* out,
                                                CBaseGame* game) {
  if (name.empty() || !out) return false;
  out->clear();
  for (CWorldObject* object : PlacedObjects(game))
    if (object->desc && object->desc->name == name) out->push_back(object);
  return !out->empty();
}

// Compares description pointers, not names, so an object with another description of the same name
// is left out.
bool CWorldObjectRegistry::CollectObjectsByDesc(const THidingObjectDesc* description, std::vector<CWorldObject*>* out) {
  if (!description || !out) return false;
  out->clear();
  for (CWorldObject* object : PlacedObjects(nullptr))
    if (object->desc == description) out->push_back(object);
  return !out->empty();
}

// When several objects share the id, the lowest field number wins, then the object made first.
CWorldObject* CWorldObjectRegistry::FindObjectBySecretMutex(int id) {
  for (CWorldObject* object : PlacedObjects(nullptr))
    if (object->hideMutexSecret == id) return object;
  return nullptr;
}

CWorldObject* CWorldObjectRegistry::FindObjectByReceiverMutex(int id) {
  for (CWorldObject* object : PlacedObjects(nullptr))
    if (object->receiverMutex == id) return object;
  return nullptr;
}

// Adds to the set without clearing it, so one set can gather the objects of several ids.
void CWorldObjectRegistry::CollectObjectsByHideMutex(int id, WorldObjectSet* out) {
  if (!out) return;
  for (CWorldObject* object : PlacedObjects(nullptr))
    if (object->hideObjectMutex == id) out->insert(object);
}

void CWorldObjectRegistry::CollectSecretObjects(WorldObjectSet* out) {
  if (!out) return;
  out->clear();
  CollectObjectsByHideMutex(-1, out);
}

// Goes in two steps, from the part's description name to the global object's name and from that to
// its record. The pointer leads into the vector and holds until the list changes.
const TGlobalObject* CWorldObjectRegistry::FindGlobalObjectOfPart(const CWorldObject* object) const {
  if (!object || !object->desc) return nullptr;
  auto part = globalObjectOfPart.find(object->desc->name);
  if (part == globalObjectOfPart.end()) return nullptr;
  for (const TGlobalObject& global : globalObjects)
    if (global.name == part->second) return &global;
  return nullptr;
}

// ---- Per frame ----

void CWorldObjectRegistry::UpdateObjects(float dt) {
  // Objects created during these updates are not in the snapshot and get their first update in the
  // next frame.
  for (const Snapshot& s : SnapshotOfFields(nullptr))
    if (IsObjectAlive(s.object, s.serial)) s.object->Update(dt);
  for (const Snapshot& s : SnapshotOf(removingObjects))
    if (IsObjectAlive(s.object, s.serial)) s.object->Update(dt);
  // Comes after both update passes, so an object detached by an update is deleted in the same
  // frame.
  for (const Snapshot& s : SnapshotOf(deletionQueue))
    if (IsObjectAlive(s.object, s.serial)) Destroy(s.object);
  for (const Snapshot& s : SnapshotOf(deleteIfPlaced)) {
    if (!IsObjectAlive(s.object, s.serial)) continue;
    CWorldObject* object = s.object;
    DeleteObject(&object);
    // Still set when the object lay in no field. Such an object is not deleted; it leaves the
    // removing set and is no longer updated or drawn from there.
    if (object) {
      removingObjects.erase(object);
      TakeOutOfField(object);
    }
  }
  // Rebuilt from nothing after the deletions, which is when the addresses of deleted objects leave
  // the set.
  liveObjects.clear();
  for (CWorldObject* object : PlacedObjects(nullptr)) liveObjects.insert(object);
  deletionQueue.clear();
  deleteIfPlaced.clear();
}

namespace {

// Close-up objects use this layer in place of their own, both for drawing and for pointer tests,
// so they lie over layers up to 50 and under those from 52.
constexpr int kCloseUpLayer = 51;

// Caps alpha for one drawing. With a limit of 128, an alpha of 255 is drawn as 128 and one of 90
// stays 90. The old value is written back afterwards, so Render must not delete the object.
void RenderLimited(CWorldObject* object, const int* alphaLimit) {
  const float kept = object->alpha;
  if (alphaLimit && object->alpha >= static_cast<float>(*alphaLimit)) object->alpha = static_cast<float>(*alphaLimit);
  object->Render();
  object->alpha = kept;
}

}  // namespace

void CWorldObjectRegistry::RenderGameObjects(CBaseGame* game, const int* alphaLimit) {
  const float scale = game ? game->zoom : 1.0f;
  std::map<int, std::vector<Snapshot>> buckets;
  std::vector<Snapshot> fading;
  for (const Snapshot& s : SnapshotOfFields(game)) {
    CWorldObject* object = s.object;
    object->sceneScale = scale;
    // Remembered for the later passes: an object that has left its field can be matched to its
    // game only through this value.
    object->drawingGame = game;
    // Sorted out before the hiding tests, so these objects are drawn even when hidden, above the
    // layers and without the alpha limit.
    if (object->removalMode == 1) {
      fading.push_back(s);
      continue;
    }
    if (object->hideType == 1 && !showHiddenObjects) continue;
    if (object->receiverMutex > 0 || object->hideObjectMutex > 0) continue;
    // Fades a secret object in with time. At 0.2 the alpha is 0, at 1.7 it is 1.5 / 3 * 255 =
    // 127.5, and just below 3 it is about 238. From 3 on, alpha is left alone.
    if (object->hideObjectMutex == -1 && object->timeSecretLast < 3.0f)
      object->alpha = (object->timeSecretLast - 0.2f) / 3.0f * 100.0f * 2.55f;
    // The map runs from low to high layers, so higher ones cover lower ones; within a layer the
    // snapshot's order holds.
    buckets[object->subObject != 0 ? kCloseUpLayer : object->layer].push_back(s);
  }
  TOpenCloseUp closeUp;
  const bool closeUpOpen = GetOpenSubSubLocationDialog(&closeUp);
  for (const auto& [layer, objects] : buckets)
    for (const Snapshot& s : objects) {
      if (!IsObjectAlive(s.object, s.serial)) continue;
      // A close-up's objects are drawn only while that very close-up is open.
      if (s.object->subObject != 0 && !(closeUpOpen && closeUp.id == s.object->subObject)) continue;
      RenderLimited(s.object, alphaLimit);
    }
  for (const Snapshot& s : fading)
    if (IsObjectAlive(s.object, s.serial) && s.object->drawingGame == game) s.object->Render();
  for (const Snapshot& s : SnapshotOf(removingObjects))
    if (IsObjectAlive(s.object, s.serial) && s.object->drawingGame == game) s.object->Render();
  // An object already drawn in its layer is drawn a second time here, over everything else.
  for (const Snapshot& s : SnapshotOf(drawLastObjects))
    if (IsObjectAlive(s.object, s.serial) && s.object->drawingGame == game) s.object->Render();
  drawLastObjects.clear();
}

// Takes the point in screen coordinates. Fields and ordinary objects are tested in scene
// coordinates, so it is converted first.
CWorldObject* CWorldObjectRegistry::FindObjectAtPoint(float x, float y, CBaseGame* game, bool preferTriggers) {
  engVector scene;
  GetScreenTransform().FromScreen(&scene, engVector{x, y});
  SceneField* field = FindFieldAtPoint(scene.x, scene.y, game);
  if (!field) return nullptr;
  TOpenCloseUp closeUp;
  const bool closeUpOpen = GetOpenSubSubLocationDialog(&closeUp);
  std::map<int, std::vector<Snapshot>> buckets;
  for (const Snapshot& s : SnapshotOf(field->objects)) {
    CWorldObject* object = s.object;
    if (object->subObject != 0 && !(closeUpOpen && closeUp.id == object->subObject)) continue;
    if (object->kind == WORLD_OBJECT_ANIMATION) continue;
    buckets[object->subObject != 0 ? kCloseUpLayer : object->layer].push_back(s);
  }
  CWorldObject* firstHit = nullptr;
  // Both loops run backwards through the drawing order, so the object drawn on top is tested
  // first.
  for (auto bucket = buckets.rbegin(); bucket != buckets.rend(); ++bucket)
    for (auto it = bucket->second.rbegin(); it != bucket->second.rend(); ++it) {
      CWorldObject* object = it->object;
      if (!IsObjectAlive(object, it->serial)) continue;
      // Close-up objects are tested relative to the close-up's corner on the screen: a pointer at
      // 500, 300 over a close-up at 200, 100 gives 300, 200.
      const engVector point = object->subObject != 0 ? engVector{x - closeUp.x, y - closeUp.y} : scene;
      if (!object->HitTest(point)) continue;
      if (!preferTriggers) return object;
      // With preferTriggers the search goes on below a plain hit. A trigger on layer 4 beats a
      // plain object on layer 9; with no trigger hit, the topmost object is returned.
      if (PlayServices().IsSubGameTrigger(object)) return object;
      if (!firstHit) firstHit = object;
    }
  return firstHit;
}

// ---- Object events ----

void CWorldObjectRegistry::SubscribeObjectEvent(const std::string& event, const std::string& parameters,
                                                CWorldObject* object) {
  eventSubscriptions.Subscribe(event, parameters, object);
}

void CWorldObjectRegistry::FireObjectEvent(int kind, const std::string& first, const std::string& second) {
  eventSubscriptions.Fire(kind, first, second);
}

void CWorldObjectRegistry::FireObjectEventNumber(int kind, const std::string& first, int number) {
  // The number is passed as decimal text, 7 as "7", so subscribers match it like any other string.
  FireObjectEvent(kind, first, FormatText("%d", number));
}

void CWorldObjectRegistry::UnsubscribeObject(CWorldObject* object) { eventSubscriptions.Unsubscribe(object); }

// ---- Scene documents ----

std::vector<SceneFieldInfo> CWorldObjectRegistry::GetSceneFields() const {
  std::vector<SceneFieldInfo> out;
  for (const auto& [number, field] : fields) {
    SceneFieldInfo info;
    info.number = number;
    info.rect = field.rect;
    info.owner = field.owner;
    // Copies pointers, not objects: the list does not follow later changes and owns nothing.
    info.objects.assign(field.objects.begin(), field.objects.end());
    out.push_back(std::move(info));
  }
  return out;
}

// DeleteGameObjects spares both games until other values are set here; a pair of nulls lifts the
// protection.
void CWorldObjectRegistry::SetHandover(const SceneHandover& handover) {
  HandoverSourceGame = handover.source;
  HandoverTargetGame = handover.target;
}

SceneHandover CWorldObjectRegistry::GetHandover() const { return {HandoverSourceGame, HandoverTargetGame}; }
