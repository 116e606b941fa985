// The drawing device: creation, reset, frames, clearing, clipping, transforms,
// render targets and the window and frame-rate mode switches.
#include <functional>
#include <string>
#include <vector>

#include "engine/detail/eng_impl.h"
#include "platform/gpu/device.h"
#include "platform/os/os_host.h"

namespace {

using gpu::Format;

int FormatRank(Format format) {
  switch (format) {
    case Format::R5G6B5: return 1;
    case Format::X1R5G5B5: return 2;
    case Format::A1R5G5B5: return 3;
    case Format::X8R8G8B8: return 4;
    case Format::A8R8G8B8: return 5;
    default: return 0;
  }
}

const char* const kFormatNames[] = {"UNKNOWN",  "R5G6B5",   "X1R5G5B5",
                                    "A1R5G5B5", "X8R8G8B8", "A8R8G8B8"};

int BitsOf(Format format) { return FormatRank(format) < 4 ? 16 : 32; }

// Calls a callback of the game without the engine lock.
bool CallGame(engCallback callback) {
  const EngineUnlocked unlocked;
  return callback();
}

}  // namespace

EngGraphics::~EngGraphics() { Release(); }

// Pixel (x, y) with y downwards onto clip space, the picture's top at +1. GL
// samples pixel centres at half pixels already, so no half-pixel shift.
gpu::Matrix EngGraphics::BuildProjection(int width, int height) {
  const gpu::Matrix flip = gpu::MatrixMultiply(gpu::MatrixScaling(1, -1, 1),
                                               gpu::MatrixTranslation(0, static_cast<float>(height), 0));
  return gpu::MatrixMultiply(flip, gpu::MatrixOrthoOffCenterLH(0, static_cast<float>(width), 0,
                                                               static_cast<float>(height), 0, 1));
}

void EngGraphics::UseSurfaceTransforms(int width, int height) {
  gpu::Device* d = Device();
  projection_ = BuildProjection(width, height);
  view_ = gpu::MatrixIdentity();
  d->SetTransform(gpu::TransformKind::Projection, projection_);
  d->SetTransform(gpu::TransformKind::View, view_);
  viewport_ = d->GetViewport();
}

bool EngGraphics::DeviceThreadAllowed(const char* operation) {
  if (!IsFrameOpen() || frameThread_.load() == std::this_thread::get_id()) return true;
  if (!wrongThreadReported_) {
    wrongThreadReported_ = true;
    eng_.PostError((std::string(operation) + ": the frame is open on another thread").c_str());
  }
  return false;
}

bool EngGraphics::DrawingAllowed() { return IsFrameOpen() && DeviceThreadAllowed("Gfx"); }

// ---- States ----

void EngGraphics::SetWindowed(bool windowed) {
  if (IsFrameOpen()) return;
  if (!HasDevice()) {
    windowed_ = windowed;
    return;
  }
  SwitchWindowMode(windowed);
}

void EngGraphics::SetZBuffer(bool on) {
  if (!HasDevice()) zBuffer_ = on;
}

void EngGraphics::SetTextureFilter(bool on) {
  textureFilter_ = on;
  if (HasDevice()) ApplyTextureFilter();
}

void EngGraphics::SetBpp(int bpp) {
  if (!HasDevice()) screenBpp_ = bpp;
}

void EngGraphics::OnFrameRateChanged(int oldFps, int newFps) {
  vsyncAtCreation_ = newFps == -1;
  if (!HasDevice() || (oldFps < 0) == (newFps < 0)) return;
  if (!DeviceThreadAllowed("INT_FPS")) return;
  if (newFps == -1) {
    windowedPresent_.vsync = true;
    fullscreenPresent_.vsync = true;
  } else {
    fullscreenPresent_.vsync = false;
  }
  ResetDevice();
}

// ---- Creation, reset and release ----

