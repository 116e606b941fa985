// The OpenGL device: a 3.3 core context on the SDL window; the back buffer is
// a framebuffer of the engine's screen size, blitted to the window (scaled to
// fit, keeping its aspect) when presented.
#include <SDL2/SDL.h>

#include "platform/gpu/device.h"
#include "platform/gpu/gl_api.h"
#include "platform/os/fit.h"

namespace gpu {
namespace {

class GlDevice final : public Device {
 public:
  ~GlDevice() override { Release(); }

  bool Create(const DeviceDesc& desc, std::string* error) override {
    Release();
    window_ = static_cast<SDL_Window*>(desc.window);
    if (!window_) {
      if (error) *error = "no window";
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      if (error) *error = SDL_GetError();
      return false;
    }
    if (!gl::LoadFunctions()) {
      if (error) *error = "OpenGL 3.3 entry points missing";
      Release();
      return false;
    }
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    width_ = desc.width;
    height_ = desc.height;
    depth_ = desc.depthBuffer;
    if (!MakeBackBuffer()) {
      if (error) *error = "can't create the back buffer";
      Release();
      return false;
    }
    return true;
  }

  void Release() override {
    if (!context_) return;
    SDL_GL_MakeCurrent(window_, context_);
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (colour_) gl::DeleteRenderbuffers(1, &colour_);
    if (depthRb_) gl::DeleteRenderbuffers(1, &depthRb_);
    fbo_ = colour_ = depthRb_ = 0;
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    window_ = nullptr;
  }

  bool IsCreated() const override { return context_ != nullptr; }

  AdapterInfo GetAdapterInfo() const override {
    AdapterInfo info;
    if (!context_) return info;
    auto str = [](GLenum e) {
      const GLubyte* s = gl::GetString(e);
      return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    info.driver = str(GL_VENDOR);
    info.description = str(GL_RENDERER);
    GLint major = 0, minor = 0;
    gl::GetIntegerv(GL_MAJOR_VERSION, &major);
    gl::GetIntegerv(GL_MINOR_VERSION, &minor);
    info.version[0] = major;
    info.version[1] = minor;
    return info;
  }

  int BackBufferWidth() const override { return width_; }
  int BackBufferHeight() const override { return height_; }

  void Clear(uint32_t argb, bool depth) override {
    if (!context_) return;
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                   (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (depth && depthRb_) {
      gl::ClearDepth(1.0);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    gl::Clear(mask);
  }

  void Present() override {
    if (!context_) return;
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &ww, &wh);
    const plat::FitRect r = plat::FitInto(ww, wh, width_, height_);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::Disable(GL_SCISSOR_TEST);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT);
    // The back buffer's rows run top-down; GL's run bottom-up, so the blit
    // turns them over.
    gl::BlitFramebuffer(0, 0, width_, height_, r.x, wh - r.y, r.x + r.width, wh - r.y - r.height,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(window_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  }

  bool ReadBackBuffer(int x, int y, int w, int h, std::vector<uint32_t>* out) override {
    if (!context_ || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_)
      return false;
    out->assign(static_cast<size_t>(w) * h, 0);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
    // Rows are stored top-down in the framebuffer (the projection flips y),
    // and BGRA bytes read as 0xAARRGGBB on a little-endian machine.
    gl::ReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out->data());
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return gl::GetError() == GL_NO_ERROR;
  }

  uint64_t DrawCallCount() const override { return drawCalls_; }

 private:
  bool MakeBackBuffer() {
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::GenRenderbuffers(1, &colour_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (depth_) {
      gl::GenRenderbuffers(1, &depthRb_);
      gl::BindRenderbuffer(GL_RENDERBUFFER, depthRb_);
      gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width_, height_);
      gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    gl::Viewport(0, 0, width_, height_);
    return gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint fbo_ = 0, colour_ = 0, depthRb_ = 0;
  int width_ = 0, height_ = 0;
  bool depth_ = false;
  uint64_t drawCalls_ = 0;
};

}  // namespace

std::unique_ptr<Device> CreateGlDevice() { return std::make_unique<GlDevice>(); }

}  // namespace gpu
