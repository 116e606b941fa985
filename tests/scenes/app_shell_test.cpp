// The game as a whole on a copy of the demo tree, headless, with temporary
// XDG folders and the fake clock: start-up and shutdown in order with their
// log lines, the two logos on screen and then the menu, and the bad input of
// start-up (a second copy, missing or broken files, long command lines).
#include "scenes/app_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/resources/main_resources.h"
#include "gui/gui_manager.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "scenes/splash_scene.h"
#include "services/command_switches.h"
#include "services/plugins.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The start-up log's messages without their time stamps.
std::vector<std::string> StartupSteps(const std::string& path) {
  std::vector<std::string> steps;
  for (const std::string& line : Lines(test::ReadWholeFile(path))) {
    const size_t at = line.find(" : , ");
    steps.push_back(at == std::string::npos ? line : line.substr(at + 5, line.size() - at - 6));
  }
  return steps;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ShellRun : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::current_path();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    work = test::MakeTempFolder("shell_" + name);
    fs::create_directories(work + "demo");
    for (const auto& entry : fs::directory_iterator(ENG_DEMO_DIR))
      if (entry.path().filename() != "Packs")
        fs::copy(entry.path(), work + "demo/" + entry.path().filename().string(),
                 fs::copy_options::recursive);
    fs::create_directories(work + "run");
    fs::current_path(work + "demo");
    setenv("XDG_DATA_HOME", (work + "share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (work + "run").c_str(), 1);
    savedPlatform_ = GetEnginePlatform();
    EnginePlatform p = savedPlatform_;
    clock.stepPerRead = 1;
    p.clock = &clock;
    SetEnginePlatform(p);
    // The module as the game finds it beside itself.
    LoadPluginsFrom(ENG_VFS_FOLDER);
  }
  void TearDown() override {
    ReleaseVfsModule();
    SetEnginePlatform(savedPlatform_);
    fs::current_path(home_);
  }

  std::string EngineLog() const { return test::ReadWholeFile(work + "demo/engine.log"); }
  std::vector<std::string> Steps() const { return StartupSteps(work + "demo/" + kStartupLogFile); }

  std::string work;
  test::FakeClock clock;

 private:
  fs::path home_;
  EnginePlatform savedPlatform_;
};

// What the run saw, frame by frame: the callbacks are the game's own,
// wrapped to move the fake clock, to end the run and to read the screen.
struct Watch {
  test::FakeClock* clock = nullptr;
  int frames = 0;
  int lastFrame = 0;
  uint32_t logoPixel[2] = {0, 0};  // a pixel of each logo in its hold
  int menuFrame = 0;               // the first frame of the main menu
  int menuPage = -1;
};
Watch gWatch;

bool WatchedFrame() {
  gWatch.clock->now += 50;
  ++gWatch.frames;
  const bool end = FrameFunc();
  return end || gWatch.frames >= gWatch.lastFrame;
}

uint32_t ReadPixel(int x, int y) {
  std::vector<uint32_t> px;
  gpu::Device* device = EngineTestAccess::Device(GetEngine());
  return device && device->ReadBackBuffer(x, y, 1, 1, &px) ? px[0] : 0;
}

// The screen as a PNG picture in the tests' output folder.
void SaveScreen(const std::string& name) {
  std::vector<uint32_t> px;
  gpu::Device* device = EngineTestAccess::Device(GetEngine());
  if (device && device->ReadBackBuffer(0, 0, 1024, 768, &px))
    test::WriteWholeFile(test::OutputFolder() + name, test::EncodePng(px, 1024, 768));
}

bool WatchedRender() {
  RenderFunc();
  CSceneManager& scenes = GetSceneManager();
  if (auto* splash = dynamic_cast<CSplashScene*>(scenes.GetCurrentScene());
      splash && splash->GetPhase() == CSplashScene::kHold) {
    // The publisher's cream centre, the studio's coral sun.
    const int logo = splash->GetLogoIndex();
    if (logo == 0 && !gWatch.logoPixel[0]) {
      gWatch.logoPixel[0] = ReadPixel(512, 384);
      SaveScreen("shell_splash.png");
    }
    if (logo == 1 && !gWatch.logoPixel[1]) gWatch.logoPixel[1] = ReadPixel(700, 220);
  }
  if (scenes.GetCurrentType() == SCENE_MAIN_MENU && !gWatch.menuFrame) {
    gWatch.menuFrame = gWatch.frames;
    gWatch.menuPage = GetGuiManager().GetCurrentPageIndex();
  }
  // For a person to look at: the menu a while after it opened.
  if (gWatch.menuFrame && gWatch.frames == gWatch.menuFrame + 40) SaveScreen("shell_menu.png");
  return false;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF),
              e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > 3)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << ", expected 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(ShellRun, ShowsBothLogosThenTheMenuAndShutsDownInOrder) {
  ASSERT_EQ(AppInit("novfs log_adv"), 0);
  gWatch = Watch{};
  gWatch.clock = &clock;
  gWatch.lastFrame = 300;  // 15 s of 50 ms frames: the logos take about 10.5 s
  ENG* eng = Shell().engine;
  ASSERT_NE(eng, nullptr);
  eng->System_SetStateFunc(FUNC_FRAME, WatchedFrame);
  eng->System_SetStateFunc(FUNC_RENDER, WatchedRender);
  AppRun();
  EXPECT_FALSE(Shell().runFailed);
  EXPECT_EQ(gWatch.frames, gWatch.lastFrame);
  EXPECT_TRUE(Near(gWatch.logoPixel[0], 0xFFFAF5E6u));
  EXPECT_TRUE(Near(gWatch.logoPixel[1], 0xFFF06E5Au));
  EXPECT_GT(gWatch.menuFrame, 190);
  EXPECT_LT(gWatch.menuFrame, 240);
  EXPECT_EQ(gWatch.menuPage, 1);
  AppShutdown();

  EXPECT_EQ(gResources, nullptr);
  EXPECT_EQ(GetSceneManager().GetCurrentScene(), nullptr);
  const std::vector<std::string> expected = {
      "AppInit: switches read",
      "AppInit: plug-ins loaded",
      "AppInit: translate table loaded",
      "AppInit: game parameters loaded",
      "AppInit: data checked",
      "AppInit: main resources made",
      "AppInit: profiles loaded",
      "AppInit: done",
      "AppRun: engine started",
      "AppRun: services started",
      "AppRun: cursors ready",
      "AppRun: main loop",
      "AppRun: main loop ended",
      "AppShutdown: start-up objects released",
      "AppShutdown: services ended",
      "AppShutdown: engine released",
      "AppShutdown: done",
  };
  EXPECT_EQ(Steps(), expected);

  const std::string log = EngineLog();
  std::vector<std::string> lines;
  for (const std::string& line : Lines(log))
    if (line.rfind("Plug-in module ", 0) != 0) lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "ENG Started..");
  EXPECT_EQ(lines.back(), "The End.");
  EXPECT_FALSE(Contains(log, "Can't")) << log;
  EXPECT_FALSE(Contains(log, "Scenes:")) << log;
}

