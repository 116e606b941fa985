// The saved states of mini-games left unsolved: each family's record (or
// list), and the one pair of functions that turns any of them into a
// "Serialize" text and back. A record is written as the root's children in
// member order; a list puts its "size" on the root and one child per item.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "schema/xml_loading.h"
#include "xmlbind/xml_binding.h"
#include "xmlbind/xml_document.h"

struct TSerializeIntArray {
  std::vector<int> int_array;

  bool operator==(const TSerializeIntArray&) const = default;
};

struct TSerializeEngVectorArray {
  std::vector<engVector> eng_vec_array;

  bool operator==(const TSerializeEngVectorArray&) const = default;
};

struct TSerializeFloatArray {
  std::vector<float> float_array;

  bool operator==(const TSerializeFloatArray&) const = default;
};

// The object numbers taken out of play and the game's current value.
struct TSerializePaletteFlower {
  TSerializeIntArray disabled;
  int current = 0;

  bool operator==(const TSerializePaletteFlower&) const = default;
};

struct TSVecStringSerialize {
  std::vector<std::string> serialize_string;

  bool operator==(const TSVecStringSerialize&) const = default;
};

// One entry of a field map: the position and the piece number.
struct TMiniGameFieldSerialize {
  int x = -1;
  int y = -1;
  int i = -1;

  bool operator==(const TMiniGameFieldSerialize&) const = default;
};

// The cell numbers of one found word.
struct TIndiciesWords {
  std::vector<int> indicies;

  bool operator==(const TIndiciesWords&) const = default;
};

// The field map, the words found so far and, at the same position as each
// found word, the cells it covers.
struct TMiniGameWordsSerialize {
  std::vector<TMiniGameFieldSerialize> fields;
  std::vector<std::string> findings;
  std::vector<TIndiciesWords> indicies;

  bool operator==(const TMiniGameWordsSerialize&) const = default;
};

// One occupied cell of the memory game.
struct TMemoryCellSave {
  std::string type_obj;
  int index = -1;

  bool operator==(const TMemoryCellSave&) const = default;
};

// One object of a free-placement puzzle: its number in the description's
// object list and its position.
struct TIntAndEngVector {
  int int_ = 0;
  engVector coord;

  bool operator==(const TIntAndEngVector&) const = default;
};

// One movable part of a door or flower puzzle.
struct TSpriteFlower {
  int spt_number = 0;
  std::string spt_name;
  engVector coord;
  int coormove = 0;
  int activflower = 0;
  float angle = 0.0f;

  bool operator==(const TSpriteFlower&) const = default;
};

// The board of a match-three game.
struct TMatch3Serialize {
  std::vector<int> iteration_matrix;
  std::vector<int> bonus_iteration_matrix;
  std::vector<int> objects_matrix;
  std::vector<std::string> counters_finding;
  std::vector<int> counters_finding_int;
  int current_clicks = 0;
  int accepted_counters = 0;
  std::vector<int> open_hints;
  // The run length the board was dealt for; 0 in saves made before it was
  // kept (the board then takes the current difficulty's).
  int run_length = 0;

  bool operator==(const TMatch3Serialize&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TSerializeIntArray>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSerializeEngVectorArray>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSerializeFloatArray>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSerializePaletteFlower>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSVecStringSerialize>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMiniGameFieldSerialize>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TIndiciesWords>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMiniGameWordsSerialize>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMemoryCellSave>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TIntAndEngVector>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSpriteFlower>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMatch3Serialize>& b);

// clang-format off
template <> inline constexpr const char* kXmlListItemTag<TMiniGameFieldSerialize> = "coords";
template <> inline constexpr const char* kXmlListItemTag<TIndiciesWords> = "iv";
template <> inline constexpr const char* kXmlListItemTag<TMemoryCellSave> = "block";
template <> inline constexpr const char* kXmlListItemTag<TIntAndEngVector> = "intAndEngVector";
template <> inline constexpr const char* kXmlListItemTag<TSpriteFlower> = "level_sprite";
// clang-format on

inline constexpr const char kSerializeRoot[] = "Serialize";
// The name saved states go by in the log.
inline constexpr const char kSerializeLogName[] = "(mini-game state)";

// The state as a "Serialize" text: the declaration (version "1.0"), then the
// root holding the record or the list, four blanks of indentation per level.
template <class T>
std::string WriteMiniGameState(const T& state) {
  return WriteXmlDocumentText(kSerializeRoot, state);
}

// Reads a state written by WriteMiniGameState. *state changes only when the
// whole state was read; false (with a log line) for a text that does not
// parse, a root not exactly "Serialize" or a state that does not read whole
// (a member missing, an item that fails). No text, or an empty one, is no
// state: false without a log line.
template <class T>
bool ReadMiniGameState(const char* text, T* state) {
  if (!text || !*text || !state) return false;
  TiXmlDocument doc;
  const TiXmlElement* root = ParseXmlTextRoot(&doc, text, kSerializeLogName, kSerializeRoot);
  if (!root) return false;
  T read{};
  if (!ReadRootRecord(kSerializeLogName, kSerializeRoot, root, &read).recordRead) return false;
  *state = std::move(read);
  return true;
}

template <class T>
bool ReadMiniGameState(const std::string& text, T* state) {
  return ReadMiniGameState(text.c_str(), state);
}
