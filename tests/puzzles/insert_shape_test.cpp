// The shapes onto pegs: a shape laid out round its centre whichever corner
// is dragged, the snap that wants a free peg by every corner and as many as
// corners, a peg near two corners, a grab that frees the pegs, the input's
// 700 ms, shapes without points, saves; and the demo (game 47) played to its
// end by its solver.
#include "puzzles/insert_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/hint_button.h"
#include "minigames/template_puzzle_input.h"
#include "schema/minigame_states.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/pegs_solver.h"

namespace {

// One shape as its sprite in the description tells it: the number of corners, the centre, and the
// first corner. That corner alone fixes the radius and the turn, and the others follow evenly
// round the centre.
struct Shape {
  int corners;
  engVector centre, corner;
};

// Builds a description with the pegs (mutex 1) first and the shapes (mutex 2) after them, so peg i
// is also object i of the game; Taken and the check of capturedPegs index by that order.
// shapeLooks cuts the list of pictures short and must not pass 3, the length of looks.
std::string Board(const std::vector<engVector>& pegs, const std::vector<Shape>& shapes, int shapeLooks = 3) {
  // The field sits at 0, 0, so the tests can hand a point's coordinates straight to the pointer.
  std::string text = "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data>"
                     "</Puzzle><Sprites_Desc_States>";
  const auto vec = [](const char* tag, const engVector& v) {
    return std::string("<") + tag + "><x>" + std::to_string(v.x) + "</x><y>" + std::to_string(v.y) + "</y></" + tag +
           ">";
  };
  for (const engVector& peg : pegs)
    text += "<Sprite><States><action>peg</action></States><mutex>1</mutex>" + vec("position", peg) + "</Sprite>";
  for (const Shape& s : shapes) {
    text += "<Sprite><States>";
    const char* looks[] = {"centre", "corner", "corner_on"};
    for (int k = 0; k < shapeLooks; ++k) text += std::string("<action>") + looks[k] + "</action>";
    // need_position carries the first corner and first_state the number of corners. Every shape
    // gets a min_length of 20, and the distances in the tests below are chosen around that number.
    text += "</States><mutex>2</mutex>" + vec("position", s.centre) + vec("need_position", s.corner) +
            "<min_length>20</min_length><first_state>" + std::to_string(s.corners) + "</first_state></Sprite>";
  }
  return text + "</Sprites_Desc_States></TWordsDesc>";
}

// The point at radius r from the centre. Since y grows downward, -90 degrees is straight above:
// Round({200, 200}, 60, -90) gives 200, 140, and growing angles go clockwise on the screen.
engVector Round(const engVector& centre, float r, float degrees) {
  const float a = degrees * 3.14159265f / 180.0f;
  return centre + engVector(r * std::cos(a), r * std::sin(a));
}

class Pegs : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    if (!eng) return;
    for (const char* name : {"peg", "centre", "corner", "corner_on"}) AddPicture(name, 16, 16, [](int, int) {
      return 0xFF4060A0u;
    }, 8, 8);
  }
  CGameInsertShapeInPoint* Make(const std::vector<engVector>& pegs, const std::vector<Shape>& shapes,
                                int shapeLooks = 3) {
    auto* game = FromText<CGameInsertShapeInPoint>(68, Board(pegs, shapes, shapeLooks));
    // A frame is 20 ms, so 36 of them make 720 ms and the 700 ms wait is over before a test
    // touches the board. With fewer than 35 the first drag could be ignored.
    if (game) Idle(36);  // past the input's wait
    return game;
  }
  static bool Taken(CGameInsertShapeInPoint* game, size_t peg) { return game->Objects()[peg].accept_good_state; }
  // A triangle's pegs round 200, 200 and the triangle below them.
  const std::vector<engVector> triangle_ = {Round({200, 200}, 60, -90), Round({200, 200}, 60, 30),
                                            Round({200, 200}, 60, 150)};
  // Its radius is 35 against the pegs' 60, so moving it by the centre is not enough: a corner has
  // to be dragged outward too. Its first corner already points up, like the first peg.
  const Shape small_ = {3, {200, 400}, {200, 365}};
};

