// The engine object: the counted singleton, the state tables, the log, the
// window and its events, start-up and shutdown, the main loop and snapshots.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/detail/eng_impl.h"
#include "engine/resources/image_codec.h"
#include "platform/gpu/device.h"
#include "platform/os/clock.h"
#include "platform/os/os_host.h"
#include "platform/os/system.h"
#include "platform/os/text.h"

namespace {

EnginePlatform& CurrentPlatform() {
  static EnginePlatform platform;
  return platform;
}

// Titles keep at most 255 characters.
constexpr size_t kMaxTitle = 255;

// A text of the engine handed to a caller: a copy of the calling thread's own
// (one per slot), valid until that thread asks for the same slot again, so
// that another thread's change cannot pull it away.
const char* ThreadCopy(const std::string& text, int slot) {
  thread_local std::string copies[5];
  copies[slot] = text;
  return copies[slot].c_str();
}

}  // namespace

void SetEnginePlatform(const EnginePlatform& platform) { CurrentPlatform() = platform; }
const EnginePlatform& GetEnginePlatform() { return CurrentPlatform(); }

std::atomic<ENG_Impl*> ENG_Impl::instance_{nullptr};
std::atomic<unsigned> ENG_Impl::objectsMade_{0};

ENG_Impl* ENG_Impl::GetEngineInstance() {
  // Made and counted under the engine lock, so that two threads asking at
  // once get one object.
  const EngineGuard guard;
  ENG_Impl* eng = instance_.load();
  if (!eng) {
    eng = new ENG_Impl();
    instance_.store(eng);
  }
  ++eng->refCount_;
  return eng;
}

ENG_Impl* ENG_Impl::Instance() { return instance_.load(); }

ENG* GetEngine() { return ENG_Impl::Instance(); }

ENG* CreateEngine(int version) {
  if (version != ENG_VERSION) return nullptr;
  return ENG_Impl::GetEngineInstance();
}

ENG_Impl::ENG_Impl() : platform_(CurrentPlatform()) {
  ++objectsMade_;
  os_ = platform_.os ? platform_.os : &plat::SdlHost();
  clock_ = platform_.clock ? platform_.clock : &plat::SystemClock();
  resources_.SetProgramFolder(plat::WorkingFolder());
}

ENG_Impl::~ENG_Impl() {
  // No log file came: the lines kept go to stderr.
  if (log_.IsHeld()) log_.ToStderr();
}

void ENG_Impl::SetScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

bool ENG_Impl::CallGame(engCallback callback) {
  const EngineUnlocked unlocked;
  return callback();
}

bool ENG_Impl::CallbackFrame() {
  const EngineGuard guard;
  ENG_Impl* eng = Instance();
  return eng ? eng->SplashFrame() : true;
}

void ENG_Impl::System_Release() {
  ENG_GUARD();
  if (--refCount_ > 0) return;
  if (window_) System_Shutdown();
  resources_.RemoveAllPacks();
  if (instance_.load() == this) instance_.store(nullptr);
  // The lock is the process's, not the object's: the guard outlives it.
  delete this;
}

void ENG_Impl::System_Reserved() { ENG_GUARD(); }

// ---- Errors and the log ----

void ENG_Impl::PostError(const char* text) {
  // The text is data, never a format.
  System_Log("%s", text);
  errorText_ = text ? text : "";
}

const char* ENG_Impl::System_GetErrorMessage() {
  ENG_GUARD();
  return ThreadCopy(errorText_, 0);
}

void HoldEngineLog(ENG* eng) {
  if (eng) static_cast<ENG_Impl*>(eng)->HoldLog();
}

void ENG_Impl::HoldLog() {
  ENG_GUARD();
  if (log_.GetPlace() != CHeldLog::Place::kFile) log_.Hold();
}

