// The rotation-around puzzle (game type 63): pieces ("mutex" 10 or more) lie
// around turning points ("mutex" 5). A click on a turning point turns the
// four pieces around it one step, each gliding to the place of the next:
// clockwise on screen with "type_no_demo", else the other way. It turns only
// when exactly four pieces lie within 60 of it, one in each quadrant. Solved
// when every piece with a home ("mutex" 15) stands exactly on its
// "need_position". Input waits 700 ms after the load. Every position is the
// saved state. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/template_mini_game.h"

class CGameRotationAround : public CTemplatePuzzle {
 public:
  static constexpr uint32_t kInputDelayMs = 700;
  static constexpr int kTurningPoint = 5;
  static constexpr int kFirstPiece = 10;
  static constexpr int kHomedPiece = 15;
  static constexpr float kReach = 60.0f;
  enum State : int { kIdle = 0, kGliding = 2, kSolved = 10 };

  CGameRotationAround() = default;
  ~CGameRotationAround() override;

  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  // Each shown picture at its position, unturned.
  void Render() override;
  // Every object's position.
  std::string SaveState() override;
  // Positions back, the glide targets with them.
  bool LoadState(const char* text) override;

  // Gathers the pieces around the turning point and sets their glide
  // targets; false, nothing changed, unless they are four, one in each
  // quadrant.
  bool TurnAround(const TSpriteStates& point);
  // Every homed piece exactly home (true with none).
  bool AllHome();
  // Where a piece glides to: its restored position, which a restore also
  // sets.
  engVector& TargetOf(const TSpriteStates& piece);
  // The glide speed for MoveTowards: "step" / 100, 1 for none.
  float GlideSpeed() const { return desc.step == 0.0f ? 1.0f : desc.step / 100.0f; }

  std::vector<TSpriteStates*> group;
  int state = kIdle;
};
