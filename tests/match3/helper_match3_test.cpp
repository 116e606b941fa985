// The helper match-three on the demo's game 36: the wait after loading,
// pressing and dragging, the swap that turns back, layers that need two
// matches, the board brought in line with the scene's finds, the lamps, the
// reward, the rerolled start, the piece speed at two frame rates, the saved
// board and the help dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "match3/helper_match3.h"
#include "match3/match3_modes.h"
#include "schema/minigame_states.h"
#include "schema/progress_records.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// Cells are numbered row by row, so a cell's row is cell / kW and its column cell % kW. Cell 9 is
// column 1 of row 1, and cells 40 to 47 are the bottom row. The tests use these numbers directly,
// so a board of another width would move every cell they name.
constexpr int kW = 8, kH = 6;

// A scene that counts the finds the helper asks of it.
class CountingScene : public CFindObject {
 public:
  // Only the call is counted and nothing is marked as found, so `finds` tells how often the board
  // paid a reward, independent of what a real scene would have left to find. It answers true each
  // time, as a successful find would.
  bool FindAllRemaining() override {
    ++finds;
    return true;
  }
  int finds = 0;
};

// No two alike next to each other along a row or a column: no line and no
// line one swap away along row 0 between cells 0 and 1 ("0123" repeats,
// shifted by two each row).
const std::vector<std::string> kQuiet = {"01230123", "23012301", "01230123", "23012301", "01230123", "23012301"};

class HelperMatch3 : public minitest::MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    RegisterHelperMatch3GameMode();
  }
  void TearDown() override {
    MiniGameTest::TearDown();
  }

  CGameMatch3FromHidden* OpenHelper() {
    auto* game = Open<CGameMatch3FromHidden>(Description(36));
    played = game;
    return game;
  }
  // Rounding to the nearest millisecond keeps a clock value that lies a hair under a whole number
  // from being cut to the one below, which matters to tests that work close to a time limit.
  uint32_t Now() const { return static_cast<uint32_t>(std::llround(eng->Timer_GetTime(0) * 1000.0)); }
  // The wait after loading is over.
  void Ready(CGameMatch3FromHidden* g) const { g->load_time = Now() - 5000; }
  // Every cell takes the kind its row names, resting on its place.
  static void Place(CGameMatch3FromHidden* g, const std::vector<std::string>& rows) {
    // Each digit of a row is a kind index. With kQuiet, cell 10 is row 1, column 2, the '0' in
    // "23012301", so it gets kind 0. Layers, hits and play_state are left as they were, so a test
    // that places a board in the middle of play has to set the state itself.
    for (int cell = 0; cell < g->CellCount(); ++cell) {
      THelperMatchCell& c = g->cells[static_cast<size_t>(cell)];
      g->GiveKind(cell, rows[static_cast<size_t>(cell / kW)][static_cast<size_t>(cell % kW)] - '0');
      // Drawing the piece at its cell and clearing `moving` ends any fall or swap left from
      // before. Otherwise a piece could still be travelling when the test presses on it or
      // compares positions.
      c.piece.drawn = c.position;
      c.piece.moving = false;
    }
  }
  // The reverse of Place, so a board can be compared with the rows it was made from. A negative
  // kindIndex gives a character below '0', which is how the test over many seeds notices a cell
  // without a kind.
  static std::vector<std::string> Kinds(const CGameMatch3FromHidden* g) {
    std::vector<std::string> rows(kH);
    for (int cell = 0; cell < g->CellCount(); ++cell)
      rows[static_cast<size_t>(cell / kW)] += static_cast<char>('0' + g->cells[static_cast<size_t>(cell)].piece.kindIndex);
    return rows;
  }
  // The comparison gives 1 for the first layeredCells cells and 0 for the rest. The board's own
  // `layered` count is not touched, so a test that goes on to clear cells must set it again from
  // CountLayered.
  static void SetLayers(CGameMatch3FromHidden* g, int layeredCells) {
    for (int cell = 0; cell < g->CellCount(); ++cell) g->cells[static_cast<size_t>(cell)].layers = cell < layeredCells;
  }
  // Half of a 56 unit cell. The board's corner is at 16, 16, so cell 9 starts at 72, 72 and its
  // centre is 100, 100. These are whole numbers, so they survive the cast to integer mouse
  // coordinates.
  static engVector Centre(const CGameMatch3FromHidden* g, int cell) {
    return g->cells[static_cast<size_t>(cell)].position + engVector(28.0f, 28.0f);
  }
  static int LitLamps(const CGameMatch3FromHidden* g) {
    int lit = 0;
    for (const bool on : g->lamp_lit) lit += on;
    return lit;
  }
  // One frame in which the pointer presses at p; the load happened `ms`
  // before the update reads the clock.
  void PressAfter(CGameMatch3FromHidden* g, const engVector& p, uint32_t ms) {
    // With no played game the fixture's frame leaves the board alone, and the Update in the
    // callback below is the one that sees the press. It is set back afterwards so that later steps
    // drive the board again.
    played = nullptr;
    fake.os.QueueMouse(plat::OsEventType::MouseMove, static_cast<int>(p.x), static_cast<int>(p.y));
    fake.os.heldKeys.insert(1);
    fake.os.QueueMouse(plat::OsEventType::ButtonDown, static_cast<int>(p.x), static_cast<int>(p.y), 1);
    // load_time is set inside the frame, straight before Update, so the age of the load is exactly
    // `ms`. Set before the frame, the frame's own 20 ms could be added, and 690 would become 710,
    // which is the other side of the limit under test.
    Frame(20, [&] {
      g->load_time = Now() - ms;
      g->Update(0.02f);
    });
    played = g;
  }
};

