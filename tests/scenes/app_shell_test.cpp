// The game as a whole on a copy of the demo tree, headless, with temporary
// XDG folders and the fake clock: start-up and shutdown in order with their
// log lines, the two logos on screen and then the menu, and the bad input of
// start-up (a second copy, missing or broken files, long command lines).
#include "scenes/app_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/eng.h"
#include "engine/resources/main_resources.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "play/level_list.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/hiding_objects_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/splash_scene.h"
#include "services/command_switches.h"
#include "services/event_dispatcher.h"
#include "services/loading_progress.h"
#include "services/plugins.h"
#include "services/service_seams.h"
#include "tests/scenes/demo_copy_fixture.h"
#include "tests/support/colours.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_play.h"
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

class ShellRun : public test::DemoCopyTest {
 protected:
  std::vector<std::string> Steps() const { return StartupSteps(UserFile(kStartupLogFile)); }
  // The demo's own per-user folder.
  std::string DemoUserFolder() const { return work + "share/Demo Publishing/Demo Studio/demo_adventure/"; }
};

// What the run saw, frame by frame: the callbacks are the game's own,
// wrapped to move the fake clock, to end the run and to read the screen.
struct Watch {
  test::FakeClock* clock = nullptr;
  int frames = 0;
  int lastFrame = 0;
  uint32_t logoPixel[2] = {0, 0};  // a pixel of each logo in its hold
  int menuFrame = 0;               // the first frame of the main menu
  int introPage = -1;              // the page of the menu's first frame
  int menuStateFrame = 0;          // the first frame after the first-run movie
  int menuPage = -1;               // its page
  uint32_t menuBack = 0;           // a pixel of the menu's background, away from the light
  int skyLow = 1 << 30;            // the darkest and brightest sky under the thunder light
  int skyHigh = -1;
};
Watch gWatch;

bool WatchedFrame() {
  gWatch.clock->now += 50;
  ++gWatch.frames;
  const bool end = FrameFunc();
  return end || gWatch.frames >= gWatch.lastFrame;
}

uint32_t ReadPixel(int x, int y) {
  return EngineTestAccess::BackBufferPixel(GetEngine(), x, y);
}

// The screen as a PNG picture in the tests' output folder.
void SaveScreen(const std::string& name) {
  std::vector<uint32_t> px;
  gpu::Device* device = EngineTestAccess::Device(GetEngine());
  if (device && device->ReadBackBuffer(0, 0, 1024, 768, &px))
    test::WriteWholeFile(test::OutputFolder() + name, test::EncodePng(px, 1024, 768));
}

int Brightness(uint32_t argb) {
  return static_cast<int>((argb & 0xFF) + ((argb >> 8) & 0xFF) + ((argb >> 16) & 0xFF));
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
    gWatch.introPage = GetGuiManager().GetCurrentPageIndex();
  }
  // The menu proper begins when the first-run movie has ended.
  auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
  if (menu && menu->GetState() == CAuthorizeScene::kMenuState && !gWatch.menuStateFrame) {
    gWatch.menuStateFrame = gWatch.frames;
    gWatch.menuPage = GetGuiManager().GetCurrentPageIndex();
  }
  // The sky under the light, once the menu has faded in: a flash brightens it.
  if (gWatch.menuStateFrame && gWatch.frames > gWatch.menuStateFrame + 20) {
    const int level = Brightness(ReadPixel(512, 110));
    gWatch.skyLow = std::min(gWatch.skyLow, level);
    gWatch.skyHigh = std::max(gWatch.skyHigh, level);
  }
  if (gWatch.menuStateFrame && gWatch.frames == gWatch.menuStateFrame + 30)
    gWatch.menuBack = ReadPixel(60, 700);
  // For a person to look at: the menu a while after it opened.
  if (gWatch.menuStateFrame && gWatch.frames == gWatch.menuStateFrame + 40) SaveScreen("shell_menu.png");
  return false;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected) {
  return test::ColourNear(actual, expected, 3);
}

