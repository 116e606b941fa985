// The engine interface: window, main loop and timing, drawing, textures,
// resource files, input, sound, timers, random numbers and the ini file.
// Everything reaches the one engine object through it; CreateEngine hands out
// counted references and System_Release gives them back.
//
// Threads: every operation takes the engine's one recursive lock, so any
// thread may call any operation; the game's callbacks (frame, render, focus,
// exit, graphics lost and restored) are called without it. A frame belongs to
// the thread that began it (Gfx_BeginScene): until its Gfx_EndScene, drawing
// and device calls from other threads are refused with an error. Texts the
// engine hands out (paths, ini values, found names, states, the error) are
// the calling thread's own copies, valid until that thread asks again. The
// load and free hooks run under the lock and must not wait for a thread that
// calls the engine.
#pragma once

#include "engine/core/eng_types.h"
#include "engine/core/keys.h"

class ENG {
 public:
  // 0-10: the system.
  virtual void System_Release() = 0;
  virtual void System_Reserved() = 0;
  virtual bool System_Initiate() = 0;
  virtual void System_Shutdown() = 0;
  virtual bool System_Start() = 0;
  virtual const char* System_GetErrorMessage() = 0;
  virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  virtual bool System_Launch(const char* url) = 0;
  virtual void System_SnapshotTo(const wchar_t* file) = 0;
  virtual void System_Snapshot(const char* file = nullptr) = 0;
  virtual bool System_ProcessMessages() = 0;

  // 11-26: states.
  virtual void System_SetStateBool(int state, bool value) = 0;
  virtual void System_SetStateFunc(int state, engCallback value) = 0;
  virtual void System_SetLoadHook(int state, engLoadHook value) = 0;
  virtual void System_SetFreeHook(int state, engFreeHook value) = 0;
  virtual void System_SetStateHwnd(int state, EngWindow value) = 0;
  virtual void System_SetStateInt(int state, int value) = 0;
  virtual void System_SetStateString(int state, const char* value) = 0;
  virtual void System_SetStateWideString(int state, const wchar_t* value) = 0;
  virtual bool System_GetStateBool(int state) = 0;
  virtual engCallback System_GetStateFunc(int state) = 0;
  virtual EngWindow System_GetStateHwnd(int state) = 0;
  virtual int System_GetStateInt(int state) = 0;
  virtual const char* System_GetStateString(int state) = 0;
  virtual engLoadHook System_GetLoadHook(int state) = 0;
  virtual engFreeHook System_GetFreeHook(int state) = 0;
  virtual void System_ApplyWindowSize() = 0;

  // 27-34: resource files.
  virtual void* Resource_Load(const char* name, uint32* size = nullptr) = 0;
  virtual void Resource_Free(void* data) = 0;
  virtual bool Resource_AddPack(const char* file, const char* password = nullptr) = 0;
  virtual void Resource_RemovePack(const char* file) = 0;
  virtual void Resource_RemoveAllPacks() = 0;
  virtual const char* Resource_MakePath(const char* name = nullptr) = 0;
  virtual const char* Resource_EnumFiles(const char* wildcard = nullptr) = 0;
  virtual const char* Resource_EnumFolders(const char* wildcard = nullptr) = 0;

  // 35-40: the ini file.
  virtual void Ini_SetInt(const char* section, const char* key, int value) = 0;
  virtual int Ini_GetInt(const char* section, const char* key, int def) = 0;
  virtual void Ini_SetFloat(const char* section, const char* key, float value) = 0;
  virtual float Ini_GetFloat(const char* section, const char* key, float def) = 0;
  virtual void Ini_SetString(const char* section, const char* key, const char* value) = 0;
  virtual const char* Ini_GetString(const char* section, const char* key, const char* def) = 0;

  // 41-49: random numbers and timers.
  virtual void Random_Seed(int seed = 0) = 0;
  virtual int Random_Int(int min, int max) = 0;
  virtual float Random_Float(float min, float max) = 0;
  virtual float Timer_GetTime(int timer) = 0;
  virtual float Timer_GetDelta(int timer) = 0;
  virtual void Timer_Pause(int timer) = 0;
  virtual void Timer_Resume(int timer) = 0;
  virtual bool Timer_IsPaused(int timer) = 0;
  virtual int Timer_GetFPS() = 0;

