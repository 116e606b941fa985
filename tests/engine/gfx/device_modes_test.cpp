// The device's creation failures and the window-mode switch, on the fake
// platform: a device that can be told to fail, and the null device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gpu/device.h"
#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"

namespace {

// A null device whose opening or creation fails when asked.
class FailingDevice : public gpu::Device {
 public:
  FailingDevice(bool failOpen, bool failCreate) : failOpen_(failOpen), failCreate_(failCreate) {}
  // With failOpen_ set, the && stops before inner_ is touched, so the call returns false and
  // writes nothing to e.
  bool Open(void* w, std::string* e) override { return !failOpen_ && inner_->Open(w, e); }
  gpu::AdapterInfo GetAdapterInfo() const override { return inner_->GetAdapterInfo(); }
  bool CreateDevice(const gpu::PresentParams& p, std::string* e) override {
    // The refusal comes before inner_ sees the parameters, so inner_ is never created in this
    // case. The text is stored only when the caller passed a string for it.
    if (failCreate_) {
      if (e) *e = "refused";
      return false;
    }
    return inner_->CreateDevice(p, e);
  }
  bool Reset(const gpu::PresentParams& p) override { return inner_->Reset(p); }
  void Release() override { inner_->Release(); }
  bool IsCreated() const override { return inner_->IsCreated(); }
  int MaxTextureSize() const override { return inner_->MaxTextureSize(); }
  // Frame, state and draw calls end in empty bodies here, while queries and resource calls go on
  // to inner_. Nothing drawn through this wrapper therefore reaches the inner device.
  void BeginScene() override {}
  void EndScene() override {}
  void Present() override {}
  void PresentPending() override {}
  void Clear(uint32_t, bool) override {}
  bool SetRenderTarget(gpu::Texture* t) override { return inner_->SetRenderTarget(t); }
  gpu::Viewport GetViewport() const override { return inner_->GetViewport(); }
  void SetViewport(const gpu::Viewport& v) override { inner_->SetViewport(v); }
  void SetTransform(gpu::TransformKind, const gpu::Matrix&) override {}
  void SetAlphaBlendEnable(bool) override {}
  void SetSrcBlend(gpu::BlendFactor) override {}
  void SetDestBlend(gpu::BlendFactor) override {}
  void SetAlphaTest(bool, int) override {}
  void SetZEnable(bool) override {}
  void SetZWrite(bool) override {}
  void SetColorOp(gpu::TextureOp) override {}
  void SetTextureFilter(bool) override {}
  gpu::Texture* CreateTexture(int w, int h, gpu::Format f, std::string* e) override {
    return inner_->CreateTexture(w, h, f, e);
  }
  gpu::Texture* CreateRenderTarget(int w, int h, gpu::Format f, std::string* e) override {
    return inner_->CreateRenderTarget(w, h, f, e);
  }
  void ReleaseTexture(gpu::Texture* t) override { inner_->ReleaseTexture(t); }
  void SetTexture(gpu::Texture*) override {}
  bool CreateVertexBuffer(int n) override { return inner_->CreateVertexBuffer(n); }
  gpu::Vertex* LockVertexBuffer() override { return inner_->LockVertexBuffer(); }
  void UnlockVertexBuffer() override {}
  void ReleaseVertexBuffer() override { inner_->ReleaseVertexBuffer(); }
  bool CreateIndexBuffer(int n) override { return inner_->CreateIndexBuffer(n); }
  uint16_t* LockIndexBuffer() override { return inner_->LockIndexBuffer(); }
  void UnlockIndexBuffer() override {}
  void ReleaseIndexBuffer() override { inner_->ReleaseIndexBuffer(); }
  void DrawPrimitive(gpu::Primitive, int, int) override {}
  void DrawIndexedPrimitive(gpu::Primitive, int, int, int, int) override {}
  int BackBufferWidth() const override { return inner_->BackBufferWidth(); }
  int BackBufferHeight() const override { return inner_->BackBufferHeight(); }
  // Both read-backs report failure and leave the output vector as it was.
  bool ReadBackBuffer(int, int, int, int, std::vector<uint32_t>*) override { return false; }
  bool ReadTexture(gpu::Texture*, int, int, int, int, std::vector<uint32_t>*) override {
    return false;
  }

