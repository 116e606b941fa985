// Member tables of the game parameters and their loaders.
#include "schema/game_params.h"

#include <cstring>

#include "schema/xml_loading.h"
#include "xmlbind/text_convert.h"

// Holds the one set of game parameters of the program and fills it from XML. The tables pair tags
// with members, LoadGameParams runs them over the document into the global record, and other code
// such as the splash scene reads the result through GetGameParams. LoadDrawingParams stands apart:
// it uses neither the tables nor the global, but picks a few attributes out of a parsed document
// and writes them to the caller's record. Code that reads the parameters before LoadGameParams has
// run gets the record's defaults.
TGameParams gGameParams{};

// Hands out the global itself, not a copy: a write through the reference is seen by all other
// users, and a reference into the record, such as the splash scene's one to branding_folder, shows
// a later load too. Do not call it from the constructor of a static object in another source file,
// since the order in which such objects are built across files is not fixed.
TGameParams& GetGameParams() { return gGameParams; }

// Only music_volume, full_screen and custom_cursor have to be in the element; the other five
// members may be left out and then keep what the record holds.
void DeclareXmlMembers(MemberTiXmlBinding<TDefSettings>& b) {
  b.Required("music_volume", &TDefSettings::music_volume);
  b.Optional("sound_volume", &TDefSettings::sound_volume);
  b.Optional("sound_effects_volume", &TDefSettings::sound_effects_volume);
  // The tag is spelt "envirinment" here and has to be spelt the same way in the document. The
  // compiler checks the member name but not the string, so correcting only one side would stop the
  // value from being read without a build error.
  b.Optional("sound_envirinment_volume", &TDefSettings::sound_envirinment_volume);
  b.Optional("sound_voice_volume", &TDefSettings::sound_voice_volume);
  b.Required("full_screen", &TDefSettings::full_screen);
  b.Required("custom_cursor", &TDefSettings::custom_cursor);
  b.Optional("wide_screen", &TDefSettings::wide_screen);
}

// Each side has a position, a sprite and an "_on" sprite, read as separate optional tags. A
// document may therefore describe some sides and leave out others, and the table does not check
// that the parts of one side come together.
void DeclareXmlMembers(MemberTiXmlBinding<TEdgeFieldMask>& b) {
  b.Optional("use", &TEdgeFieldMask::use);
  b.Optional("pos_left", &TEdgeFieldMask::pos_left);
  b.Optional("pos_top", &TEdgeFieldMask::pos_top);
  b.Optional("pos_right", &TEdgeFieldMask::pos_right);
  b.Optional("pos_bottom", &TEdgeFieldMask::pos_bottom);
  b.Optional("left_spt", &TEdgeFieldMask::left_spt);
  b.Optional("top_spt", &TEdgeFieldMask::top_spt);
  b.Optional("right_spt", &TEdgeFieldMask::right_spt);
  b.Optional("bottom_spt", &TEdgeFieldMask::bottom_spt);
  b.Optional("left_spt_on", &TEdgeFieldMask::left_spt_on);
  b.Optional("top_spt_on", &TEdgeFieldMask::top_spt_on);
  b.Optional("right_spt_on", &TEdgeFieldMask::right_spt_on);
  b.Optional("bottom_spt_on", &TEdgeFieldMask::bottom_spt_on);
  b.Optional("camera_coeff", &TEdgeFieldMask::camera_coeff);
  b.Optional("use_right_button", &TEdgeFieldMask::use_right_button);
}

// Both members are required, unlike those of the edge mask: a name without a position does not
// make a full record, nor does a position without a name.
void DeclareXmlMembers(MemberTiXmlBinding<TThunderStormAuthorize>& b) {
  b.Required("name", &TThunderStormAuthorize::name);
  b.Required("pos", &TThunderStormAuthorize::pos);
}

