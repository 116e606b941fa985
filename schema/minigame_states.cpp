// Member tables of the mini-games' saved states. Every member is required: a
// state that lacks one is not applied.
#include "schema/minigame_states.h"

// The tags in these tables are the format of the saved games. Renaming a required one makes states
// that were saved under the old tag lack a member.
void DeclareXmlMembers(MemberTiXmlBinding<TSerializeIntArray>& b) {
  b.Required("int_array", &TSerializeIntArray::int_array);
}

void DeclareXmlMembers(MemberTiXmlBinding<TSerializeEngVectorArray>& b) {
  b.Required("eng_vec_array", &TSerializeEngVectorArray::eng_vec_array);
}

void DeclareXmlMembers(MemberTiXmlBinding<TSerializeFloatArray>& b) {
  b.Required("float_array", &TSerializeFloatArray::float_array);
}

// Both members must be present together; a palette with just one of them counts as incomplete.
void DeclareXmlMembers(MemberTiXmlBinding<TSerializePaletteFlower>& b) {
  b.Required("disabled", &TSerializePaletteFlower::disabled);
  b.Required("current", &TSerializePaletteFlower::current);
}

void DeclareXmlMembers(MemberTiXmlBinding<TSVecStringSerialize>& b) {
  b.Required("serialize_string", &TSVecStringSerialize::serialize_string);
}

void DeclareXmlMembers(MemberTiXmlBinding<TMiniGameFieldSerialize>& b) {
  b.Required("x", &TMiniGameFieldSerialize::x);
  b.Required("y", &TMiniGameFieldSerialize::y);
  b.Required("i", &TMiniGameFieldSerialize::i);
}

// The tag "indicies" is also used by TMiniGameWordsSerialize for a member of its own; the two
// tables are independent, and the spelling must stay as saved.
void DeclareXmlMembers(MemberTiXmlBinding<TIndiciesWords>& b) {
  b.Required("indicies", &TIndiciesWords::indicies);
}

void DeclareXmlMembers(MemberTiXmlBinding<TMiniGameWordsSerialize>& b) {
  b.Required("fields", &TMiniGameWordsSerialize::fields);
  b.Required("findings", &TMiniGameWordsSerialize::findings);
  b.Required("indicies", &TMiniGameWordsSerialize::indicies);
}

void DeclareXmlMembers(MemberTiXmlBinding<TMemoryCellSave>& b) {
  b.Required("type_obj", &TMemoryCellSave::type_obj);
  b.Required("index", &TMemoryCellSave::index);
}

// The tag is "int", but the member is int_ because int is a C++ keyword and cannot name a field.
void DeclareXmlMembers(MemberTiXmlBinding<TIntAndEngVector>& b) {
  b.Required("int", &TIntAndEngVector::int_);
  b.Required("coord", &TIntAndEngVector::coord);
}

// "coormove" and "activflower" are spelled as they stand in the saved document, so tidying the
// names here would break the match with it.
void DeclareXmlMembers(MemberTiXmlBinding<TSpriteFlower>& b) {
  b.Required("spt_number", &TSpriteFlower::spt_number);
  b.Required("spt_name", &TSpriteFlower::spt_name);
  b.Required("coord", &TSpriteFlower::coord);
  b.Required("coormove", &TSpriteFlower::coormove);
  b.Required("activflower", &TSpriteFlower::activflower);
  b.Required("angle", &TSpriteFlower::angle);
}

void DeclareXmlMembers(MemberTiXmlBinding<TMatch3Serialize>& b) {
  b.Required("iteration_matrix", &TMatch3Serialize::iteration_matrix);
  b.Required("bonus_iteration_matrix", &TMatch3Serialize::bonus_iteration_matrix);
  b.Required("objects_matrix", &TMatch3Serialize::objects_matrix);
  b.Required("counters_finding", &TMatch3Serialize::counters_finding);
  b.Required("counters_finding_int", &TMatch3Serialize::counters_finding_int);
  b.Required("current_clicks", &TMatch3Serialize::current_clicks);
  b.Required("accepted_counters", &TMatch3Serialize::accepted_counters);
  b.Required("open_hints", &TMatch3Serialize::open_hints);
  // The one optional member in these tables: a state without it is not turned down for that. A
  // member added later needs the same treatment if states saved before it are still to be applied.
  b.Optional("run_length", &TMatch3Serialize::run_length);
}
