/*
 * Runs a shop in which the player spends a named resource on skins and on objects that can be
 * shown or hidden. Init reads goods and prices from an XML file; a click on a good reaches
 * ClickItem, which toggles a good already bought or opens a question, and ConfirmBuy then takes
 * the money. Purchases live in the profile's lockStates, by group kind and good id: an entry means
 * bought, its value whether it is in use. ApplyPurchases carries that state to the game's controls
 * when the dialog closes and when a location has loaded.
 */
#include "dialogs/game_shop_dialog.h"

#include <tinyxml.h>

#include <climits>
#include <cstdlib>

#include "dialogs/count_text.h"
#include "engine/core/eng.h"
#include "engine/gfx/font.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/number_format.h"
#include "engine/helpers/text_convert.h"
#include "engine/resources/data_name.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/check_box.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "xmlbind/text_convert.h"

namespace {

constexpr const char* kShopRoot = "game_shop_items";
// A child control is a good when it has this property; its value is the "unique_id" of the good in
// the shop file.
constexpr const char* kGoodKey = "shop_item_unique_id";
// The line that says what the last purchase gave.
constexpr const char* kBoughtText = "text_bought";

// Optional sign and leading digits, kept within 32 bits; 0 when none lead.
int ShopDecimal(const char* text) {
  if (!text) return 0;
  // Read in a wider type so that large numbers can be cut to the int range: "12px" gives 12, and
  // "3000000000" gives 2147483647.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string ShopElementText(const TiXmlElement* element) {
  const char* text = element ? element->GetText() : nullptr;
  return text ? text : "";
}

// A missing id gives -1, but one without leading digits gives 0. FindShopItem takes the first
// match over all groups, so ids must differ between skins and openable goods too.
int ShopUniqueId(const TiXmlElement* element) {
  const char* id = element->Attribute("unique_id");
  return id ? ShopDecimal(id) : -1;
}

// One "buy_resource": the money name when it is still unset, and the pair
// when the name is not empty. False for a count that is missing or no whole
// count: as for the pets, such a good is not offered.
bool ReadShopBuyResource(const TiXmlElement* element, TShopPrice* price, std::string* moneyName) {
  const std::string name = ShopElementText(element);
  // An entry without a name adds nothing to the price and does not refuse the good.
  if (name.empty()) return true;
  // The first name met in the file, whichever group holds it, becomes the resource whose amount
  // Update shows. It is taken before the count is checked, so a good that is then refused can
  // still set it.
  if (moneyName->empty()) *moneyName = name;
  int amount = 0;
  if (!WholeCountFromText(element->Attribute("count"), &amount)) return false;
  (*price)[name] = amount;
  return true;
}

// A good whose price cannot be taken is left out of the shop.
void RefuseShopGood(const std::string& file, int id) {
  LogRefusedPrice("Shop", file, "good " + std::to_string(id));
}

void ReadShopSkinGroup(const TiXmlElement* group, TShopItems* items, const std::string& file) {
  const TiXmlElement* unique = group->FirstChildElement("gui_unique_name");
  // Without a control name there is nothing to put the skins on, so the whole group is dropped.
  if (!unique) return;
  TShopGroup entry;
  entry.kind = SHOP_GROUP_SKIN;
  entry.skins.gui_unique_name = ShopElementText(unique);
  for (const TiXmlElement* skin = group->FirstChildElement("skin"); skin; skin = skin->NextSiblingElement("skin")) {
    TShopSkin read;
    read.unique_id = ShopUniqueId(skin);
    bool priced = true;
    for (const TiXmlElement* e = skin->FirstChildElement(); e; e = e->NextSiblingElement()) {
      const std::string tag = e->Value();
      // The call stands left of the &&, so later prices are still read after a bad one, and a
      // single bad count is enough to refuse the skin.
      if (tag == "buy_resource")
        priced = ReadShopBuyResource(e, &read.buy, &items->moneyName) && priced;
      else if (tag == "spt")
        read.sprites.push_back(ShopElementText(e));
      else if (tag == "spt_mask")
        read.spt_mask = ShopElementText(e);
    }
    if (priced)
      entry.skins.skins.push_back(std::move(read));
    else
      RefuseShopGood(file, read.unique_id);
  }
  items->groups.push_back(std::move(entry));
}

void ReadShopOpenableGroup(const TiXmlElement* group, TShopItems* items, const std::string& file) {
  TShopGroup entry;
  entry.kind = SHOP_GROUP_OPENABLE;
  for (const TiXmlElement* gui = group->FirstChildElement("gui"); gui; gui = gui->NextSiblingElement("gui")) {
    const TiXmlElement* unique = gui->FirstChildElement("gui_unique_name");
    // Only this entry is skipped; the group's other objects are still read.
    if (!unique) continue;
    TShopOpenableItem item;
    item.unique_id = ShopUniqueId(gui);
    item.gui_unique_name = ShopElementText(unique);
    bool priced = true;
    for (const TiXmlElement* buy = gui->FirstChildElement("buy_resource"); buy;
         buy = buy->NextSiblingElement("buy_resource"))
      priced = ReadShopBuyResource(buy, &item.buy, &items->moneyName) && priced;
    if (priced)
      entry.items.push_back(std::move(item));
    else
      RefuseShopGood(file, item.unique_id);
  }
  items->groups.push_back(std::move(entry));
}

// Puts the named sprites on the control, one one-frame animation each, and
// the mask over them.
void DressShopControl(CBaseGui* control, const std::vector<std::string>& sprites, const std::string& mask) {
  // The old animations go first, so an empty sprite list would leave the control with none.
  control->ClearAnimations();
  for (const std::string& name : sprites) {
    control->AddAnimationFromNames({name}, true, 0.5f);
    control->SetAnimation(0);
  }
  control->SetMaskSprite(mask);
}

// Looked up anew at each use, so a change of the current profile is followed. Null while there is
// no profile.
CGameProgress* ShopProgress() {
  CProfile* profile = GetProfileManager().GetCurrentProfile();
  return profile ? &profile->progress : nullptr;
}

// The price: the first entry in name order.
bool ShopPriceOf(const TShopPrice& price, std::string* name, int* amount) {
  // The drawn price, the check in ClickItem and the payment in ConfirmBuy all take the amount from
  // here, so they agree. On false the outputs are not set.
  if (price.empty()) return false;
  *name = price.begin()->first;
  *amount = price.begin()->second;
  return true;
}

CXDialog* ShopPageDialog(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  // No manager, no such control on the current page and a control that is no dialog all give null,
  // so callers need a single test.
  return gui ? dynamic_cast<CXDialog*>(gui->FindControl(gui->GetCurrentPageIndex(), name)) : nullptr;
}

}  // namespace

