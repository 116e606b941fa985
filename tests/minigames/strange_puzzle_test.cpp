// The pick-and-place puzzle: picking, snapping and missing, turning, the
// click-to-drop variant, the blinking hint, the saved piece order, and the
// demo's game 14 solved by dragging alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/particle_effects.h"
#include "minigames/strange_puzzle.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/screen_layout.h"
#include "engine/core/keys.h"
#include "engine/core/eng.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo puzzle: object 0 is the board (mutex 1); pieces 1-4 (square,
// disc, triangle, diamond) are centred on their positions, as are their
// slots on the targets. A point off every piece and off the board:
const engVector kEmpty(60.0f, 400.0f);

class Strange : public minitest::MiniGameTest {
 protected:
  CStrangePuzzleGame* OpenStrange() {
    auto* game = Open<CStrangePuzzleGame>(Description(14));
    played = game;
    return game;
  }
  // Looks up by place in the live list, not by objectIndex. The two agree only while the list is
  // in its opening order; after a load that reorders it, the same number names another piece.
  static TSpriteStates& Piece(CStrangePuzzleGame* game, int i) { return game->Objects()[static_cast<size_t>(i)]; }
  static std::vector<int> Indices(CStrangePuzzleGame* game) {
    std::vector<int> out;
    for (const TSpriteStates& o : game->Objects()) out.push_back(o.objectIndex);
    return out;
  }
};

// Picking is checked twice per case, through FindPieceAt directly and through a real press that
// must bring move_state to 1, so the lookup and the input path cannot drift apart. Position and
// angle both have to match home for a piece to be locked.
TEST_F(Strange, OnlyLoosePiecesArePickedAndAPieceExactlyHomeStays) {
  if (!eng) GTEST_SKIP();
  CStrangePuzzleGame* game = OpenStrange();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->Objects().size(), 5u) << Log();
  TSpriteStates& square = Piece(game, 1);
  const struct {
    const char* name;
    engVector offset;  // from the target
    float angle;
    bool picked;
  } cases[] = {
      {"exactly home, upright", {0, 0}, 0.0f, false},
      {"within min_length", {2, 0}, 0.0f, true},
      {"home but turned", {0, 0}, 1.57f, true},
  };
  for (const auto& c : cases) {
    // Each pass sets both position and angle again, so whatever the previous release did to the
    // square does not carry over.
    square.position = square.need_position + c.offset;
    square.angle = c.angle;
    EXPECT_EQ(game->FindPieceAt(square.position) == &square, c.picked) << c.name;
    Step(square.position, true);
    EXPECT_EQ(game->move_state == 1, c.picked) << c.name;
    Step(square.position, false);
    // Leaves time for any glide started by the release to finish, since the next case needs
    // move_state back at 0.
    Idle(60);
    EXPECT_EQ(game->move_state, 0) << c.name;
  }
  // The board (mutex 1) never reacts.
  EXPECT_EQ(game->FindPieceAt(engVector(260.0f, 504.0f)), nullptr);
  Click(engVector(260.0f, 504.0f));
  EXPECT_EQ(game->move_state, 0);
}

TEST_F(Strange, ADropSnapsOnlyUprightOnItsTargetElseTheMissGlidesBackOrStays) {
  if (!eng) GTEST_SKIP();
  const struct {
    const char* name;
    float angle;
    float coeffSwap;
    bool onTarget;
    bool snapped;
    bool backHome;  // ends at the pick-up point
  } cases[] = {
      {"upright on target", 0.0f, 1.0f, true, true, false},
      {"angle 0.01 on target", 0.01f, 1.0f, true, false, true},
      {"off target, glides back", 0.0f, 1.0f, false, false, true},
      {"off target, coeff_swap 0", 0.0f, 0.0f, false, false, false},
  };
  // The game is reopened for every case, so the disc starts from its opening place and an altered
  // coeff_swap does not leak into the next row.
  for (const auto& c : cases) {
    CStrangePuzzleGame* game = OpenStrange();
    ASSERT_NE(game, nullptr) << Log();
    game->desc.coeff_swap = c.coeffSwap;
    TSpriteStates& disc = Piece(game, 2);
    disc.angle = c.angle;
    const engVector start = disc.position;
    // The drop is about 11.7 units off the target, sqrt(100 + 36), so ending exactly on
    // need_position proves a snap and not just an accurate drag.
    const engVector to = c.onTarget ? disc.need_position + engVector(10, -6) : kEmpty;
    Drag(start, to, 6);
    const engVector end = c.snapped ? disc.need_position : (c.backHome ? start : to);
    // Snapped or left where dropped at once; a miss that glides needs frames.
    EXPECT_EQ(game->move_state, c.backHome ? 3 : 0) << c.name;
    ASSERT_TRUE(StepUntil([&] { return game->move_state == 0; })) << c.name;
    EXPECT_EQ(disc.position, end) << c.name;
    EXPECT_EQ(game->held, nullptr) << c.name;
  }
}

