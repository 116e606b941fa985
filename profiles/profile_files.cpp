// The per-user game folder, the profile files' formats and the folder walk.
#include "profiles/profile_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/safe_file.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/os/text.h"
#include "platform/os/user_folders.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "services/command_switches.h"
#include "services/game_context.h"
#include "services/service_seams.h"

namespace fs = std::filesystem;

namespace {

std::wstring gGamePath;
// The folder could not be had: said once, not asked for again in this run
// (every save would ask and say it again).
bool gGamePathMissing = false;

[[maybe_unused]] const bool gResetRegistered = [] {
  AddGameContextReset([] {
    gGamePath.clear();
    gGamePathMissing = false;
  });
  return true;
}();

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

void StartupLog(const std::string& line) { WriteStartupLog(plat::Utf8ToWideString(line)); }

// Whether `inner` is `outer` or lies inside it, comparing whole components
// of the lexically normal forms.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  const fs::path a = inner.lexically_normal();
  const fs::path b = outer.lexically_normal();
  auto ai = a.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
    if (bi->empty()) continue;  // the empty element after a trailing slash
    if (ai == a.end() || *ai != *bi) return false;
  }
  return true;
}

bool SameFolder(const fs::path& a, const fs::path& b) { return IsInside(a, b) && IsInside(b, a); }

// Whether any folder on the way from `outer` down to `inner` (inner
// included) is a link: deleting through it would leave the game's folder.
bool PassesThroughLink(const fs::path& inner, const fs::path& outer) {
  const fs::path a = inner.lexically_normal();
  const fs::path b = outer.lexically_normal();
  fs::path prefix;
  size_t depth = 0;
  for (const fs::path& part : b)
    if (!part.empty()) ++depth;
  size_t index = 0;
  for (const fs::path& part : a) {
    if (part.empty()) continue;
    prefix /= part;
    if (++index < depth) continue;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(prefix, ec))) return true;
  }
  return false;
}

// Deletes the entries of a folder that is not a link, then the folder.
bool DeleteTree(const fs::path& folder) {
  std::error_code ec;
  // A folder without write or search permission cannot be emptied.
  fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec, fs::perm_options::add, ec);
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path entry = it->path();
    const fs::file_status status = fs::symlink_status(entry, ec);
    if (ec) continue;
    std::error_code removeError;
    if (fs::is_directory(status))
      DeleteTree(entry);
    else
      fs::remove(entry, removeError);  // files and links alike: a link is never followed
  }
  std::error_code removeError;
  return fs::remove(folder, removeError) && !removeError;
}

// ---- Little-endian fields ----

