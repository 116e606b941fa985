// The shop and the pets window of the play page: goods bought with profile
// resources and put on the page's controls, and pets bought, woken and
// clicked, with the demo's pictures.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/game_shop_dialog.h"
#include "dialogs/pets_dialog.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/popup_dialogs.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "services/event_dispatcher.h"
#include "tests/dialogs/play_page_fixture.h"
#include "tests/support/served_files.h"

namespace {

// The names of the resources spent (event 18), in order.
class SpentRecorder {
 public:
  // The recorder registers itself as the owner. That is how the static callback gets back to the
  // object, and how the destructor finds what to remove.
  SpentRecorder() { gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_RESOURCE_SPENT, this, &Record, false); }
  // Recorders are locals of a test, so the subscription must go with them; otherwise a later event
  // would reach an object that no longer exists.
  ~SpentRecorder() { gEventDispatcher.RemoveOwner(this); }
  std::vector<std::string> names;

 private:
  static void Record(void*, void* owner) {
    // The names travel in the dispatcher's argument list and not in the event. An event without
    // arguments is still recorded, under an empty name, so the number of entries stays the number
    // of events.
    const std::vector<std::string>& args = gEventDispatcher.GetStringArguments();
    static_cast<SpentRecorder*>(owner)->names.push_back(args.empty() ? "" : args.front());
  }
};

class PlayPageWithPlayer : public dialogtest::PlayPageWithPlayerTest {
 protected:
  void SetUp() override {
    PlayPageWithPlayerTest::SetUp();
    // Points into the current profile, so it may be used only while that profile exists.
    progress = &profile->progress;
  }
  // Builds a closed dialog on page 2 and hands its child interface back through the pointer, which
  // must not be null. Tests that pass the same variable again lose the earlier interface, so
  // children have to be added before the next call.
  template <class T = CXDialog>
  T* AddDialog(const char* name, CInterface** children, float x = 100, float y = 100, int w = 400, int h = 300) {
    T* dialog = Add<T>(Page(2), name, x, y, w, h, GUI_TYPE_DIALOG);
    dialog->SetVisible(false);
    dialog->SetEnabled(false);
    *children = Children(dialog, Page(2));
    return dialog;
  }
  static bool IsOpen(const CXDialog* d) { return d && d->IsVisible() && d->IsEnabled(); }
  // Replaces the amount and does not add to it, and makes the resource if the player has none.
  void Give(const char* name, int amount) { progress->resources[name].amount = amount; }
  int Amount(const char* name) { return progress->GetResourceCount(name); }

  CGameProgress* progress = nullptr;
};

// ---- The shop ----

const char* const kShopFile =
    "<game_shop_items>"
    "<group type=\"gui_object_skin\"><gui_unique_name>bar</gui_unique_name>"
    "<skin unique_id=\"1\"><buy_resource count=\"2\">gold</buy_resource><spt>spt_inv_skin_1</spt>"
    "<spt_mask>spt_inv_closed</spt_mask></skin>"
    "<skin unique_id=\"2\"><buy_resource count=\"2\">gold</buy_resource><spt>spt_inv_skin_2</spt></skin>"
    "<skin unique_id=\"4\"><buy_resource count=\"1\">gold</buy_resource></skin>"
    "</group>"
    "<group type=\"gui_object_openable\">"
    "<gui unique_id=\"3\"><gui_unique_name>lamp</gui_unique_name><buy_resource count=\"5\">gold</buy_resource></gui>"
    "<gui unique_id=\"5\"><gui_unique_name>other</gui_unique_name><buy_resource count=\"1\">gold</buy_resource></gui>"
    "</group>"
    "</game_shop_items>";

