// The tilting maze: the turn's rate at 60 and 30 updates a second, the drag
// over the 0/2pi direction, the turn undone by a wall at the ball, the fall
// that passes no wall at 10 updates a second, the floor line or the 700
// below, the reset, the hovered buttons, the restore that keeps the
// description's positions, the descriptions it cannot play, and the demo's
// maze (game 58) played by its buttons.
#include "puzzles/maze.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/maze_solver.h"

namespace {

// Objects stand relative to this field position, so a pointer position is kMazeOrigin plus the
// object's own. The board's middle (200, 150) is pointed at as (300, 200).
const engVector kMazeOrigin(100.0f, 50.0f);
const engVector kBoard(200.0f, 150.0f);  // the board's middle, which it turns about
const engVector kPlus(40.0f, 300.0f), kMinus(100.0f, 300.0f), kResetButton(160.0f, 300.0f);

// With the defaults nothing stops the ball, because the open walls are empty. Each test changes
// just the fields its case needs.
struct MazeDesc {
  std::string walls = "t_walls_open";
  engVector ball = kBoard;  // where the ball starts
  float floor = 0.0f;       // "divide_min_lim"
  bool board = true, withBall = true, points = true;
};

// The order of the sprites matters: the board comes first, then the ball, then the buttons, and
// the restore test relies on the board being object 0. Mutex 0 is the board and 1 the ball.
std::string MazeText(const MazeDesc& d) {
  std::string text = "<TWordsDesc><Puzzle><field_data>" + puzzletest::VectorXml("position", kMazeOrigin) +
                     "</field_data></Puzzle><Sprites_Desc_States>";
  if (d.board)
    text += "<Sprite><States><action>t_board</action></States><mutex>0</mutex><mask2_spt>" + d.walls +
            "</mask2_spt>" + puzzletest::VectorXml("position", kBoard) +
            "<user_sound1>maze_turn</user_sound1></Sprite>";
  if (d.withBall)
    text += "<Sprite><States><action>t_ball</action></States><mutex>1</mutex>" +
            puzzletest::VectorXml("position", d.ball) + "</Sprite>";
  // These mutexes make the sprites plus_button, minus_button and the reset. Their y of 300 keeps
  // them below the board, which ends at 250, so a press on one cannot grip the board.
  const std::pair<int, engVector> buttons[] = {{3, kPlus}, {5, kMinus}, {6, kResetButton}};
  for (const auto& [mutex, at] : buttons)
    text +=
        "<Sprite><States><action>t_button</action><action>t_button</action><action>t_button_over</action>"
        "</States><mutex>" +
        std::to_string(mutex) + "</mutex>" + puzzletest::VectorXml("position", at) + "</Sprite>";
  text += "</Sprites_Desc_States>";
  // The points element is left out altogether when not wanted, which is the case the game reports
  // as having no entry.
  if (d.points) text += "<points>" + puzzletest::VectorXml("eng_vector", engVector(1, 1)) + "</points>";
  return text + "<divide_min_lim>" + std::to_string(d.floor) + "</divide_min_lim></TWordsDesc>";
}

class Maze : public puzzletest::PuzzleTest {
 protected:
  CMaze* OpenMaze(const MazeDesc& d = MazeDesc()) {
    const engVector middle(100, 100);
    AddPicture(
        "t_board", 200, 200, [](int, int) { return 0xFF806040u; }, middle);
    AddPicture(
        "t_walls_open", 200, 200, [](int, int) { return 0u; }, middle);
    // A floor under the ball 50 right of the middle, and a wall above it
    // to the right that a clockwise turn brings down onto the ball.
    AddPicture(
        "t_walls_corner", 200, 200,
        [](int x, int y) { return (y >= 100 && y <= 112) || (x >= 148 && y <= 89) ? 0xFF999999u : 0u; },
        middle);
    // A floor two texels thick, 60 below the middle.
    AddPicture(
        "t_walls_thin", 200, 200, [](int, int y) { return y == 160 || y == 161 ? 0xFF999999u : 0u; }, middle);
    // The pivot (5, 9) lies on the bottom row of the ten, so the ball's position is its lowest row
    // and the picture reaches nine rows above it.
    AddPicture(
        "t_ball", 10, 10, [](int, int) { return 0xFFE0E0E0u; }, engVector(5, 9));
    AddPicture(
        "t_button", 30, 30, [](int, int) { return 0xFF3050A0u; }, engVector(15, 15));
    AddPicture(
        "t_button_over", 30, 30, [](int, int) { return 0xFF80A0F0u; }, engVector(15, 15));
    return FromText<CMaze>(34, MazeText(d));
  }
  // Holds the button down for one 20 ms frame and keeps it held.
  void Hold(const engVector& at) {
    // The pointer goes over the button before the press. The press's own frame already turns the
    // board once, so tests that measure a turn read the starting angle after Hold.
    Move(kMazeOrigin + at);
    Press(kMazeOrigin + at);
  }
  // Screen y grows downwards, so a growing angle runs clockwise. The radius of 60 stays inside the
  // board, which reaches 100 from its middle.
  engVector OnBoard(float angle, float radius = 60.0f) {
    return kMazeOrigin + kBoard + engVector(radius * std::cos(angle), radius * std::sin(angle));
  }
};

TEST_F(Maze, AHeldButtonTurnsTheBoardAtOnePointEightRadiansASecondAtAnyFrameRate) {
  if (!eng) GTEST_SKIP();
  CMaze* game = OpenMaze();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_TRUE(game->active) << Log();
  Hold(kPlus);
  EXPECT_FALSE(game->plus_button->visible) << "the held button is hidden";
  // Read after the press, so that only the 60 timed updates count: 60 x 1/60 s at 1.8 radians a
  // second gives 1.8.
  float start = game->board->angle;
  for (int i = 0; i < 60; ++i) Tick(1.0f / 60);
  EXPECT_NEAR(game->board->angle - start, 1.8f, 1e-4f) << "60 updates a second";
  // The sound starts on each turned update. The count is a lower bound because the frame of the
  // press adds to it.
  EXPECT_GE(Played("maze_turn"), 60);
  Release(kMazeOrigin + kPlus);
  EXPECT_TRUE(game->plus_button->visible);

  Hold(kMinus);
  start = game->board->angle;
  for (int i = 0; i < 30; ++i) Tick(1.0f / 30);
  EXPECT_NEAR(game->board->angle - start, -1.8f, 1e-4f) << "30 updates a second";
  Release(kMazeOrigin + kMinus);
}

TEST_F(Maze, ADragAroundTheBoardTurnsItTheShortWayAcrossTheZeroDirection) {
  if (!eng) GTEST_SKIP();
  CMaze* game = OpenMaze();
  ASSERT_NE(game, nullptr) << Log();
  // kTurnStep is the turn in a sixtieth of a second, so a 20 ms frame makes 60 x 0.02 = 1.2 of
  // them. The drag sets only the direction: 0.2 and 0.4 radians of pointer travel both turn the
  // board by this one step.
  const float step = CMaze::kTurnStep * 60.0f * 0.02f;  // one 20 ms frame
  const struct {
    float from, to, turned;
  } kCases[] = {
      {-0.1f, 0.1f, step},   // from just below 2pi to just above 0: forwards
      {0.1f, -0.1f, -step},  // and back
      {0.5f, 0.7f, step},
      {2.6f, 2.2f, -step},
  };
  // The first case runs from 6.18 to 0.1 when directions are counted from 0 to 2pi. The plain
  // difference is -6.08 and would turn the board back, while the short way is +0.2. The angle
  // carries over between cases, so each measures its change from the press.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    Move(OnBoard(c.from));
    Press(OnBoard(c.from));
    ASSERT_EQ(game->held, game->board);
    const float before = game->board->angle;
    Move(OnBoard(c.to));
    EXPECT_NEAR(game->board->angle - before, c.turned, 1e-5f);
    Release(OnBoard(c.to));
  }
}

