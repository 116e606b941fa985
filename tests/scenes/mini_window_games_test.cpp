// The mini-games of the demo room played in the mini window of the real game:
// a copy of the demo tree, headless on the fake clock, every input a pushed
// window event. The room is reached from the menu as a player reaches it,
// the tutorial's asked object clicked first; then the torn painting opens
// the swap puzzle (closed midway by a click outside it and opened again with its
// pieces kept, then solved piece by piece), and with the cheats the
// testers' list (F8) opens the word search and the doll, both played to
// their end, and the differences and the lantern, whose overlays are read
// off the screen, as are the palette's brush and the inventory's item
// carried over the window and the notepad's close button. One table takes
// every game of the room's window:
// each opened as a player opens it and played to its end by its solver, then
// the room left for the menu and continued, and sub-location 1's picture
// helper played until its finds end the level.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/eng.h"
#include "gui/base_gui.h"
#include "gui/palette.h"
#include "gui/gui_manager.h"
#include "gui/xdialog.h"
#include "match3/helper_puzzle.h"
#include "minigames/doll.h"
#include "minigames/find_words.h"
#include "minigames/mini_window_link.h"
#include "minigames/puzzle_game.h"
#include "minigames/template_mini_game.h"
#include "play/game_controller.h"
#include "play/game_mode_factory.h"
#include "play/hint_behavior.h"
#include "play/location_loader.h"
#include "profiles/profile.h"
#include "puzzles/flower.h"
#include "puzzles/notepad.h"
#include "scenes/app_shell.h"
#include "scenes/authorize_scene.h"
#include "scenes/engine_callbacks.h"
#include "scenes/scene_manager.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "tests/support/engine_access.h"
#include "tests/puzzles/solvers/demo_solvers.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/solver_hand.h"
#include "world/base_game.h"
#include "world/find_distinction.h"
#include "world/find_lantern.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

using namespace test;

// The testers' list: rows 50 high, the mini-games' column from x 570; a
// row's line is 50 to 100 below its top.
constexpr int kListX = 700;
int MiniGameRowY(int index) { return index * 50 + 75; }

// What F8 does (the key's own test is the developer keys'): a key pushed as
// an event never reaches the keyboard state SDL keeps, which the keys read.
void PressF8() {
  DevToggleF8 = true;
  gRun.log += std::to_string(gRun.frames) + " F8; ";
  Wait(6);
}

CWorldObject* RoomObject(const std::string& type) {
  int x = 0, y = 0;
  if (!ObjectPoint(CurrentGame, type, &x, &y)) return nullptr;
  return gWorldObjectRegistry.FindObjectAtPoint(static_cast<float>(x), static_cast<float>(y), CurrentGame, false);
}


using Layout = std::map<TFieldCellKey, int>;

Layout CellsOf(const CPuzzleGame* game) {
  Layout layout;
  if (game)
    for (const auto& [key, cell] : game->cells) layout[key] = cell.piece;
  return layout;
}

class MiniWindowGames : public test::RoomDriverTest {};

// The swap puzzle behind the torn painting: one exchange, the window closed
// by a click outside it and opened again with the pieces as they were, then each
// piece swapped home; the window closes on {1, 15}, the painting is whole,
// gives the chest's key, and the counter holds the exchanges' points and
// the time bonus.
TEST_F(MiniWindowGames, ThePaintingsPuzzleIsSolvedInTheWindowWithClicksAlone) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    CWorldObject* painting = nullptr;
    int paintingBefore = -1;
    Layout beforeClose, afterReopen;
    bool reopened = false;
    int scoreStart = 0;
    int expected = 0;
    int combo = 1;
    TFieldCellKey target;
    int pendingN = 0;
    int closeWaits = 0;
    bool closedByClick = false;
    bool solvedClosed = false;
    bool puzzleSeen = false;
    bool keyGiven = false;
    int waits = 0;
  } s;
  // The points of one exchange that brings n pieces home, as the rules
  // count them: a second piece home raises the combo first and adds the
  // double bonus. The exchanges follow each other well within
  // "time_per_click" (5 s), so the combo only starts again with a new game.
  const auto score = [&](int n) {
    if (n > 1) ++s.combo;
    s.expected += (n > 1 ? 25 : 0) + s.combo * 10;
    ++s.combo;
  };
  // The middle of a grid cell of the puzzle.
  const auto middle = [](const CPuzzleGame* game, const TFieldCellKey& key, int* x, int* y) {
    const TMiniGameField& f = game->puzzle.field_data;
    const int side = PuzzleGridSide(f);
    const float w = static_cast<float>(f.width) / side, h = static_cast<float>(f.height) / side;
    *x = static_cast<int>(f.position.x + key.first * w + w / 2);
    *y = static_cast<int>(f.position.y + key.second * h + h / 2);
  };
  // The next exchange: the first cell not holding its own piece gets it;
  // false when every piece is home.
  const auto nextSwap = [&](CPuzzleGame* game, TFieldCellKey* from, TFieldCellKey* to, int* n) {
    const int side = PuzzleGridSide(game->puzzle.field_data);
    for (int home = 0; home < side * side; ++home) {
      const TFieldCellKey target{home % side, home / side};
      const int other = game->cells.at(target).piece;
      if (other == home) continue;
      for (const auto& [key, cell] : game->cells)
        if (cell.piece == home) *from = key;
      *to = target;
      *n = 1 + (other == from->second * side + from->first ? 1 : 0);
      return true;
    }
    return false;
  };
  gRun.steps = [&]() -> bool {
    auto* game = dynamic_cast<CPuzzleGame*>(MiniWindowGame);
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the painting opens the puzzle
      case 4:
        if (!s.painting) {
          s.painting = RoomObject("painting");
          if (!s.painting) return true;
          s.paintingBefore = s.painting->stateIndex;
        }
        if (!ObjectPoint(CurrentGame, "painting", &x, &y)) return true;
        Click(x, y, "painting", 30);
        ++s.step;
        return false;
      case 1:  // one exchange
      case 5:
        if (!game) return ++s.waits > 40;
        if (!s.puzzleSeen) s.scoreStart = LevelScore;
        s.puzzleSeen = true;
        if (s.step == 5) {
          s.afterReopen = CellsOf(game);
          s.reopened = true;
          s.step = 7;
          return false;
        }
        [[fallthrough]];
      case 7: {
        if (!game) return true;
        if (!game->flights.empty()) return false;
        if (s.pendingN) {
          score(s.pendingN);
          s.pendingN = 0;
        }
        TFieldCellKey from, to;
        int n = 0;
        if (!nextSwap(game, &from, &to, &n)) {
          s.step = 8;
          s.expected += 100;  // the time bonus within "best_time"
          return false;
        }
        middle(game, from, &x, &y);
        Click(x, y, "select piece", 2);
        s.pendingN = n;
        s.step = s.step == 1 ? 2 : 70;
        s.target = to;
        return false;
      }
      case 2:
      case 70: {
        if (!game) return true;
        middle(game, s.target, &x, &y);
        Click(x, y, "swap", 10);
        s.step = s.step == 2 ? 3 : 7;
        return false;
      }
      case 3: {  // closed midway
        if (!game || !game->flights.empty()) return false;
        if (s.pendingN) {
          score(s.pendingN);
          s.pendingN = 0;
        }
        s.beforeClose = CellsOf(game);
        // While the skip button shows, the window has no close button (the
        // inventory kind 0): a click outside its picture closes it.
        Click(40, 740, "outside the window", 30);
        s.step = 31;
        return false;
      }
      case 31:
        if (MiniWindowActive && s.closeWaits++ < 100) return false;
        s.closedByClick = !MiniWindowActive;
        if (!s.closedByClick) return true;
        s.step = 4;
        s.combo = 1;  // a new game object
        return false;
      case 8:  // the solved picture closes the window
        if (MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 400;
        s.solvedClosed = true;
        s.step = 9;
        return false;
      case 9:  // the whole painting gives the chest's key, which lands in its cell
        s.keyGiven = StripItemPoint("key", &x, &y) && CurrentGame && CurrentGame->flights.empty();
        return s.keyGiven || ++s.waits > 400;
      default:
        return true;
    }
  };
  Play("novfs", 2500);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.puzzleSeen) << "the painting opens the swap puzzle in the window; " << gRun.log;
  EXPECT_TRUE(s.closedByClick) << gRun.log;
  ASSERT_TRUE(s.reopened) << gRun.log;
  EXPECT_EQ(s.afterReopen, s.beforeClose) << "the layout is kept over the close";
  EXPECT_TRUE(s.solvedClosed) << gRun.log;
  EXPECT_EQ(gRun.solvedEvents, 1) << "game event {1, 15}";
  ASSERT_NE(s.painting, nullptr);
  EXPECT_EQ(s.paintingBefore, 0) << "torn";
  CWorldObject* painting = RoomObject("painting");
  ASSERT_NE(painting, nullptr);
  EXPECT_EQ(painting->stateIndex, 1) << "whole";
  EXPECT_TRUE(s.keyGiven) << "the whole painting gives the chest's key; " << gRun.log;
  EXPECT_EQ(LevelScore - s.scoreStart, s.expected);
}

