// What the engine's helpers ask of the subsystems above the engine: the
// current profile, the GUI manager, the play controller and its location
// loader, the animation manager and the application shell (the event
// dispatcher's string arguments and the game-space size). Each upper
// subsystem installs its provider at start-up; until then a neutral one
// answers (no profile, no control, no current game, no animations, no
// string arguments). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/helpers/call_site.h"

// The current player profile, as the cursor set reads it.
class IEngineProfileHooks {
 public:
  virtual ~IEngineProfileHooks() = default;
  // False while no profile is current; else the profile's custom-cursor
  // option and its tutorial-running flag.
  virtual bool GetCurrentProfileCursorOptions(bool* /*customCursor*/, bool* /*tutorialRunning*/) {
    return false;
  }
};

// The GUI manager and its controls.
class IEngineGuiHooks {
 public:
  virtual ~IEngineGuiHooks() = default;
  // The visual state of the child `child` of the control `control` on the
  // GUI page; false when the page has no such control or it no such child.
  virtual bool GetChildButtonState(int /*page*/, const char* /*control*/, const char* /*child*/,
                                   int* /*state*/) {
    return false;
  }
  // The text of the child `child` of a control (a dialog's edit field), in
  // UTF-8; false when the control is null or has no such child.
  virtual bool GetChildText(void* /*control*/, const char* /*child*/, std::string* /*text*/) { return false; }
};

// The play controller and its location loader.
class IEnginePlayHooks {
 public:
  virtual ~IEnginePlayHooks() = default;
  // True without a current game, or when the current game follows the
  // scroll of a wide scene.
  virtual bool UsesSceneScroll() { return true; }
  // The location loader in one of the scene editor's template modes (2 or
  // 3); false when nothing was written.
  virtual bool LoadLocation(int /*mode*/, const std::string& /*location*/, const std::string& /*second*/,
                            int /*number*/) {
    return false;
  }
};

// The animation manager.
class IEngineMediaHooks {
 public:
  virtual ~IEngineMediaHooks() = default;
  // Draws every animation state the manager plays by itself.
  virtual void RenderAutoStates() {}
};

// The application shell's services.
class IEngineShellHooks {
 public:
  virtual ~IEngineShellHooks() = default;
  // The texts the poster of the event being fired attached, in order.
  virtual const std::vector<std::string>& GetStringArguments();
  // The game-space size (1024 x 768, or 1280 x 800 with the wide layout).
  // The neutral answer is the screen transform's size, or 1024 x 768 while
  // it has none.
  virtual void GetGameSpaceSize(int* width, int* height);
};

// Install a provider (null puts the neutral one back; a second, different
// one is refused); the caller keeps ownership. The getters never fail.
void SetEngineProfileHooks(IEngineProfileHooks* hooks);
IEngineProfileHooks& EngineProfileHooks(TCallSite where = TCallSite::Here());
void SetEngineGuiHooks(IEngineGuiHooks* hooks);
IEngineGuiHooks& EngineGuiHooks(TCallSite where = TCallSite::Here());
void SetEnginePlayHooks(IEnginePlayHooks* hooks);
IEnginePlayHooks& EnginePlayHooks(TCallSite where = TCallSite::Here());
void SetEngineMediaHooks(IEngineMediaHooks* hooks);
IEngineMediaHooks& EngineMediaHooks(TCallSite where = TCallSite::Here());
void SetEngineShellHooks(IEngineShellHooks* hooks);
IEngineShellHooks& EngineShellHooks(TCallSite where = TCallSite::Here());
