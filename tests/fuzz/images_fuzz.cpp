// Image files (PNG, JPEG, DDS by content) into textures: from memory, and by
// name with the pixels decoded at the first use; then locks of the whole
// texture and of a corner, hit tests and mask overlaps.
#include <string>

#include "tests/fuzz/fuzz_support.h"

namespace {

void Exercise(ENG* eng, TextureHandle tex) {
  if (!tex) return;
  const int w = eng->Texture_GetWidth(tex, true), h = eng->Texture_GetHeight(tex, true);
  eng->Texture_GetWidth(tex, false);
  if (const uint32* px = eng->Texture_Lock(tex, true, 0, 0, 0, 0)) {
    volatile uint32 corner = px[0];
    (void)corner;
    eng->Texture_Unlock(tex);
  }
  if (eng->Texture_Lock(tex, false, w / 2, h / 2, (w + 1) / 2, (h + 1) / 2)) eng->Texture_Unlock(tex);
  const int points[][2] = {{0, 0}, {w - 1, h - 1}, {w / 2, h / 2}, {w, 0}, {-1, 3}};
  for (const auto& p : points) {
    eng->Texture_HitTest(tex, p[0], p[1], false);
    eng->Texture_HitTest(tex, p[0], p[1], true);
  }
  eng->Texture_MasksOverlap(tex, 0, 0, tex, w / 3, h / 3, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ENG* eng = fuzz::Engine();
  if (size == 0) return 0;
  const uint32 length = static_cast<uint32>(size);
  TextureHandle fromMemory = eng->Texture_Load(reinterpret_cast<const char*>(data), length, false);
  Exercise(eng, fromMemory);
  eng->Texture_Free(fromMemory, 0);

  TEngImageInfo info;
  TextureHandle named = eng->Texture_LoadFromMemory(data, length, &info, "fuzz-memory");
  Exercise(eng, named);
  eng->Texture_Free(named, 0);

  fuzz::Serve("fuzz.img", fuzz::Bytes(data, size));
  TextureHandle byName = eng->Texture_Load("fuzz.img", 0, false);
  Exercise(eng, byName);
  eng->Texture_Free(byName, 0);
  fuzz::ClearServed();
  return 0;
}
