// CEngFont and its "[ENGFONT]" files: line patterns, the glyph table, string
// widths, the placement of every glyph (alignment, line feeds, rotation, the
// reveal index with its alpha), and the demo game's own font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/font.h"
#include "engine/gfx/font_file.h"
#include "engine/resources/image_codec.h"
#include "platform/os/text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace {

using test::ScopedFakePlatform;

constexpr float kPi = 3.14159265f;

// Files served by the engine's load hook.
std::map<std::string, std::string>& gFiles = test::FileServer::Get().files;
// Both references name containers inside the one shared FileServer, so entries stay from test to
// test until SetUp clears them.
std::vector<std::string>& gRequests = test::FileServer::Get().requests;
using test::ServeFile;

// Each test gets its own engine, which loads resources from gFiles through the hook. The fake
// platform is a member, so it exists before SetUp creates the engine and is still there when
// TearDown releases it. Fonts local to a test body are destroyed before TearDown runs.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFiles.clear();
    gRequests.clear();
    eng_ = CreateEngine(ENG_VERSION);
    eng_->System_SetLoadHook(HOOK_RESOURCE_LOAD, ServeFile);
    // Tests run in parallel processes: each gets its own folder.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The file name is appended directly, so this relies on MakeTempFolder returning a path that
    // ends in a separator. Suite and test name together keep the folders apart.
    logPath_ = test::MakeTempFolder(std::string("Font_") + info->test_suite_name() + "_" +
                                    info->name()) +
               "engine.log";
    eng_->System_SetStateString(STRING_LOG_FILE, logPath_.c_str());
  }
  void TearDown() override { eng_->System_Release(); }

  ScopedFakePlatform fake_;
  ENG* eng_ = nullptr;
  std::string logPath_;
};

// ---- Line patterns ----

struct CharLineCase {
  // The text is UTF-8 here and is converted to wide characters before parsing, so a quoted euro
  // sign reaches the parser as one character.
  const char* line;
  bool read;
  TFontGlyphLine glyph;
};