  // 50-89: sound.
  virtual EffectHandle Effect_Load(const char* nameOrData, uint32 size = 0) = 0;
  virtual void Effect_Free(EffectHandle eff) = 0;
  virtual ChannelHandle Effect_Play(EffectHandle eff) = 0;
  virtual ChannelHandle Effect_PlayWithSettings(EffectHandle eff, int volume = 100, int pan = 0,
                                                float pitch = 1.0f, bool loop = false) = 0;
  virtual MusicHandle Music_Load(const char* nameOrData, uint32 size = 0) = 0;
  virtual void Music_Free(MusicHandle mus) = 0;
  virtual ChannelHandle Music_Play(MusicHandle mus, bool loop, int volume = 100, int order = -1,
                                   int row = -1) = 0;
  virtual void Music_SetAmplify(MusicHandle mus, int amplify) = 0;
  virtual int Music_GetAmplify(MusicHandle mus) = 0;
  virtual int Music_GetLength(MusicHandle mus) = 0;
  virtual void Music_SetPos(MusicHandle mus, int order, int row) = 0;
  virtual bool Music_GetPos(MusicHandle mus, int* order, int* row) = 0;
  virtual void Music_SetInstrumentVolume(MusicHandle mus, int instrument, int volume) = 0;
  virtual int Music_GetInstrumentVolume(MusicHandle mus, int instrument) = 0;
  virtual void Music_SetChannelVolume(MusicHandle mus, int channel, int volume) = 0;
  virtual int Music_GetChannelVolume(MusicHandle mus, int channel) = 0;
  // A stream plays from its data in place: data given with a size stays the
  // caller's and must stay alive until Stream_Free; data loaded by name is
  // kept by the engine until then.
  virtual StreamHandle Stream_Load(const char* nameOrData, uint32 size = 0) = 0;
  virtual void Stream_Free(StreamHandle stream) = 0;
  virtual ChannelHandle Stream_Play(StreamHandle stream, bool loop, int volume = 100) = 0;
  virtual EffectHandle Sample_Load(const char* name) = 0;
  // As Sample_Load, but only the start of the data is checked now: the rest
  // is decoded at the sample's first play (a sample that fails then plays
  // nothing and is logged). For sounds loaded long before they are heard.
  virtual EffectHandle Sample_LoadDeferred(const char* name) = 0;
  virtual void Sample_Free(EffectHandle eff) = 0;
  virtual ChannelHandle Sample_Play(EffectHandle eff, bool loop, int volume, bool onlyNew) = 0;
  virtual void Channel_SetPanning(ChannelHandle chn, int pan) = 0;
  virtual void Channel_SetVolume(ChannelHandle chn, int volume) = 0;
  virtual int Channel_GetVolume(ChannelHandle chn) = 0;
  virtual void Channel_SetPitch(ChannelHandle chn, float pitch) = 0;
  virtual void Channel_Pause(ChannelHandle chn) = 0;
  virtual void Channel_Resume(ChannelHandle chn) = 0;
  virtual void Channel_Rewind(ChannelHandle chn) = 0;
  virtual void Channel_Stop(ChannelHandle chn) = 0;
  virtual void Channel_PauseAll() = 0;
  virtual void Channel_ResumeAll() = 0;
  virtual void Channel_StopAll() = 0;
  virtual bool Channel_IsPlaying(ChannelHandle chn) = 0;
  virtual bool Channel_IsPaused(ChannelHandle chn) = 0;
  virtual float Channel_GetLength(ChannelHandle chn) = 0;
  virtual float Channel_GetPos(ChannelHandle chn) = 0;
  virtual void Channel_SetPos(ChannelHandle chn, float seconds) = 0;
  virtual void Channel_Slide(ChannelHandle chn, float time, int volume, int pan = -101,
                             float pitch = -1) = 0;
  virtual bool Channel_IsSliding(ChannelHandle chn) = 0;

  // 90-104: input.
  virtual void Input_GetMousePos(float* x, float* y) = 0;
  virtual void Input_SetMousePos(float x, float y) = 0;
  virtual void Input_SetMouseSpeed(float factor) = 0;
  virtual int Input_GetMouseWheel() = 0;
  virtual bool Input_IsMouseOver() = 0;
  virtual bool Input_KeyDown(int key) = 0;
  virtual bool Input_KeyUp(int key) = 0;
  // The keys for which Input_KeyDown is true, in key order, at most
  // `capacity` of them; how many were written. One call for what a frame's
  // input snapshot would otherwise ask key by key.
  virtual int Input_GetKeysDown(int* keys, int capacity) = 0;
  virtual bool Input_GetKeyState(int key) = 0;
  virtual const char* Input_GetKeyName(int key) = 0;
  virtual int Input_GetKey() = 0;
  virtual int Input_GetChar() = 0;
  virtual bool Input_GetEvent(TEngInputEvent* event) = 0;
  virtual void Input_ClearKeys() = 0;
  virtual void Input_SetEnabled(bool enabled) = 0;
  virtual bool Input_IsEnabled() = 0;
  // The system's double-click time in seconds: a press of a mouse button
  // this soon after the one before, and near it, is queued as its repeat
  // (INP_REPEAT).
  virtual float Input_GetDoubleClickTime() = 0;

