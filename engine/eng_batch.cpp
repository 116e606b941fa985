// Batched drawing: quads, triangles and lines collected into one vertex
// buffer and drawn when the texture, blend mode or primitive type changes.
#include "engine/eng_impl.h"

void ENG_Impl::FlushBatch(bool) {}
void ENG_Impl::Gfx_RenderLine(float, float, float, float, uint32, float) {}
void ENG_Impl::Gfx_RenderTriangle(const TEngTriangle*) {}
void ENG_Impl::Gfx_RenderQuad(const TEngQuad*) {}
TEngVertex* ENG_Impl::Gfx_BeginBatch(int, TextureHandle, int, int* maxPrim) {
  if (maxPrim) *maxPrim = 0;
  return nullptr;
}
void ENG_Impl::Gfx_EndBatch(int) {}
