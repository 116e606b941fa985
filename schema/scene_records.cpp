// Member tables of the scene records, and filling an object record from a
// world object.
#include "schema/scene_records.h"

#include "schema/scene_registry.h"

// Binds the XML names of scenes, fields and objects to their record members, and fills an object
// record from a live world object. The tables nest: a scene's fields list is read through the
// field table, and a field's objects list through the object table. FromWorldObject goes the other
// way, from a running object to a record with the same members, so a member added to the object
// record needs a table entry and, if it is to be collected, a line there.
void DeclareXmlMembers(MemberTiXmlBinding<THOObject>& b) {
  b.Required("name", &THOObject::name);
  b.Optional("click_type", &THOObject::click_type);
  b.Optional("sub_object", &THOObject::sub_object);
  b.Optional("layer", &THOObject::layer);
  b.Optional("loop", &THOObject::loop);
  b.Required("position", &THOObject::position);
  b.Required("rotation", &THOObject::rotation);
  b.Required("hide", &THOObject::hide);
  b.Required("type", &THOObject::type);
  b.Optional("anim_idle", &THOObject::anim_idle);
  b.Optional("anim_begin", &THOObject::anim_begin);
  b.Optional("hide_type", &THOObject::hide_type);
  b.Optional("receiver_mutex", &THOObject::receiver_mutex);
  b.Optional("combi_mutex", &THOObject::combi_mutex);
  b.Optional("hide_mutex_secret", &THOObject::hide_mutex_secret);
  b.Optional("hide_object_mutex", &THOObject::hide_object_mutex);
  b.Optional("time_secret_last", &THOObject::time_secret_last);
  b.Optional("bonus_score", &THOObject::bonus_score);
  b.Optional("inventory_obj", &THOObject::inventory_obj);
  b.Optional("manual_render", &THOObject::manual_render);
  b.Optional("under_gui", &THOObject::under_gui);
  b.Optional("current_state", &THOObject::current_state);
  b.Optional("disable", &THOObject::disable);
}

// The index is required although AddField numbers fields itself, so a field without one is still
// dropped on loading.
void DeclareXmlMembers(MemberTiXmlBinding<TWorldField>& b) {
  b.Required("index", &TWorldField::index);
  b.Required("rect", &TWorldField::rect);
  b.Optional("objects", &TWorldField::objects);
}

void DeclareXmlMembers(MemberTiXmlBinding<THOScene>& b) {
  b.Required("fields", &THOScene::fields);
}

// A null object leaves the record as it was. under_gui is not written here, so it keeps the value
// it had before the call.
void THOObject::FromWorldObject(const ISceneObject* object) {
  if (!object) return;
  // The kind is taken first because the choice of name below reads it.
  type = object->GetKind();
  // A movie object is made again from its movie, the others from their
  // description.
  name = type == WORLD_OBJECT_MOVIE ? object->GetMovieName() : object->GetDescName();
  object->GetPosition(&position.x, &position.y);
  rotation = object->GetRotation();
  hide = object->IsHidden();
  hide_type = object->GetHideType();
  // An object with a start delay of 5 and 2 still to run gives anim_idle 5 and anim_begin 2.
  anim_idle = object->GetStartDelay();
  anim_begin = object->GetDelayLeft();
  receiver_mutex = object->GetReceiverMutex();
  disable = false;
  current_state = object->GetCurrentState();
  combi_mutex = object->GetCombiMutex();
  hide_mutex_secret = object->GetHideMutexSecret();
  hide_object_mutex = object->GetHideObjectMutex();
  time_secret_last = object->GetTimeSecretLast();
  layer = object->GetSceneLayer();
  sub_object = object->GetSubObject();
  loop = object->GetLoop();
  click_type = object->GetClickType();
  bonus_score = object->GetBonusScore();
  manual_render = object->GetManualRender();
  inventory_obj = object->GetInventoryObjectName();
}