TEST_F(Maze, ATurnThatBringsAWallIntoTheBallIsUndoneSilently) {
  if (!eng) GTEST_SKIP();
  MazeDesc d;
  // The ball's foot is on the floor's first row, 100, and its top on row 91; the wall ends at row
  // 89. One frame turns by 1.8 x 0.02 = 0.036 radians, which lowers the wall by about 1.8 texels
  // at 50 from the middle, enough to reach the ball.
  d.walls = "t_walls_corner";
  d.ball = kBoard + engVector(50, 0);
  CMaze* game = OpenMaze(d);
  ASSERT_NE(game, nullptr) << Log();
  Idle(2);
  ASSERT_EQ(game->ball->position, d.ball) << "the ball stands on the floor";
  Hold(kPlus);
  Idle(3);
  // Exactly zero, because a refused turn must leave no remainder, even after several frames of
  // trying. The sound belongs to a turn that is kept, so none has played.
  EXPECT_EQ(game->board->angle, 0.0f) << "clockwise the wall meets the ball";
  EXPECT_EQ(Played("maze_turn"), 0);
  Release(kMazeOrigin + kPlus);
  Hold(kMinus);
  EXPECT_LT(game->board->angle, 0.0f) << "the other way is free";
  EXPECT_EQ(Played("maze_turn"), 1);
  Release(kMazeOrigin + kMinus);
}