TEST_F(ShellRun, ShowsBothLogosThenTheMenuAndShutsDownInOrder) {
  ASSERT_EQ(AppInit("novfs log_adv"), 0);
  gWatch = Watch{};
  gWatch.clock = &clock;
  gWatch.lastFrame = 500;  // 25 s of 50 ms frames: the logos take about 10.5 s, the movie 3.5 s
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
  EXPECT_EQ(gWatch.introPage, 4) << "the first-run movie's page";
  EXPECT_GT(gWatch.menuStateFrame, gWatch.menuFrame + 60);
  EXPECT_LT(gWatch.menuStateFrame, gWatch.menuFrame + 90);
  // A first start asks the player's name over the menu, which is darkened
  // behind that dialog; its background still shows.
  EXPECT_GT(Brightness(gWatch.menuBack), 30) << "the menu's background is not drawn";
  EXPECT_GT(gWatch.skyHigh - gWatch.skyLow, 60) << "no thunder flash lit the sky";
  EXPECT_EQ(gWatch.menuPage, 1);
  const TLevelEntry* firstLevel = gLevelList.GetFirstLevel();
  EXPECT_EQ(firstLevel ? firstLevel->name : "", "Demo") << "start-up reads the demo's level list";
  AppShutdown();

  EXPECT_EQ(gResources, nullptr);
  EXPECT_EQ(GetSceneManager().GetCurrentScene(), nullptr);
  EXPECT_EQ(EngineTestAccess::ReferenceCount(), 0) << "every engine reference was given back";
  const std::vector<std::string> expected = {
      "AppInit: switches read",
      "AppInit: plug-ins loaded",
      "AppInit: translate table loaded",
      "AppInit: game parameters loaded",
      // The first start: the per-user folder found (the logs go there), the
      // first player made.
      "Start GetGamePath Func",
      "GetUserName(buffer,&size);: ",
      "GetSystemDirectory(buffer2, size2);: /usr/lib",
      "osvi.dwMinorVersion: ",
      "osvi.dwMajorVersion: ",
      "Path Profile: ",
      "Profile Name: demo_adventure",
      "End GetGamePath Func",
      "AppInit: data checked",
      "AppInit: main resources made",
      "PROF:1",
      "PROF:3",
      "PROF:4",
      "PROF:5",
      "PROF:6",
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
  // The values that depend on the machine are left out.
  std::vector<std::string> steps = Steps();
  for (std::string& step : steps)
    for (const char* head : {"GetUserName", "osvi.", "Path Profile"})
      if (step.rfind(head, 0) == 0) step.erase(step.find(": ") + 2);
  EXPECT_EQ(steps, expected);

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

// ---- Play: from the menu through the loading screen into the play scene ----

struct PlayWatch {
  test::FakeClock* clock = nullptr;
  int frames = 0;
  int lastFrame = 0;
  bool clicked = false;
  int loadFrame = 0;  // the frame whose update loaded the play scene
  uint32_t barPixel = 0;
  uint32_t backPixel = 0;
  int loadingFramesDrawn = 0;
  bool okPressed = false;
  // Frames after the load at which the exit dialog's OK is pressed, and
  // whether the pause menu's Exit opens the dialog (else it is shown).
  int exitAfter = 5;
  bool viaPauseMenu = false;
  uint32_t panelPixel = 0;  // the play page's menu button just before
  uint32_t playPixel = 0;   // and the play page beside it
  // What the play controller had when play began, and the brightest pixel
  // where the object counters are drawn, with the panel's.
  std::string location;
  size_t counters = 0;
  float loadingFill = 0.0f;
  int counterBrightness = 0;
};
PlayWatch gPlay;

// Presses "Play" of the menu page as soon as the menu is there.
bool PlayFrame() {
  gPlay.clock->now += 50;
  ++gPlay.frames;
  CSceneManager& scenes = GetSceneManager();
  if (!gPlay.clicked && scenes.GetCurrentType() == SCENE_MAIN_MENU)
    if (CBaseGui* play = GetGuiManager().FindControl(1, "Play")) {
      gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, play});
      gPlay.clicked = true;
    }
  // Play opens on the map of the house; closing it with OK starts the level.
  if (gPlay.loadFrame && gPlay.frames == gPlay.loadFrame + 5)
    if (auto* map = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "global_map_dialog")); map && map->IsEnabled())
      map->Close(1);
  // The room's title card is closed with its button once it is up.
  if (gPlay.loadFrame && gPlay.frames > gPlay.loadFrame + 5)
    if (auto* card = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "title_game_dialog"));
        card && card->IsEnabled())
      if (CBaseGui* close = card->FindChild("button_close"))
        gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, close});
  // A while into play, the exit dialog is opened and its OK pressed.
  if (gPlay.loadFrame && gPlay.frames == gPlay.loadFrame + gPlay.exitAfter)
    if (auto* exit = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "exit_dialog"))) {
      auto* menu = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "menu_dialog"));
      CBaseGui* menuExit = menu ? menu->FindChild("button_exit") : nullptr;
      if (gPlay.viaPauseMenu && menuExit) {
        menu->Show();
        gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, menuExit});
      } else if (!gPlay.viaPauseMenu) {
        exit->Show();
      }
      if (exit->IsEnabled())
        if (CBaseGui* ok = exit->FindChild("button_ok")) {
          gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, ok});
          gPlay.okPressed = true;
        }
    }
  const bool end = FrameFunc();
  if (scenes.GetCurrentType() == SCENE_PLAY && !gPlay.loadFrame) {
    gPlay.loadFrame = gPlay.frames;
    gPlay.loadingFramesDrawn = CHidingObjectsScene::LoadingFramesDrawn();
    gPlay.loadingFill = GetLoadingFill();
    if (CGameController* controller = scenes.GetGameController()) {
      gPlay.location = controller->IsLocationLoaded() ? CurrentLocation.TechName : "";
      gPlay.counters = controller->GlobalObjectFindList().size();
    }
  }
  return end || gPlay.frames >= gPlay.lastFrame;
}