TEST_F(HelperMatch3, TheDemoBoardHasItsKindsLayersAndLamps) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  EXPECT_EQ(g->CellCount(), kW * kH);
  EXPECT_EQ(g->kinds.size(), 4u);
  ASSERT_NE(g->layer_object, nullptr);
  EXPECT_EQ(g->layer_object->States.size(), 3u);
  EXPECT_EQ(g->lamps.size(), 3u);
  // This counts cells that still have a layer, not the layers themselves: a cell with two layers
  // counts once. The demo starts with all 48 cells layered, the number that other tests here start
  // from.
  EXPECT_EQ(g->CountLayered(), 48);
  EXPECT_EQ(g->speed, 50.0f);
  EXPECT_EQ(g->hint.allowed, 5);
  // The board's corner: the window's origin, the border and the frame's
  // offset; its left and top edges belong to it, its right edge does not.
  EXPECT_EQ(g->CellAtPoint(engVector(16.0f, 16.0f)), 0);
  EXPECT_EQ(g->CellAtPoint(engVector(15.9f, 16.0f)), -1);
  // The eight columns cover x from 16 up to, but not including, 16 + 56 * 8 = 464. The next check
  // takes the point 72, 72, the shared corner of four cells, which belongs to the cell right of
  // and below it: column 1, row 1, cell 9.
  EXPECT_EQ(g->CellAtPoint(engVector(16.0f + 56.0f * 8.0f, 20.0f)), -1);
  EXPECT_EQ(g->CellAtPoint(engVector(16.0f + 56.0f, 16.0f + 56.0f)), kW + 1);
  EXPECT_FALSE(g->CheckSolved());
}

TEST_F(HelperMatch3, InputWaitsSevenHundredMillisecondsAfterTheLoad) {
  if (!eng) GTEST_SKIP();
  const struct {
    uint32_t ms;
    bool taken;
  } cases[] = {{690, false}, {710, true}};
  // The two ages lie 10 ms either side of the limit. A press that comes too early is dropped
  // rather than kept for later, so nothing is selected at 690 ms. The release at the end of each
  // round keeps the held button from reaching the next board.
  for (const auto& c : cases) {
    CGameMatch3FromHidden* g = OpenHelper();
    ASSERT_NE(g, nullptr) << Log();
    Place(g, kQuiet);
    PressAfter(g, Centre(g, 9), c.ms);
    EXPECT_EQ(g->selected, c.taken ? 9 : -1) << c.ms << " ms";
    Step(Centre(g, 9), false);
  }
}

