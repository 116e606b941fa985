// A finished room stays finished, the player's way: the Hall played to its
// end from the menu (its list, its match-three board, the level-end card),
// play goes on in the Attic and the saved game marks the Hall finished; the
// next start shows the rank earned in the menu, the player switches to a new
// player in the players dialog and back, continues, and the map of the house
// draws the Hall finished (named, without its counter) and the Attic open; the
// Cellar's board, played again from the map, leaves the Hall finished.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/global_map_dialog.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "match3/match3.h"
#include "profiles/profile.h"
#include "profiles/profile_dialogs.h"
#include "profiles/saved_game.h"
#include "scenes/authorize_scene.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace progress_kept {

using namespace test;

class ProgressKept : public ScreenReadingTest {};

constexpr int kMenuPage = 1;
// On the ground floor's map: the Hall's caption under its picture, and the
// Attic's picture (green while it is open, grey while it is closed).
constexpr int kHallCaptionX = 260, kHallCaptionY = 603, kHallCaptionW = 120, kHallCaptionH = 24;
constexpr int kAtticX = 424, kAtticY = 160, kAtticW = 176, kAtticH = 150;

CBaseGui* MenuControl(const char* name) { return GetGuiManager().FindControl(kMenuPage, name); }

CAuthorizeScene* MenuUp() {
  auto* menu = dynamic_cast<CAuthorizeScene*>(GetSceneManager().GetCurrentScene());
  return menu && menu->GetState() == CAuthorizeScene::kMenuState ? menu : nullptr;
}

// The Hall's entry of the current player's saved game as the file holds it.
TLocationProgress HallOnDisk() {
  const CProfile* profile = GetProfileManager().GetCurrentProfile();
  CGameProgress progress;
  std::string why;
  if (!profile || !DecodeSavedGame(ReadWholeFile(profile->SaveFilePath()), &progress, &why)) return {};
  const TLocationProgress* hall = progress.FindLocationProgress(0);
  return hall ? *hall : TLocationProgress{};
}

// One move of the level's match-three board: a swap that makes a run, as a
// player sees it, its second click after the first.
struct BoardPlay {
  int second = -1;
  bool Step(CMatch3& game) {
    engVector centre;
    if (second >= 0) {
      game.board.GetCellCentre(second, &centre);
      second = -1;
    } else {
      int first = -1;
      if (!board::Resting(game) || game.IsGoalReached() ||
          !board::FindRunSwap(board::BoardKinds(game), game.board.width, game.MinRunLength(), &first,
                              &second))
        return false;
      game.board.GetCellCentre(first, &centre);
    }
    Click(static_cast<int>(centre.x), static_cast<int>(centre.y), "swap", 20);
    return true;
  }
};

