// The game parameters ("Data/Game_Param.xml", root "Game_Params") held in the
// one global record gGameParams, their nested records, and the drawing
// parameters ("resources/xml/drawing_params.xml").
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/rect.h"
#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "xmlbind/xml_binding.h"

class CEngSprite;

// The default options: used while no profile exists and given to a new one.
struct TDefSettings {
  int music_volume = 0;
  int sound_volume = 0;
  int sound_effects_volume = 0;
  int sound_envirinment_volume = 0;
  int sound_voice_volume = 0;
  bool full_screen = false;
  bool custom_cursor = false;
  bool wide_screen = false;

  bool operator==(const TDefSettings&) const = default;
};

// Edge scrolling of scenes wider than the screen. The eight sprites are
// run-time fields, resolved from the names once at start-up (null when a
// name is not found).
struct TEdgeFieldMask {
  bool use = false;
  engVector pos_left;
  engVector pos_top;
  engVector pos_right;
  engVector pos_bottom;
  float camera_coeff = 0.0f;
  std::string left_spt;
  std::string top_spt;
  std::string right_spt;
  std::string bottom_spt;
  CEngSprite* leftSprite = nullptr;
  CEngSprite* topSprite = nullptr;
  CEngSprite* rightSprite = nullptr;
  CEngSprite* bottomSprite = nullptr;
  std::string left_spt_on;
  std::string top_spt_on;
  std::string right_spt_on;
  std::string bottom_spt_on;
  CEngSprite* leftSpriteOn = nullptr;
  CEngSprite* topSpriteOn = nullptr;
  CEngSprite* rightSpriteOn = nullptr;
  CEngSprite* bottomSpriteOn = nullptr;
  bool use_right_button = false;

  bool operator==(const TEdgeFieldMask&) const = default;
};

// One light of the main menu: a light description by name, and where.
struct TThunderStormAuthorize {
  std::string name;
  engVector pos;

  bool operator==(const TThunderStormAuthorize&) const = default;
};

