// The OpenGL device: a 3.3 core context on the SDL window; render targets are
// textures with a framebuffer each; one shader pair stands in for the fixed
// stage 0.
//
// The back buffer is the window's own when the window has the back buffer's
// size, no depth buffer is asked for, and the video driver's window surface
// follows the window's size: frames are drawn straight into it, and
// presenting swaps (the framebuffer below is then not made at all). The swap
// waits for the next frame to begin, so that between frames the back buffer
// still holds the last frame for snapshots.
// Otherwise the back buffer is a framebuffer of the engine's screen size,
// copied to the window (scaled to fit, keeping its aspect) when presented.
// Some drivers (the offscreen one) keep the surface they made the window with
// and report the new size all the same; their window surface is drawn into
// directly only while the window still has the size it was made with.
#include <SDL2/SDL.h>

#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

#include "platform/gpu/device.h"
#include "platform/gpu/device_common.h"
#include "platform/gpu/gl_api.h"
#include "platform/os/fit.h"
#include "platform/os/window_size.h"

namespace gpu {
namespace {

const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uTransform;
out vec4 vColor;
out vec2 vUV;
void main() {
  gl_Position = uTransform * vec4(aPos, 1.0);
  vColor = aColor;
  vUV = aUV;
}
)";

// Stage 0: colour = texture x or + diffuse, alpha = texture x diffuse; then
// the alpha test on the 8-bit alpha (greater-or-equal to the reference). The
// colour buffers clamp what is written. When every vertex of a draw has the
// same colour it comes as a uniform, which spares interpolating it.
const char* const kFragmentShader = R"(
uniform sampler2D uTexture;
uniform float uAlphaRef;
#if UNIFORM_COLOR
uniform vec4 uColor;
#define DIFFUSE uColor
#else
in vec4 vColor;
#define DIFFUSE vColor
#endif
in vec2 vUV;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUV);
#if COLOR_ADD
  vec4 c = vec4(t.rgb + DIFFUSE.rgb, t.a * DIFFUSE.a);
#else
  vec4 c = t * DIFFUSE;
#endif
#if ALPHA_TEST
  if (floor(c.a * 255.0 + 0.5) < uAlphaRef) discard;
#endif
  fragColor = c;
}
)";

// One program per combination of colour operation, alpha test and colour
// source, so that the common one is as short as it can be.
enum ProgramBits { kColorAdd = 1, kAlphaTest = 2, kUniformColor = 4, kProgramCount = 8 };

// How long a present waits at most for the frame before it (a second): a
// driver that never signals does not hang the game.
constexpr GLuint64 kFrameWaitNs = 1000000000ull;

// Whether the vertices all have one colour.
bool OneColor(const Vertex* v, int count) {
  const uint32_t c = v[0].color;
  for (int i = 1; i < count; ++i)
    if (v[i].color != c) return false;
  return true;
}

