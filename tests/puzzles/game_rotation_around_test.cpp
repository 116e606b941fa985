// The rotation-around puzzle: which pieces a turning point turns (three,
// exactly 60 away, one level with it), the direction, the glide's speed by
// "step", the solve on the frame after the homing turn, the wait after the
// load, and the demo's game (53) played to its end.
#include "puzzles/game_rotation_around.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/puzzle_saves.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/around_solver.h"

namespace {

using Game = CGameRotationAround;

// One piece as Make writes it into the description: `at` becomes its position and `home` its
// need_position. Square leaves `home` empty, since a piece of mutex 10 needs none.
struct Piece {
  int mutex;
  engVector at;
  engVector home;
};

// Make builds a description in memory and loads it, Turn clicks the turning point, and Settle
// waits for the glide to finish. The turning point is object 0, so piece n of a test's list is
// object n + 1.
class Around : public puzzletest::PuzzleTest {
 protected:
  // A turning point at (200, 200), then the pieces.
  Game* Make(const std::vector<Piece>& pieces, bool clockwise = true, float step = 300.0f) {
    std::string text = "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States>";
    const auto sprite = [&](const char* picture, int mutex, engVector at, engVector home) {
      text += std::string("<Sprite><States><action>") + picture + "</action></States><mutex>" +
              std::to_string(mutex) + "</mutex><position><x>" + std::to_string(at.x) + "</x><y>" +
              std::to_string(at.y) + "</y></position><need_position><x>" + std::to_string(home.x) + "</x><y>" +
              std::to_string(home.y) + "</y></need_position></Sprite>";
    };
    // Written before the pieces, because Turn clicks object 0 and the tests count the pieces from
    // 1.
    sprite("spt_around_knob", 5, engVector(200, 200), engVector());
    for (const Piece& p : pieces) sprite("spt_around_plain", p.mutex, p.at, p.home);
    text += std::string("</Sprites_Desc_States><type_no_demo>") + (clockwise ? "1" : "0") +
            "</type_no_demo><step>" + std::to_string(step) + "</step></TWordsDesc>";
    Game* game = FromText<Game>(63, text);
    // A frame of Idle is 20 ms, so 36 of them make 720 ms, just over the 700 ms in which clicks do
    // nothing.
    if (game) Idle(36);  // past the wait after the load
    return game;
  }
  void Turn(Game* game) { HoverAndClick(solve::ObjectPoint(*game, game->Objects()[0])); }
  void Settle(Game* game) {
    // Returns at once if no glide began, so it also suits the cases that must not turn. The 200
    // bounds the wait.
    StepUntil([&] { return game->state != Game::kGliding; }, 200);
  }
  // Corners 40 off the turning point on both axes, so about 56.6 away and inside the reach of 60.
  // They are listed clockwise from the top left, and the direction test's index arithmetic depends
  // on that order.
  static std::vector<Piece> Square(int mutex = 10) {
    return {{mutex, {160, 160}, {}}, {mutex, {240, 160}, {}}, {mutex, {240, 240}, {}}, {mutex, {160, 240}, {}}};
  }
};

TEST_F(Around, OnlyFourPiecesWithinReachOneInEachQuadrantTurn) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    bool turns;
  };
  std::vector<Case> cases = {{"four, one in each quadrant", Square(), true}};
  Case three{"three", Square(), false};
  three.pieces.pop_back();
  cases.push_back(three);
  Case sixty{"one exactly 60 away", Square(), false};
  // Offsets of -36 and +48 keep the piece in the bottom left quadrant at a distance of 60, so the
  // reach alone can refuse it: the limit itself is outside.
  sixty.pieces[3].at = engVector(200 - 60 * 0.6f, 200 + 60 * 0.8f);
  cases.push_back(sixty);
  Case level{"one level in x", Square(), false};
  // Only 40 away, but with no x offset it belongs to neither the left nor the right side.
  level.pieces[3].at = engVector(200, 240);
  cases.push_back(level);
  Case two{"two in one quadrant", Square(), false};
  // About 42 away, so four pieces are in reach, yet two share the bottom right and the bottom left
  // is empty.
  two.pieces[3].at = engVector(230, 230);
  cases.push_back(two);
  Case fifth{"a fifth far away", Square(), true};
  // About 283 away: a piece out of reach neither turns nor stops the other four.
  fifth.pieces.push_back({10, {400, 400}, {}});
  cases.push_back(fifth);
  Case scenery{"scenery in the fourth place", Square(), false};
  scenery.pieces[3].mutex = 9;
  cases.push_back(scenery);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game* game = Make(c.pieces);
    ASSERT_NE(game, nullptr) << Log();
    const std::string before = SaveObjectPositions(*game);
    Turn(game);
    // Checked before Settle, while a glide that began is still under way.
    EXPECT_EQ(game->state, c.turns ? Game::kGliding : Game::kIdle);
    Settle(game);
    EXPECT_EQ(SaveObjectPositions(*game) != before, c.turns);
  }
}

