// The word search: the direction test, selections along the grid's lines
// (forwards, backwards, diagonal, on cells that are not square), the list and
// its limit, scoring, the state document, and the demo's game 12 played to
// its end with presses alone.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "minigames/find_words.h"
#include "play/game_controller.h"
#include "schema/minigame_states.h"
#include "schema/progress_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "tests/minigames/mini_game_fixture.h"

namespace {

// The demo grid: 5 x 5 letters of 64 units from (352, 224), row by row
//   C A T Q Z / O E N B R / W L K D S / X M Y U V / H G I P F
constexpr int kSide = 5;
const engVector kField(352.0f, 224.0f);

class FindWords : public minitest::MiniGameTest {
 protected:
  CFindWords* OpenWords() {
    CFindWords* game = Open<CFindWords>(Description(12));
    played = game;
    CurrentGame = game;  // points count while the current game has time left
    return game;
  }
  // The middle of grid cell k of the game's field.
  static engVector Middle(const CFindWords* game, int k) {
    const TMiniGameField& f = game->puzzle.field_data;
    const float w = static_cast<float>(f.width) / kSide, h = static_cast<float>(f.height) / kSide;
    return f.position + engVector((k % kSide) * w + w / 2, (k / kSide) * h + h / 2);
  }
  // A press on the first letter, a press on the last.
  void Select(CFindWords* game, int first, int last) {
    Click(Middle(game, first));
    Click(Middle(game, last));
    Idle(1);
  }
  static int ListSize(CFindWords* game) {
    auto* list = dynamic_cast<CBaseListBox*>(game->listWidget);
    return list ? list->GetItemCount() : -1;
  }
  static std::set<std::string> Found(const CFindWords* game) {
    std::set<std::string> words;
    for (const auto& [word, pieces] : game->found_words) words.insert(word);
    return words;
  }
};

TEST(WordDirection, RowsColumnsAndTheCellDiagonalsPassWithinTheirWindows) {
  const float d = std::atan2(32.0f, 64.0f);  // cells 64 wide, 32 high
  struct Case {
    const char* name;
    float angle;
    bool passes;
  } cases[] = {
      {"right", 0.0f, true},
      {"left", 3.14159265f, true},  // straight left reads +pi
      {"down", 1.5707963f, true},
      {"up", -1.5707963f, true},
      {"down-right along the cell diagonal", d, true},
      {"down-left", 3.14159265f - d, true},
      {"up-right", -d, true},
      {"up-left", -(3.14159265f - d), true},
      {"0.04 rad off the row", 0.04f, true},
      {"0.06 rad off the row", 0.06f, false},
      {"0.06 rad off the diagonal", d + 0.06f, false},
      {"the square diagonal on flat cells", 0.785398f, false},
      {"0.06 rad off the column", 1.5707963f + 0.06f, false},
  };
  for (const Case& c : cases) {
    // Cell centres on one row give a direction with no y at all.
    const float y = std::fabs(std::sin(c.angle)) < 1e-4f ? 0.0f : std::sin(c.angle) * 100;
    EXPECT_EQ(CFindWords::DirectionPasses(engVector(std::cos(c.angle) * 100, y), 64, 32), c.passes) << c.name;
  }
}

TEST_F(FindWords, TheFactoryMakesTypeElevenWithItsLettersInTheirOwnCells) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->cells.size(), 25u);
  for (const auto& [key, cell] : game->cells) EXPECT_EQ(cell.piece, key.second * kSide + key.first);
  EXPECT_EQ(game->zones.size(), 25u);
  EXPECT_EQ(ListSize(game), 4);
  EXPECT_EQ(game->char_score, 10);
  EXPECT_EQ(game->drag_line_colour, 0x3080FFu);
  EXPECT_EQ(game->found_line_colour, 0xFF4020u);
  EXPECT_NE(game->line_sprite, nullptr) << "spt_word_line";
  EXPECT_EQ(game->LetterOf(13), 'D');
  EXPECT_FALSE(game->IsGoalReached());
  EXPECT_EQ(game->GetProgressText(), "(0/4)");

  // The help button is shown and opens its dialog.
  ASSERT_NE(game->help_button, nullptr) << "minigame_help_button on the play page";
  EXPECT_TRUE(game->help_button->IsVisible());
  CBaseGui* help = GetGuiManager().FindControl(2, "minigame_help_dialog");
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->IsVisible());
  gEventDispatcher.Fire({EVENT_KIND_CONTROL, GUI_CLICK, game->help_button});
  EXPECT_TRUE(help->IsVisible());
}