GLenum GlBlend(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

// The engine's clip space has y up at the picture's top and z in 0..1; GL's z
// runs -1..1. The rows of the device's own framebuffers run top-down from row
// 0, the window's bottom-up: (x, y, z, w) becomes (x, -y, 2z - w, w) for a
// framebuffer and (x, y, 2z - w, w) for the window.
Matrix ClipToGl(bool window) {
  Matrix m;
  m.m[1][1] = window ? 1 : -1;
  m.m[2][2] = 2;
  m.m[3][2] = -1;
  return m;
}

// Surfaces without alpha read back opaque.
void MakeOpaque(std::vector<uint32_t>* px) {
  for (uint32_t& p : *px) p |= 0xFF000000u;
}

class GlDevice final : public Device {
 public:
  ~GlDevice() override { Release(); }

  bool Open(void* window, std::string* error) override {
    if (context_) return true;
    window_ = static_cast<SDL_Window*>(window);
    if (!window_) {
      if (error) *error = "no window";
      return false;
    }
    SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      if (error) *error = SDL_GetError();
      window_ = nullptr;
      return false;
    }
    if (!gl::LoadFunctions()) {
      if (error) *error = "OpenGL 3.3 entry points missing";
      SDL_GL_DeleteContext(context_);
      context_ = nullptr;
      window_ = nullptr;
      return false;
    }
    ReadAdapterInfo();
    // Only these drivers make the window's GL surface anew when the window
    // changes size.
    const char* driver = SDL_GetCurrentVideoDriver();
    surfaceFollowsWindow_ =
        driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    // The others keep the size the surface was made with; while the window
    // still has it, the surface can be drawn into all the same.
    SDL_GL_GetDrawableSize(window_, &surfaceWidth_, &surfaceHeight_);
    GLint maxSize = 0;
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize_ = maxSize > 0 ? maxSize : 2048;
    // The context is given back until a call needs it.
    SDL_GL_MakeCurrent(prevWindow, prevContext);
    return true;
  }

  AdapterInfo GetAdapterInfo() const override { return adapter_; }
  int MaxTextureSize() const override { return maxTextureSize_; }

  bool CreateDevice(const PresentParams& params, std::string* error) override {
    if (!context_) {
      if (error) *error = "no context";
      return false;
    }
    if (created_) return true;
    Current current(this);
    if (!MakePrograms(error)) {
      DeleteObjects();
      return false;
    }
    gl::GenVertexArrays(1, &vao_);
    gl::BindVertexArray(vao_);
    gl::ActiveTexture(GL_TEXTURE0);
    const uint32_t white = 0xFFFFFFFFu;
    gl::GenTextures(1, &white_);
    gl::BindTexture(GL_TEXTURE_2D, white_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                   &white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    boundGl_ = white_;
    MakePresentQuad();
    gl::BindVertexArray(vao_);
    params_ = params;
    // A window that is the back buffer needs no other (its framebuffer is
    // made when the window stops being one).
    if (!WindowIsBackBuffer() && !MakeBackBuffer()) {
      if (error) *error = "can't create the back buffer";
      DeleteObjects();
      return false;
    }
    SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
    SetDefaults();
    created_ = true;
    ResetCooperativeLevel();
    return true;
  }

  bool Reset(const PresentParams& params) override {
    if (!created_) return false;
    Current current(this);
    ProcessDeletions();
    DeleteBackBuffer();
    params_ = params;
    const bool ok = WindowIsBackBuffer() || MakeBackBuffer();
    SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
    SetDefaults();
    ResetCooperativeLevel();
    ++counters_.resets;
    return ok;
  }

  void Release() override {
    if (!context_) return;
    if (!IsCurrentHere()) MakeCurrentHere();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (Texture* t : textures_) {
        QueueDeletion(t);
        delete t;
      }
      textures_.clear();
    }
    ProcessDeletions();
    DeleteObjects();
    GiveUpHere(nullptr, nullptr);
    keeper_.store(std::thread::id());
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    window_ = nullptr;
    created_ = false;
    inScene_ = false;
    texture_ = target_ = nullptr;
  }

  bool IsCreated() const override { return created_; }

  // ---- The context between threads ----

  void KeepContextOnThisThread(bool keep) override {
    if (keep) {
      keeper_.store(std::this_thread::get_id());
      return;
    }
    if (keeper_.load() != std::this_thread::get_id()) return;
    keeper_.store(std::thread::id());
    LetGoHere();
  }

  bool ContextWanted() const override { return waiters_.load(std::memory_order_relaxed) > 0; }

  void SetContextShared(bool shared) override { shared_.store(shared); }

  void GiveUpKeptContext() override {
    if (keeper_.load() == std::this_thread::get_id()) LetGoHere();
  }

  void ThreadEnded() override {
    std::lock_guard<std::mutex> lock(contextMutex_);
    drawers_.erase(std::this_thread::get_id());
  }

  void ServeContextWaiters() override {
    if (ContextWanted() && keeper_.load() == std::this_thread::get_id()) LetGoHere();
  }

  void SetContextWaitHook(ContextWaitHook hook) override { waitHook_ = std::move(hook); }

  void TakeContext() override {
    if (context_ && !IsCurrentHere()) MakeCurrentHere();
  }

  void GiveContextBack() override {
    if (context_ && IsCurrentHere() && !inScene_ && !KeptHere()) GiveUpHere(nullptr, nullptr);
  }

  // ---- Frames ----

  void BeginScene() override {
    if (!created_) return;
    if (!IsCurrentHere()) MakeCurrentHere();
    inScene_ = true;
    SwapIfPending();
    const bool direct = WindowIsBackBuffer();
    if (direct != direct_) {
      direct_ = direct;
      if (!target_) OnFramebufferKindChanged();
    }
    if (!direct_) EnsureBackBuffer();
    ProcessDeletions();
  }

  void PresentPending() override {
    if (!created_ || !swapPending_) return;
    Current current(this);
    SwapIfPending();
  }

  void EndScene() override {
    if (!inScene_) return;
    inScene_ = false;
    if (!KeptHere()) GiveUpHere(nullptr, nullptr);
  }

  void SetDrawsSkipped(bool skipped) override { drawsSkipped_ = skipped; }

  void Present() override {
    if (!created_ || drawsSkipped_) return;
    Current current(this);
    ++counters_.presents;
    if (direct_) {
      swapPending_ = true;
      gl::Flush();
      WaitForFrameBefore();
      return;
    }
    if (!EnsureBackBuffer()) return;
    ++counters_.windowCopies;
    int ww = 0, wh = 0;
    plat::RealWindowSize(window_, &ww, &wh);
    const int bw = params_.width, bh = params_.height;
    const plat::FitRect r = plat::FitInto(ww, wh, bw, bh);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::Disable(GL_SCISSOR_TEST);
    // Bars beside the picture are black.
    if (r.width != ww || r.height != wh) {
      gl::ClearColor(0, 0, 0, 1);
      gl::Clear(GL_COLOR_BUFFER_BIT);
    }
    // The copy is a textured quad of the shader pair rather than a
    // framebuffer blit: Mesa's llvmpipe loses later sampler-state changes
    // after a scaled or flipped blit. The back buffer's rows run top-down,
    // the window's bottom-up: the quad's texture coordinates turn them over.
    gl::Viewport(r.x, wh - r.y - r.height, r.width, r.height);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_DEPTH_TEST);
    UseProgram(0);
    const Matrix identity;
    gl::UniformMatrix4fv(programs_[0].uTransform, 1, GL_FALSE, &identity.m[0][0]);
    programs_[0].transformVersion = 0;  // not the device's transform
    gl::BindTexture(GL_TEXTURE_2D, colourTex_);
    // A picture shown at its own size needs no filtering.
    const GLint filter = r.width == bw && r.height == bh ? GL_NEAREST : GL_LINEAR;
    if (filter != presentFilter_) {
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      presentFilter_ = filter;
    }
    gl::BindVertexArray(presentVao_);
    gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The device's own states again.
    gl::BindVertexArray(vao_);
    boundGl_ = colourTex_;
    if (blend_) gl::Enable(GL_BLEND);
    if (zEnable_) gl::Enable(GL_DEPTH_TEST);
    ApplyViewport(viewport_);
    gl::Enable(GL_SCISSOR_TEST);
    SDL_GL_SwapWindow(window_);
    WaitForFrameBefore();
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFramebuffer());
  }

  void Clear(uint32_t argb, bool depth) override {
    if (!created_ || drawsSkipped_) return;
    Current current(this);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFramebuffer());
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                   (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (depth && !target_ && depthRb_) {
      gl::DepthMask(GL_TRUE);  // the depth mask gates clears too
      gl::ClearDepth(1.0);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    gl::Clear(mask);
    gl::DepthMask(zWrite_ ? GL_TRUE : GL_FALSE);
    gl::Enable(GL_SCISSOR_TEST);
    ++counters_.clears;
  }

  // ---- Targets, viewport, transforms ----

  bool SetRenderTarget(Texture* target) override {
    if (!created_) return false;
    if (target && !target->renderTarget) return false;
    Current current(this);
    if (target && !MakeRenderTarget(target)) return false;
    const bool wasWindow = CurrentFramebuffer() == 0;
    target_ = target;
    if (wasWindow != (CurrentFramebuffer() == 0)) ++transformVersion_;
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFramebuffer());
    Viewport vp;
    vp.width = target ? target->width : params_.width;
    vp.height = target ? target->height : params_.height;
    ApplyViewport(vp);
    ++counters_.targetSets;
    return true;
  }

  Viewport GetViewport() const override { return viewport_; }

  void SetViewport(const Viewport& viewport) override {
    if (!created_) return;
    Current current(this);
    ApplyViewport(viewport);
    ++counters_.viewportSets;
  }

  void SetTransform(TransformKind kind, const Matrix& matrix) override {
    (kind == TransformKind::View ? view_ : projection_) = matrix;
    ++transformVersion_;
    ++counters_.transformSets;
  }

  // ---- States ----

  void SetAlphaBlendEnable(bool on) override {
    if (!created_) return;
    Current current(this);
    blend_ = on;
    on ? gl::Enable(GL_BLEND) : gl::Disable(GL_BLEND);
  }
  void SetSrcBlend(BlendFactor f) override {
    src_ = f;
    ApplyBlendFunc();
  }
  void SetDestBlend(BlendFactor f) override {
    dst_ = f;
    ApplyBlendFunc();
    ++counters_.destBlendSets;
  }
  void SetAlphaTest(bool on, int reference) override {
    if (!created_) return;
    alphaTest_ = on;
    alphaRef_ = static_cast<float>(reference);
  }
  void SetZEnable(bool on) override {
    if (!created_) return;
    Current current(this);
    zEnable_ = on;
    on ? gl::Enable(GL_DEPTH_TEST) : gl::Disable(GL_DEPTH_TEST);
  }
  void SetZWrite(bool on) override {
    if (!created_) return;
    Current current(this);
    zWrite_ = on;
    gl::DepthMask(on ? GL_TRUE : GL_FALSE);
    ++counters_.zWriteSets;
  }
  void SetColorOp(TextureOp op) override {
    if (!created_) return;
    colorAdd_ = op == TextureOp::Add;
    ++counters_.colorOpSets;
  }
  void SetTextureFilter(bool linear) override {
    if (!created_) return;
    Current current(this);
    // Each texture takes the filter when it is next drawn with. (A sampler
    // object would be simpler, but Mesa's llvmpipe misses some changes of
    // one that is bound.)
    filter_ = linear ? GL_LINEAR : GL_NEAREST;
    ++counters_.filterSets;
  }

  // ---- Textures ----

  Texture* CreateTexture(int width, int height, Format format, std::string* error) override {
    return Adopt(detail::MakeTexture(width, height, format, false, maxTextureSize_, error));
  }
  Texture* CreateTextureFrom(int width, int height, Format format, std::vector<uint32_t>&& pixels,
                             std::string* error) override {
    return Adopt(detail::MakeTexture(width, height, format, false, maxTextureSize_, error, &pixels));
  }

  Texture* CreateRenderTarget(int width, int height, Format format, std::string* error) override {
    return Adopt(detail::MakeTexture(width, height, format, true, maxTextureSize_, error));
  }

  void ReleaseTexture(Texture* texture) override {
    if (!texture) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!textures_.erase(texture)) return;
    if (texture_ == texture) texture_ = nullptr;
    if (target_ == texture) target_ = nullptr;  // drawing falls back to the back buffer
    QueueDeletion(texture);
    delete texture;
  }

  void SetTexture(Texture* texture) override {
    texture_ = texture;
    ++counters_.textureSets;
  }

  // ---- Buffers and drawing ----

  bool CreateVertexBuffer(int vertices) override {
    if (!created_ || vertices <= 0 || vbo_) return false;
    Current current(this);
    staging_.assign(static_cast<size_t>(vertices), Vertex{});
    gl::GenBuffers(1, &vbo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, VertexBytes(vertices), nullptr, GL_STREAM_DRAW);
    streamEnd_ = 0;
    SetVertexLayout();
    return gl::GetError() == GL_NO_ERROR;
  }

  Vertex* LockVertexBuffer() override { return staging_.empty() ? nullptr : staging_.data(); }
  // The vertices reach GL with the draw that uses them.
  void UnlockVertexBuffer() override {}

  void ReleaseVertexBuffer() override {
    if (vbo_) {
      Current current(this);
      gl::DeleteBuffers(1, &vbo_);
    }
    vbo_ = 0;
    staging_.clear();
    staging_.shrink_to_fit();
  }

  bool CreateIndexBuffer(int indices) override {
    if (!created_ || indices <= 0 || ibo_) return false;
    Current current(this);
    indexStaging_.assign(static_cast<size_t>(indices), 0);
    gl::GenBuffers(1, &ibo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices) * 2, nullptr,
                   GL_STATIC_DRAW);
    return gl::GetError() == GL_NO_ERROR;
  }

  uint16_t* LockIndexBuffer() override {
    return indexStaging_.empty() ? nullptr : indexStaging_.data();
  }

  void UnlockIndexBuffer() override {
    if (!ibo_) return;
    Current current(this);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                      static_cast<GLsizeiptr>(indexStaging_.size()) * 2, indexStaging_.data());
  }

  void ReleaseIndexBuffer() override {
    if (ibo_) {
      Current current(this);
      gl::DeleteBuffers(1, &ibo_);
    }
    ibo_ = 0;
    indexStaging_.clear();
  }

  void DrawPrimitive(Primitive type, int startVertex, int count) override {
    if (!created_ || drawsSkipped_ || !vbo_ || count <= 0) return;
    const int perPrim = type == Primitive::LineList ? 2 : 3;
    const long long vertices = static_cast<long long>(count) * perPrim;
    if (startVertex < 0 || startVertex + vertices > static_cast<long long>(staging_.size())) return;
    Current current(this);
    PrepareDraw(startVertex, static_cast<int>(vertices));
    gl::DrawArrays(type == Primitive::LineList ? GL_LINES : GL_TRIANGLES, startVertex,
                   static_cast<GLsizei>(vertices));
    ++counters_.drawCalls;
    counters_.primitives += static_cast<uint64_t>(count);
  }

  void DrawIndexedPrimitive(Primitive type, int minVertex, int numVertices, int startIndex,
                            int count) override {
    if (!created_ || drawsSkipped_ || !vbo_ || !ibo_ || count <= 0) return;
    const int perPrim = type == Primitive::LineList ? 2 : 3;
    const long long indices = static_cast<long long>(count) * perPrim;
    if (minVertex < 0 || numVertices <= 0 ||
        minVertex + static_cast<long long>(numVertices) > static_cast<long long>(staging_.size()) ||
        startIndex < 0 ||
        startIndex + indices > static_cast<long long>(indexStaging_.size()))
      return;
    Current current(this);
    PrepareDraw(minVertex, numVertices);
    gl::DrawElements(type == Primitive::LineList ? GL_LINES : GL_TRIANGLES,
                     static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(startIndex) * 2));
    ++counters_.drawCalls;
    counters_.primitives += static_cast<uint64_t>(count);
  }

  // ---- Reading back ----

  int BackBufferWidth() const override { return created_ ? params_.width : 0; }
  int BackBufferHeight() const override { return created_ ? params_.height : 0; }

  bool ReadBackBuffer(int x, int y, int w, int h, std::vector<uint32_t>* out) override {
    if (!created_ || !detail::RectInside(x, y, w, h, params_.width, params_.height)) return false;
    Current current(this);
    if (direct_) {
      // The window's rows run bottom-up.
      if (!ReadFramebuffer(0, x, params_.height - y - h, w, h, out)) return false;
      for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(out->begin() + static_cast<long>(top) * w,
                         out->begin() + static_cast<long>(top + 1) * w,
                         out->begin() + static_cast<long>(bottom) * w);
    } else if (!EnsureBackBuffer() || !ReadFramebuffer(fbo_, x, y, w, h, out)) {
      return false;
    }
    if (params_.format != Format::A8R8G8B8) MakeOpaque(out);
    return true;
  }

  bool ReadTexture(Texture* t, int x, int y, int w, int h, std::vector<uint32_t>* out) override {
    if (!t) return false;
    if (!t->renderTarget) return detail::ReadMemoryTexture(*t, x, y, w, h, out);
    if (!created_ || !detail::RectInside(x, y, w, h, t->width, t->height)) return false;
    Current current(this);
    if (!MakeRenderTarget(t) || !ReadFramebuffer(t->glFramebuffer, x, y, w, h, out)) return false;
    if (t->format != Format::A8R8G8B8) MakeOpaque(out);
    return true;
  }

 private:
  // Makes the context current on this thread for one call, unless it already
  // is, and gives it back afterwards (to what was current before) unless a
  // scene or this thread keeps it.
  class Current {
   public:
    explicit Current(GlDevice* d) : d_(d) {
      if (d->IsCurrentHere()) return;
      prevContext_ = SDL_GL_GetCurrentContext();
      prevWindow_ = SDL_GL_GetCurrentWindow();
      d->MakeCurrentHere();
      taken_ = true;
    }
    ~Current() {
      if (taken_ && !d_->inScene_ && !d_->KeptHere()) d_->GiveUpHere(prevWindow_, prevContext_);
    }
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

   private:
    GlDevice* d_;
    SDL_Window* prevWindow_ = nullptr;
    SDL_GLContext prevContext_ = nullptr;
    bool taken_ = false;
  };

  static GLsizeiptr VertexBytes(size_t n) { return static_cast<GLsizeiptr>(n * sizeof(Vertex)); }

  bool IsCurrentHere() const { return SDL_GL_GetCurrentContext() == context_; }

  // This thread keeps the context, nobody waits for it and no other thread
  // may draw.
  bool KeptHere() {
    if (keeper_.load() != std::this_thread::get_id() || waiters_.load(std::memory_order_relaxed) != 0 ||
        shared_.load())
      return false;
    std::lock_guard<std::mutex> lock(contextMutex_);
    return drawers_.empty();
  }

  // Makes the context current here once no other thread holds it: a thread
  // that keeps it gives it up when it next serves the waiters.
  void MakeCurrentHere() {
    const std::thread::id self = std::this_thread::get_id();
    {
      std::unique_lock<std::mutex> lock(contextMutex_);
      while (holder_ != std::thread::id() && holder_ != self) {
        const uint64_t freed = freedCount_;
        ++waiters_;
        lock.unlock();
        const auto wait = [this, freed] {
          std::unique_lock<std::mutex> waiting(contextMutex_);
          contextFreed_.wait(waiting, [this, freed] { return freedCount_ != freed; });
        };
        if (waitHook_) {
          waitHook_(wait);
        } else {
          wait();
        }
        lock.lock();
        --waiters_;
      }
      holder_ = self;
      ++counters_.contextTakes;
      // A thread beside the keeping one draws: from now on the keeping thread
      // gives the context back after each frame, as every thread does.
      if (const std::thread::id keeper = keeper_.load(); keeper != std::thread::id() && keeper != self)
        drawers_.insert(self);
    }
    SDL_GL_MakeCurrent(window_, context_);
  }

  // Gives the context up when this thread holds it outside a frame. Another
  // context (SDL's own renderer's) may have replaced ours here since: that
  // one stays.
  void LetGoHere() {
    {
      std::lock_guard<std::mutex> lock(contextMutex_);
      if (holder_ != std::this_thread::get_id()) return;
    }
    // Only the holder writes the scene flag: it is this thread's to read.
    if (!inScene_) GiveUpHere(nullptr, nullptr, !IsCurrentHere());
  }

  // Gives the context up on this thread (making current what was before,
  // unless asked to leave the current one) and wakes the waiting threads.
  void GiveUpHere(SDL_Window* window, SDL_GLContext context, bool leaveCurrent = false) {
    if (!leaveCurrent) SDL_GL_MakeCurrent(window, context);
    {
      std::lock_guard<std::mutex> lock(contextMutex_);
      holder_ = std::thread::id();
      ++freedCount_;
    }
    contextFreed_.notify_all();
  }

  void ReadAdapterInfo() {
    auto str = [](GLenum e) {
      const GLubyte* s = gl::GetString(e);
      return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    adapter_.driver = str(GL_VENDOR);
    adapter_.description = str(GL_RENDERER);
    GLint major = 0, minor = 0;
    gl::GetIntegerv(GL_MAJOR_VERSION, &major);
    gl::GetIntegerv(GL_MINOR_VERSION, &minor);
    adapter_.version[0] = major;
    adapter_.version[1] = minor;
    // "4.5 (Core Profile) Mesa 22.3.6": the driver's release follows the
    // first blank-separated word that is not the GL version.
    const std::string v = str(GL_VERSION);
    adapter_.versionText = v;
    const size_t space = v.rfind(' ');
    if (space != std::string::npos && space + 1 < v.size() &&
        std::isdigit(static_cast<unsigned char>(v[space + 1]))) {
      const char* p = v.c_str() + space + 1;
      char* end = nullptr;
      adapter_.version[2] = static_cast<int>(std::strtol(p, &end, 10));
      if (end && *end == '.') adapter_.version[3] = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    }
  }

  bool CompileShader(GLenum kind, const char* source, GLuint* out, std::string* error) {
    const GLuint s = gl::CreateShader(kind);
    gl::ShaderSource(s, 1, &source, nullptr);
    gl::CompileShader(s);
    GLint ok = GL_FALSE;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
      if (error) *error = std::string("shader: ") + log;
      gl::DeleteShader(s);
      return false;
    }
    *out = s;
    return true;
  }

  // The plain program at once (presenting uses it, and a driver that cannot
  // build it has no device); each other variant when first drawn with, so
  // start-up compiles only what the first frame needs.
  bool MakePrograms(std::string* error) {
    if (!MakeProgram(0, error)) return false;
    current_ = -1;
    return true;
  }

  bool MakeProgram(int bits, std::string* error) {
    const std::string header = std::string("#version 330 core\n#define COLOR_ADD ") +
                               (bits & kColorAdd ? "1" : "0") + "\n#define ALPHA_TEST " +
                               (bits & kAlphaTest ? "1" : "0") + "\n#define UNIFORM_COLOR " +
                               (bits & kUniformColor ? "1" : "0") + "\n";
    const std::string vsText = header + kVertexShader;
    const std::string fsText = header + kFragmentShader;
    GLuint vs = 0, fs = 0;
    if (!CompileShader(GL_VERTEX_SHADER, vsText.c_str(), &vs, error)) return false;
    if (!CompileShader(GL_FRAGMENT_SHADER, fsText.c_str(), &fs, error)) {
      gl::DeleteShader(vs);
      return false;
    }
    Program& p = programs_[bits];
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, vs);
    gl::AttachShader(p.id, fs);
    gl::LinkProgram(p.id);
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      gl::GetProgramInfoLog(p.id, sizeof log, nullptr, log);
      if (error) *error = std::string("program: ") + log;
      return false;
    }
    gl::UseProgram(p.id);
    p.uTransform = gl::GetUniformLocation(p.id, "uTransform");
    p.uAlphaRef = gl::GetUniformLocation(p.id, "uAlphaRef");
    p.uColor = gl::GetUniformLocation(p.id, "uColor");
    gl::Uniform1i(gl::GetUniformLocation(p.id, "uTexture"), 0);
    return true;
  }

  void UseProgram(int bits) {
    if (bits == current_) return;
    Program& p = programs_[bits];
    if (!p.id && !p.failed) {
      std::string error;
      // A variant that does not build draws with none (nothing), once tried.
      if (!MakeProgram(bits, &error)) {
        if (p.id) gl::DeleteProgram(p.id);
        p = Program{};
        p.failed = true;
      }
    }
    gl::UseProgram(p.id);
    current_ = bits;
  }

  // The window is the back buffer while it has the back buffer's size and
  // its surface can be trusted to have it too. Called with the context
  // current.
  bool WindowIsBackBuffer() const {
    int ww = 0, wh = 0;
    plat::RealWindowSize(window_, &ww, &wh);
    const bool surfaceFits = surfaceFollowsWindow_ || (ww == surfaceWidth_ && wh == surfaceHeight_);
    return surfaceFits && !params_.depthBuffer && ww == params_.width && wh == params_.height;
  }

  // The back buffer's framebuffer, made at its first use; the current
  // framebuffer stays bound.
  bool EnsureBackBuffer() {
    if (fbo_) return true;
    const bool ok = MakeBackBuffer();
    gl::BindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    return ok;
  }

  bool MakeBackBuffer() {
    ++counters_.backBuffersMade;
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // A texture, so that presenting can draw it.
    gl::GenTextures(1, &colourTex_);
    gl::BindTexture(GL_TEXTURE_2D, colourTex_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, params_.width, params_.height, 0, GL_BGRA,
                   GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    boundGl_ = colourTex_;
    presentFilter_ = GL_LINEAR;
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTex_, 0);
    if (params_.depthBuffer) {
      gl::GenRenderbuffers(1, &depthRb_);
      gl::BindRenderbuffer(GL_RENDERBUFFER, depthRb_);
      gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, params_.width,
                              params_.height);
      gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    return gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  void DeleteBackBuffer() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (colourTex_) gl::DeleteTextures(1, &colourTex_);
    if (depthRb_) gl::DeleteRenderbuffers(1, &depthRb_);
    fbo_ = colourTex_ = depthRb_ = 0;
    boundGl_ = 0;
  }

  void DeleteObjects() {
    DeleteBackBuffer();
    if (frameBefore_) gl::DeleteSync(frameBefore_);
    frameBefore_ = nullptr;
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (ibo_) gl::DeleteBuffers(1, &ibo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (presentVao_) gl::DeleteVertexArrays(1, &presentVao_);
    if (presentVbo_) gl::DeleteBuffers(1, &presentVbo_);
    presentVao_ = presentVbo_ = 0;
    if (white_) gl::DeleteTextures(1, &white_);
    for (Program& p : programs_) {
      if (p.id) gl::DeleteProgram(p.id);
      p = Program{};
    }
    current_ = -1;
    vbo_ = ibo_ = vao_ = white_ = 0;
    staging_.clear();
    indexStaging_.clear();
  }

  // The states of a new or reset device.
  void SetDefaults() {
    target_ = nullptr;
    texture_ = nullptr;
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Viewport vp;
    vp.width = params_.width;
    vp.height = params_.height;
    ApplyViewport(vp);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    blend_ = false;
    alphaTest_ = false;
    colorAdd_ = false;
    zEnable_ = params_.depthBuffer;
    src_ = BlendFactor::One;
    dst_ = BlendFactor::Zero;
    gl::BlendFunc(GL_ONE, GL_ZERO);
    alphaRef_ = 0;
    params_.depthBuffer ? gl::Enable(GL_DEPTH_TEST) : gl::Disable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    zWrite_ = true;
    gl::DepthMask(GL_TRUE);
    filter_ = GL_NEAREST;
    view_ = projection_ = Matrix{};
    ++transformVersion_;
  }

  // A quad over the whole clip space, the picture's top row at the top.
  void MakePresentQuad() {
    const Vertex quad[4] = {{-1, -1, 0, 0xFFFFFFFFu, 0, 1},
                            {1, -1, 0, 0xFFFFFFFFu, 1, 1},
                            {-1, 1, 0, 0xFFFFFFFFu, 0, 0},
                            {1, 1, 0, 0xFFFFFFFFu, 1, 0}};
    gl::GenVertexArrays(1, &presentVao_);
    gl::BindVertexArray(presentVao_);
    gl::GenBuffers(1, &presentVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, presentVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    SetVertexLayout();
  }

  static void SetVertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    // GL_BGRA as the size reads the bytes of 0xAARRGGBB as red, green, blue, alpha.
    gl::VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(12));
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    for (GLuint i = 0; i < 3; ++i) gl::EnableVertexAttribArray(i);
  }

  void ApplyViewport(const Viewport& vp) {
    viewport_ = vp;
    // A framebuffer's rows run top-down, so the engine's y is GL's y; the
    // window's run bottom-up.
    const int y = CurrentFramebuffer() == 0 ? params_.height - vp.y - vp.height : vp.y;
    gl::Viewport(vp.x, y, vp.width, vp.height);
    gl::Scissor(vp.x, y, vp.width, vp.height);
  }

  // The back buffer moved between the window and the framebuffer: rows turn
  // over, so the transform and the viewport are given again.
  void OnFramebufferKindChanged() {
    ++transformVersion_;
    gl::BindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    ApplyViewport(viewport_);
  }

  // A presented frame waits until the driver has drawn the one before it, as
  // a window's pair of buffers would make it. Nothing else waits for a
  // software driver that draws into an offscreen surface: it queued every
  // frame handed to it, each with megabytes of its own, until its threads
  // caught up. Called with the context current.
  void WaitForFrameBefore() {
    GLsync presented = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (frameBefore_) {
      gl::ClientWaitSync(frameBefore_, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
      gl::DeleteSync(frameBefore_);
    }
    frameBefore_ = presented;
  }

  // Called with the context current.
  void SwapIfPending() {
    if (!swapPending_) return;
    swapPending_ = false;
    SDL_GL_SwapWindow(window_);
  }

  void ApplyBlendFunc() {
    if (!created_) return;
    Current current(this);
    gl::BlendFunc(GlBlend(src_), GlBlend(dst_));
  }

  GLuint CurrentFramebuffer() const {
    if (target_) return target_->glFramebuffer;
    return direct_ ? 0 : fbo_;
  }

  Texture* Adopt(std::unique_ptr<Texture> t) {
    if (!t) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    textures_.insert(t.get());
    return t.release();
  }

  // Called with the mutex held.
  void QueueDeletion(Texture* t) {
    if (t->glTexture) deadTextures_.push_back(t->glTexture);
    if (t->glFramebuffer) deadFramebuffers_.push_back(t->glFramebuffer);
  }

  // Called with the context current.
  void ProcessDeletions() {
    std::vector<GLuint> textures, framebuffers;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      textures.swap(deadTextures_);
      framebuffers.swap(deadFramebuffers_);
    }
    if (!framebuffers.empty()) {
      gl::DeleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
      gl::BindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    }
    if (!textures.empty()) {
      gl::DeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
      boundGl_ = 0;
    }
  }

  // Makes or refreshes the GL texture of a texture; the context is current.
  void MakeGlTexture(Texture* t) {
    if (t->glTexture && !(t->dirty && !t->renderTarget)) return;
    // Pixels given back leave the GL object as it was.
    if (!t->renderTarget && t->pixels.empty()) return;
    const void* data = t->renderTarget ? nullptr : t->pixels.data();
    if (!t->glTexture) {
      gl::GenTextures(1, &t->glTexture);
      gl::BindTexture(GL_TEXTURE_2D, t->glTexture);
      gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, data);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
      t->glFilter = 0;
      // Formats without alpha read as opaque.
      if (t->format == Format::X8R8G8B8)
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    } else {
      gl::BindTexture(GL_TEXTURE_2D, t->glTexture);
      gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
      gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, data);
    }
    boundGl_ = t->glTexture;
    t->dirty.store(false);
    t->ReleaseUploadedPixels();
  }

  bool MakeRenderTarget(Texture* t) {
    if (t->glFramebuffer) return true;
    MakeGlTexture(t);
    gl::GenFramebuffers(1, &t->glFramebuffer);
    gl::BindFramebuffer(GL_FRAMEBUFFER, t->glFramebuffer);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->glTexture, 0);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
      // A new target starts transparent black.
      gl::Disable(GL_SCISSOR_TEST);
      gl::ClearColor(0, 0, 0, 0);
      gl::Clear(GL_COLOR_BUFFER_BIT);
      gl::Enable(GL_SCISSOR_TEST);
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, CurrentFramebuffer());
    if (!ok) {
      gl::DeleteFramebuffers(1, &t->glFramebuffer);
      t->glFramebuffer = 0;
    }
    return ok;
  }

  // Vertices first .. first + count - 1 are drawn.
  void PrepareDraw(int first, int count) {
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, CurrentFramebuffer());
    // Only the draw's own vertices go up. A range not written since the
    // store was last replaced is written in place; one that was gets a fresh
    // store first, so a draw never waits for an earlier one still using it.
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (first < streamEnd_) {
      gl::BufferData(GL_ARRAY_BUFFER, VertexBytes(staging_.size()), nullptr, GL_STREAM_DRAW);
      ++counters_.vertexStoresReplaced;
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, VertexBytes(static_cast<size_t>(first)),
                      VertexBytes(static_cast<size_t>(count)), staging_.data() + first);
    streamEnd_ = first + count;
    GLuint gl = white_;
    Texture* t = texture_;
    if (t) {
      MakeGlTexture(t);
      gl = t->glTexture;
    }
    if (gl != boundGl_) {
      gl::BindTexture(GL_TEXTURE_2D, gl);
      boundGl_ = gl;
    }
    if (t && t->glFilter != static_cast<uint32_t>(filter_)) {
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter_);
      gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter_);
      t->glFilter = static_cast<uint32_t>(filter_);
    }
    // Pixels of alpha 0 add nothing when blending scales the source by its
    // alpha, so the alpha test only matters where it keeps depth unwritten.
    const bool alphaTest = alphaTest_ && (zWrite_ || !blend_ || src_ != BlendFactor::SrcAlpha);
    const bool oneColor = OneColor(staging_.data() + first, count);
    const int bits = (colorAdd_ ? kColorAdd : 0) | (alphaTest ? kAlphaTest : 0) |
                     (oneColor ? kUniformColor : 0);
    UseProgram(bits);
    Program& p = programs_[bits];
    if (oneColor && p.color != staging_[first].color) {
      const uint32_t c = staging_[first].color;
      gl::Uniform4f(p.uColor, ((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                    (c & 0xFF) / 255.0f, (c >> 24) / 255.0f);
      p.color = c;
    }
    if (p.transformVersion != transformVersion_) {
      if (transformMatrixVersion_ != transformVersion_) {
        transformMatrix_ = MatrixMultiply(MatrixMultiply(view_, projection_),
                                          ClipToGl(CurrentFramebuffer() == 0));
        transformMatrixVersion_ = transformVersion_;
      }
      // Row-major rows for row vectors read as GL's columns for column vectors.
      gl::UniformMatrix4fv(p.uTransform, 1, GL_FALSE, &transformMatrix_.m[0][0]);
      p.transformVersion = transformVersion_;
    }
    if (alphaTest && p.alphaRef != alphaRef_) {
      gl::Uniform1f(p.uAlphaRef, alphaRef_);
      p.alphaRef = alphaRef_;
    }
  }

  bool ReadFramebuffer(GLuint fb, int x, int y, int w, int h, std::vector<uint32_t>* out) {
    out->assign(static_cast<size_t>(w) * h, 0);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fb);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA bytes read as 0xAARRGGBB on a little-endian machine.
    gl::ReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out->data());
    return gl::GetError() == GL_NO_ERROR;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool created_ = false;
  bool drawsSkipped_ = false;  // SetDrawsSkipped
  bool inScene_ = false;
  bool direct_ = false;       // the window is the back buffer
  bool surfaceFollowsWindow_ = false;  // the driver resizes the window's GL surface
  int surfaceWidth_ = 0, surfaceHeight_ = 0;  // the surface's size when it does not
  bool swapPending_ = false;  // a presented frame waits for the next frame
  GLsync frameBefore_ = nullptr;  // signalled once the last presented frame is drawn
  AdapterInfo adapter_;
  int maxTextureSize_ = 2048;
  PresentParams params_;

  GLuint fbo_ = 0, colourTex_ = 0, depthRb_ = 0;
  GLuint presentVao_ = 0, presentVbo_ = 0;
  struct Program {
    GLuint id = 0;
    GLint uTransform = -1, uAlphaRef = -1;
    uint64_t transformVersion = 0;  // of the transform last given to it
    float alphaRef = -1;
    GLint uColor = -1;
    uint32_t color = 0;  // the uniform colour's value; GL starts it at 0
    bool failed = false;  // built once without success
  };
  Program programs_[kProgramCount];
  int current_ = -1;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  GLint presentFilter_ = GL_LINEAR;
  GLint filter_ = GL_NEAREST;
  std::vector<Vertex> staging_;
  int streamEnd_ = 0;  // vertices below it were written since the store was replaced
  std::vector<uint16_t> indexStaging_;

  Texture* texture_ = nullptr;  // stage 0
  Texture* target_ = nullptr;   // null: the back buffer
  GLuint boundGl_ = 0;
  Viewport viewport_;
  Matrix view_, projection_;
  uint64_t transformVersion_ = 1;  // counts changes; 0 is never current
  uint64_t transformMatrixVersion_ = 0;
  Matrix transformMatrix_;
  float alphaRef_ = 0;
  BlendFactor src_ = BlendFactor::One, dst_ = BlendFactor::Zero;
  bool zWrite_ = true;
  bool blend_ = false, alphaTest_ = false, colorAdd_ = false, zEnable_ = false;

  // The thread the context is current on, as far as the device made it so,
  // and how often it was given up; both under the context mutex.
  std::mutex contextMutex_;
  std::condition_variable contextFreed_;
  std::thread::id holder_;
  uint64_t freedCount_ = 0;
  std::atomic<std::thread::id> keeper_{};  // the thread that keeps the context between calls
  std::atomic<int> waiters_{0};            // threads waiting for the kept context
  std::atomic<bool> shared_{false};        // threads that may draw run beside the keeping one
  std::unordered_set<std::thread::id> drawers_;  // other threads that took the context, not ended
  ContextWaitHook waitHook_;

  // Guards the texture set and the deletion queue: textures may be made and
  // released on one thread while another draws.
  std::mutex mutex_;
  std::unordered_set<Texture*> textures_;
  std::vector<GLuint> deadTextures_, deadFramebuffers_;
};

}  // namespace

std::unique_ptr<Device> CreateGlDevice() { return std::make_unique<GlDevice>(); }

}  // namespace gpu