  // 105-120: frames, drawing and render targets.
  virtual bool Gfx_BeginScene(TargetHandle target = nullptr) = 0;
  virtual void Gfx_EndScene() = 0;
  virtual bool Gfx_BeginTarget(TargetHandle target) = 0;
  virtual void Gfx_EndTarget() = 0;
  virtual void Gfx_Clear(uint32 color) = 0;
  virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32 color = 0xFFFFFFFF,
                              float z = 0.5f) = 0;
  virtual void Gfx_RenderTriangle(const TEngTriangle* triple) = 0;
  virtual void Gfx_RenderQuad(const TEngQuad* quad) = 0;
  virtual TEngVertex* Gfx_BeginBatch(int primType, TextureHandle tex, int blend, int* maxPrim) = 0;
  virtual void Gfx_EndBatch(int numPrim) = 0;
  virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
  virtual void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0,
                                float rot = 0, float hscale = 0, float vscale = 0) = 0;
  virtual TargetHandle Target_Create(int width, int height, bool zbuffer,
                                     bool backBufferFormat = false) = 0;
  virtual void Target_Free(TargetHandle target) = 0;
  virtual TextureHandle Target_GetTexture(TargetHandle target) = 0;
  virtual void Gfx_SetDevice(EngDevice device) = 0;

  // 121-135: textures.
  virtual TextureHandle Texture_Create(int width, int height, int kind = TEXTURE_STATIC) = 0;
  virtual TextureHandle Texture_LoadFromMemory(const void* data, uint32 size, TEngImageInfo* info,
                                               const char* name) = 0;
  virtual TextureHandle Texture_Load(const char* nameOrData, uint32 size = 0,
                                     bool mipmaps = false) = 0;
  virtual void Texture_Free(TextureHandle tex, int ignored = 0) = 0;
  // One more reference on a listed texture, given back by Texture_Free: a
  // holder that draws the texture later keeps it alive meanwhile. False (no
  // reference) for a texture that is not listed.
  virtual bool Texture_AddRef(TextureHandle tex) = 0;
  virtual int Texture_GetWidth(TextureHandle tex, bool imageSize = false) = 0;
  virtual int Texture_GetHeight(TextureHandle tex, bool imageSize = false) = 0;
  virtual uint32* Texture_Lock(TextureHandle tex, bool readOnly = true, int left = 0, int top = 0,
                               int width = 0, int height = 0) = 0;
  virtual void Texture_Unlock(TextureHandle tex) = 0;
  virtual int Texture_FillRGB(const void* bitmap, TextureHandle tex, bool discard,
                              const void* alphaPixels) = 0;
  virtual bool Texture_HitTest(TextureHandle tex, int x, int y, bool boundsOnly = false) = 0;
  virtual bool Texture_MasksOverlap(TextureHandle a, int ax, int ay, TextureHandle b, int bx,
                                    int by, bool rectanglesOnly = false) = 0;
  virtual int Texture_Upload(TextureHandle source, TextureHandle target) = 0;
  virtual bool Texture_WriteFrame(int width, int height, const uint32* pixels, TextureHandle tex,
                                  TextureHandle alpha) = 0;
  virtual EngDevice Gfx_GetDevice() = 0;
  virtual void* Gfx_GetDirect3D() = 0;

 protected:
  // The object ends through System_Release, never through delete.
  ~ENG() = default;
};

// A counted reference to the one engine object, or null for another version.
ENG* CreateEngine(int version);

// The engine object while one is alive, else null. Never creates one and
// takes no reference: code that only logs a line or reads a setting uses it.
ENG* GetEngine();

// For a program that learns where its log goes only after its first lines:
// from now until the log file is named (STRING_LOG_FILE), lines are kept
// instead of dropped, and the file, once made, begins with them. When no
// file comes of it (the name is null or the file cannot be made, or the
// engine ends first), the lines kept go to the standard error stream, and
// so does every later line while no file is named.
void HoldEngineLog(ENG* eng);
