// The template mini-game description (root "TWordsDesc"): the playing field
// with its pictures, the objects, the check button, background effects and
// sounds, and for the match-three boards their matrices, counters, bonuses
// and timers. Every template game reads the same record and uses the members
// that concern it. Also the puzzle record (root "Puzzle") it starts with.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "schema/object_records.h"
#include "xmlbind/xml_binding.h"

class CEngSprite;

// The cell grid of a field game.
struct TMiniGameField {
  int width = 0;
  int height = 0;
  int segments = 0;
  engVector position;
  float length_between_segments = 0.0f;

  bool operator==(const TMiniGameField&) const = default;
};

// The field and the check button of a puzzle.
struct TPuzzleDesc {
  TMiniGameField field_data;
  std::string inactive_image;
  std::string active_image;
  std::string over_image;
  std::string back_image;
  engVector back_position;
  std::string over_back_image;
  engVector over_back_position;
  engVector check_button_pos;
  std::string user_sound1;
  std::string user_sound2;

  bool operator==(const TPuzzleDesc&) const = default;
};

// One pair entry of a memory game.
struct TMemoryDesc {
  std::string name;
  int cnt = 0;

  bool operator==(const TMemoryDesc&) const = default;
};

// A special counter of a match-three board.
struct TSpecialCounter {
  std::string type_name;
  int x = -1;
  int y = -1;
  bool random = false;

  bool operator==(const TSpecialCounter&) const = default;
};

// Where a find counter stands on the screen.
struct TCellCounterGui {
  engVector position;
  std::string counter_type;
  int index = -1;

  bool operator==(const TCellCounterGui&) const = default;
};

// One bonus of a match-three board.
struct TBonusDesc {
  int index = -1;
  int type = -1;
  std::string animation;
  std::string object_name;
  std::string param1;

  bool operator==(const TBonusDesc&) const = default;
};

struct TSpecialObjectUp {
  std::string name;
  int index = -1;

  bool operator==(const TSpecialObjectUp&) const = default;
};

// A special bonus cell kind of a match-three board.
struct TBonusesSpecArray {
  std::string type_bonus;
  std::string type_init;
  float percent = 0.0f;
  int max = 0;
  std::string special_bonus_cell_fx;
  engVector special_bonus_cell_fx_delta;
  float min_limit_start = 0.0f;
  float max_limit_start = 0.0f;
  std::string no_active_cell_spt;
  int no_active_cell_index = 0;
  bool no_active_collect = false;

  bool operator==(const TBonusesSpecArray&) const = default;
};

