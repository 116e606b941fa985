// The help page dialog: its pages from the file, the page chosen by number
// or name, and what a page puts on the dialog.
#include "play/tutorial_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/sprite.h"
#include "gui/gui_factory.h"
#include "gui/text.h"
#include "tests/support/gui_fixture.h"
#include "tests/support/test_paths.h"

namespace {

// Feeds the help dialog small page files and checks which page it picks and what lands in its
// child controls. The text below holds three pages: two share number 1 and the name key, so that
// taking the first match can be told from taking the last, and one has number 4 and the name bell.
// A test writes the text to a temporary folder, loads it and then asks for a page; LoadTutorials
// has to come before a show call can succeed, while SetPage takes a page directly.
const char* const kPages =
    "<Tutorial_Desc><Array size=\"3\">"
    "<tutorial><game_type>1</game_type><inventory_obj>key</inventory_obj>"
    "<text_caption>First one</text_caption><text_description>Shown</text_description></tutorial>"
    "<tutorial><game_type>1</game_type><inventory_obj>key</inventory_obj>"
    "<text_caption>Second one</text_caption><text_description>Never shown</text_description></tutorial>"
    "<tutorial><game_type>4</game_type><inventory_obj>bell</inventory_obj>"
    "<text_caption>Bell</text_caption><text_description>Ring it</text_description></tutorial>"
    "</Array></Tutorial_Desc>";

class TutorialDialogTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CInterface* page = Page(2);
    dialog = Add<CTutorialDialog>(page, "tutorial_splash", 100, 100, 400, 300, GUI_TYPE_DIALOG);
    CInterface* kids = Children(dialog, page);
    back = Add(kids, "MainBackGround", 0, 0, 400, 300);
    caption = Add<CText>(kids, "text_caption", 0, 0, 400, 20, GUI_TYPE_TEXT);
    desc = Add<CText>(kids, "text_desc", 0, 30, 400, 200, GUI_TYPE_TEXT);
    folder = test::MakeTempFolder("tutorial_pages");
  }
  // Hands back the path by value; the temporary lives until the end of the caller's full
  // expression, long enough for c_str() inside the LoadTutorials call.
  std::string Write(const std::string& name, const std::string& text) {
    test::WriteWholeFile(folder + name, text);
    return folder + name;
  }

  CTutorialDialog* dialog = nullptr;
  CBaseGui* back = nullptr;
  CText* caption = nullptr;
  CText* desc = nullptr;
  std::string folder;
};

TEST_F(TutorialDialogTest, TheFirstPageOfANumberOrNameIsShown) {
  ASSERT_TRUE(dialog->LoadTutorials(Write("pages.xml", kPages).c_str()));
  ASSERT_EQ(dialog->Pages().size(), 3u);
  EXPECT_EQ(dialog->GetSelected(), -1);

  struct Case {
    bool byName;
    int number;
    const char* name;
    bool shown;
    int selected;
    const wchar_t* caption;
  };
  // The cases run in order on one dialog, so a miss shows that the page before it stays: number 7
  // finds nothing and leaves index 2, Bell. The number is a page's game_type and not its index,
  // which is why 4 selects index 2.
  const Case cases[] = {
      {false, 1, "", true, 0, L"First one"}, {false, 4, "", true, 2, L"Bell"},
      {true, 0, "key", true, 0, L"First one"}, {true, 0, "bell", true, 2, L"Bell"},
      {false, 7, "", false, 2, L"Bell"},     {true, 0, "Bell", false, 2, L"Bell"},  // exact names only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byName ? c.name : std::to_string(c.number));
    const bool shown = c.byName ? dialog->ShowTutorialByName(c.name) : dialog->ShowTutorialRecord(c.number);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(dialog->GetSelected(), c.selected);
    EXPECT_EQ(caption->GetTextW(), c.caption);
  }
  EXPECT_EQ(desc->GetTextW(), L"Ring it");
}

TEST_F(TutorialDialogTest, AnotherRootLeavesNoPagesAndEveryShowFails) {
  ASSERT_TRUE(dialog->LoadTutorials(Write("pages.xml", kPages).c_str()));
  // The three pages loaded just before are dropped as well, so a failed load doesn't leave the old
  // ones on offer.
  EXPECT_FALSE(dialog->LoadTutorials(Write("other.xml", "<Tutorials><Array size=\"0\"/></Tutorials>").c_str()));
  EXPECT_TRUE(dialog->Pages().empty());
  EXPECT_FALSE(dialog->ShowTutorialRecord(1));
  EXPECT_FALSE(dialog->ShowTutorialByName("key"));
  EXPECT_FALSE(dialog->LoadTutorials(nullptr));
  EXPECT_FALSE(dialog->LoadTutorials((folder + "missing.xml").c_str()));
  // Nothing selected: the dialog draws and updates as a plain one.
  dialog->Update(0.1f);
  dialog->Render();
}

TEST_F(TutorialDialogTest, APageWithoutPictureKeepsTheBackground) {
  CEngSprite before(nullptr, 0, 0, 16, 8);
  CEngSprite picture(nullptr, 0, 0, 32, 16);
  back->SetSprite(&before);
  back->currentFrame = 0;
  TTutorial page;
  page.text_caption = "Caption";
  // No backSprite is set here; the page still counts as shown, and the old sprite stays.
  EXPECT_TRUE(dialog->SetPage(page));
  EXPECT_EQ(back->GetCurrentSprite(), &before);
  page.backSprite = &picture;
  EXPECT_TRUE(dialog->SetPage(page));
  EXPECT_EQ(back->GetCurrentSprite(), &picture);
}

TEST_F(TutorialDialogTest, PageFilesMakeTheDialogByItsClass) {
  RegisterTutorialDialogClass();
  std::unique_ptr<CBaseGui> made = GuiFactoryByClassName(CTutorialDialog::kClassName);
  // dynamic_cast of null is null, so this catches both a factory that made nothing and one that
  // made another class.
  EXPECT_NE(dynamic_cast<CTutorialDialog*>(made.get()), nullptr);
}

}  // namespace
