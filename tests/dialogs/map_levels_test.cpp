// The level hub built in code on page 2 with the demo's hub file: the task
// sets of the profile, the hub file's reader, the looks of the games (the
// current one, the locked ones, the one without a locked look, the played
// ones), the mouse over them, the arrows, the choice of another game and a
// hub file missing or broken.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <set>
#include <string>

#include "dialogs/map_levels.h"
#include "engine/core/keys.h"
#include "media/particle_effects.h"
#include "profiles/profile.h"
#include "schema/location_records.h"
#include "services/play_hooks.h"
#include "tests/dialogs/play_page_fixture.h"
#include "tests/support/served_files.h"
#include "world/base_game.h"
#include "world/dialog_services.h"

namespace {

class HubTest : public dialogtest::PlayPageWithPlayerTest {
 protected:
  // The demo's hub, with the effects its locked looks name.
  CMapLevels* MakeHub() {
    EXPECT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
    auto* hub = Add<CMapLevels>(Page(2), "map_levels_dialog", 100, 100, 600, 420, GUI_TYPE_DIALOG);
    hub->SetVisible(false);
    hub->SetEnabled(false);
    CInterface* children = Children(hub, Page(2));
    Add<CBaseGui>(children, "button_ok");
    EXPECT_TRUE(hub->Init());
    return hub;
  }
  // The mouse at a game-space point, the button held or not, for one frame.
  void MouseFrame(CMapLevels* hub, int x, int y, bool held) {
    fake.os.QueueMouse(plat::OsEventType::MouseMove, x, y);
    if (held) fake.os.heldKeys.insert(ENGK_LEFT_MOUSE_BUTTON);
    Frame(50, [&] { hub->Update(0.05f); });
    fake.os.heldKeys.clear();
  }
  const TMapLevelControl& Control(CMapLevels* hub, int level, size_t index) { return (*hub->Level(level))[index]; }
  // The game of the given number is the current one; the fixture keeps it
  // and its description past the case's hub.
  CBaseGame& PlayGame(int number) {
    gameDesc_.n = number;
    game_.SetDesc(&gameDesc_);
    CurrentGame = &game_;
    return game_;
  }