// The word search (game 12) and the doll (game 13) from the testers' list:
// each word by a press on its first and its last letter, the doll's parts
// clicked to their asked pictures; each window closes on {1, 15} and the
// words score their letters.
TEST_F(MiniWindowGames, WithTheCheatsTheListOpensTheWordSearchAndTheDollAndBothPlayToTheirEnd) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    bool wordsOpened = false, dollOpened = false;
    bool wordsClosed = false, dollClosed = false;
    int wordsScoreStart = 0, wordsPoints = 0, letters = 0, charScore = 0;
    int solvedAfterWords = 0;
    std::vector<std::pair<int, int>> presses;  // first and last cell of each word
    size_t press = 0;
    int dollClicks = 0;
    bool dollDressed = false;
  } s;
  // The cells of a word on the grid, read in any of the eight directions.
  const auto findWord = [](CFindWords* game, std::string word, int* first, int* last) {
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
    const int side = game->GridSide();
    const int n = static_cast<int>(word.size());
    for (int start = 0; start < side * side; ++start)
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!dc && !dr) continue;
          int c = start % side, r = start / side, i = 0;
          for (; i < n; ++i, c += dc, r += dr)
            if (c < 0 || r < 0 || c >= side || r >= side ||
                std::toupper(static_cast<unsigned char>(game->LetterOf(r * side + c))) != word[i])
              break;
          if (i == n) {
            *first = start;
            *last = (r - dr) * side + (c - dc);
            return true;
          }
        }
    return false;
  };
  const auto press = [](CFindWords* game, int cell, const char* what) {
    const engVector at = game->CellCentre(cell);
    Click(static_cast<int>(at.x), static_cast<int>(at.y), what, 4);
  };
  gRun.steps = [&]() -> bool {
    switch (s.step) {
      case 0:  // F8 shows the list; the row opens the game in the window
      case 10:
        PressF8();
        ++s.step;
        return false;
      case 1:
      case 11:
        Click(kListX, MiniGameRowY(s.step == 1 ? 2 : 3), s.step == 1 ? "list: game 12" : "list: game 13", 30);
        ++s.step;
        return false;
      case 2: {
        auto* game = dynamic_cast<CFindWords*>(MiniWindowGame);
        if (!game || dynamic_cast<CTemplateMiniGame*>(game)) return true;
        s.wordsOpened = true;
        s.wordsScoreStart = LevelScore;
        s.charScore = std::atoi(game->GetParam("char_score").c_str());
        std::stringstream finds(game->GetParam("finds"));
        for (std::string entry; std::getline(finds, entry, '|');) {
          const std::string word = entry.substr(0, entry.find('#'));
          int first = -1, last = -1;
          if (!findWord(game, word, &first, &last)) return true;
          s.presses.emplace_back(first, last);
          s.letters += static_cast<int>(word.size());
        }
        s.step = 3;
        return false;
      }
      case 3:
      case 4: {
        auto* game = dynamic_cast<CFindWords*>(MiniWindowGame);
        if (s.press == s.presses.size()) {
          s.step = 5;
          return false;
        }
        if (!game) return true;
        if (s.step == 3) {
          press(game, s.presses[s.press].first, "first letter");
          s.step = 4;
        } else {
          press(game, s.presses[s.press++].second, "last letter");
          Wait(10);
          s.step = 3;
        }
        return false;
      }
      case 5:
      case 13:
        if (MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 400;
        s.waits = 0;
        if (s.step == 5) {
          s.wordsClosed = true;
          s.wordsPoints = LevelScore - s.wordsScoreStart;
          s.solvedAfterWords = gRun.solvedEvents;
          s.step = 10;
          return false;
        }
        s.dollClosed = true;
        return true;
      case 12: {  // each part clicked until it shows its asked picture
        auto* doll = dynamic_cast<CDoll*>(MiniWindowGame);
        if (!doll) return !s.dollOpened;
        s.dollOpened = true;
        for (TSpriteStates& part : doll->Objects()) {
          if (part.mutex == 0 || part.currentState == part.need_state) continue;
          if (++s.dollClicks > 20) return true;
          for (int py = 4; py < 768; py += 4)
            for (int px = 4; px < 1024; px += 4)
              if (doll->FindObjectAt(engVector(static_cast<float>(px), static_cast<float>(py))) == &part) {
                Click(px, py, "doll part", 6);
                return false;
              }
          return true;  // no point shows the part
        }
        s.dollDressed = true;
        s.step = 13;
        return false;
      }
      default:
        return true;
    }
  };
  Play("novfs cheats_on", 3000);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.wordsOpened) << "the list opens the word search in the window; " << gRun.log;
  EXPECT_EQ(s.presses.size(), 4u);
  EXPECT_TRUE(s.wordsClosed) << gRun.log;
  EXPECT_EQ(s.solvedAfterWords, 1) << "game event {1, 15}";
  EXPECT_EQ(s.wordsPoints, s.letters * s.charScore);
  EXPECT_GT(s.wordsPoints, 0);
  ASSERT_TRUE(s.dollOpened) << "the list opens the doll in the window; " << gRun.log;
  EXPECT_TRUE(s.dollDressed) << gRun.log;
  EXPECT_TRUE(s.dollClosed) << gRun.log;
  EXPECT_EQ(gRun.solvedEvents, 2) << "game event {1, 15}";
}