// The shop with one skinned control and two openable ones. In the served file skins 1 and 2 cost 2
// gold, skin 4 costs 1 and has no sprites, the lamp (3) costs 5 and the other control (5) costs 1.
class Shop : public PlayPageWithPlayer {
 protected:
  void SetUp() override {
    PlayPageWithPlayer::SetUp();
    test::FileServer::Get().Put("shop.xml", kShopFile);
    hiding = std::make_unique<CEngResourceManager>("Data/Gui/Hiding/hiding.res");
    bar = Add<CBaseGui>(Page(2), "inventory", 0, 600, 520, 90);
    bar->SetUniqueName("bar");
    bar->resources = hiding.get();
    // Gives the bar a look of its own, without a mask. The shop has to come back to it when no
    // skin is in use.
    bar->SpriteNames() = {"spt_inv_back"};
    bar->SetMaskSpriteName("");
    bar->AddAnimationFromNames({"spt_inv_back"}, true, 0.5f);
    bar->SetAnimation(0);
    lamp = Add<CBaseGui>(Page(2), "lamp_control");
    lamp->SetUniqueName("lamp");
    // The lamp starts hidden and the other control stays visible, so showing a bought good can be
    // told from leaving one alone.
    lamp->SetVisible(false);
    other = Add<CBaseGui>(Page(2), "other_control");
    other->SetUniqueName("other");
    CInterface* inner = nullptr;
    // The two question dialogs stand on the page before the shop's Init. Their child interfaces
    // are overwritten, and only the shop's own, from the third call, is used below.
    buy = AddDialog("GameShopBuyDialog", &inner);
    noMoney = AddDialog("GameShopNoMoneyDialog", &inner);
    shop = AddDialog<CGameShopDialog>("GameShopDialog", &inner);
    // Names the file before Init, after which the goods are expected to be known.
    shop->SetProperty("shop_xml", "shop.xml");
    money = Add<CText>(inner, "MoneyCount");
    // Id 9 has a control but no entry in the file. The goods keep this order, so goods[0] is good
    // 1 and goods[5] is good 9.
    for (int id : {1, 2, 3, 4, 5, 9}) {
      CBaseGui* good = Add<CBaseGui>(inner, "good_" + std::to_string(id));
      good->SetProperty("shop_item_unique_id", std::to_string(id));
      goods.push_back(good);
    }
    ASSERT_TRUE(shop->Init());
    shop->Show();
  }
  void TearDown() override {
    hiding.reset();
    PlayPageWithPlayer::TearDown();
  }
  // Raises the event on the good itself instead of moving the mouse, so a click can also be sent
  // while the shop is closed.
  void Click(int id) {
    for (CBaseGui* good : goods)
      if (good->GetProperty("shop_item_unique_id") == std::to_string(id)) good->RaiseEvent(GUI_CLICK);
  }
  // Clicks the good and answers the buy question.
  void BuyItem(int id, bool confirm = true) {
    // A failed ASSERT_TRUE in this helper leaves only the helper, not the test that called it.
    // Closing the question with 1 means yes and with 0 no.
    Click(id);
    ASSERT_TRUE(IsOpen(buy));
    buy->Close(confirm ? 1 : 0);
  }
  // Both flags start as false, so a good without a purchase reads as not in use. Whether it was
  // bought is dropped; tests look at lockStates for that.
  bool InUse(int kind, int id) {
    bool bought = false, inUse = false;
    CGameShopDialog::GetPurchaseState(kind, id, &bought, &inUse);
    return inUse;
  }
  CEngSprite* Sprite(const char* name) { return hiding->GetSprite(name); }

  std::unique_ptr<CEngResourceManager> hiding;
  CBaseGui* bar = nullptr;
  CBaseGui* lamp = nullptr;
  CBaseGui* other = nullptr;
  CXDialog* buy = nullptr;
  CXDialog* noMoney = nullptr;
  CGameShopDialog* shop = nullptr;
  CText* money = nullptr;
  std::vector<CBaseGui*> goods;
};

TEST(ShopFile, ThePriceSortsFirstAndBrokenGroupsAreSkipped) {
  TiXmlDocument doc;
  doc.Parse(
      "<game_shop_items>"
      "<group type=\"gui_object_openable\">"
      "<gui unique_id=\"7\"><buy_resource count=\"9\">ruby</buy_resource></gui>"  // no unique name
      "<gui unique_id=\"6\"><gui_unique_name>f</gui_unique_name><buy_resource>silver</buy_resource></gui>"
      "<gui><gui_unique_name>g</gui_unique_name><buy_resource count=\"2\">tin</buy_resource></gui>"
      "</group>"
      "<group type=\"gui_object_skin\"><skin unique_id=\"1\"/></group>"  // no unique name
      "<group type=\"hats\"><gui_unique_name>h</gui_unique_name></group>"
      "<group type=\"gui_object_skin\"><gui_unique_name>bar</gui_unique_name>"
      "<skin unique_id=\"8\"><buy_resource count=\"30\">zinc</buy_resource>"
      "<buy_resource count=\"3\">amber</buy_resource><buy_resource count=\"4\">amber</buy_resource>"
      "<buy_resource count=\"1\"></buy_resource><spt>a</spt><spt>b</spt><spt_mask>m1</spt_mask>"
      "<spt_mask>m2</spt_mask></skin>"
      "</group>"
      "</game_shop_items>");
  TShopItems items;
  ReadShopItems(doc.RootElement(), &items, "shop.xml");
  // The ruby price stands earlier in the file, but its gui has no unique name and is passed over
  // before its price can count.
  EXPECT_EQ(items.moneyName, "silver") << "the first name in file order, even without a count";
  // The unnamed skin group and the group of unknown type leave no empty entries behind.
  ASSERT_EQ(items.groups.size(), 2u);
  ASSERT_EQ(items.groups[0].items.size(), 1u)
      << "a gui without gui_unique_name is skipped, one priced without a count is not offered";
  const TShopOpenableItem& item = items.groups[0].items[0];
  // The gui has no unique_id attribute; the item is kept with -1 in its place.
  EXPECT_EQ(item.unique_id, -1);
  EXPECT_EQ(item.buy, (TShopPrice{{"tin", 2}}));
  const TShopSkin& skin = items.groups[1].skins.skins.at(0);
  // Four price elements give two entries, zinc and amber: the second amber replaces the first, and
  // the element with an empty name adds none.
  ASSERT_EQ(skin.buy.size(), 2u);
  EXPECT_EQ(skin.buy.begin()->first, "amber") << "the price is the name that sorts first";
  EXPECT_EQ(skin.buy.begin()->second, 4) << "a later element of a name replaces its count";
  EXPECT_EQ(skin.sprites, (std::vector<std::string>{"a", "b"}));
  // Sprites add up in file order, while a later mask replaces the earlier one.
  EXPECT_EQ(skin.spt_mask, "m2");
}

