// The records of the global map: rooms with their places and transitions
// (a location's Global_Map.xml, root "map", and the level list's own room,
// root "Room"), the level-dependent layer (root "Global_Map_Desc") and the
// sprites a location adds to the map of its levels (root
// "map_level_sprites"), with the loaders of these documents.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "schema/media_objects.h"
#include "schema/xml_loading.h"
#include "xmlbind/xml_binding.h"

class CEngFont;
class CEngSprite;

// A way from a room to another one: a hot spot at "position" with
// "click_radius" that leads to the room at list position "dst_room" of the
// player block's rooms (not the room with that "room_id").
struct TTransitionGlobalMap {
  std::string particle;
  std::string particleRuntime;  // run-time
  engVector position;
  float click_radius = 0.0f;
  int dst_room = -1;
  TEmitterHandle emitter;  // run-time: the transition's effect
  bool active = true;      // run-time: set when the room is built
  std::string sprite_select;
  engVector sprite_position;
  CEngSprite* selectSprite = nullptr;  // run-time: looked up when the room is built

  bool operator==(const TTransitionGlobalMap&) const = default;
};

// The look of a place in one state; the sprite and font are looked up by the
// map dialog.
struct TStateGlobalSub {
  std::string sprite;
  CEngSprite* spriteRef = nullptr;  // run-time
  std::string font;
  CEngFont* fontRef = nullptr;  // run-time

  bool operator==(const TStateGlobalSub&) const = default;
};

// One place of a room: a sub-location and the game started there.
struct TGlobalMapSub {
  std::string name;
  int sub_location = -1;
  int start_game = -1;
  std::string default_name_desc;
  int n = -1;
  TStateGlobalSub state_general;
  TStateGlobalSub state_over;
  TStateGlobalSub state_inactive;
  TStateGlobalSub state_no_finished;
  std::string over_cursor_name;
  engVector position;
  engVector text_position;
  // Run-time, set by the map dialog from the player's progress.
  bool available = false;  // the place can be clicked
  bool played = false;
  bool conditionsMet = true;
  bool finished = false;  // its click plays "location_end_click"
  TRECT rect;
  std::string disable_caption;
  std::string disable_text;
  std::string finish_caption;
  std::string finish_text;
  bool finishRuntime = false;  // run-time
  TTransitionGlobalMap transition;
  bool is_match3 = false;

  bool operator==(const TGlobalMapSub&) const = default;
};

// One room of the map. "room_id" starts at -1.
struct TGlobalMapDesc {
  int room_id = -1;
  std::vector<TTransitionGlobalMap> transitions;
  std::string map_desc;
  CEngSprite* backSpriteRef = nullptr;  // run-time
  std::string back_sprite;
  std::vector<TGlobalMapSub> location;

  bool operator==(const TGlobalMapDesc&) const = default;
};

// All the rooms of one player block. The list may be empty: users look a
// room up by position and must check it exists.
struct TGlobalRoomDesc {
  std::vector<TGlobalMapDesc> Rooms;

  bool operator==(const TGlobalRoomDesc&) const = default;
};

// One element of the level-dependent layer: it applies while the player's
// level lies in [min_level, max_level].
struct TElementGlobalMap {
  int min_level = 0;
  int max_level = 0;
  std::string back_spt;
  engVector pos{-1000.0f, -1000.0f};
  std::string text;

  bool operator==(const TElementGlobalMap&) const = default;
};

// The level-dependent layer of the map.
struct TGlobalMapAdvanced {
  std::vector<TElementGlobalMap> BackGrounds;
  std::vector<TElementGlobalMap> Arrow_Pos;
  std::vector<TElementGlobalMap> Level_Text;
  std::vector<TElementGlobalMap> Movies;

  bool operator==(const TGlobalMapAdvanced&) const = default;
};

// A sprite that a location adds to the map of its levels; the sprite is
// looked up by the map dialog right after reading.
struct TLevelSprite {
  CEngSprite* sprite = nullptr;  // run-time
  std::string spt_name;
  engVector coord;

  bool operator==(const TLevelSprite&) const = default;
};

struct TMapLevelSprites {
  std::vector<TLevelSprite> map_level_sprites_array;

  bool operator==(const TMapLevelSprites&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TTransitionGlobalMap>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TStateGlobalSub>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TGlobalMapSub>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TGlobalMapDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TGlobalRoomDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TElementGlobalMap>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TGlobalMapAdvanced>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TLevelSprite>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMapLevelSprites>& b);

template <>
inline constexpr const char* kXmlListItemTag<TTransitionGlobalMap> = "tranisition";
template <>
inline constexpr const char* kXmlListItemTag<TGlobalMapSub> = "sub";
template <>
inline constexpr const char* kXmlListItemTag<TGlobalMapDesc> = "room";
template <>
inline constexpr const char* kXmlListItemTag<TElementGlobalMap> = "element";
template <>
inline constexpr const char* kXmlListItemTag<TLevelSprite> = "level_sprite";

inline constexpr const char* kGlobalMapRoomRoot = "Room";
inline constexpr const char* kGlobalMapLocationsPath = "Data/Maps/Global_Map_Locations.xml";
inline constexpr const char* kGlobalRoomDescRoot = "map";
inline constexpr const char* kGlobalMapAdvancedRoot = "Global_Map_Desc";
inline constexpr const char* kGlobalMapAdvancedPath = "Data/Scripts/Game/GlobalMap.xml";
inline constexpr const char* kMapLevelSpritesRoot = "map_level_sprites";

// The loaders: the document from the disk or the virtual file system, its
// root compared exactly. The record is read in place (members the document
// does not reach keep their values); true once the root matched, whatever the
// record read gave. False for no path, no document or another root, and the
// record is untouched. Problems go to the engine log.
bool LoadGlobalMapRoom(const char* path, TGlobalMapDesc* room);
bool LoadGlobalRoomDesc(const char* path, TGlobalRoomDesc* rooms);
bool LoadGlobalMapAdvanced(const char* path, TGlobalMapAdvanced* layer);
bool LoadMapLevelSprites(const char* path, TMapLevelSprites* sprites);
