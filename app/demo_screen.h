// What the game shows until its scenes exist: the main-menu page (GUI page 1)
// from its page file, drawn and clicked through the GUI manager, with
// "back-main" drawn under it as the menu will draw it, the game's own cursor
// from Data/main.res, a fade in from black, and the click effect of
// "void_click_fx" where a click is left to the scene. "Play" is only
// reported in the log; "Exit" ends the game.
#pragma once

#include <memory>

#include "engine/core/eng.h"
#include "media/cursor_effects.h"

class CBaseGui;
class CEngGui;
class CEngResourceManager;
class CEngSprite;

class DemoScreen {
 public:
  explicit DemoScreen(ENG* eng);
  ~DemoScreen();
  // False when the main resources or the menu page are missing (the log
  // says which).
  bool Load();
  // True ends the game.
  bool Frame();
  void Render();

 private:
  static void OnPlay(void* source, void* owner);
  static void OnExit(void* source, void* owner);

  ENG* eng_;
  std::unique_ptr<CEngResourceManager> resources_;
  std::unique_ptr<CEngGui> cursorHolder_;
  // The rest belongs to the resource manager or the GUI page.
  CEngSprite* black_ = nullptr;
  CEngSprite* cursor_ = nullptr;
  CEngSprite* cursorPressed_ = nullptr;
  CBaseGui* back_ = nullptr;
  CCursorEffects clickEffects_;
  bool exitRequested_ = false;
};
