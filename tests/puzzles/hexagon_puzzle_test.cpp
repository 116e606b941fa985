// The hexagon capture game: the rings of boards offset by rows and by
// columns and the cells read from their strings, a copy against a jump and
// the captures of the first ring with their trails and movie, the end by the
// last empty cell, a tie and the two dialogs, a player who cannot move, no
// side able to move, a reselected piece and a cell out of reach, the
// computer's choice and its wait, saves taken in flight and in the wait, and
// the demo played by its solver, a lost game first.
#include "puzzles/hexagon_puzzle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gui/xdialog.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/particle_effects.h"
#include "platform/particles/magic.h"
#include "schema/minigame_states.h"
#include "schema/play_desc.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/hexagon_solver.h"

namespace {

constexpr int P = CHexagonPuzzle::kPlayer, C = CHexagonPuzzle::kComputer, X = 3;

// Seven cells in rows offset by half a cell: 0 and 1 above, 2, 3 (the
// middle) and 4, then 5 and 6.
const engVector kFlower[7] = {{-32, -56}, {32, -56}, {-64, 0}, {0, 0}, {64, 0}, {-32, 56}, {32, 56}};

std::vector<std::string> Cells(const std::vector<int>& owners, const engVector* at) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < owners.size(); ++i)
    cells.push_back("id=" + std::to_string(owners[i]) + "|x=" + std::to_string(static_cast<int>(at[i].x)) +
                    "|y=" + std::to_string(static_cast<int>(at[i].y)));
  return cells;
}
std::vector<std::string> Flower(const std::vector<int>& owners) { return Cells(owners, kFlower); }
// A row of cells 64 apart.
std::vector<std::string> Line(const std::vector<int>& owners) {
  std::vector<engVector> at;
  for (size_t i = 0; i < owners.size(); ++i) at.emplace_back(64.0f * static_cast<float>(i), 0.0f);
  return Cells(owners, at.data());
}

// A board of those cells with the demo's looks, movies and trail, and the
// sounds "b1" to "b5".
std::string BoardText(const std::vector<std::string>& cells) {
  std::string text =
      "<TWordsDesc><Puzzle><field_data><position><x>300</x><y>300</y></position></field_data></Puzzle>"
      "<Sprites_Desc_States size=\"4\">"
      "<Sprite><States><action>spt_hex_player_1</action><action>spt_hex_player_1</action>"
      "<action>spt_hex_player_2</action><action>spt_hex_player_3</action></States><mutex>1</mutex></Sprite>"
      "<Sprite><States><action>spt_hex_computer_1</action><action>spt_hex_computer_1</action>"
      "<action>spt_hex_computer_1</action><action>spt_hex_computer_3</action></States><mutex>2</mutex></Sprite>"
      "<Sprite><States><action>spt_hex_far</action></States><mutex>10</mutex></Sprite>"
      "<Sprite><States><action>spt_hex_near</action></States><mutex>11</mutex></Sprite>"
      "</Sprites_Desc_States><gun_anim>hex_player_capture</gun_anim><trap_anim>hex_computer_capture</trap_anim>"
      "<accept_particle>dialog_sparkle</accept_particle><width_segment>64</width_segment>"
      "<height_segment>56</height_segment><random_objects size=\"" +
      std::to_string(cells.size()) + "\">";
  for (const std::string& cell : cells) text += "<action>" + cell + "</action>";
  text += "</random_objects>";
  for (int i = 1; i <= 5; ++i)
    text += "<back_translate_" + std::to_string(i) + ">b" + std::to_string(i) + "</back_translate_" +
            std::to_string(i) + ">";
  return text + "</TWordsDesc>";
}

