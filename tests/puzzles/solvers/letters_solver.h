// The letter swap by swaps: in the first shown row that does not spell its
// word, the first wrong letter is exchanged with a letter further on that
// belongs there (one that is wrong where it stands, when there is one):
// two clicks, a stale selection cleared first. Frames pass while letters
// fly or a row fades, and after each click until the game has taken it.
#pragma once

#include <string>

#include "puzzles/read_words.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

class LettersSolver : public Solver {
 public:
  bool Next(CBaseGame* game, Hand& hand) override {
    auto* words = dynamic_cast<CReadWords*>(game);
    if (!words || words->IsSolved() || ++moves_ > 600) return false;
    // A click is read back only once the game has taken its release.
    if (settle_ > 0 || words->fading_row != -1 || words->flying_row != -1) {
      if (settle_ > 0) --settle_;
      hand.Frames(1);
      return true;
    }
    for (int r = 0; r < words->ShownRows(); ++r) {
      const std::wstring text = CReadWords::ToLowerWide(words->RowText(r));
      const std::wstring word = CReadWords::ToLowerWide(words->rows[static_cast<size_t>(r)].word);
      if (text == word || text.size() != word.size()) continue;
      size_t i = 0;
      while (text[i] == word[i]) ++i;
      size_t j = text.size();
      for (size_t k = i + 1; k < text.size(); ++k)
        if (text[k] == word[i] && (j == text.size() || text[k] != word[k])) j = k;
      if (j == text.size()) return false;
      int click = static_cast<int>(i);
      if (words->selected_row == r && words->selected_column == static_cast<int>(i)) {
        click = static_cast<int>(j);
      } else if (words->selected_row != -1) {
        // Clicking the selected letter again lets it go.
        click = words->selected_column;
        r = words->selected_row;
      }
      hand.Click(Middle(*words, r, click));
      settle_ = 2;
      return true;
    }
    hand.Frames(1);
    return true;
  }

  static engVector Middle(CReadWords& words, int row, int column) {
    const int n = static_cast<int>(words.rows[static_cast<size_t>(row)].letters.size());
    return words.words_desc.position + words.LetterOffset(row, column, n) +
           engVector(words.letter_width / 2.0f, words.row_height / 2.0f);
  }

 private:
  int moves_ = 0;
  int settle_ = 0;
};

}  // namespace solve
