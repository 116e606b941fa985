// Sound: samples, tracker music and streams on channels of the audio layer.
// The layer is linked in; starting sound opens its output device, and with no
// device the engine runs silent.
#include <cmath>
#include <limits>
#include <string>

#include "engine/detail/eng_impl.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/output.h"

namespace {

constexpr uint32 kFlagLoop = audio::kFlagLoop;
constexpr uint32 kFlagTakeOverQuietest = audio::kFlagOverrideQuietest;
// A flag the game passes with the loop flag when it plays a sample; the audio
// layer gives it no meaning.
constexpr uint32 kFlagSampleSoftware = 8;
// SamplePlay sets these flags for a looping sample, replacing whatever flags the channel had.
constexpr uint32 kSamplePlayLoopFlags = kFlagLoop | kFlagSampleSoftware;
// The flags of every music load: ramping, resetting on position jumps and
// pre-scanning.
constexpr uint32 kMusicRamping = 0x200;
constexpr uint32 kMusicPrescan = 0x20000;
constexpr uint32 kMusicResetOnJumps = 0x400000;
constexpr uint32 kMusicLoadFlags = kMusicRamping | kMusicPrescan | kMusicResetOnJumps;
// Playback counts given to SampleLoad: 4 for effects, which also carry the take-over flag, and 10
// for samples, which do not.
constexpr int kEffectPlaybacks = 4;
constexpr int kSamplePlaybacks = 10;
// Returned by loads in silent mode, so the game sees a nonzero handle and does not treat the load
// as failed.
constexpr uint32 kDummyHandle = 1;
// Music attributes are a base plus an index; indexes stay inside their range.
constexpr int kMaxMusicChannels = 0x100;
// Exclusive limits: instruments run from 0 to 65535, channels from 0 to 255.
constexpr int kMaxInstruments = 0x10000;

// The data of a load: the caller's block when size is given (it stays the
// caller's), otherwise the named resource.
struct SoundData {
  const void* data = nullptr;
  uint32 size = 0;
  // Stays null for a caller's block, which is how the loaders know there is nothing to free.
  void* resource = nullptr;  // to give back with Resource_Free
};

// The size decides how the pointer is read: nonzero means raw data, zero means a resource name. On
// false, out is unchanged and there is nothing to give back; on true, the caller must free or keep
// out->resource.
bool GetSoundData(ENG_Impl& eng, const char* nameOrData, uint32 size, SoundData* out) {
  if (size) {
    out->data = nameOrData;
    out->size = size;
    return true;
  }
  if (!nameOrData) return false;
  uint32 n = 0;
  void* data = eng.Resources().Load(nameOrData, &n);
  if (!data) return false;
  out->data = data;
  out->size = n;
  out->resource = data;
  return true;
}

// A line saying which sound failed and why (never the data as a format).
void LogSoundFailure(ENG_Impl& eng, const char* nameOrData, uint32 size) {
  // With a size the pointer is raw data that need not end in a zero byte, so it is printed as a
  // string only when size is 0.
  eng.System_Log("Sound: %s: %s", size || !nameOrData ? "(data in memory)" : nameOrData,
                 audio::ErrorText(audio::LastError()));
}

// trunc(pitch x frequency), kept inside int; never the keep value.
int PitchToFrequency(float pitch, int frequency) {
  // The product is taken in double and checked before the cast, because converting an out-of-range
  // value to int is undefined. Pitch 0.5 on 44100 gives 22050, subject to the upper limit.
  const double f = static_cast<double>(pitch) * frequency;
  // Infinity and NaN both end at the minimum, whatever the sign.
  if (!std::isfinite(f)) return audio::kMinFrequency;
  if (f >= audio::kMaxFrequency) return audio::kMaxFrequency;
  // Values between -1 and 0 truncate to 0, so this test catches exactly those that would turn into
  // negative integers.
  if (f <= -1.0) return audio::kMinFrequency;
  return static_cast<int>(f);
}

// Clears the flag as well as setting it, so a sound whose flags already include looping can still
// be played once.
uint32 WithLoop(uint32 flags, bool loop) { return loop ? (flags | kFlagLoop) : (flags & ~kFlagLoop); }

// Music and streams play on their own handle: at their own frequency, the
// volume given, centred, looping or not.
void PrepareOwnChannel(audio::AudioSystem* lib, uint32 handle, int volume, bool loop) {
  // The channel's present frequency and flags are read first, so that writing the attributes and
  // flags back changes only volume, pan and the loop bit.
  audio::ChannelInfo info;
  lib->ChannelGetInfo(handle, &info);
  lib->ChannelSetAttributes(handle, info.frequency, volume, 0);
  lib->ChannelSetFlags(handle, WithLoop(info.flags, loop));
}

int SecondsToMilliseconds(float time) {
  // Written as a negation so that NaN gives 0 along with zero and negative times.
  if (!(time > 0)) return 0;
  const double ms = static_cast<double>(time) * 1000.0;
  // 1.5 seconds become 1500; times past about 2147483 seconds stop at the largest int instead of
  // overflowing the cast.
  return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                : static_cast<int>(ms);
}

}  // namespace