TEST(FontFile, CharLines) {
  // A character is named by hex digits or in quotes. Digits above FF are taken as UTF-8 bytes:
  // E282AC is the sequence E2 82 AC and gives U+20AC, and leading zeros do not matter. The ignored
  // hex codes are all greater than 7FFFFFFF. Reading the numbers stops at the first that is not
  // one, so in "1, x, 3" the 3 is lost too and the rest stay 0.
  const CharLineCase cases[] = {
      {"Char = 41, 1, 2, 3, 4, 5, 6", true, {L'A', 1, 2, 3, 4, 5, 6}},
      {"Char = \"A\", 1, 2, 3, 4, 5, 6", true, {L'A', 1, 2, 3, 4, 5, 6}},
      {"Char=\"A\",1,2,3,4,5,6", true, {L'A', 1, 2, 3, 4, 5, 6}},
      {"Character   =   7a ,1 , 2,3 ,4,5 , 6", true, {L'z', 1, 2, 3, 4, 5, 6}},
      {"Char = 41, -3, 2, 3, 4, -1, -2", true, {L'A', -3, 2, 3, 4, -1, -2}},
      // Up to FF the code itself; above it the UTF-8 bytes.
      {"Char = E9, 1, 1, 1, 1, 0, 0", true, {0xE9, 1, 1, 1, 1, 0, 0}},
      {"Char = c3a9, 1, 1, 1, 1, 0, 0", true, {0xE9, 1, 1, 1, 1, 0, 0}},
      {"Char = E282AC, 1, 1, 1, 1, 0, 0", true, {0x20AC, 1, 1, 1, 1, 0, 0}},
      {"Char = D0B0, 1, 1, 1, 1, 0, 0", true, {0x430, 1, 1, 1, 1, 0, 0}},
      {"Char = 00E282AC, 1, 1, 1, 1, 0, 0", true, {0x20AC, 1, 1, 1, 1, 0, 0}},
      // Bytes that are not UTF-8 give the replacement character.
      {"Char = C300, 1, 1, 1, 1, 0, 0", true, {0xFFFD, 1, 1, 1, 1, 0, 0}},
      // The quoted character is taken whatever it is, also a quote; the
      // closing quote's place is skipped whatever stands there.
      {"Char = \"\"\", 1, 2, 3, 4, 5, 6", true, {L'"', 1, 2, 3, 4, 5, 6}},
      {"Char = \"=X, 1, 2, 3, 4, 5, 6", true, {L'=', 1, 2, 3, 4, 5, 6}},
      {"Char = \"\xE2\x82\xAC\", 9, 8, 7, 6, 5, 4", true, {0x20AC, 9, 8, 7, 6, 5, 4}},
      // Numbers that are missing read as 0.
      {"Char = 41, 1, 2", true, {L'A', 1, 2, 0, 0, 0, 0}},
      {"Char = \"A", true, {L'A', 0, 0, 0, 0, 0, 0}},
      {"Char = 41, 1, x, 3", true, {L'A', 1, 0, 0, 0, 0, 0}},
      // Ignored lines.
      {"Char = \"", false, {}},
      {"Char = ", false, {}},
      {"Char 41, 1, 2, 3, 4, 5, 6", false, {}},
      {"Char = , 1, 2, 3, 4, 5, 6", false, {}},
      {"Char = 80000041, 1, 2, 3, 4, 5, 6", false, {}},
      {"Char = F09F9880, 1, 2, 3, 4, 5, 6", false, {}},
      {"Char = 123456789, 1, 2, 3, 4, 5, 6", false, {}},
  };
  for (const CharLineCase& c : cases) {
    TFontGlyphLine g;
    // No case expects this value, so a parser that reports success without setting the character
    // is caught.
    g.chr = 0x7777;
    const bool read = ParseFontCharLine(plat::Utf8ToWideString(c.line), &g);
    EXPECT_EQ(read, c.read) << c.line;
    // A wrong result has already been reported above, and the fields mean something only when the
    // line was both expected to be read and was read.
    if (!read || !c.read) continue;
    EXPECT_EQ(static_cast<int>(g.chr), static_cast<int>(c.glyph.chr)) << c.line;
    EXPECT_EQ(g.x, c.glyph.x) << c.line;
    EXPECT_EQ(g.y, c.glyph.y) << c.line;
    EXPECT_EQ(g.width, c.glyph.width) << c.line;
    EXPECT_EQ(g.height, c.glyph.height) << c.line;
    EXPECT_EQ(g.preOffset, c.glyph.preOffset) << c.line;
    EXPECT_EQ(g.postOffset, c.glyph.postOffset) << c.line;
  }
}

// The name ends at the first white space, which is why "two words.png" yields "two" and trailing
// text is dropped. Space around the equals sign is optional, but the keyword must match exactly:
// "Bitmaps" is refused, while glyph lines accept "Character" for "Char".
TEST(FontFile, BitmapLines) {
  const struct {
    const wchar_t* line;
    const wchar_t* name;  // null: not a match
  } cases[] = {
      {L"Bitmap = font.png", L"font.png"},
      {L"Bitmap=font.png", L"font.png"},
      {L"Bitmap   =\tsub/font.png  trailing", L"sub/font.png"},
      {L"Bitmap = two words.png", L"two"},
      {L"Bitmap = ", nullptr},
      {L"Bitmap font.png", nullptr},
      {L"Bitmaps = font.png", nullptr},
  };
  for (const auto& c : cases) {
    std::wstring name;
    const bool read = ParseFontBitmapLine(c.line, &name);
    EXPECT_EQ(read, c.name != nullptr) << plat::WideToUtf8String(c.line);
    if (read && c.name) {
      EXPECT_EQ(name, c.name);
    }
  }
}

