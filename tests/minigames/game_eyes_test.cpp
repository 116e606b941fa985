// The eye switches: reading the index lists, a click over two updates, the
// rests after loading and after each click, skipped indices, the saved
// states; the demo's game 19 solved by a search over the eyes' states.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "minigames/game_eyes.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo's five eyes, 96 wide, in a row.
engVector EyeAt(int i) { return engVector(224.0f + 112.0f * static_cast<float>(i), 292.0f); }

// Opens the demo's eye puzzle as the driven game and reads it back as one sprite index per eye: 0
// as loaded, 2 (kOpen) when open, 1 after an open eye was closed. The tests press on EyeAt
// positions through the base fixture's 20 ms frames, so a click is two updates, and WaitForInput
// has to come before a click that should count.
class Eyes : public minitest::MiniGameTest {
 protected:
  // Setting played makes the fixture's frames update this game. A second call in one test moves
  // the frames to the new game, and a failed open leaves played null, so callers assert the result
  // first.
  CGameEyes* OpenEyes() {
    auto* game = Open<CGameEyes>(Description(19));
    played = game;
    return game;
  }
  // 16 frames of 20 ms make 320 ms, just past the 300 ms rest during which clicks are dropped.
  void WaitForInput() { Idle(16); }
  static std::vector<int> Shown(CGameEyes* game) {
    std::vector<int> out;
    for (const TSpriteStates& o : game->Objects()) out.push_back(o.spriteIndex);
    return out;
  }
  // The owner given to Subscribe is the address of the counter itself, so one pointer serves as
  // both the tally and the key for RemoveOwner.
  static void CountEvent(void*, void* owner) { ++*static_cast<int*>(owner); }
};

TEST(EyeLists, BarSeparatedIndicesWithEmptyPiecesReadingZero) {
  // A missing piece becomes index 0, which is a real eye: "4|" yields {4, 0}, so a stray bar in a
  // description adds the first eye to the list.
  const struct {
    const char* text;
    std::vector<int> list;
  } cases[] = {{"", {}}, {"4|", {4, 0}}, {"3|5|7", {3, 5, 7}}, {"|2", {0, 2}}, {"6", {6}}};
  for (const auto& c : cases) EXPECT_EQ(CGameEyes::ParseIndices(c.text), c.list) << '"' << c.text << '"';
}

// The field's own position counts in the drawing as in the hit test.
TEST_F(Eyes, EachEyeIsDrawnWhereItIsHitAlsoOnAFieldAwayFromTheOrigin) {
  if (!eng) GTEST_SKIP();
  CGameEyes* game = OpenEyes();
  ASSERT_NE(game, nullptr) << Log();
  // Taken by reference, so the shift below moves the field of the open game, not a copy.
  engVector& field = game->desc.Puzzle.field_data.position;
  field = field + engVector(40.0f, 24.0f);
  GameFadeAlpha = 255.0f;
  std::vector<engVector> corners;  // each quad's top-left
  for (const auto& draw : DrawFrame([&] { game->Render(); }))
    for (size_t q = 0; q + 3 < draw.vertices.size(); q += 4) {
      // The smallest x and y of the four vertices give the top-left corner whatever order the quad
      // lists them in.
      engVector corner(draw.vertices[q].x, draw.vertices[q].y);
      for (size_t k = 1; k < 4; ++k) {
        corner.x = std::min(corner.x, draw.vertices[q + k].x);
        corner.y = std::min(corner.y, draw.vertices[q + k].y);
      }
      corners.push_back(corner);
    }
  ASSERT_EQ(corners.size(), 5u);
  // Relies on the quads being drawn in the order of Objects().
  for (size_t i = 0; i < corners.size(); ++i) {
    EXPECT_EQ(corners[i], field + game->Objects()[i].position) << i;
    // The point lies 48 units in, half of the eye's 96 width. The hit test returns a pointer into
    // Objects(), so addresses are compared.
    EXPECT_EQ(game->HitTestObject(corners[i] + engVector(48.0f, 32.0f), nullptr), &game->Objects()[i]) << i;
  }
}

