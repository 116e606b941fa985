// The mini-games mode's play back: what a running room draws, frame by frame
// (its sprites, its animations' frames and its particle systems), kept while
// the recording is installed as the draw recorder, and one recorded frame
// drawn again on request. The newest frames are kept, at most kMaxFrames.
// The recording holds a reference on every texture its sprites draw, given
// back when it is cleared: a found object's pictures may go with the object
// while the play back still draws them. Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/draw_recorder.h"
#include "engine/gfx/sprite.h"

class CPlayBackRecording final : public IDrawRecorder {
 public:
  // Two minutes at sixty frames a second.
  static constexpr size_t kMaxFrames = 7200;

  CPlayBackRecording() = default;
  ~CPlayBackRecording() override;
  CPlayBackRecording(const CPlayBackRecording&) = delete;
  CPlayBackRecording& operator=(const CPlayBackRecording&) = delete;

  // The frames go and the textures' references are given back.
  void Clear();
  // Starts a frame: what is recorded until the next one belongs to it.
  void BeginFrame();
  // The frames recorded, in each of the three lists (they grow together).
  size_t SpriteFrames() const { return sprites_.size(); }
  size_t AnimationFrames() const { return animations_.size(); }
  size_t ParticleFrames() const { return particles_.size(); }
  // Draws frame n of each list that holds it: its sprites and animation
  // frames as they were drawn, its particle systems advanced by frameTime,
  // put back in their places and drawn.
  void Draw(int frame, float frameTime);

  void RecordSprite(const CEngSprite& sprite, float x, float y, float rotation, float hscale,
                    float vscale) override;
  void RecordAnimation(const char* name, int frame, const CEngSprite& picture, float x, float y, float rotation,
                       float scale) override;
  void RecordParticles(int handle, float x, float y, bool toScreen) override;

 private:
  struct TSpriteDraw {
    CEngSprite sprite;  // a copy: its texture rectangle, colours and blend of the moment
    float x, y, rotation, hscale, vscale;
  };
  struct TAnimationDraw {
    std::string name;
    int frame;
    CEngSprite picture;
    float x, y, rotation, scale;
  };
  struct TParticleDraw {
    int system;
    float x, y;
    bool toScreen;
  };
  // Takes a reference on the sprite's texture the first time it is seen;
  // false when the texture is not the engine's (any more): such a sprite is
  // not kept.
  bool Hold(const CEngSprite& sprite);

  template <class T>
  static bool Holds(const std::deque<std::vector<T>>& list, int frame) {
    return frame >= 0 && static_cast<size_t>(frame) < list.size();
  }

  std::deque<std::vector<TSpriteDraw>> sprites_;
  std::deque<std::vector<TAnimationDraw>> animations_;
  std::deque<std::vector<TParticleDraw>> particles_;
  std::set<TextureHandle> held_;
};
