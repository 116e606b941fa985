// Batched drawing on the real device: what each blend mode puts on the
// screen, the alpha test, untextured primitives, and how many draw calls and
// state changes a sequence of primitives costs.
#include <functional>

#include "tests/support/gfx_fixture.h"

namespace gfxtest {
namespace {

// ---- Pixels of the blend modes ----

struct BlendCase {
  int blend;
  uint32_t expected;
  const char* name;
};

std::ostream& operator<<(std::ostream& os, const BlendCase& c) { return os << c.name; }

class BlendModes : public GfxTest, public ::testing::WithParamInterface<BlendCase> {};

// Background 0x404040; texture 0x80FF8000 (alpha one half); vertex colour
// 0xFF808080. Colour multiply gives (0.5, 0.25, 0), colour add (1, 1, 0.5);
// alpha blend keeps half of the background, alpha add all of it.
TEST_P(BlendModes, MixTextureColourAndBackgroundAsTheBitsSay) {
  TextureHandle tex = MakeTexture(4, 4, {0x80FF8000u});
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF404040u);
  Quad(100, 100, 50, 50, 0xFF808080u, tex, GetParam().blend);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(125, 125), 0xFF000000u | GetParam().expected, 3));
  EXPECT_TRUE(ColorNear(Pixel(160, 125), 0xFF404040u, 0));  // outside the quad
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlendModes,
    ::testing::Values(BlendCase{BLEND_COLORMUL | BLEND_ALPHABLEND, 0x604020, "MulBlend"},
                      BlendCase{BLEND_COLORADD | BLEND_ALPHABLEND, 0xA0A060, "AddBlend"},
                      BlendCase{BLEND_COLORMUL | BLEND_ALPHAADD, 0x806040, "MulAdd"},
                      BlendCase{BLEND_COLORADD | BLEND_ALPHAADD, 0xC0C080, "AddAdd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GfxTest, UntexturedPrimitivesKeepTheirColour) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  Quad(10, 10, 40, 40, 0xFF3366CCu);
  const TEngTriangle t = MakeTriangle(100, 10, 180, 10, 100, 90, 0xFF00C000u);
  eng->Gfx_RenderTriangle(&t);
  eng->Gfx_RenderLine(200, 20.5f, 300, 20.5f, 0xFFFF8000u, 0.5f);
  // A record without device texture (a file that could not be loaded) also
  // draws as untextured.
  TEngineTexture* missing = EngineTestAccess::NewTextureRecord(eng, 16, 16, "missing.png", 1);
  Quad(400, 10, 40, 40, 0xFFC0C0C0u, missing);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(30, 30), 0xFF3366CCu, 0));
  EXPECT_TRUE(ColorNear(Pixel(110, 20), 0xFF00C000u, 0));
  EXPECT_TRUE(ColorNear(Pixel(170, 80), 0xFF000000u, 0));  // beyond the diagonal
  EXPECT_TRUE(ColorNear(Pixel(250, 20), 0xFFFF8000u, 0));
  EXPECT_TRUE(ColorNear(Pixel(250, 22), 0xFF000000u, 0));
  EXPECT_TRUE(ColorNear(Pixel(420, 30), 0xFFC0C0C0u, 0));
}

TEST_F(GfxTest, CornerColoursAreBlendedAcrossTheQuad) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  TEngQuad q = MakeQuad(0, 0, 100, 20, 0xFFFF0000u);
  q.v[1].col = q.v[2].col = 0xFF0000FFu;  // the right-hand corners
  eng->Gfx_RenderQuad(&q);
  Quad(0, 30, 100, 20, 0xFF00FF00u);  // one colour for every corner
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(0, 10), 0xFFFF0000u, 3));
  EXPECT_TRUE(ColorNear(Pixel(50, 10), 0xFF7F0080u, 3));
  EXPECT_TRUE(ColorNear(Pixel(99, 10), 0xFF0000FFu, 3));
  EXPECT_TRUE(ColorNear(Pixel(50, 40), 0xFF00FF00u, 0));
}

