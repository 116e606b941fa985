// The sound manager: named sounds, channel bookkeeping, fades, and the music
// thread.
#include "services/sound_manager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/core/eng.h"
#include "engine/core/thread.h"
#include "engine/helpers/motion.h"
#include "engine/resources/vfs_files.h"
#include "schema/game_params.h"
#include "schema/xml_loading.h"
#include "services/service_seams.h"
#include "xmlbind/xml_document.h"

namespace {

// Plays sounds by name and runs the background music. LoadSettings fills the tables of files,
// groups and sample handles; PlaySoundEx loads a sample at its first play and records the channel
// it gets under the sound's name. UpdateMusic, called per frame, chooses the next track, starts a
// thread that loads and plays it, then sweeps ended channels and moves the fades on. The thread
// and the main thread share the sample tables, the current music's name and channel and the done
// flag, under one mutex. Init creates that mutex and Shutdown joins the thread before destroying
// it.
constexpr const char* kSwitchedMusicName = "DefaultBackMusic2";
constexpr float kCrossFadeSpeed = 30.0f;           // units a second
constexpr float kSettingsCrossFadeSpeed = 300.0f;  // while the settings dialog is on top
constexpr float kFadeOutSpeed = 50.0f;

int ClampVolume(int volume) { return std::clamp(volume, 0, 100); }

void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// The channel as the engine knows it; 0 (none) for -1 and other negatives.
ChannelHandle Chn(int channel) { return channel > 0 ? static_cast<ChannelHandle>(channel) : 0; }

// The settings file's text: through the file-system module when one is
// installed, else from the disk.
bool ReadSettingsText(const char* path, std::string* text) {
  if (!HasVfsFileOperations()) return ReadDocumentFile(path, text);
  uint32 size = 0;
  void* buffer = VfsReadFile(path, &size);
  if (!buffer) return false;
  // The size is tested before the copy, and the buffer is released before either return, so an
  // oversized file leaks nothing.
  const bool fits = size <= kMaxXmlDocumentBytes;
  if (fits) text->assign(static_cast<const char*>(buffer), size);
  VfsFreeBuffer(buffer);
  if (!fits) return false;
  // Text from the file-system module ends at its first NUL, so padding after the document does not
  // reach the XML parser.
  const size_t end = text->find('\0');
  if (end != std::string::npos) text->resize(end);
  return true;
}

// A missing child and one without text both give an empty string; callers that must tell them
// apart look for the element themselves, as LoadSettings does for "Group".
std::string ChildText(const TiXmlElement* item, const char* name) {
  const TiXmlElement* e = item->FirstChildElement(name);
  const char* text = e ? e->GetText() : nullptr;
  return text ? std::string(text) : std::string();
}

}  // namespace

// The sound mutex for one scope; nothing while there is none (before Init).
class CSoundManager::Lock {
 public:
  // Methods lock while their caller already holds the mutex (StopCurrentMusic calls
  // FreeRetiredSamples, RunMusicThread calls PlaySoundEx), so the mutex must let its owning thread
  // lock it again.
  explicit Lock(CMutex* mutex) : mutex_(mutex) {
    if (mutex_) mutex_->Lock();
  }
  ~Lock() {
    if (mutex_) mutex_->Unlock();
  }
  // A copy would unlock the mutex a second time.
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CMutex* mutex_;
};

CSoundManager& GetSoundManager() {
  static CSoundManager manager;
  return manager;
}

CSoundManager::~CSoundManager() {
  // Shutdown resets both members, so after an explicit Shutdown this does nothing.
  if (mutex_ || musicThread_) Shutdown();
}

// The mutex comes first because LoadSettings locks it; a repeated Init keeps the existing one and
// reads the settings again. The manager is registered as the scene's sound player even when the
// settings fail to load.
bool CSoundManager::Init() {
  if (!mutex_) {
    mutex_.reset(CreateMutexObject());
    if (mutex_) mutex_->Init();
  }
  loaded_ = LoadSettings(kSettingsFile);
  SetSceneSoundPlayer(this);
  return loaded_;
}