// A run of carriage returns and line feeds counts as one break, so blank lines in the middle
// vanish and a break at the end adds no line. A break at the very start still yields an empty
// first line. That matters because the header is looked for in the first line only.
TEST(FontFile, LinesEndAtRunsOfLineBreaksButTheFirstMayBeEmpty) {
  EXPECT_EQ(SplitFontLines(L"[ENGFONT]\r\n\r\nA\rB\n\nC"),
            (std::vector<std::wstring>{L"[ENGFONT]", L"A", L"B", L"C"}));
  EXPECT_EQ(SplitFontLines(L"\n[ENGFONT]\nA\n"),
            (std::vector<std::wstring>{L"", L"[ENGFONT]", L"A"}));
  EXPECT_EQ(SplitFontLines(L""), (std::vector<std::wstring>{L""}));
}

// Everything up to the last slash or backslash is kept as it stands, whichever of the two comes
// last. A font name without a folder gives the bitmap name alone.
TEST(FontFile, BitmapPathIsRelativeToTheFontsFolder) {
  const struct {
    const char* font;
    const char* path;
  } cases[] = {
      {"Data/Fonts/main.fnt", "Data/Fonts/main.png"},
      {"Data\\Fonts\\main.fnt", "Data\\Fonts\\main.png"},
      {"Data/x\\main.fnt", "Data/x\\main.png"},
      {"main.fnt", "main.png"},
      {"", "main.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(FontBitmapPath(c.font, L"main.png"), c.path) << c.font;
  // The bitmap name is wide text while the path is UTF-8, so each accented letter becomes the two
  // bytes C3 A9.
  EXPECT_EQ(FontBitmapPath("a/f.fnt", L"\u00e9t\u00e9.png"), "a/\xC3\xA9t\xC3\xA9.png");
}

// ---- The glyph table ----

TEST_F(FontTest, HexAndQuotedNameTheSameGlyphAndTheLaterLineWins) {
  // The text opens with a UTF-8 byte order mark, has words after the header and mixes both kinds
  // of line ending; none of this may stop the reading. Four glyph lines give three glyphs, because
  // 41 is the hex code of the quoted A.
  gFiles["fonts/a.fnt"] =
      "\xEF\xBB\xBF[ENGFONT] any text\r\n"
      "Comment lines are skipped\r\n"
      "Char = 41, 0, 0, 10, 20, 1, 2\r\n"
      "Char = \"A\", 5, 6, 12, 22, 3, 4\r\n"
      "Char = E9, 0, 0, 8, 30, 0, 0\n"
      "Char = E282AC, 40, 0, 14, 25, -1, 1\n";
  CEngFont font("fonts/a.fnt");
  EXPECT_EQ(font.GlyphCount(), 3u);
  const CEngSprite* a = font.GetGlyph(L'A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->texX, 5);
  EXPECT_EQ(a->texY, 6);
  EXPECT_EQ(a->width, 12);
  EXPECT_EQ(a->height, 22);
  EXPECT_EQ(font.GetPreOffset(L'A'), 3);
  EXPECT_EQ(font.GetPostOffset(L'A'), 4);
  EXPECT_NE(font.GetGlyph(0xE9), nullptr);
  ASSERT_NE(font.GetGlyph(0x20AC), nullptr);
  EXPECT_EQ(font.GetPreOffset(0x20AC), -1);
  // A character without a glyph gives null, and its offsets read as 0 instead of failing.
  EXPECT_EQ(font.GetGlyph(L'B'), nullptr);
  EXPECT_EQ(font.GetPreOffset(L'B'), 0);
  EXPECT_EQ(font.GetPostOffset(L'B'), 0);
  // The greatest glyph height, also of a glyph later replaced.
  EXPECT_EQ(font.GetHeight(), 30);
  // Glyph lines before any "Bitmap" line make untextured glyphs.
  EXPECT_EQ(a->quad.tex, nullptr);
  EXPECT_EQ(font.GetTexture(), nullptr);
}

TEST_F(FontTest, AFileWithoutItsHeaderIsLoggedAndLeavesAnEmptyFont) {
  // The %s shows that the file name is logged as plain text and is not itself taken as a format
  // string.
  const std::string name = "fonts/100%s.fnt";
  gFiles[name] = "[FONT]\nChar = 41, 0, 0, 10, 20, 1, 2\n";
  gFiles["fonts/late.fnt"] = "\n[ENGFONT]\nChar = 41, 0, 0, 10, 20, 1, 2\n";
  {
    CEngFont font(name.c_str());
    EXPECT_EQ(font.GlyphCount(), 0u);
    EXPECT_EQ(font.GetHeight(), 0);
    EXPECT_EQ(font.GetStringWidth(L"AAA"), 0);
    std::vector<TFontGlyphDraw> draws;
    font.Layout(0, 0, 0, L"AAA", nullptr, nullptr, nullptr, nullptr, &draws);
    EXPECT_TRUE(draws.empty());
    // Nothing is checked afterwards: the call only has to return from a font that has no glyphs.
    font.Render(0, 0, 0, L"AAA");
  }
  {
    // An empty line before the header is the first line.
    CEngFont font("fonts/late.fnt");
    EXPECT_EQ(font.GlyphCount(), 0u);
  }
  {
    // An unreadable file leaves an empty font without a format message.
    CEngFont font("fonts/missing.fnt");
    EXPECT_EQ(font.GlyphCount(), 0u);
    CEngFont none(nullptr);
    EXPECT_EQ(none.GlyphCount(), 0u);
  }
  // The whole log is compared, so this also proves that the missing file and the null name add no
  // line of their own.
  EXPECT_EQ(test::ReadWholeFile(logPath_),
            "Font fonts/100%s.fnt has incorrect format.\n"
            "Font fonts/late.fnt has incorrect format.\n");
}

TEST_F(FontTest, ABitmapThatCannotBeLoadedEndsTheFile) {
  // Lines are handled in order, so the glyph before the failing bitmap is kept and the one after
  // it is never made.
  gFiles["fonts/b.fnt"] =
      "[ENGFONT]\n"
      "Char = \"A\", 0, 0, 10, 20, 1, 2\n"
      "Bitmap = no-such-image.png\n"
      "Char = \"B\", 0, 0, 10, 20, 1, 2\n";
  CEngFont font("fonts/b.fnt");
  EXPECT_NE(font.GetGlyph(L'A'), nullptr);
  EXPECT_EQ(font.GetGlyph(L'B'), nullptr);
  EXPECT_EQ(font.GetTexture(), nullptr);
}

TEST_F(FontTest, SetColorReachesEveryGlyph) {
  gFiles["f.fnt"] = "[ENGFONT]\nChar = \"A\", 0, 0, 1, 1, 0, 0\nChar = \"B\", 0, 0, 1, 1, 0, 0\n";
  CEngFont font("f.fnt");
  EXPECT_EQ(font.GetColor(), 0xFFFFFFFFu);
  // The colour is written into all four corners of each glyph at once, not only when text is
  // drawn.
  font.SetColor(0x80102030);
  for (wchar_t c : {L'A', L'B'})
    for (const TEngVertex& v : font.GetGlyph(c)->quad.v) EXPECT_EQ(v.col, 0x80102030u);
  // Z and blend mode are kept off the glyphs.
  font.SetZ(0.1f);
  font.SetBlendMode(BLEND_COLORADD);
  EXPECT_EQ(font.GetGlyph(L'A')->quad.v[0].z, 0.5f);
  EXPECT_EQ(font.GetGlyph(L'A')->quad.blend, 2);
}

// ---- Measuring and placing ----

// A: width 10, 1 before, 2 after. B: width 20. C: width 6, -1 before, 3 after.
const char kLayoutFont[] =
    "[ENGFONT]\n"
    "Char = \"A\", 0, 0, 10, 20, 1, 2\n"
    "Char = 42, 10, 0, 20, 20, 0, 0\n"
    "Char = \"C\", 30, 0, 6, 16, -1, 3\n";

class FontLayoutTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    // This must follow the base SetUp, which empties gFiles and creates the engine that serves the
    // file.
    gFiles["layout.fnt"] = kLayoutFont;
    font_ = std::make_unique<CEngFont>("layout.fnt");
    // A colour other than white lets the tests tell ordinary glyphs from the revealed one, which
    // turns white when an alpha is given.
    font_->SetColor(0xFF102030);
  }
  void TearDown() override {
    // The font goes first, while the engine it was made with still exists.
    font_.reset();
    FontTest::TearDown();
  }
  // Leaving index null lays out the whole text. The pen position is asked for by passing both penX
  // and penY.
  std::vector<TFontGlyphDraw> Lay(float x, float y, int align, const wchar_t* text,
                                  const int* index = nullptr, const int* alpha = nullptr,
                                  float* penX = nullptr, float* penY = nullptr) {
    std::vector<TFontGlyphDraw> out;
    font_->Layout(x, y, align, text, index, alpha, penX, penY, &out);
    return out;
  }
  std::unique_ptr<CEngFont> font_;
};

struct WidthCase {
  const wchar_t* text;
  bool multiLine;
  float tracking, scale, proportion;
  float width;
};

TEST_F(FontLayoutTest, StringWidths) {
  // A glyph advances by its offset before, its width, its offset after and the tracking, all times
  // scale and proportion. AB is 13 + 20 = 33; tracking 1 adds 1 for each glyph, and scale 2 with
  // proportion 1.5 triples 33 to 99. With several lines the widest counts: in the last row ABC is
  // (13 + 20 + 8 + 3) x 0.5 = 22.
  const WidthCase cases[] = {
      {L"AB", false, 0, 1, 1, 33},
      {L"AB", false, 1, 1, 1, 35},
      {L"AB", false, 0, 2, 1.5f, 99},
      {L"A?B", false, 0, 1, 1, 33},  // no glyph, no width
      {L"", false, 0, 1, 1, 0},
      {L"A\nBB", false, 0, 1, 1, 13},  // the first line only
      {L"A\nBB", true, 0, 1, 1, 40},
      {L"BB\nA", true, 0, 1, 1, 40},
      {L"A\r\n\n\rBB\n", true, 0, 1, 1, 40},
      {L"ABC\n\nA", true, 1, 0.5f, 1, 22},
  };
  for (const WidthCase& c : cases) {
    // All three fields are set for every case, because the font is shared and would carry values
    // over from the case before.
    font_->tracking = c.tracking;
    font_->scale = c.scale;
    font_->proportion = c.proportion;
    EXPECT_FLOAT_EQ(font_->GetStringWidth(c.text, c.multiLine), c.width)
        << plat::WideToUtf8String(c.text) << (c.multiLine ? " multi" : "");
  }
  EXPECT_EQ(font_->GetStringWidth(nullptr), 0);
}

TEST_F(FontLayoutTest, LeftAlignedGlyphsFollowThePen) {
  // The pen starts at 100. A is drawn 1 further on and moves the pen by 13 to 113; C steps back to
  // 112 and moves it by 8 in all, to 121, where B stands.
  const auto d = Lay(100, 50, ENG_ALIGN_LEFT, L"ACB");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].chr, L'A');
  EXPECT_FLOAT_EQ(d[0].x, 101);
  EXPECT_FLOAT_EQ(d[1].x, 112);  // 113, then 1 back
  EXPECT_FLOAT_EQ(d[2].x, 121);
  for (const TFontGlyphDraw& g : d) {
    EXPECT_FLOAT_EQ(g.y, 50);
    EXPECT_EQ(g.color, 0xFF102030u);
  }
}

