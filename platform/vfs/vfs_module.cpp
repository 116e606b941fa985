// The virtual file system module: serves the game's data files whole, from
// the zip pack "Packs/pack.dat" of the game folder or, with the pack off or
// unreadable, from loose files below that folder. Built as a shared module
// and reached only through GetModuleDescription.
#include "platform/vfs/vfs_module.h"

#include <minizip/unzip.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/os/path_resolver.h"
#include "platform/os/zip_file.h"

namespace {

// Sizes come from the pack's directory or the disk: a file larger than this
// is refused before anything is allocated for it.
constexpr uint64_t kMaxFileSize = 1ull << 30;
// A pack with more entries than this is not read as a pack.
constexpr uint64_t kMaxPackEntries = 1u << 20;
constexpr size_t kMaxEntryName = 4096;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The name's components joined by "/", without empty and "." components.
// False for names the module never serves: empty, absolute ("/x", "\\x",
// "C:x") or with a ".." component.
bool NormalizeName(const char* name, std::string* out) {
  out->clear();
  if (!name || !*name) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':')
    return false;
  std::string part;
  auto flush = [&]() {
    if (part == "..") return false;
    if (!part.empty() && part != ".") {
      if (!out->empty()) out->push_back('/');
      *out += part;
    }
    part.clear();
    return true;
  };
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') {
      if (!flush()) return false;
    } else {
      part.push_back(*p);
    }
  }
  return flush() && !out->empty();
}

std::string LowerCase(std::string s) {
  for (char& c : s) c = Lower(c);
  return s;
}

// A buffer of size + 1 bytes, the last one zero; null when it cannot be had.
char* NewBuffer(uint64_t size) {
  if (size > kMaxFileSize) return nullptr;
  char* buffer = new (std::nothrow) char[size + 1];
  if (buffer) buffer[size] = '\0';
  return buffer;
}

struct PackEntry {
  unz64_file_pos pos{};
  uint64_t size = 0;
};

class VfsModule final : public CVfsModule {
 public:
  ~VfsModule() { ClosePack(); }

