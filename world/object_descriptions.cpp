// The object descriptions and global objects of the world-object registry:
// the list files, the loading of each set, the lookups and the release.
#include <tinyxml.h>

#include "engine/core/eng.h"
#include "engine/resources/resource_manager.h"
#include "media/lights.h"
#include "media/movie_manager.h"
#include "schema/object_records.h"
#include "schema/xml_loading.h"
#include "services/loading_progress.h"
#include "world/world_context.h"
#include "world/world_registry.h"

namespace {

// The texts of the "Object" elements of a list file's "Objects" element, in
// order; false when the file is missing or has no "Objects".
bool ReadObjectList(const char* path, std::vector<std::string>* paths) {
  if (!path || !*path) return false;
  TiXmlDocument doc;
  if (!LoadVfsXmlDocument(&doc, path)) return false;
  const TiXmlElement* list = doc.FirstChildElement("Objects");
  if (!list) {
    LogWorldProblem(std::string("Object list ") + path + ": no \"Objects\" element");
    return false;
  }
  // Elements without text are passed over. An "Objects" element with no entries still counts as
  // success and leaves the paths as they were.
  for (const TiXmlElement* item = list->FirstChildElement("Object"); item; item = item->NextSiblingElement("Object"))
    if (const char* text = item->GetText(); text && *text) paths->push_back(text);
  return true;
}

// The resource manager must not be null when the name is filled in; LoadDescriptions checks it
// before the first call.
CEngSprite* SpriteOf(CEngResourceManager* resources, const std::string& name) {
  return name.empty() ? nullptr : resources->GetSprite(name.c_str());
}

// Gives back what a description holds of others: its lights and the movie
// instances of its states' transition movies.
void ReleaseDescription(THidingObjectDesc* description, bool releaseMovies) {
  for (TStateHidingObjDesc& state : description->states) {
    if (releaseMovies && !state.translate_movie.empty()) gMovieManager.ReleaseByName(state.translate_movie);
    if (state.lightInstance) gLightsManager.ReleaseLight(state.lightInstance);
  }
}

}  // namespace

void CWorldObjectRegistry::LoadGlobalObjects() {
  // Created before the instruments list is read, because LoadDescriptions takes the sprites of
  // global descriptions from it.
  instrumentResources = std::make_unique<CEngResourceManager>(kInstrumentsScript);
  // Each load starts over: the lists would otherwise grow by a copy each time.
  globalObjects.clear();
  globalObjectOfPart.clear();
  LoadGlobalObjectList(kGlobalObjectsList);
  // A list that cannot be read, or that leaves no global description, empties the registry's
  // descriptions altogether, those of the map included.
  if (!LoadDescriptionList(kInstrumentsList, true)) Clear();
}

bool CWorldObjectRegistry::LoadGlobalObjectList(const char* path) {
  std::vector<std::string> paths;
  if (!ReadObjectList(path, &paths)) return false;
  for (const std::string& file : paths) {
    TGlobalObject record;
    // The disk first (through the data root), then the packed files.
    if (!LoadGlobalObject(file.c_str(), &record).loaded) continue;
    // Runs before the record is moved into the list, while its name is still there. A part named
    // by two records belongs to the later one.
    for (const std::string& part : record.parts) globalObjectOfPart[part] = record.name;
    globalObjects.push_back(std::move(record));
  }
  return true;
}

void CWorldObjectRegistry::LoadMapObjects(const char* listPath, const char* scriptPath) {
  // Asking for the list already loaded does nothing, so the existing descriptions and the pointers
  // to them stay valid.
  if (!listPath || currentMapObjectsPath == listPath) return;
  ReleaseMapDescs();
  mapResources.reset();
  mapDescsByName.clear();
  mapDescsByType.clear();
  lastLoadedDescs.clear();
  // Must exist before LoadDescriptionList runs: without it the new descriptions would get no
  // sprites and no entry in the lookups.
  mapResources = std::make_unique<CEngResourceManager>(scriptPath);
  currentMapObjectsPath = listPath;
  LoadDescriptionList(listPath, false);
}

bool CWorldObjectRegistry::LoadDescriptionList(const char* path, bool global) {
  std::vector<std::string> paths;
  if (!ReadObjectList(path, &paths)) return false;
  LoadDescriptions(paths, global);
  // Tells whether the set holds any description at all, not whether this list added one.
  return !(global ? globalDescsByName : mapDescsByName).empty();
}

