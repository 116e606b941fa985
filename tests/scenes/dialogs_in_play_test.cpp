// The game dialogs reached the player's way: the room opens with its title
// card, and the curtain's coins pop the resource popup, drawn over the scene,
// which goes by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialogs_provider.h"
#include "dialogs/obtain_popups.h"
#include "gui/text.h"
#include "platform/gpu/device.h"
#include "tests/scenes/room_driver.h"
#include "world/dialog_services.h"
#include "world/find_object.h"

namespace {

using namespace test;

// The middle of the popup's coin, in game space.
constexpr int kCoinX = 362 + 16 + 24, kCoinY = 8 + 16 + 24;

struct Watch {
  bool popupOpen = false;
  uint32_t coinPixel = 0;
};
Watch gWatch;

uint32_t PixelAt(int x, int y) {
  return EngineTestAccess::BackBufferPixel(GetEngine(), x, y);
}

bool WatchedRender() {
  const bool result = RenderFunc();
  if (gWatch.popupOpen && !gWatch.coinPixel) gWatch.coinPixel = PixelAt(kCoinX, kCoinY);
  return result;
}

class DialogsInPlay : public RoomDriverTest {
 protected:
  void TearDown() override {
    gWatch = Watch{};
    RoomDriverTest::TearDown();
  }
};

TEST_F(DialogsInPlay, TheRoomsTitleCardAndTheCurtainsCoins) {
  struct {
    bool clicked = false, seen = false, gone = false;
    int openFrames = 0;
    std::wstring text;
    bool provider = false;
  } s;
  gRun.steps = [&]() -> bool {
    auto* game = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    if (!game || ControllerState != STATE_PLAYING) return false;
    auto* popup = dynamic_cast<CResourceObtainDialog*>(GetGuiManager().FindControl(2, "ResourceObtainDialog"));
    if (!popup) return true;
    const bool open = popup->IsVisible() && popup->IsEnabled();
    gWatch.popupOpen = open;
    if (!s.clicked) {
      s.provider = &DialogServices() == static_cast<IDialogServices*>(&DialogsProvider());
      int x = 0, y = 0;
      if (!ObjectPoint(game, "curtain", &x, &y)) return true;
      Click(x, y, "curtain", 0);
      s.clicked = true;
      return false;
    }
    if (open) {
      s.seen = true;
      ++s.openFrames;
      if (auto* text = dynamic_cast<CText*>(popup->FindChild("text_desc"))) s.text = text->GetTextW();
      return s.openFrames > 200;
    }
    if (s.seen) {
      s.gone = true;
      return true;
    }
    return gRun.frames > 1500;
  };
  gRun.drawNow = [] { return gWatch.popupOpen && !gWatch.coinPixel; };
  Play("novfs", 2000, &WatchedRender);
  EXPECT_NE(gRun.log.find("title card"), std::string::npos) << "the room opens with its title card: " << gRun.log;
  EXPECT_TRUE(s.provider) << "start-up installs the dialogs' provider";
  ASSERT_TRUE(s.seen) << gRun.log;
  EXPECT_EQ(s.text, L"8 gold coins found;\n2 of 10 still hidden") << "the coins named, on two lines that fit";
  EXPECT_TRUE(s.gone);
  // "achiev_dlg_life_time" is 4 seconds: 80 frames of 50 ms, give or take
  // the frame the grant lands in.
  EXPECT_NEAR(s.openFrames, 80, 3);
  // The coin of the popup's icon, bright gold over the dim wall.
  const uint32_t px = gWatch.coinPixel;
  EXPECT_GT((px >> 16) & 0xFF, 0xC0u) << std::hex << px;
  EXPECT_GT((px >> 8) & 0xFF, 0x90u) << std::hex << px;
  EXPECT_LT(px & 0xFF, 0xA0u) << std::hex << px;
}

}  // namespace