// The angle grows by 1.57 per click: 1.57, 3.14, 4.71, and the fourth gives 0 instead of 6.28.
// That wrap matters because a piece turned by as little as 0.01 does not snap.
TEST_F(Strange, StillClicksTurnAQuarterAndFourTurnsComeBackUpright) {
  if (!eng) GTEST_SKIP();
  CStrangePuzzleGame* game = OpenStrange();
  ASSERT_NE(game, nullptr) << Log();
  game->desc.type_no_demo = true;
  TSpriteStates& triangle = Piece(game, 3);
  const engVector start = triangle.position;
  const float expected[] = {1.57f, 3.14f, 4.71f, 0.0f};
  for (const float angle : expected) {
    Click(start);
    EXPECT_NEAR(triangle.angle, angle, 1e-4f);
    EXPECT_EQ(triangle.position, start);
    EXPECT_EQ(game->move_state, 0);
  }
  // It follows the pointer only while the button is held.
  Step(start, true);
  Step(start + engVector(40, 0), true);
  Step(start + engVector(40, 0), false);
  Idle(1);
  const engVector dropped = start + engVector(40, 0);
  ASSERT_TRUE(StepUntil([&] { return game->move_state == 0; }));
  // The pointer moves another 160 units with the button up. A piece still being carried would keep
  // its grab offset and sit at dropped + 160, which is the position ruled out below.
  Step(start + engVector(200, 0), false);
  EXPECT_NE(triangle.position, dropped + engVector(160, 0));
}

TEST_F(Strange, WithWordsTheNextPressDropsThePiece) {
  if (!eng) GTEST_SKIP();
  CStrangePuzzleGame* game = OpenStrange();
  ASSERT_NE(game, nullptr) << Log();
  // Non-empty words switch the drop from the release to the next press; the piece stays in
  // move_state 1 in between.
  game->desc.words = "click";
  TSpriteStates& diamond = Piece(game, 4);
  Click(diamond.position);
  EXPECT_EQ(game->move_state, 1) << "the release does not drop";
  // Carried without the button.
  const engVector aim = diamond.need_position + engVector(4, 4);
  // Walks to aim in five equal steps. The fraction applies to the distance still left, so it runs
  // 1/5, 1/4, 1/3, 1/2, 1: after the first step 4/5 remains, and a quarter of that is again one
  // fifth. This relies on the piece following the pointer each step.
  for (int i = 1; i <= 5; ++i) Step(diamond.position + (aim - diamond.position) * (1.0f / static_cast<float>(6 - i)), false);
  EXPECT_EQ(game->move_state, 1);
  Step(aim, true);
  EXPECT_EQ(diamond.position, diamond.need_position);
  EXPECT_EQ(game->move_state, 0);
  Step(aim, false);
}

