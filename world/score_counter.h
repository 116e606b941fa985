// The level's score counter: the points of the current play and the whole
// seconds left when timed levels ended, summed. Its two values are the play
// globals LevelScore and TimeBonusTotal (services/play_hooks.h), which the
// head-up display and the level end read; game modes, mini-games and awards
// add points only through here. Main thread only.
#pragma once

class CScoreCounter {
 public:
  // Adds the points and returns them. Without force only while there is a
  // current game with time left (CBaseGame::GetTimeLeft above 0); otherwise
  // nothing is added and the result is 0. No cap, no sign check.
  int AddPoints(int points, bool force);
  // Adds the seconds left at a timed level's end to the total.
  void AddTimeBonus(int seconds);
  // Both values back to 0 (a level starts or is played again).
  void Reset();
  int Points() const;
  int TimeBonus() const;
};

// The one counter of the game.
extern CScoreCounter& gScoreCounter;