int ShopGroupKind(const std::string& type) {
  static const std::map<std::string, int> kTypes = {{"gui_object_skin", SHOP_GROUP_SKIN},
                                                    {"gui_object_openable", SHOP_GROUP_OPENABLE}};
  const auto it = kTypes.find(type);
  return it == kTypes.end() ? SHOP_GROUP_NONE : it->second;
}

// Appends to the groups already in *items. A null root, or a group of unknown or missing type,
// adds nothing.
void ReadShopItems(const TiXmlElement* root, TShopItems* items, const std::string& file) {
  if (!root || !items) return;
  for (const TiXmlElement* group = root->FirstChildElement("group"); group;
       group = group->NextSiblingElement("group")) {
    const char* type = group->Attribute("type");
    switch (ShopGroupKind(type ? type : "")) {
      case SHOP_GROUP_SKIN:
        ReadShopSkinGroup(group, items, file);
        break;
      case SHOP_GROUP_OPENABLE:
        ReadShopOpenableGroup(group, items, file);
        break;
      default:
        break;
    }
  }
}

// ---- CGameShopDialog ----

CGameShopDialog::CGameShopDialog() = default;

bool CGameShopDialog::Init() {
  CXDialog::Init();
  const std::string shop = GetProperty("shop_xml");
  if (!shop.empty()) LoadShop(shop);
  const std::string font = GetProperty("font_name");
  if (!font.empty() && gResources) priceFont_ = gResources->GetFont(font.c_str());
  const std::string tick = GetProperty("v_sign_spt");
  // Without the sprite tick_ stays null, and OnAfterRenderChild then draws no mark on goods in
  // use.
  if (!tick.empty())
    if (CInterface* children = GetChildInterface())
      if (CEngResourceManager* resources = children->GetResourceManager()) tick_ = resources->GetSprite(tick.c_str());
  money_ = FindChild("MoneyCount");
  // The question is looked up once, on the page current during Init. ConfirmBuy runs only through
  // this subscription, so the dialog must already be on that page.
  if (CXDialog* buy = ShopPageDialog("GameShopBuyDialog"))
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, static_cast<CBaseGui*>(buy), this,
                               &OnBuyConfirmed, true);
  gEventDispatcher.SubscribeAny(EVENT_KIND_GAME, GAME_LOCATION_LOADED, this, &OnLocationLoaded, true);
  return true;
}

