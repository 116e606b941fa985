// An engine on the fake platform for the helper tests: a device that records
// every draw call with its vertices and blend state, and one main-loop frame
// of a chosen length, inside which a test calls the helpers that read timer 0.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "tests/support/engine_access.h"
#include "platform/gpu/device.h"
#include "tests/support/fake_platform.h"

namespace helperstest {

// One draw call as the device saw it.
struct RecordedDraw {
  gpu::Primitive type = gpu::Primitive::TriangleList;
  bool indexed = false;  // quads: four vertices each
  std::vector<gpu::Vertex> vertices;
  gpu::BlendFactor destBlend = gpu::BlendFactor::InvSrcAlpha;
  gpu::TextureOp colorOp = gpu::TextureOp::Modulate;
};

// The null device with a record of its draws.
class RecordingDevice : public gpu::Device {
 public:
  explicit RecordingDevice(std::vector<RecordedDraw>* draws) : draws_(draws) {}
  bool Open(void* w, std::string* e) override { return inner_->Open(w, e); }
  gpu::AdapterInfo GetAdapterInfo() const override { return inner_->GetAdapterInfo(); }
  bool CreateDevice(const gpu::PresentParams& p, std::string* e) override {
    return inner_->CreateDevice(p, e);
  }
  bool Reset(const gpu::PresentParams& p) override { return inner_->Reset(p); }
  void Release() override { inner_->Release(); }
  bool IsCreated() const override { return inner_->IsCreated(); }
  int MaxTextureSize() const override { return inner_->MaxTextureSize(); }
  void BeginScene() override { inner_->BeginScene(); }
  void EndScene() override { inner_->EndScene(); }
  void Present() override { inner_->Present(); }
  void PresentPending() override { inner_->PresentPending(); }
  void Clear(uint32_t c, bool d) override { inner_->Clear(c, d); }
  bool SetRenderTarget(gpu::Texture* t) override { return inner_->SetRenderTarget(t); }
  gpu::Viewport GetViewport() const override { return inner_->GetViewport(); }
  void SetViewport(const gpu::Viewport& v) override { inner_->SetViewport(v); }
  void SetTransform(gpu::TransformKind k, const gpu::Matrix& m) override { inner_->SetTransform(k, m); }
  void SetAlphaBlendEnable(bool on) override { inner_->SetAlphaBlendEnable(on); }
  void SetSrcBlend(gpu::BlendFactor f) override { inner_->SetSrcBlend(f); }
  void SetDestBlend(gpu::BlendFactor f) override {
    destBlend_ = f;
    inner_->SetDestBlend(f);
  }
  void SetAlphaTest(bool on, int r) override { inner_->SetAlphaTest(on, r); }
  void SetZEnable(bool on) override { inner_->SetZEnable(on); }
  void SetZWrite(bool on) override { inner_->SetZWrite(on); }
  void SetColorOp(gpu::TextureOp op) override {
    colorOp_ = op;
    inner_->SetColorOp(op);
  }
  void SetTextureFilter(bool l) override { inner_->SetTextureFilter(l); }
  gpu::Texture* CreateTexture(int w, int h, gpu::Format f, std::string* e) override {
    return inner_->CreateTexture(w, h, f, e);
  }
  gpu::Texture* CreateRenderTarget(int w, int h, gpu::Format f, std::string* e) override {
    return inner_->CreateRenderTarget(w, h, f, e);
  }
  void ReleaseTexture(gpu::Texture* t) override { inner_->ReleaseTexture(t); }
  void SetTexture(gpu::Texture* t) override { inner_->SetTexture(t); }
  bool CreateVertexBuffer(int n) override { return inner_->CreateVertexBuffer(n); }
  gpu::Vertex* LockVertexBuffer() override { return inner_->LockVertexBuffer(); }
  void UnlockVertexBuffer() override { inner_->UnlockVertexBuffer(); }
  void ReleaseVertexBuffer() override { inner_->ReleaseVertexBuffer(); }
  bool CreateIndexBuffer(int n) override { return inner_->CreateIndexBuffer(n); }
  uint16_t* LockIndexBuffer() override { return inner_->LockIndexBuffer(); }
  void UnlockIndexBuffer() override { inner_->UnlockIndexBuffer(); }
  void ReleaseIndexBuffer() override { inner_->ReleaseIndexBuffer(); }
  void DrawPrimitive(gpu::Primitive type, int start, int count) override {
    const int perPrimitive = type == gpu::Primitive::LineList ? 2 : 3;
    Record(type, false, start, count * perPrimitive);
    inner_->DrawPrimitive(type, start, count);
  }
  void DrawIndexedPrimitive(gpu::Primitive type, int minVertex, int numVertices, int startIndex,
                            int count) override {
    Record(type, true, minVertex, numVertices);
    inner_->DrawIndexedPrimitive(type, minVertex, numVertices, startIndex, count);
  }
  int BackBufferWidth() const override { return inner_->BackBufferWidth(); }
  int BackBufferHeight() const override { return inner_->BackBufferHeight(); }
  bool ReadBackBuffer(int x, int y, int w, int h, std::vector<uint32_t>* out) override {
    return inner_->ReadBackBuffer(x, y, w, h, out);
  }
  bool ReadTexture(gpu::Texture* t, int x, int y, int w, int h, std::vector<uint32_t>* out) override {
    return inner_->ReadTexture(t, x, y, w, h, out);
  }