TEST_F(HelperMatch3, PressesSelectMoveTheSelectionAndDeselect) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  Place(g, kQuiet);
  Ready(g);
  Click(Centre(g, 9));
  EXPECT_EQ(g->selected, 9);
  // Cell 18 is column 2, row 2, and touches cell 9 at a corner only, so no swap starts and the
  // state stays at input. The second press on 18 then clears the selection, because pressing the
  // selected cell again lets it go.
  Click(Centre(g, 18));  // the diagonal neighbour takes the selection over
  EXPECT_EQ(g->selected, 18);
  EXPECT_EQ(g->play_state, HELPER_MATCH_INPUT);
  Click(Centre(g, 18));
  EXPECT_EQ(g->selected, -1);
}

TEST_F(HelperMatch3, ADragBeyondTenUnitsSwapsWithTheNeighbourThatWay) {
  if (!eng) GTEST_SKIP();
  const struct {
    float distance;
    bool swaps;
  } cases[] = {{10.0f, false}, {10.5f, true}};
  for (const auto& c : cases) {
    CGameMatch3FromHidden* g = OpenHelper();
    ASSERT_NE(g, nullptr) << Log();
    Place(g, kQuiet);
    Ready(g);
    const engVector at = Centre(g, 9);
    Step(at, true);
    ASSERT_EQ(g->selected, 9);
    // Pointer positions are whole units: the press point moves instead.
    g->press_position.x = at.x - (c.distance - 10.0f);
    Step(at + engVector(10.0f, 0.0f), true);
    EXPECT_EQ(g->play_state, c.swaps ? HELPER_MATCH_SWAPPING : HELPER_MATCH_INPUT) << c.distance;
    EXPECT_EQ(g->second, c.swaps ? 10 : -1) << c.distance;
    Step(at + engVector(10.0f, 0.0f), false);
  }
}

TEST_F(HelperMatch3, ASwapWithoutALineTurnsBackToThePiecesOwnPlaces) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  Place(g, kQuiet);
  Ready(g);
  Click(Centre(g, 0));
  Click(Centre(g, 1));
  ASSERT_EQ(g->play_state, HELPER_MATCH_SWAPPING);
  bool exchanged = false;
  ASSERT_TRUE(StepUntil([&] {
    // The exchange exists only for part of the run, so the condition records it while it is being
    // polled. Row 0 must begin with "10" while turning_back is set; once input is back the row
    // reads "01" again, and a look at the end alone could not tell this from a swap that never
    // happened.
    exchanged = exchanged || (g->turning_back && Kinds(g)[0].substr(0, 2) == "10");
    return g->play_state == HELPER_MATCH_INPUT;
  }));
  EXPECT_TRUE(exchanged) << "the pieces reached each other's cells first";
  EXPECT_EQ(Kinds(g), kQuiet);
  EXPECT_FALSE(g->turning_back);
  EXPECT_EQ(g->selected, -1);
  EXPECT_EQ(g->second, -1);
  for (const int cell : {0, 1}) EXPECT_EQ(g->cells[static_cast<size_t>(cell)].piece.drawn, g->cells[static_cast<size_t>(cell)].position);
  EXPECT_EQ(g->CountLayered(), 48);
}

TEST_F(HelperMatch3, ALayerGoesOnceItsCellHasBeenMatchedAsOftenAsItNeeds) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  Ready(g);
  // The line lies in the bottom row: the pieces above fall into it, so no
  // new piece is drawn in the frame that clears it.
  g->cells[40].hitsNeeded = 2;
  std::vector<std::string> line = kQuiet;
  line[5] = "00030123";
  for (int round = 1; round <= 2; ++round) {
    Place(g, line);
    // The frame that clears the line moves the board on from the input state, so the second round
    // has to put it back before looking for matches. Clearing is then set by hand, and a single
    // frame does the work without any swap being played.
    g->play_state = HELPER_MATCH_INPUT;
    ASSERT_TRUE(g->FindMatches());
    g->play_state = HELPER_MATCH_CLEARING;
    Idle(1);
    EXPECT_EQ(g->cells[40].layers, round == 1 ? 1 : 0) << "match " << round;
    EXPECT_EQ(g->cells[40].hits, round == 1 ? 1 : 0) << "match " << round;
    EXPECT_EQ(g->cells[41].layers, 0) << "one hit is enough beside it";
    EXPECT_EQ(g->CountLayered(), round == 1 ? 46 : 45);
  }
}

