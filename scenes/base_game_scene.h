// The scenes that host play: the two initializer steps the play scene
// derives from (the scene's own background "spt_back_default" over "GrayBG"
// of its resources), and the mini-games mode (page 0, the world scene
// "Data/Maps/World.xml", the menu, pause and settings buttons, the pause
// menu, the mini-games session and the brown dim drawn while the session
// dims the scene).
#pragma once

#include <memory>

#include "scenes/base_scene.h"
#include "scenes/play_seams.h"

class CEngSprite;

class CBaseInitializatorScene : public CBaseScene {
 public:
  static constexpr const char* kBackSprite = "spt_back_default";
  static constexpr const char* kBackTexture = "GrayBG";

  // The base load (false ends it), then the scene's default background.
  bool Load(const char* path) override;
  // The screen background gets the default back sprite and texture of the
  // scene's resources.
  void SetDefaultBackground();
};

class CBaseGameInitializatorScene : public CBaseInitializatorScene {};

class CBaseGameScene : public CBaseScene {
 public:
  static constexpr int kPage = 0;
  static constexpr const char* kWorldScene = "Data/Maps/World.xml";
  static constexpr const char* kDimSprite = "spt_brown";
  static constexpr float kDimTarget = 76.8f;
  static constexpr float kDimSpeed = 500.0f;  // alpha per second

  CBaseGameScene();
  ~CBaseGameScene() override;

  bool Load(const char* path) override;
  // Shows "edit_mode" only when loose files are read, then the session.
  void Update(float dt) override;
  // The scene draw list (not while dimmed), the session, then the dim.
  void RenderMiddleLayer() override;
  void Release() override;

  IMiniGamesSession& Session() { return *session_; }
  float GetDimAlpha() const { return dimAlpha_; }
  // The pause menu "menu_dialog" over the room (its music paused): while it
  // shows, as while any dialog does, the session stands still. False when
  // the page has none.
  bool ShowPauseMenu();

 private:
  static void OnMenu(void* source, void* owner);
  static void OnMenuHover(void* source, void* owner);
  static void OnSettings(void* source, void* owner);
  static void OnPause(void* source, void* owner);

  std::unique_ptr<IMiniGamesSession> session_;
  CEngSprite* dim_ = nullptr;
  float dimAlpha_ = 0.0f;
  float dimTarget_ = kDimTarget;
};
