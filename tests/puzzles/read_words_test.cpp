// The letter swap: the alphabet (an upper-case entry is never found, so its
// word makes no row; an entry of fewer parts is skipped), a row right at
// the start counted without points, the selection moved to another row, a
// swap that spells the word (points, fade, the list), a swap while a row
// fades, Init outside the game's active phase, the saved words, and the
// demo's words (game 70) played by their solver.
#include "puzzles/read_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gui/list_box.h"
#include "services/play_hooks.h"
#include "tests/puzzles/puzzle_fixture.h"
#include "tests/puzzles/solvers/letters_solver.h"

namespace read_words_cases {

// Letters a, b, c, d and an upper-case E, 20 x 30 each; "x" has two parts.
const char kAlphabet[] =
    "<Letters_Desc><Resources>Data/Test/rw_letters.res</Resources><Letters>"
    "<action>a|rw_a|rw_a|rw_h</action><action>b|rw_b|rw_b|rw_h</action><action>c|rw_c|rw_c|rw_h</action>"
    "<action>d|rw_d|rw_d|rw_h</action><action>E|rw_a|rw_a|rw_h</action><action>x|rw_a</action>"
    "</Letters></Letters_Desc>";

std::string WordsText() {
  return "<TReadWordsDesc><Letters>Data/Test/rw_alphabet.xml</Letters><cursor>spt_cursor_hand</cursor>"
         "<position><x>100</x><y>100</y></position><width>200</width><height>90</height>"
         "<words><action>Bad</action><action>cab</action><action>bee</action><action>dab</action>"
         "<action>xad</action></words>"
         "<user_sound1>swap</user_sound1><user_sound2>done</user_sound2></TReadWordsDesc>";
}

class ReadWords : public puzzletest::PuzzleTest {
 protected:
  CReadWords* OpenWords() {
    test::Pixels pixels(20 * 30, 0xFF806040u);
    Serve("Data/Test/rw_letters.png", test::EncodePng(pixels, 20, 30));
    std::string script = "Texture tex_rw { filename = Data/Test/rw_letters.png }\n";
    for (const char* name : {"rw_a", "rw_b", "rw_c", "rw_d", "rw_h"})
      script += std::string("Sprite ") + name + " { texture = tex_rw rect = 0, 0, 20, 30 }\n";
    Serve("Data/Test/rw_letters.res", script);
    Serve("Data/Test/rw_alphabet.xml", kAlphabet);
    TGame* record = nullptr;
    CReadWords* game = nullptr;
    if (Description(0)) {
      game = FromText<CReadWords>(12, WordsText());
      record = &texts.back();
    }
    if (game && record) {
      record->game_params = {"find_count:2", "char_score:10", "fade_out_coeff:500", "effect_coeff:1"};
      game->params = record->game_params;
      game->Init();
      before = CurrentGame;
      CurrentGame = game;  // points count while the current game has time left
    }
    return game;
  }
  // The row's letters set to the text.
  static void Arrange(CReadWords* game, int row, const std::wstring& text) {
    auto& letters = game->rows[static_cast<size_t>(row)].letters;
    letters.clear();
    for (const wchar_t c : text) letters.push_back(game->FindLetter(c));
  }
  void TearDown() override {
    if (before) CurrentGame = *before;
    PuzzleTest::TearDown();
  }
  void ClickLetter(CReadWords* game, int row, int column) {
    static_cast<solve::Hand&>(*this).Click(solve::LettersSolver::Middle(*game, row, column));
  }
  std::optional<CBaseGame*> before;
  static int Listed(CReadWords* game) {
    auto* list = dynamic_cast<CBaseListBox*>(game->listWidget);
    return list ? list->GetItemCount() : -1;
  }
};

TEST_F(ReadWords, OnlyWordsOfTheLowerCaseAlphabetMakeRowsAndARightRowAtTheStartCountsWithoutPoints) {
  if (!eng) GTEST_SKIP();
  CReadWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  EXPECT_EQ(game->alphabet.size(), 5u) << "the entry of two parts is skipped";
  EXPECT_EQ(game->FindLetter(L'E'), nullptr) << "lookups lower-case: the upper-case entry is never found";
  EXPECT_NE(game->FindLetter(L'B'), nullptr);
  ASSERT_EQ(game->rows.size(), 3u) << "\"bee\" and \"xad\" have letters the alphabet lacks";
  EXPECT_EQ(game->letter_width, 20.0f);

  LevelScore = 0;
  Arrange(game, 0, L"bad");  // "Bad", ignoring case
  Arrange(game, 1, L"abc");
  Arrange(game, 2, L"bad");
  game->Init();
  EXPECT_EQ(game->solved_words, std::set<std::string>{"Bad"});
  ASSERT_EQ(game->rows.size(), 2u);
  EXPECT_EQ(game->rows[0].word, L"cab");
  EXPECT_EQ(Listed(game), 2);
  EXPECT_EQ(LevelScore, 0);
  EXPECT_EQ(game->GetProgressText(), "(1/3)");

  // A letter of row 0, then one of row 1: the selection moves.
  ClickLetter(game, 0, 0);
  EXPECT_EQ(game->selected_row, 0);
  ClickLetter(game, 1, 2);
  EXPECT_EQ(game->selected_row, 1);
  EXPECT_EQ(game->selected_column, 2);
  EXPECT_EQ(game->RowText(1), L"bad") << "nothing swapped";
  ClickLetter(game, 1, 2);
  EXPECT_EQ(game->selected_row, -1) << "the selected letter again lets it go";
}

TEST_F(ReadWords, ASwapThatSpellsTheWordScoresAndTheRowFadesWhileOtherSwapsGoOn) {
  if (!eng) GTEST_SKIP();
  CReadWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  Arrange(game, 0, L"dab");  // wants "Bad"
  Arrange(game, 1, L"bac");  // wants "cab"
  LevelScore = 0;
  ClickLetter(game, 0, 0);
  ClickLetter(game, 0, 2);
  EXPECT_EQ(game->RowText(0), L"bad");
  EXPECT_EQ(game->fading_row, 0);
  EXPECT_EQ(LevelScore, 30);
  EXPECT_EQ(Played("swap"), 1);
  EXPECT_EQ(Played("mini_games_operations"), 1);
  EXPECT_EQ(Played("done"), 1);
  EXPECT_EQ(game->flights.size(), 2u);
  EXPECT_EQ(game->fade_alpha, 255.0f) << "the fade waits while the letters fly";

  // While row 0 fades, two letters of row 1 change places.
  ASSERT_TRUE(StepUntil([&] { return game->flying_row == -1 && game->fade_alpha < 255.0f; }, 100));
  ClickLetter(game, 1, 0);
  ClickLetter(game, 1, 2);
  EXPECT_EQ(game->RowText(1), L"cab");
  EXPECT_EQ(game->fading_row, 1) << "the later row fades now";
  EXPECT_EQ(LevelScore, 60);
  ASSERT_TRUE(StepUntil([&] { return game->fading_row == -1; }, 200));
  EXPECT_EQ(game->rows.size(), 1u) << "both finished rows have left";
  EXPECT_EQ(Listed(game), 1);
  EXPECT_FALSE(game->IsSolved());

  const std::string saved = game->SaveState();
  game->solved_words.clear();
  EXPECT_FALSE(game->LoadState("<Serialize/>"));
  EXPECT_TRUE(game->solved_words.empty()) << "a bad save changes nothing";
  ASSERT_TRUE(game->LoadState(saved.c_str()));
  EXPECT_EQ(game->solved_words, (std::set<std::string>{"Bad", "cab"}));
}

TEST_F(ReadWords, OutsideTheActivePhaseInitNeitherPrunesNorFillsTheList) {
  if (!eng) GTEST_SKIP();
  window.state = 2;
  CReadWords* game = OpenWords();
  ASSERT_NE(game, nullptr) << Log();
  Arrange(game, 0, L"bad");
  game->Init();
  EXPECT_TRUE(game->solved_words.empty());
  EXPECT_EQ(game->rows.size(), 3u);
  EXPECT_EQ(game->char_score, 0);
}

TEST_F(ReadWords, TheSolverSwapsTheDemoWordsRightOneByOne) {
  if (!eng) GTEST_SKIP();
  CReadWords* game = OpenDemo<CReadWords>(70);
  ASSERT_NE(game, nullptr) << Log();
  ASSERT_EQ(game->rows.size(), 4u) << Log();
  solve::LettersSolver solver;
  EXPECT_TRUE(PlaysToTheEnd(solver, game));
  EXPECT_EQ(game->solved_words.size(), 4u);
}

}  // namespace read_words_cases
