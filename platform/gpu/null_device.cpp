// A device that draws nothing, for tests of the engine's loop and state: it
// keeps textures and buffers in memory and counts what it is asked to do, but
// has no pixels to read back.
#include <unordered_set>

#include "platform/gpu/device.h"
#include "platform/gpu/device_common.h"

namespace gpu {
namespace {

// Stands in for a real device by keeping just enough state to answer the engine and tallying calls
// in counters_. CreateDevice must succeed before Reset, SetRenderTarget or the buffer creators
// will work. Textures live in one owning set that also serves as the test of whether a pointer
// belongs to this device, while the bound target and texture merely point into it. Draws need
// filled-in buffers but look at neither their contents nor the ranges asked for.
constexpr int kMaxTextureSize = 8192;

class NullDevice final : public Device {
 public:
  ~NullDevice() override { Release(); }

  bool Open(void*, std::string*) override {
    open_ = true;
    return true;
  }
  AdapterInfo GetAdapterInfo() const override {
    AdapterInfo info;
    info.driver = "null";
    info.description = "Null device";
    return info;
  }
  bool CreateDevice(const PresentParams& params, std::string*) override {
    open_ = created_ = true;
    params_ = params;
    SetDefaults();
    ResetCooperativeLevel();
    return true;
  }
  bool Reset(const PresentParams& params) override {
    // A reset before creation fails without touching the parameters or the count. A successful one
    // keeps textures and buffers and drops only the bindings and viewport.
    if (!created_) return false;
    params_ = params;
    SetDefaults();
    ResetCooperativeLevel();
    ++counters_.resets;
    return true;
  }
  void Release() override {
    // The set holds raw pointers, so the textures must be deleted before it is cleared.
    for (Texture* t : textures_) delete t;
    textures_.clear();
    vertices_.clear();
    indices_.clear();
    open_ = created_ = false;
  }
  bool IsCreated() const override { return created_; }
  int MaxTextureSize() const override { return kMaxTextureSize; }

  void BeginScene() override {}
  void EndScene() override {}
  void Present() override { ++counters_.presents; }
  void PresentPending() override {}
  void Clear(uint32_t, bool) override { ++counters_.clears; }

  bool SetRenderTarget(Texture* target) override {
    // Null selects the back buffer. Anything else must be a render target this device still owns;
    // a refused call leaves target, viewport and count as they were.
    if (!created_ || (target && (!target->renderTarget || !textures_.count(target)))) return false;
    target_ = target;
    viewport_ = Viewport{};
    // Each successful switch resets the viewport to the whole target: a 256x128 target gives
    // 256x128, and going back to null gives the back buffer's size. A custom viewport must
    // therefore be set after the target.
    viewport_.width = target ? target->width : params_.width;
    viewport_.height = target ? target->height : params_.height;
    ++counters_.targetSets;
    return true;
  }
  Viewport GetViewport() const override { return viewport_; }
  void SetViewport(const Viewport& viewport) override {
    viewport_ = viewport;
    ++counters_.viewportSets;
  }
  void SetTransform(TransformKind, const Matrix&) override { ++counters_.transformSets; }

  void SetAlphaBlendEnable(bool) override {}
  void SetSrcBlend(BlendFactor) override {}
  // Only the destination half of a blend change is counted, so setting source and destination
  // together adds one.
  void SetDestBlend(BlendFactor) override { ++counters_.destBlendSets; }
  void SetAlphaTest(bool, int) override {}
  void SetZEnable(bool) override {}
  void SetZWrite(bool) override { ++counters_.zWriteSets; }
  void SetColorOp(TextureOp) override { ++counters_.colorOpSets; }
  void SetTextureFilter(bool) override { ++counters_.filterSets; }

