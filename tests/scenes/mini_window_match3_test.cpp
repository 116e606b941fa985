// The demo's features board (game 35) in the mini window of the real game,
// headless on the fake clock: opened as the testers' list opens it, its mode
// buttons shown on the play page; a click on another mode's button lays a
// new board in that mode; closed midway and opened again, the board comes
// back as it was left. A bomb earned on the board is dragged from the
// inventory strip onto it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/base_gui.h"
#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "match3/match3.h"
#include "play/game_controller.h"
#include "play/hint_behavior.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/dev_flags.h"
#include "services/play_hooks.h"
#include "tests/scenes/room_driver.h"
#include "tests/support/engine_access.h"
#include "world/play_services.h"
#include "world/world_registry.h"

namespace {

using namespace test;

CMatch3* Board() { return MiniWindowActive ? dynamic_cast<CMatch3*>(MiniWindowGame) : nullptr; }

// The kinds of the board, row after row ('.' for an empty cell).
std::string Kinds(const CMatch3* game) {
  std::string kinds;
  for (int cell = 0; cell < game->board.CellCount(); ++cell) {
    const CMatch3WorldObject* piece = game->board.GetPieceAt(cell);
    kinds += piece ? static_cast<char>('a' + piece->pieceKind) : '.';
  }
  return kinds;
}

// Opens game 35 in the window as the testers' list does.
bool OpenFeatures() {
  const TSubGameDesc* entry = nullptr;
  for (const TGame& game : CurrentLocation.Location[0].Games)
    for (const TSubGameDesc& each : game.subgames)
      if (each.game == 35 && !entry) entry = &each;
  if (!entry) return false;
  PlayServices().OpenMiniGameWindow(35, entry, false);
  return true;
}

// A neighbour swap of the classic mode (neither cell frozen or walled)
// whose run takes the cell, else one whose run comes nearest to its column;
// false when no swap makes a run. Swaps in `refused` are passed over.
bool SwapTowards(const CMatch3* game, int target, const std::set<std::pair<int, int>>& refused, int* a, int* b) {
  const CMatch3Board& board = game->board;
  const auto movable = [&](int cell) {
    const int type = board.GetCellType(cell);
    return board.GetPieceAt(cell) && (type == M3_CELL_PLAIN || type == M3_CELL_COUNTER);
  };
  const auto kindAt = [&](int x, int y, int from, int to) {
    if (x < 0 || y < 0 || x >= board.width || y >= board.height) return -1;
    int cell = board.IndexOf(x, y);
    cell = cell == from ? to : cell == to ? from : cell;
    const CMatch3WorldObject* piece = board.GetPieceAt(cell);
    return piece && board.GetCellType(cell) != M3_CELL_DIVIDER ? piece->pieceKind : -1;
  };
  int best = -1;
  for (int from = 0; from < board.CellCount(); ++from)
    for (const int to : {from + 1, from + board.width}) {
      if (to >= board.CellCount() || (to == from + 1 && to % board.width == 0)) continue;
      if (!movable(from) || !movable(to) || refused.count({from, to})) continue;
      for (const int cell : {from, to}) {
        const int cx = cell % board.width, cy = cell / board.width;
        const int kind = kindAt(cx, cy, from, to);
        if (kind < 0) continue;
        for (const auto& [sx, sy] : {std::pair{1, 0}, std::pair{0, 1}}) {
          std::vector<int> run = {cell};
          for (int k = 1; kindAt(cx + k * sx, cy + k * sy, from, to) == kind; ++k)
            run.push_back(board.IndexOf(cx + k * sx, cy + k * sy));
          for (int k = 1; kindAt(cx - k * sx, cy - k * sy, from, to) == kind; ++k)
            run.push_back(board.IndexOf(cx - k * sx, cy - k * sy));
          if (run.size() < 3) continue;
          int score = 0;
          for (int each : run) {
            if (each == target) score = 1000;
            score = std::max(score, 100 - 10 * std::abs(each % board.width - target % board.width) +
                                        each / board.width);
          }
          if (score > best) {
            best = score;
            *a = from;
            *b = to;
          }
        }
      }
    }
  return best >= 0;
}

class MiniWindowMatch3 : public test::RoomDriverTest {};

TEST_F(MiniWindowMatch3, TheButtonsSwitchTheModeAndAReopenedBoardIsAsItWasLeft) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0;
    int firstMode = -1, clicksShown = -1;
    bool buttonsShown = false, stretchDisabled = false;
    int switchedTo = -1;
    std::string left, back;
    int backMode = -1;
    bool restored = false;
  } s;
  const auto settled = [](const CMatch3* game) {
    return game && game->phase == M3_PHASE_PLAY && game->inputState == 0 && game->cascadeState == 0 &&
           !game->piecesMoving;
  };
  gRun.steps = [&]() -> bool {
    CMatch3* game = Board();
    switch (s.step) {
      case 0:
        if (!CurrentGame || MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 400;
        if (!OpenFeatures()) return true;
        s.waits = 0;
        s.step = 1;
        Wait(10);
        return false;
      case 1: {
        if (!settled(game)) return ++s.waits > 400;
        s.waits = 0;
        s.firstMode = game->playMode;
        CBaseGui* group = GetGuiManager().FindControl(2, "group_btn");
        CBaseGui* stretch = GetGuiManager().FindControl(2, "stretch_btn");
        // Shown, enabled and faded in with the window (not left transparent).
        s.buttonsShown = group && group->IsVisible() && group->IsEnabled() && group->alpha == 255;
        s.stretchDisabled = stretch && !stretch->IsEnabled();
        if (auto* text = dynamic_cast<CText*>(GetGuiManager().FindControl(2, "clicks_text")); text && text->IsVisible())
          s.clicksShown = std::stoi(text->GetTextW().empty() ? std::wstring(L"-1") : text->GetTextW());
        // The mode button other than the current one, clicked on the page.
        const char* other = game->playMode == M3_MODE_GROUP ? "spend_btn" : "group_btn";
        CBaseGui* button = GetGuiManager().FindControl(2, other);
        if (!button) return true;
        s.switchedTo = game->playMode == M3_MODE_GROUP ? M3_MODE_SPEND : M3_MODE_GROUP;
        const engVector at = button->GetScreenPosition(true);
        Click(static_cast<int>(at.x) + 14, static_cast<int>(at.y) + 14, other, 10);
        s.step = 2;
        return false;
      }
      case 2:
        if (!game || game->playMode != s.switchedTo || !settled(game)) return ++s.waits > 600;
        s.waits = 0;
        s.left = Kinds(game);
        CGameController::RequestMiniWindowClose(nullptr, GetGameController());
        s.step = 3;
        return false;
      case 3:
        if (MiniWindowActive) return ++s.waits > 200;
        s.waits = 0;
        Wait(10);
        s.step = 4;
        return false;
      case 4:
        if (ControllerState != STATE_PLAYING) return ++s.waits > 400;
        if (!OpenFeatures()) return true;
        s.step = 5;
        Wait(10);
        return false;
      case 5:
        if (!settled(game)) return ++s.waits > 400;
        s.back = Kinds(game);
        s.backMode = game->playMode;
        s.restored = game->restored;
        return true;
      default:
        return true;
    }
  };
  Play("novfs cheats_on", 6000);

  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  EXPECT_NE(s.firstMode, M3_MODE_STRETCH) << "skipped by the game's parameters";
  EXPECT_NE(s.firstMode, -1) << gRun.log;
  EXPECT_TRUE(s.buttonsShown);
  EXPECT_TRUE(s.stretchDisabled);
  EXPECT_EQ(s.clicksShown, 40);
  ASSERT_EQ(s.step, 5) << gRun.log;
  EXPECT_EQ(s.backMode, s.switchedTo) << "the profile keeps the mode";
  EXPECT_TRUE(s.restored);
  EXPECT_EQ(s.back, s.left) << "the board as it was left";
  EXPECT_EQ(std::count(s.left.begin(), s.left.end(), '.'), 1) << "only the divider holds no piece";
}

}  // namespace

