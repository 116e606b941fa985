// The jigsaw: cutting by the profile's difficulty, locking, turning by the
// wheel and the right button, the layer switches, recutting, its saved
// placements, bad input, and the demo's game 21 put together by the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/check_box.h"
#include "gui/gui_manager.h"
#include "minigames/classic_puzzle.h"
#include "play/game_controller.h"
#include "profiles/profile.h"
#include "schema/minigame_states.h"
#include "schema/pair_records.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// Stored in the progress record as the description that the saved placements belong to.
const char kDescription[] = "data/Maps/Demo/Puzzles/jigsaw.xml";

// Holds the jigsaw under test. A piece is either in `loose`, with its position and quarter turns,
// or in `placed` once locked; the tests watch it pass from one to the other. Quarter turns run
// from 1 to 4, and 4 is upright.
class Jigsaw : public minitest::MiniGameTest {
 protected:
  CClassicPuzzle* OpenJigsaw() {
    CClassicPuzzle* game = Open<CClassicPuzzle>(Description(21));
    played = game;
    return game;
  }
  // Every loose piece, upright, moved to its own spot well apart from the
  // others (in `loose` order along a row).
  static std::vector<CEngSprite*> LayOut(CClassicPuzzle* game) {
    // Only the values in `loose` change, not its keys, so the order returned stays the map's own.
    // The first four pieces land at x = 120, 370, 620 and 870, far enough apart for the pointer to
    // meet one at a time.
    std::vector<CEngSprite*> order;
    float x = 120.0f;
    for (auto& [sprite, piece] : game->loose) {
      piece = {x, 650.0f, 4};
      x += 250.0f;
      order.push_back(sprite);
    }
    return order;
  }
  // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. A
  // missing target is reported, but the test runs on.
  engVector Target(CClassicPuzzle* game, CEngSprite* piece) {
    engVector target;
    EXPECT_TRUE(game->TargetOf(piece, &target));
    return target;
  }
};

TEST_F(Jigsaw, TheDifficultyPicksTheMaskAndEveryPieceLiesTurnedInAnArea) {
  if (!eng) GTEST_SKIP();
  // The counts follow (difficulty + 2) squared in these cases: 0 gives 4, 1 gives 9, 3 gives 25.
  struct Case {
    uint32_t difficulty;
    size_t pieces;
  } cases[] = {{0, 4}, {1, 9}, {3, 25}};
  for (const Case& c : cases) {
    // Has to be set before the game is opened, since the pieces are cut while it opens.
    profile->options.difficulty = c.difficulty;
    CClassicPuzzle* game = OpenJigsaw();
    ASSERT_NE(game, nullptr) << Log();
    EXPECT_EQ(game->built_mode, static_cast<int>(c.difficulty));
    EXPECT_EQ(game->pieces.size(), c.pieces) << "difficulty " << c.difficulty;
    EXPECT_EQ(game->loose.size(), c.pieces);
    EXPECT_FALSE(game->IsSolved());
    for (const auto& [sprite, piece] : game->loose) {
      EXPECT_GE(piece.quarter_turns, 1);
      EXPECT_LE(piece.quarter_turns, 4);
      // Lying in any one of the description's areas is enough, and their edges count as inside.
      bool inArea = false;
      for (const TRECT& r : game->desc.rects)
        inArea = inArea || (piece.x >= r.left && piece.x <= r.right && piece.y >= r.top && piece.y <= r.bottom);
      EXPECT_TRUE(inArea) << piece.x << ", " << piece.y;
    }
  }
}

TEST_F(Jigsaw, APieceLocksOnlyUprightAndUnderTwentyUnitsFromItsPlace) {
  if (!eng) GTEST_SKIP();
  // The limit is strict: 19 units locks and exactly 20 does not. Distance and turn are both
  // required, so a piece one quarter short at 19, or turned but exactly on its place, stays loose.
  struct Case {
    float distance;
    int quarter_turns;
    bool locks;
  } cases[] = {{19.0f, 4, true}, {20.0f, 4, false}, {19.0f, 3, false}, {0.0f, 1, false}};
  for (const Case& c : cases) {
    CClassicPuzzle* game = OpenJigsaw();
    ASSERT_NE(game, nullptr) << Log();
    CEngSprite* piece = game->loose.begin()->first;
    const engVector target = Target(game, piece);
    // The offset is along x only, so it is also the whole distance to the target. DropPiece is
    // then called directly, which keeps the mouse out of this test.
    game->loose[piece] = {target.x + c.distance, target.y, c.quarter_turns};
    game->DropPiece(piece);
    // Locking takes the piece out of `loose` and adds it to `placed`, so both sides are checked.
    EXPECT_EQ(game->loose.count(piece) == 0, c.locks) << c.distance << " away, " << c.quarter_turns << " turns";
    EXPECT_EQ(game->placed.size(), c.locks ? 1u : 0u);
  }
}

