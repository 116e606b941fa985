// Achievements reached the player's way: in the demo room, with the
// developers' switch on, the V key awards every achievement; the popups
// announce them two at a time, the rest wait until the first has gone and
// the second has slid up; a popup's button opens the achievements page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "tests/scenes/room_driver.h"

namespace {

using namespace test;

class AchievementsInPlay : public RoomDriverTest {};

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
  } s;
  gRun.steps = [&]() -> bool {
    if (ControllerState != STATE_PLAYING) return ++s.waits > 600;
    AchievementPopupQueue& queue = AchievementPopups();
    for (CAchievementDialog* popup : queue.Shown()) s.names.insert(popup->GetName());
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
      default: {
        auto* page = dynamic_cast<CAchievementsDialog*>(GetGuiManager().FindControl(2, "achievements_dialog"));
        s.pageOpened = page && page->IsVisible();
        if (page) s.drawn = page->DrawSteps().size();
        return true;
      }
    }
  };
  Play("novfs cheats_on", 3000);
  EXPECT_EQ(s.recorded, 8u) << gRun.log;
  EXPECT_EQ(s.most, 2u) << "two popups at a time";
  EXPECT_EQ(s.firstTitle, L"Quick eye");
  EXPECT_FLOAT_EQ(s.firstY, 100.0f);
  EXPECT_FLOAT_EQ(s.secondY, 100.0f + 10.0f + 80.0f);
  EXPECT_FLOAT_EQ(s.thirdY, 100.0f + 10.0f + 80.0f) << "the third below the second, which slid up";
  EXPECT_TRUE(s.names.count("achiev_dialog_0") && s.names.count("achiev_dialog_1") && s.names.count("achiev_dialog_2"));
  EXPECT_TRUE(s.pageOpened) << gRun.log;
  EXPECT_EQ(s.drawn, 8u) << "all eight received: every picture drawn";
}

}  // namespace
