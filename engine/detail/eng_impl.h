// The one implementation of the engine interface, for the engine's own files
// and the tests' access point only.
//
// Every operation of the interface takes the engine lock first (ENG_GUARD;
// a test checks each one) and forwards to the area that owns the state: the
// graphics (eng_graphics.cpp, eng_batch.cpp), textures (eng_texture.cpp),
// resource files (eng_resource.cpp), input (eng_input.cpp) and sound
// (eng_sound.cpp). The engine object keeps the system itself: the window and
// its events, the states, the log, start-up and shutdown, the main loop and
// its timing, the splash (eng_system.cpp), timers, random numbers and the ini
// file (eng_timer.cpp).
#pragma once

#include <array>
#include <atomic>
#include <string>

#include "engine/core/eng.h"
#include "engine/detail/eng_graphics.h"
#include "engine/detail/eng_input.h"
#include "engine/detail/eng_lock.h"
#include "engine/detail/eng_platform.h"
#include "engine/detail/eng_resources.h"
#include "engine/detail/eng_sound.h"
#include "engine/detail/eng_textures.h"
#include "engine/helpers/held_log.h"

namespace plat {
// Declarations are enough because this header uses these types only through pointers and
// references. Holding one by value would need its full definition here.
class IOsHost;
class IClock;
struct OsEvent;
}  // namespace plat

// One timer's state. The defaults give a timer that is not paused and stands at zero, so the array
// in the engine object needs no separate set-up.
struct TEngineTimer {
  bool paused = false;
  float time = 0;
  float delta = 0;
};

// Calls enter through ENG; the areas are members that each get a reference back to this object,
// and so reach one another through the accessors below. Because the operations are marked
// override, a signature that no longer matches ENG fails to compile instead of quietly adding a
// new function.
class ENG_Impl final : public ENG {
 public:
  // The singleton: created on first use, counted, destroyed by the last
  // System_Release.
  static ENG_Impl* GetEngineInstance();
  // The live object, if any, without taking a reference.
  static ENG_Impl* Instance();

  // ---- ENG ----

  // 0-10: the system.
  void System_Release() override;
  // The numbers in the headings count the operations in order, and this one is 1. The order of the
  // virtual functions is set by ENG, so moving a line here changes only how well the headings fit.
  void System_Reserved() override;
  bool System_Initiate() override;
  void System_Shutdown() override;
  bool System_Start() override;
  const char* System_GetErrorMessage() override;
  // The attribute lets the compiler check arguments against the format. The hidden object pointer
  // is argument 1, so the format is 2 and the values start at 3. Text from outside, such as a
  // path, belongs in a "%s" argument, because a percent sign within the format would be read as a
  // conversion.
  void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  bool System_Launch(const char* url) override;
  // The two snapshot operations differ in the character type of the name. SaveSnapshot takes a
  // narrow path, so a wide name has to be converted before it gets there.
  void System_SnapshotTo(const wchar_t* file) override;
  void System_Snapshot(const char* file) override;
  bool System_ProcessMessages() override;

  // 11-26: states.
  void System_SetStateBool(int state, bool value) override;
  // Callbacks live in two places: the frame, render, focus and exit ones in the proc fields below,
  // and those for a lost or restored device in EngGraphics.
  void System_SetStateFunc(int state, engCallback value) override;
  void System_SetLoadHook(int state, engLoadHook value) override;
  void System_SetFreeHook(int state, engFreeHook value) override;
  void System_SetStateHwnd(int state, EngWindow value) override;
  // EngGraphics::OnFrameRateChanged needs both the old and the new frame rate, so the old setting
  // must be kept until that call has its arguments. A rate of -1 asks for vertical sync.
  void System_SetStateInt(int state, int value) override;
  void System_SetStateString(int state, const char* value) override;
  void System_SetStateWideString(int state, const wchar_t* value) override;
  bool System_GetStateBool(int state) override;
  engCallback System_GetStateFunc(int state) override;
  EngWindow System_GetStateHwnd(int state) override;
  int System_GetStateInt(int state) override;
  const char* System_GetStateString(int state) override;
  engLoadHook System_GetLoadHook(int state) override;
  engFreeHook System_GetFreeHook(int state) override;
  void System_ApplyWindowSize() override;