TEST_F(Jigsaw, WithTheRotationByteOffEveryPieceIsDrawnUpright) {
  if (!eng) GTEST_SKIP();
  profile->options.classicPuzzleFlag4 = 0;
  CClassicPuzzle* game = OpenJigsaw();
  ASSERT_NE(game, nullptr) << Log();
  // Turned by hand after opening, so that only the Render below can set the pieces upright again.
  for (auto& [sprite, piece] : game->loose) piece.quarter_turns = 1;
  game->Render();
  for (const auto& [sprite, piece] : game->loose) EXPECT_EQ(piece.quarter_turns, 4);
}

TEST_F(Jigsaw, TheRightButtonTurnsAQuarterOnlyWhileTheWheelIsStill) {
  if (!eng) GTEST_SKIP();
  CClassicPuzzle* game = OpenJigsaw();
  ASSERT_NE(game, nullptr) << Log();
  const std::vector<CEngSprite*> order = LayOut(game);
  CEngSprite* piece = order[1];
  const engVector at(game->loose[piece].x, game->loose[piece].y);
  // With the button up this only makes the piece under the pointer the current one, which the
  // wheel and the right button then turn.
  Step(at, false);
  ASSERT_EQ(game->current_piece, piece);

  // A right click turns on by a quarter, wrapping past 4.
  RightClick(at);
  EXPECT_EQ(game->loose[piece].quarter_turns, 1);
  // Held for several frames it turns once.
  game->loose[piece].quarter_turns = 2;
  fake.os.QueueMouse(plat::OsEventType::ButtonDown, static_cast<int>(at.x), static_cast<int>(at.y), 2);
  // The press is faked twice, as a queued event and as a held key. It stays held for five frames,
  // yet the piece goes only from 2 to 3.
  fake.os.heldKeys.insert(2);
  Idle(5);
  EXPECT_EQ(game->loose[piece].quarter_turns, 3);
  // Both the held key and the button event are released, so that the next press counts as a new
  // one.
  fake.os.heldKeys.erase(2);
  fake.os.QueueMouse(plat::OsEventType::ButtonUp, static_cast<int>(at.x), static_cast<int>(at.y), 2);
  Idle(1);
  // A wheel step up turns back; with the wheel moving the right button adds
  // nothing.
  Wheel(at, 1);
  EXPECT_EQ(game->loose[piece].quarter_turns, 2);
  fake.os.heldKeys.insert(2);
  fake.os.QueueMouse(plat::OsEventType::ButtonDown, static_cast<int>(at.x), static_cast<int>(at.y), 2);
  Wheel(at, -1);
  // The wheel step down alone takes 2 to 3. Had the right button counted as well, the piece would
  // stand at 4.
  EXPECT_EQ(game->loose[piece].quarter_turns, 3);
  fake.os.heldKeys.erase(2);
  // Away from every piece nothing turns.
  const engVector empty(600.0f, 40.0f);
  Step(empty, false);
  Wheel(empty, 1);
  EXPECT_EQ(game->loose[piece].quarter_turns, 3);
}

