// The energy chain (game type 31): elements ("mutex" 0) are clicked through
// their pictures like dials; energy flows from the source (1) through
// touching pictures, each link made by a connector (3) touching both, and the
// puzzle is solved once a target (2) is reached. The chain is rebuilt every
// update. Nothing is saved. Main thread only.
#pragma once

#include <set>
#include <string>

#include "minigames/open_safe.h"

class CEnergyChain : public COpenSafeGame {
 public:
  enum Role { kElement = 0, kSource = 1, kTarget = 2, kConnector = 3 };

  CEnergyChain() = default;

  bool Init() override { return InitField(), true; }
  void Update(float dt) override;
  std::string SaveState() override { return {}; }
  bool LoadState(const char* /*text*/) override { return false; }
  bool CheckSolved() override { return solved; }
  bool CanPickObject(TSpriteStates* object) override { return object && object->mutex == kElement; }

  // The pictures of their current states overlap (false without one).
  static bool Touches(const TSpriteStates* a, const TSpriteStates* b);
  // The first connector touching both, or null.
  TSpriteStates* FindConnector(const TSpriteStates* a, const TSpriteStates* b);
  void Propagate(TSpriteStates* from);
  void UpdateChain();
  static bool IsEnergised(const TSpriteStates& object) { return object.runtimeFlag; }

  std::set<TSpriteStates*> reached;
};
