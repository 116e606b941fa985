// The video and movie tests' clips, served files and engines.
#include "tests/media/video_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/resources/vfs_files.h"
#include "platform/video/video_encoder.h"
#include "tests/support/test_paths.h"

namespace videotest {

namespace {

std::mutex gServedMutex;
std::map<std::string, std::string> gServed;
bool gServeDemo = false;
int gOutstanding = 0;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (char& c : s) c = c == '\\' ? '/' : c;
  return s;
}

bool Find(const char* name, std::string* bytes) {
  if (!name) return false;
  std::lock_guard<std::mutex> lock(gServedMutex);
  const auto it = gServed.find(Lower(name));
  if (it != gServed.end()) {
    *bytes = it->second;
    return true;
  }
  if (!gServeDemo) return false;
  // The demo's names mix "Data/" and "data/": matched as the pack matches.
  const std::filesystem::path root(ENG_DEMO_DIR);
  std::filesystem::path path = root;
  std::string rest = name;
  for (char& c : rest) c = c == '\\' ? '/' : c;
  size_t start = 0;
  while (start <= rest.size()) {
    const size_t end = std::min(rest.find('/', start), rest.size());
    const std::string part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    bool found = false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
      if (Lower(entry.path().filename().string()) == Lower(part)) {
        path = entry.path();
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  if (!std::filesystem::is_regular_file(path)) return false;
  *bytes = test::ReadWholeFile(path.string());
  return true;
}

void* Load(const char* name, uint32* size) {
  std::string bytes;
  if (!Find(name, &bytes)) return nullptr;
  auto* block = new unsigned char[bytes.size() + 1];
  std::memcpy(block, bytes.data(), bytes.size());
  block[bytes.size()] = 0;
  if (size) *size = static_cast<uint32>(bytes.size());
  std::lock_guard<std::mutex> lock(gServedMutex);
  ++gOutstanding;
  return block;
}

void Free(void* data) {
  if (!data) return;
  delete[] static_cast<unsigned char*>(data);
  std::lock_guard<std::mutex> lock(gServedMutex);
  --gOutstanding;
}

void FreeVfs(void** buffer) {
  if (!buffer) return;
  Free(*buffer);
  *buffer = nullptr;
}

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

void InstallHooks(ENG* eng) {
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &Load);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, &Free);
  SetVfsFileOperations(&Load, &FreeVfs);
}

}  // namespace

uint32_t FrameColour(int frame) {
  return kFrameColours[static_cast<size_t>(frame) % std::size(kFrameColours)];
}

std::string EncodeClip(int width, int height, int framesPerSecond, int frames,
                       const std::function<uint32_t(int)>& colourOf) {
  const std::string path = test::MakeTempFolder("clip") + "clip.avi";
  std::string error;
  auto encoder = plat::VideoEncoder::Create(path, width, height, framesPerSecond, 2, &error);
  EXPECT_NE(encoder, nullptr) << error;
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
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

void ServeFile(const std::string& name, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(gServedMutex);
  gServed[Lower(name)] = bytes;
}

void ServeDemoFolder(bool on) {
  std::lock_guard<std::mutex> lock(gServedMutex);
  gServeDemo = on;
}

void ClearServedFiles() {
  std::lock_guard<std::mutex> lock(gServedMutex);
  gServed.clear();
  gServeDemo = false;
}

int OutstandingLoads() {
  std::lock_guard<std::mutex> lock(gServedMutex);
  return gOutstanding;
}

void LogReader::Start(ENG* eng, const std::string& testName) {
  path_ = test::MakeTempFolder("media_" + testName) + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, path_.c_str());
}

std::string LogReader::Text() const { return test::ReadWholeFile(path_); }

size_t LogReader::Count(const std::string& part) const {
  const std::string text = Text();
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

void VideoTest::SetUp() {
  ClearServedFiles();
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
  const uint32_t value = p[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  eng->Texture_Unlock(tex);
  return value;
}

namespace {

std::function<void()>* gFrameBody = nullptr;

bool FrameFunc() {
  if (gFrameBody) (*gFrameBody)();
  return true;  // one frame per System_Start
}

}  // namespace

void FrameTest::SetUp() {
  ClearServedFiles();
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

void FrameTest::RunFrame(const std::function<void()>& body, uint32_t ms) {
  std::function<void()> copy = body;
  gFrameBody = &copy;
  fake.clock.now += ms;
  eng->System_Start();
  gFrameBody = nullptr;
}

}  // namespace videotest
