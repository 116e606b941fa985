// The bonus menu reached the player's way: the menu's Extras shows the first
// wallpaper, the next arrow the second locked (on the screen: the locked
// picture), the first is saved into the pictures folder, a track plays with
// its bar and stops; the room's frame unlocks the second wallpaper, which the
// menu's next arrow then shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/extra_dialog.h"
#include "dialogs/extras_manager.h"
#include "gui/status_check.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "services/sound_manager.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "tests/support/colours.h"

namespace extras_menu {

bool IsShownDialog(const CXDialog* dialog) { return dialog && dialog->IsVisible() && dialog->IsEnabled(); }

CExtraDialog* Extras() { return dynamic_cast<CExtraDialog*>(GetGuiManager().FindControl(1, CExtraDialog::kName)); }

std::wstring CountText(CExtraDialog* dialog) {
  auto* count = dynamic_cast<CText*>(dialog->FindChild("text_count"));
  return count && count->IsVisible() ? count->GetTextW() : L"(hidden)";
}

// A click on a button of a music panel, which the dialog places itself.
void ClickPanelButton(CBaseGui* panel, const char* name, const std::string& what) {
  CBaseGui* button = panel->FindChild(name);
  test::Click(static_cast<int>(panel->x + button->x) + button->size.width / 2,
        static_cast<int>(panel->y + button->y) + button->size.height / 2, what, 10);
}

// A quick click: the pointer's move, the press and the release all come in
// one frame, as a fast player's click can.
void QuickPanelClick(CBaseGui* panel, const char* name) {
  CBaseGui* button = panel->FindChild(name);
  const int x = static_cast<int>(panel->x + button->x) + button->size.width / 2;
  const int y = static_cast<int>(panel->y + button->y) + button->size.height / 2;
  test::PushMouseMotion(x, y);
  test::PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
  test::PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
  test::gRun.log += std::to_string(test::gRun.frames) + " quick " + name + "; ";
}

class ExtrasInMenu : public test::ScreenReadingTest {
 protected:
  void SetUp() override {
    test::ScreenReadingTest::SetUp();
    for (const auto& [name, folder] : {std::pair{"XDG_DOCUMENTS_DIR", "docs"}, std::pair{"XDG_PICTURES_DIR", "pics"}}) {
      const char* value = std::getenv(name);
      savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      setenv(name, (work + folder).c_str(), 1);
      std::filesystem::create_directories(work + folder);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : savedEnv_)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    test::ScreenReadingTest::TearDown();
  }
  // The first start's name answered, then the menu kept: Play is never
  // pressed by the lead-in.
  bool InMenu() {
    if (test::AnswerNameOnce()) return false;
    auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return false;
    test::gRun.playPressed = test::gRun.playClicked = true;
    return test::gRun.clickFrame == -1 && test::gRun.frames >= test::gRun.waitUntil;
  }