bool CGameShopDialog::LoadShop(const std::string& path) {
  // Cleared before the checks, so a refused path leaves an empty shop and not the goods of an
  // earlier file.
  items_.groups.clear();
  if (path.empty()) return false;
  if (!StaysInDataRoot(path)) {
    LogXmlProblem("Shop: \"" + path + "\" lies outside the data folder; not read");
    return false;
  }
  TiXmlDocument doc;
  ReadShopItems(LoadVfsXmlDocumentRoot(&doc, path.c_str(), kShopRoot), &items_, path);
  return false;
}

std::vector<CBaseGui*> CGameShopDialog::GoodControls() {
  std::vector<CBaseGui*> goods;
  CInterface* children = GetChildInterface();
  if (!children) return goods;
  for (CBaseGui* control : children->Controls())
    if (control && !control->GetProperty(kGoodKey).empty()) goods.push_back(control);
  return goods;
}

int CGameShopDialog::Show() {
  // Removes the words left from a purchase made during an earlier showing.
  if (auto* said = dynamic_cast<CText*>(FindChild(kBoughtText))) said->SetTextString(L"");
  for (CBaseGui* good : GoodControls())
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, good, this, &OnItemClick, true);
  return CXDialog::Show();
}

void CGameShopDialog::Close(int result) {
  // Takes back the subscriptions made in Show, so event, control, owner and handler must be the
  // same as there.
  for (CBaseGui* good : GoodControls())
    gEventDispatcher.QueueUnsubscribe(EVENT_KIND_CONTROL, GUI_CLICK, good, this, &OnItemClick);
  CXDialog::Close(result);
  // Clicks in the shop change only the profile; the controls outside take on the result here, once
  // the dialog is closed.
  ApplyPurchases();
}

void CGameShopDialog::Update(float dt) {
  CXDialog::Update(dt);
  CGameProgress* progress = ShopProgress();
  // The amount is set again at each update, so a payment shows without ConfirmBuy having to touch
  // the text.
  if (!money_ || !progress || items_.moneyName.empty()) return;
  if (auto* text = dynamic_cast<CText*>(money_))
    text->SetTextString(FormatThousands(progress->GetResourceCount(items_.moneyName)));
}

// Each output may be null when the caller does not need it. The pointers go into items_ and become
// invalid when LoadShop clears the groups; on false nothing is set.
bool CGameShopDialog::FindShopItem(int id, const TShopPrice** price, int* kind, const TShopGroup** group) const {
  for (const TShopGroup& entry : items_.groups) {
    if (entry.kind == SHOP_GROUP_SKIN) {
      for (const TShopSkin& skin : entry.skins.skins)
        if (skin.unique_id == id) {
          if (price) *price = &skin.buy;
          if (kind) *kind = entry.kind;
          if (group) *group = &entry;
          return true;
        }
    } else if (entry.kind == SHOP_GROUP_OPENABLE) {
      for (const TShopOpenableItem& item : entry.items)
        if (item.unique_id == id) {
          if (price) *price = &item.buy;
          if (kind) *kind = entry.kind;
          if (group) *group = &entry;
          return true;
        }
    }
  }
  return false;
}

// No entry means not bought, an entry of 0 bought but switched off, and any other value bought and
// in use. The lookups use find because operator[] on the goods would create the entry and so mark
// the good as bought.
void CGameShopDialog::GetPurchaseState(int kind, int id, bool* bought, bool* inUse) {
  *bought = false;
  *inUse = false;
  CGameProgress* progress = ShopProgress();
  if (!progress) return;
  const auto group = progress->lockStates.find(kind);
  if (group == progress->lockStates.end()) return;
  const auto entry = group->second.find(id);
  if (entry == group->second.end()) return;
  *bought = true;
  *inUse = entry->second != 0;
}

