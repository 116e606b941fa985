// The engine's graphics: the drawing device, its presentation records, render
// targets, the transforms, the batch and the open frame. ENG_Impl forwards the
// Gfx_ and Target_ operations and the graphics states here.
//
// Threads: a GL context is used by one thread at a time. The context is taken
// by the thread that opens a frame (BeginScene) and given back after
// presenting (EndScene), except by the thread that runs the engine's loop,
// which keeps it between frames while the loop runs (each change of the
// current context can be a round trip to the display server); a thread that
// opens a frame meanwhile waits until the loop's thread gives the context up
// (engine/detail/eng_lock.h). While a frame is open only that thread may reach
// the device, and a call from another thread is refused with an error.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "engine/core/eng_types.h"
#include "platform/gpu/device.h"
#include "platform/gpu/matrix.h"

class ENG_Impl;
struct TEngineTexture;

// What a TargetHandle points at.
struct TEngineTarget {
  int width = 0;
  int height = 0;
  TextureHandle tex = nullptr;  // made anew at each device reset
  // The format it was made with, so that a reset makes it again alike.
  gpu::Format format = gpu::Format::A8R8G8B8;
  TEngineTarget* next = nullptr;
};

// Sizes of the batch: one dynamic vertex buffer, one static index buffer that
// serves every quad.
constexpr int kBatchVertices = 4000;
constexpr int kBatchQuads = 1000;

class EngGraphics {
 public:
  explicit EngGraphics(ENG_Impl& eng) : eng_(eng) {}
  ~EngGraphics();
  EngGraphics(const EngGraphics&) = delete;
  EngGraphics& operator=(const EngGraphics&) = delete;

  // ---- States ----
  bool IsWindowed() const { return windowed_; }
  void SetWindowed(bool windowed);            // BOOL_WINDOWED
  void ForceWindowed() { windowed_ = true; }  // before the device exists
  bool ZBuffer() const { return zBuffer_; }
  void SetZBuffer(bool on);
  bool TextureFilter() const { return textureFilter_; }
  void SetTextureFilter(bool on);
  int Bpp() const { return screenBpp_; }
  void SetBpp(int bpp);
  // INT_FPS changed: -1 asks for vertical sync.
  void OnFrameRateChanged(int oldFps, int newFps);
  void SetLostCallback(engCallback callback) { procGfxLost_ = callback; }
  void SetRestoreCallback(engCallback callback) { procGfxRestore_ = callback; }

  // ---- The device ----
  bool Create();
  void Release();
  bool HasDevice() const { return device_ && device_->IsCreated(); }
  // For reading back (snapshots, tests); callers check DeviceThreadAllowed.
  gpu::Device* Device() { return device_.get(); }
  // Shows a presented frame that waits for the next one (a suspended loop);
  // nothing while a frame is open.
  void PresentPending();
  // The loop's thread keeps the device's context between its frames while
  // the loop runs (true), and gives it back when the loop ends (false).
  void KeepContextOnThisThread(bool keep);
  // A window event gave the window a new client size.
  void ResizeChild(int width, int height);
  void ApplyWindowSize();  // System_ApplyWindowSize
  int PresentedWidth() const { return presentedWidth_; }
  int PresentedHeight() const { return presentedHeight_; }
  const gpu::Viewport& CurrentViewport() const { return viewport_; }
  TextureHandle BoundTexture() const { return boundTexture_; }
  bool IsFrameOpen() const { return vertArray_ != nullptr; }
  // Whether the calling thread may reach the device now: no frame is open, or
  // this thread opened it. Otherwise posts an error naming the operation.
  bool DeviceThreadAllowed(const char* operation);

