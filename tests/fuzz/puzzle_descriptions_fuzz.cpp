// The puzzle mini-games' own readings on top of their description records:
// the first byte picks the reader, the rest is its input. 0 to 4: a
// description (served as the file it names) read by the eye switches, the
// press-the-buttons game, the combination lock, the colour web or the
// jigsaw, each then asked what it read; 5: the jigsaw's region maps, the
// next four bytes the sizes of the mask and the picture (16 bits each, low
// byte first), then the mask, the picture and the shade.
#include <cmath>
#include <string>

#include "engine/helpers/pixel_tests.h"
#include "minigames/classic_puzzle.h"
#include "minigames/color_web.h"
#include "minigames/combination_lock.h"
#include "minigames/game_eyes.h"
#include "minigames/press_buttons.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr const char* kFile = "puzzle.xml";

void Eyes() {
  CGameEyes game;
  game.LoadDescription(kFile);
  for (TSpriteStates& o : game.Objects()) {
    // The lists come from the texts split at "|": one number per part.
    size_t bars = 0;
    for (char c : o.drop_spt) bars += c == '|';
    fuzz::Require(CGameEyes::Closes(o).size() == (o.drop_spt.empty() ? 0 : bars + 1), "one index per part");
  }
  game.AllOpen();
}

void PressButtons() {
  CPressButtonsGame game;
  game.LoadDescription(kFile);
  // The shown order names buttons by index, any of them out of range.
  for (int index : CPressButtonsGame::ParseOrder(game.desc.words)) game.PressForShow(index);
}

void Lock() {
  CGameCombinationLock_2 game;
  game.LoadDescription(kFile);
  CGameCombinationLock_2::ParseCode(game.desc.words);
  game.EnteredMatchesCode();
}

void Web() {
  CColorWeb game;
  game.LoadDescription(kFile);
  for (const TWebNode& node : game.nodes)
    fuzz::Require(std::isfinite(node.x) && std::isfinite(node.y), "a node lies somewhere");
  game.SnapToNodes();
  game.CheckWeb();
}

void Jigsaw(const std::string& text) {
  CClassicPuzzle game;
  game.LoadPuzzleDescription(text.c_str());
  game.LoadPuzzleDescription(kFile);
}

void RegionMaps(const std::string& bytes) {
  if (bytes.size() < 4) return;
  const auto u16 = [&](size_t at) {
    return static_cast<size_t>(static_cast<uint8_t>(bytes[at])) | static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
  };
  const size_t maskSize = std::min(u16(0), bytes.size() - 4);
  const size_t pictureSize = std::min(u16(2), bytes.size() - 4 - maskSize);
  const char* mask = bytes.data() + 4;
  const char* picture = mask + maskSize;
  const char* shade = picture + pictureSize;
  const size_t shadeSize = bytes.size() - 4 - maskSize - pictureSize;
  TRegionMap pieces;
  if (!LoadRegionMaps(mask, static_cast<uint32>(maskSize), picture, static_cast<uint32>(pictureSize), shade,
                      static_cast<uint32>(shadeSize), &pieces)) {
    fuzz::Require(pieces.empty(), "a refused cut leaves the map untouched");
    return;
  }
  for (const auto& [corner, piece] : pieces)
    fuzz::Require(piece && piece->width > 5.0f && piece->height > 5.0f, "every piece is more than 5 texels across");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzz::Engine();
  fuzz::ClearServed();
  const std::string rest = fuzz::Bytes(data + 1, size - 1);
  fuzz::Serve(kFile, rest);
  switch (data[0] % 6) {
    case 0: Eyes(); break;
    case 1: PressButtons(); break;
    case 2: Lock(); break;
    case 3: Web(); break;
    case 4: Jigsaw(rest); break;
    default: RegionMaps(rest); break;
  }
  return 0;
}
