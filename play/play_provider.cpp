// The play controller's one provider and its installation.
#include "play/play_provider.h"

#include "engine/helpers/seam_list.h"
#include "play/circles.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "play/menu_callbacks.h"
#include "play/particle_hint.h"
#include "play/saved_game.h"
#include "play/scene_scroller.h"
#include "profiles/profile.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/score_counter.h"

namespace {

// One object serves the whole run and is what the services point to. Controllers come and go
// behind it, which is why the methods that need one test controller_ first.
CPlayAnswers gAnswers;

CProfile* CurrentProfile() { return GetProfileManager().GetCurrentProfile(); }

// Play's providers go back with the game context: the attached controller,
// the hint effects and the saved game.
void ResetPlayProviders() {
  gAnswers.Attach(nullptr);
  // Null puts the particle-effect manager's own effects back in use.
  SetHintEffects(nullptr);
  SetPlaySavedGame(nullptr);
}

[[maybe_unused]] const bool kResetRegistered = (AddGameContextReset(&ResetPlayProviders), true);

}  // namespace

CPlayAnswers& PlayAnswers() { return gAnswers; }

void InstallPlayAnswers(CGameController* controller) {
  // The controller is attached before the object is installed, so the first question asked through
  // the services can already reach it.
  gAnswers.Attach(controller);
  SetPlayServices(&gAnswers);
  SetMusicTrackSelector(&gAnswers);
}

void CPlayAnswers::Detach(const CGameController* controller) {
  // Only the attached controller can detach itself: when a new one was attached before the old one
  // goes, the old one's call changes nothing.
  if (controller_ == controller) controller_ = nullptr;
}

// ---- The engine and the services ----

bool CPlayAnswers::UsesSceneScroll() { return ::UsesSceneScroll(); }
bool CPlayAnswers::LoadLocation(int mode, const std::string& location, const std::string& second, int number) {
  // The last argument is not part of the services' question, so callers coming this way always
  // pass null for it.
  return ::LoadLocation(mode, location, second, number, nullptr);
}
bool CPlayAnswers::CurrentGameConsumesClick() { return CurrentGame && CurrentGame->ConsumesClick(); }
// The leading :: picks the free function; without it this method would call itself without end.
// The same holds for the other forwards that share a name and parameters with their function.
int CPlayAnswers::GetGameState(int game) { return ::GetGameState(game); }
bool CPlayAnswers::IsGetObjectPending() { return ::IsGetObjectPending(); }
bool CPlayAnswers::IsMenuDialogOpen() { return ::IsMenuDialogOpen(); }
bool CPlayAnswers::AllowsButtonClick(const CBaseGui* button) { return gHintBehavior.AllowsButtonClick(button); }
TStepHint* CPlayAnswers::GetCurrentStep() { return gHintBehavior.GetCurrentStep(); }
void CPlayAnswers::RecordTutorialButtonClick(const std::string& name) { ::RecordTutorialButtonClick(name); }
void CPlayAnswers::RecordTutorialDialogShown(const std::string& name) { ::RecordTutorialDialogShown(name); }
void CPlayAnswers::RecordTutorialDialogHidden(const std::string& name) { ::RecordTutorialDialogHidden(name); }
void CPlayAnswers::SetTutorialLastInventoryObject(const std::string& name) { ::SetTutorialLastInventoryObject(name); }
std::vector<TSubLocation>* CPlayAnswers::GetCurrentSubLocations() { return SubLocationList(); }

void CPlayAnswers::OpenListedMiniGame(int gameNumber, const TGame* game) {
  // The description is only tested for null; the number decides which game opens.
  if (!controller_ || !game) return;
  // The level's own entry for the game gives the window its place, if it has one.
  const TSubGameDesc* entry = nullptr;
  // The loop does not stop at a match, so with two entries for the same game the later one is
  // used. Without a match, or without a current level, the window opens with a null entry.
  if (CurrentGameDesc)
    for (const TSubGameDesc& candidate : CurrentGameDesc->subgames)
      if (candidate.game == gameNumber) entry = &candidate;
  controller_->OpenMiniGameWindow(gameNumber, entry, false);
}

bool CPlayAnswers::IsPaletteMiniGameOpen() { return controller_ && controller_->RunsPaletteGame(); }

// ---- The GUI ----

bool CPlayAnswers::HintsAvailable() {
  CProfile* profile = CurrentProfile();
  // With no current profile there is no option to ask, and hints count as available.
  return !profile || profile->options.hintEnabled;
}

// ---- Storing progress ----

// The running mode of a description: the current game or the mini-window game.
IStoredGameMode* CPlayAnswers::GameModeOf(const TGame& game) {
  // Modes are matched by the address of their description, so a copy of a TGame finds nothing. The
  // current game is tried before the mini-window game, and either may be null.
  for (CBaseGame* running : {CurrentGame, MiniWindowGame}) {
    if (running && running->desc == &game) {
      // The one mode_ member is pointed at the game found, so the result is good only until the
      // next call that finds another game.
      mode_.SetGame(running);
      return &mode_;
    }
  }
  return nullptr;
}
bool CPlayAnswers::IsEndingLevel() { return AdvancingLevel; }
bool CPlayAnswers::IsMiniWindowOpen() { return MiniWindowGame != nullptr; }
int CPlayAnswers::SessionValue() { return gScoreCounter.Points(); }
std::string CPlayAnswers::GetPreviousLevelName(const std::string& level) {
  return gLevelList.GetPreviousLevelName(level);
}

