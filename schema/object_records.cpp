// Member tables of the object descriptions, the split of a state's item list,
// and the description documents.
#include "schema/object_records.h"

#include <tinyxml.h>

#include "schema/xml_loading.h"

// Binds the object records to the element names of the game's data and loads one object
// description into them. LoadObjectDescription parses a document and hands its root to
// ReadRootRecord, which fills the record through these tables; the object's table leads to the
// state table, and that one to the table for activated objects. The quoted names belong to the
// data format, so changing one changes which documents can be read, while a C++ member can be
// renamed freely. FillCastItems and FreeMaskBuffer work afterwards, on run-time members that the
// tables leave out.
void DeclareXmlMembers(MemberTiXmlBinding<TActivateObj>& b) {
  b.Required("type", &TActivateObj::type);
  // Both numbers start at -1 in the struct, so an untouched field differs from a written 0. Keep
  // that in mind before changing the initial values, since 0 is an ordinary number here.
  b.Optional("game_n", &TActivateObj::game_n);
  b.Optional("special_iter", &TActivateObj::special_iter);
}

// No entry is Required, so a state may name just the few members it uses. The run-time members of
// the struct (sprite, light and movie pointers, emitter handles, cursorHandle, clickMask,
// transitionVideoObject, castItems) have no entry, and reading a document does not set them. A new
// member that comes from the data needs both a field and an entry here; a new run-time member
// needs only the field.
void DeclareXmlMembers(MemberTiXmlBinding<TStateHidingObjDesc>& b) {
  b.Optional("sprite", &TStateHidingObjDesc::sprite);
  b.Optional("over_sprite", &TStateHidingObjDesc::over_sprite);
  b.Optional("over_sprite_sound", &TStateHidingObjDesc::over_sprite_sound);
  b.Optional("click_sprite_sound", &TStateHidingObjDesc::click_sprite_sound);
  b.Optional("sprite_second_state", &TStateHidingObjDesc::sprite_second_state);
  b.Optional("no_sprite_mask", &TStateHidingObjDesc::no_sprite_mask);
  b.Optional("mask_sprite", &TStateHidingObjDesc::mask_sprite);
  b.Optional("mask_sprite_second_state", &TStateHidingObjDesc::mask_sprite_second_state);
  b.Optional("sprite_drag", &TStateHidingObjDesc::sprite_drag);
  b.Optional("spritelight", &TStateHidingObjDesc::spritelight);
  b.Optional("sprite_effect", &TStateHidingObjDesc::sprite_effect);
  b.Optional("LightTypeTemplate", &TStateHidingObjDesc::LightTypeTemplate);
  b.Optional("LightDelta", &TStateHidingObjDesc::LightDelta);
  b.Optional("particle", &TStateHidingObjDesc::particle);
  b.Optional("trans_particle", &TStateHidingObjDesc::trans_particle);
  b.Optional("particle_pos", &TStateHidingObjDesc::particle_pos);
  b.Optional("trans_particle_pos", &TStateHidingObjDesc::trans_particle_pos);
  b.Optional("particle_wait_min_limit", &TStateHidingObjDesc::particle_wait_min_limit);
  b.Optional("particle_wait_max_limit", &TStateHidingObjDesc::particle_wait_max_limit);
  b.Optional("particle_fire_min_limit", &TStateHidingObjDesc::particle_fire_min_limit);
  b.Optional("particle_fire_max_limit", &TStateHidingObjDesc::particle_fire_max_limit);
  b.Optional("show_hint", &TStateHidingObjDesc::show_hint);
  b.Optional("particles_array", &TStateHidingObjDesc::particles_array);
  b.Optional("trans_particle_time", &TStateHidingObjDesc::trans_particle_time);
  b.Optional("movie", &TStateHidingObjDesc::movie);
  b.Optional("mode", &TStateHidingObjDesc::mode);
  b.Optional("mode_param", &TStateHidingObjDesc::mode_param);
  b.Optional("mode_param2", &TStateHidingObjDesc::mode_param2);
  b.Optional("mode_delta", &TStateHidingObjDesc::mode_delta);
  b.Optional("auto_play", &TStateHidingObjDesc::auto_play);
  b.Optional("click_play", &TStateHidingObjDesc::click_play);
  b.Optional("click_anim", &TStateHidingObjDesc::click_anim);
  b.Optional("no_hint", &TStateHidingObjDesc::no_hint);
  // These three flags are separate from the three lists that follow, despite the similar names:
  // "active_obj" is a bool, while "activated_objects" is a list of references. Neither kind is
  // derived from the other in this table.
  b.Optional("active_obj", &TStateHidingObjDesc::active_obj);
  b.Optional("iterate_obj", &TStateHidingObjDesc::iterate_obj);
  b.Optional("accept_obj", &TStateHidingObjDesc::accept_obj);
  // This list, the next two and "kill_inventory" hold TActivateObj records, whose list item tag is
  // "object". An item goes through the TActivateObj table, so it has to carry a "type" even though
  // the lists themselves are Optional.
  b.Optional("activated_objects", &TStateHidingObjDesc::activated_objects);
  b.Optional("iterated_objects", &TStateHidingObjDesc::iterated_objects);
  b.Optional("accepted_objects", &TStateHidingObjDesc::accepted_objects);
  b.Optional("kill_inventory", &TStateHidingObjDesc::kill_inventory);
  // Bound as one raw string, separators included. The separate names exist only after
  // FillCastItems has split it into castItems, so a change to this string does not show in
  // castItems until that method runs again.
  b.Optional("inventory_cast_obj", &TStateHidingObjDesc::inventory_cast_obj);
  b.Optional("false_inventory_click_dialog", &TStateHidingObjDesc::false_inventory_click_dialog);
  b.Optional("inventory_add_obj", &TStateHidingObjDesc::inventory_add_obj);
  b.Optional("cursor", &TStateHidingObjDesc::cursor);
  b.Optional("arrow_hint_pos", &TStateHidingObjDesc::arrow_hint_pos);
  b.Optional("arrow_hint_rot", &TStateHidingObjDesc::arrow_hint_rot);
  b.Optional("sound_fx", &TStateHidingObjDesc::sound_fx);
  b.Optional("loop_sound", &TStateHidingObjDesc::loop_sound);
  b.Optional("iterate_notebook", &TStateHidingObjDesc::iterate_notebook);
  b.Optional("translate_movie", &TStateHidingObjDesc::translate_movie);
  b.Optional("show_button_movie", &TStateHidingObjDesc::show_button_movie);
  b.Optional("translate_avi", &TStateHidingObjDesc::translate_avi);
  b.Optional("avi_pos", &TStateHidingObjDesc::avi_pos);
  b.Optional("scale_translate", &TStateHidingObjDesc::scale_translate);
  b.Optional("fast_iterate", &TStateHidingObjDesc::fast_iterate);
  b.Optional("hide_cursor_object", &TStateHidingObjDesc::hide_cursor_object);
  b.Optional("linked_objects", &TStateHidingObjDesc::linked_objects);
  b.Optional("translate_time", &TStateHidingObjDesc::translate_time);
  b.Optional("hint_delta", &TStateHidingObjDesc::hint_delta);
  b.Optional("combi_highlight_delta", &TStateHidingObjDesc::combi_highlight_delta);
  b.Optional("pre_cash_anim", &TStateHidingObjDesc::pre_cash_anim);
  b.Optional("add_game_task", &TStateHidingObjDesc::add_game_task);
  b.Optional("delete_game_task", &TStateHidingObjDesc::delete_game_task);
  b.Optional("review_url", &TStateHidingObjDesc::review_url);
  b.Optional("review_text", &TStateHidingObjDesc::review_text);
  b.Optional("achievement_get", &TStateHidingObjDesc::achievement_get);
  b.Optional("sound_swap_states", &TStateHidingObjDesc::sound_swap_states);
  b.Optional("iterate_tiegel", &TStateHidingObjDesc::iterate_tiegel);
  b.Optional("event", &TStateHidingObjDesc::event);
  b.Optional("event_parameters", &TStateHidingObjDesc::event_parameters);
  b.Optional("add_resource", &TStateHidingObjDesc::add_resource);
  b.Optional("iterate_gui_item", &TStateHidingObjDesc::iterate_gui_item);
}

