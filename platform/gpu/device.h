// The drawing device the engine calls in place of a Direct3D 9 device: an
// OpenGL 3.3 core context on the engine window, a back buffer that is an
// offscreen framebuffer copied to the window when presented, render targets
// that are textures attached to framebuffers, one dynamic vertex buffer and
// one static index buffer drawn by a small shader pair that does what the
// fixed stage 0 of the engine's blend modes does. A null device records the
// same calls without pixels, for tests of the engine's loop and state.
//
// Image rows: every framebuffer and texture of the device keeps the picture's
// top row first (GL row 0). The device turns the engine's clip space (y up, z
// 0..1) into GL's so that this holds; presenting turns the picture over for
// the window.
//
// Threads: one thread draws at a time. BeginScene makes the GL context current
// on the calling thread and EndScene gives it back, so the frames of a second
// thread may follow. Outside a scene every call that needs GL takes the
// context for its own duration. One thread may keep the context between its
// frames and calls instead (KeepContextOnThisThread): on some drivers each
// change of the current context is a round trip to the display server. A
// thread that needs the context while another keeps it waits until the
// keeping thread gives it up (ServeContextWaiters); the wait runs through the
// hook the owner installs, which may release the owner's own locks meanwhile.
// Textures live in memory first: their GL objects are made (and refreshed
// after a change) by the thread that draws with them, and GL objects of
// released textures are deleted by the next scene's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/matrix.h"

namespace gpu {

// Pixel formats, numbered as the engine numbers them. The device makes only
// 32-bit surfaces; the 16-bit names exist for the engine's format ranking.
enum class Format : int {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
};

// The vertex as the vertex buffer holds it: position, colour 0xAARRGGBB,
// texture u, v (24 bytes).
struct Vertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(Vertex) == 24, "the vertex buffer's stride");

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
  bool operator==(const Viewport& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height && minZ == o.minZ &&
           maxZ == o.maxZ;
  }
};

// What a back buffer is made of.
struct PresentParams {
  int width = 800;
  int height = 600;
  Format format = Format::X8R8G8B8;  // Unknown: no usable mode
  bool vsync = false;                // present once per display refresh
  bool depthBuffer = false;          // a 16-bit depth buffer beside it
  bool windowed = true;
};

struct AdapterInfo {
  std::string driver;       // GL vendor
  std::string description;  // GL renderer
  std::string versionText;  // GL version as the driver gives it
  // GL major and minor version, then the first two numbers of the driver's
  // own release when the version text names one.
  int version[4] = {0, 0, 0, 0};
};

enum class CooperativeLevel { Ok, Lost, NotReset };
enum class Primitive { LineList, TriangleList };
enum class BlendFactor { Zero, One, SrcAlpha, InvSrcAlpha };
// How stage 0 combines the texture and the vertex colour.
enum class TextureOp { Modulate, Add };
enum class TransformKind { View, Projection };

// A texture of the device. Ordinary textures keep their pixels in memory
// (0xAARRGGBB, rows top-down, width apart): that copy is the texture, and the
// GL object is filled from it. Render targets are drawn into by the device and
// have no copy in memory. A texture whose owner can fill its pixels again (from
// their file) may have them given back once the GL object holds them.
struct Texture {
  int width = 0;
  int height = 0;
  Format format = Format::A8R8G8B8;
  bool renderTarget = false;
  std::vector<uint32_t> pixels;
  // Set after the pixels change (MarkDirty), possibly by a thread that does
  // not draw; the drawing thread then refills the GL object before it draws
  // with the texture.
  std::atomic<bool> dirty{true};
  void MarkDirty() { dirty.store(true); }
  // Made by the drawing thread when first needed.
  uint32_t glTexture = 0;
  uint32_t glFramebuffer = 0;
  uint32_t glFilter = 0;  // the filter the GL texture was last given
  // Set by the owner while the pixels in memory are only a copy of what it
  // can read again; the device then gives them back once uploaded.
  bool releaseAfterUpload = false;
  // Gives the pixels back when that is allowed and the GL object is up to date.
  void ReleaseUploadedPixels() {
    if (releaseAfterUpload && glTexture && !dirty.load() && !renderTarget)
      std::vector<uint32_t>().swap(pixels);
  }
};

