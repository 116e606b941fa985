// The default link: the play controller's progress.
#include "minigames/mini_window_link.h"

#include "play/game_controller.h"

namespace {

IMiniWindowLink gDefaultLink;
IMiniWindowLink* gLink = &gDefaultLink;

}  // namespace

int IMiniWindowLink::GetGameState(int gameNumber) { return ::GetGameState(gameNumber); }
void IMiniWindowLink::AdvanceGameState(int gameNumber) { ::AdvanceGameState(gameNumber); }
bool IMiniWindowLink::IsGameComplete(CBaseGame* game) { return ::IsGameComplete(game); }

IMiniWindowLink& MiniWindowLink() { return *gLink; }
void SetMiniWindowLink(IMiniWindowLink* link) { gLink = link ? link : &gDefaultLink; }