TEST_F(Shop, ABoughtSkinDressesTheControlAndTakesTheOtherOutOfUse) {
  SpentRecorder spent;
  Give("gold", 5);
  // The money text is refreshed by Update and not by the change of the resource itself.
  shop->Update(0.0f);
  EXPECT_EQ(money->GetTextW(), L"5");
  BuyItem(1);
  EXPECT_EQ(Amount("gold"), 3);
  EXPECT_EQ(spent.names, (std::vector<std::string>{"gold"}));
  EXPECT_TRUE(InUse(SHOP_GROUP_SKIN, 1));
  EXPECT_EQ(bar->GetCurrentSprite(), Sprite("spt_inv_back")) << "the look changes when the shop closes";
  BuyItem(2);
  EXPECT_FALSE(InUse(SHOP_GROUP_SKIN, 1)) << "one skin of a group at a time";
  EXPECT_TRUE(InUse(SHOP_GROUP_SKIN, 2));
  // Ownership and use are kept apart: both skins have an entry, but only the second is in use.
  EXPECT_EQ(progress->lockStates[SHOP_GROUP_SKIN].size(), 2u) << "the first stays bought";
  shop->Close(1);
  // The last choice made while the shop was open decides the look, so only skin 2 appears.
  EXPECT_EQ(bar->GetCurrentSprite(), Sprite("spt_inv_skin_2"));
  EXPECT_EQ(Amount("gold"), 1);

  // Clicking a bought skin only turns its use over, for nothing.
  shop->Show();
  // Skin 1 goes back into use and skin 2 out of it, with no question and no cost.
  Click(1);
  EXPECT_FALSE(IsOpen(buy));
  shop->Close(1);
  EXPECT_EQ(bar->GetCurrentSprite(), Sprite("spt_inv_skin_1"));
  // Asserted because the next line reads the first animation, and an index into an empty list
  // would be undefined.
  ASSERT_FALSE(bar->animations.empty());
  EXPECT_EQ(bar->animations[0].mask, Sprite("spt_inv_closed")) << "the skin's mask";
  shop->Show();
  // A second click on the skin in use takes it off, so the group has none in use.
  Click(1);
  shop->Close(1);
  EXPECT_EQ(bar->GetCurrentSprite(), Sprite("spt_inv_back")) << "none in use: the control's own look";
  // The mask has to go together with the skin, as the bar's own look has none.
  EXPECT_EQ(bar->animations[0].mask, nullptr);
  EXPECT_EQ(Amount("gold"), 1);
  // Two purchases gave two spend events; the clicks on owned skins added none.
  EXPECT_EQ(spent.names.size(), 2u);
}

TEST_F(Shop, ASkinWithoutSpritesLeavesTheOwnLook) {
  Give("gold", 1);
  BuyItem(4);
  // The purchase itself is valid and counts as in use; only the look has nothing to change to.
  EXPECT_TRUE(InUse(SHOP_GROUP_SKIN, 4));
  shop->Close(1);
  EXPECT_EQ(bar->GetCurrentSprite(), Sprite("spt_inv_back"));
}

TEST_F(Shop, ShortMoneyAndAFailedSpendBuyNothing) {
  SpentRecorder spent;
  Give("gold", 4);
  // The check comes before any question: 4 gold is less than 5, so the player is told at once.
  Click(3);
  EXPECT_FALSE(IsOpen(buy));
  EXPECT_TRUE(IsOpen(noMoney)) << "the lamp costs 5";
  noMoney->Close(1);
  // The money drops between the question and the answer.
  Click(2);
  ASSERT_TRUE(IsOpen(buy));
  // With 4 gold the question for a price of 2 was allowed, but 1 gold can no longer pay it. The
  // spend is tried again at the answer, and when it fails no purchase may be recorded.
  Give("gold", 1);
  buy->Close(1);
  // No entry at all may be left, not even one marked as out of use.
  EXPECT_TRUE(progress->lockStates.empty());
  EXPECT_TRUE(spent.names.empty());
  EXPECT_EQ(Amount("gold"), 1);
  // A declined question, an unknown id and a good without price do nothing.
  Give("gold", 9);
  // Answering no leaves the 9 gold and the purchase list as they were.
  BuyItem(2, false);
  Click(9);
  EXPECT_FALSE(IsOpen(buy));
  EXPECT_TRUE(progress->lockStates.empty());
  EXPECT_EQ(Amount("gold"), 9);
}

