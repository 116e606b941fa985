// A monkey plays the demo: the real game on a copy of the demo tree,
// headless on the fake clock, led into the demo room as the play-through
// test leads it, then seeded random mouse moves, clicks, drags, wheel steps
// and keys (F-keys and Escape) pushed as the window's own events for a fixed
// number of frames. The game must keep running through all of them and end
// cleanly, with no fault line in the engine log: a line holding one of the
// phrases of monkey_fault_lines.txt, kept beside this test (the sanitizer
// build adds: no report). A failure names its seed and frame; MONKEY_SEED
// and MONKEY_FRAMES replay one run.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/plugins.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "tests/scenes/demo_copy_fixture.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"
#include "world/base_game.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameMs = 50;
constexpr int kPlayX = 512, kPlayY = 446;
constexpr int kHallX = 320, kHallY = 515;
constexpr int kLogoX = 500, kLogoY = 300;
constexpr int kNameOkX = 426, kNameOkY = 445;
// Frames allowed to reach the room.
constexpr int kLeadFrames = 900;

using test::PushKey;
using test::PushMouseButton;
using test::PushMouseMotion;
using test::PushMouseWheel;

// A planned input: what to push on which frame of its own.
struct Pending {
  int frame;
  std::function<void()> push;
};

struct MonkeyRun {
  test::FakeClock* clock = nullptr;
  std::mt19937 random;
  int frames = 0;
  int monkeyFrames = 0;
  int lastFrame = 0;
  int waitUntil = 0;
  int logoClicks = 0;
  bool nameSeen = false;
  bool playPressed = false;
  bool playClicked = false;
  bool mapPressed = false;
  bool mapClicked = false;
  int roomFrame = -1;
  bool stoppedEarly = false;  // the game's frame ended the run before the test did
  std::vector<Pending> pending;
  std::string lastAction;
};
MonkeyRun gMonkey;

void Later(int delay, std::function<void()> push) { gMonkey.pending.push_back({gMonkey.frames + delay, push}); }

void Click(int x, int y) {
  PushMouseMotion(x, y);
  Later(1, [x, y] { PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y); });
  Later(3, [x, y] { PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y); });
  gMonkey.waitUntil = gMonkey.frames + 12;
}

// Into the room as a player does: the logos, the name, Play, the Hall on the map.
void Lead() {
  if (gMonkey.frames < gMonkey.waitUntil) return;
  CSceneManager& scenes = GetSceneManager();
  const SceneType type = scenes.GetCurrentType();
  if (type == SCENE_SPLASH) {
    if (gMonkey.frames % 20 == 0 && gMonkey.logoClicks < 3) {
      ++gMonkey.logoClicks;
      Click(kLogoX, kLogoY);
    }
    return;
  }
  if (type == SCENE_MAIN_MENU) {
    auto* name = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(1, "new_profile_dialog"));
    if (name && name->IsEnabled()) {
      if (!gMonkey.nameSeen) {
        gMonkey.nameSeen = true;
        gMonkey.waitUntil = gMonkey.frames + 30;
      } else {
        Click(kNameOkX, kNameOkY);
      }
      return;
    }
    auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
    if (!gMonkey.playPressed && menu && menu->GetState() == CAuthorizeScene::kMenuState) {
      gMonkey.playPressed = true;
      gMonkey.waitUntil = gMonkey.frames + 30;
      return;
    }
    if (gMonkey.playPressed && !gMonkey.playClicked) {
      gMonkey.playClicked = true;
      Click(kPlayX, kPlayY);
    }
    return;
  }
  if (type != SCENE_PLAY || !LoadingFinished) return;
  auto* map = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "global_map_dialog"));
  if (!gMonkey.mapPressed) {
    if (map && map->IsEnabled()) {
      gMonkey.mapPressed = true;
      gMonkey.waitUntil = gMonkey.frames + 30;
    }
    return;
  }
  if (map && map->IsEnabled()) {
    if (!gMonkey.mapClicked) {
      gMonkey.mapClicked = true;
      Click(kHallX, kHallY);
    }
    return;
  }
  if (CurrentGame && CurrentSubLocation == 0) {
    gMonkey.roomFrame = gMonkey.frames;
    gMonkey.waitUntil = gMonkey.frames + 30;
  }
}

