// The fuzz targets' engine and served files.
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/resources/image_codec.h"
#include "engine/resources/vfs_files.h"
#include "platform/audio/output.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"

// Read by the leak checker at start-up. Leaks inside the sound-file
// libraries, not the project's: libsndfile's Ogg Vorbis reader leaks what it
// allocated when a truncated or damaged file fails to open.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:vorbis_info_init\n"
         "leak:libsndfile\n"
         "leak:libvorbis\n"
         "leak:libogg\n";
}

// As in the test programs (tests/support/test_main.cpp): the clang 14 leak
// checker's guess at the bounds of dynamic TLS blocks may crash it.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace fuzz {
namespace {

// An output that opens and is never pulled by a device.
class SilentOutput final : public audio::Output {
 public:
  bool Open(int, audio::RenderFn, std::string*) override { return true; }
  void Close() override {}
  std::string Description() const override { return "fuzz output"; }
};

struct Served {
  std::map<std::string, std::string> files;
  std::optional<std::string> fallback;
};

Served& Files() {
  static Served served;
  return served;
}

const std::string* Find(const char* name) {
  if (!name) return nullptr;
  const auto it = Files().files.find(name);
  if (it != Files().files.end()) return &it->second;
  return Files().fallback ? &*Files().fallback : nullptr;
}

// A copy with one zero byte after it, as the file system module hands out.
char* CopyOf(const std::string& bytes, uint32* size) {
  char* block = new char[bytes.size() + 1];
  std::copy(bytes.begin(), bytes.end(), block);
  block[bytes.size()] = '\0';
  if (size) *size = static_cast<uint32>(bytes.size());
  return block;
}

void* HookLoad(const char* name, uint32* size) {
  const std::string* bytes = Find(name);
  return bytes ? CopyOf(*bytes, size) : nullptr;
}
void HookFree(void* data) { delete[] static_cast<char*>(data); }
void* VfsRead(const char* name, uint32* size) { return HookLoad(name, size); }
void VfsFree(void** buffer) {
  delete[] static_cast<char*>(*buffer);
  *buffer = nullptr;
}

}  // namespace

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    // Memory-backed where there is such a folder: the ini writer syncs
    // every file it writes.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const auto path = base / ("eng-fuzz-" + std::to_string(static_cast<long long>(getpid())));
    std::filesystem::create_directories(path);
    return path.string() + "/";
  }();
  return folder;
}

std::string WriteScratchFile(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchFolder() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

ENG* Engine() {
  static ENG* eng = [] {
    // The platform stays in place for the life of the process.
    auto* platform = new test::ScopedFakePlatform();
    (void)platform;
    EnginePlatform p = GetEnginePlatform();
    p.makeAudioOutput = [] { return std::make_unique<SilentOutput>(); };
    SetEnginePlatform(p);
    ENG* e = CreateEngine(ENG_VERSION);
    e->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    e->System_SetStateBool(BOOL_WINDOWED, true);
    e->System_SetStateString(STRING_LOG_FILE, nullptr);
    if (!e->System_Initiate()) {
      std::fprintf(stderr, "fuzz: the engine does not start: %s\n", e->System_GetErrorMessage());
      std::abort();
    }
    EngineTestAccess::SetProgramFolder(e, ScratchFolder());
    e->System_SetLoadHook(HOOK_RESOURCE_LOAD, HookLoad);
    e->System_SetFreeHook(HOOK_RESOURCE_FREE, HookFree);
    SetVfsFileOperations(VfsRead, VfsFree);
    return e;
  }();
  return eng;
}

void Serve(const std::string& name, std::string bytes) { Files().files[name] = std::move(bytes); }
void ServeDefault(std::string bytes) { Files().fallback = std::move(bytes); }
void ClearServed() {
  Files().files.clear();
  Files().fallback.reset();
}

void ServeBlankPictureAndScript() {
  static const std::string picture = [] {
    const std::vector<uint32_t> px(8 * 8, 0xFFFFFFFFu);
    return EncodePng(px.data(), 8, 8);
  }();
  ClearServed();
  ServeDefault(picture);
  Serve("r.res", "Texture t { filename = p.png }\nSprite a { texture = t rect = 0, 0, 8, 8 }\n");
}

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: property broken: %s\n", what);
  std::abort();
}

size_t ServeZeroSeparatedFiles(const uint8_t* data, size_t size, size_t maxFiles, const std::string& prefix) {
  std::vector<std::string> files(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      files.back().push_back(static_cast<char>(data[i]));
    } else if (files.size() < maxFiles) {
      files.emplace_back();
    }
  }
  for (size_t i = 0; i < files.size(); ++i) Serve(prefix + std::to_string(i) + ".xml", files[i]);
  return files.size();
}

}  // namespace fuzz