// What the device has been asked to do since it was opened.
struct DeviceCounters {
  uint64_t drawCalls = 0;  // draw calls that drew at least one primitive
  uint64_t primitives = 0;
  uint64_t textureSets = 0;
  uint64_t colorOpSets = 0;
  uint64_t destBlendSets = 0;
  uint64_t zWriteSets = 0;
  uint64_t filterSets = 0;
  uint64_t targetSets = 0;
  uint64_t viewportSets = 0;
  uint64_t transformSets = 0;
  uint64_t clears = 0;
  uint64_t presents = 0;
  uint64_t resets = 0;
  uint64_t windowCopies = 0;          // presents that copied the back buffer to the window
  uint64_t vertexStoresReplaced = 0;  // vertex buffer stores replaced before a write
  uint64_t backBuffersMade = 0;       // framebuffers made for a back buffer that is not the window
  uint64_t contextTakes = 0;          // times a thread made the context current
};

class Device {
 public:
  virtual ~Device() = default;

  // ---- Creation ----
  // Makes the GL context on the window; false with a reason.
  virtual bool Open(void* window, std::string* error) = 0;
  virtual AdapterInfo GetAdapterInfo() const = 0;
  // The back buffer, the shader pair and the states. Opens first when needed.
  virtual bool CreateDevice(const PresentParams& params, std::string* error) = 0;
  // What a device reset is here: the back buffer is made again with the new
  // parameters and every state returns to its default. Textures survive; the
  // caller releases render targets and buffers first and makes them again.
  virtual bool Reset(const PresentParams& params) = 0;
  virtual void Release() = 0;
  virtual bool IsCreated() const = 0;
  // Lost devices do not exist in GL; SimulateLostDevice makes the device
  // report Lost once and then NotReset until Reset, as a lost device would.
  CooperativeLevel TestCooperativeLevel() {
    const CooperativeLevel level = level_;
    if (level_ == CooperativeLevel::Lost) level_ = CooperativeLevel::NotReset;
    return level;
  }
  void SimulateLostDevice() { level_ = CooperativeLevel::Lost; }
  // The device must be reset before it draws again (a reset that failed).
  void MarkNotReset() { level_ = CooperativeLevel::NotReset; }
  // The largest texture side the device makes.
  virtual int MaxTextureSize() const = 0;

  // ---- The context between threads ----
  // The calling thread keeps the context current after its frames and calls
  // (true), until it calls again with false, which gives the context back.
  // It keeps it only while the context is not shared: no other thread that
  // may draw runs (SetContextShared) and no other thread has drawn, except
  // the threads that said they ended (ThreadEnded).
  virtual void KeepContextOnThisThread(bool /*keep*/) {}
  // Whether threads that may draw run beside the keeping one; when they start,
  // the keeping thread gives the context up (GiveUpKeptContext).
  virtual void SetContextShared(bool /*shared*/) {}
  virtual void GiveUpKeptContext() {}
  // The calling thread ends: it no longer counts as one that has drawn.
  virtual void ThreadEnded() {}
  // Whether a thread waits for the context that another thread keeps.
  virtual bool ContextWanted() const { return false; }
  // Gives the context up when the calling thread keeps it outside a frame and
  // another thread waits for it.
  virtual void ServeContextWaiters() {}
  // Runs the given wait for a kept context; by default the wait runs as it is.
  using ContextWaitHook = std::function<void(const std::function<void()>& wait)>;
  virtual void SetContextWaitHook(ContextWaitHook /*hook*/) {}
  // Makes the context current on the calling thread for the calls that
  // follow, waiting while another thread keeps it; GiveContextBack returns it
  // unless a frame or this thread keeps it.
  virtual void TakeContext() {}
  virtual void GiveContextBack() {}

  // ---- Frames ----
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;  // gives the context back to other threads
  // Shows the back buffer in the window, scaled to fit and centred. The
  // back buffer keeps the frame until the next BeginScene: the window may
  // show it only then, or at PresentPending.
  virtual void Present() = 0;
  // Shows a presented frame that still waits for the next one (the loop
  // calls it when it runs no frames).
  virtual void PresentPending() = 0;
  // Clears the whole current render target (and its depth when asked and
  // present), whatever the viewport.
  virtual void Clear(uint32_t argb, bool depth) = 0;
  // While set, clears, draws and presents do nothing: a headless run that
  // checks the game's state rather than its pixels spares the software
  // renderer most of its work. Off unless asked.
  virtual void SetDrawsSkipped(bool /*skipped*/) {}

