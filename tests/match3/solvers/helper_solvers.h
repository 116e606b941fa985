// The two helper games played beside a hidden-object scene with a
// solve::Hand, each read as the player sees it: the helper match-three (its
// pieces' pictures and the layers under them) and the picture helper (the
// pieces in its strip and their places in the picture).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "match3/helper_match3.h"
#include "match3/helper_puzzle.h"
#include "tests/match3/solvers/small_board_solver.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

// The helper match-three: once the board rests, of the neighbour swaps that
// make a run of three pieces of one picture, the one whose runs cover the
// most cells that still show a layer, by a click on each piece.
class HelperBoardSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CGameMatch3FromHidden*>(base);
    if (!game || game->IsSolved() || !game->BoardReady() || ++steps_ > 20000) return false;
    if (steps_ == 1) {
      hand.Frames(20);  // input waits a while after the load
      return true;
    }
    if (!rest_.Rests(Idle(*game), hand)) return true;
    int a = -1, b = -1;
    if (!BestSwap(*game, &a, &b)) return false;
    hand.Click(Middle(*game, a));
    hand.Frames(2);
    hand.Click(Middle(*game, b));
    hand.Frames(10);
    rest_.Moved();
    return true;
  }

 private:
  static bool Idle(const CGameMatch3FromHidden& game) {
    if (game.play_state != HELPER_MATCH_INPUT || game.selected >= 0) return false;
    for (const THelperMatchCell& cell : game.cells)
      if (cell.piece.moving) return false;
    return true;
  }

  static engVector Middle(const CGameMatch3FromHidden& game, int cell) {
    return game.cells[static_cast<size_t>(cell)].position +
           engVector(game.desc.width_segment / 2.0f, game.desc.height_segment / 2.0f);
  }

  // The picture a cell shows, null for an empty cell.
  static const CEngSprite* Picture(const CGameMatch3FromHidden& game, int cell) {
    const TSpriteStates* kind = game.KindOf(cell);
    return kind && !kind->statesImages.empty() ? kind->statesImages.front() : nullptr;
  }

  // The cells of the runs through a and b once their pieces are exchanged.
  static std::vector<int> RunsAfterSwap(const CGameMatch3FromHidden& game, int a, int b) {
    const int w = game.Width(), h = game.Height();
    const auto pictureAt = [&](int x, int y) -> const CEngSprite* {
      if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
      int cell = y * w + x;
      cell = cell == a ? b : cell == b ? a : cell;
      return Picture(game, cell);
    };
    std::vector<int> cells;
    for (const int cell : {a, b}) {
      const int cx = cell % w, cy = cell / w;
      const CEngSprite* picture = pictureAt(cx, cy);
      if (!picture) continue;
      for (auto [sx, sy] : {std::pair{1, 0}, {0, 1}}) {
        std::vector<int> run = {cell};
        for (int s = 1; pictureAt(cx + s * sx, cy + s * sy) == picture; ++s) run.push_back((cy + s * sy) * w + cx + s * sx);
        for (int s = 1; pictureAt(cx - s * sx, cy - s * sy) == picture; ++s) run.push_back((cy - s * sy) * w + cx - s * sx);
        if (run.size() >= 3) cells.insert(cells.end(), run.begin(), run.end());
      }
    }
    return cells;
  }

  // The swap whose runs take the most layered cells, then the longest.
  static bool BestSwap(const CGameMatch3FromHidden& game, int* a, int* b) {
    const int w = game.Width(), h = game.Height();
    int best = -1;
    for (int cell = 0; cell < w * h; ++cell)
      for (const int other : {cell + 1, cell + w}) {
        if (other >= w * h || (other == cell + 1 && other % w == 0)) continue;
        const std::vector<int> run = RunsAfterSwap(game, cell, other);
        if (run.empty()) continue;
        int layered = 0;
        for (const int each : run) layered += game.cells[static_cast<size_t>(each)].layers > 0 ? 1 : 0;
        const int score = layered * 100 + static_cast<int>(run.size());
        if (score > best) {
          best = score;
          *a = cell;
          *b = other;
        }
      }
    return best >= 0;
  }

  RestWatch rest_;
  int steps_ = 0;
};

// The picture helper: the first piece the strip shows is clicked up and
// clicked down on its place in the picture, each once the strip has settled.
class PictureHelperSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CHelperPuzzle*>(base);
    if (!game || game->IsSolved() || ++steps_ > 2000) return false;
    const bool settled = game->returningCount == 0 && !game->held &&
                         std::all_of(game->slots.begin(), game->slots.end(),
                                     [](const TStripSlot& slot) { return slot.motion == STRIP_SLOT_STILL; });
    const int top = std::max(game->topIndex, 0);
    if (!settled || static_cast<size_t>(top) >= game->slots.size() || !game->slots[static_cast<size_t>(top)].piece) {
      hand.Frames(2);
      return true;
    }
    const TSpriteStates& piece = *game->slots[static_cast<size_t>(top)].piece;
    // The pieces' pictures have their hot spots at the top-left corner.
    const engVector field = game->desc.Puzzle.field_data.position, inside(30.0f, 30.0f);
    hand.Click(field + piece.position + inside);
    hand.Frames(2);
    hand.Click(field + piece.need_position + inside);
    hand.Frames(10);
    return true;
  }

 private:
  int steps_ = 0;
};

}  // namespace solve
