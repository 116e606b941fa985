// The collector sliders: releases near and far from the place, the track's
// ends, the wait after loading, the restore's looks, and the demo's game 27
// solved by dragging each piece along its track.
#include "minigames/collector_puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "minigames/template_puzzle_input.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo: rails 0-2, then the red piece (3) on (200,200)-(600,200) placed at
// (520,200), the blue (4) on (200,360)-(600,360) at (360,360), the green (5)
// on (720,150)-(720,550) at (720,430); 64 x 64 pictures, "min_length" 24.
constexpr size_t kRed = 3, kBlue = 4, kGreen = 5;

class Collector : public minitest::MiniGameTest {
 protected:
  CCollectorPuzzle* OpenCollector() {
    CCollectorPuzzle* game = Open<CCollectorPuzzle>(Description(27));
    played = game;
    return game;
  }
  void WaitForInput() { Idle(36); }
  // The middle of the piece's picture where it stands, in game space.
  static engVector Middle(CCollectorPuzzle* game, size_t i) {
    return game->desc.Puzzle.field_data.position + game->Objects()[i].position + engVector(32.0f, 32.0f);
  }
  // Drags the piece so that its corner would go to `to`, in 1-unit steps
  // along the longer axis.
  void DragPieceTo(CCollectorPuzzle* game, size_t i, const engVector& to) {
    const engVector from = Middle(game, i);
    const engVector target = game->desc.Puzzle.field_data.position + to + engVector(32.0f, 32.0f);
    const engVector d = target - from;
    const int steps = static_cast<int>(std::max(std::abs(d.x), std::abs(d.y)) / 4.0f) + 1;
    Drag(from, target, steps);
  }
};

TEST_F(Collector, AReleaseSnapsWithinMinLengthAndNotHalfAUnitPastIt) {
  if (!eng) GTEST_SKIP();
  // Released 24 units short of the place (x 496 for 520).
  const struct {
    float minLength;
    float x;
    int look;
  } cases[] = {{23.5f, 496.0f, 1}, {24.0f, 520.0f, 4}, {30.0f, 520.0f, 4}};
  for (const auto& c : cases) {
    CCollectorPuzzle* game = OpenCollector();
    ASSERT_NE(game, nullptr) << Log();
    WaitForInput();
    game->Objects()[kRed].min_length = c.minLength;
    DragPieceTo(game, kRed, engVector(496.0f, 200.0f));
    const TSpriteStates& red = game->Objects()[kRed];
    EXPECT_FLOAT_EQ(red.position.x, c.x) << "min_length " << c.minLength;
    EXPECT_FLOAT_EQ(red.position.y, 200.0f);
    EXPECT_EQ(red.spriteIndex, c.look) << "min_length " << c.minLength;
    EXPECT_EQ(game->drag_state, CCollectorPuzzle::kIdle);
    EXPECT_EQ(game->dragged_piece, nullptr);
  }
}

TEST_F(Collector, ADragPastEitherEndStopsOnTheTrack) {
  if (!eng) GTEST_SKIP();
  CCollectorPuzzle* game = OpenCollector();
  ASSERT_NE(game, nullptr) << Log();
  WaitForInput();
  // The pointer wanders off the track sideways too: only the projection counts.
  const struct {
    size_t piece;
    engVector to;
    engVector end;
  } cases[] = {{kRed, {900.0f, 260.0f}, {600.0f, 200.0f}},
               {kRed, {-100.0f, 150.0f}, {200.0f, 200.0f}},
               {kGreen, {700.0f, 900.0f}, {720.0f, 550.0f}},
               {kGreen, {760.0f, -200.0f}, {720.0f, 150.0f}}};
  for (const auto& c : cases) {
    DragPieceTo(game, c.piece, c.to);
    const TSpriteStates& piece = game->Objects()[c.piece];
    EXPECT_TRUE(CCollectorPuzzle::IsOnTrack(piece));
    // Steps of at most 4 units: the last one on the track lies that close.
    EXPECT_LE((piece.position - c.end).Length(), 4.0f) << piece.position.x << "," << piece.position.y;
  }
}

TEST_F(Collector, PressesWithinSevenHundredMillisecondsOfTheLoadAreIgnored) {
  if (!eng) GTEST_SKIP();
  const struct {
    uint32_t sinceLoad;
    bool dragging;
  } cases[] = {{690, false}, {710, true}};
  for (const auto& c : cases) {
    CCollectorPuzzle* game = OpenCollector();
    ASSERT_NE(game, nullptr) << Log();
    const engVector at = Middle(game, kRed);
    Step(at, false);
    game->loaded_at = puzzle_input::NowMs() + 20 - c.sinceLoad;
    Step(at, true);
    EXPECT_EQ(game->drag_state == CCollectorPuzzle::kDragging, c.dragging) << c.sinceLoad << " ms";
    Step(at, false);
  }
}

TEST_F(Collector, ARestoreShowsPiecesAtTheirPlaceWithThePlacedLook) {
  if (!eng) GTEST_SKIP();
  CCollectorPuzzle* game = OpenCollector();
  ASSERT_NE(game, nullptr) << Log();
  TSerializeEngVectorArray saved;
  for (const TSpriteStates& object : game->Objects()) saved.eng_vec_array.push_back(object.position);
  saved.eng_vec_array[kRed] = engVector(520.0f, 200.0f);   // at its place
  saved.eng_vec_array[kBlue] = engVector(400.0f, 360.0f);  // on its track, away
  const std::string text = WriteMiniGameState(saved);
  for (const char* bad : {"", "<Serialize/>", "<Other/>"}) EXPECT_FALSE(game->LoadState(bad)) << bad;
  EXPECT_FLOAT_EQ(game->Objects()[kRed].position.x, 200.0f);
  ASSERT_TRUE(game->LoadState(text.c_str()));
  EXPECT_EQ(game->Objects()[kRed].spriteIndex, 4);
  EXPECT_NE(game->Objects()[kBlue].spriteIndex, 4);
  EXPECT_FLOAT_EQ(game->Objects()[kBlue].position.x, 400.0f);
  EXPECT_EQ(game->SaveState(), text);
}

// The demo's game 27: each piece dragged to its place; the last release
// solves it, and taking a placed piece away again unsolves it.
TEST_F(Collector, TheDemoSlidersAreSolvedByDraggingEachPieceToItsPlace) {
  if (!eng) GTEST_SKIP();
  CCollectorPuzzle* game = OpenCollector();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  WaitForInput();
  for (const size_t i : {kRed, kBlue, kGreen}) {
    EXPECT_FALSE(game->IsSolved());
    // A few units short: the snap does the rest.
    const TSpriteStates& piece = game->Objects()[i];
    const engVector dir = piece.need_position - piece.position;
    DragPieceTo(game, i, piece.need_position - dir * (10.0f / dir.Length()));
    EXPECT_TRUE(CCollectorPuzzle::IsAtPlace(piece)) << "piece " << i;
    EXPECT_EQ(piece.spriteIndex, 4);
  }
  EXPECT_TRUE(game->IsSolved());
  DragPieceTo(game, kBlue, engVector(300.0f, 360.0f));
  EXPECT_FALSE(game->IsSolved()) << "recomputed at the release";
  DragPieceTo(game, kBlue, engVector(360.0f, 360.0f));
  ASSERT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