bool PlayRender() {
  RenderFunc();
  if (gPlay.frames == gPlay.loadFrame) {
    gPlay.barPixel = ReadPixel(700, 600);   // inside the full bar
    gPlay.backPixel = ReadPixel(700, 680);  // below it
    SaveScreen("shell_loading.png");
  }
  if (gPlay.loadFrame && gPlay.frames == gPlay.loadFrame + gPlay.exitAfter - 1) {
    gPlay.panelPixel = ReadPixel(856, 28);
    gPlay.playPixel = ReadPixel(400, 300);
    // The two counters' lines, left-aligned from (24, 24) and (24, 48).
    for (int y = 24; y < 68; y += 2)
      for (int x = 24; x < 116; x += 2) gPlay.counterBrightness = std::max(gPlay.counterBrightness, Brightness(ReadPixel(x, y)));
    SaveScreen("shell_play.png");
  }
  return false;
}

TEST_F(ShellRun, PlayLeadsThroughTheLoadingScreenIntoThePlayScene) {
  fs::remove_all("branding");  // no logos: the menu comes at once
  fs::create_directories("branding");
  // A controller whose load lasts until the loading thread has drawn the
  // demo's loading screen a few times, and then fills the bar.
  test::FakePlay play;
  play.onLoad = [] {
    // The loading thread fades by its own clock: the load lasts at least
    // three of its frames and a quarter of a second.
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::seconds(10);
    while ((CHidingObjectsScene::LoadingFramesDrawn() < 3 ||
            std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250)) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SetLoadingShare(0, 75.0f);
    SetLoadingShare(1, 25.0f);
    return true;
  };
  ASSERT_EQ(AppInit("novfs"), 0);
  FirstRunMoviePlayed = true;  // straight to the menu page
  gPlay = PlayWatch{};
  gPlay.clock = &clock;
  gPlay.lastFrame = 60;
  ENG* eng = Shell().engine;
  ASSERT_NE(eng, nullptr);
  eng->System_SetStateFunc(FUNC_FRAME, PlayFrame);
  eng->System_SetStateFunc(FUNC_RENDER, PlayRender);
  AppRun();
  EXPECT_FALSE(Shell().runFailed);
  EXPECT_TRUE(gPlay.clicked);
  EXPECT_GT(gPlay.loadFrame, 0);
  EXPECT_GE(gPlay.loadingFramesDrawn, 3) << "the loading thread drew while the location loaded";
  // The render of the loading frame still shows the loading screen: the
  // bar's warm orange, full, under the scene's fader (which the loading
  // thread had cleared for at least a quarter of a second).
  const int r = static_cast<int>(gPlay.barPixel >> 16 & 0xFF),
            g = static_cast<int>(gPlay.barPixel >> 8 & 0xFF), b = static_cast<int>(gPlay.barPixel & 0xFF);
  EXPECT_GT(r, 2 * b + 10) << std::hex << gPlay.barPixel;
  EXPECT_GT(r, g) << std::hex << gPlay.barPixel;
  EXPECT_GT(r, static_cast<int>(gPlay.backPixel >> 16 & 0xFF) + 20) << std::hex << gPlay.backPixel;
  EXPECT_EQ(GetSceneManager().GetCurrentType(), SCENE_PLAY);
  EXPECT_EQ(GetGuiManager().GetCurrentPageIndex(), 2);
  EXPECT_TRUE(LoadingFinished);
  EXPECT_TRUE(gPlay.okPressed);
  EXPECT_LT(gPlay.frames, gPlay.lastFrame) << "OK on the exit dialog ended the game";
  AppShutdown();
  EXPECT_EQ(LoadingThread, nullptr);
  const std::string log = EngineLog();
  EXPECT_FALSE(Contains(log, "Can't")) << log;
  EXPECT_FALSE(Contains(log, "Scenes:")) << log;
  EXPECT_FALSE(Contains(log, "Play:")) << log;
}

