// The drawing device: creation, reset, frames, clearing, clipping, transforms,
// render targets and the window and frame-rate mode switches.
#include <string>
#include <vector>

#include "engine/core/eng_impl.h"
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

}  // namespace

bool ENG_Impl::HasDevice() const { return gfx_.device && gfx_.device->IsCreated(); }

// Pixel (x, y) with y downwards onto clip space, the picture's top at +1. GL
// samples pixel centres at half pixels already, so no half-pixel shift.
gpu::Matrix ENG_Impl::BuildProjection(int width, int height) {
  const gpu::Matrix flip = gpu::MatrixMultiply(gpu::MatrixScaling(1, -1, 1),
                                               gpu::MatrixTranslation(0, static_cast<float>(height), 0));
  return gpu::MatrixMultiply(flip, gpu::MatrixOrthoOffCenterLH(0, static_cast<float>(width), 0,
                                                               static_cast<float>(height), 0, 1));
}

void ENG_Impl::UseSurfaceTransforms(int width, int height) {
  gpu::Device* d = Device();
  gfx_.projection = BuildProjection(width, height);
  gfx_.view = gpu::MatrixIdentity();
  d->SetTransform(gpu::TransformKind::Projection, gfx_.projection);
  d->SetTransform(gpu::TransformKind::View, gfx_.view);
  gfx_.viewport = d->GetViewport();
}

// ---- Creation, reset and release ----

bool ENG_Impl::CreateGraphics() {
  std::string reason;
  // The GL context stands where the Direct3D object stood.
  gfx_.device = platform_.makeDevice ? platform_.makeDevice() : gpu::CreateGlDevice();
  if (!gfx_.device || !gfx_.device->Open(os_->WindowHandle(), &reason)) {
    if (!reason.empty()) System_Log("Device: %s", reason.c_str());
    gfx_.device.reset();
    PostError("Can't create D3D interface");
    return false;
  }
  gpu::Device* d = Device();
  const gpu::AdapterInfo info = d->GetAdapterInfo();
  System_Log("D3D Driver: %s", info.driver.c_str());
  System_Log("Description: %s", info.description.c_str());
  System_Log("Version: %d.%d.%d.%d", info.version[0], info.version[1], info.version[2],
             info.version[3]);

  // The desktop's format: 32 bits whenever there is a desktop.
  Format desktopFormat = Format::Unknown;
  int desktopWidth = 0, desktopHeight = 0;
  if (os_->GetDesktopSize(&desktopWidth, &desktopHeight)) {
    desktopFormat = Format::X8R8G8B8;
  } else {
    PostError("Can't determine desktop video mode");
    if (windowed_) return false;
  }

  // The two presentation records differ only in their format and flag.
  auto makePresent = [&](Format format, bool windowed) {
    gpu::PresentParams p;
    p.width = screenWidth_;
    p.height = screenHeight_;
    p.format = format;
    p.vsync = fpsSetting_ == -1;
    p.depthBuffer = zBuffer_;
    p.windowed = windowed;
    return p;
  };
  gfx_.windowedPresent = makePresent(desktopFormat, true);
  gfx_.presentedWidth = screenWidth_;
  gfx_.presentedHeight = screenHeight_;

  // Full screen shows the back buffer scaled to fit the desktop, so any size
  // has a mode in the desktop's format; there are no 16-bit modes.
  const Format fullscreenFormat = desktopFormat;
  if (fullscreenFormat == Format::Unknown) {
    PostError("Can't find appropriate full screen video mode");
    if (!windowed_) return false;
  }
  gfx_.fullscreenPresent = makePresent(fullscreenFormat, false);
  gfx_.fullscreenWidth = screenWidth_;
  gfx_.fullscreenHeight = screenHeight_;

  gfx_.curPresent = windowed_ ? &gfx_.windowedPresent : &gfx_.fullscreenPresent;
  screenBpp_ = BitsOf(gfx_.curPresent->format);

  if (!d->CreateDevice(*gfx_.curPresent, &reason)) {
    if (!reason.empty()) System_Log("Device: %s", reason.c_str());
    PostError("Can't create D3D device");
    return false;
  }
  ApplyWindowStyle();
  System_Log("Mode: %d x %d x %s\n", screenWidth_, screenHeight_,
             kFormatNames[FormatRank(fullscreenFormat)]);

  gfx_.vertArray = nullptr;
  gfx_.curTarget = nullptr;
  gfx_.projection = BuildProjection(screenWidth_, screenHeight_);
  gfx_.view = gpu::MatrixIdentity();
  os_->SetLogicalSize(gfx_.presentedWidth, gfx_.presentedHeight);
  if (!CreateDeviceResources()) return false;
  Gfx_Clear(0);
  return true;
}

