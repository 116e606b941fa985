// The engine object: the counted singleton, the state tables, the log, the
// window and its events, start-up and shutdown, the main loop and snapshots.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/core/eng_impl.h"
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

bool CallbackFrame() {
  ENG_Impl* eng = ENG_Impl::Instance();
  return eng ? eng->SplashFrame() : true;
}

}  // namespace

void SetEnginePlatform(const EnginePlatform& platform) { CurrentPlatform() = platform; }
const EnginePlatform& GetEnginePlatform() { return CurrentPlatform(); }

ENG_Impl* ENG_Impl::instance_ = nullptr;

ENG_Impl* ENG_Impl::GetEngineInstance() {
  if (!instance_) instance_ = new ENG_Impl();
  ++instance_->refCount_;
  return instance_;
}

ENG_Impl* ENG_Impl::Instance() { return instance_; }

ENG* GetEngine() { return ENG_Impl::Instance(); }

ENG* CreateEngine(int version) {
  if (version != ENG_VERSION) return nullptr;
  return ENG_Impl::GetEngineInstance();
}

ENG_Impl::ENG_Impl() : platform_(CurrentPlatform()) {
  os_ = platform_.os ? platform_.os : &plat::SdlHost();
  clock_ = platform_.clock ? platform_.clock : &plat::SystemClock();
  programFolder_ = plat::WorkingFolder();
}

ENG_Impl::~ENG_Impl() = default;

void ENG_Impl::SetProgramFolder(const std::string& folder) {
  programFolder_ = folder;
  if (programFolder_.empty() || programFolder_.back() != '/') programFolder_.push_back('/');
}

void ENG_Impl::System_Release() {
  if (--refCount_ > 0) return;
  if (window_) System_Shutdown();
  Resource_RemoveAllPacks();
  if (instance_ == this) instance_ = nullptr;
  delete this;
}

// ---- Errors and the log ----

void ENG_Impl::PostError(const char* text) {
  // The text is data, never a format.
  System_Log("%s", text);
  errorText_ = text ? text : "";
}

void ENG_Impl::System_Log(const char* format, ...) {
  if (logFile_.empty() || !format) return;
  FILE* f = std::fopen(logFile_.c_str(), "a");
  if (!f) return;
  va_list ap;
  va_start(ap, format);
  std::vfprintf(f, format, ap);
  va_end(ap);
  std::fputs("\n", f);
  std::fclose(f);
}

// ---- States ----

