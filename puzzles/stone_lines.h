// The stone lines (game type 32): three stones ("mutex" 1) on a figure of
// nine segments between the first fourteen "points". A stone is dragged
// only along the segments it stands on, never onto another stone (within
// the other's mask height), and stops at a segment's end; the pointer is
// pinned to the dragged stone. Every segment with a stone on it is lit, and
// the k-th indicator ("mutex" 0) shows whether segment k is. Solved when all
// nine are lit and no stone is held. Main thread only.
#pragma once

#include <array>
#include <string>

#include "engine/helpers/vector.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CEngSprite;

struct TStoneSegment {
  engVector a, b;
  bool lit = false;
};

struct TStone {
  engVector position;  // relative to the game origin
  CEngSprite* sprite = nullptr;
  CEngSprite* mask = nullptr;
  bool held = false;
  std::string sound;
  bool present = false;  // the description has this stone
};

class CStoneLines : public CTemplatePuzzle {
 public:
  static constexpr int kSegments = 9;
  static constexpr int kStones = 3;
  static constexpr int kPoints = 14;
  static constexpr int kIdle = 0;
  static constexpr int kDragging = 1;
  // A pointer move of this much on an axis in one frame moves nothing.
  static constexpr float kLongestMove = 30.0f;
  // How far off a segment a point may be and still lie on it.
  static constexpr float kOnSegment = 0.1f;

  CStoneLines() = default;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  std::string SaveState() override { return SaveObjectPositions(*this); }
  bool LoadState(const char* text) override { return LoadObjectPositions(*this, text); }

  // |(|AB| - |BP|) - |AP|| below 0.1.
  static bool OnSegment(const engVector& p, const TStoneSegment& segment);
  // Whether another stone than `stone` stands within its mask's height of q.
  bool IsBlocked(const engVector& q, int stone) const;
  // Where a pull of `delta` takes stone `stone` along its segments, before
  // the tests of the result; its own position when no segment gives a
  // direction.
  engVector Slide(int stone, const engVector& delta) const;
  // Lights the segments under the stones and shows the indicators.
  void Light();
  bool AllLit() const;

  std::array<TStoneSegment, kSegments> segments{};
  std::array<TStone, kStones> stones{};
  std::array<engVector, kPoints> points{};
  int held_stone = -1;
  engVector grab_offset;
  engVector pinned;  // game space, whole points
  engVector last_pointer;
  int state = kIdle;

 private:
  void RefreshStones();
  void Drag(const engVector& delta);
};