void CWorldObjectRegistry::LoadDescriptions(const std::vector<std::string>& paths, bool global) {
  float share = 0.0f;
  {
    CLoadingLock lock;
    // The part of the progress this load may fill: with LoadingProgress[1] at 25 and
    // LoadingProgress[2] at 10 it is 60. The array is read and written under the loading lock.
    share = 75.0f - LoadingProgress[1] + LoadingProgress[2];
    LoadingProgress[0] = 0.0f;
  }
  lastLoadedDescs.clear();
  const size_t n = paths.size();
  for (size_t i = 0; i < n; ++i) {
    // Keeps the window answering through a long load.
    if (ENG* eng = GetEngine()) eng->System_ProcessMessages();
    auto record = std::make_unique<THidingObjectDesc>();
    // A file that cannot be read or fails the check is dropped here, before anything is stored,
    // and does not move the progress.
    if (!ReadDescriptionFile(paths[i].c_str(), record.get())) continue;
    // Taken before the record moves into the store. The store owns the description, and the lists
    // and lookups keep this plain pointer, which stays valid as the store grows.
    THidingObjectDesc* description = record.get();
    (global ? globalDescStore : mapDescStore).push_back(std::move(record));
    lastLoadedDescs.push_back(description);
    CEngResourceManager* resources = (global ? instrumentResources : mapResources).get();
    if (!resources) continue;
    description->descMaskImage = SpriteOf(resources, description->mask_sprite);
    description->silhouetteImage = SpriteOf(resources, description->sprite_silhouette);
    description->leftGuiNormImage = SpriteOf(resources, description->left_gui_norm_spt);
    description->leftGuiBackImage = SpriteOf(resources, description->left_gui_back_spt);
    for (TStateHidingObjDesc& state : description->states) {
      if (!state.LightTypeTemplate.empty())
        state.lightInstance = gLightsManager.CreateLight(state.LightTypeTemplate.c_str(), 0.0f, 0.0f);
      state.dragSpriteImage = SpriteOf(resources, state.sprite_drag);
      state.secondSpriteImage = SpriteOf(resources, state.sprite_second_state);
      state.secondMaskSpriteImage = SpriteOf(resources, state.mask_sprite_second_state);
      if (!state.inventory_cast_obj.empty()) state.FillCastItems();
    }
    if (global) {
      // A later description of the same name replaces the earlier one in the lookup, while the
      // earlier one stays in the store. Global descriptions get no entry by type, so
      // FindDescByType finds map ones only.
      globalDescsByName[description->name] = description;
    } else {
      mapDescsByName[description->name] = description;
      mapDescsByType[description->type] = description;
    }
    CLoadingLock lock;
    // With a share of 60 and four files, the third (i = 2) sets 30 and the last sets 45; the full
    // share is not reached here.
    LoadingProgress[0] = share * (static_cast<float>(i) / static_cast<float>(n));
  }
}

bool CWorldObjectRegistry::ReadDescriptionFile(const char* path, THidingObjectDesc* record) {
  if (!path || !*path || !record) return false;
  if (!LoadXmlAnyRootDocument(path, record, true).loaded) return false;
  // A usable description needs a name, which is its lookup key, and something to show: a sprite or
  // an animation.
  return !record->name.empty() && (!record->sprite.empty() || !record->animation.empty());
}

// Emptying the store frees the descriptions, so the name and type lookups and lastLoadedDescs
// point at nothing until the caller clears them, as LoadMapObjects and Clear do.
void CWorldObjectRegistry::ReleaseMapDescs() {
  for (auto& description : mapDescStore) ReleaseDescription(description.get(), false);
  mapDescStore.clear();
}

void CWorldObjectRegistry::ReleaseGlobalDescs() {
  for (auto& description : globalDescStore) ReleaseDescription(description.get(), false);
  globalDescStore.clear();
}

void CWorldObjectRegistry::Clear() {
  // Objects taken out of their fields would otherwise be lost for good. They
  // go first: an object releases its description's run-time members, so the
  // descriptions must still be there (an object still flying to its list
  // line, for one).
  for (const Snapshot& s : SnapshotOf(removingObjects))
    if (IsObjectAlive(s.object, s.serial) && !FieldOf(s.object)) Destroy(s.object);
  // The snapshot is taken after the first loop, and the serial check passes over an object that
  // loop already destroyed. Objects that still stand in a field are left alone in both loops.
  for (const Snapshot& s : SnapshotOf(deletionQueue))
    if (IsObjectAlive(s.object, s.serial) && !FieldOf(s.object)) Destroy(s.object);
  removingObjects.clear();
  deletionQueue.clear();
  for (auto& [name, description] : mapDescsByName) ReleaseDescription(description, true);
  ReleaseMapDescs();
  // The sprite managers go after the descriptions that point at their sprites.
  mapResources.reset();
  mapDescsByName.clear();
  mapDescsByType.clear();
  lastLoadedDescs.clear();
  ReleaseGlobalDescs();
  deleteIfPlaced.clear();
  instrumentResources.reset();
  globalDescsByName.clear();
  currentMapObjectsPath.clear();
  ObjectEmitterMap.clear();
}

// Searches the map's descriptions only; an instrument is not found here even when its name
// matches.
THidingObjectDesc* CWorldObjectRegistry::FindDescByName(const char* name) const {
  if (!name) return nullptr;
  auto it = mapDescsByName.find(name);
  return it == mapDescsByName.end() ? nullptr : it->second;
}

THidingObjectDesc* CWorldObjectRegistry::FindDescByType(const char* type) const {
  if (!type) return nullptr;
  auto it = mapDescsByType.find(type);
  return it == mapDescsByType.end() ? nullptr : it->second;
}

// Null until a map's resources are loaded, and again after Clear.
CEngSprite* CWorldObjectRegistry::GetSprite(const char* name) const {
  return mapResources && name ? mapResources->GetSprite(name) : nullptr;
}

CEngSprite* CWorldObjectRegistry::GetInstrumentSprite(const char* name) const {
  return instrumentResources && name ? instrumentResources->GetSprite(name) : nullptr;
}

// Reads the stores rather than the lookups, so descriptions replaced there by a later one of the
// same name are included. Map ones come first, and the pointers last only until their set is
// released.
std::vector<THidingObjectDesc*> CWorldObjectRegistry::AllDescriptions() const {
  std::vector<THidingObjectDesc*> all;
  for (const auto& desc : mapDescStore) all.push_back(desc.get());
  for (const auto& desc : globalDescStore) all.push_back(desc.get());
  return all;
}