void ENG_Impl::System_SetStateBool(int state, bool value) {
  switch (state) {
    case BOOL_WINDOWED:
      if (IsFrameOpen() || IsChildMode()) return;
      if (!HasDevice()) {
        windowed_ = value;
        return;
      }
      SwitchWindowMode(value);
      return;
    case BOOL_ZBUFFER:
      if (!HasDevice()) zBuffer_ = value;
      return;
    case BOOL_TEXTURE_FILTER:
      textureFilter_ = value;
      if (HasDevice()) ApplyTextureFilter();
      return;
    case BOOL_USE_SOUND:
      if (useSound_ == value) return;
      useSound_ = value;
      if (window_) {
        if (useSound_) StartSound();
        else StopSound();
      }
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
  switch (state) {
    case BOOL_WINDOWED: return windowed_;
    case BOOL_ZBUFFER: return zBuffer_;
    case BOOL_TEXTURE_FILTER: return textureFilter_;
    case BOOL_USE_SOUND: return useSound_;
    case BOOL_DONT_SUSPEND: return dontSuspend_;
    case BOOL_HIDE_MOUSE: return hideMouse_;
    case BOOL_SHOW_SPLASH: return showSplash_;
    case BOOL_RESERVED_765: return windowed_;
    default: return false;
  }
}

void ENG_Impl::System_SetStateFunc(int state, engCallback value) {
  switch (state) {
    case FUNC_FRAME: procFrame_ = value; return;
    case FUNC_RENDER: procRender_ = value; return;
    case FUNC_FOCUS_LOST: procFocusLost_ = value; return;
    case FUNC_FOCUS_GAIN: procFocusGain_ = value; return;
    case FUNC_GFX_RESTORE: procGfxRestore_ = value; return;
    case FUNC_EXIT: procExit_ = value; return;
    case FUNC_GFX_LOST: procGfxLost_ = value; return;
    default: return;
  }
}

engCallback ENG_Impl::System_GetStateFunc(int state) {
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
  if (state == HOOK_RESOURCE_LOAD) loadHook_ = value;
}

void ENG_Impl::System_SetFreeHook(int state, engFreeHook value) {
  if (state == HOOK_RESOURCE_FREE) freeHook_ = value;
}

engLoadHook ENG_Impl::System_GetLoadHook(int state) {
  return state == HOOK_RESOURCE_LOAD ? loadHook_ : nullptr;
}

engFreeHook ENG_Impl::System_GetFreeHook(int state) {
  return state == HOOK_RESOURCE_FREE ? freeHook_ : nullptr;
}

void ENG_Impl::System_SetStateHwnd(int state, EngWindow value) {
  if (state == HWND_PARENT && !window_) parentWindow_ = value;
}

EngWindow ENG_Impl::System_GetStateHwnd(int state) {
  switch (state) {
    case HWND_WINDOW: return window_;
    case HWND_PARENT: return parentWindow_;
    default: return nullptr;
  }
}

void ENG_Impl::System_SetStateInt(int state, int value) {
  switch (state) {
    case INT_SCREEN_WIDTH: screenWidth_ = value; return;
    case INT_SCREEN_HEIGHT: screenHeight_ = value; return;
    case INT_SCREEN_BPP:
      if (!HasDevice()) screenBpp_ = value;
      return;
    case INT_SAMPLE_RATE:
      if (!SoundLibraryLoaded()) sampleRate_ = value;
      return;
    case INT_FX_VOLUME:
      fxVolume_ = value;
      ApplyGlobalVolume(state);
      return;
    case INT_MUSIC_VOLUME:
      musicVolume_ = value;
      ApplyGlobalVolume(state);
      return;
    case INT_STREAM_VOLUME:
      streamVolume_ = value;
      ApplyGlobalVolume(state);
      return;
    case INT_FPS: {
      if (IsFrameOpen()) return;
      const int old = fpsSetting_;
      fpsSetting_ = value;
      fixedFrameTime_ = value > 0 ? 1000u / static_cast<unsigned>(value) : 0u;
      if (HasDevice() && ((old < 0) != (value < 0))) ChangeFrameRateMode(old, value);
      return;
    }
    case INT_DESIGN_WIDTH: designWidth_ = value; return;
    case INT_DESIGN_HEIGHT: designHeight_ = value; return;
    default: return;  // INT_POWER_STATUS is read only
  }
}

int ENG_Impl::System_GetStateInt(int state) {
  switch (state) {
    case INT_SCREEN_WIDTH: return screenWidth_;
    case INT_SCREEN_HEIGHT: return screenHeight_;
    case INT_SCREEN_BPP: return screenBpp_;
    case INT_SAMPLE_RATE: return sampleRate_;
    case INT_FX_VOLUME: return fxVolume_;
    case INT_MUSIC_VOLUME: return musicVolume_;
    case INT_STREAM_VOLUME: return streamVolume_;
    case INT_FPS: return fpsSetting_;
    case INT_POWER_STATUS: return powerStatus_;
    default: return 0;  // the design size is write only
  }
}

void ENG_Impl::System_SetStateString(int state, const char* value) {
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
      iniFile_ = value ? Resource_MakePath(value) : "";
      return;
    case STRING_LOG_FILE: {
      logFile_ = value ? Resource_MakePath(value) : "";
      if (logFile_.empty()) return;
      FILE* f = std::fopen(logFile_.c_str(), "w");
      if (!f) {
        logFile_.clear();
        return;
      }
      std::fclose(f);
      return;
    }
    default:
      return;
  }
}

