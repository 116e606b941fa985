// Sound: samples, tracker music and streams on channels of the audio layer.
// The layer is linked in; starting sound opens its output device, and with no
// device the engine runs silent.
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/eng_impl.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/output.h"

namespace {

constexpr uint32 kFlagLoop = audio::kFlagLoop;
constexpr uint32 kFlagTakeOverQuietest = audio::kFlagOverrideQuietest;
// A flag the game passes with the loop flag when it plays a sample; the audio
// layer gives it no meaning.
constexpr uint32 kFlagSampleSoftware = 8;
constexpr uint32 kSamplePlayLoopFlags = kFlagLoop | kFlagSampleSoftware;
// The flags of every music load: ramping, resetting on position jumps and
// pre-scanning.
constexpr uint32 kMusicRamping = 0x200;
constexpr uint32 kMusicPrescan = 0x20000;
constexpr uint32 kMusicResetOnJumps = 0x400000;
constexpr uint32 kMusicLoadFlags = kMusicRamping | kMusicPrescan | kMusicResetOnJumps;
constexpr int kEffectPlaybacks = 4;
constexpr int kSamplePlaybacks = 10;
constexpr uint32 kDummyHandle = 1;
// Music attributes are a base plus an index; indexes stay inside their range.
constexpr int kMaxMusicChannels = 0x100;
constexpr int kMaxInstruments = 0x10000;

// The data of a load: the caller's block when size is given (it stays the
// caller's), otherwise the named resource.
struct SoundData {
  const void* data = nullptr;
  uint32 size = 0;
  void* resource = nullptr;  // to give back with Resource_Free
};

bool GetSoundData(ENG_Impl& eng, const char* nameOrData, uint32 size, SoundData* out) {
  if (size) {
    out->data = nameOrData;
    out->size = size;
    return true;
  }
  if (!nameOrData) return false;
  uint32 n = 0;
  void* data = eng.Resource_Load(nameOrData, &n);
  if (!data) return false;
  out->data = data;
  out->size = n;
  out->resource = data;
  return true;
}

// A line saying which sound failed and why (never the data as a format).
void LogSoundFailure(ENG_Impl& eng, const char* nameOrData, uint32 size) {
  eng.System_Log("Sound: %s: %s", size || !nameOrData ? "(data in memory)" : nameOrData,
                 audio::ErrorText(audio::LastError()));
}

// trunc(pitch x frequency), kept inside int; never the keep value.
int PitchToFrequency(float pitch, int frequency) {
  const double f = static_cast<double>(pitch) * frequency;
  if (!std::isfinite(f)) return audio::kMinFrequency;
  if (f >= audio::kMaxFrequency) return audio::kMaxFrequency;
  if (f <= -1.0) return audio::kMinFrequency;
  return static_cast<int>(f);
}

uint32 WithLoop(uint32 flags, bool loop) { return loop ? (flags | kFlagLoop) : (flags & ~kFlagLoop); }

// Music and streams play on their own handle: at their own frequency, the
// volume given, centred, looping or not.
void PrepareOwnChannel(audio::AudioSystem* lib, uint32 handle, int volume, bool loop) {
  audio::ChannelInfo info;
  lib->ChannelGetInfo(handle, &info);
  lib->ChannelSetAttributes(handle, info.frequency, volume, 0);
  lib->ChannelSetFlags(handle, WithLoop(info.flags, loop));
}

int SecondsToMilliseconds(float time) {
  if (!(time > 0)) return 0;
  const double ms = static_cast<double>(time) * 1000.0;
  return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                : static_cast<int>(ms);
}

}  // namespace

// ---- Start, stop, global volumes ----

bool ENG_Impl::StartSound() {
  if (!useSound_ || sound_.library) return true;
  sound_.silent = false;
  auto library = std::make_unique<audio::AudioSystem>();
  std::unique_ptr<audio::Output> output =
      platform_.makeAudioOutput ? platform_.makeAudioOutput() : audio::CreateSdlOutput();
  std::string reason = "no output";
  if (output && library->Init(std::move(output), sampleRate_, &reason)) {
    System_Log("Sound Device: %s", library->DeviceDescription().c_str());
    System_Log("Sample rate: %ld\n", static_cast<long>(sampleRate_));
  } else {
    System_Log("BASS Init failed, using no sound");
    System_Log("Sound output: %s", reason.c_str());
    library->Init(nullptr, sampleRate_);
    sound_.silent = true;
  }
  sound_.library = std::move(library);
  ApplyGlobalVolume(INT_FX_VOLUME);
  ApplyGlobalVolume(INT_MUSIC_VOLUME);
  ApplyGlobalVolume(INT_STREAM_VOLUME);
  return true;
}