void ENG_Impl::ApplyWindowStyle() { os_->SetFullscreen(!windowed_, screenWidth_, screenHeight_); }

bool ENG_Impl::CreateDeviceResources() {
  gpu::Device* d = Device();
  // Targets that lost their texture in a reset get a new one (a new handle).
  for (TEngineTarget* t = gfx_.targets; t; t = t->next) {
    if (t->tex) continue;
    std::string reason;
    gpu::Texture* rt = d->CreateRenderTarget(t->width, t->height, t->format, &reason);
    if (!rt) {
      PostError("Can't create render target texture");
      continue;
    }
    t->tex = NewTextureRecord(t->width, t->height, rt, nullptr, 0);
  }
  if (!CreateBatchResources()) return false;
  d->SetTransform(gpu::TransformKind::View, gfx_.view);
  d->SetTransform(gpu::TransformKind::Projection, gfx_.projection);
  gfx_.viewport = d->GetViewport();
  return true;
}

bool ENG_Impl::ResetDevice() {
  gpu::Device* d = Device();
  if (!d) return false;
  if (procGfxLost_) procGfxLost_();

  // The targets' textures are given up; the records are freed only after
  // the new ones exist, so that no target gets its old handle back.
  std::vector<TextureHandle> retired;
  for (TEngineTarget* t = gfx_.targets; t; t = t->next) {
    if (t->tex) retired.push_back(t->tex);
    t->tex = nullptr;
  }
  if (gfx_.vertArray) {  // not expected: resets happen between frames
    d->UnlockVertexBuffer();
    d->EndScene();
    gfx_.vertArray = nullptr;
  }
  d->ReleaseIndexBuffer();
  d->ReleaseVertexBuffer();

  d->Reset(*gfx_.curPresent);
  // The device draws on the back buffer again.
  if (gfx_.curTarget) {
    gfx_.curTarget = nullptr;
    gfx_.projection = BuildProjection(gfx_.presentedWidth, gfx_.presentedHeight);
    gfx_.view = gpu::MatrixIdentity();
  }
  gfx_.targetSaved = false;

  const bool created = CreateDeviceResources();
  for (TextureHandle tex : retired) Texture_Free(tex, 0);
  if (!created) {
    d->MarkNotReset();  // the next frame tries again
    return false;
  }
  return procGfxRestore_ ? procGfxRestore_() : true;
}

void ENG_Impl::ReleaseGraphics() {
  gpu::Device* d = Device();
  // Every texture record goes, whatever its references.
  for (TEngineTexture* tex : textures_.textures) {
    if (d && tex->deviceTexture) d->ReleaseTexture(tex->deviceTexture);
    delete tex;
  }
  textures_.textures.clear();
  textures_.lockBuffers.clear();
  while (gfx_.targets) {
    TEngineTarget* next = gfx_.targets->next;
    delete gfx_.targets;
    gfx_.targets = next;
  }
  gfx_.curTarget = nullptr;
  gfx_.curTexture = gfx_.boundTexture = nullptr;
  if (d) {
    d->ReleaseIndexBuffer();
    if (gfx_.vertArray) {
      d->UnlockVertexBuffer();
      d->EndScene();
    }
    d->ReleaseVertexBuffer();
    d->Release();
  }
  gfx_.vertArray = nullptr;
  gfx_.nPrim = 0;
  gfx_.device.reset();
}

// ---- Mode switches ----

void ENG_Impl::SwitchWindowMode(bool windowed) {
  if (windowed == windowed_ && gfx_.fullscreenWidth == screenWidth_ &&
      gfx_.fullscreenHeight == screenHeight_)
    return;
  // A mode that was not found at start-up: neither the device nor the window
  // changes (and neither does the flag).
  if (gfx_.windowedPresent.format == Format::Unknown ||
      gfx_.fullscreenPresent.format == Format::Unknown)
    return;
  windowed_ = windowed;
  gfx_.curPresent = windowed ? &gfx_.windowedPresent : &gfx_.fullscreenPresent;
  gfx_.curPresent->width = screenWidth_;
  gfx_.curPresent->height = screenHeight_;
  gfx_.fullscreenWidth = screenWidth_;
  gfx_.fullscreenHeight = screenHeight_;
  gfx_.presentedWidth = screenWidth_;
  gfx_.presentedHeight = screenHeight_;
  screenBpp_ = BitsOf(gfx_.curPresent->format);
  gfx_.projection = BuildProjection(screenWidth_, screenHeight_);
  os_->SetLogicalSize(gfx_.presentedWidth, gfx_.presentedHeight);
  ResetDevice();
  ApplyWindowStyle();
}