// points[0] is the centre and the corners follow from 1, hence five points for a square. With the
// first corner at 330, 300 the next ones lie at 300, 330, then 270, 300, then 300, 270.
TEST_F(Pegs, DraggingAnyCornerLaysTheFirstAtThePointerAndTheOthersEvenlyRound) {
  if (!eng) GTEST_SKIP();
  auto* game = Make({}, {{4, {300, 300}, {330, 300}}});
  ASSERT_NE(game, nullptr) << Log();
  InsertShape& square = *game->shapes[0];
  ASSERT_EQ(square.points.size(), 5u);
  EXPECT_NEAR(square.points[3].x, 270.0f, 1e-3f);
  EXPECT_NEAR(square.points[3].y, 300.0f, 1e-3f);
  // Corner 3 taken: corner 1 comes to the pointer all the same.
  solve::DragFromTo(*this, square.points[3].At(), engVector(300.0f, 250.0f));
  EXPECT_EQ(square.points[1].At(), engVector(300.0f, 250.0f));
  // The pointer is now 50 straight above the centre, so the radius grows from 30 to 50 and corner
  // 1 stands at -90 degrees. Corner 2 comes a quarter turn later, at 0 degrees, which is 350, 300.
  EXPECT_NEAR(square.points[2].x, 350.0f, 1e-3f);
  EXPECT_NEAR(square.points[2].y, 300.0f, 1e-3f);
  EXPECT_EQ(square.points[0].At(), engVector(300.0f, 300.0f)) << "the centre stays";
  EXPECT_EQ(game->shape_grab_mode, -1) << "let go";
  // By its centre the whole shape moves.
  solve::DragFromTo(*this, engVector(300.0f, 300.0f), engVector(310.0f, 320.0f));
  // The centre went 10 right and 20 down, and corner 1 goes with it from 300, 250 to 310, 270;
  // radius and turn stay.
  EXPECT_EQ(square.points[1].At(), engVector(310.0f, 270.0f));
}

TEST_F(Pegs, AShapeSnapsOnlyWithAFreePegByEveryCornerAndTakesTheirMeanForItsCentre) {
  if (!eng) GTEST_SKIP();
  // Two of the three pegs: one corner has none, nothing is taken.
  std::vector<engVector> two = {triangle_[0], triangle_[1], {600, 600}};
  auto* game = Make(two, {small_});
  ASSERT_NE(game, nullptr) << Log();
  InsertShape& shape = *game->shapes[0];
  solve::DragFromTo(*this, shape.points[0].At(), engVector(200.0f, 200.0f));
  // The drop is 3 right and 2 down of the peg, about 3.6 away. The even layout carries the same
  // error to the other corners, so corner 2 is as near to its peg, and only corner 3 finds none,
  // as the third peg is far off at 600, 600.
  solve::DragFromTo(*this, shape.points[1].At(), triangle_[0] + engVector(3.0f, 2.0f));
  EXPECT_FALSE(shape.placed);
  EXPECT_EQ(shape.points[1].At(), triangle_[0] + engVector(3.0f, 2.0f)) << "left where it was dropped";
  EXPECT_FALSE(Taken(game, 0) || Taken(game, 1) || Taken(game, 2));
  EXPECT_FALSE(game->IsSolved());

  auto* whole = Make(triangle_, {small_});
  ASSERT_NE(whole, nullptr);
  InsertShape& fits = *whole->shapes[0];
  solve::DragFromTo(*this, fits.points[0].At(), engVector(200.0f, 200.0f));
  // With a radius of 35 each corner stops 25 short of its peg at 60, more than the 20 of
  // min_length.
  EXPECT_FALSE(fits.placed) << "its corners are too close in to reach the pegs";
  solve::DragFromTo(*this, fits.points[1].At(), triangle_[0] + engVector(3.0f, 2.0f));
  ASSERT_TRUE(fits.placed);
  for (size_t i = 0; i < 3; ++i) {
    // Corner i + 1 belongs to peg i, because points[0] is the centre and triangle_ lists its pegs
    // in the order the corners are laid out.
    EXPECT_EQ(fits.points[i + 1].At(), triangle_[i]);
    EXPECT_EQ(fits.points[i + 1].pictureIndex, 1);
    EXPECT_TRUE(Taken(whole, i));
  }
  // Round leaves float rounding in the pegs, so the expected centre is worked out from them and
  // not written as 200, 200.
  const engVector mean = (triangle_[0] + triangle_[1] + triangle_[2]) * (1.0f / 3.0f);
  EXPECT_EQ(fits.points[0].At(), mean);
  EXPECT_TRUE(whole->IsSolved());
}