  void* ReadFile(const char* name, uint32_t* size) override {
    if (size) *size = 0;
    std::string normalized;
    if (!NormalizeName(name, &normalized)) return nullptr;
    std::string root;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pack_) return ReadFromPack(normalized, size);
      root = root_;
    }
    if (root.empty()) return nullptr;  // not initialised
    return ReadLoose(root, normalized, size);
  }

  void FreeBuffer(void** buffer) override {
    if (!buffer) return;
    delete[] static_cast<char*>(*buffer);
    *buffer = nullptr;
  }

  void Initialize() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ClosePack();
    root_.clear();
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return;
    root_ = folder;
    if (root_.empty() || root_.back() != '/') root_.push_back('/');
    OpenPack();
  }

  bool IsPackMode() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return pack_ != nullptr;
  }

  void SetPackMode(bool pack) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pack) {
      ClosePack();
    } else if (!pack_ && !root_.empty()) {
      OpenPack();
    }
  }

  void Release(int) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ClosePack();
    root_.clear();
  }

 private:
  // Called with the lock held.
  void OpenPack() {
    plat::ResolvedPath found;
    if (plat::ResolvePath(root_, kVfsPackName, &found) != plat::ResolveResult::kFound ||
        found.kind != plat::PathKind::kFile)
      return;
    unzFile zip = plat::OpenZipFile(found.path);
    if (!zip) return;
    std::unordered_map<std::string, PackEntry> index;
    if (!IndexPack(zip, &index)) {
      unzClose(zip);
      return;
    }
    pack_ = zip;
    index_ = std::move(index);
  }

  void ClosePack() {
    if (pack_) unzClose(pack_);
    pack_ = nullptr;
    index_.clear();
  }

  // Every file entry by its normalized, lower-case name; the first of two
  // names that differ only in case wins. False for a damaged directory.
  static bool IndexPack(unzFile zip, std::unordered_map<std::string, PackEntry>* index) {
    uint64_t count = 0;
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
      if (++count > kMaxPackEntries) return false;
      unz_file_info64 info{};
      char name[kMaxEntryName];
      if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
      std::string normalized;
      const bool folder = info.size_filename > 0 &&
                          (name[info.size_filename - 1] == '/' || name[info.size_filename - 1] == '\\');
      // Over-long names were cut short by the read: they are left out, as are
      // folders and names that no request could reach.
      if (info.size_filename < sizeof name && !folder && NormalizeName(name, &normalized)) {
        PackEntry entry;
        entry.size = info.uncompressed_size;
        if (unzGetFilePos64(zip, &entry.pos) != UNZ_OK) return false;
        index->emplace(LowerCase(normalized), entry);
      }
      rc = unzGoToNextFile(zip);
    }
    return rc == UNZ_END_OF_LIST_OF_FILE;
  }

  // Called with the lock held: the pack's one reader is shared.
  void* ReadFromPack(const std::string& normalized, uint32_t* size) {
    const auto it = index_.find(LowerCase(normalized));
    if (it == index_.end()) return nullptr;
    const uint64_t length = it->second.size;
    if (length > kMaxFileSize || length > UINT32_MAX) return nullptr;
    unz64_file_pos pos = it->second.pos;
    if (unzGoToFilePos64(pack_, &pos) != UNZ_OK || unzOpenCurrentFile(pack_) != UNZ_OK) return nullptr;
    char* buffer = NewBuffer(length);
    uint64_t got = 0;
    bool ok = buffer != nullptr;
    while (ok && got < length) {
      const uint64_t want = length - got < (1u << 30) ? length - got : (1u << 30);
      const int n = unzReadCurrentFile(pack_, buffer + got, static_cast<unsigned>(want));
      if (n <= 0)
        ok = false;
      else
        got += static_cast<uint64_t>(n);
    }
    // Nothing may follow the declared size, and the checksum is tested when
    // the entry closes after being read to its end.
    char extra;
    if (ok && unzReadCurrentFile(pack_, &extra, 1) != 0) ok = false;
    if (unzCloseCurrentFile(pack_) != UNZ_OK) ok = false;
    if (!ok) {
      delete[] buffer;
      return nullptr;
    }
    if (size) *size = static_cast<uint32_t>(length);
    return buffer;
  }

  static void* ReadLoose(const std::string& root, const std::string& normalized, uint32_t* size) {
    plat::ResolvedPath found;
    if (plat::ResolvePath(root, normalized, &found) != plat::ResolveResult::kFound ||
        found.kind != plat::PathKind::kFile)
      return nullptr;
    std::FILE* f = std::fopen(found.path.c_str(), "rb");
    if (!f) return nullptr;
    // The size is taken from the open file, so a file replaced meanwhile is
    // not read past what was allocated.
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long end = ok ? std::ftell(f) : -1;
    ok = ok && end >= 0 && static_cast<uint64_t>(end) <= kMaxFileSize && std::fseek(f, 0, SEEK_SET) == 0;
    char* buffer = ok ? NewBuffer(static_cast<uint64_t>(end)) : nullptr;
    const size_t length = static_cast<size_t>(end);
    if (buffer && length && std::fread(buffer, 1, length, f) != length) {
      delete[] buffer;
      buffer = nullptr;
    }
    std::fclose(f);
    if (buffer && size) *size = static_cast<uint32_t>(length);
    return buffer;
  }

  std::mutex mutex_;
  std::string root_;  // the game folder, ending with "/"; empty before Initialize
  unzFile pack_ = nullptr;
  std::unordered_map<std::string, PackEntry> index_;
};

VfsModule gModule;

}  // namespace

extern "C" __attribute__((visibility("default"))) CVfsModule* GetModuleDescription() { return &gModule; }
