// The demo with a mini-game made as the play controller makes it for its
// window: created by the game-mode factory from the description's
// "game_type", wired with the description, its parameters and the player's
// time, its scene loaded and initialised; then played with pushed mouse
// events (clicks, drags, the wheel, the right button) on the fake clock,
// frame by frame or until a condition holds. The window's answers (the
// game's phase, its finished flag, the skip charge) come from a fake.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "gui/gui_manager.h"
#include "minigames/field_mini_game.h"
#include "minigames/mini_game_modes.h"
#include "minigames/mini_window_link.h"
#include "platform/os/os_host.h"
#include "play/game_mode_factory.h"
#include "tests/world/demo_find_fixture.h"

namespace minitest {

// The window and the progress as a test sets them.
class FakeWindow : public IMiniWindowLink {
 public:
  bool IsWindowGameFinished() override { return finished; }
  float GetSkipCharge() override { return charge; }
  void RestartSkipParticle(CBaseGui* /*button*/) override { ++skipParticles; }
  int GetGameState(int /*gameNumber*/) override { return state; }
  void AdvanceGameState(int /*gameNumber*/) override { ++state; }
  bool IsGameComplete(CBaseGame* /*game*/) override { return false; }

  int state = 1;
  bool finished = false;
  float charge = 0.0f;
  int skipParticles = 0;
};

class MiniGameTest : public findtest::DemoFind {
 protected:
  void SetUp() override {
    DemoFind::SetUp();
    SetMiniWindowLink(&window);
    RegisterMiniGameModes();
  }
  void TearDown() override {
    SetMiniWindowLink(nullptr);
    GameModeRegistry().Clear();
    DemoFind::TearDown();
  }

  // The description of game n of the demo's sub-location 0, or null.
  TGame* Description(int n) {
    if (location.Location.empty() && !LoadLocationDocument("Demo", 0, &location).recordRead) return nullptr;
    return location.Location.empty() ? nullptr : location.Location[0].FindGame(n);
  }

  // The game of that description as the window opens it: null when the
  // factory makes none, it is not of the class asked for, or its scene or
  // Init fails.
  template <class Game>
  Game* Open(TGame* description) {
    if (!description || location.Players_Desc_Blocks.empty()) return nullptr;
    std::unique_ptr<CBaseGame> made = GameModeFactory(description->game_type);
    auto* game = dynamic_cast<Game*>(made.get());
    if (!game) return nullptr;
    games.emplace_back(static_cast<Game*>(made.release()));
    game->SetDesc(description);
    game->params = description->game_params;
    game->subGames = description->subgames;
    game->isSubGame = description->sub_game;
    game->descText = description->game_desc_local;
    game->timeLimit = location.Players_Desc_Blocks[0].game_time;
    if (!game->LoadScene(description) || !game->Init()) return nullptr;
    return game;
  }

  // ---- Input, one 20 ms frame each ----
  // The pointer at p with the left button down or up: the game updates and
  // draws, the registry's objects advance.
  void Step(const engVector& p, bool down) { StepButton(p, 1, down); }
  void Click(const engVector& p) {
    Step(p, true);
    Step(p, false);
  }
  // Press at `from`, move in `steps` frames to `to`, release there.
  void Drag(const engVector& from, const engVector& to, int steps) {
    Step(from, true);
    for (int i = 1; i <= steps; ++i) Step(from + (to - from) * (static_cast<float>(i) / steps), true);
    Step(to, false);
  }
  void RightClick(const engVector& p) {
    StepButton(p, 2, true);
    StepButton(p, 2, false);
  }
  // Wheel notches at p (positive away from the user).
  void Wheel(const engVector& p, int notches) {
    fake.os.QueueMouse(plat::OsEventType::Wheel, static_cast<int>(p.x), static_cast<int>(p.y), notches);
    Idle(1);
  }
  // Frames with the pointer where it is and no button change.
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) RunGameFrame();
  }
  // Idle frames until the condition holds; whether it did within the limit.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 500) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      RunGameFrame();
    }
    return done();
  }

  FakeWindow window;
  CBaseGame* played = nullptr;  // the game the frames drive
  // The play page's controls take each frame first, as in the game (the
  // palette a game reads, for one).
  bool updatePage = false;

 private:
  void StepButton(const engVector& p, int button, bool down) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const bool wasDown = fake.os.heldKeys.count(button) != 0;
    // A press does not move the engine's pointer: a move goes first.
    fake.os.QueueMouse(plat::OsEventType::MouseMove, x, y);
    if (down && !wasDown) {
      fake.os.heldKeys.insert(button);
      fake.os.QueueMouse(plat::OsEventType::ButtonDown, x, y, button);
    } else if (!down && wasDown) {
      fake.os.heldKeys.erase(button);
      fake.os.QueueMouse(plat::OsEventType::ButtonUp, x, y, button);
    }
    RunGameFrame();
  }
  void RunGameFrame() {
    Frame(20, [&] {
      if (updatePage) GetGuiManager().Update(0.02f);
      if (!played) return;
      // The controller's frame: the puzzle in state 1, the scenes otherwise.
      if (window.state == 1)
        played->Update(0.02f);
      else
        played->UpdateAsBackground(0.02f);
      played->UpdateEffects(0.02f);
      played->Render();
      gWorldObjectRegistry.UpdateObjects(0.02f);
    });
  }
};

}  // namespace minitest