bool EngGraphics::Create() {
  std::string reason;
  plat::IOsHost& os = eng_.Os();
  const EnginePlatform& platform = eng_.Platform();
  // The GL context stands where the Direct3D object stood.
  device_ = platform.makeDevice ? platform.makeDevice() : gpu::CreateGlDevice();
  if (!device_ || !device_->Open(os.WindowHandle(), &reason)) {
    if (!reason.empty()) eng_.System_Log("Device: %s", reason.c_str());
    device_.reset();
    eng_.PostError("Can't create the OpenGL context");
    return false;
  }
  gpu::Device* d = Device();
  // A thread waiting for the context that the loop's thread keeps waits
  // without the engine lock, so that the loop's thread can come in and give
  // the context up.
  d->SetContextWaitHook([](const std::function<void()>& wait) {
    const EngineUnlocked unlocked;
    wait();
  });
  EngineLock::Get().SetContextDevice(d);
  const gpu::AdapterInfo info = d->GetAdapterInfo();
  eng_.System_Log("GL Renderer: %s (%s)", info.description.c_str(), info.driver.c_str());
  eng_.System_Log("GL Version: %s", info.versionText.empty() ? "unknown" : info.versionText.c_str());

  const int screenWidth = eng_.ScreenWidth();
  const int screenHeight = eng_.ScreenHeight();
  // The desktop's format: 32 bits whenever there is a desktop.
  Format desktopFormat = Format::Unknown;
  int desktopWidth = 0, desktopHeight = 0;
  if (os.GetDesktopSize(&desktopWidth, &desktopHeight)) {
    desktopFormat = Format::X8R8G8B8;
  } else {
    eng_.PostError("Can't determine desktop video mode");
    if (windowed_) return false;
  }

  // The two presentation records differ only in their format and flag.
  auto makePresent = [&](Format format, bool windowed) {
    gpu::PresentParams p;
    p.width = screenWidth;
    p.height = screenHeight;
    p.format = format;
    p.vsync = vsyncAtCreation_;
    p.depthBuffer = zBuffer_;
    p.windowed = windowed;
    return p;
  };
  windowedPresent_ = makePresent(desktopFormat, true);
  presentedWidth_ = screenWidth;
  presentedHeight_ = screenHeight;

  // Full screen shows the back buffer scaled to fit the desktop, so any size
  // has a mode in the desktop's format; there are no 16-bit modes.
  const Format fullscreenFormat = desktopFormat;
  if (fullscreenFormat == Format::Unknown) {
    eng_.PostError("Can't find appropriate full screen video mode");
    if (!windowed_) return false;
  }
  fullscreenPresent_ = makePresent(fullscreenFormat, false);
  fullscreenWidth_ = screenWidth;
  fullscreenHeight_ = screenHeight;

  curPresent_ = windowed_ ? &windowedPresent_ : &fullscreenPresent_;
  screenBpp_ = BitsOf(curPresent_->format);

  if (!d->CreateDevice(*curPresent_, &reason)) {
    if (!reason.empty()) eng_.System_Log("Device: %s", reason.c_str());
    eng_.PostError("Can't create the OpenGL device");
    return false;
  }
  ApplyWindowStyle();
  eng_.System_Log("Mode: %d x %d x %s\n", screenWidth, screenHeight,
                  kFormatNames[FormatRank(fullscreenFormat)]);

  vertArray_ = nullptr;
  curTarget_ = nullptr;
  projection_ = BuildProjection(screenWidth, screenHeight);
  view_ = gpu::MatrixIdentity();
  os.SetLogicalSize(presentedWidth_, presentedHeight_);
  if (!CreateDeviceResources()) return false;
  Clear(0);
  return true;
}

void EngGraphics::ApplyWindowStyle() {
  eng_.Os().SetFullscreen(!windowed_, eng_.ScreenWidth(), eng_.ScreenHeight());
}