TEST_F(Maze, TheBallFallsThroughNoWallEvenAtTenUpdatesASecond) {
  if (!eng) GTEST_SKIP();
  // The ball drops 111 to its rest, and in 40 updates of 1/60 s that takes a mean speed above 160
  // a second. An update of 0.1 s then covers 16 or more, far beyond the floor's two rows, so the
  // fall has to look at the rows in between.
  for (const float dt : {1.0f / 60, 0.1f}) {
    SCOPED_TRACE(dt);
    MazeDesc d;
    d.walls = "t_walls_thin";
    d.ball = kBoard + engVector(0, -50);
    CMaze* game = OpenMaze(d);
    ASSERT_NE(game, nullptr) << Log();
    for (int i = 0; i < 40; ++i) Tick(dt);
    // Row 160 is 60 below the middle, so the ball rests one row further down, at the same place
    // for both rates.
    EXPECT_EQ(game->ball->position.y, kBoard.y + 61.0f) << "on the two-texel floor";
  }
}

TEST_F(Maze, SolvedOnTheFloorLineOrWithoutOneOnlyBelowSevenHundred) {
  if (!eng) GTEST_SKIP();
  // With a floor line the ball stops exactly on it and reaching it counts. Without one, a rest of
  // 1.0e9 sets no bound, and the ball must be strictly past 700.
  const struct {
    float floor, rest, solvedFrom;
  } kCases[] = {{400.0f, 400.0f, 400.0f}, {0.0f, 1.0e9f, 700.0f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.floor);
    MazeDesc d;
    d.floor = c.floor;
    CMaze* game = OpenMaze(d);
    ASSERT_NE(game, nullptr) << Log();
    for (int i = 0; i < 250; ++i) {
      Tick(1.0f / 60);
      const float y = game->ball->position.y;
      EXPECT_LE(y, c.rest);
      // Checked after each update, so the solved state has to change in the same update that
      // carries the ball over the limit.
      EXPECT_EQ(game->IsSolved(), c.floor > 0.0f ? y >= c.solvedFrom : y > c.solvedFrom) << y;
    }
    // The loop alone would also pass if the ball never got that far.
    EXPECT_TRUE(game->IsSolved());
  }
}

TEST_F(Maze, TheResetStraightensTheBoardAndPutsTheBallBack) {
  if (!eng) GTEST_SKIP();
  MazeDesc d;
  d.floor = 400.0f;
  CMaze* game = OpenMaze(d);
  ASSERT_NE(game, nullptr) << Log();
  Hold(kPlus);
  Idle(10);
  Release(kMazeOrigin + kPlus);
  // Both must have moved first, or the reset would have nothing to undo.
  ASSERT_GT(game->board->angle, 0.0f);
  ASSERT_GT(game->ball->position.y, kBoard.y);
  Hold(kResetButton);
  EXPECT_EQ(game->board->angle, 0.0f);
  // An exact match: the ball must not have begun to fall again within the frame of the press.
  EXPECT_EQ(game->ball->position, kBoard) << "back where it started";
}

