// The texture cache in the main loop (fake clock and host, null device): a
// texture drawn in frame 10 gives its device texture back in frame 191 and
// is loaded again at its next draw, its mask kept.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/gfx_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace textest {
namespace {

struct CacheRun {
  ENG* eng = nullptr;
  TextureHandle tex = nullptr;
  std::map<unsigned, bool> loadedAtFrameStart;
  const uint8_t* maskAfterFirstDraw = nullptr;
};
CacheRun* g_run = nullptr;

void Draw(ENG* eng, TextureHandle tex) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  const TEngQuad q = gfxtest::MakeQuad(0, 0, 8, 8, 0xFFFFFFFFu, tex);
  eng->Gfx_RenderQuad(&q);
  eng->Gfx_EndScene();
}

bool Frame() {
  CacheRun& run = *g_run;
  const unsigned frame = EngineTestAccess::FrameCounter(run.eng);
  run.loadedAtFrameStart[frame] = run.tex->deviceTexture != nullptr;
  if (frame == 10 || frame == 250) Draw(run.eng, run.tex);
  if (frame == 10) run.maskAfterFirstDraw = run.tex->alphaMask.data();
  return frame >= 251;
}

TEST(TextureCache, AnUnusedTextureGivesBackItsDeviceTextureAndReloadsWithItsMask) {
  test::ScopedFakePlatform fake;
  fake.clock.stepPerRead = 16;
  auto* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateFunc(FUNC_FRAME, Frame);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
  const std::string folder = test::MakeTempFolder("textures/cache");
  test::WriteWholeFile(folder + "cached.png", test::EncodePng(test::QuarterPattern(8, 8), 8, 8));
  EngineTestAccess::SetProgramFolder(eng, folder);

  CacheRun run;
  run.eng = eng;
  run.tex = eng->Texture_Load("cached.png", 0, false);
  ASSERT_NE(run.tex, nullptr) << eng->System_GetErrorMessage();
  // A texture made from memory is never given back.
  TextureHandle kept = eng->Texture_Create(4, 4, 0);
  g_run = &run;
  EXPECT_TRUE(eng->System_Start());
  g_run = nullptr;

  EXPECT_FALSE(run.loadedAtFrameStart[10]);
  EXPECT_TRUE(run.loadedAtFrameStart[11]);
  EXPECT_TRUE(run.loadedAtFrameStart[191]);  // released at the end of frame 191
  EXPECT_FALSE(run.loadedAtFrameStart[192]);
  EXPECT_FALSE(run.loadedAtFrameStart[250]);
  EXPECT_TRUE(run.loadedAtFrameStart[251]);
  EXPECT_EQ(EngineTestAccess::MaskBuilds(eng), 1u);
  EXPECT_EQ(run.tex->alphaMask.data(), run.maskAfterFirstDraw);
  EXPECT_EQ(run.tex->references, 1);
  EXPECT_NE(kept->deviceTexture, nullptr);
  eng->System_Release();
}

}  // namespace
}  // namespace textest
