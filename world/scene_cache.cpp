#include "world/scene_cache.h"

#include "profiles/profile.h"
#include "schema/location_records.h"
#include "schema/minigame_desc.h"
#include "schema/play_desc.h"
#include "schema/scene_records.h"
#include "schema/xml_loading.h"
#include "services/play_hooks.h"
#include "world/detail/game_helpers.h"
#include "world/play_services.h"

namespace {

std::map<std::string, std::vector<THOScene>>& Cache() {
  static std::map<std::string, std::vector<THOScene>> cache;
  return cache;
}

// Reads the document at path (disk, else the pack) and, when its root is
// named rootName, its scene record; the root's name goes to *rootSeen.
bool ReadScene(const std::string& path, std::string* rootSeen, THOScene* scene) {
  if (path.empty()) return false;
  TiXmlDocument doc;
  const TiXmlElement* root = LoadXmlDocumentFirstElement(&doc, path.c_str());
  if (!root) return false;
  *rootSeen = root->Value();
  if (*rootSeen != "Scene") return false;
  return ReadRootRecord(path.c_str(), "Scene", root, scene).recordRead;
}

bool ReadStoredSceneText(const std::string& text, std::vector<THOScene>* records) {
  if (text.empty()) return false;
  TiXmlDocument doc;
  const TiXmlElement* root = ParseXmlTextRoot(&doc, text.c_str(), "(stored scene)", "Scene");
  if (!root) return false;
  THOScene scene;
  if (!ReadRootRecord("(stored scene)", "Scene", root, &scene).recordRead) return false;
  records->push_back(std::move(scene));
  return true;
}

// The player's saved scene of the game in the current sub-location.
bool LoadStoredScene(const TGame& description, std::vector<THOScene>* records) {
  CProfile* profile = gamedetail::CurrentProfile();
  if (!profile) return false;
  std::string text;
  if (!profile->progress.FindLocationString(CurrentSubLocation, description.n, &text)) return false;
  if (ReadStoredSceneText(text, records)) return true;
  profile->progress.FindSavedSceneText(CurrentSubLocation, description.n, &text);
  return ReadStoredSceneText(text, records);
}

}  // namespace

const std::map<std::string, std::vector<THOScene>>& SceneRecordCache() { return Cache(); }

bool LoadGameSceneCached(const TGame* description, std::vector<THOScene>* out) {
  if (!description || !out) return false;
  auto& cache = Cache();
  const std::string& path = description->scenePath;
  if (auto it = cache.find(path); it != cache.end()) {
    *out = it->second;
    return true;
  }
  std::string root;
  THOScene scene;
  if (ReadScene(path, &root, &scene)) {
    *out = {std::move(scene)};
    cache.emplace(path, *out);
    return true;
  }
  // A word-search game keeps its scene in the top document.
  if (root != kWordsDescRoot || description->path_top.empty()) {
    // A mini-game's description is no scene and is left alone; any other
    // document where a scene was expected is worth a line.
    if (!root.empty() && root != "Scene" && root != kWordsDescRoot && root != kPuzzleRoot &&
        root != kReadWordsDescRoot)
      LogXmlProblem("Scene cache: " + path + " has the root \"" + root + "\", no scene");
    return false;
  }
  if (auto it = cache.find(description->path_top); it != cache.end()) {
    *out = it->second;
    return true;
  }
  std::string topRoot;
  if (!ReadScene(description->path_top, &topRoot, &scene)) return false;
  *out = {std::move(scene)};
  cache.emplace(description->path_top, *out);
  return true;
}

bool LoadGameSceneRecords(int gameNumber, std::vector<THOScene>* out) {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  TSubLocation* subLocation = nullptr;
  if (list)
    for (TSubLocation& each : *list)
      if (each.n == CurrentSubLocation) subLocation = &each;
  if (!subLocation || !out) return true;
  bool ok = true;
  for (const TGame& game : subLocation->Games) {
    if (game.n != gameNumber) continue;
    if (LoadStoredScene(game, out)) continue;
    if (!LoadGameSceneCached(&game, out)) ok = false;
  }
  return ok;
}
