// The picture-swap puzzle: its layout, exchanges, scoring, state document,
// flights and the two-part update, and the demo's game 2 solved with pushed
// mouse events only.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "gui/base_gui.h"
#include "gui/gui_interface.h"
#include "gui/gui_manager.h"
#include "minigames/puzzle_game.h"
#include "schema/minigame_states.h"
#include "schema/progress_records.h"
#include "services/dev_flags.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"
#include "world/score_counter.h"

namespace {

using Layout = std::map<TFieldCellKey, int>;

// The demo picture: 3 x 3 pieces of 128 units from (320, 192).
constexpr int kSide = 3;
constexpr float kCell = 128.0f;
const engVector kOrigin(320.0f, 192.0f);

// Cell k (row by row) to the piece it holds.
Layout RowLayout(const std::vector<int>& pieces) {
  Layout layout;
  // The key is column first, then row: k = 5 becomes {2, 1}.
  for (int k = 0; k < static_cast<int>(pieces.size()); ++k) layout[{k % kSide, k / kSide}] = pieces[k];
  return layout;
}

// Only the piece numbers are taken, so two fields compare equal whatever sprites their cells hold.
Layout CellsOf(const CPuzzleGame& game) {
  Layout layout;
  for (const auto& [key, cell] : game.cells) layout[key] = cell.piece;
  return layout;
}

// Cell 5 is column 2, row 1, so its middle is (320 + 256 + 64, 192 + 128 + 64) = (640, 384).
engVector Middle(int cell) {
  return kOrigin + engVector((cell % kSide) * kCell + kCell / 2, (cell / kSide) * kCell + kCell / 2);
}

// The same puzzle with the shuffle switched off: LayOutPieces then puts each piece in its own
// cell.
class WordGrid : public CPuzzleGame {
 public:
  bool ShufflesPieces() override { return false; }
};

// The score and the current game are globals shared by the tests, so a test that plays several
// rows drops the earlier games and sets LevelScore back to 0 before each one.
class PuzzleGame : public minitest::MiniGameTest {
 protected:
  CPuzzleGame* OpenSwap() {
    CPuzzleGame* game = Open<CPuzzleGame>(Description(2));
    played = game;
    // The points count while the current game has time left.
    CurrentGame = game;
    return game;
  }
  // The field made of that layout, every look cut.
  static void Lay(CPuzzleGame* game, const Layout& layout) {
    // The field is emptied first, so that the layout is all it holds afterwards. The same layout
    // is then cut once from the active picture, for pieces at home, and once from the inactive
    // one, for pieces away.
    game->ClearField();
    game->CutPieceSprites(game->puzzle.field_data, layout, PIECE_LOOK_HOME,
                          gWorldObjectRegistry.GetSprite(game->puzzle.active_image.c_str()));
    game->CutPieceSprites(game->puzzle.field_data, layout, PIECE_LOOK_AWAY,
                          gWorldObjectRegistry.GetSprite(game->puzzle.inactive_image.c_str()));
  }
  // The flights of the last exchange landed.
  bool Landed(CPuzzleGame* game) {
    // An exchange adds two flights, one for each piece, and the frames run until both have left
    // the list. A false result means they did not land within StepUntil's limit.
    return StepUntil([game] { return game->flights.empty(); });
  }
  // The owner pointer is the counter itself: a test subscribes with the address of an int and
  // later removes the subscription by the same address.
  static void CountEvent(void*, void* owner) { ++*static_cast<int*>(owner); }
};

TEST_F(PuzzleGame, TheFactoryMakesTypeFiveFromTheDemosGameTwo) {
  if (!eng) GTEST_SKIP();
  CPuzzleGame* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->searchVariant, 5);
  EXPECT_TRUE(game->IsMiniGame());
  EXPECT_EQ(game->puzzle.field_data.segments, 9);
  EXPECT_EQ(game->cells.size(), 9u);
  for (const auto& [key, cell] : game->cells) EXPECT_EQ(cell.sprites.size(), 3u) << "three looks per piece";
  EXPECT_FLOAT_EQ(game->flight_speed, 1.0f);
  EXPECT_EQ(game->flight_particle, "dialog_sparkle");
  EXPECT_EQ(game->click_score, 10);
  EXPECT_EQ(game->double_swap_bonus, 25);
  EXPECT_EQ(game->best_time, 30);
  EXPECT_NE(game->GetHelperSprite(0, 0), nullptr) << "the frame";
  // The shuffle leaves no piece in its own cell, so a newly opened game cannot be at its goal
  // already.
  EXPECT_FALSE(game->IsGoalReached());
}

