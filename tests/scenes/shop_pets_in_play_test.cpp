// The shop and the pets window in the demo room, driven by pushed clicks:
// the curtain's gold buys a skin that dresses the inventory bar once the
// shop closes, the lamp asks for more gold, and the basket's cat pops up,
// is bought in the pets window, wakes, rests and purrs when clicked.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/game_shop_dialog.h"
#include "dialogs/pets_dialog.h"
#include "engine/resources/resource_manager.h"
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

class ShopPetsInPlay : public RoomDriverTest {};

TEST_F(ShopPetsInPlay, TheCurtainsGoldBuysASkinAndTheBasketsCat) {
  struct {
    int step = 0;
    bool catPopup = false, buyAsked = false, lampRefused = false, petOffered = false;
    bool dressed = false, woke = false, rested = false, purred = false, restedAgain = false;
    int goldAfterSkin = -1, goldAfterCat = -1, storedCat = -1;
  } s;
  test::gRun.steps = [&]() -> bool {
    auto* game = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    if (!game || ControllerState != STATE_PLAYING) return false;
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    auto* shop = dynamic_cast<CGameShopDialog*>(ShopPetsControl("GameShopDialog"));
    auto* pets = dynamic_cast<CPetsDialog*>(ShopPetsControl("PetsDialog"));
    if (!profile || !shop || !pets) return true;
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the curtain's gold
        if (!ObjectPoint(game, "curtain", &x, &y)) return true;
        Click(x, y, "curtain", 10);
        break;
      case 1:  // the basket's cat
        if (!ObjectPoint(game, "basket", &x, &y)) return true;
        Click(x, y, "basket", 4);
        break;
      case 2:
        s.catPopup = ShopPetsShown(ShopPetsControl("PetObtainDialog"));
        // The level hub's "Button_Shop" shows the shop; the hub is not on
        // this page yet, so the test shows it as that button does.
        shop->Show();
        Wait(20);
        break;
      case 3:
        ClickControl(shop->FindChild("good_skin_1"), "skin", 10);
        break;
      case 4:
        s.buyAsked = ShopPetsShown(ShopPetsControl("GameShopBuyDialog"));
        ClickControl(dynamic_cast<CXDialog*>(ShopPetsControl("GameShopBuyDialog"))->FindChild("button_ok"), "buy", 20);
        break;
      case 5:
        s.goldAfterSkin = profile->progress.GetResourceCount("gold");
        ClickControl(shop->FindChild("good_lamp"), "lamp", 10);
        break;
      case 6:
        s.lampRefused = ShopPetsShown(ShopPetsControl("GameShopNoMoneyDialog"));
        ClickControl(dynamic_cast<CXDialog*>(ShopPetsControl("GameShopNoMoneyDialog"))->FindChild("button_ok"), "ok",
                     20);
        break;
      case 7:
        ClickControl(shop->FindChild("button_close"), "close shop", 20);
        break;
      case 8: {
        CBaseGui* bar = GetGuiManager().FindUniqueControl("inventory_bar");
        s.dressed = !ShopPetsShown(shop) && bar && bar->resources &&
                    bar->GetCurrentSprite() == bar->resources->GetSprite("spt_inv_skin_1");
        pets->Show();  // as the hub's "Button_Pets" does
        Wait(20);
        break;
      }
      case 9:  // the cat asleep, for sale
        Click(static_cast<int>(pets->x) + 216 + 70, static_cast<int>(pets->y) + 120 + 66, "cat", 10);
        break;
      case 10:
        s.petOffered = ShopPetsShown(ShopPetsControl("BuyPetsDialog"));
        ClickControl(dynamic_cast<CXDialog*>(ShopPetsControl("BuyPetsDialog"))->FindChild("Button_Buy"), "buy cat", 8);
        break;
      case 11:
        s.goldAfterCat = profile->progress.GetResourceCount("gold");
        s.woke = pets->Pets().at(0).current == 2 || pets->Pets().at(0).current == 3;
        Wait(40);
        break;
      case 12:
        s.rested = pets->Pets().at(0).current == 3;
        Click(static_cast<int>(pets->x) + 216 + 70, static_cast<int>(pets->y) + 120 + 66, "purr", 0);
        break;
      case 13:
        s.purred = pets->Pets().at(0).current == 4;
        Wait(40);
        break;
      case 14:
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
  Play("novfs", 3500);
  EXPECT_TRUE(s.catPopup) << test::gRun.log;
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
