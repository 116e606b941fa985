// The rope connections (game type 72): pegs ("mutex" 1-100) sit on a rail,
// the cubic curve of the description's four "points", at the parameter
// "min_height"; a drag sideways slides a peg along it (500 units the whole
// rail). Ropes ("mutex" above 999) join the pegs named by "first_state" and
// "need_state". Solved when, after a release, no rope passes through the
// circle at "mask_position" of radius "pause_time". Objects 200, 300 and 400
// hold the pictures of a rope's strand, its ends and its knots. Progress is
// not kept. Input waits 700 ms after the description load. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CGameConnectRope : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr float kRailUnits = 500.0f;  // pointer units for the whole rail
  static constexpr int kStrand = 200;
  static constexpr int kRopeEnd = 300;
  static constexpr int kKnot = 400;

  CGameConnectRope() = default;
  ~CGameConnectRope() override;

  void Update(float dt) override;
  void Render() override;
  std::string SaveState() override { return SaveNoProgress(*this, true); }
  bool LoadState(const char* text) override { return AcceptNoProgress(text); }
  bool LoadDescription(const char* path) override;

  static bool IsPeg(const TSpriteStates& object) { return object.mutex >= 1 && object.mutex <= 100; }
  static bool IsRope(const TSpriteStates& object) { return object.mutex > 999; }
  // The rail at t; (0, 0) unless the description has exactly four points.
  engVector RailPoint(float t) const;
  // The last peg whose picture, at its rail point, holds the point.
  TSpriteStates* PegAt(const engVector& point);
  // Whether the segment from a to b comes within r of the centre.
  static bool SegmentHitsCircle(const engVector& centre, float r, const engVector& a, const engVector& b);
  bool NoRopeCrossesCircle();
  // The turn from v to u, in [0, 2pi).
  static float AngleBetween(const engVector& u, const engVector& v);
  // The peg of that id, or null.
  TSpriteStates* Peg(int id);

  std::map<int, TSpriteStates*> objects_by_id;
  int drag_state = 0;
  int dragged_id = 0;
  float drag_t = 0.0f;
  engVector last_mouse;
};
