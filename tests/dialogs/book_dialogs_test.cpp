// The paged help, the strategy guide and the comic, built in code on page 2
// with the demo's pictures: automatic turning, the cross-fade, the zoom and
// a close during it, and the comic's pages by timer and by button.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/book_dialogs.h"
#include "engine/gfx/sprite.h"
#include "services/event_dispatcher.h"
#include "tests/dialogs/play_page_fixture.h"
#include "tests/support/served_files.h"

namespace {

// The extra elements go in ahead of the pages. The third of the four pages names a picture the
// resources are expected to lack, so a dialog built from this file ends up with three pages.
std::string HelpFile(const std::string& extra) {
  return "<pages><resources>Data/Scripts/Help/help.res</resources>" + extra +
         "<page><name>spt_help0</name></page><page><name>spt_help1</name></page>"
         "<page><name>missing</name></page><page><name>spt_help2</name></page></pages>";
}

class BookDialogs : public dialogtest::PlayPageTest {
 protected:
  // The dialog starts hidden and disabled, so a test that finds it open knows Show() did it. The
  // children are added before Init(), which therefore runs on the complete tree. Init() is checked
  // with EXPECT because gtest's ASSERT macros return without a value and don't compile in a
  // function that returns one.
  template <class T>
  T* Make(const char* name, const std::vector<const char*>& childNames, int w = 600, int h = 440) {
    auto* dialog = Add<T>(Page(2), name, 100, 100, w, h, GUI_TYPE_DIALOG);
    dialog->SetVisible(false);
    dialog->SetEnabled(false);
    CInterface* children = Children(dialog, Page(2));
    for (const char* child : childNames) Add<CBaseGui>(children, child);
    EXPECT_TRUE(dialog->Init());
    return dialog;
  }
  // The file has to be served before Make(), because the page count and fade settings are already
  // read from the dialog before any Show().
  CHelpDialog* MakeHelp(const std::string& extra) {
    test::FileServer::Get().Put(CHelpDialog::kFile, HelpFile(extra));
    return Make<CHelpDialog>("help_global", {"button_next", "button_prev", "BgBackGround", "MainBackGround"});
  }
  // Frames of 50 ms for that many seconds.
  template <class T>
  void Run(T* dialog, float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just below a whole number loses none:
    // 4.9 s gives 98 frames, 0.15 s gives 3. The frame's 50 ms and the 0.05 s handed to Update()
    // must stay equal.
    for (int i = 0; i < static_cast<int>(seconds * 20.0f + 0.5f); ++i) Frame(50, [&] { dialog->Update(0.05f); });
  }
  static bool IsOpen(const CXDialog* d) { return d->IsVisible() && d->IsEnabled(); }
};

TEST_F(BookDialogs, TheHelpTurnsEveryFiveSecondsAndStopsAtTheLastPage) {
  CHelpDialog* help = MakeHelp("<time_update>5</time_update>");
  ASSERT_EQ(help->GetPageCount(), 3) << "the missing picture is skipped";
  help->Show();
  // 98 frames stop two short of the turn; the next four end at 5.1 s, just past it.
  Run(help, 4.9f);
  EXPECT_EQ(help->GetPage(), 0);
  Run(help, 0.2f);
  EXPECT_EQ(help->GetPage(), 1);
  Run(help, 5.0f);
  EXPECT_EQ(help->GetPage(), 2);
  Run(help, 10.0f);
  EXPECT_EQ(help->GetPage(), 2) << "automatic turning stops at the last page";
  EXPECT_FALSE(help->FindChild("button_next")->IsVisible());
  help->Turn(false);
  EXPECT_EQ(help->GetPage(), 1) << "the buttons still turn back";
  EXPECT_FALSE(help->FindChild("MainBackGround")->IsVisible()) << "the dialog draws the timed pages itself";
}

TEST_F(BookDialogs, TheHelpCrossFadesAtItsSpeed) {
  struct Case {
    const char* what;
    const char* extra;
    bool crossFade;
    float speed;
  };
  const Case cases[] = {
      {"any text turns it on", "<alpha>no</alpha>", true, 250.0f},
      {"an empty element does not", "<alpha></alpha>", false, 250.0f},
      {"coef_alpha 0 keeps 250", "<alpha>1</alpha><coef_alpha>0</coef_alpha>", true, 250.0f},
      {"its own speed", "<alpha>1</alpha><coef_alpha>500</coef_alpha>", true, 500.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass serves its own file and adds another dialog of the same name, so the checks go
    // through the returned pointer.
    CHelpDialog* help = MakeHelp(c.extra);
    EXPECT_EQ(help->IsCrossFade(), c.crossFade);
    EXPECT_FLOAT_EQ(help->GetFadeSpeed(), c.speed);
  }
  CHelpDialog* help = MakeHelp("<alpha>1</alpha>");
  help->Show();
  help->Turn(true);
  ASSERT_NE(help->GetPreviousPicture(), nullptr) << "the old page is drawn over the new one";
  EXPECT_FLOAT_EQ(help->GetFadeValue(), 255.0f);
  // This comes in the same frame as the first turn, with the fade still at 255; if it counted, the
  // page would be 2.
  help->Turn(true);
  EXPECT_EQ(help->GetPage(), 1) << "no turn while fading";
  // Ten frames at 12.5 each take 125 off 255, leaving 130. The tolerance is a little over one
  // frame's step.
  Run(help, 0.5f);
  EXPECT_NEAR(help->GetFadeValue(), 130.0f, 15.0f);
  // 21 frames would take off 262.5, more than the 255 there was, so the value has to stop at
  // exactly 0.
  Run(help, 0.55f);
  EXPECT_FLOAT_EQ(help->GetFadeValue(), 0.0f) << "about a second at 250 a second";
  EXPECT_EQ(help->GetPreviousPicture(), nullptr);
}

class Guide : public BookDialogs {
 protected:
  CStrategyGuide* MakeGuide() {
    return Make<CStrategyGuide>("strategy_guide", {"button_next", "button_prev", "button_close", "BgBackGround"});
  }
};

TEST_F(Guide, APictureGrowsToTheMiddleInAQuarterSecondAndNextWaits) {
  CStrategyGuide* guide = MakeGuide();
  ASSERT_EQ(guide->GetPictures().size(), 4u);
  guide->Show();
  // GetLeftPos() is relative to the dialog's corner, while ClickAt() and GetCurrent() work in page
  // coordinates, hence the added x and y.
  const engVector left = engVector(guide->x, guide->y) + guide->GetLeftPos();
  guide->ClickAt(left);
  ASSERT_TRUE(guide->IsZoomActive());
  EXPECT_EQ(guide->GetZoomedIndex(), 0);
  guide->Turn(true);
  EXPECT_EQ(guide->GetLeft(), 0) << "next is ignored during a zoom";
  // Four frames leave the zoom one short of its quarter second; the fifth completes it.
  Run(guide, 0.2f);
  EXPECT_EQ(guide->GetZoomState(), CStrategyGuide::kGrowing);
  Run(guide, 0.05f);
  EXPECT_EQ(guide->GetZoomState(), CStrategyGuide::kZoomed);
  EXPECT_FLOAT_EQ(guide->GetPictures()[0].scale, 2.0f);
  // 700 points a second for a quarter second: 175 of the way to the middle.
  const engVector moved = guide->GetCurrent() - left;
  // One frame moves the picture 35 points, so 36 allows for one frame more or less.
  EXPECT_NEAR(std::sqrt(moved.x * moved.x + moved.y * moved.y), 175.0f, 36.0f);
}

TEST_F(Guide, TheCloseButtonDuringAZoomFirstShrinksThePicture) {
  CStrategyGuide* guide = MakeGuide();
  guide->Show();
  guide->ClickAt(engVector(guide->x, guide->y) + guide->GetRightPos());
  ASSERT_EQ(guide->GetZoomedIndex(), 1);
  // Six frames outlast the growth, so the close request meets a fully zoomed picture.
  Run(guide, 0.3f);
  guide->RequestClose();
  EXPECT_TRUE(IsOpen(guide)) << "the picture goes back first";
  Run(guide, 0.2f);
  EXPECT_TRUE(IsOpen(guide));
  // Shrinking also takes about a quarter second: still open after four frames, closed by the sixth
  // without a second request.
  Run(guide, 0.1f);
  EXPECT_FALSE(IsOpen(guide));
  EXPECT_FALSE(guide->IsZoomActive());
  EXPECT_FLOAT_EQ(guide->GetPictures()[1].scale, 1.0f);
}

class Comics : public BookDialogs {
 protected:
  // The OK button's presence alone selects the mode: without it the pages turn by timer, with it
  // they wait for TurnPage().
  CComicsDialog* MakeComics(bool withOk) {
    std::vector<const char*> children;
    if (withOk) children.push_back("button_ok");
    return Make<CComicsDialog>("comics_dialog", children, 1024, 768);
  }
  void SetUp() override {
    BookDialogs::SetUp();
    resources = std::make_unique<CEngResourceManager>("Data/main.res");
  }
  // Reset here, in the reverse order of SetUp(); left to the fixture's destructor, the manager
  // would outlive the base's TearDown().
  void TearDown() override {
    resources.reset();
    BookDialogs::TearDown();
  }
  std::unique_ptr<CEngResourceManager> resources;
};

TEST_F(Comics, WithoutPagesAFreshComicClosesAtOnce) {
  CComicsDialog* comics = MakeComics(false);
  comics->SetPages({}, resources.get());
  // A page list without a resource manager counts as no pages, just like the empty list before it.
  comics->SetPages({"spt_comic0"}, nullptr);
  EXPECT_EQ(comics->GetState(), CComicsDialog::kIdle);
  comics->Show();
  Run(comics, 0.05f);
  EXPECT_FALSE(IsOpen(comics));
}

TEST_F(Comics, PagesTurnEveryEightSecondsOrByTheButtonThenFadeOut) {
  CComicsDialog* timed = MakeComics(false);
  timed->SetPages({"spt_comic0", "nothing", "spt_comic1"}, resources.get());
  ASSERT_EQ(timed->GetPageCount(), 2);
  timed->Show();
  Run(timed, 7.9f);
  EXPECT_EQ(timed->GetPage(), 0);
  // Three more frames reach 8.05 s, just past the first page's time.
  Run(timed, 0.15f);
  EXPECT_EQ(timed->GetPage(), 1);
  // This ends at 16.05 s, past the second page's eight seconds but too early for the closing fade
  // to have finished.
  Run(timed, 8.0f);
  EXPECT_EQ(timed->GetState(), CComicsDialog::kIdle) << "after the last page it ends";
  EXPECT_TRUE(IsOpen(timed)) << "while the fade darkens";
  Run(timed, 1.5f);
  EXPECT_FALSE(IsOpen(timed));

  CComicsDialog* clicked = MakeComics(true);
  clicked->SetPages({"spt_comic0", "spt_comic1"}, resources.get());
  clicked->Show();
  // Twenty seconds would be enough for the timer to turn both pages.
  Run(clicked, 20.0f);
  EXPECT_EQ(clicked->GetPage(), 0) << "with an OK button it waits";
  clicked->TurnPage();
  EXPECT_EQ(clicked->GetPage(), 1);
  // A turn on the last page ends the comic, and the dialog then closes after its fade.
  clicked->TurnPage();
  Run(clicked, 1.5f);
  EXPECT_FALSE(IsOpen(clicked));
}

}  // namespace
