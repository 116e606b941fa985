// Member tables of the template mini-game description, its loader and the
// bounded reading of its board matrices.
#include "schema/minigame_desc.h"

#include <climits>

#include "schema/xml_loading.h"

// Every member is optional, so a field with nothing in it is still a valid description; a fresh
// record starts with width, height and segments at 0, and a game has to be ready for those values.
void DeclareXmlMembers(MemberTiXmlBinding<TMiniGameField>& b) {
  b.Optional("width", &TMiniGameField::width);
  b.Optional("height", &TMiniGameField::height);
  b.Optional("segments", &TMiniGameField::segments);
  b.Optional("position", &TMiniGameField::position);
  b.Optional("length_between_segments", &TMiniGameField::length_between_segments);
}

// Only "field_data" must be present, although the members inside it are all optional. The
// pictures, positions and sounds may be left out, and in a fresh record the names then start as
// empty text.
void DeclareXmlMembers(MemberTiXmlBinding<TPuzzleDesc>& b) {
  b.Required("field_data", &TPuzzleDesc::field_data);
  b.Optional("inactive_image", &TPuzzleDesc::inactive_image);
  b.Optional("active_image", &TPuzzleDesc::active_image);
  b.Optional("over_image", &TPuzzleDesc::over_image);
  b.Optional("back_image", &TPuzzleDesc::back_image);
  b.Optional("back_position", &TPuzzleDesc::back_position);
  b.Optional("over_back_image", &TPuzzleDesc::over_back_image);
  b.Optional("over_back_position", &TPuzzleDesc::over_back_position);
  b.Optional("check_button_pos", &TPuzzleDesc::check_button_pos);
  b.Optional("user_sound1", &TPuzzleDesc::user_sound1);
  b.Optional("user_sound2", &TPuzzleDesc::user_sound2);
}

// Both members are required, so a pair needs its "cnt" written out even when it is 0. In a list
// each pair stands under the tag "object_pair", not under the type's name.
void DeclareXmlMembers(MemberTiXmlBinding<TMemoryDesc>& b) {
  b.Required("name", &TMemoryDesc::name);
  b.Required("cnt", &TMemoryDesc::cnt);
}

// "x" and "y" are required even for a counter that sets "random": the flag does not lift the
// demand for a position. The -1 both start from is therefore just what a fresh record holds before
// it is read.
void DeclareXmlMembers(MemberTiXmlBinding<TSpecialCounter>& b) {
  b.Required("type_name", &TSpecialCounter::type_name);
  b.Required("x", &TSpecialCounter::x);
  b.Required("y", &TSpecialCounter::y);
  b.Optional("random", &TSpecialCounter::random);
}

// Only the counter's type has to be given. An "index" that is left out can be told from a written
// 0, because a fresh record starts it at -1.
void DeclareXmlMembers(MemberTiXmlBinding<TCellCounterGui>& b) {
  b.Optional("position", &TCellCounterGui::position);
  b.Required("counter_type", &TCellCounterGui::counter_type);
  b.Optional("index", &TCellCounterGui::index);
}

// The list tag of this record is spelled "promt", and documents have to use that spelling. A bonus
// needs its index, type and animation; the object name and the parameter depend on the bonus and
// may be missing.
void DeclareXmlMembers(MemberTiXmlBinding<TBonusDesc>& b) {
  b.Required("index", &TBonusDesc::index);
  b.Required("type", &TBonusDesc::type);
  b.Required("animation", &TBonusDesc::animation);
  b.Optional("object_name", &TBonusDesc::object_name);
  b.Optional("param1", &TBonusDesc::param1);
}

// List items of this type use the tag "object", the same as TBonusesSpecArray. The two are told
// apart by the list they stand in, "special_objects_up" or "bonus_special_array", so an item moved
// to the other list is read with the other table.
void DeclareXmlMembers(MemberTiXmlBinding<TSpecialObjectUp>& b) {
  b.Optional("name", &TSpecialObjectUp::name);
  b.Optional("index", &TSpecialObjectUp::index);
}

// Nothing is required here. Note that "no_active_cell_index" starts at 0, while the index members
// of the counter, bonus and special object records start at -1, so a missing value looks the same
// as a written 0.
void DeclareXmlMembers(MemberTiXmlBinding<TBonusesSpecArray>& b) {
  using B = TBonusesSpecArray;
  b.Optional("type_bonus", &B::type_bonus);
  b.Optional("type_init", &B::type_init);
  b.Optional("percent", &B::percent);
  b.Optional("max", &B::max);
  b.Optional("special_bonus_cell_fx", &B::special_bonus_cell_fx);
  b.Optional("special_bonus_cell_fx_delta", &B::special_bonus_cell_fx_delta);
  b.Optional("min_limit_start", &B::min_limit_start);
  b.Optional("max_limit_start", &B::max_limit_start);
  b.Optional("no_active_cell_spt", &B::no_active_cell_spt);
  b.Optional("no_active_cell_index", &B::no_active_cell_index);
  b.Optional("no_active_collect", &B::no_active_collect);
}