  // ---- Frames, drawing and render targets (the Gfx_ and Target_ operations) ----
  bool BeginScene(TargetHandle target);
  void EndScene();
  // Draws what the batch holds so far: a read of the back buffer in the
  // middle of a frame then sees everything drawn before it.
  void DrawBatched() { FlushBatch(false); }
  bool BeginTarget(TargetHandle target);
  void EndTarget();
  void Clear(uint32 color);
  void RenderLine(float x1, float y1, float x2, float y2, uint32 color, float z);
  void RenderTriangle(const TEngTriangle* triple);
  void RenderQuad(const TEngQuad* quad);
  TEngVertex* BeginBatch(int primType, TextureHandle tex, int blend, int* maxPrim);
  void EndBatch(int numPrim);
  void SetClipping(int x, int y, int w, int h);
  void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);
  TargetHandle CreateTarget(int width, int height, bool backBufferFormat);
  void FreeTarget(TargetHandle target);
  static TextureHandle TargetTexture(TargetHandle target) { return target ? target->tex : nullptr; }

  // ---- For the textures ----
  // Gives a record's device texture back; when it is bound or batched the
  // batch is drawn and stage 0 emptied first, so the next use binds it anew.
  void ReleaseDeviceTexture(TEngineTexture* tex);

 private:
  static gpu::Matrix BuildProjection(int width, int height);
  // Drawing moved to a surface of that size: its projection, the identity
  // view and the surface's whole viewport.
  void UseSurfaceTransforms(int width, int height);
  bool CreateDeviceResources();
  bool CreateBatchResources();  // the buffers, the initial states and the empty batch
  bool ResetDevice();
  // BeginScene once the context is this thread's.
  bool BeginSceneWithContext(TargetHandle target);
  void ApplyWindowStyle();
  void SwitchWindowMode(bool windowed);
  void ApplyTextureFilter();
  // Draws the batch and starts one of that type, texture and blend mode;
  // false when no frame is open.
  bool StartBatch(int primType, TextureHandle tex, int blend);
  void FlushBatch(bool endOfFrame);
  void ApplyBlendMode(int blend);
  void BindTexture(TextureHandle tex);
  // Drawing calls: true when a frame is open and the caller holds it.
  bool DrawingAllowed();

  ENG_Impl& eng_;

  // States.
  bool windowed_ = false;
  bool zBuffer_ = false;
  bool textureFilter_ = true;
  int screenBpp_ = 32;
  bool vsyncAtCreation_ = false;
  engCallback procGfxRestore_ = nullptr;
  engCallback procGfxLost_ = nullptr;

  // The presentation records; curPresent_ points at one of them after
  // BOOL_WINDOWED.
  gpu::PresentParams* curPresent_ = nullptr;
  gpu::PresentParams windowedPresent_;
  gpu::PresentParams fullscreenPresent_;
  int fullscreenWidth_ = 0, fullscreenHeight_ = 0;  // the full-screen rectangle's size
  gpu::Viewport viewport_;                          // last read from or given to the device

  std::unique_ptr<gpu::Device> device_;
  int presentedWidth_ = 800;  // the screen size last given to the device
  int presentedHeight_ = 600;
  TEngineTarget* targets_ = nullptr;  // newest first
  TEngineTarget* curTarget_ = nullptr;

  gpu::Matrix view_, projection_;            // last set on the device
  gpu::Matrix savedView_, savedProjection_;  // kept by BeginTarget
  gpu::Viewport savedViewport_;
  bool targetSaved_ = false;  // the saved values belong to the open BeginTarget

  // The batch: the vertex pointer is null while no frame is open.
  TEngVertex* vertArray_ = nullptr;
  int nPrim_ = 0;
  int curPrimType_ = ENG_PRIM_QUADS;
  int curBlendMode_ = BLEND_DEFAULT;
  TextureHandle curTexture_ = nullptr;
  TextureHandle boundTexture_ = nullptr;  // what stage 0 of the device holds

  // The thread that opened the frame, while one is open.
  std::atomic<std::thread::id> frameThread_{};
  bool wrongThreadReported_ = false;  // one error per frame is enough
};