TEST_F(PuzzleGame, ALayoutNeverStartsAPieceHomeUnlessItIsNotShuffled) {
  if (!eng) GTEST_SKIP();
  // Neither game is opened, since LayOutPieces works from the field it is handed.
  CPuzzleGame shuffled;
  WordGrid plain;
  // Grids of side 2, 3 and 4, which cut the 384 units into pieces of 192, 128 and 96.
  for (int segments : {4, 9, 16}) {
    TMiniGameField field;
    field.width = field.height = 384;
    field.segments = segments;
    const int side = PuzzleGridSide(field);
    for (int seed = 1; seed <= 200; ++seed) {
      SCOPED_TRACE(testing::Message() << segments << " pieces, seed " << seed);
      // Each shuffle is seeded with the number in the trace, so a failing layout can be made
      // again.
      eng->Random_Seed(seed);
      const Layout layout = shuffled.LayOutPieces(field);
      ASSERT_EQ(static_cast<int>(layout.size()), segments);
      std::vector<int> seen(static_cast<size_t>(segments), 0);
      for (const auto& [key, piece] : layout) {
        ASSERT_GE(piece, 0);
        ASSERT_LT(piece, segments);
        ++seen[static_cast<size_t>(piece)];
        // A piece's number is its home row times the side plus its home column: in the grid of
        // side 3, cell {2, 1} is home to piece 5.
        EXPECT_NE(piece, key.second * side + key.first) << "piece " << piece << " starts home";
      }
      // There are as many cells as pieces and each number was in range, so a count of one for each
      // shows that none is missing or doubled.
      EXPECT_EQ(seen, std::vector<int>(static_cast<size_t>(segments), 1)) << "every piece once";
    }
    const Layout home = plain.LayOutPieces(field);
    for (const auto& [key, piece] : home) EXPECT_EQ(piece, key.second * side + key.first);
  }
}

