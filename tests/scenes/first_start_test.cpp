// A first start from the menu: the real game on a copy of the demo tree, its
// input pushed as window events. A game whose start-up makes no player (the
// "advertiser_type" 1 of its parameters) asks the name before anything is
// written: Escape leaves the question open and no profile on disk; the
// name's OK makes the profile. (The demo itself makes its first player at
// start-up under the default name, which the confirmed name replaces.)
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "tests/scenes/room_driver.h"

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
  ASSERT_EQ(AppInit("novfs"), 0);
  gRun.clock = &clock;
  gRun.lastFrame = 600;
  ENG* eng = Shell().engine;
  ASSERT_NE(eng, nullptr);
  eng->System_SetStateFunc(FUNC_FRAME, FirstStartFrame);
  AppRun();
  EXPECT_FALSE(Shell().runFailed);
  ASSERT_EQ(gFirst.step, 4) << "the question was answered; " << gRun.log;
  EXPECT_TRUE(gFirst.openAfterEscape) << "Escape does not take the question away";
  EXPECT_EQ(gFirst.filesAfterEscape, std::vector<std::string>{}) << "nothing written before the name";
  EXPECT_EQ(gFirst.currentAfterOk, "player");
  bool written = false;
  for (const std::string& file : gFirst.filesAfterOk)
    written = written || file.ends_with("player/player.prf");
  EXPECT_TRUE(written) << "the confirmed name's profile is on disk";
}

}  // namespace
