// The interface of the virtual file system module (libvfs.so beside the game
// binary). The game loads the module, asks its exported
// GetModuleDescription for this object and reads every data file through
// it: from the zip pack "Packs/pack.dat" below the game folder, or from
// loose files there.
#pragma once

#include <cstdint>

class CVfsModule {
 public:
  // The whole file, followed by one zero byte that the size does not count,
  // or null when there is no such file (or the name is refused: empty,
  // absolute, or with a ".." component). Names use "/" or "\\" and are
  // matched without regard to ASCII case. The buffer goes back through
  // FreeBuffer. Safe to call from several threads at once.
  virtual void* ReadFile(const char* name, uint32_t* size) = 0;
  // Frees a buffer of ReadFile and nulls the caller's pointer.
  virtual void FreeBuffer(void** buffer) = 0;
  // Takes the working folder as the game folder and opens the pack there.
  virtual void Initialize() = 0;
  // True while files come from the pack (it was asked for and could be
  // opened); false while loose files are read.
  virtual bool IsPackMode() = 0;
  // false: read loose files from the game folder; true: the pack again.
  virtual void SetPackMode(bool pack) = 0;
  // Ends the module's use: closes the pack. Buffers already handed out may
  // still be freed; Initialize starts it again.
  virtual void Release(int how) = 0;

 protected:
  // The object belongs to the module; the game never deletes it.
  ~CVfsModule() = default;
};

// The one export of a plug-in module: its interface object.
using GetVfsModuleDescriptionFunc = CVfsModule* (*)();

// The pack, relative to the game folder.
inline constexpr const char* kVfsPackName = "Packs/pack.dat";
