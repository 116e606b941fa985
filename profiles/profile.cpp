// The profile's operations and the current profile.
#include "profiles/profile.h"

#include <algorithm>
#include <climits>

#include "engine/helpers/cursor_set.h"
#include "schema/game_params.h"
#include "services/game_context.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"

namespace {

// The sound manager takes volumes as int; a stored value beyond that is
// loud, not negative.
int Volume(uint32_t volume) { return static_cast<int>(std::min<uint32_t>(volume, INT_MAX)); }

// A negative setting becomes silence. A plain cast would turn -1 into 4294967295, which Volume
// would then cap at the loudest value.
uint32_t StoredVolume(int volume) { return static_cast<uint32_t>(std::max(volume, 0)); }

}  // namespace

void CProfile::SetOptions(const TProfileOptions& block) {
  // Stored first, because ApplySoundOptions reads the volumes from the field.
  options = block;
  ApplySoundOptions();
}

// Leaves options alone: SetMusicVolume stores the new value itself, and ApplySoundOptions passes
// the one already stored. A channel number of 0 counts as no channel.
void CProfile::ApplyMusicVolume(uint32_t volume) {
  CSoundManager& sounds = GetSoundManager();
  const bool menuMusic = sounds.GetMenuMusicFlag();
  if (const int menu = sounds.GetMenuMusicChannel()) {
    sounds.SetChannelVolume(menu, menuMusic ? Volume(volume) : 0);
    if (MusicResumeRequest) sounds.ResumeChannel(menu);
  }
  if (const int music = sounds.GetMusicChannel()) {
    sounds.SetChannelVolume(music, menuMusic ? 0 : Volume(volume));
    if (MusicResumeRequest) sounds.ResumeChannel(music);
  }
  // Cleared after both channels have seen it, and only once some music has a name. A request made
  // before that stays pending for a later call.
  if (!sounds.GetCurrentMusicName().empty()) MusicResumeRequest = false;
}

void CProfile::ApplySoundOptions() {
  ApplyMusicVolume(options.musicVolume);
  SetGroupVolumes(options.soundVolume, options.effectsVolume, options.environmentVolume, options.voiceVolume);
  gCursorSet.Select(options.customCursor == 0 ? CCursorSet::kCustomCursor : CCursorSet::kDefaultCursor);
}

void CProfile::SetMusicVolume(uint32_t volume) {
  ApplyMusicVolume(volume);
  options.musicVolume = volume;
}

// Changes what is heard but not the stored options, so the next ApplySoundOptions brings the
// stored volumes back.
void CProfile::SetGroupVolumes(uint32_t sound, uint32_t effects, uint32_t environment, uint32_t voice) {
  GetSoundManager().SetGroupVolumes(Volume(sound), Volume(effects), Volume(environment), Volume(voice));
}

// Only fills options; nothing is heard or shown until ApplySoundOptions runs.
void CProfile::InheritSoundOptions() {
  if (const CProfile* current = GetProfileManager().GetCurrentProfile()) {
    const TProfileOptions& from = current->options;
    options.musicVolume = from.musicVolume;
    options.soundVolume = from.soundVolume;
    options.effectsVolume = from.effectsVolume;
    options.environmentVolume = from.environmentVolume;
    options.voiceVolume = from.voiceVolume;
    options.fullScreen = from.fullScreen;
    options.customCursor = from.customCursor;
    options.wideScreen = from.wideScreen;
    return;
  }
  const TDefSettings& d = GetGameParams().default_settings;
  options.musicVolume = StoredVolume(d.music_volume);
  options.soundVolume = StoredVolume(d.sound_volume);
  options.effectsVolume = StoredVolume(d.sound_effects_volume);
  options.environmentVolume = StoredVolume(d.sound_envirinment_volume);
  options.voiceVolume = StoredVolume(d.sound_voice_volume);
  options.fullScreen = d.full_screen ? 1 : 0;
  options.customCursor = d.custom_cursor ? 1 : 0;
  options.wideScreen = d.wide_screen ? 1 : 0;
}

// False does not mean that nothing was taken: with two units the first call removes one and
// returns false, the second returns true.
bool CProfile::TakeCurrentGameItem(const std::string& name) {
  TInventoryList& items = progress.GetGameProgress(CurrentPlayer).items;
  if (!FindInventoryItem(items, name)) return false;
  RemoveInventoryItem(items, name, false);
  // Searched afresh, since the removal may have dropped the entry found above.
  return FindInventoryItem(items, name) == nullptr;
}

// Replaces an earlier value even when the new one is lower, and writes no file.
void CProfile::RecordAchievement(const std::string& name, int value) { progress.achievements[name] = value; }
