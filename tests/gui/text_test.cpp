// The text control: its font and keys, where the text lands in its box for
// each alignment, scale and line, and the typing effect with the emitter that
// follows it.
#include "gui/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/gfx/font.h"
#include "engine/resources/main_resources.h"
#include "tests/support/text_fixture.h"

namespace {

using guitest::TextTest;
using helperstest::RecordedDraw;

// Where the glyphs of one frame were drawn.
struct Drawn {
  // Both start at the largest float so that the first vertex replaces them through std::min. With
  // no glyph drawn they keep that value, so check the glyph count before trusting a position.
  float left = std::numeric_limits<float>::max();
  float top = std::numeric_limits<float>::max();
  size_t glyphs = 0;
  // The colour of the last vertex seen, enough here because the tests that read it draw a single
  // text in one colour.
  uint32_t colour = 0;
};

// Folds one frame's draw calls into a single answer. Each glyph is a quad of four vertices, so
// "AB" gives eight vertices and a count of 2, and the smallest x and y over all vertices are the
// top left corner of the text.
Drawn Glyphs(const std::vector<RecordedDraw>& draws) {
  Drawn d;
  for (const RecordedDraw& draw : draws) {
    d.glyphs += draw.vertices.size() / 4;
    for (const gpu::Vertex& v : draw.vertices) {
      d.left = std::min(d.left, v.x);
      d.top = std::min(d.top, v.y);
      d.colour = v.color;
    }
  }
  return d;
}

class Text : public TextTest {};

TEST_F(Text, WithoutItsFontATextFailsWithOneLogLineAndDrawsNothing) {
  StartLog();
  // An empty font name and an unknown one take the same path: Init stops at the font, so
  // default_text stays unread and the text is empty.
  for (const char* font : {"", "fnt_missing"}) {
    CText* text = Add<CText>(Page(2), "nameless", 0, 0, 100, 20, GUI_TYPE_TEXT);
    text->SetProperty("font_name", font);
    text->SetProperty("default_text", "AB");
    EXPECT_FALSE(text->Init());
    EXPECT_TRUE(text->GetTextW().empty()) << "nothing else is read";
    EXPECT_TRUE(Glyphs(DrawFrame([&] { text->Render(); })).glyphs == 0);
  }
  const std::string log = Log();
  EXPECT_NE(log.find("Text \"nameless\": no font \"fnt_missing\""), std::string::npos) << log;
  // Two controls failed, so two line ends are expected. The count is taken before the orphan below
  // is created, which keeps its failure out of the number.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;

  // Without main resources no font is found either.
  gResources = nullptr;
  CText* orphan = Add<CText>(Page(2), "orphan", 0, 0, 100, 20, GUI_TYPE_TEXT);
  // This font name works in the other tests, so the failure can only come from the resources being
  // gone.
  orphan->SetProperty("font_name", "fnt_test");
  EXPECT_FALSE(orphan->Init());
}

TEST_F(Text, KeysAreReadAndFontsChosen) {
  CText* text = MakeText<CText>({{"second_font_name", "fnt_second"},
                                 {"default_text", "Grüße"},
                                 {"align", "2"},
                                 {"delta_h", "6"},
                                 {"effect_on", "2"},  // only 1 turns it on
                                 {"angle_rotation", "0.5"}});
  // The two letters outside ASCII check the conversion in both directions, from the key to the
  // wide text and back to the narrow string.
  EXPECT_EQ(text->GetTextW(), L"Grüße");
  EXPECT_EQ(text->GetTextString(), "Grüße");
  EXPECT_EQ(text->GetAlign(), TEXT_ALIGN_CENTRE);
  EXPECT_EQ(text->GetLineSpacing(), 6);
  EXPECT_FALSE(text->IsTypingEnabled());
  EXPECT_FLOAT_EQ(Font()->rotation, 0.5f) << "written into the shared font";
  // The font is shared by the text controls, so a rotation left here would turn the other texts
  // drawn with it.
  Font()->rotation = 0.0f;

  EXPECT_EQ(text->GetFont(), Font());
  text->SelectFont(false);
  EXPECT_EQ(text->GetFont(), Font("fnt_second"));
  CEngFont* other = Font("fnt_second");
  // The override happens to be the second font. SelectFont(true) would otherwise pick the main
  // font, so getting this one back proves that the override wins over the choice.
  text->SetFontOverride(other);
  text->SelectFont(true);
  EXPECT_EQ(text->GetFont(), other);
  CText* single = MakeText<CText>({});
  single->SelectFont(false);
  EXPECT_EQ(single->GetFont(), Font()) << "no second font: the main one";
}

TEST_F(Text, TheTextLandsInItsBoxByAlignmentScaleAndLine) {
  struct Case {
    const char* name;
    int align;
    float scale;
    int line;
    // The expected top left corner of the first glyph, margins and text shift included.
    float left, top;
  };
  // The box: (100, 50) moved by the margins (10, 4) and shrunk by 10 on the
  // right, so 180 wide from 110; the text "AB" is 20 wide, shifted by (1, 2).
  const Case cases[] = {
      {"left", TEXT_ALIGN_LEFT, 1.0f, 0, 111, 56},
      {"right", TEXT_ALIGN_RIGHT, 1.0f, 0, 271, 56},
      {"centred", TEXT_ALIGN_CENTRE, 1.0f, 0, 191, 56},
      // Half the box width (100, so 80 inside the margins) and half the text.
      {"centred at half scale", TEXT_ALIGN_CENTRE, 0.5f, 0, 146, 56},
      {"third line", TEXT_ALIGN_LEFT, 1.0f, 2, 111, 56 + 2 * (20 + 6)},
      {"third line at half scale", TEXT_ALIGN_LEFT, 0.5f, 2, 111, 56 + 2 * (10 + 6) * 0.5f},
  };
  // The sums behind the table: left is 100 + 10 + 1 = 111 and top is 50 + 4 + 2 = 56; right is 110
  // + 180 - 20 + 1 = 271; centred is 110 + (180 - 20) / 2 + 1 = 191. At half scale the text is 10
  // wide in 80, so 110 + 35 + 1 = 146. Margins and shifts are not scaled.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CText* text = MakeText<CText>({{"default_text", "AB"},
                                   {"align", std::to_string(c.align)},
                                   {"shift_left", "10"},
                                   {"shift_top", "4"},
                                   {"shift_right", "-10"},
                                   {"text_dx", "1"},
                                   {"text_dy", "2"},
                                   {"delta_h", "6"}});
    text->SetScale(c.scale);
    text->SetAlpha(128);
    const Drawn d = Glyphs(DrawFrame([&] { text->DrawText(text->GetTextW(), c.line); }));
    EXPECT_EQ(d.glyphs, 2u);
    EXPECT_FLOAT_EQ(d.left, c.left);
    EXPECT_FLOAT_EQ(d.top, c.top);
    // Alpha is the top byte of the vertex colour.
    EXPECT_EQ(d.colour >> 24, 128u) << "the control's alpha";
    EXPECT_EQ(text->size.width, 200) << "the box is scaled for the draw only";
  }
  // The last case draws at half scale and the font is shared, so its scale is put back to 1.
  Font()->scale = 1.0f;
}