TEST_F(GfxTest, TexturesAreSampledUprightAndFilteredAsAsked) {
  // Two texels: red on the left, blue on the right; a top row and a bottom row.
  TextureHandle tex = MakeTexture(2, 2, {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFFFFFFu});
  for (bool filter : {false, true}) {
    SCOPED_TRACE(filter ? "bilinear" : "point");
    eng->System_SetStateBool(BOOL_TEXTURE_FILTER, filter);
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    Quad(0, 0, 100, 100, 0xFFFFFFFFu, tex);
    eng->Gfx_EndScene();
    // Near the corners both filters give the corner texel (addressing clamps).
    EXPECT_TRUE(ColorNear(Pixel(10, 10), 0xFFFF0000u, 0));
    EXPECT_TRUE(ColorNear(Pixel(90, 10), 0xFF0000FFu, 0));
    EXPECT_TRUE(ColorNear(Pixel(10, 90), 0xFF00FF00u, 0));
    const uint32_t middle = Pixel(50, 10);
    if (filter) {
      EXPECT_TRUE(ColorNear(middle, 0xFF7F007Fu, 8));  // half red, half blue
    } else {
      EXPECT_TRUE(ColorNear(middle, 0xFF0000FFu, 0));
    }
  }
}

// The alpha test drops pixels of alpha 0, so they write no depth; alpha 1
// of 255 passes. Only depth shows the difference: the blend adds nothing.
class AlphaTest : public GfxTest {
 protected:
  AlphaTest() { zBuffer = true; }
};

TEST_F(AlphaTest, DropsPixelsOfAlphaZeroOnly) {
  TextureHandle tex = MakeTexture(2, 1, {0x00FFFFFFu, 0x01FFFFFFu});
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  // Near, writing depth: left half alpha 0, right half alpha 1/255.
  Quad(100, 100, 100, 50, 0xFFFFFFFFu, tex, BLEND_DEFAULT | BLEND_ZWRITE, 0.2f);
  // Farther, opaque green over both halves.
  Quad(100, 100, 100, 50, 0xFF00FF00u, nullptr, BLEND_DEFAULT, 0.6f);
  eng->Gfx_EndScene();
  EXPECT_TRUE(ColorNear(Pixel(125, 125), 0xFF00FF00u, 0));  // nothing was in front
  EXPECT_TRUE(ColorNear(Pixel(175, 125), 0xFF010101u, 1));  // hidden by the near quad
}

// ---- Draw calls ----

struct CountCase {
  const char* name;
  // Draws inside one frame; t1 and t2 are two textures.
  std::function<void(GfxTest*, ENG*, TextureHandle t1, TextureHandle t2)> draw;
  uint64_t drawCalls;
};

std::ostream& operator<<(std::ostream& os, const CountCase& c) { return os << c.name; }

class DrawCalls : public GfxTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DrawCalls, FollowTheBatchRules) {
  TextureHandle t1 = MakeTexture(4, 4, {0xFFFF0000u});
  TextureHandle t2 = MakeTexture(4, 4, {0xFF0000FFu});
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0);
  const uint64_t before = Draws();
  GetParam().draw(this, eng, t1, t2);
  eng->Gfx_EndScene();
  EXPECT_EQ(Draws() - before, GetParam().drawCalls);
}

