// The summary shown when a level ends ("exit_splash", on the play page and
// on the mini-games page): the level's score and bonus and their sum, the
// player's rank title, the time played and a row of circles that shows how
// far the player has come within the current rank. The play controller fills
// the numbers and shows it.
#pragma once

#include "gui/xdialog.h"

class CEngSprite;

class CLevelEndDialog : public CXDialog {
 public:
  // Five ranks span the levels; a full rank shows this many circles.
  static constexpr int kRanks = 5;
  static constexpr int kCirclesPerRank = 14;
  // The text that names the row of circles; hidden while none is drawn.
  static constexpr const char* kCirclesCaption = "label_progress";

  bool Init() override;
  // The texts from the values (with a current profile), then the circles
  // and their caption.
  int Show() override;
  // "button_ok" stands at "default_continue_pos" while "button_bonus" is
  // shown, else at "bonus_continue_pos".
  void Update(float dt) override;
  void Render() override;

  void SetValues(int scores, int bonus, float time);
  // The circles of the current room of the level list; kept without one.
  void ComputeRankCircles();
  // The circles of the level at `index` among `levels` unflagged levels,
  // `played` of whose own games (0 to 1) were played to their end: with five
  // levels or more each rank spans a fifth of them, the rank is at most the
  // fifth and a rank shows at most 14 circles; with fewer, one row spans
  // them all and fills as their games are played.
  static int RankCircles(int index, int levels, float played);

  int GetCircleCount() const { return circles_; }
  int GetScores() const { return scores_; }
  int GetBonus() const { return bonus_; }

 private:
  int bonus_ = 0;
  int scores_ = 0;
  CEngSprite* circle_ = nullptr;
  int circles_ = 0;
  float time_ = 0.0f;
};