TEST_F(ProgressKept, AFinishedHallStaysFinishedThroughARestartAndAPlayerSwitch) {
  // 1. The Hall to its end, the Attic after it.
  struct {
    int step = 0, waits = 0;
    bool splashClicked = false, atticStarted = false;
    std::string rank;
    std::wstring player;
    test::PaintingKey key;
  } s;
  BoardPlay boardPlay;
  const auto clickObject = [](const std::string& type, int wait) {
    auto* room = dynamic_cast<CFindObject*>(CurrentGame);
    int x = 0, y = 0;
    if (!room || !ObjectPoint(room, type, &x, &y)) return false;
    Click(x, y, type, wait);
    return true;
  };
  const auto found = [](const char* type) {
    auto* room = dynamic_cast<CFindObject*>(CurrentGame);
    return room && room->foundCounts[type] > 0;
  };
  test::gRun.steps = [&]() -> bool {
    auto* room = dynamic_cast<CFindObject*>(CurrentGame);
    switch (s.step) {
      case 0:  // the driver finds the apple the tutorial asks for
        if (!found("apple")) return ++s.waits > 800;
        s.step = clickObject("cup", 30) ? 1 : 99;
        return s.step == 99;
      case 1:
        if (!found("cup")) return ++s.waits > 800;
        if (!s.key(room)) return s.key.failed;
        s.step = 2;
        return false;
      case 2:
        if (!room || !room->flights.empty()) return ++s.waits > 800;
        if (DrawCurtainFor(room, "bell")) return false;
        s.step = clickObject("bell", 30) ? 3 : 99;
        return s.step == 99;
      case 3: {
        int x = 0, y = 0;
        if (!found("bell") || !StripItemPoint("key", &x, &y)) return ++s.waits > 800;
        Click(x, y, "key from its cell", 10);
        s.step = 4;
        return false;
      }
      case 4:
        s.step = clickObject("chest", 20) ? 5 : 99;
        return s.step == 99;
      default:  // the board after the list
        if (auto* board = dynamic_cast<CMatch3*>(CurrentGame)) boardPlay.Step(*board);
        return ++s.waits > 3000;
    }
  };
  test::gRun.afterFrame = [&] {
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    CBaseGui* splash = GetGuiManager().FindControl(2, "exit_splash");
    if (!s.splashClicked && DialogSettled(splash)) {
      s.splashClicked = ClickControl(splash->FindChild("button_ok"), "level-end OK", 30);
      return;
    }
    if (s.splashClicked && CurrentSubLocation == 1 && CurrentGame && LoadingFinished) {
      s.atticStarted = true;
      if (const CProfile* profile = GetProfileManager().GetCurrentProfile()) {
        s.rank = profile->rankTitle;
        s.player = profile->name;
      }
      test::gRun.done = true;
    }
  };
  Play("novfs", 6000);
  ASSERT_TRUE(s.atticStarted) << test::gRun.log;
  const TLocationProgress before = HallOnDisk();
  EXPECT_EQ(before.subFlagA, 1) << "the saved game keeps the Hall finished";
  EXPECT_EQ(before.subFlagB, 1);
  EndForRestart();

  // 2. The next start: the rank in the menu, a new player and back, Continue
  // and the map.
  struct {
    int step = 0, frames = 0;
    std::wstring rankShown, switchedTo, backTo;
    int hallInk = -1, atticGreen = -1;
    bool hallFinished = false, atticOpen = false, cellarStarted = false, mapOpened = false;
    int playing = 0;  // frames the Attic has played after Continue
  } m;
  const auto players = [] { return dynamic_cast<CProfileDialog*>(MenuControl("profile_dialog")); };
  const auto current = [] {
    const CProfile* profile = GetProfileManager().GetCurrentProfile();
    return profile ? profile->name : std::wstring();
  };
  test::gRun.beforePlay = [&]() -> bool {
    CProfileDialog* dialog = players();
    switch (m.step) {
      case 0:
        if (auto* rank = dynamic_cast<CText*>(MenuControl("rank_text"))) m.rankShown = rank->GetTextW();
        m.step = ClickControl(MenuControl("ch_profile"), "Players", 30) ? 1 : 99;
        return false;
      case 1:
        if (!DialogSettled(dialog)) return ++m.frames > 300;
        m.step = ClickControl(dialog->FindChild("button_new"), "New", 10) ? 2 : 99;
        return false;
      case 2:
        PushTyped("Second");
        PushKey(SDL_KEYDOWN, SDLK_RETURN);
        PushKey(SDL_KEYUP, SDLK_RETURN);
        Wait(10);
        m.step = 3;
        return false;
      case 3:
        if (!GetProfileManager().FindProfile(L"Second")) return ++m.frames > 300;
        m.step = ClickControl(dialog->FindChild("button_ok"), "Players OK", 30) ? 4 : 99;
        return false;
      case 4:
        if (!MenuUp() || IsShown(dialog)) return false;
        m.switchedTo = current();
        m.step = ClickControl(MenuControl("ch_profile"), "Players", 30) ? 5 : 99;
        return false;
      case 5: {
        if (!DialogSettled(dialog)) return ++m.frames > 300;
        CBaseListBox* list = dialog->GetList();
        int row = -1;
        for (int i = 0; list && i < list->GetItemCount(); ++i)
          if (list->GetItem(i)->text != L"Second") row = i;
        if (row < 0) return true;
        const engVector at = list->GetScreenPosition(true);
        Click(static_cast<int>(at.x) + list->size.width / 2,
              static_cast<int>(at.y + (static_cast<float>(row) + 0.5f) * list->GetHeightStep()),
              "first player", 10);
        m.step = 6;
        return false;
      }
      case 6:
        m.step = ClickControl(dialog->FindChild("button_ok"), "Players OK", 30) ? 7 : 99;
        return false;
      case 7:
        if (!MenuUp() || IsShown(dialog)) return false;
        m.backTo = current();
        return true;
      default:
        return true;
    }
  };
  // The lead-in takes Play and Continue, which goes on in the Attic where
  // play stopped; its map button opens the map, which is read, not clicked.
  test::gRun.mapClicked = true;
  test::gRun.drawNow = ScreenReadPending;
  test::gRun.afterFrame = [&] {
    if (m.step < 7 || ScreenReadPending() || test::gRun.clickFrame != -1 ||
        test::gRun.frames < test::gRun.waitUntil)
      return;
    // Once read, the Cellar's board is played again: its start stores the
    // Hall's sub-location anew.
    if (m.step == 8) {
      Click(700, 515, "Cellar", 20);
      m.step = 9;
      return;
    }
    if (m.step == 9) {
      m.cellarStarted =
          dynamic_cast<CMatch3*>(CurrentGame) && CurrentSubLocation == 0 && ControllerState == STATE_PLAYING;
      test::gRun.done = m.cellarStarted;
      return;
    }
    if (!m.mapOpened && CurrentSubLocation == 1 && ControllerState == STATE_PLAYING) {
      // Once its title card is closed.
      if (IsShown(GetGuiManager().FindControl(2, "title_game_dialog")) || ++m.playing < 20) return;
      CBaseGui* hud = GetGuiManager().FindControl(2, "right_menu");
      m.mapOpened = ClickControl(hud ? hud->FindChild("ButtonGlobalMap") : nullptr, "map button", 30);
      return;
    }
    auto* map = dynamic_cast<CGlobalMapHidingDialog*>(GetGuiManager().FindControl(2, "global_map_dialog"));
    if (!DialogSettled(map) || map->CBlackBlender::GetAlpha() > 0.0f) return;
    for (const TGlobalMapSub& place : GlobalMapShared().room.location) {
      if (place.name == "Hall") m.hallFinished = place.finished;
      if (place.name == "Attic") m.atticOpen = place.available && place.conditionsMet;
    }
    gScreenRead = [&m] {
      m.hallInk = InkPixelsIn(kHallCaptionX, kHallCaptionY, kHallCaptionW, kHallCaptionH);
      m.atticGreen = 0;
      for (uint32_t p : ScreenRect(kAtticX, kAtticY, kAtticW, kAtticH)) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        m.atticGreen += g > r + 30 && g > b + 30 ? 1 : 0;
      }
      m.step = 8;
    };
  };
  Play("novfs", 2000, ReadingRender);
  EXPECT_EQ(m.rankShown, std::wstring(s.rank.begin(), s.rank.end())) << "the rank earned, at the next start";
  EXPECT_EQ(m.switchedTo, L"Second") << test::gRun.log;
  EXPECT_EQ(m.backTo, s.player);
  ASSERT_GE(m.hallInk, 0) << "the map was read; " << test::gRun.log;
  EXPECT_TRUE(m.hallFinished);
  EXPECT_TRUE(m.atticOpen) << "the Attic waits for a finished Hall only";
  EXPECT_GT(m.hallInk, 20) << "a finished place keeps its name";
  EXPECT_GT(m.atticGreen, kAtticW * kAtticH / 2) << "the Attic drawn open";
  EXPECT_TRUE(m.cellarStarted) << test::gRun.log;
  const TLocationProgress after = HallOnDisk();
  EXPECT_EQ(after.subFlagA, 1) << "the saved game still keeps the Hall finished";
  EXPECT_EQ(after.subFlagB, 1);
}

}  // namespace progress_kept
