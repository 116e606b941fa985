// Sound files through the engine (WAV, Ogg Vorbis, FLAC, MP3 by content): the
// first byte picks a sample from memory, a sample by name, a stream from
// memory or a sample loaded by name as music is, decoded as it plays; each is
// played and mixed for a moment.
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/sound_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ENG* eng = fuzz::Engine();
  if (size < 1) return 0;
  const std::string bytes = fuzz::Bytes(data + 1, size - 1);
  const uint32 length = static_cast<uint32>(bytes.size());
  switch (data[0] % 4) {
    case 0: {
      EffectHandle e = length ? eng->Effect_Load(bytes.data(), length) : 0;
      if (e) {
        eng->Effect_PlayWithSettings(e, 80, -30, 1.5f, false);
        fuzz::MixFrames(eng, 4096);
      }
      eng->Effect_Free(e);
      break;
    }
    case 1: {
      fuzz::Serve("fuzz.snd", bytes);
      EffectHandle e = eng->Effect_Load("fuzz.snd");
      if (e) {
        eng->Effect_Play(e);
        fuzz::MixFrames(eng, 4096);
      }
      eng->Effect_Free(e);
      fuzz::ClearServed();
      break;
    }
    case 3: {
      // Every sample is decoded as it plays here, however short: looped
      // across its end, moved, restarted.
      audio::AudioSystem* lib = EngineTestAccess::SoundLibrary(eng);
      if (!lib) break;
      lib->SetSampleLimits(0, audio::kMaxSampleFrames);
      fuzz::Serve("fuzz.ogg", bytes);
      EffectHandle e = eng->Sample_LoadDeferred("fuzz.ogg");
      const ChannelHandle c = e ? eng->Sample_Play(e, true, 70, false) : 0;
      if (c) {
        fuzz::MixFrames(eng, 8192);
        eng->Channel_GetLength(c);
        eng->Channel_SetPos(c, 0.01f);
        fuzz::MixFrames(eng, 2048);
        eng->Channel_GetPos(c);
        eng->Sample_Play(e, false, 100, false);
        fuzz::MixFrames(eng, 2048);
      }
      eng->Sample_Free(e);
      fuzz::ClearServed();
      lib->SetSampleLimits(audio::kWholeSampleBytes, audio::kMaxSampleFrames);
      break;
    }
    default: {
      // A stream reads the caller's bytes while it plays.
      StreamHandle s = length ? eng->Stream_Load(bytes.data(), length) : 0;
      if (s) {
        const ChannelHandle c = eng->Stream_Play(s, true);
        fuzz::MixFrames(eng, 8192);
        eng->Channel_GetLength(c);
        eng->Channel_SetPos(c, 0.01f);
        fuzz::MixFrames(eng, 2048);
      }
      eng->Stream_Free(s);
      break;
    }
  }
  eng->Channel_StopAll();
  return 0;
}
