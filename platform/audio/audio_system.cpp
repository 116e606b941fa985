// The sound layer: handle tables over the mixer, and the output device.
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audio {
namespace {

// Each thread has its own last error. The failing calls here set it and a success does not clear
// it, so it tells something only right after a failure.
thread_local Error tlsError = Error::kOk;

// The kind fills the top four bits of a handle. Counting starts at 1, so no valid handle equals 0,
// the value that reports failure.
enum Kind : uint32_t { kKindSample = 1, kKindSampleChannel = 2, kKindMusic = 3, kKindStream = 4 };

constexpr uint32_t kSlotMask = 0xFFFF;
constexpr uint32_t kGenMask = 0xFFF;
constexpr size_t kMaxSlots = 0x10000;
constexpr int kMaxPlaybacks = 1000;
// Room for one refill of a source plus the frames kept across it.
constexpr size_t kSourceBufferFloats = (1024 + 2) * 2;

// Packs kind, generation and slot into 4, 12 and 16 bits. A sample in slot 5 with generation 2
// gives 0x10020005. The slot must be below kMaxSlots, or it would spill into the generation bits.
Handle MakeHandle(Kind kind, size_t slot, uint16_t generation) {
  return (static_cast<uint32_t>(kind) << 28) | ((generation & kGenMask) << 16) |
         static_cast<uint32_t>(slot);
}
Kind KindOf(Handle h) { return static_cast<Kind>(h >> 28); }
size_t SlotOf(Handle h) { return h & kSlotMask; }
uint16_t GenOf(Handle h) { return static_cast<uint16_t>((h >> 16) & kGenMask); }

bool Fail(Error e) {
  tlsError = e;
  return false;
}
Handle FailHandle(Error e) {
  tlsError = e;
  return 0;
}
template <typename T>
T FailWith(Error e, T value) {
  tlsError = e;
  return value;
}

// Reuses the first unused slot before growing the table, and returns kMaxSlots when the table is
// full, so callers must test for that before indexing. A reused slot keeps its generation, which
// was raised when it was freed. Growing may move the slots, so pointers into the table do not
// outlive this call.
template <typename Slot>
size_t FreeSlot(std::vector<Slot>& slots) {
  for (size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].used) return i;
  if (slots.size() >= kMaxSlots) return kMaxSlots;
  slots.emplace_back();
  return slots.size() - 1;
}

// A handle is valid only while its kind, its slot and the slot's generation agree. Freeing raises
// the generation, so a handle made at generation 3 finds nothing once the slot stands at 4, even
// if a new sound lives there.
template <typename Slot>
Slot* Lookup(std::vector<Slot>& slots, Handle h, Kind kind) {
  if (KindOf(h) != kind) return nullptr;
  const size_t i = SlotOf(h);
  if (i >= slots.size() || !slots[i].used || (slots[i].generation & kGenMask) != GenOf(h))
    return nullptr;
  return &slots[i];
}

// Rate of the sound a voice plays (the unit of its lengths and positions).
int SoundRate(const Voice& v) {
  if (v.pcm) return v.pcm->rate;
  if (v.source) return v.source->Rate();
  return 0;
}

// The upper 32 bits of pos are the whole frame, the lower ones the fraction. For a source, pos
// counts within the current buffer, so the sound is over only when the source has no more to give
// and the buffered frames are used up as well.
bool SoundEnded(const Voice& v) {
  if (v.pcm) return static_cast<int64_t>(v.pos >> 32) >= v.pcm->frames;
  return v.sourceEnded && static_cast<int64_t>(v.pos >> 32) >= v.bufferFrames;
}

}  // namespace

Error LastError() { return tlsError; }

struct AudioSystem::SampleSlot {
  bool used = false;
  uint16_t generation = 0;
  // The sound decoded whole; for a sample decoded as it plays, only its
  // rate, channels and counted frames.
  std::unique_ptr<PcmData> pcm;
  // The data of a sample not decoded yet, or of one decoded as it plays;
  // shared so that a decode or a playing source outside the lock keeps it
  // alive if the sample is freed meanwhile.
  std::shared_ptr<const std::vector<unsigned char>> data;
  Error decodeError = Error::kOk;  // the failure of its decode, kept
  int max = 1;
  uint32_t flags = 0;
  std::vector<int> voices;  // created on demand, at most `max`

  // Decoded data without samples marks a sound that was only measured; each playback then needs a
  // decoder of its own over the kept data.
  bool Streamed() const { return pcm && pcm->samples.empty(); }
};

