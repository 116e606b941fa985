// A player profile: the name, the rank title, the settings, the game
// progress and the total score, with the operations that apply the settings
// to sound and cursor and that the game modes use on the current player's
// progress. The profile manager hands out the current profile. Main thread
// only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "profiles/game_progress.h"
#include "schema/progress_records.h"

struct TGame;
struct TLocation;
struct TSubLocation;
// What the mini-games mode could keep between runs; nothing is kept.
struct TLevelSave;
struct TMiniGamesProgress;

// What the mini-games mode keeps of one room the player has played: the
// points its cards gave, every time, and whether its list was once found to
// its end.
struct TMiniGamesRoomRecord {
  int32_t points = 0;
  uint8_t done = 0;
  bool operator==(const TMiniGamesRoomRecord&) const = default;
};

class CProfile {
 public:
  // Copies the whole block into `options`, then applies its sounds.
  void SetOptions(const TProfileOptions& block);
  // The music channels get the music volume (the menu channel while the menu
  // music is on, the streamed one otherwise, the other 0) and are resumed
  // while the main menu asks for it; then the group volumes; then the
  // cursor.
  void ApplySoundOptions();
  // The music channels as ApplySoundOptions sets them, with a new volume that
  // is then kept.
  void SetMusicVolume(uint32_t volume);
  void SetGroupVolumes(uint32_t sound, uint32_t effects, uint32_t environment, uint32_t voice);
  // The five volumes and the full-screen, cursor and wide-screen switches of
  // the current profile, or of the default settings without one.
  void InheritSoundOptions();
  // Takes one unit of the item from the current player's inventory; true
  // when the item was there and none of it is left.
  bool TakeCurrentGameItem(const std::string& name);
  void RecordAchievement(const std::string& name, int value);

  // The title of the highest rank whose score the total reaches; unchanged
  // when none does.
  void UpdateRankTitle();
  // The same after a read of the saved game, which only ever raises the
  // title: the one the profile's file keeps was earned.
  void RaiseRankTitle();
  // A new profile: the name and title, the rewards reset, the inherited
  // sound options, the file written.
  void InitNewProfile(const std::wstring& newName, const std::string& newRankTitle);
  // Writes "<name>.prf" into the profile's folder (made when missing); false
  // (logged) for a refused name, no per-user folder or a failed write.
  // Nothing (true) while the profile awaits its name.
  bool WriteProfileFile() const;
  // Fills the profile from a ".prf" (inheriting the sound options first),
  // then updates the rank title and writes the file again. False, with the
  // profile unchanged but for the inherited options, when the file is
  // missing, too large or damaged (*why says which).
  bool ReadProfileFile(const std::string& path, std::string* why = nullptr);

  // "<folder>/<name>.save"; empty without a folder.
  std::string SaveFilePath() const;
  // Reads (true) or writes (false) the saved game. A write happens only
  // outside free play with a current location, whole or not at all; then
  // `totalScore` takes the progress score and the rank title and ".prf"
  // follow. A read fills `progress` and `totalScore` only when the whole
  // file reads; a damaged file is logged and moved into "damaged/".
  bool SerializeSave(bool read);
  bool LoadSave();
  bool WriteSave();
  // Turns the running game of the sub-location into its progress entry,
  // carries what the previous entry kept, and writes the saved game. Nothing
  // in free play, without a sub-location or game, or with no mode attached.
  void StoreGameProgress(const TLocation* location, const TSubLocation* subLocation, const TGame* game,
                         bool storeInside);
  // "level_save.dat": the total score, then, with a room's name, the name
  // and the scene document (each byte raised by a constant). Nothing while
  // a mini-games group is chosen.
  bool WriteLevelSave(const std::string* roomName);
  // No stored level and no stored mini-games progress: always null.
  const TLevelSave* ReadLevelSave(bool groupChosen) const;
  const TMiniGamesProgress* GetMiniGamesProgress() const;