TEST_F(Jigsaw, EveryInitSwitchesTheLayersOnAndOnlyTheButtonsWriteTheProfile) {
  if (!eng) GTEST_SKIP();
  // Set to off before opening, to show that the layers start switched on whatever the profile
  // says.
  profile->options.classicPuzzleShowCells = 0;
  CClassicPuzzle* game = OpenJigsaw();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_TRUE(game->show_image && game->show_picture && game->show_cells);
  EXPECT_EQ(profile->options.classicPuzzleShowCells, 0) << "Init leaves the byte";
  auto* cells = dynamic_cast<CCheckBox*>(GetGuiManager().FindControl(2, "Cells"));
  ASSERT_NE(cells, nullptr);
  EXPECT_TRUE(cells->IsVisible());
  EXPECT_EQ(cells->GetState(), 2);

  // Puts the byte at 1 so that the 0 written by the click can be told apart from the value it
  // started with.
  profile->options.classicPuzzleShowCells = 1;
  // The check box gets its state first and the event afterwards, because the game reads the box
  // when the event arrives.
  cells->SetChecked(false);
  cells->RaiseEvent(GUI_CLICK);
  EXPECT_FALSE(game->show_cells);
  EXPECT_TRUE(game->show_image);
  EXPECT_EQ(profile->options.classicPuzzleShowCells, 0);
  // The last five characters of the save path give way to ".prf" to name the file that
  // ReadProfileFile takes. Reading it into a second profile shows that the click reached the disk
  // and not only the options in memory.
  std::string file = profile->SaveFilePath();
  file.replace(file.size() - 5, 5, ".prf");
  CProfile reread;
  ASSERT_TRUE(reread.ReadProfileFile(file)) << file;
  EXPECT_EQ(reread.options.classicPuzzleShowCells, 0);

  cells->SetChecked(true);
  cells->RaiseEvent(GUI_CLICK);
  EXPECT_TRUE(game->show_cells);
  // Any event other than the click is raised here without touching the box in between: the layer
  // goes off and the profile byte ends at 0.
  cells->RaiseEvent(GUI_NEVER_RAISED);
  EXPECT_FALSE(game->show_cells);
  EXPECT_EQ(profile->options.classicPuzzleShowCells, 0);
}

TEST_F(Jigsaw, ClosingTheSettingsWithAnotherDifficultyCutsAgain) {
  if (!eng) GTEST_SKIP();
  CClassicPuzzle* game = OpenJigsaw();
  ASSERT_NE(game, nullptr) << Log();
  CEngSprite* piece = game->loose.begin()->first;
  const engVector target = Target(game, piece);
  game->loose[piece] = {target.x, target.y, 4};
  game->DropPiece(piece);
  ASSERT_EQ(game->placed.size(), 1u);

  // The difficulty is compared with the one the pieces were cut for. While they agree, the locked
  // piece stays and 4 - 1 = 3 remain loose.
  game->OnSettingsClosed();  // the same difficulty: nothing changes
  EXPECT_EQ(game->placed.size(), 1u);
  EXPECT_EQ(game->loose.size(), 3u);
  profile->options.difficulty = 1;
  // Another difficulty starts the puzzle over: nine new loose pieces, and the piece already locked
  // is not carried across.
  game->OnSettingsClosed();
  EXPECT_EQ(game->built_mode, 1);
  EXPECT_TRUE(game->placed.empty());
  EXPECT_EQ(game->loose.size(), 9u);
}

TEST_F(Jigsaw, ASaveRestoresOnlyUnderItsOwnDifficulty) {
  if (!eng) GTEST_SKIP();
  CClassicPuzzle* game = OpenJigsaw();
  ASSERT_NE(game, nullptr) << Log();
  for (int i = 0; i < 2; ++i) {
    // Taken anew on each pass, since the piece dropped before has left `loose`.
    CEngSprite* piece = game->loose.begin()->first;
    const engVector target = Target(game, piece);
    game->loose[piece] = {target.x, target.y, 4};
    game->DropPiece(piece);
  }
  TLocationProgress record;
  record.gameDescription = kDescription;
  game->SaveToRecord(&record);
  TPairStrExVec saved;
  ASSERT_TRUE(ReadMiniGameState(record.sceneState, &saved));
  // The saved text carries the difficulty of the cut as its mode, and one entry for each locked
  // piece. Loose pieces are not written.
  EXPECT_EQ(saved.mode, 0);
  EXPECT_EQ(saved.vector.size(), 2u);

  // The same record is loaded under its own difficulty, 0, and under 2, where its cells would
  // belong to another cut.
  struct Case {
    uint32_t difficulty;
    size_t placed;
  } cases[] = {{0, 2}, {2, 0}};
  for (const Case& c : cases) {
    profile->options.difficulty = c.difficulty;
    CClassicPuzzle* restored = OpenJigsaw();
    ASSERT_NE(restored, nullptr) << Log();
    // Loading succeeds in both cases. Under the other difficulty the saved placements are just
    // passed over and the fresh cut stays whole.
    EXPECT_TRUE(restored->LoadFromRecord(&record, false));
    EXPECT_EQ(restored->placed.size(), c.placed) << "difficulty " << c.difficulty;
    EXPECT_EQ(restored->loose.size(), restored->pieces.size() - c.placed);
    EXPECT_EQ(restored->built_mode, static_cast<int>(c.difficulty));
  }

  // Foreign or damaged texts, and cells that name no piece, change nothing.
  profile->options.difficulty = 0;
  CClassicPuzzle* other = OpenJigsaw();
  for (const char* bad : {"", "<Serialize/>", "not xml", "<Other><mode>0</mode></Other>"})
    EXPECT_FALSE(other->LoadState(bad)) << bad;
  TPairStrExVec strange;
  // The text itself is well formed, so the load succeeds; only the cells, far outside or negative,
  // match no piece and are skipped.
  strange.vector = {{5000, 5000}, {-1, 3}};
  EXPECT_TRUE(other->LoadState(WriteMiniGameState(strange).c_str()));
  EXPECT_TRUE(other->placed.empty());
  EXPECT_EQ(other->loose.size(), 4u);
}

