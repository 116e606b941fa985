// The main menu on the demo's page with the real profile manager: a first
// start offers the new player's name through the menu's dialog calls, and
// the menu's buttons open the players, records and settings dialogs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/keys.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/edit_field.h"
#include "profiles/profile.h"
#include "profiles/profile_dialogs.h"
#include "scenes/authorize_scene.h"
#include "scenes/menu_dialog_hooks.h"
#include "scenes/scene_manager.h"
#include "scenes/shell_profiles.h"
#include "schema/game_params.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// Runs the main menu against the real profile dialogs on the demo's data, with a data home of its
// own. SetUp points the global game params, resources and profile service at that setup before the
// test loads the scene, and TearDown undoes it in a set order, since those globals outlive the
// fixture. The test moves things on by firing GUI events or characters and calling Run, and reads
// the outcome through IsOpen.
class MenuProfileDialogs : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    const std::string root = dataHome_.emplace("menu_profile_dialogs_" + test::CurrentTestFileStem()).Root();
    logPath_ = root + "engine.log";
    // GetGameParams() hands out the shared object, so a copy is kept here before the fields are
    // overwritten, and TearDown assigns it back whole.
    params_ = GetGameParams();
    GetGameParams().publisher = "";
    GetGameParams().company = "";
    GetGameParams().game_tech_name = "demo";
    GetGameParams().default_player_name = "Player";
    FirstRunMoviePlayed = true;
    test::FileServer::Get().ServeDemoFolder(true);
    test::FileServer::Install(eng);
    test::FileServer::InstallVfs();
    resources_ = std::make_unique<CEngResourceManager>("Data/main.res");
    gResources = resources_.get();
    InstallProfileDialogs();
    GetSceneManager().ReleaseScene();
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    // A log of its own: the shared GUI log folder is emptied by other suites.
    eng->System_SetStateString(STRING_LOG_FILE, logPath_.c_str());
    SetProfileService(&ShellProfileManager());
    ShellProfileManager().Init();
  }
  void TearDown() override {
    scene.Release();
    ResetGui();
    gScreenBackground.Forget();  // the menu's background goes with the main resources
    // gResources is a plain pointer to the object that resources_ owns, so it is cleared first and
    // does not point at a destroyed manager.
    gResources = nullptr;
    resources_.reset();
    SetProfileDialogHooks(nullptr);
    GetSceneManager().ChangeScene(SCENE_NONE, true);
    GetProfileManager().Clear();
    GetGameParams() = params_;
    SceneTest::TearDown();
    dataHome_.reset();
  }
  std::string Log() const { return test::ReadWholeFile(logPath_); }
  static CBaseGui* Control(const char* name) { return GetGuiManager().FindControl(1, name); }
  // A control that is not found reads as closed, the same as one that is hidden or disabled.
  static bool IsOpen(const char* name) {
    const CBaseGui* c = Control(name);
    return c && c->IsEnabled() && c->IsVisible();
  }
  // Each pass advances the GUI and then the scene by 0.1, so Run(10) moves both on by about 1.0.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i)
      Frame(100, [&] {
        GetGuiManager().Update(0.1f);
        scene.Update(0.1f);
      });
  }

  CAuthorizeScene scene;

 private:
  std::optional<test::ScopedDataHome> dataHome_;
  std::string logPath_;
  TGameParams params_;
  std::unique_ptr<CEngResourceManager> resources_;
};

TEST_F(MenuProfileDialogs, AFirstStartAsksTheNameAndTheButtonsOpenTheDialogs) {
  ASSERT_TRUE(FirstStartFlag);
  ASSERT_TRUE(scene.Load("none.res")) << Log();
  ASSERT_TRUE(IsOpen("new_profile_dialog")) << Log();
  auto* named = dynamic_cast<CNewProfileDialog*>(Control("new_profile_dialog"));
  ASSERT_NE(named, nullptr) << "made by its class";
  CEditField* field = named->GetNameEdit();
  EXPECT_EQ(field->GetText(), L"player") << "the menu's call reached the dialog";
  EXPECT_FALSE(field->UsesMainFont());
  // One typed character takes the place of the offered text: the name checked below is "A", not
  // "playerA".
  field->OnChar('A');
  field->OnChar(ENGK_ENTER);
  Run(10);
  EXPECT_FALSE(IsOpen("new_profile_dialog"));
  ASSERT_NE(GetProfileManager().GetCurrentProfile(), nullptr);
  EXPECT_EQ(GetProfileManager().GetCurrentProfile()->name, L"A");

  struct Case {
    const char* button;
    const char* dialog;
  };
  for (const Case& c : {Case{"ch_profile", "profile_dialog"}, Case{"Rating", "records"},
                        Case{"Settings", "setting_dialog"}}) {
    SCOPED_TRACE(c.button);
    // The click goes straight to the dispatcher with the button as its control, so no mouse
    // position is involved, and the dialog has to be open before another frame runs.
    gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_CONTROL, GUI_CLICK, Control(c.button)});
    EXPECT_TRUE(IsOpen(c.dialog));
    Run(10);
    dynamic_cast<CXDialog*>(Control(c.dialog))->Close(0);
    Run(10);
    EXPECT_FALSE(IsOpen(c.dialog));
  }
}

}  // namespace