TEST_F(Strange, TheBlinkSkipsPlacedPiecesAndWaitsForTheLastHintToEnd) {
  if (!eng) GTEST_SKIP();
  CStrangePuzzleGame* game = OpenStrange();
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_TRUE(gParticleEffectManager.LoadDescriptions("Data/Scripts/Particles/magic.xml"));
  game->desc.blink_mg_objects_particle = true;
  game->desc.particle_effect_time = 0.5f;
  // The board and the placed pieces get the effect name too, so a missing emitter on them means
  // they were skipped, not that they had nothing to play.
  for (TSpriteStates& o : game->Objects()) o.particle_fx_highlight = "dialog_sparkle";
  // Everything home but the disc.
  for (const int i : {1, 3, 4}) Piece(game, i).position = Piece(game, i).need_position;
  for (int period = 0; period < 3; ++period) {
    ASSERT_TRUE(StepUntil([&] { return game->blink_armed; }, 400)) << "period " << period;
    // The fall of blink_armed marks the moment the hint fires, so waiting for true and then false
    // catches one full period.
    ASSERT_TRUE(StepUntil([&] { return !game->blink_armed; }, 400)) << "period " << period;
    EXPECT_TRUE(Piece(game, 2).fxHighlightEmitter.IsSet());
    for (const int i : {0, 1, 3, 4}) EXPECT_FALSE(Piece(game, i).fxHighlightEmitter.IsSet()) << i;
    // No new period while the hint's particles live.
    Idle(10);
    EXPECT_FALSE(game->blink_armed);
    EXPECT_FALSE(game->running_effects.empty());
    ASSERT_TRUE(StepUntil([&] { return game->blink_armed; }, 400));
    // The timer must start again near zero once the particles are gone. Had it kept counting
    // during the hint, it would already be well into the 0.5 period here.
    EXPECT_LT(game->blink_timer, 0.05f);
    EXPECT_TRUE(game->running_effects.empty());
  }
}

TEST_F(Strange, ASavedOrderComesBackAndForeignSavesChangeNothing) {
  if (!eng) GTEST_SKIP();
  CStrangePuzzleGame* game = OpenStrange();
  ASSERT_NE(game, nullptr) << Log();
  TSpriteStates& square = Piece(game, 1);
  std::vector<TIntAndEngVector> saved;
  ASSERT_TRUE(ReadMiniGameState(game->SaveState(), &saved));
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[1].int_, 1);
  EXPECT_EQ(saved[1].coord, square.position);

  // Reversed, the square turned but restored exactly on its target.
  std::vector<TIntAndEngVector> reversed(saved.rbegin(), saved.rend());
  // Reversing five entries moves object 1 from place 1 to place 4 - 1 = 3. The saved entry is put
  // exactly on the target while the live square is turned, so the load itself has to set the angle
  // back to 0.
  reversed[3].coord = square.need_position;
  square.angle = 1.57f;
  ASSERT_TRUE(game->LoadState(WriteMiniGameState(reversed).c_str())) << Log();
  EXPECT_EQ(Indices(game), (std::vector<int>{4, 3, 2, 1, 0}));
  // The square is looked up again at its new place, because the reference taken before the load
  // may now name another object.
  EXPECT_EQ(Piece(game, 3).position, Piece(game, 3).need_position);
  EXPECT_EQ(Piece(game, 3).angle, 0.0f);
  EXPECT_EQ(game->SaveState(), WriteMiniGameState(reversed));

  const std::string before = game->SaveState();
  std::vector<TIntAndEngVector> shorter(reversed.begin(), reversed.end() - 1);
  std::vector<TIntAndEngVector> unknown = reversed;
  unknown[0].int_ = 9;
  std::vector<TIntAndEngVector> repeated = reversed;
  // Entry 0 held 4, so index 3 now appears twice and 4 is absent. The count is still five, which
  // means a check on size alone would accept it.
  repeated[0].int_ = 3;
  for (const std::string& bad : {WriteMiniGameState(shorter), WriteMiniGameState(unknown),
                                 WriteMiniGameState(repeated), std::string("<Other/>"), std::string()}) {
    EXPECT_FALSE(game->LoadState(bad.c_str())) << bad;
    // A refused load must leave order and positions as they were, so the state has to be validated
    // before anything is applied.
    EXPECT_EQ(game->SaveState(), before);
  }
}

// The demo's game 14: each piece dragged onto its slot.
TEST_F(Strange, TheDemoPuzzleIsSolvedByDraggingEachPieceHome) {
  if (!eng) GTEST_SKIP();
  CStrangePuzzleGame* game = OpenStrange();
  ASSERT_NE(game, nullptr) << Log();
  // The global must be cleared before the test ends. Only EXPECT checks follow, so a failure still
  // reaches the reset; an ASSERT here would return early and leave the pointer set.
  MiniWindowGame = game;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FALSE(game->IsSolved());
    TSpriteStates& piece = Piece(game, i);
    Drag(piece.position, piece.need_position + engVector(6, 3), 8);
    EXPECT_EQ(piece.position, piece.need_position) << "piece " << i;
  }
  Idle(2);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