  // 27-34: resource files.
  void* Resource_Load(const char* name, uint32* size) override;
  void Resource_Free(void* data) override;
  bool Resource_AddPack(const char* file, const char* password) override;
  void Resource_RemovePack(const char* file) override;
  void Resource_RemoveAllPacks() override;
  const char* Resource_MakePath(const char* name) override;
  const char* Resource_EnumFiles(const char* wildcard) override;
  const char* Resource_EnumFolders(const char* wildcard) override;

  // 35-40: the ini file.
  void Ini_SetInt(const char* section, const char* key, int value) override;
  int Ini_GetInt(const char* section, const char* key, int def) override;
  void Ini_SetFloat(const char* section, const char* key, float value) override;
  float Ini_GetFloat(const char* section, const char* key, float def) override;
  void Ini_SetString(const char* section, const char* key, const char* value) override;
  const char* Ini_GetString(const char* section, const char* key, const char* def) override;

  // 41-49: random numbers and timers.
  void Random_Seed(int seed) override;
  int Random_Int(int min, int max) override;
  float Random_Float(float min, float max) override;
  float Timer_GetTime(int timer) override;
  float Timer_GetDelta(int timer) override;
  void Timer_Pause(int timer) override;
  void Timer_Resume(int timer) override;
  bool Timer_IsPaused(int timer) override;
  int Timer_GetFPS() override;

  // 50-89: sound.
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
  EffectHandle Sample_LoadDeferred(const char* name) override;
  void Sample_Free(EffectHandle eff) override;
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

  // 90-104: input.
  void Input_GetMousePos(float* x, float* y) override;
  void Input_SetMousePos(float x, float y) override;
  void Input_SetMouseSpeed(float factor) override;
  int Input_GetMouseWheel() override;
  bool Input_IsMouseOver() override;
  bool Input_KeyDown(int key) override;
  bool Input_KeyUp(int key) override;
  int Input_GetKeysDown(int* keys, int capacity) override;
  bool Input_GetKeyState(int key) override;
  const char* Input_GetKeyName(int key) override;
  int Input_GetKey() override;
  int Input_GetChar() override;
  bool Input_GetEvent(TEngInputEvent* event) override;
  void Input_ClearKeys() override;
  void Input_SetEnabled(bool enabled) override;
  bool Input_IsEnabled() override;
  float Input_GetDoubleClickTime() override;

