// Object descriptions: one document per object of a hidden-object scene
// (`THidingObjectDesc`), its states (`TStateHidingObjDesc`), the references to
// other objects that a state or a game activates (`TActivateObj`), and the
// objects of template mini-games (`TSpriteStates`). They are read from the
// game's data and never written by the game.
#pragma once

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/click_mask.h"
#include "schema/media_objects.h"
#include "schema/media_records.h"
#include "schema/xml_loading.h"
#include "xmlbind/xml_binding.h"

class CEngSprite;
class CLightInstance;
class CMovieInstance;

// Another object, named by the "type" of its description.
struct TActivateObj {
  std::string type;
  int game_n = -1;
  int special_iter = -1;

  bool operator==(const TActivateObj&) const = default;
};

// One state of an object. Copies share the click mask; the sprites, the light
// and the movie instances are references that others own.
struct TStateHidingObjDesc {
  std::string sprite;
  std::string over_sprite;
  std::string over_sprite_sound;
  std::string click_sprite_sound;
  std::string sprite_second_state;
  bool no_sprite_mask = false;
  std::string mask_sprite;
  std::string mask_sprite_second_state;
  std::string sprite_drag;
  std::string spritelight;
  std::string sprite_effect;
  CEngSprite* spriteImage = nullptr;            // run-time: the state's own sprite
  CEngSprite* overSpriteImage = nullptr;        // run-time
  CEngSprite* secondSpriteImage = nullptr;      // run-time: "sprite_second_state"
  CEngSprite* maskSpriteImage = nullptr;        // run-time
  CEngSprite* secondMaskSpriteImage = nullptr;  // run-time: "mask_sprite_second_state"
  CEngSprite* effectSpriteImage = nullptr;      // run-time
  CEngSprite* dragSpriteImage = nullptr;        // run-time: "sprite_drag"
  std::string LightTypeTemplate;
  engVector LightDelta;
  // Run-time: the light made from "LightTypeTemplate"; the lights service owns
  // it and releases it once.
  CLightInstance* lightInstance = nullptr;
  std::string particle;
  TEmitterHandle particleEmitter;  // run-time
  std::string trans_particle;
  TEmitterHandle transParticleEmitter;  // run-time
  engVector particle_pos;
  engVector trans_particle_pos;
  float particle_wait_min_limit = 0.0f;
  float particle_wait_max_limit = 0.0f;
  float particle_fire_min_limit = 0.0f;
  float particle_fire_max_limit = 0.0f;
  int show_hint = 0;
  std::vector<TObjectParticles> particles_array;
  float trans_particle_time = 0.0f;
  std::string movie;
  CMovieInstance* movieInstance = nullptr;            // run-time, the movie manager's
  CMovieInstance* modeMovie = nullptr;                // run-time
  CMovieInstance* clickAnimMovie = nullptr;           // run-time
  CMovieInstance* transitionMovieInstance = nullptr;  // run-time
  std::string mode;
  std::string mode_param;
  std::string mode_param2;
  engVector mode_delta;
  bool auto_play = false;
  bool click_play = false;
  std::string click_anim;
  bool no_hint = false;
  bool active_obj = false;
  bool iterate_obj = false;
  bool accept_obj = false;
  std::vector<TActivateObj> activated_objects;
  std::vector<TActivateObj> iterated_objects;
  std::vector<TActivateObj> accepted_objects;
  std::vector<TActivateObj> kill_inventory;
  std::string inventory_cast_obj;
  std::string false_inventory_click_dialog;
  std::string inventory_add_obj;
  std::string cursor;
  int cursorHandle = -1;  // run-time
  engVector arrow_hint_pos;
  float arrow_hint_rot = 0.0f;
  std::string sound_fx;
  bool loop_sound = false;
  int iterate_notebook = 0;
  std::string translate_movie;
  int show_button_movie = 0;
  std::string translate_avi;
  engVector avi_pos;
  bool scale_translate = false;
  bool fast_iterate = false;
  bool hide_cursor_object = false;
  std::string linked_objects;
  float translate_time = 0.0f;
  engVector hint_delta;
  engVector combi_highlight_delta;
  bool pre_cash_anim = false;
  std::string add_game_task;
  std::string delete_game_task;
  std::string review_url;
  std::string review_text;
  std::string achievement_get;
  std::string sound_swap_states;
  bool iterate_tiegel = false;
  std::string event;
  std::string event_parameters;
  std::string add_resource;
  std::string iterate_gui_item;
  TClickMask clickMask;              // run-time
  THeldVideo transitionVideoObject;  // run-time: the video of "translate_avi", empty until made
  std::set<std::string> castItems;   // run-time: the names of "inventory_cast_obj"

  // Builds the click mask from the sprite's alpha once: true when the state
  // has a mask afterwards. Without a sprite, a texture, or a lockable texture
  // there is none.
  bool BuildClickMask(const CEngSprite* sprite);
  // Drops this state's hold on its mask; the bits go with their last holder.
  void FreeMaskBuffer();
  // Splits "inventory_cast_obj" at every "|" into castItems, empty parts left
  // out.
  void FillCastItems();

  bool operator==(const TStateHidingObjDesc&) const = default;
};

// Growing lists of states must move their video objects, never copy them.
static_assert(std::is_nothrow_move_constructible_v<TStateHidingObjDesc>);

