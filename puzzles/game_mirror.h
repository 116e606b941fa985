// The mirrors (game type 75): a beam, drawn as the particle effect of its
// object ("mutex" 3), moves diagonally from its source (that object's start)
// across the board. Mirrors ("mutex" 1), turned an eighth by each click,
// send it on in another diagonal direction; the puzzle is solved once the
// beam reaches the target ("mutex" 2). A beam that leaves the rectangle of
// the two "points", and any click on a mirror, starts again from the
// source. Input waits 700 ms after the load; the mirrors' angles are the
// saved state. The game draws its objects itself. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/helpers/rect.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

// The beam's diagonal: 0 (+1, +1), 1 (-1, +1), 2 (-1, -1), 3 (+1, -1), y
// growing downwards; none does not move.
enum BeamDirection : int { BEAM_NONE = -1, BEAM_DOWN_RIGHT = 0, BEAM_DOWN_LEFT, BEAM_UP_LEFT, BEAM_UP_RIGHT };

class CGameMirror : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  // A click's turn, the float of an eighth widened.
  static constexpr double kEighth = 0.7853981852531433;

  CGameMirror() = default;
  ~CGameMirror() override;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  // Every object's angle ("float_array").
  std::string SaveState() override { return SaveObjectAngles(*this); }
  bool LoadState(const char* text) override { return LoadObjectAngles(*this, text); }

  // The direction a mirror turned by `angle` sends a beam coming in
  // `direction` on to.
  static int Reflect(int direction, float angle);
  // The unit step of a direction; (0, 0) for none.
  static engVector Heading(int direction);
  // The emitter stopped at once, the beam back at its source, no direction
  // and no last mirror: the next frame starts it again.
  void RestartBeam();
  // The beam's emitter, -1 without one.
  int Emitter() const;

  TSpriteStates* beam = nullptr;
  int direction = BEAM_NONE;
  engRect play_rect{0.0f, 0.0f, 0.0f, 0.0f};  // game space
  TSpriteStates* last_mirror = nullptr;
  TSpriteStates* hovered = nullptr;

 private:
  // One step of the beam of at most a frame's length at 60 a second; false
  // once the beam has started again.
  bool StepBeam(float length);
};
