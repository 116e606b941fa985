// The pair-matching mini-game: the player presses one object of the scene,
// then another; two with the same hide-mutex secret leave the scene for 50
// points. Won when no undecorated object is left in any field. It replaces
// the hidden-object frame with its own and keeps its scene only in the
// record's copy. Main thread only.
#pragma once

#include "world/find_object.h"

class CFindPairMiniGame : public CFindObject {
 public:
  CFindPairMiniGame();

  bool Init() override;                                      // 1
  void Update(float dt) override;                            // 4
  bool IsGoalReached() override { return CountUnmatched() == 0; }  // 15
  bool IsSolved() override { return solved != 0; }           // 17
  bool SaveToRecord(TLocationProgress* record) override;     // 36
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;  // 39
  bool RendersWorldObjects() override { return false; }      // 41
  bool IsMiniGame() override { return true; }                // 54

  // Every undecorated, described object of every field, whatever its game.
  int CountUnmatched() const;
  // Two objects with equal secrets leave the scene and score; the choice is
  // cleared in every case.
  void TryPair(CWorldObject* first, CWorldObject* second);

  void OnObjectDeleted(CWorldObject* object) override;

  static constexpr int kPairScore = 50;

  CWorldObject* hoveredObject = nullptr;   // not owned
  CWorldObject* selectedObject = nullptr;  // not owned
  bool pairButtonWasDown = false;
};
