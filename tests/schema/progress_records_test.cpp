// Progress records: inventory items as values and in their saved form, the
// order of an inventory list and a sub-location's current game.
#include "schema/progress_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// An item with just a name; the rest stays at its defaults, such as count 1 and variant -1.
TInventoryItem Item(const std::string& name) {
  TInventoryItem item;
  item.name = name;
  return item;
}

// Every field differs from its default and the whole numbers differ from each other, so a field
// that is skipped or mixed up with another shows in a comparison. The fraction in shownPercent
// lets the save test see that it is cut off.
TInventoryItem FullItem() {
  TInventoryItem item;
  item.name = "lamp";
  item.count = 2;
  item.pendingCount = 3;
  item.reservedCount = 4;
  item.stateIndex = 5;
  item.value = 1;
  item.useCount = 6;
  item.shownPercent = 42.9f;
  item.targetPercent = 80.0f;
  item.variant = 7;
  return item;
}

TEST(InventoryItem, DefaultsAndValueCopies) {
  const TInventoryItem fresh;
  EXPECT_EQ(fresh.count, 1);
  EXPECT_EQ(fresh.variant, -1);
  TInventoryItem zeroed = fresh;
  zeroed.count = 0;
  zeroed.variant = 0;
  // The two fields set to zero above are the ones with other defaults, so this also fixes every
  // remaining default at zero or empty.
  EXPECT_TRUE((zeroed == TInventoryItem{"", 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0}));

  const TInventoryItem source = FullItem();
  TInventoryItem copy = source;
  EXPECT_TRUE(copy == source);
  // Changes a character in place, which would show in the source if the two names shared storage.
  copy.name[0] = 'c';
  EXPECT_EQ(source.name, "lamp");

  TInventoryItem assigned;
  TInventoryItem changing = FullItem();
  assigned = changing;
  changing.name = "other";
  changing.count = 99;
  EXPECT_TRUE(assigned == FullItem());

  TInventoryItem& self = assigned;
  assigned = self;
  EXPECT_TRUE(assigned == FullItem());
}

TEST(InventoryItem, SwappingExchangesEveryField) {
  TInventoryItem a = FullItem();
  TInventoryItem b = Item("key");
  SwapInventoryItems(a, b);
  EXPECT_TRUE(a == Item("key"));
  EXPECT_TRUE(b == FullItem());
}

std::vector<std::string> Names(const TGameProgressEntry& entry) {
  std::vector<std::string> names;
  for (const auto& item : entry.items) names.push_back(item.name);
  return names;
}

// An item moves only while the given count is below the number of items. With three items, 2 moves
// "b" and 3 does not. A count of -1 moves "a", so the comparison must be signed: as an unsigned
// number -1 would be huge and block the move.
TEST(GameProgressEntry, MovingAnItemToTheEnd) {
  struct Case {
    const char* name;
    int count;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"b", 0, {"a", "c", "b"}}, {"b", 2, {"a", "c", "b"}},
      {"b", 3, {"a", "b", "c"}},  // not below the number of items
      {"b", 9, {"a", "b", "c"}}, {"a", -1, {"b", "c", "a"}},
      {"c", 0, {"a", "b", "c"}},                             // already last
      {"x", 0, {"a", "b", "c"}}, {"B", 0, {"a", "b", "c"}},  // names compare exactly
  };
  for (const Case& k : cases) {
    TGameProgressEntry entry;
    entry.items = {Item("a"), Item("b"), Item("c")};
    // Marks "b" with a count unlike the others, to show that the item moves as a whole and that
    // the count argument is not stored in it.
    entry.items[1].count = 5;
    entry.MoveInventoryItemToEnd(k.name, k.count);
    EXPECT_EQ(Names(entry), k.order) << k.name << " " << k.count;
    for (const auto& item : entry.items) EXPECT_EQ(item.count, item.name == "b" ? 5 : 1);
  }
  TGameProgressEntry empty;
  // With no items, -1 is still below 0 and passes the count check, so the search itself has to
  // cope with an empty list.
  empty.MoveInventoryItemToEnd("a", -1);
  EXPECT_TRUE(empty.items.empty());
}

TEST(GameProgressEntry, DefaultsAndDeepCopy) {
  const TGameProgressEntry fresh;
  EXPECT_EQ(fresh.player, 0);
  EXPECT_EQ(fresh.entrySubLocation, -1);
  EXPECT_EQ(fresh.timeLeft, 0);
  EXPECT_TRUE(fresh.items.empty());
  EXPECT_EQ(fresh.mapRoom, 0);
  EXPECT_EQ(fresh.emotion, 70);
  EXPECT_EQ(fresh.match3Mode, -1);

  TGameProgressEntry source;
  source.items = {FullItem()};
  TGameProgressEntry copy = source;
  copy.items[0].name = "changed";
  copy.items.push_back(Item("more"));
  EXPECT_EQ(source.items.size(), 1u);
  EXPECT_EQ(source.items[0].name, "lamp");
}

TEST(GameProgress, CurrentGameIsCreatedOrReplaced) {
  TLocationProgress location;
  // Entries 0 and 1 exist from the start with -1. The calls below therefore replace the value
  // under 1 twice and create the one under 2.
  EXPECT_EQ(location.currentGame, (std::map<int, int>{{0, -1}, {1, -1}}));
  location.SetCurrentGame(1, 3);
  location.SetCurrentGame(2, 4);
  location.SetCurrentGame(1, 5);
  EXPECT_EQ(location.currentGame, (std::map<int, int>{{0, -1}, {1, 5}, {2, 4}}));
}