namespace {

// While the window's game runs the strip serves it: it shows the items of
// the board's kind and a release over the board ends the carry. The log
// shows the strip's cells, reservations and flights and the list's count
// from the earning on.
// The bomb waiting under the features board is earned by play (swaps of
// the classic mode until a run takes its cell), taken from the inventory strip
// and dropped on the board: the pieces around the drop point go, and the
// bomb leaves the strip.
TEST_F(MiniWindowMatch3, ABombEarnedOnTheBoardIsDraggedFromTheStripOntoIt) {
  GetProfileManager().Clear();
  struct {
    int step = 0, waits = 0, clicks = 0;
    int bombCell = -1;
    std::pair<int, int> lastSwap{-1, -1};
    std::set<std::pair<int, int>> refused;
    std::string before, stripSeen;
    engVector pendingTo;
    bool earned = false, carried = false;
    size_t targeted = 0, piecesAround = 0;  // the bomb's reach shown; the pieces under it
    int dropCell = -1;
    int scoreBefore = -1, scoreAfter = -1;
    int around = 0;  // plain cells with a piece round the drop cell, itself too
    int destroyedBefore = -1, destroyedAfter = -1;
    bool stillInStrip = true;
  } s;
  const auto settled = [](const CMatch3* game) {
    return game && game->phase == M3_PHASE_PLAY && game->inputState == 0 && game->cascadeState == 0 &&
           !game->piecesMoving && game->acceptedAnims.empty();
  };
  const auto centre = [](const CMatch3* game, int cell) {
    engVector c;
    game->board.GetCellCentre(cell, &c);
    return c;
  };
  gRun.steps = [&]() -> bool {
    CMatch3* game = Board();
    switch (s.step) {
      case 0:
        if (!CurrentGame || MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 400;
        // The deal and the fills after it, fixed here: the room's own draws
        // before the opening are not this test's business.
        GetEngine()->Random_Seed(1);
        if (!OpenFeatures()) return true;
        s.waits = 0;
        s.step = 1;
        Wait(10);
        return false;
      case 1: {  // the classic mode, by its button
        if (!settled(game)) return ++s.waits > 400;
        s.waits = 0;
        for (int cell = 0; cell < game->board.CellCount(); ++cell)
          for (const TBonusDesc& bonus : game->description.bonuses_desc_array)
            if (bonus.index == game->board.bonusIndices[static_cast<size_t>(cell)] && bonus.object_name == "bomb")
              s.bombCell = cell;
        if (s.bombCell < 0) return true;
        s.step = 2;
        if (game->playMode == M3_MODE_CLASSIC) return false;
        if (!ClickControl(GetGuiManager().FindControl(2, "classic_btn"), "classic_btn", 10)) return true;
        return false;
      }
      case 2: {  // swaps that clear runs until one takes the bomb's cell
        int x = 0, y = 0;
        if (StripItemPoint("bomb", &x, &y)) {
          s.earned = true;
          s.step = 3;
          Wait(20);
          return false;
        }
        if (!game || game->playMode != M3_MODE_CLASSIC || !settled(game)) {
          if (++s.waits <= 600) return false;
          gRun.log += "board " + std::string(game ? "open" : "gone") + ", mode " +
                      std::to_string(game ? game->playMode : -1) + "; ";
          return true;
        }
        // Earned: the bomb flies into the strip.
        if (game->board.bonusStates[static_cast<size_t>(s.bombCell)] != 0) {
          CMultiElement* strip = CMultiElement::GetInventoryWidget();
          std::string seen = strip ? std::to_string(strip->Cells().size()) + "/" +
                                         std::to_string(strip->Reservations().size()) + ":" +
                                         (strip->Cells().empty() ? "" : strip->Cells()[0].name)
                                   : "none";
          seen += " flights " + std::to_string(CurrentGame ? CurrentGame->flights.size() : 99) + "/" +
                  std::to_string(game->flights.size());
          if (CProfile* profile = GetProfileManager().GetCurrentProfile()) {
            const TInventoryItem* held = FindInventoryItem(profile->progress.GetGameProgress(CurrentPlayer).items, "bomb");
            seen += " held " + std::to_string(held ? held->count : -1);
          }
          if (seen != s.stripSeen) gRun.log += std::to_string(gRun.frames) + " strip " + seen + "; ";
          s.stripSeen = seen;
          return ++s.waits > 300;  // it lands in the strip within that, or not at all
        }
        s.waits = 0;
        // A swap that left the board as it was is not tried again.
        if (s.lastSwap.first >= 0 && Kinds(game) == s.before) s.refused.insert(s.lastSwap);
        if (s.clicks >= 16) return true;
        int a = -1, b = -1;
        if (!SwapTowards(game, s.bombCell, s.refused, &a, &b)) {
          gRun.log += "no swap in " + Kinds(game) + "; ";
          return true;
        }
        ++s.clicks;
        s.lastSwap = {a, b};
        s.before = Kinds(game);
        engVector from, to;
        game->board.GetCellCentre(a, &from);
        game->board.GetCellCentre(b, &to);
        s.pendingTo = to;
        Click(static_cast<int>(from.x), static_cast<int>(from.y), "swap from", 2);
        s.step = 7;
        return false;
      }
      case 7:
        Click(static_cast<int>(s.pendingTo.x), static_cast<int>(s.pendingTo.y), "swap to", 20);
        s.step = 2;
        return false;
      case 3: {  // the bomb taken from its cell of the strip
        if (!settled(game)) return ++s.waits > 400;
        int x = 0, y = 0;
        if (!StripItemPoint("bomb", &x, &y)) return true;
        s.scoreBefore = game->gameScore;
        Click(x, y, "bomb from its cell", 6);
        s.step = 4;
        return false;
      }
      case 4: {  // carried over a cell in the board's middle, then let go there
        CMultiElement* strip = CMultiElement::GetInventoryWidget();
        if (!strip || strip->GetDragState() != DRAG_CARRIED) return true;
        s.carried = true;
        s.dropCell = game->board.IndexOf(3, 3);
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int cell = game->board.IndexOf(3 + dx, 3 + dy);
            if (game->board.GetPieceAt(cell) && game->board.GetCellType(cell) == M3_CELL_PLAIN) ++s.around;
          }
        s.destroyedBefore = game->destroyedCounter;
        const engVector at = centre(game, s.dropCell);
        PushMouseMotion(static_cast<int>(at.x), static_cast<int>(at.y));
        Wait(4);
        s.step = 5;
        return false;
      }
      case 5: {
        s.targeted = game->bonusTargets.size();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) s.piecesAround += game->board.GetPieceAt(game->board.IndexOf(3 + dx, 3 + dy)) ? 1 : 0;
        const engVector at = centre(game, s.dropCell);
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "bomb on the board", 10);
        s.step = 6;
        return false;
      }
      case 6: {
        if (!settled(game)) return ++s.waits > 600;
        s.scoreAfter = game->gameScore;
        s.destroyedAfter = game->destroyedCounter;
        CMultiElement* strip = CMultiElement::GetInventoryWidget();
        s.stillInStrip = strip && strip->IndexOfItem("bomb") >= 0;
        return true;
      }
      default:
        return true;
    }
  };
  Play("novfs cheats_on", 8000);

  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_GE(s.bombCell, 0) << "the board hides a bomb";
  ASSERT_TRUE(s.earned) << "clearing its cell earns the bomb (" << s.clicks << " swaps); " << gRun.log;
  ASSERT_TRUE(s.carried) << "a click on its cell of the strip takes it; " << gRun.log;
  EXPECT_EQ(s.targeted, s.piecesAround) << "the bomb's reach shows round the pointer";
  EXPECT_GE(s.targeted, 5u);
  ASSERT_EQ(s.step, 6) << gRun.log;
  EXPECT_FALSE(s.stillInStrip) << "the bomb is spent; " << gRun.log;
  EXPECT_GE(s.around, 5);
  EXPECT_GE(s.destroyedAfter - s.destroyedBefore, s.around) << "the pieces round the drop point are gone";
  EXPECT_GT(s.scoreAfter, s.scoreBefore);
}

}  // namespace