TEST_F(ShellRun, ASecondCopyEndsAtOnce) {
  plat::InstanceLock running;
  ASSERT_TRUE(running.Acquire(InstanceLockPath(L"Hidden Object Adventure – Demo")));
  EXPECT_EQ(GameMain("novfs log_adv"), -1);
  EXPECT_TRUE(Contains(EngineLog(), "running already"));
  const std::vector<std::string> steps = Steps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back(), "AppInit: a second copy ends");
  EXPECT_EQ(GetEngine(), nullptr) << "the engine was given back";
}

TEST_F(ShellRun, WithoutTheMainResourcesTheGameSaysWhichFileAndFails) {
  fs::remove("Data/main.res");
  EXPECT_EQ(GameMain("novfs"), 1);
  const std::string log = EngineLog();
  EXPECT_TRUE(Contains(log, "Data/main.res are missing")) << log;
  EXPECT_EQ(Lines(log).back(), "The End.");
  EXPECT_EQ(GetSceneManager().GetCurrentScene(), nullptr) << "the main loop never ran";
}

TEST_F(ShellRun, WithoutTheFileSystemModuleTheGameNamesItAndFails) {
  ReleaseVfsModule();  // and the test program's folder has none
  EXPECT_EQ(GameMain("novfs"), 1);
  const std::string log = EngineLog();
  EXPECT_TRUE(Contains(log, std::string(kVfsModuleFile) + " is missing")) << log;
  EXPECT_EQ(Lines(log).back(), "The End.");
}