void ENG_Impl::System_Log(const char* format, ...) {
  ENG_GUARD();
  if (!format || log_.GetPlace() == CHeldLog::Place::kNone) return;
  va_list ap;
  va_start(ap, format);
  va_list copy;
  va_copy(copy, ap);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line;
  if (length > 0) {
    line.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data(), line.size(), format, ap);
    line.resize(static_cast<size_t>(length));
  }
  va_end(ap);
  line += '\n';
  log_.Write(line);
}

// ---- States ----

void ENG_Impl::System_SetStateBool(int state, bool value) {
  ENG_GUARD();
  switch (state) {
    case BOOL_WINDOWED:
      if (IsChildMode()) return;
      graphics_.SetWindowed(value);
      return;
    case BOOL_ZBUFFER:
      graphics_.SetZBuffer(value);
      return;
    case BOOL_TEXTURE_FILTER:
      graphics_.SetTextureFilter(value);
      return;
    case BOOL_USE_SOUND:
      sound_.SetUseSound(value);
      return;
    case BOOL_DONT_SUSPEND:
      dontSuspend_ = value;
      return;
    case BOOL_HIDE_MOUSE:
      hideMouse_ = value;
      if (window_) ApplyHiddenCursor();
      return;
    case BOOL_SHOW_SPLASH:
      showSplash_ = value;
      return;
    default:
      return;  // 765 and unknown identifiers change nothing
  }
}

bool ENG_Impl::System_GetStateBool(int state) {
  ENG_GUARD();
  switch (state) {
    case BOOL_WINDOWED: return graphics_.IsWindowed();
    case BOOL_ZBUFFER: return graphics_.ZBuffer();
    case BOOL_TEXTURE_FILTER: return graphics_.TextureFilter();
    case BOOL_USE_SOUND: return sound_.UseSound();
    case BOOL_DONT_SUSPEND: return dontSuspend_;
    case BOOL_HIDE_MOUSE: return hideMouse_;
    case BOOL_SHOW_SPLASH: return showSplash_;
    case BOOL_RESERVED_765: return graphics_.IsWindowed();
    default: return false;
  }
}

void ENG_Impl::System_SetStateFunc(int state, engCallback value) {
  ENG_GUARD();
  switch (state) {
    case FUNC_FRAME: procFrame_ = value; return;
    case FUNC_RENDER: procRender_ = value; return;
    case FUNC_FOCUS_LOST: procFocusLost_ = value; return;
    case FUNC_FOCUS_GAIN: procFocusGain_ = value; return;
    case FUNC_GFX_RESTORE: graphics_.SetRestoreCallback(value); return;
    case FUNC_EXIT: procExit_ = value; return;
    case FUNC_GFX_LOST: graphics_.SetLostCallback(value); return;
    default: return;
  }
}

engCallback ENG_Impl::System_GetStateFunc(int state) {
  ENG_GUARD();
  switch (state) {
    case FUNC_FRAME: return procFrame_;
    case FUNC_RENDER: return procRender_;
    case FUNC_FOCUS_LOST: return procFocusLost_;
    case FUNC_FOCUS_GAIN: return procFocusGain_;
    case FUNC_EXIT: return procExit_;
    default: return nullptr;  // the restore and lost callbacks are not read back
  }
}

void ENG_Impl::System_SetLoadHook(int state, engLoadHook value) {
  ENG_GUARD();
  if (state == HOOK_RESOURCE_LOAD) resources_.SetLoadHook(value);
}

void ENG_Impl::System_SetFreeHook(int state, engFreeHook value) {
  ENG_GUARD();
  if (state == HOOK_RESOURCE_FREE) resources_.SetFreeHook(value);
}

engLoadHook ENG_Impl::System_GetLoadHook(int state) {
  ENG_GUARD();
  return state == HOOK_RESOURCE_LOAD ? resources_.LoadHook() : nullptr;
}

engFreeHook ENG_Impl::System_GetFreeHook(int state) {
  ENG_GUARD();
  return state == HOOK_RESOURCE_FREE ? resources_.FreeHook() : nullptr;
}

void ENG_Impl::System_SetStateHwnd(int state, EngWindow value) {
  ENG_GUARD();
  if (state == HWND_PARENT && !window_) parentWindow_ = value;
}

