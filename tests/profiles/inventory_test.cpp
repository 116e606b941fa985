// Inventory lists: adding by name and position, removal with reserved units,
// and reading an item by index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/progress_records.h"

namespace {

// Reduces a list to its names in list order, so one comparison checks both which items are present
// and where they stand.
std::vector<std::string> Names(const TInventoryList& list) {
  std::vector<std::string> names;
  for (const TInventoryItem& item : list) names.push_back(item.name);
  return names;
}

// Each item is appended by position -1. The count passed as -1 ends up as one unit: adding "b"
// once more below gives 2.
TInventoryList ThreeItems() {
  TInventoryList list;
  for (const char* name : {"a", "b", "c"}) AddInventoryItem(list, name, -1, -1, 0, -1);
  return list;
}

TEST(InventoryList, AddingByPosition) {
  struct Case {
    int position;
    std::vector<std::string> order;
  };
  // Positions 0 to 2 insert before the item standing there, so 2 puts "new" between "b" and "c".
  // The size itself, anything beyond it and any negative value append.
  const Case cases[] = {
      {0, {"new", "a", "b", "c"}}, {2, {"a", "b", "new", "c"}},  {3, {"a", "b", "c", "new"}},
      {5, {"a", "b", "c", "new"}}, {-1, {"a", "b", "c", "new"}}, {-7, {"a", "b", "c", "new"}},
  };
  for (const Case& k : cases) {
    TInventoryList list = ThreeItems();
    AddInventoryItem(list, "new", k.position, 4, 2, 9);
    EXPECT_EQ(Names(list), k.order) << k.position;
    const TInventoryItem* item = FindInventoryItem(list, "new");
    ASSERT_NE(item, nullptr);
    // Fields not set here keep their defaults, so comparing whole items also checks that adding
    // leaves those alone.
    TInventoryItem expected;
    expected.name = "new";
    expected.count = 4;
    expected.value = 2;
    expected.variant = 9;
    EXPECT_EQ(*item, expected);
  }
}

TEST(InventoryList, AddingANameAgainCountsOneMoreAndIgnoresTheRest) {
  TInventoryList list = ThreeItems();
  // Each argument would show if it were applied: "b" would move to the front, or its count would
  // rise by 7 instead of going from 1 to 2.
  AddInventoryItem(list, "b", 0, 7, 5, 5);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list[1].count, 2);
  EXPECT_EQ(list[1].value, 0);
  EXPECT_EQ(list[1].variant, -1);
  EXPECT_EQ(FindInventoryItem(list, "B"), nullptr);  // names compare exactly
}

TEST(InventoryList, RemovalTakesReservedUnitsFirst) {
  struct Case {
    int count, reserved;
    bool removeAll;
    bool kept;
    int countAfter, reservedAfter;
  };
  // The count drops only when nothing is reserved: 3 becomes 2, while 1 or an already negative
  // count takes the item off the list.
  const Case cases[] = {
      {1, 2, false, true, 1, 1}, {1, 2, true, true, 1, 1},  // reserved units go first, removeAll or not
      {3, 0, false, true, 2, 0}, {1, 0, false, false, 0, 0},
      {5, 0, true, false, 0, 0},  // removeAll takes the item whatever its count
      {-2, 0, false, false, 0, 0},
  };
  for (const Case& k : cases) {
    TInventoryList list = ThreeItems();
    list[1].count = k.count;
    list[1].reservedCount = k.reserved;
    RemoveInventoryItem(list, "b", k.removeAll);
    const TInventoryItem* item = FindInventoryItem(list, "b");
    ASSERT_EQ(item != nullptr, k.kept) << k.count << ' ' << k.reserved << ' ' << k.removeAll;
    EXPECT_EQ(list.size(), k.kept ? 3u : 2u);
    if (!item) continue;
    EXPECT_EQ(item->count, k.countAfter);
    EXPECT_EQ(item->reservedCount, k.reservedAfter);
  }
  TInventoryList list = ThreeItems();
  // An unknown name must change nothing, so only "a" is gone afterwards.
  RemoveInventoryItemAll(list, "missing");
  RemoveInventoryItemAll(list, "a");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "c"}));
}

TEST(InventoryList, ItemsByIndex) {
  TInventoryList list = ThreeItems();
  ASSERT_NE(InventoryItemAt(list, 2), nullptr);
  EXPECT_EQ(InventoryItemAt(list, 2)->name, "c");
  // Addresses are compared because the result has to be the list's own element, not a copy of it.
  EXPECT_EQ(InventoryItemAt(list, 0), &list[0]);
  // 3 is the size of the list, the first index past its end.
  for (const int index : {-1, 3, 1000}) EXPECT_EQ(InventoryItemAt(list, index), nullptr) << index;
  TInventoryList empty;
  EXPECT_EQ(InventoryItemAt(empty, 0), nullptr);
}

}  // namespace
