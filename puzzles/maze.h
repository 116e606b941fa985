// The tilting maze (game type 34): a board ("mutex" 0) turns about its
// position while a ball ("mutex" 1) falls straight down through it wherever
// the board's walls (the opaque pixels of its "mask2_spt", else of its
// picture) let it. Two step buttons ("mutex" 3 and 5) turn the board while
// held, when "points"[0].x is not 0; a drag around the board turns it when
// "points"[0].y is not 0; a reset button ("mutex" 6) straightens it and puts
// the ball back. A turn that would push a wall into the ball is undone.
// Solved while the ball stands on the floor line "divide_min_lim" (below
// 700 without one). Without a board, a ball or "points", the puzzle stays
// still. Main thread only.
#pragma once

#include <string>

#include "engine/helpers/vector.h"
#include "minigames/puzzle_saves.h"
#include "minigames/template_mini_game.h"

class CMaze : public CTemplatePuzzle {
 public:
  // Per second: the ball's fall and the board's turn (0.03 rad at 60
  // updates a second); the longest fall step between two wall tests.
  static constexpr float kFallSpeed = 180.0f;
  static constexpr float kFallStep = 3.0f;
  static constexpr float kTurnStep = 0.03f;
  // Without a floor line the ball counts as out below this.
  static constexpr float kFloorWithoutLine = 700.0f;

  CMaze();

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  std::string SaveState() override { return SaveObjectPositions(*this); }
  // Reads the saved positions but keeps the description's: each object's
  // destination becomes where it stands.
  bool LoadState(const char* text) override;

  // Whether the point (relative to the game origin) lies in a wall of the
  // board as it is turned now.
  bool IsBlocked(const engVector& point);
  // The ball falls dt seconds' worth, testing the walls at each short step.
  void DropBall(float dt);

  engVector last_pointer;  // game space
  TSpriteStates* board = nullptr;
  TSpriteStates* ball = nullptr;
  float step = kTurnStep;
  TSpriteStates* held = nullptr;
  TSpriteStates* hovered_button = nullptr;
  TSpriteStates* plus_button = nullptr;
  TSpriteStates* minus_button = nullptr;
  bool active = true;

 private:
  // Turns the board by `by` in steps no longer than one frame's at 60 a
  // second, each undone when it brings a wall into the ball; whether any
  // step stayed.
  bool Turn(float by);
  void LetGo();
};
