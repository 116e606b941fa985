// The mini-games mode's session: it plays single mini-game rooms of the level
// list one after another (within the group the mini-games dialog chose),
// with a help panel, a time caption (or "Relax Mode"), a running score and
// the map page of the room. The scene of the mode forwards its load, frame,
// drawing and release here. Main thread only.
//
// A room (CMiniGamesRoom) shows its objects and lists what is to be found;
// arrows point at them for the first seconds. "ButtonGo" starts the search
// on the room's clock: the last find, or the clock at 0, ends it. The score
// shows the group's kept points and each find as it is made. After the end
// delay the room's level-end card "exit_splash" shows its points: with the
// room's bonus when its list was found to the end ("Level complete", and
// its OK goes on to the group's next room), without when the clock ended it
// ("Time is up", and its OK plays the room back and starts it again). The
// points are kept by the profile the moment the card shows them, apart from
// the story's score. A room stopped by "ButtonStop" plays back what the
// search drew, backwards, and starts again as it was at Go.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "play/level_list.h"
#include "play/mini_games_room.h"
#include "play/play_back.h"
#include "play/play_dialogs.h"

class CBaseGui;
class CEngResourceManager;
class CEngSprite;
class CXDialog;

// The bonus of the level at that index: -1 below 0; 100, 400, 1000, 1600,
// 2500 for 0 to 4; (index + 5) × (index + 1) × 100 from 5 on.
int MiniGamesLevelBonus(int index);

// The map page a level at `position` of `count` ungrouped levels opens (five
// pages): the page it starts, else, forced, the page it lies on (with
// `startsPage` false). False when no page is shown.
bool MiniGamesMapPage(int position, int count, bool force, int* page, bool* startsPage);

class CMiniGamesSession {
 public:
  static constexpr int kPage = 0;
  enum State : int { kPlaying = 0, kPlayBack = 1, kEndDelay = 2, kScoreCount = 3 };

  CMiniGamesSession();
  ~CMiniGamesSession();
  CMiniGamesSession(const CMiniGamesSession&) = delete;
  CMiniGamesSession& operator=(const CMiniGamesSession&) = delete;

  void SetResourceManager(CEngResourceManager* resources) { resources_ = resources; }
  // How the session asks for another scene (1: the main menu); without one
  // the request is only logged.
  void SetSceneChanger(void (*changer)(int sceneType)) { sceneChanger_ = changer; }
  // The arrow sprite, the help panel's prompt button and the page-0 buttons.
  void BindButtons();
  // Finds "score", "left_time" and "level", starts the first record (the
  // chosen one when the mini-games dialog chose a group) and listens for
  // "exit_splash".
  void Load();
  void Update(float dt);
  void Render();
  // The score goes; a level not running is kept as the level save.
  void Release();

  void StartLevel(const TMiniGameLevel* record, bool showPrompt, bool useSnapshot, bool resume);
  void ShowMapPage(bool force);
  void OnLevelEnd();
  void OnExitSplashClosed(bool accepted);

  // The buttons.
  void ShowHelpPanel();
  void HidePrompt();
  void Restart();
  void Go();
  void Stop();
  void ShowHelp(int mode);
  void SetPromptButton(bool enable, bool showDialog);

  const TMiniGameLevel* GetCurrentLevel() const { return currentLevel_; }
  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  bool IsRunning() const { return running_; }
  float GetArrowTime() const { return arrowTime_; }
  float GetEndDelay() const { return endDelay_; }
  void SetLevelEnded(bool ended) { levelEnded_ = ended ? 1 : 0; }
  // The level's resources, null when its scene is not loaded.
  CEngResourceManager* LevelResources(const TMiniGameLevel* record) const;
  // The "ButtonGo" snapshot of the live scene (kept in memory).
  const std::string& GetSnapshot() const { return snapshot_; }
  // The room being played, null without one.
  CMiniGamesRoom* GetRoom() const { return room_.get(); }
  // What the running room drew, frame by frame, and the play back's place
  // in it (the frame drawn, -1 while none is).
  const CPlayBackRecording& GetRecording() const { return recording_; }
  int GetPlayBackFrame() const { return playBackFrame_; }

 private:
  static void OnHelpButton(void* source, void* owner);
  static void OnPromptButton(void* source, void* owner);
  static void OnRefreshButton(void* source, void* owner);
  static void OnGoButton(void* source, void* owner);
  static void OnStopButton(void* source, void* owner);
  static void OnExitSplashOk(void* source, void* owner);

  bool LoadLevelScene(const TMiniGameLevel* record, bool useSnapshot);
  void ReleaseLevelScene(const TMiniGameLevel* record);
  CEngSprite* LevelSprite(const TMiniGameLevel* record, const std::string& name) const;
  void WriteLevelSave(const TMiniGameLevel* record);
  std::wstring TimeCaption() const;
  // The search is over: the last find or the clock.
  void EndSearch();
  // The arrows over the objects still to find.
  void PlaceArrows();
  // The profile keeps the card's points for the room (apart from the story's
  // score), with whether its list was found to the end.
  void KeepRoomPoints(int points, bool done);
  // The card's title, and its progress row: how many rooms of the group
  // are done.
  void SetCardTexts(CXDialog* card, bool done);

  int bobDirection_ = 1;
  float bobOffset_ = 0.0f;
  bool running_ = false;
  CBaseGui* timeText_ = nullptr;
  CBaseGui* scoreText_ = nullptr;
  CBaseGui* levelLabel_ = nullptr;
  int levelEnded_ = 0;
  // The room whose card shows was found to its end (not ended by the clock).
  bool roomDone_ = false;
  float endDelay_ = 0.0f;
  float arrowTime_ = 0.0f;
  CEngSprite* arrowSprite_ = nullptr;
  bool playBackPending_ = false;
  bool stepFlag_ = false;
  int state_ = kPlaying;
  float playBackPosition_ = -1.0f;
  int playBackFrame_ = -1;
  struct TArrow {
    int hidden = 0;
    float x = 0.0f, y = 0.0f;
  };
  std::vector<TArrow> arrows_;
  CEngResourceManager* resources_ = nullptr;
  float scoreShown_ = 0.0f;
  const TMiniGameLevel* currentLevel_ = nullptr;
  const TMiniGameLevel* lastMapLevel_ = nullptr;
  std::vector<const TMiniGameLevel*> groupLevels_;
  std::map<const TMiniGameLevel*, std::unique_ptr<CEngResourceManager>> levelResources_;
  std::string snapshot_;
  std::unique_ptr<CMiniGamesRoom> room_;
  CPlayBackRecording recording_;
  void (*sceneChanger_)(int) = nullptr;
};