TEST_F(Shop, AnOpenableGoodShowsItsControlsOnCloseAndAfterALocationLoad) {
  Give("gold", 10);
  BuyItem(3);
  // Buying changes only the profile; the controls follow when the shop closes.
  EXPECT_FALSE(lamp->IsVisible()) << "not before the shop closes";
  shop->Close(1);
  EXPECT_TRUE(lamp->IsVisible());
  EXPECT_TRUE(other->IsVisible()) << "a good not bought leaves its controls as the page made them";
  shop->Show();
  // The good is owned, so this click takes it out of use for free. The lamp stays visible for now,
  // since nothing has applied the change yet.
  Click(3);
  EXPECT_TRUE(lamp->IsVisible());
  // Loading a location applies the purchases too, without the shop being closed. This time the
  // lamp is hidden, while the shop left the control alone when its good had never been bought.
  gEventDispatcher.Fire(TGuiEvent{EVENT_KIND_GAME, GAME_LOCATION_LOADED, kNoSenderObject});
  EXPECT_FALSE(lamp->IsVisible()) << "taken out of use: hidden at the location load";
  // The 5 gold were paid once: 10 - 5.
  EXPECT_EQ(Amount("gold"), 5);
}

TEST_F(Shop, AGoodsClickCountsOnlyWhileTheShopIsOpen) {
  Give("gold", 10);
  shop->Close(1);
  // Applies the removals the dispatcher holds back, so that the click meets the subscriptions as
  // they stand after the close.
  gEventDispatcher.ApplyPendingRemovals();
  Click(3);
  EXPECT_FALSE(IsOpen(buy));
  // Without a player nothing is bought and the money text stays.
  shop->Show();
  // A marker text: if Update wrote anything without a player, it would be overwritten.
  money->SetTextString(L"x");
  // From here on the fixture's profile and progress pointers must not be used, so the checks below
  // look only at dialogs and at the text.
  GetProfileManager().Clear();
  Click(3);
  EXPECT_FALSE(IsOpen(buy));
  EXPECT_FALSE(IsOpen(noMoney));
  shop->Update(0.0f);
  EXPECT_EQ(money->GetTextW(), L"x");
}

TEST_F(Shop, APriceForGoodsNotBoughtAndATickForGoodsInUse) {
  // The main resources are global, so the test sets them for itself and takes them away again at
  // the end.
  SetMainResources(std::make_unique<CEngResourceManager>("Data/main.res"));
  shop->GetChildInterface()->SetResourceManager(
      std::make_unique<CEngResourceManager>("Data/Gui/Dialogs/GameShop/shop.res"));
  shop->SetProperty("font_name", "fnt_main");
  shop->SetProperty("v_sign_spt", "spt_shop_tick");
  // Init runs a second time because the font and the tick were named only after the fixture's
  // first call.
  ASSERT_TRUE(shop->Init());
  CBaseGui* skin = goods[0];
  skin->x = 100;
  skin->y = 40;
  skin->SetProperty("price_pos_x", "60");
  skin->SetProperty("price_pos_y", "72");
  // Renders nothing but the shop's addition to one good, so the frame holds the price or the tick
  // and no other drawing.
  const auto drawn = [&] { return DrawFrame([&] { shop->OnAfterRenderChild(skin); }); };
  const auto price = drawn();
  ASSERT_FALSE(price.empty()) << "not bought: its price";
  // Exactly the price of skin 1, so the purchase goes through and the gold is used up.
  Give("gold", 2);
  BuyItem(1);
  const auto tick = drawn();
  ASSERT_EQ(tick.size(), 1u) << "in use: the tick alone";
  ASSERT_EQ(tick[0].vertices.size(), 4u);
  // The price point is the good's place plus its offset, (100 + 60, 40 + 72) = (160, 112). The
  // tick's first corner lies 16 before it on both axes, at (144, 96).
  EXPECT_FLOAT_EQ(tick[0].vertices[0].x, 160.0f - 16.0f) << "centred on the price point";
  EXPECT_FLOAT_EQ(tick[0].vertices[0].y, 112.0f - 16.0f);
  Click(1);
  EXPECT_TRUE(drawn().empty()) << "bought and not in use: nothing";
  EXPECT_TRUE(DrawFrame([&] { shop->OnAfterRenderChild(goods[5]); }).empty()) << "an id the file lacks";
  SetMainResources(nullptr);
}

// Prices that are no whole count of an int: read from their leading part or
// as 0 they would be free or cheap, below 0 they would pay the player.
const char* const kBadPrices[] = {"-2", "2147483648", "-2147483648", "abc", "", "5gold", "1e9", "+3", "0x1"};