struct AudioSystem::MusicSlot {
  bool used = false;
  uint16_t generation = 0;
  int voice = -1;
  // Serves the module calls that a plain FrameSource lacks. It is valid only while the voice
  // exists, so MusicFree clears it together with removing the voice.
  ModuleSource* module = nullptr;  // owned by the voice
  // Runs from 0 to 100 and stands for a gain of amplify / 50, so 50 leaves the level unchanged.
  int amplify = 50;
  std::vector<int> instrumentVolume;
};

struct AudioSystem::StreamSlot {
  bool used = false;
  uint16_t generation = 0;
  int voice = -1;
};

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() { Free(); }

// Builds the mixer, opens the device, then publishes the rest under the lock. Without an output
// the system still works, with the description "no sound". A second call before Free fails with
// kInit.
bool AudioSystem::Init(std::unique_ptr<Output> output, int sampleRate, std::string* error) {
  if (IsInitialised()) return Fail(Error::kInit);
  if (sampleRate < 8000 || sampleRate > 192000) {
    // Without a device the rate only paces music rendering: any is made usable.
    if (!output) {
      sampleRate = std::clamp(sampleRate, 8000, 192000);
    } else {
      if (error) *error = "unsupported sample rate";
      return Fail(Error::kIllegalParam);
    }
  }
  {
    // The mixer must exist before the device opens, because its first callback may arrive during
    // Open and would otherwise find nothing to mix.
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_ = std::make_unique<Mixer>(sampleRate);
  }
  std::string description = "no sound";
  if (output) {
    // The lock is not held while opening: the device may call back at once.
    if (!output->Open(sampleRate, [this](float* out, int frames) { Render(out, frames); }, error)) {
      // A failed open takes the mixer away again, so the object is back in its state before the
      // call and Init can be tried once more.
      std::lock_guard<std::mutex> lock(mutex_);
      mixer_.reset();
      return Fail(Error::kInit);
    }
    description = output->Description();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  output_ = std::move(output);
  description_ = description;
  // Set last, under the same lock as the output: calls from other threads are refused until the
  // whole set-up stands.
  initialised_ = true;
  return true;
}

// Takes the members out under the lock and destroys them outside it. It also serves the destructor
// and does no harm when repeated, since the second run finds only empty members.
void AudioSystem::Free() {
  std::unique_ptr<Output> output;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    output = std::move(output_);
  }
  // Closing waits for a running render, which takes the lock.
  if (output) output->Close();
  std::unique_ptr<Mixer> mixer;
  // The tables are moved to locals so that decoded sounds are released without holding up threads
  // that wait for the lock. Clearing them also makes the handles given out so far find no slot.
  std::vector<SampleSlot> samples;
  std::vector<MusicSlot> musics;
  std::vector<StreamSlot> streams;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer = std::move(mixer_);
    samples.swap(samples_);
    musics.swap(musics_);
    streams.swap(streams_);
    initialised_ = false;
  }
  // Voices (and their sources) go before the samples they point at.
  mixer.reset();
}

bool AudioSystem::IsInitialised() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return initialised_;
}

std::string AudioSystem::DeviceDescription() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return description_;
}

int AudioSystem::OutputRate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mixer_ ? mixer_->OutputRate() : 0;
}

bool AudioSystem::Start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialised_) return Fail(Error::kInit);
  mixer_->SetOutputPaused(false);
  return true;
}

bool AudioSystem::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialised_) return Fail(Error::kInit);
  mixer_->SetOutputPaused(true);
  return true;
}

bool AudioSystem::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialised_) return Fail(Error::kInit);
  // Stops the voices but leaves their positions. A later Start only lifts the pause of the output;
  // each channel needs ChannelPlay to sound again.
  for (int i = 0; i < mixer_->VoiceCount(); ++i) mixer_->voice(i).state = kStopped;
  mixer_->SetOutputPaused(true);
  return true;
}

bool AudioSystem::SetConfig(int option, int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialised_) return Fail(Error::kInit);
  switch (option) {
    case kConfigSampleVolume: mixer_->SetGroupVolume(Group::kSamples, value); return true;
    case kConfigStreamVolume: mixer_->SetGroupVolume(Group::kStreams, value); return true;
    case kConfigMusicVolume: mixer_->SetGroupVolume(Group::kMusic, value); return true;
    default: return Fail(Error::kIllegalParam);
  }
}