EngWindow ENG_Impl::System_GetStateHwnd(int state) {
  ENG_GUARD();
  switch (state) {
    case HWND_WINDOW: return window_;
    case HWND_PARENT: return parentWindow_;
    default: return nullptr;
  }
}

void ENG_Impl::System_SetStateInt(int state, int value) {
  ENG_GUARD();
  switch (state) {
    case INT_SCREEN_WIDTH: screenWidth_ = value; return;
    case INT_SCREEN_HEIGHT: screenHeight_ = value; return;
    case INT_SCREEN_BPP: graphics_.SetBpp(value); return;
    case INT_SAMPLE_RATE: sound_.SetSampleRate(value); return;
    case INT_FX_VOLUME:
    case INT_MUSIC_VOLUME:
    case INT_STREAM_VOLUME:
      sound_.SetVolume(state, value);
      return;
    case INT_FPS: {
      if (graphics_.IsFrameOpen()) return;
      const int old = fpsSetting_;
      fpsSetting_ = value;
      fixedFrameTime_ = value > 0 ? 1000u / static_cast<unsigned>(value) : 0u;
      graphics_.OnFrameRateChanged(old, value);
      return;
    }
    case INT_DESIGN_WIDTH: designWidth_ = value; return;
    case INT_DESIGN_HEIGHT: designHeight_ = value; return;
    default: return;  // INT_POWER_STATUS is read only
  }
}

int ENG_Impl::System_GetStateInt(int state) {
  ENG_GUARD();
  switch (state) {
    case INT_SCREEN_WIDTH: return screenWidth_;
    case INT_SCREEN_HEIGHT: return screenHeight_;
    case INT_SCREEN_BPP: return graphics_.Bpp();
    case INT_SAMPLE_RATE: return sound_.SampleRate();
    case INT_FX_VOLUME:
    case INT_MUSIC_VOLUME:
    case INT_STREAM_VOLUME:
      return sound_.Volume(state);
    case INT_FPS: return fpsSetting_;
    case INT_POWER_STATUS: return powerStatus_;
    default: return 0;  // the design size is write only
  }
}

void ENG_Impl::System_SetStateString(int state, const char* value) {
  ENG_GUARD();
  switch (state) {
    case STRING_ICON:
      // Kept as a copy, so that the caller's text may go away.
      iconSet_ = value != nullptr;
      icon_ = value ? value : "";
      if (window_) ApplyIcon();
      return;
    case STRING_TITLE:
      title_ = value ? std::string(value).substr(0, kMaxTitle) : std::string();
      if (window_) os_->SetTitle(plat::Utf8ToWideString(title_));
      return;
    case STRING_INI_FILE:
      iniFile_ = value ? resources_.PathOf(value) : "";
      return;
    case STRING_LOG_FILE: {
      // Started afresh, with the lines kept until now at its head.
      log_.PlaceIn(value ? resources_.PathOf(value) : "", true);
      return;
    }
    default:
      return;
  }
}

void ENG_Impl::System_SetStateWideString(int state, const wchar_t* value) {
  ENG_GUARD();
  if (state != STRING_TITLE) return;
  wideTitle_ = value ? std::wstring(value).substr(0, kMaxTitle) : std::wstring();
  if (window_) os_->SetTitle(wideTitle_);
}

const char* ENG_Impl::System_GetStateString(int state) {
  ENG_GUARD();
  switch (state) {
    case STRING_ICON: return iconSet_ ? ThreadCopy(icon_, 1) : nullptr;
    case STRING_TITLE: return ThreadCopy(title_, 2);
    case STRING_INI_FILE: return iniFile_.empty() ? nullptr : ThreadCopy(iniFile_, 3);
    case STRING_LOG_FILE: return log_.Path().empty() ? nullptr : ThreadCopy(log_.Path(), 4);
    default: return nullptr;
  }
}