TEST_F(HelperMatch3, EveryFourthClearedCellFindsTheScenesNextObject) {
  if (!eng) GTEST_SKIP();
  CountingScene scene;
  CurrentGame = &scene;
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  Ready(g);
  // Five layered cells: the line's first clears the fourth from the top of a
  // group of four.
  SetLayers(g, 0);
  for (const int cell : {0, 10, 40, 41, 42}) g->cells[static_cast<size_t>(cell)].layers = 1;
  // The reward depends on the running count, so it must agree with the layers just set by hand.
  // Clearing cells 40, 41 and 42 takes it from 5 to 4, 3 and 2. It reaches a multiple of four
  // once, at 4, and so pays one find.
  g->layered = g->CountLayered();
  std::vector<std::string> line = kQuiet;
  line[5] = "00030123";
  Place(g, line);
  ASSERT_TRUE(g->FindMatches());
  g->play_state = HELPER_MATCH_CLEARING;
  Idle(1);
  EXPECT_EQ(g->CountLayered(), 2);
  EXPECT_EQ(scene.finds, 1);

  // A cell that keeps a layer under the one that went finds nothing.
  scene.finds = 0;
  SetLayers(g, 0);
  // Four cells are layered, already a multiple of four, but cell 40 goes from two layers to one
  // and stays in the count, while 41 and 42 have no layer to lose. The count remains 4, and the
  // reward must come from a drop to a multiple of four, not from standing on one.
  g->cells[40].layers = 2;
  for (const int cell : {0, 10, 20}) g->cells[static_cast<size_t>(cell)].layers = 1;
  g->layered = g->CountLayered();
  Place(g, line);
  g->play_state = HELPER_MATCH_INPUT;
  ASSERT_TRUE(g->FindMatches());
  g->play_state = HELPER_MATCH_CLEARING;
  Idle(1);
  EXPECT_EQ(g->cells[40].layers, 1);
  EXPECT_EQ(g->CountLayered(), 4);
  EXPECT_EQ(scene.finds, 0);

  // Without the scene as the current game the reward does nothing.
  CurrentGame = nullptr;
  g->RewardHiddenGame();
  EXPECT_EQ(scene.finds, 0);
}

TEST_F(HelperMatch3, OpeningBringsTheBoardInLineWithTheScenesFinds) {
  if (!eng) GTEST_SKIP();
  const struct {
    int layered;  // saved; 48 for a first opening
    int found;
    int left;
    int lit;
  } cases[] = {
      {48, 3, 36, 0},  // 12 random cells cleared, a whole group: no lamp
      {48, 0, 48, 0}, {35, 3, 35, 1}, {33, 3, 33, 3}, {44, 1, 44, 0}, {40, 5, 28, 0}, {10, 12, 0, 0},
  };
  // Each find is worth four cells, so at most 48 - 4 * found may stay layered. With 40 saved and 5
  // found, 28 remain. With 35 saved and 3 found the limit is 36, so nothing is cleared. The lamps
  // show the cells cleared beyond whole groups of four: 48 - 35 = 13, and 13 % 4 lights one.
  for (const auto& c : cases) {
    CountingScene scene;
    // Every name is different and has a count of 1, so the number of names and the sum of the
    // counts are both c.found.
    for (int i = 0; i < c.found; ++i) scene.foundCounts["type" + std::to_string(i)] = 1;
    CGameMatch3FromHidden* g = nullptr;
    if (c.layered == 48) {
      CurrentGame = &scene;
      g = OpenHelper();
      ASSERT_NE(g, nullptr) << Log();
    } else {
      // The board that only supplies the saved text is opened without a current game. With the
      // scene already set, its finds would clear cells during this opening too, and the case would
      // no longer test the restoring of a saved board.
      CurrentGame = nullptr;
      CGameMatch3FromHidden* before = OpenHelper();
      ASSERT_NE(before, nullptr) << Log();
      SetLayers(before, c.layered);
      const std::string saved = before->SaveState();
      CurrentGame = &scene;
      g = OpenHelper();
      ASSERT_NE(g, nullptr) << Log();
      // As the window restores a saved game: the description again, then
      // the state.
      TLocationProgress record;
      record.gameDescription = Description(36)->path;
      record.sceneState = saved;
      EXPECT_TRUE(g->LoadFromRecord(&record, true));
    }
    EXPECT_EQ(g->CountLayered(), c.left) << c.layered << " layered, " << c.found << " found";
    EXPECT_EQ(LitLamps(g), c.lit) << c.layered << " layered, " << c.found << " found";
    EXPECT_EQ(g->CheckSolved(), c.left == 0);
    EXPECT_EQ(scene.finds, 0) << "bringing the board in line finds nothing";
  }
}