int AudioSystem::GetConfig(int option) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Failure shows only as -1 here; unlike SetConfig, this call leaves the thread's last error as
  // it was.
  if (!initialised_) return -1;
  switch (option) {
    case kConfigSampleVolume: return mixer_->GroupVolume(Group::kSamples);
    case kConfigStreamVolume: return mixer_->GroupVolume(Group::kStreams);
    case kConfigMusicVolume: return mixer_->GroupVolume(Group::kMusic);
    default: return -1;
  }
}

// ---- Lookups (the lock is held) ----

AudioSystem::SampleSlot* AudioSystem::FindSample(Handle h) {
  return Lookup(samples_, h, kKindSample);
}
AudioSystem::MusicSlot* AudioSystem::FindMusic(Handle h) { return Lookup(musics_, h, kKindMusic); }
AudioSystem::StreamSlot* AudioSystem::FindStream(Handle h) {
  return Lookup(streams_, h, kKindStream);
}

// Brings the three playable kinds down to one mixer voice. A sample channel's handle holds the
// voice index itself, while music and stream handles hold a table slot that names the voice. A
// sample handle is no channel and gives null. The caller must hold the lock for as long as it uses
// the pointer.
Voice* AudioSystem::FindChannel(Handle h) {
  if (!initialised_) return nullptr;
  switch (KindOf(h)) {
    case kKindSampleChannel: {
      const size_t i = SlotOf(h);
      if (i >= static_cast<size_t>(mixer_->VoiceCount())) return nullptr;
      Voice& v = mixer_->voice(static_cast<int>(i));
      // Voices of the three groups share one index range, so the group is checked too. The
      // generation rises with each new playback, which makes the handle of a playback that was
      // taken over stale.
      if (!v.inUse || v.group != Group::kSamples || (v.generation & kGenMask) != GenOf(h))
        return nullptr;
      return &v;
    }
    case kKindMusic: {
      MusicSlot* m = FindMusic(h);
      return m ? &mixer_->voice(m->voice) : nullptr;
    }
    case kKindStream: {
      StreamSlot* s = FindStream(h);
      return s ? &mixer_->voice(s->voice) : nullptr;
    }
    default:
      return nullptr;
  }
}

// ---- Samples ----

Error AudioSystem::DecodeSample(const void* data, size_t size, PcmData* out) const {
  size_t wholeBytes = 0;
  int64_t maxFrames = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    wholeBytes = wholeSampleBytes_;
    maxFrames = maxSampleFrames_;
  }
  return DecodeOrMeasure(data, size, wholeBytes, maxFrames, out);
}

void AudioSystem::SetSampleLimits(size_t wholeBytes, int64_t maxFrames) {
  std::lock_guard<std::mutex> lock(mutex_);
  wholeSampleBytes_ = wholeBytes;
  // At least one frame is allowed: a limit of 0 or less becomes 1, and kMaxSampleFrames caps the
  // other end.
  maxSampleFrames_ = std::clamp<int64_t>(maxFrames, 1, kMaxSampleFrames);
}

// Does the slow work first and takes the lock only to fill a slot. With kFlagDecodeOnFirstUse the
// data is merely probed, so damage that the probe does not notice is reported by the later decode
// instead of here.
Handle AudioSystem::SampleLoad(const void* data, size_t size, int max, uint32_t flags) {
  if (!IsInitialised()) return FailHandle(Error::kInit);
  if (max < 1 || max > kMaxPlaybacks) return FailHandle(Error::kIllegalParam);
  const bool later = (flags & kFlagDecodeOnFirstUse) != 0;
  // The flag steers only this load. It is removed so that it does not appear in the flags that
  // SampleGetInfo reports and each playback inherits.
  flags &= ~kFlagDecodeOnFirstUse;
  std::unique_ptr<PcmData> pcm;
  if (later) {
    const Error e = ProbeSound(data, size);
    if (e != Error::kOk) return FailHandle(e);
  } else {
    pcm = std::make_unique<PcmData>();
    const Error e = DecodeSample(data, size, pcm.get());
    if (e != Error::kOk) return FailHandle(e);
  }
  // The data is kept to be decoded later, or as it plays.
  std::shared_ptr<const std::vector<unsigned char>> kept;
  if (!pcm || pcm->samples.empty()) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A copy of the bytes, so the caller may release its buffer once this returns, although
    // decoding may happen much later.
    kept = std::make_shared<const std::vector<unsigned char>>(bytes, bytes + size);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Asked again because Free may have run on another thread while the sound was being decoded.
  if (!initialised_) return FailHandle(Error::kInit);
  const size_t i = FreeSlot(samples_);
  if (i >= kMaxSlots) return FailHandle(Error::kMemory);
  SampleSlot& s = samples_[i];
  s.used = true;
  s.pcm = std::move(pcm);
  s.data = std::move(kept);
  // The slot may have belonged to an earlier sample, so its failure, limits and voice list are
  // overwritten. Only the generation is left, as it tells old handles from the new one.
  s.decodeError = Error::kOk;
  s.max = max;
  s.flags = flags;
  s.voices.clear();
  return MakeHandle(kKindSample, i, s.generation);
}

