// One movable or clickable object of a template mini-game: its pictures per
// look (normal, mouse over, pressed, finished, error), where it starts and
// where it belongs, how it turns, its effects and sounds. The item of a
// template description's object list.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "xmlbind/xml_binding.h"

struct TSpriteStates {
  std::vector<std::string> States;  // sprite names, one per state
  std::vector<std::string> States_Over;
  std::vector<std::string> States_Press;
  std::vector<std::string> States_Finished;
  std::vector<std::string> States_Error;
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
  std::vector<std::string> Animations;  // animation names

  bool operator==(const TSpriteStates&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TSpriteStates>& b);

template <>
inline constexpr const char* kXmlListItemTag<TSpriteStates> = "Sprite";
