// The shop ("GameShopDialog" on the play page): the player spends profile
// resources on skins, which dress a named control of the page with other
// sprites, and on openable goods, which make named controls visible. The
// goods come from the file the page names ("shop_xml"); what was bought, and
// whether it is in use, lives in the current profile, and the dialog puts it
// on the page's controls when it closes and after every location load.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "gui/xdialog.h"

class CEngFont;
class CEngSprite;
class TiXmlElement;

enum ShopGroupType : int {
  SHOP_GROUP_NONE = 0,
  SHOP_GROUP_SKIN = 1,      // "gui_object_skin"
  SHOP_GROUP_OPENABLE = 2,  // "gui_object_openable"
};

// Resource name to count, in name order: the first entry is the price.
using TShopPrice = std::map<std::string, int>;

struct TShopSkin {
  int unique_id = -1;
  TShopPrice buy;
  std::vector<std::string> sprites;
  std::string spt_mask;
};

struct TShopSkinGroup {
  std::string gui_unique_name;
  std::vector<TShopSkin> skins;
};

struct TShopOpenableItem {
  int unique_id = -1;
  TShopPrice buy;
  std::string gui_unique_name;
};

struct TShopGroup {
  int kind = SHOP_GROUP_NONE;
  TShopSkinGroup skins;                   // kind 1
  std::vector<TShopOpenableItem> items;  // kind 2
};

// What a shop file holds: its groups in file order and the first non-empty
// "buy_resource" name met (the money the dialog shows).
struct TShopItems {
  std::vector<TShopGroup> groups;
  std::string moneyName;
};

// Reads the groups under the root "game_shop_items" into *items (appended);
// groups of an unknown type, a skin group and a "gui" without
// "gui_unique_name" are skipped, and a good with a named "buy_resource"
// whose count is missing or no whole count (WholeCountFromText) is left out
// with a log line naming the file.
void ReadShopItems(const TiXmlElement* root, TShopItems* items, const std::string& file);
// The kind of a group type text, 0 for any other.
int ShopGroupKind(const std::string& type);

class CGameShopDialog : public CXDialog {
 public:
  CGameShopDialog();

  // "shop_xml", "font_name", "v_sign_spt", the child "MoneyCount", the buy
  // confirmation and the location-load subscriptions.
  bool Init() override;
  // Replaces the goods with the file's; nothing for an empty name or one
  // that leaves the data folder. The result is not used (false).
  virtual bool LoadShop(const std::string& path);
  // Subscribes the clicks of the goods on the dialog, then opens it.
  int Show() override;
  // Drops the goods' click subscriptions, closes, then applies the purchases.
  void Close(int result) override;
  // The money text.
  void Update(float dt) override;
  // The price of a good not bought, the tick of one in use.
  void OnAfterRenderChild(CBaseGui* child) override;

  // The good of that id (first match over all groups): its price map, kind
  // and group; false when there is none.
  bool FindShopItem(int id, const TShopPrice** price, int* kind, const TShopGroup** group) const;
  // (bought, in use) of the good in the current profile; both false without
  // an entry or a profile.
  static void GetPurchaseState(int kind, int id, bool* bought, bool* inUse);
  // Enters the good as bought and in use, or turns its use over; a skin put
  // in use takes the other skins of its group out of use.
  void TogglePurchase(int kind, int id);
  // A click on a good: toggles a bought one, otherwise asks to buy it
  // ("GameShopBuyDialog") or tells the player the money is short
  // ("GameShopNoMoneyDialog").
  void ClickItem(int id);
  // The confirmed buy of the pending good: spends its price, then puts it
  // in use.
  void ConfirmBuy();
  // Puts the purchases on the page's controls. A check box that a bought
  // good shows (the lamp a click lights) gets back the tick the player left
  // on it, which the progress keeps from each of its clicks on.
  void ApplyPurchases();
  // The name under which the progress keeps the tick of the check box of
  // that unique name (one of its kept names).
  static std::string TickName(const std::string& uniqueName);

  const TShopItems& Items() const { return items_; }
  const std::string& GetMoneyName() const { return items_.moneyName; }
  int GetPendingId() const { return pendingId_; }

 private:
  static void OnItemClick(void* source, void* owner);
  static void OnBuyConfirmed(void* source, void* owner);
  static void OnLocationLoaded(void* source, void* owner);
  static void OnTickClick(void* source, void* owner);
  // The children carrying "shop_item_unique_id".
  std::vector<CBaseGui*> GoodControls();

  TShopItems items_;
  CEngFont* priceFont_ = nullptr;
  CEngSprite* tick_ = nullptr;
  CBaseGui* money_ = nullptr;
  int pendingId_ = -1;
};