 private:
  TGame gameDesc_;
  CBaseGame game_;
};

TEST_F(HubTest, TaskTextsFillTheProfilesSetsOnce) {
  auto& tasks = profile->progress.gameTasks;
  IDialogServices& services = DialogServices();
  services.AddGameTask("5|2");
  services.AddGameTask("5|2");
  EXPECT_EQ(tasks[5], (std::set<int>{2})) << "one entry for a task added twice";
  services.RemoveGameTask("5|7");
  EXPECT_EQ(tasks[5], (std::set<int>{2})) << "removing an absent task changes nothing";
  services.RemoveGameTask("9|2");
  EXPECT_EQ(tasks.count(9), 0u) << "no set is made for a removal";
  services.AddGameTask("");
  EXPECT_EQ(tasks.size(), 1u) << "an empty text does nothing";
  services.RemoveGameTask("5|2");
  EXPECT_TRUE(tasks[5].empty());

  struct Case {
    const char* text;
    int game, task;
  };
  const Case cases[] = {{"5|2", 5, 2}, {"x|y", -1, -1}, {"4", 4, -1}, {"4|", 4, -1}, {" 3|12x", 3, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int game = 0, task = 0;
    ParseGameTask(c.text, &game, &task);
    EXPECT_EQ(game, c.game);
    EXPECT_EQ(task, c.task);
  }

  GetProfileManager().Clear();
  services.AddGameTask("1|1");  // no profile: nothing, and no fault
}

TEST(HubFile, ControlsTakeTheKindBeforeThemAndSpritesPlaceThem) {
  TiXmlDocument doc;
  doc.Parse(
      "<MapLevels><resources>r.res</resources>"
      "<Level><ctrl><sprite x='1' y='2'>plain</sprite></ctrl>"
      "<ctrl><type>Game</type><game>4</game><sprite x='1' y='2'>s</sprite>"
      "<sprites x='30' y='40'><sprite>a</sprite><sprite>b</sprite></sprites>"
      "<particle x='5' y='6'>fx</particle><mini_frame x='7' y='8'>m</mini_frame></ctrl>"
      "<ctrl><game>5</game></ctrl><ctrl><type>Arrow</type><layer>1</layer></ctrl></Level>"
      "<Level/><Frame x='3' y='-4'><frame_top>t</frame_top><frame_center>c</frame_center></Frame>"
      "<Tasks><task game='1' number='2'>key</task><task game='1' number='3'></task></Tasks>"
      "<Sound><press_arrow>press</press_arrow></Sound></MapLevels>");
  TMapLevelsFile file;
  ReadMapLevelsFile(doc.RootElement(), true, &file);
  EXPECT_EQ(file.resources, "r.res");
  ASSERT_EQ(file.levels.size(), 2u);
  ASSERT_EQ(file.levels[0].size(), 4u);
  const TMapLevelControl& plain = file.levels[0][0];
  EXPECT_EQ(plain.kind, TMapLevelControl::kSprite) << "the first control without a type is a sprite";
  EXPECT_EQ(plain.game, -1);
  EXPECT_FLOAT_EQ(plain.position.y, 2.0f);
  const TMapLevelControl& game = file.levels[0][1];
  EXPECT_EQ(game.game, 4);
  EXPECT_FLOAT_EQ(game.position.x, 30.0f) << "\"sprites\" places the control over \"sprite\"";
  EXPECT_EQ(game.stateNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(game.particleName, "fx");
  EXPECT_FLOAT_EQ(game.miniFrameOffset.y, 8.0f);
  EXPECT_EQ(file.levels[0][2].kind, TMapLevelControl::kGame) << "a control without a type takes the one before";
  EXPECT_EQ(file.levels[0][3].layer, 1);
  EXPECT_TRUE(file.levels[1].empty());
  EXPECT_FLOAT_EQ(file.frameOffset.y, -4.0f);
  EXPECT_EQ(file.frameBottom, "");
  EXPECT_EQ(file.tasks[1].size(), 1u) << "a task without a text is skipped";
  EXPECT_EQ(file.tasks[1][2], "key");
  EXPECT_EQ(file.pressArrowSound, "press");

  TMapLevelsFile again;
  ReadMapLevelsFile(doc.RootElement(), false, &again);
  EXPECT_TRUE(again.tasks.empty()) << "the tasks are read only while none are stored";
}

TEST_F(HubTest, TheCurrentGameIsMarkedAndTheLockedOnesIgnoreTheMouse) {
  PlayGame(2);
  CMapLevels* hub = MakeHub();
  hub->Show();
  ASSERT_EQ(hub->GetLevelCount(), 2);
  EXPECT_EQ(hub->GetCurrentLevel(), 1) << "the page that holds the current game";
  const TMapLevelControl& current = Control(hub, 1, 0);
  EXPECT_EQ(current.state, TMapLevelControl::kCurrent);
  EXPECT_EQ(current.lockedParticleName, "menu_embers") << "a fourth name that is no sprite is a particle effect";
  EXPECT_EQ(current.stateSprites.size(), 3u);

  // Game 0 at (120, 150) and game 1 at (290, 200) on the first page, 64 x 64.
  PlayGame(5);
  hub->Close(0);
  hub->Show();
  ASSERT_EQ(hub->GetCurrentLevel(), 1) << "no page holds game 5: the page stays";
  const TMapLevelControl& locked = Control(hub, 1, 0);
  EXPECT_EQ(locked.state, TMapLevelControl::kLocked) << "not played, with a locked look";
  EXPECT_NE(locked.lockedParticle, -1);
  MouseFrame(hub, 100 + 200 + 32, 100 + 160 + 32, true);
  EXPECT_EQ(locked.state, TMapLevelControl::kLocked) << "a locked game takes no click";
  EXPECT_TRUE(hub->IsVisible());
  EXPECT_EQ(hub->GetHovered(), &locked) << "but the mouse over it opens the frame that says why";
  ASSERT_EQ(hub->FrameLines().size(), 1u);
  EXPECT_NE(hub->FrameLines()[0].find(L"Not open yet"), std::wstring::npos);

  // The arrow back (at 32, 300) turns the page.
  MouseFrame(hub, 100 + 32 + 24, 100 + 300 + 24, true);
  ASSERT_EQ(hub->GetCurrentLevel(), 0);
  const TMapLevelControl& open = Control(hub, 0, 1);
  EXPECT_EQ(open.state, TMapLevelControl::kNormal) << "no locked look: game 1 stays open";
  MouseFrame(hub, 100 + 290 + 32, 100 + 200 + 32, false);
  EXPECT_EQ(open.state, TMapLevelControl::kHover);
  EXPECT_EQ(hub->GetHovered(), &open);
  MouseFrame(hub, 10, 10, false);
  EXPECT_EQ(open.state, TMapLevelControl::kNormal);
}

TEST_F(HubTest, APressOnAnotherGameChoosesItAndOnTheCurrentOneNothing) {
  CBaseGame& game = PlayGame(0);
  profile->progress.gameTasks[0] = {1};
  CMapLevels* hub = MakeHub();
  hub->Show();
  ASSERT_EQ(hub->GetCurrentLevel(), 0);
  const TMapLevelControl& current = Control(hub, 0, 0);
  ASSERT_EQ(current.state, TMapLevelControl::kCurrent);
  MouseFrame(hub, 100 + 120 + 32, 100 + 150 + 32, true);
  EXPECT_EQ(current.state, TMapLevelControl::kCurrent) << "the current game stays marked under the mouse";
  EXPECT_EQ(hub->GetHovered(), &current);
  EXPECT_EQ(hub->TaskLines().size(), 1u) << "the frame lists the gathered task";
  EXPECT_TRUE(hub->IsVisible()) << "the current game is not chosen";
  EXPECT_EQ(game.requestedNextGame, -1);
  EXPECT_FALSE(SwitchGameRequest);

  MouseFrame(hub, 100 + 290 + 32, 100 + 200 + 32, true);
  EXPECT_EQ(game.requestedNextGame, 1);
  EXPECT_TRUE(SwitchGameRequest);
  EXPECT_TRUE(hub->IsChosen());
  EXPECT_EQ(hub->GetResult(), 1);
  EXPECT_EQ(hub->GetLevelCount(), 0) << "closing empties the pages";

  // A plain close is no choice; the file is read again at the next Show,
  // the task texts are kept from the first read.
  const std::string kept = hub->GetTaskText(0, 1);
  EXPECT_FALSE(kept.empty());
  test::FileServer::Get().Put(CMapLevels::kFile,
                              "<MapLevels><Level/><Tasks><task game='0' number='1'>other</task></Tasks></MapLevels>");
  hub->Show();
  EXPECT_EQ(hub->GetLevelCount(), 1);
  EXPECT_EQ(hub->GetTaskText(0, 1), kept);
  hub->Close(0);
  EXPECT_FALSE(hub->IsChosen());
  EXPECT_EQ(hub->GetResult(), 1) << "any close gives 1";

  test::FileServer::Get().Put(CMapLevels::kFile, "<Other/>");
  EXPECT_FALSE(hub->LoadMapLevels(CMapLevels::kFile));
  EXPECT_EQ(hub->GetLevelCount(), 0);
}

// A game shows played once play has kept its state in the current
// sub-location's record of games (as the window keeps the painting's
// puzzle): locked before, open after, and another sub-location's record
// does not count.
TEST_F(HubTest, APlayedGameOpensByTheRecordOfGames) {
  PlayGame(0);
  CurrentSubLocation = 0;
  CMapLevels* hub = MakeHub();
  hub->Show();
  hub->ShowLevel(1);
  const TMapLevelControl& puzzle = Control(hub, 1, 0);
  EXPECT_EQ(puzzle.state, TMapLevelControl::kLocked);
  TLocationProgress& entry = profile->progress.locations[0];
  entry.gameStates[2] = "pieces";
  entry.gameStatesB[2] = "pieces";
  hub->ShowLevel(1);
  EXPECT_EQ(puzzle.state, TMapLevelControl::kNormal);
  CurrentSubLocation = 1;
  hub->ShowLevel(1);
  EXPECT_EQ(puzzle.state, TMapLevelControl::kLocked);
}

// Without its file, or with a broken one, the hub says why in the log and
// stays closed.
TEST_F(HubTest, AMissingOrBrokenHubFileKeepsTheHubClosed) {
  CMapLevels* hub = MakeHub();
  struct Case {
    const char* what;
    const char* text;  // null: the file is missing
    const char* logged;
  };
  const Case cases[] = {{"missing", nullptr, "not found"},
                        {"broken", "<MapLevels><Level>", CMapLevels::kFile},
                        {"another root", "<Other/>", "no root"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FileServer::Get().Reset();
    if (c.text) test::FileServer::Get().Put(CMapLevels::kFile, c.text);
    StartLog();
    hub->Show();
    EXPECT_FALSE(hub->IsVisible() || hub->IsEnabled());
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
  }
}

}  // namespace
