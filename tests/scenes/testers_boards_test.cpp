// Boards opened by the developer lists under "cheats_on", in the mini window
// of the real game with pushed input: the level's match-three board (game 1)
// from the testers' list (G) and the helper match-three (game 36) from the
// list of the place's games (F8, scrolled by the wheel). A click on either
// board plays it and the window stays open; a click beside it still closes it.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "match3/helper_match3.h"
#include "match3/match3.h"
#include "services/world_hooks.h"
#include "scenes/show_all_game_dialog.h"
#include "services/dev_flags.h"
#include "tests/scenes/level_board.h"
#include "tests/scenes/screen_reads.h"
#include "world/find_object.h"

namespace testers_boards {

class TestersBoards : public test::RoomDriverTest {};

// A row of one of the testers' list's two columns, in game space.
engVector ListRow(CShowAllGameDialog& list, int column, int row) {
  CBaseGui* back = list.FindChild("BgBackGround");
  const engVector origin = back ? back->GetScreenPosition(true) : list.GetScreenPosition(true);
  const engRect& area = list.GetListRect();
  const float lineHeight = list.GetLineRect().y2 - list.GetLineRect().y1;
  // The right column's rows are taken near their far end, off the board
  // that opens under them.
  const float x = column == 0 ? area.x1 + 20.0f : area.x2 - 12.0f;
  return origin + engVector(x, (static_cast<float>(row) + 0.5f) * lineHeight);
}

TEST_F(TestersBoards, ABoardOpenedFromADeveloperListTakesClicksAndStaysOpen) {
  struct {
    int step = 0, waits = 0;
    CBaseGame* board = nullptr;
    int secondCell = -1;
    std::vector<int> kindsBefore;
    bool matchKept = false, matchPlayed = false, besideClicked = false, matchClosed = false;
    bool helperOpened = false, helperKept = false;
  } s;
  const auto next = [&](int step) {
    s.step = step;
    s.waits = 0;
    return false;
  };
  const auto click = [](const engVector& at, const char* what, int wait) {
    test::Click(static_cast<int>(at.x), static_cast<int>(at.y), what, wait);
  };
  const auto list = [] {
    return dynamic_cast<CShowAllGameDialog*>(GetGuiManager().FindControl(2, "show_all_game_dialog"));
  };
  test::gRun.steps = [&]() -> bool {
    auto* room = dynamic_cast<CFindObject*>(CurrentGame);
    if (++s.waits > 600) return true;
    switch (s.step) {
      case 0:  // the tutorial's apple first: meanwhile no click closes a window
        if (!room || room->foundCounts["apple"] == 0 || !test::AskedByTutorial().empty()) return false;
        test::PushKey(SDL_KEYDOWN, SDLK_g);
        test::PushKey(SDL_KEYUP, SDLK_g);
        test::Wait(30);
        return next(1);
      case 1:
        if (!test::DialogSettled(list())) return false;
        click(ListRow(*list(), 0, 0), "sub0", 10);
        return next(2);
      case 2:
        click(ListRow(*list(), 1, 1), "game 1", 40);
        return next(3);
      case 3: {  // a swap on the board in the window
        auto* match = dynamic_cast<CMatch3*>(MiniWindowGame);
        int a = -1;
        if (!match || !test::board::Resting(*match) ||
            !test::board::FindRunSwap(test::board::BoardKinds(*match), match->board.width,
                                      match->MinRunLength(), &a, &s.secondCell))
          return false;
        s.board = match;
        s.kindsBefore = test::board::BoardKinds(*match);
        engVector first;
        match->board.GetCellCentre(a, &first);
        click(first, "board", 5);
        return next(4);
      }
      case 4: {
        engVector second;
        static_cast<CMatch3*>(s.board)->board.GetCellCentre(s.secondCell, &second);
        click(second, "board", 60);
        return next(5);
      }
      case 5:
        s.matchKept = MiniWindowActive && MiniWindowGame == s.board;
        if (s.matchKept) {
          s.matchPlayed = test::board::BoardKinds(*static_cast<CMatch3*>(s.board)) != s.kindsBefore;
          // Off the board, on the scene beside it: the click-outside rule.
          test::Click(80, 300, "beside the board", 10);
          s.besideClicked = true;
        }
        return next(6);
      case 6:  // closed; the place's list of games, scrolled to the helper
        if (MiniWindowActive || ControllerState != STATE_PLAYING) return false;
        s.matchClosed = s.besideClicked;
        test::PushKey(SDL_KEYDOWN, SDLK_F8);  // held for a frame: the list follows the key's state
        test::Wait(2);
        return next(7);
      case 7: {
        test::PushKey(SDL_KEYUP, SDLK_F8);
        std::set<int> scene, mini;
        if (room) room->CollectDeveloperGames(&scene, &mini);
        const auto at = mini.find(36);
        if (at == mini.end()) return true;
        test::PushMouseWheel(-static_cast<int>(std::distance(mini.begin(), at)));
        test::Wait(5);
        return next(8);
      }
      case 8:  // its row now the first
        test::Click(700, 75, "helper's row", 40);
        return next(9);
      case 9: {
        auto* helper = dynamic_cast<CGameMatch3FromHidden*>(MiniWindowGame);
        if (!helper) return false;
        s.helperOpened = true;
        s.board = helper;
        // A point of a cell of the board, as the game reads it.
        engVector at = helper->BoardOrigin();
        while (helper->CellAtPoint(at) < 1 && at.x < 1024.0f) at += engVector(4.0f, 4.0f);
        click(at + engVector(4.0f, 4.0f), "helper's board", 60);
        return next(10);
      }
      default:
        s.helperKept = MiniWindowActive && MiniWindowGame == s.board;
        return true;
    }
  };
  // The board's pieces come from the engine's random numbers, of which the
  // room's effects draw as many as the demo's data and the frames make
  // them: a seed after each frame until the board is dealt gives the same
  // board whatever came before, one whose first swap leaves it unsolved (a
  // swap's cascade solves about one board in three, and a solved board
  // closes its window).
  test::gRun.afterFrame = [&] {
    if (s.step == 3 && !s.board && !dynamic_cast<CMatch3*>(MiniWindowGame)) GetEngine()->Random_Seed(2);
  };
  // The place's list reads the pointer as it is drawn.
  test::gRun.drawNow = [] { return DevToggleF8; };
  Play("novfs cheats_on", 2500);
  EXPECT_TRUE(s.matchKept) << "neither the press that opened it nor one on the board closes it; "
                           << test::gRun.log;
  EXPECT_TRUE(s.matchPlayed) << "the swap was played";
  EXPECT_TRUE(s.matchClosed) << "a click beside the board closes it";
  ASSERT_TRUE(s.helperOpened) << test::gRun.log;
  EXPECT_TRUE(s.helperKept) << "a press on the helper's board keeps it open; " << test::gRun.log;
}

// A scene row of the testers' list ("HiddenGame": a game played inside the
// room) hands its number to the room, which enters it as the room's own
// objects do.
TEST_F(TestersBoards, AScenesRowOfTheTestersListEntersThatGame) {
  struct {
    int step = 0, waits = 0;
    bool listed = false, entered = false;
  } s;
  const auto list = [] {
    return dynamic_cast<CShowAllGameDialog*>(GetGuiManager().FindControl(2, "show_all_game_dialog"));
  };
  constexpr int kGame = 6;  // a search of the Hall's objects played inside it
  test::gRun.steps = [&]() -> bool {
    auto* room = dynamic_cast<CFindObject*>(CurrentGame);
    if (++s.waits > 600) return true;
    switch (s.step) {
      case 0:
        if (!room || room->foundCounts["apple"] == 0 || !test::AskedByTutorial().empty()) return false;
        test::PushKey(SDL_KEYDOWN, SDLK_g);
        test::PushKey(SDL_KEYUP, SDLK_g);
        test::Wait(30);
        s.step = 1;
        return false;
      case 1: {
        if (!test::DialogSettled(list())) return false;
        const engVector at = ListRow(*list(), 0, 0);
        test::Click(static_cast<int>(at.x), static_cast<int>(at.y), "sub0", 10);
        s.step = 2;
        return false;
      }
      case 2: {
        const engVector at = ListRow(*list(), 1, kGame);
        const auto row = list()->RightColumn().find(kGame);
        s.listed = row != list()->RightColumn().end() && row->second.text.rfind(L"HiddenGame 6", 0) == 0;
        test::Click(static_cast<int>(at.x), static_cast<int>(at.y), "game 6", 10);
        s.step = 3;
        s.waits = 0;
        return false;
      }
      default:
        s.entered = WorldHooks().GetGameNumber(CurrentGame) == kGame && ControllerState == STATE_PLAYING;
        return s.entered || s.waits > 200;
    }
  };
  Play("novfs cheats_on", 1500);
  EXPECT_TRUE(s.listed) << "the list names the game a scene's game";
  EXPECT_TRUE(s.entered) << "the game chosen is entered and played; " << test::gRun.log;
}

}  // namespace testers_boards
