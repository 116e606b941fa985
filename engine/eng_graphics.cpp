// The drawing device: creation, frames, clearing, targets and the window-mode
// switch.
#include "engine/eng_impl.h"
#include "platform/gpu/device.h"
#include "platform/os/os_host.h"

// Both tests are needed: CreateGraphics stores the device object before calling its Create, so a
// non-null pointer alone does not mean it can draw.
bool ENG_Impl::HasDevice() const { return gfx_.device && gfx_.device->IsCreated(); }

// Makes the device from the platform's factory, or the OpenGL one when that is empty, then creates
// it for the current window and screen size.
bool ENG_Impl::CreateGraphics() {
  gfx_.device = platform_.makeDevice ? platform_.makeDevice() : gpu::CreateGlDevice();
  gpu::DeviceDesc desc;
  desc.window = os_->WindowHandle();
  desc.width = screenWidth_;
  desc.height = screenHeight_;
  desc.vsync = fpsSetting_ == -1;
  desc.depthBuffer = zBuffer_;
  std::string reason;
  // The factory may return null, in which case the reason stays empty and only the posted error
  // tells of the failure.
  if (!gfx_.device || !gfx_.device->Create(desc, &reason)) {
    if (!reason.empty()) System_Log("Device: %s", reason.c_str());
    // Dropping the half-made device keeps HasDevice false, so later clears and scenes do nothing.
    gfx_.device.reset();
    PostError("Can't create D3D device");
    return false;
  }
  const gpu::AdapterInfo info = gfx_.device->GetAdapterInfo();
  System_Log("D3D Driver: %s", info.driver.c_str());
  System_Log("Description: %s", info.description.c_str());
  System_Log("Version: %d.%d.%d.%d", info.version[0], info.version[1], info.version[2],
             info.version[3]);
  gfx_.presentedWidth = screenWidth_;
  gfx_.presentedHeight = screenHeight_;
  os_->SetLogicalSize(screenWidth_, screenHeight_);
  screenBpp_ = 32;
  System_Log("Mode: %d x %d x %s\n", screenWidth_, screenHeight_, "A8R8G8B8");
  Gfx_Clear(0);
  return true;
}

void ENG_Impl::ReleaseGraphics() {
  if (gfx_.device) gfx_.device->Release();
  gfx_.device.reset();
  // Closes an open frame too: Gfx_EndScene then returns early instead of presenting through the
  // deleted device.
  gfx_.vertArray = nullptr;
}

// The lost callback runs before the restore callback, whose result is returned; with no restore
// callback the reset counts as successful.
bool ENG_Impl::ResetDevice() {
  if (procGfxLost_) procGfxLost_();
  return procGfxRestore_ ? procGfxRestore_() : true;
}

void ENG_Impl::ResizeChild(int, int) {}

void ENG_Impl::SwitchWindowMode(bool windowed) {
  windowed_ = windowed;
  os_->SetFullscreen(!windowed, screenWidth_, screenHeight_);
}

void ENG_Impl::ChangeFrameRateMode(int, int) {}

void ENG_Impl::ApplyTextureFilter() {}

void ENG_Impl::System_ApplyWindowSize() {}

// Scenes don't nest: a non-null vertArray means a frame is open, and a second begin posts an error
// and leaves that frame open.
bool ENG_Impl::Gfx_BeginScene(TargetHandle) {
  if (!HasDevice()) return false;
  if (gfx_.vertArray) {
    PostError("Gfx_BeginScene: Scene is already being rendered");
    return false;
  }
  // Until batching exists the frame has no vertex memory; any non-null
  // marker opens it.
  static TEngVertex marker;
  gfx_.vertArray = &marker;
  return true;
}

void ENG_Impl::Gfx_EndScene() {
  if (!gfx_.vertArray) return;
  // Cleared before presenting, so another Gfx_EndScene without a new begin returns at the check
  // above.
  gfx_.vertArray = nullptr;
  gfx_.device->Present();
}

bool ENG_Impl::Gfx_BeginTarget(TargetHandle) { return false; }
void ENG_Impl::Gfx_EndTarget() {}

void ENG_Impl::Gfx_Clear(uint32 color) {
  if (HasDevice()) gfx_.device->Clear(color, zBuffer_);
}

void ENG_Impl::Gfx_SetClipping(int, int, int, int) {}
void ENG_Impl::Gfx_SetTransform(float, float, float, float, float, float, float) {}
TargetHandle ENG_Impl::Target_Create(int, int, bool, bool) { return nullptr; }
void ENG_Impl::Target_Free(TargetHandle) {}
TextureHandle ENG_Impl::Target_GetTexture(TargetHandle target) { return target ? target->tex : nullptr; }
void ENG_Impl::Gfx_SetDevice(EngDevice) {}
// The pointer is borrowed: gfx_ keeps ownership, and it dangles once ReleaseGraphics has run. It
// is null while no device exists.
EngDevice ENG_Impl::Gfx_GetDevice() { return gfx_.device.get(); }
void* ENG_Impl::Gfx_GetDirect3D() { return gfx_.device.get(); }