bool EngGraphics::CreateDeviceResources() {
  gpu::Device* d = Device();
  // Targets that lost their texture in a reset get a new one (a new handle).
  for (TEngineTarget* t = targets_; t; t = t->next) {
    if (t->tex) continue;
    std::string reason;
    gpu::Texture* rt = d->CreateRenderTarget(t->width, t->height, t->format, &reason);
    if (!rt) {
      eng_.PostError("Can't create render target texture");
      continue;
    }
    t->tex = eng_.Textures().NewRecord(t->width, t->height, rt, nullptr, 0);
  }
  if (!CreateBatchResources()) return false;
  d->SetTransform(gpu::TransformKind::View, view_);
  d->SetTransform(gpu::TransformKind::Projection, projection_);
  viewport_ = d->GetViewport();
  return true;
}

bool EngGraphics::ResetDevice() {
  gpu::Device* d = Device();
  if (!d) return false;
  if (procGfxLost_) CallGame(procGfxLost_);

  // The targets' textures are given up; the records are freed only after
  // the new ones exist, so that no target gets its old handle back.
  std::vector<TextureHandle> retired;
  for (TEngineTarget* t = targets_; t; t = t->next) {
    if (t->tex) retired.push_back(t->tex);
    t->tex = nullptr;
  }
  if (vertArray_) {  // not expected: resets happen between frames
    d->UnlockVertexBuffer();
    d->EndScene();
    vertArray_ = nullptr;
  }
  d->ReleaseIndexBuffer();
  d->ReleaseVertexBuffer();

  d->Reset(*curPresent_);
  // The device draws on the back buffer again.
  if (curTarget_) {
    curTarget_ = nullptr;
    projection_ = BuildProjection(presentedWidth_, presentedHeight_);
    view_ = gpu::MatrixIdentity();
  }
  targetSaved_ = false;

  const bool created = CreateDeviceResources();
  for (TextureHandle tex : retired) eng_.Textures().Free(tex);
  if (!created) {
    d->MarkNotReset();  // the next frame tries again
    return false;
  }
  return procGfxRestore_ ? CallGame(procGfxRestore_) : true;
}

void EngGraphics::Release() {
  gpu::Device* d = Device();
  // Every texture record goes, whatever its references.
  eng_.Textures().ReleaseAll(d);
  while (targets_) {
    TEngineTarget* next = targets_->next;
    delete targets_;
    targets_ = next;
  }
  curTarget_ = nullptr;
  curTexture_ = boundTexture_ = nullptr;
  if (d) {
    d->ReleaseIndexBuffer();
    if (vertArray_) {
      d->UnlockVertexBuffer();
      d->EndScene();
    }
    d->ReleaseVertexBuffer();
    d->Release();
  }
  vertArray_ = nullptr;
  frameThread_.store(std::thread::id());
  nPrim_ = 0;
  EngineLock::Get().SetContextDevice(nullptr);
  device_.reset();
}

void EngGraphics::KeepContextOnThisThread(bool keep) {
  if (device_) device_->KeepContextOnThisThread(keep);
}

void EngGraphics::PresentPending() {
  if (device_ && !IsFrameOpen()) device_->PresentPending();
}

// ---- Mode switches ----

void EngGraphics::SwitchWindowMode(bool windowed) {
  const int screenWidth = eng_.ScreenWidth();
  const int screenHeight = eng_.ScreenHeight();
  if (windowed == windowed_ && fullscreenWidth_ == screenWidth && fullscreenHeight_ == screenHeight) return;
  // A mode that was not found at start-up: neither the device nor the window
  // changes (and neither does the flag).
  if (windowedPresent_.format == Format::Unknown || fullscreenPresent_.format == Format::Unknown) return;
  if (!DeviceThreadAllowed("BOOL_WINDOWED")) return;
  windowed_ = windowed;
  curPresent_ = windowed ? &windowedPresent_ : &fullscreenPresent_;
  curPresent_->width = screenWidth;
  curPresent_->height = screenHeight;
  fullscreenWidth_ = screenWidth;
  fullscreenHeight_ = screenHeight;
  presentedWidth_ = screenWidth;
  presentedHeight_ = screenHeight;
  screenBpp_ = BitsOf(curPresent_->format);
  projection_ = BuildProjection(screenWidth, screenHeight);
  eng_.Os().SetLogicalSize(presentedWidth_, presentedHeight_);
  ResetDevice();
  ApplyWindowStyle();
}

