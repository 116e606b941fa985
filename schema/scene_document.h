// Scene documents: loading them from files and texts into the world-object
// registry, and collecting the registry's fields into documents again.
#pragma once

#include <string>
#include <vector>

#include "schema/scene_records.h"

class CBaseGame;

// Reads the scene document at path. With fields given, replaces their content
// with the fields read and applies nothing; otherwise applies them for the
// game. False when the document is missing, does not parse or its root is
// not "Scene".
bool LoadHOSceneFile(const char* path, std::vector<TWorldField>* fields, CBaseGame* game);

// Reads a scene document held in a text and applies it for the game. False
// for no text, a text that does not parse, or a root other than "Scene".
bool LoadHOScene(const char* text, CBaseGame* game);

// Creates the registry fields and objects of the record, owned by the game;
// during a scene handover only passes the outgoing game's field on.
void ApplyHOScene(const THOScene& scene, CBaseGame* game);

// Appends one field record per registry field owned by the game (with no
// game: per field without owner), in ascending field number.
void CollectHOSceneRecords(THOScene* scene, CBaseGame* game);

// The game's fields printed as a scene document. False, with nothing made,
// without a place for the text.
bool SaveHOSceneToBuffer(std::string* text, CBaseGame* game);

// The fields without owner written as a scene document to the file at path.
bool SaveHOScene(const char* path);

// A scene document with an empty root, the payload of a level save.
bool WriteSceneSaveDocument(std::string* text);
