// A monkey plays the demo: the real game on a copy of the demo tree,
// headless on the fake clock, led into the demo room as the whole-game tests
// lead it (tests/scenes/room_driver.h), on a difficulty chosen in the menu's
// settings or on a second start that continues the saved game, then seeded
// random mouse moves, clicks (held, and pressed and released in one frame),
// drags, wheel steps and keys (F-keys and Escape) pushed as the window's own
// events for a fixed number of frames. The game must keep running through
// all of them and end cleanly, with no fault line in the engine log: a line
// holding one of the phrases of monkey_fault_lines.txt, kept beside this test
// (the sanitizer build adds: no report). It also looks at the screen: the
// picture may not stay black for more than three seconds while no scene
// loads, and one dialog may not keep coming back while none of the input
// between its showings is taken. A failure names its seed and frame;
// MONKEY_SEED and MONKEY_FRAMES replay one run.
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
#include <map>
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
#include "services/event_dispatcher.h"
#include "services/frame_flags.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/plugins.h"
#include "services/service_seams.h"
#include "tests/scenes/demo_copy_fixture.h"
#include "tests/scenes/difficulty_choice.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"
#include "world/base_game.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameMs = 50;
// Frames allowed to reach the room.
constexpr int kLeadFrames = 1200;
// The longest black picture allowed while no scene loads, and how many times
// in a row a dialog may come back with no input taken in between.
constexpr int kLongestBlackMs = 3000;
constexpr int kPromptReturns = 3;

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
  test::LeadInState lead;
  test::DifficultySteps difficulty;
  int roomFrame = -1;
  int difficultyInRoom = -1;
  bool stoppedEarly = false;  // the game's frame ended the run before the test did
  std::vector<Pending> pending;
  std::string lastAction;
  // The screen: since when the picture is black (-1: it is not).
  int blackSinceMs = -1;
  std::string blackFault;
  // The dialogs up in the last frame, the input taken (controls clicked)
  // so far, and per dialog the input count at its last showing and how many
  // times in a row it came back with none taken.
  std::vector<CXDialog*> dialogsUp;
  int inputTaken = 0;
  std::map<std::string, std::pair<int, int>> showings;
  std::string promptFault;
};
MonkeyRun gMonkey;

void Later(int delay, std::function<void()> push) { gMonkey.pending.push_back({gMonkey.frames + delay, push}); }

// A click held for two frames, or pressed and released in one.
void Click(int x, int y, bool oneFrame = false) {
  PushMouseMotion(x, y);
  Later(1, [x, y, oneFrame] {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
    if (oneFrame) PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
  });
  if (!oneFrame) Later(3, [x, y] { PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y); });
  gMonkey.waitUntil = gMonkey.frames + 12;
}

// Into the room as a player does: the logos, the name, the difficulty in the
// settings, Play (and Continue on a second start), the Hall on the map.
void Lead() {
  if (gMonkey.frames < gMonkey.waitUntil) return;
  const auto click = [](int x, int y, const char*) { Click(x, y); };
  const auto wait = [](int frames) { gMonkey.waitUntil = gMonkey.frames + frames; };
  if (test::LeadInStep(gMonkey.lead, gMonkey.frames, click, wait)) {
    gMonkey.roomFrame = gMonkey.frames;
    if (CProfile* profile = GetProfileManager().GetCurrentProfile())
      gMonkey.difficultyInRoom = static_cast<int>(profile->options.difficulty);
    gMonkey.waitUntil = gMonkey.frames + 30;
  }
}

void CountInput(void*, void*) { ++gMonkey.inputTaken; }

