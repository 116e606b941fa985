// Batched drawing: quads, triangles and lines collected into one vertex
// buffer and drawn when the texture, blend mode or primitive type changes,
// when the buffer is full, or when something else must reach the device
// first.
#include <cstddef>
#include <cstring>

#include "engine/core/eng_impl.h"
#include "platform/gpu/device.h"

namespace {

constexpr int kLineCapacity = kBatchVertices / ENG_PRIM_LINES;      // 2,000
constexpr int kTripleCapacity = kBatchVertices / ENG_PRIM_TRIPLES;  // 1,333
constexpr int kQuadCapacity = kBatchVertices / ENG_PRIM_QUADS;      // 1,000

static_assert(sizeof(TEngVertex) == sizeof(gpu::Vertex), "the engine writes the device's vertices");
static_assert(offsetof(TEngVertex, col) == offsetof(gpu::Vertex, color));
static_assert(offsetof(TEngVertex, tx) == offsetof(gpu::Vertex, u));
static_assert(offsetof(TEngVertex, ty) == offsetof(gpu::Vertex, v));

}  // namespace

bool ENG_Impl::CreateBatchResources() {
  gpu::Device* d = Device();
  if (!d->CreateVertexBuffer(kBatchVertices)) {
    PostError("Can't create D3D vertex buffer");
    return false;
  }
  if (!d->CreateIndexBuffer(kBatchQuads * 6)) {
    PostError("Can't create D3D index buffer");
    return false;
  }
  uint16_t* index = d->LockIndexBuffer();
  if (!index) {
    PostError("Can't lock D3D index buffer");
    return false;
  }
  for (int q = 0; q < kBatchQuads; ++q) {
    const uint16_t n = static_cast<uint16_t>(q * 4);
    *index++ = n;
    *index++ = n + 1;
    *index++ = n + 2;
    *index++ = n + 2;
    *index++ = n + 3;
    *index++ = n;
  }
  d->UnlockIndexBuffer();

  // Culling stays off and there is no lighting in the shader pair.
  d->SetAlphaBlendEnable(true);
  d->SetSrcBlend(gpu::BlendFactor::SrcAlpha);
  d->SetDestBlend(gpu::BlendFactor::InvSrcAlpha);
  d->SetAlphaTest(true, 1);
  d->SetColorOp(gpu::TextureOp::Modulate);
  // The batch starts in blend mode 2, which writes no depth.
  d->SetZWrite(false);
  d->SetTextureFilter(textureFilter_);
  d->SetTexture(nullptr);

  gfx_.nPrim = 0;
  gfx_.curPrimType = ENG_PRIM_QUADS;
  gfx_.curBlendMode = BLEND_DEFAULT;
  gfx_.curTexture = nullptr;
  gfx_.boundTexture = nullptr;
  return true;
}

void ENG_Impl::FlushBatch(bool endOfFrame) {
  if (!gfx_.vertArray) return;
  gpu::Device* d = Device();
  d->UnlockVertexBuffer();
  if (gfx_.nPrim > 0) {
    // A texture drawn counts as used, also while it stays bound.
    if (gfx_.boundTexture) gfx_.boundTexture->lastFrameUsed = frameCounter_;
    switch (gfx_.curPrimType) {
      case ENG_PRIM_LINES:
        d->DrawPrimitive(gpu::Primitive::LineList, 0, gfx_.nPrim);
        break;
      case ENG_PRIM_TRIPLES:
        d->DrawPrimitive(gpu::Primitive::TriangleList, 0, gfx_.nPrim);
        break;
      case ENG_PRIM_QUADS:
        d->DrawIndexedPrimitive(gpu::Primitive::TriangleList, 0, gfx_.nPrim * 4, 0,
                                gfx_.nPrim * 2);
        break;
      default:
        break;
    }
  }
  gfx_.nPrim = 0;
  gfx_.vertArray = endOfFrame ? nullptr : reinterpret_cast<TEngVertex*>(d->LockVertexBuffer());
}

void ENG_Impl::ApplyBlendMode(int blend) {
  gpu::Device* d = Device();
  const int changed = blend ^ gfx_.curBlendMode;
  if (changed & BLEND_ALPHABLEND)
    d->SetDestBlend(blend & BLEND_ALPHABLEND ? gpu::BlendFactor::InvSrcAlpha : gpu::BlendFactor::One);
  if (changed & BLEND_ZWRITE) d->SetZWrite((blend & BLEND_ZWRITE) != 0);
  if (changed & BLEND_COLORADD)
    d->SetColorOp(blend & BLEND_COLORADD ? gpu::TextureOp::Add : gpu::TextureOp::Modulate);
  gfx_.curBlendMode = blend;
}

