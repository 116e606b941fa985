// The shop and the pets window in the demo room, driven by pushed clicks and
// reached through the level hub's buttons, each drawn over the hub: the
// curtain's gold buys a skin that dresses the inventory bar once the shop
// closes, the lamp asks for more gold, and the basket's cat pops up, is
// bought in the pets window, wakes, rests and purrs when clicked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/game_shop_dialog.h"
#include "dialogs/pets_dialog.h"
#include "engine/resources/resource_manager.h"
#include "platform/gpu/device.h"
#include "profiles/profile.h"
#include "tests/scenes/room_driver.h"
#include "world/find_object.h"

namespace {

using namespace test;

bool ShopPetsShown(CBaseGui* control) {
  auto* dialog = dynamic_cast<CXDialog*>(control);
  return dialog && dialog->IsVisible() && dialog->IsEnabled();
}

CBaseGui* ShopPetsControl(const char* name) { return GetGuiManager().FindControl(2, name); }

CBaseGui* ShopPetsHudButton(const char* name) {
  CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
  return hud ? hud->FindChild(name) : nullptr;
}

// Points where the hub shows its plain back: the first inside the shop, the
// second inside the pets window. The frame's pixels there are read after
// each drawing while asked for.
constexpr int kShopProbeX = 320, kShopProbeY = 480;
constexpr int kPetsProbeX = 260, kPetsProbeY = 300;
struct ShopPetsProbe {
  bool wanted = false;
  uint32_t shop = 0, pets = 0;
};
ShopPetsProbe gShopPetsProbe;

uint32_t ShopPetsPixel(int x, int y) {
  std::vector<uint32_t> px;
  gpu::Device* device = EngineTestAccess::Device(GetEngine());
  return device && device->ReadBackBuffer(x, y, 1, 1, &px) ? px[0] : 0;
}

bool ShopPetsRender() {
  const bool result = RenderFunc();
  if (gShopPetsProbe.wanted) {
    gShopPetsProbe.shop = ShopPetsPixel(kShopProbeX, kShopProbeY);
    gShopPetsProbe.pets = ShopPetsPixel(kPetsProbeX, kPetsProbeY);
    gShopPetsProbe.wanted = false;
  }
  return result;
}

class ShopPetsInPlay : public RoomDriverTest {
 protected:
  void TearDown() override {
    gShopPetsProbe = ShopPetsProbe{};
    RoomDriverTest::TearDown();
  }
};

TEST_F(ShopPetsInPlay, TheCurtainsGoldBuysASkinAndTheBasketsCat) {
  struct {
    int step = 0;
    bool catPopup = false, buyAsked = false, lampRefused = false, petOffered = false;
    bool dressed = false, woke = false, rested = false, purred = false, restedAgain = false;
    bool hubShown = false;
    uint32_t hubAtShop = 0, hubAtPets = 0, shopAtShop = 0, petsAtPets = 0;
    std::wstring catPopupText;
    int goldAfterSkin = -1, goldAfterCat = -1, storedCat = -1;
  } s;
  test::gRun.steps = [&]() -> bool {
    auto* game = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    if (!game || ControllerState != STATE_PLAYING) return false;
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    auto* shop = dynamic_cast<CGameShopDialog*>(ShopPetsControl("GameShopDialog"));
    auto* pets = dynamic_cast<CPetsDialog*>(ShopPetsControl("PetsDialog"));
    auto* hub = dynamic_cast<CXDialog*>(ShopPetsControl("map_levels_dialog"));
    if (!profile || !shop || !pets || !hub) return true;
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the curtain's gold
        if (!ObjectPoint(game, "curtain", &x, &y)) return true;
        Click(x, y, "curtain", 10);
        break;
      case 1:  // the basket's cat, once the curtain's movie has let the head-up display go
        if (ToolbarDisabled) return false;
        if (!ObjectPoint(game, "basket", &x, &y)) return true;
        Click(x, y, "basket", 4);
        break;
      case 2:
        s.catPopup = ShopPetsShown(ShopPetsControl("PetObtainDialog"));
        if (!ClickControl(ShopPetsHudButton("MapLevelsBtn"), "hub", 30)) return true;
        break;
      case 3:  // the hub alone, then its shop button
        s.hubShown = ShopPetsShown(hub);
        gShopPetsProbe.wanted = true;
        Wait(2);
        ++s.step;
        return false;
      case 4:
        s.hubAtShop = gShopPetsProbe.shop;
        s.hubAtPets = gShopPetsProbe.pets;
        if (!ClickControl(hub->FindChild("Button_Shop"), "hub's shop", 30)) return true;
        break;
      case 5:
        gShopPetsProbe.wanted = true;
        Wait(2);
        ++s.step;
        return false;
      case 6:
        s.shopAtShop = gShopPetsProbe.shop;
        ClickControl(shop->FindChild("good_skin_1"), "skin", 10);
        break;
      case 7:
        s.buyAsked = ShopPetsShown(ShopPetsControl("GameShopBuyDialog"));
        ClickControl(dynamic_cast<CXDialog*>(ShopPetsControl("GameShopBuyDialog"))->FindChild("button_ok"), "buy", 20);
        break;
      case 8:
        s.goldAfterSkin = profile->progress.GetResourceCount("gold");
        ClickControl(shop->FindChild("good_lamp"), "lamp", 10);
        break;
      case 9:
        s.lampRefused = ShopPetsShown(ShopPetsControl("GameShopNoMoneyDialog"));
        ClickControl(dynamic_cast<CXDialog*>(ShopPetsControl("GameShopNoMoneyDialog"))->FindChild("button_ok"), "ok",
                     20);
        break;
      case 10:
        ClickControl(shop->FindChild("button_close"), "close shop", 20);
        break;
      case 11: {
        CBaseGui* bar = GetGuiManager().FindUniqueControl("inventory_bar");
        s.dressed = !ShopPetsShown(shop) && bar && bar->resources &&
                    bar->GetCurrentSprite() == bar->resources->GetSprite("spt_inv_skin_1");
        if (!ClickControl(hub->FindChild("Button_Pets"), "hub's pets", 30)) return true;
        break;
      }
      case 12:
        gShopPetsProbe.wanted = true;
        Wait(2);
        ++s.step;
        return false;
      case 13:
        s.petsAtPets = gShopPetsProbe.pets;
        s.catPopupText = pets->Pets().at(0).popupText;
        ++s.step;
        return false;
      case 14:  // the cat asleep, for sale
        Click(static_cast<int>(pets->x) + 216 + 70, static_cast<int>(pets->y) + 120 + 66, "cat", 10);
        break;
      case 15:
        s.petOffered = ShopPetsShown(ShopPetsControl("BuyPetsDialog"));
        ClickControl(dynamic_cast<CXDialog*>(ShopPetsControl("BuyPetsDialog"))->FindChild("Button_Buy"), "buy cat", 8);
        break;
      case 16:
        s.goldAfterCat = profile->progress.GetResourceCount("gold");
        s.woke = pets->Pets().at(0).current == 2 || pets->Pets().at(0).current == 3;
        Wait(40);
        break;
      case 17:
        s.rested = pets->Pets().at(0).current == 3;
        Click(static_cast<int>(pets->x) + 216 + 70, static_cast<int>(pets->y) + 120 + 66, "purr", 0);
        break;
      case 18:
        s.purred = pets->Pets().at(0).current == 4;
        Wait(40);
        break;
      case 19:
        s.restedAgain = pets->Pets().at(0).current == 3;
        ClickControl(pets->FindChild("Button_Close"), "close pets", 10);
        break;
      default:
        s.storedCat = profile->progress.GetResourceCount("cat");
        return true;
    }
    ++s.step;
    return test::gRun.frames > 3000;
  };
  test::gRun.drawNow = [] { return gShopPetsProbe.wanted; };
  Play("novfs", 3500, &ShopPetsRender);
  EXPECT_TRUE(s.catPopup) << test::gRun.log;
  EXPECT_TRUE(s.hubShown) << test::gRun.log;
  EXPECT_NE(s.hubAtShop, 0u);
  EXPECT_NE(s.shopAtShop, s.hubAtShop) << "the shop is drawn over the hub that shows it";
  EXPECT_NE(s.petsAtPets, s.hubAtPets) << "the pets window is drawn over the hub that shows it";
  EXPECT_EQ(s.catPopupText, L"The cat") << "the popup's text comes from the location's texts";
  EXPECT_TRUE(s.buyAsked) << test::gRun.log;
  EXPECT_EQ(s.goldAfterSkin, 1) << "3 from the curtain, 2 for the skin";
  EXPECT_TRUE(s.lampRefused) << "the lamp costs 5";
  EXPECT_TRUE(s.dressed) << "the skin dresses the inventory bar once the shop closes";
  EXPECT_TRUE(s.petOffered) << test::gRun.log;
  EXPECT_EQ(s.goldAfterCat, 0) << test::gRun.log;
  EXPECT_TRUE(s.woke);
  EXPECT_TRUE(s.rested);
  EXPECT_TRUE(s.purred);
  EXPECT_TRUE(s.restedAgain);
  EXPECT_EQ(s.storedCat, 3) << "the cat's state goes back to its resource";
}

}  // namespace
