// Sets of world objects in the order the objects were made, so that every
// walk over a set visits the objects in the same order from run to run.
#pragma once

#include <cstdint>
#include <set>

class CWorldObject;

struct WorldObjectCreationOrder {
  bool operator()(const CWorldObject* a, const CWorldObject* b) const;
};

// Holds only live objects: a world object takes itself out of the
// registry's sets when it is deleted.
using WorldObjectSet = std::set<CWorldObject*, WorldObjectCreationOrder>;
