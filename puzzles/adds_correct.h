// The right ingredient (game type 22): the game asks for one item at a time
// (its icon shows); a click picks an item up and a second click on the
// cauldron ("mask_boiler"'s opaque pixels, its hot spot at the game origin)
// drops it in. A right item lets out the right steam and counts, a wrong one
// the wrong steam and starts the count again; each drop in the cauldron asks
// for a new item. Solved at "max_count" right drops in a row. A fire and an
// idle steam run all the time. Nothing is saved. Main thread only.
#pragma once

#include <string>

#include "minigames/template_mini_game.h"

class CAddsCorrect : public CTemplateMiniGame {
 public:
  enum Feedback : int { kFeedbackIdle = 0, kFeedbackRight = 1, kFeedbackWrong = 2, kFeedbackShowing = 3 };
  enum Carry : int { kEmptyHanded = 0, kCarrying = 1, kDropped = 2 };

  CAddsCorrect() = default;
  ~CAddsCorrect() override;

  bool Init() override { return InitField(); }
  // The template's load, the four effects made anew (the fire and the idle
  // steam running) and the first request.
  bool LoadDescription(const char* path) override;
  void Update(float dt) override;
  void Render() override;
  bool CheckSolved() override { return right_count >= desc.max_count; }
  // No text.
  std::string SaveState() override { return std::string(); }
  bool LoadState(const char* /*text*/) override { return false; }

  // Whether the game-space point lies on the cauldron.
  bool OnCauldron(const engVector& point) const;

  int fire = -1;
  int idle_steam = -1;
  int right_steam = -1;
  int wrong_steam = -1;
  float feedback_timer = 0.0f;
  int requested = -1;  // the asked item's index, -1 without items
  int right_count = 0;
  bool button_before = false;
  int feedback = kFeedbackIdle;
  int carry = kEmptyHanded;
  TSpriteStates* carried = nullptr;

 private:
  void ShowFeedback(float dt);
  void DropInCauldron();
  void DrawRequest();
  void DestroyEffects();
};
