// A first start from the menu: the real game on a copy of the demo tree, its
// input pushed as window events. A game whose start-up makes no player (the
// "advertiser_type" 1 of its parameters) asks the name before anything is
// written: Escape leaves the question open and no profile on disk; the
// name's OK makes the profile. The demo itself makes its first player at
// start-up under the default name, which the confirmed name replaces: Escape
// pressed through the logos and the movie does not answer the question
// either, the name typed after it is the player's, and the question does
// not come back when the menu shows again. Without a per-user folder the
// game plays and says once that nothing is saved.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "profiles/profile.h"
#include "world/find_object.h"
#include "scenes/app_shell.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace {

namespace fs = std::filesystem;
using namespace test;

// The profile files under the per-user folder, as paths below it.
std::vector<std::string> ProfileFiles(const std::string& root) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!fs::exists(root, ec)) return files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().filename() != "engine.log")
      files.push_back(fs::relative(it->path(), root).string());
  return files;
}

struct {
  std::string root;
  int step = 0;
  bool openAfterEscape = false;
  std::vector<std::string> filesAfterEscape, filesAfterOk;
  std::string currentAfterOk;
} gFirst;

bool FirstStartFrame() {
  gRun.clock->now += kFrameMs;
  ++gRun.frames;
  const bool end = FrameFunc();
  if (gRun.clickFrame != -1) {
    StepClick();
    return end;
  }
  if (gRun.frames < gRun.waitUntil) return end;
  CSceneManager& scenes = GetSceneManager();
  if (scenes.GetCurrentType() == SCENE_SPLASH) {
    if (gRun.frames % 20 == 0) Click(kLogoX, kLogoY, "logo", 0);
    return end;
  }
  auto* name = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(1, "new_profile_dialog"));
  if (scenes.GetCurrentType() != SCENE_MAIN_MENU || !name) return end || gRun.frames >= gRun.lastFrame;
  switch (gFirst.step) {
    case 0:  // the question opens
      if (!name->IsEnabled()) break;
      Wait(30);
      gFirst.step = 1;
      break;
    case 1:
      PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
      gFirst.step = 2;
      break;
    case 2:
      PushKey(SDL_KEYUP, SDLK_ESCAPE);
      Wait(30);
      gFirst.step = 3;
      break;
    case 3:
      gFirst.openAfterEscape = name->IsEnabled() && name->IsVisible();
      gFirst.filesAfterEscape = ProfileFiles(gFirst.root);
      TakeSuggestedName();
      Click(kNameOkX, kNameOkY, "name OK", 30);
      gFirst.step = 4;
      break;
    default:
      gFirst.filesAfterOk = ProfileFiles(gFirst.root);
      if (CProfile* profile = GetProfileManager().GetCurrentProfile())
        gFirst.currentAfterOk = std::string(profile->name.begin(), profile->name.end());
      return true;
  }
  return end || gRun.frames >= gRun.lastFrame;
}

class FirstStart : public DemoCopyTest {
 protected:
  void TearDown() override {
    AppShutdown();
    gRun = RoomRun{};
    DemoCopyTest::TearDown();
  }
};

// The game from start-up, each frame run by `frame`, for up to `frames`.
void RunFrom(FakeClock& clock, bool (*frame)(), int frames) {
  ASSERT_EQ(AppInit("novfs"), 0);
  gRun.clock = &clock;
  gRun.lastFrame = frames;
  ENG* eng = Shell().engine;
  ASSERT_NE(eng, nullptr);
  eng->System_SetStateFunc(FUNC_FRAME, frame);
  AppRun();
  EXPECT_FALSE(Shell().runFailed);
}

// The copy's parameters with the start-up that makes no player.
void MakeNoPlayerAtStartUp(const std::string& work) {
  const std::string path = work + "demo/Data/Game_Param.xml";
  std::string xml = ReadWholeFile(path);
  const std::string anchor = "</delta_hint_anim>";  // the member before it
  const size_t at = xml.find(anchor);
  ASSERT_NE(at, std::string::npos);
  xml.insert(at + anchor.size(), "<advertiser_type>1</advertiser_type>");
  WriteWholeFile(path, xml);
}

