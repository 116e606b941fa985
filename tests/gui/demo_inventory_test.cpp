// The demo's play page: the inventory bar and the palette from their files
// with the main resources, the bar closed while nothing is held and showing a
// fake item's icon once it is added, read back from the screen; the toolbar
// with its parts and buttons, the developer tools' controls, and a found
// object's flight that ends over the search list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/background.h"
#include "gui/button.h"
#include "gui/check_box.h"
#include "gui/gui_factory.h"
#include "gui/gui_hooks.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/inventory.h"
#include "gui/list_box.h"
#include "gui/page_loader.h"
#include "gui/palette.h"
#include "gui/rich_text.h"
#include "gui/text.h"
#include "gui/toolbar_panel.h"
#include "gui/xdialog.h"
#include "media/curve_fly_effect.h"
#include "services/play_hooks.h"
#include "services/translate_table.h"
#include "tests/gui/live_fixture.h"
#include "tests/support/colours.h"
#include "tests/support/fake_item_world.h"

namespace {

class DemoPlayPage : public guitest::LiveGuiTest {
 protected:
  void SetUp() override {
    LiveGuiTest::SetUp();
    resources = std::make_unique<CEngResourceManager>("Data/main.res");
    gResources = resources.get();
    world.sprites = resources.get();
    world.Desc("key", "spt_item_key");
    StandaloneInventory = true;
    // The game registers the testers' game list, the hint window and the
    // tutorial window at start-up, from folders above this one; plain
    // dialogs stand in for them here, whichever test runs first.
    for (const char* name : {"CShowAllGameDialog", "CHintDialog", "CTutorialDialog"})
      if (!IsGuiClassRegistered(name)) RegisterGuiClass(name, &MakeGuiControl<CXDialog>);
  }
  void TearDown() override {
    GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    gResources = nullptr;
    resources.reset();
    LiveGuiTest::TearDown();
  }

  static bool Near(uint32_t a, uint32_t b) { return test::RgbNear(a, b, 12); }

