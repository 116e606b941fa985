// Leaf values: text to value and back, and how a leaf element's text is
// taken.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "schema/common_records.h"
#include "tests/support/xml_test_util.h"
#include "xmlbind/text_convert.h"

namespace {

// The value a text converts to, as text, or "unchanged" when the target kept
// its starting value (both starting values are tried for bool).
std::string Convert(const std::string& kind, const char* text) {
  // Each numeric branch starts from a marker value that no case expects and reports "unchanged" if
  // it is still there afterwards. A new case whose correct result is 4242, or 42.5 for float,
  // would therefore be reported wrongly. Any kind other than the three names falls through to
  // bool.
  if (kind == "int") {
    int v = 4242;
    TextToValue(text, &v);
    return v == 4242 ? "unchanged" : std::to_string(v);
  }
  if (kind == "unsigned") {
    unsigned v = 4242;
    TextToValue(text, &v);
    return v == 4242 ? "unchanged" : std::to_string(v);
  }
  if (kind == "float") {
    float v = 42.5f;
    TextToValue(text, &v);
    // Going through ValueToText gives the short form, so 0.1f compares as "0.1". The std::string
    // copies the shared buffer before another float conversion can overwrite it.
    return v == 42.5f ? "unchanged" : std::string(ValueToText(v));
  }
  // A bool has no spare value to mark "not written", so the same text goes into one false and one
  // true target. If neither is written they still differ as they began; a real conversion makes
  // them equal. "0" leaves both false and gives "false".
  bool f = false, t = true;
  TextToValue(text, &f);
  TextToValue(text, &t);
  if (!f && t) return "unchanged";
  return f == t ? (f ? "true" : "false") : "inconsistent";
}

struct ConvertCase {
  const char* kind;
  const char* text;
  const char* result;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConvertCase.
void PrintTo(const ConvertCase& k, std::ostream* os) { *os << k.kind << " \"" << k.text << "\""; }

class TextConversion : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(TextConversion, TakesTheLongestLeadingValueOrNothing) {
  const ConvertCase& k = GetParam();
  EXPECT_EQ(Convert(k.kind, k.text), k.result) << k.kind << " \"" << k.text << "\"";
}

// Out-of-range numbers are refused rather than wrapped or clamped: int "4294967295" does not
// become -1, and "1e50" exceeds the largest float. The exception is a minus sign on an unsigned,
// where "-1" wraps to 4294967295. Bool takes only the numbers 0 and 1, so "01" is true while "2"
// and the word "true" change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextConversion,
    ::testing::Values(
        ConvertCase{"int", " -12 ", "-12"}, ConvertCase{"int", "+7", "7"},
        ConvertCase{"int", "12abc", "12"}, ConvertCase{"int", "1.9", "1"},
        ConvertCase{"int", "abc", "unchanged"}, ConvertCase{"int", "", "unchanged"},
        ConvertCase{"int", "-", "unchanged"}, ConvertCase{"int", "2147483647", "2147483647"},
        ConvertCase{"int", "-2147483648", "-2147483648"},
        ConvertCase{"int", "4294967295", "unchanged"},
        ConvertCase{"int", "99999999999999999999", "unchanged"},
        ConvertCase{"unsigned", "4294967295", "4294967295"},
        ConvertCase{"unsigned", "-1", "4294967295"},
        ConvertCase{"unsigned", "4294967296", "unchanged"},
        ConvertCase{"unsigned", "x1", "unchanged"}, ConvertCase{"float", "1e3", "1000"},
        ConvertCase{"float", "-2.5E-1", "-0.25"}, ConvertCase{"float", "3,5", "3"},
        ConvertCase{"float", ".5", "0.5"}, ConvertCase{"float", "0.1", "0.1"},
        ConvertCase{"float", "1e50", "unchanged"}, ConvertCase{"float", "-1e50", "unchanged"},
        ConvertCase{"float", "nan", "unchanged"}, ConvertCase{"float", "pi", "unchanged"},
        ConvertCase{"bool", "1", "true"}, ConvertCase{"bool", "0", "false"},
        ConvertCase{"bool", "01", "true"}, ConvertCase{"bool", "2", "unchanged"},
        ConvertCase{"bool", "-1", "unchanged"}, ConvertCase{"bool", "true", "unchanged"},
        ConvertCase{"bool", "false", "unchanged"}, ConvertCase{"bool", "", "unchanged"}));

TEST(TextConversion, NullTextLeavesTheTarget) {
  // The targets start away from zero, so a conversion that cleared them on null would show.
  int i = 3;
  float f = 2;
  TextToValue<int>(nullptr, &i);
  TextToValue<float>(nullptr, &f);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(f, 2);
}

// Prices and counts of goods take nothing from a leading part: "5gold" and
// "1e9" would sell for 5 and 1.
TEST(TextConversion, AWholeCountIsDigitsAloneWithinAnIntOrRefused) {
  const std::pair<const char*, int> taken[] = {
      {"0", 0}, {"7", 7}, {" 7\n", 7}, {"007", 7}, {"2147483647", 2147483647}};
  for (const auto& [text, value] : taken) {
    // No accepted text can yield -5, because signs are refused, so this value shows whether the
    // target was written.
    int read = -5;
    EXPECT_TRUE(WholeCountFromText(text, &read)) << '"' << text << '"';
    EXPECT_EQ(read, value) << '"' << text << '"';
  }
  // Signs are refused even where the value would fit, as in "+5" and "-0". "2147483648" is one
  // above the largest int.
  for (const char* text : {"", " ", "abc", "5gold", "1e9", "1.0", "+5", "-0", "-3", "0x10", "5 5",
                           "2147483648", "99999999999999999999"}) {
    int read = -5;
    EXPECT_FALSE(WholeCountFromText(text, &read)) << '"' << text << '"';
    EXPECT_EQ(read, -5) << '"' << text << "\" leaves the value";
  }
  int read = -5;
  EXPECT_FALSE(WholeCountFromText(nullptr, &read));
  EXPECT_EQ(read, -5);
}

TEST(ValueText, StandardFormsWithSixSignificantDigits) {
  EXPECT_STREQ(ValueToText(-7), "-7");
  EXPECT_STREQ(ValueToText(4294967295u), "4294967295");
  EXPECT_STREQ(ValueToText(true), "1");
  EXPECT_STREQ(ValueToText(false), "0");
  // The sixth digit is rounded, not cut: 12.345678 gives 12.3457. 1e6 would need seven digits, so
  // it takes the exponent form.
  const std::pair<float, const char*> floats[] = {
      {0.5f, "0.5"},       {2.0f, "2"},         {0.1f, "0.1"},         {1.0f / 3, "0.333333"},
      {12.345678f, "12.3457"}, {1e6f, "1e+06"}, {-0.0001f, "-0.0001"}, {3.14159265f, "3.14159"},
  };
  for (const auto& [value, text] : floats) EXPECT_STREQ(ValueToText(value), text) << value;
  // The string holds five characters, but the result is a C string, so it ends at the embedded
  // null after "ab".
  EXPECT_STREQ(ValueToText(std::string("ab\0cd", 5)), "ab");
}

TEST(ValueText, OneBufferPerTypeOverwrittenByTheNextCall) {
  // Both arguments are int and so share a buffer. A caller that needs two texts of one type at
  // once must copy the first before asking for the second.
  const char* first = ValueToText(1);
  const char* second = ValueToText(2);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "2");
}

