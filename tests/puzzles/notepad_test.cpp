// The notepad: the pages turned by the arrows, the arrows at the ends
// greyed and without a cursor, only the shown page drawn, nothing solved
// or kept, the window's close button offered instead of the skip, and the
// demo's notepad (game 71) read to its last page.
#include "puzzles/notepad.h"

#include <gtest/gtest.h>

#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/notepad_solver.h"

namespace notepad_cases {

class NotePad : public puzzletest::PuzzleTest {
 protected:
  CNotePadGame* OpenPad() { return OpenDemo<CNotePadGame>(71); }
  // A click on the arrow once its last press has run out.
  void Turn(CNotePadGame* game, TSpriteStates* arrow) {
    StepUntil([&] { return arrow->interactionState != 2 && arrow->alpha >= 255.0f; });
    HoverAndClick(solve::ObjectMiddle(*game, *arrow));
    StepUntil([&] { return arrow->interactionState != 2; });
  }
  bool Active(CNotePadGame* game, TSpriteStates* arrow) {
    Quads([&] { game->Render(); });
    return game->Extra(static_cast<size_t>(arrow - game->Objects().data())).active;
  }
};

TEST_F(NotePad, TheArrowsTurnThePagesAndStopAtTheEnds) {
  if (!eng) GTEST_SKIP();
  CNotePadGame* game = OpenPad();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->PageCount(), 3);
  ASSERT_NE(game->previous_button, nullptr);
  ASSERT_NE(game->next_button, nullptr);
  EXPECT_EQ(game->page, 0);
  EXPECT_EQ(game->previous_button->interactionState, 3) << "greyed on the first page";
  EXPECT_FALSE(Active(game, game->previous_button)) << "and no cursor over it";
  EXPECT_TRUE(game->IsObjectDrawn(0));
  EXPECT_FALSE(game->IsObjectDrawn(1));

  Turn(game, game->previous_button);
  EXPECT_EQ(game->page, 0) << "the greyed arrow takes no press";
  Turn(game, game->next_button);
  EXPECT_EQ(game->page, 1);
  EXPECT_EQ(Played("button_click"), 1);
  EXPECT_EQ(game->previous_button->interactionState, 0);
  EXPECT_TRUE(Active(game, game->previous_button));
  EXPECT_TRUE(game->IsObjectDrawn(1));
  EXPECT_FALSE(game->IsObjectDrawn(0));

  Turn(game, game->next_button);
  EXPECT_EQ(game->page, 2);
  EXPECT_EQ(game->next_button->interactionState, 3);
  EXPECT_FALSE(Active(game, game->next_button));
  Turn(game, game->next_button);
  EXPECT_EQ(game->page, 2);
  Turn(game, game->previous_button);
  EXPECT_EQ(game->page, 1);
  EXPECT_EQ(game->next_button->interactionState, 0);

  Idle(20);
  EXPECT_FALSE(game->IsSolved());
  EXPECT_FALSE(game->IsGoalReached());
  EXPECT_TRUE(game->SaveState().empty());
  EXPECT_FALSE(game->LoadFromRecord(nullptr, true));
}

TEST_F(NotePad, ThePagesOutOfRangeAreNotDrawn) {
  if (!eng) GTEST_SKIP();
  CNotePadGame* game = OpenPad();
  ASSERT_NE(game, nullptr) << Log();
  game->page = 7;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(game->IsObjectDrawn(i));
  EXPECT_TRUE(game->IsObjectDrawn(3)) << "the arrows always";
  EXPECT_FALSE(game->IsObjectDrawn(99));
}

// With the window's skip line full, the notepad still offers its close
// button only, and the skip's particle is not started again frame by frame.
TEST_F(NotePad, TheWindowOffersItsCloseButtonAndNeverTheSkip) {
  if (!eng) GTEST_SKIP();
  window.charge = 100.0f;
  CNotePadGame* game = OpenPad();
  ASSERT_NE(game, nullptr) << Log();
  CBaseGui* skip = GetGuiManager().FindControl(2, "SkipMiniWindowBtn");
  CBaseGui* close = GetGuiManager().FindControl(2, "CloseMiniWindowBtn");
  ASSERT_TRUE(skip && close);
  Idle(5);
  EXPECT_FALSE(skip->IsVisible() || skip->IsEnabled());
  EXPECT_TRUE(close->IsVisible() && close->IsEnabled());
  EXPECT_EQ(window.skipParticles, 0);
}

TEST_F(NotePad, TheSolverReadsTheDemoNotepadToItsLastPage) {
  if (!eng) GTEST_SKIP();
  CNotePadGame* game = OpenPad();
  ASSERT_NE(game, nullptr) << Log();
  solve::NotepadSolver solver;
  EXPECT_TRUE(Solve(solver, game));
  EXPECT_EQ(game->page, 2);
  EXPECT_FALSE(game->IsSolved());
}

}  // namespace notepad_cases
