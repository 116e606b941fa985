// Achievements earned by plain play, the player's way, on a start with a
// profile that exists already: the first start makes the player and stops in
// the menu; the second plays the demo room with pushed clicks (the curtain
// first, whose movie lowers the music and leaves the head-up display as it
// is, so that its buttons stay beside the coins' popup, then the key from
// the painting's puzzle, whose quick solve earns its award, and the list
// quickly) and sees the popups, each award in the profile as it pops up,
// the curtain's opening the page that shows it earned; the third opens
// the menu's Achievements
// page and finds there what the room gave, read from the saved game (the
// medal lit although the save knows it by its former name), and every other
// achievement in its grey look; the
// fourth, with the table damaged and the rules missing, plays on without
// awarding anything and keeps what the player earned.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "dialogs/achievement_manager.h"
#include "dialogs/achievement_popups.h"
#include "dialogs/achievement_table.h"
#include "gui/gui_interface.h"
#include "gui/text.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "profiles/profile.h"
#include "profiles/saved_game.h"
#include "scenes/authorize_scene.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace {

using namespace test;

constexpr int kMenuPage = 1;

// A pixel to read while the frame that shows it is drawn.
struct Probe {
  int x = -1, y = -1;
  bool wanted = false;
  uint32_t pixel = 0;
  bool read = false;
};
Probe gProbe;

bool ProbingRender() {
  const bool result = RenderFunc();
  if (gProbe.wanted && !gProbe.read) {
    gProbe.pixel = EngineTestAccess::BackBufferPixel(GetEngine(), gProbe.x, gProbe.y);
    gProbe.read = true;
  }
  if (test::gScreenRead) {
    const std::function<void()> read = std::move(test::gScreenRead);
    test::gScreenRead = nullptr;
    read();
  }
  return result;
}

int Red(uint32_t px) { return static_cast<int>((px >> 16) & 0xFF); }
int Green(uint32_t px) { return static_cast<int>((px >> 8) & 0xFF); }
int Blue(uint32_t px) { return static_cast<int>(px & 0xFF); }

CFindObject* Room() {
  return CurrentSubLocation == 0 && CurrentGameNumber == 0 ? dynamic_cast<CFindObject*>(CurrentGame)
                                                           : nullptr;
}

CAchievementDialog* PopupTitled(const std::wstring& title) {
  for (CAchievementDialog* popup : AchievementPopups().Shown())
    if (auto* text = dynamic_cast<CText*>(popup->FindChild("rich_text_name"));
        text && text->GetTextW() == title)
      return popup;
  return nullptr;
}

CAuthorizeScene* MenuScene() {
  auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  return menu && menu->GetState() == CAuthorizeScene::kMenuState ? menu : nullptr;
}

class AchievementsByPlay : public RoomDriverTest {
 protected:
  void TearDown() override {
    gProbe = Probe{};
    RoomDriverTest::TearDown();
  }
};

