// How a record binding matches child elements to its members: declaration
// order in one pass, resets of skipped optional members, required members,
// nested records and vectors, and which members a write leaves out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "schema/common_records.h"
#include "tests/support/xml_test_util.h"

namespace {

// Three optional members a, b, c, with constructor defaults that differ from
// the zero value so that a reset shows.
struct Abc {
  int a = 7;
  int b = 8;
  int c = 9;
  bool operator==(const Abc&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<Abc>& b) {
  b.Optional("a", &Abc::a);
  b.Optional("b", &Abc::b);
  b.Optional("c", &Abc::c);
}

// The same with b required.
struct AbReqC {
  int a = 7;
  int b = 8;
  int c = 9;
  bool operator==(const AbReqC&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<AbReqC>& b) {
  b.Optional("a", &AbReqC::a);
  b.Required("b", &AbReqC::b);
  b.Optional("c", &AbReqC::c);
}

struct RecordCase {
  const char* name;
  bool bRequired;
  const char* children;
  bool ok;
  int a, b, c;
};

void PrintTo(const RecordCase& k, std::ostream* os) { *os << k.name; }

class RecordRules : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordRules, ReadsChildrenInDeclarationOrder) {
  const RecordCase& k = GetParam();
  int a, b, c;
  bool ok;
  if (k.bRequired) {
    AbReqC r;
    ok = xmltest::ReadChildren(k.children, &r);
    a = r.a, b = r.b, c = r.c;
  } else {
    Abc r;
    ok = xmltest::ReadChildren(k.children, &r);
    a = r.a, b = r.b, c = r.c;
  }
  EXPECT_EQ(ok, k.ok);
  EXPECT_EQ(a, k.a);
  EXPECT_EQ(b, k.b);
  EXPECT_EQ(c, k.c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordRules,
    ::testing::Values(
        RecordCase{"AllThree", false, "<a>1</a><b>2</b><c>3</c>", true, 1, 2, 3},
        RecordCase{"MiddleMissingIsReset", false, "<a>1</a><c>3</c>", true, 1, 0, 3},
        RecordCase{"TrailingMissingKeepsDefault", false, "<a>1</a><b>2</b>", true, 1, 2, 9},
        RecordCase{"ReorderedReadsOnlyWhatFitsTheOrder", false, "<c>3</c><a>1</a><b>2</b>", true,
                   0, 0, 3},
        RecordCase{"UnknownElementEndsMatching", false, "<a>1</a><x>5</x><b>2</b><c>3</c>", true,
                   1, 0, 0},
        RecordCase{"DuplicateEndsMatching", false, "<a>1</a><a>4</a><b>2</b><c>3</c>", true, 1, 0,
                   0},
        RecordCase{"CaseIsIgnored", false, "<A>1</A><b>2</b><C>3</C>", true, 1, 2, 3},
        RecordCase{"OtherDifferenceDoesNotMatch", false, "<aa>1</aa><b>2</b>", true, 0, 0, 0},
        RecordCase{"EmptyRecordKeepsAll", false, "", true, 7, 8, 9},
        RecordCase{"TextCommentsAndAttributesIgnored", false,
                   "x<!-- note --><a>1</a> y <b k='v'>2</b><?pi?><c>3</c>", true, 1, 2, 3},
        RecordCase{"NonNumericIntIsZero", false, "<a>abc</a>", true, 0, 8, 9},
        RecordCase{"EmptyElementIsZero", false, "<a/><b>2</b>", true, 0, 2, 9},
        RecordCase{"ElementsAfterTheLastMemberIgnored", false, "<a>1</a><b>2</b><c>3</c><c>4</c>",
                   true, 1, 2, 3},
        RecordCase{"RequiredMissingFails", true, "<a>1</a><c>3</c>", false, 1, 8, 9},
        RecordCase{"RequiredInEmptyRecordFails", true, "", false, 7, 8, 9},
        RecordCase{"RequiredPresent", true, "<a>1</a><b>2</b>", true, 1, 2, 9},
        RecordCase{"OptionalBeforeRequiredReset", true, "<b>2</b><c>3</c>", true, 0, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// An optional vector followed by an int: a failed vector keeps its value and
// the element it failed on is offered to (and resets) what follows.
struct WithVector {
  engVector v{3, 4};
  int n = 6;
  bool operator==(const WithVector&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<WithVector>& b) {
  b.Optional("v", &WithVector::v);
  b.Optional("n", &WithVector::n);
}

struct VectorCase {
  const char* name;
  const char* children;
  float x, y;
  int n;
};

void PrintTo(const VectorCase& k, std::ostream* os) { *os << k.name; }

class VectorMembers : public ::testing::TestWithParam<VectorCase> {};

TEST_P(VectorMembers, Read) {
  const VectorCase& k = GetParam();
  WithVector r;
  EXPECT_TRUE(xmltest::ReadChildren(k.children, &r));
  EXPECT_FLOAT_EQ(r.v.x, k.x);
  EXPECT_FLOAT_EQ(r.v.y, k.y);
  EXPECT_EQ(r.n, k.n);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VectorMembers,
    ::testing::Values(VectorCase{"Both", "<v><x>1</x><y>2</y></v><n>5</n>", 1, 2, 5},
                      VectorCase{"CapitalTags", "<V><X>1</X><Y>2</Y></V><n>5</n>", 1, 2, 5},
                      VectorCase{"WithoutYKeepsAndResetsTheRest", "<v><x>1</x></v><n>5</n>", 3, 4,
                                 0},
                      VectorCase{"YBeforeXFails", "<v><y>2</y><x>1</x></v>", 3, 4, 0},
                      VectorCase{"MissingBeforeNIsReset", "<n>5</n>", 0, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueRecords, VectorNeedsBothCoordinatesInOrder) {
  engVector v{5, 5};
  EXPECT_FALSE(xmltest::ReadChildren("<x>1</x>", &v));
  EXPECT_FLOAT_EQ(v.x, 1);  // read before the failure, not rolled back
  EXPECT_FALSE(xmltest::ReadChildren("<y>2</y><x>1</x>", &v));
  EXPECT_TRUE(xmltest::ReadChildren("<x>-1.5</x><y>2e1</y>", &v));
  EXPECT_EQ(v, (engVector{-1.5f, 20.0f}));
}

TEST(ValueRecords, RectAndColorResetOnlyWhatALaterElementSkips) {
  engRect rect(1, 2, 3, 4);
  rect.empty = true;  // reading never touches the flag
  EXPECT_TRUE(xmltest::ReadChildren("<x2>30</x2><y2>40</y2>", &rect));
  engRect expected(0, 0, 30, 40);
  expected.empty = true;
  EXPECT_EQ(rect, expected);

  ColorKey onlyR{0.5f, 0.6f, 0.7f};
  EXPECT_TRUE(xmltest::ReadChildren("<r>1</r>", &onlyR));
  EXPECT_EQ(onlyR, (ColorKey{1, 0.6f, 0.7f}));
  ColorKey rAndB{0.5f, 0.6f, 0.7f};
  EXPECT_TRUE(xmltest::ReadChildren("<r>1</r><b>0.25</b>", &rAndB));
  EXPECT_EQ(rAndB, (ColorKey{1, 0, 0.25f}));

  TRECT r{1, 1, 1, 1};
  EXPECT_FALSE(xmltest::ReadChildren("<left>1</left><top>2</top><right>3</right>", &r));
  EXPECT_TRUE(
      xmltest::ReadChildren("<left>1</left><top>2</top><right>3</right><bottom>4</bottom>", &r));
  EXPECT_EQ(r, (TRECT{1, 2, 3, 4}));
}

// A nested record is read into a fresh value and replaces the member whole.
struct Outer {
  ColorKey color{0.1f, 0.2f, 0.3f};
  TRECT rect;
  std::string name = "keep";
  bool operator==(const Outer&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<Outer>& b) {
  b.Optional("color", &Outer::color);
  b.Optional("rect", &Outer::rect);
  b.Optional("name", &Outer::name);
}

TEST(NestedRecords, ReplaceTheMemberAndFailLikeAnyMember) {
  Outer o;
  EXPECT_TRUE(xmltest::ReadChildren("<color><g>1</g></color>", &o));
  // Starts from the nested record's defaults, not from what the member held.
  EXPECT_EQ(o.color, (ColorKey{0, 1, 0}));

  Outer broken;
  EXPECT_TRUE(xmltest::ReadChildren(
      "<color><r>1</r></color><rect><left>1</left></rect><name>n</name>", &broken));
  EXPECT_EQ(broken.color, (ColorKey{1, 0, 0}));
  EXPECT_EQ(broken.rect, TRECT{});      // the failed read left it alone
  EXPECT_EQ(broken.name, "");           // offered the rect element: reset
}

TEST(Writing, LeavesOutOptionalMembersAtZeroAndWritesRequiredOnes) {
  struct Case {
    Abc record;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 0}, "<r />"},
      {{1, 0, 3}, "<r><a>1</a><c>3</c></r>"},
      {{7, 8, 9}, "<r><a>7</a><b>8</b><c>9</c></r>"},
  };
  for (const Case& k : cases) EXPECT_EQ(xmltest::WriteToText(k.record), k.text);

  EXPECT_EQ(xmltest::WriteToText(AbReqC{0, 0, 0}), "<r><b>0</b></r>");
  EXPECT_EQ(xmltest::WriteToText(engVector{}), "<r><x>0</x><y>0</y></r>");
  EXPECT_EQ(xmltest::WriteToText(engRect{}), "<r />");
  // Nested records equal to a default-constructed one are left out; a
  // negative zero counts as zero.
  Outer defaults;
  defaults.name.clear();
  defaults.color = ColorKey{};
  EXPECT_EQ(xmltest::WriteToText(defaults), "<r />");
  EXPECT_EQ(xmltest::WriteToText(ColorKey{-0.0f, 0, 0}), "<r />");
}

TEST(Writing, TrailingOptionalAtZeroReadsBackAsItsDefault) {
  // Written without c, so reading keeps c's constructor default of 9.
  const Abc written{1, 2, 0};
  auto parsed = xmltest::Parse(xmltest::WriteToText(written));
  Abc back;
  ASSERT_TRUE(ReadXmlRecord(parsed->element, &back));
  EXPECT_EQ(back, (Abc{1, 2, 9}));

  // A zero in the middle comes back as zero: the later element resets it.
  auto parsed2 = xmltest::Parse(xmltest::WriteToText(Abc{1, 0, 3}));
  Abc back2;
  ASSERT_TRUE(ReadXmlRecord(parsed2->element, &back2));
  EXPECT_EQ(back2, (Abc{1, 0, 3}));
}

TEST(BindingModel, OneBindingPerTypeWithItsMembersInOrder) {
  auto& first = GetXmlBinding<AbReqC>();
  auto& again = GetXmlBinding<AbReqC>();
  EXPECT_EQ(&first, &again);
  ASSERT_EQ(first.Members().size(), 3u);
  const char* tags[] = {"a", "b", "c"};
  const bool optional[] = {true, false, true};
  for (size_t i = 0; i < 3; ++i) {
    const auto& holder = *first.Members()[i];
    EXPECT_STREQ(holder.GetTagWord(0), tags[i]);
    EXPECT_EQ(holder.GetTagWord(1), nullptr);
    EXPECT_EQ(holder.GetTagWord(2), nullptr);
    EXPECT_EQ(holder.IsOptional(), optional[i]);
    EXPECT_FALSE(holder.IsAttribute());
  }
  EXPECT_EQ(&GetXmlBinding<int>(), &GetXmlBinding<int>());
  EXPECT_STREQ(GetXmlBinding<std::vector<TRECT>>().ItemTag(), "rect");
  EXPECT_STREQ(GetXmlBinding<std::vector<TRECT>>().CountAttribute(), "size");
}

TEST(BindingModel, ReadXmlRecordIgnoresTheElementNameAndDoesNotClear) {
  auto parsed = xmltest::Parse("<anything><b>2</b></anything>");
  Abc r{1, 5, 3};
  EXPECT_TRUE(ReadXmlRecord(parsed->element, &r));
  EXPECT_EQ(r, (Abc{0, 2, 3}));  // a met "b" and was reset; c had no element left
  EXPECT_FALSE(ReadXmlRecord<Abc>(nullptr, &r));
}

// A record type that holds a list of itself.
struct Chain {
  std::vector<Chain> next;
  bool operator==(const Chain&) const = default;
};

void DeclareXmlMembers(MemberTiXmlBinding<Chain>& b) { b.Optional("next", &Chain::next); }

}  // namespace

template <>
inline constexpr const char* kXmlListItemTag<Chain> = "chain";

namespace {

TEST(BindingModel, ARecordTreeDeeperThanTheLimitFailsInsteadOfRecursing) {
  // Trees built in code: parsed documents are refused before this.
  auto buildChain = [](int levels) {
    auto root = std::make_unique<TiXmlElement>("r");
    TiXmlElement* e = root.get();
    for (int i = 0; i < levels; ++i) {
      auto* list = new TiXmlElement("next");
      auto* item = new TiXmlElement("chain");
      list->LinkEndChild(item);
      e->LinkEndChild(list);
      e = item;
    }
    return root;
  };
  auto levels = [](const Chain& c) {
    int n = 0;
    for (const Chain* p = &c; !p->next.empty(); p = &p->next.front()) ++n;
    return n;
  };
  Chain shallow;
  EXPECT_TRUE(ReadXmlRecord(buildChain(kMaxXmlNesting - 1).get(), &shallow));
  EXPECT_EQ(levels(shallow), kMaxXmlNesting - 1);
  // The innermost read fails; each optional list above it absorbs that as a
  // failed member, so the tree stops at the limit.
  Chain deep;
  ReadXmlRecord(buildChain(kMaxXmlNesting + 10).get(), &deep);
  EXPECT_EQ(levels(deep), kMaxXmlNesting - 1);
}

}  // namespace