void ENG_Impl::System_ApplyWindowSize() {
  ENG_GUARD();
  graphics_.ApplyWindowSize();
}

// ---- Window ----

void ENG_Impl::ApplyHiddenCursor() {
  const bool hide = active_ && hideMouse_;
  if (hide == cursorHidden_) return;
  cursorHidden_ = hide;
  os_->ShowSystemCursor(!hide);
}

// The icon is an image file of the program (PNG or JPEG), read from the disk.
void ENG_Impl::ApplyIcon() {
  if (!iconSet_ || icon_.empty()) return;
  FILE* f = std::fopen(resources_.PathOf(icon_.c_str()).c_str(), "rb");
  if (!f) return;
  std::vector<unsigned char> bytes;
  unsigned char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (16u << 20))
    bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  DecodedImage image;
  if (!DecodeImage(bytes.data(), bytes.size(), &image, nullptr)) return;
  plat::IconImage icon;
  icon.width = image.width;
  icon.height = image.height;
  icon.argb = std::move(image.argb);
  os_->SetIcon(icon);
}

void ENG_Impl::ChangeFocus(bool activating) {
  active_ = activating;
  ApplyHiddenCursor();
  engCallback cb = activating ? procFocusGain_ : procFocusLost_;
  if (cb) CallGame(cb);
}

void ENG_Impl::HandleCloseRequest() {
  if (procExit_ && !CallGame(procExit_)) return;
  active_ = false;
  // The window's default handling ends the message loop.
  os_->PostQuit();
}

void ENG_Impl::HandleWindowEvent(const plat::OsEvent& e) {
  using plat::OsEventType;
  switch (e.type) {
    case OsEventType::CloseRequest:
      HandleCloseRequest();
      return;
    case OsEventType::Activate:
    case OsEventType::Deactivate: {
      const bool activating = e.type == OsEventType::Activate;
      if (graphics_.HasDevice() && activating != active_) ChangeFocus(activating);
      return;
    }
    case OsEventType::Resized:
      if (graphics_.HasDevice()) graphics_.ResizeChild(e.x, e.y);
      return;
    case OsEventType::KeyDown:
      if (e.altHeld && e.key == ENGK_F4) {
        HandleCloseRequest();
        return;
      }
      if (e.altHeld && e.key == ENGK_ENTER) return;  // Alt+Enter is the game's
      input_.QueueEvent(INPUT_KEYDOWN, e.key, e.scanCode, e.repeat ? INP_REPEAT : 0, -1, -1, e.chr);
      return;
    case OsEventType::KeyUp:
      input_.QueueEvent(INPUT_KEYUP, e.key, e.scanCode, 0, -1, -1);
      return;
    case OsEventType::MouseMove:
      input_.QueueEvent(INPUT_MOUSEMOVE, 0, 0, 0, e.x, e.y);
      return;
    case OsEventType::ButtonDown:
      input_.QueueEvent(INPUT_MBUTTONDOWN, e.key, 0, e.repeat ? INP_REPEAT : 0, e.x, e.y);
      return;
    case OsEventType::ButtonUp:
      input_.QueueEvent(INPUT_MBUTTONUP, e.key, 0, 0, e.x, e.y);
      return;
    case OsEventType::Wheel:
      input_.QueueEvent(INPUT_MOUSEWHEEL, e.wheel, 0, 0, e.x, e.y);
      return;
    default:
      return;
  }
}

bool ENG_Impl::System_ProcessMessages() {
  ENG_GUARD();
  if (IsChildMode()) return true;
  // Every waiting event is taken, not one a pass: the system queues each
  // pointer motion on its own, and at one a frame a fast mouse builds up
  // seconds of lag in front of clicks, keys and the close request. A run of
  // motions only moves the pointer, so it is handed on as its last one; all
  // other events keep their order. The bound lets frames run even when
  // events arrive as fast as they are taken.
  constexpr int kMaxEventsPerPass = 65536;
  plat::OsEvent e;
  plat::OsEvent motion;
  bool motionWaiting = false;
  for (int taken = 0; taken < kMaxEventsPerPass && os_->PollEvent(&e); ++taken) {
    if (e.type == plat::OsEventType::MouseMove) {
      motion = e;
      motionWaiting = true;
      continue;
    }
    if (motionWaiting) {
      HandleWindowEvent(motion);
      motionWaiting = false;
    }
    if (e.type == plat::OsEventType::Quit) {
      quitRequested_ = true;
      return false;
    }
    HandleWindowEvent(e);
  }
  if (motionWaiting) HandleWindowEvent(motion);
  return true;
}

