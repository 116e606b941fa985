// The whole-game table's strategies for the card games, the two locks, the
// jigsaw and the buttons play from what the screen shows: two games that
// look the same get the same first moves whatever their hidden faces, code,
// places or order, and each is still played to its end.
#include "tests/minigames/solvers/mini_game_solvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "minigames/card_pairs.h"
#include "minigames/classic_puzzle.h"
#include "minigames/combination_lock.h"
#include "minigames/memory_game.h"
#include "minigames/press_buttons.h"
#include "profiles/profile.h"
#include "schema/minigame_states.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

class SolverPlay : public minitest::MiniGameTest, public solve::Hand {
 protected:
  using MiniGameTest::Click;

  // The solver plays the game until it has nothing left to push: true when
  // it stopped within that many moves with the game solved. The presses and
  // releases are its own.
  bool Solve(solve::Solver& solver, CBaseGame* game, int maxMoves) {
    played = game;
    presses.clear();
    releases.clear();
    for (int move = 0; move < maxMoves; ++move)
      if (!solver.Next(game, *this)) return game->IsSolved();
    return false;
  }

  // Game n opened once per variant, set up by `vary`, and played by a new
  // Strategy to its end within that many moves and `most` presses: the
  // presses of each play.
  template <class Game, class Strategy>
  std::vector<std::vector<engVector>> PlayEach(int n, size_t variants,
                                               const std::function<void(Game&, size_t)>& vary, int maxMoves,
                                               size_t most) {
    std::vector<std::vector<engVector>> runs;
    for (size_t variant = 0; variant < variants; ++variant) {
      SCOPED_TRACE("variant " + std::to_string(variant));
      Game* game = Open<Game>(Description(n));
      EXPECT_NE(game, nullptr) << Log();
      if (!game) break;
      vary(*game, variant);
      Strategy solver;
      EXPECT_TRUE(Solve(solver, game, maxMoves)) << Log();
      EXPECT_LE(presses.size(), most);
      runs.push_back(presses);
    }
    return runs;
  }

  // Each run of points starts with the same n.
  static void ExpectSameStart(const std::vector<std::vector<engVector>>& runs, size_t n) {
    for (const std::vector<engVector>& run : runs) {
      ASSERT_GE(run.size(), n);
      EXPECT_TRUE(std::equal(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(n), runs[0].begin()))
          << "run " << (&run - runs.data());
    }
  }

  // ---- The hand: each a 20 ms frame; the presses are kept ----
  void Move(const engVector& at) override {
    pointer_ = at;
    Step(at, held_);
  }
  void Press(const engVector& at) override {
    pointer_ = at;
    held_ = true;
    presses.push_back(at);
    Step(at, true);
  }
  void Release(const engVector& at) override {
    pointer_ = at;
    held_ = false;
    releases.push_back(at);
    Step(at, false);
  }
  void Frames(int count) override { Idle(count); }
  void Wheel(int notches) override { MiniGameTest::Wheel(pointer_, notches); }

  std::vector<engVector> presses, releases;

 private:
  engVector pointer_;
  bool held_ = false;
};

// The memory's boards share the sun at the first cell: until the second
// card is turned they look the same, and the solver turns the same two.
TEST_F(SolverPlay, TheMemoryIsPlayedFromTheFacesTurnedUp) {
  if (!eng) GTEST_SKIP();
  const std::vector<std::vector<TMemoryCellSave>> boards = {
      {{"mem_sun", 0}, {"mem_moon", 1}, {"mem_star", 2}, {"mem_star", 3}, {"mem_moon", 4}, {"mem_sun", 5}},
      {{"mem_sun", 0}, {"mem_sun", 1}, {"mem_moon", 2}, {"mem_star", 3}, {"mem_moon", 4}, {"mem_star", 5}},
  };
  // Each card is turned once to be seen and once to be paired at most.
  const auto runs = PlayEach<CMemoryGame, solve::MemorySolver>(
      20, boards.size(),
      [&](CMemoryGame& game, size_t board) {
        ASSERT_TRUE(game.LoadState(WriteMiniGameState(boards[board]).c_str())) << Log();
        Frame(20, [&] { gWorldObjectRegistry.RenderGameObjects(&game, nullptr); });
      },
      100, 12);
  ExpectSameStart(runs, 2);
}

// The demo's cards, and the same table with the faces of two face-down
// cards exchanged (their pair ids with them).
TEST_F(SolverPlay, TheCardsArePlayedFromTheFacesTurnedUp) {
  if (!eng) GTEST_SKIP();
  const auto runs = PlayEach<CGameCard, solve::CardsSolver>(
      25, 2,
      [](CGameCard& game, size_t exchanged) {
        if (!exchanged) return;
        TSpriteStates& a = game.Objects()[1];
        TSpriteStates& b = game.Objects()[5];
        ASSERT_NE(a.mutex, b.mutex);
        std::swap(a.mutex, b.mutex);
        std::swap(a.statesImages, b.statesImages);
      },
      3000, 12);
  ExpectSameStart(runs, 2);
}