// The game's own controller: the demo's first location loaded behind the
// loading screen, the map closed with OK, the play page faded in from black
// with the two object counters drawn on its right panel; the pause menu leads to the exit
// dialog, which ends the game, and leaving stores the counts in the profile.
TEST_F(ShellRun, PlayLoadsTheDemoLocationAndItsCountersAndItsPauseMenuLeadsOut) {
  fs::remove_all("branding");
  fs::create_directories("branding");
  ASSERT_EQ(AppInit("novfs"), 0);
  FirstRunMoviePlayed = true;
  gPlay = PlayWatch{};
  gPlay.clock = &clock;
  gPlay.lastFrame = 120;
  gPlay.exitAfter = 40;  // 2 s of 50 ms frames: the fade into play is over
  gPlay.viaPauseMenu = true;
  ENG* eng = Shell().engine;
  ASSERT_NE(eng, nullptr);
  eng->System_SetStateFunc(FUNC_FRAME, PlayFrame);
  eng->System_SetStateFunc(FUNC_RENDER, PlayRender);
  AppRun();
  EXPECT_FALSE(Shell().runFailed);
  ASSERT_GT(gPlay.loadFrame, 0);
  EXPECT_EQ(gPlay.location, "Demo");
  EXPECT_EQ(gPlay.counters, 2u);
  EXPECT_EQ(gPlay.loadingFill, 100.0f) << "the load ends with the bar full";
  // The play page: its blue menu button (the search list keeps away while
  // the opening conversation plays) and the lit background, not black, and
  // the counters' light text.
  const auto channel = [](uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); };
  EXPECT_GT(channel(gPlay.panelPixel, 0), 60) << std::hex << gPlay.panelPixel;
  EXPECT_GT(channel(gPlay.panelPixel, 0), channel(gPlay.panelPixel, 16)) << std::hex << gPlay.panelPixel;
  EXPECT_GT(Brightness(gPlay.playPixel), 60) << std::hex << gPlay.playPixel;
  EXPECT_GT(gPlay.counterBrightness, Brightness(gPlay.panelPixel) + 60) << "the counters are drawn";
  EXPECT_TRUE(gPlay.okPressed) << "the pause menu's Exit opened the exit dialog";
  EXPECT_LT(gPlay.frames, gPlay.lastFrame) << "OK on the exit dialog ended the game";
  AppShutdown();
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->progress.lastObjectName, "0|0|") << "the counts are stored on leaving";
  EXPECT_FALSE(Contains(EngineLog(), "Play:")) << EngineLog();
}

