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
// that the first frames do not need.
std::mutex gVideoLoadMutex;
std::string gVideoFolder;
bool gVideoTried = false;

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

void LoadVideoModule() {
  const std::lock_guard<std::mutex> lock(gVideoLoadMutex);
  if (gVideoTried) return;
  gVideoTried = true;
  if (gVideoFolder.empty()) {
    gVideoFolder = plat::ExecutableFolder();
    if (!gVideoFolder.empty() && gVideoFolder.back() != '/') gVideoFolder.push_back('/');
  }
  const std::string videoPath = gVideoFolder + kVideoModuleFile;
  void* videoModule = nullptr;
  if (void* symbol = FindExport(videoPath, kExportName, &videoModule); symbol && !gVideoModule) {
    gVideoModule = reinterpret_cast<GetVideoModuleDescriptionFunc>(symbol)();
    if (!gVideoModule) Log("Plug-in module " + videoPath + " gave no interface");
  }
  // The game's video objects decode through the same module.
  if (videoModule && !gOpenVideoStream) {
    std::string error;
    if (void* symbol = plat::FindModuleSymbol(videoModule, plat::kOpenVideoStreamExport, &error))
      gOpenVideoStream = reinterpret_cast<plat::OpenVideoStreamFunc>(symbol);
    else
      Log("Plug-in module " + videoPath + " exports no " + plat::kOpenVideoStreamExport);
  }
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