TEST_F(FontLayoutTest, ScaleProportionAndTrackingMoveThePen) {
  font_->scale = 2;
  font_->proportion = 0.5f;
  font_->tracking = 2;
  font_->spacing = 1.5f;
  float px = -1, py = -1;
  const int last = 3;
  // Across, scale 2 and proportion 0.5 cancel out, so A takes 13 plus tracking 2 and B starts at
  // 15. Index 3 counts the line feed and means the A of the second line; the pen is reported after
  // that glyph, again at 15.
  const auto d = Lay(0, 0, ENG_ALIGN_LEFT, L"AB\nA", &last, nullptr, &px, &py);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_FLOAT_EQ(d[0].x, 1);
  EXPECT_FLOAT_EQ(d[1].x, 15);
  EXPECT_FLOAT_EQ(d[2].x, 1);
  EXPECT_FLOAT_EQ(d[2].y, 60);  // trunc(2 x 20 x 1.5)
  EXPECT_FLOAT_EQ(px, 15);
  EXPECT_FLOAT_EQ(py, 60);
}

TEST_F(FontLayoutTest, RightAlignedLinesEachEndAtX) {
  float px = 0, py = 0;
  const int endOfFirst = 1, endOfSecond = 3;
  // Only the pen matters here. Index 1 is the B that ends the first line, so the pen must have
  // arrived at 200.
  Lay(200, 10, ENG_ALIGN_RIGHT, L"AB\nC", &endOfFirst, nullptr, &px, &py);
  EXPECT_FLOAT_EQ(px, 200);
  EXPECT_FLOAT_EQ(py, 10);
  const auto d = Lay(200, 10, ENG_ALIGN_RIGHT, L"AB\nC", &endOfSecond, nullptr, &px, &py);
  EXPECT_FLOAT_EQ(px, 200);
  EXPECT_FLOAT_EQ(py, 30);
  ASSERT_EQ(d.size(), 3u);
  // Each line starts its own width left of x: AB at 200 - 33 = 167, plus 1 for A's offset, and C
  // at 200 - 8 = 192, less 1.
  EXPECT_FLOAT_EQ(d[0].x, 168);
  EXPECT_FLOAT_EQ(d[2].x, 191);
  // Bits other than the two alignment bits are ignored.
  const auto e = Lay(200, 10, ENG_ALIGN_RIGHT | 8, L"AB");
  EXPECT_FLOAT_EQ(e[0].x, 168);
}

