// Sound: samples, tracker music and streams on channels of the audio layer.
#include "engine/eng_impl.h"

// Reports success without opening an output, so a caller that tests the result carries on as after
// a normal start, and StopSound has nothing to undo.
bool ENG_Impl::StartSound() { return true; }
void ENG_Impl::StopSound() {}
void ENG_Impl::ApplyGlobalVolume(int) {}

// The loaders here ignore their arguments and return handle 0, and the play calls answer with
// channel 0 in the same way, so no resource is created and the matching free calls have nothing to
// release.
EffectHandle ENG_Impl::Effect_Load(const char*, uint32) { return 0; }
void ENG_Impl::Effect_Free(EffectHandle) {}
ChannelHandle ENG_Impl::Effect_Play(EffectHandle) { return 0; }
ChannelHandle ENG_Impl::Effect_PlayWithSettings(EffectHandle, int, int, float, bool) { return 0; }
MusicHandle ENG_Impl::Music_Load(const char*, uint32) { return 0; }
void ENG_Impl::Music_Free(MusicHandle) {}
ChannelHandle ENG_Impl::Music_Play(MusicHandle, bool, int, int, int) { return 0; }
void ENG_Impl::Music_SetAmplify(MusicHandle, int) {}
// The integer getters answer -1 whatever handle they get, which stays apart from a real level or
// length of 0.
int ENG_Impl::Music_GetAmplify(MusicHandle) { return -1; }
int ENG_Impl::Music_GetLength(MusicHandle) { return -1; }
void ENG_Impl::Music_SetPos(MusicHandle, int, int) {}
// Returns false and leaves both output integers unwritten, so a caller must set them beforehand or
// test the result before reading them.
bool ENG_Impl::Music_GetPos(MusicHandle, int*, int*) { return false; }
void ENG_Impl::Music_SetInstrumentVolume(MusicHandle, int, int) {}
int ENG_Impl::Music_GetInstrumentVolume(MusicHandle, int) { return -1; }
void ENG_Impl::Music_SetChannelVolume(MusicHandle, int, int) {}
int ENG_Impl::Music_GetChannelVolume(MusicHandle, int) { return -1; }
StreamHandle ENG_Impl::Stream_Load(const char*, uint32) { return 0; }
void ENG_Impl::Stream_Free(StreamHandle) {}
ChannelHandle ENG_Impl::Stream_Play(StreamHandle, bool, int) { return 0; }
EffectHandle ENG_Impl::Sample_Load(const char*) { return 0; }
ChannelHandle ENG_Impl::Sample_Play(EffectHandle, bool, int, bool) { return 0; }
void ENG_Impl::Channel_SetPanning(ChannelHandle, int) {}
void ENG_Impl::Channel_SetVolume(ChannelHandle, int) {}
int ENG_Impl::Channel_GetVolume(ChannelHandle) { return -1; }
void ENG_Impl::Channel_SetPitch(ChannelHandle, float) {}
void ENG_Impl::Channel_Pause(ChannelHandle) {}
void ENG_Impl::Channel_Resume(ChannelHandle) {}
void ENG_Impl::Channel_Rewind(ChannelHandle) {}
void ENG_Impl::Channel_Stop(ChannelHandle) {}
void ENG_Impl::Channel_PauseAll() {}
void ENG_Impl::Channel_ResumeAll() {}
void ENG_Impl::Channel_StopAll() {}
// The playing, paused and sliding queries answer false, so a loop that waits for a channel to
// finish ends at its first test.
bool ENG_Impl::Channel_IsPlaying(ChannelHandle) { return false; }
bool ENG_Impl::Channel_IsPaused(ChannelHandle) { return false; }
float ENG_Impl::Channel_GetLength(ChannelHandle) { return -1; }
float ENG_Impl::Channel_GetPos(ChannelHandle) { return -1; }
void ENG_Impl::Channel_SetPos(ChannelHandle, float) {}
void ENG_Impl::Channel_Slide(ChannelHandle, float, int, int, float) {}
bool ENG_Impl::Channel_IsSliding(ChannelHandle) { return false; }
