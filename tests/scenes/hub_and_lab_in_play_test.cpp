// The level hub and the laboratory reached the player's way: the hub button
// opens the hub with the room's game marked current, whose frame says that
// no task was found yet; Dossier opens the notepad on its dossiers; once the
// curtain is open, game 0's frame lists its task; a press on game 1 closes
// the hub with that choice. The found apple and cup pay for the laboratory's
// flask, bought with its button, after which the burner is on sale; every
// number the laboratory and the room show is named, and each purchase says
// what it gave: the elixir goes to the inventory, where it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/laboratory_dialog.h"
#include "dialogs/map_levels.h"
#include "dialogs/notepad_dialog.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "profiles/profile.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace {

using namespace test;

CBaseGui* HubHudButton(const char* name) {
  CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
  return hud ? hud->FindChild(name) : nullptr;
}

class HubAndLabInPlay : public RoomDriverTest {};

TEST_F(HubAndLabInPlay, TheHubShowsTheTasksAndTakesAChoiceAndTheFindsPayTheFlask) {
  struct {
    int step = 0, wait = 0;
    int currentState = -1;
    bool taskStored = false;
    std::vector<std::wstring> lines;
    bool chosen = false, hubClosed = false;
    int requested = -1;
    int money = 0;
    std::vector<std::string> offered, offeredAfter;
    bool buyEnabled = false;
    int flaskBought = 0;
    std::vector<std::wstring> untaskedLines;
    int dossierView = -1;
    std::string labUnnamed = "-", roomUnnamed = "-";
    std::wstring flaskWords, elixirWords;
    bool elixirShown = false;
  } s;
  gRun.steps = [&]() -> bool {
    auto* game = CurrentSubLocation == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    if (!game || ControllerState != STATE_PLAYING) return false;
    auto* hub = dynamic_cast<CMapLevels*>(GetGuiManager().FindControl(2, "map_levels_dialog"));
    auto* lab = dynamic_cast<CLaboratoryDialog*>(GetGuiManager().FindControl(2, "laboratory_dialog"));
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    if (!hub || !lab || !profile) return true;
    int x = 0, y = 0;
    switch (s.step) {
      case 0:
        if (!ClickControl(HubHudButton("MapLevelsBtn"), "MapLevelsBtn", 5)) return true;
        s.step = 1;
        return false;
      case 1:  // the mouse over the room's game: its frame says that no task is found yet
        if (!hub->IsVisible()) return ++s.wait > 200;
        PushMouseMotion(212 + 120 + 32, 174 + 150 + 32);
        Wait(5);
        s.step = 20;
        return false;
      case 20: {
        s.untaskedLines = hub->FrameLines();
        ClickControl(hub->FindChild("Button_Dossier"), "Dossier", 20);
        s.step = 21;
        return false;
      }
      case 21: {
        auto* notepad = dynamic_cast<CGlobalHelpDialog*>(GetGuiManager().FindControl(2, "notepad_dialog"));
        if (!notepad || !notepad->IsVisible()) return ++s.wait > 300;
        if (notepad->GetAnimState() != 0) return false;
        s.dossierView = notepad->GetView();
        ClickControl(notepad->FindChild("button_ok"), "notepad's close", 20);
        s.step = 22;
        return false;
      }
      case 22:
        if (IsShown(GetGuiManager().FindControl(2, "notepad_dialog"))) return ++s.wait > 600;
        if (std::vector<TMapLevelControl>* level = hub->Level(hub->GetCurrentLevel()))
          for (const TMapLevelControl& control : *level)
            if (control.kind == TMapLevelControl::kGame && control.game == game->GetGameNumber())
              s.currentState = control.state;
        ClickControl(hub->FindChild("button_ok"), "hub's close", 5);
        s.step = 2;
        return false;
      case 2:
        if (hub->IsVisible()) return ++s.wait > 400;
        if (!ObjectPoint(game, "curtain", &x, &y)) return true;
        Click(x, y, "curtain", 10);
        s.step = 3;
        return false;
      case 3: {
        auto tasks = profile->progress.gameTasks.find(0);
        s.taskStored = tasks != profile->progress.gameTasks.end() && tasks->second.count(1);
        if (!s.taskStored) return gRun.frames > 1500;
        // The curtain's movie keeps the head-up display locked until it ends.
        if (ToolbarDisabled) return gRun.frames > 1500;
        if (!ClickControl(HubHudButton("MapLevelsBtn"), "MapLevelsBtn", 5)) return true;
        s.step = 4;
        return false;
      }
      case 4:  // the mouse over game 0 opens its task frame
        if (!hub->IsVisible()) return gRun.frames > 1800;
        PushMouseMotion(212 + 120 + 32, 174 + 150 + 32);
        Wait(5);
        s.step = 5;
        return false;
      case 5:
        s.lines = hub->TaskLines();
        Click(212 + 290 + 32, 174 + 200 + 32, "game 1 on the hub", 5);
        s.step = 6;
        return false;
      case 6:
        s.hubClosed = !hub->IsVisible();
        s.chosen = hub->IsChosen();
        s.requested = game->requestedNextGame;
        s.step = 7;
        return false;
      case 7:  // the finds' money
        for (const char* type : {"apple", "cup"})
          if (!game->foundCounts.count(type) && ObjectPoint(game, type, &x, &y)) {
            Click(x, y, type, 10);
            return false;
          }
        if (++s.wait < 420) return false;
        s.money = profile->progress.money;
        if (!ClickControl(HubHudButton("ButtonMap"), "ButtonMap", 5)) return true;
        s.step = 8;
        return false;
      case 8: {
        if (!lab->IsVisible()) return gRun.frames > 2600;
        auto* list = dynamic_cast<CMultiElement*>(lab->FindChild("shoping"));
        if (!list) return true;
        for (const TInventoryCell& cell : list->Cells()) s.offered.push_back(cell.name);
        CBaseGui* buy = lab->FindChild("button_buy");
        s.buyEnabled = buy && buy->IsEnabled();
        ClickControl(buy, "buy", 10);
        s.step = 9;
        return false;
      }
      case 9: {
        s.flaskBought = profile->progress.purchases["flask"];
        auto* list = dynamic_cast<CMultiElement*>(lab->FindChild("shoping"));
        if (!list) return true;
        for (const TInventoryCell& cell : list->Cells()) s.offeredAfter.push_back(cell.name);
        s.flaskWords = TextOf(lab->FindChild("text_bought"));
        s.labUnnamed = NumbersWithoutNames(lab->GetChildInterface());
        s.roomUnnamed = NumbersWithoutNames(GetGuiManager().GetPage(2));
        // The elixir, one to the right, goes to the inventory.
        ClickControl(list->FindChild("right"), "the list's right arrow", 10);
        s.step = 10;
        return false;
      }
      case 10:
        ClickControl(lab->FindChild("button_buy"), "buy the elixir", 10);
        s.step = 11;
        return false;
      case 11:
        s.elixirWords = TextOf(lab->FindChild("text_bought"));
        ClickControl(lab->FindChild("button_close"), "the laboratory's close", 30);
        s.step = 12;
        return false;
      default:
        if (lab->IsVisible()) return gRun.frames > 3000;
        s.elixirShown = StripItemPoint("elixir", &x, &y);
        return true;
    }
  };
  Play("novfs", 3600);
  EXPECT_EQ(s.currentState, TMapLevelControl::kCurrent) << "the room's game is marked: " << gRun.log;
  EXPECT_TRUE(s.taskStored) << gRun.log;
  EXPECT_EQ(s.lines, (std::vector<std::wstring>{L"Open the curtain"})) << gRun.log;
  EXPECT_TRUE(s.hubClosed) << gRun.log;
  EXPECT_TRUE(s.chosen);
  EXPECT_EQ(s.requested, 1);
  EXPECT_GE(s.money, 20) << "the apple and the cup carry 10 each";
  EXPECT_EQ(s.offered, (std::vector<std::string>{"flask", "elixir"})) << gRun.log;
  EXPECT_TRUE(s.buyEnabled);
  EXPECT_EQ(s.flaskBought, 1) << gRun.log;
  EXPECT_EQ(s.offeredAfter, (std::vector<std::string>{"burner", "elixir"}));
  EXPECT_EQ(s.untaskedLines, (std::vector<std::wstring>{L"No tasks found here yet."}))
      << "the frame of a game without tasks says so, not an empty bar";
  EXPECT_EQ(s.dossierView, CGlobalHelpDialog::kDossierView) << "Dossier opens the notepad's dossiers; " << gRun.log;
  EXPECT_EQ(s.labUnnamed, "") << "the laboratory's money and price are named";
  EXPECT_EQ(s.roomUnnamed, "") << "the room's score is named";
  EXPECT_NE(s.flaskWords.find(L"flask"), std::wstring::npos) << "the purchase says what it gave";
  EXPECT_NE(s.elixirWords.find(L"inventory"), std::wstring::npos) << "and where the elixir went; " << gRun.log;
  EXPECT_TRUE(s.elixirShown) << "the elixir shows in the inventory";
}