// ---- States, start, stop, global volumes ----

EngSound::EngSound(ENG_Impl& eng) : eng_(eng) {}

// Stop gives stream data back through eng_.Resources(), so the engine's resources must still exist
// when this object is destroyed.
EngSound::~EngSound() { Stop(); }

// Without a window only the wish is stored; with one, sound starts or stops at once.
void EngSound::SetUseSound(bool use) {
  if (useSound_ == use) return;
  useSound_ = use;
  if (eng_.HasWindow()) {
    if (useSound_) Start();
    else Stop();
  }
}

void EngSound::SetSampleRate(int rate) {
  // The rate is used when Start opens the output, so a change while the library exists is ignored.
  if (!library_) sampleRate_ = rate;
}

int EngSound::Volume(int state) const {
  switch (state) {
    case INT_FX_VOLUME: return fxVolume_;
    case INT_MUSIC_VOLUME: return musicVolume_;
    case INT_STREAM_VOLUME: return streamVolume_;
    default: return 0;
  }
}

// The value is kept even when sound is stopped, and Start applies it later. An unknown state
// changes nothing.
void EngSound::SetVolume(int state, int volume) {
  switch (state) {
    case INT_FX_VOLUME: fxVolume_ = volume; break;
    case INT_MUSIC_VOLUME: musicVolume_ = volume; break;
    case INT_STREAM_VOLUME: streamVolume_ = volume; break;
    default: return;
  }
  ApplyGlobalVolume(state);
}

// Returns true on every path: a device that fails to open leads to silent mode, not to an error. A
// call while the library exists does nothing.
bool EngSound::Start() {
  if (!useSound_ || library_) return true;
  silent_ = false;
  auto library = std::make_unique<audio::AudioSystem>();
  const EnginePlatform& platform = eng_.Platform();
  // A factory supplied by the platform takes precedence over the SDL output. It may return null,
  // in which case the reason logged stays "no output".
  std::unique_ptr<audio::Output> output =
      platform.makeAudioOutput ? platform.makeAudioOutput() : audio::CreateSdlOutput();
  std::string reason = "no output";
  if (output && library->Init(std::move(output), sampleRate_, &reason)) {
    eng_.System_Log("Sound Device: %s", library->DeviceDescription().c_str());
    eng_.System_Log("Sample rate: %ld\n", static_cast<long>(sampleRate_));
  } else {
    eng_.System_Log("The sound output could not start, using no sound");
    eng_.System_Log("Sound output: %s", reason.c_str());
    // Initialising without an output keeps library_ set, so channel and music calls still reach
    // the layer. silent_ makes effect, sample and stream loads return the dummy handle.
    library->Init(nullptr, sampleRate_);
    silent_ = true;
  }
  // Must come before the volume calls, because ApplyGlobalVolume works on library_ and returns
  // early while it is null.
  library_ = std::move(library);
  ApplyGlobalVolume(INT_FX_VOLUME);
  ApplyGlobalVolume(INT_MUSIC_VOLUME);
  ApplyGlobalVolume(INT_STREAM_VOLUME);
  return true;
}