// Makes sure the sample is decoded or measured, in three steps: look under the lock, decode
// without it, look again and store. It returns true at once when the work is done already. The
// callers in this class use it before taking the lock themselves.
bool AudioSystem::SampleDecode(Handle sample) {
  std::shared_ptr<const std::vector<unsigned char>> bytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    SampleSlot* s = FindSample(sample);
    if (!s) return Fail(initialised_ ? Error::kHandle : Error::kInit);
    if (s->pcm) return true;
    // A failed decode is remembered, so later calls give the same error without decoding again.
    if (s->decodeError != Error::kOk) return Fail(s->decodeError);
    // Sharing the bytes keeps them alive during the decode even if SampleFree drops the slot's
    // reference meanwhile.
    bytes = s->data;
  }
  auto pcm = std::make_unique<PcmData>();
  const Error e = bytes ? DecodeSample(bytes->data(), bytes->size(), pcm.get()) : Error::kFormat;
  std::lock_guard<std::mutex> lock(mutex_);
  // The slot is looked up afresh because the table may have grown or the sample been freed while
  // the lock was released; the earlier pointer must not be used.
  SampleSlot* s = FindSample(sample);
  // Freed meanwhile, or decoded by another thread first: this result goes.
  if (!s) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  if (s->pcm) return true;
  if (e != Error::kOk) {
    s->data.reset();
    s->decodeError = e;
    return Fail(e);
  }
  // A long sample keeps its data: it is decoded as it plays.
  if (!pcm->samples.empty()) s->data.reset();
  s->pcm = std::move(pcm);
  return true;
}

// Ends the sample's playbacks and makes its handle stale. What is to be destroyed moves into
// locals declared before the lock, so the destructors run after it is released.
bool AudioSystem::SampleFree(Handle sample) {
  std::unique_ptr<PcmData> pcm;
  std::shared_ptr<const std::vector<unsigned char>> data;
  std::vector<std::unique_ptr<FrameSource>> sources;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    SampleSlot* s = FindSample(sample);
    if (!s) return Fail(initialised_ ? Error::kHandle : Error::kInit);
    // The voices go before the samples are moved out, because a voice of a decoded sample reads
    // them through a plain pointer. The lock held throughout keeps Render from seeing the state in
    // between.
    for (int v : s->voices) sources.push_back(mixer_->RemoveVoice(v));
    s->voices.clear();
    pcm = std::move(s->pcm);
    data = std::move(s->data);
    s->used = false;
    ++s->generation;
  }
  return true;  // the decoded data and the decoders go here, outside the lock
}

SampleMemory AudioSystem::SampleMemoryInUse() const {
  std::lock_guard<std::mutex> lock(mutex_);
  SampleMemory held;
  for (const SampleSlot& s : samples_) {
    if (!s.used) continue;
    ++held.samples;
    // Counts the reserved space rather than the used part: room for 88200 floats adds 352800
    // bytes. A sample that waits for its decode, or is decoded as it plays, adds its compressed
    // bytes below.
    if (s.pcm) held.decodedBytes += s.pcm->samples.capacity() * sizeof(float);
    if (s.data) held.compressedBytes += s.data->size();
  }
  return held;
}

