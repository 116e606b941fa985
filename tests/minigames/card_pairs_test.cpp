// The card pairs: looks under the pointer, the two-card limit, pairs
// leaving after their effect or 1.5 s, mismatches turning back, the wait
// after loading, the restore, and the demo's game 25 paired by pair id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/particle_effects.h"
#include "minigames/card_pairs.h"
#include "minigames/doll.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo cards: pair ids 1, 2, 3 / 2, 3, 1, centred 130 apart from
// (312, 230), rows 170 apart.
engVector CardPoint(int i) { return {312.0f + 130.0f * static_cast<float>(i % 3), 230.0f + 170.0f * static_cast<float>(i / 3)}; }
const engVector kTable(700.0f, 560.0f);  // no card there

// Holds the card game under test. Cards are named by their index in Objects(), counted along the
// rows, which is also what CardPoint takes.
class CardPairs : public minitest::MiniGameTest {
 protected:
  CGameCard* OpenCards() {
    CGameCard* game = Open<CGameCard>(Description(25));
    played = game;
    return game;
  }
  // 16 frames of 20 ms make 320 ms, just past the 300 ms during which presses are ignored.
  void WaitForInput() { Idle(16); }
  // Waits for both the running turns and the effect phase to end, so that the next click meets a
  // table at rest.
  bool Settled(CGameCard* game) {
    return StepUntil([&] { return game->flips.empty() && game->phase == CGameCard::PHASE_PLAY; }, 300);
  }
};

TEST_F(CardPairs, ThePointerLightsACardFaceDownAndLeavingItDimsIt) {
  if (!eng) GTEST_SKIP();
  CGameCard* game = OpenCards();
  ASSERT_NE(game, nullptr) << Log();
  WaitForInput();
  // The button stays up, so this step only moves the pointer and cannot choose the card.
  Step(CardPoint(0), false);
  EXPECT_EQ(game->Objects()[0].spriteIndex, CGameCard::LOOK_HOVER);
  Step(CardPoint(1), false);
  EXPECT_EQ(game->Objects()[0].spriteIndex, CGameCard::LOOK_DOWN);
  EXPECT_EQ(game->Objects()[1].spriteIndex, CGameCard::LOOK_HOVER);
}

TEST_F(CardPairs, TheFirstCardAgainAndAThirdCardAreRefused) {
  if (!eng) GTEST_SKIP();
  CGameCard* game = OpenCards();
  ASSERT_NE(game, nullptr) << Log();
  WaitForInput();
  Click(CardPoint(0));
  // first_card and second_card hold indices into Objects(), with -1 for no choice.
  EXPECT_EQ(game->first_card, 0);
  ASSERT_TRUE(Settled(game));
  EXPECT_EQ(game->Objects()[0].spriteIndex, CGameCard::LOOK_UP);
  Click(CardPoint(0));
  // The card already chosen cannot become its own partner: the second choice stays open and no
  // turn starts.
  EXPECT_EQ(game->second_card, -1);
  EXPECT_TRUE(game->flips.empty());

  // With two cards chosen a third is not turned.
  Click(CardPoint(1));
  EXPECT_EQ(game->second_card, 1);
  Click(CardPoint(4));
  // The one running turn belongs to card 1; the click on card 4 added none.
  EXPECT_EQ(game->flips.size(), 1u);
  EXPECT_EQ(game->second_card, 1);
  // A mismatch (pairs 1 and 2) turns both back; two turns run, so a new
  // press is refused until one has ended.
  ASSERT_TRUE(StepUntil([&] { return game->flips.size() == 2; }, 100));
  // The choice is already cleared while the two cards turn back, so the refusal of card 2 below
  // comes from the running turns, not from a full choice.
  EXPECT_EQ(game->first_card, -1);
  Click(CardPoint(2));
  EXPECT_EQ(game->first_card, -1);
  ASSERT_TRUE(Settled(game));
  EXPECT_EQ(game->Objects()[0].spriteIndex, CGameCard::LOOK_DOWN);
  EXPECT_EQ(game->Objects()[1].spriteIndex, CGameCard::LOOK_DOWN);
  EXPECT_EQ(game->Objects()[4].spriteIndex, CGameCard::LOOK_DOWN);
}

TEST_F(CardPairs, APairWithoutEffectsLeavesAfterOneAndAHalfSeconds) {
  if (!eng) GTEST_SKIP();
  CGameCard* game = OpenCards();
  ASSERT_NE(game, nullptr) << Log();
  // Without an emitter there is no effect whose end could be awaited, so the game falls back on
  // its timer. The emitter is destroyed before its handle is overwritten, as the handle is needed
  // to reach it.
  gParticleEffectManager.Destroy(game->effect_emitter);
  game->effect_emitter = -1;
  WaitForInput();
  Click(CardPoint(0));
  ASSERT_TRUE(Settled(game));
  // Cards 0 and 5 both carry pair id 1.
  Click(CardPoint(5));
  ASSERT_TRUE(StepUntil([&] { return game->phase == CGameCard::PHASE_EFFECT; }, 100));
  int frames = 0;
  while (game->phase == CGameCard::PHASE_EFFECT && frames < 200) {
    Idle(1);
    ++frames;
  }
  // 1.5 s is 75 frames of 0.02 s. The tolerance of 0.021 allows one frame either way: 74 frames
  // give 1.48 and 76 give 1.52.
  EXPECT_NEAR(frames * 0.02f, 1.5f, 0.021f);
  ASSERT_TRUE(Settled(game));
  for (int card : {0, 5}) {
    // A matched card stays in the list, moved off the table and shrunk to nothing, so the indices
    // of the others do not shift.
    EXPECT_EQ(game->Objects()[static_cast<size_t>(card)].position.x, CGameCard::kOffTable);
    EXPECT_LE(game->Objects()[static_cast<size_t>(card)].scale, 0.0f);
  }
  EXPECT_FALSE(game->IsSolved());
}

