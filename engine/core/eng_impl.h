// The one implementation of the engine interface. Its operations are spread
// over the engine's files by subsystem: eng_system.cpp (object, states, main
// loop, log), eng_graphics.cpp and eng_batch.cpp (device, frames, targets,
// batching), eng_texture.cpp, eng_resource.cpp, eng_input.cpp, eng_sound.cpp
// and eng_timer.cpp (timers, random numbers, ini file).
#pragma once

#include <array>
#include <string>

#include "engine/core/eng.h"
#include "engine/gfx/eng_gfx_state.h"
#include "engine/core/eng_input_state.h"
#include "engine/core/eng_platform.h"
#include "engine/resources/eng_resource_state.h"
#include "engine/core/eng_sound_state.h"
#include "engine/resources/eng_texture_state.h"

namespace plat {
// A declaration is enough here, because HandleWindowEvent takes the event by reference. The
// platform's definition is needed only where the event's fields are read.
struct OsEvent;
}

// The running state of one engine timer. A fresh one is not paused and stands at zero, so it needs
// no separate setup before its first use. Pausing is kept per timer, which lets one stand still
// while the others go on.
struct TEngineTimer {
  bool paused = false;
  float time = 0;
  float delta = 0;
};

// The operations and all their state sit in one object, so the subsystems reach each other's
// fields directly. Default arguments belong to the interface and are not repeated here: through an
// ENG pointer Gfx_SetClipping() means four zeros, while through an ENG_Impl pointer the same call
// does not compile and all four values must be written out. Code inside the engine that calls
// these methods therefore passes every argument.
class ENG_Impl final : public ENG {
 public:
  // The singleton: created on first use, counted, destroyed by the last
  // System_Release.
  static ENG_Impl* GetEngineInstance();
  // The live object, if any, without taking a reference.
  static ENG_Impl* Instance();
  // Only reads the count and takes no reference, so the answer gives the caller no hold on the
  // object.
  int ReferenceCount() const { return refCount_; }

  // ---- ENG ----
  void System_Release() override;
  // Does nothing, but fills place 1 in the interface's numbered order. Taking it out of the
  // interface would move every later operation up by one.
  void System_Reserved() override {}
  bool System_Initiate() override;
  void System_Shutdown() override;
  bool System_Start() override;
  const char* System_GetErrorMessage() override { return errorText_.c_str(); }
  // The attribute counts the hidden object argument as number 1, so the format is argument 2 and
  // the first value to print is 3. With it the compiler checks the values against the format;
  // adding a parameter before the format means changing both numbers.
  void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  bool System_Launch(const char* url) override;
  void System_SnapshotTo(const wchar_t* file) override;
  void System_Snapshot(const char* file) override;
  bool System_ProcessMessages() override;

  // The value's type chooses the setter and the state number chooses what is set. Some settings
  // need more than a new field value once the device exists: windowed mode, the frame rate and
  // texture filtering have their own methods below for that case.
  void System_SetStateBool(int state, bool value) override;
  void System_SetStateFunc(int state, engCallback value) override;
  void System_SetLoadHook(int state, engLoadHook value) override;
  void System_SetFreeHook(int state, engFreeHook value) override;
  void System_SetStateHwnd(int state, EngWindow value) override;
  void System_SetStateInt(int state, int value) override;
  void System_SetStateString(int state, const char* value) override;
  // Wide strings can be set but not read back: the interface has no wide getter to match this one.
  void System_SetStateWideString(int state, const wchar_t* value) override;
  bool System_GetStateBool(int state) override;
  engCallback System_GetStateFunc(int state) override;
  EngWindow System_GetStateHwnd(int state) override;
  int System_GetStateInt(int state) override;
  const char* System_GetStateString(int state) override;
  engLoadHook System_GetLoadHook(int state) override;
  engFreeHook System_GetFreeHook(int state) override;
  void System_ApplyWindowSize() override;

  void* Resource_Load(const char* name, uint32* size) override;
  void Resource_Free(void* data) override;
  bool Resource_AddPack(const char* file, const char* password) override;
  void Resource_RemovePack(const char* file) override;
  void Resource_RemoveAllPacks() override;
  const char* Resource_MakePath(const char* name) override;
  const char* Resource_EnumFiles(const char* wildcard) override;
  const char* Resource_EnumFolders(const char* wildcard) override;