bool AudioSystem::SampleGetInfo(Handle sample, SampleInfo* info) {
  // Rate, channels and length are known only after decoding, so asking for them may cost a whole
  // decode on a sample loaded for later.
  if (!SampleDecode(sample)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  SampleSlot* s = FindSample(sample);
  if (!s) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  if (!s->pcm) return Fail(Error::kFormat);
  if (info) {
    info->frequency = s->pcm->rate;
    info->volume = 100;
    info->pan = 0;
    info->flags = s->flags;
    info->length = s->pcm->frames;
    info->channels = s->pcm->channels;
    info->max = s->max;
  }
  return true;
}

std::unique_ptr<FrameSource> AudioSystem::ResetForPlayback(Voice& v, const SampleSlot& s,
                                                           std::unique_ptr<FrameSource> source) {
  // The old decoder is handed back instead of being destroyed here, since the caller still holds
  // the lock.
  std::unique_ptr<FrameSource> previous = std::move(v.source);
  // Saved before the voice is overwritten, then raised by one, so that the handle of the voice's
  // previous playback no longer matches.
  const uint16_t generation = static_cast<uint16_t>(v.generation + 1);
  v = Voice();
  v.inUse = true;
  v.generation = generation;
  v.group = Group::kSamples;
  v.channels = s.pcm->channels;
  v.defaultFrequency = s.pcm->rate;
  v.frequency = s.pcm->rate;
  v.flags = s.flags;
  if (source) {
    v.source = std::move(source);
    v.buffer.resize(kSourceBufferFloats);
  } else {
    // A borrowed pointer; SampleFree removes the voice before the samples go.
    v.pcm = s.pcm.get();
  }
  return previous;
}

// Picks a voice in three steps: a stopped one of this sample, else a new one while fewer than max
// exist, else one still in use, unless onlyNew forbids that. The playback is only prepared;
// ChannelPlay starts it.
Handle AudioSystem::SampleGetChannel(Handle sample, bool onlyNew) {
  if (!SampleDecode(sample)) return 0;
  // A sample decoded as it plays gets a decoder of its own for this
  // playback; opening it reads the data's headers, outside the lock.
  std::shared_ptr<const std::vector<unsigned char>> bytes;
  int64_t frames = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    SampleSlot* s = FindSample(sample);
    if (!s) return FailHandle(initialised_ ? Error::kHandle : Error::kInit);
    if (s->Streamed()) {
      bytes = s->data;
      frames = s->pcm->frames;
    }
  }
  std::unique_ptr<FrameSource> source;
  if (bytes) {
    Error e = Error::kOk;
    source = OpenSampleStream(std::move(bytes), frames, &e);
    if (!source) return FailHandle(e);
  }
  std::unique_ptr<FrameSource> previous;  // destroyed after the lock is given back
  std::lock_guard<std::mutex> lock(mutex_);
  SampleSlot* s = FindSample(sample);
  if (!s) return FailHandle(initialised_ ? Error::kHandle : Error::kInit);
  if (!s->pcm) return FailHandle(Error::kFormat);
  int chosen = -1;
  for (int v : s->voices) {
    // Paused voices do not count as free here, though the take-over below may choose them.
    if (mixer_->voice(v).state == kStopped) {
      chosen = v;
      break;
    }
  }
  if (chosen < 0 && static_cast<int>(s->voices.size()) < s->max) {
    chosen = mixer_->AddVoice();
    // The voice index becomes the slot part of the handle and must fit its 16 bits; a voice beyond
    // that is given back at once.
    if (static_cast<size_t>(chosen) >= kMaxSlots) {
      mixer_->RemoveVoice(chosen);
      return FailHandle(Error::kMemory);
    }
    s->voices.push_back(chosen);
  }
  if (chosen < 0) {
    if (onlyNew) return FailHandle(Error::kNoChannel);
    // Take over the quietest playback (the oldest among equals), or the oldest.
    const bool quietest = (s->flags & kFlagOverrideQuietest) != 0;
    for (int v : s->voices) {
      if (chosen < 0) {
        chosen = v;
        continue;
      }
      const Voice& a = mixer_->voice(v);
      const Voice& b = mixer_->voice(chosen);
      // With volumes 80, 30, 30 and stamps 5, 9, 7 the second voice replaces the first for being
      // quieter, then the third replaces the second for its older stamp. Without the flag the
      // first wins, having the lowest stamp.
      if (quietest && a.volume != b.volume) {
        if (a.volume < b.volume) chosen = v;
      } else if (a.playStamp < b.playStamp) {
        chosen = v;
      }
    }
  }
  Voice& v = mixer_->voice(chosen);
  previous = ResetForPlayback(v, *s, std::move(source));
  return MakeHandle(kKindSampleChannel, static_cast<size_t>(chosen), v.generation);
}

// ---- Music ----

Handle AudioSystem::MusicLoad(const void* data, size_t size, uint32_t flags) {
  // The module is opened at the mixer's output rate, and its voice gets the same rate below.
  // OutputRate takes the lock itself, so it is asked before the lock is taken here.
  const int rate = OutputRate();
  if (!IsInitialised()) return FailHandle(Error::kInit);
  Error e = Error::kOk;
  std::unique_ptr<ModuleSource> module = OpenModule(data, size, rate, &e);
  if (!module) return FailHandle(e);
  module->SetLooping((flags & kFlagLoop) != 0);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialised_) return FailHandle(Error::kInit);
  const size_t i = FreeSlot(musics_);
  if (i >= kMaxSlots) return FailHandle(Error::kMemory);
  MusicSlot& m = musics_[i];
  m.used = true;
  m.amplify = 50;
  // Each instrument starts at 100. A negative count is raised to 0, as the cast would otherwise
  // turn it into a huge size.
  m.instrumentVolume.assign(static_cast<size_t>(std::max(module->NumInstruments(), 0)), 100);
  // Must come before the next line, which moves the module into the voice and leaves this pointer
  // empty.
  m.module = module.get();
  m.voice = AddSourceVoice(Group::kMusic, std::move(module), 2, rate, flags);
  return MakeHandle(kKindMusic, i, m.generation);
}