// The layer is stopped and freed before any stream data is returned, because streams play straight
// from that memory. A second call finds no library and returns.
void EngSound::Stop() {
  if (!library_) return;
  library_->Stop();
  library_->Free();
  library_.reset();
  // These handles belonged to the freed library; a leftover entry would suppress the log line for
  // a later sample with the same number.
  undecodable_.clear();
  // Nothing reads the streams' data any more.
  while (streams_) {
    // The rest of the list is detached before the head is replaced, so each node is destroyed
    // alone and not by recursion through a long chain.
    std::unique_ptr<TEngineStream> next = std::move(streams_->next);
    eng_.Resources().Free(streams_->data);
    streams_ = std::move(next);
  }
}

// Does nothing until the library exists; Start calls it for all three volumes to catch up.
void EngSound::ApplyGlobalVolume(int state) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return;
  switch (state) {
    case INT_FX_VOLUME: lib->SetConfig(audio::kConfigSampleVolume, fxVolume_); return;
    case INT_MUSIC_VOLUME: lib->SetConfig(audio::kConfigMusicVolume, musicVolume_); return;
    case INT_STREAM_VOLUME: lib->SetConfig(audio::kConfigStreamVolume, streamVolume_); return;
    default: return;
  }
}

// ---- Effects and samples ----

EffectHandle EngSound::EffectLoad(const char* nameOrData, uint32 size) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  // Tested before the data is fetched, so in silent mode a missing resource still yields a handle.
  if (silent_) return kDummyHandle;
  SoundData d;
  if (!GetSoundData(eng_, nameOrData, size, &d)) return 0;
  // The layer decodes every format it reads (compressed ones included)
  // straight into a sample.
  const EffectHandle eff = lib->SampleLoad(d.data, d.size, kEffectPlaybacks, kFlagTakeOverQuietest);
  if (!eff) {
    eng_.PostError(audio::LastError() == audio::Error::kMemory
                  ? "Can't create sound effect: Not enough memory"
                  : "Can't create sound effect");
    LogSoundFailure(eng_, nameOrData, size);
  }
  // Runs after success and failure alike, since the decoded sample does not need the source. A
  // caller's block has no resource and is left alone.
  if (d.resource) eng_.Resources().Free(d.resource);
  return eff;
}

void EngSound::EffectFree(EffectHandle eff) {
  // Forgotten even when sound is stopped, so that a new sample given the same handle can log its
  // own failure.
  undecodable_.erase(eff);
  if (library_) library_->SampleFree(eff);
}

// Plays with the settings the sample was loaded with. It returns 0 when sound is off or the layer
// has no channel to give.
ChannelHandle EngSound::EffectPlay(EffectHandle eff) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  const ChannelHandle chn = lib->SampleGetChannel(eff, false);
  if (chn) lib->ChannelPlay(chn, true);
  return chn;
}

ChannelHandle EngSound::EffectPlayWithSettings(EffectHandle eff, int volume, int pan, float pitch,
                                                bool loop) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  audio::SampleInfo info;
  // The sample's own frequency is the base for pitch, and its flags are kept apart from the loop
  // bit.
  if (!lib->SampleGetInfo(eff, &info)) return 0;
  const ChannelHandle chn = lib->SampleGetChannel(eff, false);
  if (!chn) return 0;
  // Attributes and flags are set before the channel starts, so no sound comes out with the old
  // ones.
  lib->ChannelSetAttributes(chn, PitchToFrequency(pitch, info.frequency), volume, pan);
  lib->ChannelSetFlags(chn, WithLoop(info.flags, loop));
  lib->ChannelPlay(chn, true);
  return chn;
}

