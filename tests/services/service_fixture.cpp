// The services' test engine.
#include "tests/services/service_fixture.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>

#include "tests/support/engine_access.h"
#include "engine/resources/vfs_files.h"
#include "tests/support/test_paths.h"

namespace servicetest {

// Starts one engine per test and gives the test control over its time, files and sound. SetUp
// installs an output factory before it creates the engine, and keeps a plain pointer to the output
// it hands over, so that Pull can later call the render function Open stored. RunFrame passes its
// body to the engine through the file-level gFrameBody, which FrameFunc calls once per run.
std::string ConstantWav(int frames, float value) {
  auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  const std::vector<float> samples(static_cast<size_t>(frames), value);
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
  std::string w = "RIFF";
  // The RIFF size counts what follows its own field: 441 frames hold 1764 sample bytes, so 1800 is
  // written.
  u32(w, 36 + bytes);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 3);  // IEEE float
  u16(w, 1);
  u32(w, kRate);
  u32(w, kRate * 4);
  u16(w, 4);
  u16(w, 32);
  w += "data";
  u32(w, bytes);
  w.append(reinterpret_cast<const char*>(samples.data()), bytes);
  return w;
}

bool PulledOutput::Open(int, audio::RenderFn render, std::string* error) {
  if (refuse) {
    if (error) *error = "refused by the test";
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  render_ = std::move(render);
  return true;
}

void PulledOutput::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  render_ = nullptr;
}

std::vector<float> PulledOutput::Pull(int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
  // Held while rendering, so Close can't take the function away halfway. Before Open or after
  // Close the zeroed buffer comes back as silence.
  std::lock_guard<std::mutex> lock(mutex_);
  if (render_) render_(out.data(), frames);
  return out;
}

namespace {

std::function<void()>* gFrameBody = nullptr;

bool FrameFunc() {
  if (gFrameBody) (*gFrameBody)();
  return true;  // one frame per run
}

}  // namespace

// The virtual file system reads from the same server as the load hook.
void PutVfsFile(const std::string& name, const std::string& text) {
  ServedFiles::Get().Put(name, text);
  ServedFiles::InstallVfs();
}

void ClearVfsFiles() { ServedFiles::UninstallVfs(); }

void EngineTest::SetUp() {
  ServedFiles::Get().Reset();
  EnginePlatform p = GetEnginePlatform();
  p.makeAudioOutput = [this]() -> std::unique_ptr<audio::Output> {
    auto out = std::make_unique<PulledOutput>();
    out->refuse = refuseDevice;
    // Ownership goes to the caller; this pointer is only valid while the output lives, so TearDown
    // clears it.
    output = out.get();
    return out;
  };
  SetEnginePlatform(p);
  eng = CreateEngine(ENG_VERSION);
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string file;
  // The cast matters: isalnum is undefined for negative char values.
  for (char c : name) file += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  logPath = test::MakeTempFolder("services_" + file) + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, logPath.c_str());
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_WINDOWED, windowed);
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &ServedFiles::Load);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, &ServedFiles::Free);
  eng->System_SetStateFunc(FUNC_FRAME, &FrameFunc);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
}

void EngineTest::TearDown() {
  ClearVfsFiles();
  if (eng) eng->System_Release();
  eng = nullptr;
  output = nullptr;
}

void EngineTest::RunFrame(const std::function<void()>& body, uint32_t ms) {
  std::function<void()> copy = body;
  // Points at a local copy, so it must be cleared before this method returns.
  gFrameBody = &copy;
  fake.clock.now += ms;
  eng->System_Start();
  gFrameBody = nullptr;
}

std::string EngineTest::Log() const { return test::ReadWholeFile(logPath); }

double LeftRms(const std::vector<float>& stereo) {
  double sum = 0;
  size_t n = 0;
  // Samples are interleaved, so even indices are the left side; n counts frames, and an empty
  // buffer gives 0.
  for (size_t i = 0; i < stereo.size(); i += 2, ++n) sum += static_cast<double>(stereo[i]) * stereo[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

}  // namespace servicetest