// What the screen shows, read after the frame's drawing.
struct Probe {
  bool armed = false;
  int x = 0, y = 0, radius = 0;
  std::vector<uint32_t> pixels;  // the square around (x, y)
};
Probe gProbe;

bool ProbedRender() {
  RenderFunc();
  if (gProbe.armed) {
    gProbe.armed = false;
    gProbe.pixels.clear();
    if (gpu::Device* device = EngineTestAccess::Device(GetEngine()))
      device->ReadBackBuffer(gProbe.x - gProbe.radius, gProbe.y - gProbe.radius, 2 * gProbe.radius + 1,
                             2 * gProbe.radius + 1, &gProbe.pixels);
  }
  return false;
}

int Brightness(uint32_t argb) {
  return static_cast<int>((argb & 0xFF) + ((argb >> 8) & 0xFF) + ((argb >> 16) & 0xFF));
}
bool Reddish(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r > 170 && g < 110 && b < 110;
}

// With the cheats, the testers' list opens the differences (game 11) and
// then the lantern (game 7, asked for as the list's press asks): the
// differences mirror the pointer's crosshair into the left picture, and the
// lantern's darkness covers the room away from the pointer.
TEST_F(MiniWindowGames, TheListsLanternAndDifferencesShowTheirOverlaysOnScreen) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    int roomBrightness = -1, darkBrightness = -1;
    bool lantern = false, differences = false;
    bool mirrorBefore = false, mirrorShown = false;
  } s;
  const auto average = [] {
    int sum = 0;
    for (uint32_t p : gProbe.pixels) sum += Brightness(p);
    return gProbe.pixels.empty() ? -1 : sum / static_cast<int>(gProbe.pixels.size());
  };
  const auto anyRed = [] { return std::any_of(gProbe.pixels.begin(), gProbe.pixels.end(), Reddish); };
  const auto probe = [](int x, int y, int radius) { gProbe = Probe{true, x, y, radius, {}}; };
  gRun.steps = [&]() -> bool {
    switch (s.step) {
      case 0:  // the room's wall, away from the pointer and the counters
        probe(60, 96, 3);
        s.step = 1;
        Wait(1);
        return false;
      case 1:
        s.roomBrightness = average();
        PressF8();
        s.step = 2;
        return false;
      case 2:  // game 11 is the tenth row of the scenes' column (2, 3, 4, 5, ... 11)
        Click(200, MiniGameRowY(9), "list: game 11", 40);
        s.step = 3;
        return false;
      case 3:  // the pointer in the right picture; its mirror at x - 512
        s.differences = dynamic_cast<CFindDistinction*>(CurrentGame) != nullptr;
        if (!s.differences) return ++s.waits > 40;
        test::PushMouseMotion(200, 300);
        s.step = 31;
        Wait(3);
        return false;
      case 31:  // read once the pointer has moved
        probe(188, 300, 12);
        s.step = 4;
        Wait(1);
        return false;
      case 4:
        s.mirrorBefore = anyRed();
        test::PushMouseMotion(700, 300);
        s.step = 41;
        Wait(3);
        return false;
      case 41:
        probe(188, 300, 12);
        s.step = 5;
        Wait(1);
        return false;
      case 5:
        s.mirrorShown = anyRed();
        CurrentGame->requestedSubGame = 7;
        s.waits = 0;
        s.step = 6;
        Wait(40);
        return false;
      case 6:
        s.lantern = dynamic_cast<CFindObjectLantern*>(CurrentGame) != nullptr;
        if (!s.lantern) return ++s.waits > 40;
        test::PushMouseMotion(500, 400);
        s.step = 61;
        Wait(3);
        return false;
      case 61:
        probe(60, 96, 3);
        s.step = 7;
        Wait(1);
        return false;
      case 7:
        s.darkBrightness = average();
        return true;
      default:
        return true;
    }
  };
  gRun.drawNow = [] { return gProbe.armed; };
  Play("novfs cheats_on", 1500, ProbedRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.differences) << gRun.log;
  EXPECT_FALSE(s.mirrorBefore) << "no crosshair while the pointer is outside the right picture";
  EXPECT_TRUE(s.mirrorShown) << "the crosshair mirrored into the left picture";
  ASSERT_TRUE(s.lantern) << gRun.log;
  EXPECT_GT(s.roomBrightness, 150) << "the lit wall";
  EXPECT_LT(s.darkBrightness, 40) << "the lantern's darkness away from the pointer";
}

}  // namespace

