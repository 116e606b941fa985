// The engine as the video module's host.
#include "media/video_module_host.h"

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"

// Serves files, time and a full-screen picture to the video module through the engine. ShowFrame
// keeps one texture and one sprite between frames and rebuilds both when the frame size changes;
// FreeTexture drops them.
CEngineVideoHost::CEngineVideoHost() = default;

CEngineVideoHost::~CEngineVideoHost() { FreeTexture(); }

void* CEngineVideoHost::ReadFile(const char* name, uint32_t* size) {
  ENG* eng = GetEngine();
  // Set first, so the failing paths report a size of 0.
  if (size) *size = 0;
  if (!eng || !name) return nullptr;
  uint32 length = 0;
  void* data = eng->Resource_Load(name, &length);
  if (data && size) *size = length;
  return data;
}

void CEngineVideoHost::FreeBuffer(void* buffer) {
  if (ENG* eng = GetEngine(); eng && buffer) eng->Resource_Free(buffer);
}

double CEngineVideoHost::Seconds() {
  ENG* eng = GetEngine();
  return eng ? eng->Timer_GetTime(0) : 0.0;
}

void CEngineVideoHost::ShowFrame(const uint32_t* pixels, int width, int height, bool changed) {
  ENG* eng = GetEngine();
  if (!eng || !pixels || width <= 0 || height <= 0) return;
  if (!texture_ || width != width_ || height != height_) {
    FreeTexture();
    texture_ = eng->Texture_Create(width, height, 1);
    if (!texture_) return;
    width_ = width;
    height_ = height;
    sprite_ = std::make_unique<CEngSprite>(texture_, 0.0f, 0.0f, static_cast<float>(width),
                                           static_cast<float>(height));
    // The new texture holds no picture yet, so the frame is written even if the caller calls it
    // unchanged.
    changed = true;
  }
  if (changed) eng->Texture_WriteFrame(width, height, pixels, texture_, nullptr);
  const auto w = static_cast<float>(eng->System_GetStateInt(INT_SCREEN_WIDTH));
  const auto h = static_cast<float>(eng->System_GetStateInt(INT_SCREEN_HEIGHT));
  // Drawn on each call, also when the texture keeps its earlier picture.
  sprite_->RenderStretched(0.0f, 0.0f, w, h);
}

void CEngineVideoHost::FreeTexture() {
  // The sprite was built on the texture, so it goes first.
  sprite_.reset();
  if (ENG* eng = GetEngine(); eng && texture_) eng->Texture_Free(texture_);
  texture_ = nullptr;
  width_ = height_ = 0;
}