void ENG_Impl::ChangeFrameRateMode(int, int newFps) {
  if (newFps == -1) {
    gfx_.windowedPresent.vsync = true;
    gfx_.fullscreenPresent.vsync = true;
  } else {
    gfx_.fullscreenPresent.vsync = false;
  }
  ResetDevice();
}

void ENG_Impl::ResizeChild(int width, int height) {
  if (!IsChildMode() || !HasDevice()) return;
  gfx_.windowedPresent.width = width;
  gfx_.windowedPresent.height = height;
  screenWidth_ = width;
  screenHeight_ = height;
  gfx_.presentedWidth = width;
  gfx_.presentedHeight = height;
  gfx_.projection = BuildProjection(width, height);
  os_->SetLogicalSize(width, height);
  ResetDevice();
}

void ENG_Impl::ApplyTextureFilter() {
  if (!HasDevice()) return;
  FlushBatch(false);
  Device()->SetTextureFilter(textureFilter_);
}

void ENG_Impl::System_ApplyWindowSize() {
  gfx_.projection = BuildProjection(screenWidth_, screenHeight_);
}

// ---- Frames ----

bool ENG_Impl::Gfx_BeginScene(TargetHandle target) {
  if (!HasDevice()) return false;
  gpu::Device* d = Device();
  bool reset = false;
  switch (d->TestCooperativeLevel()) {
    case gpu::CooperativeLevel::Lost:
      return false;
    case gpu::CooperativeLevel::NotReset: {
      if (windowed_) {
        int w = 0, h = 0;
        if (!os_->GetDesktopSize(&w, &h)) {
          PostError("Can't determine desktop video mode");
          return false;
        }
        gfx_.windowedPresent.format = Format::X8R8G8B8;
        screenBpp_ = BitsOf(gfx_.windowedPresent.format);
      }
      if (!ResetDevice()) return false;
      reset = true;  // this frame is drawn on the back buffer
      break;
    }
    case gpu::CooperativeLevel::Ok:
      break;
  }
  if (gfx_.vertArray) {
    PostError("Gfx_BeginScene: Scene is already being rendered");
    return false;
  }
  if (!reset && target != gfx_.curTarget) {
    gpu::Texture* surface = nullptr;
    if (target) surface = target->tex ? target->tex->deviceTexture : nullptr;
    if ((target && !surface) || !d->SetRenderTarget(surface)) {
      PostError("Gfx_BeginScene: Can't set render target");
      return false;
    }
    int width = gfx_.presentedWidth, height = gfx_.presentedHeight;
    if (target) {
      width = target->width;
      height = target->height;
    } else {
      d->SetZEnable(zBuffer_);
    }
    UseSurfaceTransforms(width, height);
    gfx_.curTarget = target;
    gfx_.targetSaved = false;
  }
  d->BeginScene();
  gfx_.vertArray = reinterpret_cast<TEngVertex*>(d->LockVertexBuffer());
  if (!gfx_.vertArray) {
    d->EndScene();
    return false;
  }
  gfx_.nPrim = 0;
  return true;
}

void ENG_Impl::Gfx_EndScene() {
  if (!gfx_.vertArray) return;
  gpu::Device* d = Device();
  FlushBatch(true);
  if (!gfx_.curTarget) d->Present();
  // The context is given back after presenting, for the next frame's thread.
  d->EndScene();
}

bool ENG_Impl::Gfx_BeginTarget(TargetHandle target) {
  if (!HasDevice() || !target || gfx_.curTarget || !target->tex || !target->tex->deviceTexture)
    return false;
  gpu::Device* d = Device();
  FlushBatch(false);
  if (!d->SetRenderTarget(target->tex->deviceTexture)) return false;
  gfx_.savedProjection = gfx_.projection;
  gfx_.savedView = gfx_.view;
  gfx_.savedViewport = gfx_.viewport;
  gfx_.targetSaved = true;
  UseSurfaceTransforms(target->width, target->height);
  gfx_.curTarget = target;
  return true;
}

void ENG_Impl::Gfx_EndTarget() {
  if (!HasDevice()) return;
  gpu::Device* d = Device();
  FlushBatch(false);
  if (!d->SetRenderTarget(nullptr)) return;
  if (gfx_.targetSaved) {
    gfx_.projection = gfx_.savedProjection;
    gfx_.view = gfx_.savedView;
    gfx_.viewport = gfx_.savedViewport;
    d->SetViewport(gfx_.viewport);
    d->SetTransform(gpu::TransformKind::Projection, gfx_.projection);
    d->SetTransform(gpu::TransformKind::View, gfx_.view);
  } else {
    // The target came from Gfx_BeginScene: nothing was saved, so the back
    // buffer gets its own projection and whole viewport.
    UseSurfaceTransforms(gfx_.presentedWidth, gfx_.presentedHeight);
  }
  gfx_.curTarget = nullptr;
  gfx_.targetSaved = false;
}

