// MP_Platform: what the particle wrapper asks of the operating system (a
// clock, the folders for first-interval copies, the module and its pictures,
// a search for effect files), and its one Linux implementation. The process's
// current folder is never changed: copies live in the library's memory and
// every path is given whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class MP_Platform {
 public:
  virtual ~MP_Platform() = default;
  // The system clock in milliseconds.
  virtual uint32_t GetTick() = 0;
  // Makes sure the folder for copies exists.
  virtual bool CheckTempFolder() = 0;
  // The folder for copies ("" when copies need none).
  virtual const char* GetTempFolder() = 0;
  // The program's folder.
  virtual const char* GoToModuleFolder() = 0;
  // The folder the particles' pictures are read from, for names of the data.
  virtual const char* GetTextureFolder() = 0;
  // Effect files ("*.ptc") of the current folder, one by one; null at the end.
  virtual const char* FindFirst() = 0;
  virtual const char* FindNext() = 0;
  virtual void SaveCurrentFolder() = 0;
  virtual void RestoreCurrentFolder() = 0;
};

class MP_Platform_LINUX final : public MP_Platform {
 public:
  uint32_t GetTick() override;
  // First-interval copies are kept by the library in memory: no folder.
  bool CheckTempFolder() override { return true; }
  const char* GetTempFolder() override { return ""; }
  const char* GoToModuleFolder() override;
  // "Data/Sprites/fx_textures", read like every data name (the working
  // folder is the game's data folder).
  const char* GetTextureFolder() override { return "Data/Sprites/fx_textures"; }
  const char* FindFirst() override;
  const char* FindNext() override;
  // Nothing changes the current folder, so there is nothing to restore.
  void SaveCurrentFolder() override {}
  void RestoreCurrentFolder() override {}

 private:
  std::string moduleFolder_;
  std::filesystem::directory_iterator find_;
  std::string found_;
};