void EngGraphics::ResizeChild(int width, int height) {
  if (!eng_.IsChildMode() || !HasDevice() || !DeviceThreadAllowed("Resize")) return;
  windowedPresent_.width = width;
  windowedPresent_.height = height;
  eng_.SetScreenSize(width, height);
  presentedWidth_ = width;
  presentedHeight_ = height;
  projection_ = BuildProjection(width, height);
  eng_.Os().SetLogicalSize(width, height);
  ResetDevice();
}

void EngGraphics::ApplyTextureFilter() {
  if (!HasDevice() || !DeviceThreadAllowed("BOOL_TEXTURE_FILTER")) return;
  FlushBatch(false);
  Device()->SetTextureFilter(textureFilter_);
}

void EngGraphics::ApplyWindowSize() {
  projection_ = BuildProjection(eng_.ScreenWidth(), eng_.ScreenHeight());
}

// ---- Frames ----

bool EngGraphics::BeginScene(TargetHandle target) {
  if (!HasDevice()) return false;
  if (IsFrameOpen() && !DeviceThreadAllowed("Gfx_BeginScene")) return false;
  gpu::Device* d = Device();
  // The context first, before any state is read: taking it may wait, without
  // the engine lock, for the loop's thread to give it up.
  d->TakeContext();
  if (!BeginSceneWithContext(target)) {
    d->GiveContextBack();
    return false;
  }
  return true;
}

bool EngGraphics::BeginSceneWithContext(TargetHandle target) {
  if (IsFrameOpen() && !DeviceThreadAllowed("Gfx_BeginScene")) return false;
  gpu::Device* d = Device();
  bool reset = false;
  switch (d->TestCooperativeLevel()) {
    case gpu::CooperativeLevel::Lost:
      return false;
    case gpu::CooperativeLevel::NotReset: {
      if (windowed_) {
        int w = 0, h = 0;
        if (!eng_.Os().GetDesktopSize(&w, &h)) {
          eng_.PostError("Can't determine desktop video mode");
          return false;
        }
        windowedPresent_.format = Format::X8R8G8B8;
        screenBpp_ = BitsOf(windowedPresent_.format);
      }
      if (!ResetDevice()) return false;
      reset = true;  // this frame is drawn on the back buffer
      break;
    }
    case gpu::CooperativeLevel::Ok:
      break;
  }
  if (vertArray_) {
    eng_.PostError("Gfx_BeginScene: Scene is already being rendered");
    return false;
  }
  if (!reset && target != curTarget_) {
    gpu::Texture* surface = nullptr;
    if (target) surface = target->tex ? target->tex->deviceTexture : nullptr;
    if ((target && !surface) || !d->SetRenderTarget(surface)) {
      eng_.PostError("Gfx_BeginScene: Can't set render target");
      return false;
    }
    int width = presentedWidth_, height = presentedHeight_;
    if (target) {
      width = target->width;
      height = target->height;
    } else {
      d->SetZEnable(zBuffer_);
    }
    UseSurfaceTransforms(width, height);
    curTarget_ = target;
    targetSaved_ = false;
  }
  // The context is this thread's until EndScene.
  d->BeginScene();
  vertArray_ = reinterpret_cast<TEngVertex*>(d->LockVertexBuffer());
  if (!vertArray_) {
    d->EndScene();
    return false;
  }
  frameThread_.store(std::this_thread::get_id());
  wrongThreadReported_ = false;
  nPrim_ = 0;
  return true;
}

void EngGraphics::EndScene() {
  if (!DrawingAllowed()) return;
  gpu::Device* d = Device();
  FlushBatch(true);
  if (!curTarget_) d->Present();
  // The context is given back after presenting, for the next frame's thread.
  d->EndScene();
  frameThread_.store(std::thread::id());
}

