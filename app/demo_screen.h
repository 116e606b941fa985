// What the game shows until its scenes exist: the resources of Data/main.res
// by name (background, font and texts, cursors, sparks, a ripple mesh, the
// loading bar, sounds and music), the engine's drawing and input on one
// screen, and the "intro_first" movie over it once.
#pragma once

#include <memory>
#include <string>

#include "engine/core/eng.h"

class CEngDistortionMesh;
class CEngFont;
class CEngGui;
class CEngParticleSystem;
class CEngResourceManager;
class CEngSprite;
class CMovieInstance;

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
  void RenderLoadingBar(float x, float y, float t);

  ENG* eng_;
  std::unique_ptr<CEngResourceManager> resources_;
  std::unique_ptr<CEngGui> cursorHolder_;
  std::unique_ptr<CEngSprite> logo_;
  // The rest belongs to the resource manager.
  CEngFont* font_ = nullptr;
  CEngSprite* back_ = nullptr;
  CEngSprite* black_ = nullptr;
  CEngSprite* cursor_ = nullptr;
  CEngSprite* cursorPressed_ = nullptr;
  CEngSprite* canvas_ = nullptr;
  CEngSprite* canvasOver_ = nullptr;
  CEngSprite* canvasLine_ = nullptr;
  CEngSprite* spinner_ = nullptr;
  CEngParticleSystem* sparks_ = nullptr;
  CEngDistortionMesh* ripple_ = nullptr;
  std::wstring title_, hint_, loading_;
  EffectHandle click_ = 0;
  EffectHandle chime_ = 0;
  int clicks_ = 0;
  CMovieInstance* intro_ = nullptr;  // the movie manager's, released when it ends
};