TEST(LeafElements, TextIsCondensedAndOnlyTheFirstChildCounts) {
  struct Case {
    const char* xml;
    const char* text;
  };
  // Runs of white space become one space and the ends are trimmed, but CDATA keeps its spaces. A
  // leading comment is itself the first child, so the text after it is not seen, and a comment
  // inside "12<!-- c -->3" cuts the value to 12.
  const Case cases[] = {
      {"<v>   two    words  </v>", "two words"},
      {"<v>a\n\tb</v>", "a b"},
      {"<v><![CDATA[ raw <text> ]]></v>", " raw <text> "},
      {"<v>&lt;&amp;&#65;</v>", "<&A"},
      {"<v><!-- note -->text</v>", ""},
      {"<v>   </v>", ""},
      {"<v/>", ""},
      {"<v>12<!-- c -->3</v>", "12"},
  };
  for (const Case& k : cases) {
    auto parsed = xmltest::Parse(k.xml);
    // A string target is overwritten even by an empty element, unlike the number target at the end
    // of this test.
    std::string s = "old";
    EXPECT_TRUE(ReadXmlRecord(parsed->element, &s));
    EXPECT_EQ(s, k.text) << k.xml;
  }
  // A number element without text keeps the target, and the read succeeds.
  auto empty = xmltest::Parse("<v></v>");
  int n = 5;
  EXPECT_TRUE(ReadXmlRecord(empty->element, &n));
  EXPECT_EQ(n, 5);
}

TEST(LeafElements, WrittenAndReadBack) {
  TiXmlElement e("v");
  ASSERT_TRUE(WriteXmlRecord(&e, 3.14159265f));
  float f = 0;
  ASSERT_TRUE(ReadXmlRecord(&e, &f));
  // The value travels as "3.14159". The lost digits are about 11 float steps, more than the 4 this
  // comparison allows, so it has to name the rounded value.
  EXPECT_FLOAT_EQ(f, 3.14159f);

  // Holds the characters XML reserves, so escaping on write and decoding on read must cancel out.
  // It has single spaces only, since reading condenses longer runs.
  const std::string tricky = "a < b & \"c\" 'd'";
  auto parsed = xmltest::Parse(xmltest::WriteToText(tricky));
  std::string back;
  ASSERT_TRUE(ReadXmlRecord(parsed->element, &back));
  EXPECT_EQ(back, tricky);

  auto emptyString = xmltest::Parse(xmltest::WriteToText(std::string()));
  back = "x";
  ASSERT_TRUE(ReadXmlRecord(emptyString->element, &back));
  EXPECT_EQ(back, "");
}

}  // namespace
