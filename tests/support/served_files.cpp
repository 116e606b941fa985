// The tests' one in-memory file server.
#include "tests/support/served_files.h"

#include <chrono>
#include <cstring>

#include "engine/resources/vfs_files.h"
#include "tests/support/test_paths.h"

namespace test {

// Load and Free are plain callbacks with no object passed in, so they reach the shared state
// through this one instance, made on the first call.
FileServer& FileServer::Get() {
  static FileServer server;
  return server;
}

// Buffers should be back before this: one freed afterwards would take the count below zero.
void FileServer::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  files.clear();
  requests.clear();
  outstanding = 0;
  demo_ = false;
  loads.clear();
  held_.clear();
  heldStarted_ = released_ = heldReturned_ = false;
}

void FileServer::Put(const std::string& name, const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  files[name] = bytes;
}

void FileServer::ServeDemoFolder(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  demo_ = on;
}

// Counts requests, whether or not the file was found.
int FileServer::Loads(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return loads[name];
}

// One name is held at a time. Once Release has been called, later loads of it pass straight
// through until Reset.
void FileServer::Hold(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  held_ = name;
}

// Gives false after ten seconds, so a load that never comes fails the test instead of hanging it.
bool FileServer::WaitUntilHeldLoadStarts() {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return heldStarted_; });
}

void FileServer::Release() {
  std::lock_guard<std::mutex> lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

bool FileServer::HeldLoadReturned() {
  std::lock_guard<std::mutex> lock(mutex_);
  return heldReturned_;
}

// Called with the mutex held.
bool FileServer::Find(const std::string& name, std::string* bytes) {
  // Files put by the test win over the demo folder's.
  const auto it = files.find(name);
  if (it != files.end()) {
    *bytes = it->second;
    return true;
  }
  // Names that start with a slash or backslash are never looked up in the demo folder.
  if (!demo_ || name.empty() || name[0] == '/' || name[0] == '\\') return false;
  return ReadDemoFile(name, bytes);
}

void* FileServer::Load(const char* name, uint32* size) {
  FileServer& s = Get();
  std::unique_lock<std::mutex> lock(s.mutex_);
  const std::string key = name ? name : "";
  s.requests.push_back(key);
  ++s.loads[key];
  const bool held = !s.held_.empty() && key == s.held_;
  if (held) {
    s.heldStarted_ = true;
    s.changed_.notify_all();
    // Waiting gives up the mutex, so other loads can go on and the test can call Release.
    s.changed_.wait(lock, [&s] { return s.released_; });
  }
  std::string bytes;
  void* block = nullptr;
  if (s.Find(key, &bytes)) {
    // The extra zero byte ends the data for readers of text and isn't counted in the size. It also
    // gives an empty file a real block, while a missing one returns null.
    auto* data = new unsigned char[bytes.size() + 1];
    std::memcpy(data, bytes.data(), bytes.size());
    data[bytes.size()] = 0;
    if (size) *size = static_cast<uint32>(bytes.size());
    ++s.outstanding;
    block = data;
  }
  if (held) s.heldReturned_ = true;
  return block;
}

void FileServer::Free(void* data) {
  // Null was never counted by Load, so it must not lower the count.
  if (!data) return;
  delete[] static_cast<unsigned char*>(data);
  FileServer& s = Get();
  std::lock_guard<std::mutex> lock(s.mutex_);
  --s.outstanding;
}

void FileServer::FreeVfs(void** buffer) {
  if (!buffer) return;
  Free(*buffer);
  *buffer = nullptr;
}

// The engine and the file system module share Load, so their requests land in the same list and
// counts.
void FileServer::Install(ENG* eng) {
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, &Load);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, &Free);
}

void FileServer::Uninstall(ENG* eng) {
  if (!eng) return;
  eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
  eng->System_SetFreeHook(HOOK_RESOURCE_FREE, nullptr);
}

void FileServer::InstallVfs() { SetVfsFileOperations(&Load, &FreeVfs); }
void FileServer::UninstallVfs() { SetVfsFileOperations(nullptr, nullptr); }

}  // namespace test