TEST_F(Shop, AGoodPricedWithNoWholeCountIsNotOfferedWithALineNamingTheFileAndTheGood) {
  // The log is started before the file is loaded, since loading writes the lines that are counted
  // below.
  StartLog();
  // Each price on a skin (beside a good price) and on an openable good, and
  // a price without a count, as for the pets; goods 1 and 3 stand on the
  // page, the others are looked up.
  std::vector<std::string> prices;
  for (const char* count : kBadPrices)
    prices.push_back(std::string("<buy_resource count=\"") + count + "\">gold</buy_resource>");
  // An element without a count attribute is another way to state no price, so each kind of good
  // gets one more entry.
  prices.push_back("<buy_resource>gold</buy_resource>");
  std::string skins, guis;
  std::vector<int> refused;
  for (size_t i = 0; i < prices.size(); ++i) {
    const std::string& price = prices[i];
    // The first price goes on goods 1 and 3, which have controls to click. The others get ids from
    // their index: entry 5 makes skin 15 and gui 35.
    const int skin = i == 0 ? 1 : 10 + static_cast<int>(i), gui = i == 0 ? 3 : 30 + static_cast<int>(i);
    // Each skin also has a readable price in amber, a name that sorts before gold. The good must
    // be refused all the same and not be sold for that one.
    skins += "<skin unique_id=\"" + std::to_string(skin) +
             "\"><buy_resource count=\"1\">amber</buy_resource>" + price + "</skin>";
    guis += "<gui unique_id=\"" + std::to_string(gui) + "\"><gui_unique_name>lamp</gui_unique_name>" + price +
            "</gui>";
    // Both ids are noted, so twice as many refused goods as prices are expected, and the log must
    // have one line for each.
    refused.insert(refused.end(), {skin, gui});
  }
  const std::string text =
      "<game_shop_items><group type=\"gui_object_skin\"><gui_unique_name>bar</gui_unique_name>" + skins +
      "<skin unique_id=\"4\"><buy_resource count=\"2147483647\">gold</buy_resource></skin></group>"
      "<group type=\"gui_object_openable\">" +
      guis +
      "<gui unique_id=\"5\"><gui_unique_name>other</gui_unique_name>"
      "<buy_resource count=\" 0 \">gold</buy_resource></gui></group></game_shop_items>";
  test::FileServer::Get().Put("bad_prices.xml", text);
  // Loads over the items read in Init, so goods 1 and 3 no longer have their earlier prices.
  shop->LoadShop("bad_prices.xml");
  EXPECT_EQ(LogLines("is not offered"), refused.size()) << Log();
  // Good 15 carries "5gold", which would pass as 5 if only its leading digits were read.
  EXPECT_EQ(LogLines("Shop: bad_prices.xml: the price of good 15 is not a whole number"), 1u) << Log();
  Give("gold", 5);
  Give("amber", 5);
  // The three null pointers say that only the answer, found or not, is wanted.
  for (int good : refused) EXPECT_FALSE(shop->FindShopItem(good, nullptr, nullptr, nullptr)) << good;
  for (int good : {1, 3}) {
    Click(good);
    EXPECT_FALSE(IsOpen(buy));
    // A refused good does not count as too dear either, so the no-money window stays closed too.
    EXPECT_FALSE(IsOpen(noMoney));
  }
  EXPECT_EQ(Amount("gold"), 5) << "the player's money unchanged";
  EXPECT_EQ(Amount("amber"), 5);
  EXPECT_TRUE(progress->lockStates.empty());
  // The largest int and 0 are prices.
  Click(4);
  // Good 4 costs 2147483647: a valid price that 5 gold cannot pay.
  EXPECT_TRUE(IsOpen(noMoney));
  noMoney->Close(1);
  // Good 5 costs " 0 ", blanks included. It still asks the question and is bought without changing
  // the gold.
  BuyItem(5);
  EXPECT_TRUE(InUse(SHOP_GROUP_OPENABLE, 5));
  EXPECT_EQ(Amount("gold"), 5);
}

TEST_F(Shop, AFileOutsideTheDataFolderIsNotRead) {
  // The file is served under this absolute name with valid contents, so an empty result can only
  // come from refusing the path.
  test::FileServer::Get().Put("/tmp/shop.xml", kShopFile);
  shop->LoadShop("/tmp/shop.xml");
  // The fixture had already loaded two groups. A refused path therefore clears the list and does
  // not leave the old goods on sale.
  EXPECT_TRUE(shop->Items().groups.empty());
  shop->LoadShop("../shop.xml");
  EXPECT_TRUE(shop->Items().groups.empty());
  shop->LoadShop("shop.xml");
  EXPECT_EQ(shop->Items().groups.size(), 2u);
}

// ---- The pets ----

