// The first level's match-three board played from the menu, as a player
// plays it: the real game on a copy of the demo tree (tests/scenes/
// room_driver.h), every input a pushed window event. The difficulty is chosen
// in the menu (Settings, the difficulty button, a box of the offer, the
// custom page's OK for Custom, the offer's and the settings' OK); the room's
// list is found; then the board is read from the screen, each cell's piece
// by the colour its centre shows, and a swap that makes a run of the
// difficulty's length is clicked, "New board" taken when no move is left,
// until "Level complete" shows. A board left mid-play for the menu comes
// back in a new shell with the pieces and points it had, and the continue
// question's picture shows the board with its pieces.
#include "tests/scenes/level_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gui/text.h"
#include "match3/match3.h"
#include "profiles/profile.h"
#include "services/game_context.h"
#include "services/plugins.h"
#include "tests/scenes/difficulty_choice.h"
#include "tests/scenes/room_driver.h"
#include "world/find_object.h"
#include "world/score_counter.h"

namespace level_board_test {

using namespace test;
using test::board::BoardKinds;
using test::board::FindRunSwap;
using test::board::Resting;

// The demo's pieces by their colour on the screen, in the order of the
// board's random_objects: red, green, blue, yellow (hue in degrees).
constexpr std::array<float, 4> kPieceHues = {0.0f, 125.0f, 222.0f, 48.0f};

// The hue (0..360) of a pixel, -1 when it is too grey or dark to tell.
float Hue(uint32_t argb) {
  const float r = static_cast<float>((argb >> 16) & 0xFF), g = static_cast<float>((argb >> 8) & 0xFF),
              b = static_cast<float>(argb & 0xFF);
  const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi < 60.0f || hi - lo < 0.35f * hi) return -1.0f;
  float h = 0.0f;
  if (hi == r)
    h = 60.0f * (g - b) / (hi - lo);
  else if (hi == g)
    h = 120.0f + 60.0f * (b - r) / (hi - lo);
  else
    h = 240.0f + 60.0f * (r - g) / (hi - lo);
  return h < 0.0f ? h + 360.0f : h;
}

// The piece a cell shows: the colour most of the saturated pixels around its
// centre are nearest to; -1 when none shows.
int ShownKind(const CMatch3& game, int cell) {
  engVector centre;
  if (!game.board.GetCellCentre(cell, &centre)) return -1;
  std::array<int, 4> votes = {};
  for (int dy = -12; dy <= 12; dy += 4)
    for (int dx = -12; dx <= 12; dx += 4) {
      const float h = Hue(EngineTestAccess::BackBufferPixel(GetEngine(), static_cast<int>(centre.x) + dx,
                                                            static_cast<int>(centre.y) + dy));
      if (h < 0.0f) continue;
      size_t best = 0;
      float bestDistance = 360.0f;
      for (size_t k = 0; k < kPieceHues.size(); ++k) {
        const float d = std::abs(h - kPieceHues[k]);
        const float distance = std::min(d, 360.0f - d);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = k;
        }
      }
      ++votes[best];
    }
  const auto most = std::max_element(votes.begin(), votes.end());
  return *most >= 6 ? static_cast<int>(most - votes.begin()) : -1;
}

// The pixels of a rectangle (every second one each way) that show the red,
// green or blue of a piece.
int PiecePixelsIn(int x, int y, int w, int h) {
  int count = 0;
  for (int py = y; py < y + h; py += 2)
    for (int px = x; px < x + w; px += 2) {
      const float hue = Hue(EngineTestAccess::BackBufferPixel(GetEngine(), px, py));
      if (hue < 0.0f) continue;
      for (const float piece : {kPieceHues[0], kPieceHues[1], kPieceHues[2]}) {
        const float d = std::abs(hue - piece);
        if (std::min(d, 360.0f - d) < 15.0f) {
          ++count;
          break;
        }
      }
    }
  return count;
}

std::vector<int> ShownKinds(const CMatch3& game) {
  std::vector<int> kinds;
  for (int cell = 0; cell < game.board.CellCount(); ++cell) kinds.push_back(ShownKind(game, cell));
  return kinds;
}