TEST_F(HelperMatch3, TheLampsLightInTurnAndAllStayLitHalfASecond) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  Place(g, kQuiet);
  Ready(g);
  g->LightNextLamp();
  g->LightNextLamp();
  EXPECT_EQ(g->lamp_lit, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(g->all_lamps);
  g->LightNextLamp();
  EXPECT_EQ(LitLamps(g), 3);
  EXPECT_TRUE(g->all_lamps);
  // A frame is 20 ms, so 24 frames end just before the half second and two more, at 0.52 s, just
  // past it. The quiet board matters here: a line clearing meanwhile could light a lamp of its
  // own.
  Idle(24);  // 0.48 s
  EXPECT_EQ(LitLamps(g), 3);
  Idle(2);
  EXPECT_EQ(LitLamps(g), 0);
  EXPECT_FALSE(g->all_lamps);
  // All lit at once: they go off and the first lights.
  g->lamp_lit.assign(3, true);
  g->LightNextLamp();
  EXPECT_EQ(g->lamp_lit, (std::vector<bool>{true, false, false}));
}

TEST_F(HelperMatch3, TheStartIsRerolledUntilNoLineIsLeft) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  // Every row is a line of eight, so loading this text has to change the kinds. The layers saved
  // with it must survive the rerolls, and no hit may be counted for lines the player did not make;
  // both are checked below.
  Place(g, {"00000000", "00000000", "11111111", "11111111", "22222222", "22222222"});
  const std::string lined = g->SaveState();
  CGameMatch3FromHidden* again = OpenHelper();
  ASSERT_NE(again, nullptr) << Log();
  EXPECT_TRUE(again->LoadState(lined.c_str()));
  EXPECT_FALSE(again->FindMatches(false));
  for (int cell = 0; cell < again->CellCount(); ++cell)
    EXPECT_NE(again->KindOf(cell), nullptr) << "cell " << cell;
  for (const THelperMatchCell& cell : again->cells) EXPECT_EQ(cell.hits, 0) << "rerolls are no matches";
  EXPECT_EQ(again->CountLayered(), 48);
}

// Over many seeds (the helper's lines are three long whatever the
// difficulty): every cell has a kind, no line of three stands at once, and
// a swap of two neighbours makes one.
TEST_F(HelperMatch3, EveryNewBoardIsFullWithoutALineAndHoldsASwapThatMakesOne) {
  if (!eng) GTEST_SKIP();
  const auto lineAt = [](const std::vector<std::string>& rows, int x, int y) {
    const char k = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    // The bounds are tested before the rows are indexed, so the loops below stop at the edge by
    // themselves. The run starts at 1 for the cell itself and grows both ways: for "0001" at x = 1
    // it finds one equal cell on each side and reaches 3.
    const auto at = [&](int cx, int cy) {
      return cx >= 0 && cy >= 0 && cx < kW && cy < kH && rows[static_cast<size_t>(cy)][static_cast<size_t>(cx)] == k;
    };
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
      int run = 1;
      for (int s = 1; at(x + s * dx, y + s * dy); ++s) ++run;
      for (int s = 1; at(x - s * dx, y - s * dy); ++s) ++run;
      if (run >= 3) return true;
    }
    return false;
  };
  for (int seed = 1; seed <= 200; ++seed) {
    // Seeding before the board is opened makes each round repeatable, and the failure text names
    // the seed and prints the rows, so a bad board can be made again.
    eng->Random_Seed(seed);
    CGameMatch3FromHidden* g = OpenHelper();
    ASSERT_NE(g, nullptr) << Log();
    const std::vector<std::string> rows = Kinds(g);
    bool full = true, lined = false, swap = false;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        full = full && rows[static_cast<size_t>(y)][static_cast<size_t>(x)] >= '0';
        lined = lined || lineAt(rows, x, y);
        // Looking right and down visits each pair of neighbours once. After a swap it is enough to
        // test the two cells that changed, since a new line must run through one of them.
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
          if (x + dx >= kW || y + dy >= kH) continue;
          std::vector<std::string> swapped = rows;
          std::swap(swapped[static_cast<size_t>(y)][static_cast<size_t>(x)],
                    swapped[static_cast<size_t>(y + dy)][static_cast<size_t>(x + dx)]);
          swap = swap || lineAt(swapped, x, y) || lineAt(swapped, x + dx, y + dy);
        }
      }
    std::string shown;
    for (const std::string& row : rows) shown += row + "\n";
    ASSERT_TRUE(full && !lined && swap) << "seed " << seed << (full ? "" : ", a cell without a kind")
                                        << (lined ? ", a line at once" : "") << (swap ? "" : ", no swap") << "\n"
                                        << shown;
  }
}

