// The video and movie tests' clips, served files and engines.
#include "tests/media/video_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/resources/vfs_files.h"
#include "platform/video/video_encoder.h"
#include "platform/video/video_stream.h"
#include "services/plugins.h"
#include "tests/support/colours.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace videotest {

namespace {

// Encodes flat-colour clips, passes served files on to the shared file server and builds one of
// two engines for each test. VideoTest sets a screen size and reads back pixels of the back buffer
// and of textures; FrameTest runs the engine a frame at a time through a registered frame
// function. Both clear the served files, choose the in-process video stream and install the file
// hooks before the engine is initiated, and both check at the end that no load is still
// outstanding.
std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // The cast is needed because isalnum is undefined for negative char values. Suite A/B with test
  // C gives A_B_C, which can be part of a folder name.
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

void InstallHooks(ENG* eng) {
  test::FileServer::Install(eng);
  test::FileServer::InstallVfs();
}

}  // namespace

uint32_t FrameColour(int frame) {
  // The colours repeat, so frame 7 looks like frame 1.
  return kFrameColours[static_cast<size_t>(frame) % std::size(kFrameColours)];
}

std::string EncodeClip(int width, int height, int framesPerSecond, int frames,
                       const std::function<uint32_t(int)>& colourOf) {
  const std::string path = test::MakeTempFolder("clip") + "clip.avi";
  std::string error;
  auto encoder = plat::VideoEncoder::Create(path, width, height, framesPerSecond, 2, &error);
  EXPECT_NE(encoder, nullptr) << error;
  // A failed EXPECT carries on, and ASSERT can't be used in a function that returns a value, so a
  // null encoder is caught here and the caller gets empty bytes.
  if (!encoder) return {};
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int n = 0; n < frames; ++n) {
    std::fill(pixels.begin(), pixels.end(), colourOf(n));
    EXPECT_TRUE(encoder->AddFrame(pixels.data(), &error)) << error;
  }
  EXPECT_TRUE(encoder->Finish(&error)) << error;
  return test::ReadWholeFile(path);
}

::testing::AssertionResult ColourNear(uint32_t actual, uint32_t expected, int tolerance) {
  return test::ColourNear(actual, expected, tolerance);
}

void ServeFile(const std::string& name, const std::string& bytes) { test::FileServer::Get().Put(name, bytes); }

void ServeDemoFolder(bool on) { test::FileServer::Get().ServeDemoFolder(on); }

void ClearServedFiles() { test::FileServer::Get().Reset(); }

int OutstandingLoads() { return test::FileServer::Get().outstanding; }

void LogReader::Start(ENG* eng, const std::string& testName) {
  path_ = test::MakeTempFolder("media_" + testName) + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, path_.c_str());
}

std::string LogReader::Text() const { return test::ReadWholeFile(path_); }

size_t LogReader::Count(const std::string& part) const {
  const std::string text = Text();
  size_t n = 0;
  // The next search starts after the whole of the last match, so matches don't overlap: "aa"
  // counts once in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

void VideoTest::SetUp() {
  ClearServedFiles();
  gOpenVideoStream = &plat::OpenVideoStreamInProcess;
  eng = CreateEngine(ENG_VERSION);
  log.Start(eng, TestName());
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, kWidth);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, kHeight);
  InstallHooks(eng);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
}

void VideoTest::TearDown() {
  SetVfsFileOperations(nullptr, nullptr);
  // The engine goes before the outstanding loads are counted, so buffers it gives back on release
  // are not reported as leaks.
  if (eng) eng->System_Release();
  eng = nullptr;
  EXPECT_EQ(OutstandingLoads(), 0);
  ClearServedFiles();
}

uint32_t VideoTest::Pixel(int x, int y) {
  std::vector<uint32_t> px;
  if (!Device()->ReadBackBuffer(x, y, 1, 1, &px) || px.empty()) {
    ADD_FAILURE() << "can't read pixel " << x << ", " << y;
    return 0;
  }
  return px[0];
}

uint32_t VideoTest::TexturePixel(TextureHandle tex, int x, int y) {
  const int w = eng->Texture_GetWidth(tex);
  uint32* p = eng->Texture_Lock(tex, true, 0, 0, 0, 0);
  if (!p) {
    ADD_FAILURE() << "can't lock the texture";
    return 0;
  }
  // Rows lie one after another at the texture's width: in a texture 64 wide, pixel (10, 10) is
  // element 650. The value is copied out before the unlock ends the use of the pointer.
  const uint32_t value = p[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  eng->Texture_Unlock(tex);
  return value;
}

namespace {

// FrameFunc is a plain function and can't carry captures, so RunFrame hands it the body through
// this pointer. While it is null, a frame does nothing.
std::function<void()>* gFrameBody = nullptr;

bool FrameFunc() {
  if (gFrameBody) (*gFrameBody)();
  return true;  // one frame per System_Start
}

}  // namespace

void FrameTest::SetUp() {
  ClearServedFiles();
  gOpenVideoStream = &plat::OpenVideoStreamInProcess;
  eng = CreateEngine(ENG_VERSION);
  log.Start(eng, TestName());
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateFunc(FUNC_FRAME, &FrameFunc);
  InstallHooks(eng);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
}

void FrameTest::TearDown() {
  SetVfsFileOperations(nullptr, nullptr);
  if (eng) eng->System_Release();
  eng = nullptr;
  EXPECT_EQ(OutstandingLoads(), 0);
  ClearServedFiles();
}

// The clock moves on before the engine starts, so the frame sees the new time. The local copy
// gives the pointer a non-const function that lives until System_Start returns, and the pointer is
// cleared before the copy goes.
void FrameTest::RunFrame(const std::function<void()>& body, uint32_t ms) {
  std::function<void()> copy = body;
  gFrameBody = &copy;
  fake.clock.now += ms;
  eng->System_Start();
  gFrameBody = nullptr;
}

}  // namespace videotest
