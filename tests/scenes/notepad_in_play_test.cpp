// The notepad reached the player's way: the curtain unlocks a clue page, the
// head-up display's notepad button opens the book on that page, OK closes
// it, and the room's objects clicked in the scene count as found in the
// object view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/book_dialogs.h"
#include "dialogs/notepad_dialog.h"
#include "engine/gfx/sprite.h"
#include "platform/gpu/device.h"
#include "profiles/profile.h"
#include "tests/scenes/room_driver.h"
#include "world/find_object.h"

namespace notepad_play {

using namespace test;

// A point of the open book's page picture that no stripe covers (the dialog
// at (212, 150), its page at (40, 40) inside).
constexpr int kPageX = 500, kPageY = 150 + 40 + 150;
// The middle of the apple on the object page (the dialog at (212, 150), the
// apple's picture at (120, 150) in it).
constexpr int kAppleX = 212 + 120 + 32, kAppleY = 150 + 150 + 36;

struct Probe {
  bool open = false;
  int framesOpen = 0;
  uint32_t pagePixel = 0;
  bool guideZoomed = false;
  uint32_t guidePixel = 0;
  bool objects = false;
  int objectFrames = 0;
  uint32_t applePixel = 0;
};
Probe gProbe;

// The frames whose pixels ProbedRender reads (its counts are those before
// the frame's drawing).
bool ProbeReadsThisFrame() {
  return (gProbe.open && gProbe.framesOpen == 29) || (gProbe.guideZoomed && !gProbe.guidePixel) ||
         (gProbe.objects && gProbe.objectFrames == 9);
}

uint32_t ReadPixel(int x, int y) {
  return EngineTestAccess::BackBufferPixel(GetEngine(), x, y);
}

bool ProbedRender() {
  const bool result = RenderFunc();
  // The page fades in from transparent: read it once it has settled.
  if (gProbe.open && ++gProbe.framesOpen == 30) gProbe.pagePixel = ReadPixel(kPageX, kPageY);
  // The zoomed picture over the middle of the guide (the dialog at (212, 150),
  // the middle of its 600 x 440 plate).
  if (gProbe.guideZoomed && !gProbe.guidePixel) gProbe.guidePixel = ReadPixel(212 + 300, 150 + 220);
  if (gProbe.objects && ++gProbe.objectFrames == 10) gProbe.applePixel = ReadPixel(kAppleX, kAppleY);
  return result;
}

CBaseGui* Hud(const char* name) {
  CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
  return hud ? hud->FindChild(name) : nullptr;
}

bool Usable(CBaseGui* control) { return control && control->IsVisible() && control->IsEnabled(); }

class NotepadInPlay : public RoomDriverTest {
 protected:
  void TearDown() override {
    gProbe = Probe{};
    RoomDriverTest::TearDown();
  }
};

TEST_F(NotepadInPlay, TheCurtainsPageOpensInTheBookAndClickedObjectsAreFound) {
  struct {
    int step = 0;
    int wait = 0;
    std::vector<int> unlocked;
    int shownPosition = -1;
    bool pictureIsPage2 = false;
    bool closedByOk = false, readingButton = false;
    bool sawOpening = false, sawClosing = false;
    std::string foundText;
    std::vector<bool> found;
  } s;
  CGlobalHelpDialog* notepad = nullptr;
  gRun.steps = [&]() -> bool {
    auto* game = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    if (!game || ControllerState != STATE_PLAYING) return false;
    notepad = dynamic_cast<CGlobalHelpDialog*>(GetGuiManager().FindControl(2, "notepad_dialog"));
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    if (!notepad || !profile) return true;
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the curtain unlocks the third page
        if (!ObjectPoint(game, "curtain", &x, &y)) return true;
        Click(x, y, "curtain", 0);
        s.step = 1;
        return false;
      case 1:  // the notepad button lights up; the player opens the book
        if (!Usable(Hud("NotepadBtn"))) return gRun.frames > 1500;
        s.unlocked = profile->progress.GetNotepadPages();
        ClickControl(Hud("NotepadBtn"), "NotepadBtn", 0);
        s.step = 2;
        return false;
      case 2:
        s.sawOpening = s.sawOpening || notepad->GetAnimState() == CGlobalHelpDialog::kOpening;
        if (!notepad->IsVisible() || notepad->GetAnimState() != CGlobalHelpDialog::kNoAnim)
          return gRun.frames > 1500;
        gProbe.open = true;
        if (gProbe.pagePixel == 0) return false;
        s.shownPosition = notepad->GetPagePosition();
        s.pictureIsPage2 = notepad->GetPageCount() == 3 && notepad->GetShownPicture() != nullptr &&
                           notepad->GetShownPicture()->width == 520;
        gProbe.open = false;
        ClickControl(notepad->FindChild("button_ok"), "notepad OK", 0);
        s.step = 3;
        return false;
      case 3:
        s.sawClosing = s.sawClosing || notepad->GetAnimState() == CGlobalHelpDialog::kClosing;
        if (notepad->IsVisible()) return gRun.frames > 1500;
        s.closedByOk = true;
        s.step = 4;
        return false;
      case 4:  // the room's objects, clicked in the scene
        s.readingButton = s.readingButton || Usable(Hud("NotepadBtnReading"));
        for (const char* type : {"apple", "cup", "bell"})
          if (!game->foundCounts.count(type) && ObjectPoint(game, type, &x, &y)) {
            Click(x, y, type, 10);
            return false;
          }
        if (++s.wait < 20) return false;
        s.foundText = profile->progress.lastDialogName;
        for (const auto& page : notepad->GetObjectPages())
          for (const TNotepadObject& object : page) s.found.push_back(object.found);
        // The book again, on its object tab.
        if (!ClickControl(Hud("NotepadBtnReading"), "NotepadBtnReading", 0)) return true;
        s.step = 5;
        return false;
      case 5:
        if (!notepad->IsVisible() || notepad->GetAnimState() != CGlobalHelpDialog::kNoAnim)
          return gRun.frames > 2000;
        ClickControl(notepad->FindChild("tab_objects"), "tab_objects", 0);
        s.step = 6;
        return false;
      case 6:
        if (notepad->GetView() != CGlobalHelpDialog::kObjectView) return gRun.frames > 2000;
        gProbe.objects = true;
        return gProbe.applePixel != 0;
    }
    return true;
  };
  gRun.drawNow = ProbeReadsThisFrame;
  Play("novfs", 3000, &ProbedRender);
  ASSERT_NE(notepad, nullptr) << "the play page carries the notepad";
  // The first page is open from the start ("pages_notebook_first"); the
  // curtain adds the third.
  EXPECT_EQ(s.unlocked, (std::vector<int>{0, 2})) << gRun.log;
  EXPECT_EQ(s.shownPosition, 1) << "the newest unlocked page: " << gRun.log;
  EXPECT_TRUE(s.pictureIsPage2);
  // Page three is green, drawn opaque over the book once it has faded in.
  const uint32_t px = gProbe.pagePixel;
  EXPECT_GT((px >> 8) & 0xFF, 0xA0u) << std::hex << px;
  EXPECT_LT((px >> 16) & 0xFF, 0x80u) << std::hex << px;
  EXPECT_TRUE(s.sawOpening) << "the book opens with its animation";
  EXPECT_TRUE(s.sawClosing) << "and closes with its own";
  EXPECT_TRUE(s.closedByOk) << gRun.log;
  EXPECT_TRUE(s.readingButton) << "the reading button stands for the closed book";
  EXPECT_EQ(s.foundText, "111") << gRun.log;
  EXPECT_EQ(s.found, (std::vector<bool>{true, true, true}));
  // The found apple is drawn in its colours on the object tab.
  const uint32_t apple = gProbe.applePixel;
  EXPECT_GT((apple >> 16) & 0xFF, 0xB0u) << std::hex << apple;
  EXPECT_LT((apple >> 8) & 0xFF, 0x60u) << std::hex << apple;
}