void ENG_Impl::StopSound() {
  if (!sound_.library) return;
  sound_.library->Stop();
  sound_.library->Free();
  sound_.library.reset();
  // Nothing reads the streams' data any more.
  while (sound_.streams) {
    std::unique_ptr<TEngineStream> next = std::move(sound_.streams->next);
    Resource_Free(sound_.streams->data);
    sound_.streams = std::move(next);
  }
}

void ENG_Impl::ApplyGlobalVolume(int state) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return;
  switch (state) {
    case INT_FX_VOLUME: lib->SetConfig(audio::kConfigSampleVolume, fxVolume_); return;
    case INT_MUSIC_VOLUME: lib->SetConfig(audio::kConfigMusicVolume, musicVolume_); return;
    case INT_STREAM_VOLUME: lib->SetConfig(audio::kConfigStreamVolume, streamVolume_); return;
    default: return;
  }
}

// ---- Effects and samples ----

EffectHandle ENG_Impl::Effect_Load(const char* nameOrData, uint32 size) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  if (sound_.silent) return kDummyHandle;
  SoundData d;
  if (!GetSoundData(*this, nameOrData, size, &d)) return 0;
  // The layer decodes every format it reads (compressed ones included)
  // straight into a sample.
  const EffectHandle eff = lib->SampleLoad(d.data, d.size, kEffectPlaybacks, kFlagTakeOverQuietest);
  if (!eff) {
    PostError(audio::LastError() == audio::Error::kMemory
                  ? "Can't create sound effect: Not enough memory"
                  : "Can't create sound effect");
    LogSoundFailure(*this, nameOrData, size);
  }
  if (d.resource) Resource_Free(d.resource);
  return eff;
}

void ENG_Impl::Effect_Free(EffectHandle eff) {
  if (sound_.library) sound_.library->SampleFree(eff);
}

ChannelHandle ENG_Impl::Effect_Play(EffectHandle eff) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  const ChannelHandle chn = lib->SampleGetChannel(eff, false);
  if (chn) lib->ChannelPlay(chn, true);
  return chn;
}

ChannelHandle ENG_Impl::Effect_PlayWithSettings(EffectHandle eff, int volume, int pan, float pitch,
                                                bool loop) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  audio::SampleInfo info;
  if (!lib->SampleGetInfo(eff, &info)) return 0;
  const ChannelHandle chn = lib->SampleGetChannel(eff, false);
  if (!chn) return 0;
  lib->ChannelSetAttributes(chn, PitchToFrequency(pitch, info.frequency), volume, pan);
  lib->ChannelSetFlags(chn, WithLoop(info.flags, loop));
  lib->ChannelPlay(chn, true);
  return chn;
}

EffectHandle ENG_Impl::Sample_Load(const char* name) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  if (sound_.silent) return kDummyHandle;
  if (!name) return 0;
  uint32 size = 0;
  void* data = Resource_Load(name, &size);
  if (!data) return 0;
  const EffectHandle eff = lib->SampleLoad(data, size, kSamplePlaybacks, 0);
  if (!eff) LogSoundFailure(*this, name, 0);
  Resource_Free(data);
  return eff;
}

ChannelHandle ENG_Impl::Sample_Play(EffectHandle eff, bool loop, int volume, bool onlyNew) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  const ChannelHandle chn = lib->SampleGetChannel(eff, onlyNew);
  if (!chn) return 0;
  lib->ChannelSetFlags(chn, loop ? kSamplePlayLoopFlags : 0);
  Channel_SetVolume(chn, volume);
  lib->ChannelPlay(chn, true);
  return chn;
}

// ---- Music ----

MusicHandle ENG_Impl::Music_Load(const char* nameOrData, uint32 size) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  SoundData d;
  if (!GetSoundData(*this, nameOrData, size, &d)) return 0;
  const MusicHandle mus = lib->MusicLoad(d.data, d.size, kMusicLoadFlags);
  if (!mus) {
    PostError("Can't load music");
    LogSoundFailure(*this, nameOrData, size);
  }
  // The layer keeps its own copy of module data.
  if (d.resource) Resource_Free(d.resource);
  return mus;
}

