// The real game on a copy of the demo tree, for tests that start the whole
// shell: the tree without its packs in a fresh folder that becomes the
// working folder, fresh per-user and runtime folders beside it, the fake
// clock stepping a millisecond per read, and the vfs module loaded as the
// game finds it beside itself. Also the window's own input events, pushed
// as SDL would deliver them.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/eng.h"
#include "engine/helpers/seam_list.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "services/plugins.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace test {

// Once start-up has begun every seam answers through its provider: a call
// that found one still neutral fails the test that started the shell.
inline void ExpectNoNeutralSeamCalls() {
  EXPECT_EQ(NeutralCalls(), std::vector<std::string>{})
      << "seams called while still neutral after start-up began";
}

class DemoCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    home_ = fs::current_path();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work = MakeTempFolder(std::string(info->test_suite_name()) + "_" + info->name());
    fs::create_directories(work + "demo");
    for (const auto& entry : fs::directory_iterator(ENG_DEMO_DIR))
      if (entry.path().filename() != "Packs")
        fs::copy(entry.path(), work + "demo/" + entry.path().filename().string(), fs::copy_options::recursive);
    fs::create_directories(work + "run");
    fs::current_path(work + "demo");
    for (const char* name : {"XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      const char* value = std::getenv(name);
      savedEnv_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("XDG_DATA_HOME", (work + "share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (work + "run").c_str(), 1);
    savedPlatform_ = GetEnginePlatform();
    EnginePlatform p = savedPlatform_;
    clock.stepPerRead = 1;
    p.clock = &clock;
    SetEnginePlatform(p);
    LoadPluginsFrom(ENG_VFS_FOLDER);
    // A fresh start, as a new process would make: nothing kept from the
    // test before (the per-user folder found, the profiles read, the game's
    // parameters, which the start-up reads over what they hold).
    GameContext().Reset();
    savedParams_ = GetGameParams();
    GetGameParams() = TGameParams{};
  }
  void TearDown() override {
    ExpectNoNeutralSeamCalls();
    ReleaseVfsModule();
    SetEnginePlatform(savedPlatform_);
    std::filesystem::current_path(home_);
    // The suites after this one find neither this copy's per-user folder
    // nor the profiles, flags and parameters read from it.
    for (const auto& [name, value] : savedEnv_)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    savedEnv_.clear();
    GetGameParams() = savedParams_;
    GameContext().Reset();
  }

  // The test's folder, ending in "/": the tree is in "demo/", the per-user
  // folders under "share/".
  std::string work;

  // A file of the game's per-user folder (its logs, the players' files),
  // whose name the game parameters give: the first of that name under
  // "share/", or empty.
  std::string UserFile(const std::string& name) const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work + "share", ec))
      if (entry.path().filename() == name) return entry.path().string();
    return {};
  }
  // The engine log of the game run here; a run that left none fails.
  std::string EngineLog() const {
    const std::string path = UserFile("engine.log");
    if (path.empty()) ADD_FAILURE() << "no engine log in the per-user folder under " << work << "share";
    return path.empty() ? std::string() : ReadWholeFile(path);
  }
  FakeClock clock;

 private:
  std::filesystem::path home_;
  EnginePlatform savedPlatform_;
  TGameParams savedParams_;
  std::vector<std::pair<const char*, std::optional<std::string>>> savedEnv_;
};

// Whether a press repeats the one before (a double click) is the host's to
// count, by the system's double-click time and distance on the engine's
// clock, as for a real mouse's press.
inline void PushMouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

inline void PushMouseMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

inline void PushMouseWheel(int steps) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = steps;
  SDL_PushEvent(&e);
}

inline void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
}

// What happens to the game's window (SDL_WINDOWEVENT_...), as the system
// tells it.
inline void PushWindowEvent(Uint8 event) {
  Uint32 window = 0;  // the game's one window
  for (Uint32 id = 1; id < 1024 && !window; ++id)
    if (SDL_GetWindowFromID(id)) window = id;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// The game's window closed by the player (its close button).
inline void PushWindowClose() { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }

}  // namespace test