// Four members are Required: "name", "name_desc", "layer" and "hide_alpha". The last two stand far
// down the table, so look through the whole of it before deciding what a minimal document must
// hold. registryMark and the CEngSprite pointers are run-time members and have no entry.
void DeclareXmlMembers(MemberTiXmlBinding<THidingObjectDesc>& b) {
  b.Required("name", &THidingObjectDesc::name);
  b.Required("name_desc", &THidingObjectDesc::name_desc);
  b.Optional("name_desc_sprite", &THidingObjectDesc::name_desc_sprite);
  b.Optional("type", &THidingObjectDesc::type);
  b.Optional("global_desc", &THidingObjectDesc::global_desc);
  b.Optional("on_get_desc", &THidingObjectDesc::on_get_desc);
  b.Optional("on_get_desc_sprite", &THidingObjectDesc::on_get_desc_sprite);
  // The member name and the list item tag of TStateHidingObjDesc are both "states", so the same
  // name serves the list and the items inside it. They are set in different places, here and in
  // kXmlListItemTag, and renaming one does not rename the other.
  b.Optional("states", &THidingObjectDesc::states);
  b.Optional("inventory_slot", &THidingObjectDesc::inventory_slot);
  b.Optional("particle_to_inventory", &THidingObjectDesc::particle_to_inventory);
  b.Optional("particle_to_inventory_delta", &THidingObjectDesc::particle_to_inventory_delta);
  b.Optional("particle_combine_objects", &THidingObjectDesc::particle_combine_objects);
  b.Optional("accept_no_effect", &THidingObjectDesc::accept_no_effect);
  b.Optional("inventory_combi", &THidingObjectDesc::inventory_combi);
  b.Optional("combi_result", &THidingObjectDesc::combi_result);
  b.Optional("sprite", &THidingObjectDesc::sprite);
  b.Optional("mask_sprite", &THidingObjectDesc::mask_sprite);
  b.Optional("to_image_anim", &THidingObjectDesc::to_image_anim);
  b.Optional("to_shirt_anim", &THidingObjectDesc::to_shirt_anim);
  b.Optional("animation_descs", &THidingObjectDesc::animation_descs);
  b.Optional("left_gui_norm_spt", &THidingObjectDesc::left_gui_norm_spt);
  b.Optional("left_gui_back_spt", &THidingObjectDesc::left_gui_back_spt);
  b.Optional("animation_base_default", &THidingObjectDesc::animation_base_default);
  b.Optional("animation_base_block", &THidingObjectDesc::animation_base_block);
  b.Optional("animation_base_block_ni", &THidingObjectDesc::animation_base_block_ni);
  b.Optional("animation", &THidingObjectDesc::animation);
  b.Optional("animation_selected", &THidingObjectDesc::animation_selected);
  b.Optional("animation_block", &THidingObjectDesc::animation_block);
  b.Optional("animation_block_free", &THidingObjectDesc::animation_block_free);
  b.Optional("animation_no_image", &THidingObjectDesc::animation_no_image);
  b.Optional("animation_no_image_free", &THidingObjectDesc::animation_no_image_free);
  b.Optional("animation_accepted", &THidingObjectDesc::animation_accepted);
  b.Optional("sprite_silhouette", &THidingObjectDesc::sprite_silhouette);
  b.Optional("sprite_desc", &THidingObjectDesc::sprite_desc);
  b.Optional("sprite_path", &THidingObjectDesc::sprite_path);
  b.Optional("sprite_icon", &THidingObjectDesc::sprite_icon);
  b.Optional("sprite_icon_add", &THidingObjectDesc::sprite_icon_add);
  b.Optional("sprite_icon_back", &THidingObjectDesc::sprite_icon_back);
  b.Optional("drag_spt", &THidingObjectDesc::drag_spt);
  b.Optional("window_spt", &THidingObjectDesc::window_spt);
  b.Optional("clip_textures", &THidingObjectDesc::clip_textures);
  b.Optional("inventory_max_parts", &THidingObjectDesc::inventory_max_parts);
  b.Optional("complete_inv_obj", &THidingObjectDesc::complete_inv_obj);
  b.Optional("text_inv_desc", &THidingObjectDesc::text_inv_desc);
  b.Optional("text_inv_desc_sprite", &THidingObjectDesc::text_inv_desc_sprite);
  b.Optional("on_get_title", &THidingObjectDesc::on_get_title);
  b.Optional("parts_names", &THidingObjectDesc::parts_names);
  b.Optional("general_object_name", &THidingObjectDesc::general_object_name);
  // The struct starts "layer" at 1 and "hide_alpha" at 255, but since both are Required a document
  // has to spell them out. The starting values matter for records built in code.
  b.Required("layer", &THidingObjectDesc::layer);
  b.Optional("decor", &THidingObjectDesc::decor);
  b.Required("hide_alpha", &THidingObjectDesc::hide_alpha);
  b.Optional("search_magnifier", &THidingObjectDesc::search_magnifier);
  b.Optional("part_of_global_obj", &THidingObjectDesc::part_of_global_obj);
  b.Optional("alternative_font", &THidingObjectDesc::alternative_font);
  b.Optional("accept_particle", &THidingObjectDesc::accept_particle);
  b.Optional("money", &THidingObjectDesc::money);
  b.Optional("fallen_down", &THidingObjectDesc::fallen_down);
  b.Optional("blocked", &THidingObjectDesc::blocked);
  b.Optional("hard_blocked", &THidingObjectDesc::hard_blocked);
  b.Optional("artefact", &THidingObjectDesc::artefact);
  b.Optional("wall", &THidingObjectDesc::wall);
  b.Optional("mutex", &THidingObjectDesc::mutex);
  b.Optional("radius_effect", &THidingObjectDesc::radius_effect);
  b.Optional("move_particle", &THidingObjectDesc::move_particle);
  b.Optional("inventory_obj", &THidingObjectDesc::inventory_obj);
  // The singular entry is one string and the plural one a list of strings. They fill two
  // independent members, and nothing here merges them.
  b.Optional("inventory_need_obj", &THidingObjectDesc::inventory_need_obj);
  b.Optional("inventory_need_objects", &THidingObjectDesc::inventory_need_objects);
  b.Optional("inventory_need_cnt", &THidingObjectDesc::inventory_need_cnt);
  b.Optional("inventory_use_cnt", &THidingObjectDesc::inventory_use_cnt);
  b.Optional("min_emotion", &THidingObjectDesc::min_emotion);
  b.Optional("max_emotion", &THidingObjectDesc::max_emotion);
  b.Optional("text_next_location", &THidingObjectDesc::text_next_location);
  b.Optional("delta_text_next_location", &THidingObjectDesc::delta_text_next_location);
  b.Optional("sleep_tiegel", &THidingObjectDesc::sleep_tiegel);
}

