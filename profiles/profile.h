// A player profile: the name, the rank title, the settings, the game
// progress and the total score, with the operations that apply the settings
// to sound and cursor and that the game modes use on the current player's
// progress. The profile manager hands out the current profile. Main thread
// only.
#pragma once

#include <string>

#include "profiles/game_progress.h"
#include "schema/progress_records.h"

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

  std::wstring name;
  std::string rankTitle;
  TProfileOptions options;
  CGameProgress progress;
  int totalScore = 0;

  bool operator==(const CProfile&) const = default;

 private:
  void ApplyMusicVolume(uint32_t volume);
};

class CProfileManager {
 public:
  // The current profile, or null. Nothing sets it in the game yet; tests
  // install one.
  static CProfile* GetCurrentProfile();
  static void SetCurrentProfile(CProfile* profile);
};