int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(gMonkey.random); }

// One random action now and then.
void Play() {
  if (gMonkey.frames < gMonkey.waitUntil) return;
  const int x = Uniform(0, 1023);
  const int y = Uniform(0, 767);
  const int kind = Uniform(0, 99);
  std::string what;
  if (kind < 40) {
    PushMouseMotion(x, y);
    what = "move";
  } else if (kind < 70) {
    Click(x, y);
    what = "click";
  } else if (kind < 78) {
    const Uint8 button = SDL_BUTTON_RIGHT;
    PushMouseMotion(x, y);
    Later(1, [=] { PushMouseButton(SDL_MOUSEBUTTONDOWN, button, x, y); });
    Later(2, [=] { PushMouseButton(SDL_MOUSEBUTTONUP, button, x, y); });
    what = "right click";
  } else if (kind < 88) {
    const int toX = Uniform(0, 1023);
    const int toY = Uniform(0, 767);
    const Uint8 button = Uniform(0, 3) == 0 ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    PushMouseMotion(x, y);
    Later(1, [=] { PushMouseButton(SDL_MOUSEBUTTONDOWN, button, x, y); });
    for (int step = 1; step <= 5; ++step)
      Later(1 + step, [=] { PushMouseMotion(x + (toX - x) * step / 5, y + (toY - y) * step / 5); });
    Later(7, [=] { PushMouseButton(SDL_MOUSEBUTTONUP, button, toX, toY); });
    gMonkey.waitUntil = gMonkey.frames + 8;
    what = "drag";
  } else if (kind < 93) {
    PushMouseWheel(Uniform(0, 1) ? 1 : -1);
    what = "wheel";
  } else {
    const SDL_Keycode keys[] = {SDLK_ESCAPE, SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F5, SDLK_F6,
                                SDLK_F7,     SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
    const SDL_Keycode key = keys[Uniform(0, static_cast<int>(std::size(keys)) - 1)];
    PushKey(SDL_KEYDOWN, key);
    Later(1, [key] { PushKey(SDL_KEYUP, key); });
    what = std::string("key ") + SDL_GetKeyName(key);
  }
  gMonkey.lastAction = what + " " + std::to_string(x) + "," + std::to_string(y);
  if (gMonkey.waitUntil < gMonkey.frames + 2) gMonkey.waitUntil = gMonkey.frames + Uniform(1, 6);
}

bool MonkeyFrame() {
  gMonkey.clock->now += kFrameMs;
  ++gMonkey.frames;
  for (size_t i = 0; i < gMonkey.pending.size();) {
    if (gMonkey.pending[i].frame <= gMonkey.frames) {
      auto push = std::move(gMonkey.pending[i].push);
      gMonkey.pending.erase(gMonkey.pending.begin() + static_cast<std::ptrdiff_t>(i));
      push();
    } else {
      ++i;
    }
  }
  if (gMonkey.roomFrame == -1) {
    Lead();
    if (gMonkey.frames >= kLeadFrames) return true;
  } else if (gMonkey.frames > gMonkey.roomFrame + 30) {
    ++gMonkey.monkeyFrames;
    Play();
  }
  // The monkey looks for faults in the game's state and log, not in its
  // pixels: one frame in 16 is drawn.
  EngineTestAccess::DrawOneFrameIn(GetEngine(), gMonkey.frames, 16);
  const bool end = FrameFunc();
  if (end && gMonkey.monkeyFrames < gMonkey.lastFrame) gMonkey.stoppedEarly = true;
  return end || gMonkey.monkeyFrames >= gMonkey.lastFrame;
}

int EnvInt(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The list beside this test, in lower case: the fault phrases, and the
// phrases ("except: ...") of lines that are no fault.
struct FaultList {
  std::vector<std::string> phrases, exceptions;
};

FaultList ReadFaultList() {
  FaultList list;
  std::ifstream in(ENG_MONKEY_FAULT_LINES);
  const std::string except = "except:";
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind(except, 0) == 0) {
      const size_t start = line.find_first_not_of(' ', except.size());
      if (start != std::string::npos) list.exceptions.push_back(Lower(line.substr(start)));
    } else {
      list.phrases.push_back(Lower(line));
    }
  }
  return list;
}

