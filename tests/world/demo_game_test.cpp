// A game made from the demo's game 0 the way the play controller makes it:
// its description, parameters and player block's time wired before Init; it
// reads its counts, draws the room's background and answers the HUD's
// questions on the demo's play page.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gfx/sprite.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/gui_factory.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/page_loader.h"
#include "gui/xdialog.h"
#include "schema/location_records.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "world/base_game.h"

namespace {

class DemoGame : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    SetPlayServices(&play);
    SetDialogServices(&dialogs);
    if (!eng) return;
    animtest::Resources().ServeDemoFolder(true);
    test::FileServer::InstallVfs();
    mainResources = std::make_unique<CEngResourceManager>("Data/main.res");
    gResources = mainResources.get();
    // The testers' game list is registered by the game program; a plain
    // dialog stands in for it.
    RegisterGuiClass("CShowAllGameDialog", &MakeGuiControl<CXDialog>);
    StandaloneInventory = true;
    SetSceneResourceList(new CEngResourceManager("data/Maps/Demo/location.res"),
                         [](CEngResourceManager* list) { delete list; });
  }
  void TearDown() override {
    game.reset();
    ReleaseSceneResourceList();
    if (eng) {
      GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    }
    gResources = nullptr;
    mainResources.reset();
    test::FileServer::UninstallVfs();
    GameContext().Reset();
    MediaEngineTest::TearDown();
  }

  // What the controller does with a game description before Init.
  void MakeGame(TGame* description, const TPlayerBlockDesc& block) {
    game = std::make_unique<CBaseGame>();
    game->SetDesc(description);
    game->params = description->game_params;
    game->subGames = description->subgames;
    game->isSubGame = description->sub_game;
    game->descText = description->game_desc_local;
    game->promptScope = {block.Name, 0, description->n};
    game->prompts = block.promts;
    game->timeLimit = block.game_time;
    game->levelTimeLimit = static_cast<float>(description->level_time);
  }

  test::FakePlayServices play;
  test::FakeDialogServices dialogs;
  std::unique_ptr<CEngResourceManager> mainResources;
  std::unique_ptr<CBaseGame> game;
};

TEST_F(DemoGame, GameZeroReadsItsCountsDrawsTheRoomAndKnowsTheHud) {
  if (!eng) GTEST_SKIP();
  TLocation location;
  ASSERT_TRUE(LoadLocationDocument("Demo", 0, &location).recordRead) << Log();
  ASSERT_FALSE(location.Location.empty());
  TGame* description = location.Location[0].FindGame(0);
  ASSERT_NE(description, nullptr);
  ASSERT_FALSE(location.Players_Desc_Blocks.empty());

  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(2);
  ASSERT_TRUE(LoadGuiPage(2, "Data/Gui/Hiding/main.xml")) << Log();

  MakeGame(description, location.Players_Desc_Blocks[0]);
  ASSERT_TRUE(game->Init());
  EXPECT_EQ(game->GetParam("find_count"), "4");
  EXPECT_EQ(game->GetParam("click_score"), "10");
  EXPECT_EQ(game->findCount, 4);
  EXPECT_EQ(game->GetGameNumber(), 0);
  EXPECT_TRUE(IsHiddenObjectSearch(game.get()));
  // The play page's controls.
  EXPECT_EQ(game->rightMenu, gui.FindControl(2, "right_menu"));
  ASSERT_NE(game->remainingWidget, nullptr);
  EXPECT_NE(game->listWidget, nullptr);
  game->Update(0.02f);
  EXPECT_FALSE(game->remainingWidget->IsVisible());  // only the counting searches show it

  // The room's background, whole and opaque at the picture's place.
  ASSERT_EQ(game->GetFirstBackgroundName(), "spt_demo_back");
  game->backgroundSprite = GetSceneResourceList()->GetSprite(game->GetFirstBackgroundName().c_str());
  ASSERT_NE(game->backgroundSprite, nullptr) << Log();
  const auto draws = DrawFrame([&] { game->Render(); });
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 4u);
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (const auto& v : draws[0].vertices) {
    left = std::min(left, v.x);
    top = std::min(top, v.y);
    right = std::max(right, v.x);
    bottom = std::max(bottom, v.y);
    EXPECT_EQ(v.color, 0xFFFFFFFFu);
  }
  EXPECT_EQ(left, 0.0f);
  EXPECT_EQ(top, 0.0f);
  EXPECT_EQ(right, 1024.0f);
  EXPECT_EQ(bottom, 768.0f);

  // Probes of the page's head-up display.
  const struct {
    const char* what;
    float x, y;
    bool over;
  } probes[] = {
      {"the room", 400, 300, false},
      {"the inventory bar", 500, 720, true},
      {"the palette, not made for any player yet", 60, 470, false},
      {"under the closed pause menu", 500, 380, false},
  };
  for (const auto& p : probes) EXPECT_EQ(game->IsPointOverHud(p.x, p.y), p.over) << p.what;
  auto* menu = dynamic_cast<CXDialog*>(gui.FindControl(2, "menu_dialog"));
  ASSERT_NE(menu, nullptr);
  OpenDialog(menu);
  EXPECT_TRUE(game->IsPointOverHud(500, 380)) << "on the open pause menu";
  EXPECT_FALSE(game->IsPointOverHud(400, 200)) << "the room beside it";
}

}  // namespace