  Texture* CreateTexture(int width, int height, Format format, std::string* error) override {
    return Adopt(detail::MakeTexture(width, height, format, false, kMaxTextureSize, error));
  }
  Texture* CreateTextureFrom(int width, int height, Format format, std::vector<uint32_t>&& pixels,
                             std::string* error) override {
    return Adopt(detail::MakeTexture(width, height, format, false, kMaxTextureSize, error, &pixels));
  }
  Texture* CreateRenderTarget(int width, int height, Format format, std::string* error) override {
    return Adopt(detail::MakeTexture(width, height, format, true, kMaxTextureSize, error));
  }
  void ReleaseTexture(Texture* texture) override {
    // The erase doubles as the ownership check: null, a foreign pointer or a second release ends
    // here without a delete.
    if (!texture || !textures_.erase(texture)) return;
    // Both bindings are cleared before the delete so that neither is left pointing at freed
    // memory.
    if (texture_ == texture) texture_ = nullptr;
    if (target_ == texture) target_ = nullptr;
    delete texture;
  }
  void SetTexture(Texture* texture) override {
    texture_ = texture;
    ++counters_.textureSets;
  }

  bool CreateVertexBuffer(int vertices) override {
    // A non-empty vector means the buffer exists, so a second create fails until the first is
    // released.
    if (!created_ || vertices <= 0 || !vertices_.empty()) return false;
    vertices_.assign(static_cast<size_t>(vertices), Vertex{});
    return true;
  }
  // The pointer stays good until the buffer is released, since the vector is never resized in
  // between.
  Vertex* LockVertexBuffer() override { return vertices_.empty() ? nullptr : vertices_.data(); }
  void UnlockVertexBuffer() override {}
  void ReleaseVertexBuffer() override { vertices_.clear(); }
  bool CreateIndexBuffer(int indices) override {
    if (!created_ || indices <= 0 || !indices_.empty()) return false;
    indices_.assign(static_cast<size_t>(indices), 0);
    return true;
  }
  uint16_t* LockIndexBuffer() override { return indices_.empty() ? nullptr : indices_.data(); }
  void UnlockIndexBuffer() override {}
  void ReleaseIndexBuffer() override { indices_.clear(); }
  void DrawPrimitive(Primitive, int, int count) override {
    // Draws that could produce nothing are not counted. Two valid calls with counts 2 and 10 add 2
    // to drawCalls and 12 to primitives.
    if (vertices_.empty() || count <= 0) return;
    ++counters_.drawCalls;
    counters_.primitives += static_cast<uint64_t>(count);
  }
  void DrawIndexedPrimitive(Primitive, int, int, int, int count) override {
    if (vertices_.empty() || indices_.empty() || count <= 0) return;
    ++counters_.drawCalls;
    counters_.primitives += static_cast<uint64_t>(count);
  }

  int BackBufferWidth() const override { return created_ ? params_.width : 0; }
  int BackBufferHeight() const override { return created_ ? params_.height : 0; }
  bool ReadBackBuffer(int, int, int, int, std::vector<uint32_t>*) override { return false; }
  bool ReadTexture(Texture* t, int x, int y, int w, int h, std::vector<uint32_t>* out) override {
    // The set lookup comes before the dereference, so a texture already released yields false.
    return t && textures_.count(t) && detail::ReadMemoryTexture(*t, x, y, w, h, out);
  }

 private:
  // Reads the size from params_, so callers store the new parameters first.
  void SetDefaults() {
    target_ = texture_ = nullptr;
    viewport_ = Viewport{};
    viewport_.width = params_.width;
    viewport_.height = params_.height;
  }
  Texture* Adopt(std::unique_ptr<Texture> t) {
    if (!t) return nullptr;
    // Inserted while the unique_ptr still owns it, so a throwing insert does not leak the texture.
    // A failed creation arrives as null and is passed on without being recorded.
    textures_.insert(t.get());
    return t.release();
  }

  bool open_ = false;
  bool created_ = false;
  PresentParams params_;
  Viewport viewport_;
  Texture* target_ = nullptr;
  Texture* texture_ = nullptr;
  // Owns every texture handed out by the create calls; target_ and texture_ do not own theirs.
  std::unordered_set<Texture*> textures_;
  std::vector<Vertex> vertices_;
  std::vector<uint16_t> indices_;
};

}  // namespace

std::unique_ptr<Device> CreateNullDevice() { return std::make_unique<NullDevice>(); }

}  // namespace gpu