 private:
  bool failOpen_, failCreate_;
  // Owned by the wrapper and made together with it, so the forwarding calls have a target even
  // before Open.
  std::unique_ptr<gpu::Device> inner_ = gpu::CreateNullDevice();
};

struct FailureCase {
  const char* name;
  bool failOpen, failCreate;
  const char* message;
};

// Lets the test framework print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.name; }

class DeviceFailures : public ::testing::TestWithParam<FailureCase> {};

// The fake platform is installed first, then copied, given the failing factory and set again. This
// must precede CreateEngine and System_Initiate for start-up to get the failing device. The
// comparison is with the whole message, so the device's own text "refused" must not appear in it.
TEST_P(DeviceFailures, EndStartUpWithTheirMessage) {
  test::ScopedFakePlatform fake;
  EnginePlatform platform = GetEnginePlatform();
  const FailureCase c = GetParam();
  // Captures the case by value, so the stored factory does not depend on the local c, and each
  // call makes a new device.
  platform.makeDevice = [c] { return std::make_unique<FailingDevice>(c.failOpen, c.failCreate); };
  SetEnginePlatform(platform);
  ENG* eng = CreateEngine(ENG_VERSION);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  EXPECT_FALSE(eng->System_Initiate());
  EXPECT_STREQ(eng->System_GetErrorMessage(), c.message);
  EXPECT_FALSE(fake.os.windowOpen);  // shut down again
  // After the failed start a frame must be refused, yet the engine still has to be released.
  EXPECT_FALSE(eng->Gfx_BeginScene(nullptr));
  eng->System_Release();
}

// Each case sets one switch, so each message belongs to one step of start-up. The name ends the
// test's full name, as in Cases/DeviceFailures.EndStartUpWithTheirMessage/NoContext.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceFailures,
    ::testing::Values(FailureCase{"NoContext", true, false, "Can't create the OpenGL context"},
                      FailureCase{"NoDevice", false, true, "Can't create the OpenGL device"}),
    [](const auto& info) { return std::string(info.param.name); });

class ModeSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateBool(BOOL_WINDOWED, true);
    eng->System_SetStateInt(INT_SCREEN_BPP, 16);  // only 32-bit surfaces exist
    // A failure here skips the test body, but TearDown still runs and releases the engine.
    ASSERT_TRUE(eng->System_Initiate());
    dev = EngineTestAccess::Device(eng);
  }
  void TearDown() override { eng->System_Release(); }
  // As a member, the fake exists before SetUp creates the engine and outlives the release in
  // TearDown.
  test::ScopedFakePlatform fake;
  ENG* eng = nullptr;
  // Not owned. The tests go on using it after a mode switch, which resets the device rather than
  // replacing it.
  gpu::Device* dev = nullptr;
};

TEST_F(ModeSwitch, FullScreenAndBackResetTheDeviceAndPlaceTheWindow) {
  EXPECT_FALSE(fake.os.fullscreen);
  EXPECT_EQ(eng->System_GetStateInt(INT_SCREEN_BPP), 32);
  eng->System_SetStateBool(BOOL_WINDOWED, false);
  EXPECT_TRUE(fake.os.fullscreen);
  EXPECT_FALSE(eng->System_GetStateBool(BOOL_WINDOWED));
  EXPECT_EQ(dev->Counters().resets, 1u);
  // The two sizes and the switch back cost one reset together, from 1 to 2, and the new back
  // buffer has the size set here.
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 1024);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 768);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  EXPECT_FALSE(fake.os.fullscreen);
  EXPECT_EQ(dev->Counters().resets, 2u);
  EXPECT_EQ(dev->BackBufferWidth(), 1024);
  EXPECT_EQ(EngineTestAccess::PresentedHeight(eng), 768);
}

// The request is dropped, not postponed: after EndScene the window is still not full screen and no
// reset was made.
TEST_F(ModeSwitch, IsIgnoredWhileAFrameIsOpen) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->System_SetStateBool(BOOL_WINDOWED, false);
  eng->Gfx_EndScene();
  EXPECT_FALSE(fake.os.fullscreen);
  EXPECT_EQ(dev->Counters().resets, 0u);
}

TEST_F(ModeSwitch, TheNullDeviceCountsTheBatchesToo) {
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  TEngQuad q;
  // The same quad each time means no texture or blend change splits the batch, only its capacity
  // of 1000. The first 1000 quads make one draw and the last one goes out when the scene ends,
  // giving 2.
  for (int i = 0; i < 1001; ++i) eng->Gfx_RenderQuad(&q);
  eng->Gfx_EndScene();
  EXPECT_EQ(dev->DrawCallCount(), 2u);
  EXPECT_EQ(dev->Counters().presents, 1u);
}

}  // namespace