// Replaces the sample table but merges into files_ and groups_: a name absent from the new file
// keeps its old entries there, yet cannot be played, since PlaySoundEx looks it up in samples_.
// The old samples are dropped before the file is read, so a failed read leaves no playable name.
bool CSoundManager::LoadSettings(const char* path) {
  if (!path) return false;
  Lock lock(mutex_.get());
  ENG* eng = GetEngine();
  // Samples of the old settings are freed, not just forgotten. One that is
  // still heard (the music that "DefaultBackMusic2" switches from) is kept
  // until its channels have ended.
  for (auto& [name, handle] : samples_) {
    if (!handle || !eng) continue;
    auto channels = channelsByName_.find(name);
    // The channel set is copied along with the handle, so FreeRetiredSamples can tell when this
    // sample is no longer heard.
    if (channels != channelsByName_.end() && AnyChannelLive(channels->second))
      retired_.push_back({name, handle, channels->second});
    else
      eng->Sample_Free(handle);
  }
  samples_.clear();
  // Files that failed before get a new try under the new settings.
  failedNames_.clear();

  std::string text;
  if (!ReadSettingsText(path, &text)) {
    Log(std::string("Sounds: can't read ") + path);
    return false;
  }
  TiXmlDocument doc;
  std::string error;
  if (!ParseXmlText(&doc, text, &error)) {
    Log(std::string("Sounds: ") + path + ": " + error);
    return false;
  }
  const TiXmlElement* root = XmlDocumentRoot(doc, "Settings");
  if (!root) {
    Log(std::string("Sounds: ") + path + ": no root element \"Settings\"");
    return false;
  }
  for (const TiXmlElement* item = root->FirstChildElement("Item"); item;
       item = item->NextSiblingElement("Item")) {
    const std::string name = ChildText(item, "Name");
    const std::string file = ChildText(item, "Value");
    if (name.empty() || file.empty()) continue;
    files_[name] = file;
    // This creates the entry with handle 0, which marks the name as known but not loaded. When a
    // name appears twice, the later file path wins.
    EffectHandle& handle = samples_[name];
    if (item->FirstChildElement("Group")) {
      const std::string value = ChildText(item, "Group");
      char* end = nullptr;
      errno = 0;
      const long group = std::strtol(value.c_str(), &end, 10);
      // The whole text must be a number in range: "3" passes, while "3x", "5" and an empty element
      // fall back to group 0. errno catches values too large for a long.
      const bool valid = !value.empty() && *end == '\0' && errno == 0 && group >= SOUND_GROUP_SOUND &&
                         group <= SOUND_GROUP_MUSIC;
      if (!valid) Log("Sounds: " + name + ": group \"" + value + "\" is not 0 to 4, 0 is used");
      groups_[name] = valid ? static_cast<int>(group) : SOUND_GROUP_SOUND;
    }
    if (name == kMenuMusicName && !handle && eng) {
      // Decoded at its first play (the menu), not before the first frame.
      handle = eng->Sample_LoadDeferred(file.c_str());
      if (!handle) NoteLoadFailure(name);
    }
    // Listing this name hands the music channel playing now to SwitchMusic, which pauses it at the
    // next switch.
    if (name == kSwitchedMusicName) switchedMusicChannel_ = musicChannel_;
  }
  return true;
}

std::string CSoundManager::FileOf(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? std::string() : it->second;
}

// The name stays in failedNames_ until settings are read again, which keeps PlaySoundEx and the
// music thread from retrying the file at each play.
void CSoundManager::NoteLoadFailure(const std::string& name) {
  failedNames_.insert(name);
  Log("Sounds: " + name + ": can't load " + FileOf(name));
}

int CSoundManager::GroupVolume(int group) const {
  TProfileOptions o;
  // Without a current profile the volumes come from the game's default settings. A group without
  // its own case below gets the sound volume.
  if (!GetProfileService().GetCurrentProfileOptions(&o)) {
    const TDefSettings& d = GetGameParams().default_settings;
    o.musicVolume = d.music_volume;
    o.soundVolume = d.sound_volume;
    o.effectsVolume = d.sound_effects_volume;
    o.environmentVolume = d.sound_envirinment_volume;
    o.voiceVolume = d.sound_voice_volume;
  }
  switch (group) {
    case SOUND_GROUP_EFFECTS:
      return ClampVolume(o.effectsVolume);
    case SOUND_GROUP_ENVIRONMENT:
      return ClampVolume(o.environmentVolume);
    case SOUND_GROUP_VOICE:
      return ClampVolume(o.voiceVolume);
    case SOUND_GROUP_MUSIC:
      return ClampVolume(o.musicVolume);
    default:
      return ClampVolume(o.soundVolume);
  }
}