TEST_F(NotepadInPlay, TheGuideZoomsAClickedPictureAndClosesOnceItIsBack) {
  struct {
    int step = 0;
    bool zoomed = false, closeWaited = false, closed = false;
    float scale = 0.0f;
  } s;
  gRun.steps = [&]() -> bool {
    auto* guide = dynamic_cast<CStrategyGuide*>(GetGuiManager().FindControl(2, "strategy_guide"));
    if (!guide) return true;
    const bool open = guide->IsVisible() && guide->IsEnabled();
    switch (s.step) {
      case 0:
        if (!ClickControl(Hud("StrategyGuide"), "StrategyGuide", 20)) return true;
        s.step = 1;
        return false;
      case 1: {  // the left picture, where it stands in the book
        if (!open) return gRun.frames > 1500;
        CBaseGui* back = guide->FindChild("BgBackGround");
        const engVector at = engVector(guide->x + back->x, guide->y + back->y) + guide->GetLeftPos();
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "guide picture", 20);
        s.step = 2;
        return false;
      }
      case 2:
        s.zoomed = guide->GetZoomState() == CStrategyGuide::kZoomed && guide->GetZoomedIndex() == 0;
        if (s.zoomed) s.scale = guide->GetPictures()[0].scale;
        gProbe.guideZoomed = s.zoomed;
        if (s.zoomed && !gProbe.guidePixel) return false;
        guide->RequestClose();  // as its close button does
        s.closeWaited = open;
        s.step = 3;
        return false;
      case 3:
        if (open) return gRun.frames > 1500;
        s.closed = true;
        return true;
    }
    return true;
  };
  gRun.drawNow = ProbeReadsThisFrame;
  Play("novfs", 2000, &ProbedRender);
  EXPECT_TRUE(s.zoomed) << gRun.log;
  // The first picture is red, drawn over the book's plate.
  const uint32_t px = gProbe.guidePixel;
  EXPECT_GT((px >> 16) & 0xFF, 0x90u) << std::hex << px;
  EXPECT_LT((px >> 8) & 0xFF, 0x80u) << std::hex << px;
  EXPECT_FLOAT_EQ(s.scale, 2.0f);
  EXPECT_TRUE(s.closeWaited) << "the picture goes back before the guide closes";
  EXPECT_TRUE(s.closed);
}

}  // namespace notepad_play