void ENG_Impl::Music_Free(MusicHandle mus) {
  if (sound_.library) sound_.library->MusicFree(mus);
}

ChannelHandle ENG_Impl::Music_Play(MusicHandle mus, bool loop, int volume, int order, int row) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  const uint32 pos = lib->MusicGetOrderPosition(mus);
  if (pos != audio::kMusicPositionNone) {
    if (order == -1) order = static_cast<int>(pos & 0xFFFF);
    if (row == -1) row = static_cast<int>(pos >> 16);
  }
  lib->MusicSetOrderPosition(mus, order, row);
  PrepareOwnChannel(lib, mus, volume, loop);
  return lib->ChannelPlay(mus, false) ? mus : 0;
}

void ENG_Impl::Music_SetAmplify(MusicHandle mus, int amplify) {
  if (sound_.library) sound_.library->MusicSetAttribute(mus, audio::kMusicAttribAmplify, amplify);
}

int ENG_Impl::Music_GetAmplify(MusicHandle mus) {
  if (!sound_.library) return -1;
  return sound_.library->MusicGetAttribute(mus, audio::kMusicAttribAmplify);
}

int ENG_Impl::Music_GetLength(MusicHandle mus) {
  if (!sound_.library) return -1;
  return sound_.library->MusicGetOrders(mus);
}

void ENG_Impl::Music_SetPos(MusicHandle mus, int order, int row) {
  if (sound_.library) sound_.library->MusicSetOrderPosition(mus, order, row);
}

bool ENG_Impl::Music_GetPos(MusicHandle mus, int* order, int* row) {
  if (!sound_.library) return false;
  const uint32 pos = sound_.library->MusicGetOrderPosition(mus);
  if (pos == audio::kMusicPositionNone) return false;
  if (order) *order = static_cast<int>(pos & 0xFFFF);
  if (row) *row = static_cast<int>(pos >> 16);
  return true;
}

void ENG_Impl::Music_SetInstrumentVolume(MusicHandle mus, int instrument, int volume) {
  if (!sound_.library || instrument < 0 || instrument >= kMaxInstruments) return;
  sound_.library->MusicSetAttribute(mus, audio::kMusicAttribInstrumentVolume + instrument, volume);
}

int ENG_Impl::Music_GetInstrumentVolume(MusicHandle mus, int instrument) {
  if (!sound_.library || instrument < 0 || instrument >= kMaxInstruments) return -1;
  return sound_.library->MusicGetAttribute(mus, audio::kMusicAttribInstrumentVolume + instrument);
}

void ENG_Impl::Music_SetChannelVolume(MusicHandle mus, int channel, int volume) {
  if (!sound_.library || channel < 0 || channel >= kMaxMusicChannels) return;
  sound_.library->MusicSetAttribute(mus, audio::kMusicAttribChannelVolume + channel, volume);
}

int ENG_Impl::Music_GetChannelVolume(MusicHandle mus, int channel) {
  if (!sound_.library || channel < 0 || channel >= kMaxMusicChannels) return -1;
  return sound_.library->MusicGetAttribute(mus, audio::kMusicAttribChannelVolume + channel);
}

// ---- Streams ----

StreamHandle ENG_Impl::Stream_Load(const char* nameOrData, uint32 size) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  if (sound_.silent) return kDummyHandle;
  SoundData d;
  if (!GetSoundData(*this, nameOrData, size, &d)) return 0;
  // The layer plays from this memory: a caller's block must outlive the stream.
  const StreamHandle stream = lib->StreamCreate(d.data, d.size, 0);
  if (!stream) {
    PostError("Can't load stream");
    LogSoundFailure(*this, nameOrData, size);
    if (d.resource) Resource_Free(d.resource);
    return 0;
  }
  if (d.resource) {
    auto node = std::make_unique<TEngineStream>();
    node->handle = stream;
    node->data = d.resource;
    node->next = std::move(sound_.streams);
    sound_.streams = std::move(node);
  }
  return stream;
}

void ENG_Impl::Stream_Free(StreamHandle stream) {
  if (!sound_.library) return;
  // The stream stops reading before its data is given back.
  sound_.library->StreamFree(stream);
  for (std::unique_ptr<TEngineStream>* link = &sound_.streams; *link; link = &(*link)->next) {
    if ((*link)->handle != stream) continue;
    std::unique_ptr<TEngineStream> node = std::move(*link);
    *link = std::move(node->next);
    Resource_Free(node->data);
    return;
  }
}

