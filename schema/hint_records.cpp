// Member tables and loaders of the hint, tutorial and object-hint documents,
// and the splitting of an object hint's texts.
#include "schema/hint_records.h"

#include "engine/core/eng.h"

// Binds the hint, tutorial and object-hint records to their XML members, loads their documents
// through the shared record loader, and prepares the texts of an object hint. Run-time fields such
// as sprite pointers and timers have no binding here. Loading an object hint fills list_text only;
// SplitListText has to run afterwards to build textEntries, and ChooseTextEntry draws from that
// second list.
void DeclareXmlMembers(MemberTiXmlBinding<THintDesc>& b) {
  b.Optional("back_spt", &THintDesc::back_spt);
  b.Optional("back_positions", &THintDesc::back_positions);
  b.Optional("check_positions", &THintDesc::check_positions);
  b.Optional("image_spt", &THintDesc::image_spt);
  b.Optional("image_local_pos", &THintDesc::image_local_pos);
  b.Optional("text", &THintDesc::text);
  b.Optional("text_local_pos", &THintDesc::text_local_pos);
  b.Optional("text_width", &THintDesc::text_width);
  b.Optional("text_height", &THintDesc::text_height);
  b.Optional("font", &THintDesc::font);
  b.Optional("ok_button", &THintDesc::ok_button);
  b.Optional("ok_button_pos", &THintDesc::ok_button_pos);
  b.Optional("yes_button", &THintDesc::yes_button);
  b.Optional("yes_button_pos", &THintDesc::yes_button_pos);
  b.Optional("no_button", &THintDesc::no_button);
  b.Optional("no_button_pos", &THintDesc::no_button_pos);
  b.Optional("skip_button", &THintDesc::skip_button);
  b.Optional("skip_button_pos", &THintDesc::skip_button_pos);
  b.Optional("array_spt", &THintDesc::array_spt);
  b.Optional("array_pos", &THintDesc::array_pos);
  b.Optional("array_rotate", &THintDesc::array_rotate);
  b.Optional("range_arrow_modulations", &THintDesc::range_arrow_modulations);
  b.Optional("coeff_speed_arrow_modulations", &THintDesc::coeff_speed_arrow_modulations);
  b.Optional("upper_gui", &THintDesc::upper_gui);
  b.Optional("global", &THintDesc::global);
  b.Optional("time_close", &THintDesc::time_close);
  b.Optional("hiding_policy", &THintDesc::hiding_policy);
  b.Optional("allow_disabled", &THintDesc::allow_disabled);
  b.Optional("new_camera_pos", &THintDesc::new_camera_pos);
  b.Optional("set_camera_pos", &THintDesc::set_camera_pos);
}

// The two event names are required, while a step may leave out its parameters and its window.
// actionKind, closeKind, hintShown and timer are run-time state and stay unbound.
void DeclareXmlMembers(MemberTiXmlBinding<TStepHint>& b) {
  b.Required("type_action", &TStepHint::type_action);
  b.Required("close_type", &TStepHint::close_type);
  b.Optional("special_offline", &TStepHint::special_offline);
  b.Optional("param1", &TStepHint::param1);
  b.Optional("param2", &TStepHint::param2);
  b.Optional("param3", &TStepHint::param3);
  b.Optional("param4", &TStepHint::param4);
  b.Optional("param5", &TStepHint::param5);
  b.Optional("param6", &TStepHint::param6);
  b.Optional("param7", &TStepHint::param7);
  b.Optional("param13", &TStepHint::param13);
  b.Optional("open_toolbar", &TStepHint::open_toolbar);
  b.Optional("radius", &TStepHint::radius);
  b.Optional("radius_in_pos", &TStepHint::radius_in_pos);
  b.Optional("sleep_step", &TStepHint::sleep_step);
  b.Optional("hint_desc", &TStepHint::hint_desc);
}

void DeclareXmlMembers(MemberTiXmlBinding<TBlockHint>& b) { b.Required("steps", &TBlockHint::steps); }