TEST_F(ShellRun, ALockFileThatCannotBeMadeDoesNotStopTheGame) {
  test::WriteWholeFile(work + "not_a_folder", "");
  setenv("XDG_RUNTIME_DIR", (work + "not_a_folder").c_str(), 1);
  ASSERT_EQ(AppInit("novfs"), 0);
  EXPECT_TRUE(Contains(EngineLog(), "can't be made")) << EngineLog();
  AppShutdown();
}

TEST_F(ShellRun, BadParametersAndDataChecksAtStartUp) {
  struct Case {
    const char* name;
    const char* params;   // Game_Param.xml; null: no file
    const char* playUrl;  // play.url; null: no file
    int result;
    const char* logged;  // in the engine log or the start-up log
  };
  const Case cases[] = {
      {"no parameters", nullptr, nullptr, 0, "Game_Param.xml"},
      {"broken parameters", "<Game_Params><black_alpha>", nullptr, 0, "Game_Param.xml"},
      {"site missing", "<Game_Params><message_error>Reinstall</message_error></Game_Params>", nullptr, -1,
       "advertisement_site"},
      {"play url read", "<Game_Params><advertiser_type>3</advertiser_type></Game_Params>",
       "http://example.org/x", 0, "QIV_THIRD: Data Accept: http://example.org/x"},
      {"play url missing", "<Game_Params><advertiser_type>3</advertiser_type></Game_Params>", nullptr, -1,
       "QIV_THIRD: Data Failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove("Data/Game_Param.xml");
    fs::remove("play.url");
    fs::remove(kStartupLogFile);
    if (c.params) test::WriteWholeFile("Data/Game_Param.xml", c.params);
    if (c.playUrl) test::WriteWholeFile("play.url", c.playUrl);
    GetGameParams() = TGameParams{};
    if (c.result == 0) {
      EXPECT_EQ(AppInit("novfs log_adv"), 0);
      EXPECT_EQ(Steps().back(), "AppInit: done") << "start-up goes on with the defaults";
      AppShutdown();
    } else {
      EXPECT_EQ(GameMain("novfs log_adv"), -1);
    }
    const std::string logs = EngineLog() + test::ReadWholeFile(kStartupLogFile);
    EXPECT_TRUE(Contains(logs, c.logged)) << logs;
    LoadPluginsFrom(ENG_VFS_FOLDER);
  }
  GetGameParams() = TGameParams{};
}

TEST_F(ShellRun, SwitchesAreFoundOnlyInTheFirst511Characters) {
  struct Case {
    std::string line;
    bool log, cheats, hint;
  };
  const Case cases[] = {
      {"cheats_on xx log_adv", true, true, false},
      {"fast_hintlog_adv", true, false, true},
      // The 511th character ends the switch; one more and it is cut.
      {std::string(kCommandLineChars - 7, ' ') + "log_adv", true, false, false},
      {std::string(kCommandLineChars - 6, ' ') + "log_adv", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.size());
    ASSERT_EQ(AppInit(c.line), 0);
    EXPECT_EQ(LogAdvFlag, c.log);
    EXPECT_EQ(CheatsOn, c.cheats);
    EXPECT_EQ(FastHintFlag, c.hint);
    AppShutdown();
    LoadPluginsFrom(ENG_VFS_FOLDER);
  }
}

}  // namespace