TEST_F(HelperMatch3, PiecesCoverOneDistanceASecondAtAnyFrameRate) {
  if (!eng) GTEST_SKIP();
  float moved[2] = {0.0f, 0.0f};
  const int rates[2] = {30, 120};
  for (int r = 0; r < 2; ++r) {
    CGameMatch3FromHidden* g = OpenHelper();
    ASSERT_NE(g, nullptr) << Log();
    Place(g, kQuiet);
    Ready(g);
    // The loop below calls Update itself with the chosen frame time, so the fixture must not add
    // frames of its own. The swap is built by hand for the same reason: each piece gets the
    // other's cell as its target and is marked as moving.
    played = nullptr;
    g->selected = 0;
    g->second = 1;
    THelperMatchPiece& piece = g->cells[0].piece;
    piece.target = g->cells[1].position;
    piece.moving = g->cells[1].piece.moving = true;
    g->cells[1].piece.target = g->cells[0].position;
    g->play_state = HELPER_MATCH_SWAPPING;
    const float start = piece.drawn.x;
    // Both rates cover a tenth of a second, 3 frames of 1/30 s or 12 of 1/120 s, and so 277.5 *
    // 0.1 = 27.75 units. That is about half a cell, so the piece is still on its way and its
    // arrival does not cut the distance short.
    for (int frame = 0; frame < rates[r] / 10; ++frame) g->Update(1.0f / static_cast<float>(rates[r]));
    moved[r] = piece.drawn.x - start;
  }
  // "step" 50 per frame of a 60 Hz game: 277.5 units a second.
  EXPECT_NEAR(moved[0], 27.75f, 0.01f);
  EXPECT_NEAR(moved[1], 27.75f, 0.01f);
}

TEST_F(HelperMatch3, TheFrameLitLampsLayerPlatesAndPiecesAreDrawnTheHoveredPieceLarger) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  GameFadeAlpha = 255.0f;
  Place(g, kQuiet);
  g->cells[5].layers = 2;
  g->LightNextLamp();
  g->LightNextLamp();
  g->last_under = 9;
  struct Quad {
    float left, top, width;
  };
  std::vector<Quad> quads;
  for (const auto& draw : DrawFrame([&] { g->Render(); }))
    for (size_t q = 0; q + 3 < draw.vertices.size(); q += 4) {
      Quad quad{draw.vertices[q].x, draw.vertices[q].y, 0.0f};
      float right = quad.left;
      for (size_t k = 1; k < 4; ++k) {
        quad.left = std::min(quad.left, draw.vertices[q + k].x);
        quad.top = std::min(quad.top, draw.vertices[q + k].y);
        right = std::max(right, draw.vertices[q + k].x);
      }
      for (size_t k = 0; k < 4; ++k) right = std::max(right, draw.vertices[q + k].x);
      quad.width = right - quad.left;
      quads.push_back(quad);
    }
  const auto count = [&](float left, float top, float width) {
    int n = 0;
    for (const Quad& q : quads)
      n += std::fabs(q.left - left) < 0.01f && std::fabs(q.top - top) < 0.01f && std::fabs(q.width - width) < 0.01f;
    return n;
  };
  EXPECT_EQ(count(0.0f, 0.0f, 480.0f), 1) << "the frame";
  EXPECT_EQ(count(184.0f, 358.0f, 32.0f), 1) << "lamp 1";
  EXPECT_EQ(count(224.0f, 358.0f, 32.0f), 1) << "lamp 2";
  EXPECT_EQ(count(264.0f, 358.0f, 32.0f), 0) << "lamp 3 is not lit";
  for (int cell = 0; cell < g->CellCount(); ++cell) {
    const engVector at = g->cells[static_cast<size_t>(cell)].position;
    // A resting cell gives two quads of the cell's size, its plate and its piece. Cell 5 has two
    // layers and still shows one plate. Cell 9 is hovered, so its piece is larger and only the
    // plate matches; 56 * 1.1 = 61.6, which reaches 2.8 past the cell on each side.
    EXPECT_EQ(count(at.x, at.y, 56.0f), cell == 9 ? 1 : 2) << "plate and piece of cell " << cell;
  }
  const engVector hovered = g->cells[9].position;
  EXPECT_EQ(count(hovered.x - 2.8f, hovered.y - 2.8f, 61.6f), 1) << "1.1 times, about its centre";
}