CMatch3* LevelBoard() {
  return CurrentSubLocation == 0 && CurrentGameNumber == 1 ? dynamic_cast<CMatch3*>(CurrentGame) : nullptr;
}

// A dialog of a page that shows and has finished opening.
CXDialog* Open(int page, const char* name) {
  auto* dialog = dynamic_cast<CXDialog*>(GetGuiManager().FindControl(page, name));
  return dialog && IsShown(dialog) && dialog->GetDialogState() == XDIALOG_IDLE ? dialog : nullptr;
}

std::wstring TextOf(CBaseGui* control) {
  auto* text = dynamic_cast<CText*>(control);
  return text ? text->GetTextW() : std::wstring();
}

// The room's list found by the player: the apple the tutorial asks for (the
// driver clicks it), the cup, the key into the inventory, the bell, the key
// onto the chest. One call a free frame; true once the room is done.
struct RoomSteps {
  int step = 0, waits = 0;
  bool failed = false;
  static CFindObject* Room() {
    return CurrentSubLocation == 0 && CurrentGameNumber == 0 ? dynamic_cast<CFindObject*>(CurrentGame)
                                                             : nullptr;
  }
  bool ClickObject(const std::string& type, int wait) {
    int x = 0, y = 0;
    CFindObject* room = Room();
    if (!room || !ObjectPoint(room, type, &x, &y)) return false;
    Click(x, y, type, wait);
    return true;
  }
  // Waits for the room to have found the type; false (failed) after a while.
  bool Found(const char* type) {
    CFindObject* room = Room();
    if (room && room->foundCounts[type] > 0) return true;
    failed = ++waits > 600;
    return false;
  }
  bool operator()() {
    if (failed) return true;
    switch (step) {
      case 0:
        if (!Found("apple")) return failed;
        step = ClickObject("cup", 40) ? 1 : 99;
        return false;
      case 1:
        if (!Found("cup")) return failed;
        step = ClickObject("key", 60) ? 2 : 99;
        return false;
      case 2: {
        CFindObject* room = Room();
        int x = 0, y = 0;
        if (!room || !room->flights.empty() || !StripItemPoint("key", &x, &y))
          return (failed = ++waits > 600);
        step = ClickObject("bell", 40) ? 3 : 99;
        return false;
      }
      case 3: {
        int x = 0, y = 0;
        if (!Found("bell") || !StripItemPoint("key", &x, &y)) return failed;
        Click(x, y, "key from its cell", 10);
        step = 4;
        return false;
      }
      case 4:
        step = ClickObject("chest", 40) ? 5 : 99;
        return false;
      case 5:
        return !Room();
      default:
        failed = true;
        return true;
    }
  }
};

// The board played by what the screen shows. One call a free frame.
struct BoardPlay {
  int runLength = 3;
  int swaps = 0, newBoards = 0, readings = 0, misread = 0;
  int second = -1;      // the swap's second cell, clicked next
  int drawnFrame = -1;  // the last frame drawn while the board rested
  bool complete = false;
  std::wstring title;
  std::wstring score;
  std::wstring opening;  // the board's title card, its text
  // The frame is drawn when the next frame's steps may read it.
  bool DrawNow() {
    CMatch3* game = LevelBoard();
    if (!game || !Resting(*game) || second >= 0 || test::gRun.clickFrame != -1 ||
        test::gRun.frames + 1 < test::gRun.waitUntil)
      return false;
    drawnFrame = test::gRun.frames;
    return true;
  }
  // Reads the board, or false while the screen shows no resting board.
  bool Read(const CMatch3& game, std::vector<int>* kinds) {
    if (!Resting(game) || drawnFrame != test::gRun.frames - 1) return false;
    *kinds = ShownKinds(game);
    ++readings;
    if (*kinds != BoardKinds(game)) ++misread;
    return true;
  }
  // After each frame, as the level's dialogs hold play: "No moves left" is
  // answered with "New board"; "Level complete" ends the run.
  void Watch() {
    if (CXDialog* card = Open(CGameController::kPlayPage, "title_game_dialog"); card && LevelBoard())
      opening = TextOf(card->FindChild("text"));
    if (test::gRun.clickFrame != -1 || test::gRun.frames < test::gRun.waitUntil) return;
    if (CXDialog* end = Open(CGameController::kPlayPage, "exit_splash")) {
      complete = true;
      title = TextOf(end->FindChild("title"));
      score = TextOf(GetGuiManager().FindControl(CGameController::kPlayPage, "text_scores"));
      test::gRun.done = true;
      return;
    }
    if (CXDialog* stuck = Open(CGameController::kPlayPage, "restart_splash"))
      if (ClickControl(stuck->FindChild("button_ok"), "New board", 40)) ++newBoards;
  }
  // The swaps, one call a free frame.
  bool operator()() {
    CMatch3* game = LevelBoard();
    if (!game || ControllerState != STATE_PLAYING) return false;
    engVector centre;
    if (second >= 0) {
      game->board.GetCellCentre(second, &centre);
      Click(static_cast<int>(centre.x), static_cast<int>(centre.y), "swap's second piece", 30);
      second = -1;
      return false;
    }
    std::vector<int> kinds;
    int a = -1, b = -1;
    if (!Read(*game, &kinds) || !FindRunSwap(kinds, game->board.width, runLength, &a, &b)) return false;
    game->board.GetCellCentre(a, &centre);
    Click(static_cast<int>(centre.x), static_cast<int>(centre.y), "swap's first piece", 4);
    second = b;
    ++swaps;
    return false;
  }
};