void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void PutF32(std::string& out, float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}
void PutText(std::string& out, const std::string& utf8) {
  PutU32(out, static_cast<uint32_t>(utf8.size()));
  out += utf8;
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ == bytes_.size(); }
  size_t Left() const { return bytes_.size() - at_; }
  bool U32(uint32_t* v) {
    if (Left() < 4) return false;
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
      r |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    *v = r;
    return true;
  }
  bool U8(uint8_t* v) {
    if (Left() < 1) return false;
    *v = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool F32(float* f) {
    uint32_t v = 0;
    if (!U32(&v)) return false;
    std::memcpy(f, &v, 4);
    return true;
  }
  // A length and that many bytes, read in pieces of 4096 of which each ends
  // at its first zero byte. False when the length or the bytes are not all
  // there.
  bool Text(std::string* utf8) {
    uint32_t n = 0;
    if (!U32(&n) || n > Left()) return false;
    constexpr size_t kPiece = 4096;
    std::string text;
    for (size_t done = 0; done < n; done += kPiece) {
      const std::string_view piece = bytes_.substr(at_ + done, std::min<size_t>(kPiece, n - done));
      text.append(piece.substr(0, piece.find('\0')));
    }
    at_ += n;
    *utf8 = std::move(text);
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

std::string SafeFolderName(const std::string& name) {
  if (name == "." || name == "..") return {};
  std::string safe = name;
  for (char& c : safe)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return safe;
}

std::wstring GetGamePath() {
  if (!gGamePath.empty() || gGamePathMissing) return gGamePath;
  StartupLog("Start GetGamePath Func");
  const plat::OsVersion os = plat::GetOsVersion();
  if (os.name.empty()) return {};
  StartupLog("GetUserName(buffer,&size);: " + plat::UserName());
  StartupLog("GetSystemDirectory(buffer2, size2);: /usr/lib");
  StartupLog("osvi.dwMinorVersion: " + std::to_string(os.minor));
  StartupLog("osvi.dwMajorVersion: " + std::to_string(os.major));

  const std::string data = plat::UserDataFolder();
  if (data.empty()) {
    Log("The per-user folder is unknown: neither XDG_DATA_HOME nor HOME is set; nothing is saved");
    gGamePathMissing = true;
    return {};
  }
  const TGameParams& params = GetGameParams();
  fs::path path = data;
  bool any = false;
  for (const std::string* part : {&params.publisher, &params.company, &params.game_tech_name}) {
    const std::string safe = SafeFolderName(*part);
    if (safe.empty()) continue;
    path /= safe;
    any = true;
  }
  if (!any) {
    const std::string safe = SafeFolderName(params.game_name);
    path /= safe.empty() ? std::string("HiddenObjectGame") : safe;
  }
  std::error_code ec;
  fs::create_directories(path, ec);
  if (!fs::is_directory(path, ec)) {
    Log("The per-user folder " + path.string() + " can't be made; nothing is saved");
    gGamePathMissing = true;
    return {};
  }
  StartupLog("Path Profile: " + path.string());
  StartupLog("Profile Name: " + (params.game_tech_name.empty() ? params.game_name : params.game_tech_name));
  StartupLog("End GetGamePath Func");
  gGamePath = plat::Utf8ToWideString(path.string());
  return gGamePath;
}

std::wstring GetProfileRoot() {
  const std::wstring game = GetGamePath();
  return game.empty() ? std::wstring() : game + L"/Profiles";
}

std::string ProfileFolderPath(const std::wstring& name) {
  const std::wstring root = GetProfileRoot();
  if (root.empty() || !IsUsableProfileName(name, nullptr)) return {};
  return plat::WideToUtf8String(root + L"/" + name);
}

bool IsDeletableGameFolder(const std::string& path) {
  if (path.empty()) return false;
  const std::string gameFolder = plat::WideToUtf8String(GetGamePath());
  const std::string dataFolder = plat::UserDataFolder();
  if (gameFolder.empty() || dataFolder.empty() || !IsInside(gameFolder, dataFolder) ||
      SameFolder(gameFolder, dataFolder) || !IsInside(path, gameFolder)) {
    Log("The folder " + path + " lies outside the game's per-user folder: it is not deleted");
    return false;
  }
  if (PassesThroughLink(path, gameFolder)) {
    Log("The folder " + path + " is reached through a link: it is not deleted");
    return false;
  }
  return true;
}

bool DeleteFolderTree(const std::string& path) {
  if (!IsDeletableGameFolder(path)) return false;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::is_directory(status)) return false;  // missing or a file
  return DeleteTree(path);
}

std::string EncodeOptionsFile(const std::wstring& name) {
  std::string out;
  PutText(out, plat::WideToUtf8String(name));
  return out;
}

bool DecodeOptionsFile(std::string_view bytes, std::wstring* name) {
  Reader in(bytes);
  std::string utf8;
  if (!in.Text(&utf8)) return false;
  *name = plat::Utf8ToWideString(utf8);
  return true;
}

// Layout: the name and the rank title (each a uint32 length and UTF-8
// bytes), then 54 bytes of options. The order is the file's, not the
// record's: the picture set comes before the four switches the record holds
// first, and the play mode is one byte. Then, only once the player has
// played a mini-games room, the rooms' records: a uint32 count and per room
// its name, its points (uint32) and its done flag (one byte); a file
// without them (an older one, or a player who never played one) has none.
std::string EncodeProfileFile(const CProfile& profile) {
  const TProfileOptions& o = profile.options;
  std::string out;
  PutText(out, plat::WideToUtf8String(profile.name));
  PutText(out, profile.rankTitle);
  for (uint32_t v : {o.musicVolume, o.soundVolume, o.effectsVolume, o.environmentVolume, o.voiceVolume,
                     o.classicPuzzleImageSet})
    PutU32(out, v);
  for (uint8_t v : {o.fullScreen, o.customCursor, o.relaxMode, o.playBack, o.classicPuzzleShowImage,
                    o.classicPuzzleShowPicture, o.classicPuzzleShowCells, o.classicPuzzleFlag4,
                    static_cast<uint8_t>(o.playMode & 0xFF), o.firstInventoryKillDone, o.wideScreen})
    PutU8(out, v);
  PutU32(out, o.difficulty);
  for (uint8_t v :
       {o.sparklesOnActiveAreas, o.sparklesOnHiddenObjects, o.specialEffects, o.skipPuzzleEnabled})
    PutU8(out, v);
  PutF32(out, o.skipRechargeSeconds);
  PutU8(out, o.hintEnabled);
  PutF32(out, o.hintRechargeSeconds);
  PutU8(out, o.tutorialEnabled);
  PutU8(out, o.activeTaskIndication);
  if (!profile.miniGamesRooms.empty()) {
    PutU32(out, static_cast<uint32_t>(profile.miniGamesRooms.size()));
    for (const auto& [room, record] : profile.miniGamesRooms) {
      PutText(out, room);
      PutU32(out, static_cast<uint32_t>(record.points));
      PutU8(out, record.done);
    }
  }
  return out;
}

// The name and its length must be there. From the rank title on, a file
// that ends after a whole field loads (an older, shorter file): the fields
// it does not hold keep the profile's values. A file ending inside a field,
// or a length claiming more than the file holds, is damaged.
bool DecodeProfileFile(std::string_view bytes, CProfile* profile, std::string* why) {
  auto fail = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  Reader in(bytes);
  CProfile read = *profile;
  std::string name;
  if (!in.Text(&name)) return fail("the name is cut short");
  read.name = plat::Utf8ToWideString(name);
  read.rankTitle.clear();
  TProfileOptions& o = read.options;
  // Each step reads one field; the walk stops at the end of the file.
  const std::vector<std::function<bool()>> fields = {
      [&] { return in.Text(&read.rankTitle); },
      [&] { return in.U32(&o.musicVolume); },
      [&] { return in.U32(&o.soundVolume); },
      [&] { return in.U32(&o.effectsVolume); },
      [&] { return in.U32(&o.environmentVolume); },
      [&] { return in.U32(&o.voiceVolume); },
      [&] { return in.U32(&o.classicPuzzleImageSet); },
      [&] { return in.U8(&o.fullScreen); },
      [&] { return in.U8(&o.customCursor); },
      [&] { return in.U8(&o.relaxMode); },
      [&] { return in.U8(&o.playBack); },
      [&] { return in.U8(&o.classicPuzzleShowImage); },
      [&] { return in.U8(&o.classicPuzzleShowPicture); },
      [&] { return in.U8(&o.classicPuzzleShowCells); },
      [&] { return in.U8(&o.classicPuzzleFlag4); },
      [&] {
        uint8_t low = 0;
        if (!in.U8(&low)) return false;
        o.playMode = (o.playMode & ~0xFFu) | low;
        return true;
      },
      [&] { return in.U8(&o.firstInventoryKillDone); },
      [&] { return in.U8(&o.wideScreen); },
      [&] { return in.U32(&o.difficulty); },
      [&] { return in.U8(&o.sparklesOnActiveAreas); },
      [&] { return in.U8(&o.sparklesOnHiddenObjects); },
      [&] { return in.U8(&o.specialEffects); },
      [&] { return in.U8(&o.skipPuzzleEnabled); },
      [&] { return in.F32(&o.skipRechargeSeconds); },
      [&] { return in.U8(&o.hintEnabled); },
      [&] { return in.F32(&o.hintRechargeSeconds); },
      [&] { return in.U8(&o.tutorialEnabled); },
      [&] { return in.U8(&o.activeTaskIndication); },
      [&] {
        uint32_t count = 0;
        // A room takes nine bytes at least: a count past what the file holds
        // is damage, not a loop over nothing.
        if (!in.U32(&count) || count > in.Left() / 9) return false;
        read.miniGamesRooms.clear();
        for (uint32_t i = 0; i < count; ++i) {
          std::string room;
          uint32_t points = 0;
          uint8_t done = 0;
          if (!in.Text(&room) || !in.U32(&points) || !in.U8(&done)) return false;
          read.miniGamesRooms[room] =
              TMiniGamesRoomRecord{static_cast<int32_t>(points), done ? uint8_t{1} : uint8_t{0}};
        }
        return true;
      },
  };
  for (const auto& field : fields) {
    if (in.AtEnd()) break;
    if (!field()) return fail("the file ends inside a field");
  }
  *profile = std::move(read);
  return true;
}

void WalkProfileFolder(const std::string& folder, const std::wstring& subFolder, int mode,
                       std::map<std::wstring, std::string>* found) {
  if (folder.empty()) return;
  const bool collect = (mode & kWalkCollect) != 0;
  const bool remove = (mode & kWalkDelete) != 0;
  if (remove && !IsDeletableGameFolder(folder)) return;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    entries.push_back(*it);
  // Name order, so that which file wins does not depend on the file system.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  std::string exactName;  // "<folder>.prf" of a collected folder
  if (collect && !subFolder.empty()) exactName = plat::WideToUtf8String(subFolder) + ".prf";
  bool exactFound = false;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name == "." || name == ".." || name == ".svn") continue;
    const fs::file_status status = entry.symlink_status(ec);
    if (ec || fs::is_symlink(status)) continue;  // links are neither followed nor deleted
    const std::string path = folder + "/" + name;
    if (fs::is_directory(status)) {
      if ((subFolder.empty() && collect) || remove) {
        WalkProfileFolder(path, plat::Utf8ToWideString(name), mode, found);
      }
      continue;
    }
    if (name == "Thumbs.db" || name == "options.cfg") continue;
    if (collect && !subFolder.empty() && found && name.find(".prf") != std::string::npos && !exactFound) {
      (*found)[subFolder] = path;
      exactFound = name == exactName;
    }
    if (remove) fs::remove(path, ec);
  }
  if (remove) fs::remove(folder, ec);  // fails, as it should, while anything stays in it
}

