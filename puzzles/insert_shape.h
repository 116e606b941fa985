// The shapes onto pegs (game type 68): regular polygons ("mutex" 2, their
// corner count in "first_state") and pegs (1, "accept_good_state" their
// taken flag). A shape dragged by its centre moves; dragged by a corner it
// turns and resizes about its centre with its first corner at the pointer.
// Released with every corner near a free peg, and exactly as many such pegs
// as corners, it snaps onto them. Solved when every peg is taken. Input
// waits 700 ms after the load. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class CEngSprite;

// One point of a shape: its pictures (0 free, 1 on a peg) and where it lies,
// relative to the game origin.
struct ShapePoint {
  std::vector<CEngSprite*> pictures;  // the registry's
  float x = 0.0f;
  float y = 0.0f;
  int pictureIndex = 0;

  engVector At() const { return engVector(x, y); }
  void Set(const engVector& at) {
    x = at.x;
    y = at.y;
  }
};

// One polygon: point 0 its centre, points 1 to n its corners in order.
class InsertShape {
 public:
  // From a shape object of at least 3 corners and 2 pictures; otherwise the
  // shape has no points.
  void Init(TSpriteStates* object);
  // Corner 1 at the target, the others evenly round the centre at its
  // distance; every corner free.
  void LayOut(const engVector& target);
  // Every point moved so that the centre is at the target, all free.
  void MoveTo(const engVector& target);
  // 0 for the centre, 1 for a corner within the snap radius; -1 for none.
  int HitPoint(const engVector& point) const;
  bool HasCornerNear(const engVector& point) const;
  void ReleasePegs();
  // With as many pegs as corners: each peg takes the first point near it,
  // and the centre moves to the pegs' mean.
  void SnapToPegs(const std::vector<TSpriteStates*>& pegs);
  int CornerCount() const { return pointCount > 0 ? pointCount - 1 : 0; }

  std::vector<ShapePoint> points;
  float snapRadius = 0.0f;
  int pointCount = 0;
  TSpriteStates* object = nullptr;
  bool placed = false;
  std::vector<TSpriteStates*> capturedPegs;
};

class CGameInsertShapeInPoint : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  enum Role : int { kPeg = 1, kShape = 2 };
  enum DragState : int { kIdle = 0, kDragging = 5 };

  CGameInsertShapeInPoint() = default;
  ~CGameInsertShapeInPoint() override;

  // The template's load, the shapes (once) and the clock.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // Per shape of two points or more: its centre, then its first corner.
  std::string SaveState() override;
  // Each shape moved and laid out as saved, then snapped if it fits; false,
  // nothing moved, for a text that does not read.
  bool LoadState(const char* text) override;

  // The first shape with a point under the pointer; the grab mode follows
  // the shapes tested.
  InsertShape* ShapeAt(const engVector& pointer);
  void TrySnap(InsertShape& shape);
  bool AllPegsTaken();

  int drag_state = kIdle;
  uint32_t load_time = 0;
  engVector last_pointer;
  std::vector<std::unique_ptr<InsertShape>> shapes;
  InsertShape* held = nullptr;
  // 0 the held shape was taken by its centre, 1 by a corner, -1 none; kept
  // per game.
  int shape_grab_mode = -1;
};