TEST_F(FontLayoutTest, CentredLinesStartHalfTheirWidthLeftTruncated) {
  const auto d = Lay(100, 0, ENG_ALIGN_CENTER, L"AB\nC");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_FLOAT_EQ(d[0].x, 100 - 16 + 1);  // 33 / 2 truncated
  EXPECT_FLOAT_EQ(d[2].x, 100 - 4 - 1);   // 8 / 2
}

TEST_F(FontLayoutTest, RevealIndexDrawsUpToItsCharacterWithItsAlpha) {
  const int index = 3, alpha = 128;
  float px = -1, py = -1;
  // Index 3 is the second A. The pen has passed A, B and C, 13 + 20 + 8 = 41, so the glyph stands
  // at 42 and the pen ends at 54. The alpha 128 becomes 0x80 over white, not over the font's
  // colour, and the last B is left out.
  const auto d = Lay(0, 5, ENG_ALIGN_LEFT, L"ABCAB", &index, &alpha, &px, &py);
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].color, 0xFF102030u);
  EXPECT_EQ(d[2].color, 0xFF102030u);
  EXPECT_EQ(d[3].color, 0x80FFFFFFu);
  EXPECT_FLOAT_EQ(d[3].x, 42);
  EXPECT_FLOAT_EQ(px, 54);
  EXPECT_FLOAT_EQ(py, 5);
  // Without an alpha the character keeps the font colour.
  EXPECT_EQ(Lay(0, 5, 0, L"ABCAB", &index)[3].color, 0xFF102030u);
  // An alpha out of range is held to 0..255.
  const int loud = 300;
  EXPECT_EQ(Lay(0, 5, 0, L"ABCAB", &index, &loud)[3].color, 0xFFFFFFFFu);
}

