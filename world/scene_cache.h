// The scene records of games that are not running, read from their data
// files and kept per file for the rest of the run, so that hints can look
// into sub-games without reading a file twice. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

struct TGame;
struct THOScene;

// The records read so far, by the exact file path they came from. Entries
// are added once and never changed.
const std::map<std::string, std::vector<THOScene>>& SceneRecordCache();

// The records of the game's data file as shipped (disk first, then the
// pack): a "Scene" document, or a "TWordsDesc" one whose "path_top" scene is
// read and cached under that path. False, with out and the cache untouched,
// when nothing readable is found.
bool LoadGameSceneCached(const TGame* description, std::vector<THOScene>* out);

// The records of game n of the current sub-location: the player's stored
// scene first, else the shipped one through the cache. True when the
// sub-location is unknown (out untouched); false when a shipped file fails.
bool LoadGameSceneRecords(int gameNumber, std::vector<THOScene>* out);
