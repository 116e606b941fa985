// The picture helper beside a scene (game types 64 and 641): the bytes up to
// the first zero byte are its description (served as the file it names), the
// rest its saved pieces. Whatever they hold, it builds its strip, plays a
// few frames, scrolls both ways and answers the pointer; its saved pieces
// read back.
#include <string>

#include "match3/helper_puzzle.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Engine();
  fuzz::ClearServed();
  const std::string bytes = fuzz::Bytes(data, size);
  const size_t cut = bytes.find('\0');
  fuzz::Serve("helper_picture.xml", bytes.substr(0, cut));
  const std::string saved = cut == std::string::npos ? std::string() : bytes.substr(cut + 1);

  CHelperPuzzle game;
  if (!game.LoadDescription("helper_picture.xml")) return 0;
  game.LoadState(saved.c_str());
  game.Init();
  for (const TStripSlot& slot : game.slots)
    fuzz::Require(slot.piece && slot.piece->mutex == CHelperPuzzle::kPieceId, "a strip cell holds a piece");
  game.ScrollDown();
  game.ScrollUp();
  for (int frame = 0; frame < 4; ++frame) game.Update(0.05f);
  for (const TStripSlot& slot : game.slots) {
    game.IsInStrip(slot.cellOrigin);
    game.HitTestObject(slot.pieceTarget, slot.piece);
  }

  const std::string written = game.SaveState();
  CHelperPuzzle again;
  again.LoadDescription("helper_picture.xml");
  fuzz::Require(again.LoadState(written.c_str()), "saved pieces read");
  return 0;
}
