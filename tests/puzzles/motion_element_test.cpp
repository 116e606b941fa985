// The sliding elements: the links read off "neighbors", a click that only
// selects, the first free linked place in description order, the solve
// test at arrival, a restore that re-reads the place ids, and the demo's
// board (game 69) played by its solver.
#include "puzzles/motion_element.h"

#include <gtest/gtest.h>

#include <string>

#include "minigames/puzzle_saves.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/elements_solver.h"

namespace motion_element_cases {

using puzzletest::VectorXml;

const engVector kOrigin(100.0f, 100.0f);

std::string Place(int id, const engVector& at, const std::string& links) {
  return "<Sprite><States><action>me_place</action></States><mutex>0</mutex>" + VectorXml("position", at) +
         "<first_state>" + std::to_string(id) + "</first_state><neighbors>" + links + "</neighbors></Sprite>";
}

std::string Element(const engVector& at, int need) {
  return "<Sprite><States><action>me_el</action><action>me_el</action><action>me_el</action><action>me_el</action>"
         "</States><mutex>1</mutex>" +
         VectorXml("position", at) + "<need_state>" + std::to_string(need) +
         "</need_state><user_sound1>slide</user_sound1></Sprite>";
}

class MotionElement : public puzzletest::PuzzleTest {
 protected:
  // Places 3, 1, 2 (in that order) on a line; 1 links to 2 and 3.
  CMotionElement* OpenBoard(const std::string& elements, const std::string& linksOf1 = "2|3|") {
    AddPicture("me_place", 20, 20, [](int, int) { return 0xFF806040u; }, 10, 10);
    AddPicture("me_el", 16, 16, [](int, int) { return 0xFFE03020u; }, 8, 8);
    const std::string text = "<TWordsDesc><Puzzle><field_data>" + VectorXml("position", kOrigin) +
                             "</field_data></Puzzle><Sprites_Desc_States>" + Place(3, {200, 0}, "1|") +
                             Place(1, {0, 0}, linksOf1) + Place(2, {100, 0}, "1|") + elements +
                             "</Sprites_Desc_States></TWordsDesc>";
    CMotionElement* game = FromText<CMotionElement>(53, text);
    if (game) Idle(36);  // the input wait
    return game;
  }
  void Arrive(CMotionElement* game) {
    StepUntil([&] { return game->phase == CMotionElement::kWaiting; });
  }
};

TEST_F(MotionElement, OnlyPiecesFollowedByABarAreLinks) {
  EXPECT_EQ(CMotionElement::ParseNeighbors("4|7|"), (std::vector<int>{4, 7}));
  EXPECT_EQ(CMotionElement::ParseNeighbors("4|7"), (std::vector<int>{4}));
  EXPECT_TRUE(CMotionElement::ParseNeighbors("4").empty());
}

TEST_F(MotionElement, AClickSlidesToTheFirstFreeLinkedPlaceAndOnlySelectsWithoutOne) {
  if (!eng) GTEST_SKIP();
  // Element a on place 1 wants place 2; element b stands on place 3.
  CMotionElement* game = OpenBoard(Element({0, 0}, 2) + Element({200, 0}, 3));
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& a = game->Objects()[3];
  TSpriteStates& b = game->Objects()[4];
  EXPECT_EQ(a.first_state, 1);
  EXPECT_EQ(b.first_state, 3);

  // b's place links only to 1, which a holds: b is selected and stays.
  HoverAndClick(kOrigin + b.position);
  EXPECT_EQ(game->phase, CMotionElement::kWaiting);
  EXPECT_EQ(game->selected, &b);
  EXPECT_EQ(b.spriteIndex, CMotionElement::kSelectedLook);

  // a: of places 2 and 3 that 1 links to, 3 is taken; 2 is the first free.
  HoverAndClick(kOrigin + a.position);
  EXPECT_EQ(b.spriteIndex, CMotionElement::kNormalLook) << "the old selection is let go";
  EXPECT_EQ(game->phase, CMotionElement::kMoving);
  EXPECT_EQ(a.first_state, 2);
  EXPECT_EQ(Played("slide"), 1);
  EXPECT_FALSE(game->IsSolved()) << "judged only at the arrival";
  Arrive(game);
  EXPECT_EQ(a.position, engVector(100, 0));
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->selected, nullptr);
}

TEST_F(MotionElement, WithBothLinkedPlacesFreeTheEarlierInTheDescriptionWins) {
  if (!eng) GTEST_SKIP();
  CMotionElement* game = OpenBoard(Element({0, 0}, 2), "2|3|");
  ASSERT_NE(game, nullptr) << Log();
  HoverAndClick(kOrigin);
  EXPECT_EQ(game->Objects()[3].first_state, 3) << "place 3 is described first";
  Arrive(game);
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(MotionElement, ARestoreTakesThePlaceIdsOfTheSavedPlacesSoTheNextMoveSolves) {
  if (!eng) GTEST_SKIP();
  // Two elements want places 2 and 3; the save has one on 3 already.
  CMotionElement* game = OpenBoard(Element({0, 0}, 3) + Element({200, 0}, 2), "2|3|");
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& a = game->Objects()[3];
  TSpriteStates& b = game->Objects()[4];
  a.position = engVector(200, 0);
  b.position = engVector(0, 0);
  const std::string saved = SaveObjectPositions(*game);
  a.position = engVector(0, 0);
  b.position = engVector(200, 0);
  EXPECT_FALSE(game->LoadState("<Serialize>"));
  EXPECT_EQ(a.first_state, 1) << "a broken save changes nothing";
  ASSERT_TRUE(game->LoadState(saved.c_str()));
  EXPECT_EQ(a.first_state, 3);
  EXPECT_EQ(b.first_state, 1);
  EXPECT_EQ(game->Extra(4).destinationPosition, engVector(0, 0));
  HoverAndClick(kOrigin + b.position);
  Arrive(game);
  EXPECT_EQ(b.first_state, 2);
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(MotionElement, TheSolverSlidesTheDemoStonesToTheOtherEnds) {
  if (!eng) GTEST_SKIP();
  CMotionElement* game = OpenDemo<CMotionElement>(69);
  ASSERT_NE(game, nullptr) << Log();
  solve::ElementsSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace motion_element_cases