int CSoundManager::PlaySound(const char* name, bool loop) {
  if (!name) return -1;
  return PlaySoundEx(name, loop, GroupVolume(GetSoundGroup(name)), true);
}

// Returns -1 for a null or unknown name, 0 when the name is known but nothing started, else the
// channel. The first play of a sample reads its file while holding the lock, which is why the
// music thread loads its track beforehand.
int CSoundManager::PlaySoundEx(const char* name, bool loop, int volume, bool onlyNew) {
  if (!name) return -1;
  Lock lock(mutex_.get());
  auto it = samples_.find(name);
  if (it == samples_.end()) return -1;
  ENG* eng = GetEngine();
  if (!it->second && eng && !failedNames_.count(it->first)) {
    // A file that does not load is logged once and not read again.
    it->second = eng->Sample_Load(FileOf(it->first).c_str());
    if (!it->second) NoteLoadFailure(it->first);
  }
  int channel = 0;
  if (it->second && eng) {
    volume = ClampVolume(volume);
    ChannelHandle chn = eng->Sample_Play(it->second, loop, volume, onlyNew);
    // When the onlyNew request yields no channel, a second try without that restriction follows
    // before giving up.
    if (!chn && onlyNew) chn = eng->Sample_Play(it->second, loop, volume, false);
    channel = static_cast<int>(chn);
  }
  // Only one-shots are listed for SweepOneShots; a looping channel stays registered until
  // StopChannel is called for it.
  if (channel && !loop) oneShots_[it->first].push_back(channel);
  // A failed start enters 0 here too; Chn maps it to no channel, so the playing tests and volume
  // changes pass over it.
  channelsByName_[it->first].insert(channel);
  return channel;
}

std::string CSoundManager::FindNameOfChannel(int channel) {
  Lock lock(mutex_.get());
  for (const auto& [name, channels] : channelsByName_)
    if (channels.count(channel)) return name;
  return std::string();
}

// A paused channel does not count as playing here, unlike in AnyChannelLive.
bool CSoundManager::IsSoundPlaying(const char* name) {
  if (!name) return false;
  Lock lock(mutex_.get());
  auto it = channelsByName_.find(name);
  if (it == channelsByName_.end()) return false;
  for (int channel : it->second)
    if (IsChannelPlaying(channel)) return true;
  return false;
}

void CSoundManager::StopChannel(int channel) {
  {
    Lock lock(mutex_.get());
    // The channel is removed from every name that lists it, and a name left without channels goes
    // too, so FindNameOfChannel no longer finds a stopped channel.
    for (auto it = channelsByName_.begin(); it != channelsByName_.end();) {
      it->second.erase(channel);
      it = it->second.empty() ? channelsByName_.erase(it) : std::next(it);
    }
  }
  ENG* eng = GetEngine();
  if (eng && Chn(channel)) eng->Channel_Stop(Chn(channel));
}

// Starts a fade-out that UpdateFadeOuts carries to 0 and ends with StopChannel. It begins at the
// group's volume, not at the channel's present one, and finds the group through the channel's
// name, so the channel must still be registered; otherwise the sound group is used.
void CSoundManager::RegisterChannelVolume(int channel) {
  if (!Chn(channel)) return;
  const int group = GetSoundGroup(FindNameOfChannel(channel).c_str());
  // Music fades from the sound volume, as every group outside the first four.
  const int volume = GroupVolume(group == SOUND_GROUP_MUSIC ? SOUND_GROUP_SOUND : group);
  fadeOuts_[channel] = static_cast<float>(volume);
}

void CSoundManager::SetGroupVolumes(int sound, int effects, int environment, int voice) {
  ENG* eng = GetEngine();
  if (!eng) return;
  Lock lock(mutex_.get());
  for (const auto& [name, channels] : channelsByName_) {
    auto g = groups_.find(name);
    const int group = g == groups_.end() ? SOUND_GROUP_SOUND : g->second;
    const int volume = group == SOUND_GROUP_EFFECTS       ? effects
                       : group == SOUND_GROUP_ENVIRONMENT ? environment
                       : group == SOUND_GROUP_VOICE       ? voice
                                                          : sound;
    for (int channel : channels) {
      // The menu music and the current music are left out because UpdateMusicFade sets their
      // volumes.
      if (!Chn(channel) || channel == menuMusicChannel_ || channel == musicChannel_) continue;
      eng->Channel_SetVolume(Chn(channel), ClampVolume(volume));
    }
  }
}