void ENG_Impl::System_SetStateWideString(int state, const wchar_t* value) {
  if (state != STRING_TITLE) return;
  wideTitle_ = value ? std::wstring(value).substr(0, kMaxTitle) : std::wstring();
  if (window_) os_->SetTitle(wideTitle_);
}

const char* ENG_Impl::System_GetStateString(int state) {
  switch (state) {
    case STRING_ICON: return iconSet_ ? icon_.c_str() : nullptr;
    case STRING_TITLE: return title_.c_str();
    case STRING_INI_FILE: return iniFile_.empty() ? nullptr : iniFile_.c_str();
    case STRING_LOG_FILE: return logFile_.empty() ? nullptr : logFile_.c_str();
    default: return nullptr;
  }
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
  FILE* f = std::fopen(Resource_MakePath(icon_.c_str()), "rb");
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
  if (cb) cb();
}

void ENG_Impl::HandleCloseRequest() {
  if (procExit_ && !procExit_()) return;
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
      if (HasDevice() && activating != active_) ChangeFocus(activating);
      return;
    }
    case OsEventType::Resized:
      if (HasDevice()) ResizeChild(e.x, e.y);
      return;
    case OsEventType::KeyDown:
      if (e.altHeld && e.key == ENGK_F4) {
        HandleCloseRequest();
        return;
      }
      if (e.altHeld && e.key == ENGK_ENTER) return;  // Alt+Enter is the game's
      QueueInputEvent(INPUT_KEYDOWN, e.key, e.scanCode, e.repeat ? INP_REPEAT : 0, -1, -1, e.chr);
      return;
    case OsEventType::KeyUp:
      QueueInputEvent(INPUT_KEYUP, e.key, e.scanCode, 0, -1, -1);
      return;
    case OsEventType::MouseMove:
      QueueInputEvent(INPUT_MOUSEMOVE, 0, 0, 0, e.x, e.y);
      return;
    case OsEventType::ButtonDown:
      QueueInputEvent(INPUT_MBUTTONDOWN, e.key, 0, e.repeat ? INP_REPEAT : 0, e.x, e.y);
      return;
    case OsEventType::ButtonUp:
      QueueInputEvent(INPUT_MBUTTONUP, e.key, 0, 0, e.x, e.y);
      return;
    case OsEventType::Wheel:
      QueueInputEvent(INPUT_MOUSEWHEEL, e.wheel, 0, 0, e.x, e.y);
      return;
    default:
      return;
  }
}

bool ENG_Impl::System_ProcessMessages() {
  if (IsChildMode()) return true;
  plat::OsEvent e;
  if (!os_->PollEvent(&e)) return true;
  if (e.type == plat::OsEventType::Quit) {
    quitRequested_ = true;
    return false;
  }
  HandleWindowEvent(e);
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
  if (!os_->Init(&reason)) {
    System_Log("Video: %s", reason.c_str());
    PostError("Can't register window class");
    return false;
  }

  // There are no child windows here: a parent window only forces windowed
  // mode and the one-frame-per-call loop.
  if (IsChildMode()) windowed_ = true;

  plat::WindowDesc desc;
  desc.title = wideTitle_;
  desc.width = screenWidth_;
  desc.height = screenHeight_;
  desc.fullscreen = !windowed_;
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
  ResetInputState();

  if (!CreateGraphics()) {
    System_Shutdown();
    return false;
  }
  if (!StartSound()) {
    System_Shutdown();
    return false;
  }

  System_Log("Init done.\n");

  lastFrameTime_ = lastSecondStart_ = clock_->Milliseconds();
  framesThisSecond_ = 0;
  fps_ = 0;

  if (showSplash_) {
    clock_->Sleep(200);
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
  System_Log("\nFinishing..");
  CloseFileSearch();
  ClearInputQueue();
  StopSound();
  ReleaseGraphics();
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

  while (!quitRequested_) {
    if (!System_ProcessMessages()) break;
    if (active_) PollMouseOver();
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
        if (input_.mouseSpeed != 1.0f) {
          float x = 0, y = 0;
          Input_GetMousePos(&x, &y);
          Input_SetMousePos(x, y);
        }
        if (procFrame_()) break;
        if (procRender_) procRender_();
        UpdateTextureCache(frameCounter_);
        if (IsChildMode()) break;
        ClearInputQueue();
      } else if (fixedFrameTime_ && elapsed + 3 < fixedFrameTime_) {
        clock_->Sleep(1);
      }
    } else {
      // Suspended: no frame will follow soon to show the last one.
      if (gpu::Device* d = Device()) d->PresentPending();
      clock_->Sleep(1);
    }
    if (quitRequested_) break;
  }

  ClearInputQueue();
  active_ = false;
  return true;
}

