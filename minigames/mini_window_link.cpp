// The default link: the play controller's progress.
#include "minigames/mini_window_link.h"
#include "engine/helpers/seam_list.h"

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

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed =
    RegisterSeam("IMiniWindowLink", [] { return gLink != &gDefaultLink; });

}  // namespace