TEST_F(HelperMatch3, TheSavedBoardComesBackAndAShortTextRestoresTheCellsItCovers) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  Place(g, kQuiet);
  for (int cell = 0; cell < g->CellCount(); ++cell) g->cells[static_cast<size_t>(cell)].layers = cell % 3;
  const std::string saved = g->SaveState();
  TSerializeEngVectorArray record;
  ASSERT_TRUE(ReadMiniGameState(saved, &record));
  ASSERT_EQ(record.eng_vec_array.size(), 48u);
  // Cell 5 has 5 % 3 = 2 layers, and the sixth digit of kQuiet's first row is 1.
  EXPECT_EQ(record.eng_vec_array[5], engVector(2.0f, 1.0f)) << "x layers, y kind";

  CGameMatch3FromHidden* back = OpenHelper();
  ASSERT_NE(back, nullptr) << Log();
  EXPECT_TRUE(back->LoadState(saved.c_str()));
  EXPECT_EQ(Kinds(back), kQuiet);
  for (int cell = 0; cell < back->CellCount(); ++cell)
    EXPECT_EQ(back->cells[static_cast<size_t>(cell)].layers, cell % 3) << "cell " << cell;

  // A shorter list, an unknown kind and a negative layer count.
  TSerializeEngVectorArray shorter;
  // Only the usable half of each entry is taken over: cell 1 has its negative layers raised to 0
  // and keeps kind 1, and cell 2 has its layers cut to the maximum and keeps kind 2. Row 0 becomes
  // "31230123", which holds no line, so no reroll disturbs the kinds compared below.
  shorter.eng_vec_array = {engVector(2.0f, 3.0f), engVector(-4.0f, 9.0f), engVector(1e30f, -1.0f)};
  CGameMatch3FromHidden* part = OpenHelper();
  ASSERT_NE(part, nullptr) << Log();
  Place(part, kQuiet);
  EXPECT_TRUE(part->LoadState(WriteMiniGameState(shorter).c_str()));
  EXPECT_EQ(part->cells[0].layers, 2);
  EXPECT_EQ(part->cells[0].piece.kindIndex, 3);
  EXPECT_EQ(part->cells[1].layers, 0);
  EXPECT_EQ(part->cells[1].piece.kindIndex, 1) << "kind 9 does not exist";
  EXPECT_EQ(part->cells[2].layers, CGameMatch3FromHidden::kMaxCount) << "a huge count is cut";
  EXPECT_EQ(part->cells[2].piece.kindIndex, 2) << "no kind keeps the piece";
  EXPECT_EQ(part->cells[3].layers, 1) << "past the list";
  // Not a saved board at all.
  EXPECT_FALSE(part->LoadState("<Other/>"));
  EXPECT_FALSE(part->LoadState(""));
}

