// The engine on the real platform, headless: an SDL window on the offscreen
// driver with an OpenGL context, frames run, and a snapshot taken; a burst of
// system input reaches the game at once.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <vector>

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
  // The drawing device is named as what it is: the GL renderer and version.
  EXPECT_NE(log.find("GL Renderer: "), std::string::npos);
  const size_t version = log.find("GL Version: ");
  ASSERT_NE(version, std::string::npos);
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(log[version + 12]))) << log.substr(version, 40);
  EXPECT_EQ(log.find("D3D"), std::string::npos);
  EXPECT_NE(log.find("The End.\n"), std::string::npos);
}

// A fast mouse: thousands of motions waiting before a frame runs, then a
// click, or the window closed.
std::vector<TEngInputEvent> g_seen;

bool TakeInput() {
  ++g_frames;
  TEngInputEvent e;
  bool released = false;
  while (g_eng->Input_GetEvent(&e)) {
    g_seen.push_back(e);
    released = released || e.type == INPUT_MBUTTONUP;
  }
  return released || g_frames >= 100;
}

constexpr int kMotions = 3000;
constexpr int kLastX = (kMotions - 1) % 300, kLastY = (kMotions - 1) % 190;

void PushMotions() {
  for (int i = 0; i < kMotions; ++i) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = i % 300;
    e.motion.y = i % 190;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
}

TEST(HeadlessEngine, ABurstOfMotionsDelaysNeitherAClickNorTheClose) {
  g_eng = CreateEngine(ENG_VERSION);
  EngineTestAccess::SetProgramFolder(g_eng, test::MakeTempFolder("HeadlessBurst"));
  g_eng->System_SetStateBool(BOOL_WINDOWED, true);
  g_eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  g_eng->System_SetStateBool(BOOL_DONT_SUSPEND, true);
  g_eng->System_SetStateInt(INT_SCREEN_WIDTH, 320);
  g_eng->System_SetStateInt(INT_SCREEN_HEIGHT, 200);
  g_eng->System_SetStateFunc(FUNC_FRAME, TakeInput);
  ASSERT_TRUE(g_eng->System_Initiate()) << g_eng->System_GetErrorMessage();
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  // The click, queued behind the motions, is read in the first frame where
  // the last motion left the pointer.
  g_frames = 0;
  g_seen.clear();
  PushMotions();
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = kLastX;
    e.button.y = kLastY;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  ASSERT_TRUE(g_eng->System_Start());
  EXPECT_EQ(g_frames, 1);
  ASSERT_EQ(g_seen.size(), 3u);
  EXPECT_EQ(g_seen[0].type, INPUT_MOUSEMOVE);
  for (const TEngInputEvent& seen : g_seen) {
    EXPECT_FLOAT_EQ(seen.x, kLastX);
    EXPECT_FLOAT_EQ(seen.y, kLastY);
  }
  EXPECT_EQ(g_seen[2].type, INPUT_MBUTTONUP);

  // The window closed behind the motions: the loop ends at once.
  g_frames = 0;
  PushMotions();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  ASSERT_TRUE(g_eng->System_Start());
  EXPECT_LE(g_frames, 2);
  g_eng->System_Release();
  g_eng = nullptr;
}

}  // namespace
