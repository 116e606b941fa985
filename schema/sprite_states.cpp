// Member table of a template mini-game's object.
#include "schema/sprite_states.h"

// Ties the XML names of a mini-game object to the members of its record, one entry for each
// member. Every entry is optional, so an element that leaves members out still reads, and those
// members keep the values the record already had. The quoted names are what documents must spell,
// capitals included, and a mismatch does not fail the read.
void DeclareXmlMembers(MemberTiXmlBinding<TSpriteStates>& b) {
  using S = TSpriteStates;
  b.Optional("States", &S::States);
  b.Optional("States_Over", &S::States_Over);
  b.Optional("States_Press", &S::States_Press);
  b.Optional("States_Finished", &S::States_Finished);
  b.Optional("States_Error", &S::States_Error);
  // From here the names are lower case, unlike the picture lists above.
  b.Optional("mutex", &S::mutex);
  b.Optional("sequence", &S::sequence);
  b.Optional("brush", &S::brush);
  b.Optional("paint", &S::paint);
  b.Optional("cursor", &S::cursor);
  b.Optional("dialog", &S::dialog);
  b.Optional("error_dialog", &S::error_dialog);
  b.Optional("mask_spt", &S::mask_spt);
  b.Optional("mask2_spt", &S::mask2_spt);
  b.Optional("position", &S::position);
  b.Optional("need_position", &S::need_position);
  b.Optional("min_height", &S::min_height);
  b.Optional("max_height", &S::max_height);
  b.Optional("min_length", &S::min_length);
  b.Optional("first_state", &S::first_state);
  b.Optional("need_state", &S::need_state);
  // Unlike need_state, a single number, this is kept as one string and is not split here.
  b.Optional("need_states", &S::need_states);
  b.Optional("rotate", &S::rotate);
  b.Optional("accept_good_state", &S::accept_good_state);
  // A new record holds 1 here, not 0, so an object that omits it has one angle.
  b.Optional("angles", &S::angles);
  b.Optional("first_angle", &S::first_angle);
  b.Optional("need_delta_first_angle", &S::need_delta_first_angle);
  b.Optional("icon_spt", &S::icon_spt);
  b.Optional("icon_position", &S::icon_position);
  b.Optional("drop_spt", &S::drop_spt);
  b.Optional("particle_fx", &S::particle_fx);
  b.Optional("particle_fx_delta", &S::particle_fx_delta);
  b.Optional("particle_fx_highlight", &S::particle_fx_highlight);
  b.Optional("particle_fx_highlight_delta", &S::particle_fx_highlight_delta);
  b.Optional("press_sound", &S::press_sound);
  b.Optional("user_sound1", &S::user_sound1);
  b.Optional("user_sound2", &S::user_sound2);
  b.Optional("user_sound3", &S::user_sound3);
  b.Optional("user_sound_rotate", &S::user_sound_rotate);
  b.Optional("user_sound_place", &S::user_sound_place);
  // Also one unsplit string, whereas Animations below is read as a list of strings.
  b.Optional("neighbors", &S::neighbors);
  b.Optional("Animations", &S::Animations);
}