// The second copy ends before it knows the per-user folder, where the
// running copy's logs are: it says what it logged on stderr.
TEST_F(ShellRun, ASecondCopyEndsAtOnce) {
  plat::InstanceLock running;
  ASSERT_TRUE(running.Acquire(InstanceLockPath(L"Hidden Object Adventure – Demo")));
  fs::create_directories(DemoUserFolder());
  test::WriteWholeFile(DemoUserFolder() + kEngineLogFile, "the running copy's lines\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GameMain("novfs log_adv"), -1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Contains(said, "Start-up: the game is running already")) << said;
  EXPECT_TRUE(Contains(said, "AppInit: a second copy ends")) << said;
  EXPECT_EQ(test::ReadWholeFile(DemoUserFolder() + kEngineLogFile), "the running copy's lines\n");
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

// A data tree the player cannot write, as an installed game's is: the game
// starts and reaches its menu; both logs are in the per-user folder and
// begin with what was logged before that folder was known (here, a lock file
// that cannot be made); the tree gains no file.
TEST_F(ShellRun, OnAReadOnlyDataTreeTheLogsGoToThePerUserFolder) {
  fs::remove_all("branding");  // no logos: the menu comes at once
  test::WriteWholeFile(work + "not_a_folder", "");
  setenv("XDG_RUNTIME_DIR", (work + "not_a_folder").c_str(), 1);
  const auto treeFiles = [&] {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(work + "demo"))
      files.push_back(fs::relative(entry.path(), work + "demo").string());
    std::sort(files.begin(), files.end());
    return files;
  };
  const std::vector<std::string> before = treeFiles();
  const auto setWritable = [&](bool writable) {
    for (const std::string& path : before)
      fs::permissions(work + "demo/" + path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      writable ? fs::perm_options::add : fs::perm_options::remove);
    fs::permissions(work + "demo", fs::perms::owner_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
  };
  setWritable(false);
  ASSERT_EQ(AppInit("novfs log_adv"), 0);
  gWatch = Watch{};
  gWatch.clock = &clock;
  gWatch.lastFrame = 120;
  Shell().engine->System_SetStateFunc(FUNC_FRAME, WatchedFrame);
  Shell().engine->System_SetStateFunc(FUNC_RENDER, WatchedRender);
  AppRun();
  AppShutdown();
  setWritable(true);
  EXPECT_EQ(EngineTestAccess::ReferenceCount(), 0) << "every engine reference was given back";
  EXPECT_FALSE(Shell().runFailed);
  EXPECT_GT(gWatch.menuFrame, 0) << "the menu was reached";
  std::vector<std::string> added;
  const std::vector<std::string> after = treeFiles();
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
  EXPECT_EQ(added, std::vector<std::string>{}) << "files the game wrote into its data tree";

  const std::vector<std::string> log = Lines(test::ReadWholeFile(DemoUserFolder() + kEngineLogFile));
  const auto started = std::find(log.begin(), log.end(), "ENG Started..");
  ASSERT_NE(started, log.end()) << "no engine log in " << DemoUserFolder();
  EXPECT_TRUE(std::any_of(log.begin(), started, [](const std::string& line) {
    return Contains(line, "Start-up: the lock file ") && Contains(line, "can't be made");
  })) << "the line logged before the folder was known";
  EXPECT_EQ(log.back(), "The End.");
  const std::vector<std::string> steps = StartupSteps(DemoUserFolder() + kStartupLogFile);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), "AppInit: switches read");
  EXPECT_EQ(steps.back(), "AppShutdown: done");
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
    for (const char* name : {kEngineLogFile, kStartupLogFile})
      if (const std::string file = UserFile(name); !file.empty()) fs::remove(file);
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
    const std::string logs = EngineLog() + test::ReadWholeFile(UserFile(kStartupLogFile));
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
