// The demo's main-menu page as the game shows it: its controls from the page
// file, the embers and the glow really playing, the buttons' transparent
// corners, the hover picture on screen and a click on "Play" raising its
// event.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/resources/image_codec.h"
#include "gui/background.h"
#include "gui/button.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "platform/gpu/device.h"
#include "services/event_dispatcher.h"
#include "tests/gui/live_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace {

using guitest::LiveGuiTest;
using guitest::PictureTexel;

int gPlayClicks = 0;
void OnPlay(void*, void*) { ++gPlayClicks; }

class DemoMenuPage : public LiveGuiTest {
 protected:
  void TearDown() override {
    // The page's effects go before the effect manager, and it before the engine.
    GetGuiManager().InstallPage(1, std::make_unique<CInterface>());
    gParticleEffectManager.Shutdown();
    gAnimationManager.UnloadAll();
    LiveGuiTest::TearDown();
  }
};

TEST_F(DemoMenuPage, ShowsItsButtonsAndAClickOnPlayRaisesItsEvent) {
  gParticleEffectManager.Init();
  gAnimationManager.Load();
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(1);
  auto* back = dynamic_cast<CBackGround*>(gui.FindControl(1, "back-main"));
  auto* play = dynamic_cast<CButton*>(gui.FindControl(1, "Play"));
  auto* exit = dynamic_cast<CButton*>(gui.FindControl(1, "Exit"));
  CBaseGui* embers = gui.FindControl(1, "menu_embers");
  ASSERT_TRUE(back && play && exit && embers) << Log();
  EXPECT_TRUE(back->IsManualRender()) << "the menu draws it under everything";
  for (CButton* button : {play, exit}) {
    ASSERT_EQ(button->animations.size(), 5u);
    for (const TGuiAnimation& anim : button->animations) EXPECT_EQ(anim.frames.size(), 1u);
  }
  ASSERT_EQ(embers->Particles().size(), 1u);
  EXPECT_NE(embers->Particles()[0].emitter.Get(), -1) << "the embers play through the effect manager";
  EXPECT_EQ(GuiProblems(), "");
  EXPECT_EQ(Log().find("not found"), std::string::npos) << Log();

  // Page 1 tests the picture's pixels: the rounded corners let clicks through.
  EXPECT_FALSE(play->HitTest(play->x + 1, play->y + 1));
  EXPECT_TRUE(play->HitTest(play->x + 96, play->y + 26));
  EXPECT_NE(play->GetNamedAnimation(), -1) << "the glow comes from the animation manager";

  // The probes: away from the glow round "Play" and with the embers hidden.
  embers->SetVisible(false);
  const int px = static_cast<int>(play->x) + 30, py = static_cast<int>(play->y) + 26;
  const int cx = static_cast<int>(play->x), cy = static_cast<int>(play->y);
  const int ex = static_cast<int>(exit->x), ey = static_cast<int>(exit->y);
  const auto drawMenu = [&] { DrawPage([&] { back->Render(); }); };
  drawMenu();
  EXPECT_TRUE(test::Near(Pixel(px, py), PictureTexel("Data/Gui/Authorize/btn_play_0.png", 30, 26), 8));
  EXPECT_TRUE(test::Near(Pixel(ex, ey), PictureTexel("Data/Sprites/back_default.png", ex, ey), 8))
      << "the background shows through the corner";

  MouseMove(cx + 96, cy + 26);
  EXPECT_EQ(play->GetState(), BUTTON_HOVER);
  drawMenu();
  const uint32_t hover = Pixel(px, py);
  EXPECT_TRUE(test::Near(hover, PictureTexel("Data/Gui/Authorize/btn_play_1.png", 30, 26), 8))
      << std::hex << hover;
  EXPECT_FALSE(test::Near(hover, PictureTexel("Data/Gui/Authorize/btn_play_0.png", 30, 26), 8));

  // The frame, for a person to look at.
  std::vector<uint32_t> frame;
  auto* device = static_cast<gpu::Device*>(eng->Gfx_GetDevice());
  ASSERT_TRUE(device->ReadBackBuffer(0, 0, kWidth, kHeight, &frame));
  for (uint32_t& p : frame) p |= 0xFF000000u;
  test::WriteWholeFile(test::OutputFolder() + "gui_menu_hover.png", test::EncodePng(frame, kWidth, kHeight));

  gPlayClicks = 0;
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, play, &gPlayClicks, &OnPlay, true);
  MouseDown(cx + 96, cy + 26);
  EXPECT_EQ(gPlayClicks, 0);
  MouseUp(cx + 96, cy + 26);
  EXPECT_EQ(gPlayClicks, 1);
  EXPECT_EQ(ClickedControlSet.count("menu_play"), 1u);
}

// A control draws its picture cut to its own size: a picture smaller than
// its control would smear its last column or row over the rest, over the
// labels beside a check box for one.
TEST_F(DemoMenuPage, EveryPictureOfTheMenuAndPlayPagesCoversItsControl) {
  CGuiManager& gui = GetGuiManager();
  std::vector<std::string> smeared;
  std::function<void(CInterface*)> walk = [&](CInterface* page) {
    if (!page) return;
    for (CBaseGui* control : page->Controls()) {
      for (const TGuiAnimation& anim : control->animations)
        for (const CEngSprite* frame : anim.frames) {
          if (!frame || !frame->quad.tex) continue;
          const int w = eng->Texture_GetWidth(frame->quad.tex, true), h = eng->Texture_GetHeight(frame->quad.tex, true);
          if (w < control->size.width || h < control->size.height) {
            smeared.push_back(control->GetName() + ": " + std::to_string(control->size.width) + " x " +
                              std::to_string(control->size.height) + " over " + std::to_string(w) + " x " +
                              std::to_string(h));
            break;
          }
        }
      walk(control->GetChildInterface());
    }
  };
  for (int page : {1, 2}) {
    gui.SwitchPage(page);
    ASSERT_NE(gui.GetPage(page), nullptr) << page;
    walk(gui.GetPage(page));
  }
  EXPECT_EQ(smeared, std::vector<std::string>{});
}

}  // namespace
