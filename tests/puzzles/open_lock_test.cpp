// The lock of parts: a part taken up and dropped into a slot, refused on
// nothing or a filled slot, a filled slot clicked empty, the flight home
// with its spin (none for a drop on the start) and one arrival a frame, a
// lock of mixed kinds that stays shut, the opening without an animation,
// a restored lock that starts empty, and the demo's lock (game 73) filled
// by its solver.
#include "puzzles/open_lock.h"

#include <gtest/gtest.h>

#include <string>

#include "media/animation_manager.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/lockparts_solver.h"

namespace open_lock_cases {

using puzzletest::VectorXml;

const engVector kOrigin(100.0f, 100.0f);
const engVector kSlots[] = {{0, 0}, {40, 0}};
const engVector kParts[] = {{0, 100}, {40, 100}, {80, 100}};

std::string LockText(int kindOfThird) {
  std::string text = "<TWordsDesc><Puzzle><field_data>" + VectorXml("position", kOrigin) +
                     "</field_data></Puzzle><Sprites_Desc_States>";
  for (const engVector& at : kSlots)
    text += "<Sprite><States><action>ol_block</action></States><mutex>10</mutex>" + VectorXml("position", at) +
            "</Sprite>";
  const int kinds[] = {1, 1, kindOfThird};
  for (int i = 0; i < 3; ++i)
    text += "<Sprite><States><action>ol_block</action></States><mutex>" + std::to_string(kinds[i]) + "</mutex>" +
            VectorXml("position", kParts[i]) + "<user_sound1>in</user_sound1><user_sound2>home</user_sound2></Sprite>";
  return text + "</Sprites_Desc_States></TWordsDesc>";
}

class OpenLock : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    if (eng) gAnimationManager.Load();
  }
  COpenLockGame* OpenLockText(int kindOfThird = 2) {
    AddPicture("ol_block", 20, 20, [](int, int) { return 0xFF808080u; });
    return FromText<COpenLockGame>(27, LockText(kindOfThird));
  }
  TSpriteStates& Part(COpenLockGame* game, int i) { return game->Objects()[2 + static_cast<size_t>(i)]; }
  TSpriteStates& Slot(COpenLockGame* game, int i) { return game->Objects()[static_cast<size_t>(i)]; }
  // Takes part i up by (5, 5) and drops it with its corner at the point.
  void Carry(COpenLockGame* game, int i, const engVector& to) {
    HoverAndClick(kOrigin + Part(game, i).position + engVector(5, 5));
    HoverAndClick(kOrigin + to + engVector(5, 5));
  }
};

TEST_F(OpenLock, PartsFillFreeSlotsAndMixedKindsKeepTheLockShutUntilTakenOut) {
  if (!eng) GTEST_SKIP();
  COpenLockGame* game = OpenLockText();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->slot_count, 2);
  EXPECT_FALSE(game->IsActive(Slot(game, 0))) << "hidden until filled";
  EXPECT_EQ(game->fire_animation, -1);

  HoverAndClick(kOrigin + Part(game, 0).position + engVector(5, 5));
  ASSERT_EQ(game->play_state, COpenLockGame::kCarrying);
  EXPECT_FALSE(game->IsObjectDrawn(2)) << "the held part is drawn on its own";
  HoverAndClick(kOrigin + kSlots[0] + engVector(8, 5));
  EXPECT_EQ(game->play_state, COpenLockGame::kIdle);
  EXPECT_TRUE(game->IsActive(Slot(game, 0)));
  EXPECT_FALSE(game->IsActive(Part(game, 0)));
  EXPECT_EQ(Played("in"), 1);

  Carry(game, 2, kSlots[1]);  // the other kind
  EXPECT_EQ(game->inserted.size(), 2u);
  EXPECT_FALSE(game->IsSolved()) << "mixed kinds";
  EXPECT_EQ(game->play_state, COpenLockGame::kIdle);

  // The filled slot clicked: its part flies home and the slot is free.
  HoverAndClick(kOrigin + kSlots[1] + engVector(5, 5));
  EXPECT_FALSE(game->IsActive(Slot(game, 1)));
  EXPECT_TRUE(StepUntil([&] { return game->play_state == COpenLockGame::kIdle; }));
  EXPECT_EQ(Part(game, 2).position, kParts[2]);
  EXPECT_EQ(Played("home"), 1);

  Carry(game, 1, kSlots[1]);
  EXPECT_TRUE(game->IsSolved()) << "one kind and no animation: at once";
}

TEST_F(OpenLock, RefusedPartsSpinHomeOneArrivingAFrameAndADropOnTheStartDoesNotSpin) {
  if (!eng) GTEST_SKIP();
  COpenLockGame* game = OpenLockText();
  ASSERT_NE(game, nullptr) << Log();
  Carry(game, 0, kSlots[0]);
  // Onto the filled slot: refused.
  Carry(game, 1, kSlots[0] + engVector(2, 0));
  ASSERT_EQ(game->play_state, COpenLockGame::kReturning);
  EXPECT_EQ(game->drop_point, kSlots[0] + engVector(2, 0));
  const float r = (kParts[1] - game->drop_point).Length() / 2.0f;
  const float before = Part(game, 1).angle;
  Tick(1.0f / 60);
  EXPECT_NEAR(Part(game, 1).angle - before, 25.132742f / r, 1e-3f) << "8 pi / r in a sixtieth of a second";

  // Two parts on the way home, both started together: never both arrive
  // in one frame.
  game->returning.push_back(&Part(game, 2));
  Part(game, 2).position = Part(game, 1).position - kParts[1] + kParts[2];
  int bothInOneFrame = 0;
  for (int i = 0; i < 200 && !game->returning.empty(); ++i) {
    const size_t n = game->returning.size();
    Tick(0.02f);
    if (n - game->returning.size() > 1) ++bothInOneFrame;
  }
  EXPECT_EQ(bothInOneFrame, 0);
  EXPECT_EQ(Part(game, 1).position, kParts[1]);
  EXPECT_EQ(Part(game, 2).position, kParts[2]);
  EXPECT_EQ(Part(game, 1).angle, 0.0f);

  // A part let go on its own start: r is 0 and it does not turn.
  HoverAndClick(kOrigin + kParts[2] + engVector(5, 5));
  HoverAndClick(kOrigin + kParts[2] + engVector(5, 5));
  EXPECT_EQ(game->drop_point, kParts[2]);
  Part(game, 2).position = kParts[2] + engVector(0, 50);
  Tick(1.0f / 60);
  EXPECT_EQ(Part(game, 2).angle, 0.0f);
}

TEST_F(OpenLock, ALockRestoredFromASaveStartsEmpty) {
  if (!eng) GTEST_SKIP();
  COpenLockGame* game = OpenLockText(1);
  ASSERT_NE(game, nullptr) << Log();
  Carry(game, 0, kSlots[0]);
  ASSERT_EQ(game->inserted.size(), 1u);
  TLocationProgress record;
  record.gameDescription = texts.back().path;
  record.sceneState = game->SaveState();
  game->LoadFromRecord(&record, true);
  EXPECT_TRUE(game->inserted.empty());
  EXPECT_FALSE(game->IsActive(Slot(game, 0)));
  EXPECT_TRUE(game->IsActive(Part(game, 0)));
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(OpenLock, TheSolverFillsTheDemoLockWithGoldAndItOpensAfterItsAnimation) {
  if (!eng) GTEST_SKIP();
  COpenLockGame* game = OpenDemo<COpenLockGame>(73);
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_NE(game->fire_animation, -1);
  solve::LockPartsSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
}

}  // namespace open_lock_cases
