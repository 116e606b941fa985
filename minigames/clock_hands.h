// The clock (game type 36): two hands dragged to a target time. Each hand is
// twelve prepared objects, one per hour ("mutex" 0 the short hand, 1 the
// long one, in object order for the hours 1 to 12), of which one is shown;
// dragging a hand shows the object of the hour under the pointer. Solved
// when, on a release, both hands show the target hours (entry 1 of
// "points"; entry 0 is the starting time). The hands are not saved: a
// restore shows the starting time. Main thread only.
#pragma once

#include <string>

#include "minigames/template_mini_game.h"

class CClock : public CTemplatePuzzle {
 public:
  CClock() = default;

  void Update(float dt) override;
  void Render() override { RenderTemplateOnly(); }
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // The hour around the centre under the point: each covers 15 degrees
  // either side; right is 3, down 6, left 9, up 12.
  int SectorAt(const engVector& point) const;
  // The first shown object the point hits, in object order; null for none.
  TSpriteStates* HandAt(const engVector& point);
  // Shows and returns the n-th object (from 1) of the hand; null for none.
  TSpriteStates* ShowHand(int kind, int n);
  // Both hands show the target hours; false without a target.
  bool CheckTime() const;

  engVector mouse_pos;
  engVector centre;
  TSpriteStates* dragged_hand = nullptr;
  bool dragging = false;
  int drag_sector = 0;
  int drag_kind = -1;
  int short_sector = 0;
  int long_sector = 0;
};