TEST_F(Pegs, APegNearTwoCornersGoesToTheFirstAndTheSnapWantsAsManyPegsAsCorners) {
  if (!eng) GTEST_SKIP();
  // A hexagon of radius 30 about 300, 300 with its first corner at 330, 300;
  // peg A lies 15 from corners 1 and 2 (26 from the centre), B only by
  // corner 2, the others on corners 3 to 6.
  const Shape hexagon = {6, {300, 300}, {330, 300}};
  std::vector<engVector> corners;
  for (int k = 0; k < 6; ++k) corners.push_back(Round({300, 300}, 30, 60.0f * k));
  // A is 15 from both corners because the side of a hexagon equals its radius, 30. B hangs 14
  // below corner 2, about 43 from corner 1 and 33 from corner 3, so no other corner can claim it.
  const engVector a = (corners[0] + corners[1]) * 0.5f, b = corners[1] + engVector(0.0f, 14.0f);
  TSerializeEngVectorArray laid;
  // A saved record holds a centre and a first corner, and loading it tries the snap at once. That
  // puts the hexagon exactly in place without a drag.
  laid.eng_vec_array = {{300, 300}, {330, 300}};
  for (const bool withB : {false, true}) {
    SCOPED_TRACE(withB);
    std::vector<engVector> pegs = {a};
    if (withB) pegs.push_back(b);
    // Without B the board has A and four more, five pegs, though every corner still has one within
    // 15. Only the count can refuse the snap then; with B there are six.
    pegs.insert(pegs.end(), corners.begin() + 2, corners.end());
    auto* game = Make(pegs, {hexagon});
    ASSERT_NE(game, nullptr) << Log();
    ASSERT_TRUE(game->LoadState(WriteMiniGameState(laid).c_str()));
    InsertShape& shape = *game->shapes[0];
    EXPECT_EQ(shape.placed, withB) << "five pegs for six corners do not snap";
    if (!withB) continue;
    EXPECT_EQ(shape.points[1].At(), a) << "the first corner in order takes A";
    EXPECT_EQ(shape.points[2].At(), b);
    EXPECT_EQ(shape.capturedPegs.front(), &game->Objects()[0]);
  }
}

