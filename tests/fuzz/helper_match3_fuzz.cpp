// The helper match-three beside a scene: the bytes up to the first zero byte
// are its description (served as the file it names), the rest its saved
// board. Whatever they hold, the board stays within its cells, its counts
// are never negative, it plays a few steps, and its saved board reads back
// with the same layers.
#include <string>

#include "match3/helper_match3.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckCells(const CGameMatch3FromHidden& game) {
  for (int i = 0; i < game.CellCount(); ++i) {
    const THelperMatchCell& cell = game.cells[static_cast<size_t>(i)];
    fuzz::Require(cell.layers >= 0 && cell.hitsNeeded >= 0, "counts are never negative");
    fuzz::Require(cell.piece.kindIndex >= -1 && cell.piece.kindIndex < static_cast<int>(game.kinds.size()),
                  "a piece is of a kind the board has, or none");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  const std::string bytes = fuzz::Bytes(data, size);
  const size_t cut = bytes.find('\0');
  const std::string description = bytes.substr(0, cut);
  const std::string saved = cut == std::string::npos ? std::string() : bytes.substr(cut + 1);
  fuzz::Serve("helper.xml", description);

  CGameMatch3FromHidden game;
  game.LoadDescription("helper.xml");
  fuzz::Require(game.cells.empty() || game.BoardReady(), "a built board has the described size");
  game.LoadState(saved.c_str());
  CheckCells(game);
  if (game.BoardReady()) {
    game.FindMatches();
    for (int step = 0; step < game.Width() + game.Height() + 2 && game.FallAndFill(); ++step) {
    }
    game.FindHintMove();
    game.CellAtPoint(game.BoardOrigin());
    CheckCells(game);
  }

  const std::string written = game.SaveState();
  CGameMatch3FromHidden again;
  again.LoadDescription("helper.xml");
  if (!again.cells.empty()) {
    fuzz::Require(again.LoadState(written.c_str()), "a saved board reads");
    for (int i = 0; i < again.CellCount() && i < game.CellCount(); ++i)
      fuzz::Require(again.cells[static_cast<size_t>(i)].layers == game.cells[static_cast<size_t>(i)].layers,
                    "a saved board keeps its layers");
  }
  return 0;
}
