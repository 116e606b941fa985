/*
 * Forwards what scenes and movies ask to the shared gWorldObjectRegistry; the methods here keep no
 * state of their own. Single lookups turn a miss into null, false or an empty string. The
 * scene-wide queries walk the registry's fields and collect pointers, which are good only as long
 * as the objects and descriptions behind them live. InstallWorldRegistry connects the three seams,
 * so it has to run before anything asks through them.
 */
#include "world/world_install.h"

#include "schema/object_records.h"
#include "world/base_game.h"
#include "world/world_object.h"
#include "world/world_registry.h"

void CWorldRegistryHooks::ClearWorldObjects() {
  // Objects point at their descriptions: they go first.
  gWorldObjectRegistry.DeleteAllObjects();
  gWorldObjectRegistry.Clear();
}

const THidingObjectDesc* CWorldRegistryHooks::FindDescByType(const std::string& type) {
  return gWorldObjectRegistry.FindDescByType(type.c_str());
}

CEngSprite* CWorldRegistryHooks::GetObjectSprite(const std::string& name) {
  return gWorldObjectRegistry.GetSprite(name.c_str());
}

std::vector<const THidingObjectDesc*> CWorldRegistryHooks::GetObjectDescriptions() {
  std::vector<const THidingObjectDesc*> out;
  // The vector is new, but it holds the registry's own description pointers, one for each name in
  // the map.
  for (const auto& [name, description] : gWorldObjectRegistry.MapDescsByName()) out.push_back(description);
  return out;
}

bool CWorldRegistryHooks::FindObjectAt(float x, float y, std::string* descName, float* ox, float* oy) {
  // On a miss the outputs stay untouched. On a hit ox and oy get the object's own position, not
  // the point asked about.
  CWorldObject* object = gWorldObjectRegistry.FindObjectAtPoint(x, y, nullptr, false);
  if (!object) return false;
  if (descName) *descName = object->GetDescName();
  object->GetPosition(ox, oy);
  return true;
}

void CWorldRegistryHooks::PlaceObject(const THidingObjectDesc* desc, float x, float y) {
  if (desc) gWorldObjectRegistry.CreateSpriteObjectAt(&desc->name, x, y, nullptr);
}

std::string CWorldRegistryHooks::GetInventoryCastOf(const std::string& type, CBaseGame* game) {
  CWorldObject* object = gWorldObjectRegistry.FindObjectByType(type, game);
  const TStateHidingObjDesc* state = object ? object->GetCurrentStateDesc() : nullptr;
  // An empty answer can mean no object, no state or a state that names no item.
  return state ? state->inventory_cast_obj : std::string();
}

std::vector<TWorldSceneObject> CWorldRegistryHooks::GetSceneObjects(CBaseGame* game) {
  std::vector<TWorldSceneObject> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
    // A null game picks the fields that have no owner.
    if (field.owner != game) continue;
    for (CWorldObject* object : field.objects) {
      TWorldSceneObject entry;
      entry.object = object;
      entry.state = object->GetCurrentStateDesc();
      entry.inventorySprite = entry.state ? entry.state->spriteImage : nullptr;
      object->GetPosition(&entry.x, &entry.y);
      out.push_back(entry);
    }
  }
  return out;
}

void CWorldRegistryHooks::AcceptIterateDrop(CBaseGame* game, void* object) {
  // Only an object the registry holds is woken.
  CWorldObject* placed = nullptr;
  // The pointer is compared and not followed, so an unknown one just finds no match.
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (CWorldObject* candidate : field.objects)
      if (candidate == object) placed = candidate;
  if (!placed) return;
  if (game) game->ShowGetObjectDialog(placed);
  // The dialog call may have taken the object out of play, so it is looked up again before it
  // advances.
  if (gWorldObjectRegistry.FindPlacedObject(placed)) placed->AdvanceState();
}

std::vector<const THidingObjectDesc*> CWorldRegistryHooks::GetWorldObjectDescs() {
  std::vector<const THidingObjectDesc*> out;
  // One entry per object: a description placed three times appears three times.
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (CWorldObject* object : field.objects)
      if (object->desc) out.push_back(object->desc);
  return out;
}

void CWorldMovieHooks::FireObjectEvent(int kind, const std::string& name, const std::string& parameter) {
  gWorldObjectRegistry.FireObjectEvent(kind, name, parameter);
}

void InstallWorldRegistry(CWorldRegistryHooks* worldHooks, CWorldMovieHooks* movieHooks) {
  // Static, because the seams are given their addresses and use them after this call returns.
  static CWorldRegistryHooks ownWorldHooks;
  static CWorldMovieHooks ownMovieHooks;
  SetSceneRegistry(&gWorldObjectRegistry);
  SetWorldHooks(worldHooks ? worldHooks : &ownWorldHooks);
  SetMovieHooks(movieHooks ? movieHooks : &ownMovieHooks);
}