class Hexagon : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    if (!eng) return;
    gMovieManager.Load();
    gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml");
  }
  CHexagonPuzzle* Board(const std::vector<std::string>& cells) {
    return FromText<CHexagonPuzzle>(76, BoardText(cells));
  }
  void ClickCell(CHexagonPuzzle* game, int i) { HoverAndClick(game->CellPoint(i)); }
  static std::vector<int> Owners(const CHexagonPuzzle* game) {
    std::vector<int> owners;
    for (const HexCell& cell : game->cells) owners.push_back(cell.owner);
    return owners;
  }
  static std::vector<int> Looks(const CHexagonPuzzle* game) {
    std::vector<int> looks;
    for (const HexCell& cell : game->cells) looks.push_back(cell.look);
    return looks;
  }
  bool Until(CHexagonPuzzle* game, int phase, int frames = 200) {
    return StepUntil([&] { return game->phase == phase; }, frames);
  }
  static bool Shown(const CXDialog* dialog) { return dialog && dialog->IsVisible(); }
};

using Ring = std::set<int>;

TEST_F(Hexagon, TheRingsComeFromTheProbesOfRowAndColumnOffsetBoardsAndMissingValuesReadZero) {
  if (!eng) GTEST_SKIP();
  CHexagonPuzzle* flower = Board(Flower({P, 0, 0, 0, 0, 0, C}));
  ASSERT_NE(flower, nullptr) << Log();
  ASSERT_EQ(flower->cells.size(), 7u);
  const Ring nearRings[7] = {{1, 2, 3}, {0, 3, 4}, {0, 3, 5}, {0, 1, 2, 4, 5, 6}, {1, 3, 6}, {2, 3, 6}, {3, 4, 5}};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(flower->cells[i].nearSet, nearRings[i]) << i;
  EXPECT_EQ(flower->cells[0].farSet, (Ring{4, 5, 6}));
  EXPECT_TRUE(flower->cells[3].farSet.empty()) << "every cell is in its first ring";
  EXPECT_EQ(flower->phase, HEX_PHASE_PLAYER);
  EXPECT_EQ(flower->side_to_move, P);

  // Columns offset by half a cell: the last six probes.
  const engVector columns[7] = {{0, -56}, {0, 0}, {0, 56}, {64, -28}, {64, 28}, {-64, -28}, {-64, 28}};
  CHexagonPuzzle* upright = Board(Cells({0, 0, 0, 0, 0, 0, 0}, columns));
  ASSERT_NE(upright, nullptr) << Log();
  EXPECT_EQ(upright->cells[1].nearSet, (Ring{0, 2, 3, 4, 5, 6}));
  EXPECT_EQ(upright->cells[3].nearSet, (Ring{0, 1, 4}));
  EXPECT_EQ(upright->cells[3].farSet, (Ring{2, 5, 6}));

  CHexagonPuzzle* read = Board({"x=64", " id = 2 | x = -32 | y = 56 ", "id=7|x=0|y=0", "colour=1"});
  ASSERT_NE(read, nullptr) << Log();
  EXPECT_EQ(Owners(read), (std::vector<int>{0, 2, 7, 0}));
  EXPECT_EQ(read->cells[0].x, 64.0f);
  EXPECT_EQ(read->cells[0].y, 0.0f);
  EXPECT_EQ(read->cells[1].y, 56.0f);
  EXPECT_EQ(read->CountPieces(P) + read->CountPieces(C), 1) << "a blocked cell counts for no side";
}