// Shared by music and streams; the lock must be held. The voice becomes the owner of the source,
// and freeing the music or stream gets it back from RemoveVoice.
int AudioSystem::AddSourceVoice(Group group, std::unique_ptr<FrameSource> source, int channels,
                                int rate, uint32_t flags) {
  const int index = mixer_->AddVoice();
  Voice& v = mixer_->voice(index);
  v.group = group;
  v.channels = channels;
  v.defaultFrequency = rate;
  v.frequency = rate;
  v.flags = flags;
  v.buffer.resize(kSourceBufferFloats);
  v.source = std::move(source);
  return index;
}

bool AudioSystem::MusicFree(Handle music) {
  // Declared outside the locked block, so the module is destroyed only after the lock is released.
  std::unique_ptr<FrameSource> source;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    MusicSlot* m = FindMusic(music);
    if (!m) return Fail(initialised_ ? Error::kHandle : Error::kInit);
    source = mixer_->RemoveVoice(m->voice);
    m->used = false;
    m->module = nullptr;
    ++m->generation;
  }
  return true;
}

int AudioSystem::MusicGetOrders(Handle music) {
  std::lock_guard<std::mutex> lock(mutex_);
  MusicSlot* m = FindMusic(music);
  if (!m) return FailWith(initialised_ ? Error::kHandle : Error::kInit, -1);
  return m->module->NumOrders();
}

uint32_t AudioSystem::MusicGetOrderPosition(Handle music) {
  std::lock_guard<std::mutex> lock(mutex_);
  MusicSlot* m = FindMusic(music);
  if (!m) return FailWith(initialised_ ? Error::kHandle : Error::kInit, kMusicPositionNone);
  const int order = m->module->CurrentOrder();
  const int row = m->module->CurrentRow();
  if (order < 0 || row < 0) return kMusicPositionNone;
  // The order sits in the low half and the row in the high half: order 3, row 16 gives 16 * 65536
  // + 3 = 1048579.
  return (static_cast<uint32_t>(order) & 0xFFFF) | ((static_cast<uint32_t>(row) & 0xFFFF) << 16);
}

bool AudioSystem::MusicSetOrderPosition(Handle music, int order, int row) {
  std::lock_guard<std::mutex> lock(mutex_);
  MusicSlot* m = FindMusic(music);
  if (!m) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  if (!m->module->SetOrderRow(order, row)) return Fail(Error::kIllegalParam);
  Voice& v = mixer_->voice(m->voice);
  // Frames rendered before the jump are thrown away, or they would still be heard first. Clearing
  // sourceEnded lets a module that had finished play on from the new place.
  v.bufferFrames = 0;
  v.pos = 0;
  v.sourceEnded = false;
  return true;
}

// The attribute number chooses the target: amplification, or a channel or instrument counted from
// the base of its range. The value is held to 0 to 100 first, so 150 counts as 100.
bool AudioSystem::MusicSetAttribute(Handle music, int attrib, int value) {
  std::lock_guard<std::mutex> lock(mutex_);
  MusicSlot* m = FindMusic(music);
  if (!m) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  value = std::clamp(value, 0, 100);
  if (attrib == kMusicAttribAmplify) {
    m->amplify = value;
    // Amplify 50 gives a gain of 1, 100 gives 2 and 0 silences the music.
    mixer_->voice(m->voice).extraGain = value / 50.0;
    return true;
  }
  if (attrib >= kMusicAttribChannelVolume && attrib < kMusicAttribInstrumentVolume) {
    if (!m->module->SetChannelVolume(attrib - kMusicAttribChannelVolume, value / 100.0))
      return Fail(Error::kIllegalParam);
    return true;
  }
  if (attrib >= kMusicAttribInstrumentVolume) {
    const size_t i = static_cast<size_t>(attrib - kMusicAttribInstrumentVolume);
    if (i >= m->instrumentVolume.size()) return Fail(Error::kIllegalParam);
    // The module player offers only muting per instrument.
    if (!m->module->SetInstrumentMute(static_cast<int>(i), value == 0))
      return Fail(Error::kNotAvailable);
    // Kept only once the module has accepted the change. A value of 40 is reported back as 40,
    // though for the module it means just "not muted".
    m->instrumentVolume[i] = value;
    return true;
  }
  return Fail(Error::kIllegalParam);
}

