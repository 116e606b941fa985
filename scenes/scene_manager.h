// CSceneManager: the one object that holds the current scene, creates the
// scene asked for (at once, or after a half-second wait during which the old
// scene is still drawn but no longer updated) and forwards the engine
// callbacks' update and render passes to it.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "scenes/base_scene.h"

class CGameController;

enum SceneType : int {
  SCENE_NONE = 0,
  SCENE_MAIN_MENU = 1,
  SCENE_MINI_GAMES = 2,
  SCENE_SPLASH = 3,
  SCENE_PLAY = 4,
  SCENE_NEXT_LOCATION = 5,
};

// The files a new scene of a type is given; an empty name means none.
struct TSceneFiles {
  const char* animations;
  const char* particles;
  const char* movies;
  const char* script;
};

class CSceneManager {
 public:
  enum State : int { kRunning = 0, kCreate = 1, kWaiting = 2 };
  static constexpr float kChangeWait = 0.5f;  // seconds of a deferred change

  using Factory = std::function<std::unique_ptr<CBaseScene>()>;

  CSceneManager();
  ~CSceneManager();
  CSceneManager(const CSceneManager&) = delete;
  CSceneManager& operator=(const CSceneManager&) = delete;

  // Records the type. Immediate: creates the scene now and returns it (null
  // when that failed); a change still waiting is dropped. Otherwise the wait
  // (re)starts and the scene is made on a later frame; null.
  CBaseScene* ChangeScene(SceneType type, bool immediate);
  // Makes the scene of the requested type: the new object, the old one
  // released and deleted, the event dispatcher swept, the three files handed
  // over, then Load with the scene's script. When Load fails no scene is
  // current. A type without a scene class changes nothing (logged).
  void CreateScene();
  // Once per frame: the scene's update, or the wait, or the creation.
  void Update(float dt);
  // While a location loads: the scene's every-frame step, then the music fade.
  void Tick(float dt);

  // The forwarders; nothing without a scene.
  void RenderBeforeLower();
  void RenderLowerLayer();
  void RenderMiddleLayer();
  void RenderAfterMiddle();
  void RenderUpperLayer();
  void RenderAfterUpper();
  void RenderLast();
  void OnGraphicsLost();
  void OnGraphicsRestored();
  bool IsBlackoutRequested();
  // Releases and deletes the current scene (shutdown).
  void ReleaseScene();

  CBaseScene* GetCurrentScene() const { return scene_.get(); }
  SceneType GetCurrentType() const { return currentType_; }
  // The play scene's controller; null outside the play scene.
  CGameController* GetGameController() const;
  SceneType GetRequestedType() const { return requestedType_; }
  int GetState() const { return state_; }
  float GetWaitTimer() const { return waitTimer_; }

  // The scene class of a type; later subsystems install theirs. Null removes.
  void SetFactory(SceneType type, Factory factory);
  // The files of a type; null for a type outside 1..5.
  static const TSceneFiles* FilesOf(SceneType type);

 private:
  std::unique_ptr<CBaseScene> scene_;
  SceneType currentType_ = SCENE_NONE;
  SceneType requestedType_ = SCENE_NONE;
  int state_ = kRunning;
  float waitTimer_ = 0.0f;
  std::map<int, Factory> factories_;
};

// The one scene manager.
CSceneManager& GetSceneManager();