TEST_F(Around, EachPieceGoesToTheNextQuadrantsPlaceInTheDescriptionsDirection) {
  if (!eng) GTEST_SKIP();
  const std::vector<Piece> square = Square();
  for (const bool clockwise : {true, false}) {
    SCOPED_TRACE(clockwise);
    Game* game = Make(square, clockwise);
    ASSERT_NE(game, nullptr) << Log();
    Turn(game);
    Settle(game);
    // Pieces 1-4: top left, top right, bottom right, bottom left.
    for (size_t q = 0; q < 4; ++q) {
      // Adding 3 steps back by one without taking an unsigned index below zero: 0 goes to 3, and 3
      // goes to 2.
      const size_t to = clockwise ? (q + 1) % 4 : (q + 3) % 4;
      EXPECT_EQ(game->Objects()[q + 1].position, square[to].at) << q;
    }
  }
}

TEST_F(Around, ThePiecesGlideAt333TimesAHundredthOfStep) {
  if (!eng) GTEST_SKIP();
  // A step of 0 counts as a factor of 1, giving 333 a second; 300 gives a factor of 3, so 999.
  for (const float step : {0.0f, 300.0f}) {
    SCOPED_TRACE(step);
    Game* game = Make(Square(), true, step);
    ASSERT_NE(game, nullptr) << Log();
    Turn(game);
    ASSERT_EQ(game->state, Game::kGliding);
    const engVector before = game->Objects()[1].position;
    Tick(1.0f / 60);  // a frame of 17 ms
    const float speed = step == 0.0f ? 333.0f : 999.0f;
    // 333 * 0.017 is 5.66 and 999 * 0.017 is 16.98, both far short of the 80 between places, so
    // the piece can't have arrived yet. The tolerance is tight enough to tell 17 ms from an
    // unrounded 16.67.
    EXPECT_NEAR((game->Objects()[1].position - before).Length(), speed * 0.017f, 0.01f);
  }
}

TEST_F(Around, ATurnThatBringsEveryHomedPieceHomeSolvesOnTheNextFrame) {
  if (!eng) GTEST_SKIP();
  std::vector<Piece> pieces = Square();
  // The two pieces of mutex 15 sit in opposite corners, each one clockwise turn from home. The two
  // of mutex 10 keep no home and don't hold up the solve.
  pieces[0] = {15, {160, 160}, {240, 160}};  // home one step clockwise
  pieces[2] = {15, {240, 240}, {160, 240}};
  Game* game = Make(pieces);
  ASSERT_NE(game, nullptr) << Log();
  const engVector knob = solve::ObjectPoint(*game, game->Objects()[0]);
  // Stepped by hand instead of through Turn, so that no frame passes uncounted between the press,
  // the end of the glide and the solve.
  Step(knob, false);
  Step(knob, true);
  ASSERT_EQ(game->state, Game::kGliding);
  int frames = 0;
  while (game->state == Game::kGliding && frames++ < 200) Step(knob, true);
  EXPECT_EQ(game->state, Game::kSolved);
  // The state changes on the frame that ends the glide, while IsSolved follows one frame later.
  EXPECT_FALSE(game->IsSolved());
  Step(knob, false);
  EXPECT_TRUE(game->IsSolved());
  Turn(game);
  EXPECT_EQ(game->state, Game::kSolved) << "clicks are ignored once solved";

  // Within the first 700 ms a click turns nothing.
  Game* fresh = Make(Square());
  ASSERT_NE(fresh, nullptr);
  // Make has already idled past the wait, so the same description is loaded again to start the
  // wait anew.
  ASSERT_TRUE(fresh->LoadDescription(texts.back().path.c_str()));
  Idle(30);  // 600 ms
  Turn(fresh);
  EXPECT_EQ(fresh->state, Game::kIdle);
  Idle(3);
  Turn(fresh);
  EXPECT_EQ(fresh->state, Game::kGliding);
}

TEST_F(Around, TheDemoStarAndMoonAreTurnedHome) {
  if (!eng) GTEST_SKIP();
  solve::AroundSolver solver;
  Game* game = OpenDemo<Game>(53);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_TRUE(PlaysToTheEnd(solver, game)) << Log();
  // Pieces of other kinds may end anywhere; those with a home must stand on it exactly.
  for (const TSpriteStates& o : game->Objects())
    if (o.mutex == Game::kHomedPiece) {
      EXPECT_EQ(o.position, o.need_position);
    }
}

}  // namespace