EffectHandle CSoundManager::GetSampleHandle(const std::string& name) {
  Lock lock(mutex_.get());
  auto it = samples_.find(name);
  return it == samples_.end() ? 0 : it->second;
}

bool CSoundManager::AnyChannelLive(const std::set<int>& channels) {
  for (int channel : channels)
    if (IsChannelPlaying(channel) || IsChannelPaused(channel)) return true;
  return false;
}

// Frees a retired sample if all is set, if its name matches, or if none of its channels is playing
// or paused. Passing false and an empty name therefore frees just the ended ones, as settings
// items without a name are never stored.
void CSoundManager::FreeRetiredSamples(bool all, const std::string& name) {
  Lock lock(mutex_.get());
  ENG* eng = GetEngine();
  for (auto it = retired_.begin(); it != retired_.end();) {
    if (!all && it->name != name && AnyChannelLive(it->channels)) {
      ++it;
      continue;
    }
    if (eng) eng->Sample_Free(it->handle);
    it = retired_.erase(it);
  }
}

void CSoundManager::StopCurrentMusic() {
  Lock lock(mutex_.get());
  auto it = samples_.find(currentMusicName_);
  if (it != samples_.end() && it->second) {
    if (ENG* eng = GetEngine()) eng->Sample_Free(it->second);
    // Handle 0 makes the next play of this name load the file again instead of using the freed
    // sample.
    it->second = 0;
  }
  // The same music kept from settings read before is silenced as well.
  if (!currentMusicName_.empty()) FreeRetiredSamples(false, currentMusicName_);
  currentMusicName_.clear();
  musicChannel_ = 0;
}

// With channel 5 stored, SwitchMusic(7) pauses 5, stores 7 and resumes it. SwitchMusic(-1) pauses
// 5 and keeps it stored.
void CSoundManager::SwitchMusic(int channel) {
  PauseChannel(switchedMusicChannel_);
  if (channel == -1) return;
  switchedMusicChannel_ = channel;
  ResumeChannel(channel);
}

int CSoundManager::GetMusicChannel() {
  Lock lock(mutex_.get());
  return musicChannel_;
}

void CSoundManager::SetMusicChannel(int channel) {
  Lock lock(mutex_.get());
  musicChannel_ = channel;
}

std::string CSoundManager::GetCurrentMusicName() {
  Lock lock(mutex_.get());
  return currentMusicName_;
}

void CSoundManager::SetCurrentMusicName(const std::string& name) {
  Lock lock(mutex_.get());
  currentMusicName_ = name;
}

void CSoundManager::PauseMusic() { PauseChannel(GetMusicChannel()); }

void CSoundManager::PauseChannel(int channel) {
  ENG* eng = GetEngine();
  if (eng && Chn(channel)) eng->Channel_Pause(Chn(channel));
}

void CSoundManager::ResumeChannel(int channel) {
  ENG* eng = GetEngine();
  if (eng && Chn(channel)) eng->Channel_Resume(Chn(channel));
}

bool CSoundManager::IsChannelPlaying(int channel) {
  ENG* eng = GetEngine();
  return eng && Chn(channel) && eng->Channel_IsPlaying(Chn(channel));
}

bool CSoundManager::IsChannelPaused(int channel) {
  ENG* eng = GetEngine();
  return eng && Chn(channel) && eng->Channel_IsPaused(Chn(channel));
}

void CSoundManager::SetChannelVolume(int channel, int volume) {
  ENG* eng = GetEngine();
  if (eng && Chn(channel)) eng->Channel_SetVolume(Chn(channel), ClampVolume(volume));
}