// ---- Power ----

void ENG_Impl::OpenPowerStatus() {
  powerOpen_ = true;
  PollPowerStatus();
}

void ENG_Impl::PollPowerStatus() { powerStatus_ = powerOpen_ ? plat::GetPowerStatus() : -2; }

void ENG_Impl::ClosePowerStatus() { powerOpen_ = false; }

// ---- Start-up and shutdown ----

bool ENG_Impl::System_Initiate() {
  ENG_GUARD();
  System_Log("ENG Started..\n");
  System_Log("ENG version: %X.%X", ENG_VERSION >> 8, ENG_VERSION & 0xFF);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  System_Log("Date: %02d.%02d.%d, %02d:%02d:%02d\n", local.tm_mday, local.tm_mon + 1,
             local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  System_Log("Application: %s", title_.c_str());
  const plat::OsVersion os = plat::GetOsVersion();
  System_Log("OS: %s %ld.%ld.%ld", os.name.c_str(), os.major, os.minor, os.build);
  const plat::MemoryStatus mem = plat::GetMemoryStatus();
  System_Log("Memory: %ldK total, %ldK free\n", static_cast<long>(mem.totalBytes / 1024),
             static_cast<long>(mem.freeBytes / 1024));

  quitRequested_ = false;

  std::string reason;
  if (!os_->Init(*clock_, &reason)) {
    System_Log("Video: %s", reason.c_str());
    PostError("Can't register window class");
    return false;
  }

  // There are no child windows here: a parent window only forces windowed
  // mode and the one-frame-per-call loop.
  if (IsChildMode()) graphics_.ForceWindowed();

  plat::WindowDesc desc;
  desc.title = wideTitle_;
  desc.width = screenWidth_;
  desc.height = screenHeight_;
  desc.fullscreen = !graphics_.IsWindowed();
  if (IsChildMode()) desc.x = desc.y = 0;
  if (!os_->CreateMainWindow(desc, &reason)) {
    System_Log("Video: %s", reason.c_str());
    PostError("Can't create window");
    os_->Shutdown();
    return false;
  }
  window_ = os_->WindowHandle();
  if (!window_) window_ = this;  // a host without handles still has a window
  ApplyIcon();
  os_->ShowWindow();

  Random_Seed(0);
  OpenPowerStatus();
  input_.Reset();

  if (!graphics_.Create()) {
    System_Shutdown();
    return false;
  }
  if (!sound_.Start()) {
    System_Shutdown();
    return false;
  }

  System_Log("Init done.\n");

  lastFrameTime_ = lastSecondStart_ = clock_->Milliseconds();
  framesThisSecond_ = 0;
  fps_ = 0;

  if (showSplash_) {
    {
      const EngineUnlocked unlocked;
      clock_->Sleep(200);
    }
    engCallback frame = procFrame_;
    engCallback render = procRender_;
    EngWindow parent = parentWindow_;
    parentWindow_ = nullptr;
    procFrame_ = CallbackFrame;
    procRender_ = nullptr;
    SplashStart();
    System_Start();
    SplashEnd();
    parentWindow_ = parent;
    procFrame_ = frame;
    procRender_ = render;
  }
  return true;
}

void ENG_Impl::System_Shutdown() {
  ENG_GUARD();
  System_Log("\nFinishing..");
  resources_.CloseFileSearch();
  input_.ClearQueue();
  sound_.Stop();
  graphics_.Release();
  ClosePowerStatus();
  if (window_) {
    if (cursorHidden_) os_->ShowSystemCursor(true);
    cursorHidden_ = false;
    os_->DestroyMainWindow();
    window_ = nullptr;
  }
  os_->Shutdown();
  System_Log("The End.");
}

// ---- The main loop ----

bool ENG_Impl::System_Start() {
  ENG_GUARD();
  if (!window_) {
    PostError("System_Start: System_Initiate wasn't called");
    return false;
  }
  if (!procFrame_) {
    PostError("System_Start: No frame function defined");
    return false;
  }
  active_ = true;
  ApplyHiddenCursor();

  // The loop's thread keeps the drawing context between frames while the loop
  // runs; another thread that draws gets it when this one next enters or
  // leaves the engine.
  struct KeptContext {
    explicit KeptContext(EngGraphics& g) : graphics(g) { graphics.KeepContextOnThisThread(true); }
    ~KeptContext() { graphics.KeepContextOnThisThread(false); }
    KeptContext(const KeptContext&) = delete;
    KeptContext& operator=(const KeptContext&) = delete;
    EngGraphics& graphics;
  } keptContext(graphics_);

  // The loop holds the engine lock except while the game runs its frame and
  // render callbacks and while it sleeps: another thread (the loading screen)
  // reaches the engine in between.
  while (!quitRequested_) {
    if (!System_ProcessMessages()) break;
    if (active_) input_.PollMouseOver();
    if (active_ || dontSuspend_) {
      ++frameCounter_;
      unsigned now;
      unsigned elapsed;
      do {
        now = clock_->Milliseconds();
        elapsed = now - lastFrameTime_;
      } while (elapsed < 1);

      if (elapsed >= fixedFrameTime_) {
        frameTime_ = static_cast<float>(elapsed) / 1000.0f;
        if (frameTime_ > 0.2f)
          frameTime_ = fixedFrameTime_ ? static_cast<float>(fixedFrameTime_) / 1000.0f : 0.01f;
        AdvanceTimers(frameTime_);
        lastFrameTime_ = now;
        if (now - lastSecondStart_ <= 1000) {
          ++framesThisSecond_;
        } else {
          fps_ = framesThisSecond_;
          framesThisSecond_ = 0;
          lastSecondStart_ = now;
          PollPowerStatus();
        }
        if (input_.MouseSpeed() != 1.0f) {
          float x = 0, y = 0;
          input_.GetMousePos(&x, &y);
          input_.SetMousePos(x, y);
        }
        if (CallGame(procFrame_)) break;
        if (engCallback render = procRender_) CallGame(render);
        textures_.UpdateCache(frameCounter_);
        if (IsChildMode()) break;
        input_.ClearQueue();
      } else if (fixedFrameTime_ && elapsed + 3 < fixedFrameTime_) {
        const EngineUnlocked unlocked;
        clock_->Sleep(1);
      }
    } else {
      // Suspended: no frame will follow soon to show the last one.
      graphics_.PresentPending();
      const EngineUnlocked unlocked;
      clock_->Sleep(1);
    }
    if (quitRequested_) break;
  }

  input_.ClearQueue();
  active_ = false;
  return true;
}

// ---- The splash ----

namespace {
#include "engine/core/splash_logo.inc"
}

void ENG_Impl::SplashStart() {
  splashQuad_ = TEngQuad{};
  splashQuad_.tex = textures_.Load(reinterpret_cast<const char*>(kSplashLogoPng),
                                   static_cast<uint32>(sizeof kSplashLogoPng));
  const float cx = static_cast<float>(screenWidth_ / 2);
  const float cy = static_cast<float>(screenHeight_ / 2);
  const float xs[4] = {cx - 64, cx + 64, cx + 64, cx - 64};
  const float ys[4] = {cy - 64, cy - 64, cy + 64, cy + 64};
  const float us[4] = {0, 1, 1, 0};
  const float vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    splashQuad_.v[i].x = xs[i];
    splashQuad_.v[i].y = ys[i];
    splashQuad_.v[i].z = 0.5f;
    splashQuad_.v[i].tx = us[i];
    splashQuad_.v[i].ty = vs[i];
    splashQuad_.v[i].col = 0xFFFFFFFF;
  }
  splashQuad_.blend = BLEND_DEFAULT;
  splashElapsed_ = 0;
}