void CGameShopDialog::TogglePurchase(int kind, int id) {
  CGameProgress* progress = ShopProgress();
  if (!progress) return;
  std::map<int, uint8_t>& goods = progress->lockStates[kind];
  const auto it = goods.find(id);
  // The first toggle is the purchase itself: it creates the entry, already in use. Later ones flip
  // it between 1 and 0.
  if (it == goods.end())
    goods[id] = 1;
  else
    it->second = it->second ? 0 : 1;
  // Only skins exclude each other; openable goods are switched independently.
  if (kind != SHOP_GROUP_SKIN) return;
  const TShopGroup* group = nullptr;
  if (!FindShopItem(id, nullptr, nullptr, &group) || group->kind != SHOP_GROUP_SKIN) return;
  // One skin of a group is in use at a time. With skin 11 in use, buying 12 sets 12 to 1 and 11 to
  // 0. Skins not bought have no entry, and find makes sure that none is created for them.
  for (const TShopSkin& skin : group->skins.skins) {
    if (skin.unique_id == id) continue;
    if (auto other = goods.find(skin.unique_id); other != goods.end()) other->second = 0;
  }
}

void CGameShopDialog::ClickItem(int id) {
  CGameProgress* progress = ShopProgress();
  if (!progress) return;
  const TShopPrice* price = nullptr;
  int kind = 0;
  // A good without a price can be neither bought nor toggled.
  if (!FindShopItem(id, &price, &kind, nullptr) || price->empty()) return;
  if (kind != SHOP_GROUP_SKIN && kind != SHOP_GROUP_OPENABLE) return;
  bool bought = false, inUse = false;
  GetPurchaseState(kind, id, &bought, &inUse);
  // Switching a bought good on or off costs nothing and asks nothing.
  if (bought) {
    TogglePurchase(kind, id);
    return;
  }
  std::string name;
  int amount = 0;
  ShopPriceOf(*price, &name, &amount);
  const int* have = progress->FindResource(name);
  // Holding exactly the price is enough: 50 pays for 50. A resource the profile does not have at
  // all counts as too little, even for a price of 0.
  if (have && *have >= amount) {
    if (CXDialog* ask = ShopPageDialog("GameShopBuyDialog")) {
      // The confirm event does not say which good was asked about, so the id is kept here for
      // ConfirmBuy.
      pendingId_ = id;
      ask->Show();
    }
    return;
  }
  if (CXDialog* shortOfMoney = ShopPageDialog("GameShopNoMoneyDialog")) shortOfMoney->Show();
}

void CGameShopDialog::ConfirmBuy() {
  const TShopPrice* price = nullptr;
  int kind = 0;
  if (!FindShopItem(pendingId_, &price, &kind, nullptr) || price->empty()) return;
  if (kind != SHOP_GROUP_SKIN && kind != SHOP_GROUP_OPENABLE) return;
  CGameProgress* progress = ShopProgress();
  if (!progress) return;
  std::string name;
  int amount = 0;
  ShopPriceOf(*price, &name, &amount);
  // Payment comes before the grant: when the amount cannot be spent, the good is not marked as
  // bought.
  if (!progress->SpendResource(name, amount)) return;
  TogglePurchase(kind, pendingId_);
  // The purchase says what it gave: the good's own words ("bought_text").
  for (CBaseGui* good : GoodControls())
    if (ShopDecimal(good->GetProperty(kGoodKey).c_str()) == pendingId_)
      if (auto* said = dynamic_cast<CText*>(FindChild(kBoughtText))) {
        std::wstring words;
        Utf8ToWide(good->GetProperty("bought_text"), words);
        said->SetTextString(words);
      }
}

