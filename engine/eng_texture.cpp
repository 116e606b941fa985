// Textures: reference-counted records, lazy device textures, the cache and
// the alpha masks.
#include "engine/eng_impl.h"

TextureHandle ENG_Impl::Texture_Create(int, int, int) { return nullptr; }
TextureHandle ENG_Impl::Texture_LoadFromMemory(const void*, uint32, TEngImageInfo*, const char*) {
  return nullptr;
}
TextureHandle ENG_Impl::Texture_Load(const char*, uint32, bool) { return nullptr; }
void ENG_Impl::Texture_Free(TextureHandle, int) {}
int ENG_Impl::Texture_GetWidth(TextureHandle, bool) { return 1; }
int ENG_Impl::Texture_GetHeight(TextureHandle, bool) { return 1; }
uint32* ENG_Impl::Texture_Lock(TextureHandle, bool, int, int, int, int) { return nullptr; }
void ENG_Impl::Texture_Unlock(TextureHandle) {}
int ENG_Impl::Texture_FillRGB(const void*, TextureHandle, bool, const void*) { return ENG_E_FAIL; }
bool ENG_Impl::Texture_HitTest(TextureHandle, int, int, bool) { return false; }
bool ENG_Impl::Texture_MasksOverlap(TextureHandle, int, int, TextureHandle, int, int, bool) {
  return false;
}
int ENG_Impl::Texture_Upload(TextureHandle, TextureHandle) { return ENG_E_INVALIDCALL; }
bool ENG_Impl::Texture_WriteFrame(int, int, const uint32*, TextureHandle, TextureHandle) {
  return false;
}
void ENG_Impl::UpdateTextureCache(unsigned) {}
