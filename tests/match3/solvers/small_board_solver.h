// The small match-three board played with a solve::Hand: once the board
// rests, a neighbour swap that makes a run of three, by a click on each
// piece; the mode's tutorial page and a stuck board's restart are answered
// by their buttons. Shared by the unit tests and the whole-game table.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "match3/match3_mini.h"
#include "tests/puzzles/solvers/solver.h"

namespace solve {

// The two clicks that swap cells a and b of a board, then that many frames
// for the board to settle.
template <class Board>
void ClickSwap(const Board& board, int a, int b, Hand& hand, int settle = 20) {
  engVector from, to;
  board.GetCellCentre(a, &from);
  board.GetCellCentre(b, &to);
  hand.Click(from);
  hand.Frames(2);
  hand.Click(to);
  hand.Frames(settle);
}

// The cells of the runs of three or more through either cell once the two
// pieces are exchanged, on the board whose pieces `pieceAt(cell)` gives;
// empty when the swap makes no run.
template <class PieceAt>
std::vector<int> RunCellsAfterSwapOn(const CMatch3Board& board, int first, int second, PieceAt pieceAt) {
  auto kindAt = [&](int x, int y) {
    int cell = board.IndexOf(x, y);
    if (cell < 0) return -1;
    cell = cell == first ? second : cell == second ? first : cell;
    const CMatch3WorldObject* piece = pieceAt(cell);
    return piece ? piece->pieceKind : -1;
  };
  std::vector<int> cells;
  for (int cell : {first, second}) {
    const int cx = cell % board.width, cy = cell / board.width;
    const int kind = kindAt(cx, cy);
    if (kind < 0) continue;
    for (auto [sx, sy] : {std::pair{1, 0}, {0, 1}}) {
      std::vector<int> run = {cell};
      for (int s = 1; kindAt(cx + s * sx, cy + s * sy) == kind; ++s)
        run.push_back(board.IndexOf(cx + s * sx, cy + s * sy));
      for (int s = 1; kindAt(cx - s * sx, cy - s * sy) == kind; ++s)
        run.push_back(board.IndexOf(cx - s * sx, cy - s * sy));
      if (run.size() >= 3)
        for (int each : run)
          if (std::find(cells.begin(), cells.end(), each) == cells.end()) cells.push_back(each);
    }
  }
  return cells;
}

inline std::vector<int> RunCellsAfterSwap(const CMatch3Board& board, int first, int second) {
  return RunCellsAfterSwapOn(board, first, second, [&board](int cell) { return board.GetPieceAt(cell); });
}

// A neighbour swap of the board that makes a run of three.
inline bool FindRunSwap(const CMatch3Board& board, int* a, int* b) {
  for (int y = 0; y < board.height; ++y)
    for (int x = 0; x < board.width; ++x)
      for (auto [dx, dy] : {std::pair{1, 0}, {0, 1}}) {
        const int from = board.IndexOf(x, y), to = board.IndexOf(x + dx, y + dy);
        if (to < 0 || !board.GetPieceAt(from) || !board.GetPieceAt(to)) continue;
        if (!RunCellsAfterSwap(board, from, to).empty()) {
          *a = from;
          *b = to;
          return true;
        }
      }
  return false;
}

// Whether a board rests, read from its state alone: idle in two frames
// running, since a run left on the board by a fall goes in the frame after
// it lands. Rests() lets a frame pass while the board does not rest yet.
class RestWatch {
 public:
  bool Rests(bool idle, Hand& hand) {
    if (idle && idleBefore_) return true;
    idleBefore_ = idle;
    hand.Frames(1);
    return false;
  }
  // After a move the board has to come to rest again.
  void Moved() { idleBefore_ = false; }

 private:
  bool idleBefore_ = false;
};

class SmallBoardSolver : public Solver {
 public:
  bool Next(CBaseGame* base, Hand& hand) override {
    auto* game = dynamic_cast<CMatch3Mini*>(base);
    if (!game || game->IsGoalReached() || ++steps_ > 4000) return false;
    // The mode's tutorial page over the window (its OK at (512, 456)).
    if (CBaseGui* tutorial = GetGuiManager().FindControl(2, "tutorial_splash");
        tutorial && tutorial->IsVisible() && !ModalDialogList.empty()) {
      hand.Click(engVector(512, 456));
      hand.Frames(10);
      return true;
    }
    if (!rest_.Rests(Idle(*game), hand)) return true;
    int a = -1, b = -1;
    if (!FindRunSwap(game->board, &a, &b)) {
      // A stuck board offers a new one at once: its button takes it.
      if (CBaseGui* restart = GetGuiManager().FindControl(2, "restart_splash"); restart && restart->IsVisible()) {
        hand.Click(engVector(512, 446));
        hand.Frames(10);
        return true;
      }
      hand.Frames(1);
      return true;
    }
    ClickSwap(game->board, a, b, hand);
    rest_.Moved();
    return true;
  }

 private:
  static bool Idle(const CMatch3Mini& game) {
    if (game.introRunning || game.startState != M3S_PLAYING || game.boardState != M3B_IDLE || game.piecesMoving)
      return false;
    for (int cell = 0; cell < game.board.CellCount(); ++cell) {
      const CMatch3WorldObject* piece = game.board.GetPieceAt(cell);
      if (!piece || piece->accepted) return false;
    }
    return true;
  }

  RestWatch rest_;
  int steps_ = 0;
};

}  // namespace solve