  // The pixel at the middle of the bonus menu's picture, and one near its
  // top-left corner.
  static void ReadPicture(CExtraDialog* dialog, uint32_t* middle, uint32_t* corner) {
    CBaseGui* image = dialog->FindChild("image");
    const engVector at = image->GetScreenPosition(true);
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    *middle = EngineTestAccess::BackBufferPixel(GetEngine(), x + image->size.width / 2, y + image->size.height / 2);
    *corner = EngineTestAccess::BackBufferPixel(GetEngine(), x + 40, y + 40);
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> savedEnv_;
};

TEST_F(ExtrasInMenu, TheWallpapersPageToALockedOneThePictureIsSavedAndATrackPlaysAndStops) {
  struct {
    int step = 0, since = 0;
    std::wstring count, lockedCount;
    std::string state;
    bool arrowsOn = false, setUsable = false, setOnLocked = true, savedPicture = false;
    uint32_t firstMiddle = 0, lockedMiddle = 0, lockedCorner = 0;
    int channel = -1;
    bool stopShown = false;
    float progress = 0.0f;
    bool stopped = false, playBack = false, savedFolder = false;
  } s;
  test::gRun.drawNow = test::ScreenReadPending;
  test::gRun.afterFrame = [&] {
    if (!InMenu() || test::ScreenReadPending()) return;
    CExtraDialog* dialog = Extras();
    if (!dialog) {
      test::gRun.done = true;
      return;
    }
    ++s.since;
    switch (s.step) {
      case 0:
        if (s.since < 20) return;
        test::ClickControl(GetGuiManager().FindControl(1, "Extra"), "Extras", 0);
        s.step = 1;
        return;
      case 1:
        if (!IsShownDialog(dialog) || s.since < 60) return;
        s.count = CountText(dialog);
        s.state = std::to_string(ExtrasManager().IsLoaded()) + " loaded, " +
                  std::to_string(ExtrasManager().Current().size()) + " groups, tab " + std::to_string(dialog->GetTab());
        s.arrowsOn = dialog->FindChild("btn_left")->IsEnabled() && dialog->FindChild("btn_right")->IsEnabled();
        s.setUsable = dialog->FindChild("btn_set")->IsEnabled();
        test::gScreenRead = [&s, dialog] {
          uint32_t corner = 0;
          ReadPicture(dialog, &s.firstMiddle, &corner);
        };
        test::ClickControl(dialog->FindChild("btn_right"), "next", 10);
        s.step = 10;
        return;
      case 10:  // the second wallpaper, locked: the locked picture
        s.lockedCount = CountText(dialog);
        s.setOnLocked = dialog->FindChild("btn_set")->IsEnabled();
        test::gScreenRead = [&s, dialog] { ReadPicture(dialog, &s.lockedMiddle, &s.lockedCorner); };
        test::ClickControl(dialog->FindChild("btn_left"), "previous", 10);
        s.step = 11;
        return;
      case 11:
        test::ClickControl(dialog->FindChild("btn_set"), "Save", 20);
        s.step = 12;
        return;
      case 12: {
        CBaseGui* confirm = dialog->FindChild("set_wallpaper_confirm_dialog");
        if (!confirm || !confirm->IsVisible()) return;
        test::ClickControl(confirm->FindChild("button_ok"), "save it", 20);
        s.step = 13;
        return;
      }
      case 13:
        s.savedPicture = std::filesystem::exists(work + "pics/demo_adventure/wallpaper_1.png");
        test::ClickControl(dialog->FindChild("btn_music"), "Music tab", 10);
        s.step = 2;
        return;
      case 2:
        if (dialog->MusicPanels().size() != 2) return;
        // Play, where Stop appears: the same click does not stop it again.
        QuickPanelClick(dialog->FindMusicPanel(0), "ButtonPlay");
        s.step = 3;
        s.since = 0;
        return;
      case 3: {
        CBaseGui* panel = dialog->FindMusicPanel(0);
        s.channel = dialog->GetMusicChannel();
        if (s.channel == -1) {
          if (s.since > 100) test::gRun.done = true;
          return;
        }
        s.stopShown = panel->FindChild("ButtonStop")->IsVisible();
        auto* bar = dynamic_cast<CStatusCheck*>(panel->FindChild("music_progress_status_check"));
        s.progress = bar ? bar->GetPercent() : 0.0f;
        if (s.progress <= 0.0f && s.since < 400) return;
        ClickPanelButton(panel, "ButtonStop", "stop track 1");
        s.step = 4;
        return;
      }
      case 4: {
        CBaseGui* panel = dialog->FindMusicPanel(0);
        s.stopped = dialog->GetMusicChannel() == -1;
        s.playBack = panel->FindChild("ButtonPlay")->IsVisible() && !panel->FindChild("ButtonStop")->IsVisible();
        ClickPanelButton(panel, "ButtonSave", "save track 1");
        s.step = 5;
        return;
      }
      case 5:
        s.savedFolder = std::filesystem::exists(work + "docs/demo_adventure/morning_tune.ogg");
        test::gRun.done = true;
        return;
    }
  };
  Play("novfs", 2500, test::ReadingRender);
  EXPECT_EQ(s.count, L"1 / 3") << s.state << "; step " << s.step << ": " << test::gRun.log;
  EXPECT_TRUE(s.arrowsOn) << "the arrows reach the locked wallpapers";
  EXPECT_TRUE(s.setUsable);
  EXPECT_EQ(s.lockedCount, L"2 / 3");
  EXPECT_FALSE(s.setOnLocked) << "a locked wallpaper is not saved";
  EXPECT_TRUE(test::RgbNear(s.lockedMiddle, 0xE2CC8E, 40)) << "the padlock of the locked picture";
  EXPECT_LT(test::BrightestChannel(s.lockedCorner), 0x50);
  EXPECT_FALSE(test::RgbNear(s.firstMiddle, 0xE2CC8E, 40)) << "the first wallpaper is itself";
  EXPECT_TRUE(s.savedPicture) << "the wallpaper goes to the game's folder of the pictures; " << test::gRun.log;
  EXPECT_GT(s.channel, 0) << test::gRun.log;
  EXPECT_TRUE(s.stopShown);
  EXPECT_GT(s.progress, 0.0f) << "the bar follows the track";
  EXPECT_TRUE(s.stopped);
  EXPECT_TRUE(s.playBack);
  EXPECT_TRUE(s.savedFolder) << "the track goes to the game's folder of the documents";
}

TEST_F(ExtrasInMenu, TheRoomsFrameUnlocksTheSecondWallpaper) {
  struct {
    int step = 0, waits = 0;
    bool unlocked = false, saved = false, left = false;
    std::wstring first, next;
    std::string state;
  } s;
  test::gRun.steps = [&]() -> bool {
    switch (s.step) {
      case 0: {
        int x = 0, y = 0;
        if (!test::ObjectPoint(CurrentGame, "frame", &x, &y)) return ++s.waits > 200;
        test::Click(x, y, "frame", 20);
        s.step = 1;
        return false;
      }
      case 1: {
        const TExtraGroup* walls = ExtrasManager().FindGroup(ET_WALLPAPERS);
        s.unlocked = walls && walls->items.size() == 3 && walls->items[1].enabled && !walls->items[2].enabled;
        CProfile* player = GetProfileManager().GetCurrentProfile();
        s.saved = player && !player->progress.extrasGroupDocuments.empty() &&
                  player->progress.extrasGroupDocuments[0] == ExtrasManager().PrintGroup(*walls);
        CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
        if (!hud || !test::ClickControl(hud->FindChild("ButtonMenu"), "menu", 20)) return true;
        s.step = 2;
        return false;
      }
      case 2: {
        auto* menu = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(2, "menu_dialog"));
        if (!menu || !menu->IsEnabled()) return ++s.waits > 400;
        if (!test::ClickControl(menu->FindChild("button_menu"), "main menu", 0)) return true;
        s.left = true;
        s.step = 3;
        return false;
      }
      default:
        return false;
    }
  };
  test::gRun.afterFrame = [&] {
    if (!s.left || GetSceneManager().GetCurrentType() != SCENE_MAIN_MENU) return;
    test::gRun.inRoom = true;  // the lead-in stays done
    if (!InMenu()) return;
    CExtraDialog* dialog = Extras();
    if (!dialog) {
      test::gRun.done = true;
      return;
    }
    if (s.step == 3) {
      s.state = std::to_string(ExtrasManager().IsLoaded()) + " loaded, " + std::to_string(ExtrasManager().Current().size()) + " groups";
      test::ClickControl(GetGuiManager().FindControl(1, "Extra"), "Extras", 60);
      s.step = 4;
    } else if (s.step == 4 && IsShownDialog(dialog)) {
      s.first = CountText(dialog);
      test::ClickControl(dialog->FindChild("btn_right"), "next", 10);
      s.step = 5;
    } else if (s.step == 5) {
      s.next = CountText(dialog);
      test::gRun.done = true;
    }
  };
  Play("novfs", 4000);
  ASSERT_TRUE(test::gRun.inRoom) << test::gRun.log;
  EXPECT_TRUE(s.unlocked) << "step " << s.step << ": " << test::gRun.log;
  EXPECT_TRUE(s.saved) << "the player's documents follow the unlock";
  EXPECT_EQ(s.first, L"1 / 3") << s.state << "; " << test::gRun.log;
  EXPECT_EQ(s.next, L"2 / 3");
}

}  // namespace extras_menu
