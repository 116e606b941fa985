// Loading the plug-in modules and wiring the file system module to the
// engine's whole-file reads.
#include "services/plugins.h"

#include <mutex>

#include "engine/core/eng.h"
#include "engine/resources/vfs_files.h"
#include "platform/os/shared_module.h"
#include "platform/os/system.h"

CVfsModule* gVfsModule = nullptr;
CVideoModule* gVideoModule = nullptr;
plat::OpenVideoStreamFunc gOpenVideoStream = nullptr;

namespace {

// The module that handed out buffers; kept after its release, so buffers
// that outlive it still go back to it.
CVfsModule* gBufferOwner = nullptr;

constexpr const char* kExportName = "GetModuleDescription";

// Where the video module is looked for, and whether it was: it is loaded at
// the first video, since its decoder libraries cost start-up time and memory
// that the first frames do not need, and unloaded after the last one. The
// module as LoadVideoModule loaded it, the interfaces it gave, and the
// streams it opened that are alive.
std::mutex gVideoLoadMutex;
std::string gVideoFolder;
bool gVideoTried = false;
void* gVideoHandle = nullptr;
CVideoModule* gModulePlayer = nullptr;
plat::OpenVideoStreamFunc gModuleOpener = nullptr;
int gVideoStreams = 0;

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

void* ModuleReadFile(const char* name, uint32* size) {
  CVfsModule* module = gVfsModule;
  return module ? module->ReadFile(name, size) : nullptr;
}

void ModuleFreeBuffer(void** buffer) {
  if (gBufferOwner) gBufferOwner->FreeBuffer(buffer);
}

// The module's export, or null (logged).
void* FindExport(const std::string& path, const char* exportName = kExportName,
                 void** loaded = nullptr) {
  std::string error;
  void* module = plat::LoadSharedModule(path, &error);
  if (!module) {
    Log("Plug-in module " + path + " not loaded: " + error);
    return nullptr;
  }
  if (loaded) *loaded = module;
  void* symbol = plat::FindModuleSymbol(module, exportName, &error);
  if (!symbol) Log("Plug-in module " + path + " exports no " + exportName);
  return symbol;
}

}  // namespace

void LoadPlugins() { LoadPluginsFrom(plat::ExecutableFolder()); }

void LoadPluginsFrom(const std::string& folder) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');

  const std::string vfsPath = prefix + kVfsModuleFile;
  if (void* symbol = FindExport(vfsPath); symbol && !gVfsModule) {
    gVfsModule = reinterpret_cast<GetVfsModuleDescriptionFunc>(symbol)();
    if (gVfsModule) {
      gVfsModule->Initialize();
      gBufferOwner = gVfsModule;
      SetVfsFileOperations(ModuleReadFile, ModuleFreeBuffer);
    } else {
      Log("Plug-in module " + vfsPath + " gave no interface");
    }
  }

  const std::lock_guard<std::mutex> lock(gVideoLoadMutex);
  gVideoFolder = prefix;
  gVideoTried = false;
}