  // 105-120: frames, drawing and render targets.
  bool Gfx_BeginScene(TargetHandle target) override;
  // Belongs on the thread that opened the frame. Until the frame ends, device calls from other
  // threads are refused, so each successful Gfx_BeginScene needs its end on every path out of the
  // drawing code.
  void Gfx_EndScene() override;
  // EngGraphics keeps one saved view, projection and viewport for the open target, not a stack of
  // them, so pairs of Gfx_BeginTarget and Gfx_EndTarget are not to be nested.
  bool Gfx_BeginTarget(TargetHandle target) override;
  void Gfx_EndTarget() override;
  void Gfx_Clear(uint32 color) override;
  void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32 color, float z) override;
  void Gfx_RenderTriangle(const TEngTriangle* triple) override;
  void Gfx_RenderQuad(const TEngQuad* quad) override;
  // The batch buffer has room for 4000 vertices: 1000 quads at four each, or 1333 whole triangles
  // at three each. Counts given to Gfx_EndBatch are primitives, not vertices.
  TEngVertex* Gfx_BeginBatch(int primType, TextureHandle tex, int blend, int* maxPrim) override;
  void Gfx_EndBatch(int numPrim) override;
  void Gfx_SetClipping(int x, int y, int w, int h) override;
  void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override;
  // EngGraphics::CreateTarget has no parameter for zbuffer; only the size and backBufferFormat can
  // be handed on to it.
  TargetHandle Target_Create(int width, int height, bool zbuffer, bool backBufferFormat) override;
  void Target_Free(TargetHandle target) override;
  // A target's texture is made anew at each device reset, so ask again after a reset instead of
  // keeping the handle. EngGraphics::TargetTexture answers null for a null target.
  TextureHandle Target_GetTexture(TargetHandle target) override;
  void Gfx_SetDevice(EngDevice device) override;

  // 121-135: textures.
  TextureHandle Texture_Create(int width, int height, int kind) override;
  TextureHandle Texture_LoadFromMemory(const void* data, uint32 size, TEngImageInfo* info,
                                       const char* name) override;
  TextureHandle Texture_Load(const char* nameOrData, uint32 size, bool mipmaps) override;
  void Texture_Free(TextureHandle tex, int ignored) override;
  bool Texture_AddRef(TextureHandle tex) override;
  int Texture_GetWidth(TextureHandle tex, bool imageSize) override;
  int Texture_GetHeight(TextureHandle tex, bool imageSize) override;
  uint32* Texture_Lock(TextureHandle tex, bool readOnly, int left, int top, int width, int height) override;
  void Texture_Unlock(TextureHandle tex) override;
  int Texture_FillRGB(const void* bitmap, TextureHandle tex, bool discard, const void* alphaPixels) override;
  bool Texture_HitTest(TextureHandle tex, int x, int y, bool boundsOnly) override;
  bool Texture_MasksOverlap(TextureHandle a, int ax, int ay, TextureHandle b, int bx, int by,
                            bool rectanglesOnly) override;
  int Texture_Upload(TextureHandle source, TextureHandle target) override;
  bool Texture_WriteFrame(int width, int height, const uint32* pixels, TextureHandle tex,
                          TextureHandle alpha) override;
  EngDevice Gfx_GetDevice() override;
  void* Gfx_GetDirect3D() override;

  // ---- What the areas use of the engine object ----
  EngGraphics& Graphics() { return graphics_; }
  EngTextures& Textures() { return textures_; }
  EngResources& Resources() { return resources_; }
  EngInput& Input() { return input_; }
  EngSound& Sound() { return sound_; }
  const EnginePlatform& Platform() const { return platform_; }
  // Dereferences os_ without a check, so the host must be set before anything calls this.
  plat::IOsHost& Os() { return *os_; }
  // Logs the text (never as a format) and keeps it as the error message.
  void PostError(const char* text);
  // HoldEngineLog.
  void HoldLog();
  bool HasWindow() const { return window_ != nullptr; }
  bool IsActive() const { return active_; }
  // Child mode follows from the parent window alone; there is no separate flag to keep in step.
  bool IsChildMode() const { return parentWindow_ != nullptr; }
  // The engine's own idea of the screen size. EngGraphics::PresentedWidth is the size last given
  // to the device, and the two can differ until the device is given the new one.
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  // A child window's new client size.
  void SetScreenSize(int width, int height);
  // Unsigned, so it wraps to zero after its largest value. Compare two readings for equality or by
  // their difference, not by which is larger.
  unsigned FrameCounter() const { return frameCounter_; }

 private:
  // Construction and destruction are private, so outside code cannot put an engine on the stack or
  // delete one; it has to go through GetEngineInstance and System_Release.
  ENG_Impl();
  ~ENG_Impl();
  // A copy would be wrong as well as costly: the areas hold references to the engine they were
  // built with, and those in a copy would still point at the first one.
  ENG_Impl(const ENG_Impl&) = delete;
  ENG_Impl& operator=(const ENG_Impl&) = delete;

  void ChangeFocus(bool activating);
  void OpenPowerStatus();
  void PollPowerStatus();
  void ClosePowerStatus();
  void HandleWindowEvent(const plat::OsEvent& event);  // the window procedure
  void HandleCloseRequest();
  // The splash runs over several calls, so its quad and elapsed time are members and not locals of
  // SplashFrame.
  void SplashStart();
  bool SplashFrame();
  void SplashEnd();
  void ApplyHiddenCursor();
  void ApplyIcon();
  void SaveSnapshot(const std::string& path, bool limitCrop);
  void AdvanceTimers(float dt);
  // Calls a callback of the game without the engine lock.
  static bool CallGame(engCallback callback);
  // Static, so it has no object of its own; code in it that needs the engine has to get it through
  // Instance().
  static bool CallbackFrame();

  // Atomic, so threads can read the pointer without a data race. That does not keep the object
  // alive: a caller of Instance() holds no reference and must know that the engine outlasts its
  // use.
  static std::atomic<ENG_Impl*> instance_;
  // Static, so the count carries on when one engine object is destroyed and another is made.
  static std::atomic<unsigned> objectsMade_;  // engine objects made so far
  std::atomic<int> refCount_{0};

  // Platform.
  EnginePlatform platform_;
  // Plain pointers, null until set. Their own destruction deletes nothing.
  plat::IOsHost* os_ = nullptr;
  plat::IClock* clock_ = nullptr;

  // System fields.
  EngWindow window_ = nullptr;
  bool active_ = false;
  // Holds its own copy of the text, so a message stays readable after the buffer it was built in
  // is gone.
  std::string errorText_;
  // Null until the game sets one. CallGame takes its callback by value, so a callback that
  // replaces its own state while running does not disturb the call under way.
  engCallback procFrame_ = nullptr;
  engCallback procRender_ = nullptr;
  engCallback procFocusLost_ = nullptr;
  engCallback procFocusGain_ = nullptr;
  engCallback procExit_ = nullptr;
  std::string icon_;
  bool iconSet_ = false;
  std::string title_ = "ENG";
  std::wstring wideTitle_;
  int designWidth_ = 800, designHeight_ = 600;
  int screenWidth_ = 800, screenHeight_ = 600;
  std::string iniFile_;
  // The log: its lines kept until its file is named (HoldEngineLog).
  CHeldLog log_;
  int fpsSetting_ = 0;
  bool hideMouse_ = true;
  bool dontSuspend_ = false;
  EngWindow parentWindow_ = nullptr;
  bool quitRequested_ = false;
  bool showSplash_ = true;
  int powerStatus_ = -2;
  bool powerOpen_ = false;
  bool cursorHidden_ = false;
  float frameTime_ = 0;
  unsigned fixedFrameTime_ = 0;
  int fps_ = 0;
  // Unsigned times give the right difference even across a wrap: with 32 bits, 5 - 4294967290 is
  // 11. Converting them to a signed or floating type before subtracting would lose this.
  unsigned lastFrameTime_ = 0, lastSecondStart_ = 0;
  int framesThisSecond_ = 0;
  unsigned frameCounter_ = 0;
  std::array<TEngineTimer, ENG_TIMER_COUNT> timers_{};

  // Splash.
  TEngQuad splashQuad_;
  float splashElapsed_ = 0;

  // Areas. Graphics is declared last and so released first: it gives the
  // textures' device textures back.
  EngResources resources_{*this};
  // Members are built in the order of declaration. When an area receives *this, the fields above
  // it are ready but the areas below it are not, so an area's constructor may keep the reference,
  // as that of EngGraphics does, but must not call into a later area. Destruction runs in reverse,
  // so the log and the other system fields outlive all the areas.
  EngSound sound_{*this};
  EngInput input_{*this};
  EngTextures textures_{*this};
  EngGraphics graphics_{*this};

  // Gives the tests' access point the private state directly, so the public part needs no
  // functions for tests alone.
  friend class EngineTestAccess;
};
