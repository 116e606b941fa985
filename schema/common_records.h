// The small value records that most data records hold (engVector, engRect,
// TRECT, ColorKey), their bindings, and the item tags of the lists of plain
// values and value records.
#pragma once

#include <string>

#include "engine/helpers/rect.h"
#include "engine/helpers/vector.h"
#include "xmlbind/xml_binding.h"

// A rectangle of integers.
struct TRECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool operator==(const TRECT&) const = default;
};

// A colour of three float components.
struct ColorKey {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;

  bool operator==(const ColorKey&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<engVector>& b);
void DeclareXmlMembers(MemberTiXmlBinding<engRect>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TRECT>& b);
void DeclareXmlMembers(MemberTiXmlBinding<ColorKey>& b);

template <> inline constexpr const char* kXmlListItemTag<int> = "param";
template <> inline constexpr const char* kXmlListItemTag<float> = "param";
template <> inline constexpr const char* kXmlListItemTag<std::string> = "action";
template <> inline constexpr const char* kXmlListItemTag<engVector> = "eng_vector";
template <> inline constexpr const char* kXmlListItemTag<TRECT> = "rect";