// Gives the played part in percent: position 30 of length 120 is 25. Channel -1 or no engine gives
// -1.
float CSoundManager::GetChannelProgress(int channel) {
  if (channel == -1) return -1.0f;
  ENG* eng = GetEngine();
  if (!eng) return -1.0f;
  const float length = eng->Channel_GetLength(Chn(channel));
  const float position = eng->Channel_GetPos(Chn(channel));
  // A length or position the audio layer cannot give (a channel that did
  // not start, a stream of unknown length) is no progress, not the end.
  if (length < 0.0f || position < 0.0f) return 0.0f;
  // A sound of no length has nothing left to play.
  if (length == 0.0f) return 100.0f;
  return position * 100.0f / length;
}

// The result points into files_, so it must not be kept across LoadSettings, which may assign that
// string anew.
const char* CSoundManager::FindSoundFile(const char* name) const {
  if (!name) return nullptr;
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : it->second.c_str();
}

int CSoundManager::GetSoundGroup(const char* name) const {
  if (!name) return SOUND_GROUP_SOUND;
  auto it = groups_.find(name);
  return it == groups_.end() ? SOUND_GROUP_SOUND : it->second;
}

bool CSoundManager::IsMusicThreadDone() {
  Lock lock(mutex_.get());
  // With no thread at all the answer is also true, which covers a thread that failed to start.
  return musicDone_ || !musicThread_;
}

// ---- Per frame ----

void CSoundManager::UpdateMusic(float dt) {
  IGuiService& gui = GetGuiService();
  bool enabled = false, visible = false;
  // The in-game menu holds every sound's time.
  if (gui.FindControlFlags(IGuiService::kCurrentPage, "menu_dialog", &enabled, &visible) && visible) return;

  bool done = false;
  {
    Lock lock(mutex_.get());
    done = musicDone_;
  }
  if (done && musicThread_) {
    musicThread_->Join();  // it has finished: this returns at once
    musicThread_.reset();
  }

  TProfileOptions options;
  // A track is chosen only when no thread is still at work, so at most one music thread exists at
  // a time.
  if ((done || !musicThread_) && GetProfileService().GetCurrentProfileOptions(&options)) {
    const int channel = GetMusicChannel();
    // A paused track still holds its place; only an ended or missing channel lets the next one
    // come.
    if (channel == 0 || (!IsChannelPlaying(channel) && !IsChannelPaused(channel))) {
      // The pause runs down only after the music has ended, and must go below zero: a pause of 1
      // with frames of 0.25 reaches 0 on the fourth and asks for a track on the fifth. If the
      // selector offers none, the value stays negative and it is asked again next frame.
      musicPause_ -= dt;
      std::string track;
      float pause = 0.0f;
      if (musicPause_ < 0.0f && SelectNextMusicTrack(&track, &pause)) {
        musicPause_ = pause;
        // This must precede the new name below, since it frees the sample that currentMusicName_
        // still refers to.
        StopCurrentMusic();
        {
          Lock lock(mutex_.get());
          // Cleared before the thread starts; done afterwards, it could wipe out the flag of a
          // thread that had already finished.
          musicDone_ = false;
          currentMusicName_ = track;
        }
        musicThread_.reset(CreateThreadObject());
        if (!musicThread_ || !musicThread_->Start(&CSoundManager::MusicThreadProc, this)) {
          Log("Sounds: can't start the music thread for " + track);
          // With the thread gone, the test above lets a later frame try another track although
          // musicDone_ is still false.
          musicThread_.reset();
        }
      }
    }
  }

  SweepOneShots();
  FreeRetiredSamples(false, std::string());
  UpdateMusicFade(dt);
  UpdateFadeOuts();
}

uint32 CSoundManager::MusicThreadProc(void* param) {
  static_cast<CSoundManager*>(param)->RunMusicThread();
  return 1;
}