TEST(PetsFile, MissingElementsKeepTheDefaultsAndPlacesStayInReach) {
  TiXmlDocument doc;
  doc.Parse(
      "<Objects><inventory_rect x=\"1e30\" y=\"nan\" w=\"-1e9\" h=\"64\"/>"
      "<offset_pictures>inf</offset_pictures>"
      "<Object><name>dog</name><buy_resource count=\"x\">gold</buy_resource><States>"
      "<State><type>inventory</type><position x=\"5\"/></State>"
      "<State><type>INVENTORY</type><sprite>s</sprite></State></States></Object>"
      "<Object/></Objects>");
  TPetsFile file;
  ReadPetsFile(doc.RootElement(), &file, "pets.xml");
  // Numbers too large are cut to the limit of 10000 on either side, and one that is not a number
  // becomes 0.
  EXPECT_FLOAT_EQ(file.rectX, 10000.0f);
  EXPECT_FLOAT_EQ(file.rectY, 0.0f);
  EXPECT_FLOAT_EQ(file.rectW, -10000.0f);
  EXPECT_FLOAT_EQ(file.rectH, 64.0f);
  // An infinite value is not cut to the limit as 1e30 is, but reads as 0.
  EXPECT_FLOAT_EQ(file.step, 0.0f);
  ASSERT_EQ(file.pets.size(), 2u);
  const TPetDesc& dog = file.pets[0];
  EXPECT_EQ(dog.buyResource, "gold");
  // The resource's name is kept, but the pet is not for sale, so an unreadable count never turns
  // into a free pet.
  EXPECT_FALSE(dog.forSale) << "an unreadable count";
  ASSERT_EQ(dog.states.size(), 2u);
  // The type is compared letter by letter, so "inventory" in small letters leaves the state a free
  // one.
  EXPECT_EQ(dog.states[0].type, PET_STATE_FREE) << "exactly \"INVENTORY\" only";
  EXPECT_FLOAT_EQ(dog.states[0].x, 5.0f);
  EXPECT_FLOAT_EQ(dog.states[0].y, 0.0f);
  EXPECT_EQ(dog.states[1].type, PET_STATE_INVENTORY);
  // An empty element still makes a pet, without name or states, so it keeps its place in the list.
  EXPECT_TRUE(file.pets[1].name.empty());
  EXPECT_TRUE(file.pets[1].states.empty());
}

// The demo's pets window: the cat's free place and the owl in the strip,
// with the demo's pictures.
class Pets : public PlayPageWithPlayer {
 protected:
  // The purchase window and its children come first because the second AddDialog call replaces the
  // interface they are added to. The children are in place before Init, and the strip's rectangle
  // here is what the later numbers are reckoned from.
  void SetUp() override {
    PlayPageWithPlayer::SetUp();
    media.known = {{"pet_cat_wake", true}, {"pet_cat_purr", true}};
    CInterface* inner = nullptr;
    buyPets = AddDialog("BuyPetsDialog", &inner, 300, 250, 420, 220);
    buyBack = Add<CBaseGui>(inner, "MainBackGround");
    buyButton = Add<CBaseGui>(inner, "Button_Buy");
    pets = AddDialog<CPetsDialog>("PetsDialog", &inner, 232, 160, 560, 400);
    Add<CBaseGui>(inner, "MainBackGround");
    strip = Add<CBaseGui>(inner, "Inventory", 100, 244, 360, 88);
    left = Add<CBaseGui>(inner, "Arrow_Left");
    right = Add<CBaseGui>(inner, "Arrow_Right");
    close = Add<CBaseGui>(inner, "Button_Close");
    ASSERT_TRUE(pets->Init());
  }
  // Returns a reference into the window's list in file order. Do not hold it while the list is
  // replaced or grows.
  TPetDesc& Cat() { return pets->Pets().at(0); }
  TPetDesc& Owl() { return pets->Pets().at(1); }
  // One frame with the mouse at (x, y) in game space, pressed or not.
  void FrameAt(float x, float y, bool press, float dt = 0.05f) {
    // The move and the press are queued before the frame and the release after it, so the release
    // is handled in the next frame. A click therefore needs only one call with press set, and the
    // frame clock advances by the same time that Update receives.
    plat::OsEvent e;
    e.type = plat::OsEventType::MouseMove;
    e.x = static_cast<int>(x);
    e.y = static_cast<int>(y);
    fake.os.Queue(e);
    if (press) {
      e.type = plat::OsEventType::ButtonDown;
      e.key = 1;
      fake.os.Queue(e);
    }
    Frame(static_cast<unsigned>(dt * 1000), [&] { pets->Update(dt); });
    if (press) {
      e.type = plat::OsEventType::ButtonUp;
      fake.os.Queue(e);
    }
  }
  // A point on the cat's body (the demo cat lies at (216, 120) in the
  // dialog, its body around (70, 66) of the picture).
  float CatX() const { return pets->x + 216 + 70; }
  // With the dialog at (232, 160) the point comes to (518, 346).
  float CatY() const { return pets->y + 120 + 66; }

  CXDialog* buyPets = nullptr;
  CBaseGui* buyBack = nullptr;
  CBaseGui* buyButton = nullptr;
  CPetsDialog* pets = nullptr;
  CBaseGui* strip = nullptr;
  CBaseGui* left = nullptr;
  CBaseGui* right = nullptr;
  CBaseGui* close = nullptr;
};