// Every member is optional; the order is the order of the document.
struct TGameParams {
  std::string default_player_name;  // name offered for a new profile
  bool random_list = false;  // entries of the list of objects to find are picked at random
  int max_list_profiles = 0;  // number of profiles the profile list holds
  float wait_time_for_game_end = 0.0f;  // wait before a finished game ends
  int default_window_width = 0;  // width of the game space; 0 means 1024
  int default_window_height = 0;  // height of the game space; 0 means 768
  bool target_iphone = false;  // switch of the particle renderer
  bool ios_test = false;  // test switch of the play code
  engVector loading_position;  // position of the loading screen's indicator
  bool loading_cursor_in_center = false;  // loading screen: cursor in the centre
  bool minigames_threaded_load = false;  // read by the play controller; no thread is started for it
  bool no_end_dialog = false;  // no level-end dialog
  bool only_match3_dlg = false;  // read when a level starts
  engVector delta_status;  // offset of the loading screen's status
  bool vertical_toolbar = false;  // the list of objects to find is vertical
  bool play_logo = false;  // the logo movie is played at start
  bool skip_logo_by_lbm = false;  // a left click skips the logo movie
  bool global_map = true;  // the global map is used
  bool show_object_pickup_dialog = false;  // a dialog shows a picked-up object
  bool object_pickup_dialog_mask_test = false;  // the pick-up dialog tests the object's click mask
  float object_to_inventory_speed = 1.3f;  // speed of objects flying to the inventory
  bool authorize_menu_behavior = false;  // behaviour switch of the profile dialogs
  std::string game_name;  // folder name in the per-user folder path
  std::string company;  // folder name in the per-user folder path
  std::string publisher;  // folder name in the per-user folder path
  // folder name in the per-user folder path; name part of saved pictures
  std::string game_tech_name;
  float black_alpha = 128.0f;  // alpha that the black screen overlay approaches while it is shown
  engVector time_pos;  // position of the time display
  std::string time_particle;  // not read
  engVector time_particle_pos;  // not read
  std::vector<std::string> Bubbles;  // names taken when a location loads
  std::string global_map_hint_anim;  // hint animation on the global map
  std::string global_map_hint_spt;  // hint sprite on the global map
  engVector pos_anim_hint;  // position of that animation
  engVector pos_spt_hint;  // position of that sprite
  engVector hint_exit_from_minigame_default_pos;  // default of the same member of every TGame
  float hint_radius = 0.0f;  // radius of the hint
  TDefSettings default_settings;  // options used while no profile exists and given to a new profile
  std::string particle_to_inventory;  // not read
  std::string movie_name;  // logo movie
  std::string movie_name_first;  // movie before the first game
  std::string music_movie_first_name;  // music of that movie
  std::string music_movie_name;  // music of the logo movie
  engVector default_continue_pos;  // position of the continue button
  engVector bonus_continue_pos;  // position of the continue button in the bonus part
  bool bonus_btn_disabled = false;  // not read
  // lights created in the main menu: light description name and position
  std::vector<TThunderStormAuthorize> ThunderStorm;
  float life_time_hint_arrow = 0.0f;  // life time of the hint arrow
  float coeff_int_alpha_hint_arrow = 0.0f;  // alpha speed of the hint arrow
  float click_anim_alpha_change_factor = 300.0f;  // alpha speed of clicked objects
  // cursor animations; one instance per name is made at start-up
  std::vector<std::string> Cursors_Anims;
  // cursor particle effects; one emitter per name is made at start-up
  std::vector<std::string> Cursors_Particles;
  std::vector<engVector> Cursors_Particles_delta;  // offsets used with those effects, by index
  int DragObjectTouchYOffset = 0;  // vertical offset of a dragged object
  float wait_time_skip_line = 0.0f;  // read by the game modes and at level start
  float procent_line_int = 0.0f;  // read by the play controller
  float coeff_speed_dialog_open = 250.0f;  // opening speed of dialogs
  std::string list_particle_accept;  // particle effect on a found entry of the list
  int free_game_max_count_objs = 0;  // largest number of objects listed in a free game
  int finding_with_lantern_alpha = 255;  // alpha of the darkness in the lantern mode
  int max_false_clicks = 0;  // false clicks before the penalty (easy)
  std::string false_clicks_fx;  // effect shown at the penalty (easy)
  engVector false_clicks_fx_pos;  // position of that effect (easy)
  float time_blocked_false_clicks = 0.0f;  // time the clicks stay blocked (easy)
  float speed_cursor_coeff = 0.0f;  // cursor speed factor during the penalty (easy)
  int level_normal_max_clicks = 0;  // as max_false_clicks, normal difficulty
  std::string level_normal_clicks_fx;  // as false_clicks_fx, normal difficulty
  engVector level_normal_clicks_fx_pos;  // as false_clicks_fx_pos, normal difficulty
  float level_normal_time_blocked_clicks = 0.0f;  // as time_blocked_false_clicks, normal difficulty
  float level_normal_speed_cursor_coeff = 0.0f;  // as speed_cursor_coeff, normal difficulty
  int level_hard_max_clicks = 0;  // as max_false_clicks, hard difficulty
  std::string level_hard_clicks_fx;  // as false_clicks_fx, hard difficulty
  engVector level_hard_clicks_fx_pos;  // as false_clicks_fx_pos, hard difficulty
  float level_hard_time_blocked_clicks = 0.0f;  // as time_blocked_false_clicks, hard difficulty
  float level_hard_speed_cursor_coeff = 0.0f;  // as speed_cursor_coeff, hard difficulty
  float hint_charge_time = 0.0f;  // recharge time of the hint
  float first_hint_charge_time = 0.0f;  // recharge time of the first hint
  engVector delta_hint_anim;  // offset of the hint animation
  bool allow_hide_object_dialog_by_lbm = false;  // a left click closes the object dialog
  int advertiser_type = 0;  // start-up data check; 3 requires "play.url"
  bool first_inventory_kill = false;  // inventory behaviour switch
  int inventory_type = 0;  // kind of inventory
  bool inventory_back_up = false;  // not read
  std::vector<std::string> inventory_per_create;  // inventory items made when a level starts
  std::vector<engVector> inventory_elements_shift;  // cell offsets of the inventory
  // cell offsets of the inventory, second variant
  std::vector<engVector> inventory_elements_shift_revert_xo;
  std::vector<engVector> inventory_xcount_elements_shift;  // cell offsets of the inventory by count
  // match-three pieces kept in the inventory
  std::vector<std::string> match3_elements_objects_inventory;
  std::string scale_particle;  // particle effect taken when a location loads
  bool last_movie_system = false;  // true: movies use the simple layer updater
  float scroll_int_coeff = 0.0f;  // scroll speed factor
  int trans_area_ignore_inventory = 0;  // transition areas and the inventory
  std::string add_to_notebook_particle;  // effect when the notebook gains an entry
  engVector notebook_particle_pos;  // position of that effect
  std::string add_to_notebook_anim;  // animation when the notebook gains an entry
  engVector notebook_anim_pos;  // position of that animation
  std::string add_to_notebook_anim2;  // second animation for the same
  engVector notebook_anim2_pos;  // position of the second animation
  std::string anim_notebook_open;  // animation when the notebook opens
  engVector anim_notebook_open_pos;  // position of that animation
  std::string anim_notebook_close;  // animation when the notebook closes
  engVector anim_notebook_close_pos;  // position of that animation
  std::string add_to_loading_anim;  // animation of the loading screen
  engVector loading_anim_pos;  // position of that animation
  std::string movie_loading;  // movie of the loading screen
  std::string void_click_fx;  // effect of a click on nothing
  float mini_window_coeff_open = 200.0f;  // opening speed of the mini-game window
  std::vector<int> pages_notebook_first;  // notebook pages open from the start
  std::string particle_menu;  // effect on the menu button
  engVector particle_menu_pos;  // position of that effect
  std::string particle_get_hint_active;  // hint effect while the hint is ready
  std::string particle_get_hint_no_active;  // hint effect while it recharges
  engVector particle_get_hint_pos;  // position of the hint effect
  float particle_get_hint_speed = 200.0f;  // speed of the hint effect
  int particle_get_hint_turnoff_on_found_item = 0;  // read by the hidden-object mode
  bool alpha_kill = false;  // found objects fade out
  bool skip_ctrl_match3 = false;  // read by the match-three games
  float dialog_timeByText_coeff = 0.1f;  // display time of hint dialogs per character of text
  bool hard_level_dialog = false;  // read by the main menu
  float norm_level_skip_coeff = 1.0f;  // skip recharge factor, normal difficulty
  float norm_level_hint_coeff = 1.0f;  // not read
  TEdgeFieldMask edge_field_mask;  // edge scrolling of wide scenes (below)
  bool list_object_up = false;  // not read
  bool alpha_translate = false;  // read by the play controller
  bool drug_no_cursor = false;  // no cursor while an object is dragged
  int max_visible_elements_rever_xo = 0;  // read by the hidden-object mode
  std::string global_map_curent_anim;  // animation of the current place on the global map
  engVector global_map_curent_anim_pos;  // position of that animation
  float fallen_counters_coeff = 1.0f;  // read by the match-three games
  float fill_artefacts_coeff = 0.0f;  // read by the inventory widgets
  float null_artefacts_coeff = 0.0f;  // read by the inventory widgets
  float alpha_word = 128.0f;  // read by the GUI controls
  float delay_skip = 0.0f;  // delay before a movie can be skipped
  bool delete_profile = false;  // the per-user folder is deleted at shutdown
  engVector achiev_dlg_pos;  // position of achievement popups
  int achiev_dlg_y_offset = 10;  // vertical step between achievement popups
  float achiev_dlg_life_time = 4.0f;  // life time of achievement, pet and resource popups
  int achiev_max_visible_on_screen = 2;  // achievement popups shown at once
  bool hidden_object_fly = false;  // found objects fly to the toolbar
  std::string advertisement_site;  // file that start-up tests; names the web page opened at exit
  std::string message_error;  // text shown when that file cannot be opened; empty: no check
  std::string branding_folder;  // read by the application shell
  bool achievement_new = false;  // read by the game modes
  bool delay_play_persdialog = false;  // conversations start with a delay
  bool particle_texture_new = false;  // read by the particle atlas
  std::string animation_open_notepad;  // animation when the notepad opens
  engVector animation_open_notepad_pos;  // position of that animation
  std::string animation_close_notepad;  // animation when the notepad closes
  engVector animation_close_notepad_pos;  // position of that animation
  bool pause_game_on_menu = false;  // the game pauses while the menu is open
  bool smooth_increase_invobject = false;  // inventory objects grow smoothly
  std::string fx_hint_loading_end;  // effect when the hint has recharged
  engVector pos_fx_hint_loading_end;  // position of that effect
  std::string fx_skipminigame_loading_end;  // effect when the skip has recharged
  engVector pos_fx_skipminigame_loading_end;  // position of that effect
  // the mini-game window opens without the scale effect
  bool disable_frame_scale_from_point_effect = false;
  // time limit for the gold medal of a hidden-object game
  float finish_hidden_with_time_for_gold = 0.0f;
  float finish_hidden_with_time_for_silver = 0.0f;  // time limit for the silver medal
  float finish_hidden_with_time_for_bronze = 0.0f;  // time limit for the bronze medal
  std::string free_play_gold_medal_spt;  // gold medal sprite of free play
  std::string free_play_silver_medal_spt;  // silver medal sprite of free play
  std::string free_play_bronse_medal_spt;  // bronze medal sprite of free play
  std::vector<std::string> resource_count;  // read by the resource popup
  std::vector<std::string> resource_obtain_dialog;  // GUI names of the resource popups
  std::vector<std::string> pet_obtain_dialog;  // GUI name of the pet popup
  // game progress is keyed by the game's "return_to_game_n" where that is not -1
  bool HACK_Quillmoor_1 = false;
  // points the story's end adds to the player's score, once: the rank that
  // the house played to its end earns, which no part of it reaches
  int story_end_score = 0;

  // Run-time fields, filled once at start-up: one animation instance per name
  // of Cursors_Anims and one particle emitter per name of Cursors_Particles.
  std::vector<int> cursorAnimations;
  std::vector<int> cursorParticles;

  bool operator==(const TGameParams&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TDefSettings>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TEdgeFieldMask>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TThunderStormAuthorize>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TGameParams>& b);

template <> inline constexpr const char* kXmlListItemTag<TThunderStormAuthorize> = "desc";

// The one record of game parameters. Its std::string members keep it from
// being constant-initialised on every compiler, so it is made with the
// program's other static objects: nothing reads it before main.
extern TGameParams gGameParams;
TGameParams& GetGameParams();

// Reads the document at path into gGameParams; false (and a line in the log)
// when the document is missing, does not parse or has another root, in which
// case gGameParams keeps its values.
bool LoadGameParams(const char* path);

// The three drawing settings.
struct TDrawingParams {
  bool windowed = true;
  int antialiasing = 0;
  bool hardware_vertex = false;
};

// Reads the attributes of the elements "Window" at the third level of the
// document at path, from the disk only. False, with out unchanged, when the
// document cannot be read.
bool LoadDrawingParams(const char* path, TDrawingParams& out);