// The window places the game before its description loads: the field
// moves by the window's position.
TEST_F(FindWords, TheWindowsPlaceIsTheGamesOrigin) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->puzzle.field_data.position, kField) << "a game at the window's corner";
  game->picturePos = engVector(100.0f, 50.0f);
  ASSERT_TRUE(game->LoadDescription("data/Maps/Demo/Puzzles/words.xml"));
  EXPECT_EQ(game->game_origin, engVector(100.0f, 50.0f));
  EXPECT_EQ(game->puzzle.field_data.position, kField + engVector(100.0f, 50.0f));
}

TEST_F(FindWords, CellsPastTheEndOfTheLettersHoldNone) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  game->desc.words.resize(21);  // the bottom row but H has no letters
  Step(engVector(10, 10), false);
  Click(Middle(game, 23));
  EXPECT_EQ(game->drag_state, 0) << "no letter to start from";
  Select(game, 20, 23);
  EXPECT_TRUE(game->found_words.empty());
  EXPECT_EQ(game->LetterOf(24), 0);
}

TEST_F(FindWords, APressOnTheFirstAndTheLastLetterSelectsTheLineBetween) {
  if (!eng) GTEST_SKIP();
  struct Case {
    const char* name;
    int first, last;
    std::set<std::string> found;
    int score;
  } cases[] = {
      {"a row forwards", 0, 2, {"CAT"}, 30},
      {"a row backwards keeps the selected text", 2, 0, {"TAC"}, 30},
      {"backwards in the grid, forwards selected", 23, 21, {"PIG"}, 30},
      {"a column", 0, 10, {"COW"}, 30},
      {"a diagonal", 1, 13, {"AND"}, 30},
      {"one letter only matches a one-letter word", 0, 0, {}, 0},
      {"off every line: nothing selected", 0, 7, {}, 0},
      {"a line that is no word", 3, 4, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFindWords* game = OpenWords();
    ASSERT_NE(game, nullptr) << Log();
    LevelScore = 0;
    Step(engVector(10, 10), false);
    Select(game, c.first, c.last);
    EXPECT_EQ(Found(game), c.found);
    EXPECT_EQ(LevelScore, c.score);
    EXPECT_EQ(ListSize(game), 4 - static_cast<int>(c.found.size()));
    EXPECT_EQ(game->drag_state, 0);
    EXPECT_TRUE(game->selection.empty());
  }
}

TEST_F(FindWords, CaseIsIgnoredButTheGridsCaseIsKept) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  game->desc.words[0] = 'c';
  game->desc.words[1] = 'a';
  Step(engVector(10, 10), false);
  Select(game, 2, 0);
  EXPECT_EQ(Found(game), std::set<std::string>{"Tac"});
  EXPECT_EQ(ListSize(game), 3);
}

TEST_F(FindWords, AFoundWordAgainAndAnOutsideSecondPressFindNothing) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  LevelScore = 0;
  Step(engVector(10, 10), false);
  Select(game, 0, 2);
  ASSERT_EQ(LevelScore, 30);
  Select(game, 2, 0);
  EXPECT_EQ(Found(game), std::set<std::string>{"CAT"}) << "no longer listed";
  EXPECT_EQ(LevelScore, 30);

  Click(Middle(game, 0));
  EXPECT_EQ(game->drag_state, 1);
  Step(engVector(20, 700), true);  // outside the grid
  EXPECT_EQ(game->drag_state, 2);
  Step(engVector(20, 700), false);
  EXPECT_EQ(game->drag_state, 0);
  EXPECT_EQ(LevelScore, 30);
  EXPECT_EQ(ListSize(game), 3);
  EXPECT_EQ(game->GetProgressText(), "(1/4)");
}

TEST_F(FindWords, DiagonalsFollowCellsThatAreNotSquare) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  // Cells 64 wide and 32 high.
  game->puzzle.field_data.height = 160;
  game->BuildField();
  game->BuildCellZones();
  Step(engVector(10, 10), false);
  Select(game, 1, 13);
  EXPECT_EQ(Found(game), std::set<std::string>{"AND"});
  Select(game, 0, 12);  // the square diagonal would be C E K
  EXPECT_EQ(Found(game).size(), 1u);
}