// One object of a hidden-object scene. "layer" starts at 1, "hide_alpha" at
// 255, "decor" true and "max_emotion" 100; the rest at zero or empty.
struct THidingObjectDesc {
  std::string name;
  std::string name_desc;
  std::string name_desc_sprite;
  std::string type;
  std::string global_desc;
  std::string on_get_desc;
  std::string on_get_desc_sprite;
  int registryMark = 0;                   // run-time: -1 once the registry has filed the description
  CEngSprite* descSpriteImage = nullptr;  // run-time: the sprite of "sprite"
  CEngSprite* descMaskImage = nullptr;    // run-time: the sprite of "mask_sprite"
  CEngSprite* silhouetteImage = nullptr;  // run-time: the sprite of "sprite_silhouette"
  std::vector<TStateHidingObjDesc> states;
  int inventory_slot = 0;
  std::string particle_to_inventory;
  engVector particle_to_inventory_delta;
  std::string particle_combine_objects;
  bool accept_no_effect = false;
  std::string inventory_combi;
  std::string combi_result;
  std::string sprite;
  std::string mask_sprite;
  std::string to_image_anim;
  std::string to_shirt_anim;
  std::vector<TWorldAnimBind> animation_descs;
  std::string left_gui_norm_spt;
  std::string left_gui_back_spt;
  CEngSprite* leftGuiNormImage = nullptr;  // run-time
  CEngSprite* leftGuiBackImage = nullptr;  // run-time
  std::string animation_base_default;
  std::string animation_base_block;
  std::string animation_base_block_ni;
  std::string animation;
  std::string animation_selected;
  std::string animation_block;
  std::string animation_block_free;
  std::string animation_no_image;
  std::string animation_no_image_free;
  std::string animation_accepted;
  std::string sprite_silhouette;
  std::string sprite_desc;
  std::string sprite_path;
  std::string sprite_icon;
  std::string sprite_icon_add;
  std::string sprite_icon_back;
  std::string drag_spt;
  std::string window_spt;
  bool clip_textures = false;
  int inventory_max_parts = 0;
  std::string complete_inv_obj;
  std::string text_inv_desc;
  std::string text_inv_desc_sprite;
  std::string on_get_title;
  std::vector<std::string> parts_names;
  std::string general_object_name;
  int layer = 1;
  bool decor = true;
  int hide_alpha = 255;
  bool search_magnifier = false;
  bool part_of_global_obj = false;
  std::string alternative_font;
  std::string accept_particle;
  int money = 0;
  bool fallen_down = false;
  bool blocked = false;
  bool hard_blocked = false;
  bool artefact = false;
  bool wall = false;
  int mutex = 0;
  int radius_effect = 0;
  std::string move_particle;
  bool inventory_obj = false;
  std::string inventory_need_obj;
  std::vector<std::string> inventory_need_objects;
  int inventory_need_cnt = 0;
  int inventory_use_cnt = 0;
  int min_emotion = 0;
  int max_emotion = 100;
  std::string text_next_location;
  engVector delta_text_next_location;
  float sleep_tiegel = 0.0f;

  bool operator==(const THidingObjectDesc&) const = default;
};

// One movable or clickable object of a template mini-game; "angles" starts at
// 1. The run-time fields are filled by the mini-game that holds the record.
struct TSpriteStates {
  std::vector<std::string> States;
  std::vector<CEngSprite*> statesImages;  // run-time
  std::vector<std::string> States_Over;
  std::vector<CEngSprite*> statesOverImages;  // run-time
  std::vector<std::string> States_Press;
  std::vector<CEngSprite*> statesPressImages;  // run-time
  std::vector<std::string> States_Finished;
  std::vector<CEngSprite*> statesFinishedImages;  // run-time
  std::vector<std::string> States_Error;
  std::vector<CEngSprite*> statesErrorImages;  // run-time
  int mutex = 0;
  int sequence = 0;
  int brush = 0;
  int paint = 0;
  std::string cursor;
  std::string dialog;
  std::string error_dialog;
  std::string mask_spt;
  std::string mask2_spt;
  engVector position;
  engVector need_position;
  float min_height = 0.0f;
  float max_height = 0.0f;
  float min_length = 0.0f;
  int first_state = 0;
  int need_state = 0;
  std::string need_states;
  float rotate = 0.0f;
  bool accept_good_state = false;
  int angles = 1;
  int first_angle = 0;
  int need_delta_first_angle = 0;
  std::string icon_spt;
  engVector icon_position;
  std::string drop_spt;
  std::string particle_fx;
  engVector particle_fx_delta;
  std::string particle_fx_highlight;
  engVector particle_fx_highlight_delta;
  std::string press_sound;
  std::string user_sound1;
  std::string user_sound2;
  std::string user_sound3;
  std::string user_sound_rotate;
  std::string user_sound_place;
  std::string neighbors;
  std::vector<std::string> Animations;
  // Run-time.
  float alpha = 255.0f;
  float secondAlpha = 255.0f;
  float scale = 1.0f;
  TEmitterHandle fxEmitter;
  TEmitterHandle fxHighlightEmitter;
  int animationId = -1;
  bool visible = true;
  std::vector<int> runtimeList1;
  std::vector<int> runtimeList2;
  int objectIndex = 0;  // the object's place in its mini-game's list
  int currentState = 0;
  int spriteIndex = 0;
  int interactionState = 0;
  int previousInteractionState = 0;
  float angle = 0.0f;
  bool runtimeFlag = false;

  bool operator==(const TSpriteStates&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TActivateObj>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TStateHidingObjDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<THidingObjectDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSpriteStates>& b);

template <>
inline constexpr const char* kXmlListItemTag<TActivateObj> = "object";
template <>
inline constexpr const char* kXmlListItemTag<TStateHidingObjDesc> = "states";
template <>
inline constexpr const char* kXmlListItemTag<TSpriteStates> = "Sprite";

// Reads an object description: the document's first element, whatever its
// name. Problems go to the engine log under the document's name; what was
// read before a failure stays in *desc.
XmlDocumentRead LoadObjectDescription(const char* path, THidingObjectDesc* desc);
