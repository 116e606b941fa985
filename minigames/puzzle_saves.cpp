// The shared saves of the template puzzles.
#include "minigames/puzzle_saves.h"

#include <algorithm>

#include "minigames/template_mini_game.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"

// Copies one property of a template puzzle's objects into a saved text and back. The Save
// functions walk the object list from first to last and write one entry per object, so an entry
// belongs to an object only by its place in that order. The Load functions read into a local
// record first and touch the game after that has worked.
std::string SaveObjectPositions(CTemplateMiniGame& game) {
  TSerializeEngVectorArray record;
  for (const TSpriteStates& object : game.Objects()) record.eng_vec_array.push_back(object.position);
  return WriteMiniGameState(record);
}

bool LoadObjectPositions(CTemplateMiniGame& game, const char* text) {
  TSerializeEngVectorArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  // The shorter count wins: with 5 objects and 3 entries, objects 3 and 4 keep their values.
  const size_t n = std::min(game.Objects().size(), record.eng_vec_array.size());
  for (size_t i = 0; i < n; ++i) {
    game.Objects()[i].position = record.eng_vec_array[i];
    // Extra() grows its list when needed, so index i can be written without a check.
    game.Extra(i).restoredPosition = record.eng_vec_array[i];
  }
  return true;
}

std::string SaveShownStates(CTemplateMiniGame& game) {
  TSerializeIntArray record;
  for (const TSpriteStates& object : game.Objects()) record.int_array.push_back(object.spriteIndex);
  return WriteMiniGameState(record);
}

std::string SaveDrawnFlags(CTemplateMiniGame& game) {
  TSerializeIntArray record;
  // The record holds integers, so the flag is stored as 1 or 0.
  for (const TSpriteStates& object : game.Objects()) record.int_array.push_back(object.visible ? 1 : 0);
  return WriteMiniGameState(record);
}

bool LoadDrawnFlags(CTemplateMiniGame& game, const char* text) {
  TSerializeIntArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  const size_t n = std::min(game.Objects().size(), record.int_array.size());
  for (size_t i = 0; i < n; ++i) game.Objects()[i].visible = record.int_array[i] != 0;
  return true;
}

std::string SaveFirstStates(CTemplateMiniGame& game) {
  TSerializeIntArray record;
  for (const TSpriteStates& object : game.Objects()) record.int_array.push_back(object.first_state);
  return WriteMiniGameState(record);
}

std::string SaveObjectAngles(CTemplateMiniGame& game) {
  TSerializeFloatArray record;
  for (const TSpriteStates& object : game.Objects()) record.float_array.push_back(object.angle);
  return WriteMiniGameState(record);
}

bool LoadObjectAngles(CTemplateMiniGame& game, const char* text) {
  TSerializeFloatArray record;
  if (!ReadMiniGameState(text, &record)) return false;
  const size_t n = std::min(game.Objects().size(), record.float_array.size());
  for (size_t i = 0; i < n; ++i) game.Objects()[i].angle = record.float_array[i];
  return true;
}

std::string SaveNoProgress(CTemplateMiniGame& game, bool onePerObject) {
  TSerializeIntArray record;
  // With no entries asked for, an empty array is still written, so the text stays readable for
  // AcceptNoProgress.
  if (onePerObject) record.int_array.assign(game.Objects().size(), 0);
  return WriteMiniGameState(record);
}

bool AcceptNoProgress(const char* text) {
  TSerializeIntArray record;
  // The entries are dropped with the local record; only the result of reading counts.
  return ReadMiniGameState(text, &record);
}
