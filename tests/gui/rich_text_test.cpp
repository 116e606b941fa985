// The rich text and the tool tip: wrapping with forced breaks, measuring,
// scrolling by lines and by the wheel, the picture in place of the text; the
// tool tip's clamp, its pass-through of the mouse, its place beside the modal
// list, and its three pieces laid out around the texts.
#include "gui/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tool_tip.h"
#include "tests/support/text_fixture.h"
#include "tests/support/fake_gui_world.h"

namespace {

using guitest::kTestGlyphHeight;
using guitest::kTestGlyphWidth;
using guitest::TextTest;

class RichText : public TextTest {
 protected:
  // A rich text whose box is w x h (glyphs are 10 x 20).
  CRichText* Make(const std::wstring& text, int w = 100, int h = 40) {
    CRichText* rich = MakeText<CRichText>({}, 100, 50, w, h, GUI_TYPE_RICHTEXT);
    rich->SetText(text.c_str());
    return rich;
  }
  // Glyph quads drawn by the control in one frame.
  size_t QuadsDrawn(CBaseGui* control) {
    size_t quads = 0;
    for (const auto& draw : DrawFrame([&] { control->Render(); })) quads += draw.vertices.size() / 4;
    return quads;
  }
};

TEST_F(RichText, WrapsWordsToTheBoxWidthAndBreaksAtTheAtSign) {
  struct Case {
    const char* name;
    std::wstring text;
    std::vector<std::wstring> lines;
  };
  const Case cases[] = {
      {"two words, @, a third", L"ab cd@ef", {L"ab cd ", L"ef"}},
      {"two blanks are one", L"ab  cd", {L"ab cd"}},
      {"blanks at the ends", L"  ab ", {L"ab"}},
      {"a word that no longer fits", L"aaaa bbbb cccc", {L"aaaa bbbb ", L"cccc"}},
      {"a word wider than the box stays", L"ab abcdefghijklmno", {L"ab abcdefghijklmno"}},
      {"an @ at the end gives an empty line", L"ab@", {L"ab ", L""}},
      {"two @ in a row", L"a@@b", {L"a ", L"", L"b"}},
      {"tabs belong to words", L"a\tb", {L"a\tb"}},
      {"empty text", L"", {L""}},
  };
  for (const Case& c : cases) {
    CRichText* rich = Make(c.text);
    std::vector<std::wstring> out;
    rich->WrapText(&out);
    EXPECT_EQ(out, c.lines) << c.name;
    EXPECT_EQ(rich->WrappedLines(), c.lines) << c.name << ": setting the text wraps it";
  }
}

TEST_F(RichText, MeasuresOnlyTheLinesTheBoxShows) {
  CRichText* rich = Make(L"a@bbbbbbb@cc", 100, 45);  // room for two lines of 20
  float w = -1, h = -1;
  rich->MeasureText(&w, &h);
  EXPECT_EQ(h, 2.0f * kTestGlyphHeight);
  EXPECT_EQ(w, 8.0f * kTestGlyphWidth) << "\"bbbbbbb \" is the widest visible line";
  EXPECT_EQ(rich->GetTextHeight(), 3.0f * kTestGlyphHeight);

  // An empty text is one empty line.
  rich->SetText(L"");
  rich->MeasureText(&w, &h);
  EXPECT_EQ(w, 0.0f);
  EXPECT_EQ(h, 1.0f * kTestGlyphHeight);
}

TEST_F(RichText, ScrollsLineByLineBetweenTheFirstAndTheLastLine) {
  CRichText* rich = Make(L"a@b@c@d", 100, 40);  // four lines, two shown
  struct Step {
    int delta;
    int first;
  };
  for (const Step& s : {Step{1, 1}, Step{1, 2}, Step{1, 2}, Step{-3, 2}, Step{-2, 0}, Step{-1, 0}}) {
    EXPECT_EQ(rich->ScrollLines(s.delta), 2);
    EXPECT_EQ(rich->GetFirstLine(), s.first) << "after " << s.delta;
  }
  // One wheel notch towards the user shows the next line.
  fake.os.QueueMouse(plat::OsEventType::Wheel, 0, 0, -1);
  Frame(16, [&] { rich->Update(0.016f); });
  EXPECT_EQ(rich->GetFirstLine(), 1);
}

TEST_F(RichText, APictureStandsInPlaceOfTheText) {
  test::FakeGuiWorld world;
  world.sprites["spt_key"] = resources->GetSprite("spt_frame");
  CRichText* rich = Make(L"ab cd");
  const size_t textQuads = QuadsDrawn(rich);
  EXPECT_EQ(textQuads, 5u) << "a, b, the blank, c, d";

  ASSERT_TRUE(rich->SetSpriteByName("spt_key"));
  EXPECT_EQ(QuadsDrawn(rich), 1u) << "only the picture";
  float w = 0, h = 0;
  rich->MeasureText(&w, &h);
  EXPECT_EQ(w, 5.0f * kTestGlyphWidth) << "the text is still measured";

  EXPECT_FALSE(rich->SetSpriteByName("spt_unknown"));
  EXPECT_EQ(rich->GetSprite(), nullptr) << "an unknown name removes the picture";
  EXPECT_EQ(QuadsDrawn(rich), textQuads);
}

// ---- The tool tip ----

class ToolTip : public TextTest {
 protected:
  // A tool tip at (200, 100) with its three 8-unit-high pieces, a title, a
  // rich description at y 30 and an extra text at y 70, all 200 wide.
  CToolTip* Make(bool withPieces = true) {
    CToolTip* tip = Add<CToolTip>(Page(2), "tool_tip", 200, 100, 200, 120, GUI_TYPE_DIALOG);
    CInterface* kids = Children(tip, Page(2));
    if (withPieces)
      for (const char* piece : {"up", "middle", "down"}) {
        CBaseGui* p = Add(kids, piece, 0, 0, 200, 8, GUI_TYPE_BACKGROUND);
        p->SetSprite(resources->GetSprite("spt_frame"));
        p->size.width = 200;
        p->size.height = 8;
      }
    auto text = [&](auto* control, float y) {
      control->SetProperty("font_name", "fnt_test");
      control->y = y;
      return control;
    };
    text(Add<CText>(kids, "title_text", 0, 0, 200, 20, GUI_TYPE_TEXT), 5);
    text(Add<CRichText>(kids, "desc_text", 0, 0, 200, 60, GUI_TYPE_RICHTEXT), 30);
    text(Add<CText>(kids, "extra_text", 0, 0, 200, 20, GUI_TYPE_TEXT), 70);
    EXPECT_TRUE(tip->Init());
    return tip;
  }
};

TEST_F(ToolTip, StaysOnScreenAndNeverTakesTheMouse) {
  CBaseGui* under = Add(Page(2), "under", 0, 0, 400, 400, GUI_TYPE_BACKGROUND);
  CToolTip* tip = Make();
  tip->SetPosition(-5, 20);
  EXPECT_EQ(tip->x, 0.0f);
  EXPECT_EQ(tip->y, 20.0f);
  tip->MoveTo(-3, -4);
  EXPECT_EQ(tip->x, 0.0f);
  EXPECT_EQ(tip->y, 0.0f);

  tip->Show();
  EXPECT_TRUE(tip->IsVisible());
  EXPECT_TRUE(ModalDialogList.empty()) << "modeless";
  EXPECT_EQ(GetGuiManager().GetFocusedControl(), tip);
  CBaseGui* hit = nullptr;
  for (float x : {1.0f, 50.0f, 150.0f}) {
    EXPECT_FALSE(tip->HitTest(x, 50.0f));
    ASSERT_TRUE(GetGuiManager().HitTest(x, 50.0f, 2, &hit));
    EXPECT_EQ(hit, under);
  }
  tip->Close(1);
  EXPECT_FALSE(tip->IsVisible());
  EXPECT_TRUE(ModalDialogList.empty());
}

TEST_F(ToolTip, TheMiddlePieceGrowsWithTheTextsAndThePiecesOverlapByOnePixel) {
  CToolTip* tip = Make();
  EXPECT_EQ(tip->GetMiddleHeight(), CToolTip::kDefaultMiddleHeight);
  tip->SetTitle(L"Key");
  EXPECT_EQ(dynamic_cast<CText*>(tip->FindChild("title_text"))->GetTextW(), L"Key");

  tip->SetDescription(L"aaaa bbbb cccc dddd eeee");  // wraps into two lines of 20
  EXPECT_EQ(tip->GetMiddleHeight(), 30.0f + 40.0f);
  DrawFrame([&] { tip->Render(); });
  EXPECT_EQ(tip->GetUp()->y, 0.0f);
  EXPECT_EQ(tip->GetMiddle()->size.height, 70);
  EXPECT_EQ(tip->GetMiddle()->y, 8.0f - 1.0f);
  EXPECT_EQ(tip->GetDown()->y, 8.0f + 70.0f - 2.0f);

  tip->SetExtraText(L"last");  // the extra text comes last and decides
  EXPECT_EQ(tip->GetMiddleHeight(), 70.0f + 20.0f);

  // The tip fits its texts: a one-line description takes the extra line up
  // under it, and no extra line takes no room.
  CBaseGui* extra = tip->FindChild("extra_text");
  tip->SetDescription(L"ab");
  tip->SetExtraText(L"last");
  EXPECT_EQ(extra->y, 30.0f + 20.0f);
  EXPECT_EQ(tip->GetMiddleHeight(), 30.0f + 20.0f + 20.0f);
  tip->SetDescription(L"ab");
  tip->SetExtraText(L"");
  EXPECT_EQ(tip->GetMiddleHeight(), 30.0f + 20.0f);
}

TEST_F(ToolTip, WithoutItsPiecesTheDescriptionIsNotSet) {
  CToolTip* tip = Make(false);
  tip->SetDescription(L"ab");
  EXPECT_EQ(tip->GetMiddleHeight(), CToolTip::kDefaultMiddleHeight);
  EXPECT_TRUE(dynamic_cast<CText*>(tip->FindChild("desc_text"))->GetTextW().empty());
  DrawFrame([&] { tip->Render(); });  // nothing to lay out, nothing breaks
}

}  // namespace
