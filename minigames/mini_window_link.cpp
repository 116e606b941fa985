// The default link (the play controller's progress) and the play
// controller's window as the game installs it.
#include "minigames/mini_window_link.h"
#include "engine/helpers/seam_list.h"

#include "play/game_controller.h"
#include "services/game_context.h"

namespace {

IMiniWindowLink gDefaultLink;
IMiniWindowLink* gLink = nullptr;

// The window of the play scene's controller; without one (outside the play
// scene) the neutral answers.
class CControllerWindowLink final : public IMiniWindowLink {
 public:
  bool IsWindowGameFinished() override {
    const CGameController* controller = GetGameController();
    return controller && controller->IsWindowGameFinished();
  }
  float GetSkipCharge() override {
    const CGameController* controller = GetGameController();
    return controller ? controller->GetSkipFill() : 0.0f;
  }
  void RestartSkipParticle(CBaseGui* /*button*/) override {
    // The controller starts the effect at its own skip button.
    if (CGameController* controller = GetGameController()) controller->RestartSkipParticle();
  }
};

CControllerWindowLink gControllerLink;

[[maybe_unused]] const bool kLinkResetRegistered = (AddGameContextReset([] { gLink = nullptr; }), true);

}  // namespace

int IMiniWindowLink::GetGameState(int gameNumber) { return ::GetGameState(gameNumber); }
void IMiniWindowLink::AdvanceGameState(int gameNumber) { ::AdvanceGameState(gameNumber); }
bool IMiniWindowLink::IsGameComplete(CBaseGame* game) { return ::IsGameComplete(game); }

IMiniWindowLink& MiniWindowLink(TCallSite where) {
  return SeamAnswer(gLink, gDefaultLink, "IMiniWindowLink", where);
}
void SetMiniWindowLink(IMiniWindowLink* link) {
  if (AcceptProvider("IMiniWindowLink", gLink, link)) gLink = link;
}
void InstallMiniWindowLink() { SetMiniWindowLink(&gControllerLink); }

namespace {

// Whether each of this file's seams has a provider installed.
[[maybe_unused]] const bool kSeamsListed = RegisterSeam("IMiniWindowLink", [] { return gLink != nullptr; });

}  // namespace
