// TImage: one picture, particle effect, animation or movie that a dialog
// shows (conversation media, the pictures of the global-object dialog); the
// list that holds it says which.
#pragma once

#include <string>

#include "engine/helpers/vector.h"
#include "schema/common_records.h"
#include "schema/media_objects.h"
#include "schema/sound_desc.h"
#include "xmlbind/xml_binding.h"

class CEngSprite;

struct TImage {
  std::string part_name;
  std::string sprite;
  int draw_layer = 0;
  engVector pos;
  float start_time = 0.0f;
  float life_time = 0.0f;
  float coeff_int = 0.0f;
  TSoundDesc sound;
  bool off_button_skip = false;
  // Run-time: filled by the dialog that shows the media, cleared when it
  // releases them.
  CEngSprite* spriteRef = nullptr;
  int particleInstance = -1;
  int animationInstance = -1;
  THeldVideo movie;      // made when a movie is shown
  float elapsed = 0.0f;  // seconds shown
  float alpha = 0.0f;    // the current alpha

  bool operator==(const TImage&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TImage>& b);

template <>
inline constexpr const char* kXmlListItemTag<TImage> = "image";
