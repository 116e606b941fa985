// The full-screen backdrop of the play scene (one back sprite, extra sprites
// over it and a wind on top, with one zoom and one alpha), the scene draw
// list that holds it, and the scroll strip of the main menu. The play
// controller sets the background's sprites, zoom and wind; the frame
// callback advances it; the play scene draws it first in its middle layer.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/eng_types.h"

class CEngSprite;

// A wind over the background (drifting leaves and the like). The media
// subsystem's wind instances implement it; the background only holds one.
class IBackgroundWind {
 public:
  virtual ~IBackgroundWind() = default;
  // The frame time is not read: the wind takes it from engine timer 0.
  virtual void Update(float frameTime) = 0;
  // Draws in game space; it sees the screen offsets as the background has
  // set them (multiplied by the zoom).
  virtual void Render() = 0;
};

// The alpha (0-255) of every background sprite; the play controller fades it.
extern float gBackgroundAlpha;
// False while the play scene loads a location: the loading step clears it
// and the frame callback sets it again once loading has finished. While it
// is false, SetBackSprite is ignored.
extern bool gLocationReady;

class CScreenBackground {
 public:
  // Ignored while gLocationReady is false. A sprite gets its hot spot at its
  // top-left; null clears the back sprite. Given a list, the extra sprites
  // become a copy of it; otherwise they stay. Nothing is owned.
  void SetBackSprite(CEngSprite* sprite, const std::vector<CEngSprite*>* extras = nullptr);
  void ClearExtraSprites() { extras_.clear(); }
  // Drops the back sprite, the extra sprites and the texture at once, also
  // while the location is not ready: for when the resources behind them go.
  void Forget() {
    back_ = nullptr;
    extras_.clear();
    texture_ = nullptr;
  }
  // Records the texture (it is not drawn) and advances the wind once.
  void SetTexture(const TextureHandle* texture);
  // Advances the wind; called by the frame callback every frame.
  void Update();
  // The back sprite, the extra sprites and the wind, zoomed about the centre
  // of the game space and following the scene scroll when the current game
  // does.
  void Render();

  CEngSprite* GetBackSprite() const { return back_; }
  const std::vector<CEngSprite*>& GetExtraSprites() const { return extras_; }
  TextureHandle GetTexture() const { return texture_; }
  float GetZoom() const { return zoom_; }
  void SetZoom(float zoom) { zoom_ = zoom; }
  // Not owned: the play controller creates, replaces and deletes it.
  IBackgroundWind* GetWind() const { return wind_; }
  void SetWind(IBackgroundWind* wind) { wind_ = wind; }

 private:
  void UpdateWind();

  TextureHandle texture_ = nullptr;
  CEngSprite* back_ = nullptr;
  std::vector<CEngSprite*> extras_;
  float zoom_ = 1.0f;
  IBackgroundWind* wind_ = nullptr;
};

class CSceneDrawList {
 public:
  // Render while the list is enabled (it always is).
  void RenderIfEnabled();
  // Draws the animations the animation manager plays by itself.
  void Render();
  // The list holds no animations of its own: nothing to advance.
  void AdvanceAnimations(float /*frameTime*/) {}

  bool IsEnabled() const { return enabled_; }
  CScreenBackground background;

 private:
  bool enabled_ = true;
};

// The one draw list, and the background inside it.
extern CSceneDrawList gSceneDrawList;
extern CScreenBackground& gScreenBackground;

// A sprite scrolled endlessly to the left: from 0 towards -2048 at 30 units
// a second on engine timer 0, then from 0 again; a strip 2048 units wide is
// drawn a second time to close the gap at its right end.
class CScrollStrip {
 public:
  static constexpr float kLength = 2048.0f;
  static constexpr float kSpeed = 30.0f;

  // The frame time is not read.
  void Update(float frameTime);
  void Render();

  // Not owned.
  void SetSprite(CEngSprite* sprite) { sprite_ = sprite; }
  CEngSprite* GetSprite() const { return sprite_; }
  void SetPaused(bool paused) { paused_ = paused; }
  bool IsPaused() const { return paused_; }
  float GetOffset() const { return offset_; }
  void SetOffset(float offset) { offset_ = offset; }

 private:
  CEngSprite* sprite_ = nullptr;
  bool paused_ = false;
  float offset_ = 0.0f;
};