  // The mini-games points are kept apart from the story's score (they never
  // raise the rank) and in ".prf", so that they stay whether a story was
  // begun or not. A card's points are added to its room's record, the room
  // counts as done once its list was found to the end, and ".prf" is
  // written; false when it could not be.
  bool KeepMiniGamesPoints(const std::string& room, int points, bool done);
  // Every room's points together.
  int MiniGamesPoints() const;

  std::wstring name;
  std::string rankTitle;
  TProfileOptions options;
  CGameProgress progress;
  int totalScore = 0;
  // The stand-in made under the default name when a start finds no profile:
  // nothing of it is written until the player names it, so a game closed
  // before that asks the name again at its next start.
  bool awaitsName = false;
  // By the room's name in the level list.
  std::map<std::string, TMiniGamesRoomRecord> miniGamesRooms;

  bool operator==(const CProfile&) const = default;

 private:
  void ApplyMusicVolume(uint32_t volume);
};

// One player rank: the title and the lowest total score that earns it.
struct TPlayerRank {
  std::string name;
  int32_t minScores = 0;
};

// How the start went, for the main menu and the new-profile dialog: no
// "options.cfg" and no profile, or "options.cfg" without any profile.
extern bool& FirstStartFlag;
extern bool& LostProfilesFlag;

// The owner of every profile: the ranks, the profiles loaded from the
// per-user folder by name (ordered by the characters' code values) and the
// current player's name.
class CProfileManager {
 public:
  // Creates the folders, removes half-written leftovers, reads the ranks,
  // loads every profile and selects the last player, or makes the first
  // one.
  void Init();
  // Fills the ranks from a rank list (through the virtual file system),
  // sorted by score, equal scores in file order; false and no ranks when it
  // cannot be read.
  bool LoadRanks(const char* path);
  // Loads every collected ".prf"; a file that cannot be read, or that names
  // a profile the name rule refuses, is skipped with a log line and moved
  // into its folder's "damaged" sub-folder. True when a profile is loaded.
  bool LoadAllProfiles();
  // The current profile; makes the first one current when the current name
  // names none. Null without profiles. Valid until that profile is removed
  // or renamed.
  CProfile* GetCurrentProfile();
  // The profile whose name equals ignoring case (of any script), or null.
  CProfile* FindProfile(const std::wstring& name);
  // Makes, writes and stores a new profile (not selected); false, with a
  // log line, for a name the name rule refuses.
  bool CreateProfile(const std::wstring& name, const std::string& rankTitle);
  void SelectProfile(const std::wstring& name);
  // Writes the new ".prf", copies the old ".save" and "screen" as they are,
  // then deletes the old folder; the current player stays current under the
  // new name (written as the last player). False when the new name is taken
  // or refused, the old one is unknown, or a file cannot be written (then
  // nothing has changed).
  bool RenameProfile(const std::wstring& oldName, const std::wstring& newName);
  bool DeleteProfile(const std::wstring& name);
  void ValidateCurrentName();

  bool OptionsFileExists();
  // Nothing (true) while the current profile awaits its name.
  bool WriteOptionsFile();
  // The stand-in that awaited a name is the player's now: written, with
  // the options file, from here on.
  void KeepStandIn(const std::wstring& name);
  std::wstring ReadOptionsFile();
  // "<game path>/Profiles/<current name>/"; empty without a profile.
  std::wstring GetCurrentProfileFolder();

  const std::vector<TPlayerRank>& Ranks() const { return ranks_; }
  const std::map<std::wstring, CProfile>& Profiles() const { return profiles_; }
  const std::wstring& CurrentName() const { return currentName_; }
  // The ".prf" files the collect walk found, by folder name.
  std::map<std::wstring, std::string>& FoundProfileFiles() { return foundProfileFiles_; }

  // Back to the state before Init (no ranks, no profiles).
  void Clear();

 private:
  // CreateProfile, or (awaitsName) the stand-in of a start without profiles.
  bool MakeProfile(const std::wstring& name, const std::string& rankTitle, bool awaitsName);

  std::vector<TPlayerRank> ranks_;
  std::map<std::wstring, std::string> foundProfileFiles_;
  std::map<std::wstring, CProfile> profiles_;
  std::wstring currentName_;
};

CProfileManager& GetProfileManager();
