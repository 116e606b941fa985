// Resource files: the load hook, attached zip packs, then the disk; the file
// search of Resource_EnumFiles and Resource_EnumFolders.
#include <minizip/unzip.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/detail/eng_impl.h"
#include "engine/resources/data_files.h"
#include "engine/resources/zip_crypt.h"
#include "platform/os/path_resolver.h"
#include "platform/os/zip_file.h"

namespace {

// No resource is larger; a size read from a pack is never trusted beyond it.
constexpr uint64_t kMaxResourceSize = 512ull << 20;

bool IsAbsoluteName(const char* name) {
  return name[0] == '\\' || name[0] == '/' || (name[0] != 0 && name[1] == ':');
}

bool HasDrivePrefix(const char* name) { return name[0] != 0 && name[1] == ':'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Pack entries are compared upper-cased, with "/" and "\\" the same.
char PackNameChar(char c) { return c == '/' ? '\\' : Upper(c); }

std::string PackSearchName(const char* name) {
  std::string s = name;
  for (char& c : s) c = PackNameChar(c);
  return s;
}

std::string UpperCase(std::string s) {
  for (char& c : s) c = Upper(c);
  return s;
}


enum class PackResult { kNoEntry, kLoaded, kFailed };

// Reads up to length bytes of the open entry; how many came.
size_t ReadOpenEntry(unzFile zip, unsigned char* into, size_t length) {
  size_t done = 0;
  while (done < length) {
    const int n = unzReadCurrentFile(zip, into + done, static_cast<unsigned>(length - done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Reads a plain entry whole. The sizes of the central directory are checked
// against the bytes that really come out and against the entry's CRC.
PackResult ReadPlainEntry(unzFile zip, const unz_file_info64& info, unsigned char** data,
                          uint32* size) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return PackResult::kFailed;
  const size_t length = static_cast<size_t>(info.uncompressed_size);
  unsigned char* block = new (std::nothrow) unsigned char[length];
  if (!block) {
    unzCloseCurrentFile(zip);
    return PackResult::kFailed;
  }
  const size_t done = ReadOpenEntry(zip, block, length);
  // Closing checks the CRC once the whole entry has been read.
  const int closed = unzCloseCurrentFile(zip);
  if (done != length || closed != UNZ_OK) {
    delete[] block;
    return PackResult::kFailed;
  }
  *data = block;
  *size = static_cast<uint32>(length);
  return PackResult::kLoaded;
}

// Reads an encrypted entry: its raw bytes through minizip, decrypted here (the
// library cannot), then inflated with zlib and checked against its CRC.
PackResult ReadEncryptedEntry(unzFile zip, const unz_file_info64& info,
                              const std::string& password, unsigned char** data, uint32* size) {
  if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
    return PackResult::kFailed;
  if (info.compressed_size < kZipCryptHeaderSize ||
      info.compressed_size > kMaxResourceSize + kZipCryptHeaderSize)
    return PackResult::kFailed;
  int method = 0;
  if (unzOpenCurrentFile2(zip, &method, nullptr, 1) != UNZ_OK) return PackResult::kFailed;
  const size_t rawLength = static_cast<size_t>(info.compressed_size);
  std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[rawLength]);
  const size_t done = raw ? ReadOpenEntry(zip, raw.get(), rawLength) : 0;
  unzCloseCurrentFile(zip);
  if (!raw || done != rawLength) return PackResult::kFailed;

  ZipCryptKeys keys(password);
  for (size_t i = 0; i < rawLength; ++i) raw[i] = keys.Decode(raw[i]);
  // The header's last byte tells a wrong password at once.
  const unsigned check = (info.flag & 8) ? (info.dosDate >> 8) & 0xFF : (info.crc >> 24) & 0xFF;
  if (raw[kZipCryptHeaderSize - 1] != check) return PackResult::kFailed;

  const unsigned char* in = raw.get() + kZipCryptHeaderSize;
  const size_t inLength = rawLength - kZipCryptHeaderSize;
  const size_t length = static_cast<size_t>(info.uncompressed_size);
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[length]);
  if (!block) return PackResult::kFailed;
  if (info.compression_method == 0) {
    if (inLength != length) return PackResult::kFailed;
    std::memcpy(block.get(), in, length);
  } else {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return PackResult::kFailed;
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(inLength);
    z.next_out = block.get();
    z.avail_out = static_cast<uInt>(length);
    const int rc = inflate(&z, Z_FINISH);
    const bool whole = rc == Z_STREAM_END && z.total_out == length;
    inflateEnd(&z);
    if (!whole) return PackResult::kFailed;
  }
  if (crc32(0L, block.get(), static_cast<uInt>(length)) != info.crc) return PackResult::kFailed;
  *data = block.release();
  *size = static_cast<uint32>(length);
  return PackResult::kLoaded;
}

PackResult ReadCurrentEntry(unzFile zip, const unz_file_info64& info, const std::string& password,
                            unsigned char** data, uint32* size) {
  if (info.uncompressed_size > kMaxResourceSize) return PackResult::kFailed;
  // The pack's password is for its encrypted entries only.
  if ((info.flag & 1) == 0) return ReadPlainEntry(zip, info, data, size);
  if (password.empty()) return PackResult::kFailed;
  return ReadEncryptedEntry(zip, info, password, data, size);
}

// A pack whose directory holds more entries than this is not attached.
constexpr uint64_t kMaxPackEntries = 1u << 20;

// Reads the directory of an open pack in archive order: the first entry of
// each name goes into the index. A directory that breaks off keeps the
// entries read before the break, as a walk from the start would find them.
bool IndexPack(unzFile zip, std::unordered_map<std::string, TEnginePackEntry>* index) {
  std::string name;
  uint64_t count = 0;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    if (++count > kMaxPackEntries) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    name.assign(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
      break;
    for (char& c : name) c = PackNameChar(c);
    unz64_file_pos pos;
    if (unzGetFilePos64(zip, &pos) != UNZ_OK) break;
    index->emplace(name, TEnginePackEntry{pos.pos_in_zip_directory, pos.num_of_file});
  }
  return true;
}

// The entry of that search name through the pack's index.
PackResult LoadFromPack(const TEnginePack& pack, const std::string& searchName, unsigned char** data,
                        uint32* size) {
  const auto found = pack.index.find(searchName);
  if (found == pack.index.end()) return PackResult::kNoEntry;
  unzFile zip = pack.zip.Get();
  unz64_file_pos pos;
  pos.pos_in_zip_directory = found->second.directoryOffset;
  pos.num_of_file = found->second.number;
  unz_file_info64 info;
  if (unzGoToFilePos64(zip, &pos) != UNZ_OK ||
      unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return PackResult::kFailed;
  return ReadCurrentEntry(zip, info, pack.password, data, size);
}

bool ReadDiskFile(const std::string& path, unsigned char** data, uint32* size) {
  uint64_t fileSize = 0;
  if (plat::GetPathKind(path, &fileSize) != plat::PathKind::kFile) return false;
  if (fileSize > kMaxResourceSize) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  const size_t length = static_cast<size_t>(fileSize);
  unsigned char* block = new (std::nothrow) unsigned char[length];
  const bool ok = block && std::fread(block, 1, length, f) == length;
  std::fclose(f);
  if (!ok) {
    delete[] block;
    return false;
  }
  *data = block;
  *size = static_cast<uint32>(length);
  return true;
}

}  // namespace

TEnginePackFile& TEnginePackFile::operator=(TEnginePackFile&& other) noexcept {
  if (this != &other) {
    if (zip_) unzClose(zip_);
    zip_ = other.zip_;
    other.zip_ = nullptr;
  }
  return *this;
}

TEnginePackFile::~TEnginePackFile() {
  if (zip_) unzClose(zip_);
}

EngResources::EngResources(ENG_Impl& eng) : eng_(eng) {}

void EngResources::SetProgramFolder(const std::string& folder) {
  programFolder_ = folder;
  if (programFolder_.empty() || programFolder_.back() != '/') programFolder_.push_back('/');
}

std::string EngResources::PathOf(const char* name) const {
  std::string path;
  if (!name) {
    path = programFolder_;
  } else if (IsAbsoluteName(name)) {
    path = name;
  } else {
    path = programFolder_ + name;
  }
  // Names from data use "\\"; the disk uses "/".
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

const char* EngResources::MakePath(const char* name) {
  thread_local std::string path;
  path = PathOf(name);
  return path.c_str();
}

void EngResources::PostResourceError(const char* name) {
  // The name is data: it goes into the text, never into a format.
  const std::string text = std::string("Can't load resource: ") + (name ? name : "");
  eng_.PostError(text.c_str());
}

void* EngResources::Load(const char* name, uint32* size) {
  // The hook is the game's own code: like every callback it runs without the
  // engine lock, so a slow read on one thread never stalls the engine calls of
  // another.
  if (const auto hook = loadHook_) {
    const EngineUnlocked unlocked;
    return hook(name, size);
  }
  if (!name) {
    PostResourceError(name);
    return nullptr;
  }

  unsigned char* data = nullptr;
  uint32 length = 0;
  if (!IsAbsoluteName(name) && !packs_.empty()) {
    const std::string searchName = PackSearchName(name);
    for (const TEnginePack& pack : packs_) {
      const PackResult r = LoadFromPack(pack, searchName, &data, &length);
      if (r == PackResult::kNoEntry) continue;
      // A match ends the search, read or not: the disk is not tried.
      if (r == PackResult::kFailed) {
        PostResourceError(name);
        return nullptr;
      }
      if (size) *size = length;
      return data;
    }
  }

  plat::ResolvedPath found;
  if (!FindDataPath(programFolder_, name, &found) || !ReadDiskFile(found.path, &data, &length)) {
    PostResourceError(name);
    return nullptr;
  }
  if (size) *size = length;
  return data;
}

void EngResources::Free(void* data) {
  if (const auto hook = freeHook_) {
    const EngineUnlocked unlocked;
    hook(data);
    return;
  }
  delete[] static_cast<unsigned char*>(data);
}

bool EngResources::AddPack(const char* file, const char* password) {
  if (!file) return false;
  const std::string path = UpperCase(PathOf(file));
  for (const TEnginePack& pack : packs_)
    if (pack.path == path) return false;
  plat::ResolvedPath found;
  if (!FindDataPath(programFolder_, file, &found) || found.kind != plat::PathKind::kFile) return false;
  TEnginePack pack;
  pack.zip = TEnginePackFile(plat::OpenZipFile(found.path));
  if (!pack.zip.Get()) return false;
  if (!IndexPack(pack.zip.Get(), &pack.index)) {
    eng_.System_Log("Resource_AddPack: %s: more than %llu entries", file,
                    static_cast<unsigned long long>(kMaxPackEntries));
    return false;
  }
  pack.path = path;
  pack.diskPath = found.path;
  pack.password = password ? password : "";
  packs_.push_front(std::move(pack));
  return true;
}

void EngResources::RemovePack(const char* file) {
  if (!file) return;
  const std::string path = UpperCase(PathOf(file));
  for (auto before = packs_.before_begin(), it = packs_.begin(); it != packs_.end(); before = it++) {
    if (it->path == path) {
      packs_.erase_after(before);
      return;
    }
  }
}

const char* EngResources::NextSearchEntry(const char* wildcard, bool folders) {
  if (wildcard) {
    CloseFileSearch();
    if (HasDrivePrefix(wildcard)) return nullptr;
    // The last component is the pattern; the folder before it is found like
    // any other name.
    std::string spec = wildcard;
    const size_t cut = spec.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : spec.substr(0, cut + 1);
    const std::string pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    plat::ResolvedPath found;
    std::vector<plat::FolderEntry> entries;
    if (!FindDataPath(programFolder_, folder.c_str(), &found) ||
        found.kind != plat::PathKind::kFolder || !plat::ListFolder(found.path, pattern, &entries) ||
        entries.empty())
      return nullptr;
    searchOpen_ = true;
    for (plat::FolderEntry& e : entries) searchEntries_.push_back({std::move(e.name), e.folder});
  }
  if (!searchOpen_) return nullptr;
  // The listing never holds "." or "..".
  while (searchNext_ < searchEntries_.size()) {
    const TEngineFindEntry& e = searchEntries_[searchNext_++];
    if (e.folder == folders) {
      thread_local std::string foundName;
      foundName = e.name;
      return foundName.c_str();
    }
  }
  CloseFileSearch();
  return nullptr;
}

void EngResources::CloseFileSearch() {
  searchOpen_ = false;
  searchEntries_.clear();
  searchNext_ = 0;
}

// ---- The Resource_ operations of the engine object ----

void* ENG_Impl::Resource_Load(const char* name, uint32* size) {
  ENG_GUARD();
  return resources_.Load(name, size);
}

void ENG_Impl::Resource_Free(void* data) {
  ENG_GUARD();
  resources_.Free(data);
}

bool ENG_Impl::Resource_AddPack(const char* file, const char* password) {
  ENG_GUARD();
  return resources_.AddPack(file, password);
}

void ENG_Impl::Resource_RemovePack(const char* file) {
  ENG_GUARD();
  resources_.RemovePack(file);
}

void ENG_Impl::Resource_RemoveAllPacks() {
  ENG_GUARD();
  resources_.RemoveAllPacks();
}

const char* ENG_Impl::Resource_MakePath(const char* name) {
  ENG_GUARD();
  return resources_.MakePath(name);
}

const char* ENG_Impl::Resource_EnumFiles(const char* wildcard) {
  ENG_GUARD();
  return resources_.EnumFiles(wildcard);
}

const char* ENG_Impl::Resource_EnumFolders(const char* wildcard) {
  ENG_GUARD();
  return resources_.EnumFolders(wildcard);
}
