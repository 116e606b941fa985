// A running game mode as storing a game's progress sees it: the profile asks
// these questions of the mode attached to a game description. The play
// controller points the adapter at its running game and hands it out.
#pragma once

#include "profiles/progress_store.h"

class CBaseGame;

class CStoredGameMode : public IStoredGameMode {
 public:
  explicit CStoredGameMode(CBaseGame* game = nullptr) : game_(game) {}
  void SetGame(CBaseGame* game) { game_ = game; }
  CBaseGame* Game() const { return game_; }

  std::set<std::string> GameAwards() override;
  std::map<std::string, int> FoundCounts() override;
  int QuickFindCount() override;
  int AutoFoundCount() override;
  int SavedNumber() override;
  int SavedNumberB() override;
  void SetSavedNumber(int value) override;
  std::map<int, int> NumberTable() override;
  std::map<int, int> NumberTableB() override;
  std::map<int, int> NumberTableC() override;
  bool ControllerFlag() override;
  std::string GetProgressText() override;
  bool RendersWorldObjects() override;
  void SaveToRecord(TLocationProgress& record) override;
  bool SaveStateToRecord(TLocationProgress& record) override;
  bool SaveInsideToRecord(TLocationProgress& record) override;

 private:
  CBaseGame* game_;
};