TEST_F(FirstStart, WithoutAPlayerMadeAtStartUpTheProfileIsWrittenWhenTheNameIsConfirmed) {
  MakeNoPlayerAtStartUp(work);
  GetProfileManager().Clear();
  gFirst = {};
  gFirst.root = work + "share";
  RunFrom(clock, FirstStartFrame, 600);
  ASSERT_EQ(gFirst.step, 4) << "the question was answered; " << gRun.log;
  EXPECT_TRUE(gFirst.openAfterEscape) << "Escape does not take the question away";
  EXPECT_EQ(gFirst.filesAfterEscape, std::vector<std::string>{}) << "nothing written before the name";
  EXPECT_EQ(gFirst.currentAfterOk, "player");
  bool written = false;
  for (const std::string& file : gFirst.filesAfterOk)
    written = written || file.ends_with("player/player.prf");
  EXPECT_TRUE(written) << "the confirmed name's profile is on disk";
}

struct {
  int step = 0, nameFrames = 0, menuFrames = 0, waits = 0;
  bool movieSeen = false, openAfterEscapes = false, askedAgain = false;
  std::wstring standIn, welcome;
  std::vector<std::string> files;
} gNamed;

// A shown dialog of the play page's, settled, with the named button clicked.
bool ClickPlayDialogButton(const char* dialog, const char* button) {
  CXDialog* shown = SettledDialog(CGameController::kPlayPage, dialog);
  return shown && ClickControl(shown->FindChild(button), std::string(dialog) + " " + button, 20);
}

bool NamedOnceFrame() {
  gRun.clock->now += kFrameMs;
  ++gRun.frames;
  const bool end = FrameFunc() || gRun.frames >= gRun.lastFrame;
  if (gRun.clickFrame != -1) {
    StepClick();
    return end;
  }
  if (gRun.frames < gRun.waitUntil) return end;
  CSceneManager& scenes = GetSceneManager();
  CBaseGui* name = GetGuiManager().FindControl(1, "new_profile_dialog");
  const bool inMenu = scenes.GetCurrentType() == SCENE_MAIN_MENU;
  switch (gNamed.step) {
    case 0:  // Escape, again and again, over the logos, the movie and the question
      if (GetGuiManager().GetCurrentPageIndex() == 4) gNamed.movieSeen = true;
      if (gRun.frames % 16 == 0) PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
      if (gRun.frames % 16 == 1) PushKey(SDL_KEYUP, SDLK_ESCAPE);
      if (!inMenu) break;
      if (gNamed.nameFrames > 0 && !IsShown(name)) {
        gNamed.step = 3;  // an Escape took the question away
        break;
      }
      if (IsShown(name) && ++gNamed.nameFrames > 60 && gRun.frames % 16 == 4) {
        gNamed.openAfterEscapes = true;
        if (CProfile* profile = GetProfileManager().GetCurrentProfile()) gNamed.standIn = profile->name;
        gNamed.step = 1;
      }
      break;
    case 1:  // the player's name, typed over the suggested one
      PushTyped("Alice");
      Wait(5);
      gNamed.step = 2;
      break;
    case 2:
      Click(kNameOkX, kNameOkY, "name OK", 40);
      gNamed.step = 3;
      break;
    case 3:  // the menu greets the player; Play
      if (!inMenu || IsShown(name)) break;
      gNamed.welcome = TextOf(GetGuiManager().FindControl(1, "name_welcome"));
      Click(kPlayX, kPlayY, "Play", 40);
      gNamed.step = 4;
      break;
    case 4:  // the map's Menu
      if (scenes.GetCurrentType() != SCENE_PLAY || !LoadingFinished) break;
      if (ClickPlayDialogButton("global_map_dialog", "button_menu")) gNamed.step = 5;
      break;
    case 5:  // the pause menu, when the map's Menu opens it
      if (inMenu || ClickPlayDialogButton("menu_dialog", "button_menu")) gNamed.step = 6;
      break;
    default:  // the menu once more, for three seconds
      if (!inMenu) break;
      gNamed.askedAgain = gNamed.askedAgain || IsShown(name);
      if (++gNamed.menuFrames < 60) break;
      gNamed.files = ProfileFiles(gFirst.root);
      return true;
  }
  return end;
}

