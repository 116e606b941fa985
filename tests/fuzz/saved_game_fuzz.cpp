// The saved game: what reads is written and reads again; from there, writing
// and reading give the same bytes each time. (One read puts a file's
// sub-location entries in key order and files their copies, so a file that
// the writer did not make can change once.) The first byte raises the two
// location copy flags.
#include <string>

#include "profiles/game_progress.h"
#include "profiles/saved_game.h"
#include "services/play_hooks.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string Normalised(const std::string& bytes) {
  CGameProgress read;
  std::string why;
  fuzz::Require(DecodeSavedGame(bytes, &read, &why), "a written saved game reads");
  return EncodeSavedGame(read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FirstLocationCopyFlag = data[0] & 1;
  SecondLocationCopyFlag = (data[0] >> 1) & 1;
  CGameProgress read;
  std::string why;
  if (!DecodeSavedGame(fuzz::Bytes(data + 1, size - 1), &read, &why)) {
    fuzz::Require(!why.empty(), "a refused saved game says why");
    return 0;
  }
  const std::string once = Normalised(EncodeSavedGame(read));
  fuzz::Require(Normalised(once) == once, "a written saved game reads back to the same bytes");
  return 0;
}
