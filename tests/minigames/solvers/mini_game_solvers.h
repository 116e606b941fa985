// Strategies for the demo's mini-games (the swap puzzle, the word search,
// the template games), played with a solve::Hand at window coordinates, so
// that the unit tests and the whole-game tests share them. Each reads only
// what the player sees or the game's own goal, and pushes one step at a time.
#pragma once

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "minigames/doll.h"
#include "minigames/find_words.h"
#include "minigames/press_buttons.h"
#include "minigames/puzzle_game.h"
#include "minigames/strange_puzzle.h"
#include "minigames/template_mini_game.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

// A point of the screen where the game finds that part (a scan in steps of
// 4); false when no point shows it.
inline bool PointOnPart(CTemplateMiniGame* game, const TSpriteStates* part, engVector* at) {
  for (int py = 4; py < 768; py += 4)
    for (int px = 4; px < 1024; px += 4) {
      const engVector p(static_cast<float>(px), static_cast<float>(py));
      if (game->FindObjectAt(p) == part) {
        *at = p;
        return true;
      }
    }
  return false;
}

// The swap puzzle: the first cell not holding its own piece gets it, by a
// click on the piece and one on the cell.
class SwapGridSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CPuzzleGame*>(base);
    if (!game || game->IsSolved()) return false;
    if (!game->flights.empty()) {
      hand.Frames(2);
      return true;
    }
    const int side = PuzzleGridSide(game->puzzle.field_data);
    for (int home = 0; home < side * side; ++home) {
      const TFieldCellKey target{home % side, home / side};
      const auto cell = game->cells.find(target);
      if (cell == game->cells.end() || cell->second.piece == home) continue;
      for (const auto& [key, each] : game->cells)
        if (each.piece == home) {
          hand.Click(Middle(game, key));
          hand.Frames(2);
          hand.Click(Middle(game, target));
          hand.Frames(10);
          return true;
        }
      return false;
    }
    return false;
  }

 private:
  static engVector Middle(const CPuzzleGame* game, const TFieldCellKey& key) {
    const TMiniGameField& f = game->puzzle.field_data;
    const int side = PuzzleGridSide(f);
    const float w = static_cast<float>(f.width) / side, h = static_cast<float>(f.height) / side;
    return engVector(f.position.x + key.first * w + w / 2, f.position.y + key.second * h + h / 2);
  }
};

// The word search: each word of "finds" by a press on its first and one on
// its last letter, found on the grid in any of the eight directions.
class WordsSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CFindWords*>(base);
    if (!game || game->IsSolved()) return false;
    if (!read_) {
      read_ = true;
      std::stringstream finds(game->GetParam("finds"));
      for (std::string entry; std::getline(finds, entry, '|');) {
        int first = -1, last = -1;
        if (Find(game, entry.substr(0, entry.find('#')), &first, &last)) presses_.push_back({first, last});
      }
    }
    if (next_ >= presses_.size()) return false;
    const auto [first, last] = presses_[next_++];
    hand.Click(game->CellCentre(first));
    hand.Frames(4);
    hand.Click(game->CellCentre(last));
    hand.Frames(10);
    return true;
  }

 private:
  static bool Find(CFindWords* game, std::string word, int* first, int* last) {
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
    const int side = game->GridSide();
    const int n = static_cast<int>(word.size());
    for (int start = 0; start < side * side; ++start)
      for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!dc && !dr) continue;
          int c = start % side, r = start / side, i = 0;
          for (; i < n; ++i, c += dc, r += dr)
            if (c < 0 || r < 0 || c >= side || r >= side ||
                std::toupper(static_cast<unsigned char>(game->LetterOf(r * side + c))) != word[i])
              break;
          if (n > 0 && i == n) {
            *first = start;
            *last = (r - dr) * side + (c - dc);
            return true;
          }
        }
    return false;
  }

  bool read_ = false;
  std::vector<std::pair<int, int>> presses_;
  size_t next_ = 0;
};

// The doll: each part clicked until it shows its asked picture.
class DollSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CDoll*>(base);
    if (!game || game->IsSolved() || ++clicks_ > 30) return false;
    for (TSpriteStates& part : game->Objects()) {
      if (part.mutex == 0 || part.currentState == part.need_state) continue;
      engVector at;
      if (!PointOnPart(game, &part, &at)) return false;
      hand.Click(at);
      hand.Frames(6);
      return true;
    }
    hand.Frames(2);
    return true;
  }

 private:
  int clicks_ = 0;
};

// The pick-and-place puzzle: each loose piece dragged onto its place.
class StrangeSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CStrangePuzzleGame*>(base);
    if (!game || game->IsSolved() || ++drags_ > 20) return false;
    const engVector field = game->desc.Puzzle.field_data.position;
    for (TSpriteStates& piece : game->Objects()) {
      if (piece.mutex != 0 || piece.position == piece.need_position) continue;
      const engVector from = field + piece.position, to = field + piece.need_position + engVector(6, 3);
      hand.Move(from);
      hand.Press(from);
      for (int i = 1; i <= 8; ++i) hand.Move(from + (to - from) * (static_cast<float>(i) / 8));
      hand.Release(to);
      hand.Frames(4);
      return true;
    }
    hand.Frames(2);
    return true;
  }

 private:
  int drags_ = 0;
};

// The buttons: the shown order waited out, then pressed in turn.
class ButtonsSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CPressButtonsGame*>(base);
    if (!game || game->IsSolved() || ++steps_ > 400) return false;
    // The player's turn comes after the order has been shown.
    if (game->play_state != 1) shown_ = true;
    if (!shown_ || game->play_state != 1 || next_ >= game->expected.size()) {
      hand.Frames(2);
      return true;
    }
    const int i = game->expected[next_++];
    engVector at;
    if (i < 0 || static_cast<size_t>(i) >= game->Objects().size() ||
        !PointOnPart(game, &game->Objects()[static_cast<size_t>(i)], &at))
      return false;
    hand.Click(at);
    hand.Frames(15);
    return true;
  }

 private:
  size_t next_ = 0;
  int steps_ = 0;
  bool shown_ = false;
};

}  // namespace solve