// Unlike EffectLoad, this takes only a resource name, and a decoding failure is logged but not
// posted as an engine error.
EffectHandle EngSound::SampleLoad(const char* name, bool later) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  // Comes before the name test, so silent mode returns the dummy handle even for a null name.
  if (silent_) return kDummyHandle;
  if (!name) return 0;
  uint32 size = 0;
  void* data = eng_.Resources().Load(name, &size);
  if (!data) return 0;
  const EffectHandle eff =
      lib->SampleLoad(data, size, kSamplePlaybacks, later ? audio::kFlagDecodeOnFirstUse : 0);
  if (!eff) LogSoundFailure(eng_, name, 0);
  // Given back at once, also when decoding is put off until first use.
  eng_.Resources().Free(data);
  return eff;
}

ChannelHandle EngSound::SamplePlay(EffectHandle eff, bool loop, int volume, bool onlyNew) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  const ChannelHandle chn = lib->SampleGetChannel(eff, onlyNew);
  if (!chn) {
    // A sample loaded for decoding later whose data turned out bad: said once.
    const audio::Error e = audio::LastError();
    // insert reports true only the first time a handle is added, so playing a bad sample every
    // frame logs one line. Other errors, such as finding no channel, return 0 without logging.
    if ((e == audio::Error::kFormat || e == audio::Error::kMemory) && undecodable_.insert(eff).second)
      eng_.System_Log("Sound: sample %u: %s", static_cast<unsigned>(eff), audio::ErrorText(e));
    return 0;
  }
  // The flags are replaced as a whole: a sample played without looping gets 0, where
  // EffectPlayWithSettings keeps the sample's other flags.
  lib->ChannelSetFlags(chn, loop ? kSamplePlayLoopFlags : 0);
  ChannelSetVolume(chn, volume);
  lib->ChannelPlay(chn, true);
  return chn;
}

// ---- Music ----

MusicHandle EngSound::MusicLoad(const char* nameOrData, uint32 size) {
  // There is no silent_ test here: even without a device the module goes to the layer, so length
  // and position queries work on a real handle.
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  SoundData d;
  if (!GetSoundData(eng_, nameOrData, size, &d)) return 0;
  const MusicHandle mus = lib->MusicLoad(d.data, d.size, kMusicLoadFlags);
  if (!mus) {
    eng_.PostError("Can't load music");
    LogSoundFailure(eng_, nameOrData, size);
  }
  // The layer keeps its own copy of module data.
  if (d.resource) eng_.Resources().Free(d.resource);
  return mus;
}

void EngSound::MusicFree(MusicHandle mus) {
  if (library_) library_->MusicFree(mus);
}

// An order or row of -1 means carry on from the present one. The music handle also serves as the
// channel handle, so it is what a successful play returns.
ChannelHandle EngSound::MusicPlay(MusicHandle mus, bool loop, int volume, int order, int row) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  const uint32 pos = lib->MusicGetOrderPosition(mus);
  if (pos != audio::kMusicPositionNone) {
    // The position packs the order into the low 16 bits and the row into the high 16: 0x00100003
    // is order 3, row 16.
    if (order == -1) order = static_cast<int>(pos & 0xFFFF);
    if (row == -1) row = static_cast<int>(pos >> 16);
  }
  lib->MusicSetOrderPosition(mus, order, row);
  PrepareOwnChannel(lib, mus, volume, loop);
  // Passes false, not true, so that playing does not restart and lose the position set above.
  return lib->ChannelPlay(mus, false) ? mus : 0;
}

void EngSound::MusicSetAmplify(MusicHandle mus, int amplify) {
  if (library_) library_->MusicSetAttribute(mus, audio::kMusicAttribAmplify, amplify);
}

// Returns -1 when sound is off, as do the length and volume queries.
int EngSound::MusicGetAmplify(MusicHandle mus) {
  if (!library_) return -1;
  return library_->MusicGetAttribute(mus, audio::kMusicAttribAmplify);
}

int EngSound::MusicGetLength(MusicHandle mus) {
  if (!library_) return -1;
  return library_->MusicGetOrders(mus);
}

void EngSound::MusicSetPos(MusicHandle mus, int order, int row) {
  if (library_) library_->MusicSetOrderPosition(mus, order, row);
}