namespace {

// The mutex is held by the callers of these two. A module still loaded
// hands its interfaces out again without being loaded twice.
void LoadVideoModuleLocked() {
  if (gVideoTried) return;
  gVideoTried = true;
  if (!gVideoHandle) {
    if (gVideoFolder.empty()) {
      gVideoFolder = plat::ExecutableFolder();
      if (!gVideoFolder.empty() && gVideoFolder.back() != '/') gVideoFolder.push_back('/');
    }
    const std::string videoPath = gVideoFolder + kVideoModuleFile;
    void* videoModule = nullptr;
    if (void* symbol = FindExport(videoPath, kExportName, &videoModule)) {
      gModulePlayer = reinterpret_cast<GetVideoModuleDescriptionFunc>(symbol)();
      if (!gModulePlayer) Log("Plug-in module " + videoPath + " gave no interface");
    }
    // The game's video objects decode through the same module.
    if (videoModule) {
      std::string error;
      if (void* symbol = plat::FindModuleSymbol(videoModule, plat::kOpenVideoStreamExport, &error))
        gModuleOpener = reinterpret_cast<plat::OpenVideoStreamFunc>(symbol);
      else
        Log("Plug-in module " + videoPath + " exports no " + plat::kOpenVideoStreamExport);
    }
    gVideoHandle = videoModule;
  }
  if (!gVideoModule) gVideoModule = gModulePlayer;
  if (!gOpenVideoStream) gOpenVideoStream = gModuleOpener;
}

// After the last stream: the module goes, with what it pulled in, unless its
// player holds a video still playing.
void UnloadVideoModuleLocked() {
  if (!gVideoHandle || gVideoStreams > 0) return;
  if (gModulePlayer && gVideoModule == gModulePlayer) {
    if (!gModulePlayer->IsFinished()) return;
    gModulePlayer->Close();  // a finished video's file goes back to its host
    gVideoModule = nullptr;
  }
  if (gModuleOpener && gOpenVideoStream == gModuleOpener) gOpenVideoStream = nullptr;
  gModulePlayer = nullptr;
  gModuleOpener = nullptr;
  plat::UnloadSharedModule(gVideoHandle);
  gVideoHandle = nullptr;
  gVideoTried = false;
  plat::ReturnFreedMemory();
}

// A stream of the module, counted while it lives.
class ModuleVideoStream final : public plat::VideoStream {
 public:
  explicit ModuleVideoStream(plat::VideoStream* stream) : stream_(stream) {}
  ~ModuleVideoStream() override {
    delete stream_;  // its destructor runs in the module
    const std::lock_guard<std::mutex> lock(gVideoLoadMutex);
    --gVideoStreams;
    UnloadVideoModuleLocked();
  }
  int Width() const override { return stream_->Width(); }
  int Height() const override { return stream_->Height(); }
  double FrameRate() const override { return stream_->FrameRate(); }
  int64_t DurationMs() const override { return stream_->DurationMs(); }
  Result DecodeNext() override { return stream_->DecodeNext(); }
  bool ConvertInto(uint32_t* out, int pitch) override { return stream_->ConvertInto(out, pitch); }
  bool Convert() override { return stream_->Convert(); }
  const uint32_t* Pixels() const override { return stream_->Pixels(); }
  bool Rewind() override { return stream_->Rewind(); }
  const std::string& Problem() const override { return stream_->Problem(); }
  bool HasFailed() const override { return stream_->HasFailed(); }

 private:
  plat::VideoStream* stream_;
};

}  // namespace

void LoadVideoModule() {
  const std::lock_guard<std::mutex> lock(gVideoLoadMutex);
  LoadVideoModuleLocked();
}

std::unique_ptr<plat::VideoStream> OpenModuleVideoStream(plat::VideoBytes bytes, const std::string& name,
                                                         std::string* error) {
  plat::OpenVideoStreamFunc open = nullptr;
  {
    const std::lock_guard<std::mutex> lock(gVideoLoadMutex);
    if (!gOpenVideoStream) LoadVideoModuleLocked();
    open = gOpenVideoStream;
    if (!open) {
      if (error) *error = "the video module is not loaded";
      if (bytes.release) bytes.release();
      return nullptr;
    }
    ++gVideoStreams;
  }
  if (plat::VideoStream* stream = open(std::move(bytes), name, error))
    return std::make_unique<ModuleVideoStream>(stream);
  const std::lock_guard<std::mutex> lock(gVideoLoadMutex);
  --gVideoStreams;
  UnloadVideoModuleLocked();
  return nullptr;
}

void ApplyVfsPackSwitch(bool novfs) {
  if (!gVfsModule) return;
  if (novfs) {
    gVfsModule->SetPackMode(false);
  } else if (!gVfsModule->IsPackMode()) {
    Log(std::string("VFS: the pack ") + kVfsPackName + " is missing or damaged; loose files are read");
  }
}

void InstallFileHooks(ENG* eng) {
  if (!eng) return;
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, VfsReadFile);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, VfsFreeBuffer);
}

void ReleaseVfsModule() {
  if (!gVfsModule) return;
  gVfsModule->Release(1);
  gVfsModule = nullptr;
  SetVfsFileOperations(nullptr, ModuleFreeBuffer);
}
