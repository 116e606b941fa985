// What the game shows until its scenes exist: the resources of Data/main.res
// by name (background, font and texts, cursors, sparks, a ripple mesh, the
// loading bar, sounds and music), a button with its looping glow, the
// menu's thunder light and winds, the engine's drawing and input on one
// screen, the click effect of "void_click_fx" (held here until the play
// controller takes it over), with the cursor drawn by the cursor set, and
// the "intro_first" movie over it once.
#pragma once

#include <memory>
#include <string>

#include "engine/core/eng.h"
#include "media/cursor_effects.h"

class CEngDistortionMesh;
class CEngFont;
class CEngParticleSystem;
class CEngResourceManager;
class CEngSprite;
class CMovieInstance;
class CLightInstance;
class CWindInstance;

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
  void RenderButton(float x, float y);

  ENG* eng_;
  std::unique_ptr<CEngResourceManager> resources_;
  std::unique_ptr<CEngSprite> logo_;
  // The rest belongs to the resource manager.
  CEngFont* font_ = nullptr;
  CEngSprite* back_ = nullptr;
  CEngSprite* black_ = nullptr;
  CEngSprite* canvas_ = nullptr;
  CEngSprite* canvasOver_ = nullptr;
  CEngSprite* canvasLine_ = nullptr;
  CEngSprite* spinner_ = nullptr;
  CEngParticleSystem* sparks_ = nullptr;
  CEngDistortionMesh* ripple_ = nullptr;
  std::wstring title_, hint_, loading_, play_;
  CCursorEffects clickEffects_;
  // The media managers' animation, light and winds.
  int glow_ = -1;
  CLightInstance* storm_ = nullptr;
  std::unique_ptr<CWindInstance> leaves_, ice_;
  EffectHandle click_ = 0;
  EffectHandle chime_ = 0;
  int handCursor_ = -1;  // shown while the left button is held
  int lupaCursor_ = -1;  // while the right one is
  int clicks_ = 0;
  CMovieInstance* intro_ = nullptr;  // the movie manager's, released when it ends
};
