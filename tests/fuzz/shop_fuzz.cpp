// The shop's file (served as the dialog's "shop_xml"): every good of it
// clicked, bought and taken in and out of use by a player with some gold,
// then put on the page. Lookups by id must find only what was read, and the
// purchases must stay within the goods' kinds.
#include <string>

#include "dialogs/game_shop_dialog.h"
#include "tests/fuzz/fuzz_profile.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  fuzz::Serve("shop.xml", fuzz::Bytes(data, size));
  CProfile* profile = fuzz::Profile();
  if (!profile) return 0;
  profile->progress.lockStates.clear();
  profile->progress.resources.clear();

  CGameShopDialog shop;
  shop.SetProperty("shop_xml", "shop.xml");
  shop.Init();
  for (const TShopGroup& group : shop.Items().groups)
    fuzz::Require(group.kind == SHOP_GROUP_SKIN || group.kind == SHOP_GROUP_OPENABLE, "only known groups");
  if (!shop.GetMoneyName().empty()) profile->progress.resources[shop.GetMoneyName()].amount = 50;
  shop.Show();
  for (const TShopGroup& group : shop.Items().groups) {
    std::vector<int> ids;
    for (const TShopSkin& skin : group.skins.skins) ids.push_back(skin.unique_id);
    for (const TShopOpenableItem& item : group.items) ids.push_back(item.unique_id);
    for (int id : ids) {
      fuzz::Require(shop.FindShopItem(id, nullptr, nullptr, nullptr), "a good read is found");
      shop.ClickItem(id);
      shop.ConfirmBuy();
      shop.ClickItem(id);
    }
  }
  shop.ClickItem(-7);
  for (const auto& [kind, goods] : profile->progress.lockStates) {
    fuzz::Require(kind == SHOP_GROUP_SKIN || kind == SHOP_GROUP_OPENABLE, "purchases of known kinds");
    for (const auto& [id, used] : goods) fuzz::Require(used <= 1, "an in-use flag is 0 or 1");
  }
  shop.Close(1);
  shop.Release();
  return 0;
}
