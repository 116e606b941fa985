// The mini-games mode's level save (written, never read back) and the
// mini-games points the profile keeps.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/core/safe_file.h"
#include "profiles/profile.h"
#include "profiles/profile_files.h"
#include "schema/scene_document.h"
#include "services/play_hooks.h"

namespace {

// Its own file, so that it never takes the saved game's place.
constexpr const char* kLevelSaveFile = "level_save.dat";
// Added to every byte of the scene text, modulo 256.
constexpr unsigned char kSceneTextShift = 0x5A;

// Low byte first, whatever the machine's own order: 258 is appended as 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool CProfile::WriteLevelSave(const std::string* roomName) {
  if (MiniGamesGroupIndex != -1) return false;
  std::string scene;
  // The scene is made before the disk is touched, so a failed or empty one leaves the earlier file
  // as it was. With a null roomName the block is only the four score bytes.
  if (roomName && (!WriteSceneSaveDocument(&scene) || scene.empty())) return false;
  const std::string folder = ProfileFolderPath(name);
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string block;
  PutU32(block, static_cast<uint32_t>(totalScore));
  if (roomName) {
    PutU32(block, static_cast<uint32_t>(roomName->size()));
    block += *roomName;
    // The sum wraps within the byte, 0xF0 becoming 0x4A, so the text keeps its length.
    for (char& c : scene) c = static_cast<char>(static_cast<unsigned char>(c) + kSceneTextShift);
    PutU32(block, static_cast<uint32_t>(scene.size()));
    block += scene;
  }
  if (!WriteFileWhole(folder + "/" + kLevelSaveFile, block)) return false;
  // The title is updated before the write so that the profile file carries it. A failure of that
  // write does not change the result.
  UpdateRankTitle();
  WriteProfileFile();
  return true;
}

const TLevelSave* CProfile::ReadLevelSave(bool /*groupChosen*/) const { return nullptr; }

const TMiniGamesProgress* CProfile::GetMiniGamesProgress() const { return nullptr; }

bool CProfile::KeepMiniGamesPoints(const std::string& room, int points, bool done) {
  TMiniGamesRoomRecord& record = miniGamesRooms[room];
  // Added in 64 bits and clamped before narrowing: 2147483640 plus 100 stays at 2147483647.
  record.points = static_cast<int32_t>(
      std::clamp<long long>(static_cast<long long>(record.points) + points, INT32_MIN, INT32_MAX));
  if (done) record.done = 1;
  return WriteProfileFile();
}

int CProfile::MiniGamesPoints() const {
  long long sum = 0;
  // The clamp waits until after the loop, so a room with negative points still offsets a large
  // one.
  for (const auto& [room, record] : miniGamesRooms) sum += record.points;
  return static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}