bool ENG_Impl::SplashFrame() {
  splashElapsed_ += Timer_GetDelta(0);
  const float e = splashElapsed_;
  int alpha;
  if (e < 0.25f) alpha = static_cast<int>(e * 4 * 255);
  else if (e < 1.0f) alpha = 255;
  else if (e < 1.25f) alpha = static_cast<int>((1 - (e - 1) * 4) * 255);
  else return true;
  for (TEngVertex& v : splashQuad_.v) v.col = (static_cast<uint32>(alpha) << 24) | 0xFFFFFF;
  if (graphics_.BeginScene(nullptr)) {
    graphics_.Clear(0);
    graphics_.RenderQuad(&splashQuad_);
    graphics_.EndScene();
  }
  return false;
}

void ENG_Impl::SplashEnd() {
  textures_.Free(splashQuad_.tex);
  splashQuad_.tex = nullptr;
}

// ---- The browser and snapshots ----

bool ENG_Impl::System_Launch(const char* url) {
  ENG_GUARD();
  if (!url) return false;
  if (!plat::IsWebAddress(url)) {
    System_Log("System_Launch: only http and https addresses are opened");
    return false;
  }
  return plat::OpenUrl(url);
}

void ENG_Impl::System_Snapshot(const char* file) {
  ENG_GUARD();
  std::string path;
  if (file) {
    path = file;
  } else {
    int count = 0;
    for (const char* n = resources_.EnumFiles("shot???.jpg"); n; n = resources_.EnumFiles(nullptr))
      ++count;
    char name[32];
    std::snprintf(name, sizeof name, "shot%03d.jpg", count);
    path = resources_.PathOf(name);
  }
  SaveSnapshot(path, false);
}