// The bright words a text control of the play page draws, among the
// candidates; empty when none.
std::wstring WordsDrawn(CBaseGui* control, const std::vector<std::wstring>& candidates) {
  auto* text = dynamic_cast<CText*>(control);
  if (!text) return {};
  const engVector at = text->GetScreenPosition(true);
  return TextAmong(text->GetFont(), static_cast<int>(at.x), static_cast<int>(at.y), text->size.width,
                   text->size.height, candidates, [](uint32_t p) { return BrightestChannel(p) > 200; });
}

// The elixir's purple in the inventory bar as drawn.
int ElixirPixelsInTheBar() {
  CBaseGui* bar = GetGuiManager().FindControl(2, "inventory");
  if (!bar) return -1;
  const engVector at = bar->GetScreenPosition(true);
  int count = 0;
  for (uint32_t p :
       ScreenRect(static_cast<int>(at.x), static_cast<int>(at.y), bar->size.width, bar->size.height)) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    count += r > 150 && b > 150 && g < 130 ? 1 : 0;
  }
  return count;
}

// Two elixirs bought in the Hall's laboratory show in the Hall's inventory
// bar. The Cellar's board, chosen on the map, keeps an inventory of its own:
// its bar shows no elixir, and the words over it say that the player's items
// wait in the rooms (not that the inventory is empty). Back in the Hall, the
// bar shows the elixirs again.
TEST_F(HubAndLabInPlay, TheElixirsBoughtInTheHallWaitThereWhileTheCellarsBoardPlays) {
  const std::wstring empty = L"The inventory is empty",
                     elsewhere = L"Your items wait in the rooms, not on the board",
                     elixir = L"Elixir, a keepsake of the laboratory";
  struct Reading {
    int purple = -1;
    std::wstring words;
    int held = -1;
  };
  struct {
    int step = 0, waits = 0, bought = 0;
    std::string goTo;  // the place the map is to take
    Reading hall, board, hallAgain;
  } s;
  const auto read = [&](Reading* into) {
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    if (const TInventoryItem* item =
            profile ? FindInventoryItem(profile->progress.GetGameProgress(CurrentPlayer).items, "elixir")
                    : nullptr)
      into->held = item->count;
    CBaseGui* bar = GetGuiManager().FindControl(2, "inventory");
    CBaseGui* words = bar ? bar->FindChild("desc_name") : nullptr;
    gScreenRead = [into, words, candidates = std::vector<std::wstring>{empty, elsewhere, elixir}] {
      into->purple = ElixirPixelsInTheBar();
      into->words = WordsDrawn(words, candidates);
    };
  };
  gRun.drawNow = ScreenReadPending;
  gRun.steps = [&]() -> bool {
    auto* lab = dynamic_cast<CLaboratoryDialog*>(GetGuiManager().FindControl(2, "laboratory_dialog"));
    CProfile* profile = GetProfileManager().GetCurrentProfile();
    if (!lab || !profile || ScreenReadPending()) return !lab || !profile;
    auto* hall =
        CurrentSubLocation == 0 && CurrentGameNumber == 0 ? dynamic_cast<CFindObject*>(CurrentGame) : nullptr;
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the finds' money
        if (!hall) return false;
        for (const char* type : {"apple", "cup"})
          if (!hall->foundCounts.count(type) && ObjectPoint(hall, type, &x, &y)) {
            Click(x, y, type, 10);
            return false;
          }
        if (profile->progress.money < 10) return ++s.waits > 600;
        if (!ClickControl(HubHudButton("ButtonMap"), "ButtonMap", 10)) return true;
        s.step = 1;
        return false;
      case 1: {  // the laboratory's elixir, bought twice
        if (!DialogSettled(lab)) return ++s.waits > 900;
        auto* list = dynamic_cast<CMultiElement*>(lab->FindChild("shoping"));
        if (!list) return true;
        ClickControl(list->FindChild("right"), "the list's right arrow", 10);
        s.step = 2;
        return false;
      }
      case 2:
        if (s.bought < 2) {
          ClickControl(lab->FindChild("button_buy"), "buy the elixir", 10);
          ++s.bought;
          return false;
        }
        ClickControl(lab->FindChild("button_close"), "the laboratory's close", 30);
        s.step = 3;
        return false;
      case 3:  // the Hall's bar
        if (lab->IsVisible() || !hall) return ++s.waits > 1200;
        Wait(20);
        s.step = 4;
        return false;
      case 4:
        read(&s.hall);
        s.step = 5;
        return false;
      case 5:  // the board, by the map
        if (!ClickControl(HudButton("ButtonGlobalMap"), "map button", 30)) return true;
        s.goTo = "Cellar";
        s.step = 6;
        return false;
      case 6: {
        CMatch3* board = board::LevelBoard();
        if (!board || !board::Resting(*board)) return ++s.waits > 3000;
        read(&s.board);
        s.step = 7;
        return false;
      }
      case 7:  // the Hall again, by the map
        if (!ClickControl(HudButton("ButtonGlobalMap"), "map button", 30)) return true;
        s.goTo = "Hall";
        s.step = 8;
        return false;
      case 8:
        if (!hall) return ++s.waits > 3000;
        Wait(30);
        s.step = 9;
        return false;
      case 9:
        read(&s.hallAgain);
        s.step = 10;
        return false;
      default:
        return true;
    }
  };
  gRun.afterFrame = [&] {
    if (s.goTo.empty() || gRun.clickFrame != -1 || gRun.frames < gRun.waitUntil) return;
    CXDialog* map = SettledDialog(2, "global_map_dialog");
    if (!map) return;
    for (const TGlobalMapSub& place : GlobalMapShared().room.location)
      if (place.name == s.goTo) {
        gRun.roomSub = place.sub_location;
        Click(static_cast<int>(place.position.x) + (place.rect.right - place.rect.left) / 2,
              static_cast<int>(place.position.y) + (place.rect.bottom - place.rect.top) / 2,
              "map " + place.name, 20);
      }
    s.goTo.clear();
  };
  Play("novfs", 4000, ReadingRender);
  ASSERT_EQ(s.step, 10) << gRun.log;
  EXPECT_EQ(s.hall.held, 2) << "two elixirs bought";
  EXPECT_GT(s.hall.purple, 100) << "the Hall's bar draws them";
  EXPECT_EQ(s.hall.words, elixir) << "and names the first";
  EXPECT_EQ(s.board.held, 2) << "held at the board";
  EXPECT_EQ(s.board.purple, 0) << "whose bar does not draw them";
  EXPECT_EQ(s.board.words, elsewhere) << "and says why";
  EXPECT_EQ(s.hallAgain.held, 2);
  EXPECT_GT(s.hallAgain.purple, 100) << "back in the Hall, the bar draws them again";
  EXPECT_EQ(s.hallAgain.words, elixir);
}

}  // namespace