void ENG_Impl::Gfx_Clear(uint32 color) {
  if (!HasDevice()) return;
  // What was drawn before the clear is cleared with it.
  FlushBatch(false);
  Device()->Clear(color, !gfx_.curTarget && zBuffer_);
}

// ---- Clipping and transforms ----

void ENG_Impl::Gfx_SetClipping(int x, int y, int w, int h) {
  if (!HasDevice()) return;
  int limitWidth, limitHeight;
  if (!gfx_.curTarget) {
    limitWidth = System_GetStateInt(INT_SCREEN_WIDTH);
    limitHeight = System_GetStateInt(INT_SCREEN_HEIGHT);
  } else {
    limitWidth = Texture_GetWidth(gfx_.curTarget->tex, false);
    limitHeight = Texture_GetHeight(gfx_.curTarget->tex, false);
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
  if (vp == gfx_.viewport) return;

  FlushBatch(false);
  gpu::Device* d = Device();
  d->SetViewport(vp);
  gfx_.viewport = vp;
  const float left = static_cast<float>(vp.x);
  const float top = static_cast<float>(vp.y);
  // An empty viewport draws nothing; its projection only has to be finite.
  const float width = static_cast<float>(vp.width > 0 ? vp.width : 1);
  const float height = static_cast<float>(vp.height > 0 ? vp.height : 1);
  gfx_.projection = gpu::MatrixMultiply(
      gpu::MatrixScaling(1, -1, 1),
      gpu::MatrixOrthoOffCenterLH(left, left + width, -(top + height), -top, 0, 1));
  d->SetTransform(gpu::TransformKind::Projection, gfx_.projection);
}

void ENG_Impl::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale,
                                float vscale) {
  if (vscale == 0) {
    gfx_.view = gpu::MatrixIdentity();
  } else {
    gpu::Matrix m = gpu::MatrixTranslation(-x, -y, 0);
    m = gpu::MatrixMultiply(m, gpu::MatrixScaling(hscale, vscale, 1));
    m = gpu::MatrixMultiply(m, gpu::MatrixRotationZ(-rot));
    m = gpu::MatrixMultiply(m, gpu::MatrixTranslation(x + dx, y + dy, 0));
    gfx_.view = m;
  }
  FlushBatch(false);
  if (HasDevice()) Device()->SetTransform(gpu::TransformKind::View, gfx_.view);
}

// ---- Render targets ----

TargetHandle ENG_Impl::Target_Create(int width, int height, bool, bool backBufferFormat) {
  // The z-buffer argument is not used: targets never get a depth surface.
  gpu::Texture* rt = nullptr;
  Format format = Format::A8R8G8B8;
  if (HasDevice()) {
    if (backBufferFormat && gfx_.curPresent) format = gfx_.curPresent->format;
    std::string reason;
    rt = Device()->CreateRenderTarget(width, height, format, &reason);
  }
  if (!rt) {
    PostError("Can't create render target texture");
    return nullptr;
  }
  auto* node = new TEngineTarget;
  node->width = rt->width;
  node->height = rt->height;
  node->format = format;
  node->tex = NewTextureRecord(node->width, node->height, rt, nullptr, 0);
  node->next = gfx_.targets;
  gfx_.targets = node;
  return node;
}

void ENG_Impl::Target_Free(TargetHandle target) {
  TEngineTarget** link = &gfx_.targets;
  while (*link && *link != target) link = &(*link)->next;
  if (!target || !*link) return;
  *link = target->next;
  if (target == gfx_.curTarget && HasDevice()) {
    // The device must not keep drawing into a freed target: back to the back
    // buffer, as Gfx_BeginScene with no target would.
    gpu::Device* d = Device();
    FlushBatch(false);
    d->SetRenderTarget(nullptr);
    UseSurfaceTransforms(gfx_.presentedWidth, gfx_.presentedHeight);
    gfx_.targetSaved = false;
  }
  // Without a device only the record of the current target goes.
  if (target == gfx_.curTarget) gfx_.curTarget = nullptr;
  Texture_Free(target->tex, 0);
  delete target;
}

TextureHandle ENG_Impl::Target_GetTexture(TargetHandle target) {
  return target ? target->tex : nullptr;
}

// The device belongs to the engine; a foreign one cannot be adopted.
void ENG_Impl::Gfx_SetDevice(EngDevice) {}
EngDevice ENG_Impl::Gfx_GetDevice() { return gfx_.device.get(); }
void* ENG_Impl::Gfx_GetDirect3D() { return gfx_.device.get(); }