TEST_F(AchievementsByPlay, TheRoomsAwardsArePoppedUpSavedAndShownAfterARestart) {
  // 1. The first start makes the player and stops once the menu takes clicks.
  gRun.playPressed = gRun.playClicked = true;
  int menuFrames = 0;
  gRun.afterFrame = [&] {
    if (gRun.nameSeen && MenuScene() &&
        !IsShown(GetGuiManager().FindControl(kMenuPage, "new_profile_dialog")))
      gRun.done = ++menuFrames > 20;
  };
  Play("novfs", 1500);
  ASSERT_TRUE(gRun.done) << "the first start reaches the menu: " << gRun.log;
  EndForRestart();

  // 2. The second start plays the room.
  struct {
    int step = 0, waits = 0;
    int volumeBefore = -1, volumeDuring = -1, volumeAfter = -1;
    bool lockedDuring = false, lockedAfter = true, curtainOpen = false;
    std::set<std::wstring> popups;
    int quickEyeX = -1, quickEyeY = -1;
    bool levelDone = false;
    int pageStep = 0;
    std::set<std::string> unrecorded;
    bool curtainLit = false;
    PaintingKey key;
  } s;
  const auto playPage = [] {
    return dynamic_cast<CAchievementsDialog*>(GetGuiManager().FindControl(2, "achievements_dialog"));
  };
  const auto clickObject = [&](const std::string& type, int wait) {
    int x = 0, y = 0;
    CFindObject* room = Room();
    if (!room || !ObjectPoint(room, type, &x, &y)) return false;
    Click(x, y, type, wait);
    return true;
  };
  const auto musicVolume = [] {
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    return profile ? static_cast<int>(profile->options.musicVolume) : -1;
  };
  gRun.steps = [&]() -> bool {
    CFindObject* room = Room();
    if (s.pageStep > 0 && s.pageStep < 4) return false;  // the page over the room
    switch (s.step) {
      case 0:  // the tutorial's apple is found by the driver; then the curtain
        if (!room || room->foundCounts["apple"] == 0) return ++s.waits > 600;
        s.volumeBefore = musicVolume();
        s.step = clickObject("curtain", 5) ? 1 : 99;
        return s.step == 99;
      case 1: {  // its movie plays over the curtain, which opens meanwhile
        CWorldObject* curtain = gWorldObjectRegistry.FindObjectByType("curtain", room);
        if (!curtain || curtain->stateIndex != 1 || gMovieManager.FindInstance("curtain_opening"))
          return ++s.waits > 600;
        s.curtainOpen = true;
        s.step = 2;
        return false;
      }
      case 2:  // the movie is over; the key from the painting's puzzle, then the list, quickly
        if (s.volumeAfter < 0) {
          s.volumeAfter = musicVolume();
          s.lockedAfter = ToolbarDisabled;
        }
        if (!s.key(room)) return s.key.failed;
        s.step = clickObject("cup", 30) ? 3 : 99;
        return s.step == 99;
      case 3:
        if (!room || room->foundCounts["cup"] == 0 || !room->flights.empty()) return ++s.waits > 600;
        s.step = clickObject("bell", 30) ? 5 : 99;
        return s.step == 99;
      case 5: {
        if (!room || room->foundCounts["bell"] == 0) return ++s.waits > 600;
        int x = 0, y = 0;
        if (!StripItemPoint("key", &x, &y)) return true;
        Click(x, y, "key from its cell", 10);
        s.step = 6;
        return false;
      }
      case 6:
        s.step = clickObject("chest", 20) ? 7 : 99;
        return s.step == 99;
      default:  // the list is done; play goes on once the popups are read
        if (room || !gProbe.read) return ++s.waits > 1200;
        s.levelDone = CurrentSubLocation == 0 && CurrentGameNumber != 0;
        return true;
    }
  };
  gRun.afterFrame = [&] {
    if (s.step == 1 && gMovieManager.FindInstance("curtain_opening")) {
      s.lockedDuring = s.lockedDuring || ToolbarDisabled;
      s.volumeDuring = musicVolume();
    }
    for (CAchievementDialog* popup : AchievementPopups().Shown())
      if (auto* text = dynamic_cast<CText*>(popup->FindChild("rich_text_name")))
        s.popups.insert(text->GetTextW());
    // The medal's icon in the middle of the popup's picture.
    if (CAchievementDialog* quick = PopupTitled(L"Quick eye"); quick && !gProbe.wanted) {
      CBaseGui* icon = quick->FindChild("icon");
      gProbe.x = static_cast<int>(quick->x + (icon ? icon->x : 14.0f)) + 24;
      gProbe.y = static_cast<int>(quick->y + (icon ? icon->y : 16.0f)) + 30;
      gProbe.wanted = true;
    }
    // Each award is in the profile the moment its popup shows; the curtain's
    // popup opens the page, which shows it earned.
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    for (CAchievementDialog* popup : AchievementPopups().Shown())
      if (auto* text = dynamic_cast<CText*>(popup->FindChild("rich_text_name")))
        for (const auto& [title, name] : {std::pair{L"Quick eye", "quick_eye"}, {L"Keen searcher", "keen_searcher"},
                                          {L"Curtain raiser", "curtain_raiser"}})
          if (text->GetTextW() == title && !(profile && profile->progress.achievements.count(name)))
            s.unrecorded.insert(name);
    if (gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil) return;
    CAchievementsDialog* page = playPage();
    if (s.pageStep == 0) {
      CAchievementDialog* curtain = PopupTitled(L"Curtain raiser");
      CBaseGui* button = curtain ? curtain->FindChild("ShowAchievementsDialogBtn") : nullptr;
      CInterface* inside = curtain ? curtain->GetChildInterface() : nullptr;
      if (!button || !inside) return;
      // The button's middle: the popup's place, its contents' and the button's.
      Click(static_cast<int>(curtain->x + inside->x + button->x) + button->size.width / 2,
            static_cast<int>(curtain->y + inside->y + button->y) + button->size.height / 2, "the curtain's page", 10);
      s.pageStep = 1;
    } else if (s.pageStep == 1 && DialogSettled(page)) {
      test::gScreenRead = [&s, page] {
        for (const CAchievementsDialog::TDrawStep& drawn : page->DrawSteps())
          if (drawn.entry && drawn.entry->name == "curtain_raiser")
            s.curtainLit = drawn.sprite == drawn.entry->sprite && !drawn.halfAlpha;
      };
      s.pageStep = 2;
    } else if (s.pageStep == 2 && !test::ScreenReadPending()) {
      if (ClickControl(page->FindChild("button_close"), "close the page", 10)) s.pageStep = 3;
    } else if (s.pageStep == 3 && !IsShown(page)) {
      s.pageStep = 4;
    }
  };
  gRun.drawNow = [] { return (gProbe.wanted && !gProbe.read) || test::ScreenReadPending(); };
  Play("novfs", 5000, &ProbingRender);
  EXPECT_TRUE(s.curtainOpen) << gRun.log;
  EXPECT_EQ(s.pageStep, 4) << "the popup's button opened the page, which closed; " << gRun.log;
  EXPECT_EQ(s.unrecorded, std::set<std::string>{}) << "each award is in the profile the moment it pops up";
  EXPECT_TRUE(s.curtainLit) << "and the page its popup opens shows it earned";
  EXPECT_FALSE(s.lockedDuring) << "the curtain's movie leaves the head-up display as it is";
  EXPECT_EQ(s.volumeDuring, s.volumeBefore / 2) << "and lowers the music by half";
  EXPECT_FALSE(s.lockedAfter);
  EXPECT_EQ(s.volumeAfter, s.volumeBefore);
  EXPECT_TRUE(s.levelDone) << gRun.log;
  EXPECT_TRUE(s.popups.count(L"Quick eye")) << "three finds in ten seconds";
  EXPECT_TRUE(s.popups.count(L"Keen searcher")) << "the room's own rule";
  EXPECT_TRUE(s.popups.count(L"Curtain raiser")) << "the curtain's open state";
  ASSERT_TRUE(gProbe.read) << gRun.log;
  // The bronze medal, drawn in the popup over the room.
  EXPECT_GT(Red(gProbe.pixel), 0xB0) << std::hex << gProbe.pixel;
  EXPECT_GT(Red(gProbe.pixel), Green(gProbe.pixel) + 0x30) << std::hex << gProbe.pixel;
  EXPECT_GT(Green(gProbe.pixel), Blue(gProbe.pixel) + 0x20) << std::hex << gProbe.pixel;
  EndForRestart();

  // 3. The third start: the menu's Achievements page, on a save written as
  // before the medals were renamed (Quick eye under its name of then).
  {
    std::string path;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(work + "share"))
      if (entry.path().extension() == ".save") path = entry.path().string();
    CGameProgress progress;
    std::string why;
    ASSERT_TRUE(DecodeSavedGame(ReadWholeFile(path), &progress, &why)) << path << ": " << why;
    ASSERT_EQ(progress.achievements.count("quick_eye"), 1u);
    progress.achievements["medal_1_quick_eye"] = progress.achievements["quick_eye"];
    progress.achievements.erase("quick_eye");
    WriteWholeFile(path, EncodeSavedGame(progress));
  }
  gRun.playPressed = gRun.playClicked = true;
  struct {
    bool clicked = false;
    int waits = 0;
    std::set<std::string> saved;
    bool countersKept = false;
    std::set<std::string> drawnReceived, drawnGrey, drawnHalf;
    std::wstring legend;
  } m;
  gRun.afterFrame = [&] {
    if (!MenuScene() || gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil) return;
    auto* page =
        dynamic_cast<CAchievementsDialog*>(GetGuiManager().FindControl(kMenuPage, "achievements_dialog"));
    if (!m.clicked) {
      if (ClickControl(GetGuiManager().FindControl(kMenuPage, "Achievments"), "Achievements", 30))
        m.clicked = true;
      return;
    }
    if (!page || !page->IsVisible() || ++m.waits < 20) return;
    if (!gProbe.wanted) {
      // The middle of the bronze medal's disc on the page.
      const TAchievementEntry* medal = AchievementTable().FindByName("quick_eye");
      gProbe.x = static_cast<int>(medal ? medal->position.x : 262.0f) + 32;
      gProbe.y = static_cast<int>(medal ? medal->position.y : 250.0f) + 40;
      gProbe.wanted = true;
      return;
    }
    if (!gProbe.read) return;
    if (CProfile* profile = GetProfileManager().GetCurrentProfile()) {
      for (const auto& [name, count] : profile->progress.achievements) m.saved.insert(name);
      int key = -1;
      const TProgressSetTriple& counters = profile->progress.achievementCounters;
      m.countersKept =
          AchievementGameKey("Demo", 0, 0, &key) && counters.counts.count(key) && counters.times.count(key);
    }
    for (const CAchievementsDialog::TDrawStep& drawn : page->DrawSteps())
      if (drawn.entry && drawn.halfAlpha)
        m.drawnHalf.insert(drawn.entry->name);
      else if (drawn.entry && drawn.sprite == drawn.entry->sprite)
        m.drawnReceived.insert(drawn.entry->name);
      else if (drawn.entry && drawn.sprite && drawn.sprite == drawn.entry->sprite_not_recieved)
        m.drawnGrey.insert(drawn.entry->name);
    if (auto* legend = dynamic_cast<CText*>(page->FindChild("legend"))) m.legend = legend->GetTextW();
    gRun.done = true;
  };
  gRun.drawNow = [] { return gProbe.wanted && !gProbe.read; };
  Play("novfs", 1500, &ProbingRender);
  ASSERT_TRUE(gRun.done) << gRun.log;
  EXPECT_EQ(m.saved, (std::set<std::string>{"curtain_raiser", "keen_searcher", "nimble_hands", "quick_eye"}))
      << "the level's awards are in the saved game, the medal under its name of now";
  EXPECT_TRUE(m.countersKept) << "the tracker's counters of the room come back";
  EXPECT_EQ(m.drawnReceived, (std::set<std::string>{"curtain_raiser", "keen_searcher", "nimble_hands", "quick_eye"}));
  EXPECT_EQ(m.drawnGrey,
            (std::set<std::string>{"clear_sight", "star_collector", "statue_first_purchase", "wincup_sprinter"}))
      << "every achievement not earned shows its grey look: no slot is left blank";
  EXPECT_TRUE(m.drawnHalf.empty());
  EXPECT_EQ(m.legend, L"In colour: earned. In grey: still to earn. Point at one to read it.");
  // Received: the medal in its full colour, not blended into the plate.
  EXPECT_GT(Red(gProbe.pixel), 0xB0) << std::hex << gProbe.pixel;
  EXPECT_GT(Red(gProbe.pixel), Blue(gProbe.pixel) + 0x60) << std::hex << gProbe.pixel;
  EndForRestart();

  // 4. The table damaged, the rules gone: play goes on (Continue, the game,
  // back to the menu, which reads the save written on the way).
  const std::string folder = work + "demo/Data/Scripts/Game/Achievements/";
  std::ofstream(folder + "main.xml") << "<Achievements><Resources>x</Res";
  std::filesystem::remove(folder + "achievements_desc.xml");
  struct {
    int frames = 0, leavePhase = 0;
    bool left = false, played = false;
    size_t popups = 0;
    std::set<std::string> kept;
  } d;
  gRun.steps = [&]() -> bool {
    d.played = true;
    if (++d.frames < 60) return false;
    if (LeaveForMenuStep(&d.leavePhase)) d.left = true;
    return false;
  };
  gRun.afterFrame = [&] {
    d.popups = std::max(d.popups, AchievementPopups().Shown().size());
    if (!d.left || !MenuScene()) return;
    if (CProfile* profile = GetProfileManager().GetCurrentProfile())
      for (const auto& [name, count] : profile->progress.achievements) d.kept.insert(name);
    gRun.done = true;
  };
  Play("novfs", 3000);
  EXPECT_NE(gRun.log.find("Continue"), std::string::npos) << "the saved game is taken up: " << gRun.log;
  EXPECT_TRUE(d.played && d.left && gRun.done) << gRun.log;
  EXPECT_EQ(d.popups, 0u) << "nothing is awarded";
  // Without the table the medal's former name is not known: it stays as
  // the save holds it.
  EXPECT_EQ(d.kept, (std::set<std::string>{"curtain_raiser", "keen_searcher", "medal_1_quick_eye", "nimble_hands"}))
      << "what was earned stays in the save";
  AppShutdown();
  const std::string log = EngineLog();
  const auto lines = [&log](const std::string& text) {
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  };
  EXPECT_EQ(lines("achievements_desc.xml"), 1u) << "one line for the rules: " << log;
  EXPECT_EQ(lines("Achievements/main.xml"), 1u) << "one line for the table: " << log;
  EXPECT_EQ(lines("none kept, the game awards nothing by them"), 1u);
  EXPECT_EQ(lines("no awards, those received stay in the profile"), 1u);
}

}  // namespace