  // ---- Render targets, viewport and transforms ----
  // Null is the back buffer. The viewport becomes the whole new surface.
  virtual bool SetRenderTarget(Texture* target) = 0;
  virtual Viewport GetViewport() const = 0;
  virtual void SetViewport(const Viewport& viewport) = 0;
  virtual void SetTransform(TransformKind kind, const Matrix& matrix) = 0;

  // ---- States ----
  virtual void SetAlphaBlendEnable(bool on) = 0;
  virtual void SetSrcBlend(BlendFactor factor) = 0;
  virtual void SetDestBlend(BlendFactor factor) = 0;
  // Drawn pixels whose 8-bit alpha is below the reference are dropped.
  virtual void SetAlphaTest(bool on, int reference) = 0;
  virtual void SetZEnable(bool on) = 0;
  virtual void SetZWrite(bool on) = 0;
  // Stage 0's colour; its alpha is always texture alpha x vertex alpha.
  virtual void SetColorOp(TextureOp op) = 0;
  // Bilinear or point filtering; addressing is always clamped.
  virtual void SetTextureFilter(bool linear) = 0;

  // ---- Textures ----
  // A texture of that size with its pixels cleared to 0; null with a reason
  // when the size is not one the device can make.
  virtual Texture* CreateTexture(int width, int height, Format format, std::string* error) = 0;
  // The same with these pixels (width x height of them, rows top-down),
  // taken over rather than cleared and copied.
  virtual Texture* CreateTextureFrom(int width, int height, Format format, std::vector<uint32_t>&& pixels,
                                     std::string* error) {
    Texture* t = CreateTexture(width, height, format, error);
    if (t) t->pixels = std::move(pixels);
    return t;
  }
  virtual Texture* CreateRenderTarget(int width, int height, Format format,
                                      std::string* error) = 0;
  // Any thread; unbinds it where it is bound.
  virtual void ReleaseTexture(Texture* texture) = 0;
  // Stage 0; null reads as white.
  virtual void SetTexture(Texture* texture) = 0;

  // ---- Buffers and drawing ----
  virtual bool CreateVertexBuffer(int vertices) = 0;
  // The whole buffer, to be written before the next draw.
  virtual Vertex* LockVertexBuffer() = 0;
  virtual void UnlockVertexBuffer() = 0;
  virtual void ReleaseVertexBuffer() = 0;
  virtual bool CreateIndexBuffer(int indices) = 0;
  virtual uint16_t* LockIndexBuffer() = 0;
  virtual void UnlockIndexBuffer() = 0;
  virtual void ReleaseIndexBuffer() = 0;
  virtual void DrawPrimitive(Primitive type, int startVertex, int count) = 0;
  // count primitives from the index buffer's startIndex, whose indices lie in
  // minVertex .. minVertex + numVertices - 1.
  virtual void DrawIndexedPrimitive(Primitive type, int minVertex, int numVertices,
                                    int startIndex, int count) = 0;

  // ---- Reading back ----
  virtual int BackBufferWidth() const = 0;
  virtual int BackBufferHeight() const = 0;
  // Rows top-down, 0xAARRGGBB; false without a back buffer or outside it.
  virtual bool ReadBackBuffer(int x, int y, int width, int height, std::vector<uint32_t>* argb) = 0;
  // The same for a texture (render target or not).
  virtual bool ReadTexture(Texture* texture, int x, int y, int width, int height,
                           std::vector<uint32_t>* argb) = 0;

  const DeviceCounters& Counters() const { return counters_; }
  uint64_t DrawCallCount() const { return counters_.drawCalls; }

 protected:
  void ResetCooperativeLevel() { level_ = CooperativeLevel::Ok; }
  DeviceCounters counters_;

 private:
  CooperativeLevel level_ = CooperativeLevel::Ok;
};

std::unique_ptr<Device> CreateGlDevice();
std::unique_ptr<Device> CreateNullDevice();

}  // namespace gpu