// ---- The world objects ----

std::vector<TSubLocation>* CPlayAnswers::SubLocationList() {
  // Null until the controller has loaded its location, so callers must test the answer. The list
  // belongs to CurrentLocation and is not copied.
  return controller_ && controller_->loaded_ ? &CurrentLocation.Location : nullptr;
}
CBaseGui* CPlayAnswers::GetGlobalHintButton() { return controller_ ? controller_->hintButton_ : nullptr; }
bool CPlayAnswers::IsPointInView(float x) { return ::IsPointInView(x); }
void CPlayAnswers::ShakeScreen(float strength) { StartScreenShake(strength); }
std::unique_ptr<CParticleHint> CPlayAnswers::MakeHintParticle(CBaseGame* game) {
  // The caller owns the flight. It has no emitters until its Start, which runs Init, has been
  // called.
  return std::make_unique<CParticleHintFlight>(game);
}
void CPlayAnswers::SetLastGainedScore(int score) {
  // Without a controller the score is dropped, not kept for the next one.
  if (controller_) controller_->lastGainedScore_ = score;
}
bool CPlayAnswers::HasCurrentLevel() { return CurrentGameDesc != nullptr; }
const TGame* CPlayAnswers::GetLevelGameDesc() { return CurrentGameDesc; }
void CPlayAnswers::RestartHintCharge() { RechargeHintAtOnce(); }
void CPlayAnswers::RestartNotepadParticle() {
  if (controller_) controller_->RestartNotepadParticle();
}
void CPlayAnswers::PlayAddToNotepadEffect() {
  if (controller_) controller_->PlayAddToNotepadEffect();
}
void CPlayAnswers::OpenMiniGameWindow(int gameNumber, const TSubGameDesc* entry, bool withItem) {
  if (controller_) controller_->OpenMiniGameWindow(gameNumber, entry, withItem);
}
bool CPlayAnswers::IsLevelSubGameRunning() { return controller_ && controller_->IsAnySubGameRunning(); }
bool CPlayAnswers::IsSceneTransitionRunning() {
  // The zoom into a sub-game counts as a transition by itself, even with no controller attached.
  if (ControllerState == STATE_ZOOM_TO_SUB_GAME) return true;
  if (!controller_) return false;
  const CBlackBlender& fader = controller_->fader_;
  // A fade counts only while partly drawn: alpha 128 does, but 0 and 255 do not, even if the fader
  // is not idle.
  return fader.GetState() != CBlackBlender::kIdle && fader.GetAlpha() > 0.0f && fader.GetAlpha() < 255.0f;
}
void CPlayAnswers::RequestNextLocation() {
  if (controller_) controller_->RequestNextLocation();
}
std::string CPlayAnswers::GetNextLevelName(const std::string& level) { return gLevelList.GetNextLevelName(level); }
void CPlayAnswers::WriteSave() {
  // Nothing is written without a current profile, and the caller is not told.
  if (CProfile* profile = CurrentProfile()) PlaySavedGame().WriteSave(*profile);
}
// All three pointers are written through without a test, so none may be null. They are filled even
// when the answer is false, where a kind of -1 means that no step is current.
bool CPlayAnswers::GetTutorialStep(int* kind, std::string* text, std::string* name) {
  *kind = gHintBehavior.GetCurrentStepKind();
  *text = gHintBehavior.GetCurrentStepParam();
  *name = gHintBehavior.GetCurrentStepParam5();
  return *kind != -1;
}
void CPlayAnswers::SetTutorialLastFoundObject(const std::string& name) { ::SetTutorialLastFoundObject(name); }
void CPlayAnswers::QueueCountedObject(const std::string& type) {
  // Only one name is held: a second call before the controller has used the first replaces it.
  if (controller_) controller_->countedObjectName_ = type;
}
void CPlayAnswers::SetTutorialLastPressedObject(const std::string& name) { RecordTutorialObjectClick(name); }
void CPlayAnswers::RecordTutorialCombine(const std::string& dragged, const std::string& result) {
  // One combination is noted as two separate tutorial events, the dragged object and then the
  // result.
  RecordTutorialCombineDrag(dragged);
  RecordTutorialCombineResult(result);
}
// Written straight into the shared play context, so it works without a controller and is cleared
// by the context's reset.
void CPlayAnswers::RecordTutorialDragTarget(const std::string& type) { TutorialEvents.combineDragTarget = type; }
bool CPlayAnswers::IsPointerOnExitMask() { return controller_ && controller_->IsPointerOnExitMask(); }

void CPlayAnswers::StartConversation(CWorldObject* object) {
  // Nothing is started here: the object is handed to the controller to hold, and without a
  // controller the request is lost.
  if (controller_) controller_->HoldConversationObject(object);
}

// ---- The music ----

bool CPlayAnswers::SelectNextMusicTrack(std::string* name, float* pause) {
  // Without a controller the answer is false and neither name nor pause is touched, so the caller
  // must check the result before using them.
  return controller_ && controller_->ChooseNextMusicTrack(name, pause);
}