struct TWordsDesc {
  TPuzzleDesc Puzzle;
  engVector start_origin;
  std::string back_fx;
  engVector back_fx_pos;
  float back_fx_time_on = 0.0f;
  std::string back_fx_up;
  engVector back_fx_up_pos;
  float back_fx_up_time_on = 0.0f;
  std::string border_spt;
  engVector border_local_position;
  std::string dynamic_border_spt;
  engVector dynamic_border_local_position;
  std::vector<TMemoryDesc> Memory_Desc;
  bool CheckButtonNeed = false;
  std::vector<TSpriteStates> Sprites_Desc_States;
  std::vector<engVector> points;
  std::vector<engVector> final_cells;
  float coeff_swap = 0.0f;
  float states_interpolation_speed = 0.0f;
  std::string user_particle1;
  std::string user_particle2;
  engVector user_particle_fx_delta;
  std::string particle_effect;
  float particle_effect_time = 0.0f;
  bool blink_mg_objects_particle = false;
  int max_count = 0;
  std::string mask_boiler;
  std::string fire_anim;
  engVector fire_position;
  std::string steam_def_anim;
  std::string steam_right_anim;
  std::string steam_wrong_anim;
  engVector steam_position;
  float steam_time = 0.0f;
  float wait_press_demo = 0.0f;
  float wait_demo_step = 0.0f;
  std::string mask_spt;
  engVector mask_position;
  float pause_time = 0.0f;
  std::string words;  // the games parse it themselves, as the matrices below
  std::string matrix_fill;
  bool type_no_demo = false;
  std::string iterations_matrix;
  std::string alpha_matrix;
  std::vector<TSpecialCounter> special_counters_pos;
  std::vector<TCellCounterGui> find_counters_interface_pos;
  std::vector<TBonusDesc> bonuses_desc_array;
  std::string bonus_matrix;
  std::string spec_obj_matrix;
  std::vector<TSpecialObjectUp> special_objects_up;
  std::vector<TBonusesSpecArray> bonus_special_array;
  std::string hint_anim;
  std::string divide_anim_arroy;
  std::string gun_anim;
  std::string trap_anim;
  engVector arroy_pos;
  engVector gun_delta_pos;
  engVector gun_delta_pos_kernel;
  int gun_default_strings = 0;
  float time_spawn_period = 0.0f;
  float time_gun_spawn = 0.0f;
  float arroy_rotation = 0.0f;
  float divide_min_lim = 0.0f;
  float divide_max_lim = 0.0f;
  float divide_life_Time = 0.0f;
  std::string accept_particle;
  int width = 0;
  int height = 0;
  float step = 0.0f;
  int width_segment = 0;
  int height_segment = 0;
  std::vector<std::string> random_objects;
  float min_time_limit = 0.0f;
  float max_time_limit = 0.0f;
  float prompt_time_min_limit = 0.0f;
  float prompt_time_max_limit = 0.0f;
  float prompt_life_time = 3.0f;
  std::string back_counter_spt;
  std::string wall_spt;
  std::string back_counter_check_spt1;
  std::string back_counter_check_spt2;
  std::string back_counter_check_spt3;
  std::string back_counter_check_spt4;
  std::string back_counter_check_spt5;
  std::string back_translate_1;
  std::string back_translate_2;
  std::string back_translate_3;
  std::string back_translate_4;
  std::string back_translate_5;
  std::string color_cast;
  std::string color_stat;
  std::string user_sound1;
  std::string user_sound2;
  std::string cursor;
  bool hide_hint = false;

  // Run-time: the sprite named by "mask_spt", looked up by the game that
  // loads the description (owned by its resources).
  CEngSprite* mask_sprite = nullptr;

  bool operator==(const TWordsDesc&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TMiniGameField>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TPuzzleDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TMemoryDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSpecialCounter>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TCellCounterGui>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TBonusDesc>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TSpecialObjectUp>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TBonusesSpecArray>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TWordsDesc>& b);

// clang-format off
template <> inline constexpr const char* kXmlListItemTag<TMemoryDesc> = "object_pair";
template <> inline constexpr const char* kXmlListItemTag<TSpecialCounter> = "special_counter";
template <> inline constexpr const char* kXmlListItemTag<TCellCounterGui> = "counter";
template <> inline constexpr const char* kXmlListItemTag<TBonusDesc> = "promt";
template <> inline constexpr const char* kXmlListItemTag<TSpecialObjectUp> = "object";
template <> inline constexpr const char* kXmlListItemTag<TBonusesSpecArray> = "object";
// clang-format on

inline constexpr const char kWordsDescRoot[] = "TWordsDesc";

// Loads a template description. False when the document is missing, does
// not parse or its root is not exactly "TWordsDesc"; otherwise true whatever
// the record's read gave, *desc keeping what was read (problems are logged
// under the path, among them board matrices shorter than their board).
bool LoadWordsDesc(const char* path, TWordsDesc* desc);

// The board matrices ("iterations_matrix", "alpha_matrix", "bonus_matrix",
// "spec_obj_matrix") are read at every character position of "words" that
// holds a cell (any character but a blank). Logs, under the name, each
// matrix that is given but ends before the last cell of "words", and returns
// how many do. ("matrix_fill" may be shorter on purpose.)
int CheckBoardMatrices(const TWordsDesc& desc, const char* name);

// The number of a matrix text that starts at the position (leading blanks
// skipped, digits up to the first other character, 0 for none), and 0 at or
// past the end of the text.
int MatrixValueAt(const std::string& matrix, size_t position);