// The part of the board's opening text that speaks of a difficulty (between
// commas, a colon or the end), with the run it asks for there.
std::wstring ClauseOf(const std::wstring& text, const std::wstring& difficulty) {
  const size_t at = text.find(difficulty);
  if (at == std::wstring::npos) return {};
  const size_t before = text.find_last_of(L":,", at);
  const size_t begin = before == std::wstring::npos ? 0 : before + 1;
  const size_t end = text.find_first_of(L",.", at);
  return text.substr(begin, end == std::wstring::npos ? end : end - begin);
}

class LevelBoardTest : public RoomDriverTest {};

TEST_F(LevelBoardTest, ThePlayerChoosesEachDifficultyAndPlaysTheBoardToLevelComplete) {
  for (int difficulty = 0; difficulty < 4; ++difficulty) {
    SCOPED_TRACE(testing::Message() << "difficulty " << difficulty);
    // A first start each time: no player, nor game, from the run before.
    if (difficulty > 0) EndForRestart();
    std::filesystem::remove_all(work + "share");
    GetProfileManager().Clear();
    DifficultySteps choose;
    choose.difficulty = difficulty;
    RoomSteps room;
    BoardPlay board;
    board.runLength = 3 + difficulty;
    int chosen = -1;
    test::gRun.beforePlay = [&] {
      if (!choose()) return false;
      if (const CProfile* profile = GetProfileManager().GetCurrentProfile())
        chosen = static_cast<int>(profile->options.difficulty);
      return true;
    };
    test::gRun.steps = [&] {
      if (!RoomSteps::Room() && LevelBoard()) return board();
      return room();
    };
    test::gRun.drawNow = [&] { return board.DrawNow(); };
    test::gRun.afterFrame = [&] { board.Watch(); };
    Play("novfs", 9000);
    EXPECT_EQ(chosen, difficulty) << test::gRun.log;
    EXPECT_FALSE(room.failed) << "room step " << room.step << "; " << test::gRun.log;
    EXPECT_GE(board.swaps, 1);
    EXPECT_GT(board.readings, 0);
    EXPECT_EQ(board.misread, 0) << "the screen shows the board's pieces; " << board.readings << " readings";
    EXPECT_TRUE(board.complete) << board.swaps << " swaps, " << board.newBoards << " new boards; "
                                << test::gRun.log;
    EXPECT_EQ(board.title, L"Level complete");
    EXPECT_GE(std::stoi(board.score.empty() ? std::wstring(L"0") : board.score), 300);
    // The board's opening card tells how long a run must be on this
    // difficulty.
    static const wchar_t* const kNames[] = {L"Easy", L"Normal", L"Hard", L"Custom"};
    const std::wstring clause = ClauseOf(board.opening, kNames[difficulty]);
    EXPECT_NE(clause.find(std::to_wstring(board.runLength)), std::wstring::npos) << board.opening;
  }
}

