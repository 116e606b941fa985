// The media tests' particle set-up.
#include "tests/media/particle_fixture.h"

#include <cstring>

#include "engine/resources/vfs_files.h"
#include "media/particle_effects.h"
#include "platform/gpu/device.h"
#include "schema/game_params.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace mediatest {

namespace {

// Keeps file contents in a map by name, hands them out through the engine's load hook and the
// virtual file system, and builds a fresh engine around them for each test. Both load routes end
// in the same lookup, which tries the held files first and the demo folder second; only the
// virtual file system's route counts its reads. The maps are static and outlive a test, so set-up
// and tear-down both clear them. The small builders return XML and PNG bytes that a test can put
// into the map.
std::map<std::string, std::string>& Held() {
  static std::map<std::string, std::string> files;
  return files;
}
std::map<std::string, int>& Reads() {
  static std::map<std::string, int> reads;
  return reads;
}

bool Find(const char* name, std::string* bytes) {
  // A null name becomes the empty key, as a std::string can't be built from a null pointer.
  const std::string key = name ? name : "";
  const auto it = Held().find(key);
  if (it != Held().end()) {
    *bytes = it->second;
    return true;
  }
  // The demo folder as the game's file system module reads it: "\\" as "/",
  // letter case ignored, never above the folder.
  return test::ReadDemoFile(key, bytes);
}

// The block is one byte longer than the file, for a closing NUL that the reported size leaves out:
// 5 bytes give a block of 6 and a size of 5. It comes from new char[], so EngineFree and VfsFree
// give it back with delete[] on a char pointer.
void* Copy(const std::string& bytes, uint32* size) {
  auto* block = new char[bytes.size() + 1];
  std::memcpy(block, bytes.data(), bytes.size());
  block[bytes.size()] = '\0';
  if (size) *size = static_cast<uint32>(bytes.size());
  return block;
}

void* EngineLoad(const char* name, uint32* size) {
  std::string bytes;
  return Find(name, &bytes) ? Copy(bytes, size) : nullptr;
}
void EngineFree(void* data) { delete[] static_cast<char*>(data); }

void* VfsLoad(const char* name, uint32* size) {
  // Counted before the lookup, so a read that finds nothing counts too.
  ++Reads()[name ? name : ""];
  return EngineLoad(name, size);
}
void VfsFree(void** buffer) {
  delete[] static_cast<char*>(*buffer);
  *buffer = nullptr;
}

}  // namespace

void Files::Put(const std::string& name, const std::string& bytes) { Held()[name] = bytes; }
void Files::Clear() {
  Held().clear();
  Reads().clear();
}
// A name never read gets a zero entry here, so the answer is then 0.
int Files::VfsReads(const std::string& name) { return Reads()[name]; }

void Files::Install(ENG* eng) {
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &EngineLoad);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, &EngineFree);
  SetVfsFileOperations(&VfsLoad, &VfsFree);
}

void Files::Uninstall(ENG* eng) {
  SetVfsFileOperations(nullptr, nullptr);
  if (eng) {
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    eng->System_SetFreeHook(HOOK_RESOURCE_FREE, nullptr);
  }
}

std::string OneEmitter(const std::string& emitterBody, const std::string& typeBody,
                       const std::string& typeAttributes) {
  return "<particle_effects version=\"1\">"
         "<texture name=\"dot\" file=\"dot.png\" width=\"8\" height=\"8\"/>"
         "<emitter name=\"e\">" +
         emitterBody + "<particles texture=\"dot\" " + typeAttributes + ">" + typeBody +
         "</particles></emitter></particle_effects>";
}

// Names and inner XML are joined in unescaped, so they must already be valid XML.
std::string Registry(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string s = "<magic_particles><array>";
  for (const auto& [name, inner] : entries)
    s += "<particle><name>" + name + "</name>" + inner + "</particle>";
  return s + "</array></magic_particles>";
}

std::string SolidPng(int side, uint32_t argb) {
  return test::EncodePng(test::Pixels(static_cast<size_t>(side) * side, argb), side, side);
}

void ParticleTest::SetUp() {
  Files::Clear();
  eng = CreateEngine(ENG_VERSION);
  logPath = test::MakeTempFolder("media_" + test::CurrentTestFileStem()) + "engine.log";
  eng->System_SetStateString(STRING_LOG_FILE, logPath.c_str());
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_USE_SOUND, false);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, kWidth);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, kHeight);
  // A failure leaves SetUp here with the hooks not installed; GoogleTest still runs TearDown,
  // which finds eng already set.
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
  Files::Install(eng);
  gGameParams = TGameParams{};
}

void ParticleTest::TearDown() {
  // The manager shuts down first, while the engine and the file hooks are still there.
  gParticleEffectManager.Shutdown();
  gGameParams = TGameParams{};
  Files::Uninstall(eng);
  Files::Clear();
  if (eng) eng->System_Release();
  eng = nullptr;
}

void ParticleTest::InitManager(const std::string& registry) {
  Files::Put(CParticleEffectManager::kRegistryFile, registry);
  gParticleEffectManager.Init();
}

std::string ParticleTest::Log() const { return test::ReadWholeFile(logPath); }

uint32_t ParticleTest::Pixel(int x, int y) {
  std::vector<uint32_t> px;
  auto* device = static_cast<gpu::Device*>(eng->Gfx_GetDevice());
  if (!device || !device->ReadBackBuffer(x, y, 1, 1, &px) || px.empty()) {
    ADD_FAILURE() << "can't read pixel " << x << ", " << y;
    return 0;
  }
  return px[0];
}

void ParticleTest::DrawFrame(const std::function<void()>& body) {
  // A failure returns from this method only: the body is not run, but the calling test carries on.
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  body();
  eng->Gfx_EndScene();
}

}  // namespace mediatest