// On false the outputs are not written; either pointer may be null if only one value is wanted.
bool EngSound::MusicGetPos(MusicHandle mus, int* order, int* row) {
  if (!library_) return false;
  const uint32 pos = library_->MusicGetOrderPosition(mus);
  if (pos == audio::kMusicPositionNone) return false;
  if (order) *order = static_cast<int>(pos & 0xFFFF);
  if (row) *row = static_cast<int>(pos >> 16);
  return true;
}

void EngSound::MusicSetInstrumentVolume(MusicHandle mus, int instrument, int volume) {
  // Without the range test, the sum of base and index could land on a different attribute.
  if (!library_ || instrument < 0 || instrument >= kMaxInstruments) return;
  library_->MusicSetAttribute(mus, audio::kMusicAttribInstrumentVolume + instrument, volume);
}

int EngSound::MusicGetInstrumentVolume(MusicHandle mus, int instrument) {
  if (!library_ || instrument < 0 || instrument >= kMaxInstruments) return -1;
  return library_->MusicGetAttribute(mus, audio::kMusicAttribInstrumentVolume + instrument);
}

void EngSound::MusicSetChannelVolume(MusicHandle mus, int channel, int volume) {
  // Channel 255 is the last one accepted; anything outside is ignored without an error.
  if (!library_ || channel < 0 || channel >= kMaxMusicChannels) return;
  library_->MusicSetAttribute(mus, audio::kMusicAttribChannelVolume + channel, volume);
}

int EngSound::MusicGetChannelVolume(MusicHandle mus, int channel) {
  if (!library_ || channel < 0 || channel >= kMaxMusicChannels) return -1;
  return library_->MusicGetAttribute(mus, audio::kMusicAttribChannelVolume + channel);
}

// ---- Streams ----

StreamHandle EngSound::StreamLoad(const char* nameOrData, uint32 size) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  // No list node is made for the dummy handle, so freeing it later returns no data.
  if (silent_) return kDummyHandle;
  SoundData d;
  if (!GetSoundData(eng_, nameOrData, size, &d)) return 0;
  // The layer plays from this memory: a caller's block must outlive the stream.
  const StreamHandle stream = lib->StreamCreate(d.data, d.size, 0);
  if (!stream) {
    eng_.PostError("Can't load stream");
    LogSoundFailure(eng_, nameOrData, size);
    // No node owns the data yet, so it has to be given back here or it would leak.
    if (d.resource) eng_.Resources().Free(d.resource);
    return 0;
  }
  // Only data loaded by name is recorded, to be returned by StreamFree or Stop. A caller's block
  // is not tracked and remains the caller's to release.
  if (d.resource) {
    auto node = std::make_unique<TEngineStream>();
    node->handle = stream;
    node->data = d.resource;
    // The new node goes in front; the old head must move into next before streams_ is overwritten.
    node->next = std::move(streams_);
    streams_ = std::move(node);
  }
  return stream;
}

void EngSound::StreamFree(StreamHandle stream) {
  // When there is no library, Stop has already returned the data of every recorded stream.
  if (!library_) return;
  // The stream stops reading before its data is given back.
  library_->StreamFree(stream);
  // link points at the pointer that owns the node, so removing the head needs no special case. A
  // stream made from a caller's block matches no node, and the loop just ends.
  for (std::unique_ptr<TEngineStream>* link = &streams_; *link; link = &(*link)->next) {
    if ((*link)->handle != stream) continue;
    // The node is held locally while its successor takes its place; assigning over *link directly
    // would destroy it before its data is freed.
    std::unique_ptr<TEngineStream> node = std::move(*link);
    *link = std::move(node->next);
    eng_.Resources().Free(node->data);
    return;
  }
}

ChannelHandle EngSound::StreamPlay(StreamHandle stream, bool loop, int volume) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return 0;
  PrepareOwnChannel(lib, stream, volume, loop);
  // Passes true, so a stream starts over on each play, whereas MusicPlay continues from a
  // position.
  return lib->ChannelPlay(stream, true) ? stream : 0;
}

// ---- Channels ----

