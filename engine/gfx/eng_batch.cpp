// Batched drawing: quads, triangles and lines collected into one vertex
// buffer and drawn when the texture, blend mode or primitive type changes,
// when the buffer is full, or when something else must reach the device
// first.
#include <cstddef>
#include <cstring>

#include "engine/detail/eng_impl.h"
#include "platform/gpu/device.h"

namespace {

constexpr int kLineCapacity = kBatchVertices / ENG_PRIM_LINES;      // 2,000
constexpr int kTripleCapacity = kBatchVertices / ENG_PRIM_TRIPLES;  // 1,333
constexpr int kQuadCapacity = kBatchVertices / ENG_PRIM_QUADS;      // 1,000

// FlushBatch casts the locked device memory to TEngVertex, so size and field places must agree; a
// size check alone would miss two swapped fields.
static_assert(sizeof(TEngVertex) == sizeof(gpu::Vertex), "the engine writes the device's vertices");
static_assert(offsetof(TEngVertex, col) == offsetof(gpu::Vertex, color));
static_assert(offsetof(TEngVertex, tx) == offsetof(gpu::Vertex, u));
static_assert(offsetof(TEngVertex, ty) == offsetof(gpu::Vertex, v));

}  // namespace

bool EngGraphics::CreateBatchResources() {
  gpu::Device* d = Device();
  if (!d->CreateVertexBuffer(kBatchVertices)) {
    eng_.PostError("Can't create the OpenGL vertex buffer");
    return false;
  }
  if (!d->CreateIndexBuffer(kBatchQuads * 6)) {
    eng_.PostError("Can't create the OpenGL index buffer");
    return false;
  }
  uint16_t* index = d->LockIndexBuffer();
  if (!index) {
    eng_.PostError("Can't lock the OpenGL index buffer");
    return false;
  }
  // The index buffer is filled once and then serves the quad batches: quad q takes vertices 4q to
  // 4q + 3, so quad 1 gives 4, 5, 6, 6, 7, 4.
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

  // These fields mirror the device settings made above. Later calls send just the differences, so
  // a mismatch here would leave the device in the wrong state until that setting next changes.
  nPrim_ = 0;
  curPrimType_ = ENG_PRIM_QUADS;
  curBlendMode_ = BLEND_DEFAULT;
  curTexture_ = nullptr;
  boundTexture_ = nullptr;
  return true;
}

// Draws what has been collected and empties the batch. It does nothing while no buffer is locked,
// so it can't take the first lock of a frame itself. The relock may leave vertArray_ null, which
// is why callers test it afterwards.
void EngGraphics::FlushBatch(bool endOfFrame) {
  if (!vertArray_) return;
  gpu::Device* d = Device();
  d->UnlockVertexBuffer();
  if (nPrim_ > 0) {
    // A texture drawn counts as used, also while it stays bound.
    if (boundTexture_) boundTexture_->lastFrameUsed = eng_.FrameCounter();
    switch (curPrimType_) {
      case ENG_PRIM_LINES:
        d->DrawPrimitive(gpu::Primitive::LineList, 0, nPrim_);
        break;
      case ENG_PRIM_TRIPLES:
        d->DrawPrimitive(gpu::Primitive::TriangleList, 0, nPrim_);
        break;
      case ENG_PRIM_QUADS:
        // Each quad has four vertices and two triangles, so 10 quads pass 40 vertices and 20
        // triangles.
        d->DrawIndexedPrimitive(gpu::Primitive::TriangleList, 0, nPrim_ * 4, 0, nPrim_ * 2);
        break;
      default:
        break;
    }
  }
  nPrim_ = 0;
  vertArray_ = endOfFrame ? nullptr : reinterpret_cast<TEngVertex*>(d->LockVertexBuffer());
}

// Sends the device just the settings whose bits differ: going from mode 2 to mode 6 switches on
// depth writing alone. Primitives already collected belong to the old mode, so they must be
// flushed first.
void EngGraphics::ApplyBlendMode(int blend) {
  gpu::Device* d = Device();
  const int changed = blend ^ curBlendMode_;
  if (changed & BLEND_ALPHABLEND)
    d->SetDestBlend(blend & BLEND_ALPHABLEND ? gpu::BlendFactor::InvSrcAlpha : gpu::BlendFactor::One);
  if (changed & BLEND_ZWRITE) d->SetZWrite((blend & BLEND_ZWRITE) != 0);
  if (changed & BLEND_COLORADD)
    d->SetColorOp(blend & BLEND_COLORADD ? gpu::TextureOp::Add : gpu::TextureOp::Modulate);
  curBlendMode_ = blend;
}

// Sets the texture on the device at once, so the batch must be flushed beforehand or waiting
// primitives would be drawn with the new one. A record that can't be loaded binds as no texture
// yet is remembered, so it isn't tried again while it stays bound.
void EngGraphics::BindTexture(TextureHandle tex) {
  if (!HasDevice()) {
    boundTexture_ = tex;
    return;
  }
  if (tex == boundTexture_) return;
  if (tex && !tex->deviceTexture) eng_.Textures().LoadData(tex);
  if (tex) tex->lastFrameUsed = eng_.FrameCounter();
  Device()->SetTexture(tex ? tex->deviceTexture : nullptr);
  boundTexture_ = tex;
}

