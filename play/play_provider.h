// The play controller's one provider: everything the floors below ask of
// the controller and its neighbours (the level list, the location loader,
// the tutorial, the saved game), from the engine up to the world objects,
// answered by one object and installed by one call. Questions about the
// running level go to the attached controller; with none attached they get
// the neutral answers. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "services/service_seams.h"
#include "world/play_services.h"
#include "world/stored_game_mode.h"

class CGameController;

class CPlayAnswers final : public IPlayServices, public IMusicTrackSelector {
 public:
  // The controller that answers for the running level; Detach forgets it
  // only if it is the attached one.
  void Attach(CGameController* controller) { controller_ = controller; }
  void Detach(const CGameController* controller);
  CGameController* GetController() const { return controller_; }

  // ---- The engine and the services ----
  bool UsesSceneScroll() override;
  bool LoadLocation(int mode, const std::string& location, const std::string& second, int number) override;
  bool CurrentGameConsumesClick() override;
  int GetGameState(int game) override;
  bool IsGetObjectPending() override;
  bool IsMenuDialogOpen() override;
  bool AllowsButtonClick(const CBaseGui* button) override;
  TStepHint* GetCurrentStep() override;
  void RecordTutorialButtonClick(const std::string& uniqueName) override;
  void RecordTutorialDialogShown(const std::string& uniqueName) override;
  void RecordTutorialDialogHidden(const std::string& uniqueName) override;
  void SetTutorialLastInventoryObject(const std::string& name) override;
  std::vector<TSubLocation>* GetCurrentSubLocations() override;
  // The developers' game list opens a game in the controller's mini window.
  void OpenListedMiniGame(int gameNumber, const TGame* game) override;
  bool IsPaletteMiniGameOpen() override;

  // ---- The GUI ----
  bool HintsAvailable() override;

  // ---- Storing progress ----
  IStoredGameMode* GameModeOf(const TGame& game) override;
  // While the level end moves on from a finished level.
  bool IsEndingLevel() override;
  bool IsMiniWindowOpen() override;
  // The level's points so far: the level start gives them back.
  int SessionValue() override;
  std::string GetPreviousLevelName(const std::string& level) override;

  // ---- The world objects ----
  std::vector<TSubLocation>* SubLocationList() override;
  CBaseGui* GetGlobalHintButton() override;
  bool IsPointInView(float x) override;
  void ShakeScreen(float strength) override;
  std::unique_ptr<CParticleHint> MakeHintParticle(CBaseGame* game) override;
  void SetLastGainedScore(int score) override;
  bool HasCurrentLevel() override;
  const TGame* GetLevelGameDesc() override;
  void RestartHintCharge() override;
  void RestartNotepadParticle() override;
  void PlayAddToNotepadEffect() override;
  void OpenMiniGameWindow(int gameNumber, const TSubGameDesc* entry, bool withItem) override;
  bool IsLevelSubGameRunning() override;
  bool IsSceneTransitionRunning() override;
  void RequestNextLocation() override;
  std::string GetNextLevelName(const std::string& level) override;
  void WriteSave() override;
  bool GetTutorialStep(int* kind, std::string* text, std::string* name) override;
  void SetTutorialLastFoundObject(const std::string& name) override;
  void QueueCountedObject(const std::string& type) override;
  void SetTutorialLastPressedObject(const std::string& name) override;
  void RecordTutorialCombine(const std::string& dragged, const std::string& result) override;
  void RecordTutorialDragTarget(const std::string& type) override;
  bool IsPointerOnExitMask() override;
  void StartConversation(CWorldObject* object) override;

  // ---- The music: the next track of the location ----
  bool SelectNextMusicTrack(std::string* name, float* pause) override;

 private:
  CGameController* controller_ = nullptr;
  CStoredGameMode mode_;
};

// The one provider.
CPlayAnswers& PlayAnswers();
// Attaches the controller (null: none) and installs the provider at every
// floor from the world objects down to the engine, and as the sound
// manager's music-track selector.
void InstallPlayAnswers(CGameController* controller);
