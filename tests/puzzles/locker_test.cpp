// The locker: a press alone takes nothing, a release takes a latch away, a
// good latch taken away keeps it unsolved until the reset, the reset with
// nothing taken, a restored game, its drawing, and the demo played by its
// solver.
#include "puzzles/locker.h"

#include <gtest/gtest.h>

#include <vector>

#include "minigames/puzzle_saves.h"
#include "schema/minigame_states.h"
#include "services/play_hooks.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/locker_solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace {

// The demo's latches: brass at 0, 2 and 3, rust at 1 and 4; the reset is 5.
constexpr size_t kReset = 5;

class Locker : public puzzletest::PuzzleTest {
 protected:
  CLocker* OpenLocker() { return OpenDemo<CLocker>(44); }
  engVector Middle(CLocker* game, size_t i) { return solve::ObjectMiddle(*game, game->Objects()[i]); }
  void ClickObject(CLocker* game, size_t i) { HoverAndClick(Middle(game, i)); }
  // The visible flags in object order, with the reset as the sixth entry. A latch taken away stays
  // in the list and only stops being visible, so the indices remain valid.
  static std::vector<bool> Drawn(CLocker* game) {
    std::vector<bool> drawn;
    for (const TSpriteStates& object : game->Objects()) drawn.push_back(object.visible);
    return drawn;
  }
};

TEST_F(Locker, ALatchGoesOnTheReleaseAndAGoodOneGoneKeepsItUnsolvedUntilTheReset) {
  if (!eng) GTEST_SKIP();
  CLocker* game = OpenLocker();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 6u);

  // Hover, press and release are separate frames here, so that the state between press and release
  // can be checked.
  Step(Middle(game, 1), false);
  Step(Middle(game, 1), true);
  EXPECT_TRUE(game->Objects()[1].visible) << "the press alone takes nothing";
  EXPECT_EQ(game->Objects()[1].spriteIndex, 2) << "under the pointer";
  Step(Middle(game, 1), false);
  EXPECT_FALSE(game->Objects()[1].visible);
  EXPECT_EQ(Played("swap_counter"), 1);
  EXPECT_FALSE(game->IsSolved());

  // With 1 already gone, this leaves both rusted latches away and one brass latch missing. Taking
  // all the rust is therefore not enough: the brass must still be in place.
  ClickObject(game, 0);  // a brass one
  ClickObject(game, 4);
  EXPECT_EQ(Drawn(game), (std::vector<bool>{false, false, true, true, false, true}));
  EXPECT_FALSE(game->IsSolved()) << "a good latch is gone";
  ClickObject(game, 1);
  EXPECT_FALSE(game->Objects()[1].visible) << "a latch taken away takes no click";

  // The reset brings back every latch, rusted ones included, so both have to be taken again before
  // the puzzle can be solved.
  ClickObject(game, kReset);
  EXPECT_EQ(Drawn(game), std::vector<bool>(6, true));
  EXPECT_EQ(game->Objects()[kReset].spriteIndex, 3) << "pressed";
  EXPECT_FALSE(game->IsSolved()) << "the reset does not test";
  ClickObject(game, 1);
  ClickObject(game, 4);
  EXPECT_TRUE(game->IsSolved());
  // Latch 1 is hidden, yet its look still went from 2 back to 1 when the pointer moved on to latch
  // 4.
  EXPECT_EQ(game->Objects()[1].spriteIndex, 1) << "left by the pointer";
}

TEST_F(Locker, TheResetWithNothingTakenStillSoundsAndShowsItsPressedLook) {
  if (!eng) GTEST_SKIP();
  CLocker* game = OpenLocker();
  ASSERT_NE(game, nullptr) << Log();
  Step(Middle(game, kReset), false);
  Step(Middle(game, kReset), true);
  Step(Middle(game, kReset), false);
  // One sound for the whole click, counted over the hover, press and release frames together.
  EXPECT_EQ(Played("rotate_field"), 1);
  EXPECT_EQ(game->Objects()[kReset].spriteIndex, 3);
  EXPECT_EQ(Drawn(game), std::vector<bool>(6, true));
}

TEST_F(Locker, ARestoredGameShowsTheSavedLatchesAndIsNotSolvedUntilALatchIsClicked) {
  if (!eng) GTEST_SKIP();
  CLocker* first = OpenLocker();
  ASSERT_NE(first, nullptr) << Log();
  // Taking just the two rusted latches solves the game, so the save holds a finished arrangement.
  // That makes the unsolved state after loading a matter of the missing test, not of the latches.
  ClickObject(first, 1);
  ClickObject(first, 4);
  ASSERT_TRUE(first->IsSolved());
  const std::string saved = first->SaveState();

  CLocker* second = OpenLocker();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->LoadState(saved.c_str()));
  EXPECT_EQ(Drawn(second), Drawn(first));
  EXPECT_FALSE(second->IsSolved());
  Idle(2);
  EXPECT_FALSE(second->IsSolved()) << "only a latch's click tests";
  // The text breaks off inside a tag. A refused load must leave the arrangement restored before it
  // untouched.
  EXPECT_FALSE(second->LoadState("<Serialize><int_array")) << "a damaged save";
  EXPECT_EQ(Drawn(second), Drawn(first)) << "changes nothing";

  // Latches taken away are not drawn; the others and the reset are.
  GameFadeAlpha = 255.0f;
  // Six objects less latches 1 and 4 leave four quads: the three brass latches and the reset.
  EXPECT_EQ(Quads([&] { second->Render(); }).size(), 4u);
}

TEST_F(Locker, TheSolverTakesTheRustedLatchesAwayAfterPuttingABrassOneBack) {
  if (!eng) GTEST_SKIP();
  CLocker* game = OpenLocker();
  ASSERT_NE(game, nullptr) << Log();
  // Latch 2 is brass, so the solver cannot win by taking rust alone. It has to use the reset
  // first, and the final check shows latch 2 back in place.
  ClickObject(game, 2);
  solve::LockerSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_EQ(Drawn(game), (std::vector<bool>{true, false, true, true, false, true}));
}

}  // namespace
