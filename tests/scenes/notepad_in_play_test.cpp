// The notepad reached the player's way: the curtain and the chest opened by
// its key unlock the clue pages, the head-up display's notepad button opens
// the book on the newest, its arrows reach every page (each written in
// words, its counter in ink that reads on the book's plate), OK closes it,
// and the room's objects clicked in the scene count as found in the object
// view, whose counter counts its own pages and which names each object under
// its picture and says what the page is; each view's tab carries its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "dialogs/book_dialogs.h"
#include "dialogs/notepad_dialog.h"
#include "engine/gfx/sprite.h"
#include "gui/text.h"
#include "platform/gpu/device.h"
#include "profiles/profile.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "world/find_object.h"

namespace notepad_play {

using namespace test;

// A point of the open book's page picture in its coloured band, right of
// the heading (the dialog at (212, 150), its page at (40, 40) inside), and
// the lines of its text under the band.
constexpr int kPageX = 212 + 40 + 480, kPageY = 150 + 40 + 20;
constexpr int kTextX = 212 + 40 + 24, kTextY = 150 + 40 + 60, kTextW = 472, kTextH = 260;
// The middle of the apple on the object page (the dialog at (212, 150), the
// apple's picture at (120, 150) in it).
constexpr int kAppleX = 212 + 120 + 32, kAppleY = 150 + 150 + 36;
constexpr int kCupX = 212 + 268 + 29, kCupY = 150 + 150 + 36;

// A page the open book showed: its place in the unlocked list, its label,
// its picture and how many dark pixels its text has.
struct PageSeen {
  int position = -1;
  std::wstring label;
  const CEngSprite* picture = nullptr;
  int ink = 0;
  double labelContrast = 0.0;
};

struct Probe {
  bool open = false;
  int framesOpen = 0;
  uint32_t pagePixel = 0;
  bool readPage = false;
  std::vector<PageSeen> pages;
  bool guideZoomed = false;
  uint32_t guidePixel = 0;
  bool objects = false;
  int objectFrames = 0;
  uint32_t applePixel = 0, cupPixel = 0;
  std::wstring objectLabel;
  std::string unnamedTabs = "unread";
  std::string unnamedObjects = "unread";
  int objectCaptionInk = -1;
};
Probe gProbe;

// The frames whose pixels ProbedRender reads (its counts are those before
// the frame's drawing).
bool ProbeReadsThisFrame() {
  return (gProbe.open && gProbe.framesOpen == 29) || (gProbe.guideZoomed && !gProbe.guidePixel) ||
         (gProbe.objects && gProbe.objectFrames == 9) || gProbe.readPage;
}

uint32_t ReadPixel(int x, int y) {
  return EngineTestAccess::BackBufferPixel(GetEngine(), x, y);
}

int DarkPixels(int x, int y, int w, int h) {
  std::vector<uint32_t> px;
  gpu::Device* device = EngineTestAccess::Device(GetEngine());
  if (!device || !device->ReadBackBuffer(x, y, w, h, &px)) return -1;
  return static_cast<int>(std::count_if(px.begin(), px.end(), [](uint32_t p) {
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
  }));
}

// What the open book shows, read after a frame is drawn (the label is
// written as the book draws).
void ReadOpenPage() {
  auto* notepad = dynamic_cast<CGlobalHelpDialog*>(GetGuiManager().FindControl(2, "notepad_dialog"));
  if (!notepad) return;
  PageSeen seen;
  seen.position = notepad->GetPagePosition();
  if (auto* label = dynamic_cast<CText*>(notepad->FindChild("Text_Field"))) {
    seen.label = label->GetTextW();
    seen.labelContrast = ContrastIn(BoxOf(label));
  }
  seen.picture = notepad->GetShownPicture();
  seen.ink = DarkPixels(kTextX, kTextY, kTextW, kTextH);
  gProbe.pages.push_back(seen);
}

bool ProbedRender() {
  const bool result = RenderFunc();
  // The page fades in from transparent: read it once it has settled.
  if (gProbe.open && ++gProbe.framesOpen == 30) gProbe.pagePixel = ReadPixel(kPageX, kPageY);
  // The zoomed picture over the middle of the guide (the dialog at (212, 150),
  // the middle of its 600 x 440 plate).
  if (gProbe.guideZoomed && !gProbe.guidePixel) gProbe.guidePixel = ReadPixel(212 + 300, 150 + 220);
  if (gProbe.objects && ++gProbe.objectFrames == 10) {
    gProbe.applePixel = ReadPixel(kAppleX, kAppleY);
    gProbe.cupPixel = ReadPixel(kCupX, kCupY);
    // The object view's counter, and the names on the view tabs.
    if (CBaseGui* notepad = GetGuiManager().FindControl(2, "notepad_dialog")) {
      gProbe.objectLabel = TextOf(notepad->FindChild("Text_Field"));
      gProbe.unnamedTabs.clear();
      for (const char* tab : {"tab_pages", "tab_dossier", "tab_objects"}) {
        CBaseGui* control = notepad->FindChild(tab);
        const ScreenBox box = control ? BoxOf(control) : ScreenBox{};
        // Below the tab's rounded top, where its name is written.
        if (!control || InkPixelsIn(box.x + 4, box.y + 8, box.w - 8, box.h - 10) < 40)
          gProbe.unnamedTabs += std::string(tab) + " ";
      }
      // Each object's name under its picture, and the page's heading.
      gProbe.unnamedObjects.clear();
      for (const auto& page : dynamic_cast<CGlobalHelpDialog*>(notepad)->GetObjectPages())
        for (const TNotepadObject& object : page) {
          const int under = static_cast<int>(notepad->y + object.y) + 64 + 4;
          if (InkPixelsIn(static_cast<int>(notepad->x + object.x) - 24, under, 112, 24) < 40)
            gProbe.unnamedObjects += object.name + " ";
        }
      if (CBaseGui* caption = notepad->FindChild("object_caption"); caption && caption->IsVisible())
        gProbe.objectCaptionInk = InkPixelsIn(BoxOf(caption).x, BoxOf(caption).y, caption->size.width, 28);
    }
  }
  if (gProbe.readPage) {
    ReadOpenPage();
    gProbe.readPage = false;
  }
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

TEST_F(NotepadInPlay, TheClueObjectsPagesOpenInTheBookAndClickedObjectsAreFound) {
  struct {
    int step = 0;
    int wait = 0;
    std::vector<int> unlocked;
    bool closedByOk = false, readingButton = false;
    bool sawOpening = false, sawClosing = false;
    std::string foundText;
    std::vector<bool> found;
    PaintingKey key;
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
      case 1:  // the key, from the painting's puzzle, into the inventory...
        if (!s.key(game)) return s.key.failed;
        s.step = 2;
        return false;
      case 2:  // ...taken from its cell...
        if (!game->flights.empty() || !StripItemPoint("key", &x, &y)) return gRun.frames > 1500;
        Click(x, y, "key from its cell", 10);
        s.step = 3;
        return false;
      case 3:  // ...onto the chest, whose note is the second page
        if (!ObjectPoint(game, "chest", &x, &y)) return true;
        Click(x, y, "chest", 40);
        s.step = 4;
        return false;
      case 4:  // the notepad button lights up; the player opens the book
        if (game->foundCounts["chest"] == 0 || !Usable(Hud("NotepadBtn"))) return gRun.frames > 1500;
        s.unlocked = profile->progress.GetNotepadPages();
        ClickControl(Hud("NotepadBtn"), "NotepadBtn", 0);
        s.step = 5;
        return false;
      case 5:
        s.sawOpening = s.sawOpening || notepad->GetAnimState() == CGlobalHelpDialog::kOpening;
        if (!notepad->IsVisible() || notepad->GetAnimState() != CGlobalHelpDialog::kNoAnim)
          return gRun.frames > 1500;
        gProbe.open = true;
        if (gProbe.pagePixel == 0) return false;
        gProbe.open = false;
        gProbe.readPage = true;
        s.step = 6;
        return false;
      case 6:  // each page read, then back by the arrow to the first
        if (gProbe.readPage || notepad->GetFlipDelay() > 0.0f) return gRun.frames > 2000;
        if (gProbe.pages.size() < 3 && notepad->IsPrevEnabled()) {
          ClickControl(notepad->FindChild("button_prev"), "notepad previous", 0);
          s.step = 7;
          return false;
        }
        ClickControl(notepad->FindChild("button_ok"), "notepad OK", 0);
        s.step = 8;
        return false;
      case 7:
        if (notepad->GetFlipDelay() > 0.0f) return gRun.frames > 2000;
        gProbe.readPage = true;
        s.step = 6;
        return false;
      case 8:
        s.sawClosing = s.sawClosing || notepad->GetAnimState() == CGlobalHelpDialog::kClosing;
        if (notepad->IsVisible()) return gRun.frames > 2000;
        s.closedByOk = true;
        s.step = 9;
        return false;
      case 9:  // the room's objects, clicked in the scene (the bell is left,
               // so the room goes on)
        s.readingButton = s.readingButton || Usable(Hud("NotepadBtnReading"));
        for (const char* type : {"apple", "cup"})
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
        s.step = 10;
        return false;
      case 10:
        if (!notepad->IsVisible() || notepad->GetAnimState() != CGlobalHelpDialog::kNoAnim)
          return gRun.frames > 2500;
        ClickControl(notepad->FindChild("tab_objects"), "tab_objects", 0);
        s.step = 11;
        return false;
      case 11:
        if (notepad->GetView() != CGlobalHelpDialog::kObjectView) return gRun.frames > 2500;
        gProbe.objects = true;
        return gProbe.applePixel != 0;
    }
    return true;
  };
  gRun.drawNow = ProbeReadsThisFrame;
  Play("novfs", 3500, &ProbedRender);
  ASSERT_NE(notepad, nullptr) << "the play page carries the notepad";
  // The first page is open from the start ("pages_notebook_first"); the
  // curtain adds the third, the chest the second.
  EXPECT_EQ(s.unlocked, (std::vector<int>{0, 2, 1})) << gRun.log;
  // The book opens on the newest page; the arrow turns back through every
  // page the notepad has, each with its place in the label and its words.
  ASSERT_EQ(gProbe.pages.size(), 3u) << gRun.log;
  const std::vector<std::wstring> labels = {L"Page 3 of 3", L"Page 2 of 3", L"Page 1 of 3"};
  std::set<const CEngSprite*> pictures;
  for (size_t i = 0; i < gProbe.pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gProbe.pages[i].position, 2 - static_cast<int>(i));
    EXPECT_EQ(gProbe.pages[i].label, labels[i]);
    EXPECT_NE(gProbe.pages[i].picture, nullptr);
    pictures.insert(gProbe.pages[i].picture);
    EXPECT_GT(gProbe.pages[i].ink, 1000) << "the clue is written on the page";
    EXPECT_GT(gProbe.pages[i].labelContrast, 4.5) << "the counter reads on the book's plate";
  }
  EXPECT_EQ(pictures.size(), 3u) << "each of the three pages shown once";
  // The chest's page is blue, drawn opaque over the book once it has faded
  // in.
  const uint32_t px = gProbe.pagePixel;
  EXPECT_GT(px & 0xFF, 0xA0u) << std::hex << px;
  EXPECT_LT((px >> 16) & 0xFF, 0x80u) << std::hex << px;
  EXPECT_TRUE(s.sawOpening) << "the book opens with its animation";
  EXPECT_TRUE(s.sawClosing) << "and closes with its own";
  EXPECT_TRUE(s.closedByOk) << gRun.log;
  EXPECT_TRUE(s.readingButton) << "the reading button stands for the closed book";
  EXPECT_EQ(s.foundText, "110") << gRun.log;
  EXPECT_EQ(s.found, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(gProbe.objectLabel, L"Page 1 of 1") << "the object view counts its own pages";
  EXPECT_EQ(gProbe.unnamedTabs, "") << "every view tab says which view it opens";
  EXPECT_EQ(gProbe.unnamedObjects, "") << "each object is named under its picture";
  EXPECT_GT(gProbe.objectCaptionInk, 100) << "the object page says what it is";
  // The found apple is drawn in its colours on the object tab.
  const uint32_t apple = gProbe.applePixel;
  EXPECT_GT((apple >> 16) & 0xFF, 0xB0u) << std::hex << apple;
  EXPECT_LT((apple >> 8) & 0xFF, 0x60u) << std::hex << apple;
  // The cup is the room's white cup (a neutral light grey, not the page's
  // cream nor another colour).
  const uint32_t cup = gProbe.cupPixel;
  for (int shift : {16, 8, 0}) EXPECT_GT((cup >> shift) & 0xFF, 0xC8u) << std::hex << cup;
  EXPECT_LT(std::abs(static_cast<int>((cup >> 16) & 0xFF) - static_cast<int>(cup & 0xFF)), 0x18) << std::hex << cup;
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
