// The first level's match-three board played from the menu, as a player
// plays it: the real game on a copy of the demo tree (tests/scenes/
// room_driver.h), every input a pushed window event. The difficulty is chosen
// in the menu (Settings, the difficulty button, a box of the offer, the
// custom page's OK for Custom, the offer's and the settings' OK); the room's
// list is found; then the board is read from the screen, each cell's piece
// by the colour its centre shows, and a swap that makes a run of the
// difficulty's length is clicked, "New board" taken when no move is left,
// until "Level complete" shows; the board tells the run it takes above
// itself. A board left mid-play for the menu comes
// back in a new shell with the pieces and points it had, and the continue
// question's picture shows the board with its pieces.
#include "tests/scenes/level_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "match3/match3.h"
#include "profiles/profile.h"
#include "services/game_context.h"
#include "services/plugins.h"
#include "tests/scenes/difficulty_choice.h"
#include "tests/scenes/hall_list.h"
#include "tests/scenes/room_driver.h"
#include "tests/scenes/screen_reads.h"
#include "world/score_counter.h"

namespace level_board_test {

using namespace test;
using test::board::Hue;
using test::board::kPieceHues;
using test::board::BoardKinds;
using test::board::BoardPlay;
using test::board::LevelBoard;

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
    HallSteps room;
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
      if (!HallSteps::Room() && LevelBoard()) return board();
      return room();
    };
    test::gRun.drawNow = [&] { return board.DrawNow(); };
    test::gRun.afterFrame = [&] {
      board.Watch();
      test::gRun.done = test::gRun.done || board.complete;
    };
    Play("novfs", 9000);
    EXPECT_EQ(chosen, difficulty) << test::gRun.log;
    EXPECT_FALSE(room.failed) << "room step " << room.step << "; " << test::gRun.log;
    EXPECT_GE(board.swaps, 1);
    EXPECT_GT(board.readings, 0);
    EXPECT_EQ(board.misread, 0) << "the screen shows the board's pieces; " << board.readings << " readings";
    EXPECT_TRUE(board.complete) << board.swaps << " swaps, " << board.newBoards << " new boards; "
                                << test::gRun.log;
    EXPECT_EQ(board.title, L"The Cellar") << "the card names the game its figures are of";
    EXPECT_EQ(board.score.rfind(L"Room score: ", 0), 0u) << "the points are named the room's";
    std::wstring digits;
    for (wchar_t c : board.score)
      if (c >= L'0' && c <= L'9') digits += c;
    EXPECT_GE(digits.empty() ? 0 : std::stoi(digits), 300);
    // The board's opening card tells how long a run must be on this
    // difficulty.
    static const wchar_t* const kNames[] = {L"Easy", L"Normal", L"Hard", L"Custom"};
    const std::wstring clause = ClauseOf(board.opening, kNames[difficulty]);
    EXPECT_NE(clause.find(std::to_wstring(board.runLength)), std::wstring::npos) << board.opening;
    // The board itself tells the run of the difficulty played, over its top.
    EXPECT_NE(board.caption.find(std::to_wstring(board.runLength)), std::wstring::npos)
        << std::string(board.caption.begin(), board.caption.end());
    EXPECT_GT(board.captionInk, 150) << "the caption's letters stand out on its plate";
  }
}

TEST_F(LevelBoardTest, ABoardLeftMidPlayComesBackInANewShellWithItsPiecesAndPoints) {
  DifficultySteps choose;
  HallSteps room;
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
    room = HallSteps{};
    board = BoardPlay{};
    board.runLength = 4;
    before = Look{};
    test::gRun.beforePlay = [&] { return choose(); };
    test::gRun.steps = [&] {
      if (HallSteps::Room() || !LevelBoard()) return room();
      if (board.swaps == 0 || board.second >= 0) return board(), false;  // one swap
      if (!before.read && !look(before)) return false;
      before.left = LeaveForMenuStep(&before.leave);
      return false;
    };
    test::gRun.drawNow = [&] { return board.DrawNow(); };
    // The menu shows: the game is left, and ends there.
    test::gRun.afterFrame = [&] {
      board.Watch();
      if (board.complete) test::gRun.done = true;
      if (before.left && GetSceneManager().GetCurrentType() == SCENE_MAIN_MENU) test::gRun.done = true;
    };
    Play("novfs", 3000);
    if (!board.complete) break;
  }
  ASSERT_FALSE(board.complete) << "six first swaps finished the level";
  ASSERT_TRUE(before.left) << "room step " << room.step << "; " << test::gRun.log;
  EXPECT_GT(before.points, 0);

  // The game started again: Play, Continue, the Cellar the map's arrow
  // points at (the Hall is done); the board as it was.
  EndForRestart();
  // The question's picture is read off the frame drawn before.
  int thumbPieces = -1;
  bool thumbDrawn = false;
  test::gRun.afterFrame = [&] {
    CXDialog* question = SettledDialog(1, "play_game_confirm_dialog");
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
  const std::string log = EngineLog();
  EXPECT_EQ(log.find("neither an XML text nor a readable file"), std::string::npos) << log;
}

}  // namespace level_board_test