void EngSound::ChannelSetPanning(ChannelHandle chn, int pan) {
  // The keep values leave frequency and volume as they are.
  if (library_)
    library_->ChannelSetAttributes(chn, audio::kKeepFrequency, audio::kKeepVolume, pan);
}

void EngSound::ChannelSetVolume(ChannelHandle chn, int volume) {
  if (library_)
    library_->ChannelSetAttributes(chn, audio::kKeepFrequency, volume, audio::kKeepPan);
}

// -1 stands both for sound being off and for a channel the layer cannot answer for.
int EngSound::ChannelGetVolume(ChannelHandle chn) {
  if (!library_) return -1;
  int volume = -1;
  if (!library_->ChannelGetAttributes(chn, nullptr, &volume, nullptr)) return -1;
  return volume;
}

// Pitch is a factor on the frequency reported by ChannelGetInfo, not a value in hertz: 2.0 on
// 22050 asks for 44100. An unknown channel is left alone.
void EngSound::ChannelSetPitch(ChannelHandle chn, float pitch) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return;
  audio::ChannelInfo info;
  if (!lib->ChannelGetInfo(chn, &info)) return;
  lib->ChannelSetAttributes(chn, PitchToFrequency(pitch, info.frequency), audio::kKeepVolume,
                            audio::kKeepPan);
}

void EngSound::ChannelPause(ChannelHandle chn) {
  if (library_) library_->ChannelPause(chn);
}

void EngSound::ChannelResume(ChannelHandle chn) {
  // false continues from where the channel stands; the effect and sample plays pass true to start
  // over.
  if (library_) library_->ChannelPlay(chn, false);
}

void EngSound::ChannelRewind(ChannelHandle chn) {
  if (library_) library_->ChannelSetPosition(chn, 0);
}

void EngSound::ChannelStop(ChannelHandle chn) {
  if (library_) library_->ChannelStop(chn);
}

// Acts on the layer as a whole, so the channels need not be walked one by one.
void EngSound::ChannelPauseAll() {
  if (library_) library_->Pause();
}

void EngSound::ChannelResumeAll() {
  if (library_) library_->Start();
}

void EngSound::ChannelStopAll() {
  if (!library_) return;
  library_->Stop();
  // Stop halts the whole layer, so it is started again at once; otherwise sounds played later
  // would wait for ChannelResumeAll.
  library_->Start();
}

bool EngSound::ChannelIsPlaying(ChannelHandle chn) {
  return library_ && library_->ChannelIsActive(chn) == audio::kPlaying;
}

bool EngSound::ChannelIsPaused(ChannelHandle chn) {
  return library_ && library_->ChannelIsActive(chn) == audio::kPaused;
}

// The layer counts in frames and the channel converts them to seconds. A negative count signals
// failure and becomes -1.
float EngSound::ChannelGetLength(ChannelHandle chn) {
  if (!library_) return -1;
  const int64_t frames = library_->ChannelGetLength(chn);
  if (frames < 0) return -1;
  return static_cast<float>(library_->ChannelFramesToSeconds(chn, frames));
}

float EngSound::ChannelGetPos(ChannelHandle chn) {
  if (!library_) return -1;
  const int64_t frames = library_->ChannelGetPosition(chn);
  if (frames < 0) return -1;
  return static_cast<float>(library_->ChannelFramesToSeconds(chn, frames));
}

void EngSound::ChannelSetPos(ChannelHandle chn, float seconds) {
  if (!library_) return;
  const int64_t frames = library_->ChannelSecondsToFrames(chn, seconds);
  // A negative result means the time could not be converted, and the position then stays
  // unchanged.
  if (frames >= 0) library_->ChannelSetPosition(chn, frames);
}

void EngSound::ChannelSlide(ChannelHandle chn, float time, int volume, int pan, float pitch) {
  audio::AudioSystem* lib = library_.get();
  if (!lib) return;
  int frequency = audio::kKeepFrequency;
  // A pitch of -1 means leave the frequency alone; any other value is turned into a target
  // frequency as in ChannelSetPitch. Volume and pan go through unchanged, so the layer's keep
  // values work for them.
  if (pitch != -1) {
    audio::ChannelInfo info;
    if (!lib->ChannelGetInfo(chn, &info)) return;
    frequency = PitchToFrequency(pitch, info.frequency);
  }
  // A time of 0.25 slides over 250 milliseconds; zero, negative or NaN gives 0.
  lib->ChannelSlideAttributes(chn, frequency, volume, pan, SecondsToMilliseconds(time));
}

