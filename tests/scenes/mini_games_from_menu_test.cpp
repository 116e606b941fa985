// The menu's mini-games window reached the player's way: "Mini-games" opens
// the groups the demo has with their captions, and the first group's button
// starts the mini-games mode at that group's first room, drawn over its
// background.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/mini_games_dialog.h"
#include "gui/text.h"
#include "play/mini_games_session.h"
#include "scenes/base_game_scene.h"
#include "scenes/mini_games_mode.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace mini_games_menu {

using test::IsShown;

std::wstring TextOf(CBaseGui* control) {
  auto* text = dynamic_cast<CText*>(control);
  return text ? text->GetTextW() : L"(no text)";
}

class MiniGamesFromMenu : public test::ScreenReadingTest {};

TEST_F(MiniGamesFromMenu, TheWindowOpensGroupsOneAndTwoAndG1StartsTheModeAtItsFirstRoom) {
  struct {
    int step = 0;
    int since = 0;
    std::wstring caption1, caption2, caption3;
    bool g1 = false, g2 = false, g3 = true;
    std::string room;
    int group = 0;
    std::wstring levelLabel;
    int modeFrames = 0;
    int backBrightest = -1;
  } s;
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.afterFrame = [&] {
    if (test::ScreenReadPending()) return;
    CSceneManager& scenes = GetSceneManager();
    if (scenes.GetCurrentType() == SCENE_MINI_GAMES) {
      auto* scene = dynamic_cast<CBaseGameScene*>(scenes.GetCurrentScene());
      auto* session = scene ? dynamic_cast<CSceneMiniGamesSession*>(&scene->Session()) : nullptr;
      if (!session || !session->Session().GetCurrentLevel()) return;
      s.room = session->Session().GetCurrentLevel()->name;
      s.group = MiniGamesGroupIndex;
      s.levelLabel = TextOf(GetGuiManager().FindControl(0, "level"));
      // The room's wall, left of the help panel and clear of the buttons.
      if (++s.modeFrames == 40)
        test::gScreenRead = [&s] { s.backBrightest = test::BrightestIn(40, 120, 200, 120); };
      if (s.modeFrames > 40) test::gRun.done = true;
      return;
    }
    auto* menu = dynamic_cast<CAuthorizeScene*>(scenes.GetCurrentScene());
    if (test::AnswerNameOnce()) return;
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
    test::gRun.playPressed = test::gRun.playClicked = true;  // the menu stays
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    auto* window = dynamic_cast<CMiniGameDialog*>(GetGuiManager().FindControl(1, "mini_games_dialog"));
    if (!window) {
      test::gRun.done = true;
      return;
    }
    ++s.since;
    switch (s.step) {
      case 0:
        if (s.since < 30) return;
        test::ClickControl(GetGuiManager().FindControl(1, "MGames"), "Mini-games", 0);
        s.step = 1;
        s.since = 0;
        return;
      case 1:
        if (!IsShown(window) || s.since < 30) return;
        s.caption1 = TextOf(window->FindChild("GT1"));
        s.caption2 = TextOf(window->FindChild("GT2"));
        s.caption3 = TextOf(window->FindChild("GT3"));
        s.g1 = window->FindChild("G1")->IsEnabled();
        s.g2 = window->FindChild("G2")->IsEnabled();
        s.g3 = window->FindChild("G3")->IsEnabled();
        test::ClickControl(window->FindChild("G1"), "G1", 0);
        s.step = 2;
        return;
    }
  };
  Play("novfs", 1200, test::ReadingRender);
  EXPECT_EQ(s.caption1, L"Room of the apple (1/2)") << "step " << s.step << ": " << test::gRun.log;
  EXPECT_EQ(s.caption2, L"Room of the candle (1/1)");
  EXPECT_EQ(s.caption3, L"");
  EXPECT_TRUE(s.g1);
  EXPECT_TRUE(s.g2);
  EXPECT_FALSE(s.g3);
  EXPECT_EQ(s.room, "MiniRoom1") << test::gRun.log;
  EXPECT_EQ(s.group, 1);
  EXPECT_EQ(s.levelLabel, L"Room of the apple");
  EXPECT_GT(s.backBrightest, 0x10) << "the room's background drawn (under the help panel's darkening)";
}

}  // namespace mini_games_menu
