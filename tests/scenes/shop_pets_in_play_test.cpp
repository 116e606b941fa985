// The shop and the pets window in the demo room, driven by pushed clicks and
// reached through the level hub's buttons, each drawn over the hub: the
// basket's cat pops up its popup over the room; the curtain's gold buys a
// skin that dresses the inventory bar once the shop closes and the lamp that
// then stands by the head-up display, over none of its controls, and the
// second skin asks for more
// gold; the cat is bought in the pets window, wakes, rests and purrs when
// clicked. The game's window closed with the lamp lit and the game continued
// in a new shell, the lamp is still bought, drawn and lit as it was left; put
// out, it is dark over the next restart. Read off the screen on the way: the
// head-up display keeps
// its buttons, clear of the curtain's coins popup; the shop names its goods,
// their price's gold and the player's gold, and keeps the layout rules; the
// buy question dims the shop
// under it, and the pause menu over the question dims both; the owl the
// basket gave blinks when clicked, its name drawn above it, not over it.
// The first coin spent earns the Patron: in the profile and its save at
// once, its points paid once (the level's score on screen) over the
// purchases after it and a restart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "dialogs/game_shop_dialog.h"
#include "dialogs/pets_dialog.h"
#include "engine/resources/resource_manager.h"
#include "gui/popup_dialogs.h"
#include "gui/text.h"
#include "platform/os/text.h"
#include "profiles/profile.h"
#include "profiles/saved_game.h"
#include "schema/game_params.h"
#include "services/frame_flags.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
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

// Clicks a child button of a dialog of the play page.
bool ClickDialogButton(const char* dialog, const char* button, const std::string& what, int wait) {
  CBaseGui* control = ShopPetsControl(dialog);
  return ClickControl(control ? control->FindChild(button) : nullptr, what, wait);
}

// Points of the screen read after a drawing while asked for: inside the
// shop and inside the pets window where the hub shows its plain back, the
// middle of the lamp by the head-up display, the icon of the pet popup, and
// the lower half of the inventory bar's window.
struct ShopPetsProbe {
  bool wanted = false;
  uint32_t shop = 0, pets = 0, lamp = 0, popup = 0, bar = 0;
};
ShopPetsProbe gShopPetsProbe;

bool ShopPetsRender() {
  const bool result = RenderFunc();
  if (gShopPetsProbe.wanted) {
    gShopPetsProbe.shop = test::ScreenPixel(320, 480);
    gShopPetsProbe.pets = test::ScreenPixel(260, 300);
    gShopPetsProbe.lamp = test::ScreenPixel(798, 716);
    gShopPetsProbe.popup = test::ScreenPixel(402, 48);
    gShopPetsProbe.bar = test::ScreenPixel(352, 742);
    gShopPetsProbe.wanted = false;
  }
  if (test::gScreenRead) {
    const std::function<void()> read = std::move(test::gScreenRead);
    test::gScreenRead = nullptr;
    read();
  }
  return result;
}

// The text of the shop's text control that names what stands at the box:
// the first whose middle lies within the box's width and whose top lies
// within `below` units under its bottom edge (`below` 0: on the box's row,
// ending left of it).
std::wstring WordsAt(CXDialog* shop, const test::ScreenBox& box, int below) {
  std::wstring words;
  test::WalkShown(shop->GetChildInterface(), [&](CBaseGui* control) {
    const std::wstring text = test::TextOf(control);
    if (text.empty() || !words.empty()) return;
    const test::ScreenBox at = test::BoxOf(control);
    const int middle = at.x + at.w / 2;
    const bool under = below > 0 && middle > box.x && middle < box.x + box.w && at.y >= box.y + box.h &&
                       at.y <= box.y + box.h + below;
    const bool before = below == 0 && at.x + at.w <= box.x && at.y < box.y + box.h && box.y < at.y + at.h;
    if (under || before) words = text;
  });
  return words;
}

constexpr const char* kPatron = "statue_first_purchase";

// The level's score as the head-up display writes it (its last number).
int ScoreShown() {
  const std::wstring text = test::TextOf(ShopPetsControl("text_scores"));
  const size_t end = text.find_last_of(L"0123456789");
  if (end == std::wstring::npos) return -1;
  const size_t start = text.find_last_not_of(L"0123456789", end);
  return std::stoi(text.substr(start == std::wstring::npos ? 0 : start + 1, end + 1));
}

