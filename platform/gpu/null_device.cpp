// A device that draws nothing, for tests of the engine's loop and state.
#include "platform/gpu/device.h"

namespace gpu {
namespace {

class NullDevice final : public Device {
 public:
  bool Create(const DeviceDesc& desc, std::string*) override {
    created_ = true;
    width_ = desc.width;
    height_ = desc.height;
    return true;
  }
  void Release() override { created_ = false; }
  bool IsCreated() const override { return created_; }
  AdapterInfo GetAdapterInfo() const override {
    AdapterInfo info;
    info.driver = "null";
    info.description = "Null device";
    return info;
  }
  int BackBufferWidth() const override { return width_; }
  int BackBufferHeight() const override { return height_; }
  void Clear(uint32_t, bool) override {}
  void Present() override {}
  bool ReadBackBuffer(int, int, int, int, std::vector<uint32_t>*) override { return false; }
  uint64_t DrawCallCount() const override { return 0; }

 private:
  bool created_ = false;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Device> CreateNullDevice() { return std::make_unique<NullDevice>(); }

}  // namespace gpu
