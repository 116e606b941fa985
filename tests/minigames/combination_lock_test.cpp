// The combination locks: the code anywhere in the fading lock's digits,
// presses during a fade, the sinking lock's code and its resets, buttons
// that start pressed, the wait after loading, the unkept progress, and the
// demo's games 29 and 30 opened by their codes.
#include "minigames/combination_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// Both demo locks: a plate, then buttons 1-4 (96 x 96) at x 260, 380, 500,
// 620, y 300. Game 29 asks "312"; game 30 "2|4|1", its button 4 has four
// pictures, its button 3 starts pressed.
class Locks : public minitest::MiniGameTest {
 protected:
  // The test may open a second lock while it still uses the first: `played` then names the newer
  // one, and the first pointer goes on being read. The result can be null, so callers check it
  // before use.
  template <class Lock>
  Lock* OpenLock(int n) {
    Lock* game = Open<Lock>(Description(n));
    played = game;
    return game;
  }
  // A frame is 20 ms, so 36 frames are 720 ms, just past the 700 ms in which a fresh lock ignores
  // presses.
  void WaitForInput() { Idle(36); }
  // Half of the 96-unit picture is added to reach its middle. The place is read at the time of the
  // call, so ask again after a button has sunk or come back.
  static engVector Button(CTemplateMiniGame* game, int number) {
    for (const TSpriteStates& object : game->Objects())
      if (object.mutex == number)
        return game->desc.Puzzle.field_data.position + object.position + engVector(48.0f, 48.0f);
    return engVector(0.0f, 0.0f);
  }
  // Presses the button and lets the fading lock finish with it.
  void PressAndSettle(CGameCombinationLock* game, int number) {
    // A failed assertion in here leaves only this helper, and the calling test runs on. The limit
    // of 200 frames is 4 s.
    Click(Button(game, number));
    ASSERT_TRUE(StepUntil([&] { return game->phase == CGameCombinationLock::kIdle; }, 200)) << number;
  }
  void PressAndSettle(CGameCombinationLock_2* game, int number) {
    Click(Button(game, number));
    // A press either sinks the button or makes it flash, so both phases are waited out in turn.
    // The solved check ends the first wait on the winning press whatever the phase is then.
    // Neither wait is asserted, and buttons going back after a wrong number may still be under
    // way, so a caller that needs the idle phase waits for it itself.
    StepUntil([&] { return game->phase != CGameCombinationLock_2::kMoving || game->IsSolved(); }, 200);
    StepUntil([&] { return game->phase != CGameCombinationLock_2::kFlashing; }, 200);
  }
  // The reference is to the game's own object, so it shows later changes. A number that no button
  // has yields object 0, the plate.
  static TSpriteStates& Object(CTemplateMiniGame* game, int number) {
    for (TSpriteStates& object : game->Objects())
      if (object.mutex == number) return object;
    return game->Objects()[0];
  }
  // The comparison is exact, so a button still on its way does not count as pressed.
  static bool AtNeed(const TSpriteStates& o) {
    return o.position.x == o.need_position.x && o.position.y == o.need_position.y;
  }
};

// Each number is appended as a digit and the code may start at any digit: 4, 1, 2, 3 gives "4123",
// which holds "123", while 1, 3, 2, 3 gives "1323", which does not, since the digits must be
// neighbours.
TEST_F(Locks, TheFadingLockOpensWhenItsDigitsHoldTheCodeAnywhere) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* words;
    std::vector<int> presses;
    bool open;
  } cases[] = {{"123", {4, 1, 2, 3}, true}, {"123", {1, 2}, false}, {"123", {1, 3, 2, 3}, false},
               {"12", {3, 1, 2}, true},     {"", {4}, true},        {"312", {3, 1, 4, 2}, false}};
  for (const auto& c : cases) {
    auto* game = OpenLock<CGameCombinationLock>(29);
    ASSERT_NE(game, nullptr) << Log();
    // Replaced after the load, so the lock has to look at the description's words when it checks,
    // not at a copy made earlier.
    game->desc.words = c.words;
    WaitForInput();
    for (const int n : c.presses) PressAndSettle(game, n);
    EXPECT_EQ(game->IsSolved(), c.open) << "\"" << c.words << "\" after " << game->entered;
  }
}