// "Puzzle" is the one required member, and through it "field_data"; the rest is optional because
// each game uses only its share of the record. mask_sprite has no entry, being a run-time pointer,
// yet it takes part in the defaulted comparison: two equal documents compare unequal once only one
// of them has its sprite looked up.
void DeclareXmlMembers(MemberTiXmlBinding<TWordsDesc>& b) {
  using W = TWordsDesc;
  b.Required("Puzzle", &W::Puzzle);
  b.Optional("start_origin", &W::start_origin);
  b.Optional("back_fx", &W::back_fx);
  b.Optional("back_fx_pos", &W::back_fx_pos);
  b.Optional("back_fx_time_on", &W::back_fx_time_on);
  b.Optional("back_fx_up", &W::back_fx_up);
  b.Optional("back_fx_up_pos", &W::back_fx_up_pos);
  b.Optional("back_fx_up_time_on", &W::back_fx_up_time_on);
  b.Optional("border_spt", &W::border_spt);
  b.Optional("border_local_position", &W::border_local_position);
  b.Optional("dynamic_border_spt", &W::dynamic_border_spt);
  b.Optional("dynamic_border_local_position", &W::dynamic_border_local_position);
  b.Optional("Memory_Desc", &W::Memory_Desc);
  b.Optional("CheckButtonNeed", &W::CheckButtonNeed);
  b.Optional("Sprites_Desc_States", &W::Sprites_Desc_States);
  b.Optional("points", &W::points);
  b.Optional("final_cells", &W::final_cells);
  b.Optional("coeff_swap", &W::coeff_swap);
  b.Optional("states_interpolation_speed", &W::states_interpolation_speed);
  b.Optional("user_particle1", &W::user_particle1);
  b.Optional("user_particle2", &W::user_particle2);
  b.Optional("user_particle_fx_delta", &W::user_particle_fx_delta);
  b.Optional("particle_effect", &W::particle_effect);
  b.Optional("particle_effect_time", &W::particle_effect_time);
  b.Optional("blink_mg_objects_particle", &W::blink_mg_objects_particle);
  b.Optional("max_count", &W::max_count);
  b.Optional("mask_boiler", &W::mask_boiler);
  b.Optional("fire_anim", &W::fire_anim);
  b.Optional("fire_position", &W::fire_position);
  b.Optional("steam_def_anim", &W::steam_def_anim);
  b.Optional("steam_right_anim", &W::steam_right_anim);
  b.Optional("steam_wrong_anim", &W::steam_wrong_anim);
  b.Optional("steam_position", &W::steam_position);
  b.Optional("steam_time", &W::steam_time);
  b.Optional("wait_press_demo", &W::wait_press_demo);
  b.Optional("wait_demo_step", &W::wait_demo_step);
  b.Optional("mask_spt", &W::mask_spt);
  b.Optional("mask_position", &W::mask_position);
  b.Optional("pause_time", &W::pause_time);
  // Kept as plain text because the character positions matter: a cell's position in this text is
  // also the position at which the board matrices are read. Adding or removing one blank shifts
  // every cell after it against them.
  b.Optional("words", &W::words);
  b.Optional("matrix_fill", &W::matrix_fill);
  b.Optional("type_no_demo", &W::type_no_demo);
  b.Optional("iterations_matrix", &W::iterations_matrix);
  b.Optional("alpha_matrix", &W::alpha_matrix);
  b.Optional("special_counters_pos", &W::special_counters_pos);
  b.Optional("find_counters_interface_pos", &W::find_counters_interface_pos);
  b.Optional("bonuses_desc_array", &W::bonuses_desc_array);
  b.Optional("bonus_matrix", &W::bonus_matrix);
  b.Optional("spec_obj_matrix", &W::spec_obj_matrix);
  b.Optional("special_objects_up", &W::special_objects_up);
  b.Optional("bonus_special_array", &W::bonus_special_array);
  b.Optional("hint_anim", &W::hint_anim);
  // The spelling "arroy" belongs to the document format, here and in the tags below. Correcting it
  // in the table alone would leave existing documents unmatched.
  b.Optional("divide_anim_arroy", &W::divide_anim_arroy);
  b.Optional("gun_anim", &W::gun_anim);
  b.Optional("trap_anim", &W::trap_anim);
  b.Optional("arroy_pos", &W::arroy_pos);
  b.Optional("gun_delta_pos", &W::gun_delta_pos);
  b.Optional("gun_delta_pos_kernel", &W::gun_delta_pos_kernel);
  b.Optional("gun_default_strings", &W::gun_default_strings);
  b.Optional("time_spawn_period", &W::time_spawn_period);
  b.Optional("time_gun_spawn", &W::time_gun_spawn);
  b.Optional("arroy_rotation", &W::arroy_rotation);
  b.Optional("divide_min_lim", &W::divide_min_lim);
  b.Optional("divide_max_lim", &W::divide_max_lim);
  // XML names are case sensitive, so the capital T is part of the tag.
  b.Optional("divide_life_Time", &W::divide_life_Time);
  b.Optional("accept_particle", &W::accept_particle);
  // These are separate from the "width" and "height" inside the puzzle's "field_data"; setting one
  // pair does not set the other.
  b.Optional("width", &W::width);
  b.Optional("height", &W::height);
  b.Optional("step", &W::step);
  b.Optional("width_segment", &W::width_segment);
  b.Optional("height_segment", &W::height_segment);
  b.Optional("random_objects", &W::random_objects);
  b.Optional("min_time_limit", &W::min_time_limit);
  b.Optional("max_time_limit", &W::max_time_limit);
  b.Optional("prompt_time_min_limit", &W::prompt_time_min_limit);
  b.Optional("prompt_time_max_limit", &W::prompt_time_max_limit);
  // Starts at 3 in a fresh record, unlike the record's other numbers, which start at 0.
  b.Optional("prompt_life_time", &W::prompt_life_time);
  b.Optional("back_counter_spt", &W::back_counter_spt);
  b.Optional("wall_spt", &W::wall_spt);
  b.Optional("back_counter_check_spt1", &W::back_counter_check_spt1);
  b.Optional("back_counter_check_spt2", &W::back_counter_check_spt2);
  b.Optional("back_counter_check_spt3", &W::back_counter_check_spt3);
  b.Optional("back_counter_check_spt4", &W::back_counter_check_spt4);
  b.Optional("back_counter_check_spt5", &W::back_counter_check_spt5);
  b.Optional("back_translate_1", &W::back_translate_1);
  b.Optional("back_translate_2", &W::back_translate_2);
  b.Optional("back_translate_3", &W::back_translate_3);
  b.Optional("back_translate_4", &W::back_translate_4);
  b.Optional("back_translate_5", &W::back_translate_5);
  b.Optional("color_cast", &W::color_cast);
  b.Optional("color_stat", &W::color_stat);
  // The puzzle record has sounds under the same two tags; these belong to the outer record and are
  // stored apart from them.
  b.Optional("user_sound1", &W::user_sound1);
  b.Optional("user_sound2", &W::user_sound2);
  b.Optional("cursor", &W::cursor);
  b.Optional("hide_hint", &W::hide_hint);
}