void CGameShopDialog::ApplyPurchases() {
  CGameProgress* progress = ShopProgress();
  CGuiManager* gui = LiveGuiManager();
  if (!progress || !gui) return;
  for (const TShopGroup& group : items_.groups) {
    if (group.kind == SHOP_GROUP_SKIN) {
      CBaseGui* control = gui->FindUniqueControl(group.skins.gui_unique_name);
      // The control need not exist at the moment; a later ApplyPurchases can still dress it.
      if (!control) continue;
      // A copy: the control's own list is read while its animations change.
      const std::vector<std::string> own = control->SpriteNames();
      // The control first gets its own sprites and mask, and a skin in use then replaces them.
      // With none in use it stays in its own look.
      DressShopControl(control, own, control->GetMaskSpriteName());
      const auto used = progress->lockStates.find(SHOP_GROUP_SKIN);
      if (used == progress->lockStates.end()) continue;
      for (const TShopSkin& skin : group.skins.skins) {
        const auto entry = used->second.find(skin.unique_id);
        // A skin without sprites is passed over, because dressing the control with it would only
        // clear its animations.
        if (entry == used->second.end() || !entry->second || skin.sprites.empty()) continue;
        DressShopControl(control, skin.sprites, skin.spt_mask);
      }
    } else if (group.kind == SHOP_GROUP_OPENABLE) {
      const auto opened = progress->lockStates.find(SHOP_GROUP_OPENABLE);
      if (opened == progress->lockStates.end()) continue;
      for (const TShopOpenableItem& item : group.items) {
        const auto entry = opened->second.find(item.unique_id);
        // Goods not bought are left as the location has them, neither shown nor hidden.
        if (entry == opened->second.end()) continue;
        // The stored value decides for all controls of that name: 1 shows them, 0 hides them.
        gui->ShowUniqueControls(item.gui_unique_name, entry->second != 0);
        const bool ticked = progress->namedFlags.count(TickName(item.gui_unique_name)) != 0;
        for (CBaseGui* control : gui->FindUniqueControls(item.gui_unique_name))
          if (auto* box = dynamic_cast<CCheckBox*>(control)) {
            // The tick is kept in the profile apart from the purchase, so a check box gets its
            // state back here, and its clicks are then followed by OnTickClick.
            box->SetChecked(ticked);
            gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_CLICK, control, this, &OnTickClick, true);
          }
      }
    }
  }
}

// The prefix keeps these flags apart from others in namedFlags: "lamp" becomes "shop_ticked:lamp".
// ApplyPurchases reads and OnTickClick writes under this name, so both must build it here.
std::string CGameShopDialog::TickName(const std::string& uniqueName) { return "shop_ticked:" + uniqueName; }

void CGameShopDialog::OnAfterRenderChild(CBaseGui* child) {
  if (!priceFont_ || !child) return;
  const std::string key = child->GetProperty(kGoodKey);
  if (key.empty()) return;
  const int id = ShopDecimal(key.c_str());
  // The offsets count from the child's own position: a child at x 200 with "price_pos_x" of "35"
  // gets its price at 235. Text without leading digits counts as 0.
  const float px = child->x + static_cast<float>(ShopDecimal(child->GetProperty("price_pos_x").c_str()));
  const float py = child->y + static_cast<float>(ShopDecimal(child->GetProperty("price_pos_y").c_str()));
  const TShopPrice* price = nullptr;
  int kind = 0;
  if (!FindShopItem(id, &price, &kind, nullptr) || price->empty()) return;
  if (kind != SHOP_GROUP_SKIN && kind != SHOP_GROUP_OPENABLE) return;
  bool bought = false, inUse = false;
  GetPurchaseState(kind, id, &bought, &inUse);
  // A good not yet bought shows its price, one in use shows the tick, and one bought but switched
  // off shows neither.
  if (!bought) {
    std::string name;
    int amount = 0;
    ShopPriceOf(*price, &name, &amount);
    priceFont_->Render(px, py, ENG_ALIGN_CENTER, FormatThousands(amount).c_str());
  } else if (inUse && tick_) {
    RenderSpriteScreen(tick_, px, py);
  }
}

void CGameShopDialog::OnItemClick(void* source, void* owner) {
  auto* control = static_cast<CBaseGui*>(source);
  if (!control || !owner) return;
  static_cast<CGameShopDialog*>(owner)->ClickItem(ShopDecimal(control->GetProperty(kGoodKey).c_str()));
}

void CGameShopDialog::OnBuyConfirmed(void* /*source*/, void* owner) {
  if (owner) static_cast<CGameShopDialog*>(owner)->ConfirmBuy();
}

void CGameShopDialog::OnLocationLoaded(void* /*source*/, void* owner) {
  if (owner) static_cast<CGameShopDialog*>(owner)->ApplyPurchases();
}

void CGameShopDialog::OnTickClick(void* source, void* /*owner*/) {
  // A void pointer cannot be cast dynamically, so it first becomes the CBaseGui it was subscribed
  // as; the second cast then tests for a check box.
  auto* box = dynamic_cast<CCheckBox*>(static_cast<CBaseGui*>(source));
  CGameProgress* progress = ShopProgress();
  if (!box || !progress) return;
  const std::string name = TickName(box->GetUniqueName());
  // The flag's presence is the whole state, so an unticked box erases it instead of storing a
  // false value.
  if (box->IsChecked())
    progress->namedFlags.insert(name);
  else
    progress->namedFlags.erase(name);
}
