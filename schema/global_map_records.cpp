// Member tables and loaders of the global-map documents.
#include "schema/global_map_records.h"

// Ties the fields of the global-map records to names in XML and reads whole documents into those
// records. Each DeclareXmlMembers overload lists, for one record type, pairs of an XML name and a
// pointer to the member that holds its value, marked as required or optional. The four loaders at
// the end each pair a record type with its root name and go through LoadMapDocument, which turns
// away null pointers before LoadXmlRecordDocument does the reading. No state is kept here; the
// caller supplies the record.
void DeclareXmlMembers(MemberTiXmlBinding<TTransitionGlobalMap>& b) {
  b.Optional("particle", &TTransitionGlobalMap::particle);
  b.Optional("position", &TTransitionGlobalMap::position);
  b.Optional("click_radius", &TTransitionGlobalMap::click_radius);
  b.Optional("dst_room", &TTransitionGlobalMap::dst_room);
  b.Optional("sprite_select", &TTransitionGlobalMap::sprite_select);
  b.Optional("sprite_position", &TTransitionGlobalMap::sprite_position);
}

void DeclareXmlMembers(MemberTiXmlBinding<TStateGlobalSub>& b) {
  b.Optional("sprite", &TStateGlobalSub::sprite);
  b.Optional("font", &TStateGlobalSub::font);
}

// The quoted names belong to the document format, the member pointers to the C++ side. Renaming a
// member leaves existing documents readable, but changing a string does not.
void DeclareXmlMembers(MemberTiXmlBinding<TGlobalMapSub>& b) {
  b.Optional("name", &TGlobalMapSub::name);
  b.Optional("sub_location", &TGlobalMapSub::sub_location);
  b.Optional("start_game", &TGlobalMapSub::start_game);
  b.Optional("default_name_desc", &TGlobalMapSub::default_name_desc);
  b.Optional("n", &TGlobalMapSub::n);
  b.Optional("state_general", &TGlobalMapSub::state_general);
  b.Optional("state_over", &TGlobalMapSub::state_over);
  b.Optional("state_inactive", &TGlobalMapSub::state_inactive);
  b.Optional("state_no_finished", &TGlobalMapSub::state_no_finished);
  b.Optional("over_cursor_name", &TGlobalMapSub::over_cursor_name);
  b.Optional("position", &TGlobalMapSub::position);
  b.Optional("text_position", &TGlobalMapSub::text_position);
  b.Optional("rect", &TGlobalMapSub::rect);
  b.Optional("disable_caption", &TGlobalMapSub::disable_caption);
  b.Optional("disable_text", &TGlobalMapSub::disable_text);
  b.Optional("finish_caption", &TGlobalMapSub::finish_caption);
  b.Optional("finish_text", &TGlobalMapSub::finish_text);
  b.Optional("transition", &TGlobalMapSub::transition);
  b.Optional("is_match3", &TGlobalMapSub::is_match3);
}

void DeclareXmlMembers(MemberTiXmlBinding<TGlobalMapDesc>& b) {
  b.Optional("room_id", &TGlobalMapDesc::room_id);
  b.Optional("transitions", &TGlobalMapDesc::transitions);
  b.Optional("map_desc", &TGlobalMapDesc::map_desc);
  b.Optional("back_sprite", &TGlobalMapDesc::back_sprite);
  b.Optional("location", &TGlobalMapDesc::location);
}

void DeclareXmlMembers(MemberTiXmlBinding<TGlobalRoomDesc>& b) {
  b.Optional("Rooms", &TGlobalRoomDesc::Rooms);
}

void DeclareXmlMembers(MemberTiXmlBinding<TElementGlobalMap>& b) {
  // An entry has to state both levels, while its sprite, position and text may be left out.
  b.Required("min_level", &TElementGlobalMap::min_level);
  b.Required("max_level", &TElementGlobalMap::max_level);
  b.Optional("back_spt", &TElementGlobalMap::back_spt);
  b.Optional("pos", &TElementGlobalMap::pos);
  b.Optional("text", &TElementGlobalMap::text);
}

void DeclareXmlMembers(MemberTiXmlBinding<TGlobalMapAdvanced>& b) {
  b.Optional("BackGrounds", &TGlobalMapAdvanced::BackGrounds);
  b.Optional("Arrow_Pos", &TGlobalMapAdvanced::Arrow_Pos);
  b.Optional("Level_Text", &TGlobalMapAdvanced::Level_Text);
  b.Optional("Movies", &TGlobalMapAdvanced::Movies);
}

void DeclareXmlMembers(MemberTiXmlBinding<TLevelSprite>& b) {
  b.Required("spt_name", &TLevelSprite::spt_name);
  b.Required("coord", &TLevelSprite::coord);
}

void DeclareXmlMembers(MemberTiXmlBinding<TMapLevelSprites>& b) {
  // The array itself is required here, unlike the lists of the other map records, which are
  // optional.
  b.Required("map_level_sprites_array", &TMapLevelSprites::map_level_sprites_array);
}

namespace {

// T is deduced from the record pointer, so the type a loader accepts also selects the member
// table; only the root name has to be matched to it by hand.
template <class T>
bool LoadMapDocument(const char* path, const char* rootName, T* record) {
  // Only null is caught here: an empty path still goes on to the reader.
  if (!path || !record) return false;
  // The result is reduced to its loaded flag, so callers learn whether the load succeeded but not
  // why it failed.
  return LoadXmlRecordDocument(path, rootName, record).loaded;
}

}  // namespace

// Returns false for a null path or room, before anything is read.
bool LoadGlobalMapRoom(const char* path, TGlobalMapDesc* room) {
  return LoadMapDocument(path, kGlobalMapRoomRoot, room);
}

bool LoadGlobalRoomDesc(const char* path, TGlobalRoomDesc* rooms) {
  return LoadMapDocument(path, kGlobalRoomDescRoot, rooms);
}

bool LoadGlobalMapAdvanced(const char* path, TGlobalMapAdvanced* layer) {
  return LoadMapDocument(path, kGlobalMapAdvancedRoot, layer);
}

bool LoadMapLevelSprites(const char* path, TMapLevelSprites* sprites) {
  return LoadMapDocument(path, kMapLevelSpritesRoot, sprites);
}