TEST_F(CardPairs, AnObjectOfMutexZeroIsNeverTurnedAndKeepsThePuzzleOpen) {
  if (!eng) GTEST_SKIP();
  CGameCard* game = OpenCards();
  ASSERT_NE(game, nullptr) << Log();
  game->Objects()[2].mutex = 0;
  WaitForInput();
  Click(CardPoint(2));
  // Twenty further frames give a turn that was wrongly started time to show.
  Idle(20);
  EXPECT_EQ(game->first_card, -1);
  // The pointer still rests on the card, so the check rules out only the face-up look.
  EXPECT_NE(game->Objects()[2].spriteIndex, CGameCard::LOOK_UP);
  for (size_t i = 0; i < game->Objects().size(); ++i)
    if (i != 2) game->Objects()[i].position = engVector(CGameCard::kOffTable, CGameCard::kOffTable);
  // The positions were set by hand, so a Render comes before each solved check. With five cards
  // gone, the one of mutex 0 alone keeps the puzzle open; once it is moved off too, the puzzle is
  // solved.
  game->Render();
  EXPECT_FALSE(game->IsSolved());
  game->Objects()[2].position = engVector(CGameCard::kOffTable, CGameCard::kOffTable);
  game->Render();
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(CardPairs, PressesCountOnlyThreeHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  struct Case {
    uint32_t sinceLoad;
    int first;
  } cases[] = {{290, -1}, {310, 0}};
  for (const Case& c : cases) {
    CGameCard* game = OpenCards();
    ASSERT_NE(game, nullptr) << Log();
    Step(CardPoint(0), false);
    // The press step adds 20 ms to the clock, so at the press the load is exactly 290 or 310 ms
    // old, 10 ms either side of the limit.
    game->loaded_at = CDoll::NowMs() + 20 - c.sinceLoad;
    Step(CardPoint(0), true);
    EXPECT_EQ(game->first_card, c.first) << c.sinceLoad << " ms after the load";
    Step(CardPoint(0), false);
  }
}

TEST_F(CardPairs, ARestoreKeepsCardsThatLeftOffTheTable) {
  if (!eng) GTEST_SKIP();
  CGameCard* game = OpenCards();
  ASSERT_NE(game, nullptr) << Log();
  // Places two cards far outside the table by hand, as if their pair had left. Cards 1 and 3 share
  // pair id 2.
  for (int card : {1, 3}) game->Objects()[static_cast<size_t>(card)].position = {1500.0f, 1500.0f};
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/cards.xml";
  record.sceneState = game->SaveState();

  CGameCard* restored = OpenCards();
  ASSERT_TRUE(restored->LoadFromRecord(&record, false)) << Log();
  EXPECT_EQ(restored->Objects()[1].position.x, 1500.0f);
  EXPECT_EQ(restored->Objects()[3].position.y, 1500.0f);
  EXPECT_EQ(restored->Objects()[0].position, CardPoint(0));
  for (const char* bad : {"", "<Serialize/>", "<Other/>"}) EXPECT_FALSE(restored->LoadState(bad)) << bad;
  // A refused text must not put cards back on the table, so the position from the good record has
  // to survive all three.
  EXPECT_EQ(restored->Objects()[1].position.x, 1500.0f);
}

// The demo's game 25: cards paired by their pair id.
TEST_F(CardPairs, TheDemoCardsArePairedByTheirIds) {
  if (!eng) GTEST_SKIP();
  CGameCard* game = OpenCards();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  WaitForInput();
  const size_t n = game->Objects().size();
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n; ++b) {
      // Every id occurs on two cards and b starts after a, so each pair is played once: 0 with 5,
      // 1 with 3, 2 with 4.
      if (game->Objects()[a].mutex != game->Objects()[b].mutex) continue;
      Click(CardPoint(static_cast<int>(a)));
      ASSERT_TRUE(Settled(game));
      Click(CardPoint(static_cast<int>(b)));
      // Reaching the effect phase proves that the cards matched. Settled alone would also hold
      // after a mismatch had turned back.
      ASSERT_TRUE(StepUntil([&] { return game->phase == CGameCard::PHASE_EFFECT; }, 100));
      ASSERT_TRUE(Settled(game));
      // Takes the pointer off the cards before the next pair is begun.
      Step(kTable, false);
    }
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