  std::unique_ptr<CEngResourceManager> resources;
  test::FakeItemWorld world;
};

TEST_F(DemoPlayPage, TheInventoryOpensAndShowsAnAddedItem) {
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(2);
  ASSERT_TRUE(LoadGuiPage(2, "Data/Gui/Hiding/main.xml")) << Log();
  auto* inventory = dynamic_cast<CInventory*>(gui.FindControl(2, "inventory"));
  auto* palette = dynamic_cast<CXPalette*>(gui.FindControl(2, "main_palette"));
  ASSERT_TRUE(inventory && palette) << Log();
  EXPECT_NE(inventory->FindChild("desc_name"), nullptr);
  EXPECT_EQ(static_cast<CBaseGui*>(inventory->GetDescNameText()), inventory->FindChild("desc_name"));
  ASSERT_EQ(palette->Description().Brushes.size(), 1u);
  ASSERT_EQ(palette->Description().Paints.size(), 2u);
  EXPECT_NE(palette->Description().Brushes[0].paints[1].big_sprite_spt, nullptr);
  EXPECT_NE(palette->Description().back_big_spt, nullptr);
  EXPECT_EQ(GuiProblems(), "");

  MouseMove(10, 10);
  EXPECT_EQ(inventory->GetOpenState(), 4);
  DrawPage([&] {});
  // The closed picture covers the lower half of the bar; no icon in cell 0.
  EXPECT_TRUE(Near(Pixel(262, 740), 0x3A2E24u)) << std::hex << Pixel(262, 740);
  const int keyX = 252 + 44 + 9, keyY = 672 + 13 + 32;  // on the key's ring
  EXPECT_FALSE(Near(Pixel(keyX, keyY), 0xD8B040u));

  world.Hold("key");
  inventory->RestoreItems();
  MouseMove(12, 10);
  MouseMove(10, 10);
  EXPECT_EQ(inventory->GetOpenState(), 3);
  ASSERT_EQ(inventory->Cells().size(), 1u);
  EXPECT_NE(inventory->Cells()[0].parts[0].HoverSprite(), nullptr) << "its -hover twin";
  DrawPage([&] {});
  EXPECT_TRUE(Near(Pixel(keyX, keyY), 0xD8B040u)) << std::hex << Pixel(keyX, keyY);
}

// Under a modal dialog only the dialog is updated while the bar is still
// drawn: its label follows the cells as drawn, not the last update.
TEST_F(DemoPlayPage, TheBarsLabelNamesWhatItHoldsUnderADialog) {
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(2);
  ASSERT_TRUE(LoadGuiPage(2, "Data/Gui/Hiding/main.xml")) << Log();
  auto* inventory = dynamic_cast<CInventory*>(gui.FindControl(2, "inventory"));
  auto* dialog = dynamic_cast<CXDialog*>(gui.FindControl(2, "help_dialog"));
  ASSERT_TRUE(inventory && inventory->GetDescNameText() && dialog) << Log();
  CText* label = inventory->GetDescNameText();
  ASSERT_TRUE(gTranslateTable.LoadFile("Data/Scripts/System/Translate.xml"));
  MouseMove(10, 10);
  EXPECT_EQ(label->GetTextW(), L"The inventory is empty");

  dialog->Show();
  MouseMove(12, 10);
  ASSERT_EQ(ModalDialogList.size(), 1u);
  world.Hold("key");
  inventory->RestoreItems();
  MouseMove(10, 10);
  DrawPage();
  EXPECT_EQ(label->GetTextW(), L"key_name") << "the key beside its name";
  world.inventory.clear();
  inventory->RestoreItems();
  MouseMove(12, 10);
  DrawPage();
  EXPECT_EQ(label->GetTextW(), L"The inventory is empty") << "and the empty bar says so again";
  dialog->Close(0);
  gTranslateTable.LoadFile(nullptr);
}

TEST_F(DemoPlayPage, TheToolbarShowsTheSearchListAndAFlightEndsOverIt) {
  CGuiManager& gui = GetGuiManager();
  gui.SwitchPage(2);
  ASSERT_TRUE(LoadGuiPage(2, "Data/Gui/Hiding/main.xml")) << Log();
  EXPECT_EQ(GuiProblems(), "");
  auto* panel = dynamic_cast<CToolbarPanel*>(gui.FindControl(2, "toolbar_panel"));
  ASSERT_NE(panel, nullptr);
  auto* list = dynamic_cast<CBaseListBox*>(GetSearchListWidget());
  ASSERT_NE(list, nullptr);
  EXPECT_NE(dynamic_cast<CBackGround*>(GetSearchListBack()), nullptr);
  EXPECT_NE(dynamic_cast<CBackGround*>(GetDescPanel()), nullptr);
  EXPECT_NE(dynamic_cast<CBackGround*>(GetDescPanelBack()), nullptr);
  EXPECT_NE(dynamic_cast<CRichText*>(GetDescPanel()->FindChild("place_desc")), nullptr);
  EXPECT_NE(dynamic_cast<CButton*>(GetInventoryButton2()), nullptr);
  // The inventory has its own bar: no view tabs and no lock to switch it.
  EXPECT_EQ(GetInventoryButton(), nullptr);
  for (const char* name : {"SearchListBtn", "LockBtn"}) EXPECT_EQ(panel->FindChild(name), nullptr) << name;
  EXPECT_NE(gui.FindControl(2, "right_menu")->FindChild("remaining_obj"), nullptr);
  // The developers' tools, hidden.
  EXPECT_NE(dynamic_cast<CBaseListBox*>(gui.FindControl(2, "list_comp")), nullptr);
  for (const char* name : {"MainBackGround", "intersect_obj", "save_scene_dialog", "show_all_game_dialog"})
    EXPECT_NE(gui.FindControl(2, name), nullptr) << name;
  EXPECT_NE(gui.FindControl(2, "save_scene_dialog")->FindChild("edit_template3"), nullptr);
  CBaseGui* games = gui.FindControl(2, "show_all_game_dialog");
  EXPECT_FALSE(games->IsVisible());
  EXPECT_NE(games->FindChild("BgBackGround"), nullptr);
  EXPECT_NE(games->FindChild("button_ok"), nullptr);

  // A search: the list has a row and the panel shows it.
  StandaloneInventory = false;
  list->AddItem(L"Key", 0, nullptr);
  int game = 0;
  panel->SetCurrentGame(reinterpret_cast<CBaseGame*>(&game));
  EXPECT_TRUE(panel->IsPartVisible(HUD_SEARCH_LIST));
  EXPECT_FALSE(GetInventoryButton2()->IsVisible());
  MouseMove(10, 10);

  // The found key flies from the scene onto the list; its ring lands where
  // the list's panel showed before.
  const engVector target(860.0f, 420.0f);
  const int ringX = 860 + 10, ringY = 420 + 32;
  // The page, then the panel, which the play controller draws over it.
  const auto draw = [&](const std::function<void()>& over) {
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    gui.Render();
    panel->RenderHud();
    if (over) over();
    eng->Gfx_EndScene();
  };
  draw(nullptr);
  EXPECT_TRUE(Near(Pixel(ringX, ringY), 0x2C3E58u)) << std::hex << Pixel(ringX, ringY);
  CSpriteEffectCurveFly fly(resources->GetSprite("spt_item_key"), engVector(500.0f, 200.0f), target, 100.0f,
                            nullptr);
  fly.name = "key";
  float highest = 200.0f;
  for (int i = 0; i < 300 && !fly.IsFinished(); ++i) {
    fly.Update(0.02f);
    highest = std::min(highest, fly.position.y);
  }
  EXPECT_LT(highest, 150.0f) << "it swings up first";
  ASSERT_TRUE(fly.IsFinished());
  EXPECT_EQ(fly.position, target);
  draw([&] { fly.Render(0.0f, 0.0f, 0.0f, nullptr, 1.0f, 255.0f); });
  EXPECT_TRUE(Near(Pixel(ringX, ringY), 0xD8B040u)) << std::hex << Pixel(ringX, ringY);
}

}  // namespace