// Works in three steps: copy the name and path under the lock, load without it, then lock again
// and check that the music is still wanted before storing and playing it.
void CSoundManager::RunMusicThread() {
  ENG* eng = GetEngine();
  std::string name, file;
  bool load = false;
  {
    Lock lock(mutex_.get());
    name = currentMusicName_;
    auto it = samples_.find(name);
    if (it != samples_.end() && !it->second && !failedNames_.count(name)) {
      load = true;
      file = FileOf(name);
    }
  }
  // The slow part, outside the lock: the main thread's sound calls go on.
  const EffectHandle loaded = load && eng ? eng->Sample_Load(file.c_str()) : 0;

  Lock lock(mutex_.get());
  const bool current = !name.empty() && currentMusicName_ == name;
  auto it = samples_.find(name);
  if (loaded) {
    // The handle is tested again because PlaySoundEx may have loaded the same sample meanwhile; in
    // that case this copy is freed below.
    if (current && it != samples_.end() && !it->second) {
      it->second = loaded;
    } else if (eng) {
      eng->Sample_Free(loaded);  // the music changed, or the manager shut down, meanwhile
    }
  } else if (load) {
    // Noted before the play below, so PlaySoundEx does not read the bad file a second time while
    // the lock is held.
    NoteLoadFailure(name);
  }
  if (current) {
    // Silent at first: the cross-fade gives it its volume.
    const int channel = PlaySoundEx(name.c_str(), false, 0, false);
    // Both -1 and 0 become 0, which UpdateMusic takes as no music, so it goes on to the next track
    // once the pause has passed.
    musicChannel_ = channel > 0 ? channel : 0;
  }
  // Set last and under the lock: once UpdateMusic sees it, the thread has nothing left but to
  // release the lock and return, and can be joined.
  musicDone_ = true;
}

void CSoundManager::SweepOneShots() {
  Lock lock(mutex_.get());
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    std::vector<int>& list = it->second;
    for (auto c = list.begin(); c != list.end();) {
      // Paused one-shots are kept so they can be resumed; an ended one goes through StopChannel,
      // which also removes it from the name table.
      if (IsChannelPlaying(*c) || IsChannelPaused(*c)) {
        ++c;
        continue;
      }
      StopChannel(*c);
      c = list.erase(c);
    }
    it = list.empty() ? oneShots_.erase(it) : std::next(it);
  }
}

void CSoundManager::UpdateMusicFade(float) {
  TProfileOptions options;
  // Without a current profile both music volumes stay as they are.
  if (!GetProfileService().GetCurrentProfileOptions(&options)) return;
  const int musicVolume = ClampVolume(options.musicVolume);
  const float speed =
      GetGuiService().GetTopModalDialogName() == "setting_dialog" ? kSettingsCrossFadeSpeed : kCrossFadeSpeed;
  // crossFade_ is the menu music's volume; it moves towards the music volume while menuMusicFlag_
  // is set and towards 0 otherwise.
  ApproachScalar(&crossFade_, menuMusicFlag_ ? static_cast<float>(musicVolume) : 0.0f, speed);
  crossFade_ = std::clamp(crossFade_, 0.0f, 100.0f);
  const int menuShare = static_cast<int>(crossFade_);
  SetChannelVolume(menuMusicChannel_, menuShare);
  // The two shares add up to the music volume: with 80 and a fade of 30.6, the menu gets 30 and
  // the track 50. If the option drops to 20 while the fade is at 50, the difference of -30 is
  // clamped to 0.
  SetChannelVolume(GetMusicChannel(), musicVolume - menuShare);
}

void CSoundManager::UpdateFadeOuts() {
  // Finished channels are collected first, because erasing from fadeOuts_ inside the loop would
  // invalidate its iterator.
  std::vector<int> finished;
  for (auto& [channel, volume] : fadeOuts_) {
    ApproachScalar(&volume, 0.0f, kFadeOutSpeed);
    SetChannelVolume(channel, static_cast<int>(volume));
    if (volume <= 0.0f) finished.push_back(channel);
  }
  for (int channel : finished) {
    StopChannel(channel);
    fadeOuts_.erase(channel);
  }
}

void CSoundManager::Shutdown() {
  {
    Lock lock(mutex_.get());
    ENG* eng = GetEngine();
    for (auto& [name, handle] : samples_)
      if (handle && eng) eng->Sample_Free(handle);
    // With the table empty, a thread still loading finds no entry for its track: it frees its own
    // handle, and its PlaySoundEx call returns -1.
    samples_.clear();
    FreeRetiredSamples(true, std::string());
  }
  // Outside the lock: the thread takes it once more before it ends.
  if (musicThread_) {
    musicThread_->Join();
    musicThread_.reset();
  }
  // The mutex may go only after the join, since the thread still uses it; from here on Lock does
  // nothing.
  if (mutex_) mutex_->Destroy();
  mutex_.reset();
  musicDone_ = true;
  // Another player registered in the meantime is left in place.
  if (GetSceneSoundPlayer() == this) SetSceneSoundPlayer(nullptr);
}