TEST_F(Maze, APointedButtonShowsItsLookUnderThePointerAndItsPlainLookAfter) {
  if (!eng) GTEST_SKIP();
  CMaze* game = OpenMaze();
  ASSERT_NE(game, nullptr) << Log();
  Move(kMazeOrigin + kPlus);
  // The looks are indexed in the order of the actions: 2 is t_button_over, and 1 is the second
  // t_button, which a button returns to once the pointer has left.
  EXPECT_EQ(game->plus_button->spriteIndex, 2);
  EXPECT_EQ(game->hovered_button, game->plus_button);
  Move(kMazeOrigin + kMinus);
  EXPECT_EQ(game->plus_button->spriteIndex, 1);
  EXPECT_EQ(game->minus_button->spriteIndex, 2);
}

TEST_F(Maze, ARestoreReadsTheSaveButKeepsTheDescriptionsPositions) {
  if (!eng) GTEST_SKIP();
  CMaze* game = OpenMaze();
  ASSERT_NE(game, nullptr) << Log();
  const std::string saved = game->SaveState();
  TSerializeEngVectorArray record;
  ASSERT_TRUE(ReadMiniGameState(saved.c_str(), &record));
  ASSERT_EQ(record.eng_vec_array.size(), game->Objects().size());
  EXPECT_EQ(record.eng_vec_array[0], kBoard);
  // No object stands at (7, 7), so a position taken from the save would show up at once. The load
  // still succeeds, since the record itself is well formed.
  record.eng_vec_array.assign(game->Objects().size(), engVector(7, 7));
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(record).c_str()));
  for (size_t i = 0; i < game->Objects().size(); ++i) {
    EXPECT_NE(game->Objects()[i].position, engVector(7, 7)) << i;
    EXPECT_EQ(game->Extra(i).destinationPosition, game->Objects()[i].position) << i;
  }
  EXPECT_FALSE(game->LoadState("<serialize/>"));
  EXPECT_FALSE(game->LoadState(nullptr));
}

TEST_F(Maze, WithoutABoardABallOrPointsItStaysStillAndSaysWhy) {
  if (!eng) GTEST_SKIP();
  MazeDesc noBoard, noBall, noPoints;
  noBoard.board = false;
  noBall.withBall = false;
  noPoints.points = false;
  const struct {
    MazeDesc d;
    const char* logged;
  } kCases[] = {{noBoard, "no board"}, {noBall, "no ball"}, {noPoints, "no entry in points"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.logged);
    // Searching from here keeps a message logged by an earlier case from passing this one.
    const size_t logBefore = Log().size();
    CMaze* game = OpenMaze(c.d);
    ASSERT_NE(game, nullptr) << Log();
    EXPECT_FALSE(game->active);
    EXPECT_NE(Log().find(c.logged, logBefore), std::string::npos) << Log().substr(logBefore);
    Hold(kPlus);
    Idle(3);
    Release(kMazeOrigin + kPlus);
    // A description without the sprite leaves this pointer null, and the case without a ball does
    // the same to the one below.
    if (game->board) {
      EXPECT_EQ(game->board->angle, 0.0f);
    }
    if (game->ball) {
      EXPECT_EQ(game->ball->position, kBoard) << "no fall";
    }
  }
}

TEST_F(Maze, TheSolverHoldsTheButtonsUntilTheDemoBallDropsIntoTheTray) {
  if (!eng) GTEST_SKIP();
  CMaze* game = OpenDemo<CMaze>(58);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_TRUE(game->active) << Log();
  // The last check compares the ball with this line, which means something only if the demo sets
  // one.
  ASSERT_GT(game->desc.divide_min_lim, 0.0f);
  solve::MazeSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_EQ(game->ball->position.y, game->desc.divide_min_lim);
}

}  // namespace