// The demo's fading lock with other codes: it shows nothing until it opens,
// so every code is tried in one run of presses, the same whatever the code.
TEST_F(SolverPlay, TheFadingLocksCodeIsFoundByTrying) {
  if (!eng) GTEST_SKIP();
  const std::vector<std::string> codes = {"312", "2", "44", "1342"};
  const auto runs = PlayEach<CGameCombinationLock, solve::FadingLockSolver>(
      29, codes.size(), [&](CGameCombinationLock& game, size_t code) { game.desc.words = codes[code]; },
      20000, 400);
  // The shorter run of presses is the start of the longer.
  size_t shortest = runs.empty() ? 0 : runs[0].size();
  for (const std::vector<engVector>& run : runs) shortest = std::min(shortest, run.size());
  ExpectSameStart(runs, shortest);
}

// The demo's sinking lock with other codes: a code starting with the button
// that starts down, one that presses the flashing button twice, one whose
// number repeats on a sunk button. Each is found by trying, from the same
// first press.
TEST_F(SolverPlay, TheSinkingLocksCodeIsFoundByTrying) {
  if (!eng) GTEST_SKIP();
  const std::vector<std::vector<int>> codes = {{2, 4, 1}, {3, 1}, {4, 4, 2}, {1, 1, 3}};
  const auto runs = PlayEach<CGameCombinationLock_2, solve::SinkingLockSolver>(
      30, codes.size(), [&](CGameCombinationLock_2& game, size_t code) { game.code = codes[code]; }, 3000,
      40);
  ExpectSameStart(runs, 1);
}

// The jigsaw cut in twenty-five, with the pieces of the first two cells
// whose boxes are alike loose and one of them first (those before it
// placed); then the two get each other's homes, which the board does not
// show. The piece is first put on the same cell either way, and both
// jigsaws are put together.
TEST_F(SolverPlay, TheJigsawsPiecesAreTriedOnTheCellsOfTheirSize) {
  if (!eng) GTEST_SKIP();
  profile->options.difficulty = 3;
  // The game's own window size: the pointer reaches every scattered piece.
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 1024);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 768);
  std::vector<std::vector<engVector>> runs;
  for (const bool exchanged : {false, true}) {
    SCOPED_TRACE(exchanged ? "exchanged" : "as cut");
    eng->Random_Seed(7);
    auto* game = Open<CClassicPuzzle>(Description(21));
    ASSERT_NE(game, nullptr) << Log();
    MiniWindowGame = game;
    // The first cell (in the board's order) whose box another cell shares:
    // its piece is made the first loose one.
    auto home = game->pieces.end(), twin = game->pieces.end();
    for (auto a = game->pieces.begin(); a != game->pieces.end() && twin == game->pieces.end(); ++a)
      for (auto b = std::next(a); b != game->pieces.end() && twin == game->pieces.end(); ++b)
        if (b->second->width == a->second->width && b->second->height == a->second->height) {
          home = a;
          twin = b;
        }
    ASSERT_NE(twin, game->pieces.end());
    if (std::less<CEngSprite*>()(twin->second.get(), home->second.get())) std::swap(home, twin);
    for (auto it = game->pieces.begin(); it != game->pieces.end(); ++it)
      if (it != twin && std::less<CEngSprite*>()(it->second.get(), home->second.get())) {
        game->loose.erase(it->second.get());
        game->placed[it->first] = it->second.get();
      }
    ASSERT_EQ(game->loose.begin()->first, home->second.get());
    if (exchanged) std::swap(home->second, twin->second);
    solve::JigsawSolver solver;
    EXPECT_TRUE(Solve(solver, game, 400)) << Log();
    runs.push_back(releases);  // where each drag put its piece
    MiniWindowGame = nullptr;
  }
  ExpectSameStart(runs, 1);
}

// The buttons' order is the one shown: an order changed behind the screen
// once it was shown gets the shown presses first and, after the wrong
// attempt has shown the new one, that one.
TEST_F(SolverPlay, TheButtonsArePressedInTheOrderShown) {
  if (!eng) GTEST_SKIP();
  std::vector<std::vector<engVector>> runs;
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed once shown" : "as shown");
    auto* game = Open<CPressButtonsGame>(Description(15));
    ASSERT_NE(game, nullptr) << Log();
    played = game;
    presses.clear();
    solve::ButtonsSolver solver;
    bool solved = false;
    for (int move = 0; move < 3000; ++move) {
      if (changed && game->play_state == 1 && game->expected == std::vector<int>{2, 0, 3, 1})
        game->expected = {1, 3, 0, 2};
      if (!solver.Next(game, *this)) {
        solved = game->IsSolved();
        break;
      }
    }
    EXPECT_TRUE(solved);
    EXPECT_EQ(presses.size(), changed ? 8u : 4u);
    runs.push_back(presses);
  }
  ExpectSameStart(runs, 4);
}

}  // namespace