TEST(InventoryItemSave, LayoutAndReadingBack) {
  const TInventoryItem item = FullItem();
  std::string data;
  AppendInventoryItemSave(item, &data);
  // The form is a four-byte length, the name without a closing zero, then seven four-byte numbers,
  // lowest byte first: 8 + 28 = 36 bytes here. The count is 2 + 3 = 5, and 42.9 becomes 42, or
  // 0x2a. The explicit lengths are needed because the literals contain zero bytes.
  const std::string expected = std::string("\x04\0\0\0lamp", 8) +
                               std::string("\x05\0\0\0", 4) +  // count with the pending units
                               std::string("\x2a\0\0\0", 4) +  // 42.9 cut toward zero
                               std::string("\x04\0\0\0\x05\0\0\0\x01\0\0\0\x06\0\0\0\x07\0\0\0", 20);
  EXPECT_EQ(data, expected);
  EXPECT_TRUE(item == FullItem());  // saving changes nothing

  TInventoryItem negative = Item("");
  negative.count = -2;
  negative.shownPercent = -3.7f;
  // Appended behind the first item in the same string, so the two reads below must each move the
  // offset by exactly one record.
  AppendInventoryItemSave(negative, &data);

  size_t offset = 0;
  TInventoryItem back;
  ASSERT_TRUE(ReadInventoryItemSave(data, &offset, &back));
  // Not everything survives a save: the pending units are already part of the count, so they
  // return as 0, the fill loses its fraction, and targetPercent is not stored at all.
  TInventoryItem expectedBack = FullItem();
  expectedBack.count = 5;
  expectedBack.pendingCount = 0;
  expectedBack.shownPercent = 42.0f;
  expectedBack.targetPercent = 0.0f;
  EXPECT_TRUE(back == expectedBack);
  EXPECT_EQ(offset, expected.size());

  ASSERT_TRUE(ReadInventoryItemSave(data, &offset, &back));
  EXPECT_EQ(back.name, "");
  EXPECT_EQ(back.count, -2);
  EXPECT_FLOAT_EQ(back.shownPercent, -3.0f);
  EXPECT_EQ(back.variant, -1);
  EXPECT_EQ(offset, data.size());
  EXPECT_FALSE(ReadInventoryItemSave(data, &offset, &back));  // nothing left
}

TEST(InventoryItemSave, DamagedDataIsRefusedWithoutConsumingIt) {
  std::string whole;
  AppendInventoryItemSave(FullItem(), &whole);
  // Room for all seven numbers, so the first two length cases below can fail only because of the
  // length.
  const std::string values(28, '\0');
  struct Case {
    const char* what;
    std::string data;
  };
  std::vector<Case> cases;
  // Tries prefixes of 0, 3, 6 and so on up to 33 of the 36 bytes, which cuts inside the length,
  // the name and the numbers.
  for (size_t cut = 0; cut < whole.size(); cut += 3) cases.push_back({"cut short", whole.substr(0, cut)});
  cases.push_back({"negative length", std::string("\xff\xff\xff\xff", 4) + values});
  cases.push_back({"length past the end", std::string("\x00\x00\x00\x7f", 4) + values});
  // A length of 5 takes "lamp" and one zero byte, leaving 22 bytes where the numbers need 28.
  cases.push_back({"length one too long", std::string("\x05\0\0\0lamp", 8) + values.substr(0, 23)});
  for (const Case& k : cases) {
    // A refused read must leave both the offset and the item alone, so the item starts with a name
    // that can be recognised.
    TInventoryItem item = Item("kept");
    size_t offset = 0;
    EXPECT_FALSE(ReadInventoryItemSave(k.data, &offset, &item)) << k.what << " " << k.data.size();
    EXPECT_EQ(offset, 0u);
    EXPECT_TRUE(item == Item("kept"));
  }
}

TEST(InventoryItemSave, OddValuesStayInRange) {
  struct Case {
    const char* what;
    TInventoryItem item;
    int count;
    float shown;
  };
  auto with = [](int count, int pending, float shown) {
    TInventoryItem item = Item("n");
    item.count = count;
    item.pendingCount = pending;
    item.shownPercent = shown;
    return item;
  };
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  // Converting a NaN or an out-of-range float to int is undefined in C++, and so is signed
  // overflow. NaN is therefore expected as 0, and the rest as the nearest int limit: the largest
  // int plus one pending unit stays the largest int.
  const Case cases[] = {
      {"no fill", with(1, 0, std::nanf("")), 1, 0.0f},
      {"huge fill", with(1, 0, 1e20f), 1, static_cast<float>(kMax)},
      {"count overflows", with(kMax, 1, 0.0f), kMax, 0.0f},
      {"count underflows", with(kMin, -1, -1e20f), kMin, static_cast<float>(kMin)},
  };
  for (const Case& k : cases) {
    std::string data;
    AppendInventoryItemSave(k.item, &data);
    size_t offset = 0;
    TInventoryItem back;
    ASSERT_TRUE(ReadInventoryItemSave(data, &offset, &back)) << k.what;
    EXPECT_EQ(back.count, k.count) << k.what;
    EXPECT_FLOAT_EQ(back.shownPercent, k.shown) << k.what;
  }
  // A name ends at its first zero byte.
  std::string data;
  // The explicit length keeps the zero byte inside the name. Only "ke" is saved, and the offset
  // reaching the end shows that the stored length matches the bytes written.
  AppendInventoryItemSave(Item(std::string("ke\0y", 4)), &data);
  size_t offset = 0;
  TInventoryItem back;
  ASSERT_TRUE(ReadInventoryItemSave(data, &offset, &back));
  EXPECT_EQ(back.name, "ke");
  EXPECT_EQ(offset, data.size());
}

}  // namespace
