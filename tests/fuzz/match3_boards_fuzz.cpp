// The match-three board description: the input as the description's text and
// as the file it names. A board is taken exactly when its size fits the cells
// of "words"; a refused one leaves the board as it was; every cell of a taken
// board answers the board's queries. The input is also a saved board of
// both games on a board of four cells.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "match3/match3.h"
#include "match3/match3_mini.h"
#include "schema/progress_records.h"
#include "tests/fuzz/fuzz_profile.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void QueryEveryCell(CMatch3Board& board) {
  fuzz::Require(board.width > 0 && board.height > 0 &&
                    static_cast<long long>(board.width) * board.height == board.CellCount(),
                "a taken board's size is its number of cells");
  fuzz::Require(
      board.layerCounts.size() == board.cellTypes.size() && board.bonusCells.size() == board.cellTypes.size(),
      "every list has one entry per cell");
  fuzz::Require(board.fill.empty() || board.fill.size() == board.cellTypes.size(),
                "the fill list is whole or empty");
  const int cells = board.CellCount();
  for (int i = 0; i < cells; ++i) {
    engVector at;
    board.GetCellPosition(i, false, &at);
    fuzz::Require(board.GetLayers(i) >= 0, "layers are never negative");
    board.GetCellType(i);
    board.IsLayeredBlock(i);
    board.GetLayersAfterHit(i, false);
  }
  // A piece on every cell that takes one, then the falls, walks and areas.
  std::vector<CMatch3WorldObject> pieces(static_cast<size_t>(cells));
  for (int i = 0; i < cells; ++i) {
    pieces[i].pieceKind = i % 3;
    pieces[i].cellState = CELL_BASE_DEFAULT;
    board.GetCellCentre(i, &pieces[i].position);
    const int type = board.GetCellType(i);
    if (type != M3_CELL_NONE && type != M3_CELL_DIVIDER && i % 5) board.SetPiece(i, &pieces[i]);
  }
  for (int d = 0; d < 4; ++d) {
    board.direction = d;
    board.ComputeFalls();
    board.CanStretchLine(d & 1, d, d);
    engVector out;
    board.StepThroughCells(board.origin, &out, {1, -1}, 1, 1, d & 1);
    board.WrapPosition(board.origin - engVector(10, 10), {-1, 1}, d & 1);
  }
  std::set<CMatch3WorldObject*> group;
  board.FloodFillGroup(board.GetPieceAt(1), &group, true);
  std::map<CMatch3WorldObject*, int> area;
  std::set<int> layered;
  board.CollectArea(board.origin, 2, &area, &layered);
  fuzz::Require(!layered.count(0) && !layered.count(cells - 1),
                "an area never takes the first or the last cell");
  board.ResetPieces();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  const std::string bytes = fuzz::Bytes(data, size);
  fuzz::Serve("board.xml", bytes);
  CMatch3 game;
  for (const char* text : {bytes.c_str(), "board.xml"}) {
    const std::vector<int> before = game.board.cellTypes;
    const int width = game.board.width;
    if (game.LoadDescription(text)) {
      QueryEveryCell(game.board);
    } else {
      fuzz::Require(game.board.cellTypes == before && game.board.width == width,
                    "a refused description leaves the board as it was");
    }
  }
  // The small game reads the same descriptions, and the input as its saved
  // state on a board of four cells: a taken state fits the board.
  CMatch3Mini small;
  if (small.LoadDescription(bytes.c_str())) QueryEveryCell(small.board);
  TLocationProgress record;
  record.gameDescription =
      "<TWordsDesc><Puzzle/><words>1 4 2 1</words><iterations_matrix>0 2 1 0</iterations_matrix>"
      "<width>2</width><height>2</height></TWordsDesc>";
  record.sceneState = bytes;
  if (small.LoadFromRecord(&record, false))
    fuzz::Require(small.board.peelCounts.size() == 4 && small.board.bonusStates.size() == 4,
                  "a restored state has one entry per cell");
  // The classic game restores a saved board only for a current player.
  fuzz::Require(fuzz::Profile() != nullptr, "the player is made");
  CMatch3 classic;
  if (classic.LoadFromRecord(&record, false)) {
    fuzz::Require(classic.board.peelCounts.size() == 4 && classic.board.bonusStates.size() == 4,
                  "a restored board has one entry per cell");
    for (int cell = 0; cell < 4; ++cell) {
      int kind = -1;
      classic.RestoredKindAt(cell, &kind);
    }
    QueryEveryCell(classic.board);
  }
  return 0;
}