// The log lines that hold a fault phrase and no exception's.
std::vector<std::string> ErrorLines(const std::string& log, const FaultList& list) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    const std::string lower = Lower(line);
    const bool excepted = std::any_of(list.exceptions.begin(), list.exceptions.end(),
                                      [&](const std::string& e) { return lower.find(e) != std::string::npos; });
    for (const std::string& phrase : list.phrases)
      if (!excepted && lower.find(phrase) != std::string::npos) {
        found.push_back(line);
        break;
      }
    start = end + 1;
  }
  return found;
}

class Monkey : public test::DemoCopyTest {
 protected:
  void RunSeed(unsigned seed, int frames, const std::string& switches) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << " (replay: MONKEY_SEED=" << seed
                                    << " MONKEY_FRAMES=" << frames << ")");
    const FaultList faults = ReadFaultList();
    ASSERT_FALSE(faults.phrases.empty()) << "no fault phrases read from " << ENG_MONKEY_FAULT_LINES;
    // Each run starts as a first start: no player left from the one before.
    GetProfileManager().Clear();
    ASSERT_EQ(AppInit("novfs " + switches), 0);
    gMonkey = MonkeyRun{};
    gMonkey.clock = &clock;
    gMonkey.random.seed(seed);
    gMonkey.lastFrame = frames;
    ENG* eng = Shell().engine;
    ASSERT_NE(eng, nullptr);
    eng->System_SetStateFunc(FUNC_FRAME, MonkeyFrame);
    AppRun();
    EXPECT_FALSE(Shell().runFailed);
    ASSERT_NE(gMonkey.roomFrame, -1) << "the room was not reached in " << kLeadFrames << " frames (scene "
                                     << GetSceneManager().GetCurrentType() << ", logos " << gMonkey.logoClicks
                                     << ", name " << gMonkey.nameSeen << ", play " << gMonkey.playClicked << ", map "
                                     << gMonkey.mapPressed << gMonkey.mapClicked << ", loaded " << LoadingFinished
                                     << ", state " << ControllerState << ")";
    EXPECT_FALSE(gMonkey.stoppedEarly) << "the game stopped after " << gMonkey.monkeyFrames << " of " << frames
                                       << " monkey frames (frame " << gMonkey.frames
                                       << ", last: " << gMonkey.lastAction << ")";
    EXPECT_EQ(gMonkey.monkeyFrames, frames);
    AppShutdown();
    const std::string log = test::ReadWholeFile(work + "demo/" + kEngineLogFile);
    const std::vector<std::string> errors = ErrorLines(log, faults);
    std::string joined;
    for (const std::string& line : errors) joined += line + "\n";
    EXPECT_TRUE(errors.empty()) << "after " << gMonkey.monkeyFrames << " monkey frames (frame " << gMonkey.frames
                                << ", last: " << gMonkey.lastAction << "):\n"
                                << joined;
  }
};

// Fixed seeds in the suite; MONKEY_SEED replays one (with the cheats when
// MONKEY_CHEATS is set).
TEST_F(Monkey, PlaysTheRoomWithoutAFault) {
  const int frames = EnvInt("MONKEY_FRAMES", 1500);
  if (const int seed = EnvInt("MONKEY_SEED", -1); seed >= 0) {
    RunSeed(static_cast<unsigned>(seed), frames, std::getenv("MONKEY_CHEATS") ? "cheats_on" : "");
    return;
  }
  RunSeed(1, frames, "");
}

TEST_F(Monkey, PlaysTheRoomWithTheCheatsOn) {
  if (EnvInt("MONKEY_SEED", -1) >= 0) GTEST_SKIP() << "a replay runs one seed";
  RunSeed(7, EnvInt("MONKEY_FRAMES", 1500), "cheats_on");
}

}  // namespace