void ENG_Impl::BindTexture(TextureHandle tex) {
  if (!HasDevice()) {
    gfx_.boundTexture = tex;
    return;
  }
  if (tex == gfx_.boundTexture) return;
  if (tex && !tex->deviceTexture) LoadTextureData(tex);
  if (tex) tex->lastFrameUsed = frameCounter_;
  Device()->SetTexture(tex ? tex->deviceTexture : nullptr);
  gfx_.boundTexture = tex;
}

void ENG_Impl::ReleaseDeviceTexture(TEngineTexture* tex) {
  if (!tex || !tex->deviceTexture) return;
  gpu::Device* d = Device();
  if (tex == gfx_.curTexture || tex == gfx_.boundTexture) {
    FlushBatch(false);
    if (d) d->SetTexture(nullptr);
    gfx_.curTexture = gfx_.boundTexture = nullptr;
  }
  if (d) d->ReleaseTexture(tex->deviceTexture);
  tex->deviceTexture = nullptr;
}

bool ENG_Impl::StartBatch(int primType, TextureHandle tex, int blend) {
  FlushBatch(false);
  if (!gfx_.vertArray) return false;
  gfx_.curPrimType = primType;
  if (gfx_.curBlendMode != blend) ApplyBlendMode(blend);
  if (gfx_.curTexture != tex) {
    BindTexture(tex);
    gfx_.curTexture = tex;
  }
  return true;
}

void ENG_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32 color, float z) {
  if (!gfx_.vertArray) return;
  if (gfx_.curPrimType != ENG_PRIM_LINES || gfx_.nPrim >= kLineCapacity || gfx_.curTexture ||
      gfx_.curBlendMode != BLEND_DEFAULT) {
    FlushBatch(false);
    if (!gfx_.vertArray) return;
    gfx_.curPrimType = ENG_PRIM_LINES;
    if (gfx_.curBlendMode != BLEND_DEFAULT) ApplyBlendMode(BLEND_DEFAULT);
    if (gfx_.curTexture) {
      Device()->SetTexture(nullptr);
      gfx_.curTexture = nullptr;
      gfx_.boundTexture = nullptr;
    }
  }
  TEngVertex* v = gfx_.vertArray + gfx_.nPrim * ENG_PRIM_LINES;
  v[0] = TEngVertex{x1, y1, z, color, 0, 0};
  v[1] = TEngVertex{x2, y2, z, color, 0, 0};
  ++gfx_.nPrim;
}

void ENG_Impl::Gfx_RenderTriangle(const TEngTriangle* triple) {
  if (!gfx_.vertArray || !triple) return;
  if ((gfx_.curPrimType != ENG_PRIM_TRIPLES || gfx_.nPrim >= kTripleCapacity ||
       gfx_.curTexture != triple->tex || gfx_.curBlendMode != triple->blend) &&
      !StartBatch(ENG_PRIM_TRIPLES, triple->tex, triple->blend))
    return;
  std::memcpy(gfx_.vertArray + gfx_.nPrim * ENG_PRIM_TRIPLES, triple->v, sizeof triple->v);
  ++gfx_.nPrim;
}

void ENG_Impl::Gfx_RenderQuad(const TEngQuad* quad) {
  if (!gfx_.vertArray || !quad) return;
  if ((gfx_.curPrimType != ENG_PRIM_QUADS || gfx_.nPrim >= kQuadCapacity ||
       gfx_.curTexture != quad->tex || gfx_.curBlendMode != quad->blend) &&
      !StartBatch(ENG_PRIM_QUADS, quad->tex, quad->blend))
    return;
  std::memcpy(gfx_.vertArray + gfx_.nPrim * ENG_PRIM_QUADS, quad->v, sizeof quad->v);
  ++gfx_.nPrim;
}

TEngVertex* ENG_Impl::Gfx_BeginBatch(int primType, TextureHandle tex, int blend, int* maxPrim) {
  // A type below 1 has no vertices per primitive and no capacity.
  if (!gfx_.vertArray || primType < 1 || !StartBatch(primType, tex, blend)) {
    if (maxPrim) *maxPrim = 0;
    return nullptr;
  }
  if (maxPrim) *maxPrim = kBatchVertices / primType;
  return gfx_.vertArray;
}

void ENG_Impl::Gfx_EndBatch(int numPrim) {
  if (!gfx_.vertArray || gfx_.curPrimType < 1) return;
  // A count beyond what the buffer holds is cut to its capacity.
  const int capacity = kBatchVertices / gfx_.curPrimType;
  gfx_.nPrim = numPrim < 0 ? 0 : (numPrim > capacity ? capacity : numPrim);
}