TEST_F(Text, TypingRevealsOneCharacterAtATimeWithTheEmitterFollowing) {
  // Makes the effect name known to the fake media, so that the control gets an emitter.
  media.known["quill"] = true;
  // 510 alpha a second: 125 ms frames take five frames per character.
  CText* text = MakeText<CText>({{"default_text", "abc"},
                                 {"effect_on", "1"},
                                 {"coeff_fx", "51"},
                                 {"start_fx_time", "0.25"},
                                 {"fx_particle", "quill"},
                                 {"particle_dx", "3"}});
  EXPECT_EQ(text->GetEffectEmitter(), 500);
  EXPECT_FALSE(text->IsTypingRunning()) << "until the first layout";
  // Init only stores the default text. Setting the narrow text lays out the line, and this starts
  // both the typing and the emitter.
  text->SetTextA("abc");
  EXPECT_TRUE(text->IsTypingRunning());
  EXPECT_EQ(media.Calls("emitter start"), (std::vector<std::string>{"emitter start 500"}));
  ASSERT_EQ(text->Lines().size(), 1u);
  EXPECT_EQ(text->GetTextW(), L"abc") << "the narrow text is not drawn";

  std::vector<size_t> glyphs;
  // Three characters at five frames each, after a delay of two frames, end well below 30 frames;
  // the cap only stops a typing that would never finish. The frame length and the time given to
  // Update must agree.
  for (int frame = 0; frame < 30 && text->IsTypingRunning(); ++frame)
    Frame(125, [&] {
      text->Update(0.125f);
      glyphs.push_back(Glyphs(DrawFrame([&] { text->Render(); })).glyphs);
    });
  ASSERT_FALSE(text->IsTypingRunning());
  EXPECT_EQ(text->Lines()[0].revealed, 3);
  // Guards the fixed indexes and back() below.
  ASSERT_GE(glyphs.size(), 6u);
  EXPECT_EQ(glyphs[0], 0u) << "nothing before the delay";
  EXPECT_EQ(glyphs[1], 1u) << "the first character fades in";
  // Sorted counts mean that a character once shown is not taken away again.
  EXPECT_TRUE(std::is_sorted(glyphs.begin(), glyphs.end()));
  EXPECT_EQ(glyphs.back(), 3u);

  const std::vector<std::string> moves = media.Calls("emitter move");
  ASSERT_GE(moves.size(), 3u);
  // The text starts at x 100, one glyph is 10 wide and particle_dx adds 3, which gives 113.
  EXPECT_EQ(moves.front(), "emitter move 500 to 113,50 jump") << "to the pen after the first character";
  EXPECT_EQ(moves[1].find("jump"), std::string::npos) << "then along, leaving a tail";
  // At the end the emitter is moved far off the screen and stopped once.
  EXPECT_EQ(moves.back(), "emitter move 500 to -1000,-1000 jump");
  EXPECT_EQ(media.Calls("emitter stop"), (std::vector<std::string>{"emitter stop 500"}));

  // Typed out, the text is drawn whole.
  EXPECT_EQ(Glyphs(DrawFrame([&] { text->Render(); })).glyphs, 3u);
}