// The index counts every character of the text, including line feeds and characters without a
// glyph. The values px and py are compared only where reported is true.
struct IndexCase {
  const wchar_t* text;
  int index;
  size_t drawn;
  bool reported;
  float px, py;
};

TEST_F(FontLayoutTest, WhereTheRevealIndexStops) {
  const IndexCase cases[] = {
      {L"AB", 10, 2, false, 0, 0},     // beyond the text: all of it, nothing reported
      {L"A\nB", 1, 1, true, 0, 20},    // a line feed: reported on the new line
      {L"A?B", 1, 1, true, 13, 0},     // no glyph: reported where the pen stands
      {L"AB", 0, 1, true, 13, 0},
      {L"AB", -1, 2, false, 0, 0},
  };
  for (const IndexCase& c : cases) {
    // No case can produce -7, so finding it afterwards shows that the pen position was left
    // untouched.
    float px = -7, py = -7;
    const auto d = Lay(0, 0, 0, c.text, &c.index, nullptr, &px, &py);
    const std::string what = plat::WideToUtf8String(c.text) + " @" + std::to_string(c.index);
    EXPECT_EQ(d.size(), c.drawn) << what;
    if (c.reported) {
      EXPECT_FLOAT_EQ(px, c.px) << what;
      EXPECT_FLOAT_EQ(py, c.py) << what;
    } else {
      EXPECT_EQ(px, -7) << what;
      EXPECT_EQ(py, -7) << what;
    }
  }
  // Only one out pointer: nothing is written.
  float px = -7;
  const int index = 0;
  Lay(0, 0, 0, L"AB", &index, nullptr, &px, nullptr);
  EXPECT_EQ(px, -7);
}