bool EngGraphics::BeginTarget(TargetHandle target) {
  if (!HasDevice() || !target || curTarget_ || !target->tex || !target->tex->deviceTexture) return false;
  if (!DeviceThreadAllowed("Gfx_BeginTarget")) return false;
  gpu::Device* d = Device();
  FlushBatch(false);
  if (!d->SetRenderTarget(target->tex->deviceTexture)) return false;
  savedProjection_ = projection_;
  savedView_ = view_;
  savedViewport_ = viewport_;
  targetSaved_ = true;
  UseSurfaceTransforms(target->width, target->height);
  curTarget_ = target;
  return true;
}

void EngGraphics::EndTarget() {
  if (!HasDevice() || !DeviceThreadAllowed("Gfx_EndTarget")) return;
  gpu::Device* d = Device();
  FlushBatch(false);
  if (!d->SetRenderTarget(nullptr)) return;
  if (targetSaved_) {
    projection_ = savedProjection_;
    view_ = savedView_;
    viewport_ = savedViewport_;
    d->SetViewport(viewport_);
    d->SetTransform(gpu::TransformKind::Projection, projection_);
    d->SetTransform(gpu::TransformKind::View, view_);
  } else {
    // The target came from BeginScene: nothing was saved, so the back
    // buffer gets its own projection and whole viewport.
    UseSurfaceTransforms(presentedWidth_, presentedHeight_);
  }
  curTarget_ = nullptr;
  targetSaved_ = false;
}

void EngGraphics::Clear(uint32 color) {
  if (!HasDevice() || !DeviceThreadAllowed("Gfx_Clear")) return;
  // What was drawn before the clear is cleared with it.
  FlushBatch(false);
  Device()->Clear(color, !curTarget_ && zBuffer_);
}

// ---- Clipping and transforms ----

void EngGraphics::SetClipping(int x, int y, int w, int h) {
  if (!HasDevice() || !DeviceThreadAllowed("Gfx_SetClipping")) return;
  int limitWidth, limitHeight;
  if (!curTarget_) {
    limitWidth = eng_.ScreenWidth();
    limitHeight = eng_.ScreenHeight();
  } else {
    limitWidth = eng_.Textures().GetWidth(curTarget_->tex, false);
    limitHeight = eng_.Textures().GetHeight(curTarget_->tex, false);
  }
  if (x >= limitWidth || y >= limitHeight) return;

  gpu::Viewport vp;
  if (w == 0) {
    vp.width = limitWidth;
    vp.height = limitHeight;
  } else {
    if (x < 0) {
      w += x;
      x = 0;
    }
    if (y < 0) {
      h += y;
      y = 0;
    }
    if (x + w > limitWidth) w = limitWidth - x;
    if (y + h > limitHeight) h = limitHeight - y;
    // A rectangle wholly off the surface clips everything away.
    vp.x = x;
    vp.y = y;
    vp.width = w > 0 ? w : 0;
    vp.height = h > 0 ? h : 0;
  }
  vp.minZ = 0;
  vp.maxZ = 1;
  if (vp == viewport_) return;

  FlushBatch(false);
  gpu::Device* d = Device();
  d->SetViewport(vp);
  viewport_ = vp;
  const float left = static_cast<float>(vp.x);
  const float top = static_cast<float>(vp.y);
  // An empty viewport draws nothing; its projection only has to be finite.
  const float width = static_cast<float>(vp.width > 0 ? vp.width : 1);
  const float height = static_cast<float>(vp.height > 0 ? vp.height : 1);
  projection_ =
      gpu::MatrixMultiply(gpu::MatrixScaling(1, -1, 1),
                          gpu::MatrixOrthoOffCenterLH(left, left + width, -(top + height), -top, 0, 1));
  d->SetTransform(gpu::TransformKind::Projection, projection_);
}

void EngGraphics::SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
  if (!DeviceThreadAllowed("Gfx_SetTransform")) return;
  if (vscale == 0) {
    view_ = gpu::MatrixIdentity();
  } else {
    gpu::Matrix m = gpu::MatrixTranslation(-x, -y, 0);
    m = gpu::MatrixMultiply(m, gpu::MatrixScaling(hscale, vscale, 1));
    m = gpu::MatrixMultiply(m, gpu::MatrixRotationZ(-rot));
    m = gpu::MatrixMultiply(m, gpu::MatrixTranslation(x + dx, y + dy, 0));
    view_ = m;
  }
  FlushBatch(false);
  if (HasDevice()) Device()->SetTransform(gpu::TransformKind::View, view_);
}