int AudioSystem::MusicGetAttribute(Handle music, int attrib) {
  std::lock_guard<std::mutex> lock(mutex_);
  MusicSlot* m = FindMusic(music);
  if (!m) return FailWith(initialised_ ? Error::kHandle : Error::kInit, -1);
  if (attrib == kMusicAttribAmplify) return m->amplify;
  if (attrib >= kMusicAttribChannelVolume && attrib < kMusicAttribInstrumentVolume) {
    const double v = m->module->ChannelVolume(attrib - kMusicAttribChannelVolume);
    if (v < 0) return FailWith(Error::kIllegalParam, -1);
    // Rounded, because the stored fraction may fall just short: 0.29 * 100 is slightly below 29
    // and would be cut to 28.
    return static_cast<int>(std::lround(v * 100.0));
  }
  if (attrib >= kMusicAttribInstrumentVolume) {
    const size_t i = static_cast<size_t>(attrib - kMusicAttribInstrumentVolume);
    if (i >= m->instrumentVolume.size()) return FailWith(Error::kIllegalParam, -1);
    return m->instrumentVolume[i];
  }
  return FailWith(Error::kIllegalParam, -1);
}

// ---- Streams ----

Handle AudioSystem::StreamCreate(const void* data, size_t size, uint32_t flags) {
  if (!IsInitialised()) return FailHandle(Error::kInit);
  Error e = Error::kOk;
  std::unique_ptr<FrameSource> source = OpenSoundStream(data, size, &e);
  if (!source) return FailHandle(e);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialised_) return FailHandle(Error::kInit);
  const size_t i = FreeSlot(streams_);
  if (i >= kMaxSlots) return FailHandle(Error::kMemory);
  StreamSlot& s = streams_[i];
  s.used = true;
  // Read before the call below, since the source is moved in that call and the order in which
  // arguments are evaluated is not fixed.
  const int channels = source->Channels();
  const int rate = source->Rate();
  s.voice = AddSourceVoice(Group::kStreams, std::move(source), channels, rate, flags);
  return MakeHandle(kKindStream, i, s.generation);
}

bool AudioSystem::StreamFree(Handle stream) {
  // Outlives the locked block, so the decoder is destroyed without the lock.
  std::unique_ptr<FrameSource> source;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    StreamSlot* s = FindStream(stream);
    if (!s) return Fail(initialised_ ? Error::kHandle : Error::kInit);
    source = mixer_->RemoveVoice(s->voice);
    s->used = false;
    ++s->generation;
  }
  return true;
}

// ---- Channels ----

bool AudioSystem::ChannelGetInfo(Handle channel, ChannelInfo* info) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  if (info) {
    // The sound's own rate, not the frequency set or reached by a slide; ChannelGetAttributes
    // gives that one.
    info->frequency = v->defaultFrequency;
    info->channels = v->channels;
    info->flags = v->flags;
  }
  return true;
}

bool AudioSystem::ChannelGetAttributes(Handle channel, int* frequency, int* volume, int* pan) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  // The voice keeps fractions, for instance during a slide; a volume of 49.6 is reported as 50.
  if (frequency) *frequency = static_cast<int>(std::lround(v->frequency));
  if (volume) *volume = static_cast<int>(std::lround(v->volume));
  if (pan) *pan = static_cast<int>(std::lround(v->pan));
  return true;
}

// Each value can be left alone with its kKeep constant, and a frequency of 0 brings back the
// sound's own rate.
bool AudioSystem::ChannelSetAttributes(Handle channel, int frequency, int volume, int pan) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  if (frequency != kKeepFrequency)
    Mixer::SetFrequency(*v, frequency == 0 ? v->defaultFrequency : frequency);
  if (volume != kKeepVolume) Mixer::SetVolume(*v, volume);
  if (pan != kKeepPan) Mixer::SetPan(*v, pan);
  return true;
}

bool AudioSystem::ChannelSlideAttributes(Handle channel, int frequency, int volume, int pan,
                                         int milliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  // An attribute left empty takes no part in the new slide. As in ChannelSetAttributes, frequency
  // 0 means the sound's own rate.
  std::optional<double> f, vol, p;
  if (frequency != kKeepFrequency) f = frequency == 0 ? v->defaultFrequency : frequency;
  if (volume != kKeepVolume) vol = volume;
  if (pan != kKeepPan) p = pan;
  Mixer::StartSlide(*v, f, vol, p, mixer_->MillisecondsToFrames(milliseconds));
  return true;
}

