// The engine on the real platform, headless: an SDL window on the offscreen
// driver with an OpenGL context, frames run, and a snapshot taken.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/resources/image_codec.h"
#include "platform/gpu/device.h"
#include "tests/support/engine_access.h"
#include "tests/support/test_paths.h"

namespace {

ENG* g_eng = nullptr;
int g_frames = 0;

bool Frame() { return ++g_frames >= 5; }
bool Render() {
  if (g_eng->Gfx_BeginScene(nullptr)) {
    g_eng->Gfx_Clear(0xFF3366CC);
    g_eng->Gfx_EndScene();
  }
  return false;
}

TEST(HeadlessEngine, OpensTheWindowRunsFramesAndTakesASnapshot) {
  const std::string dir = test::MakeTempFolder("HeadlessEngine");
  g_eng = CreateEngine(ENG_VERSION);
  EngineTestAccess::SetProgramFolder(g_eng, dir);
  g_eng->System_SetStateString(STRING_LOG_FILE, "engine.log");
  g_eng->System_SetStateBool(BOOL_WINDOWED, true);
  g_eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  g_eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  g_eng->System_SetStateInt(INT_SCREEN_WIDTH, 320);
  g_eng->System_SetStateInt(INT_SCREEN_HEIGHT, 200);
  // A wide back buffer whose design is 4:3: the snapshot keeps 266 x 200.
  g_eng->System_SetStateInt(INT_DESIGN_WIDTH, 400);
  g_eng->System_SetStateInt(INT_DESIGN_HEIGHT, 300);
  g_eng->System_SetStateFunc(FUNC_FRAME, Frame);
  g_eng->System_SetStateFunc(FUNC_RENDER, Render);
  ASSERT_TRUE(g_eng->System_Initiate()) << g_eng->System_GetErrorMessage();
  ASSERT_TRUE(g_eng->System_Start());
  EXPECT_EQ(g_frames, 5);

  auto* device = static_cast<gpu::Device*>(g_eng->Gfx_GetDevice());
  ASSERT_NE(device, nullptr);
  std::vector<uint32_t> px;
  ASSERT_TRUE(device->ReadBackBuffer(10, 10, 1, 1, &px));
  EXPECT_EQ(px[0], 0xFF3366CCu);

  g_eng->System_Snapshot(nullptr);
  const std::string shot = test::ReadWholeFile(dir + "shot000.jpg");
  DecodedImage image;
  ASSERT_TRUE(DecodeImage(shot.data(), shot.size(), &image, nullptr));
  EXPECT_EQ(image.width, 266);
  EXPECT_EQ(image.height, 200);
  const uint32_t c = image.argb[100 * 266 + 100];
  EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x33, 4);
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 0xCC, 4);

  g_eng->System_Release();
  const std::string log = test::ReadWholeFile(dir + "engine.log");
  EXPECT_EQ(log.rfind("ENG Started..", 0), 0u);
  EXPECT_NE(log.find("D3D Driver: "), std::string::npos);
  EXPECT_NE(log.find("The End.\n"), std::string::npos);
}

}  // namespace