// The tags match the member names letter for letter, odd spellings and capitals included, and
// existing documents depend on them. Renaming a member is harmless as long as its string stays. A
// member added to TGameParams is not read until it gets a line here, and that line should be
// Optional: LoadGameParams counts on a record that cannot fail for want of an element.
void DeclareXmlMembers(MemberTiXmlBinding<TGameParams>& b) {
  b.Optional("default_player_name", &TGameParams::default_player_name);
  b.Optional("random_list", &TGameParams::random_list);
  b.Optional("max_list_profiles", &TGameParams::max_list_profiles);
  b.Optional("wait_time_for_game_end", &TGameParams::wait_time_for_game_end);
  // The splash scene stretches its logos to this size. It replaces a width of 0 or less by 1024
  // and a height of 0 or less by 768, each on its own, so 800 by 0 is drawn as 800 by 768.
  b.Optional("default_window_width", &TGameParams::default_window_width);
  b.Optional("default_window_height", &TGameParams::default_window_height);
  b.Optional("target_iphone", &TGameParams::target_iphone);
  b.Optional("ios_test", &TGameParams::ios_test);
  b.Optional("loading_position", &TGameParams::loading_position);
  b.Optional("loading_cursor_in_center", &TGameParams::loading_cursor_in_center);
  b.Optional("minigames_threaded_load", &TGameParams::minigames_threaded_load);
  b.Optional("no_end_dialog", &TGameParams::no_end_dialog);
  b.Optional("only_match3_dlg", &TGameParams::only_match3_dlg);
  b.Optional("delta_status", &TGameParams::delta_status);
  b.Optional("vertical_toolbar", &TGameParams::vertical_toolbar);
  b.Optional("play_logo", &TGameParams::play_logo);
  b.Optional("skip_logo_by_lbm", &TGameParams::skip_logo_by_lbm);
  b.Optional("global_map", &TGameParams::global_map);
  b.Optional("show_object_pickup_dialog", &TGameParams::show_object_pickup_dialog);
  b.Optional("object_pickup_dialog_mask_test", &TGameParams::object_pickup_dialog_mask_test);
  b.Optional("object_to_inventory_speed", &TGameParams::object_to_inventory_speed);
  b.Optional("authorize_menu_behavior", &TGameParams::authorize_menu_behavior);
  b.Optional("game_name", &TGameParams::game_name);
  b.Optional("company", &TGameParams::company);
  b.Optional("publisher", &TGameParams::publisher);
  b.Optional("game_tech_name", &TGameParams::game_tech_name);
  b.Optional("black_alpha", &TGameParams::black_alpha);
  b.Optional("time_pos", &TGameParams::time_pos);
  b.Optional("time_particle", &TGameParams::time_particle);
  b.Optional("time_particle_pos", &TGameParams::time_particle_pos);
  b.Optional("Bubbles", &TGameParams::Bubbles);
  b.Optional("global_map_hint_anim", &TGameParams::global_map_hint_anim);
  b.Optional("global_map_hint_spt", &TGameParams::global_map_hint_spt);
  // Position tags follow no single pattern: here "pos" comes first, while in "loading_anim_pos"
  // and "particle_menu_pos" it comes last. Look the tag up in this table rather than deriving it
  // from the name of the thing it places.
  b.Optional("pos_anim_hint", &TGameParams::pos_anim_hint);
  b.Optional("pos_spt_hint", &TGameParams::pos_spt_hint);
  b.Optional("hint_exit_from_minigame_default_pos", &TGameParams::hint_exit_from_minigame_default_pos);
  b.Optional("hint_radius", &TGameParams::hint_radius);
  b.Optional("default_settings", &TGameParams::default_settings);
  b.Optional("particle_to_inventory", &TGameParams::particle_to_inventory);
  b.Optional("movie_name", &TGameParams::movie_name);
  b.Optional("movie_name_first", &TGameParams::movie_name_first);
  b.Optional("music_movie_first_name", &TGameParams::music_movie_first_name);
  b.Optional("music_movie_name", &TGameParams::music_movie_name);
  b.Optional("default_continue_pos", &TGameParams::default_continue_pos);
  b.Optional("bonus_continue_pos", &TGameParams::bonus_continue_pos);
  b.Optional("bonus_btn_disabled", &TGameParams::bonus_btn_disabled);
  b.Optional("ThunderStorm", &TGameParams::ThunderStorm);
  b.Optional("life_time_hint_arrow", &TGameParams::life_time_hint_arrow);
  b.Optional("coeff_int_alpha_hint_arrow", &TGameParams::coeff_int_alpha_hint_arrow);
  b.Optional("click_anim_alpha_change_factor", &TGameParams::click_anim_alpha_change_factor);
  b.Optional("Cursors_Anims", &TGameParams::Cursors_Anims);
  b.Optional("Cursors_Particles", &TGameParams::Cursors_Particles);
  b.Optional("Cursors_Particles_delta", &TGameParams::Cursors_Particles_delta);
  b.Optional("DragObjectTouchYOffset", &TGameParams::DragObjectTouchYOffset);
  b.Optional("wait_time_skip_line", &TGameParams::wait_time_skip_line);
  b.Optional("procent_line_int", &TGameParams::procent_line_int);
  b.Optional("coeff_speed_dialog_open", &TGameParams::coeff_speed_dialog_open);
  b.Optional("list_particle_accept", &TGameParams::list_particle_accept);
  b.Optional("free_game_max_count_objs", &TGameParams::free_game_max_count_objs);
  b.Optional("finding_with_lantern_alpha", &TGameParams::finding_with_lantern_alpha);
  // Five click settings start here and come back twice below, once with the prefix "level_normal_"
  // and once with "level_hard_". The prefixed tags drop the word "false": "max_false_clicks"
  // stands beside "level_normal_max_clicks". The three sets are read independently, so a value
  // given in one does not fill a gap in another.
  b.Optional("max_false_clicks", &TGameParams::max_false_clicks);
  b.Optional("false_clicks_fx", &TGameParams::false_clicks_fx);
  b.Optional("false_clicks_fx_pos", &TGameParams::false_clicks_fx_pos);
  b.Optional("time_blocked_false_clicks", &TGameParams::time_blocked_false_clicks);
  b.Optional("speed_cursor_coeff", &TGameParams::speed_cursor_coeff);
  b.Optional("level_normal_max_clicks", &TGameParams::level_normal_max_clicks);
  b.Optional("level_normal_clicks_fx", &TGameParams::level_normal_clicks_fx);
  b.Optional("level_normal_clicks_fx_pos", &TGameParams::level_normal_clicks_fx_pos);
  b.Optional("level_normal_time_blocked_clicks", &TGameParams::level_normal_time_blocked_clicks);
  b.Optional("level_normal_speed_cursor_coeff", &TGameParams::level_normal_speed_cursor_coeff);
  b.Optional("level_hard_max_clicks", &TGameParams::level_hard_max_clicks);
  b.Optional("level_hard_clicks_fx", &TGameParams::level_hard_clicks_fx);
  b.Optional("level_hard_clicks_fx_pos", &TGameParams::level_hard_clicks_fx_pos);
  b.Optional("level_hard_time_blocked_clicks", &TGameParams::level_hard_time_blocked_clicks);
  b.Optional("level_hard_speed_cursor_coeff", &TGameParams::level_hard_speed_cursor_coeff);
  b.Optional("hint_charge_time", &TGameParams::hint_charge_time);
  b.Optional("first_hint_charge_time", &TGameParams::first_hint_charge_time);
  b.Optional("delta_hint_anim", &TGameParams::delta_hint_anim);
  b.Optional("allow_hide_object_dialog_by_lbm", &TGameParams::allow_hide_object_dialog_by_lbm);
  b.Optional("advertiser_type", &TGameParams::advertiser_type);
  b.Optional("first_inventory_kill", &TGameParams::first_inventory_kill);
  b.Optional("inventory_type", &TGameParams::inventory_type);
  b.Optional("inventory_back_up", &TGameParams::inventory_back_up);
  b.Optional("inventory_per_create", &TGameParams::inventory_per_create);
  b.Optional("inventory_elements_shift", &TGameParams::inventory_elements_shift);
  b.Optional("inventory_elements_shift_revert_xo", &TGameParams::inventory_elements_shift_revert_xo);
  b.Optional("inventory_xcount_elements_shift", &TGameParams::inventory_xcount_elements_shift);
  b.Optional("match3_elements_objects_inventory", &TGameParams::match3_elements_objects_inventory);
  b.Optional("scale_particle", &TGameParams::scale_particle);
  b.Optional("last_movie_system", &TGameParams::last_movie_system);
  b.Optional("scroll_int_coeff", &TGameParams::scroll_int_coeff);
  b.Optional("trans_area_ignore_inventory", &TGameParams::trans_area_ignore_inventory);
  b.Optional("add_to_notebook_particle", &TGameParams::add_to_notebook_particle);
  b.Optional("notebook_particle_pos", &TGameParams::notebook_particle_pos);
  b.Optional("add_to_notebook_anim", &TGameParams::add_to_notebook_anim);
  b.Optional("notebook_anim_pos", &TGameParams::notebook_anim_pos);
  b.Optional("add_to_notebook_anim2", &TGameParams::add_to_notebook_anim2);
  b.Optional("notebook_anim2_pos", &TGameParams::notebook_anim2_pos);
  b.Optional("anim_notebook_open", &TGameParams::anim_notebook_open);
  b.Optional("anim_notebook_open_pos", &TGameParams::anim_notebook_open_pos);
  b.Optional("anim_notebook_close", &TGameParams::anim_notebook_close);
  b.Optional("anim_notebook_close_pos", &TGameParams::anim_notebook_close_pos);
  b.Optional("add_to_loading_anim", &TGameParams::add_to_loading_anim);
  b.Optional("loading_anim_pos", &TGameParams::loading_anim_pos);
  b.Optional("movie_loading", &TGameParams::movie_loading);
  b.Optional("void_click_fx", &TGameParams::void_click_fx);
  b.Optional("mini_window_coeff_open", &TGameParams::mini_window_coeff_open);
  b.Optional("pages_notebook_first", &TGameParams::pages_notebook_first);
  b.Optional("particle_menu", &TGameParams::particle_menu);
  b.Optional("particle_menu_pos", &TGameParams::particle_menu_pos);
  b.Optional("particle_get_hint_active", &TGameParams::particle_get_hint_active);
  b.Optional("particle_get_hint_no_active", &TGameParams::particle_get_hint_no_active);
  b.Optional("particle_get_hint_pos", &TGameParams::particle_get_hint_pos);
  b.Optional("particle_get_hint_speed", &TGameParams::particle_get_hint_speed);
  b.Optional("particle_get_hint_turnoff_on_found_item", &TGameParams::particle_get_hint_turnoff_on_found_item);
  b.Optional("alpha_kill", &TGameParams::alpha_kill);
  b.Optional("skip_ctrl_match3", &TGameParams::skip_ctrl_match3);
  b.Optional("dialog_timeByText_coeff", &TGameParams::dialog_timeByText_coeff);
  b.Optional("hard_level_dialog", &TGameParams::hard_level_dialog);
  b.Optional("norm_level_skip_coeff", &TGameParams::norm_level_skip_coeff);
  b.Optional("norm_level_hint_coeff", &TGameParams::norm_level_hint_coeff);
  b.Optional("edge_field_mask", &TGameParams::edge_field_mask);
  b.Optional("list_object_up", &TGameParams::list_object_up);
  b.Optional("alpha_translate", &TGameParams::alpha_translate);
  b.Optional("drug_no_cursor", &TGameParams::drug_no_cursor);
  b.Optional("max_visible_elements_rever_xo", &TGameParams::max_visible_elements_rever_xo);
  // This tag and the next are both spelt "curent", with one r; a document that writes the word in
  // full does not match them.
  b.Optional("global_map_curent_anim", &TGameParams::global_map_curent_anim);
  b.Optional("global_map_curent_anim_pos", &TGameParams::global_map_curent_anim_pos);
  b.Optional("fallen_counters_coeff", &TGameParams::fallen_counters_coeff);
  b.Optional("fill_artefacts_coeff", &TGameParams::fill_artefacts_coeff);
  b.Optional("null_artefacts_coeff", &TGameParams::null_artefacts_coeff);
  b.Optional("alpha_word", &TGameParams::alpha_word);
  b.Optional("delay_skip", &TGameParams::delay_skip);
  b.Optional("delete_profile", &TGameParams::delete_profile);
  b.Optional("achiev_dlg_pos", &TGameParams::achiev_dlg_pos);
  b.Optional("achiev_dlg_y_offset", &TGameParams::achiev_dlg_y_offset);
  b.Optional("achiev_dlg_life_time", &TGameParams::achiev_dlg_life_time);
  b.Optional("achiev_max_visible_on_screen", &TGameParams::achiev_max_visible_on_screen);
  b.Optional("hidden_object_fly", &TGameParams::hidden_object_fly);
  b.Optional("advertisement_site", &TGameParams::advertisement_site);
  b.Optional("message_error", &TGameParams::message_error);
  // The folder the splash scene takes its logos from. When it is empty, the scene falls back to
  // its own default folder, "branding". The value has to be a path relative to the game's folder
  // without a ".." part: CSplashScene::ListLogoFiles refuses others and the scene then goes to the
  // menu without logos.
  b.Optional("branding_folder", &TGameParams::branding_folder);
  b.Optional("achievement_new", &TGameParams::achievement_new);
  b.Optional("delay_play_persdialog", &TGameParams::delay_play_persdialog);
  b.Optional("particle_texture_new", &TGameParams::particle_texture_new);
  b.Optional("animation_open_notepad", &TGameParams::animation_open_notepad);
  b.Optional("animation_open_notepad_pos", &TGameParams::animation_open_notepad_pos);
  b.Optional("animation_close_notepad", &TGameParams::animation_close_notepad);
  b.Optional("animation_close_notepad_pos", &TGameParams::animation_close_notepad_pos);
  b.Optional("pause_game_on_menu", &TGameParams::pause_game_on_menu);
  b.Optional("smooth_increase_invobject", &TGameParams::smooth_increase_invobject);
  b.Optional("fx_hint_loading_end", &TGameParams::fx_hint_loading_end);
  b.Optional("pos_fx_hint_loading_end", &TGameParams::pos_fx_hint_loading_end);
  b.Optional("fx_skipminigame_loading_end", &TGameParams::fx_skipminigame_loading_end);
  b.Optional("pos_fx_skipminigame_loading_end", &TGameParams::pos_fx_skipminigame_loading_end);
  b.Optional("disable_frame_scale_from_point_effect", &TGameParams::disable_frame_scale_from_point_effect);
  b.Optional("finish_hidden_with_time_for_gold", &TGameParams::finish_hidden_with_time_for_gold);
  b.Optional("finish_hidden_with_time_for_silver", &TGameParams::finish_hidden_with_time_for_silver);
  b.Optional("finish_hidden_with_time_for_bronze", &TGameParams::finish_hidden_with_time_for_bronze);
  b.Optional("free_play_gold_medal_spt", &TGameParams::free_play_gold_medal_spt);
  b.Optional("free_play_silver_medal_spt", &TGameParams::free_play_silver_medal_spt);
  // Spelt "bronse" here but "bronze" in finish_hidden_with_time_for_bronze above, so one document
  // needs both spellings.
  b.Optional("free_play_bronse_medal_spt", &TGameParams::free_play_bronse_medal_spt);
  b.Optional("resource_count", &TGameParams::resource_count);
  b.Optional("resource_obtain_dialog", &TGameParams::resource_obtain_dialog);
  b.Optional("pet_obtain_dialog", &TGameParams::pet_obtain_dialog);
  b.Optional("HACK_Quillmoor_1", &TGameParams::HACK_Quillmoor_1);
  b.Optional("story_end_score", &TGameParams::story_end_score);
}

