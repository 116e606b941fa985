// The match-three cell: every piece and every cover of a match-three board is
// one (kind 2 of the registry). The board names the state to show and the
// entry of the state's animation lists; the cell plays them, sounds the
// counter sounds, swells under the pointer, shows an idle variant of its base
// state now and then, and returns from the passing states (or leaves the
// board once accepted) when its animations have played out. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/helpers/rect.h"
#include "engine/helpers/vector.h"
#include "world/anim_world_object.h"

class CMatch3WorldObject;

// The cell states: the number SetCellState takes, named after the
// animation_descs record that gives the state its animations.
enum Match3CellState : int {
  CELL_BASE_DEFAULT = 0,
  CELL_BASE_BLOCK = 1,
  CELL_BASE_BLOCK_NO_IMAGE = 2,
  CELL_IDLE = 3,
  CELL_OVER = 4,
  CELL_FALL = 5,
  CELL_OVER_ARTEFACT = 6,
  CELL_SELECTED = 7,
  CELL_BLOCKED = 8,
  CELL_BLOCKED_FREE = 9,
  CELL_BLOCKED_NO_IMAGE = 10,
  CELL_BLOCKED_NO_IMAGE_FREE = 11,
  CELL_ACCEPTED = 12,
  CELL_BASE_STORED = 13,  // what the boards store as a base; read as 0
};

// What a cell asks of the match-three game being played. The games implement
// it; world/ only asks it of CurrentGame, and only when that game answers
// true to IgnoresSceneScroll (the match-three games do).
class IMatch3BoardSide {
 public:
  // Cleared while a board changes its play mode: accepted cells then stay.
  virtual bool IsBoardSettled() const = 0;
  // The cell goes: the game drops it when it is the selected piece.
  virtual void ForgetSelectedPiece(const CMatch3WorldObject* piece) = 0;
  // The cell goes: the board's cell that still holds it is emptied.
  virtual void EmptyCellOf(const CMatch3WorldObject* /*piece*/) {}
  // Whether one of the board's cells holds the piece.
  virtual bool HoldsPiece(const CMatch3WorldObject*) const { return false; }

 protected:
  ~IMatch3BoardSide() = default;
};

// The board side of the current game, or null (no game, not a match-three
// game, or one without a board side).
IMatch3BoardSide* CurrentMatch3Board();

class CMatch3WorldObject : public CAnimWorldObject {
 public:
  CMatch3WorldObject() = default;
  ~CMatch3WorldObject() override;

  bool InitFromDesc(THidingObjectDesc* description) override;  // 3
  void Render() override;                                      // 15
  void Update(float dt) override;                              // 16
  void RestartEmitter() override;                              // 19
  using CAnimWorldObject::ScheduleEffect;
  // 24: the cell's effect starts after the delay (seconds).
  void ScheduleEffect(float delay);
  bool IsAnimating() const override { return mainDone == 0; }  // 29
  float GetDrawScale() const override;                         // 30
  void BuildStateAnimations() override;                        // 31
  void ReleaseStateAnimations() override;                      // 32

  // Shows the state with the entry at the index of its lists (see the .cpp
  // for the refusals). keepOverlay and keepMain leave that layer as it is.
  void SetCellState(int state, int index, bool keepOverlay, bool keepMain);
  void ResetEventLatch() { overLatch = 0; }
  // The next idle pause, between idleDelayMin and idleDelayMax.
  void PickRandomDelay();
  // The animation of the state's list at the index (the last one past the
  // end), -1 without one; remembers the state in cellState either way.
  int GetStateAnimation(int state, int index, bool secondLayer);
  // The state of a record name; -1 for a name that is no cell state.
  static int CellStateFromName(const std::string& name);

  uint8_t effectScheduled = 0;
  uint8_t idleVariant = 0;  // the base states show 3, 8 and 10 meanwhile
  float idleTimeLeft = 0.0f;
  float idleDelayMin = 0.0f;
  float idleDelayMax = 0.0f;
  int baseState = CELL_IDLE;
  uint8_t accepted = 0;
  int animIndex = 0;  // never negative
  uint8_t overLatch = 0;
  uint8_t mainDone = 0;
  uint8_t overlayDone = 0;
  float pulseScale = 0.0f;
  uint8_t hideOnce = 0;   // the next ordinary drawing skips the cell
  uint8_t forceDraw = 0;  // set while the board draws the cell itself
  uint8_t showCellEmitter = 1;
  uint8_t wasHidden = 0;
  // While not empty the piece is drawn cut to this game-space rectangle
  // (the board, while the pieces fall out of it at a level's end).
  engRect clip;
  int cellEmitter = -1;
  engVector cellEmitterOffset;
  float effectDelayLeft = 0.0f;
  // Per state: the first-layer and the second-layer animation ids.
  std::map<int, std::pair<std::vector<int>, std::vector<int>>> cellAnimations;
  int cellState = CELL_IDLE;
  int teleportEmitter = -1;
  // The board's words: the index of the piece's name among the board's
  // piece names (-1: none), and whether it is drawn over a layered cell.
  int pieceKind = -1;
  uint8_t overlay = 0;
  // Written by state 11: a blocked piece was freed, with the list index.
  uint8_t overlayReleased = 0;
  int releasedIndex = 0;

 private:
  // Looks up the layer's animation for a request of the state; false when
  // the state leaves that layer alone.
  bool LayerAnimation(int state, bool secondLayer, int* id);
};