 private:
  void Record(gpu::Primitive type, bool indexed, int first, int count) {
    RecordedDraw d;
    d.type = type;
    d.indexed = indexed;
    d.destBlend = destBlend_;
    d.colorOp = colorOp_;
    const gpu::Vertex* v = inner_->LockVertexBuffer();
    if (v && first >= 0 && count > 0) d.vertices.assign(v + first, v + first + count);
    draws_->push_back(std::move(d));
  }

  std::vector<RecordedDraw>* draws_;
  std::unique_ptr<gpu::Device> inner_ = gpu::CreateNullDevice();
  gpu::BlendFactor destBlend_ = gpu::BlendFactor::InvSrcAlpha;
  gpu::TextureOp colorOp_ = gpu::TextureOp::Modulate;
};

// The engine on the fake platform with the recording device, started and
// ready for frames.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnginePlatform p = GetEnginePlatform();
    p.makeDevice = [this] { return std::make_unique<RecordingDevice>(&draws); };
    SetEnginePlatform(p);
    eng = CreateEngine(ENG_VERSION);
    ASSERT_NE(eng, nullptr);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateBool(BOOL_WINDOWED, true);
    eng->System_SetStateFunc(FUNC_FRAME, &EngineFixture::Frame);
    ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
  }
  void TearDown() override {
    if (eng) eng->System_Release();
  }

  // Runs one frame of the main loop that lasts ms milliseconds and calls body
  // inside it, where timer 0's frame time is ms / 1000.
  void RunFrame(unsigned ms, const std::function<void()>& body) {
    const uint32_t start = fake.clock.now;
    fake.os.polls = 0;  // counted per run, so that frames can follow each other
    fake.os.onPoll = [this, start, ms](int pass) {
      if (pass == 0) fake.clock.now = start + ms;
    };
    body_ = &body;
    EXPECT_TRUE(eng->System_Start()) << eng->System_GetErrorMessage();
    body_ = nullptr;
  }

  // Draws what body draws inside one open drawing frame and returns the draw
  // calls the device saw.
  std::vector<RecordedDraw> DrawFrame(const std::function<void()>& body) {
    draws.clear();
    if (!eng->Gfx_BeginScene(nullptr)) {
      ADD_FAILURE() << eng->System_GetErrorMessage();
      return {};
    }
    body();
    eng->Gfx_EndScene();
    return draws;
  }

  test::ScopedFakePlatform fake;
  std::vector<RecordedDraw> draws;
  ENG* eng = nullptr;

 private:
  static bool Frame() {
    if (body_) (*body_)();
    return true;  // one frame, then the loop ends
  }
  static inline const std::function<void()>* body_ = nullptr;
};

}  // namespace helperstest
