// The demo's play page: the inventory bar and the palette from their files
// with the main resources, the bar closed while nothing is held and showing a
// fake item's icon once it is added, read back from the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/resources/resource_manager.h"
#include "gui/gui_hooks.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/inventory.h"
#include "gui/page_loader.h"
#include "gui/palette.h"
#include "gui/text.h"
#include "services/play_hooks.h"
#include "tests/gui/live_fixture.h"
#include "tests/support/fake_item_world.h"

namespace {

class DemoPlayPage : public guitest::LiveGuiTest {
 protected:
  void SetUp() override {
    LiveGuiTest::SetUp();
    resources = std::make_unique<CEngResourceManager>("Data/main.res");
    SetGuiMainResources(resources.get());
    world.sprites = resources.get();
    world.Desc("key", "spt_item_key");
    StandaloneInventory = true;
  }
  void TearDown() override {
    GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
    StandaloneInventory = false;
    SetGuiMainResources(nullptr);
    resources.reset();
    LiveGuiTest::TearDown();
  }

  static bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
      if (d < -12 || d > 12) return false;
    }
    return true;
  }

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
  EXPECT_EQ(Log().find("GUI:"), std::string::npos) << Log();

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

}  // namespace
