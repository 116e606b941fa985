/*
 * Fills a location record from its document, and loads what play or the scene editor needs around
 * it. LoadLocation does the reading and branches on the mode; LoadCurrentLocation wraps it for
 * play, then makes the resource list and room maps from the record it got. The background
 * functions look up a game's sprites in either the editor's or the location's resources. Both
 * resource lists are replaced as a whole, so sprites taken from one must not be used after it is
 * released.
 */
#include "play/location_loader.h"

#include <tinyxml.h>

#include <filesystem>
#include <system_error>

#include "engine/core/eng.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/resources/data_files.h"
#include "engine/resources/resource_manager.h"
#include "play/detail/play_text.h"
#include "play/location_lookups.h"
#include "schema/global_map_records.h"
#include "schema/scene_document.h"
#include "schema/xml_loading.h"
#include "services/play_hooks.h"
#include "services/plugins.h"
#include "world/world_registry.h"


namespace {

// The resources of the game the scene editor loaded last. Not a static
// owner: it must go before the engine does (ReleaseEditorResources), never at
// exit after it.
CEngResourceManager* gEditorResources = nullptr;

// LoadCurrentLocation hands this over together with the new list, as the way to destroy it.
void DestroyResources(CEngResourceManager* resources) { delete resources; }

bool PackMode() { return gVfsModule && gVfsModule->IsPackMode(); }

// The folder where data files are written: the engine's program folder, or
// the working folder without an engine.
std::string ProgramFolder() {
  ENG* eng = GetEngine();
  return eng ? std::string(eng->Resource_MakePath(nullptr)) : std::string("./");
}

// Creates one folder inside an existing one, the data name's folders found
// whatever their letter case ("data/Maps" is the tree's "Data/Maps"). A
// failure is left to the write that follows, which reports its own.
void MakeFolder(const std::string& name) {
  // An empty path means there is nowhere to write, and no folder is made. Only the last folder of
  // the name is created, so callers must go from the outer folder inwards. The error_code form
  // keeps a failure from throwing.
  const std::string path = DataPathForWriting(ProgramFolder(), name.c_str());
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::create_directory(path, error);
}

// Mode 2: the new location's folders and the edited scene as game
// `gameNumber` of sub-location `key`.
bool WriteLocationTemplate(const std::string& name, const std::string& keyText, int key, int gameNumber,
                           TLocation* record) {
  if (PackMode()) {
    LogXmlProblem("Location \"" + name + "\": the pack can't be written; a new game is saved only with loose files");
    return false;
  }
  // The key text becomes part of a folder name below, so it is checked before the first folder is
  // made. LoadLocation has already checked `name` the same way.
  if (!IsLocationFolderName(keyText)) {
    LogXmlProblem("Location \"" + name + "\": the sub-location \"" + keyText + "\" is not a folder name");
    return false;
  }
  const std::string folder = std::string(kMapsFolder) + name;
  MakeFolder(folder);
  MakeFolder(folder + "/Subs");
  MakeFolder(folder + "/Subs/Sub" + keyText);
  MakeFolder(folder + "/Dialogs");
  // "sub<key>" finds the "Sub<key>" folder made above: data names are matched
  // whatever their letter case.
  const std::string scenePath =
      folder + "/Subs/sub" + std::to_string(key) + "/game" + std::to_string(gameNumber) + ".xml";
  if (!SaveHOScene(scenePath.c_str())) {
    LogXmlProblem("Location \"" + name + "\": the scene could not be written to " + scenePath);
    return false;
  }
  // Only the record in memory changes here; it reaches the caller through LoadLocation's
  // outLocation. Without a block for the current player the map path is set nowhere.
  if (TPlayerBlockDesc* block = FindPlayerBlock(*record, CurrentPlayer))
    block->global_map = folder + "/Global_Map.xml";
  return true;
}

// Mode 3 with a sub-location: the editor's resources, background and scene
// of one game.
bool LoadEditorGame(TLocation& record, TSubLocation& sub, int gameNumber) {
  // The background may still point at sprites of the previous editor resources, so it must let go
  // of them before they are deleted.
  gScreenBackground.Forget();
  ReleaseEditorResources();
  // The script is the one the location's document names: LoadLocation puts "main.res" into the
  // record only after this function returns.
  gEditorResources = new CEngResourceManager(record.Resources.c_str());
  // A missing game is found out only after the old background and resources are gone, so a false
  // result does not bring the previous ones back.
  TGame* game = sub.FindGame(gameNumber);
  if (!game) {
    LogXmlProblem("Location \"" + record.TechName + "\": sub-location " + std::to_string(sub.n) +
                  " has no game " + std::to_string(gameNumber));
    return false;
  }
  std::vector<CEngSprite*> sprites;
  CollectGameBackgrounds(*game, gEditorResources, &sprites);
  // All the sprites go in as the list, with no separate back sprite, unlike ShowGameBackground,
  // which passes the first one apart.
  gScreenBackground.SetBackSprite(nullptr, &sprites);
  SceneSize = engVector(game->back_width, game->back_height);
  LoadHOSceneFile(game->path.c_str(), nullptr, nullptr);
  return true;
}

}  // namespace

