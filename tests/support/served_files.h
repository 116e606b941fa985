// Data files held in memory by name and served through the engine's load
// hook and the file-system module's read, so a test makes its textures,
// scripts, documents and videos without touching the disk. One server for
// every suite: each read gets a fresh block with a zero after the data
// (scripts and documents may be read as text), loads are counted by name and
// the blocks not given back are counted, and one name can be held so that
// its load waits for the test (a load on another thread caught in the act).
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/eng.h"

namespace test {

class FileServer {
 public:
  static FileServer& Get();

  // No files, no counts, no hold, the demo folder not served.
  void Reset();
  // Files put are found by exact name.
  void Put(const std::string& name, const std::string& bytes);
  // A name not put is read from the demo folder as the pack would give it
  // (never an absolute name, never above the folder).
  void ServeDemoFolder(bool on);

  int Loads(const std::string& name);
  void Hold(const std::string& name);
  // Waits (at most ten seconds) until a load of the held name has begun.
  bool WaitUntilHeldLoadStarts();
  void Release();
  bool HeldLoadReturned();

  // The engine's load and free hooks.
  static void* Load(const char* name, uint32* size);
  static void Free(void* data);
  // The file-system module's free.
  static void FreeVfs(void** buffer);
  // Installs Load and Free as the engine's hooks (null: takes them away).
  static void Install(ENG* eng);
  static void Uninstall(ENG* eng);
  // Serves the file-system module's reads too (VfsReadFile).
  static void InstallVfs();
  static void UninstallVfs();

  // Read and changed by the test while no load runs on another thread.
  std::map<std::string, std::string> files;
  std::vector<std::string> requests;   // every name asked for, in order
  std::map<std::string, int> loads;    // the times each name was asked for
  int outstanding = 0;                 // blocks handed out and not given back

 private:
  bool Find(const std::string& name, std::string* bytes);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool demo_ = false;
  std::string held_;
  bool heldStarted_ = false;
  bool released_ = false;
  bool heldReturned_ = false;
};

// The server's files, for tests that fill them in place.
inline std::map<std::string, std::string>& ServedFiles() { return FileServer::Get().files; }
inline void* ServeFile(const char* name, uint32* size) { return FileServer::Load(name, size); }

}  // namespace test