// ---- The splash ----

namespace {
#include "engine/core/splash_logo.inc"
}

void ENG_Impl::SplashStart() {
  splashQuad_ = TEngQuad{};
  splashQuad_.tex = Texture_Load(reinterpret_cast<const char*>(kSplashLogoPng),
                                 static_cast<uint32>(sizeof kSplashLogoPng), false);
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
  if (Gfx_BeginScene(nullptr)) {
    Gfx_Clear(0);
    Gfx_RenderQuad(&splashQuad_);
    Gfx_EndScene();
  }
  return false;
}

void ENG_Impl::SplashEnd() {
  Texture_Free(splashQuad_.tex, 0);
  splashQuad_.tex = nullptr;
}

// ---- The browser and snapshots ----

bool ENG_Impl::System_Launch(const char* url) {
  if (!url) return false;
  if (!plat::IsWebAddress(url)) {
    System_Log("System_Launch: only http and https addresses are opened");
    return false;
  }
  return plat::OpenUrl(url);
}

void ENG_Impl::System_Snapshot(const char* file) {
  std::string path;
  if (file) {
    path = file;
  } else {
    int count = 0;
    for (const char* n = Resource_EnumFiles("shot???.jpg"); n; n = Resource_EnumFiles(nullptr))
      ++count;
    char name[32];
    std::snprintf(name, sizeof name, "shot%03d.jpg", count);
    path = Resource_MakePath(name);
  }
  SaveSnapshot(path, false);
}

void ENG_Impl::System_SnapshotTo(const wchar_t* file) {
  if (!file) return;
  SaveSnapshot(plat::WideToUtf8String(file), true);
}

void ENG_Impl::SaveSnapshot(const std::string& path, bool limitCrop) {
  gpu::Device* device = Device();
  if (!device || !device->IsCreated()) return;
  const int bw = device->BackBufferWidth();
  const int bh = device->BackBufferHeight();
  // Keep the design's aspect: cut the bars at the sides of wide displays. A
  // design height of 0 keeps the whole width.
  float crop = designHeight_ > 0 ? static_cast<float>(designWidth_) * bh / designHeight_
                                 : static_cast<float>(bw);
  if (limitCrop && crop > bw) crop = static_cast<float>(bw);
  int left = static_cast<int>((bw - crop) * 0.5f);
  int width = static_cast<int>(crop);
  if (left < 0) left = 0;
  if (left + width > bw) width = bw - left;
  if (width <= 0 || bh <= 0) return;
  std::vector<uint32> pixels;
  if (!device->ReadBackBuffer(left, 0, width, bh, &pixels)) return;
  std::string error;
  if (!WriteJpegFile(path, pixels.data(), width, bh, 90, &error))
    System_Log("Can't save snapshot %s: %s", path.c_str(), error.c_str());
}