TEST_F(HelperMatch3, TheHelpButtonShowsThePictureAndPausesTheBoard) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  ASSERT_NE(g->help_button, nullptr) << "the right menu's help button";
  EXPECT_TRUE(g->help_button->IsVisible());
  EXPECT_EQ(g->help_button->x, 24.0f);
  EXPECT_EQ(g->help_button->y, 160.0f);
  Place(g, kQuiet);
  Ready(g);
  g->ShowHelp();
  CBaseGui* dialog = GetGuiManager().FindControl(2, "HelperGame_Help_Dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsVisible());
  CBaseGui* image = dialog->FindChild("MainImage");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size.width, 240) << "the picture spt_match3";
  EXPECT_EQ(image->x, 90.0f) << "centred on the plate";
  // The same press selects cell 9 on a board without the dialog, and the wait after loading is
  // already over, so the open dialog is what holds it back.
  Click(Centre(g, 9));
  EXPECT_EQ(g->selected, -1) << "the board waits under the dialog";
}

TEST_F(HelperMatch3, ABoardWithoutKindsLayersOrLampsStaysEmptyAndUnlit) {
  if (!eng) GTEST_SKIP();
  const std::string path = "Data/Maps/Demo/Match3/helper_bare.xml";
  PutDocument(path,
              "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data></Puzzle>"
              "<matrix_fill>1 1 1 1</matrix_fill><width>2</width><height>2</height>"
              "<width_segment>56</width_segment><height_segment>56</height_segment></TWordsDesc>");
  CGameMatch3FromHidden bare;
  ASSERT_TRUE(bare.LoadDescription(path.c_str())) << Log();
  EXPECT_FALSE(bare.LoadState(nullptr));
  EXPECT_EQ(bare.CellCount(), 4);
  for (int cell = 0; cell < 4; ++cell) EXPECT_EQ(bare.KindOf(cell), nullptr);
  EXPECT_EQ(bare.CountLayered(), 0) << "no layer object, no layers";
  bare.LightNextLamp();
  EXPECT_FALSE(bare.all_lamps);
  EXPECT_FALSE(bare.FallAndFill()) << "nothing to fill with";
  // Solved means that no layered cell is left, so a board that has none counts as solved from the
  // start.
  EXPECT_TRUE(bare.CheckSolved());

  // A board too large to build stays empty and takes no pointer.
  PutDocument(path,
              "<TWordsDesc><Puzzle><field_data/></Puzzle><width>100000</width><height>100000</height>"
              "<width_segment>2000000000</width_segment><height_segment>56</height_segment></TWordsDesc>");
  CGameMatch3FromHidden huge;
  ASSERT_TRUE(huge.LoadDescription(path.c_str())) << Log();
  EXPECT_EQ(huge.CellCount(), 0);
  EXPECT_EQ(huge.CellAtPoint(engVector(10.0f, 10.0f)), -1);
  EXPECT_FALSE(huge.FindMatches());
}

TEST_F(HelperMatch3, TheHintPointsAtASwapThatMakesALineAndABoardOfOneRowRefills) {
  if (!eng) GTEST_SKIP();
  CGameMatch3FromHidden* g = OpenHelper();
  ASSERT_NE(g, nullptr) << Log();
  Place(g, kQuiet);
  EXPECT_FALSE(g->FindHintMove()) << "no move makes a line";
  std::vector<std::string> rows = kQuiet;
  // Row 0 starts "0010", so exchanging cells 2 and 3 gives "0001" and a line on cells 0 to 2. The
  // test does not insist on that pair: it carries out whichever swap the hint names and looks for
  // a line.
  rows[0] = "00101230";
  Place(g, rows);
  ASSERT_FALSE(g->FindMatches(false));
  ASSERT_TRUE(g->FindHintMove());
  const int a = g->hint.first, b = g->hint.second;
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const int ka = g->cells[static_cast<size_t>(a)].piece.kindIndex;
  g->GiveKind(a, g->cells[static_cast<size_t>(b)].piece.kindIndex);
  g->GiveKind(b, ka);
  EXPECT_TRUE(g->FindMatches(false)) << "the hinted swap " << a << "-" << b << " makes a line";

  // One row: its top row has no row below and still refills.
  CGameMatch3FromHidden row;
  // This board is put together without a description: size, kinds and cells are what FallAndFill
  // needs. The cell list must be as long as width times height.
  row.desc.width = kW;
  row.desc.height = 1;
  row.kinds = g->kinds;
  row.cells.resize(kW);
  row.FallAndFill();
  for (int cell = 0; cell < kW; ++cell) EXPECT_NE(row.KindOf(cell), nullptr) << "cell " << cell;
}

}  // namespace