void DeclareXmlMembers(MemberTiXmlBinding<TSpriteStates>& b) {
  // Each of these five lists of names has a matching vector of CEngSprite pointers in the struct,
  // which is not bound. Reading a record therefore fills the names alone, and the pointer vectors
  // cannot be indexed by a name's position until the holder of the record has filled them.
  b.Optional("States", &TSpriteStates::States);
  b.Optional("States_Over", &TSpriteStates::States_Over);
  b.Optional("States_Press", &TSpriteStates::States_Press);
  b.Optional("States_Finished", &TSpriteStates::States_Finished);
  b.Optional("States_Error", &TSpriteStates::States_Error);
  b.Optional("mutex", &TSpriteStates::mutex);
  b.Optional("sequence", &TSpriteStates::sequence);
  b.Optional("brush", &TSpriteStates::brush);
  b.Optional("paint", &TSpriteStates::paint);
  b.Optional("cursor", &TSpriteStates::cursor);
  b.Optional("dialog", &TSpriteStates::dialog);
  b.Optional("error_dialog", &TSpriteStates::error_dialog);
  b.Optional("mask_spt", &TSpriteStates::mask_spt);
  b.Optional("mask2_spt", &TSpriteStates::mask2_spt);
  b.Optional("position", &TSpriteStates::position);
  b.Optional("need_position", &TSpriteStates::need_position);
  b.Optional("min_height", &TSpriteStates::min_height);
  b.Optional("max_height", &TSpriteStates::max_height);
  b.Optional("min_length", &TSpriteStates::min_length);
  // This is the described starting state, an entry of its own beside the run-time currentState,
  // which is not bound. The same split holds for "first_angle" and the run-time angle.
  b.Optional("first_state", &TSpriteStates::first_state);
  b.Optional("need_state", &TSpriteStates::need_state);
  // A string, unlike the int "need_state" just above; the two names differ by one letter, so check
  // which member is meant.
  b.Optional("need_states", &TSpriteStates::need_states);
  b.Optional("rotate", &TSpriteStates::rotate);
  b.Optional("accept_good_state", &TSpriteStates::accept_good_state);
  b.Optional("angles", &TSpriteStates::angles);
  b.Optional("first_angle", &TSpriteStates::first_angle);
  b.Optional("need_delta_first_angle", &TSpriteStates::need_delta_first_angle);
  b.Optional("icon_spt", &TSpriteStates::icon_spt);
  b.Optional("icon_position", &TSpriteStates::icon_position);
  b.Optional("drop_spt", &TSpriteStates::drop_spt);
  b.Optional("particle_fx", &TSpriteStates::particle_fx);
  b.Optional("particle_fx_delta", &TSpriteStates::particle_fx_delta);
  b.Optional("particle_fx_highlight", &TSpriteStates::particle_fx_highlight);
  b.Optional("particle_fx_highlight_delta", &TSpriteStates::particle_fx_highlight_delta);
  b.Optional("press_sound", &TSpriteStates::press_sound);
  b.Optional("user_sound1", &TSpriteStates::user_sound1);
  b.Optional("user_sound2", &TSpriteStates::user_sound2);
  b.Optional("user_sound3", &TSpriteStates::user_sound3);
  b.Optional("user_sound_rotate", &TSpriteStates::user_sound_rotate);
  b.Optional("user_sound_place", &TSpriteStates::user_sound_place);
  b.Optional("neighbors", &TSpriteStates::neighbors);
  b.Optional("Animations", &TSpriteStates::Animations);
}