  void Ini_SetInt(const char* section, const char* key, int value) override;
  int Ini_GetInt(const char* section, const char* key, int def) override;
  void Ini_SetFloat(const char* section, const char* key, float value) override;
  float Ini_GetFloat(const char* section, const char* key, float def) override;
  void Ini_SetString(const char* section, const char* key, const char* value) override;
  const char* Ini_GetString(const char* section, const char* key, const char* def) override;

  void Random_Seed(int seed) override;
  int Random_Int(int min, int max) override;
  float Random_Float(float min, float max) override;
  float Timer_GetTime(int timer) override;
  float Timer_GetDelta(int timer) override;
  void Timer_Pause(int timer) override;
  void Timer_Resume(int timer) override;
  bool Timer_IsPaused(int timer) override;
  // Returns the stored whole number and measures nothing itself, so repeated calls agree until
  // fps_ is updated. It is 0 until a rate has been stored.
  int Timer_GetFPS() override { return fps_; }

  EffectHandle Effect_Load(const char* nameOrData, uint32 size) override;
  void Effect_Free(EffectHandle eff) override;
  ChannelHandle Effect_Play(EffectHandle eff) override;
  ChannelHandle Effect_PlayWithSettings(EffectHandle eff, int volume, int pan, float pitch,
                                        bool loop) override;
  MusicHandle Music_Load(const char* nameOrData, uint32 size) override;
  void Music_Free(MusicHandle mus) override;
  ChannelHandle Music_Play(MusicHandle mus, bool loop, int volume, int order, int row) override;
  void Music_SetAmplify(MusicHandle mus, int amplify) override;
  int Music_GetAmplify(MusicHandle mus) override;
  int Music_GetLength(MusicHandle mus) override;
  void Music_SetPos(MusicHandle mus, int order, int row) override;
  bool Music_GetPos(MusicHandle mus, int* order, int* row) override;
  void Music_SetInstrumentVolume(MusicHandle mus, int instrument, int volume) override;
  int Music_GetInstrumentVolume(MusicHandle mus, int instrument) override;
  void Music_SetChannelVolume(MusicHandle mus, int channel, int volume) override;
  int Music_GetChannelVolume(MusicHandle mus, int channel) override;
  StreamHandle Stream_Load(const char* nameOrData, uint32 size) override;
  void Stream_Free(StreamHandle stream) override;
  ChannelHandle Stream_Play(StreamHandle stream, bool loop, int volume) override;
  EffectHandle Sample_Load(const char* name) override;
  // Samples and effects share one handle type, and this passes straight on to Effect_Free. A
  // change to how effects are freed therefore changes samples as well.
  void Sample_Free(EffectHandle eff) override { Effect_Free(eff); }
  ChannelHandle Sample_Play(EffectHandle eff, bool loop, int volume, bool onlyNew) override;
  void Channel_SetPanning(ChannelHandle chn, int pan) override;
  void Channel_SetVolume(ChannelHandle chn, int volume) override;
  int Channel_GetVolume(ChannelHandle chn) override;
  void Channel_SetPitch(ChannelHandle chn, float pitch) override;
  void Channel_Pause(ChannelHandle chn) override;
  void Channel_Resume(ChannelHandle chn) override;
  void Channel_Rewind(ChannelHandle chn) override;
  void Channel_Stop(ChannelHandle chn) override;
  void Channel_PauseAll() override;
  void Channel_ResumeAll() override;
  void Channel_StopAll() override;
  bool Channel_IsPlaying(ChannelHandle chn) override;
  bool Channel_IsPaused(ChannelHandle chn) override;
  float Channel_GetLength(ChannelHandle chn) override;
  float Channel_GetPos(ChannelHandle chn) override;
  void Channel_SetPos(ChannelHandle chn, float seconds) override;
  void Channel_Slide(ChannelHandle chn, float time, int volume, int pan, float pitch) override;
  bool Channel_IsSliding(ChannelHandle chn) override;

  void Input_GetMousePos(float* x, float* y) override;
  void Input_SetMousePos(float x, float y) override;
  // Stores the factor as given, with no limit on its range; zero and negative values are kept too.
  void Input_SetMouseSpeed(float factor) override { input_.mouseSpeed = factor; }
  // Reading does not clear the value, so two calls in a row with no new input between them return
  // the same movement, not the movement since the last call.
  int Input_GetMouseWheel() override { return input_.wheel; }
  bool Input_IsMouseOver() override { return input_.mouseOver; }
  bool Input_KeyDown(int key) override;
  bool Input_KeyUp(int key) override;
  bool Input_GetKeyState(int key) override;
  const char* Input_GetKeyName(int key) override;
  // Like the wheel, the last key is only looked at and not used up. A caller that wants each press
  // once has to read the events through Input_GetEvent instead.
  int Input_GetKey() override { return input_.lastKey; }
  int Input_GetChar() override { return input_.lastChar; }
  bool Input_GetEvent(TEngInputEvent* event) override;
  void Input_ClearKeys() override;
  // Changes the flag alone. Key states and events already held in input_ are left as they are;
  // dropping those takes a separate call, such as Input_ClearKeys.
  void Input_SetEnabled(bool enabled) override { inputEnabled_ = enabled; }
  bool Input_IsEnabled() override { return inputEnabled_; }

