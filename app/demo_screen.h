// What the game shows until its scenes exist: the main-menu page (GUI page 1)
// from its page file, drawn and clicked through the GUI manager, with
// "back-main" drawn under it as the menu will draw it, the menu's thunder
// light and winds, the game's own cursor from the cursor set (a hand while
// the left button is held, a magnifier while the right one is; a button
// under the mouse picks its own), a fade in from black, and the click effect
// of "void_click_fx" where a click is left to the scene, and the
// "intro_first" movie over it once. "Play" is only
// reported in the log; "Exit" ends the game.
#pragma once

#include <memory>

#include "engine/core/eng.h"
#include "media/cursor_effects.h"

class CBaseGui;
class CEngResourceManager;
class CEngSprite;
class CMovieInstance;
class CLightInstance;
class CWindInstance;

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
  // The rest belongs to the resource manager, the GUI page or the media
  // managers.
  CEngSprite* black_ = nullptr;
  CBaseGui* back_ = nullptr;
  CLightInstance* storm_ = nullptr;
  std::unique_ptr<CWindInstance> leaves_, ice_;
  CCursorEffects clickEffects_;
  int handCursor_ = -1;  // shown while the left button is held
  int lupaCursor_ = -1;  // while the right one is
  bool exitRequested_ = false;
  CMovieInstance* intro_ = nullptr;  // the movie manager's, released when it ends
};