TEST_F(FindWords, TheListStopsAtFindCountOrTwenty) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  game->findEntries.clear();
  for (int i = 0; i < 25; ++i) game->findEntries.push_back({"w" + std::to_string(i), 1});
  struct Case {
    int findCount, shown;
  } cases[] = {{100, 20}, {20, 20}, {3, 3}, {0, 0}};
  for (const Case& c : cases) {
    game->findCount = c.findCount;
    game->RefreshFindList();
    EXPECT_EQ(ListSize(game), c.shown) << "find_count " << c.findCount;
  }
  // A found word leaves the list, read either way.
  game->findCount = 100;
  game->found_words["0w"] = {};
  game->RefreshFindList();
  auto* list = dynamic_cast<CBaseListBox*>(game->listWidget);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItem(0)->text, L"w1");
}

TEST_F(FindWords, TheStateDocumentKeepsTheFoundWordsAndRefusesBadText) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  Step(engVector(10, 10), false);
  Select(game, 0, 2);
  Select(game, 23, 21);
  const std::string text = game->SaveState();
  EXPECT_NE(text.find("<findings"), std::string::npos) << text;
  EXPECT_NE(text.find("<iv"), std::string::npos) << text;

  CFindWords* again = OpenWords();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->LoadState(text.c_str()));
  EXPECT_EQ(again->found_words, game->found_words);
  EXPECT_EQ(again->restored_layout.size(), 25u);

  const auto before = again->found_words;
  for (const char* bad : {"", "<Serialize>", "<serialize><fields size=\"0\"/></serialize>", "not xml"})
    EXPECT_FALSE(again->LoadState(bad)) << bad;
  EXPECT_EQ(again->found_words, before);

  // A word without its index entry gets an empty set.
  TMiniGameWordsSerialize state;
  state.findings = {"COW", "AND"};
  state.indicies = {{{0, 5, 10}}};
  ASSERT_TRUE(again->LoadState(WriteMiniGameState(state).c_str()));
  EXPECT_EQ(again->found_words.at("COW"), (std::set<int>{0, 5, 10}));
  EXPECT_TRUE(again->found_words.at("AND").empty());
}

TEST_F(FindWords, TheRecordRestoresTheGridAndTheFoundWords) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  Step(engVector(10, 10), false);
  Select(game, 0, 10);
  TLocationProgress record;
  record.gameDescription = "data/Maps/Demo/Puzzles/words.xml";
  record.sceneState = game->SaveState();

  CFindWords* again = OpenWords();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->LoadFromRecord(&record, false)) << Log();
  EXPECT_EQ(Found(again), std::set<std::string>{"COW"});
  again->RefreshFindList();
  EXPECT_EQ(ListSize(again), 3);

  record.gameDescription = "data/Maps/Demo/Puzzles/missing.xml";
  EXPECT_FALSE(again->LoadFromRecord(&record, false));

  // A saved grid that is not the description's is refused whole.
  TMiniGameWordsSerialize foreign;
  foreign.fields = {{0, 0, 99}};
  foreign.findings = {"PIG"};
  foreign.indicies = {{{21, 22, 23}}};
  record.gameDescription = "data/Maps/Demo/Puzzles/words.xml";
  record.sceneState = WriteMiniGameState(foreign);
  EXPECT_FALSE(again->LoadFromRecord(&record, false));
  EXPECT_EQ(Found(again), std::set<std::string>{"COW"});
}

// The demo's game 12 as the window shows it: each word by a press on its
// first and its last letter, the letters scored.
TEST_F(FindWords, TheDemoWordSearchIsSolvedWithPressesAlone) {
  if (!eng) GTEST_SKIP();
  CFindWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  MiniWindowGame = game;
  LevelScore = 0;
  Step(engVector(10, 10), false);
  const struct {
    int first, last;
  } words[] = {{0, 2}, {0, 10}, {1, 13}, {23, 21}};
  for (const auto& w : words) Select(game, w.first, w.last);
  EXPECT_EQ(ListSize(game), 0);
  EXPECT_EQ(LevelScore, 12 * 10) << "every letter of the four words";
  Idle(1);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_TRUE(game->IsGoalReached());
  MiniWindowGame = nullptr;
}

}  // namespace
