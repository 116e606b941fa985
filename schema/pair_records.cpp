// Member tables of the integer pairs, and the pairs made from a map and back.
#include "schema/pair_records.h"

// Binds the integer pairs to their XML tags and converts a map to the pair list and back, so a map
// stored by MakePairStrExVec returns unchanged from PairsToMap.
void DeclareXmlMembers(MemberTiXmlBinding<TPairStr>& b) {
  b.Required("first", &TPairStr::first);
  b.Required("second", &TPairStr::second);
}

void DeclareXmlMembers(MemberTiXmlBinding<TPairStrExVec>& b) {
  b.Required("mode", &TPairStrExVec::mode);
  b.Required("vector", &TPairStrExVec::vector);
}

TPairStrExVec MakePairStrExVec(int mode, const std::map<int, int>& values) {
  TPairStrExVec state;
  state.mode = mode;
  state.vector.reserve(values.size());
  for (const auto& [key, value] : values) state.vector.push_back(TPairStr{key, value});
  return state;
}

void PairsToMap(const TPairStrExVec& state, std::map<int, int>* values) {
  if (!values) return;
  values->clear();
  // Indexing overwrites, so the pairs (1, 5) and (1, 7) leave 1 mapped to 7.
  for (const TPairStr& pair : state.vector) (*values)[pair.first] = pair.second;
}
