// The location loader: reads a location folder ("data/Maps/<name>/") into a
// location record, with the location-wide objects, texts and resources for
// play, or one sub-location game's scene (or a new location's folders) for
// the scene editor. Main thread (the play scene's loading runs it there).
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/location_records.h"

class CEngResourceManager;
class CEngSprite;
class TiXmlElement;

// The location being played, until the next LoadCurrentLocation.
extern TLocation& CurrentLocation;
// The scene size in points of the game the editor loaded last.
extern engVector& SceneSize;
// The current location's resources, made from its "Resources" script: the
// services' scene resource list (one owner), null before a location loads.
CEngResourceManager* LocationResources();

// Deletes the resources of the game the scene editor loaded (mode 3 with a
// sub-location); they live until the next such load or this call, which
// must come before the engine is released.
void ReleaseEditorResources();

// The loader's modes: 2 makes a new location's folders and writes the
// edited scene as a game of it (refused in pack mode), 3 loads the location
// for play (key "-1") or a sub-location game for the editor; every other
// mode reads the record with the location's "main.res" as its "Resources".
inline constexpr int kLocationTemplateMode = 2;
inline constexpr int kLocationLoadMode = 3;

// subLocationKey is a sub-location number in text ("-1" for none; its
// leading number counts, 0 without one); outLocation may be null. False for
// a name that is not a folder of the maps folder.
bool LoadLocation(int mode, const std::string& locationName, const std::string& subLocationKey, int gameNumber,
                  TLocation* outLocation);

// The play controller's load: CurrentLocation with its objects, texts and
// resources, and both players' location maps.
bool LoadCurrentLocation(const std::string& locationName);

// The "promt" items of a "Promts" element into the list (emptied first).
bool ReadPromts(const TiXmlElement* element, std::vector<TPromt>* promptList);

// The sprites of the game's "Backgrounds" that the resources know, in order
// (the list emptied first); the "sprite_win" sprite, when named and known,
// into *winSprite.
void CollectGameBackgrounds(const TGame& game, CEngResourceManager* resources, std::vector<CEngSprite*>* spriteList,
                            CEngSprite** winSprite = nullptr);
// The game's backgrounds from the location's resources as the screen's
// background, the first under the rest; nothing when it names none known.
void ShowGameBackground(const TGame& game);