TEST_F(Pets, TheStoredStateOpensAndCloseWritesItBack) {
  ASSERT_EQ(pets->Pets().size(), 2u);
  EXPECT_TRUE(pets->HasPet("cat"));
  // Names are compared with their case.
  EXPECT_FALSE(pets->HasPet("Cat"));
  EXPECT_TRUE(DialogServices().HasPet("owl")) << "the world asks through the provider";
  EXPECT_EQ(buyPets->GetRenderOrder(), 100);
  struct Case {
    const char* what;
    int stored;
    unsigned shown;
    int written;
  };
  const Case cases[] = {
      {"a reaction is shown at rest", 4, 3, 3},
      {"for sale", 1, 1, 1},
      {"not a state: the current one stays", 9, 1, 1},
      {"a negative amount neither", -2, 1, 1},
  };
  // The cases build on each other: the third and fourth expect state 1 because the second left the
  // cat there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Give("cat", c.stored);
    pets->Show();
    EXPECT_EQ(Cat().current, c.shown);
    pets->Close(0);
    EXPECT_EQ(pets->GetResult(), 1) << "always closes with 1";
    // Close writes the state that is shown, so a stored value that is no state gets replaced by a
    // valid one.
    EXPECT_EQ(Amount("cat"), c.written);
  }
  EXPECT_EQ(progress->resources.count("owl"), 0u) << "a pet without a resource keeps no state";
  // Released: the list is empty.
  pets->Release();
  EXPECT_FALSE(pets->HasPet("cat"));
}

TEST_F(Pets, ABoughtCatWakesRestsAndPurrsWhenClicked) {
  SpentRecorder spent;
  Give("cat", 1);
  Give("gold", 3);
  pets->Show();
  FrameAt(CatX(), CatY(), true);
  ASSERT_TRUE(IsOpen(buyPets)) << "a cat for sale offers itself";
  // The window remembers which pet the question is about; the buy button has no other way to know
  // it.
  EXPECT_EQ(pets->GetClickedPet(), &Cat());
  ASSERT_NE(Cat().states[1].backgroundRes, nullptr);
  // The purchase window shows the picture that belongs to the pet's state for sale.
  EXPECT_EQ(buyBack->GetCurrentSprite(), Cat().states[1].backgroundRes);
  buyButton->RaiseEvent(GUI_CLICK);
  EXPECT_EQ(spent.names, (std::vector<std::string>{"gold"}));
  EXPECT_EQ(Amount("gold"), 2);
  EXPECT_EQ(Cat().current, 2u) << "waking";
  // Forgotten once the purchase is done, so another press of the button cannot buy again.
  EXPECT_EQ(pets->GetClickedPet(), nullptr);
  buyPets->Close(1);

  // Closed while waking: stored 2, and waking again at the next Show.
  pets->Close(1);
  EXPECT_EQ(Amount("cat"), 2);
  pets->Show();
  EXPECT_EQ(Cat().current, 2u);
  // The id goes into the text looked up in the media calls below, so it has to be a real one.
  ASSERT_NE(Cat().states[2].animationId, -1);
  EXPECT_GE(media.Count("play " + std::to_string(Cat().states[2].animationId) + " 110"), 1u)
      << "played from its start";
  // The mouse is kept off the cat, so the change of state can come only from the ended animation.
  FrameAt(0, 0, false);
  EXPECT_EQ(Cat().current, 3u) << "the (fake) animation has ended: at rest";

  // A click on the resting cat plays the purr once, then rest again.
  media.calls.clear();
  FrameAt(CatX(), CatY(), true);
  // State 4 is the reaction; it lasts until its animation ends and never becomes the state at
  // rest.
  EXPECT_EQ(Cat().current, 4u);
  EXPECT_EQ(media.Count("play " + std::to_string(Cat().states[4].animationId) + " 110"), 1u);
  // The pointer stays on the cat without a press: hovering alone must not start the purr again.
  FrameAt(CatX(), CatY(), false);
  EXPECT_EQ(Cat().current, 3u);
  FrameAt(CatX(), CatY(), false);
  EXPECT_EQ(Cat().current, 3u) << "no further input, no change";
}

TEST_F(Pets, AFailedPurchaseLeavesThePetForSale) {
  Give("cat", 1);
  Give("gold", 0);
  pets->Show();
  FrameAt(CatX(), CatY(), true);
  ASSERT_TRUE(IsOpen(buyPets));
  buyButton->RaiseEvent(GUI_CLICK);
  // With no gold the spend fails, and the cat must neither wake nor change state.
  EXPECT_EQ(Cat().current, 1u);
  // A failed purchase ends the offer too, so the player has to click the cat again before buying.
  EXPECT_EQ(pets->GetClickedPet(), nullptr);
  // Without a clicked pet the button buys nothing.
  Give("gold", 5);
  buyButton->RaiseEvent(GUI_CLICK);
  EXPECT_EQ(Cat().current, 1u);
  EXPECT_EQ(Amount("gold"), 5);
}

