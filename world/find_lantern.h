// The searches that change what the player sees around the pointer: in the
// dark with a lantern, through a glass, or under a magnifier. The glass and
// the magnifier draw the scene every frame into the render target
// "LupaEmulation" and show a window of it at the pointer; the search itself
// is the plain game's. Main thread only.
#pragma once

#include "engine/helpers/call_site.h"
#include "world/find_object.h"

class CEngSprite;
struct TRenderTargetEntry;

// Draws the play scene's picture (the screen background, the middle layer
// and the pass after it) into whatever target is current. The play scene
// installs it; until then the pass draws nothing. Null puts that back.
using ScenePassRenderer = void (*)();
void SetScenePassRenderer(ScenePassRenderer renderer);
// The installed renderer, null while none is.
ScenePassRenderer GetScenePassRenderer(TCallSite where = TCallSite::Here());

// Which part of the target a lens shows and where: the source rectangle in
// the target's texels, the drawn position (the window's top-left corner)
// and the scale it is drawn at.
struct TLensWindow {
  float srcX = 0.0f, srcY = 0.0f, srcWidth = 0.0f, srcHeight = 0.0f;
  float drawX = 0.0f, drawY = 0.0f;
  float scale = 1.0f;
};
// The glass: the part under a width x height window shifted by (dx, dy)
// from the pointer, unscaled. (tx, ty) is the target's texture origin.
TLensWindow GlassWindowAt(float mx, float my, float tx, float ty, float width, float height, float dx,
                          float dy);
// The magnifier: the window spans width x height and shows the scene
// enlarged by the scale about the pointer; false (nothing to draw) for a
// scale of 0 or less.
bool LupaWindowAt(float mx, float my, float tx, float ty, float width, float height, float dx, float dy,
                  float scale, TLensWindow* out);

// The game type 6.
class CFindObjectLantern : public CFindObject {
 public:
  static constexpr float kLanternScale = 16.0f;

  CFindObjectLantern() = default;
  bool Init() override;                                                              // 1
  void Update(float dt) override;                                                    // 4
  void RenderOverlay() override;                                                     // 11
  bool SaveInsideToRecord(TLocationProgress* /*record*/) override { return false; }  // 38
  bool AllowsHintArrow() override { return false; }                                  // 81

  CEngSprite* lanternSprite = nullptr;  // the main resources'
  float lightX = 512.0f, lightY = 384.0f;
};

// The game type 9.
class CGlassFinding : public CFindObject {
 public:
  CGlassFinding() = default;
  bool Init() override;                                  // 1
  void Update(float dt) override;                        // 4
  void Render() override;                                // 8
  bool RendersWorldObjects() override { return false; }  // 41

  TRenderTargetEntry* target = nullptr;  // the render-target list's
  CEngSprite* glassSprite = nullptr;     // the main resources'
  float glassAlpha = 100.0f;
  bool inTargetPass = false;
  float windowWidth = 0.0f, windowHeight = 0.0f;
  float windowDx = 0.0f, windowDy = 0.0f;
};

// The game type 8.
class CLupaFinding : public CFindObject {
 public:
  CLupaFinding() = default;
  bool Init() override;            // 1
  void Update(float dt) override;  // 4
  void RenderOverlay() override;   // 11

  CEngSprite* lupaSprite = nullptr;  // the main resources'
  float zoomFactor = 2.0f;
  TRenderTargetEntry* target = nullptr;  // the render-target list's
  bool inTargetPass = false;
  float windowWidth = 0.0f, windowHeight = 0.0f;
  float windowDx = 0.0f, windowDy = 0.0f;
  int radius = 0;  // read with the others; nothing uses it
};