TEST_F(FontLayoutTest, RotationTurnsTheLineAboutItsStart) {
  // A quarter turn sends distances along the line down the screen: A's 1 becomes y 51 and B's 13
  // becomes y 63, while x stays 100. The comparison has a tolerance because the cosine of this
  // float is not exactly 0.
  font_->rotation = kPi / 2;
  const auto d = Lay(100, 50, ENG_ALIGN_LEFT, L"AB");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NEAR(d[0].x, 100, 1e-4f);
  EXPECT_NEAR(d[0].y, 51, 1e-4f);
  EXPECT_NEAR(d[1].x, 100, 1e-4f);
  EXPECT_NEAR(d[1].y, 63, 1e-4f);
}

TEST_F(FontLayoutTest, RenderDrawsEachGlyphWhereLayoutSaysAndRestoresItsColour) {
  font_->scale = 2;
  const int index = 1, alpha = 64;
  float px = 0, py = 0;
  // The results are read from the glyphs' own quads, which keep the corners of the last drawing.
  // At scale 2, A runs from 100 + 2 to 122 and is 40 high; the pen then stands at 126, where B
  // begins and runs to 166.
  font_->Render(100, 50, ENG_ALIGN_LEFT, L"AB", &index, &alpha, &px, &py);
  const CEngSprite* a = font_->GetGlyph(L'A');
  const CEngSprite* b = font_->GetGlyph(L'B');
  EXPECT_FLOAT_EQ(a->quad.v[0].x, 102);
  EXPECT_FLOAT_EQ(a->quad.v[0].y, 50);
  EXPECT_FLOAT_EQ(a->quad.v[2].x, 122);
  EXPECT_FLOAT_EQ(a->quad.v[2].y, 90);
  EXPECT_FLOAT_EQ(b->quad.v[0].x, 126);
  EXPECT_FLOAT_EQ(b->quad.v[2].x, 166);
  EXPECT_FLOAT_EQ(px, 166);
  // B was drawn in white with alpha 64. Its font colour must be back afterwards, or the next text
  // using that glyph would come out in the wrong colour.
  for (const CEngSprite* g : {a, b})
    for (const TEngVertex& v : g->quad.v) EXPECT_EQ(v.col, 0xFF102030u);
  // Untextured glyphs: coordinates in texels of the glyph's rectangle.
  EXPECT_FLOAT_EQ(b->quad.v[0].tx, 10);
  EXPECT_FLOAT_EQ(b->quad.v[2].tx, 30);
}

