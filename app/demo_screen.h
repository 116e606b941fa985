// What the game shows until its scenes exist: the engine's drawing, text,
// sound and input on one screen of the demo data.
#pragma once

#include <memory>

#include "engine/core/eng.h"

class CEngFont;
class CEngSprite;

class DemoScreen {
 public:
  explicit DemoScreen(ENG* eng);
  ~DemoScreen();
  // False when the demo's resources are missing (the log says which).
  bool Load();
  // True ends the game.
  bool Frame();
  void Render();

 private:
  ENG* eng_;
  std::unique_ptr<CEngFont> font_;
  std::unique_ptr<CEngSprite> logo_;
  TextureHandle logoTexture_ = nullptr;
  EffectHandle click_ = 0;
  EffectHandle chime_ = 0;
  StreamHandle music_ = 0;
  int clicks_ = 0;
};