// A null record is refused before the document is touched. The matrices are checked only after a
// successful load, and the count of short ones is dropped, so a short matrix is logged but does
// not make the load fail.
bool LoadWordsDesc(const char* path, TWordsDesc* desc) {
  if (!desc) return false;
  const XmlDocumentRead read = LoadXmlRecordDocument(path, kWordsDescRoot, desc);
  if (read.loaded) CheckBoardMatrices(*desc, path);
  return read.loaded;
}

int CheckBoardMatrices(const TWordsDesc& desc, const char* name) {
  // Only the space counts as blank here; a tab or line break in "words" would count as a cell.
  // Text that is empty or all spaces has no last cell, and then there is nothing to compare.
  const size_t lastCell = desc.words.find_last_not_of(' ');
  if (lastCell == std::string::npos) return 0;
  // The entries refer to the strings of desc without copying them, so the table must not outlive
  // this call.
  const struct {
    const char* tag;
    const std::string& text;
  } matrices[] = {
      {"iterations_matrix", desc.iterations_matrix},
      {"alpha_matrix", desc.alpha_matrix},
      {"bonus_matrix", desc.bonus_matrix},
      {"spec_obj_matrix", desc.spec_obj_matrix},
  };
  int shortOnes = 0;
  for (const auto& m : matrices) {
    // lastCell is an index, so a matrix needs at least lastCell + 1 characters. With "ab c  " the
    // last cell is at 3: a matrix of 4 characters passes, one of 3 is reported as "3 of 4". An
    // empty matrix counts as not given and is skipped.
    if (m.text.empty() || m.text.size() > lastCell) continue;
    ++shortOnes;
    LogXmlProblem(std::string("XML document ") + (name ? name : "") + ": \"" + m.tag +
                  "\" is shorter than the board of \"words\" (" + std::to_string(m.text.size()) + " of " +
                  std::to_string(lastCell + 1) + " characters); the cells past its end read 0");
  }
  return shortOnes;
}

// The position is a character offset, not the number of an entry. In "12 -5", position 0 gives 12,
// position 1 gives 2, and position 2 skips the blank and gives -5. Past the end none of the loops
// run and the result is 0.
int MatrixValueAt(const std::string& matrix, size_t position) {
  size_t i = position;
  const size_t n = matrix.size();
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < n && isSpace(matrix[i])) ++i;
  bool negative = false;
  // A sign counts only directly before the digits; a sign with no digit after it gives 0.
  if (i < n && (matrix[i] == '+' || matrix[i] == '-')) negative = matrix[i++] == '-';
  long long value = 0;
  for (; i < n && matrix[i] >= '0' && matrix[i] <= '9'; ++i) {
    value = value * 10 + (matrix[i] - '0');
    // Capping at each digit keeps a long run of digits from overflowing value. The cap is one
    // above INT_MAX so that the smallest int, -2147483648, can still be reached after the sign is
    // applied.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  // Without a minus sign the capped value is still one too large for an int, so 2147483648 comes
  // out as 2147483647.
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}
