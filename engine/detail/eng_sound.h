// The engine's sound: the audio layer, its settings, the silent mode and the
// streams whose data the engine loaded itself. ENG_Impl forwards the Effect_,
// Music_, Stream_, Sample_ and Channel_ operations and the sound states here.
#pragma once

#include <memory>
#include <set>

#include "engine/core/eng_types.h"

class ENG_Impl;
namespace audio {
class AudioSystem;
}  // namespace audio

// A stream plays from its data block, so the block read by Resource_Load for
// it lives until Stream_Free or Stop.
struct TEngineStream {
  StreamHandle handle = 0;
  void* data = nullptr;
  std::unique_ptr<TEngineStream> next;
};

class EngSound {
 public:
  explicit EngSound(ENG_Impl& eng);
  ~EngSound();
  EngSound(const EngSound&) = delete;
  EngSound& operator=(const EngSound&) = delete;

  // ---- States ----
  bool UseSound() const { return useSound_; }
  void SetUseSound(bool use);  // starts or stops the layer while the window exists
  int SampleRate() const { return sampleRate_; }
  void SetSampleRate(int rate);  // before the layer starts
  // INT_FX_VOLUME, INT_MUSIC_VOLUME, INT_STREAM_VOLUME.
  int Volume(int state) const;
  void SetVolume(int state, int volume);

  // ---- The layer ----
  bool Start();
  void Stop();
  bool LibraryLoaded() const { return library_ != nullptr; }
  bool Silent() const { return silent_; }
  audio::AudioSystem* Library() { return library_.get(); }

  // ---- The sound operations ----
  EffectHandle EffectLoad(const char* nameOrData, uint32 size);
  void EffectFree(EffectHandle eff);
  ChannelHandle EffectPlay(EffectHandle eff);
  ChannelHandle EffectPlayWithSettings(EffectHandle eff, int volume, int pan, float pitch, bool loop);
  MusicHandle MusicLoad(const char* nameOrData, uint32 size);
  void MusicFree(MusicHandle mus);
  ChannelHandle MusicPlay(MusicHandle mus, bool loop, int volume, int order, int row);
  void MusicSetAmplify(MusicHandle mus, int amplify);
  int MusicGetAmplify(MusicHandle mus);
  int MusicGetLength(MusicHandle mus);
  void MusicSetPos(MusicHandle mus, int order, int row);
  bool MusicGetPos(MusicHandle mus, int* order, int* row);
  void MusicSetInstrumentVolume(MusicHandle mus, int instrument, int volume);
  int MusicGetInstrumentVolume(MusicHandle mus, int instrument);
  void MusicSetChannelVolume(MusicHandle mus, int channel, int volume);
  int MusicGetChannelVolume(MusicHandle mus, int channel);
  StreamHandle StreamLoad(const char* nameOrData, uint32 size);
  void StreamFree(StreamHandle stream);
  ChannelHandle StreamPlay(StreamHandle stream, bool loop, int volume);
  // `later`: the data is decoded at the sample's first play, not now.
  EffectHandle SampleLoad(const char* name, bool later = false);
  ChannelHandle SamplePlay(EffectHandle eff, bool loop, int volume, bool onlyNew);
  void ChannelSetPanning(ChannelHandle chn, int pan);
  void ChannelSetVolume(ChannelHandle chn, int volume);
  int ChannelGetVolume(ChannelHandle chn);
  void ChannelSetPitch(ChannelHandle chn, float pitch);
  void ChannelPause(ChannelHandle chn);
  void ChannelResume(ChannelHandle chn);
  void ChannelRewind(ChannelHandle chn);
  void ChannelStop(ChannelHandle chn);
  void ChannelPauseAll();
  void ChannelResumeAll();
  void ChannelStopAll();
  bool ChannelIsPlaying(ChannelHandle chn);
  bool ChannelIsPaused(ChannelHandle chn);
  float ChannelGetLength(ChannelHandle chn);
  float ChannelGetPos(ChannelHandle chn);
  void ChannelSetPos(ChannelHandle chn, float seconds);
  void ChannelSlide(ChannelHandle chn, float time, int volume, int pan, float pitch);
  bool ChannelIsSliding(ChannelHandle chn);

 private:
  void ApplyGlobalVolume(int state);

  ENG_Impl& eng_;
  bool useSound_ = true;
  int sampleRate_ = 44100;
  int fxVolume_ = 100, musicVolume_ = 100, streamVolume_ = 100;
  std::unique_ptr<audio::AudioSystem> library_;  // none while sound is not started
  bool silent_ = false;                          // no output device: loads give the dummy handle
  std::unique_ptr<TEngineStream> streams_;       // newest first
  std::set<EffectHandle> undecodable_;           // samples whose late decode failed, logged once
};
