// The keys: the demo's count of groups with its indicator, the third press
// solving or starting the reset, the reset's second, a key pressed twice,
// a description without an indicator or with more asked presses than the
// puzzle takes, and the demo played by its solver.
#include "puzzles/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/template_puzzle_input.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/keys_solver.h"
#include "tests/puzzles/solvers/template_reading.h"

namespace {

class Keys : public puzzletest::PuzzleTest {
 protected:
  CKeys* OpenKeys() { return OpenDemo<CKeys>(42); }
  // Finds the key by its mutex and clicks its middle, with a hover first. An unknown id fails the
  // test but does not stop it, so later checks may fail as a result.
  void PressKey(CKeys* game, int id) {
    for (TSpriteStates& object : game->Objects())
      if (object.mutex == id) {
        HoverAndClick(solve::ObjectMiddle(*game, object));
        return;
      }
    ADD_FAILURE() << "no key " << id;
  }
  // The sprite index of the groups 101 to 103.
  static std::vector<int> Pins(CKeys* game) {
    std::vector<int> pins;
    // Both bounds are left out: the keys lie below the groups and the indicator above them. The
    // states come in the order of the objects, 0 for a pin not yet stepped and 1 after its press.
    for (const TSpriteStates& object : game->Objects())
      if (object.mutex > CKeys::kGroupBase && object.mutex < CKeys::kIndicator) pins.push_back(object.currentState);
    return pins;
  }
  // A description of the demo's pictures: groups 101 to 100 + groups, the
  // keys 1 and 2, the indicator when asked, and the asked presses.
  static std::string Text(int groups, bool indicator, const std::vector<int>& asked) {
    std::string text = "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data></Puzzle>";
    // The sprites gather in a string of their own because the size attribute, written before them,
    // needs their final count.
    std::string sprites;
    int count = 0;
    const auto sprite = [&](const std::string& states, int mutex, int x, int y) {
      sprites += "<Sprite><States>" + states + "</States><mutex>" + std::to_string(mutex) + "</mutex><position><x>" +
                 std::to_string(x) + "</x><y>" + std::to_string(y) + "</y></position></Sprite>";
      ++count;
    };
    for (int g = 1; g <= groups; ++g)
      sprite("<action>spt_keys_pin_down</action><action>spt_keys_pin_up</action>", 100 + g, 100 * g, 20);
    if (indicator) sprite("<action>spt_keys_lamp</action>", 1000, 600, 20);
    for (int k = 1; k <= 2; ++k)
      sprite("<action>spt_keys_key_1</action><action>spt_keys_key_1</action><action>spt_keys_key_1_over</action>", k,
             100 * k, 300);
    text += "<Sprites_Desc_States size=\"" + std::to_string(count) + "\">" + sprites + "</Sprites_Desc_States>";
    text += "<points size=\"" + std::to_string(asked.size()) + "\">";
    // An asked press is a point whose x is the key's id; y is unused here and stays 0.
    for (const int key : asked) text += "<eng_vector><x>" + std::to_string(key) + "</x><y>0</y></eng_vector>";
    return text + "</points></TWordsDesc>";
  }
};

TEST_F(Keys, TheThreeGroupsAndTheIndicatorCountFourAndTheThirdPressSolvesOrStartsTheReset) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* what;
    std::vector<int> presses;
    bool solves;
  };
  const Case cases[] = {
      {"the engraved order", {3, 1, 4}, true},
      {"one key twice counts twice", {3, 3, 4}, false},
      {"the last wrong", {3, 1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKeys* game = OpenKeys();
    ASSERT_NE(game, nullptr) << Log();
    // Three groups and the indicator. PressNumber starts at 1 and each press adds one, so it reads
    // 2, 3 and then 4, and reaching key_count is what makes the third press the judged one.
    EXPECT_EQ(game->key_count, 4);
    ASSERT_NE(game->ErrorIndicator, nullptr);
    EXPECT_FALSE(game->ErrorIndicator->visible);
    // The tally of sounds runs on through the cases, so each case compares against its own start.
    const int soundsBefore = Played("mini_games_operations");
    for (size_t i = 0; i < c.presses.size(); ++i) {
      PressKey(game, c.presses[i]);
      EXPECT_EQ(game->PressNumber, static_cast<int>(i) + 2);
      std::vector<int> pins(3, 0);
      for (size_t p = 0; p <= i; ++p) pins[p] = 1;
      EXPECT_EQ(Pins(game), pins) << "the press steps the next group, whichever key";
      EXPECT_EQ(game->IsSolved(), c.solves && i == 2);
      // reset_start is 0 while no reset waits; otherwise it holds the time of the press that
      // started the second.
      EXPECT_EQ(game->reset_start != 0, !c.solves && i == 2);
      EXPECT_EQ(game->ErrorIndicator->visible, !c.solves && i == 2);
    }
    EXPECT_EQ(game->pressed_keys, c.presses);
    EXPECT_EQ(Played("mini_games_operations") - soundsBefore, 3);
  }
}

TEST_F(Keys, TheResetRunsInTheFirstFrameMoreThanASecondAfterTheLastPressAndAPressMeanwhileCounts) {
  if (!eng) GTEST_SKIP();
  CKeys* game = OpenKeys();
  ASSERT_NE(game, nullptr) << Log();
  for (const int key : {1, 2, 3}) PressKey(game, key);
  ASSERT_NE(game->reset_start, 0u);
  // A press while the reset waits steps the fourth group (there is none),
  // counts, and starts the second again.
  PressKey(game, 2);
  EXPECT_EQ(game->PressNumber, 5);
  EXPECT_EQ(game->pressed_keys, (std::vector<int>{1, 2, 3, 2}));
  EXPECT_EQ(game->reset_start, puzzle_input::NowMs() - 20) << "the press's frame";
  for (const uint32_t since : {1000u, 1001u}) {
    SCOPED_TRACE(since);
    // Idle(1) moves the clock on 20 ms before the game checks it, so the added 20 makes exactly
    // since milliseconds pass. At 1000 nothing may change, which leaves the same game ready for
    // the round at 1001.
    game->reset_start = puzzle_input::NowMs() + 20 - since;
    Idle(1);
    const bool reset = since > 1000;
    // The reset puts everything back together: the count to 1, the pins down, the indicator
    // hidden, the time to 0 and the pressed keys emptied. If one were left over, the next try
    // would be judged wrongly.
    EXPECT_EQ(game->PressNumber, reset ? 1 : 5);
    EXPECT_EQ(Pins(game), reset ? std::vector<int>(3, 0) : std::vector<int>(3, 1));
    EXPECT_EQ(game->ErrorIndicator->visible, !reset);
    EXPECT_EQ(game->reset_start == 0, reset);
    EXPECT_TRUE(game->pressed_keys.empty() == reset);
  }
}

TEST_F(Keys, WithoutAnIndicatorTheGroupsAloneCountAndTooManyAskedPressesAreLogged) {
  if (!eng) GTEST_SKIP();
  CKeys* plain = FromText<CKeys>(45, Text(3, false, {2, 1, 2}));
  ASSERT_NE(plain, nullptr) << Log();
  // Only the groups count here, so PressNumber reaches 3 with the second press. Keys 2 and 1 do
  // match the first two asked, but the third can never be given before the reset.
  EXPECT_EQ(plain->key_count, 3);
  EXPECT_EQ(plain->ErrorIndicator, nullptr);
  PressKey(plain, 2);
  PressKey(plain, 1);
  EXPECT_NE(plain->reset_start, 0u) << "two presses and the three groups start over";
  EXPECT_FALSE(plain->IsSolved());
  EXPECT_NE(Log().find("cannot be solved"), std::string::npos) << "three asked, two taken";

  CKeys* empty = FromText<CKeys>(45, Text(3, true, {}));
  ASSERT_NE(empty, nullptr) << Log();
  PressKey(empty, 2);
  // PressNumber is only 2 here, short of the three groups and the indicator, so solving does not
  // wait for the full count.
  EXPECT_TRUE(empty->IsSolved()) << "nothing asked: the first press solves";
  PressKey(empty, 1);
  EXPECT_EQ(empty->PressNumber, 3) << "presses go on counting once solved";
}

TEST_F(Keys, TheSolverPressesTheKeysThePointsNameAndTheWindowHearsItSolved) {
  if (!eng) GTEST_SKIP();
  CKeys* game = OpenKeys();
  ASSERT_NE(game, nullptr) << Log();
  PressKey(game, 4);  // off the order: the solver lets the reset come first
  solve::KeysSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  // Exactly the three asked keys remain: had the stray 4 not been cleared by the reset, it would
  // still stand at the head of the list.
  EXPECT_EQ(game->pressed_keys, (std::vector<int>{3, 1, 4}));
}

}  // namespace
