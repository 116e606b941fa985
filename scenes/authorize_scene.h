// CAuthorizeScene: the main menu (scene type 1) on GUI page 1. It plays the
// first-run movie once a process (page 4), then runs the menu page: the
// buttons and the dialogs they open, the player's name and rank, the
// thunder-storm lights, the drifting leaves and ice, the menu music, the
// difficulty offer before a new game, the restart of a game, the history
// comics, and the new-game movie (page 5) before the first level. Every
// transition goes through the scene's own fader: an action waits for black,
// runs, and the fader clears by itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "media/black_blender.h"
#include "media/wind.h"
#include "scenes/base_scene.h"
#include "scenes/menu_seams.h"

class CBaseGui;
class CEngResourceManager;
class CLightInstance;
class CMovieInstance;
class CXDialog;

// Whether the first-run movie has been shown in this process.
extern bool& FirstRunMoviePlayed;
// Whether the menu has said in this process that nothing can be saved.
extern bool& NoSaveFolderSaid;

class CAuthorizeScene final : public CBaseScene, public CBlackBlender {
 public:
  enum State : int { kMovieState = 0, kMenuState = 1 };
  enum PendingAction : int {
    kNoAction = -1,
    kActionPlay = 0,
    kActionHelp = 1,
    kActionExtras = 2,
    kActionAchievements = 3,
    kActionHistory = 4,
  };
  enum Difficulty : int { kEasy = 0, kNormal = 1, kHard = 2, kCustom = 3 };

  static constexpr int kMenuPage = 1;
  static constexpr int kIntroPage = 4;
  static constexpr int kMoviePage = 5;  // the new-game movie's page (no file)
  // The buttons every start of play disables.
  static constexpr const char* kMenuButtons[] = {"Play",   "Exit", "Settings", "ch_profile",  "MGames",
                                                 "Rating", "Help", "FreePlay", "Achievments", "History"};
  static constexpr const char* kEndOfEditionResource = "EndStandartEdition";

  CAuthorizeScene() = default;
  ~CAuthorizeScene() override;

  bool Load(const char* path) override;
  void Update(float dt) override;
  // Menu state: "back-main", the base middle layer, the leaves and the ice.
  void RenderMiddleLayer() override;
  void RenderLast() override;
  void RenderUpperLayer() override;
  void Release() override;

  // The menu's operations (the event callbacks call them).
  void RegisterMenuHandlers();
  void StartPlay();
  void PlayWithoutSaving();
  void BeginNewGame();
  void ShowDifficultyDialog();
  // The custom page's cancel: it stood over the offer, which comes back
  // with the choice it held before Custom was ticked.
  void ReturnFromCustom();
  void ApplyDifficulty(int value);
  void RestartGame();
  void RunPendingAction();
  void FinishNewGameMovie();
  void PlayMenuMusic();
  void OnSkip();
  void OnProfileChanged();
  void RefreshProfileTexts();
  void CreateProfileFromDialog();
  // The history pages from the file ("Data/Scripts/Game/History.xml"); a
  // missing file or another root leaves them as they are: false.
  bool LoadHistory(const char* path = nullptr);
  void SetSkipButtonsShown(bool shown);
  // A fade to black that runs the action when black is reached.
  void BeginAction(int action);
  // The fade that ends in the help book.
  void BeginShowHelp() { BeginAction(kActionHelp); }
  // The difficulty offer only to change the difficulty: its closing starts
  // no game.
  void ShowDifficultyOfferOnly();

  // What the scene holds, for tests.
  int GetState() const { return state_; }
  int GetPendingAction() const { return pendingAction_; }
  int GetChosenDifficulty() const { return chosenDifficulty_; }
  const TCustomDifficulty& GetCustomDifficulty() const { return custom_; }
  bool IsNewGameRequested() const { return newGameRequested_; }
  bool IsMovieRunning() const { return movieRunning_; }
  bool IsMovieHandedOver() const { return movieHandedOver_; }
  bool IsSkipRequested() const { return skipRequested_; }
  bool AreSkipButtonsShown() const { return skipButtonsShown_; }
  float GetSkipDelay() const { return skipDelay_; }
  CMovieInstance* GetMovie() const { return movie_; }
  const std::vector<std::string>& GetHistoryPages() const { return historyPages_; }
  const std::vector<CLightInstance*>& GetLights() const { return lights_; }
  CWindInstance* GetLeaves() const { return leaves_.get(); }
  CWindInstance* GetIce() const { return ice_.get(); }

 private:
  CBaseGui* Find(const char* name) const;
  CXDialog* FindDialog(const char* name) const;
  void ShowDialog(const char* name);
  void EnableMenuButtons(bool enabled);
  void EnableControl(const char* name, bool enabled);
  void SubscribeClick(CBaseGui* control, void (*callback)(void*, void*));
  void SubscribeClose(const char* dialog, int code, void (*callback)(void*, void*));
  // Looks up the menu page's dialogs and skip buttons and registers their
  // handlers; again whenever the page was switched to (and so reloaded).
  void BindMenuPage();
  // The enabled states of the menu page's buttons and the profile texts.
  void ApplyMenuPageStates();
  void RegisterDialogHandlers();
  void RegisterOfferHandlers();
  void RegisterConfirmHandlers();
  // The new-profile dialog while a no-profile flag is raised.
  void OfferNewProfile();
  // Without a per-user folder nothing is saved: the menu says so once a
  // run, over the first start's name question.
  void SayNothingIsSaved();
  // The difficulty and its options written into the current profile.
  bool WriteDifficulty(int value);
  void OnDifficultyClicked(CBaseGui* box, int value);
  void AdvanceMovie(float dt);
  // Whether the profile's progress says the game was completed and its end
  // was seen.
  bool ProgressCompleted();
  // History's comic goes on with the story's ending once the story is over.
  void AddStoryEnding(CXDialog* comics);
  void EnablePlay();
  bool FreePlayAllowed();

  CXDialog* offerDialog_ = nullptr;
  std::vector<std::string> historyPages_;
  // The resources of the story's ending that History shows, and their
  // script.
  std::unique_ptr<CEngResourceManager> endingResources_;
  std::string endingScript_;
  CMovieInstance* movie_ = nullptr;
  bool skipRequested_ = false;
  std::unique_ptr<CWindInstance> leaves_;
  std::unique_ptr<CWindInstance> ice_;
  bool movieRunning_ = false;
  CBaseGui* skipButton_ = nullptr;
  CBaseGui* skipToContinueButton_ = nullptr;
  bool movieHandedOver_ = false;
  std::vector<CLightInstance*> lights_;
  float skipDelay_ = 0.0f;
  bool skipButtonsShown_ = false;
  int chosenDifficulty_ = kEasy;
  int choiceBeforeCustom_ = kEasy;
  TCustomDifficulty custom_;
  bool newGameRequested_ = false;
  int state_ = kMenuState;
  int pendingAction_ = kNoAction;
};