namespace {

// The testers' list's mini-games column, in its order: every game an entry
// of the room's list opens in the window.
std::vector<int> ListedMiniGames() {
  std::set<int> numbers;
  if (CurrentLocation.Location.empty()) return {};
  const TSubLocation& sub = CurrentLocation.Location[0];
  for (const TGame& game : sub.Games)
    for (const TSubGameDesc& entry : game.subgames)
      if (entry.mini_window && sub.FindGame(entry.game)) numbers.insert(entry.game);
  return {numbers.begin(), numbers.end()};
}

// The testers' list scrolled so that the game's row shows two rows below
// the top (or higher at the list's start); that row.
int ScrollListTo(int number) {
  const std::vector<int> listed = ListedMiniGames();
  const int index = static_cast<int>(std::find(listed.begin(), listed.end(), number) - listed.begin());
  const int scroll = std::max(0, index - 2);
  for (int i = 0; i < scroll; ++i) PushMouseWheel(-1);
  return index - scroll;
}

// The room object whose click opens the game in the window, or empty.
std::string OpenerOf(int number) {
  for (const TGame& game : CurrentLocation.Location[0].Games)
    for (const TSubGameDesc& entry : game.subgames)
      if (entry.game == number && entry.mini_window && !entry.clk_object.empty()) return entry.clk_object;
  return {};
}

// The objects the current scene has found so far, and its listed objects it
// has not found yet.
int FoundInScene() {
  int found = 0;
  if (CurrentGame)
    for (const auto& [type, count] : CurrentGame->foundCounts) found += count;
  return found;
}
int FindableInScene() {
  int left = 0;
  if (CurrentGame)
    for (const TFindListEntry& entry : CurrentGame->findEntries) left += CurrentGame->foundCounts.count(entry.type) ? 0 : 1;
  return left;
}

// The copy's file of a description path: the demo copy's file whose path
// ends with it, matched without regard to case as the game reads it.
std::string CopiedFile(const std::string& path) {
  namespace fs = std::filesystem;
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  const std::string wanted = lower(path);
  std::error_code error;
  for (fs::recursive_directory_iterator it(fs::current_path(), error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file()) continue;
    const std::string name = lower(it->path().generic_string());
    if (name.size() >= wanted.size() && name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0)
      return it->path().string();
  }
  return {};
}

// Games whose fill their solver cannot always finish within its moves: the
// engine's generator is seeded right before the opening click (the fill
// draws from it, as the window's animations do) with one whose fill its
// solver wins, and anew each frame while the game plays, so that draws whose
// moment the driver's clock does not decide cannot change its cascades. (The
// features board's solver wins most fills; which seeds lose follows the
// room's own draws before the fill: since the room's list deals its order
// from a stream of its own, 3 loses here and 1 wins.)
const std::map<int, int> kSeededFills = {{35, 1}};

// Games opened once more from the list once every row is played, and
// skipped: one of each shared puzzle template (the picture puzzle's, the
// template puzzles') and the board, whose own solved mark the skip cannot
// set.
const std::vector<int> kSkippedAgain = {14, 22, 35};

// The games whose play scores points on the level's counter, the one the
// head-up display shows (the others leave the score as it is).
const std::set<int> kScoring = {2, 12, 20, 21, 35, 37, 70};

// One row per game of the demo's window: opened as a player opens it (its
// room object, the head-up display's button for the room's helper, else the
// testers' list under "cheats_on", G), played to its end by its solver with
// pushed window events (tests/puzzles/solvers/demo_solvers.h), and seen to
// close on the game's own {1, 15} (a close-up scene raises none), with points
// scored, the opening object changed and, for the helper, the room's objects
// found. Meanwhile the field game's link answers from the controller's
// window: the finish is seen while the win shows, and the skip charge is the
// window's. Then the description of a played game is removed from the copy:
// opening it logs one line, opens nothing, and the list still opens the next
// game, which its skip button finishes; and once every row is played, a
// game of each shared puzzle template and the board, opened again, are
// finished by their skip button. The room is left for the menu once
// and continued: what every solved game left is back. Last, sub-location 1's
// picture helper, opened by its button, finds the scene's objects.
TEST_F(MiniWindowGames, EveryDemoGameOfTheWindowIsOpenedThePlayersWayAndPlayedToItsEnd) {
  GetProfileManager().Clear();
  struct Row {
    int number = 0;
    std::string opener;
    std::string wanted, opened;
    bool solver = false;
    bool closed = false;
    int solvedEvents = 0;
    int points = 0;
    int objectBefore = -1, objectAfter = -1;
    bool miniGame = true;  // a mini-game raises {1, 15}; a close-up scene does not
    bool winShown = true;  // its description shows the win a while ("time_win")
    bool helper = false;   // the scene's helper game: its play finds the scene's objects
    int findable = 0;      // the scene's listed objects a find can still take when it opens
    int finds = 0;         // the scene's objects found while it was open
    bool finishedSeen = false;
    bool chargeMatches = true;
    bool broken = false;  // its description removed before the opening
    bool again = false;   // opened and closed once more after the broken one
    bool skipped = false;  // closed by the skip button
    // The game's saved state when the room is left for the menu and once it
    // is continued.
    int stateLeft = -1, stateBack = -1;
    int objectBack = -1;    // the opener's state once continued
    bool textsBack = true;  // saved scene texts of the game once continued
  };
  std::vector<Row> rows;
  std::vector<int> listed;
  struct {
    size_t next = 0;
    int step = 0;
    int waits = 0;
    int row = 0;
    int solvedEvents = 0;
    int scoreStart = 0;
    int foundStart = 0;
    int paletteClicks = 0;
    std::unique_ptr<solve::Solver> solver;
    RoomHand hand;
    std::string brokenPath;
    bool brokenOpened = false;
    int closeTries = 0;
    bool solverLost = false;
    int seed = 0, seedFrame = 0;  // a seeded game's seed while it plays
    int leave = 0;                // the way out to the menu and back, once every row is done
    bool leftForMenu = false;
    bool readBack = false;
  } s;
  // Last, sub-location 1's picture helper: opened by the head-up display's
  // helper button and played piece by piece; every fourth piece finds one of
  // the scene's listed objects, and the last of them, with the picture's
  // last piece, ends the level, which closes the window.
  struct {
    int step = 0;
    int waits = 0;
    bool opened = false, closed = false;
    int pieces = 0;    // in the strip when it opens
    int findable = 0;  // the scene's listed objects not found yet
    int foundStart = 0, finds = 0;
  } attic;
  const auto atticStep = [&]() -> bool {
    CGameController* controller = GetGameController();
    if (!controller) return true;
    switch (attic.step) {
      case 0:  // on to sub-location 1, as the level-end dialog's OK moves on
        controller->SetTargetSubLocation(1);
        controller->MoveToSubLocation();
        gRun.log += "to sub-location 1; ";
        Wait(40);
        attic.step = 1;
        return false;
      case 1: {
        if (CurrentSubLocation != 1 || !CurrentGame || ControllerState != STATE_PLAYING) return ++attic.waits > 400;
        CBaseGui* hud = GetGuiManager().FindControl(2, CGameController::kHudPanel);
        attic.foundStart = FoundInScene();
        attic.findable = FindableInScene();
        if (!ClickControl(hud ? hud->FindChild("ButtonSwitchToHelperGame") : nullptr, "helper button", 30))
          return ++attic.waits > 400;
        attic.waits = 0;
        attic.step = 2;
        return false;
      }
      case 2: {
        auto* helper = dynamic_cast<CHelperPuzzle*>(MiniWindowGame);
        if (!helper) return ++attic.waits > 100;
        attic.opened = true;
        attic.pieces = static_cast<int>(helper->slots.size());
        s.solver = solve::SolverForDemoGame(1, 1);
        attic.step = 3;
        return false;
      }
      default:  // until the window closes (afterFrame sees it: the level's end takes the frames)
        if (s.hand.Step()) return false;
        if (MiniWindowActive && MiniWindowGame && s.solver && s.solver->Next(MiniWindowGame, s.hand)) return false;
        return ++attic.waits > 400;
    }
  };
  const auto sampleLink = [](Row& row) {
    if (MiniWindowLink().IsWindowGameFinished()) row.finishedSeen = true;
    if (CGameController* controller = GetGameController())
      if (MiniWindowLink().GetSkipCharge() != controller->GetSkipFill()) row.chargeMatches = false;
  };
  const auto roomObjectState = [](const std::string& type) {
    CWorldObject* object = type.empty() ? nullptr : RoomObject(type);
    return object ? object->stateIndex : -1;
  };
  gRun.afterFrame = [&]() {
    s.hand.Push();
    if (attic.opened && !attic.closed) {
      attic.finds = FoundInScene() - attic.foundStart;
      attic.closed = !MiniWindowActive;
      if (attic.closed) gRun.done = true;
    }
    if (s.seed) GetEngine()->Random_Seed(s.seed * 100000 + gRun.frames - s.seedFrame);
  };
  const auto seedOpening = [&s](const Row& row) {
    const auto seed = kSeededFills.find(row.number);
    if (seed == kSeededFills.end() || row.broken) return;
    s.seed = seed->second;
    s.seedFrame = gRun.frames;
    GetEngine()->Random_Seed(s.seed);
  };
  gRun.steps = [&]() -> bool {
    if (listed.empty()) {
      listed = ListedMiniGames();
      for (const int number : listed) {
        Row& row = rows.emplace_back();
        row.number = number;
        row.opener = OpenerOf(number);
        row.helper = CurrentGameDesc && CurrentGameDesc->helper_game_number == std::to_string(number);
        row.solver = solve::SolverForDemoGame(number) != nullptr;
      }
      // The broken row: the first game the list opened, its file gone; then
      // the next listed game opens as before.
      for (const Row& row : std::vector<Row>(rows))
        if (row.opener.empty() && row.solver) {
          Row broken = row;
          broken.broken = true;
          broken.solver = false;
          rows.push_back(broken);
          const auto at = std::find(listed.begin(), listed.end(), row.number);
          if (at + 1 != listed.end()) {
            Row after;
            after.number = *(at + 1);
            after.again = true;
            rows.push_back(after);
          }
          break;
        }
      for (const int number : kSkippedAgain) {
        Row again;
        again.number = number;
        again.again = true;
        rows.push_back(again);
      }
      // A seeded game opens first: its fill and play then see the same room
      // whatever games the demo adds before it.
      std::stable_partition(rows.begin(), rows.end(), [](const Row& row) {
        return !row.broken && !row.again && kSeededFills.count(row.number);
      });
    }
    if (s.next >= rows.size()) {
      // The openers' changes, once every window has gone; then the room is
      // left for the menu (Escape, the pause menu's "Main menu"), and Play
      // and Continue bring it back as it was saved.
      if (!s.leftForMenu) {
        if (s.leave == 0)
          for (Row& row : rows) {
            row.objectAfter = roomObjectState(row.opener);
            row.stateLeft = GetGameState(row.number);
          }
        const bool menuAsked = s.leave == 2;
        if (LeaveForMenuStep(&s.leave)) s.leftForMenu = true;
        return !s.leftForMenu && menuAsked && ++s.waits > 200;
      }
      if (!gRun.continueClicked) return true;
      if (!s.readBack) {
        s.readBack = true;
        CProfile* profile = GetProfileManager().GetCurrentProfile();
        const TLocationProgress* entry =
            profile ? profile->progress.FindLocationProgress(CurrentSubLocation) : nullptr;
        for (Row& row : rows) {
          row.objectBack = roomObjectState(row.opener);
          row.stateBack = GetGameState(row.number);
          const auto text = [&row](const std::map<int, std::string>& texts) {
            const auto found = texts.find(row.number);
            return found == texts.end() ? std::string() : found->second;
          };
          row.textsBack = entry && !(text(entry->gameStates) + text(entry->gameStatesB)).empty();
        }
      }
      return atticStep();
    }
    Row& row = rows[s.next];
    switch (s.step) {
      case 0: {
        if (MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 400;
        s.waits = 0;
        // A palette game wants a brush and a paint: the room's palette board
        // makes the palette, the jar gives a brush, then a paint.
        const TGame* record = CurrentLocation.Location[0].FindGame(row.number);
        if (record && record->palette_on && s.paletteClicks < 3) {
          const std::string kit = s.paletteClicks == 0 ? "palette_board" : "paint_jar";
          int x = 0, y = 0;
          if (!ObjectPoint(CurrentGame, kit, &x, &y)) return true;
          Click(x, y, "room: " + kit, 20);
          ++s.paletteClicks;
          return false;
        }
        if (row.broken && record) {
          s.brokenPath = CopiedFile(record->path);
          if (s.brokenPath.empty() || !std::filesystem::remove(s.brokenPath)) {
            gRun.log += "no file " + record->path + " under " + std::filesystem::current_path().string() + "; ";
            s.brokenPath.clear();
            ++s.next;
            return false;
          }
        }
        // The scene's helper opens by its button in the head-up display.
        if (row.helper && !row.again) {
          CBaseGui* hud = GetGuiManager().FindControl(2, CGameController::kHudPanel);
          if (!ClickControl(hud ? hud->FindChild("ButtonSwitchToHelperMatch3") : nullptr, "helper button", 30))
            return true;
          s.step = 3;
          return false;
        }
        int x = 0, y = 0;
        if (!row.opener.empty() && ObjectPoint(CurrentGame, row.opener, &x, &y)) {
          row.objectBefore = roomObjectState(row.opener);
          seedOpening(row);
          Click(x, y, "room: " + row.opener, 30);
          s.step = 3;
          return false;
        }
        PressF8();
        s.step = 1;
        return false;
      }
      case 1:
        s.row = ScrollListTo(row.number);
        Wait(3);
        s.step = 2;
        return false;
      case 2:
        seedOpening(row);
        Click(kListX, MiniGameRowY(s.row), "list: game " + std::to_string(row.number), 30);
        s.step = 3;
        return false;
      case 3: {
        if (row.broken) {
          // Nothing opens; the list closes on the press.
          if (MiniWindowActive) s.brokenOpened = true;
          if (++s.waits < 40) return false;
          s.waits = 0;
          row.closed = !MiniWindowActive;
          ++s.next;
          s.step = 0;
          return false;
        }
        if (!MiniWindowActive || !MiniWindowGame) return ++s.waits > 100;
        s.waits = 0;
        const CBaseGame* opened = MiniWindowGame;
        row.opened = typeid(*opened).name();
        std::unique_ptr<CBaseGame> model =
            GameModeRegistry().Create(CurrentLocation.Location[0].FindGame(row.number)->game_type);
        const CBaseGame* made = model.get();
        row.wanted = made ? typeid(*made).name() : "none";
        row.miniGame = model && model->IsMiniGame();
        row.winShown = CurrentLocation.Location[0].FindGame(row.number)->time_win > 0;
        row.findable = FindableInScene();
        s.foundStart = FoundInScene();
        s.solvedEvents = gRun.solvedEvents;
        s.scoreStart = LevelScore;
        s.solver = row.solver ? solve::SolverForDemoGame(row.number) : nullptr;
        s.solverLost = false;
        s.step = s.solver ? 4 : 6;
        return false;
      }
      case 4:
        sampleLink(row);
        if (!MiniWindowActive && !s.solverLost) {
          s.solverLost = true;
          gRun.log += std::to_string(gRun.frames) + " window gone" +
                      (MiniWindowGame && MiniWindowGame->IsSolved() ? ", solved" : "") + "; ";
        }
        if (s.hand.Step()) return false;
        if (MiniWindowActive && MiniWindowGame && s.solver->Next(MiniWindowGame, s.hand)) return false;
        gRun.log += std::to_string(gRun.frames) + " solver done" +
                    (MiniWindowGame && MiniWindowGame->IsSolved() ? ", solved" : "") + "; ";
        s.step = 5;
        return false;
      case 5:
        sampleLink(row);
        if (MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 400;
        s.waits = 0;
        row.closed = true;
        row.solvedEvents = gRun.solvedEvents - s.solvedEvents;
        row.points = LevelScore - s.scoreStart;
        row.finds = FoundInScene() - s.foundStart;
        s.seed = 0;
        ++s.next;
        s.step = 0;
        return false;
      case 6:  // no solver: the skip line filled at once (F1, "cheats_on"), then its button
        sampleLink(row);
        PushKey(SDL_KEYDOWN, SDLK_F1);
        PushKey(SDL_KEYUP, SDLK_F1);
        Wait(3);
        s.step = 61;
        return false;
      case 61: {
        sampleLink(row);
        // A board's tutorial page over the window: its OK first.
        if (CBaseGui* tutorial = GetGuiManager().FindControl(2, "tutorial_splash");
            tutorial && tutorial->IsVisible() && !ModalDialogList.empty()) {
          Click(512, 456, "tutorial OK", 10);
          s.step = 6;
          return ++s.closeTries > 8;
        }
        CBaseGui* skip = GetGuiManager().FindControl(2, "SkipMiniWindowBtn");
        CBaseGui* close = GetGuiManager().FindControl(2, "CloseMiniWindowBtn");
        static const int kOutside[][2] = {{40, 740}, {1010, 10}, {10, 10}, {1010, 750}};
        if (skip && skip->IsVisible() && skip->IsEnabled()) {
          row.skipped = true;
          Click(static_cast<int>(skip->x) + 20, static_cast<int>(skip->y) + 20, "skip button", 10);
        } else if (close && close->IsVisible() && close->IsEnabled()) {
          Click(static_cast<int>(close->x) + 20, static_cast<int>(close->y) + 20, "close button", 10);
        } else {
          Click(kOutside[s.closeTries % 4][0], kOutside[s.closeTries % 4][1], "outside the window", 10);
        }
        ++s.closeTries;
        s.step = 7;
        return false;
      }
      case 7:
        sampleLink(row);
        if (MiniWindowActive || ControllerState != STATE_PLAYING) {
          if (++s.waits < 100) return false;
          s.waits = 0;
          gRun.log += "window " + std::to_string(MiniWindowActive) + " state " + std::to_string(ControllerState) +
                      (MiniWindowGame && MiniWindowGame->IsSolved() ? " solved" : "") + " modal " +
                      (ModalDialogList.empty() ? std::string("-") : ModalDialogList.back()->GetName()) + "; ";
          s.step = 6;
          return s.closeTries >= 8;
        }
        s.waits = 0;
        s.closeTries = 0;
        row.closed = true;
        row.solvedEvents = gRun.solvedEvents - s.solvedEvents;
        ++s.next;
        s.step = 0;
        return false;
      default:
        return true;
    }
  };
  Play("novfs cheats_on", 30000);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  EXPECT_TRUE(gRun.continueClicked) << "Play asks to go on with the saved game; " << gRun.log;
  ASSERT_FALSE(listed.empty());
  // Every game of the room's window is listed, from the word search on.
  for (const TGame& game : CurrentLocation.Location[0].Games)
    if (game.n >= 12 && game.sub_game) {
      EXPECT_NE(std::find(listed.begin(), listed.end(), game.n), listed.end()) << "game " << game.n << " left out";
    }
  int skips = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("game " + std::to_string(row.number) + (row.broken ? " (its file removed)" : "") +
                 (row.again ? " (again)" : ""));
    EXPECT_TRUE(row.closed);
    EXPECT_TRUE(row.chargeMatches) << "the field game's skip charge is the window's";
    if (row.broken) continue;
    EXPECT_EQ(row.opened, row.wanted);
    EXPECT_NE(row.wanted, "none");
    if (row.again) {
      // The skip solves it: the field game's skip path in play.
      if (row.skipped && row.solvedEvents == 1) ++skips;
      if (std::find(kSkippedAgain.begin(), kSkippedAgain.end(), row.number) != kSkippedAgain.end()) {
        EXPECT_TRUE(row.skipped) << "its skip button";
        EXPECT_EQ(row.solvedEvents, 1) << "the skip solves it and the window closes";
      }
      continue;
    }
    EXPECT_TRUE(row.solver) << "no solver plays it (tests/puzzles/solvers/demo_solvers.h)";
    if (!row.solver) continue;
    // The notepad is never solved: its solver reads it to its last page and
    // closes the window.
    if (row.wanted == typeid(CNotePadGame).name()) {
      EXPECT_EQ(row.solvedEvents, 0);
      continue;
    }
    EXPECT_EQ(row.solvedEvents, row.miniGame ? 1 : 0) << "game event {1, 15} from the game itself, a mini-game's";
    if (kScoring.count(row.number)) {
      EXPECT_GT(row.points, 0) << "the level's score";
    } else {
      EXPECT_GE(row.points, 0) << "the level's score";
    }
    if (row.miniGame && row.winShown) {
      EXPECT_TRUE(row.finishedSeen) << "the finish reaches the field game while the win shows";
    }
    if (!row.opener.empty()) {
      EXPECT_NE(row.objectAfter, row.objectBefore) << "the room's " << row.opener;
    }
    // The scene's helper finds the room's listed objects as it is played.
    if (row.helper) {
      EXPECT_GT(row.findable, 0);
      EXPECT_GT(row.finds, 0) << "the room's objects found by its helper";
    }
  }
  EXPECT_GT(skips, 0) << "the skip line fills and its button solves the window's game with {1, 15}";
  // Left for the menu and continued: what each solved game left comes back.
  // The room object that opened it keeps its change; the game's own record
  // keeps its opened state with its scene texts emptied at the solve, so it
  // would open afresh (a game opened from the list leaves nothing else).
  std::set<int> openedAgain;
  for (const Row& row : rows)
    if (row.again || row.broken) openedAgain.insert(row.number);
  for (const Row& row : rows) {
    const bool notepad = row.wanted == typeid(CNotePadGame).name();
    if (row.broken || row.again || !row.closed || !row.solver || notepad ||
        row.solvedEvents != (row.miniGame ? 1 : 0))
      continue;
    SCOPED_TRACE("game " + std::to_string(row.number) + " continued");
    EXPECT_GE(row.stateLeft, 1) << "opened";
    EXPECT_EQ(row.stateBack, row.stateLeft) << "the game's saved state";
    if (!row.opener.empty()) {
      EXPECT_EQ(row.objectBack, row.objectAfter) << "the room's " << row.opener << " keeps its change";
    }
    if (!openedAgain.count(row.number)) {
      EXPECT_FALSE(row.textsBack) << "a solved game keeps no half-played scene";
    }
  }
  // Sub-location 1's picture helper.
  ASSERT_TRUE(attic.opened) << "the helper button opens the picture helper in the window; " << gRun.log;
  EXPECT_TRUE(attic.closed) << gRun.log;
  EXPECT_GT(attic.findable, 0);
  EXPECT_EQ(attic.findable, attic.pieces / 4) << "four pieces for each listed object: the picture is whole with the last";
  EXPECT_EQ(attic.finds, attic.findable) << "a find for every fourth piece, the last ending the level";
  EXPECT_EQ(FindableInScene(), 0);
  // The broken description: one line in the log, no window.
  EXPECT_FALSE(s.brokenPath.empty());
  EXPECT_FALSE(s.brokenOpened);
  const std::string log = EngineLog();
  size_t lines = 0;
  for (size_t at = log.find("can't be opened, its description"); at != std::string::npos;
       at = log.find("can't be opened, its description", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << "one line for the removed description";
  if (HasFailure()) std::printf("%s\n", gRun.log.c_str());
}

// The flower game (45) from the testers' list, with the palette the room's
// board and jar give: the brush taken up from the palette and dipped in red
// is carried over the window's picture, and its red tip shows there, where
// the window showed no red before: what the player holds at the pointer is
// drawn above the window.
TEST_F(MiniWindowGames, TheBrushCarriedOverTheWindowIsDrawnAboveItsGame) {
  GetProfileManager().Clear();
  // Where the brush goes: its top-left corner over the window's picture
  // (304, 20, 416 wide), its tip (16 x 48 from (8, 80)) around `tip`.
  const engVector corner(330.0f, 60.0f), tip = corner + engVector(16.0f, 104.0f);
  struct {
    int step = 0;
    int waits = 0;
    int row = 0;
    bool opened = false, painted = false;
    bool redBefore = true, redCarried = false;
    engVector grab;
  } s;
  const auto anyRed = [] { return std::any_of(gProbe.pixels.begin(), gProbe.pixels.end(), Reddish); };
  const auto probeTip = [&] { gProbe = Probe{true, static_cast<int>(tip.x), static_cast<int>(tip.y), 6, {}}; };
  gRun.steps = [&]() -> bool {
    int x = 0, y = 0;
    CXPalette* palette = solve::PlayPagePalette();
    switch (s.step) {
      case 0:  // the palette, a brush and a paint from the room
      case 1:
      case 2:
        if (!ObjectPoint(CurrentGame, s.step == 0 ? "palette_board" : "paint_jar", &x, &y)) return true;
        Click(x, y, s.step == 0 ? "palette board" : "paint jar", 20);
        ++s.step;
        return false;
      case 3:  // the flower's row of the list
        PressF8();
        s.row = ScrollListTo(45);
        s.step = 4;
        return false;
      case 4:
        Click(kListX, MiniGameRowY(s.row), "list: game 45", 40);
        s.step = 5;
        return false;
      case 5:  // the window, before the brush is taken
        s.opened = dynamic_cast<CFlower*>(MiniWindowGame) != nullptr;
        if (!s.opened || !palette) return ++s.waits > 100;
        probeTip();
        s.step = 6;
        Wait(1);
        return false;
      case 6: {  // the brush up by its handle
        s.redBefore = anyRed();
        const TPaletteElementXML* brush = palette->FindBrush(1);
        if (!brush) return true;
        s.grab = engVector(16.0f, 40.0f);
        const engVector at = engVector(palette->x, palette->y) + brush->position_big + s.grab;
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "brush", 10);
        s.step = 7;
        return false;
      }
      case 7: {  // dipped in red
        const TPaletteElementXML* red = palette->FindPaint(1);
        if (!red || palette->state != CXPalette::kCleanBrush) return true;
        const engVector at = engVector(palette->x, palette->y) + red->position_big + engVector(32.0f, 32.0f);
        Click(static_cast<int>(at.x), static_cast<int>(at.y), "red paint", 10);
        s.step = 8;
        return false;
      }
      case 8: {  // carried over the window
        s.painted = palette->state == CXPalette::kPaintedBrush;
        if (!s.painted) return true;
        const engVector at = corner + palette->grabOffset;
        test::PushMouseMotion(static_cast<int>(at.x), static_cast<int>(at.y));
        Wait(3);
        s.step = 9;
        return false;
      }
      case 9:
        probeTip();
        s.step = 10;
        Wait(1);
        return false;
      default:
        s.redCarried = anyRed();
        return true;
    }
  };
  gRun.drawNow = [] { return gProbe.armed; };
  Play("novfs cheats_on", 1500, ProbedRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.opened) << "the list opens the flower in the window; " << gRun.log;
  ASSERT_TRUE(s.painted) << gRun.log;
  EXPECT_FALSE(s.redBefore) << "no red on the window where the tip goes";
  EXPECT_TRUE(s.redCarried) << "the brush's red tip over the window";
}

// The key the painting's puzzle gives, carried from the inventory over the
// box's close-up: it shows at the pointer above the window, where the
// close-up showed none of its gold before.
TEST_F(MiniWindowGames, TheItemCarriedFromTheInventoryIsDrawnAboveTheWindow) {
  GetProfileManager().Clear();
  const engVector over(512.0f, 384.0f);  // within the close-up's picture
  struct {
    int step = 0;
    int waits = 0;
    bool opened = false, carried = false;
    bool goldBefore = true, goldCarried = false;
    test::PaintingKey key;
  } s;
  // The key's gold.
  const auto keyGold = [] {
    return std::any_of(gProbe.pixels.begin(), gProbe.pixels.end(), [](uint32_t p) {
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      return r > 190 && g > 150 && g < 200 && b < 100;
    });
  };
  const auto probe = [&] { gProbe = Probe{true, static_cast<int>(over.x), static_cast<int>(over.y), 3, {}}; };
  gRun.steps = [&]() -> bool {
    int x = 0, y = 0;
    switch (s.step) {
      case 0:  // the key into the inventory
        if (!s.key(CurrentGame)) return s.key.failed;
        ++s.step;
        return false;
      case 1:  // the box's close-up
        if (!ObjectPoint(CurrentGame, "box", &x, &y)) return true;
        Click(x, y, "box", 40);
        ++s.step;
        return false;
      case 2:
        s.opened = MiniWindowActive && MiniWindowGame && MiniWindowGame != CurrentGame;
        if (!s.opened || GameFadeAlpha < 255.0f) return ++s.waits > 100;
        test::PushMouseMotion(static_cast<int>(over.x), static_cast<int>(over.y) + 200);
        probe();
        s.step = 3;
        Wait(1);
        return false;
      case 3:  // the key taken up from its cell
        s.goldBefore = keyGold();
        if (!StripItemPoint("key", &x, &y)) return true;
        Click(x, y, "key in the inventory", 4);
        s.step = 4;
        return false;
      case 4:  // and carried over the window
        test::PushMouseMotion(static_cast<int>(over.x), static_cast<int>(over.y));
        Wait(3);
        s.step = 5;
        return false;
      case 5:
        s.carried = MiniWindowActive;
        probe();
        s.step = 6;
        Wait(1);
        return false;
      default:
        s.goldCarried = keyGold();
        return true;
    }
  };
  gRun.drawNow = [] { return gProbe.armed; };
  Play("novfs", 1500, ProbedRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.opened) << "the box opens its close-up; " << gRun.log;
  ASSERT_TRUE(s.carried) << gRun.log;
  EXPECT_FALSE(s.goldBefore) << "none of the key's gold on the window there";
  EXPECT_TRUE(s.goldCarried) << "the key at the pointer over the window";
}

// The notepad (71) from the testers' list: nothing to solve, so the window
// offers no skip but its close button, which shows at the window's corner
// (a light cross on a dark red disc where the room's wall was) and closes
// the window without a solve.
TEST_F(MiniWindowGames, TheNotepadsWindowShowsItsCloseButtonAndIsLeftByIt) {
  GetProfileManager().Clear();
  struct {
    int step = 0;
    int waits = 0;
    int row = 0;
    bool opened = false, skipShown = true, closed = false;
    std::vector<uint32_t> before, shown;
    engVector button;
  } s;
  const auto probe = [&] {
    gProbe = Probe{true, static_cast<int>(s.button.x), static_cast<int>(s.button.y), 14, {}};
  };
  gRun.steps = [&]() -> bool {
    CBaseGui* close = GetGuiManager().FindControl(2, "CloseMiniWindowBtn");
    CBaseGui* skip = GetGuiManager().FindControl(2, "SkipMiniWindowBtn");
    switch (s.step) {
      case 0: {  // the room where the button will be: the window's corner and "button_delta"
        const TGame* room = CurrentLocation.Location[0].FindGame(0);
        for (const TSubGameDesc& entry : room ? room->subgames : std::vector<TSubGameDesc>())
          if (entry.game == 71)
            s.button = entry.sub_game_block.window_pos + entry.sub_game_block.button_delta + engVector(20.0f, 20.0f);
        probe();
        s.step = 1;
        Wait(1);
        return false;
      }
      case 1:
        s.before = gProbe.pixels;
        PressF8();
        s.row = ScrollListTo(71);
        s.step = 2;
        return false;
      case 2:
        Click(kListX, MiniGameRowY(s.row), "list: game 71", 40);
        s.step = 3;
        return false;
      case 3:  // the window grown to full alpha
        s.opened = dynamic_cast<CNotePadGame*>(MiniWindowGame) != nullptr;
        if (!s.opened || GameFadeAlpha < 255.0f) return ++s.waits > 100;
        s.skipShown = skip && skip->IsVisible();
        probe();
        s.step = 4;
        Wait(1);
        return false;
      case 4:
        s.shown = gProbe.pixels;
        if (!close || !close->IsVisible()) return true;
        Click(static_cast<int>(s.button.x), static_cast<int>(s.button.y), "close button", 10);
        s.waits = 0;
        s.step = 5;
        return false;
      default:
        if (MiniWindowActive || ControllerState != STATE_PLAYING) return ++s.waits > 200;
        s.closed = true;
        return true;
    }
  };
  gRun.drawNow = [] { return gProbe.armed; };
  Play("novfs cheats_on", 1500, ProbedRender);
  ASSERT_TRUE(gRun.inRoom) << gRun.log;
  ASSERT_TRUE(s.opened) << "the list opens the notepad in the window; " << gRun.log;
  EXPECT_FALSE(s.skipShown) << "nothing to skip";
  const auto cross = [](const std::vector<uint32_t>& pixels) {
    const auto light = [](uint32_t p) { return Brightness(p) > 600; };
    const auto darkRed = [](uint32_t p) {
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      return r > g + 40 && r > b + 40 && r < 160;
    };
    return std::any_of(pixels.begin(), pixels.end(), light) && std::any_of(pixels.begin(), pixels.end(), darkRed);
  };
  EXPECT_FALSE(cross(s.before)) << "the room's wall";
  EXPECT_TRUE(cross(s.shown)) << "the close button's cross on its disc";
  EXPECT_TRUE(s.closed) << gRun.log;
  EXPECT_EQ(gRun.solvedEvents, 0) << "closed, not solved";
}

}  // namespace
