// Achievements reached the player's way: in the demo room, with the
// developers' switch on, the V key awards every achievement; the popups
// announce them two at a time, the rest wait until the first has gone and
// the second has slid up; a popup's button opens the achievements page.
// Each popup draws its texts inside itself, however long they are.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"

namespace {

using namespace test;

class AchievementsInPlay : public ScreenReadingTest {};

TEST_F(AchievementsInPlay, TheVKeyAnnouncesEveryAwardTwoAtATime) {
  struct {
    int step = 0, waits = 0;
    size_t most = 0;
    std::set<std::string> names;
    std::wstring firstTitle;
    float secondY = -1.0f, thirdY = -1.0f, firstY = -1.0f;
    bool pageOpened = false;
    size_t recorded = 0;
    size_t drawn = 0;
    std::map<std::string, int> outside;  // pixels each popup drew outside itself
  } s;
  gRun.drawNow = ScreenReadPending;
  gRun.steps = [&]() -> bool {
    if (ControllerState != STATE_PLAYING) return ++s.waits > 600;
    AchievementPopupQueue& queue = AchievementPopups();
    for (CAchievementDialog* popup : queue.Shown()) s.names.insert(popup->GetName());
    for (CAchievementDialog* popup : queue.Shown())
      if (!s.outside.count(popup->GetName()) && popup->GetDialogState() == XDIALOG_IDLE &&
          !ScreenReadPending()) {
        s.outside[popup->GetName()] = -1;
        const std::string name = popup->GetName();
        gScreenRead = [&s, name] {
          for (CAchievementDialog* shown : AchievementPopups().Shown())
            if (shown->GetName() == name) s.outside[name] = PixelsDrawnOutside(shown);
        };
      }
    s.most = std::max(s.most, queue.Shown().size());
    switch (s.step) {
      case 0:
        PushKey(SDL_KEYDOWN, SDLK_v);
        s.step = 1;
        return false;
      case 1:
        if (++s.waits < 5) return false;
        s.waits = 0;
        PushKey(SDL_KEYUP, SDLK_v);
        s.step = 2;
        return false;
      case 2: {
        if (queue.Shown().empty()) return ++s.waits > 600;
        if (CProfile* profile = GetProfileManager().GetCurrentProfile())
          s.recorded = profile->progress.achievements.size();
        CAchievementDialog* first = queue.Shown().front();
        s.firstY = first->y;
        if (auto* title = dynamic_cast<CText*>(first->FindChild("rich_text_name"))) s.firstTitle = title->GetTextW();
        if (queue.Shown().size() == 2) s.secondY = queue.Shown()[1]->y;
        s.step = 3;
        return false;
      }
      case 3:
        // The first goes after its life time; the third comes only once the
        // second stands where the first stood.
        if (!s.names.count("achiev_dialog_2")) return ++s.waits > 1200;
        s.thirdY = queue.Shown().back()->y;
        s.step = 4;
        return false;
      case 4: {
        // The popups on screen are read before one of them is clicked away.
        if (ScreenReadPending()) return false;
        for (CAchievementDialog* shown : queue.Shown())
          if (!s.outside.count(shown->GetName())) return false;
        CAchievementDialog* popup = queue.Shown().front();
        CBaseGui* button = popup->FindChild("ShowAchievementsDialogBtn");
        if (!button) return true;
        // The popups are copies made in play: the button lies at the popup's
        // place plus its own.
        const int bx = static_cast<int>(popup->x + button->x), by = static_cast<int>(popup->y + button->y);
        Click(bx + button->size.width / 2, by + button->size.height / 2,
              "popup's page button", 10);
        s.step = 5;
        return false;
      }
      case 5: {
        auto* page = dynamic_cast<CAchievementsDialog*>(GetGuiManager().FindControl(2, "achievements_dialog"));
        s.pageOpened = page && page->IsVisible();
        if (page) s.drawn = page->DrawSteps().size();
        s.step = 6;
        return false;
      }
      default:  // the popups still to come are read as they settle
        return (s.outside.size() == 8 && !ScreenReadPending()) || ++s.waits > 1500;
    }
  };
  Play("novfs cheats_on", 3000, ReadingRender);
  EXPECT_EQ(s.recorded, 8u) << gRun.log;
  EXPECT_EQ(s.most, 2u) << "two popups at a time";
  EXPECT_EQ(s.firstTitle, L"Quick eye");
  EXPECT_FLOAT_EQ(s.firstY, 100.0f);
  EXPECT_FLOAT_EQ(s.secondY, 100.0f + 10.0f + 104.0f);
  EXPECT_FLOAT_EQ(s.thirdY, 100.0f + 10.0f + 104.0f) << "the third below the second, which slid up";
  EXPECT_TRUE(s.names.count("achiev_dialog_0") && s.names.count("achiev_dialog_1") && s.names.count("achiev_dialog_2"));
  EXPECT_TRUE(s.pageOpened) << gRun.log;
  EXPECT_EQ(s.drawn, 8u) << "all eight received: every picture drawn";
  EXPECT_EQ(s.outside.size(), 8u) << "every award's popup read";
  for (const auto& [name, pixels] : s.outside)
    EXPECT_EQ(pixels, 0) << name << " draws nothing outside itself";
}

}  // namespace