bool EngSound::ChannelIsSliding(ChannelHandle chn) {
  return library_ && library_->ChannelIsSliding(chn);
}

// ---- The sound operations of the engine object ----

EffectHandle ENG_Impl::Effect_Load(const char* nameOrData, uint32 size) {
  // Each operation from here on enters the guard before it touches sound_; a new one must do the
  // same.
  ENG_GUARD();
  return sound_.EffectLoad(nameOrData, size);
}

void ENG_Impl::Effect_Free(EffectHandle eff) {
  ENG_GUARD();
  sound_.EffectFree(eff);
}

ChannelHandle ENG_Impl::Effect_Play(EffectHandle eff) {
  ENG_GUARD();
  return sound_.EffectPlay(eff);
}

ChannelHandle ENG_Impl::Effect_PlayWithSettings(EffectHandle eff, int volume, int pan, float pitch, bool loop) {
  ENG_GUARD();
  return sound_.EffectPlayWithSettings(eff, volume, pan, pitch, loop);
}

MusicHandle ENG_Impl::Music_Load(const char* nameOrData, uint32 size) {
  ENG_GUARD();
  return sound_.MusicLoad(nameOrData, size);
}

void ENG_Impl::Music_Free(MusicHandle mus) {
  ENG_GUARD();
  sound_.MusicFree(mus);
}

// Pass -1 for order or row to go on from the current position.
ChannelHandle ENG_Impl::Music_Play(MusicHandle mus, bool loop, int volume, int order, int row) {
  ENG_GUARD();
  return sound_.MusicPlay(mus, loop, volume, order, row);
}

void ENG_Impl::Music_SetAmplify(MusicHandle mus, int amplify) {
  ENG_GUARD();
  sound_.MusicSetAmplify(mus, amplify);
}

int ENG_Impl::Music_GetAmplify(MusicHandle mus) {
  ENG_GUARD();
  return sound_.MusicGetAmplify(mus);
}

int ENG_Impl::Music_GetLength(MusicHandle mus) {
  ENG_GUARD();
  return sound_.MusicGetLength(mus);
}

void ENG_Impl::Music_SetPos(MusicHandle mus, int order, int row) {
  ENG_GUARD();
  sound_.MusicSetPos(mus, order, row);
}

bool ENG_Impl::Music_GetPos(MusicHandle mus, int* order, int* row) {
  ENG_GUARD();
  return sound_.MusicGetPos(mus, order, row);
}

void ENG_Impl::Music_SetInstrumentVolume(MusicHandle mus, int instrument, int volume) {
  ENG_GUARD();
  sound_.MusicSetInstrumentVolume(mus, instrument, volume);
}

int ENG_Impl::Music_GetInstrumentVolume(MusicHandle mus, int instrument) {
  ENG_GUARD();
  return sound_.MusicGetInstrumentVolume(mus, instrument);
}

void ENG_Impl::Music_SetChannelVolume(MusicHandle mus, int channel, int volume) {
  ENG_GUARD();
  sound_.MusicSetChannelVolume(mus, channel, volume);
}

int ENG_Impl::Music_GetChannelVolume(MusicHandle mus, int channel) {
  ENG_GUARD();
  return sound_.MusicGetChannelVolume(mus, channel);
}

// With a nonzero size the block must stay valid until Stream_Free or until sound stops, because it
// is not copied here.
StreamHandle ENG_Impl::Stream_Load(const char* nameOrData, uint32 size) {
  ENG_GUARD();
  return sound_.StreamLoad(nameOrData, size);
}

void ENG_Impl::Stream_Free(StreamHandle stream) {
  ENG_GUARD();
  sound_.StreamFree(stream);
}