TEST_F(LevelBoardTest, ABoardLeftMidPlayComesBackInANewShellWithItsPiecesAndPoints) {
  DifficultySteps choose;
  RoomSteps room;
  BoardPlay board;
  struct Look {
    int leave = 0;
    bool left = false, read = false;
    std::vector<int> shown, kinds;
    std::wstring scoreText;
    int points = -1;
  } before, after;
  // What the screen shows of the resting board, and the points.
  const auto look = [&](Look& at) {
    CMatch3* game = LevelBoard();
    if (!game || !board.Read(*game, &at.shown)) return false;
    at.kinds = BoardKinds(*game);
    at.scoreText = TextOf(GetGuiManager().FindControl(CGameController::kPlayPage, "text_scores"));
    at.points = gScoreCounter.Points();
    return at.read = true;
  };
  // On Normal a run of four scores 200 of the level's 300: one swap leaves
  // it unfinished unless the pieces that come in, drawn at random, make
  // another run. Then the game is started anew, up to six times (three
  // left a first swap's cascade finishing every one now and then).
  for (int attempt = 0; attempt < 6; ++attempt) {
    if (attempt > 0) EndForRestart();
    std::filesystem::remove_all(work + "share");
    GetProfileManager().Clear();
    choose = DifficultySteps{};
    choose.difficulty = 1;
    room = RoomSteps{};
    board = BoardPlay{};
    board.runLength = 4;
    before = Look{};
    test::gRun.beforePlay = [&] { return choose(); };
    test::gRun.steps = [&] {
      if (RoomSteps::Room() || !LevelBoard()) return room();
      if (board.swaps == 0 || board.second >= 0) return board(), false;  // one swap
      if (!before.read && !look(before)) return false;
      before.left = LeaveForMenuStep(&before.leave);
      return false;
    };
    test::gRun.drawNow = [&] { return board.DrawNow(); };
    // The menu shows: the game is left, and ends there.
    test::gRun.afterFrame = [&] {
      board.Watch();
      if (before.left && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) test::gRun.done = true;
    };
    Play("novfs", 3000);
    if (!board.complete) break;
  }
  ASSERT_FALSE(board.complete) << "six first swaps finished the level";
  ASSERT_TRUE(before.left) << "room step " << room.step << "; " << test::gRun.log;
  EXPECT_GT(before.points, 0);

  // The game started again: Play, Continue, the Hall; the board as it was.
  EndForRestart();
  // The question's picture is read off the frame drawn before.
  int thumbPieces = -1;
  bool thumbDrawn = false;
  test::gRun.afterFrame = [&] {
    CXDialog* question = Open(1, "play_game_confirm_dialog");
    CBaseGui* image = question ? question->FindChild("screen_image") : nullptr;
    if (thumbPieces >= 0 || test::gRun.continueClicked || !image) return;
    if (thumbDrawn) {
      const engVector at = image->GetScreenPosition(true);
      thumbPieces = PiecePixelsIn(static_cast<int>(at.x), static_cast<int>(at.y), image->size.width,
                                  image->size.height);
    }
    thumbDrawn = true;
  };
  test::gRun.steps = [&] { return LevelBoard() && look(after); };
  test::gRun.drawNow = [&] { return board.DrawNow() || (thumbDrawn && thumbPieces < 0); };
  Play("novfs", 3000);
  EXPECT_GT(thumbPieces, 150) << "the continue question's picture shows the board's pieces";
  ASSERT_TRUE(after.read) << test::gRun.log;
  EXPECT_TRUE(test::gRun.continueClicked);
  EXPECT_EQ(after.shown, before.shown) << "the screen shows the pieces left";
  EXPECT_EQ(after.kinds, before.kinds);
  EXPECT_EQ(after.scoreText, before.scoreText);
  EXPECT_EQ(after.points, before.points);
  const std::string log = ReadWholeFile(work + "demo/engine.log");
  EXPECT_EQ(log.find("neither an XML text nor a readable file"), std::string::npos) << log;
}

}  // namespace level_board_test
