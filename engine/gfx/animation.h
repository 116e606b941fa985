// CEngAnimation: a sprite that shows one frame of a strip of equally sized
// frames (left to right, wrapping onto further rows of the texture) and steps
// through them forwards or backwards, once, looping or ping-ponging, with a
// random pause before each run.
#pragma once

#include "engine/gfx/sprite.h"

class RandomStream;

// Mode bits; the eight combinations are the script's FORWARD/REVERSE,
// NOPINGPONG/PINGPONG and NOLOOP/LOOP.
enum EngAnimationMode : int {
  ANIM_FWD = 0,
  ANIM_REV = 1,
  ANIM_PINGPONG = 2,
  ANIM_NOPINGPONG = 0,
  ANIM_LOOP = 4,
  ANIM_NOLOOP = 0,
};

class CEngAnimation : public CEngSprite {
 public:
  // The first frame's rectangle is (x, y, width, height) of the texture.
  CEngAnimation(TextureHandle texture, int frames, float fps, float x, float y, float width,
                float height);
  CEngAnimation(const CEngAnimation& other) = default;
  CEngAnimation& operator=(const CEngAnimation& other) = default;

  // Starts from the first frame of the direction; the pause left is kept.
  void Play();
  void SetMode(int mode, bool resetFrame = true);
  // Stores the range and draws the pause left from it.
  void SetRandomDelay(float shortest, float longest);
  // Shows frame n (taken modulo the frame count, negative from the end).
  void SetFrame(int n);
  // Shows the current frame through a texture window of width x height,
  // keeping the frame grid.
  void SetFrameRect(float w, float h);
  // Pauses are drawn from `pauses`, or from the engine's stream (the main
  // thread's) without one: a thread other than the main one passes its own.
  void Update(float dt, RandomStream* pauses = nullptr);

  // All fields are open: the game's animation service reads and sets them.
  int imageWidth = 0;         // the width of the texture's image
  float pauseLeft = 0;        // seconds to wait before frames advance
  float pauseMin = 0, pauseMax = 0;
  bool playing = false;
  bool wrapped = false;       // the last Update stepped onto frame 0
  float frameTime = 0;        // seconds per frame
  float sinceLastFrame = -1;  // -1: just started
  int mode = ANIM_LOOP;
  int step = 1;
  int frameCount = 0;
  int currentFrame = 0;

 private:
  float DrawPause(RandomStream* pauses) const;
  // Places frame n, through a window of w x h texels when window is set.
  void PlaceFrame(int n, bool window, float w, float h);
};