TEST_F(Eyes, AClickOpensInOneUpdateAndAppliesItsListsInTheNext) {
  if (!eng) GTEST_SKIP();
  CGameEyes* game = OpenEyes();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 5u) << Log();
  WaitForInput();
  // Eye 1 closes 3 and opens 0; 3 is open beforehand.
  game->SetObjectStateChecked(&game->Objects()[3], CGameEyes::kOpen);
  Step(EyeAt(1), true);
  // Only the clicked eye has changed; eye 3 still shows 2 because the lists wait for the next
  // update.
  EXPECT_EQ(Shown(game), (std::vector<int>{0, 2, 0, 2, 0}));
  EXPECT_EQ(game->mode, CGameEyes::kApplying);
  Step(EyeAt(1), false);
  // Eye 3 went from 2 to 1 and eye 0 from 0 to 2. A closed eye does not go back to the 0 it had at
  // loading.
  EXPECT_EQ(Shown(game), (std::vector<int>{2, 2, 0, 1, 0}));
  EXPECT_EQ(game->mode, CGameEyes::kWaiting);
  // An open eye ignores clicks.
  WaitForInput();
  Click(EyeAt(0));
  EXPECT_EQ(game->mode, CGameEyes::kWaiting);
  EXPECT_EQ(Shown(game), (std::vector<int>{2, 2, 0, 1, 0}));
}

// The lists run after the clicked eye has opened, closes before opens. An eye that closes itself
// therefore ends at 1, while one in both lists ends open. With five eyes the valid indices are 0
// to 4, so 9, 5 and 7 are skipped, yet the 1 that follows 7 still opens.
TEST_F(Eyes, SelfClosingEyesBothListsAndIndicesPastTheCount) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* name;
    std::vector<int> closes, opens;
    std::vector<int> shown;  // after a click on eye 4
  } cases[] = {
      {"lists itself", {4}, {}, {0, 0, 0, 0, 1}},
      {"in both lists", {2, 4}, {4, 2}, {0, 0, 2, 0, 2}},
      {"past the count", {9, 5}, {7, 1}, {0, 2, 0, 0, 2}},
  };
  for (const auto& c : cases) {
    CGameEyes* game = OpenEyes();
    ASSERT_NE(game, nullptr) << Log();
    // Closes and Opens return references into the object, so a case can replace the demo's lists
    // once the game is open.
    CGameEyes::Closes(game->Objects()[4]) = c.closes;
    CGameEyes::Opens(game->Objects()[4]) = c.opens;
    WaitForInput();
    Click(EyeAt(4));
    EXPECT_EQ(Shown(game), c.shown) << c.name;
  }
}

TEST_F(Eyes, ClicksRestThreeHundredMillisecondsAfterTheLoadAndEachClick) {
  if (!eng) GTEST_SKIP();
  const struct {
    uint32_t since;  // at the press's frame
    bool taken;
  } cases[] = {{280, false}, {320, true}};
  for (const auto& c : cases) {
    CGameEyes* game = OpenEyes();
    ASSERT_NE(game, nullptr) << Log();
    Step(EyeAt(4), false);
    // The coming press advances the clock by 20 ms, which is added here in advance. With since =
    // 280 the press sees exactly 280 ms elapsed and is dropped; with 320 it is taken.
    game->input_start = CGameEyes::NowMs() + 20 - c.since;
    Step(EyeAt(4), true);
    Step(EyeAt(4), false);
    EXPECT_EQ(game->Objects()[4].spriteIndex == CGameEyes::kOpen, c.taken) << c.since << " ms";
  }
  // Right after a click's lists applied, the next click is lost.
  CGameEyes* game = OpenEyes();
  WaitForInput();
  Click(EyeAt(4));
  Click(EyeAt(3));
  EXPECT_NE(game->Objects()[3].spriteIndex, CGameEyes::kOpen);
  WaitForInput();
  Click(EyeAt(3));
  EXPECT_EQ(game->Objects()[3].spriteIndex, CGameEyes::kOpen);
}

