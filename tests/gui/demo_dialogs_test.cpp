// The demo's dialogs as the game shows them: the exit dialog of the main-menu
// page opened by clicks on "Exit" through the main menu's two handlers (here
// a stand-in: "Exit" shows "exit_dialog", its OK event ends the loop), drawn
// over the page, "Stay" closing it and "Leave" ending the loop; and the
// demo's popup drawn from its file with the main resources' frame and font.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/image_codec.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/background.h"
#include "gui/button.h"
#include "gui/gui_hooks.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "gui/popup_dialogs.h"
#include "gui/status_check.h"
#include "gui/text.h"
#include "gui/tool_tip.h"
#include "gui/xdialog.h"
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

// The picture's colour drawn over black.
uint32_t OverBlack(uint32_t argb) {
  const uint32_t a = argb >> 24;
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) out |= (((argb >> shift) & 0xFFu) * a / 255u) << shift;
  return out;
}

// What the main-menu scene will do with "Exit" and its dialog.
struct MenuStandIn {
  static void OnExit(void*, void* owner) { static_cast<MenuStandIn*>(owner)->dialog->Show(); }
  static void OnExitConfirmed(void*, void* owner) { static_cast<MenuStandIn*>(owner)->loopEnded = true; }
  CXDialog* dialog = nullptr;
  bool loopEnded = false;
};

class DemoDialogs : public LiveGuiTest {
 protected:
  void SetUp() override {
    LiveGuiTest::SetUp();
    resources = std::make_unique<CEngResourceManager>("Data/main.res");
    gResources = resources.get();
  }
  void TearDown() override {
    gEventDispatcher.RemoveOwner(&menu);
    PopupDialogSet::Destroy();
    // The page's effects go before the effect manager, and it before the engine.
    GetGuiManager().InstallPage(1, std::make_unique<CInterface>());
    gParticleEffectManager.Shutdown();
    gAnimationManager.UnloadAll();
    gResources = nullptr;
    resources.reset();
    LiveGuiTest::TearDown();
  }

  void Click(int x, int y) {
    MouseMove(x, y);
    MouseDown(x, y);
    MouseUp(x, y);
  }

  // The page with its dialogs, as the menu draws them.
  void DrawWithDialogs() {
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    CGuiManager& gui = GetGuiManager();
    gui.Render();
    gui.RenderDialogs(false, true);
    gui.RenderDialogs(false, false);
    gui.RenderDialogs(true, false);
    eng->Gfx_EndScene();
  }

  std::unique_ptr<CEngResourceManager> resources;
  MenuStandIn menu;
};

