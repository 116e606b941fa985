// The engine's resource files: the program folder, the load and free hooks,
// attached zip packs and the file search. ENG_Impl forwards the Resource_
// operations here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/eng_types.h"

class ENG_Impl;

// Where an entry lies in its pack's directory (minizip's file position).
struct TEnginePackEntry {
  uint64_t directoryOffset = 0;
  uint64_t number = 0;
};

// An open zip archive (minizip's handle), closed when it goes.
class TEnginePackFile {
 public:
  TEnginePackFile() = default;
  explicit TEnginePackFile(void* zip) : zip_(zip) {}
  TEnginePackFile(TEnginePackFile&& other) noexcept : zip_(other.zip_) { other.zip_ = nullptr; }
  TEnginePackFile& operator=(TEnginePackFile&& other) noexcept;
  TEnginePackFile(const TEnginePackFile&) = delete;
  TEnginePackFile& operator=(const TEnginePackFile&) = delete;
  ~TEnginePackFile();
  void* Get() const { return zip_; }

 private:
  void* zip_ = nullptr;
};

// One attached zip pack, kept open, with its directory indexed once when it
// is attached.
struct TEnginePack {
  std::string path;      // MakePath of the name, upper-cased: the pack's identity
  std::string diskPath;  // the file found on the disk for it
  std::string password;  // empty: none
  TEnginePackFile zip;
  // Entry names upper-cased with "/" as "\\" -> the first entry of that name
  // in archive order.
  std::unordered_map<std::string, TEnginePackEntry> index;
};

// One entry of the open file search.
struct TEngineFindEntry {
  std::string name;
  bool folder = false;
};

class EngResources {
 public:
  explicit EngResources(ENG_Impl& eng);

  // ---- The Resource_ operations ----
  void* Load(const char* name, uint32* size);
  void Free(void* data);
  bool AddPack(const char* file, const char* password);
  void RemovePack(const char* file);
  void RemoveAllPacks() { packs_.clear(); }
  // The result lives in a buffer of the calling thread until its next call.
  const char* MakePath(const char* name);
  // The same as a value.
  std::string PathOf(const char* name) const;
  // The search is the engine's (one at a time); each thread gets its own copy
  // of the name found, valid until its next call.
  const char* EnumFiles(const char* wildcard) { return NextSearchEntry(wildcard, false); }
  const char* EnumFolders(const char* wildcard) { return NextSearchEntry(wildcard, true); }
  void CloseFileSearch();

  // ---- States ----
  const std::string& ProgramFolder() const { return programFolder_; }
  void SetProgramFolder(const std::string& folder);
  engLoadHook LoadHook() const { return loadHook_; }
  void SetLoadHook(engLoadHook hook) { loadHook_ = hook; }
  engFreeHook FreeHook() const { return freeHook_; }
  void SetFreeHook(engFreeHook hook) { freeHook_ = hook; }

 private:
  void PostResourceError(const char* name);  // "Can't load resource: %s"
  const char* NextSearchEntry(const char* wildcard, bool folders);

  ENG_Impl& eng_;
  std::string programFolder_;
  engLoadHook loadHook_ = nullptr;
  engFreeHook freeHook_ = nullptr;
  std::forward_list<TEnginePack> packs_;  // newest first

  // The file search shared by EnumFiles and EnumFolders: the matches listed
  // when the search began, and the next one to report.
  bool searchOpen_ = false;
  std::vector<TEngineFindEntry> searchEntries_;
  size_t searchNext_ = 0;
};