CEngResourceManager* LocationResources() { return GetSceneResourceList(); }

void ReleaseEditorResources() {
  // Clearing the pointer makes a second call harmless, as deleting null does nothing.
  delete gEditorResources;
  gEditorResources = nullptr;
}

bool LoadLocation(int mode, const std::string& locationName, const std::string& subLocationKey, int gameNumber,
                  TLocation* outLocation) {
  // The work is done on a local record, copied out only on success. After a failure the caller's
  // record has an empty sub-location list, while its other fields keep their old values.
  if (outLocation) outLocation->Location.clear();
  if (!IsLocationFolderName(locationName)) {
    LogXmlProblem("Location \"" + locationName + "\": not a folder name in " + kMapsFolder + ", nothing is read");
    return false;
  }
  TLocation record;
  LoadLocationDocument(locationName, CurrentPlayer, &record);
  const int key = play_detail::LeadingInt(subLocationKey);
  TSubLocation* sub = FindSubLocation(record, key);

  if (mode == kLocationTemplateMode) {
    if (!WriteLocationTemplate(locationName, subLocationKey, key, gameNumber, &record)) return false;
  } else if (mode == kLocationLoadMode) {
    // Runs before the branch below, so the record given back has the scene paths both for play and
    // for the editor. The other modes leave them as read.
    for (TSubLocation& each : record.Location)
      for (TGame& game : each.Games) game.scenePath = game.path;
    if (sub) {
      if (!LoadEditorGame(record, *sub, gameNumber)) return false;
    } else {
      const std::string objects = MakeLocationFilePath(locationName, "Objects.xml");
      const std::string texts = MakeLocationFilePath(locationName, "Localization.xml");
      const std::string script = MakeLocationFilePath(locationName, "Objects.res");
      gWorldObjectRegistry.LoadMapObjects(objects.c_str(), script.c_str());
      gLocalization.Load(texts.c_str());
      // Success needs the exact text "-1" and a record to fill. A key such as "7" in a location
      // without sub-location 7 also comes this way and ends in false, with the objects and texts
      // already loaded.
      if (outLocation && subLocationKey == "-1") {
        *outLocation = record;
        // Leaves before "main.res" is set, so play keeps the "Resources" of the document;
        // LoadCurrentLocation builds its list from that.
        return true;
      }
      return false;
    }
  }
  record.Resources = MakeLocationFilePath(locationName, "main.res");
  if (outLocation) *outLocation = record;
  return true;
}

bool LoadCurrentLocation(const std::string& locationName) {
  // The old list goes first. If the load then fails, no new list is set and CurrentLocation is
  // left without sub-locations.
  ReleaseSceneResourceList();
  const bool loaded = LoadLocation(kLocationLoadMode, locationName, "-1", 0, &CurrentLocation);
  if (!loaded) return false;
  SetSceneResourceList(new CEngResourceManager(CurrentLocation.Resources.c_str()), DestroyResources);
  // Both players' maps are read, whoever is current. A player without a block or with an empty map
  // path is skipped and does not make the load fail.
  for (int player : {0, 1}) {
    TPlayerBlockDesc* block = FindPlayerBlock(CurrentLocation, player);
    if (block && !block->global_map.empty()) LoadGlobalRoomDesc(block->global_map.c_str(), &block->rooms);
  }
  return true;
}

bool ReadPromts(const TiXmlElement* element, std::vector<TPromt>* promptList) {
  if (!promptList) return false;
  promptList->clear();
  if (!element || std::string(element->Value()) != kPromtsRoot) return false;
  if (ReadXmlRecord(element, promptList)) return true;
  // A failed read may have left some items behind; the caller gets a whole list or an empty one.
  promptList->clear();
  return false;
}

void CollectGameBackgrounds(const TGame& game, CEngResourceManager* resources, std::vector<CEngSprite*>* spriteList,
                            CEngSprite** winSprite) {
  // Both outputs are reset before the resources are tested, so null resources leave no stale
  // sprites. Unknown names are skipped without a gap: of three names with the second unknown, the
  // third ends up at index 1.
  if (spriteList) spriteList->clear();
  if (winSprite) *winSprite = nullptr;
  if (!resources) return;
  if (spriteList)
    for (const std::string& name : game.Backgrounds)
      if (CEngSprite* sprite = resources->GetSprite(name.c_str())) spriteList->push_back(sprite);
  if (winSprite && !game.sprite_win.empty()) *winSprite = resources->GetSprite(game.sprite_win.c_str());
}

void ShowGameBackground(const TGame& game) {
  std::vector<CEngSprite*> backgrounds;
  CollectGameBackgrounds(game, LocationResources(), &backgrounds);
  // With no sprite found the screen keeps the background it had. Past this line there is a first
  // element, so begin() + 1 is valid; a single sprite just gives empty extras.
  if (backgrounds.empty()) return;
  const std::vector<CEngSprite*> extras(backgrounds.begin() + 1, backgrounds.end());
  gScreenBackground.SetBackSprite(backgrounds.front(), &extras);
}
