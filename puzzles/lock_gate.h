// The lock gate (game type 39): two discs ("mutex" 1 and 2) turn by one
// step of 0.785 rad per press; the lock opens when each reads its target
// in whole degrees modulo 90 ("points"[0]: x for disc 1, y for disc 2) on a
// release. Any disc of either kind takes a press, through its picture turned
// with it; the last of each kind is the one read. Only the objects' places
// are saved: the discs start again at "rotate". Main thread only.
#pragma once

#include <string>

#include "minigames/template_mini_game.h"

class CLockGate : public CTemplatePuzzle {
 public:
  enum ClickState : int { kWaitingForPress = 0, kWaitingForRelease = 1 };

  CLockGate() = default;

  void Render() override { RenderTemplateOnly(); }
  // Every object's position ("eng_vec_array").
  std::string SaveState() override;
  bool LoadState(const char* text) override;
  // The template's load; a description without targets is logged.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;

  // The first disc in description order whose turned picture holds the
  // game-space point, or null.
  TSpriteStates* DiscAt(const engVector& point);
  // Whether both discs read their targets.
  bool ReadsTargets();
  // The whole degrees a disc at that angle reads, 0 to 359.
  static int Degrees(float angle);

  int click_state = kWaitingForPress;
  float step = 0.785f;
};
