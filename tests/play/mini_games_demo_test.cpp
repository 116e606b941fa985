// The mini-games mode on the demo's own files: the group chosen as the
// mini-games dialog chooses it, its first room comes up with its help, time,
// score, caption and background.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/helpers/number_format.h"
#include "engine/helpers/scene_draw_list.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "play/game_controller.h"
#include "play/level_list.h"
#include "play/mini_games_session.h"
#include "profiles/profile.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/test_paths.h"
#include "world/world_registry.h"

namespace {

class MiniGamesDemo : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    test::FileServer::InstallVfs();
  }
  void TearDown() override {
    session.reset();
    if (eng) GetGuiManager().InstallPage(0, std::make_unique<CInterface>());
    GameContext().Reset();
    test::FileServer::UninstallVfs();
    MediaEngineTest::TearDown();
  }
  std::wstring TextOf(CBaseGui* control) {
    auto* text = dynamic_cast<CText*>(control);
    return text ? text->GetTextW() : L"(no text control)";
  }

  test::ScopedDataHome home{"mini_games_demo"};
  std::unique_ptr<CMiniGamesSession> session;
};

TEST_F(MiniGamesDemo, TheChosenGroupsFirstRoomShowsItsHelpTimeAndScore) {
  ASSERT_TRUE(gLevelList.Load("Data/Scripts/Game/Maps.xml"));
  std::vector<const TMiniGameLevel*> rooms;
  MiniGameLevelList.CollectGrouped(&rooms);
  ASSERT_EQ(rooms.size(), 3u);
  EXPECT_EQ(MiniGameLevelList.FindNext(rooms[0], 1), rooms[1]);
  // The story still begins with the first location.
  EXPECT_EQ(gLevelList.GetFirstLevel()->name, "Demo");

  GetGuiManager().InstallPage(0, std::make_unique<CInterface>());
  GetGuiManager().SwitchPage(0);
  ASSERT_TRUE(LoadGuiPage(0, "Data/Gui/Base/MainIntarface.xml")) << Log();
  CProfileManager& profiles = GetProfileManager();
  ASSERT_TRUE(profiles.CreateProfile(L"Player", "rank"));
  profiles.SelectProfile(L"Player");

  // The mini-games dialog: group 1, beginning with its first room.
  MiniGamesGroupIndex = 1;
  MiniGamesLevel = MiniGameLevelList.IndexOf(rooms[0], false);
  session = std::make_unique<CMiniGamesSession>();
  session->BindButtons();
  session->Load();
  Frame(16, [&] {
    session->Update(0.016f);
    session->Render();
  });
  ASSERT_EQ(session->GetCurrentLevel(), rooms[0]);

  CGuiManager& gui = GetGuiManager();
  CBaseGui* help = gui.FindControl(0, "help_dialog");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->IsEnabled());
  EXPECT_EQ(TextOf(help->FindChild("rich_text")), L"Find the apple before the time runs out.");
  EXPECT_EQ(TextOf(help->FindChild("rich_text_level")), L"Room of the apple");
  EXPECT_EQ(TextOf(gui.FindControl(0, "level")), L"Room of the apple");
  EXPECT_NE(TextOf(gui.FindControl(0, "left_time")).find(FormatClock(90)), std::wstring::npos);
  EXPECT_NE(TextOf(gui.FindControl(0, "score")).find(L"0"), std::wstring::npos);
  EXPECT_TRUE(gui.FindControl(0, "ButtonGo")->IsVisible());
  EXPECT_FALSE(gui.FindControl(0, "ButtonStop")->IsVisible());
  EXPECT_FALSE(gui.FindControl(0, "ButtonStop_label")->IsVisible());
  // The room's pictures came with its resources.
  ASSERT_NE(session->LevelResources(rooms[0]), nullptr);
  EXPECT_EQ(gScreenBackground.GetBackSprite(), session->LevelResources(rooms[0])->GetSprite("spt_mini_back"));
  EXPECT_NE(help->FindChild("BackHelp")->GetCurrentSprite(), nullptr);
}

}  // namespace
