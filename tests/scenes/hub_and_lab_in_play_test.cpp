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
#include "profiles/profile.h"
#include "gui/text.h"
#include "tests/scenes/layout_rules.h"
#include "tests/scenes/room_driver.h"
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

}  // namespace