// ---- Render targets ----

TargetHandle EngGraphics::CreateTarget(int width, int height, bool backBufferFormat) {
  // Targets never get a depth surface. Making one reaches no GL: any thread.
  gpu::Texture* rt = nullptr;
  Format format = Format::A8R8G8B8;
  if (HasDevice()) {
    if (backBufferFormat && curPresent_) format = curPresent_->format;
    std::string reason;
    rt = Device()->CreateRenderTarget(width, height, format, &reason);
  }
  if (!rt) {
    eng_.PostError("Can't create render target texture");
    return nullptr;
  }
  auto* node = new TEngineTarget;
  node->width = rt->width;
  node->height = rt->height;
  node->format = format;
  node->tex = eng_.Textures().NewRecord(node->width, node->height, rt, nullptr, 0);
  node->next = targets_;
  targets_ = node;
  return node;
}

void EngGraphics::FreeTarget(TargetHandle target) {
  TEngineTarget** link = &targets_;
  while (*link && *link != target) link = &(*link)->next;
  if (!target || !*link) return;
  if (target == curTarget_ && !DeviceThreadAllowed("Target_Free")) return;
  *link = target->next;
  if (target == curTarget_ && HasDevice()) {
    // The device must not keep drawing into a freed target: back to the back
    // buffer, as BeginScene with no target would.
    gpu::Device* d = Device();
    FlushBatch(false);
    d->SetRenderTarget(nullptr);
    UseSurfaceTransforms(presentedWidth_, presentedHeight_);
    targetSaved_ = false;
  }
  // Without a device only the record of the current target goes.
  if (target == curTarget_) curTarget_ = nullptr;
  eng_.Textures().Free(target->tex);
  delete target;
}

// ---- The Gfx_ and Target_ operations of the engine object ----

bool ENG_Impl::Gfx_BeginScene(TargetHandle target) {
  ENG_GUARD();
  return graphics_.BeginScene(target);
}

void ENG_Impl::Gfx_EndScene() {
  ENG_GUARD();
  graphics_.EndScene();
}

bool ENG_Impl::Gfx_BeginTarget(TargetHandle target) {
  ENG_GUARD();
  return graphics_.BeginTarget(target);
}

void ENG_Impl::Gfx_EndTarget() {
  ENG_GUARD();
  graphics_.EndTarget();
}

void ENG_Impl::Gfx_Clear(uint32 color) {
  ENG_GUARD();
  graphics_.Clear(color);
}

void ENG_Impl::Gfx_SetClipping(int x, int y, int w, int h) {
  ENG_GUARD();
  graphics_.SetClipping(x, y, w, h);
}

void ENG_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
  ENG_GUARD();
  graphics_.SetTransform(x, y, dx, dy, rot, hscale, vscale);
}

TargetHandle ENG_Impl::Target_Create(int width, int height, bool /*zbuffer*/, bool backBufferFormat) {
  ENG_GUARD();
  return graphics_.CreateTarget(width, height, backBufferFormat);
}

void ENG_Impl::Target_Free(TargetHandle target) {
  ENG_GUARD();
  graphics_.FreeTarget(target);
}

TextureHandle ENG_Impl::Target_GetTexture(TargetHandle target) {
  ENG_GUARD();
  return EngGraphics::TargetTexture(target);
}

// The device belongs to the engine; a foreign one cannot be adopted.
void ENG_Impl::Gfx_SetDevice(EngDevice) { ENG_GUARD(); }

EngDevice ENG_Impl::Gfx_GetDevice() {
  ENG_GUARD();
  return graphics_.Device();
}

void* ENG_Impl::Gfx_GetDirect3D() {
  ENG_GUARD();
  return graphics_.Device();
}