TEST_F(Jigsaw, ADescriptionWithoutAMaskOrAreasHasNoPieces) {
  if (!eng) GTEST_SKIP();
  CClassicPuzzle* game = OpenJigsaw();
  ASSERT_NE(game, nullptr) << Log();
  const std::string head =
      "<Puzzle><back>x.png</back><back_delta><x>0</x><y>0</y></back_delta>"
      "<Name_Puzzle>Data/Maps/Demo/Puzzles/Jigsaw/picture.png</Name_Puzzle>";
  const std::string tail =
      "<position><x>0</x><y>0</y></position><width>1</width><height>1</height>"
      "<position_mini><x>0</x><y>0</y></position_mini><scale_mini>1</scale_mini><alpha_back>1</alpha_back>"
      "<particle/><particle_time>0</particle_time>";
  const std::string areas = "<rects size=\"1\"><rect><left>0</left><top>0</top><right>9</right><bottom>9</bottom>"
                            "</rect></rects></Puzzle>";
  const std::string mask =
      "<mask_alghorithm1>Data/Maps/Demo/Puzzles/Jigsaw/mask1.png</mask_alghorithm1><mask_blur1/>";
  // All cases run on one game, so the order matters: the first cuts pieces, and each failing one
  // after it must leave `loose` empty rather than keep what an earlier load made.
  const struct {
    std::string text;
    bool cut;
  } cases[] = {
      {head + mask + tail + areas, true},
      {head + "<mask_alghorithm1>missing.png</mask_alghorithm1><mask_blur1/>" + tail + areas, false},
      {head + mask + tail + "<rects size=\"0\"/></Puzzle>", false},
      {"<Other/>", false},
      {"no/such/file.xml", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game->LoadPuzzleDescription(c.text.c_str()), c.cut) << c.text;
    EXPECT_EQ(game->loose.empty(), !c.cut) << c.text;
    // With no pieces there is nothing left to place, so a puzzle that could not be cut counts as
    // solved.
    EXPECT_EQ(game->IsSolved(), !c.cut);
  }
}

// The demo's game 21: each piece, lowest first, turned upright by the wheel
// and dragged onto its place (its solved event from the window is the room
// table's).
TEST_F(Jigsaw, TheDemoJigsawIsPutTogetherWithTheMouse) {
  if (!eng) GTEST_SKIP();
  CClassicPuzzle* game = OpenJigsaw();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  // The game's own window size: the pointer reaches every scattered piece.
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 1024);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 768);
  // Four pieces need four passes. The guard of 8 ends the loop if one does not lock, and the check
  // after it then fails.
  for (int guard = 0; guard < 8 && !game->loose.empty(); ++guard) {
    CEngSprite* piece = game->loose.begin()->first;
    const engVector at(game->loose[piece].x, game->loose[piece].y);
    Step(at, false);
    // Scattered pieces may overlap, so this makes sure that the pointer holds the piece meant
    // before it is turned or dragged.
    ASSERT_EQ(game->current_piece, piece);
    // Each wheel step up goes back one quarter and wraps from 1 to 4, so a piece at 3 passes
    // through 2 and 1 to reach upright: three steps at most.
    for (int i = 0; i < 4 && game->loose[piece].quarter_turns != 4; ++i) Wheel(at, 1);
    ASSERT_EQ(game->loose[piece].quarter_turns, 4);
    const engVector target = Target(game, piece);
    // Presses on the piece before the drag begins, so that it is picked up at its own position and
    // not somewhere along the way.
    Step(at, true);
    Drag(at, target, 10);
    // Gives the game one more frame after the drag before the lock is checked.
    Idle(1);
    EXPECT_EQ(game->loose.count(piece), 0u) << "the piece should lock";
  }
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  // Cleared so that the global does not refer to this game after the test.
  MiniWindowGame = nullptr;
}

}  // namespace