// Rebuilds the set from scratch, so repeated calls do not pile up old names. For "key||lamp|key"
// start goes 0, 4, 5, 10, 14: "key" is inserted, the empty part at 4 is skipped, "lamp" is
// inserted, the second "key" is already in the set, and 14 is past the size of 13, which ends the
// loop. The result is two names in sorted order, not in text order. Blanks around a name are kept
// as part of it.
void TStateHidingObjDesc::FillCastItems() {
  castItems.clear();
  size_t start = 0;
  // start can equal the size, with an empty text or after a closing "|". That pass finds no
  // separator, gets end equal to start and inserts nothing; the next start lies past the size and
  // the loop stops.
  while (start <= inventory_cast_obj.size()) {
    size_t end = inventory_cast_obj.find('|', start);
    // The last part has no "|" after it, so it ends at the end of the text. Without this line npos
    // + 1 would wrap to 0 and the loop would start over without end.
    if (end == std::string::npos) end = inventory_cast_obj.size();
    if (end > start) castItems.insert(inventory_cast_obj.substr(start, end - start));
    start = end + 1;
  }
}

// Pointer and byte count are cleared together so that the count never describes bits this state
// has let go. Copies of the state have their own pointer and count and keep their mask.
void TStateHidingObjDesc::FreeMaskBuffer() {
  clickMask.bits.reset();
  clickMask.byteCount = 0;
}

// Fills *desc in place, unlike ReadMiniGameState, which reads into a temporary and moves it over
// on success. Pass a fresh record and look at recordRead in the result before relying on it. An
// early exit returns the result as it was constructed, with *desc untouched.
XmlDocumentRead LoadObjectDescription(const char* path, THidingObjectDesc* desc) {
  XmlDocumentRead result;
  if (!desc) return result;
  // The document owns the element tree that root points into, so it has to live until
  // ReadRootRecord has returned.
  TiXmlDocument doc;
  if (!LoadXmlDocument(&doc, path)) return result;
  // FirstChildElement passes over the XML declaration and comments, so these may stand before the
  // root. A document holding nothing else gives null here and ends in the log line below.
  const TiXmlElement* root = doc.FirstChildElement();
  if (!root) {
    LogXmlProblem(std::string("XML document ") + path + ": no element");
    return result;
  }
  // The root's own name is passed as the expected one, so the name check cannot fail and any root
  // name is accepted. ReadMiniGameState passes a fixed name instead.
  return ReadRootRecord(path, root->Value(), root, desc);
}