void Quads(ENG* e, int n, TextureHandle tex, int blend = BLEND_DEFAULT) {
  for (int i = 0; i < n; ++i) {
    const TEngQuad q = MakeQuad(static_cast<float>(i % 700), static_cast<float>(i % 500), 8, 8,
                                0xFFFFFFFFu, tex, blend);
    e->Gfx_RenderQuad(&q);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawCalls,
    ::testing::Values(
        CountCase{"Quads1000", [](GfxTest*, ENG* e, TextureHandle t, TextureHandle) { Quads(e, 1000, t); }, 1},
        CountCase{"Quads1001", [](GfxTest*, ENG* e, TextureHandle t, TextureHandle) { Quads(e, 1001, t); }, 2},
        CountCase{"Lines2001",
                  [](GfxTest*, ENG* e, TextureHandle, TextureHandle) {
                    for (int i = 0; i < 2001; ++i) e->Gfx_RenderLine(0, 0, 10, 10, 0xFFFFFFFFu, 0);
                  },
                  2},
        CountCase{"Triangles1334",
                  [](GfxTest*, ENG* e, TextureHandle t, TextureHandle) {
                    const TEngTriangle tri = MakeTriangle(0, 0, 10, 0, 0, 10, 0xFFFFFFFFu, t);
                    for (int i = 0; i < 1334; ++i) e->Gfx_RenderTriangle(&tri);
                  },
                  2},
        CountCase{"AlternatingTextures",
                  [](GfxTest*, ENG* e, TextureHandle a, TextureHandle b) {
                    for (int i = 0; i < 10; ++i) Quads(e, 1, i % 2 ? b : a);
                  },
                  10},
        CountCase{"LineBetweenQuadsOfOneTexture",
                  [](GfxTest*, ENG* e, TextureHandle t, TextureHandle) {
                    Quads(e, 1, t);
                    e->Gfx_RenderLine(0, 0, 10, 10, 0xFFFFFFFFu, 0);
                    Quads(e, 1, t);
                  },
                  3},
        CountCase{"BlendChangeFlushes",
                  [](GfxTest*, ENG* e, TextureHandle t, TextureHandle) {
                    Quads(e, 3, t, BLEND_DEFAULT);
                    Quads(e, 3, t, BLEND_DEFAULT | BLEND_COLORADD);
                    Quads(e, 3, t, BLEND_DEFAULT);
                  },
                  3},
        CountCase{"TypeChangeFlushes",
                  [](GfxTest*, ENG* e, TextureHandle t, TextureHandle) {
                    Quads(e, 2, t);
                    const TEngTriangle tri = MakeTriangle(0, 0, 10, 0, 0, 10, 0xFFFFFFFFu, t);
                    e->Gfx_RenderTriangle(&tri);
                  },
                  2},
        CountCase{"ClipTransformAndClearFlush",
                  [](GfxTest*, ENG* e, TextureHandle t, TextureHandle) {
                    Quads(e, 2, t);
                    e->Gfx_SetClipping(10, 10, 100, 100);
                    Quads(e, 2, t);
                    e->Gfx_SetTransform(0, 0, 5, 5, 0, 1, 1);
                    Quads(e, 2, t);
                    e->Gfx_Clear(0);
                    Quads(e, 2, t);
                  },
                  4},
        CountCase{"RawBatch",
                  [](GfxTest*, ENG* e, TextureHandle t, TextureHandle) {
                    int capacity = 0;
                    TEngVertex* v = e->Gfx_BeginBatch(ENG_PRIM_QUADS, t, BLEND_DEFAULT, &capacity);
                    ASSERT_NE(v, nullptr);
                    for (int i = 0; i < 8; ++i) v[i] = MakeQuad(0, 0, 8, 8, 0xFFFFFFFFu).v[i % 4];
                    e->Gfx_EndBatch(2);
                    // Zero primitives draw nothing.
                    e->Gfx_BeginBatch(ENG_PRIM_TRIPLES, t, BLEND_DEFAULT, &capacity);
                    e->Gfx_EndBatch(0);
                  },
                  1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GfxTest, BlendChangesSetOnlyTheStatesThatDiffer) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  Quad(0, 0, 8, 8, 0xFFFFFFFFu, nullptr, 3);
  const gpu::DeviceCounters before = dev->Counters();
  Quad(0, 0, 8, 8, 0xFFFFFFFFu, nullptr, 2);
  const gpu::DeviceCounters after = dev->Counters();
  eng->Gfx_EndScene();
  EXPECT_EQ(after.colorOpSets - before.colorOpSets, 1u);
  EXPECT_EQ(after.destBlendSets - before.destBlendSets, 0u);
  EXPECT_EQ(after.zWriteSets - before.zWriteSets, 0u);
  EXPECT_EQ(after.drawCalls - before.drawCalls, 1u);  // the quad of mode 3
}

TEST_F(GfxTest, ALineBetweenQuadsBindsTheirTextureAgain) {
  TextureHandle tex = MakeTexture(4, 4, {0xFFFF0000u});
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  const uint64_t sets = dev->Counters().textureSets;
  Quad(10, 10, 20, 20, 0xFFFFFFFFu, tex);
  eng->Gfx_RenderLine(0, 50.5f, 100, 50.5f, 0xFF00FF00u, 0);
  Quad(40, 10, 20, 20, 0xFFFFFFFFu, tex);
  eng->Gfx_EndScene();
  EXPECT_EQ(dev->Counters().textureSets - sets, 3u);  // texture, none, texture
  EXPECT_TRUE(ColorNear(Pixel(50, 20), 0xFFFF0000u, 0));
  EXPECT_TRUE(ColorNear(Pixel(50, 50), 0xFF00FF00u, 0));
}

TEST_F(GfxTest, BatchCapacitiesAndAnOverlongCountIsCut) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  int capacity = -1;
  for (auto [type, expected] : {std::pair{ENG_PRIM_QUADS, 1000}, std::pair{ENG_PRIM_TRIPLES, 1333},
                                std::pair{ENG_PRIM_LINES, 2000}}) {
    EXPECT_NE(eng->Gfx_BeginBatch(type, nullptr, BLEND_DEFAULT, &capacity), nullptr);
    EXPECT_EQ(capacity, expected);
    eng->Gfx_EndBatch(0);
  }
  // A type without vertices has no batch.
  EXPECT_EQ(eng->Gfx_BeginBatch(0, nullptr, BLEND_DEFAULT, &capacity), nullptr);
  EXPECT_EQ(capacity, 0);

  TEngVertex* v = eng->Gfx_BeginBatch(ENG_PRIM_QUADS, nullptr, BLEND_DEFAULT, &capacity);
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 4000; ++i) v[i] = MakeQuad(0, 0, 1, 1, 0xFFFFFFFFu).v[i % 4];
  const uint64_t prims = dev->Counters().primitives;
  eng->Gfx_EndBatch(5000);
  eng->Gfx_EndScene();
  EXPECT_EQ(dev->Counters().primitives - prims, 2000u);  // 1,000 quads, two triangles each
}

