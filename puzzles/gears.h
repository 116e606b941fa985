// The gear train (game type 41): loose gears ("mutex" 2 to 98) are dragged
// onto free axles (100) so that every gear meshes into a train driven by the
// motors (1); fixed gears (99) must be driven too. Driven gears turn at one
// radian a second, each the other way from the gear that drives it. A drop
// that leaves every gear turning waits "pause_time" and solves the puzzle.
// A gear's "min_height" and "max_height" are the inner and outer radii of its
// teeth; its return point is the restored position (the axle it last stood
// on). The description's "user_sound1" is kept playing. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/vector.h"
#include "minigames/template_mini_game.h"

class CGears : public CTemplatePuzzle {
 public:
  enum Role : int { kMotor = 1, kFirstLoose = 2, kLastLoose = 98, kFixed = 99, kAxle = 100 };
  enum DragState : int { kIdle = 0, kDragging = 1, kFinishing = 10 };

  CGears() = default;

  // The template's load, then the drive.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // Every object's position.
  std::string SaveState() override;
  // The positions back (return points stay those of the description), then
  // the drive in any case; false, nothing moved, for a text that does not
  // read.
  bool LoadState(const char* text) override;

  static bool IsGear(const TSpriteStates& o) { return o.mutex >= kMotor && o.mutex <= kFixed; }
  static bool IsLoose(const TSpriteStates& o) { return o.mutex >= kFirstLoose && o.mutex <= kLastLoose; }
  // Whether a drives b: their distance less a's outer radius lies strictly
  // within b's ring.
  static bool Meshes(const TSpriteStates* a, const TSpriteStates* b);
  // The topmost loose gear whose picture holds the point.
  TSpriteStates* FindLooseGearAt(const engVector& point);
  // The first loose gear other than `ignored` standing exactly on the axle.
  TSpriteStates* GearOnAxle(const TSpriteStates& axle, const TSpriteStates* ignored = nullptr);
  bool AllDriven();
  void UpdateDrive();
  void DriveFrom(TSpriteStates* gear, std::vector<const TSpriteStates*>& visited);
  // The nearest free axle (ties in description order) where the gear touches
  // no other gear it does not mesh with; null when none. The gear itself
  // never makes an axle taken: dropped right on an axle's centre it stays.
  TSpriteStates* FindFreeAxle(const TSpriteStates& gear);
  bool IsTurning(const TSpriteStates& o) const;

  float finish_timer = 0.0f;
  engVector grab_offset;
  TSpriteStates* held = nullptr;
  int drag_state = kIdle;
  std::vector<char> turning;  // by object index
  int hum_channel = -1;       // the description's "user_sound1"

 private:
  size_t IndexOf(const TSpriteStates& o) const;
};