TEST_F(Pegs, AGrabFreesThePegsAtOnceAndTheNextReleaseCanUnsolve) {
  if (!eng) GTEST_SKIP();
  auto* game = Make(triangle_, {small_});
  ASSERT_NE(game, nullptr) << Log();
  solve::PegsSolver solver;
  ASSERT_TRUE(Solve(solver, game));
  ASSERT_TRUE(game->IsSolved());
  const engVector centre = game->shapes[0]->points[0].At();
  // A frame with the button up comes first, so that the next one is a fresh press on the centre.
  Step(centre, false);
  Step(centre, true);
  EXPECT_FALSE(Taken(game, 0) || Taken(game, 1) || Taken(game, 2)) << "freed by the grab";
  EXPECT_TRUE(game->IsSolved()) << "judged at the release";
  // Moved 40 to the side, each corner is 40 or more from every peg, so the release finds nothing
  // to snap to and the puzzle is judged unsolved.
  Step(centre + engVector(40.0f, 0.0f), true);
  Step(centre + engVector(40.0f, 0.0f), false);
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(Pegs, InputWaitsSevenHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  FindHintButton();
  for (const int sinceLoad : {699, 700}) {
    SCOPED_TRACE(sinceLoad);
    auto* game = Make(triangle_, {small_});
    ASSERT_NE(game, nullptr) << Log();
    const engVector centre = game->shapes[0]->points[0].At();
    Step(centre, false);
    SetHintButtonState(0);
    // The next Step moves the clock on 20 ms before the game looks at it, so adding 20 makes that
    // frame fall exactly sinceLoad after the load. This separates 699, still waiting, from 700,
    // accepted.
    game->load_time = puzzle_input::NowMs() + 20 - static_cast<uint32_t>(sinceLoad);
    Step(centre, true);
    const bool waited = sinceLoad < 700;
    EXPECT_EQ(game->drag_state, waited ? CGameInsertShapeInPoint::kIdle : CGameInsertShapeInPoint::kDragging);
    if (HintButton) {
      EXPECT_EQ(GetHintButtonState(), waited ? 0 : 4) << "not updated while input waits";
    }
    // Lets the button go, so the second round starts without a drag or a held button.
    Step(centre, false);
  }
  // Cleared so that the button found above does not outlast this test.
  HintButton = nullptr;
}

TEST_F(Pegs, AShapeOfFewerThanThreeCornersOrTwoPicturesHasNoPointsAndSavesNothing) {
  if (!eng) GTEST_SKIP();
  // The two-cornered shape must not spoil the one after it: the triangle still gets its centre and
  // three corners, four points.
  auto* game = Make(triangle_, {{2, {200, 400}, {200, 365}}, {3, {300, 400}, {300, 365}}});
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_TRUE(game->shapes[0]->points.empty());
  EXPECT_EQ(game->shapes[1]->points.size(), 4u);
  EXPECT_NE(Log().find("has no points"), std::string::npos);
  auto* bare = Make(triangle_, {small_}, 1);
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->shapes[0]->points.empty());
  TSerializeEngVectorArray none;
  // A shape without points adds nothing to the record, so the save equals an empty array written
  // out.
  EXPECT_EQ(bare->SaveState(), WriteMiniGameState(none));
}

TEST_F(Pegs, ASaveKeepsEachShapesCentreAndFirstCornerAndARestoreSnapsThem) {
  if (!eng) GTEST_SKIP();
  auto* game = Make(triangle_, {small_});
  ASSERT_NE(game, nullptr) << Log();
  solve::PegsSolver solver;
  ASSERT_TRUE(Solve(solver, game));
  const std::string saved = game->SaveState();
  TSerializeEngVectorArray record;
  ASSERT_TRUE(ReadMiniGameState(saved, &record));
  // One shape gives two vectors, its centre and first corner; the other corners are laid out again
  // from those on loading.
  ASSERT_EQ(record.eng_vec_array.size(), 2u);

  auto* again = Make(triangle_, {small_});
  ASSERT_NE(again, nullptr);
  // A record cut off in the middle is refused, and the shape stays as it was, ready for the good
  // load below.
  EXPECT_FALSE(again->LoadState("<Serialize><eng_vec_array size=\"1\"><eng_vector>"));
  EXPECT_FALSE(again->shapes[0]->placed);
  ASSERT_TRUE(again->LoadState(saved.c_str()));
  EXPECT_TRUE(again->shapes[0]->placed);
  EXPECT_TRUE(Taken(again, 0) && Taken(again, 1) && Taken(again, 2));
  EXPECT_FALSE(again->IsSolved()) << "a restore leaves the flag to the next release";
}

TEST_F(Pegs, TheSolverFitsTheDemosTriangleAndSquare) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenDemo<CGameInsertShapeInPoint>(47);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->shapes.size(), 2u);
  solve::PegsSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace
