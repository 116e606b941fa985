// The small match-three game's start and play: the parameters and the
// player's stored mode, the modes the level leaves out, the start sequence
// after a mode change, the pointer in the classic, group and spend modes,
// swaps kept or undone, the click limit, the mode tutorial's delay and the
// goals.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/check_box.h"
#include "gui/text.h"
#include "play/tutorial_dialog.h"
#include "profiles/game_progress.h"
#include "schema/location_records.h"
#include "tests/match3/mini_fixture.h"

namespace {

using m3test::BoardText;

class MiniPlay : public m3test::Match3Mini {
 protected:
  // A started game: the description, the parameters, Init.
  CMatch3Mini* Start(const BoardText& b, std::vector<std::string> params) {
    mini = std::make_unique<CMatch3Mini>();
    EXPECT_TRUE(mini->LoadDescription(m3test::DescriptionText(b).c_str()));
    mini->params = std::move(params);
    EXPECT_TRUE(mini->Init());
    return mini.get();
  }
  int& StoredMode() { return profile->progress.GetGameProgress(CurrentPlayer).match3Mode; }
  void AddModeButtons() {
    for (const char* name : {"classic_btn", "group_btn", "spend_btn", "stretch_btn", "gun_btn"})
      AddControl<CCheckBox>(name, GUI_TYPE_CHECKBOX);
  }
  // Frames until the intro has run and the pieces stand on their cells.
  void PlayIn() {
    for (int i = 0; i < 600 && (mini->introRunning || mini->startState != M3S_PLAYING || mini->piecesMoving ||
                                mini->boardState != M3B_IDLE);
         ++i)
      Frames(1);
    Frames(2);
  }
  // Down over one cell, moved over the others, up over the last.
  void Drag(const std::vector<int>& cells) {
    Mouse(plat::OsEventType::MouseMove, Centre(cells.front()));
    Frames(1);
    Mouse(plat::OsEventType::ButtonDown, Centre(cells.front()));
    Frames(2);
    for (size_t i = 1; i < cells.size(); ++i) {
      Mouse(plat::OsEventType::MouseMove, Centre(cells[i]));
      Frames(2);
    }
    Mouse(plat::OsEventType::ButtonUp, Centre(cells.back()));
    Frames(2);
  }
  static const std::vector<std::string> kNoRuns;
};

// Four kinds in a pattern without a run or a group of three.
const std::vector<std::string> MiniPlay::kNoRuns = {"0123", "1230", "0123", "1230"};

TEST_F(MiniPlay, TheDemoBoardHasALayeredRowABonusCellTwoFindCountersAndCellBacks) {
  if (!eng) GTEST_SKIP();
  TGame record;
  record.path = "Data/Maps/Demo/Match3/mini.xml";
  mini = std::make_unique<CMatch3Mini>();
  ASSERT_TRUE(mini->LoadScene(&record)) << Log();
  const CMatch3Board& b = mini->board;
  ASSERT_EQ(b.CellCount(), 36);
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(b.GetCellTypeAt(x, 2), M3_CELL_COUNTER);
    EXPECT_EQ(b.GetLayers(b.IndexOf(x, 2)), 1);
  }
  EXPECT_EQ(b.bonusIndices[21], 1);
  EXPECT_EQ(mini->description.find_counters_interface_pos.size(), 2u);
  EXPECT_NE(mini->backCounterSprite, nullptr);
  EXPECT_NE(mini->layerSprites[0], nullptr);
  // Started with the demo's parameters: the counters of the find goal.
  mini->params = {"game_accept:find_objects", "finds:m3_red#6|m3_blue#6", "game_type:0"};
  ASSERT_TRUE(mini->Init());
  EXPECT_EQ(mini->goalKind, 3);
  EXPECT_EQ(mini->findCounters.size(), 2u);
  EXPECT_EQ(mini->findCounters["m3_blue"], std::make_pair(0, 6));
}

TEST_F(MiniPlay, TheStartReadsItsParametersAndThePlayersStoredModeWins) {
  if (!eng) GTEST_SKIP();
  struct {
    const char* name;
    std::vector<std::string> params;
    int stored;
    int mode, storedAfter, goal, clickLimit, bonusCoeff, oneScore;
  } cases[] = {
      {"parameter kept", {"game_type:2", "game_accept:find_bonus"}, -1, 2, 2, 7, -1, 5, 50},
      {"stored wins", {"game_type:0", "click_limit:0"}, 1, 1, 1, -1, -1, 5, 50},
      {"coefficient 0 keeps 5", {"bonus_score_coeff:0", "one_counter_score:70", "click_limit:4"}, -1, 0, 0, -1, 4,
       5, 70},
      {"unknown goal", {"game_accept:everything", "game_accept_param:12"}, 3, 3, 3, -1, -1, 5, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoredMode() = c.stored;
    Start(BoardText{kNoRuns}, c.params);
    EXPECT_EQ(mini->playMode, c.mode);
    EXPECT_EQ(StoredMode(), c.storedAfter);
    EXPECT_EQ(mini->goalKind, c.goal);
    EXPECT_EQ(mini->clickLimit, c.clickLimit);
    EXPECT_EQ(mini->bonusScoreCoeff, c.bonusCoeff);
    EXPECT_EQ(mini->oneCounterScore, c.oneScore);
    EXPECT_EQ(mini->swapSpeedScale, 1000.0f);
    mini.reset();
  }
}

TEST_F(MiniPlay, ModesTheLevelSkipsAreNeverDrawnAndAGunStartNeedsNoOtherMode) {
  if (!eng) GTEST_SKIP();
  AddModeButtons();
  std::set<int> drawn;
  for (int seed = 1; seed <= 12; ++seed) {
    eng->Random_Seed(seed);
    StoredMode() = 1;
    Start(BoardText{kNoRuns}, {"skip_types:group|spend"});
    drawn.insert(mini->playMode);
    EXPECT_EQ(StoredMode(), mini->playMode);
    mini.reset();
  }
  EXPECT_EQ(drawn, (std::set<int>{0, 3}));

  // Gun (4) with buttons to choose from: replaced; the rotate buttons hidden.
  auto* rotate = AddControl("left_rotate_btn");
  StoredMode() = -1;
  Start(BoardText{kNoRuns}, {"game_type:4"});
  EXPECT_NE(mini->playMode, 4);
  mini.reset();
  GetGuiManager().InstallPage(2, std::make_unique<CInterface>());
  rotate = AddControl("left_rotate_btn");
  StoredMode() = -1;
  Start(BoardText{kNoRuns}, {"game_type:4"});
  EXPECT_EQ(mini->playMode, 4);
  EXPECT_FALSE(rotate->IsVisible());
}

TEST_F(MiniPlay, WordsOfDigitsAndBlanksGiveOneCellADigitAndShortMatricesReadZero) {
  if (!eng) GTEST_SKIP();
  mini = std::make_unique<CMatch3Mini>();
  ASSERT_TRUE(mini->LoadDescription(
      "<TWordsDesc><Puzzle><field_data><position><x>0</x><y>0</y></position></field_data></Puzzle>"
      "<words>1 1 2</words><iterations_matrix>0 0 3</iterations_matrix><alpha_matrix>1</alpha_matrix>"
      "<width>3</width><height>1</height><width_segment>64</width_segment><height_segment>64</height_segment>"
      "</TWordsDesc>"))
      << Log();
  EXPECT_EQ(mini->board.cellTypes, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(mini->board.locks, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(mini->board.layerCounts, (std::vector<int>{0, 0, 3}));
  // A size the cells do not fit is refused.
  EXPECT_FALSE(mini->LoadDescription("<TWordsDesc><words>1 1</words><width>3</width><height>1</height></TWordsDesc>"));
  EXPECT_FALSE(mini->LoadDescription("<Other/>"));
  EXPECT_EQ(mini->board.cellTypes.size(), 3u) << Log();
}

TEST_F(MiniPlay, PiecesSweepInAndAModeChangeRunsTheStartSequenceWhileTheButtonsWait) {
  if (!eng) GTEST_SKIP();
  AddModeButtons();
  StoredMode() = 0;
  Start(BoardText{kNoRuns}, {});
  // Off the screen at first, on their cells after the intro.
  const CMatch3WorldObject* corner = mini->board.GetPieceAt(0);
  EXPECT_EQ(corner->position, engVector(-10, -10));
  PlayIn();
  EXPECT_EQ(corner->position, Centre(0));
  EXPECT_EQ(mini->swapSpeedScale, 1.0f);

  mini->OnModeButton(mini->modeButtons[3]);
  EXPECT_EQ(mini->playMode, 3);
  EXPECT_EQ(StoredMode(), 3);
  std::vector<int> states{mini->startState};
  for (int i = 0; i < 600 && mini->startState != M3S_PLAYING; ++i) {
    // Clicks on another mode go unheard meanwhile.
    mini->OnModeButton(mini->modeButtons[1]);
    Frames(1);
    if (states.back() != mini->startState) states.push_back(mini->startState);
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(mini->playMode, 3);
  EXPECT_TRUE(mini->previousPieces.empty());
}

TEST_F(MiniPlay, TheModeTutorialIsOfferedOnlyAfterTheDelay) {
  if (!eng) GTEST_SKIP();
  AddControl<CTutorialDialog>("tutorial_splash", GUI_TYPE_DIALOG);
  StoredMode() = 2;
  Start(BoardText{kNoRuns}, {});
  PlayIn();
  auto& seen = profile->progress.match3Numbers;
  seen.clear();
  mini->tutorialDelay = 1.8f;
  Frames(60 * 17 / 10);  // 1.7 s
  EXPECT_TRUE(seen.empty());
  Frames(12);
  EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST_F(MiniPlay, ClassicSwapsAreUndoneWithoutALimitAndKeptWithOne) {
  if (!eng) GTEST_SKIP();
  for (int limit : {0, 3}) {
    SCOPED_TRACE(limit);
    Make(BoardText{kNoRuns});
    mini->playMode = 0;
    mini->clickLimit = limit > 0 ? limit : -1;
    Click(0);
    EXPECT_EQ(mini->selectedPiece, mini->board.GetPieceAt(0));
    Click(1);
    RunToRest();
    EXPECT_EQ(mini->currentClicks, 1);
    EXPECT_EQ(Kinds()[0], limit ? "1023" : "0123");
  }

  // Two quick clicks, each pressed and released between two frames, swap.
  Make(BoardText{kNoRuns});
  mini->playMode = 0;
  mini->clickLimit = 3;
  for (int cell : {0, 1}) {
    Mouse(plat::OsEventType::MouseMove, Centre(cell));
    Frames(1);
    Mouse(plat::OsEventType::ButtonDown, Centre(cell));
    Mouse(plat::OsEventType::ButtonUp, Centre(cell));
    Frames(2);
  }
  RunToRest();
  EXPECT_EQ(Kinds()[0], "1023");

  // A distant piece takes the selection; an empty neighbour takes the piece.
  Make(BoardText{{"012.", "1230"}});
  mini->playMode = 0;
  mini->noSpawn = 1;
  Click(0);
  Click(2);
  EXPECT_EQ(mini->selectedPiece, mini->board.GetPieceAt(2));
  Click(3);
  RunToRest();
  EXPECT_EQ(Kinds()[0], "01.2");
  EXPECT_EQ(mini->selectedPiece, nullptr);
}

TEST_F(MiniPlay, GroupClicksCountOnceForALonePieceAndTwiceForAGroupItRemoves) {
  if (!eng) GTEST_SKIP();
  // Quick clicks: down for one frame, up the next; the release does the
  // click's work.
  const auto quick = [&](int cell) {
    Mouse(plat::OsEventType::MouseMove, Centre(cell));
    Frames(1);
    Mouse(plat::OsEventType::ButtonDown, Centre(cell));
    Frames(1);
    Mouse(plat::OsEventType::ButtonUp, Centre(cell));
    Frames(2);
  };
  Make(BoardText{{"0001", "1232"}});
  mini->playMode = 1;
  mini->noSpawn = 1;
  quick(7);
  EXPECT_EQ(mini->currentClicks, 1);
  EXPECT_EQ(mini->acceptedCounters, 0);
  quick(1);
  EXPECT_EQ(mini->currentClicks, 3);
  EXPECT_EQ(mini->acceptedCounters, 3);
  // Held over a group, it goes in the second held pass with one click.
  Make(BoardText{{"2221", "1030"}});
  mini->playMode = 1;
  mini->noSpawn = 1;
  Mouse(plat::OsEventType::MouseMove, Centre(0));
  Frames(1);
  Mouse(plat::OsEventType::ButtonDown, Centre(0));
  Frames(1);
  EXPECT_EQ(mini->acceptedCounters, 0);
  Frames(1);
  EXPECT_EQ(mini->acceptedCounters, 3);
  EXPECT_EQ(mini->currentClicks, 1);
  Mouse(plat::OsEventType::ButtonUp, Centre(0));
  Frames(1);
}

TEST_F(MiniPlay, ASpendChainIsCutBackByTheCursorAndTooShortAChainRemovesNothing) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"0000", "1231"}});
  mini->playMode = 2;
  mini->noSpawn = 1;
  // Out to the fourth piece and back over the second: two pieces are left.
  Mouse(plat::OsEventType::MouseMove, Centre(0));
  Frames(1);
  Mouse(plat::OsEventType::ButtonDown, Centre(0));
  Frames(2);
  for (int cell : {1, 2, 3, 2, 1}) {
    Mouse(plat::OsEventType::MouseMove, Centre(cell));
    Frames(2);
  }
  ASSERT_EQ(mini->chain.size(), 2u);
  EXPECT_EQ(mini->chain[1], mini->board.GetPieceAt(1));
  Mouse(plat::OsEventType::ButtonUp, Centre(1));
  Frames(3);
  EXPECT_EQ(mini->acceptedCounters, 0);
  EXPECT_EQ(Kinds()[0], "0000");
  // The whole row in one drag goes.
  Drag({0, 1, 2, 3});
  Frames(2);
  EXPECT_EQ(mini->acceptedCounters, 4);
}

TEST_F(MiniPlay, AStretchNeedsEightPointsAndALineWithoutARunSlidesBack) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{kNoRuns});
  mini->playMode = 3;
  mini->noSpawn = 1;
  const engVector start = Centre(5);
  Mouse(plat::OsEventType::MouseMove, start);
  Frames(1);
  Mouse(plat::OsEventType::ButtonDown, start);
  Frames(1);
  Mouse(plat::OsEventType::MouseMove, start + engVector(6, 0));
  Frames(2);
  EXPECT_EQ(mini->stretchState, 0) << "6 points select no line";
  // A third of a cell along the row: no piece changes its cell, no run.
  Mouse(plat::OsEventType::MouseMove, start + engVector(12, 0));
  Frames(1);
  Mouse(plat::OsEventType::MouseMove, start + engVector(30, 0));
  Frames(2);
  EXPECT_EQ(mini->stretchState, 1);
  EXPECT_EQ(mini->stretchAxis, 1);
  EXPECT_EQ(mini->stretchLine, 1);
  EXPECT_NE(mini->board.GetPieceAt(5)->position, Centre(5));
  Mouse(plat::OsEventType::ButtonUp, start + engVector(30, 0));
  Frames(1);
  EXPECT_EQ(mini->stretchState, 3);
  RunToRest();
  EXPECT_EQ(mini->stretchState, 0);
  EXPECT_EQ(Kinds(), kNoRuns);
  for (int cell : {4, 5, 6, 7}) EXPECT_EQ(mini->board.GetPieceAt(cell)->position, Centre(cell)) << cell;
  EXPECT_EQ(mini->currentClicks, 1);
  EXPECT_EQ(mini->acceptedCounters, 0);

  // A whole cell to the right: row 1 reads 0123 like its neighbours, and
  // every column holds a run of three.
  Mouse(plat::OsEventType::ButtonDown, start);
  Frames(1);
  for (int dx = 12; dx <= 64; dx += 13) {
    Mouse(plat::OsEventType::MouseMove, start + engVector(static_cast<float>(dx), 0));
    Frames(1);
  }
  Mouse(plat::OsEventType::MouseMove, start + engVector(64, 0));
  Frames(1);
  EXPECT_EQ(Kinds()[1], "0123");
  EXPECT_EQ(mini->groupSet.size(), 12u);
  Mouse(plat::OsEventType::ButtonUp, start + engVector(64, 0));
  Frames(1);
  EXPECT_EQ(mini->stretchState, 2);
  for (int i = 0; i < 100 && mini->stretchState != 0; ++i) Frames(1);
  Frames(1);
  RunToRest();
  EXPECT_EQ(mini->currentClicks, 2);
  EXPECT_EQ(mini->acceptedCounters, 12);
}

