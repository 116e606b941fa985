// Lists: every child element is an item, the count attribute is written but
// not trusted, and the first item that fails is kept and fails the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/common_records.h"
#include "tests/support/xml_test_util.h"

namespace {

// The default label "none" differs from an empty string, so a label that was never read can be
// told from one that was reset.
struct Item {
  int id = 0;
  std::string label = "none";
  bool operator==(const Item&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<Item>& b) {
  // The order matters: id is matched first, and an item without it fails before its label is
  // looked at.
  b.Required("id", &Item::id);
  b.Optional("label", &Item::label);
}

// The defaults are neither empty nor zero where a test relies on them, so kept, replaced and reset
// members look different. The last member shows what a failed list does to its successor.
struct Holder {
  std::vector<int> numbers{1, 2};
  std::vector<Item> items;
  int after = 5;
  bool operator==(const Holder&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<Holder>& b) {
  b.Optional("numbers", &Holder::numbers);
  b.Optional("items", &Holder::items);
  b.Optional("after", &Holder::after);
}

}  // namespace

// A specialization cannot be declared inside the unnamed namespace, which is why that namespace
// closes here and reopens below. The tag is used for writing; reading accepts any element name.
template <>
inline constexpr const char* kXmlListItemTag<Item> = "item";

namespace {

TEST(Lists, ReadEveryChildElementWhateverItsNameAndTheCount) {
  struct Case {
    const char* xml;
    std::vector<int> items;
  };
  // In the last case "abc" converts to nothing, so that item stays at 0 and the list still
  // succeeds: a number without a value is not a failed item.
  const Case cases[] = {
      {"<l size='5'><param>3</param><param>4</param></l>", {3, 4}},
      {"<l size='x'><a>3</a><b>4</b></l>", {3, 4}},
      {"<l>text<!-- c --><p>1</p> more <p>2</p></l>", {1, 2}},
      {"<l>only text</l>", {}},
      {"<l/>", {}},
      {"<l><p>1</p><p>abc</p><p>3</p></l>", {1, 0, 3}},
  };
  for (const Case& k : cases) {
    auto parsed = xmltest::Parse(k.xml);
    std::vector<int> list{9, 9, 9};  // emptied first
    EXPECT_TRUE(ReadXmlRecord(parsed->element, &list)) << k.xml;
    EXPECT_EQ(list, k.items) << k.xml;
  }
  auto strings = xmltest::Parse("<l><a>x</a><a/><a>y z</a></l>");
  std::vector<std::string> s;
  EXPECT_TRUE(ReadXmlRecord(strings->element, &s));
  EXPECT_EQ(s, (std::vector<std::string>{"x", "", "y z"}));
}

TEST(Lists, TheFailedItemIsKeptAndEndsTheList) {
  auto parsed = xmltest::Parse(
      "<l><item><id>1</id></item><item><label>half</label></item><item><id>3</id></item></l>");
  std::vector<Item> list;
  EXPECT_FALSE(ReadXmlRecord(parsed->element, &list));
  // The third item is never read, although it is valid.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (Item{1, "none"}));
  // The second item's read stopped at its required "id", before its label.
  EXPECT_EQ(list[1], (Item{0, "none"}));
}

TEST(Lists, AFailedListMemberKeepsItsValueAndResetsWhatFollows) {
  Holder h;
  h.items = {Item{8, "old"}};
  // The second item has no id, so the items list fails and the member keeps its old value, without
  // even the good first item. The same element is then offered to "after", which does not match
  // and is reset to 0; the 7 is never reached. The record still succeeds because its members are
  // optional.
  EXPECT_TRUE(xmltest::ReadChildren(
      "<numbers size='1'><p>4</p></numbers>"
      "<items><item><id>1</id></item><item/></items><after>7</after>",
      &h));
  EXPECT_EQ(h.numbers, std::vector<int>{4});
  EXPECT_EQ(h.items, (std::vector<Item>{Item{8, "old"}}));
  EXPECT_EQ(h.after, 0);

  // An empty list element still counts as present: it replaces the default {1, 2} with nothing,
  // and matching goes on normally.
  Holder emptied;
  EXPECT_TRUE(xmltest::ReadChildren("<numbers/><after>3</after>", &emptied));
  EXPECT_TRUE(emptied.numbers.empty());
  EXPECT_EQ(emptied.after, 3);
}

TEST(Lists, WrittenWithTheCountAndTheItemTag) {
  EXPECT_EQ(xmltest::WriteToText(std::vector<int>{3, 5}),
            "<r size=\"2\"><param>3</param><param>5</param></r>");
  EXPECT_EQ(xmltest::WriteToText(std::vector<int>{}), "<r size=\"0\" />");
  EXPECT_EQ(xmltest::WriteToText(std::vector<std::string>{"a", "b", "c"}),
            "<r size=\"3\"><action>a</action><action>b</action><action>c</action></r>");
  EXPECT_EQ(xmltest::WriteToText(std::vector<engVector>{{1, 2}}),
            "<r size=\"1\"><eng_vector><x>1</x><y>2</y></eng_vector></r>");
  // The required id is written even at zero, while the empty optional label is left out.
  EXPECT_EQ(xmltest::WriteToText(std::vector<Item>{{0, ""}}),
            "<r size=\"1\"><item><id>0</id></item></r>");
  // An empty list member is left out of its record.
  EXPECT_EQ(xmltest::WriteToText(Holder{{}, {}, 0}), "<r />");
}

}  // namespace