TEST_F(Eyes, SavedShownStatesComeBackAndForeignTextChangesNothing) {
  if (!eng) GTEST_SKIP();
  CGameEyes* game = OpenEyes();
  ASSERT_NE(game, nullptr) << Log();
  TSerializeIntArray saved;
  // Three values for five eyes: the first three are set and the others keep 0. Saving then writes
  // all five.
  saved.int_array = {2, 1, 2};
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(saved).c_str()));
  EXPECT_EQ(Shown(game), (std::vector<int>{2, 1, 2, 0, 0}));
  saved.int_array = {2, 1, 2, 0, 0};
  EXPECT_EQ(game->SaveState(), WriteMiniGameState(saved));
  for (const char* bad : {"", "<Serialize/>", "<Other><int_array size=\"1\"><param>1</param></int_array></Other>"})
    EXPECT_FALSE(game->LoadState(bad)) << bad;
  EXPECT_EQ(Shown(game), (std::vector<int>{2, 1, 2, 0, 0}));
}

// The demo's game 19: the shortest way found by a search over the eyes'
// open/closed states with the game's own lists, then clicked.
TEST_F(Eyes, TheDemoEyesAreAllOpenedByASearchedSequence) {
  if (!eng) GTEST_SKIP();
  CGameEyes* game = OpenEyes();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  const size_t n = game->Objects().size();
  using State = std::vector<bool>;
  // Models one click in the game's order: open the eye, apply closes, then opens, skipping indices
  // out of range. With only eye 3 open, a click on eye 1 (closes 3, opens 0) leaves 0 and 1 open,
  // as the click test above shows on the real game.
  const auto apply = [&](State s, size_t i) {
    s[i] = true;
    for (const int c : CGameEyes::Closes(game->Objects()[i]))
      if (c >= 0 && static_cast<size_t>(c) < n) s[static_cast<size_t>(c)] = false;
    for (const int o : CGameEyes::Opens(game->Objects()[i]))
      if (o >= 0 && static_cast<size_t>(o) < n) s[static_cast<size_t>(o)] = true;
    return s;
  };
  // Maps each reached state to the clicks leading there and doubles as the visited set. Sprite
  // values 0 and 1 both count as closed, so five eyes give at most 32 states and the search must
  // end.
  std::map<State, std::vector<int>> seen{{State(n, false), {}}};
  std::deque<State> queue{State(n, false)};
  std::vector<int> way;
  bool found = false;
  while (!queue.empty() && !found) {
    // First in, first out: shorter sequences are expanded first, so the first arrival at all-open
    // is a shortest one.
    const State s = queue.front();
    queue.pop_front();
    for (size_t i = 0; i < n && !found; ++i) {
      // An open eye ignores clicks, so it is no move.
      if (s[i]) continue;
      const State next = apply(s, i);
      // An earlier arrival was at least as short, so its path is kept.
      if (seen.count(next)) continue;
      seen[next] = seen[s];
      seen[next].push_back(static_cast<int>(i));
      if (next == State(n, true)) {
        way = seen[next];
        found = true;
      }
      queue.push_back(next);
    }
  }
  ASSERT_TRUE(found);
  // Each click needs the full rest before it, or it would be lost and the rest of the sequence
  // would start from a wrong state.
  for (const int i : way) {
    WaitForInput();
    Click(EyeAt(i));
  }
  EXPECT_EQ(Shown(game), (std::vector<int>{2, 2, 2, 2, 2}));
  EXPECT_EQ(game->mode, CGameEyes::kSolved);
  // The solved step waits out the rest that follows the last click.
  EXPECT_FALSE(game->IsSolved());
  WaitForInput();
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  int solvedEvents = 0;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_MINIGAME_SOLVED, kNoSenderObject, &solvedEvents, &CountEvent,
                             false);
  OnMiniGameSolved(game);
  EXPECT_EQ(solvedEvents, 1) << "game event {1, 15}";
  // The dispatcher holds the address of a local variable, so the subscription must go before the
  // test returns.
  gEventDispatcher.RemoveOwner(&solvedEvents);
  MiniWindowGame = nullptr;
}

}  // namespace