TEST_F(MiniPlay, AGunShotStoppingBesideTwoOfItsKindRemovesAllThree) {
  if (!eng) GTEST_SKIP();
  Make(BoardText{{"002", "...", "...", "..."}});
  mini->playMode = 4;
  mini->noSpawn = 1;
  mini->LoadGunPiece();
  ASSERT_NE(mini->gunPiece, nullptr);
  CMatch3WorldObject* shot = mini->gunPiece;
  shot->pieceKind = 0;
  mini->shotFlying = true;
  for (int i = 0; i < 100 && mini->shotFlying; ++i) Frame(17, [&] { mini->UpdateGunShot(); });
  EXPECT_FALSE(mini->shotFlying);
  EXPECT_EQ(mini->gunPiece, nullptr);
  // It stopped under the second piece of the top row and took it and its
  // neighbour with it.
  EXPECT_EQ(mini->acceptedCounters, 3);
  EXPECT_TRUE(shot->accepted);
}

TEST_F(MiniPlay, AClickLimitOfFiveIsUsedUpAndTheTextCountsDown) {
  if (!eng) GTEST_SKIP();
  auto* text = AddControl<CText>("clicks_text", GUI_TYPE_TEXT);
  auto* second = AddControl("clicks_text2");
  Make(BoardText{kNoRuns});
  mini->playMode = 1;
  mini->clickLimit = 5;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(mini->GetModeFlag());
    Click(i);
  }
  Frames(1);
  EXPECT_EQ(mini->currentClicks, 5);
  EXPECT_TRUE(mini->GetModeFlag());
  EXPECT_EQ(text->GetTextW(), L"0");
  EXPECT_TRUE(second->IsVisible());
  // Without a limit the texts are hidden.
  mini->clickLimit = -1;
  Frames(1);
  EXPECT_FALSE(text->IsVisible());
  EXPECT_FALSE(second->IsVisible());
}