// Batches that follow each other in the vertex buffer are written in place;
// one that starts again below what was written gets a fresh store. Every
// draw shows its own vertices either way.
TEST_F(GfxTest, OnlyABatchOverWrittenVerticesReplacesTheVertexStore) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  gpu::Vertex* v = dev->LockVertexBuffer();
  ASSERT_NE(v, nullptr);
  const auto triangle = [&](int first, float x, uint32_t color) {
    v[first + 0] = gpu::Vertex{x, 0, 0.5f, color, 0, 0};
    v[first + 1] = gpu::Vertex{x + 40, 0, 0.5f, color, 0, 0};
    v[first + 2] = gpu::Vertex{x, 40, 0.5f, color, 0, 0};
  };
  dev->SetTexture(nullptr);
  const uint64_t replaced = dev->Counters().vertexStoresReplaced;
  triangle(0, 0, 0xFFFF0000u);
  dev->DrawPrimitive(gpu::Primitive::TriangleList, 0, 1);
  triangle(3, 100, 0xFF00FF00u);
  dev->DrawPrimitive(gpu::Primitive::TriangleList, 3, 1);
  const uint64_t inPlace = dev->Counters().vertexStoresReplaced - replaced;
  triangle(0, 200, 0xFF0000FFu);
  dev->DrawPrimitive(gpu::Primitive::TriangleList, 0, 1);
  eng->Gfx_EndScene();
  EXPECT_EQ(inPlace, 0u);
  EXPECT_EQ(dev->Counters().vertexStoresReplaced - replaced, 1u);
  EXPECT_TRUE(ColorNear(Pixel(5, 5), 0xFFFF0000u, 0));
  EXPECT_TRUE(ColorNear(Pixel(105, 5), 0xFF00FF00u, 0));
  EXPECT_TRUE(ColorNear(Pixel(205, 5), 0xFF0000FFu, 0));
}

TEST_F(GfxTest, NothingIsDrawnOutsideAFrame) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  eng->Gfx_EndScene();
  const uint64_t draws = Draws();
  Quad(0, 0, 100, 100, 0xFFFFFFFFu);
  eng->Gfx_RenderLine(0, 5, 100, 5, 0xFFFFFFFFu, 0);
  const TEngTriangle t = MakeTriangle(0, 0, 100, 0, 0, 100, 0xFFFFFFFFu);
  eng->Gfx_RenderTriangle(&t);
  int capacity = -1;
  EXPECT_EQ(eng->Gfx_BeginBatch(ENG_PRIM_QUADS, nullptr, BLEND_DEFAULT, &capacity), nullptr);
  eng->Gfx_EndBatch(10);
  // The next frame starts empty.
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_EndScene();
  EXPECT_EQ(Draws(), draws);
  EXPECT_TRUE(ColorNear(Pixel(10, 10), 0xFF000000u, 0));
}

}  // namespace
}  // namespace gfxtest