  bool Gfx_BeginScene(TargetHandle target) override;
  void Gfx_EndScene() override;
  bool Gfx_BeginTarget(TargetHandle target) override;
  void Gfx_EndTarget() override;
  void Gfx_Clear(uint32 color) override;
  void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32 color, float z) override;
  void Gfx_RenderTriangle(const TEngTriangle* triple) override;
  void Gfx_RenderQuad(const TEngQuad* quad) override;
  // The caller writes its vertices straight through the returned pointer, and maxPrim receives the
  // limit on primitives. Gfx_EndBatch must then be told how many were really written, since
  // nothing else reports that number to the engine.
  TEngVertex* Gfx_BeginBatch(int primType, TextureHandle tex, int blend, int* maxPrim) override;
  void Gfx_EndBatch(int numPrim) override;
  void Gfx_SetClipping(int x, int y, int w, int h) override;
  void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale,
                        float vscale) override;
  TargetHandle Target_Create(int width, int height, bool zbuffer, bool backBufferFormat) override;
  void Target_Free(TargetHandle target) override;
  TextureHandle Target_GetTexture(TargetHandle target) override;
  void Gfx_SetDevice(EngDevice device) override;

  TextureHandle Texture_Create(int width, int height, int kind) override;
  TextureHandle Texture_LoadFromMemory(const void* data, uint32 size, TEngImageInfo* info,
                                       const char* name) override;
  TextureHandle Texture_Load(const char* nameOrData, uint32 size, bool mipmaps) override;
  void Texture_Free(TextureHandle tex, int ignored) override;
  int Texture_GetWidth(TextureHandle tex, bool imageSize) override;
  int Texture_GetHeight(TextureHandle tex, bool imageSize) override;
  uint32* Texture_Lock(TextureHandle tex, bool readOnly, int left, int top, int width,
                       int height) override;
  void Texture_Unlock(TextureHandle tex) override;
  int Texture_FillRGB(const void* bitmap, TextureHandle tex, bool discard,
                      const void* alphaPixels) override;
  bool Texture_HitTest(TextureHandle tex, int x, int y, bool boundsOnly) override;
  bool Texture_MasksOverlap(TextureHandle a, int ax, int ay, TextureHandle b, int bx, int by,
                            bool rectanglesOnly) override;
  int Texture_Upload(TextureHandle source, TextureHandle target) override;
  bool Texture_WriteFrame(int width, int height, const uint32* pixels, TextureHandle tex,
                          TextureHandle alpha) override;
  EngDevice Gfx_GetDevice() override;
  void* Gfx_GetDirect3D() override;

  // ---- Internal operations ----

  // System (eng_system.cpp).
  void PostError(const char* text);
  void ChangeFocus(bool activating);
  void OpenPowerStatus();
  void PollPowerStatus();
  void ClosePowerStatus();
  void HandleWindowEvent(const plat::OsEvent& event);  // the window procedure
  void HandleCloseRequest();
  void SplashStart();
  bool SplashFrame();
  void SplashEnd();
  // Having a parent window is itself the mark of child mode; there is no second flag to keep in
  // step. It looks at parentWindow_ and not window_, so it can be true before the engine has a
  // window of its own.
  bool IsChildMode() const { return parentWindow_ != nullptr; }
  bool HasWindow() const { return window_ != nullptr; }
  bool IsActive() const { return active_; }
  // Dereferences os_, which starts null, so it may be called only after the platform is in place.
  // The same holds for Clock() and clock_.
  plat::IOsHost& Os() { return *os_; }
  plat::IClock& Clock() { return *clock_; }
  // Unsigned, so it goes back to 0 after its largest value. Measure age by subtracting, not by
  // comparing: with 32 bits, a stamp of 4294967295 seen at frame 2 gives 2 - 4294967295 = 3, the
  // true number of frames passed, while a plain "greater than" would call the stamp newer.
  unsigned FrameCounter() const { return frameCounter_; }
  float FrameTime() const { return frameTime_; }
  // Returns a reference to the member, not a copy. A caller that holds on to it sees the new text
  // after SetProgramFolder, and must not use it once the engine object is gone.
  const std::string& ProgramFolder() const { return programFolder_; }
  void SetProgramFolder(const std::string& folder);

  // Graphics (eng_graphics.cpp, eng_batch.cpp).
  bool CreateGraphics();
  void ReleaseGraphics();
  bool ResetDevice();
  bool CreateDeviceResources();
  void ApplyWindowStyle();
  // Static, so the result can depend on the size passed in but on no field of an engine object.
  // This lets the same method serve the screen and a render target of another size.
  static gpu::Matrix BuildProjection(int width, int height);
  // Drawing moved to a surface of that size: its projection, the identity
  // view and the surface's whole viewport.
  void UseSurfaceTransforms(int width, int height);
  void ResizeChild(int width, int height);
  void SwitchWindowMode(bool windowed);       // BOOL_WINDOWED once the device exists
  void ChangeFrameRateMode(int oldFps, int newFps);  // INT_FPS once the device exists
  void ApplyTextureFilter();                  // BOOL_TEXTURE_FILTER once the device exists
  // The vertex pointer doubles as the frame mark, with no flag beside it. Whoever sets vertArray
  // to null ends the frame as far as callers of this are concerned, and leaving it set after a
  // frame makes the frame look open still.
  bool IsFrameOpen() const { return gfx_.vertArray != nullptr; }
  bool HasDevice() const;
  bool CreateBatchResources();  // the buffers, the initial states and the empty batch
  // Draws the batch and starts one of that type, texture and blend mode;
  // false when no frame is open.
  bool StartBatch(int primType, TextureHandle tex, int blend);
  void FlushBatch(bool endOfFrame);
  void ApplyBlendMode(int blend);
  void BindTexture(TextureHandle tex);
  // Gives a record's device texture back; when it is bound or batched the
  // batch is drawn and stage 0 emptied first, so the next use binds it anew.
  void ReleaseDeviceTexture(TEngineTexture* tex);
  // Lends the device out: gfx_ stays its owner, so callers must not delete the pointer or keep it
  // past ReleaseGraphics. It is null while there is no device.
  gpu::Device* Device() { return gfx_.device.get(); }
  // A read-only view of the live state, not a snapshot: values read through it change as drawing
  // goes on. Changes have to go through the methods above.
  const EngGfxState& GfxState() const { return gfx_; }

  // Textures (eng_texture.cpp).
  TEngineTexture* NewTextureRecord(int width, int height, gpu::Texture* deviceTexture,
                                   const char* name, int flags);
  // Gives a record without device texture its device texture (from its name);
  // false when it cannot.
  bool LoadTextureData(TEngineTexture* tex);
  bool IsTextureListed(TextureHandle tex) const;
  void UpdateTextureCache(unsigned frameCounter);
  // The first record of that exact name; none for an empty name.
  TEngineTexture* FindTextureByName(const char* name);
  // The 1-bit alpha mask, from a whole read-only lock.
  void BuildAlphaMask(TEngineTexture* tex);
  // A record with a device texture from an image in memory; none with a
  // reason. Fills the image information when given.
  TextureHandle CreateTextureFromImage(const void* data, uint32 size, TEngImageInfo* info,
                                       const char* name, std::string* error);
  const EngTextureState& TextureState() const { return textures_; }

  // Resource files (eng_resource.cpp).
  void CloseFileSearch();
  void PostResourceError(const char* name);  // "Can't load resource: %s"
  const char* NextSearchEntry(const char* wildcard, bool folders);

  // Input (eng_input.cpp).
  void ResetInputState();
  void PollMouseOver();
  // chr: the character the platform typed for a key-down (0 for none).
  void QueueInputEvent(int type, int key, int scan, int flags, int x, int y, int chr = 0);
  void ClearInputQueue();

  // Sound (eng_sound.cpp).
  bool StartSound();
  void StopSound();
  void ApplyGlobalVolume(int state);
  // Tells only whether the library object exists, whatever the silent flag says. Test this one
  // before using SoundLibrary(), which returns null when there is none.
  bool SoundLibraryLoaded() const { return sound_.library != nullptr; }
  bool SoundSilent() const { return sound_.silent; }
  audio::AudioSystem* SoundLibrary() { return sound_.library.get(); }

  // Timers (eng_timer.cpp).
  void AdvanceTimers(float dt);

 private:
  // Private along with the destructor, so outside code can neither place an engine on the stack
  // nor delete one. Members still can, which is what lets GetEngineInstance create the object and
  // System_Release destroy it. ENG's destructor is not virtual, so the deletion has to go through
  // an ENG_Impl pointer.
  ENG_Impl();
  ~ENG_Impl();
  ENG_Impl(const ENG_Impl&) = delete;
  ENG_Impl& operator=(const ENG_Impl&) = delete;

  void ApplyHiddenCursor();
  void ApplyIcon();
  void SaveSnapshot(const std::string& path, bool limitCrop);

  static ENG_Impl* instance_;
  // Starts at 0 and counts the references handed out. Two takers bring it to 2; the first
  // System_Release leaves 1 and the object alive, the second reaches 0 and destroys it. Each
  // reference taken must be matched by exactly one release.
  int refCount_ = 0;

  // Platform.
  EnginePlatform platform_;
  // Plain pointers, so destroying the engine object does not by itself delete what os_ and clock_
  // point to.
  plat::IOsHost* os_ = nullptr;
  plat::IClock* clock_ = nullptr;

  // System fields.
  EngWindow window_ = nullptr;
  bool active_ = false;
  std::string errorText_;
  std::string programFolder_;
  std::string iniString_;
  // This and the other callbacks start null, and a game need not set them all. Test each one
  // before calling it.
  engCallback procFrame_ = nullptr;
  engCallback procRender_ = nullptr;
  engCallback procFocusLost_ = nullptr;
  engCallback procFocusGain_ = nullptr;
  engCallback procGfxRestore_ = nullptr;
  engCallback procGfxLost_ = nullptr;
  engCallback procExit_ = nullptr;
  engLoadHook loadHook_ = nullptr;
  engFreeHook freeHook_ = nullptr;
  std::string icon_;
  bool iconSet_ = false;
  std::string title_ = "ENG";
  std::wstring wideTitle_;
  // The design size and the screen size are kept apart so that they can differ. Both start at 800
  // by 600, so a scale worked out from them begins at 1.
  int designWidth_ = 800, designHeight_ = 600;
  int screenWidth_ = 800, screenHeight_ = 600;
  int screenBpp_ = 32;
  bool windowed_ = false;
  bool zBuffer_ = false;
  bool textureFilter_ = true;
  std::string iniFile_;
  std::string logFile_;
  bool useSound_ = true;
  int sampleRate_ = 44100;
  int fxVolume_ = 100, musicVolume_ = 100, streamVolume_ = 100;
  // The rate asked for through the state, not the one reached: Timer_GetFPS reports fps_ instead.
  int fpsSetting_ = 0;
  bool hideMouse_ = true;
  bool dontSuspend_ = false;
  EngWindow parentWindow_ = nullptr;
  bool inputEnabled_ = true;
  bool quitRequested_ = false;
  bool showSplash_ = true;
  int powerStatus_ = -2;
  bool powerOpen_ = false;
  // Separate from hideMouse_, which holds the setting. The two differ at the start, true there and
  // false here, because no cursor has been hidden yet.
  bool cursorHidden_ = false;
  float frameTime_ = 0;
  unsigned fixedFrameTime_ = 0;
  int fps_ = 0;
  // Unsigned clock readings. Differences between them should be taken in unsigned arithmetic too,
  // so that they stay right when the clock passes its largest value and starts again from 0.
  unsigned lastFrameTime_ = 0, lastSecondStart_ = 0;
  int framesThisSecond_ = 0;
  unsigned frameCounter_ = 0;

  // Splash.
  TEngQuad splashQuad_;
  float splashElapsed_ = 0;

  // Subsystems.
  EngGfxState gfx_;
  // Members are destroyed in reverse order of declaration, so textures_ goes before gfx_, which
  // owns the device, and platform_ outlives every subsystem. Keep this order when adding or moving
  // fields, or something may be destroyed after what it depends on.
  EngTextureState textures_;
  EngResourceState resources_;
  EngInputState input_;
  EngSoundState sound_;
  // The empty braces start every timer running at zero. Valid numbers go from 0 to ENG_TIMER_COUNT
  // - 1; indexing the array with square brackets does not check this, so a number from a caller
  // must be checked first.
  std::array<TEngineTimer, ENG_TIMER_COUNT> timers_{};

  // Lets this one class reach the private fields and the private constructor, so renaming a
  // private member can break it too.
  friend class EngineTestAccess;
};