TEST_F(Hexagon, ACopyKeepsItsSourceAJumpEmptiesItAndOnlyTheArrivalsFirstRingIsTaken) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* what;
    std::vector<int> owners;
    int source, target;
    std::vector<int> after;
    engVector trailTo;  // toward the one piece taken
  };
  const Case cases[] = {
      {"copy", {P, 0, 0, 0, C, C, 0}, 0, 1, {P, P, 0, 0, P, C, 0}, kFlower[4]},
      {"jump", {P, C, 0, 0, 0, C, 0}, 0, 4, {0, P, 0, 0, P, C, 0}, kFlower[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sounds.played.clear();
    CHexagonPuzzle* game = Board(Flower(c.owners));
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_NE(game->player_movie, nullptr) << "the demo's movie list";
    ClickCell(game, c.source);
    ClickCell(game, c.target);
    EXPECT_EQ(game->mover, P);
    ASSERT_TRUE(Until(game, HEX_PHASE_EFFECTS, 20));
    EXPECT_EQ(Owners(game), c.after);
    EXPECT_EQ((std::vector<int>{Played("b1"), Played("b2"), Played("b3")}), (std::vector<int>{1, 1, 1}));
    // One trail from the arrival toward the piece taken, its angle measured
    // with y up.
    ASSERT_EQ(game->flights.size(), 1u);
    const engVector arrival = kFlower[c.target];
    const float degrees = std::fmod(
        360.0f - std::atan2(c.trailTo.y - arrival.y, c.trailTo.x - arrival.x) * 57.295776f, 360.0f);
    EXPECT_NEAR(Magic_GetEmitterDirection(game->flights[0].emitter), degrees, 0.01f);
    EXPECT_EQ(game->flights[0].from, game->CellPoint(c.target));
    EXPECT_FALSE(game->player_movie->finished) << "restarted for the capture";
    // The movie holds the effects until it has played.
    int frames = 0;
    while (game->phase == HEX_PHASE_EFFECTS && frames < 100) {
      ++frames;
      Idle(1);
    }
    EXPECT_GE(frames, 10);
    EXPECT_TRUE(game->flights.empty());
    EXPECT_EQ(game->side_to_move, C);
    EXPECT_TRUE(game->captured_positions.empty());
  }
}

TEST_F(Hexagon, TheLastEmptyCellEndsTheGameATieLosesAndTheDialogsSolveOrLayTheBoardOutAgain) {
  if (!eng) GTEST_SKIP();
  CHexagonPuzzle* game = Board(Flower({P, P, P, C, 0, C, C}));
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_NE(game->win_dialog, nullptr);
  ASSERT_NE(game->lose_dialog, nullptr);
  ClickCell(game, 1);
  ClickCell(game, 4);
  ASSERT_TRUE(Until(game, HEX_PHASE_OVER, 100));
  EXPECT_EQ(Owners(game), (std::vector<int>{P, P, P, P, P, C, P})) << "the computer still has a piece";
  EXPECT_TRUE(Shown(game->win_dialog));
  EXPECT_FALSE(Shown(game->lose_dialog));
  EXPECT_EQ(Played("b5"), 1);
  Idle(3);
  EXPECT_EQ(game->phase, HEX_PHASE_OVER) << "the game waits for the dialog";
  game->win_dialog->Close(1);
  EXPECT_TRUE(game->IsSolved());

  // Six cells around a stone, three each: the end test gives the lose dialog.
  CHexagonPuzzle* tie = Board(Flower({P, P, P, X, C, C, C}));
  ASSERT_NE(tie, nullptr) << Log();
  tie->phase = HEX_PHASE_EFFECTS;
  tie->side_to_move = C;
  Idle(1);
  EXPECT_EQ(tie->phase, HEX_PHASE_OVER);
  EXPECT_TRUE(Shown(tie->lose_dialog));
  EXPECT_EQ(Played("b4"), 1);
  tie->cells[0].owner = C;
  tie->lose_dialog->Close(1);
  EXPECT_EQ(Owners(tie), (std::vector<int>{P, P, P, X, C, C, C})) << "laid out again";
  EXPECT_EQ(tie->phase, HEX_PHASE_PLAYER);
  EXPECT_FALSE(tie->IsSolved());
}

TEST_F(Hexagon, APlayerWhoCannotMoveLetsTheComputerMoveAgainAndNoSideAbleToMoveEndsIt) {
  if (!eng) GTEST_SKIP();
  // The player's piece is walled in; the computer copies twice.
  CHexagonPuzzle* walled = Board(Line({P, C, C, C, 0, 0}));
  ASSERT_NE(walled, nullptr) << Log();
  ASSERT_TRUE(Until(walled, HEX_PHASE_OVER, 200));
  EXPECT_EQ(Owners(walled), (std::vector<int>{P, C, C, C, C, C}));
  EXPECT_EQ(Played("b2"), 2) << "two moves, both the computer's";
  EXPECT_TRUE(Shown(walled->lose_dialog));

  // An empty cell no piece reaches: the board as it stands decides.
  CHexagonPuzzle* stuck = Board(Line({P, P, C, X, X, 0}));
  ASSERT_NE(stuck, nullptr) << Log();
  Idle(2);
  EXPECT_EQ(stuck->phase, HEX_PHASE_OVER);
  EXPECT_TRUE(Shown(stuck->win_dialog)) << "two pieces against one";
  EXPECT_EQ(Played("b2"), 2);
}

TEST_F(Hexagon, APieceClickedAgainIsLetGoAndACellOutOfReachKeepsTheChoice) {
  if (!eng) GTEST_SKIP();
  CHexagonPuzzle* game = Board(Line({P, 0, 0, 0, C}));
  ASSERT_NE(game, nullptr) << Log();
  ClickCell(game, 0);
  EXPECT_EQ(game->selected, 0);
  EXPECT_EQ(Looks(game), (std::vector<int>{HEX_LOOK_SELECTED, HEX_LOOK_NEAR, HEX_LOOK_FAR, 1, 1}));
  ClickCell(game, 3);
  EXPECT_EQ(game->selected, 0) << "out of reach";
  EXPECT_EQ(game->phase, HEX_PHASE_PLAYER);
  EXPECT_EQ(Played("b2"), 0);
  ClickCell(game, 4);
  EXPECT_EQ(game->selected, 0) << "a computer's piece does nothing";
  ClickCell(game, 0);
  EXPECT_EQ(game->selected, -1);
  EXPECT_EQ(Looks(game), (std::vector<int>{HEX_LOOK_OVER, 1, 1, 1, 1})) << "let go, under the pointer";
  EXPECT_EQ(Played("b1"), 2);
}

TEST_F(Hexagon, TheComputerTakesACopyOverAJumpOfEqualCaptureDrawsAmongEqualsAndWaitsHalfASecond) {
  if (!eng) GTEST_SKIP();
  // From 0: the copy to 1 takes the player's piece (2 points), the jump to 6
  // takes it too (1 point); the middle is a stone.
  CHexagonPuzzle* game = Board(Flower({C, 0, 0, X, P, 0, 0}));
  ASSERT_NE(game, nullptr) << Log();
  game->phase = HEX_PHASE_PLAN;
  game->side_to_move = C;
  Idle(1);
  ASSERT_EQ(game->phase, HEX_PHASE_DELAY);
  EXPECT_EQ(game->planned.source, 0);
  EXPECT_EQ(game->planned.target, 1);
  EXPECT_EQ(game->planned.score, 2);
  EXPECT_EQ(game->cells[0].look, HEX_LOOK_SELECTED);
  Idle(24);
  EXPECT_EQ(game->phase, HEX_PHASE_DELAY) << "0.48 s";
  Idle(2);
  EXPECT_EQ(game->phase, HEX_PHASE_FLIGHT);
  EXPECT_EQ(game->cells[0].look, 1);

  // Without the player's piece the two copies score alike.
  std::set<int> targets;
  for (int seed = 1; seed <= 20; ++seed) {
    CHexagonPuzzle* equal = Board(Flower({C, 0, 0, X, 0, 0, 0}));
    ASSERT_NE(equal, nullptr);
    eng->Random_Seed(seed);
    equal->phase = HEX_PHASE_PLAN;
    equal->side_to_move = C;
    equal->Update(0.02f);
    targets.insert(equal->planned.target);
  }
  EXPECT_EQ(targets, (std::set<int>{1, 2}));
}

TEST_F(Hexagon, ASaveInFlightResumesArrivedAndOneInTheWaitResumesPlanning) {
  if (!eng) GTEST_SKIP();
  const std::vector<std::string> board = Flower({P, 0, 0, 0, C, C, 0});
  CHexagonPuzzle* game = Board(board);
  ASSERT_NE(game, nullptr) << Log();
  ClickCell(game, 0);
  Step(game->CellPoint(1), false);
  Step(game->CellPoint(1), true);
  ASSERT_EQ(game->phase, HEX_PHASE_FLIGHT);
  const std::string inFlight = game->SaveState();
  TCirclesDesc record;
  ASSERT_TRUE(ReadMiniGameState(inFlight, &record));
  EXPECT_EQ(record.Circle_Light1, "1");
  EXPECT_EQ(record.max_random_limit_wait, 2.0f);
  EXPECT_EQ(record.min_random_limit_play, 0.0f);
  EXPECT_EQ(record.max_random_limit_play, 1.0f);

  CHexagonPuzzle* resumed = Board(board);
  ASSERT_TRUE(resumed->LoadState(inFlight.c_str()));
  EXPECT_EQ(resumed->phase, HEX_PHASE_CAPTURE);
  EXPECT_EQ(Owners(resumed), (std::vector<int>{P, P, 0, 0, C, C, 0}));
  resumed->Update(0.02f);
  EXPECT_EQ(Owners(resumed), (std::vector<int>{P, P, 0, 0, P, C, 0})) << "the move's captures";

  played = game;  // the frames drive the first game again
  Step(game->CellPoint(1), false);
  ASSERT_TRUE(Until(game, HEX_PHASE_DELAY, 100));
  const std::string waiting = game->SaveState();
  CHexagonPuzzle* planning = Board(board);
  ASSERT_TRUE(planning->LoadState(waiting.c_str()));
  EXPECT_EQ(planning->phase, HEX_PHASE_PLAN);
  EXPECT_EQ(planning->side_to_move, C);
  EXPECT_EQ(Owners(planning), Owners(game));

  // A turn no save holds, and cells off the board.
  record = TCirclesDesc();
  record.Circle_Light1 = "2";
  record.max_random_limit_wait = 1.0f;  // a flight without a target
  record.min_random_limit_wait = 2.0f;
  record.min_random_limit_play = record.max_random_limit_play = -1.0f;
  record.Circles1_pos = {{99.0f, 2.0f}, {-1.0f, 2.0f}, {2.0f, 2.0f}};
  CHexagonPuzzle* odd = Board(board);
  ASSERT_TRUE(odd->LoadState(WriteMiniGameState(record).c_str()));
  EXPECT_EQ(odd->phase, HEX_PHASE_PLAYER);
  EXPECT_EQ(odd->side_to_move, P);
  EXPECT_EQ(Owners(odd), (std::vector<int>{P, 0, C, 0, C, C, 0}));
  EXPECT_NE(Log().find("cannot resume"), std::string::npos);
  EXPECT_FALSE(odd->LoadState("<Serialize><int_array size=\"0\"/></Serialize>")) << "another record";
}

TEST_F(Hexagon, TheSolverPlaysAgainAfterALossAndTheWinDialogsOkEndsIt) {
  if (!eng) GTEST_SKIP();
  pageInput = true;
  CHexagonPuzzle* game = OpenDemo<CHexagonPuzzle>(41);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->cells.size(), 19u);
  const std::vector<int> start = Owners(game);
  // Every free cell the computer's but one beside a lone player's piece.
  for (HexCell& cell : game->cells)
    if (cell.owner != X) cell.owner = C;
  game->cells[0].owner = P;
  game->cells[1].owner = 0;
  solve::HexagonSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_EQ(Played("WrongCombineInvObjs"), 1) << "lost once";
  EXPECT_EQ(Played("give_artefact"), 1);
  EXPECT_NE(Owners(game), start);
}

}  // namespace