bool AudioSystem::ChannelIsSliding(Handle channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  return v->Sliding();
}

bool AudioSystem::ChannelSetFlags(Handle channel, uint32_t flags) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  // The flags are replaced, not merged, so a caller must pass the ones it wants to keep.
  v->flags = flags;
  // Such a source handles looping itself and has to be told; for other sounds the stored flag is
  // the only record.
  if (v->source && v->source->LoopsItself()) v->source->SetLooping((flags & kFlagLoop) != 0);
  return true;
}

// Starts or resumes. A paused channel goes on where it was, and so does one stopped midway;
// restart, or a stopped sound at its end, goes back to the beginning.
bool AudioSystem::ChannelPlay(Handle channel, bool restart) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  const bool wasStopped = v->state == kStopped;
  // A sound that has played to its end starts again.
  if (restart || (wasStopped && SoundEnded(*v))) v->Rewind();
  // Resuming from a pause keeps the old stamp, so the playback does not count as newer when
  // SampleGetChannel looks for the oldest.
  if (restart || wasStopped) mixer_->StampPlayback(*v);
  v->state = kPlaying;
  return true;
}

bool AudioSystem::ChannelPause(Handle channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  // Only a playing channel can be paused; a stopped one stays stopped and the call fails.
  if (v->state != kPlaying) return Fail(Error::kNotAvailable);
  v->state = kPaused;
  return true;
}

bool AudioSystem::ChannelStop(Handle channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  // The position stays for a later ChannelPlay. For a sample, however, the voice is now free to be
  // reused by SampleGetChannel, after which this handle is stale.
  v->state = kStopped;
  return true;
}

int AudioSystem::ChannelIsActive(Handle channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  // A bad handle also reads as kStopped, so a caller that just polls for the end needs no separate
  // case.
  if (!v) return FailWith(initialised_ ? Error::kHandle : Error::kInit, kStopped);
  return v->state;
}

int64_t AudioSystem::ChannelGetLength(Handle channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return FailWith(initialised_ ? Error::kHandle : Error::kInit, -1);
  const int64_t n = v->LengthFrames();
  // A negative length means that it is not known, and is reported as an error rather than passed
  // on.
  if (n < 0) return FailWith(Error::kNotAvailable, -1);
  return n;
}

int64_t AudioSystem::ChannelGetPosition(Handle channel) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return FailWith(initialised_ ? Error::kHandle : Error::kInit, -1);
  return v->PositionFrames();
}

bool AudioSystem::ChannelSetPosition(Handle channel, int64_t frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return Fail(initialised_ ? Error::kHandle : Error::kInit);
  // Only negative frames are refused here; the upper end is left to the voice.
  if (frame < 0) return Fail(Error::kIllegalParam);
  v->SetPositionFrames(frame);
  return true;
}

double AudioSystem::ChannelFramesToSeconds(Handle channel, int64_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return FailWith(initialised_ ? Error::kHandle : Error::kInit, -1.0);
  // The rate of the sound itself, whatever frequency the channel plays at: 22050 frames of a 44100
  // Hz sound are 0.5 seconds even when it is played faster.
  const int rate = SoundRate(*v);
  if (rate <= 0 || frames < 0) return FailWith(Error::kIllegalParam, -1.0);
  return static_cast<double>(frames) / rate;
}

int64_t AudioSystem::ChannelSecondsToFrames(Handle channel, double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = FindChannel(channel);
  if (!v) return FailWith(initialised_ ? Error::kHandle : Error::kInit, -1);
  const int rate = SoundRate(*v);
  // Written as a negated comparison so that NaN is refused too. The upper bound keeps the product
  // within 64 bits.
  if (rate <= 0 || !(seconds >= 0) || seconds > 1e9) return FailWith(Error::kIllegalParam, -1);
  // The fraction is cut off: 0.5 seconds at 11025 Hz give frame 5512.
  return static_cast<int64_t>(seconds * rate);
}

// ---- Output ----

void AudioSystem::Render(float* out, int frames) {
  // Also protects the fill below, where a negative count cast to size_t would become enormous.
  if (frames <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (mixer_) {
    mixer_->Mix(out, frames);
  } else {
    // The buffer holds two floats per frame and is filled with silence when there is no mixer, so
    // the device does not play leftover memory.
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  }
}

}  // namespace audio
