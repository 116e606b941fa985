// The records of scene documents (root "Scene"): the scene, its fields and
// the world objects of each field.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/rect.h"
#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "xmlbind/xml_binding.h"

class ISceneObject;

// One world object of a scene field.
struct THOObject {
  std::string name;  // its description, or its movie for kind 3
  int click_type = 0;
  int sub_object = 0;
  int layer = 0;
  bool loop = false;
  engVector position;
  float rotation = 0.0f;
  bool hide = false;
  int type = -1;  // the object's kind, 0 to 3
  float anim_idle = 0.0f;   // start delay
  float anim_begin = 0.0f;  // remaining delay
  int hide_type = 0;
  int receiver_mutex = 0;
  int combi_mutex = 0;
  int hide_mutex_secret = 0;
  int hide_object_mutex = 0;
  float time_secret_last = 0.0f;
  int bonus_score = 0;
  std::string inventory_obj;
  bool manual_render = false;
  bool under_gui = false;  // used by scene animations only
  int current_state = 0;
  bool disable = false;  // applied as "not active"; collected as false

  // Takes the object's properties; nothing without an object.
  void FromWorldObject(const ISceneObject* object);

  bool operator==(const THOObject&) const = default;
};

// One scene field: its number when collected, its rectangle, its objects.
struct TWorldField {
  int index = -1;
  TRECT rect;
  std::vector<THOObject> objects;

  bool operator==(const TWorldField&) const = default;
};

struct THOScene {
  std::vector<TWorldField> fields;

  bool operator==(const THOScene&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<THOObject>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TWorldField>& b);
void DeclareXmlMembers(MemberTiXmlBinding<THOScene>& b);

template <> inline constexpr const char* kXmlListItemTag<THOObject> = "object";
template <> inline constexpr const char* kXmlListItemTag<TWorldField> = "field";

// One broken object or field (a required member missing or unreadable) is
// dropped, and the rest of the scene still loads.
template <> inline constexpr bool kXmlListSkipsFailedItems<THOObject> = true;
template <> inline constexpr bool kXmlListSkipsFailedItems<TWorldField> = true;
