// What a mini-game asks of the window it runs in and of the play controller
// that opened it: whether the window game has finished, the skip charge and
// its particle, and the game's stored phase. The game installs the play
// controller's window at start-up (InstallMiniWindowLink); until then, and
// after the game context's reset, the phase comes from the play controller's
// progress and the window answers neutrally (not finished, no charge). Main
// thread only.
#pragma once

#include "engine/helpers/call_site.h"

class CBaseGame;
class CBaseGui;

class IMiniWindowLink {
 public:
  virtual ~IMiniWindowLink() = default;
  // A finished window game waits for its window to close; no solve step
  // runs meanwhile.
  virtual bool IsWindowGameFinished() { return false; }
  // The skip charge of the open window game, counting up to 100.
  virtual float GetSkipCharge() { return 0.0f; }
  // Starts the controller's skip particle at the button anew.
  virtual void RestartSkipParticle(CBaseGui* /*button*/) {}
  // The phase the progress keeps for the game (-1 never opened, 0 top scene,
  // 1 puzzle, 2 solved), its step to the next one, and whether the
  // controller counts the game as complete.
  virtual int GetGameState(int gameNumber);
  virtual void AdvanceGameState(int gameNumber);
  virtual bool IsGameComplete(CBaseGame* game);
};

// The installed link, or the default one.
IMiniWindowLink& MiniWindowLink(TCallSite where = TCallSite::Here());
// Installs the link (null puts the default back; a second, different one is
// refused); the caller keeps it.
void SetMiniWindowLink(IMiniWindowLink* link);
// Installs the play controller's window as the link: its finished flag, its
// skip fill and its skip particle, answered neutrally while no play scene
// runs.
void InstallMiniWindowLink();
