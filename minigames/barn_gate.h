// The barn gate (game type 40): bars (objects whose "mutex" is 0) slide down
// while the button is held over them. Three may be down at once; when the
// third has stopped the set is compared with the description's "points" (a
// bar must be down exactly when its entry's x is not 0), and on a wrong set
// the two lowered before the last slide back up. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CBarnGate : public CTemplatePuzzle {
 public:
  enum : int { BAR_UP = 0, BAR_DOWN = 1, BAR_RISING = 2, BAR_SINKING = 3 };
  // A bar moves this far per second (two units per update at 60 a second).
  static constexpr float kBarSpeed = 120.0f;

  struct TBar {
    size_t object = 0;  // index into Objects()
    int state = BAR_UP;
  };

  CBarnGate() = default;

  void Update(float dt) override;
  void Render() override { RenderTemplateOnly(); }
  bool LoadFromRecord(TLocationProgress* record, bool inside) override;
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  bool LoadDescription(const char* path) override;

  // The bars down are exactly those the description flags; false when the
  // bar count differs from the "points" count.
  bool CheckBars();
  bool IsAnyBarMoving() const;
  int CountBars(int state) const;
  // Whether the bar's object stands away from its reference position.
  bool IsAway(const TBar& bar);

  std::vector<TBar> bars;
  int last_lowered = -1;  // object index of the bar lowered last
  engVector mouse_pos;
  float bar_drop = 50.0f;
};