TEST_F(Locks, PressesDuringAFadeOrTheHoldAreIgnored) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenLock<CGameCombinationLock>(29);
  ASSERT_NE(game, nullptr) << Log();
  WaitForInput();
  Click(Button(game, 3));
  EXPECT_EQ(game->phase, CGameCombinationLock::kFadingOut);
  // This press falls in the fade out, the next in the hold and the last in the fade in. They are
  // dropped, not queued: the entry at the end is "3" alone.
  Click(Button(game, 1));
  ASSERT_TRUE(StepUntil([&] { return game->phase == CGameCombinationLock::kHeldDown; }, 200));
  Click(Button(game, 2));
  ASSERT_TRUE(StepUntil([&] { return game->phase == CGameCombinationLock::kFadingIn; }, 200));
  EXPECT_EQ(game->entered, "") << "the number joins once the button is back";
  Click(Button(game, 4));
  ASSERT_TRUE(StepUntil([&] { return game->phase == CGameCombinationLock::kIdle; }, 200));
  EXPECT_EQ(game->entered, "3");
  EXPECT_FLOAT_EQ(Object(game, 3).secondAlpha, 255.0f);
}

// Bars separate parts, so two bars make three numbers: "3||x" has an empty middle part and an "x",
// and atoi turns both into 0. It also skips the space before the 8 and keeps the minus of -2.
TEST(LockCode, WordsAreCutAtEveryBarAndReadByAtoi) {
  const struct {
    const char* words;
    std::vector<int> code;
  } cases[] = {{"4|1|7", {4, 1, 7}}, {"5", {5}}, {"12|", {12, 0}}, {"3||x", {3, 0, 0}}, {" 8|-2", {8, -2}}};
  for (const auto& c : cases) EXPECT_EQ(CGameCombinationLock_2::ParseCode(c.words), c.code) << c.words;
}

// Only the positions that both lists have are compared. An empty list therefore matches, and so
// does 4, 1, 7, 9, whose 9 lies past the end; a match alone does not say that the code is
// complete.
TEST(LockCode, EnteredNumbersAreComparedUpToTheCodesEnd) {
  CGameCombinationLock_2 lock;
  lock.code = {4, 1, 7};
  const struct {
    std::vector<int> entered;
    bool matches;
  } cases[] = {{{}, true},      {{4}, true},  {{4, 1, 7}, true},
               {{4, 2}, false}, {{1}, false}, {{4, 1, 7, 9}, true}};
  for (const auto& c : cases) {
    lock.entered = c.entered;
    EXPECT_EQ(lock.EnteredMatchesCode(), c.matches) << c.entered.size();
  }
}

TEST_F(Locks, AWrongNumberSendsEveryPressedButtonBackAndTheCodeStartsAgain) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenLock<CGameCombinationLock_2>(30);
  ASSERT_NE(game, nullptr) << Log();
  // Button 4, which flashes, is left out, so each number pressed here belongs to a button that
  // sinks.
  game->code = {2, 1};
  TSpriteStates& three = Object(game, 3);
  EXPECT_TRUE(AtNeed(three)) << "starts pressed";
  WaitForInput();
  PressAndSettle(game, 2);
  EXPECT_TRUE(AtNeed(Object(game, 2)));
  EXPECT_EQ(game->entered, (std::vector<int>{2}));
  PressAndSettle(game, 3);  // wrong: 2 and 3 go back
  // The wrong 3 is known once its button has settled; the way back takes further frames.
  ASSERT_TRUE(StepUntil([&] { return game->phase == CGameCombinationLock_2::kIdle; }, 200));
  EXPECT_TRUE(game->entered.empty());
  for (const int n : {2, 3}) {
    const TSpriteStates& button = Object(game, n);
    // Button 3 was down at the load, yet the reset raises it too: it goes to the unpressed place,
    // not to the state it started in.
    EXPECT_FALSE(AtNeed(button)) << n;
    EXPECT_FLOAT_EQ(button.position.y, 300.0f) << n;
  }
  // The next press starts at the code's first number again.
  PressAndSettle(game, 2);
  // Had the list kept 2 and 3, it would now be 2, 3, 2, 1 and fail at its second number.
  PressAndSettle(game, 1);
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(Locks, AFlashingButtonThatIsWrongClearsTheLooksAndTheList) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenLock<CGameCombinationLock_2>(30);
  ASSERT_NE(game, nullptr) << Log();
  WaitForInput();
  // The demo's code begins with 2, so 4 is wrong as a first number. The button still plays its
  // flash before the list is cleared.
  Click(Button(game, 4));
  EXPECT_EQ(game->phase, CGameCombinationLock_2::kFlashing);
  EXPECT_EQ(Object(game, 4).spriteIndex, 3);
  EXPECT_TRUE(AtNeed(Object(game, 4)));
  Idle(9);  // 0.18 s
  EXPECT_EQ(game->phase, CGameCombinationLock_2::kFlashing);
  // The two checks enclose the end of the flash: it is still on after 0.18 s and over after 0.22
  // s.
  Idle(2);
  EXPECT_EQ(game->phase, CGameCombinationLock_2::kIdle);
  EXPECT_TRUE(game->entered.empty());
}

