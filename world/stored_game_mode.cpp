/*
 * Answers the profile's questions about a running game by passing them to the CBaseGame behind
 * game_, a raw pointer that is never deleted here. Nothing is cached, so an answer shows the game
 * as it is at the call. Sets and maps come back by value, so changing one leaves the game alone.
 */
#include "world/stored_game_mode.h"

#include "world/base_game.h"

// Without a game every answer is empty and nothing is written.
std::set<std::string> CStoredGameMode::GameAwards() { return game_ ? game_->gameAwards : std::set<std::string>{}; }
std::map<std::string, int> CStoredGameMode::FoundCounts() {
  return game_ ? game_->foundCounts : std::map<std::string, int>{};
}
int CStoredGameMode::QuickFindCount() { return game_ ? game_->quickFindCount : 0; }
int CStoredGameMode::AutoFoundCount() { return game_ ? game_->autoFoundCount : 0; }
int CStoredGameMode::SavedNumber() { return game_ ? game_->savedNumber : 0; }
// Without a game this gives -1, where SavedNumber gives 0, so the two defaults are not
// interchangeable.
int CStoredGameMode::SavedNumberB() { return game_ ? game_->savedNumberB : -1; }
void CStoredGameMode::SetSavedNumber(int value) {
  if (game_) game_->savedNumber = value;
}
std::map<int, int> CStoredGameMode::NumberTable() { return game_ ? game_->numberTable : std::map<int, int>{}; }
std::map<int, int> CStoredGameMode::NumberTableB() { return game_ ? game_->numberTableB : std::map<int, int>{}; }
std::map<int, int> CStoredGameMode::NumberTableC() { return game_ ? game_->numberTableC : std::map<int, int>{}; }
// The mini-window flag is the one the controller sets on a mode.
bool CStoredGameMode::ControllerFlag() { return game_ && game_->windowFlag != 0; }
std::string CStoredGameMode::GetProgressText() { return game_ ? game_->GetProgressText() : std::string(); }
bool CStoredGameMode::RendersWorldObjects() { return game_ && game_->RendersWorldObjects(); }
void CStoredGameMode::SaveToRecord(TLocationProgress& record) {
  if (game_) game_->SaveToRecord(&record);
}
// False covers two cases the caller can't tell apart: no game is set, or the game itself answered
// false.
bool CStoredGameMode::SaveStateToRecord(TLocationProgress& record) {
  return game_ && game_->SaveStateToRecord(&record);
}
bool CStoredGameMode::SaveInsideToRecord(TLocationProgress& record) {
  return game_ && game_->SaveInsideToRecord(&record);
}