void DeclareXmlMembers(MemberTiXmlBinding<THintBehavior>& b) { b.Required("Blocks", &THintBehavior::Blocks); }

// A page without "game_type" keeps the default of -1.
void DeclareXmlMembers(MemberTiXmlBinding<TTutorial>& b) {
  b.Optional("game_type", &TTutorial::game_type);
  b.Optional("inventory_obj", &TTutorial::inventory_obj);
  b.Optional("text_caption", &TTutorial::text_caption);
  b.Optional("text_description", &TTutorial::text_description);
  b.Optional("sprite_back", &TTutorial::sprite_back);
  b.Optional("anim_name", &TTutorial::anim_name);
}

void DeclareXmlMembers(MemberTiXmlBinding<TTutorialDesc>& b) { b.Required("Array", &TTutorialDesc::Array); }

// The members are required here, unlike those of THintDesc. textEntries is not bound because it is
// derived from list_text.
void DeclareXmlMembers(MemberTiXmlBinding<TDialogHintObjDesc>& b) {
  b.Required("Sprite_Back", &TDialogHintObjDesc::Sprite_Back);
  b.Required("first_position", &TDialogHintObjDesc::first_position);
  b.Required("view_position", &TDialogHintObjDesc::view_position);
  b.Required("interpolate_coeff", &TDialogHintObjDesc::interpolate_coeff);
  b.Required("time_view", &TDialogHintObjDesc::time_view);
  b.Required("text_position", &TDialogHintObjDesc::text_position);
  b.Required("width_text", &TDialogHintObjDesc::width_text);
  b.Required("height_text", &TDialogHintObjDesc::height_text);
  b.Required("list_text", &TDialogHintObjDesc::list_text);
}

void DeclareXmlMembers(MemberTiXmlBinding<TDialogHintObj>& b) {
  b.Required("Resources", &TDialogHintObj::Resources);
  b.Required("Dialog", &TDialogHintObj::Dialog);
}

THintTextEntry SplitHintTextEntry(const std::string& entry) {
  // Only the first bar separates: "Find it|spr|2" gives the text "Find it" and the sprite "spr|2".
  const size_t bar = entry.find('|');
  // Without this test, npos + 1 would wrap to 0 and the whole entry would be copied into the
  // sprite as well.
  if (bar == std::string::npos) return THintTextEntry{entry, std::string()};
  // A bar at the very end is allowed: bar + 1 then equals the length, and substr gives an empty
  // sprite.
  return THintTextEntry{entry.substr(0, bar), entry.substr(bar + 1)};
}

void TDialogHintObjDesc::SplitListText() {
  // Clearing first lets the split be repeated after list_text changes without doubling the
  // entries. Pointers handed out by ChooseTextEntry are no longer valid after this.
  textEntries.clear();
  textEntries.reserve(list_text.size());
  for (const std::string& entry : list_text) textEntries.push_back(SplitHintTextEntry(entry));
}

const THintTextEntry* TDialogHintObjDesc::ChooseTextEntry() const {
  // This must come before the index is computed: with an empty list, last would be -1 and there
  // would be no element to point to.
  if (textEntries.empty()) return nullptr;
  const int last = static_cast<int>(textEntries.size()) - 1;
  ENG* eng = GetEngine();
  // The bound passed is the last index, not the size: three entries give Random_Int(0, 2). Without
  // an engine the first entry is taken.
  int pick = eng ? eng->Random_Int(0, last) : 0;
  if (pick < 0 || pick > last) pick = 0;  // whatever the random source gives
  return &textEntries[static_cast<size_t>(pick)];
}

XmlDocumentRead LoadHintBehavior(const char* path, THintBehavior* out) {
  return LoadXmlRecordDocument(path, kHintBehaviorRoot, out);
}

XmlDocumentRead LoadTutorialDesc(const char* path, TTutorialDesc* out) {
  return LoadXmlRecordDocument(path, kTutorialDescRoot, out);
}

XmlDocumentRead LoadDialogHintObj(const char* path, TDialogHintObj* out) {
  return LoadXmlRecordDocument(path, kDialogHintObjRoot, out);
}
