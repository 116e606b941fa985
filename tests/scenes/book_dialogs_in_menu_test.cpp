// The menu's picture books reached the player's way: Help turns its three
// pages, each written in words, and closes; History tells the house's story
// in words, page by page at each click of its button, which reads Close on
// the last page and hands the menu back through black; a double click is
// one click there (History opens on its first page, its button turns one
// page, the last one shown); Escape, as the comic's page says, ends it at
// once, with no question over it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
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

// Where a comic page writes its story: the sheet at its top.
constexpr int kStoryX = 64 + 20, kStoryY = 40 + 12, kStoryW = 856, kStoryH = 116;

// The dark pixels of the page's text, read once per page asked for (a
// help page's, or with `story` a comic page's).
struct Probe {
  bool wanted = false, story = false;
  std::vector<int> ink;
};
Probe gBookProbe;

bool BookRender() {
  const bool result = RenderFunc();
  if (gBookProbe.wanted) {
    std::vector<uint32_t> px;
    gpu::Device* device = EngineTestAccess::Device(GetEngine());
    const bool story = gBookProbe.story;
    if (device && device->ReadBackBuffer(story ? kStoryX : kTextX, story ? kStoryY : kTextY,
                                         story ? kStoryW : kTextW, story ? kStoryH : kTextH, &px))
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

TEST_F(BookDialogsInMenu, HelpTurnsThreePagesAndHistoryTellsItsStoryAtTheClicksOfItsButton) {
  struct {
    int step = 0;
    int since = 0;
    std::vector<int> helpPages, helpInk;
    bool nextAtLast = true, helpClosed = false;
    std::vector<int> comicPages;
    std::vector<int> storyInk;
    bool closeOnLast = false, nextBeforeLast = true;
    // History again, opened and turned by double clicks.
    std::vector<int> doubledPages, doubledInk;
    bool comicClosed = false, escapeClosed = false, exitAsked = false;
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
        s.helpInk = std::exchange(gBookProbe.ink, {});
        ClickControl(GetGuiManager().FindControl(1, "History"), "History", 0);
        s.step = 4;
        return;
      case 4: {  // each page read once it has faded in, then its button
        if (!IsOpen(comics) || s.since < 40) return;
        if (gBookProbe.ink.size() == s.comicPages.size()) {
          gBookProbe.wanted = gBookProbe.story = true;
          return;
        }
        s.comicPages.push_back(comics->GetPage());
        s.storyInk.push_back(gBookProbe.ink.back());
        const bool last = comics->GetPage() + 1 == comics->GetPageCount();
        const auto shown = [comics](const char* name) {
          CBaseGui* child = comics->FindChild(name);
          return child && child->IsVisible();
        };
        if (last)
          s.closeOnLast = shown("label_close") && !shown("label_next");
        else
          s.nextBeforeLast = s.nextBeforeLast && shown("label_next");
        s.since = 0;
        if (!ClickControl(comics->FindChild("button_ok"), "comic's button", 0)) gRun.done = true;
        if (last) s.step = 5;
        return;
      }
      case 5:
        if (IsOpen(comics)) return;
        s.comicClosed = true;
        s.menuFadeAfter = static_cast<CBlackBlender*>(menu)->GetAlpha();
        gBookProbe.ink.clear();
        {
          CBaseGui* history = GetGuiManager().FindControl(1, "History");
          const engVector at = history->GetScreenPosition(true);
          DoubleClick(static_cast<int>(at.x) + 20, static_cast<int>(at.y) + 20, "History again", 0);
        }
        s.step = 6;
        s.since = 0;
        return;
      case 6: {  // each page read once it has faded in, then its button double-clicked
        if (!IsOpen(comics) || s.since < 40) return;
        if (gBookProbe.ink.size() == s.doubledPages.size()) {
          gBookProbe.wanted = gBookProbe.story = true;
          return;
        }
        s.doubledPages.push_back(comics->GetPage());
        s.doubledInk.push_back(gBookProbe.ink.back());
        s.since = 0;
        if (comics->GetPage() + 1 == comics->GetPageCount()) {
          s.step = 8;
          return;
        }
        const engVector at = comics->FindChild("button_ok")->GetScreenPosition(true);
        DoubleClick(static_cast<int>(at.x) + 20, static_cast<int>(at.y) + 20, "comic's button", 0);
        return;
      }
      case 8:  // Escape ends it, as its page says
        PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        PushKey(SDL_KEYUP, SDLK_ESCAPE);
        s.step = 7;
        s.since = 0;
        return;
      case 7:
        s.exitAsked = s.exitAsked || IsOpen(dynamic_cast<CXDialog*>(GetGuiManager().FindControl(1, "exit_dialog")));
        if (IsOpen(comics)) {
          if (s.since > 100) gRun.done = true;
          return;
        }
        s.escapeClosed = true;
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
  ASSERT_EQ(s.helpInk.size(), 3u);
  for (int ink : s.helpInk) EXPECT_GT(ink, 1000);
  EXPECT_EQ(s.comicPages, (std::vector<int>{0, 1, 2})) << "each click turns a page; " << gRun.log;
  ASSERT_EQ(s.storyInk.size(), 3u);
  for (int ink : s.storyInk) EXPECT_GT(ink, 1500) << "the page tells its part of the story in words";
  EXPECT_TRUE(s.nextBeforeLast) << "the button reads Next before the last page";
  EXPECT_TRUE(s.closeOnLast) << "and Close on the last";
  EXPECT_TRUE(s.comicClosed);
  EXPECT_GT(s.menuFadeAfter, 200.0f) << "the menu fades in again from black";
  // A double click is one click: History opens on its first page, and
  // each double click on its button turns one page, the last one shown.
  EXPECT_EQ(s.doubledPages, (std::vector<int>{0, 1, 2})) << gRun.log;
  for (size_t i = 0; i < s.doubledInk.size() && s.storyInk.size() == 3u; ++i) {
    const int page = s.doubledPages[i];
    if (page < 0 || page > 2) continue;
    for (int other = 0; other < 3; ++other) {
      if (other == page) continue;
      EXPECT_LT(std::abs(s.doubledInk[i] - s.storyInk[page]), std::abs(s.doubledInk[i] - s.storyInk[other]))
          << "the screen shows page " << page << "'s words";
    }
  }
  EXPECT_TRUE(s.escapeClosed) << "Escape ends the comic";
  EXPECT_FALSE(s.exitAsked) << "with no question over it";
}

}  // namespace book_menu