TEST_F(Text, WideLinesCompleteAtOnceAndShowingRestartsTheTyping) {
  CText* text = MakeText<CText>({{"default_text", "abc"}, {"effect_on", "1"}, {"start_fx_time", "0.25"}});
  // SetText fills only the wide text of the line. The typing still starts and waits for its delay,
  // but the reveal counts the narrow text, which is empty.
  text->SetText(L"xyz");
  ASSERT_EQ(text->Lines().size(), 1u);
  EXPECT_TRUE(text->Lines()[0].narrow.empty());
  EXPECT_TRUE(text->IsTypingRunning());
  // Uses up the whole start delay in one step, so that the next draw can finish the line.
  text->Update(0.25f);
  DrawFrame([&] { text->Render(); });
  EXPECT_FALSE(text->IsTypingRunning()) << "no narrow text: nothing to reveal";

  text->SetVisible(false);
  text->SetVisible(true);
  EXPECT_TRUE(text->IsTypingRunning());
  EXPECT_FLOAT_EQ(text->GetTypingTimer(), 0.25f) << "the delay starts again";

  // Only a text control lays its text out; an edit field keeps its lines.
  CEditField* edit = MakeText<CEditField>({}, 0, 0, 100, 20, GUI_TYPE_EDIT);
  edit->SetText(L"abc");
  EXPECT_TRUE(edit->Lines().empty());
  // The result counts the strings passed in, the empty one included, while only two lines are
  // stored. They replace the line laid out before.
  EXPECT_EQ(text->LayoutLines({L"one", L"", L"two"}), 3);
  EXPECT_EQ(text->Lines().size(), 2u) << "empty strings make no line";
  // Lines are typed one after the other: the second waits for the first.
  EXPECT_TRUE(text->Lines()[0].started);
  EXPECT_FALSE(text->Lines()[1].started);
}

}  // namespace
