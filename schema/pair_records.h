// Pairs of integers with a mode: the saved state of the classic puzzle (its
// mode and its map of integers, one pair per entry in ascending key order).
#pragma once

#include <map>
#include <vector>

#include "xmlbind/xml_binding.h"

struct TPairStr {
  int first = 0;
  int second = 0;

  bool operator==(const TPairStr&) const = default;
};

struct TPairStrExVec {
  int mode = 0;
  std::vector<TPairStr> vector;

  bool operator==(const TPairStrExVec&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<TPairStr>& b);
void DeclareXmlMembers(MemberTiXmlBinding<TPairStrExVec>& b);

template <>
inline constexpr const char* kXmlListItemTag<TPairStr> = "pairs";

// The state of a mode and a map of integers: one pair per entry (first: the
// key, second: the value) in ascending key order.
TPairStrExVec MakePairStrExVec(int mode, const std::map<int, int>& values);
// The pairs back into a map (emptied first); a repeated key keeps its last
// value.
void PairsToMap(const TPairStrExVec& state, std::map<int, int>* values);
