// Member tables of the value records.
#include "schema/common_records.h"

void DeclareXmlMembers(MemberTiXmlBinding<engVector>& b) {
  b.Required("x", &engVector::x);
  b.Required("y", &engVector::y);
}

// Reading sets the coordinates only; the empty flag keeps its default.
void DeclareXmlMembers(MemberTiXmlBinding<engRect>& b) {
  b.Optional("x1", &engRect::x1);
  b.Optional("y1", &engRect::y1);
  b.Optional("x2", &engRect::x2);
  b.Optional("y2", &engRect::y2);
}

void DeclareXmlMembers(MemberTiXmlBinding<TRECT>& b) {
  b.Required("left", &TRECT::left);
  b.Required("top", &TRECT::top);
  b.Required("right", &TRECT::right);
  b.Required("bottom", &TRECT::bottom);
}

void DeclareXmlMembers(MemberTiXmlBinding<ColorKey>& b) {
  b.Optional("r", &ColorKey::r);
  b.Optional("g", &ColorKey::g);
  b.Optional("b", &ColorKey::b);
}