// Reads into the global in place, and members without an element keep their present value. A
// second load therefore lies on top of the first: a value set by the first document and absent
// from the second stays. The caller learns only whether the document was loaded; the other details
// of the read are dropped here.
bool LoadGameParams(const char* path) {
  // The record itself never fails (every member is optional); what a
  // broken element cost shows as the first unread element in the log.
  return LoadXmlRecordDocument(path, "Game_Params", &gGameParams).loaded;
}

namespace {

// An attribute as a decimal integer: 0 when absent or not a number (an
// out-of-range number included).
int IntAttribute(const TiXmlElement& e, const char* name) {
  // This zero is the answer when the attribute gives no number. Callers cannot tell a missing
  // attribute from one that says "0", so a setting read this way needs 0 to be a fitting default.
  int value = 0;
  TextToValue(e.Attribute(name), &value);
  return value;
}

}  // namespace

// Works on the XML tree directly: root, first group, then the group's children. The out record is
// written only when a "Window" element is found, so after a false result, or a true one without
// such an element, it holds what the caller put there. Set its defaults before the call.
bool LoadDrawingParams(const char* path, TDrawingParams& out) {
  // Read before the plug-ins exist: the disk only.
  std::string text;
  // The null test comes first so that ReadDocumentFile is not called without a path; the message
  // then shows "(none)", because a std::string must not be built from a null pointer.
  if (!path || !ReadDocumentFile(path, &text)) {
    LogXmlProblem(std::string("Drawing parameters not found: ") + (path ? path : "(none)"));
    return false;
  }
  TiXmlDocument doc;
  std::string error;
  if (!ParseXmlText(&doc, text, &error)) {
    LogXmlProblem(std::string("Drawing parameters ") + path + ": " + error);
    return false;
  }
  // Neither the root's name nor the group's is checked, and only the first element under the root
  // is searched. A "Window" in a second group is not found. Each step passes a null on, so an
  // empty root ends in a loop that does not run.
  const TiXmlElement* root = doc.FirstChildElement();
  const TiXmlElement* group = root ? root->FirstChildElement() : nullptr;
  const TiXmlElement* e = group ? group->FirstChildElement() : nullptr;
  for (; e; e = e->NextSiblingElement()) {
    // The comparison is exact, so "window" is passed over.
    if (std::strcmp(e->Value(), "Window") != 0) continue;
    // The sense is turned round: the file says fullscreen, the record says windowed. Only 1 gives
    // full screen; "0", "2", a word or a missing attribute all mean a window. The loop does not
    // stop after a match, so with several "Window" elements the last one sets all three values,
    // and an attribute it lacks counts as 0 even if an earlier element had it.
    out.windowed = IntAttribute(*e, "fullscreen") != 1;
    // Taken over as the number itself, with no range check, unlike its two neighbours, which
    // become yes or no. Code that uses it has to be ready for a negative or large value.
    out.antialiasing = IntAttribute(*e, "antialiasing");
    // Only 1 switches it on: "2" or "true" leaves it off.
    out.hardware_vertex = IntAttribute(*e, "hardware_vertex") == 1;
  }
  // True means that the text was found and parsed, not that a "Window" element was in it.
  return true;
}