void ENG_Impl::System_SnapshotTo(const wchar_t* file) {
  ENG_GUARD();
  if (!file) return;
  SaveSnapshot(plat::WideToUtf8String(file), true);
}

void ENG_Impl::SaveSnapshot(const std::string& path, bool limitCrop) {
  gpu::Device* device = graphics_.Device();
  if (!device || !device->IsCreated() || !graphics_.DeviceThreadAllowed("System_Snapshot")) return;
  const int bw = device->BackBufferWidth();
  const int bh = device->BackBufferHeight();
  // Keep the design's aspect: cut the bars at the sides of wide displays,
  // and (the picture's own cut) those above and below on narrower ones. A
  // design height of 0 keeps the whole width.
  float crop = designHeight_ > 0 ? static_cast<float>(designWidth_) * bh / designHeight_
                                 : static_cast<float>(bw);
  if (limitCrop && crop > bw) crop = static_cast<float>(bw);
  int left = static_cast<int>((bw - crop) * 0.5f);
  int width = static_cast<int>(crop);
  if (left < 0) left = 0;
  if (left + width > bw) width = bw - left;
  int top = 0, height = bh;
  if (limitCrop && designWidth_ > 0 && designHeight_ > 0) {
    height = std::min(bh, static_cast<int>(static_cast<float>(width) * designHeight_ / designWidth_ + 0.5f));
    top = (bh - height) / 2;
  }
  if (width <= 0 || height <= 0) return;
  // Taken in the middle of a frame: what the batch still holds is drawn
  // first, or the last things drawn (a line of text) would be missing.
  graphics_.DrawBatched();
  std::vector<uint32> pixels;
  if (!device->ReadBackBuffer(left, top, width, height, &pixels)) return;
  std::string error;
  if (!WriteJpegFile(path, pixels.data(), width, height, 90, &error))
    System_Log("Can't save snapshot %s: %s", path.c_str(), error.c_str());
}