// The dialogs that came up this frame: one that keeps coming back while the
// monkey's input between its showings is never taken is a prompt the player
// cannot answer.
void WatchPrompts() {
  std::vector<CXDialog*> up(ModalDialogList.begin(), ModalDialogList.end());
  for (CXDialog* dialog : up) {
    if (std::find(gMonkey.dialogsUp.begin(), gMonkey.dialogsUp.end(), dialog) != gMonkey.dialogsUp.end())
      continue;
    auto& [inputAtShowing, returns] = gMonkey.showings[dialog->GetName()];
    returns = inputAtShowing == gMonkey.inputTaken && returns >= 0 ? returns + 1 : 0;
    inputAtShowing = gMonkey.inputTaken;
    if (returns >= kPromptReturns && gMonkey.promptFault.empty())
      gMonkey.promptFault = "\"" + dialog->GetName() + "\" came back " + std::to_string(returns) +
                            " times with no input taken (frame " + std::to_string(gMonkey.frames) + ")";
  }
  gMonkey.dialogsUp = std::move(up);
}

constexpr int kDrawEvery = 16;

// After a drawn frame: a black picture outside a scene's loading is timed.
void WatchPicture() {
  if (gMonkey.frames % kDrawEvery != 0) return;
  const std::vector<uint32_t> px = test::ScreenRect(0, 0, 1024, 768);
  if (px.empty()) return;
  int brightest = 0;
  for (size_t i = 0; i < px.size(); i += 7) brightest = std::max(brightest, test::BrightestChannel(px[i]));
  const int now = gMonkey.frames * kFrameMs;
  const bool loading = !LoadingFinished || GetSceneManager().GetState() != CSceneManager::kRunning;
  if (brightest > 8 || loading) {
    gMonkey.blackSinceMs = -1;
    return;
  }
  if (gMonkey.blackSinceMs < 0) gMonkey.blackSinceMs = now;
  if (now - gMonkey.blackSinceMs > kLongestBlackMs && gMonkey.blackFault.empty())
    gMonkey.blackFault = "black from frame " + std::to_string(gMonkey.blackSinceMs / kFrameMs) + " to " +
                         std::to_string(gMonkey.frames) + " (scene " +
                         std::to_string(GetSceneManager().GetCurrentType()) + ", darkening " +
                         std::to_string(DarkenAlpha) + ", state " + std::to_string(ControllerState) + ")";
}

