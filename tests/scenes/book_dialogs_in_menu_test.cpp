// The menu's picture books reached the player's way: Help turns its three
// pages, each written in words, and closes; History plays its comic page by
// page and hands the menu back through black.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/book_dialogs.h"
#include "media/black_blender.h"
#include "platform/gpu/device.h"
#include "tests/scenes/room_driver.h"

namespace book_menu {

using namespace test;

// Where a help page writes its text: the dialog at (212, 150), its page at
// (40, 40), the lines under the heading's band.
constexpr int kTextX = 212 + 40 + 24, kTextY = 150 + 40 + 60, kTextW = 472, kTextH = 260;

// The dark pixels of the page's text, read once per page asked for.
struct Probe {
  bool wanted = false;
  std::vector<int> ink;
};
Probe gBookProbe;

bool BookRender() {
  const bool result = RenderFunc();
  if (gBookProbe.wanted) {
    std::vector<uint32_t> px;
    gpu::Device* device = EngineTestAccess::Device(GetEngine());
    if (device && device->ReadBackBuffer(kTextX, kTextY, kTextW, kTextH, &px))
      gBookProbe.ink.push_back(static_cast<int>(std::count_if(px.begin(), px.end(), [](uint32_t p) {
        return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
      })));
    gBookProbe.wanted = false;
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
      case 1:  // open: each page read once it has faded in, then the next
        if (!IsOpen(help) || s.since < 30) return;
        if (gBookProbe.ink.size() == s.helpPages.size()) {
          gBookProbe.wanted = true;
          return;
        }
        s.helpPages.push_back(help->GetPage());
        s.since = 0;
        if (help->GetPage() == 2 || !ClickControl(help->FindChild("button_next"), "help next", 0)) {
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
  gRun.drawNow = [] { return gBookProbe.wanted; };
  Play("novfs", 1500, &BookRender);
  ASSERT_FALSE(s.helpPages.empty()) << "step " << s.step << ": " << gRun.log;
  EXPECT_EQ(s.helpPages, (std::vector<int>{0, 1, 2})) << gRun.log;
  EXPECT_FALSE(s.nextAtLast) << "no next on the last page";
  EXPECT_TRUE(s.helpClosed);
  // Each page, faded in over the plate, tells in words how to play: lines of
  // dark letters under its heading.
  ASSERT_EQ(gBookProbe.ink.size(), 3u);
  for (int ink : gBookProbe.ink) EXPECT_GT(ink, 1000);
  EXPECT_EQ(s.comicPages, (std::vector<int>{0, 1})) << gRun.log;
  // Two pages of eight seconds, 50 ms a frame, and the fades around them.
  EXPECT_GE(s.comicFrames, 320);
  EXPECT_LE(s.comicFrames, 360);
  EXPECT_TRUE(s.comicClosed);
  EXPECT_GT(s.menuFadeAfter, 200.0f) << "the menu fades in again from black";
}

}  // namespace book_menu
