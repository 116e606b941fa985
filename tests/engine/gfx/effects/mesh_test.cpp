// The distortion mesh: the grid over a texture rectangle, the three
// displacement references, nodes outside the grid, refused sizes, and a
// mesh drawn headless where a displaced node moves the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/distortion_mesh.h"
#include "tests/engine/gfx/effects/loop_fixture.h"
#include "tests/support/test_paths.h"

namespace {

using effecttest::ColorNear;
using effecttest::DeviceOf;

struct Point {
  float x, y;
};

Point Displacement(const CEngDistortionMesh& m, int column, int row, int reference) {
  Point p{-1, -1};
  m.GetDisplacement(column, row, &p.x, &p.y, reference);
  return p;
}

TEST(DistortionMesh, GridReferencesAndNodesOutsideIt) {
  test::ScopedFakePlatform fake;
  CEngDistortionMesh m(3, 3);
  EXPECT_EQ(m.GetBlendMode(), 6);
  EXPECT_EQ(m.GetColor(1, 1), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(m.GetZ(1, 1), 0.5f);
  m.SetTextureRect(0, 0, 100, 50);

  // Cells of 50 x 25: the far corner lies at (100, 50), the centre at (50, 25).
  EXPECT_FLOAT_EQ(Displacement(m, 2, 2, DISP_TOPLEFT).x, 100);
  EXPECT_FLOAT_EQ(Displacement(m, 2, 2, DISP_TOPLEFT).y, 50);
  EXPECT_FLOAT_EQ(Displacement(m, 1, 1, DISP_CENTER).x, 0);
  EXPECT_FLOAT_EQ(Displacement(m, 0, 0, DISP_CENTER).y, -25);

  m.SetDisplacement(1, 1, 5, 5, DISP_CENTER);
  const struct {
    int reference;
    Point expected;
  } reads[] = {{DISP_NODE, {5, 5}}, {DISP_TOPLEFT, {55, 30}}, {DISP_CENTER, {5, 5}}};
  for (const auto& r : reads) {
    EXPECT_FLOAT_EQ(Displacement(m, 1, 1, r.reference).x, r.expected.x) << r.reference;
    EXPECT_FLOAT_EQ(Displacement(m, 1, 1, r.reference).y, r.expected.y) << r.reference;
  }
  m.SetDisplacement(2, 0, -3, 4, DISP_NODE);
  EXPECT_FLOAT_EQ(Displacement(m, 2, 0, DISP_TOPLEFT).x, 97);
  m.SetDisplacement(0, 2, 7, 8, DISP_TOPLEFT);
  EXPECT_FLOAT_EQ(Displacement(m, 0, 2, DISP_NODE).y, -42);

  // A copy has nodes of its own.
  CEngDistortionMesh copy(m);
  m.SetColor(1, 1, 0x80112233u);
  m.SetZ(1, 1, 0.25f);
  EXPECT_EQ(m.GetColor(1, 1), 0x80112233u);
  EXPECT_FLOAT_EQ(m.GetZ(1, 1), 0.25f);
  EXPECT_EQ(copy.GetColor(1, 1), 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(Displacement(copy, 1, 1, DISP_TOPLEFT).x, 55);

  // Clear puts every node back on the grid with one colour and z.
  m.Clear(0xFF445566u, 0.75f);
  EXPECT_FLOAT_EQ(Displacement(m, 1, 1, DISP_NODE).x, 0);
  EXPECT_FLOAT_EQ(Displacement(m, 0, 2, DISP_NODE).y, 0);
  EXPECT_EQ(m.GetColor(2, 2), 0xFF445566u);
  EXPECT_FLOAT_EQ(m.GetZ(0, 0), 0.75f);

  // Outside the grid nothing changes and reads are 0.
  for (const auto& [c, r] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, -1}, {0, 3}}) {
    m.SetColor(c, r, 0x12345678u);
    m.SetZ(c, r, 0.1f);
    m.SetDisplacement(c, r, 9, 9, DISP_TOPLEFT);
    EXPECT_EQ(m.GetColor(c, r), 0u);
    EXPECT_EQ(m.GetZ(c, r), 0);
    EXPECT_FLOAT_EQ(Displacement(m, c, r, DISP_TOPLEFT).x, 0);
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m.GetColor(c, r), 0xFF445566u);
}

TEST(DistortionMesh, SizesOutsideTheLimitsGiveAnEmptyMesh) {
  test::ScopedFakePlatform fake;
  ENG* eng = CreateEngine(ENG_VERSION);
  const std::string log = test::MakeTempFolder("MeshSizes") + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, log.c_str());
  const struct {
    int columns, rows;
    bool refused;
  } cases[] = {{0, 2, true},      {2, -1, true}, {513, 2, true},
               {2, 100000, true}, {1, 1, false}, {512, 2, false}};
  std::string expected;
  for (const auto& c : cases) {
    CEngDistortionMesh m(c.columns, c.rows);
    m.SetTextureRect(0, 0, 10, 10);
    m.Clear();
    EXPECT_EQ(m.GetColumns(), c.refused ? 0 : c.columns);
    if (c.refused)
      expected += "Distortion mesh of " + std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                  " nodes refused (1 to 512 on a side).\n";
  }
  EXPECT_EQ(test::ReadWholeFile(log), expected);
  eng->System_Release();
}

class MeshDraw : public effecttest::DeviceTest {};

TEST_F(MeshDraw, ADisplacedNodeCarriesThePictureWithIt) {
  // Left half red, right half blue; the border runs through the middle
  // column of nodes.
  std::vector<uint32_t> px(100 * 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) px[static_cast<size_t>(y * 100 + x)] = x < 50 ? 0xFFFF0000u : 0xFF0000FFu;
  TextureHandle tex = MakeTexture(100, 50, px);
  ASSERT_NE(tex, nullptr);
  CEngDistortionMesh m(3, 3);
  m.SetTexture(tex);
  m.SetTextureRect(0, 0, 100, 50);
  m.SetBlendMode(BLEND_DEFAULT);
  m.Clear(0xFFFFFFFFu, 0.5f);

  const auto draw = [&] {
    const uint64_t before = DeviceOf(eng)->Counters().drawCalls;
    ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
    eng->Gfx_Clear(0xFF000000u);
    m.Render(20, 20);
    eng->Gfx_EndScene();
    EXPECT_GT(DeviceOf(eng)->Counters().drawCalls, before);
  };
  draw();
  EXPECT_TRUE(ColorNear(Pixel(20 + 53, 20 + 31), 0xFF0000FFu));
  EXPECT_TRUE(ColorNear(Pixel(20 + 10, 20 + 10), 0xFFFF0000u));
  EXPECT_TRUE(ColorNear(Pixel(20 + 110, 20 + 10), 0xFF000000u));

  // The centre node goes to (55, 30): the border now passes right of x 53
  // just below it, and a pixel right of the moved border stays blue.
  m.SetDisplacement(1, 1, 5, 5, DISP_CENTER);
  draw();
  EXPECT_TRUE(ColorNear(Pixel(20 + 53, 20 + 31), 0xFFFF0000u));
  EXPECT_TRUE(ColorNear(Pixel(20 + 57, 20 + 31), 0xFF0000FFu));
  EXPECT_TRUE(ColorNear(Pixel(20 + 10, 20 + 10), 0xFFFF0000u));
  eng->Texture_Free(tex);
}

}  // namespace