TEST_F(Pets, ACatPricedWithNoWholeCountIsNotOfferedWithALineNamingTheFileAndThePet) {
  StartLog();
  uint32 size = 0;
  void* data = test::FileServer::Load(CPetsDialog::kFile, &size);
  ASSERT_NE(data, nullptr);
  // Built with the size, as the loaded data need not end in a zero. The copy lets the buffer be
  // given back at once.
  const std::string demo(static_cast<const char*>(data), size);
  test::FileServer::Free(data);
  const std::string price = "count=\"1\"";
  // If the text were not found, the replace below would throw, so a changed demo file is reported
  // here.
  ASSERT_NE(demo.find(price), std::string::npos);
  std::vector<std::string> counts;
  for (const char* count : kBadPrices) counts.push_back(std::string("count=\"") + count + "\"");
  counts.push_back("");  // no count at all
  for (const std::string& count : counts) {
    SCOPED_TRACE(count);
    // Starts again from the demo's text in each round, since the replace alters its copy.
    std::string text = demo;
    text.replace(text.find(price), price.size(), count);
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    TPetsFile file;
    ReadPetsFile(doc.RootElement(), &file, CPetsDialog::kFile);
    ASSERT_FALSE(file.pets.empty());
    // Puts the pets just read straight into the window, so each price is tried without serving a
    // new file.
    pets->Pets() = std::move(file.pets);
    Give("cat", 1);
    Give("gold", 3);
    pets->Show();
    FrameAt(CatX(), CatY(), true);
    EXPECT_FALSE(IsOpen(buyPets)) << "not offered";
    // Pressed although nothing was offered: with no clicked pet the button must not spend
    // anything.
    buyButton->RaiseEvent(GUI_CLICK);
    EXPECT_EQ(Amount("gold"), 3) << "the player's money unchanged";
    EXPECT_EQ(Cat().current, 1u);
    pets->Close(1);
  }
  // One line for each count tried, with the pets file and the cat named in it.
  EXPECT_EQ(LogLines(std::string("Pets: ") + CPetsDialog::kFile +
                     ": the price of \"cat\" is not a whole number from 0 to 2147483647; it is not offered"),
            counts.size())
      << Log();
}

TEST_F(Pets, TheStripPlacesOnlyInventoryPicturesAndHoversOnlyInsideItsRectangle) {
  // State 3 is the cat at rest in its free place, so the owl is the only picture in the strip.
  Give("cat", 3);
  pets->Show();
  FrameAt(0, 0, false);
  // The strip's origin: the "Inventory" child plus the file's (12, 12).
  TPetState* owl = Owl().Current();
  ASSERT_NE(owl, nullptr);
  // 100 + 12 across and 244 + 12 down: the strip's corner plus the offset from the file.
  EXPECT_FLOAT_EQ(owl->x, 112.0f) << "the first picture starts at the origin";
  EXPECT_FLOAT_EQ(owl->y, 256.0f);
  EXPECT_FLOAT_EQ(Cat().Current()->x, 216.0f) << "a free state keeps its place";

  // A pixel probe on the owl inside the rectangle, then the same point of
  // the picture pushed out of it by scrolling the strip.
  const float ox = pets->x + 112 + 32, oy = pets->y + 256 + 40;
  // The point is (376, 456) on the screen, inside both the owl's picture and the strip.
  FrameAt(ox, oy, false);
  ASSERT_NE(PopupDialogSet::Instance(), nullptr);
  EXPECT_EQ(PopupDialogSet::Instance()->GetRequestedName(), "pet_popup");
  EXPECT_TRUE(owl->hover);
  owl->x -= 200;  // as far left as a scroll would put it
  // The probe moves along with the picture, so it would still meet the same pixel. But x = 176
  // lies left of the strip, which starts at 232 + 112 = 344, and the owl must not answer there.
  EXPECT_EQ(pets->FindPetUnderMouse(ox - 200, oy), nullptr) << "outside the strip's rectangle";
}

TEST_F(Pets, TheArrowsScrollWithinTheStrip) {
  pets->Show();
  // The right arrow moves the pictures to the right, and 0 is as far as they may go.
  right->RaiseEvent(GUI_CLICK);
  EXPECT_FLOAT_EQ(pets->GetTargetOffset(), 0.0f) << "nothing to the left of the first picture";
  // One picture in a 336 wide strip: it already lies inside.
  left->RaiseEvent(GUI_CLICK);
  EXPECT_FLOAT_EQ(pets->GetTargetOffset(), 0.0f);
  // Six more INVENTORY pets: seven pictures of 80 overflow the strip.
  for (int i = 0; i < 6; ++i) pets->Pets().push_back(Owl());
  int steps = 0;
  for (int i = 0; i < 10; ++i) {
    const float before = pets->GetTargetOffset();
    left->RaiseEvent(GUI_CLICK);
    // Counts the clicks that really moved the target; the ten clicks are more than the strip
    // allows.
    steps += pets->GetTargetOffset() < before;
  }
  // The last picture starts at 6 * 80 = 480. Steps of 80 bring it to 400 and then to 320, which is
  // below the width of 336, so a third step is refused.
  EXPECT_EQ(steps, 2) << "until the last picture's left edge (480 - 160) lies inside the width";
  EXPECT_FLOAT_EQ(pets->GetTargetOffset(), -160.0f);
  right->RaiseEvent(GUI_CLICK);
  EXPECT_FLOAT_EQ(pets->GetTargetOffset(), -80.0f);
  FrameAt(0, 0, false, 0.1f);
  // The arrows set only the target, and the offset follows in Update. No frame has run since the
  // clicks, so it starts from 0 and covers 500 * 0.1 = 50 of the way to -80.
  EXPECT_FLOAT_EQ(pets->GetOffset(), -50.0f) << "500 a second";
  close->RaiseEvent(GUI_CLICK);
  EXPECT_FALSE(IsOpen(pets));
}

}  // namespace
