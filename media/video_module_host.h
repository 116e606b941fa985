// The game's side of the video module: the module reads its file through the
// engine's resource load (the data pack), plays by the engine's clock (timer
// 0) and shows its pictures through one engine texture stretched over the
// screen. The splash scene hands it to CVideoModule::Open.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/eng_types.h"
#include "platform/video/video_module.h"

class CEngSprite;

class CEngineVideoHost final : public CVideoHost {
 public:
  CEngineVideoHost();
  ~CEngineVideoHost();
  CEngineVideoHost(const CEngineVideoHost&) = delete;
  CEngineVideoHost& operator=(const CEngineVideoHost&) = delete;

  void* ReadFile(const char* name, uint32_t* size) override;
  void FreeBuffer(void* buffer) override;
  double Seconds() override;
  // Writes a changed picture into the texture (made again when the size
  // changes), then draws the texture over the whole screen.
  void ShowFrame(const uint32_t* pixels, int width, int height, bool changed) override;

  TextureHandle GetTexture() const { return texture_; }

 private:
  void FreeTexture();

  TextureHandle texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<CEngSprite> sprite_;
};