TEST_F(Locks, BothLocksIgnorePressesWithinSevenHundredMillisecondsOfTheLoad) {
  if (!eng) GTEST_SKIP();
  for (const uint32_t sinceLoad : {690u, 710u}) {
    auto* one = OpenLock<CGameCombinationLock>(29);
    ASSERT_NE(one, nullptr) << Log();
    Step(Button(one, 1), false);
    // The next frame moves the clock on by 20 ms, so adding 20 makes the press come exactly
    // `sinceLoad` after the load. The pointer is put on the button before this, because that frame
    // would otherwise count as well.
    one->loaded_at = puzzle_input::NowMs() + 20 - sinceLoad;
    Click(Button(one, 1));
    // The phase is tested because this lock adds the number only after the fade. The other lock
    // lists it at the press, even a wrong one, so there the list's size tells.
    EXPECT_EQ(one->phase != CGameCombinationLock::kIdle, sinceLoad > 700) << sinceLoad;

    auto* two = OpenLock<CGameCombinationLock_2>(30);
    ASSERT_NE(two, nullptr) << Log();
    Step(Button(two, 1), false);
    two->loaded_at = puzzle_input::NowMs() + 20 - sinceLoad;
    Click(Button(two, 1));
    EXPECT_EQ(two->entered.size(), sinceLoad > 700 ? 1u : 0u) << sinceLoad;
  }
}

TEST_F(Locks, NeitherLockKeepsItsProgress) {
  if (!eng) GTEST_SKIP();
  auto* one = OpenLock<CGameCombinationLock>(29);
  auto* two = OpenLock<CGameCombinationLock_2>(30);
  ASSERT_TRUE(one && two) << Log();
  TSerializeIntArray read;
  ASSERT_TRUE(ReadMiniGameState(one->SaveState(), &read));
  EXPECT_TRUE(read.int_array.empty());
  ASSERT_TRUE(ReadMiniGameState(two->SaveState(), &read));
  // One zero for each object, even for button 3, which is down from the start: the array's length
  // carries no progress.
  EXPECT_EQ(read.int_array, std::vector<int>(two->Objects().size(), 0));
  // Set so that a load which cleared or replaced the list would show.
  two->entered = {2};
  const engVector before = Object(two, 3).position;
  TSerializeIntArray other;
  other.int_array = {1, 1, 1, 1, 1};
  EXPECT_TRUE(two->LoadState(WriteMiniGameState(other).c_str()));
  EXPECT_TRUE(one->LoadState(WriteMiniGameState(other).c_str()));
  EXPECT_EQ(two->entered, (std::vector<int>{2}));
  EXPECT_FLOAT_EQ(Object(two, 3).position.y, before.y);
  for (const char* bad : {"", "<Other/>", "<Serialize/>"}) {
    EXPECT_FALSE(one->LoadState(bad)) << bad;
    EXPECT_FALSE(two->LoadState(bad)) << bad;
  }
}

// The demo's game 29: 3, 1, 2 opens it.
TEST_F(Locks, TheDemoFadingLockOpensWithItsCode) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenLock<CGameCombinationLock>(29);
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  WaitForInput();
  for (const int n : {3, 1, 2}) {
    EXPECT_FALSE(game->IsSolved());
    PressAndSettle(game, n);
  }
  // Solving does not empty the entry.
  EXPECT_EQ(game->entered, "312");
  ASSERT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

// The demo's game 30: 2 sinks, 4 flashes, 1 sinks and opens it; button 3,
// pressed from the start, stays down.
TEST_F(Locks, TheDemoSinkingLockOpensWithItsCode) {
  if (!eng) GTEST_SKIP();
  auto* game = OpenLock<CGameCombinationLock_2>(30);
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  // Compared before any press, so a wrongly read code is not mistaken for a fault in the buttons.
  ASSERT_EQ(game->code, (std::vector<int>{2, 4, 1}));
  WaitForInput();
  for (const int n : {2, 4, 1}) {
    EXPECT_FALSE(game->IsSolved());
    PressAndSettle(game, n);
  }
  ASSERT_TRUE(game->IsSolved());
  // The wait may have ended on the solve, and by then the last button has fully sunk.
  EXPECT_TRUE(AtNeed(Object(game, 1)));
  EXPECT_TRUE(AtNeed(Object(game, 3)));
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