TEST_F(PuzzleGame, ExchangesCountThePiecesThatLandHome) {
  if (!eng) GTEST_SKIP();
  CPuzzleGame* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  // SwapPieces takes piece numbers, not cells, and returns how many of the two land home. Every
  // row starts with no piece at home. In the second, pieces 8 and 6 lie in cells 6 and 7;
  // exchanged, 6 is home and 8 is not, which gives 1.
  const struct {
    const char* what;
    int a, b;
    int result;
    std::vector<int> after;
  } cases[] = {
      {"both home", 1, 0, 2, {0, 1, 3, 2, 5, 4, 8, 6, 7}},
      {"one home", 8, 6, 1, {1, 0, 3, 2, 5, 4, 6, 8, 7}},
      {"neither home", 3, 5, 0, {1, 0, 5, 2, 3, 4, 8, 6, 7}},
      {"a piece in no cell", 1, 42, 0, {1, 0, 3, 2, 5, 4, 8, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lay(game, RowLayout({1, 0, 3, 2, 5, 4, 8, 6, 7}));
    EXPECT_EQ(game->SwapPieces(c.a, c.b, game->puzzle.field_data), c.result);
    EXPECT_EQ(CellsOf(*game), RowLayout(c.after));
    // Both of the last two rows return 0, but only piece 42, which lies in no cell, keeps the
    // exchange from starting. An exchange that brings nothing home still has its two flights.
    EXPECT_EQ(game->flights.size(), c.result || c.b != 42 ? 2u : 0u);
    game->ClearEffects();
    // The flights are dropped without landing, so that the next row counts only its own.
    game->flights.clear();
  }
}

// A skip solves the puzzle with its pieces where they lie; the next frames
// must not take that back, or the window never hands the game back.
TEST_F(PuzzleGame, ASkippedPuzzleStaysSolvedWithItsPiecesAway) {
  if (!eng) GTEST_SKIP();
  CPuzzleGame* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  Lay(game, RowLayout({1, 0, 3, 2, 5, 4, 8, 6, 7}));
  // An ordinary frame first shows that this layout does not solve itself, so the solved flag below
  // can only come from the skip.
  game->Update(0.02f);
  EXPECT_FALSE(game->IsSolved());
  game->SetSolved(true);
  for (int i = 0; i < 3; ++i) game->Update(0.02f);
  EXPECT_TRUE(game->IsSolved());
}

TEST_F(PuzzleGame, TheReleaseOverAPieceSelectsExchangesAndScores) {
  if (!eng) GTEST_SKIP();
  // Cell k (row by row) holds the piece; the demo gives 10 per step of the
  // multiplier, 25 for both pieces home and 5 s for the multiplier.
  const std::vector<int> swapped = {1, 0, 3, 2, 5, 4, 7, 8, 6};
  enum Kind { CLICK, PRESS, WAIT };
  struct Action {
    Kind kind;
    int cell;  // or seconds to wait
  };
  // `selected` is a piece number, -1 for none: a click on cell 0 selects piece 1. `combo` is the
  // multiplier after the last action. One piece home scores 10 times the multiplier and raises it
  // by one. With both home it rises before scoring and once more after: from 1 it goes to 2,
  // scores 25 + 2 * 10 and ends at 3.
  const struct {
    const char* what;
    std::vector<int> layout;
    std::vector<Action> actions;
    int selected, score, combo;
  } cases[] = {
      {"a press alone does nothing", swapped, {{PRESS, 0}}, -1, 0, 1},
      {"a release selects", swapped, {{CLICK, 0}}, 1, 0, 1},
      {"a second release on it deselects", swapped, {{CLICK, 0}, {CLICK, 0}}, -1, 0, 1},
      {"a piece at home is refused", {1, 0, 2, 4, 3, 5, 7, 8, 6}, {{CLICK, 2}}, -1, 0, 1},
      {"both home at combo 1", swapped, {{CLICK, 0}, {CLICK, 1}}, -1, 25 + 2 * 10, 3},
      {"one home", swapped, {{CLICK, 6}, {CLICK, 8}}, -1, 10, 2},
      {"no piece home scores nothing", swapped, {{CLICK, 2}, {CLICK, 4}}, -1, 0, 1},
      {"quick moves raise the multiplier", swapped, {{CLICK, 6}, {CLICK, 8}, {CLICK, 7}, {CLICK, 8}}, -1,
       10 + (25 + 3 * 10), 4},
      {"a pause past time_per_click resets it", swapped,
       {{CLICK, 6}, {CLICK, 8}, {WAIT, 6}, {CLICK, 7}, {CLICK, 8}}, -1, 10 + (25 + 2 * 10), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The game of the row before is dropped and the score cleared, or its points would be added to
    // this row's.
    games.clear();
    LevelScore = 0;
    CPuzzleGame* game = OpenSwap();
    ASSERT_NE(game, nullptr) << Log();
    Lay(game, RowLayout(c.layout));
    // The pointer starts off the board with the button up, so the first action is a new press.
    Step(engVector(10, 10), false);
    for (const Action& a : c.actions) {
      if (a.kind == CLICK) {
        Click(Middle(a.cell));
        // Each action starts from pieces at rest. A click that only selects has no flight to wait
        // for.
        Landed(game);
      } else if (a.kind == PRESS) {
        Step(Middle(a.cell), true);
      } else {
        // Fifty frames of 20 ms make a second: a wait of 6 is 300 frames, past the 5 s the
        // multiplier lasts.
        Idle(a.cell * 50);
      }
    }
    EXPECT_EQ(game->selected_piece, c.selected);
    EXPECT_EQ(LevelScore, c.score);
    EXPECT_EQ(game->combo, c.combo);
    // Lets go of the button that a PRESS row leaves down, away from the pieces, so that the
    // release selects nothing.
    Step(engVector(10, 10), false);
  }
}

TEST_F(PuzzleGame, TheTimeBonusComparesThePlayTimeStrictly) {
  if (!eng) GTEST_SKIP();
  // The best time is 30 s: less than that earns 100, less than twice that 50, and 60 s or more
  // nothing. The values 29.5 and 59 leave room for the frames that the two clicks take.
  const struct {
    float seconds;
    int bonus;
  } cases[] = {{29.5f, 100}, {30.0f, 50}, {59.0f, 50}, {60.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    games.clear();
    LevelScore = 0;
    CPuzzleGame* game = OpenSwap();
    ASSERT_NE(game, nullptr) << Log();
    // Only pieces 0 and 1 are away, so one exchange brings both home and finishes the picture: 25
    // + 2 * 10 points, with the time bonus on top.
    Lay(game, RowLayout({1, 0, 2, 3, 4, 5, 6, 7, 8}));
    game->playTime = c.seconds;
    Click(Middle(0));
    Click(Middle(1));
    // Asked straight after the second click, with no wait for the flights to land.
    EXPECT_TRUE(game->IsGoalReached());
    EXPECT_EQ(LevelScore, 25 + 2 * 10 + c.bonus);
  }
}

TEST_F(PuzzleGame, TheStateDocumentKeepsTheFieldAndRefusesWhatDoesNotFit) {
  if (!eng) GTEST_SKIP();
  // This game was never opened and has no cells, so it writes a bare root with size 0.
  CPuzzleGame empty;
  const std::string none = empty.SaveState();
  EXPECT_NE(none.find("<Serialize size=\"0\""), std::string::npos) << none;
  EXPECT_EQ(none.find("coords"), std::string::npos);
  // An entry put in by hand, to show that loading adds to restored_layout and does not clear it
  // first.
  empty.restored_layout[{5, 5}] = 7;
  EXPECT_TRUE(empty.LoadState(none.c_str()));
  EXPECT_EQ(empty.restored_layout, (Layout{{{5, 5}, 7}})) << "an empty field adds nothing";

  // A later record of a cell replaces the earlier; other entries stay.
  std::vector<TMiniGameFieldSerialize> twice = {{0, 0, 3}, {1, 0, 4}, {0, 0, 6}};
  EXPECT_TRUE(empty.LoadState(WriteMiniGameState(twice).c_str()));
  EXPECT_EQ(empty.restored_layout, (Layout{{{0, 0}, 6}, {{1, 0}, 4}, {{5, 5}, 7}}));

  // Kept to show that a refused text leaves no part of itself behind, even one that fails after
  // its first entry has begun.
  const Layout kept = empty.restored_layout;
  // No text, an empty one, one cut off inside an entry, another root, and an entry without its
  // piece number.
  const char* damaged[] = {nullptr, "", "<Serialize size=\"1\"><coords><x>0</x>", "<Other size=\"0\" />",
                           "<Serialize size=\"1\"><coords><x>0</x><y>0</y></coords></Serialize>"};
  for (const char* text : damaged) {
    SCOPED_TRACE(text ? text : "(null)");
    EXPECT_FALSE(empty.LoadState(text));
    EXPECT_EQ(empty.restored_layout, kept);
  }

  // A saved game comes back with its field; a damaged, foreign or
  // impossible one is refused and the game keeps what it had.
  CPuzzleGame* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  const Layout saved = RowLayout({2, 0, 1, 4, 5, 3, 8, 6, 7});
  Lay(game, saved);
  TLocationProgress record;
  EXPECT_FALSE(game->SaveToRecord(&record)) << "the record takes the text, the answer stays false";
  record.gameDescription = "data/Maps/Demo/Puzzles/swap.xml";
  CPuzzleGame* back = OpenSwap();
  ASSERT_NE(back, nullptr);
  // Marks the end of the log, so that only what the restore itself writes is compared below.
  const size_t logged = Log().size();
  EXPECT_TRUE(back->LoadFromRecord(&record, false));
  // The puzzle's own state is not read as an object scene as well.
  EXPECT_EQ(Log().substr(logged), "");
  EXPECT_EQ(CellsOf(*back), saved);
  // The document holds piece numbers only, so the restore has to cut the three looks of each piece
  // again.
  for (const auto& [key, cell] : back->cells) EXPECT_EQ(cell.sprites.size(), 3u);

  // Both lists are well-formed documents that no 3 x 3 field can have: the first holds piece 1
  // twice and piece 0 nowhere, the second names column 3 where the last column is 2.
  const std::vector<TMiniGameFieldSerialize> twoSame = {{0, 0, 1}, {1, 0, 1}, {2, 0, 2}, {0, 1, 3}, {1, 1, 4},
                                                        {2, 1, 5}, {0, 2, 6}, {1, 2, 7}, {2, 2, 8}};
  const std::vector<TMiniGameFieldSerialize> outside = {{0, 0, 0}, {3, 0, 1}};
  const std::string refused[] = {"<Serialize", "<TWordsDesc />", WriteMiniGameState(twoSame),
                                 WriteMiniGameState(outside)};
  for (const std::string& text : refused) {
    SCOPED_TRACE(text);
    // Each text gets a new game, whose own shuffled field is noted first and must still be there
    // after the refusal.
    CPuzzleGame* again = OpenSwap();
    ASSERT_NE(again, nullptr);
    const Layout before = CellsOf(*again);
    record.sceneState = text;
    EXPECT_FALSE(again->LoadFromRecord(&record, false));
    EXPECT_EQ(CellsOf(*again), before);
  }
}

TEST_F(PuzzleGame, ANonSquareGridIsRefusedAndNeverSolves) {
  if (!eng) GTEST_SKIP();
  CPuzzleGame* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  const std::string folder = test::MakeTempFolder("puzzle_" + test::CurrentTestFileStem());
  // Nine pieces in a picture that is not square, a count that is no square number, and no pieces
  // at all.
  const struct {
    const char* name;
    int width, height, segments;
  } cases[] = {{"wide", 384, 256, 9}, {"eight", 384, 384, 8}, {"none", 384, 384, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name + ".xml";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f,
                 "<?xml version=\"1.0\" ?>\n<Puzzle><field_data><width>%d</width><height>%d</height>"
                 "<segments>%d</segments><position><x>0</x><y>0</y></position></field_data>"
                 "<active_image>spt_swap_active</active_image></Puzzle>\n",
                 c.width, c.height, c.segments);
    std::fclose(f);
    EXPECT_FALSE(game->LoadDescription(path.c_str()));
    EXPECT_NE(Log().find("square grid"), std::string::npos);
    // Building after the refused description must leave the field empty and not fall back on the
    // pieces of the demo picture.
    game->BuildField();
    EXPECT_TRUE(game->cells.empty());
    Step(engVector(10, 10), false);
    EXPECT_FALSE(game->IsGoalReached());
    EXPECT_FALSE(game->IsSolved()) << "a field without pieces is no picture to finish";
  }
}

TEST_F(PuzzleGame, TheTrailFadesInAsThePiecesGlideHome) {
  if (!eng) GTEST_SKIP();
  CPuzzleGame* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  Lay(game, RowLayout({1, 0, 3, 2, 5, 4, 7, 8, 6}));
  ASSERT_EQ(game->SwapPieces(1, 0, game->puzzle.field_data), 2);
  ASSERT_EQ(game->flights.size(), 2u);
  // No frame has run since the exchange, so the trail is still fully clear.
  EXPECT_EQ(game->TrailAlpha(), 0);
  // The first flight is that of piece 1, which leaves cell 0 at the origin for its home one cell
  // to the right.
  EXPECT_EQ(game->flights[0].current, kOrigin);
  EXPECT_EQ(game->flights[0].target, kOrigin + engVector(kCell, 0));
  // 333 units a second at "effect_coeff" 1: 128 units take 20 frames.
  Idle(10);
  // Ten frames are 0.2 s, about 67 of the 128 units, so the trail is part of the way in.
  EXPECT_GT(game->TrailAlpha(), 0);
  EXPECT_LT(game->TrailAlpha(), 255);
  EXPECT_EQ(game->CountPlacedPieces(), 0) << "flying pieces are not counted yet";
  ASSERT_TRUE(Landed(game));
  EXPECT_EQ(game->TrailAlpha(), 255);
  EXPECT_EQ(game->CountPlacedPieces(), 2);
  EXPECT_EQ(game->GetProgressText(), "(2/9)");
}

TEST_F(PuzzleGame, ACompletedTopSceneOpensThePuzzleOnce) {
  if (!eng) GTEST_SKIP();
  TGame& withTop = KeepRecord(*Description(2));
  withTop.path_top = "data/Maps/Demo/Subs/sub0/game3.xml";
  // In state 0 the game loads the scene of path_top, here the dials, and the puzzle waits behind
  // it.
  window.state = 0;
  CPuzzleGame* game = Open<CPuzzleGame>(&withTop);
  ASSERT_NE(game, nullptr) << Log();
  played = game;
  int opened = 0;
  gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_MINIGAME_OPENED, kNoSenderObject, &opened, &CountEvent, false);
  Idle(3);
  EXPECT_EQ(window.state, 0) << "the dials still wait";
  EXPECT_EQ(opened, 0);
  std::vector<CWorldObject*> dials;
  // The registry holds the objects of every game, so the dials are picked out by the owner of
  // their field.
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (field.owner == game) dials.insert(dials.end(), field.objects.begin(), field.objects.end());
  ASSERT_FALSE(dials.empty());
  // The last state of each dial is its final one, and with all of them there the top scene is
  // complete.
  for (CWorldObject* dial : dials) dial->SetState(static_cast<int>(dial->desc->states.size()) - 1);
  // A marker: the speed can only be 1 again below if the puzzle has been set up anew.
  game->flight_speed = 0.0f;
  Idle(3);
  // Removed before the checks, as a failed assertion would not matter to it but the dispatcher
  // must not keep the address of a local once the test returns.
  gEventDispatcher.RemoveOwner(&opened);
  EXPECT_EQ(window.state, 1);
  EXPECT_EQ(opened, 1) << "game event {1, 14} once";
  EXPECT_FLOAT_EQ(game->flight_speed, 1.0f) << "Init ran again";
}

TEST_F(PuzzleGame, EachPhaseLoadsItsOwnScene) {
  if (!eng) GTEST_SKIP();
  TGame both = *Description(2);
  both.path_top = "data/Maps/Demo/Subs/sub0/game3.xml";
  both.path_inside = "data/Maps/Demo/Subs/sub0/game4.xml";
  const struct {
    int state;
    size_t objects;  // three dials on top, six cards inside
  } cases[] = {{-1, 0}, {0, 3}, {1, 6}, {2, 0}};
  // Only states 0 and 1 have a scene of their own. In the states before and after them LoadScene
  // succeeds with nothing loaded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    window.state = c.state;
    CFieldMiniGame game;
    game.SetDesc(&both);
    EXPECT_TRUE(game.LoadScene(&both));
    size_t objects = 0;
    for (const auto& [number, field] : gWorldObjectRegistry.Fields())
      if (field.owner == &game) objects += field.objects.size();
    EXPECT_EQ(objects, c.objects);
    // The objects live in the shared registry, not in the game, so they are deleted while their
    // owner still exists.
    gWorldObjectRegistry.DeleteGameObjects(&game);
  }
  CFieldMiniGame game;
  EXPECT_FALSE(game.LoadScene(nullptr));
}

TEST_F(PuzzleGame, TheDeveloperKeySolvesTheSceneOnlyWhenItIsUp) {
  if (!eng) GTEST_SKIP();
  TGame solved = *Description(2);
  solved.path_inside = "data/Maps/Demo/Subs/sub0/game3.xml";
  window.state = 2;
  CFieldMiniGame game;
  game.SetDesc(&solved);
  // LoadScene loads nothing in state 2, as the test above shows; this call brings up the three
  // dials of path_inside.
  ASSERT_TRUE(game.LoadSolvedScene(2));
  std::vector<CWorldObject*> dials;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (field.owner == &game) dials.insert(dials.end(), field.objects.begin(), field.objects.end());
  ASSERT_EQ(dials.size(), 3u);
  // Without the key a background update leaves the dials alone. Both updates get a time of zero,
  // so the change after the second comes from the key and not from time passing.
  game.UpdateAsBackground(0.0f);
  for (CWorldObject* dial : dials) EXPECT_EQ(dial->stateIndex, 0);
  DevKeyF4 = true;
  game.UpdateAsBackground(0.0f);
  // The flag is global, so it is cleared at once and not left on for later tests.
  DevKeyF4 = false;
  EXPECT_TRUE(game.AllObjectsInFinalState());
  gWorldObjectRegistry.DeleteGameObjects(&game);
}

TEST_F(PuzzleGame, TheSolvedPuzzleHandsOverToItsInsideSceneAndRecordsItsObjectsOnce) {
  if (!eng) GTEST_SKIP();
  // The inside scene is the close-up of dials; the solve queues one step of
  // every dial for this game, which its scene then takes.
  TGame& withInside = KeepRecord(*Description(2));
  withInside.path_inside = "data/Maps/Demo/Subs/sub0/game3.xml";
  withInside.pre_iterated_objects = {{"dial", 2, -1}};
  CPuzzleGame* game = Open<CPuzzleGame>(&withInside);
  ASSERT_NE(game, nullptr) << Log();
  played = game;
  std::vector<CWorldObject*> dials;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (field.owner == game) dials.insert(dials.end(), field.objects.begin(), field.objects.end());
  ASSERT_FALSE(dials.empty());
  // Every piece is laid at home, so the frames that follow find the picture finished without a
  // click.
  Lay(game, RowLayout({0, 1, 2, 3, 4, 5, 6, 7, 8}));
  game->objectsSolved = 0;
  Idle(4);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_FALSE(game->mini_flag) << "the inside scene plays";
  // Four frames have run, so a step queued on every frame instead of once would have carried the
  // dials past 1.
  for (CWorldObject* dial : dials) EXPECT_EQ(dial->stateIndex, 1) << "one step: recorded once per solve";

  // While the finished window waits to close, no solve step runs.
  game->mini_flag = true;
  window.finished = true;
  Idle(2);
  EXPECT_TRUE(game->mini_flag);
  for (CWorldObject* dial : dials) EXPECT_EQ(dial->stateIndex, 1);
}

TEST_F(PuzzleGame, TheSkipButtonLightsOnceTheChargeIsFull) {
  if (!eng) GTEST_SKIP();
  CPuzzleGame* game = OpenSwap();
  ASSERT_NE(game, nullptr) << Log();
  CBaseGui* skip = GetGuiManager().FindControl(2, "SkipMiniWindowBtn");
  if (!skip) {
    // The window's button, as the window's page will hold it.
    auto button = std::make_unique<CBaseGui>();
    button->SetName("SkipMiniWindowBtn");
    button->size.width = button->size.height = 1;
    // Registered while `button` still owns the control; AddControl then takes it over, and `skip`
    // keeps a plain pointer to it.
    GetGuiManager().RegisterNewControl(button.get());
    skip = GetGuiManager().GetPage(2)->AddControl(std::move(button));
  }
  ASSERT_EQ(GetGuiManager().FindControl(2, "SkipMiniWindowBtn"), skip);
  skip->SetEnabled(false);
  skip->SetVisible(false);
  window.charge = 50.0f;
  Idle(2);
  // At half charge the button can be seen but has not lit.
  EXPECT_EQ(window.skipParticles, 0);
  EXPECT_TRUE(skip->IsVisible());
  window.charge = 100.0f;
  Idle(3);
  EXPECT_EQ(window.skipParticles, 1) << "the particle starts when the button lights, not every frame";
  // Whether the lit button can be pressed is up to the player's option, so the test compares with
  // the profile and assumes neither answer.
  EXPECT_EQ(skip->IsEnabled(), profile->options.skipPuzzleEnabled != 0);
}

// The demo's game 2 as the window shows it over the room: every piece
// brought home with clicks only, the score as the rules give it.
TEST_F(PuzzleGame, TheDemoPuzzleIsSolvedWithClicksAlone) {
  if (!eng) GTEST_SKIP();
  CFindObject* room = MakeDemoGame();
  ASSERT_NE(room, nullptr) << Log();
  CurrentGame = room;
  // A fixed seed gives the same shuffle, and so the same clicks, on each run.
  eng->Random_Seed(7);
  CPuzzleGame* game = Open<CPuzzleGame>(Description(2));
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = played = game;
  // Unlike in OpenSwap, the current game is the room underneath, and the points of the puzzle must
  // still count.
  CurrentGame = room;
  LevelScore = 0;
  for (const auto& [key, cell] : game->cells)
    ASSERT_NE(HomeCellOf(cell.piece, kSide), key) << "no piece starts home";

  // The score is worked out here alongside the play, by the rules of the multiplier, and compared
  // at the end.
  int expected = 0, combo = 1;
  Step(engVector(10, 10), false);
  // Cells are filled in order, each with its own piece. One that is already right, for instance
  // because an earlier exchange brought both pieces home, is passed over.
  for (int home = 0; home < kSide * kSide; ++home) {
    const TFieldCellKey target{home % kSide, home / kSide};
    if (game->cells.at(target).piece == home) continue;
    int from = -1;
    for (const auto& [key, cell] : game->cells)
      if (cell.piece == home) from = key.second * kSide + key.first;
    ASSERT_GE(from, 0);
    const int other = game->cells.at(target).piece;
    // Both land home when the displaced piece belongs where this one was.
    const int n = 1 + (other == from ? 1 : 0);
    // Say the first exchange brings one piece home and the next brings two: the first scores 10
    // and leaves the multiplier at 2, the next raises it to 3, scores 25 + 30 and leaves it at 4.
    if (n > 1) ++combo;
    expected += (n > 1 ? 25 : 0) + combo * 10;
    ++combo;
    Click(Middle(from));
    EXPECT_EQ(game->selected_piece, home);
    Click(Middle(home));
    // The longest flight, from corner to corner, is about 362 units or 1.1 s, so the 5 s of the
    // multiplier do not run out between exchanges.
    ASSERT_TRUE(Landed(game)) << "piece " << home;
  }
  expected += 100;  // within "best_time"
  EXPECT_TRUE(game->IsGoalReached());
  // The goal is reached with the last exchange; a further frame lets the game mark itself solved.
  Idle(1);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->CountPlacedPieces(), 9);
  EXPECT_EQ(LevelScore, expected);
  MiniWindowGame = nullptr;
}

}  // namespace