void DeleteProfileFiles(const CProfile& profile) {
  const std::string folder = ProfileFolderPath(profile.name);
  if (folder.empty()) return;
  WalkProfileFolder(folder, {}, kWalkDelete, nullptr);
}

void MoveToDamaged(const std::string& path) {
  const fs::path file(path);
  const fs::path damaged = file.parent_path() / "damaged";
  std::error_code ec;
  fs::create_directories(damaged, ec);
  // An earlier damaged copy of the same name is kept: this one takes the
  // first free numbered name ("Anna.2.save", "Anna.3.save", ...).
  fs::path target = damaged / file.filename();
  for (int n = 2; n <= kMaxDamagedCopies + 1; ++n) {
    std::error_code probe;
    if (!fs::exists(fs::symlink_status(target, probe))) break;
    target = n <= kMaxDamagedCopies
                 ? damaged / (file.stem().string() + "." + std::to_string(n) + file.extension().string())
                 : fs::path();
  }
  if (target.empty()) {
    Log("The profile file " + path + " is damaged and stays where it is: " + damaged.string() + " holds " +
        std::to_string(kMaxDamagedCopies) + " damaged copies of it already");
    return;
  }
  ec.clear();
  fs::rename(file, target, ec);
  Log("The profile file " + path +
      (ec ? " is damaged and could not be moved: " + ec.message() : " is damaged: moved to " + target.string()));
}

void RemoveWriteLeftovers(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code entryError;
    if (plat::IsWriteTemporaryName(name) && fs::is_regular_file(it->symlink_status(entryError)))
      fs::remove(it->path(), entryError);
  }
}