TEST_F(MiniPlay, GoalsAreTestedAtRestAndAcceptedPiecesIgnorePeeledLayers) {
  if (!eng) GTEST_SKIP();
  // "accepted_cells_cnt" 4: a run of three on plain cells and a peeled layer
  // make three; a second run makes the fourth.
  Make(BoardText{{"0001", "1122"}, "11211111", "00100000"});
  mini->goalKind = 4;
  mini->goalParam = 4;
  mini->playMode = 0;
  mini->noSpawn = 1;
  mini->TestGoal();
  EXPECT_FALSE(mini->solved);
  ASSERT_TRUE(mini->FindMatches());
  mini->ResolveMatches();
  EXPECT_EQ(mini->acceptedCounters, 2);
  EXPECT_EQ(mini->board.GetLayers(2), 0);

  // "scores": only while the board rests and no run is left.
  struct {
    int state;
    std::vector<std::string> rows;
    bool solved;
  } scores[] = {{M3B_IDLE, kNoRuns, true}, {M3B_FALLING, kNoRuns, false}, {M3B_IDLE, {"0001", "1230"}, false}};
  for (const auto& s : scores) {
    Make(BoardText{s.rows});
    mini->goalKind = 0;
    mini->goalParam = 100;
    LevelScore = 150;
    mini->boardState = s.state;
    mini->TestGoal();
    EXPECT_EQ(mini->solved, s.solved) << s.state;
  }

  // "solve_all_problems" on a board with nothing to clear: solved at once.
  Make(BoardText{kNoRuns});
  mini->goalKind = 8;
  mini->TestGoal();
  EXPECT_TRUE(mini->solved);
  // A find counter still short undoes it.
  mini->findCounters["m3_red"] = {1, 2};
  mini->TestGoal();
  EXPECT_FALSE(mini->solved);
}

// On every difficulty: on Normal a run must be four long, and a board
// without such a swap says it has no move (the new-board offer follows).
TEST_F(MiniPlay, ClassicHintsAreSwapsThatMakeARunOfTheBoardsLength) {
  if (!eng) GTEST_SKIP();
  struct {
    int difficulty;
    std::vector<std::string> rows;
    bool moves;
  } cases[] = {
      {0, {"0010", "1232"}, true},
      {1, {"0010", "1232"}, false},
      {1, {"00100", "33033"}, true},
      {0, {"01", "23"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows[0] + "/" + c.rows[1] + " on difficulty " + std::to_string(c.difficulty));
    SetDifficulty(c.difficulty);
    Make(BoardText{c.rows});
    mini->playMode = 0;
    mini->FindHint();
    EXPECT_EQ(mini->noMoves, !c.moves);
    EXPECT_EQ(mini->hintMove[0] != -1, c.moves);
    if (!c.moves || c.difficulty != 1) continue;
    // The hinted swap: the middle of the top row with the piece under it.
    EXPECT_EQ((std::vector<int>(mini->hintMove, mini->hintMove + 4)), (std::vector<int>{2, 0, 2, 1}));
  }
}

}  // namespace
