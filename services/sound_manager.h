// The one place through which the game plays sounds and music by logical
// name. Names are declared in "Data/Scripts/Sounds/SettingsSounds.xml" with
// their file and volume group; the volume comes from the group's setting of
// the current profile (or the default settings without one). The manager
// remembers which channels belong to which name, fades channels out,
// cross-fades the menu music against the location music, and starts each
// next location track on a short-lived worker thread that decodes the file
// outside the lock the main thread's calls take.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/eng_types.h"
#include "engine/core/thread.h"
#include "schema/sound_desc.h"

// The volume group of a logical name.
enum SoundGroup : int {
  SOUND_GROUP_SOUND = 0,
  SOUND_GROUP_EFFECTS = 1,
  SOUND_GROUP_ENVIRONMENT = 2,
  SOUND_GROUP_VOICE = 3,
  SOUND_GROUP_MUSIC = 4,
};

class CSoundManager final : public ISceneSoundPlayer {
 public:
  static constexpr const char* kSettingsFile = "Data/Scripts/Sounds/SettingsSounds.xml";
  static constexpr const char* kMenuMusicName = "DefaultBackMusic";

  CSoundManager() = default;
  ~CSoundManager() override;
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // Creates the sound mutex, reads the settings file and installs the
  // manager as the scene sounds' player. False when the file was not read.
  bool Init();
  // Declares the names of a settings file (the menu music is loaded at once);
  // false for no path, an unreadable file or no "Settings" root.
  bool LoadSettings(const char* path);
  bool IsLoaded() const { return loaded_; }
  // The loaded sample of a declared name; 0 before its first play.
  EffectHandle GetSampleHandle(const std::string& name);

  // Plays the name at its group's volume, taking a new playback when one is
  // free. The channel; 0 when nothing played; -1 for an undeclared name.
  int PlaySound(const char* name, bool loop);
  int PlaySoundEx(const char* name, bool loop, int volume, bool onlyNew);
  // The name whose channels hold the channel, or empty.
  std::string FindNameOfChannel(int channel);
  bool IsSoundPlaying(const char* name);
  // Forgets the channel for every name and stops it.
  void StopChannel(int channel) override;
  // Fades the channel out from its group's volume at 50 a second, then stops it.
  void RegisterChannelVolume(int channel);
  // Sets every recorded channel but the two music channels to its group's volume.
  void SetGroupVolumes(int sound, int effects, int environment, int voice);

  // Frees the current music's sample (silencing it) and forgets the music.
  void StopCurrentMusic();
  // Pauses the channel last switched to; unless -1, resumes the new one.
  void SwitchMusic(int channel);
  int GetMenuMusicChannel() const { return menuMusicChannel_; }
  int GetMusicChannel();
  void PauseMusic();

  void PauseChannel(int channel);
  void ResumeChannel(int channel);
  bool IsChannelPlaying(int channel) override;
  bool IsChannelPaused(int channel);
  void SetChannelVolume(int channel, int volume);
  // The share of the channel played, in percent; -1 for channel -1.
  float GetChannelProgress(int channel);

  // The declared file of the name, or null.
  const char* FindSoundFile(const char* name) const;
  int GetSoundGroup(const char* name) const;

  // The per-frame update: the next location track, the one-shot sweep, the
  // cross-fade and the fade-outs.
  void UpdateMusic(float dt);
  // Moves the cross-fade towards the music volume (menu music) or 0 (location
  // music) and gives both music channels their share.
  void UpdateMusicFade(float dt);
  // Frees every sample, waits for the music thread and deletes the mutex.
  void Shutdown();

  // The scene sounds' player: the logical name, faded channels.
  int PlaySound(const std::string& name, bool loop) override { return PlaySound(name.c_str(), loop); }
  void FadeOutChannel(int channel) override { RegisterChannelVolume(channel); }

  // What the main menu and the profile set and read.
  void SetMenuMusicChannel(int channel) { menuMusicChannel_ = channel; }
  void SetMusicChannel(int channel);
  std::string GetCurrentMusicName();
  void SetCurrentMusicName(const std::string& name);
  bool GetMenuMusicFlag() const { return menuMusicFlag_; }
  void SetMenuMusicFlag(bool menu) { menuMusicFlag_ = menu; }
  float GetCrossFade() const { return crossFade_; }
  int GetSwitchedMusicChannel() const { return switchedMusicChannel_; }
  // Whether a music thread exists (it is forgotten on the frame after it ends).
  bool HasMusicThread() const { return musicThread_ != nullptr; }
  // Whether the music thread has set its done flag (true when none runs).
  bool IsMusicThreadDone();

 private:
  class Lock;
  static uint32 MusicThreadProc(void* param);
  void RunMusicThread();
  void SweepOneShots();
  // Whether any of the channels plays or is paused.
  bool AnyChannelLive(const std::set<int>& channels);
  // Frees the samples kept from earlier settings whose channels have ended,
  // those of the name (empty: none) whatever their channels, or all.
  void FreeRetiredSamples(bool all, const std::string& name);
  void UpdateFadeOuts();
  int GroupVolume(int group) const;
  std::string FileOf(const std::string& name) const;
  // Remembers that the name's file did not load (the mutex is held).
  void NoteLoadFailure(const std::string& name);

  std::map<int, float> fadeOuts_;                // channel -> current volume
  std::map<std::string, EffectHandle> samples_;  // every declared name; 0 until loaded
  std::map<std::string, std::string> files_;     // name -> declared file
  std::map<std::string, std::set<int>> channelsByName_;
  // Samples of earlier settings that were still heard when new ones were read.
  struct RetiredSample {
    std::string name;
    EffectHandle handle = 0;
    std::set<int> channels;
  };
  std::vector<RetiredSample> retired_;
  bool loaded_ = false;
  float crossFade_ = 0.0f;  // the menu music's part of the music volume
  int menuMusicChannel_ = 0;
  int musicChannel_ = 0;  // written by the music thread
  std::map<std::string, std::vector<int>> oneShots_;
  bool menuMusicFlag_ = true;
  int switchedMusicChannel_ = -1;
  float musicPause_ = 0.0f;  // seconds before the next location track
  std::map<std::string, int> groups_;
  std::set<std::string> failedNames_;  // names whose file did not load: not retried

  std::unique_ptr<CMutex> mutex_;  // re-entrant; none before Init and after Shutdown
  std::string currentMusicName_;
  std::unique_ptr<Thread> musicThread_;
  bool musicDone_ = false;
};

// The global instance.
CSoundManager& GetSoundManager();
