// The places: the lit places an item reaches (never its own, never past an
// occupied one), an item off every place, a click that misses, the solve
// test and the restore, and the demo's row (game 75) played by its solver.
#include "puzzles/put_in_place.h"

#include <gtest/gtest.h>

#include <string>

#include "minigames/puzzle_saves.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/places_solver.h"

namespace put_in_place_cases {

using puzzletest::VectorXml;

// The field's position in the description. Object positions are relative to it, so a click needs
// it added: place 2 at (40, 0) is clicked at (140, 100).
const engVector kOrigin(100.0f, 100.0f);

// The place's id is written as its mutex, and links holds neighbour ids split by bars. Place 3
// gets "2||4" below, and the empty part between the bars must not cost it either neighbour.
std::string PlaceXml(int id, const engVector& at, const std::string& links) {
  return "<Sprite><States><action>pp_place</action></States><mutex>" + std::to_string(id) + "</mutex>" +
         VectorXml("position", at) + "<neighbors>" + links + "</neighbors></Sprite>";
}

// Four equal pictures give the item sprite indices 0 to 3; the tests expect 3 while it is carried
// and 1 once it is let go. Mutex 1000 keeps it apart from place ids 1 to 4, and need is the
// position that counts for the solve.
std::string ItemXml(const engVector& at, const engVector& need) {
  return "<Sprite><States><action>pp_item</action><action>pp_item</action><action>pp_item</action>"
         "<action>pp_item</action></States><mutex>1000</mutex>" +
         VectorXml("position", at) + VectorXml("need_position", need) +
         "<user_sound1>take</user_sound1><user_sound2>set</user_sound2></Sprite>";
}

class PutInPlace : public puzzletest::PuzzleTest {
 protected:
  // Places 1 - 2 - 3 - 4 on a line, 40 apart.
  CGamePutInPlace* OpenBoard(const std::string& items) {
    // Both hot spots are the middles of their pictures, so an object's position is also the point
    // to click.
    AddPicture("pp_place", 20, 20, [](int, int) { return 0xFF806040u; }, 10, 10);
    AddPicture("pp_item", 12, 12, [](int, int) { return 0xFFE0C020u; }, 6, 6);
    // The places are written before the items and so fill Objects()[0] to [3]; the tests take the
    // first item as Objects()[4].
    const std::string text = "<TWordsDesc><Puzzle><field_data>" + VectorXml("position", kOrigin) +
                             "</field_data></Puzzle><Sprites_Desc_States>" + PlaceXml(1, {0, 0}, "2") +
                             PlaceXml(2, {40, 0}, "1|3") + PlaceXml(3, {80, 0}, "2||4") + PlaceXml(4, {120, 0}, "3") +
                             items + "</Sprites_Desc_States></TWordsDesc>";
    CGamePutInPlace* game = FromText<CGamePutInPlace>(71, text);
    if (game) Idle(36);  // the input wait
    return game;
  }
  // Ids come out in the order of game->places, which has to be ascending for the comparison with
  // {1, 2, 4} below.
  std::vector<int> Lit(CGamePutInPlace* game) {
    std::vector<int> lit;
    for (auto& [id, place] : game->places)
      if (game->IsActive(*place)) lit.push_back(id);
    return lit;
  }
};

TEST_F(PutInPlace, ATakenItemLightsTheFreePlacesItReachesButNotItsOwnNorPastAnOccupiedOne) {
  if (!eng) GTEST_SKIP();
  CGamePutInPlace* game = OpenBoard(ItemXml({0, 0}, {120, 0}) + ItemXml({80, 0}, {80, 0}));
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_TRUE(Lit(game).empty()) << "dark after the load";
  // On a place this flag tells that an item lies there: the second item starts on place 3 at (80,
  // 0).
  EXPECT_TRUE(game->places[3]->accept_good_state);
  TSpriteStates& item = game->Objects()[4];
  HoverAndClick(kOrigin + item.position);
  EXPECT_EQ(game->play_state, CGamePutInPlace::kCarrying);
  EXPECT_EQ(item.spriteIndex, 3);
  EXPECT_EQ(Played("take"), 1);
  EXPECT_EQ(Lit(game), std::vector<int>{2}) << "1 is its own, 3 holds the other item and 4 lies past it";

  // A click on a dark place lets the item go where it was.
  HoverAndClick(kOrigin + engVector(120, 0));
  EXPECT_EQ(game->play_state, CGamePutInPlace::kIdle);
  EXPECT_EQ(item.position, engVector(0, 0));
  EXPECT_EQ(item.spriteIndex, 1);
  EXPECT_TRUE(Lit(game).empty());
  EXPECT_EQ(Played("set"), 0);

  HoverAndClick(kOrigin + item.position);
  HoverAndClick(kOrigin + engVector(40, 0));
  EXPECT_EQ(item.position, engVector(40, 0));
  EXPECT_EQ(Played("set"), 1);
  EXPECT_TRUE(game->places[2]->accept_good_state);
  EXPECT_FALSE(game->places[1]->accept_good_state);
  // The second item is on its target all along, but the first needs (120, 0) and is only at (40,
  // 0).
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(PutInPlace, AnItemOffEveryPlaceLightsNothingAndStays) {
  if (!eng) GTEST_SKIP();
  // The item lies 30 below place 2, whose picture ends 10 below its middle, so there is no place
  // to search from.
  CGamePutInPlace* game = OpenBoard(ItemXml({40, 30}, {0, 0}));
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& item = game->Objects()[4];
  HoverAndClick(kOrigin + item.position);
  EXPECT_EQ(game->play_state, CGamePutInPlace::kCarrying);
  EXPECT_TRUE(Lit(game).empty());
  // Place 1 is this item's target, yet it is dark, so the click must not move the item there.
  HoverAndClick(kOrigin);
  EXPECT_EQ(item.position, engVector(40, 30));
}

TEST_F(PutInPlace, TheLastItemSetOnItsTargetSolvesAndARestoreReadsTheOccupancyAgain) {
  if (!eng) GTEST_SKIP();
  CGamePutInPlace* game = OpenBoard(ItemXml({0, 0}, {120, 0}));
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& item = game->Objects()[4];
  // The item is moved only for the save and then put back, so that the restore has a change to
  // make: from place 1 to place 3.
  item.position = engVector(80, 0);
  const std::string saved = SaveObjectPositions(*game);
  item.position = engVector(0, 0);
  EXPECT_FALSE(game->LoadState("broken"));
  EXPECT_EQ(item.position, engVector(0, 0));
  ASSERT_TRUE(game->LoadState(saved.c_str()));
  EXPECT_TRUE(game->places[3]->accept_good_state);
  EXPECT_FALSE(game->places[1]->accept_good_state);
  HoverAndClick(kOrigin + item.position);
  // From place 3 the item reaches 2 and 4 directly, and 1 through the free place 2.
  EXPECT_EQ(Lit(game), (std::vector<int>{1, 2, 4}));
  HoverAndClick(kOrigin + engVector(120, 0));
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(PutInPlace, TheSolverPassesTheDemoPiecesByThePocket) {
  if (!eng) GTEST_SKIP();
  CGamePutInPlace* game = OpenDemo<CGamePutInPlace>(75);
  ASSERT_NE(game, nullptr) << Log();
  solve::PlacesSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace put_in_place_cases
