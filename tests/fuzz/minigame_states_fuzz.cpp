// Saved mini-game states: the first byte picks the state's family, the rest
// is the "Serialize" text. A state that reads is written and read back, and
// must come back equal.
#include <string>
#include <vector>

#include "schema/minigame_states.h"
#include "schema/pair_records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

template <class T>
void ReadWriteRead(const std::string& text) {
  T state{};
  if (!ReadMiniGameState(text, &state)) return;
  const std::string written = WriteMiniGameState(state);
  T again{};
  fuzz::Require(ReadMiniGameState(written, &again), "a written state reads");
  fuzz::Require(WriteMiniGameState(again) == written, "a written state loads back equal");
}

using Runner = void (*)(const std::string& text);

// The families by the first byte; the seed writer (fuzz_seeds.cpp) writes
// its states in the same order.
const Runner kFamilies[] = {
    ReadWriteRead<TSerializeIntArray>,
    ReadWriteRead<TSerializeEngVectorArray>,
    ReadWriteRead<TSerializeFloatArray>,
    ReadWriteRead<TSerializePaletteFlower>,
    ReadWriteRead<TSVecStringSerialize>,
    ReadWriteRead<std::vector<TMiniGameFieldSerialize>>,
    ReadWriteRead<TMiniGameWordsSerialize>,
    ReadWriteRead<std::vector<TMemoryCellSave>>,
    ReadWriteRead<std::vector<TIntAndEngVector>>,
    ReadWriteRead<std::vector<TSpriteFlower>>,
    ReadWriteRead<TMatch3Serialize>,
    ReadWriteRead<TPairStrExVec>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::Engine();
  kFamilies[data[0] % std::size(kFamilies)](fuzz::Bytes(data + 1, size - 1));
  return 0;
}