TEST_F(FirstStart, EscapeForTheLogosAndTheMovieLeavesTheNameToBeAskedOnceBeforePlay) {
  GetProfileManager().Clear();
  gFirst = {};
  gFirst.root = work + "share";
  gNamed = {};
  RunFrom(clock, NamedOnceFrame, 1500);
  EXPECT_TRUE(gNamed.movieSeen) << "Escape was pressed over the first start's movie";
  EXPECT_TRUE(gNamed.openAfterEscapes) << "Escape does not take the question away; " << gRun.log;
  EXPECT_EQ(gNamed.standIn, L"Player") << "the stand-in made at start-up under the default name";
  ASSERT_EQ(gNamed.menuFrames, 60) << "the menu came back after the map; step " << gNamed.step << "; "
                                   << gRun.log;
  EXPECT_EQ(gNamed.welcome, L"Alice") << "the menu greets the name typed";
  EXPECT_FALSE(gNamed.askedAgain) << "the name is asked once";
  bool alice = false, standIn = false;
  for (const std::string& file : gNamed.files) {
    alice = alice || file.ends_with("Alice.prf");
    standIn = standIn || file.find("Player") != std::string::npos;
  }
  EXPECT_TRUE(alice) << "the player's profile is on disk";
  EXPECT_FALSE(standIn) << "the stand-in is gone";
}

class NoPerUserFolder : public RoomDriverTest {
 protected:
  void SetUp() override {
    RoomDriverTest::SetUp();
    if (const char* home = std::getenv("HOME")) home_ = home;
  }
  void TearDown() override {
    if (home_)
      setenv("HOME", home_->c_str(), 1);
    else
      unsetenv("HOME");
    RoomDriverTest::TearDown();
  }

 private:
  std::optional<std::string> home_;
};

// No XDG_DATA_HOME and a home under which no folder can be made: the game
// plays (the name, the map, the room's first find), the menu says once, over
// the name question, that nothing is saved (not again when play goes back to
// it), and the log, on stderr here, says it once.
TEST_F(NoPerUserFolder, TheGamePlaysAndSaysOnceOnScreenAndInTheLogThatNothingIsSaved) {
  GetProfileManager().Clear();
  unsetenv("XDG_DATA_HOME");
  WriteWholeFile(work + "not_a_folder", "");
  setenv("HOME", (work + "not_a_folder/home").c_str(), 1);
  struct {
    int shown = 0, leave = 0, menuFrames = 0, ink = -1;
    bool wasShown = false, found = false, left = false;
    std::wstring title, reason;
  } s;
  gRun.afterFrame = [&] {
    CBaseGui* notice = GetGuiManager().FindControl(1, "no_save_folder_dialog");
    const bool shown = IsShown(notice);
    if (shown && !s.wasShown) ++s.shown;
    s.wasShown = shown;
    if (s.title.empty() && DialogSettled(notice)) {
      s.title = TextOf(notice->FindChild("title"));
      s.reason = TextOf(notice->FindChild("reason"));
      gScreenRead = [&s, notice] {
        const ScreenBox box = BoxOf(notice);
        s.ink = InkPixelsIn(box.x, box.y, box.w, box.h / 2);
      };
    }
    if (s.left && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) gRun.done = ++s.menuFrames > 60;
  };
  gRun.steps = [&]() -> bool {
    auto* room = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    if (!s.found) {
      // The tutorial's apple, found by the driver.
      s.found = room && room->foundCounts["apple"] > 0;
      return !room && gRun.frames > 2000;
    }
    if (!s.left) s.left = LeaveForMenuStep(&s.leave);
    return false;
  };
  gRun.drawNow = ScreenReadPending;
  ::testing::internal::CaptureStderr();
  Play("novfs", 3000, ReadingRender);
  AppShutdown();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s.found) << "the game plays; " << gRun.log;
  EXPECT_TRUE(s.left && s.menuFrames > 60) << "and goes back to the menu; " << gRun.log;
  EXPECT_EQ(s.shown, 1) << "the menu says it once";
  EXPECT_EQ(s.title, L"Nothing will be saved.");
  EXPECT_NE(s.reason.find(L"can't be made"), std::wstring::npos) << testing::PrintToString(s.reason);
  EXPECT_GT(s.ink, 200) << "its words are drawn";
  size_t lines = 0;
  for (size_t at = said.find("nothing is saved"); at != std::string::npos; at = said.find("nothing is saved", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << said;
  // Nor does each save say again that it has nowhere to go.
  EXPECT_EQ(said.find("has no folder"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(work + "share")) << "nothing was written";
}

}  // namespace
