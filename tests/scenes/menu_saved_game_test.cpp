// The main menu on the real profile manager and a saved game on disk: a
// saved game makes "Play" ask first; a damaged one is set aside and a new
// game starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "profiles/profile.h"
#include "scenes/authorize_scene.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_profiles.h"
#include "schema/game_params.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// Checks what Play does when a save file is already on disk. The menu page is put together in
// code, and the data home is a temporary folder chosen through an environment variable. A test
// writes the player's save into that folder before it loads the scene, then clicks Play and looks
// at the confirm dialog, and for a damaged save also at the requested scene, the files and the
// log.
class MenuSavedGameTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    const char* old = std::getenv("XDG_DATA_HOME");
    // This flag keeps an unset variable apart from one set to an empty string, since savedData is
    // empty in both cases; TearDown uses it to choose between setenv and unsetenv.
    had = old != nullptr;
    savedData = old ? old : "";
    const std::string root = test::MakeTempFolder("menu_saved_game_" + test::CurrentTestFileStem());
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    params = GetGameParams();
    GetGameParams().publisher = "";
    GetGameParams().company = "";
    GetGameParams().game_tech_name = "demo";
    GetGameParams().default_player_name = "Player";
    FirstRunMoviePlayed = true;
    // The path repeats the tech name and the player name used in this method, so a change to
    // either has to be made here too.
    folder = root + "demo/Profiles/Player/";
    GetSceneManager().ReleaseScene();
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    StartLog();
    SetProfileService(&ShellProfileManager());
    ShellProfileManager().Init();
    GetProfileManager().KeepStandIn(L"Player");  // a player who has played
    BuildMenuPage();
  }
  void TearDown() override {
    scene.Release();
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    GetGameParams() = params;
    SceneTest::TearDown();
    if (had)
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

  void BuildMenuPage() {
    CInterface* page = Page(1);
    for (const char* name : CAuthorizeScene::kMenuButtons) Add(page, name);
    // The dialogs start hidden and disabled, so IsOpen turns true only once something has opened
    // them.
    for (const char* name : {"exit_dialog", "offer_dialog", "play_game_confirm_dialog"}) {
      CXDialog* d = Add<CXDialog>(page, name);
      d->SetVisible(false);
      d->SetEnabled(false);
    }
    CInterface* buttons = Children(Control("play_game_confirm_dialog"), page);
    for (const char* name : {"button_new_game", "button_restart_ok", "button_continue_game", "button_cancel"})
      Add(buttons, name);
  }
  static CBaseGui* Control(const char* name) { return GetGuiManager().FindControl(1, name); }
  static bool IsOpen(const char* name) {
    const CBaseGui* c = Control(name);
    return c && c->IsEnabled() && c->IsVisible();
  }
  void ClickPlay() {
    Run(10);  // the fade in
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, Control("Play")});
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i)
      Frame(100, [&] {
        scene.Update(0.1f);
        scene.RenderUpperLayer();
      });
  }
  static std::string Golden() { return test::ReadWholeFile(std::string(ENG_FIXTURES_DIR) + "/Player.save"); }

  std::string folder, savedData;
  bool had = false;
  TGameParams params;
  CAuthorizeScene scene;
};

TEST_F(MenuSavedGameTest, ASavedGameMakesPlayAskFirst) {
  ASSERT_FALSE(Golden().empty());
  test::WriteWholeFile(folder + "Player.save", Golden());
  ASSERT_TRUE(scene.Load("none.res"));
  ClickPlay();
  EXPECT_TRUE(IsOpen("play_game_confirm_dialog"));
  EXPECT_TRUE(Control("play_game_confirm_dialog")->FindChild("button_continue_game")->IsEnabled()) << "the saved location is not finished";
}

TEST_F(MenuSavedGameTest, ACutSaveIsSetAsideAndANewGameStarts) {
  const std::string golden = Golden();
  ASSERT_FALSE(golden.empty());
  // Three bytes come off the end, so a save of 100 bytes would be written as 97. The check for an
  // empty string matters here because size() is unsigned: 0 - 3 would wrap to a huge count and cut
  // nothing.
  test::WriteWholeFile(folder + "Player.save", golden.substr(0, golden.size() - 3));
  ASSERT_TRUE(scene.Load("none.res"));
  ClickPlay();
  EXPECT_FALSE(IsOpen("play_game_confirm_dialog"));
  // The confirm dialog is checked right after the click, but the request for the play scene is
  // looked for only after ten more frames.
  Run(10);
  EXPECT_EQ(GetSceneManager().GetRequestedType(), SCENE_PLAY);
  EXPECT_FALSE(fs::exists(folder + "Player.save"));
  EXPECT_TRUE(fs::is_regular_file(folder + "damaged/Player.save"));
  EXPECT_NE(Log().find("The saved game " + folder + "Player.save cannot be read: the file is cut short"),
            std::string::npos)
      << Log();
}

}  // namespace