// ---- The demo game's font ----

TEST(DemoFont, TheFileCoversLatin1AndTheGamesPunctuationInsideItsAtlas) {
  // This test needs no engine: it reads the font and its image straight from the demo's folder and
  // uses only the parser and the decoder.
  const std::string folder = std::string(ENG_DEMO_DIR) + "/Data/Fonts/";
  const std::string text = test::ReadWholeFile(folder + "sans24.fnt");
  ASSERT_FALSE(text.empty());
  std::vector<TFontFileEntry> entries;
  ASSERT_TRUE(ParseFontFile(text.data(), text.size(), &entries));
  ASSERT_FALSE(entries.empty());
  // The bitmap has to come first, because glyphs listed before it would be left without a texture.
  ASSERT_TRUE(entries[0].isBitmap);
  EXPECT_EQ(entries[0].bitmap, L"sans24.png");

  const std::string png = test::ReadWholeFile(folder + "sans24.png");
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(DecodeImage(png.data(), png.size(), &image, &error)) << error;

  std::set<wchar_t> covered;
  int lineHeight = -1;
  // Entry 0 is the bitmap checked above. A second bitmap line anywhere later fails the test, so
  // all glyphs share one image.
  for (size_t i = 1; i < entries.size(); ++i) {
    ASSERT_FALSE(entries[i].isBitmap);
    const TFontGlyphLine& g = entries[i].glyph;
    covered.insert(g.chr);
    const std::string what = "U+" + std::to_string(static_cast<int>(g.chr));
    EXPECT_GE(g.x, 0) << what;
    EXPECT_GE(g.y, 0) << what;
    EXPECT_LE(g.x + g.width, image.width) << what;
    EXPECT_LE(g.y + g.height, image.height) << what;
    // The first glyph's height becomes the measure for all that follow.
    if (lineHeight < 0) lineHeight = g.height;
    EXPECT_EQ(g.height, lineHeight) << what;  // one baseline for every glyph
    // Visible characters have ink in their rectangle; blanks have none.
    bool ink = false;
    // EXPECT_LE lets the test go on after a failure, so the loops also stop at the image's right
    // and bottom edges.
    for (int y = g.y; y < g.y + g.height && y < image.height; ++y)
      for (int x = g.x; x < g.x + g.width && x < image.width; ++x)
        if (image.argb[static_cast<size_t>(y) * image.width + x] >> 24) ink = true;
    // Only the space and the no-break space may be blank. Any other listed character must show at
    // least one pixel that is not fully transparent, the soft hyphen at 0xAD included.
    EXPECT_EQ(ink, g.chr != L' ' && g.chr != 0xA0) << what;
  }
  // Together these loops require printable ASCII and the upper half of Latin-1; the control codes
  // from 0x7F to 0x9F are not asked for.
  for (wchar_t c = 0x20; c <= 0x7E; ++c) EXPECT_TRUE(covered.count(c)) << static_cast<int>(c);
  for (wchar_t c = 0xA0; c <= 0xFF; ++c) EXPECT_TRUE(covered.count(c)) << static_cast<int>(c);
  for (wchar_t c : {0x20AC, 0x2018, 0x2019, 0x201C, 0x201D, 0x201E, 0x2013, 0x2014, 0x2026})
    EXPECT_TRUE(covered.count(c)) << static_cast<int>(c);
  // Glyphs are white, so a tint colours them fully.
  for (uint32_t p : image.argb) {
    // The colour of fully transparent pixels does not show, so it is not checked. The assertion
    // ends the test at the first wrong pixel instead of reporting thousands.
    if (p >> 24) {
      ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
    }
  }
}

}  // namespace