// Asks for the next drawing's pixels, two frames on.
void Probe() {
  gShopPetsProbe.wanted = true;
  Wait(2);
}

class ShopPetsInPlay : public RoomDriverTest {
 protected:
  void TearDown() override {
    gShopPetsProbe = ShopPetsProbe{};
    RoomDriverTest::TearDown();
  }
};

TEST_F(ShopPetsInPlay, TheCurtainsGoldBuysASkinTheLampAndTheBasketsCat) {
  struct {
    int step = 0, leave = 0;
    bool catPopup = false, buyAsked = false, lampAsked = false, skinRefused = false, petOffered = false;
    bool dressed = false, lampShown = false, woke = false, rested = false, purred = false,
         restedAgain = false;
    bool hubShown = false, left = false;
    uint32_t hubAtShop = 0, hubAtPets = 0, shopAtShop = 0, petsAtPets = 0;
    uint32_t roomAtLamp = 0, roomAtPopup = 0, popupAtPopup = 0, lampAtLamp = 0, skinAtBar = 0;
    std::string underLamp;
    bool shopCoversHub = false;
    std::string shopOverlaps;
    std::wstring catPopupText, catHoverText;
    int goldAfterSkin = -1, goldAfterLamp = -1, goldAfterCat = -1, storedCat = -1;
    int scoreBeforeBuying = -1, scoreAfterSkin = -1, scoreAfterLamp = -1, scoreAfterCat = -1;
    bool patronAtOnce = false, patronSaved = false, patronPopup = false;
    int sub = 0;
    std::set<std::string> hudButtons;
    std::string hudGoneUnderCoins = "unread", hudUnderCoins = "unread";
    std::string unnamedGoods = "unread", unwordedNames;
    std::wstring priceWords, goldWords;
    std::map<std::string, double> shopAlone, shopUnderQuestion, shopUnderMenu, questionAlone, questionUnderMenu;
    unsigned owlAtRest = 99, owlClicked = 99, owlRestedAgain = 99;
    int owlEyes = -1, owlEyesBlinking = -1;
    bool owlNamed = false;
    std::wstring lampWords;
    uint32_t lampLit = 0, lampOut = 0, lampLitAgain = 0;
    std::string shopNumbers = "unread", shopLayout = "unread";
  } s;
  test::gRun.steps = [&]() -> bool {
    auto* game = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    if (!game || ControllerState != STATE_PLAYING) return false;
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    auto* shop = dynamic_cast<CGameShopDialog*>(ShopPetsControl("GameShopDialog"));
    auto* pets = dynamic_cast<CPetsDialog*>(ShopPetsControl("PetsDialog"));
    auto* hub = dynamic_cast<CXDialog*>(ShopPetsControl("map_levels_dialog"));
    if (!profile || !shop || !pets || !hub) return true;
    const auto gold = [&] { return profile->progress.GetResourceCount("gold"); };
    const int catX = static_cast<int>(pets->x) + 216 + 70, catY = static_cast<int>(pets->y) + 120 + 66;
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the room as it starts
        s.hudButtons = test::ShownButtons(GetGuiManager().GetPage(2));
        Probe();
        break;
      case 1:  // the basket's cat
        s.roomAtLamp = gShopPetsProbe.lamp;
        s.roomAtPopup = gShopPetsProbe.popup;
        if (!ObjectPoint(game, "basket", &x, &y)) return true;
        Click(x, y, "basket", 4);
        break;
      case 2: {
        s.catPopup = ShopPetsShown(ShopPetsControl("PetObtainDialog"));
        CBaseGui* popup = ShopPetsControl("PetObtainDialog");
        if (auto* text = dynamic_cast<CText*>(popup ? popup->FindChild("text_desc") : nullptr))
          s.catPopupText = text->GetTextW();
        Probe();
        break;
      }
      case 3:  // the curtain's gold
        s.popupAtPopup = gShopPetsProbe.popup;
        if (!ObjectPoint(game, "curtain", &x, &y)) return true;
        Click(x, y, "curtain", 10);
        break;
      case 4:  // the coins' popup over the room, the display beside it
        if (s.sub == 0) {
          CBaseGui* coins = ShopPetsControl("ResourceObtainDialog");
          if (!ShopPetsShown(coins)) return test::gRun.frames > 3000;
          const std::set<std::string> shown = test::ShownButtons(GetGuiManager().GetPage(2));
          s.hudGoneUnderCoins.clear();
          for (const std::string& name : s.hudButtons)
            if (!shown.count(name)) s.hudGoneUnderCoins += name + " ";
          s.hudUnderCoins = test::ButtonsUnder(GetGuiManager().GetPage(2), test::BoxOf(coins));
          s.sub = 1;
          return false;
        }
        if (ToolbarDisabled) return false;
        if (!ClickControl(ShopPetsHudButton("MapLevelsBtn"), "hub", 30)) return true;
        s.sub = 0;
        break;
      case 5:  // the hub alone, then its shop button
        s.hubShown = ShopPetsShown(hub);
        Probe();
        break;
      case 6:
        s.hubAtShop = gShopPetsProbe.shop;
        s.hubAtPets = gShopPetsProbe.pets;
        if (!ClickControl(hub->FindChild("Button_Shop"), "hub's shop", 30)) return true;
        break;
      case 7:
        Probe();
        break;
      case 8:  // the shop alone: what its goods, prices and gold are called
        if (s.sub == 0) {
          s.shopAtShop = gShopPetsProbe.shop;
          s.unnamedGoods.clear();
          test::gScreenRead = [&s, shop] {
            s.shopAlone = test::ControlMeans(shop->GetChildInterface(), test::ScreenBox{});
            int priced = 0;
            test::WalkShown(shop->GetChildInterface(), [&](CBaseGui* good) {
              if (good->GetProperty("shop_item_unique_id").empty()) return;
              const test::ScreenBox box = test::BoxOf(good);
              const std::wstring name = WordsAt(shop, box, 16);
              if (name.empty()) s.unnamedGoods += good->GetName() + " ";
              // The name is drawn: ink under the good.
              if (test::InkPixelsIn(box.x - 10, box.y + box.h, box.w + 20, 24) < 20)
                s.unwordedNames += good->GetName() + " ";
              // The price row's words, left of the first good's price.
              if (priced++ == 0) {
                const int priceY = box.y + std::atoi(good->GetProperty("price_pos_y").c_str());
                s.priceWords = WordsAt(shop, test::ScreenBox{box.x, priceY, box.w, 24}, 0);
              }
            });
            if (CBaseGui* money = shop->FindChild("MoneyCount")) s.goldWords = WordsAt(shop, test::BoxOf(money), 0);
            s.shopNumbers = test::NumbersWithoutNames(shop->GetChildInterface());
            s.shopLayout = test::DialogLayoutFaults(dynamic_cast<CXDialog*>(shop));
          };
          s.sub = 1;
          return false;
        }
        s.sub = 0;
        s.scoreBeforeBuying = ScoreShown();
        ClickControl(shop->FindChild("good_skin_1"), "skin", 10);
        break;
      case 9: {  // the buy question over the shop, then the pause menu over both (the
                 // window loses the focus: Escape would answer the question)
        auto* question = dynamic_cast<CXDialog*>(ShopPetsControl("GameShopBuyDialog"));
        auto* menu = dynamic_cast<CXDialog*>(ShopPetsControl("menu_dialog"));
        if (!question || !menu) return true;
        switch (s.sub) {
          case 0:
            s.buyAsked = ShopPetsShown(question);
            if (!test::DialogSettled(question) || DarkenAlpha < GetGameParams().black_alpha)
              return test::gRun.frames > 3000;
            test::gScreenRead = [&s, shop, question, menu] {
              s.shopUnderQuestion = test::ControlMeans(shop->GetChildInterface(), test::BoxOf(question));
              const test::ScreenBox q = test::BoxOf(question), m = test::BoxOf(menu);
              s.questionAlone["left"] = test::MeanBrightestIn(test::ScreenBox{q.x, q.y, m.x - q.x, q.h});
            };
            s.sub = 1;
            return false;
          case 1:
            EngineTestAccess::ChangeFocus(GetEngine(), false);
            s.sub = 2;
            return false;
          case 2:
            EngineTestAccess::ChangeFocus(GetEngine(), true);
            Wait(20);
            s.sub = 3;
            return false;
          case 3:
            if (!test::DialogSettled(menu)) return test::gRun.frames > 3000;
            test::gScreenRead = [&s, shop, question, menu] {
              s.shopUnderMenu = test::ControlMeans(shop->GetChildInterface(), test::BoxOf(menu));
              // The question's part left of the menu: its plate and a part of
              // its Buy.
              const test::ScreenBox q = test::BoxOf(question), m = test::BoxOf(menu);
              s.questionUnderMenu["left"] = test::MeanBrightestIn(test::ScreenBox{q.x, q.y, m.x - q.x, q.h});
            };
            s.sub = 4;
            return false;
          case 4:
            ClickControl(menu->FindChild("button_resume"), "Continue", 20);
            s.sub = 5;
            return false;
          default:
            if (ShopPetsShown(menu)) return test::gRun.frames > 3000;
            s.sub = 0;
            ClickDialogButton("GameShopBuyDialog", "button_ok", "buy skin", 20);
            break;
        }
        break;
      }
      case 10: {  // the Patron: recorded and saved at once
        s.goldAfterSkin = gold();
        s.scoreAfterSkin = ScoreShown();
        s.patronAtOnce = profile->progress.achievements.count(kPatron) == 1;
        CGameProgress saved;
        std::string why;
        s.patronSaved = DecodeSavedGame(ReadWholeFile(UserFile(plat::WideToUtf8String(profile->name) + ".save")),
                                        &saved, &why) &&
                        saved.achievements.count(kPatron) == 1;
        for (CAchievementDialog* popup : AchievementPopups().Shown())
          s.patronPopup = s.patronPopup || test::TextOf(popup->FindChild("rich_text_name")) == L"Patron";
        ClickControl(shop->FindChild("good_lamp"), "lamp", 10);
        break;
      }
      case 11:
        s.lampAsked = ShopPetsShown(ShopPetsControl("GameShopBuyDialog"));
        ClickDialogButton("GameShopBuyDialog", "button_ok", "buy lamp", 20);
        break;
      case 12:
        s.goldAfterLamp = gold();
        s.lampWords = test::TextOf(shop->FindChild("text_bought"));
        s.scoreAfterLamp = ScoreShown();
        ClickControl(shop->FindChild("good_skin_2"), "second skin", 10);
        break;
      case 13:
        s.skinRefused = ShopPetsShown(ShopPetsControl("GameShopNoMoneyDialog"));
        ClickDialogButton("GameShopNoMoneyDialog", "button_ok", "ok", 20);
        break;
      case 14: {
        // The shop hides the hub it opened from, no part of it beside.
        const test::ScreenBox over = test::BoxOf(shop), under = test::BoxOf(hub);
        s.shopCoversHub = ShopPetsShown(shop) && over.x <= under.x && over.y <= under.y &&
                          over.x + over.w >= under.x + under.w && over.y + over.h >= under.y + under.h;
        s.shopOverlaps = test::ButtonsUnderOnePoint();
        ClickControl(shop->FindChild("button_close"), "close shop", 20);
        break;
      }
      case 15: {
        CBaseGui* bar = GetGuiManager().FindUniqueControl("inventory_bar");
        s.dressed = !ShopPetsShown(shop) && bar && bar->resources &&
                    bar->GetCurrentSprite() == bar->resources->GetSprite("spt_inv_skin_1");
        CBaseGui* lamp = GetGuiManager().FindUniqueControl("shop_lamp");
        s.lampShown = lamp && lamp->IsVisible();
        if (lamp)  // nothing else of the page under it
          test::WalkShown(GetGuiManager().GetPage(2), [&](CBaseGui* control) {
            if (control != lamp && !control->GetChildInterface() &&
                test::BoxOf(control).Meets(test::BoxOf(lamp)))
              s.underLamp += control->GetName() + " ";
          });
        if (!ClickControl(hub->FindChild("Button_Pets"), "hub's pets", 30)) return true;
        break;
      }
      case 16:
        Probe();
        break;
      case 17:  // the cat asleep, for sale
        s.petsAtPets = gShopPetsProbe.pets;
        s.catHoverText = pets->Pets().at(0).popupText;
        Click(catX, catY, "cat", 10);
        break;
      case 18:
        s.petOffered = ShopPetsShown(ShopPetsControl("BuyPetsDialog"));
        ClickDialogButton("BuyPetsDialog", "Button_Buy", "buy cat", 8);
        break;
      case 19:
        s.goldAfterCat = gold();
        s.scoreAfterCat = ScoreShown();
        s.woke = pets->Pets().at(0).current == 2 || pets->Pets().at(0).current == 3;
        Wait(40);
        break;
      case 20:
        s.rested = pets->Pets().at(0).current == 3;
        Click(catX, catY, "purr", 0);
        break;
      case 21:
        s.purred = pets->Pets().at(0).current == 4;
        Wait(40);
        break;
      case 22: {  // the owl the basket gave, named above it; it blinks when clicked
        TPetDesc& owl = pets->Pets().at(1);
        TPetState* at = owl.Current();
        if (!at) return true;
        const int ox = static_cast<int>(pets->x + at->x), oy = static_cast<int>(pets->y + at->y);
        switch (s.sub) {
          case 0:
            s.restedAgain = pets->Pets().at(0).current == 3;
            s.owlAtRest = owl.current;
            test::PushMouseMotion(ox + 32, oy + 40);
            Wait(25);  // the name grows in over twenty frames
            s.sub = 1;
            return false;
          case 1:
            test::gScreenRead = [&s, ox, oy] {
              PopupDialogSet* popups = PopupDialogSet::Instance();
              s.owlNamed = popups && popups->GetRequestedName() == "pet_popup";
              s.owlEyes = test::GoldenPixelsIn(ox, oy, 64, 64);
            };
            s.sub = 2;
            return false;
          case 2:
            Click(ox + 32, oy + 40, "owl", 0);
            s.sub = 3;
            return false;
          case 3:
            if (owl.current != 4) return test::gRun.frames > 3000;
            s.owlClicked = owl.current;
            Wait(4);
            s.sub = 4;
            return false;
          case 4:  // its eyes half closed
            test::gScreenRead = [&s, ox, oy] { s.owlEyesBlinking = test::GoldenPixelsIn(ox, oy, 64, 64); };
            s.sub = 5;
            return false;
          case 5:
            Wait(40);
            s.sub = 6;
            return false;
          default:
            s.owlRestedAgain = owl.current;
            s.sub = 0;
            ClickControl(pets->FindChild("Button_Close"), "close pets", 10);
            break;
        }
        break;
      }
      case 23:
        s.storedCat = profile->progress.GetResourceCount("cat");
        ClickControl(hub->FindChild("button_ok"), "close hub", 20);
        break;
      case 24:  // the lamp by the head-up display
        Probe();
        break;
      case 25:  // the lamp, clicked, lights up
        s.lampAtLamp = gShopPetsProbe.lamp;
        s.skinAtBar = gShopPetsProbe.bar;
        Click(798, 716, "lamp", 4);
        break;
      case 26:
        Probe();
        break;
      case 27:  // clicked again, it goes out; once more, it is lit
        s.lampLit = gShopPetsProbe.lamp;
        Click(798, 716, "lamp again", 4);
        break;
      case 28:
        Probe();
        break;
      case 29:
        s.lampOut = gShopPetsProbe.lamp;
        Click(798, 716, "lamp a third time", 4);
        break;
      case 30:
        Probe();
        break;
      case 31:  // the game's window closed with the lamp lit
        s.lampLitAgain = gShopPetsProbe.lamp;
        PushWindowClose();
        s.left = true;
        ++s.step;
        return false;
      default:
        return false;
    }
    ++s.step;
    return test::gRun.frames > 3000;
  };
  test::gRun.drawNow = [] { return gShopPetsProbe.wanted || test::ScreenReadPending(); };
  Play("novfs", 3500, &ShopPetsRender);
  const float alpha = GetGameParams().black_alpha;
  EXPECT_EQ(s.hudGoneUnderCoins, "") << "the display keeps its buttons while the coins' popup shows";
  EXPECT_EQ(s.hudUnderCoins, "") << "and the popup covers none of them";
  EXPECT_EQ(s.unnamedGoods, "") << "every good is named under it; " << test::gRun.log;
  EXPECT_EQ(s.unwordedNames, "") << "and its name is drawn";
  EXPECT_NE(s.priceWords.find(L"gold"), std::wstring::npos) << "the prices' row says they are in gold";
  EXPECT_NE(s.goldWords.find(L"gold"), std::wstring::npos) << "the player's gold is labelled";
  EXPECT_EQ(s.shopNumbers, "") << "every number of the shop is named";
  EXPECT_EQ(s.shopLayout, "") << "the shop keeps the layout rules";
  EXPECT_GT(s.shopAlone.size(), 3u) << test::gRun.log;
  EXPECT_GT(s.shopUnderQuestion.size(), 1u) << "some of the shop lies clear of the question";
  EXPECT_EQ(test::DimmedLessThanTheScene(s.shopAlone, s.shopUnderQuestion, alpha), "")
      << "the shop under its buy question is dimmed as deep as the room";
  EXPECT_GT(s.shopUnderMenu.size(), 0u);
  EXPECT_EQ(s.questionUnderMenu.size(), 1u);
  EXPECT_EQ(test::DimmedLessThanTheScene(s.questionAlone, s.questionUnderMenu, alpha), "")
      << "the buy question under the pause menu is dimmed";
  EXPECT_EQ(test::DimmedLessThanTheScene(s.shopAlone, s.shopUnderMenu, alpha), "")
      << "and the shop under both";
  EXPECT_EQ(s.owlAtRest, 3u) << "the basket gave the owl; " << test::gRun.log;
  EXPECT_TRUE(s.owlNamed) << "the owl's name shows while the pointer is on it";
  EXPECT_GT(s.owlEyes, 20) << "and the owl's eyes show beside it";
  EXPECT_EQ(s.owlClicked, 4u) << "a click on the owl plays its blink";
  EXPECT_LT(s.owlEyesBlinking, s.owlEyes) << "its eyes close";
  EXPECT_EQ(s.owlRestedAgain, 3u) << "and it rests again";
  EXPECT_TRUE(s.catPopup) << test::gRun.log;
  EXPECT_EQ(s.catPopupText, L"A cat and an owl join you") << "the pet popup's text";
  EXPECT_NE(s.popupAtPopup, s.roomAtPopup) << "the pet popup is drawn over the room";
  EXPECT_TRUE(s.hubShown) << test::gRun.log;
  EXPECT_NE(s.hubAtShop, 0u);
  EXPECT_NE(s.shopAtShop, s.hubAtShop) << "the shop is drawn over the hub that shows it";
  EXPECT_NE(s.petsAtPets, s.hubAtPets) << "the pets window is drawn over the hub that shows it";
  EXPECT_EQ(s.catHoverText, L"The cat") << "the hover text comes from the location's texts";
  EXPECT_TRUE(s.buyAsked) << test::gRun.log;
  EXPECT_EQ(s.goldAfterSkin, 6) << "8 from the curtain, 2 for the skin";
  EXPECT_TRUE(s.lampAsked) << test::gRun.log;
  EXPECT_EQ(s.goldAfterLamp, 1) << "5 for the lamp";
  EXPECT_TRUE(s.skinRefused) << "the second skin costs 2";
  EXPECT_TRUE(s.shopCoversHub) << "the shop covers the hub under it";
  EXPECT_EQ(s.shopOverlaps, "") << "no two of the shop's buttons under one point";
  EXPECT_TRUE(s.dressed) << "the skin dresses the inventory bar once the shop closes";
  EXPECT_TRUE(s.lampShown) << "the lamp stands by the head-up display once the shop closes";
  EXPECT_NE(s.lampAtLamp, s.roomAtLamp) << "and it is drawn there";
  // The blue skin shows in the bar's whole window, empty (closed) as it is.
  EXPECT_GT(s.skinAtBar & 0xFF, (s.skinAtBar >> 16) & 0xFF) << std::hex << s.skinAtBar;
  EXPECT_EQ(s.underLamp, "") << "over no control of the head-up display";
  EXPECT_NE(s.lampWords.find(L"lamp"), std::wstring::npos) << "the purchase says what it gave";
  EXPECT_GT((s.lampLit >> 8) & 0xFF, ((s.lampAtLamp >> 8) & 0xFF) + 40) << "a click lights the lamp; " << std::hex
                                                                         << s.lampAtLamp << " " << s.lampLit;
  EXPECT_TRUE(s.petOffered) << test::gRun.log;
  EXPECT_EQ(s.goldAfterCat, 0) << test::gRun.log;
  EXPECT_TRUE(s.woke);
  EXPECT_TRUE(s.rested);
  EXPECT_TRUE(s.purred);
  EXPECT_TRUE(s.restedAgain);
  EXPECT_EQ(s.storedCat, 3) << "the cat's state goes back to its resource";
  EXPECT_TRUE(s.patronPopup) << "the first coin spent earns the Patron; " << test::gRun.log;
  EXPECT_TRUE(s.patronAtOnce) << "recorded in the profile at once";
  EXPECT_TRUE(s.patronSaved) << "and in its saved game";
  EXPECT_GE(s.scoreBeforeBuying, 0);
  EXPECT_EQ(s.scoreAfterSkin, s.scoreBeforeBuying + AchievementTable().FindByName(kPatron)->score)
      << "its points are paid";
  EXPECT_EQ(s.scoreAfterLamp, s.scoreAfterSkin) << "once: the lamp pays nothing more";
  EXPECT_EQ(s.scoreAfterCat, s.scoreAfterSkin) << "nor the cat";
  ASSERT_TRUE(s.left) << "step " << s.step << "; " << test::gRun.log;

  EXPECT_LT(((s.lampOut >> 8) & 0xFF) + 40, (s.lampLit >> 8) & 0xFF) << "a second click puts it out";
  EXPECT_EQ(s.lampLitAgain, s.lampLit) << "a third lights it again";

  // The game started again (Play, Continue, the Hall) after its window
  // closed with the lamp lit: the lamp still bought, shown and lit, as the
  // player left it. Put out, the window closed again, it is dark at the next
  // start.
  struct Back {
    int step = 0;
    bool bought = false, shown = false;
    uint32_t lampAtLamp = 0;
    int score = -1;
  };
  const auto playAgain = [&](Back* back, bool putOut) {
    EndForRestart();
    test::gRun.steps = [back, putOut]() -> bool {
      if (!dynamic_cast<CFindObject*>(CurrentGame) || ControllerState != STATE_PLAYING) return false;
      switch (back->step++) {
        case 0:
          Probe();
          return false;
        case 1: {
          CProfile* profile = GetProfileManager().GetCurrentProfile();
          bool inUse = false;
          CGameShopDialog::GetPurchaseState(SHOP_GROUP_OPENABLE, 3, &back->bought, &inUse);
          back->bought = back->bought && inUse && profile;
          CBaseGui* lamp = GetGuiManager().FindUniqueControl("shop_lamp");
          back->shown = lamp && lamp->IsVisible();
          back->lampAtLamp = gShopPetsProbe.lamp;
          back->score = ScoreShown();
          if (!putOut) return true;
          Click(798, 716, "lamp out", 4);
          return false;
        }
        default:
          PushWindowClose();
          return false;
      }
    };
    test::gRun.drawNow = [] { return gShopPetsProbe.wanted; };
    Play("novfs", 1500, &ShopPetsRender);
    EXPECT_TRUE(test::gRun.continueClicked) << test::gRun.log;
    EXPECT_TRUE(back->bought) << "the lamp stays bought and in use; " << test::gRun.log;
    EXPECT_TRUE(back->shown);
    EXPECT_EQ(back->score, s.scoreAfterCat) << "the level's points come back with the Patron's once";
  };
  Back lit, dark;
  playAgain(&lit, true);
  EXPECT_EQ(lit.lampAtLamp, s.lampLit) << "the lamp drawn lit by the head-up display, as it was left; "
                                       << std::hex << lit.lampAtLamp << " " << s.lampLit;
  EXPECT_GE(lit.step, 3) << "put out and the window closed; " << test::gRun.log;
  playAgain(&dark, false);
  EXPECT_EQ(dark.lampAtLamp, s.lampAtLamp)
      << "put out, it stays dark; " << std::hex << dark.lampAtLamp << " " << s.lampAtLamp;
}

}  // namespace