bool MonkeyRender() {
  const bool result = RenderFunc();
  WatchPicture();
  return result;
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
  } else if (kind < 58) {
    Click(x, y);
    what = "click";
  } else if (kind < 70) {
    Click(x, y, true);
    what = "quick click";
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
  // One frame in 16 is drawn, and looked at.
  EngineTestAccess::DrawOneFrameIn(GetEngine(), gMonkey.frames, kDrawEvery);
  const bool end = FrameFunc();
  WatchPrompts();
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
  // One run: a first start on the difficulty chosen in the settings (-1: as
  // the game offers it), or a start that continues the player's saved game.
  void RunSeed(unsigned seed, int frames, const std::string& switches, int difficulty = -1,
               bool firstStart = true) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", difficulty " << difficulty
                                    << (firstStart ? "" : ", second start") << " (replay: MONKEY_SEED="
                                    << seed << " MONKEY_FRAMES=" << frames << ")");
    const FaultList faults = ReadFaultList();
    ASSERT_FALSE(faults.phrases.empty()) << "no fault phrases read from " << ENG_MONKEY_FAULT_LINES;
    // A first start has no player left from the run before.
    if (firstStart) GetProfileManager().Clear();
    ASSERT_EQ(AppInit("novfs " + switches), 0);
    gMonkey = MonkeyRun{};
    gMonkey.clock = &clock;
    gMonkey.random.seed(seed);
    gMonkey.lastFrame = frames;
    if (difficulty >= 0) {
      gMonkey.difficulty.difficulty = difficulty;
      gMonkey.difficulty.click = [](int x, int y, const char*) {
        Click(x, y);
        gMonkey.waitUntil = gMonkey.frames + 30;
      };
      gMonkey.lead.beforePlay = [] { return gMonkey.difficulty(); };
    }
    gEventDispatcher.SubscribeAny(EVENT_KIND_CONTROL, GUI_CLICK, &gMonkey, &CountInput, false);
    gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_OBJECT_FOUND, &gMonkey, &CountInput, false);
    ENG* eng = Shell().engine;
    ASSERT_NE(eng, nullptr);
    eng->System_SetStateFunc(FUNC_FRAME, MonkeyFrame);
    eng->System_SetStateFunc(FUNC_RENDER, MonkeyRender);
    AppRun();
    gEventDispatcher.RemoveOwner(&gMonkey);
    EXPECT_FALSE(Shell().runFailed);
    ASSERT_NE(gMonkey.roomFrame, -1) << "the room was not reached in " << kLeadFrames << " frames (scene "
                                     << GetSceneManager().GetCurrentType() << ", logos "
                                     << gMonkey.lead.logoClicks << ", name " << gMonkey.lead.nameSeen
                                     << ", play " << gMonkey.lead.playClicked << ", map "
                                     << gMonkey.lead.mapPressed << gMonkey.lead.mapClicked << ", loaded "
                                     << LoadingFinished << ", state " << ControllerState << ")";
    EXPECT_FALSE(gMonkey.stoppedEarly) << "the game stopped after " << gMonkey.monkeyFrames << " of " << frames
                                       << " monkey frames (frame " << gMonkey.frames
                                       << ", last: " << gMonkey.lastAction << ")";
    EXPECT_EQ(gMonkey.monkeyFrames, frames);
    if (difficulty >= 0) {
      EXPECT_EQ(gMonkey.difficultyInRoom, difficulty) << "the difficulty chosen";
    }
    EXPECT_EQ(gMonkey.blackFault, "") << "the picture stayed black";
    EXPECT_EQ(gMonkey.promptFault, "");
    AppShutdown();
    const std::string log = EngineLog();
    const std::vector<std::string> errors = ErrorLines(log, faults);
    std::string joined;
    for (const std::string& line : errors) joined += line + "\n";
    EXPECT_TRUE(errors.empty()) << "after " << gMonkey.monkeyFrames << " monkey frames (frame " << gMonkey.frames
                                << ", last: " << gMonkey.lastAction << "):\n"
                                << joined;
  }
  // The next run starts the shell afresh on the same per-user folder, as
  // the next process would.
  void Restart() {
    GameContext().Reset();
    LoadPluginsFrom(ENG_VFS_FOLDER);
  }
};

// Fixed seeds in the suite, a first start on each difficulty; MONKEY_SEED
// replays one (with the cheats when MONKEY_CHEATS is set).
TEST_F(Monkey, PlaysTheRoomOnEachDifficultyWithoutAFault) {
  const int frames = EnvInt("MONKEY_FRAMES", 1500);
  if (const int seed = EnvInt("MONKEY_SEED", -1); seed >= 0) {
    RunSeed(static_cast<unsigned>(seed), frames, std::getenv("MONKEY_CHEATS") ? "cheats_on" : "");
    return;
  }
  RunSeed(1, frames, "", 0);
  for (int difficulty = 1; difficulty < 4; ++difficulty) {
    Restart();
    RunSeed(static_cast<unsigned>(10 + difficulty), EnvInt("MONKEY_FRAMES", 500), "", difficulty);
  }
}

TEST_F(Monkey, PlaysTheRoomOnASecondStartWithoutAFault) {
  if (EnvInt("MONKEY_SEED", -1) >= 0) GTEST_SKIP() << "a replay runs one seed";
  RunSeed(3, 300, "", 1);
  Restart();
  RunSeed(4, EnvInt("MONKEY_FRAMES", 600), "", -1, false);
}

TEST_F(Monkey, PlaysTheRoomWithTheCheatsOn) {
  if (EnvInt("MONKEY_SEED", -1) >= 0) GTEST_SKIP() << "a replay runs one seed";
  RunSeed(7, EnvInt("MONKEY_FRAMES", 1500), "cheats_on");
}

}  // namespace
