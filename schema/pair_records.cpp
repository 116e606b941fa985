// Member tables of the integer pairs.
#include "schema/pair_records.h"

void DeclareXmlMembers(MemberTiXmlBinding<TPairStr>& b) {
  b.Required("first", &TPairStr::first);
  b.Required("second", &TPairStr::second);
}

void DeclareXmlMembers(MemberTiXmlBinding<TPairStrExVec>& b) {
  b.Required("mode", &TPairStrExVec::mode);
  b.Required("vector", &TPairStrExVec::vector);
}
