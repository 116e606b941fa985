// The drawing device the engine calls in place of a Direct3D 9 device: an
// OpenGL 3.3 core context on the engine window, a back buffer that is an
// offscreen framebuffer presented by a blit, and a null device for tests that
// need no pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gpu {

struct DeviceDesc {
  void* window = nullptr;  // the platform window handle (plat::IOsHost::WindowHandle)
  int width = 800;         // back-buffer size
  int height = 600;
  bool vsync = false;
  bool depthBuffer = false;
};

struct AdapterInfo {
  std::string driver;       // GL vendor
  std::string description;  // GL renderer
  int version[4] = {0, 0, 0, 0};
};

class Device {
 public:
  virtual ~Device() = default;

  virtual bool Create(const DeviceDesc& desc, std::string* error) = 0;
  virtual void Release() = 0;
  virtual bool IsCreated() const = 0;
  virtual AdapterInfo GetAdapterInfo() const = 0;

  // Back buffer.
  virtual int BackBufferWidth() const = 0;
  virtual int BackBufferHeight() const = 0;
  virtual void Clear(uint32_t argb, bool depth) = 0;
  virtual void Present() = 0;
  // Rows top-down, 0xAARRGGBB; false without a back buffer or outside it.
  virtual bool ReadBackBuffer(int x, int y, int width, int height, std::vector<uint32_t>* argb) = 0;

  // Draw calls issued since creation (the batching tests count them).
  virtual uint64_t DrawCallCount() const = 0;
};

std::unique_ptr<Device> CreateGlDevice();
std::unique_ptr<Device> CreateNullDevice();

}  // namespace gpu
