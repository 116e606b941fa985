// Saved mini-game states: every family written to a "Serialize" text and
// read back, the exact form of the text, and the texts that are refused.
#include "schema/minigame_states.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "schema/pair_records.h"
#include "schema/play_desc.h"
#include "tests/support/xml_test_util.h"

namespace {

// Joins suite and test name for use as a log name. Typed and parameterized tests carry slashes in
// both parts, so "Cases/RefusedStates" and "AreNotApplied/NoText" become
// "Cases_RefusedStates_AreNotApplied_NoText". It needs a running test, because current_test_info()
// is null outside one.
std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// The record or list each family of games saves.
using StateFamilies =
    ::testing::Types<TSerializeIntArray, TSerializeEngVectorArray, TSerializeFloatArray,
                     TSerializePaletteFlower, TSVecStringSerialize, TMiniGameWordsSerialize, TMatch3Serialize,
                     TCirclesDesc, TPairStrExVec, std::vector<TMiniGameFieldSerialize>,
                     std::vector<TMemoryCellSave>, std::vector<TIntAndEngVector>, std::vector<TSpriteFlower>>;

template <class T>
class StateFamily : public ::testing::Test {};
TYPED_TEST_SUITE(StateFamily, StateFamilies);

// A record's members are the root's children in member order; a list puts
// its count on the root and one item element per child.
TYPED_TEST(StateFamily, RoundTripsThroughASerializeText) {
  TypeParam state{};
  FillXmlSample(&state, 7u, 0);
  // A sample equal to the default state would let the comparison at the end pass even if nothing
  // were written or read.
  ASSERT_FALSE(state == TypeParam{});
  const std::string text = WriteMiniGameState(state);
  // rfind with position 0 can match only at the start, so this is a prefix test. The prefix stops
  // after the root's name because a list root goes on with its size attribute and a record root
  // does not.
  ASSERT_EQ(text.rfind("<?xml version=\"1.0\" ?>\n<Serialize", 0), 0u) << text;

  auto parsed = xmltest::Parse(text);
  ASSERT_NE(parsed->element, nullptr);
  std::vector<std::string> children;
  for (const TiXmlElement* e = parsed->element->FirstChildElement(); e; e = e->NextSiblingElement())
    children.push_back(e->Value());
  // The branch has to be chosen at compile time: size() and value_type exist for the lists, while
  // the other branch asks for a record's member binding.
  if constexpr (IsXmlList<TypeParam>::value) {
    EXPECT_EQ(parsed->element->Attribute("size"), std::to_string(state.size()));
    EXPECT_EQ(children,
              std::vector<std::string>(state.size(), kXmlListItemTag<typename TypeParam::value_type>));
  } else {
    EXPECT_EQ(parsed->element->Attribute("size"), nullptr);
    std::vector<std::string> tags;
    // The expected tags come from the binding itself, so a member added to a record is covered
    // without a change here. Comparing whole vectors checks the order as well as the names.
    for (const auto& holder : GetXmlBinding<TypeParam>().Members()) tags.push_back(holder->GetTagWord(0));
    EXPECT_EQ(children, tags);
  }

  xmltest::EngineLog log(TestName());
  // Starts from the default, which is known to differ from the sample, so equality can only come
  // from the text.
  TypeParam back{};
  ASSERT_TRUE(ReadMiniGameState(text, &back));
  EXPECT_TRUE(back == state) << text;
  EXPECT_EQ(log.Text(), "");
}

TEST(StateText, AMemoryGameWithTwoCellsPutsTheCountOnTheRoot) {
  const std::vector<TMemoryCellSave> cells = {{"cup", 3}, {"key", 11}};
  EXPECT_EQ(WriteMiniGameState(cells),
            "<?xml version=\"1.0\" ?>\n"
            "<Serialize size=\"2\">\n"
            "    <block>\n"
            "        <type_obj>cup</type_obj>\n"
            "        <index>3</index>\n"
            "    </block>\n"
            "    <block>\n"
            "        <type_obj>key</type_obj>\n"
            "        <index>11</index>\n"
            "    </block>\n"
            "</Serialize>\n");

  // An empty list still writes its count, on a root that closes itself. Reading it has to replace
  // what the target holds: the one entry put in beforehand must be gone, not kept or appended to.
  const std::string empty = WriteMiniGameState(std::vector<TMiniGameFieldSerialize>{});
  EXPECT_EQ(empty, "<?xml version=\"1.0\" ?>\n<Serialize size=\"0\" />\n");
  std::vector<TMiniGameFieldSerialize> fields = {{1, 2, 3}};
  ASSERT_TRUE(ReadMiniGameState(empty, &fields));
  EXPECT_TRUE(fields.empty());
}

TEST(StateText, FloatsKeepSixSignificantDigits) {
  TSerializeFloatArray state;
  // 123.4567 has seven significant digits and is written as 123.457. The two differ by about
  // 0.0003, far more than EXPECT_FLOAT_EQ tolerates, so the check tells the rounded value from the
  // original. -0.5 fits in six digits and comes back exact.
  state.float_array = {123.4567f, -0.5f};
  TSerializeFloatArray back;
  ASSERT_TRUE(ReadMiniGameState(WriteMiniGameState(state), &back));
  ASSERT_EQ(back.float_array.size(), 2u);
  EXPECT_FLOAT_EQ(back.float_array[0], 123.457f);
  EXPECT_FLOAT_EQ(back.float_array[1], -0.5f);
}

// Blank and edge strings come back as they were, and a second write gives
// the first text again.
TEST(StateText, StringsWithBlanksAndMarkupReadBackEqual) {
  TSVecStringSerialize state;
  // Each string is one that plain XML text can lose or change: blanks at the ends or alone, line
  // ends that a parser may normalise, "]]>", which closes a CDATA section, and "&#x41;", which
  // must come back as those six characters and not as "A".
  state.serialize_string = {"",     " ",    "   ",   "\t",     "\n",    "\r\n", " \t ", " lead", "trail ",
                            "a  b", "a \tb", "]]>",   " ]]",    "<&>\"'", "&#x41;", "\x7f", "mid dle",
                            " ]]>", "]]>  ]]>]]> "};
  const std::string text = WriteMiniGameState(state);
  TSVecStringSerialize back;
  ASSERT_TRUE(ReadMiniGameState(text, &back)) << text;
  EXPECT_EQ(back.serialize_string, state.serialize_string) << text;
  EXPECT_EQ(WriteMiniGameState(back), text);
  // Plain words stay plain element text.
  EXPECT_NE(text.find("<action>mid dle</action>"), std::string::npos) << text;
}

// The count on the root is not trusted: the items are the children.
TEST(StateText, ASizeLargerThanTheChildrenReadsTheChildren) {
  // The root claims five items but has two, so two cells are expected and no empty ones are added.
  // The text also has no XML declaration, which reading does not require.
  std::vector<TMemoryCellSave> cells;
  ASSERT_TRUE(
      ReadMiniGameState("<Serialize size=\"5\"><block><type_obj>a</type_obj><index>1</index></block>"
                        "<block><type_obj>b</type_obj><index>2</index></block></Serialize>",
                        &cells));
  EXPECT_EQ(cells, (std::vector<TMemoryCellSave>{{"a", 1}, {"b", 2}}));
}

// A refused text leaves the game's state as it was: the game starts afresh.
struct RefusedCase {
  // Also becomes the last part of the test's name, so it must be unique among the cases and hold
  // only characters that GoogleTest accepts there.
  const char* name;
  const char* text;    // null: no text at all
  const char* logged;  // empty: nothing logged
  bool list;           // read as the memory game's list, else as a word search
};

// GoogleTest finds this by argument type when it prints a parameter. Without it a failure would
// show the raw bytes of the struct.
void PrintTo(const RefusedCase& k, std::ostream* os) { *os << k.name; }

class RefusedStates : public ::testing::TestWithParam<RefusedCase> {
 protected:
  // Built with the fixture, before the test body runs, so it is in place for the read. GoogleTest
  // makes a new fixture for each case, and the case is already current by then, as TestName()
  // needs.
  xmltest::EngineLog log_{TestName()};
};

// Both branches fill the target with an "old" value first, since an untouched target and a cleared
// one would look alike if it started empty.
TEST_P(RefusedStates, AreNotApplied) {
  const RefusedCase& k = GetParam();
  bool read = false;
  if (k.list) {
    std::vector<TMemoryCellSave> cells = {{"old", 1}};
    read = ReadMiniGameState(k.text, &cells);
    EXPECT_EQ(cells, (std::vector<TMemoryCellSave>{{"old", 1}}));
  } else {
    TMiniGameWordsSerialize words;
    words.findings = {"old"};
    const TMiniGameWordsSerialize before = words;
    read = ReadMiniGameState(k.text, &words);
    EXPECT_EQ(words, before);
  }
  EXPECT_FALSE(read);
  const std::string log = log_.Text();
  // Tests the first character, so "" asks for an empty log. The pointer itself must not be null,
  // unlike that of the text.
  if (*k.logged)
    EXPECT_NE(log.find(k.logged), std::string::npos) << log;
  else
    EXPECT_EQ(log, "");
}

// The last two cases fail after part of the text was good: a whole first cell, or the finding
// "CAT". The target must still hold only its old value, so partly read data may not reach it. The
// root's name is compared with its case, and a missing or empty text is refused without a log
// entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStates,
    ::testing::Values(RefusedCase{"NoText", nullptr, "", true}, RefusedCase{"EmptyText", "", "", true},
                      RefusedCase{"RootInAnotherCase", "<serialize size=\"0\"/>",
                                  "root element \"Serialize\" expected, found \"serialize\"", true},
                      RefusedCase{"NotXml", "cells: 3", "(mini-game state)", true},
                      RefusedCase{"CutInTheMiddle",
                                  "<?xml version=\"1.0\" ?>\n<Serialize size=\"2\">\n    <block>\n"
                                  "        <type_obj>cup</type_obj>\n        <ind",
                                  "(mini-game state)", true},
                      RefusedCase{
                          "AnItemWithoutItsIndex",
                          "<Serialize size=\"2\"><block><type_obj>a</type_obj><index>1</index></block>"
                          "<block><type_obj>b</type_obj></block></Serialize>",
                          "record is incomplete", true},
                      RefusedCase{"FindingsWithoutTheirCells",
                                  "<Serialize><fields size=\"0\"/><findings size=\"1\"><action>CAT</action>"
                                  "</findings></Serialize>",
                                  "record is incomplete", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