void EngGraphics::ReleaseDeviceTexture(TEngineTexture* tex) {
  if (!tex || !tex->deviceTexture) return;
  gpu::Device* d = Device();
  if (tex == curTexture_ || tex == boundTexture_) {
    // What the batch holds is drawn first, by the frame's own thread only;
    // from another thread those primitives lose their texture.
    if (DeviceThreadAllowed("Texture_Free")) FlushBatch(false);
    if (d) d->SetTexture(nullptr);
    curTexture_ = boundTexture_ = nullptr;
  }
  if (d) d->ReleaseTexture(tex->deviceTexture);
  tex->deviceTexture = nullptr;
}

// Flushing comes first because the waiting primitives need the old type, blend mode and texture.
// False means no buffer is locked and nothing may be written.
bool EngGraphics::StartBatch(int primType, TextureHandle tex, int blend) {
  FlushBatch(false);
  if (!vertArray_) return false;
  curPrimType_ = primType;
  if (curBlendMode_ != blend) ApplyBlendMode(blend);
  if (curTexture_ != tex) {
    BindTexture(tex);
    curTexture_ = tex;
  }
  return true;
}

void EngGraphics::RenderLine(float x1, float y1, float x2, float y2, uint32 color, float z) {
  if (!DrawingAllowed()) return;
  // Lines are drawn untextured in the default blend mode, so a different current state, or 2,000
  // lines already waiting, starts a new batch.
  if (curPrimType_ != ENG_PRIM_LINES || nPrim_ >= kLineCapacity || curTexture_ ||
      curBlendMode_ != BLEND_DEFAULT) {
    FlushBatch(false);
    if (!vertArray_) return;
    curPrimType_ = ENG_PRIM_LINES;
    if (curBlendMode_ != BLEND_DEFAULT) ApplyBlendMode(BLEND_DEFAULT);
    if (curTexture_) {
      Device()->SetTexture(nullptr);
      curTexture_ = nullptr;
      boundTexture_ = nullptr;
    }
  }
  TEngVertex* v = vertArray_ + nPrim_ * ENG_PRIM_LINES;
  v[0] = TEngVertex{x1, y1, z, color, 0, 0};
  v[1] = TEngVertex{x2, y2, z, color, 0, 0};
  ++nPrim_;
}

void EngGraphics::RenderTriangle(const TEngTriangle* triple) {
  if (!triple || !DrawingAllowed()) return;
  // StartBatch runs only if the state differs or the batch is full; nPrim_ is then 0 again and the
  // write below begins at the buffer's start.
  if ((curPrimType_ != ENG_PRIM_TRIPLES || nPrim_ >= kTripleCapacity || curTexture_ != triple->tex ||
       curBlendMode_ != triple->blend) &&
      !StartBatch(ENG_PRIM_TRIPLES, triple->tex, triple->blend))
    return;
  std::memcpy(vertArray_ + nPrim_ * ENG_PRIM_TRIPLES, triple->v, sizeof triple->v);
  ++nPrim_;
}

void EngGraphics::RenderQuad(const TEngQuad* quad) {
  if (!quad || !DrawingAllowed()) return;
  if ((curPrimType_ != ENG_PRIM_QUADS || nPrim_ >= kQuadCapacity || curTexture_ != quad->tex ||
       curBlendMode_ != quad->blend) &&
      !StartBatch(ENG_PRIM_QUADS, quad->tex, quad->blend))
    return;
  // The vertices are copied, so the caller may change and reuse its quad straight away, as
  // CEngDistortionMesh::Render does for each cell.
  std::memcpy(vertArray_ + nPrim_ * ENG_PRIM_QUADS, quad->v, sizeof quad->v);
  ++nPrim_;
}

// Hands out the locked buffer for direct writing from its start. The count stays 0 until EndBatch
// sets it, so another draw or flush in between overwrites or drops what the caller wrote.
TEngVertex* EngGraphics::BeginBatch(int primType, TextureHandle tex, int blend, int* maxPrim) {
  // A type below 1 has no vertices per primitive and no capacity.
  if (!DrawingAllowed() || primType < 1 || !StartBatch(primType, tex, blend)) {
    if (maxPrim) *maxPrim = 0;
    return nullptr;
  }
  if (maxPrim) *maxPrim = kBatchVertices / primType;
  return vertArray_;
}

void EngGraphics::EndBatch(int numPrim) {
  if (!DrawingAllowed() || curPrimType_ < 1) return;
  // A count beyond what the buffer holds is cut to its capacity.
  const int capacity = kBatchVertices / curPrimType_;
  // Nothing is drawn here; the primitives wait for the next flush. For quads, 1,200 is cut to
  // 1,000 and -5 becomes 0.
  nPrim_ = numPrim < 0 ? 0 : (numPrim > capacity ? capacity : numPrim);
}

// ---- The drawing operations of the engine object ----

void ENG_Impl::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32 color, float z) {
  ENG_GUARD();
  graphics_.RenderLine(x1, y1, x2, y2, color, z);
}

void ENG_Impl::Gfx_RenderTriangle(const TEngTriangle* triple) {
  ENG_GUARD();
  graphics_.RenderTriangle(triple);
}

void ENG_Impl::Gfx_RenderQuad(const TEngQuad* quad) {
  ENG_GUARD();
  graphics_.RenderQuad(quad);
}

TEngVertex* ENG_Impl::Gfx_BeginBatch(int primType, TextureHandle tex, int blend, int* maxPrim) {
  ENG_GUARD();
  return graphics_.BeginBatch(primType, tex, blend, maxPrim);
}

void ENG_Impl::Gfx_EndBatch(int numPrim) {
  ENG_GUARD();
  graphics_.EndBatch(numPrim);
}
