// The menu's picture books reached the player's way: Help turns its three
// pages and closes, History plays its comic page by page and hands the menu
// back through black.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/book_dialogs.h"
#include "media/black_blender.h"
#include "platform/gpu/device.h"
#include "tests/scenes/room_driver.h"

namespace book_menu {

using namespace test;

// The first help page's first disc: the dialog at (212, 150), its page at
// (40, 40), the disc at (130, 160) in the page.
constexpr int kDiscX = 212 + 40 + 130, kDiscY = 150 + 40 + 160;

struct Probe {
  bool wanted = false;
  uint32_t pixel = 0;
};
Probe gBookProbe;

bool BookRender() {
  const bool result = RenderFunc();
  if (gBookProbe.wanted && !gBookProbe.pixel) {
    std::vector<uint32_t> px;
    gpu::Device* device = EngineTestAccess::Device(GetEngine());
    if (device && device->ReadBackBuffer(kDiscX, kDiscY, 1, 1, &px)) gBookProbe.pixel = px[0];
  }
  return result;
}

bool IsOpen(const CXDialog* dialog) { return dialog && dialog->IsVisible() && dialog->IsEnabled(); }

class BookDialogsInMenu : public RoomDriverTest {
 protected:
  void TearDown() override {
    gBookProbe = Probe{};
    RoomDriverTest::TearDown();
  }
};

TEST_F(BookDialogsInMenu, HelpTurnsThreePagesAndHistoryPlaysItsComic) {
  struct {
    int step = 0;
    int since = 0;
    std::vector<int> helpPages;
    bool nextAtLast = true, helpClosed = false;
    std::vector<int> comicPages;
    int comicFrames = 0;
    bool comicClosed = false;
    float menuFadeAfter = -1.0f;
  } s;
  gRun.afterFrame = [&] {
    auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
    if (AnswerNameOnce()) return;
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
    gRun.playPressed = gRun.playClicked = true;  // the menu stays
    if (gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil) return;
    auto* help = dynamic_cast<CHelpDialog*>(GetGuiManager().FindControl(1, "help_global"));
    auto* comics = dynamic_cast<CComicsDialog*>(GetGuiManager().FindControl(1, "comics_dialog"));
    if (!help || !comics) {
      gRun.done = true;
      return;
    }
    ++s.since;
    switch (s.step) {
      case 0:
        if (s.since < 30) return;
        ClickControl(GetGuiManager().FindControl(1, "Help"), "Help", 0);
        s.step = 1;
        s.since = 0;
        return;
      case 1:  // open: look at the page, then turn twice
        if (!IsOpen(help) || s.since < 50) return;
        gBookProbe.wanted = true;
        if (!gBookProbe.pixel) return;
        s.helpPages.push_back(help->GetPage());
        ClickControl(help->FindChild("button_next"), "help next", 30);
        s.step = 2;
        return;
      case 2:
        s.helpPages.push_back(help->GetPage());
        if (help->GetPage() == 2 || !ClickControl(help->FindChild("button_next"), "help next", 30)) {
          s.nextAtLast = help->FindChild("button_next")->IsVisible();
          ClickControl(help->FindChild("button_ok"), "help OK", 20);
          s.step = 3;
        }
        return;
      case 3:
        s.helpClosed = !IsOpen(help);
        ClickControl(GetGuiManager().FindControl(1, "History"), "History", 0);
        s.step = 4;
        return;
      case 4:  // the comic turns by itself
        if (IsOpen(comics)) {
          ++s.comicFrames;
          if (s.comicPages.empty() || s.comicPages.back() != comics->GetPage())
            s.comicPages.push_back(comics->GetPage());
          return;
        }
        if (s.comicFrames == 0) return;
        s.comicClosed = true;
        s.menuFadeAfter = static_cast<CBlackBlender*>(menu)->GetAlpha();
        gRun.done = true;
        return;
    }
  };
  gRun.drawNow = [] { return gBookProbe.wanted && !gBookProbe.pixel; };
  Play("novfs", 1500, &BookRender);
  ASSERT_FALSE(s.helpPages.empty()) << "step " << s.step << ": " << gRun.log;
  EXPECT_EQ(s.helpPages.front(), 0) << gRun.log;
  EXPECT_EQ(s.helpPages.back(), 2) << gRun.log;
  EXPECT_FALSE(s.nextAtLast) << "no next on the last page";
  EXPECT_TRUE(s.helpClosed);
  // The page is drawn over the plate once it has faded in: the orange disc.
  const uint32_t px = gBookProbe.pixel;
  EXPECT_GT((px >> 16) & 0xFF, 0xC0u) << std::hex << px;
  EXPECT_LT(px & 0xFF, 0x60u) << std::hex << px;
  EXPECT_EQ(s.comicPages, (std::vector<int>{0, 1})) << gRun.log;
  // Two pages of eight seconds, 50 ms a frame, and the fades around them.
  EXPECT_GE(s.comicFrames, 320);
  EXPECT_LE(s.comicFrames, 360);
  EXPECT_TRUE(s.comicClosed);
  EXPECT_GT(s.menuFadeAfter, 200.0f) << "the menu fades in again from black";
}

}  // namespace book_menu
