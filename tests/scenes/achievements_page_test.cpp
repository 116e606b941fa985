// The achievements page as a player sees it. From the menu: its Close is
// the menu dialogs' button, drawn alike; every picture, the thin curtain
// and glass too, shows its tool tip wherever it is pointed at, and the tip
// fits its words and hides what lies under it. Over the room (from an
// award's popup, while the helper game is up and the key is in the
// inventory): the room's labels, the way back's caption and the item's
// name, go while the page shows (dimmed words are read with a low margin)
// and come back when it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "engine/gfx/font.h"
#include "gui/text.h"
#include "gui/tool_tip.h"
#include "scenes/authorize_scene.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/helper_hand.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"

namespace achievements_page {

using namespace test;

constexpr int kMenuPage = 1;

// The control drawn alone on black at the screen's corner: its pixels,
// row by row (size.width x size.height). Called where the game draws.
std::vector<uint32_t> DrawnAlone(CBaseGui* control) {
  ENG* eng = GetEngine();
  if (!control || !eng || !eng->Gfx_BeginScene(nullptr)) return {};
  eng->Gfx_Clear(0xFF000000u);
  const float x = control->x, y = control->y;
  control->x = control->y = 0.0f;
  control->Render();
  control->x = x;
  control->y = y;
  eng->Gfx_EndScene();
  return ScreenRect(0, 0, control->size.width, control->size.height);
}

int ChannelGap(uint32_t a, uint32_t b) {
  int gap = 0;
  for (int shift = 0; shift < 24; shift += 8)
    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return gap;
}

// A tool tip as drawn: the rows from its top to its bottom rim, from its
// top to the last row of its words, and how many pixels of its plate
// (outside its words) differ from the plate's own colour: what shows
// through it.
struct DrawnTip {
  int height = -1, wordsBottom = -1, showThrough = -1;
};
DrawnTip ReadTip(CToolTip* tip) {
  DrawnTip read;
  const int x = static_cast<int>(tip->x), y = static_cast<int>(tip->y), w = tip->size.width;
  const std::vector<uint32_t> px = ScreenRect(x, y, w, 300);
  if (px.empty()) return read;
  const auto at = [&](int cx, int cy) { return px[static_cast<size_t>(cy) * w + cx]; };
  const uint32_t plate = at(6, 14);
  // Down the left margin, inside the rim, to the bottom rim.
  int bottom = 14;
  while (bottom < 299 && ChannelGap(at(6, bottom), plate) <= 3) ++bottom;
  read.height = bottom;
  // The words: bright pixels between the margins.
  for (int row = 0; row < bottom; ++row)
    for (int col = 12; col < w - 12; ++col)
      if (BrightestChannel(at(col, row)) > 0x90) read.wordsBottom = row;
  // The plate outside the words' boxes (and off the rim) is its own colour.
  std::vector<ScreenBox> words;
  for (const char* name : {"title_text", "desc_text", "extra_text"})
    if (CBaseGui* text = tip->FindChild(name); text && !TextOf(text).empty())
      words.push_back(ScreenBox{static_cast<int>(text->x) - 2, static_cast<int>(text->y) - 2,
                                text->size.width + 4, text->size.height + 4});
  read.showThrough = 0;
  for (int row = 3; row < bottom - 3; ++row)
    for (int col = 3; col < w - 3; ++col) {
      const bool inWords = std::any_of(words.begin(), words.end(), [&](const ScreenBox& box) {
        return col >= box.x && col < box.x + box.w && row >= box.y && row < box.y + box.h;
      });
      if (!inWords && ChannelGap(at(col, row), plate) > 3) ++read.showThrough;
    }
  return read;
}

class AchievementsPage : public ScreenReadingTest {};

TEST_F(AchievementsPage, ItsCloseIsTheDialogsAndEveryPictureShowsATipThatFitsItsWords) {
  struct Tip {
    std::string entry;
    std::wstring title;
    DrawnTip drawn;
  };
  struct {
    int step = 0, waits = 0;
    size_t entry = 0;
    std::vector<Tip> tips;
    std::vector<uint32_t> close, dialogsButton;
    int closeW = 0, closeH = 0, buttonW = 0, buttonH = 0;
  } s;
  gRun.playPressed = gRun.playClicked = true;
  gRun.drawNow = ScreenReadPending;
  gRun.afterFrame = [&] {
    if (AnswerNameOnce() || ScreenReadPending()) return;
    auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
    if (!menu || menu->GetState() != CAuthorizeScene::kMenuState) return;
    if (gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil) return;
    auto* page = dynamic_cast<CAchievementsDialog*>(GetGuiManager().FindControl(kMenuPage, "achievements_dialog"));
    if (!page) {
      gRun.done = true;
      return;
    }
    auto* tip = dynamic_cast<CToolTip*>(page->FindChild("tool_tip"));
    std::vector<TAchievementEntry>& entries = AchievementTable().Entries();
    switch (s.step) {
      case 0:
        if (++s.waits < 20) return;
        ClickControl(GetGuiManager().FindControl(kMenuPage, "Achievments"), "Achievements", 20);
        s.step = 1;
        return;
      case 1: {  // the page's Close against the records' OK, each drawn alone
        if (!DialogSettled(page)) return;
        CBaseGui* close = page->FindChild("button_close");
        CBaseGui* records = GetGuiManager().FindControl(kMenuPage, "records");
        CBaseGui* ok = records ? records->FindChild("button_ok") : nullptr;
        if (!close || !ok) {
          gRun.done = true;
          return;
        }
        gScreenRead = [&s, close, ok] {
          s.close = DrawnAlone(close);
          s.closeW = close->size.width;
          s.closeH = close->size.height;
          s.dialogsButton = DrawnAlone(ok);
          s.buttonW = ok->size.width;
          s.buttonH = ok->size.height;
        };
        s.step = 2;
        return;
      }
      case 2:  // the mouse to the middle of each picture in turn
        if (s.entry >= entries.size()) {
          gRun.done = true;
          return;
        }
        PushMouseMotion(static_cast<int>(entries[s.entry].position.x) + 32,
                        static_cast<int>(entries[s.entry].position.y) + 32);
        Wait(s.entry == 0 ? 30 : 3);  // the tip's first showing fades in
        s.step = 3;
        return;
      case 3: {
        Tip read{entries[s.entry].name, L"", {}};
        if (tip && tip->IsVisible()) read.title = TextOf(tip->FindChild("title_text"));
        s.tips.push_back(read);
        if (tip && tip->IsVisible()) gScreenRead = [&s, tip] { s.tips.back().drawn = ReadTip(tip); };
        ++s.entry;
        s.step = 2;
        return;
      }
    }
  };
  Play("novfs", 1500, ReadingRender);
  ASSERT_TRUE(gRun.done) << gRun.log;
  // The Close: the size and the look of the menu dialogs' buttons.
  EXPECT_EQ(s.closeW, s.buttonW);
  EXPECT_EQ(s.closeH, s.buttonH);
  EXPECT_FALSE(s.close.empty());
  if (s.close.size() == s.dialogsButton.size()) {
    int unlike = 0;
    for (size_t i = 0; i < s.close.size(); ++i) unlike += ChannelGap(s.close[i], s.dialogsButton[i]) > 8 ? 1 : 0;
    EXPECT_LT(unlike, static_cast<int>(s.close.size()) / 50) << "the Close drawn as the records' OK";
  }
  // Every picture, the last too, shows its own tip where it is pointed at.
  ASSERT_EQ(s.tips.size(), AchievementTable().Entries().size());
  for (const Tip& tip : s.tips) {
    SCOPED_TRACE(tip.entry);
    const TAchievementEntry* entry = AchievementTable().FindByName(tip.entry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(tip.title, entry->desc_name) << "the tip of the picture under the mouse";
    // The tip ends a margin and its rim below its last words.
    EXPECT_GT(tip.drawn.wordsBottom, 20);
    EXPECT_LE(tip.drawn.height - tip.drawn.wordsBottom, 30)
        << "drawn " << tip.drawn.height << " high, its words end at " << tip.drawn.wordsBottom;
    // Nothing under it shows through: the second row's tips lie over the
    // page's legend.
    EXPECT_EQ(tip.drawn.showThrough, 0);
  }
}

TEST_F(AchievementsPage, OverTheRoomItLeavesNoLabelOfTheRoomOnScreen) {
  struct Labels {
    int caption = -1, itemName = -1;  // ink drawn in each label's box
  };
  struct {
    int step = 0, waits = 0;
    std::wstring itemName, award;
    Labels before, under, after;
    PaintingKey key;
  } s;
  const auto caption = [] {
    CBaseGui* back = HudButton("ButtonSwitchToHiddenGame");
    return back ? back->FindChild("caption_back_to_room") : nullptr;
  };
  const auto itemName = [] {
    CBaseGui* inventory = GetGuiManager().FindControl(CGameController::kPlayPage, "inventory");
    return inventory ? inventory->FindChild("desc_name") : nullptr;
  };
  const auto readLabels = [&](Labels* into) {
    gScreenRead = [into, caption, itemName] {
      for (auto [control, ink] : {std::pair{caption(), &into->caption}, std::pair{itemName(), &into->itemName}})
        if (control) {
          ScreenBox box = BoxOf(control);
          // A centred text's own width, not the room beside it.
          if (auto* text = dynamic_cast<CText*>(control); text && text->GetFont()) {
            const int width = static_cast<int>(text->GetFont()->GetStringWidth(text->GetTextW().c_str())) + 4;
            box.x += (box.w - width) / 2;
            box.w = width;
          }
          // Words dimmed under a dialog stand out less: a low margin.
          *ink = InkPixelsIn(box.x, box.y, box.w, box.h, 24);
        }
    };
  };
  gRun.drawNow = ScreenReadPending;
  gRun.steps = [&]() -> bool {
    if (ScreenReadPending()) return false;
    auto* page = dynamic_cast<CAchievementsDialog*>(
        GetGuiManager().FindControl(CGameController::kPlayPage, "achievements_dialog"));
    if (!page) return true;
    switch (s.step) {
      case 0:  // the helper game, whose way back carries its caption
        if (ControllerState != STATE_PLAYING) return ++s.waits > 600;
        if (!ClickControl(HudButton("ButtonSwitchToHelperMatch3"), "helper", 20)) return true;
        s.step = 1;
        return false;
      case 1:
        if (!HelperHand::Game()) return ++s.waits > 600;
        readLabels(&s.before);
        ClickControl(HudButton("ButtonSwitchToHiddenGame"), "back to the room", 20);
        s.step = 2;
        return false;
      case 2:  // the key into the inventory, from the painting's puzzle
        if (!s.key(CurrentGame)) return s.key.failed;
        s.step = 3;
        return false;
      case 3: {  // the helper again, then the developers' key that awards all
        int x = 0, y = 0;
        if (!StripItemPoint("key", &x, &y)) return ++s.waits > 600;
        if (!ClickControl(HudButton("ButtonSwitchToHelperMatch3"), "helper", 20)) return true;
        s.step = 4;
        return false;
      }
      case 4:
        if (!HelperHand::Game()) return ++s.waits > 600;
        PushKey(SDL_KEYDOWN, SDLK_v);
        Wait(5);
        s.step = 5;
        return false;
      case 5:
        PushKey(SDL_KEYUP, SDLK_v);
        s.step = 6;
        return false;
      case 6: {  // the first popup's button to the page
        if (AchievementPopups().Shown().empty()) return ++s.waits > 600;
        s.itemName = TextOf(itemName());
        CAchievementDialog* popup = AchievementPopups().Shown().front();
        if (popup->GetDialogState() != XDIALOG_IDLE) return false;
        if (auto* title = dynamic_cast<CText*>(popup->FindChild("rich_text_name"))) s.award = title->GetTextW();
        CBaseGui* button = popup->FindChild("ShowAchievementsDialogBtn");
        if (!button) return true;
        Click(static_cast<int>(popup->x + button->x) + button->size.width / 2,
              static_cast<int>(popup->y + button->y) + button->size.height / 2, "the popup's page button", 20);
        s.step = 7;
        return false;
      }
      case 7: {  // the page, once the other awards' popups are clicked away
        if (!DialogSettled(page)) return ++s.waits > 600;
        const std::vector<CAchievementDialog*>& shown = AchievementPopups().Shown();
        if (!shown.empty()) {
          if (shown.front()->GetDialogState() == XDIALOG_IDLE)
            Click(static_cast<int>(shown.front()->x) + 40, static_cast<int>(shown.front()->y) + 50, "a popup", 2);
          return ++s.waits > 1200;
        }
        if (!AchievementPopups().Waiting().empty()) return ++s.waits > 1200;
        readLabels(&s.under);
        s.step = 8;
        return false;
      }
      case 8:
        ClickControl(page->FindChild("button_close"), "the page's Close", 20);
        s.step = 9;
        return false;
      case 9:
        if (IsShown(page)) return ++s.waits > 600;
        Wait(60);
        s.step = 10;
        return false;
      case 10:
        readLabels(&s.after);
        s.step = 11;
        return false;
      default:
        return true;
    }
  };
  Play("novfs cheats_on", 5000, ReadingRender);
  EXPECT_EQ(s.itemName, L"Key") << gRun.log;
  EXPECT_EQ(s.award, L"Quick eye") << gRun.log;
  EXPECT_GT(s.before.caption, 20) << "\"Back to the room\" beside its button; " << gRun.log;
  EXPECT_GT(s.before.itemName, 20) << "the item's name over the strip";
  // A caption leaves a hundred pixels of ink; a speck of the room's drifting
  // leaves may cross its box.
  EXPECT_LT(s.under.caption, 8) << "the page leaves no caption of the room on screen";
  EXPECT_EQ(s.under.itemName, 0) << "nor the item's name";
  EXPECT_GT(s.after.caption, 20) << "both come back with the room; " << gRun.log;
  EXPECT_GT(s.after.itemName, 20);
}

}  // namespace achievements_page