ChannelHandle ENG_Impl::Stream_Play(StreamHandle stream, bool loop, int volume) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return 0;
  PrepareOwnChannel(lib, stream, volume, loop);
  return lib->ChannelPlay(stream, true) ? stream : 0;
}

// ---- Channels ----

void ENG_Impl::Channel_SetPanning(ChannelHandle chn, int pan) {
  if (sound_.library)
    sound_.library->ChannelSetAttributes(chn, audio::kKeepFrequency, audio::kKeepVolume, pan);
}

void ENG_Impl::Channel_SetVolume(ChannelHandle chn, int volume) {
  if (sound_.library)
    sound_.library->ChannelSetAttributes(chn, audio::kKeepFrequency, volume, audio::kKeepPan);
}

int ENG_Impl::Channel_GetVolume(ChannelHandle chn) {
  if (!sound_.library) return -1;
  int volume = -1;
  if (!sound_.library->ChannelGetAttributes(chn, nullptr, &volume, nullptr)) return -1;
  return volume;
}

void ENG_Impl::Channel_SetPitch(ChannelHandle chn, float pitch) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return;
  audio::ChannelInfo info;
  if (!lib->ChannelGetInfo(chn, &info)) return;
  lib->ChannelSetAttributes(chn, PitchToFrequency(pitch, info.frequency), audio::kKeepVolume,
                            audio::kKeepPan);
}

void ENG_Impl::Channel_Pause(ChannelHandle chn) {
  if (sound_.library) sound_.library->ChannelPause(chn);
}

void ENG_Impl::Channel_Resume(ChannelHandle chn) {
  if (sound_.library) sound_.library->ChannelPlay(chn, false);
}

void ENG_Impl::Channel_Rewind(ChannelHandle chn) {
  if (sound_.library) sound_.library->ChannelSetPosition(chn, 0);
}

void ENG_Impl::Channel_Stop(ChannelHandle chn) {
  if (sound_.library) sound_.library->ChannelStop(chn);
}

void ENG_Impl::Channel_PauseAll() {
  if (sound_.library) sound_.library->Pause();
}

void ENG_Impl::Channel_ResumeAll() {
  if (sound_.library) sound_.library->Start();
}

void ENG_Impl::Channel_StopAll() {
  if (!sound_.library) return;
  sound_.library->Stop();
  sound_.library->Start();
}

bool ENG_Impl::Channel_IsPlaying(ChannelHandle chn) {
  return sound_.library && sound_.library->ChannelIsActive(chn) == audio::kPlaying;
}

bool ENG_Impl::Channel_IsPaused(ChannelHandle chn) {
  return sound_.library && sound_.library->ChannelIsActive(chn) == audio::kPaused;
}

float ENG_Impl::Channel_GetLength(ChannelHandle chn) {
  if (!sound_.library) return -1;
  const int64_t frames = sound_.library->ChannelGetLength(chn);
  if (frames < 0) return -1;
  return static_cast<float>(sound_.library->ChannelFramesToSeconds(chn, frames));
}

float ENG_Impl::Channel_GetPos(ChannelHandle chn) {
  if (!sound_.library) return -1;
  const int64_t frames = sound_.library->ChannelGetPosition(chn);
  if (frames < 0) return -1;
  return static_cast<float>(sound_.library->ChannelFramesToSeconds(chn, frames));
}

void ENG_Impl::Channel_SetPos(ChannelHandle chn, float seconds) {
  if (!sound_.library) return;
  const int64_t frames = sound_.library->ChannelSecondsToFrames(chn, seconds);
  if (frames >= 0) sound_.library->ChannelSetPosition(chn, frames);
}

void ENG_Impl::Channel_Slide(ChannelHandle chn, float time, int volume, int pan, float pitch) {
  audio::AudioSystem* lib = sound_.library.get();
  if (!lib) return;
  int frequency = audio::kKeepFrequency;
  if (pitch != -1) {
    audio::ChannelInfo info;
    if (!lib->ChannelGetInfo(chn, &info)) return;
    frequency = PitchToFrequency(pitch, info.frequency);
  }
  lib->ChannelSlideAttributes(chn, frequency, volume, pan, SecondsToMilliseconds(time));
}

bool ENG_Impl::Channel_IsSliding(ChannelHandle chn) {
  return sound_.library && sound_.library->ChannelIsSliding(chn);
}