ChannelHandle ENG_Impl::Stream_Play(StreamHandle stream, bool loop, int volume) {
  ENG_GUARD();
  return sound_.StreamPlay(stream, loop, volume);
}

EffectHandle ENG_Impl::Sample_Load(const char* name) {
  ENG_GUARD();
  return sound_.SampleLoad(name);
}

// Decoding waits for the first use, so bad data shows up as a failed Sample_Play and not here.
EffectHandle ENG_Impl::Sample_LoadDeferred(const char* name) {
  ENG_GUARD();
  return sound_.SampleLoad(name, true);
}

// Samples and effects are the same kind of object in the layer, so one free serves both.
void ENG_Impl::Sample_Free(EffectHandle eff) {
  ENG_GUARD();
  sound_.EffectFree(eff);
}

ChannelHandle ENG_Impl::Sample_Play(EffectHandle eff, bool loop, int volume, bool onlyNew) {
  ENG_GUARD();
  return sound_.SamplePlay(eff, loop, volume, onlyNew);
}

void ENG_Impl::Channel_SetPanning(ChannelHandle chn, int pan) {
  ENG_GUARD();
  sound_.ChannelSetPanning(chn, pan);
}

void ENG_Impl::Channel_SetVolume(ChannelHandle chn, int volume) {
  ENG_GUARD();
  sound_.ChannelSetVolume(chn, volume);
}

int ENG_Impl::Channel_GetVolume(ChannelHandle chn) {
  ENG_GUARD();
  return sound_.ChannelGetVolume(chn);
}

void ENG_Impl::Channel_SetPitch(ChannelHandle chn, float pitch) {
  ENG_GUARD();
  sound_.ChannelSetPitch(chn, pitch);
}

void ENG_Impl::Channel_Pause(ChannelHandle chn) {
  ENG_GUARD();
  sound_.ChannelPause(chn);
}

void ENG_Impl::Channel_Resume(ChannelHandle chn) {
  ENG_GUARD();
  sound_.ChannelResume(chn);
}

void ENG_Impl::Channel_Rewind(ChannelHandle chn) {
  ENG_GUARD();
  sound_.ChannelRewind(chn);
}

void ENG_Impl::Channel_Stop(ChannelHandle chn) {
  ENG_GUARD();
  sound_.ChannelStop(chn);
}

void ENG_Impl::Channel_PauseAll() {
  ENG_GUARD();
  sound_.ChannelPauseAll();
}

void ENG_Impl::Channel_ResumeAll() {
  ENG_GUARD();
  sound_.ChannelResumeAll();
}

// Leaves the layer running, so new sounds can be played right after.
void ENG_Impl::Channel_StopAll() {
  ENG_GUARD();
  sound_.ChannelStopAll();
}

bool ENG_Impl::Channel_IsPlaying(ChannelHandle chn) {
  ENG_GUARD();
  return sound_.ChannelIsPlaying(chn);
}

bool ENG_Impl::Channel_IsPaused(ChannelHandle chn) {
  ENG_GUARD();
  return sound_.ChannelIsPaused(chn);
}

float ENG_Impl::Channel_GetLength(ChannelHandle chn) {
  ENG_GUARD();
  return sound_.ChannelGetLength(chn);
}

// The result is in seconds, or -1 when sound is off or the layer reports no position.
float ENG_Impl::Channel_GetPos(ChannelHandle chn) {
  ENG_GUARD();
  return sound_.ChannelGetPos(chn);
}

void ENG_Impl::Channel_SetPos(ChannelHandle chn, float seconds) {
  ENG_GUARD();
  sound_.ChannelSetPos(chn, seconds);
}

// Time is in seconds, and a pitch of -1 leaves the frequency out of the slide.
void ENG_Impl::Channel_Slide(ChannelHandle chn, float time, int volume, int pan, float pitch) {
  ENG_GUARD();
  sound_.ChannelSlide(chn, time, volume, pan, pitch);
}

bool ENG_Impl::Channel_IsSliding(ChannelHandle chn) {
  ENG_GUARD();
  return sound_.ChannelIsSliding(chn);
}