TEST_F(DemoDialogs, ExitOpensTheDialogStayClosesItAndLeaveEndsTheLoop) {
  gParticleEffectManager.Init();
  gAnimationManager.Load();
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(1);
  auto* exit = dynamic_cast<CButton*>(gui.FindControl(1, "Exit"));
  auto* dialog = dynamic_cast<CXDialog*>(gui.FindControl(1, "exit_dialog"));
  ASSERT_TRUE(exit && dialog) << Log();
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(dialog->GetDialogState(), XDIALOG_IDLE);
  EXPECT_EQ(dialog->GetEffect(), XDIALOG_EFFECT_ZOOM_CENTRE);
  ASSERT_EQ(dialog->GetParticles().size(), 1u);
  EXPECT_NE(dialog->GetParticles()[0], -1) << "the glints come from the effect manager";
  auto* ok = dynamic_cast<CButton*>(dialog->GetChildById(1));
  auto* cancel = dynamic_cast<CButton*>(dialog->GetChildById(2));
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->GetName(), "button_ok");
  auto* question = dynamic_cast<CText*>(dialog->FindChild("question"));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->GetFont(), resources->GetFont("fnt_main"));
  EXPECT_EQ(question->GetTextW(), L"Leave the game?");
  TGuiRect back;
  ASSERT_TRUE(dialog->GetBackgroundRect(&back));
  EXPECT_EQ(back.width, 420);
  EXPECT_EQ(GuiProblems(), "");
  EXPECT_EQ(Log().find("Text \""), std::string::npos) << Log();

  menu.dialog = dialog;
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, exit, &menu, &MenuStandIn::OnExit, true);
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, dialog, &menu,
                             &MenuStandIn::OnExitConfirmed, true);

  const int ex = static_cast<int>(exit->x) + 96, ey = static_cast<int>(exit->y) + 26;
  const int dx = static_cast<int>(dialog->x), dy = static_cast<int>(dialog->y);
  // "Leave" and "Stay" lie at (55, 150) and (225, 150) of the dialog, 140 x 44.
  const int leaveX = dx + 55 + 70, stayX = dx + 225 + 70, buttonY = dy + 150 + 22;

  Click(ex, ey);
  EXPECT_EQ(ModalDialogList, (std::vector<CXDialog*>{dialog}));
  EXPECT_EQ(dialog->GetDialogState(), XDIALOG_ZOOM_IN);
  for (int i = 0; i < 10; ++i) dialog->Update(0.1f);  // the zoom, on a clock of the test's own
  EXPECT_EQ(dialog->GetDialogState(), XDIALOG_IDLE);
  DrawWithDialogs();
  std::vector<uint32_t> frame;
  auto* device = static_cast<gpu::Device*>(eng->Gfx_GetDevice());
  ASSERT_TRUE(device->ReadBackBuffer(0, 0, kWidth, kHeight, &frame));
  for (uint32_t& p : frame) p |= 0xFF000000u;
  test::WriteWholeFile(test::OutputFolder() + "gui_exit_dialog.png", test::EncodePng(frame, kWidth, kHeight));
  // The probes once the glints have died out.
  for (int i = 0; i < 30; ++i) dialog->Update(0.1f);
  DrawWithDialogs();
  const auto near = [&](int x, int y, const char* picture, int px, int py) {
    return test::Near(Pixel(x, y) | 0xFF000000u, PictureTexel(picture, px, py) | 0xFF000000u, 8);
  };
  EXPECT_TRUE(near(dx + 20, dy + 120, "Data/Gui/Authorize/dlg_back.png", 20, 120));
  EXPECT_TRUE(near(dx + 55 + 12, buttonY, "Data/Gui/Authorize/dlg_btn_0.png", 12, 22));
  EXPECT_TRUE(near(dx + 225 + 12, buttonY, "Data/Gui/Authorize/dlg_btn_0.png", 12, 22));

  Click(stayX, buttonY);
  EXPECT_TRUE(ModalDialogList.empty());
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_FALSE(menu.loopEnded);

  Click(ex, ey);
  ASSERT_EQ(ModalDialogList, (std::vector<CXDialog*>{dialog}));
  for (int i = 0; i < 10; ++i) dialog->Update(0.1f);
  MouseMove(leaveX, buttonY);
  EXPECT_EQ(ok->GetState(), BUTTON_HOVER);
  MouseDown(leaveX, buttonY);
  EXPECT_FALSE(menu.loopEnded) << "a click is a press and a release";
  MouseUp(leaveX, buttonY);
  EXPECT_TRUE(menu.loopEnded);
  EXPECT_TRUE(dialog->GetResult());
  EXPECT_TRUE(ModalDialogList.empty());
}

TEST_F(DemoDialogs, TheDemoPopupStandsAboveTheMouseInItsFrame) {
  PopupDialogSet* set = PopupDialogSet::Instance();
  ASSERT_NE(set, nullptr) << Log();
  ASSERT_FALSE(set->Popups().empty());
  const CPopupDialog& hint = set->Popups()[0];
  EXPECT_EQ(hint.name, "object_hint");
  EXPECT_NE(hint.texture, nullptr);
  EXPECT_EQ(hint.fontObject, resources->GetFont("fnt_main"));

  MouseMove(512, 400, false);
  for (int i = 0; i < 20; ++i) {
    set->Show("object_hint", L"A golden key");
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    set->Render();
    eng->Gfx_EndScene();
  }
  // The frame ends 5 above the mouse: its fill just above that, nothing in
  // the gap or under the mouse.
  EXPECT_TRUE(test::Near(Pixel(512, 390) | 0xFF000000u,
                         OverBlack(PictureTexel("Data/Sprites/popup_frame.png", 32, 40)), 8));
  for (int y : {397, 402}) EXPECT_EQ(Pixel(512, y) | 0xFF000000u, 0xFF000000u) << y;
}

}  // namespace

// The settings dialog's music slider: shown by "Settings" through the menu's
// stand-in, dragged with real mouse events; each change raises event 16 with
// the new value, which the owner reads from the control.
struct SliderOwner {
  static void OnSettings(void*, void* owner) { static_cast<SliderOwner*>(owner)->dialog->Show(); }
  static void OnChanged(void* source, void* owner) {
    static_cast<SliderOwner*>(owner)->values.push_back(static_cast<CStatusCheck*>(source)->GetPercent());
  }
  CXDialog* dialog = nullptr;
  std::vector<float> values;
};

TEST_F(DemoDialogs, DraggingTheSettingsVolumeSliderReportsTheNewValue) {
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(1);
  auto* settings = gui.FindControl(1, "Settings");
  auto* dialog = dynamic_cast<CXDialog*>(gui.FindControl(1, "setting_dialog"));
  ASSERT_TRUE(settings && dialog) << Log();
  auto* volume = dynamic_cast<CStatusCheck*>(dialog->FindChild("music_status_check"));
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->GetPercent(), 80.0f);
  auto* profiles = dynamic_cast<CXDialog*>(gui.FindControl(1, "profile_dialog"));
  ASSERT_NE(profiles, nullptr);
  auto* list = dynamic_cast<CBaseListBox*>(profiles->FindChild("list_profiles"));
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->GetTemplate(), nullptr);
  EXPECT_NE(list->GetEditField(), nullptr);
  EXPECT_EQ(list->GetToolTip(), nullptr) << "the players' rows have no tool tip to fill";

  SliderOwner owner;
  owner.dialog = dialog;
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, settings, &owner, &SliderOwner::OnSettings, true);
  gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_STATUS_CHANGED, volume, &owner, &SliderOwner::OnChanged,
                             true);
  Click(static_cast<int>(settings->x) + 70, static_cast<int>(settings->y) + 22);
  ASSERT_EQ(gui.GetTopModalDialog(), dialog);
  for (int i = 0; i < 60 && dialog->GetDialogState() != XDIALOG_IDLE; ++i) Idle();

  // The bar lies at (140, 80) of the dialog, 300 wide; the slider at 80 %.
  const int barX = static_cast<int>(dialog->x) + 140, barY = static_cast<int>(dialog->y) + 80;
  const int knobX = barX + 240 + 8, knobY = barY + 8;
  MouseMove(knobX, knobY);
  MouseDown(knobX, knobY);
  // SDL's button state does not follow injected events, so the held
  // button is seen only through the slider's pressed state: one drag step.
  MouseMove(knobX - 75, knobY);
  MouseUp(knobX - 75, knobY);
  EXPECT_EQ(owner.values, std::vector<float>{55.0f});
  EXPECT_EQ(volume->GetPercent(), 55.0f);

  // A click on the bar away from the slider moves the slider there.
  MouseMove(barX + 30, knobY);
  MouseDown(barX + 30, knobY);
  MouseUp(barX + 30, knobY);
  EXPECT_EQ(owner.values, (std::vector<float>{55.0f, 10.0f}));
  EXPECT_EQ(volume->GetPercent(), 10.0f);
  gEventDispatcher.RemoveOwner(&owner);
}
