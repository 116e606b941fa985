// CEngAnimation: frame placement on the texture grid and frame stepping.
#include "engine/gfx/animation.h"

#include "engine/helpers/random_stream.h"

CEngAnimation::CEngAnimation(TextureHandle texture, int frames, float fps, float x, float y,
                             float w, float h)
    : CEngSprite(texture, x, y, w, h) {
  imageWidth = eng_ ? eng_->Texture_GetWidth(texture, true) : 1;
  sinceLastFrame = -1;
  frameCount = frames;
  playing = false;
  wrapped = false;
  mode = ANIM_LOOP;
  step = 1;
  // No frames per second means the animation never steps (Update checks the
  // frame time), rather than a division by zero.
  frameTime = fps > 0 ? 1.0f / fps : 0.0f;
  pauseMin = pauseMax = 0;
  pauseLeft = 0;
  SetFrame(0);
}

void CEngAnimation::Play() {
  sinceLastFrame = -1;
  playing = true;
  if (mode & ANIM_REV) {
    step = -1;
    SetFrame(frameCount - 1);
  } else {
    step = 1;
    SetFrame(0);
  }
}

void CEngAnimation::SetMode(int m, bool resetFrame) {
  mode = m;
  if (mode & ANIM_REV) {
    step = -1;
    if (resetFrame) SetFrame(frameCount - 1);
  } else {
    step = 1;
    if (resetFrame) SetFrame(0);
  }
}

void CEngAnimation::SetRandomDelay(float shortest, float longest) {
  pauseMin = shortest;
  pauseMax = longest;
  pauseLeft = eng_ ? eng_->Random_Float(shortest, longest) : shortest;
}

void CEngAnimation::SetFrame(int n) { PlaceFrame(n, false, 0, 0); }

void CEngAnimation::SetFrameRect(float w, float h) { PlaceFrame(currentFrame, true, w, h); }

void CEngAnimation::PlaceFrame(int n, bool window, float w, float h) {
  const int fw = static_cast<int>(width);
  if (fw == 0) return;
  // A strip without frames has nothing to show (and nothing to divide by).
  if (frameCount <= 0) return;
  const int columns = imageWidth / fw;
  if (static_cast<float>(imageWidth) < width) width = static_cast<float>(imageWidth);

  n %= frameCount;
  if (n < 0) n += frameCount;
  currentFrame = n;

  float u = texX + n * width;
  float v = texY;
  if (u > imageWidth - width) {
    // Past the first row: later rows start at the texture's left edge.
    const int cellWidth = static_cast<int>(width);
    if (columns == 0 || cellWidth == 0) return;
    const int m = n - static_cast<int>(imageWidth - texX) / cellWidth;
    u = (m % columns) * width;
    v = texY + (m / columns + 1) * height;
  }
  const float rw = window ? w : width;
  const float rh = window ? h : height;
  SetTexCoords(u / texWidth, v / texHeight, (u + rw) / texWidth, (v + rh) / texHeight);
}

float CEngAnimation::DrawPause(RandomStream* pauses) const {
  if (pauses) return pauses->Float(pauseMin, pauseMax);
  return eng_ ? eng_->Random_Float(pauseMin, pauseMax) : pauseMin;
}

void CEngAnimation::Update(float dt, RandomStream* pauses) {
  if (!playing) return;
  pauseLeft -= dt;
  if (pauseLeft > 0) return;
  wrapped = false;
  if (sinceLastFrame == -1) {
    sinceLastFrame = 0;
    pauseLeft = DrawPause(pauses);
  } else {
    sinceLastFrame += dt;
  }
  // Without a positive frame time (0 frames per second) it never steps.
  if (!(frameTime > 0) || frameCount <= 0) return;

  const int kind = mode & 7;
  while (playing && sinceLastFrame >= frameTime) {
    sinceLastFrame -= frameTime;
    bool stop = false;
    if (currentFrame + step == frameCount) {
      if (kind == 0 || kind == 3) stop = true;
      else if (kind == 2 || kind == 6 || kind == 7) step = -step;
    } else if (currentFrame + step < 0) {
      if (kind == 1 || kind == 2) stop = true;
      else if (kind == 3 || kind == 6 || kind == 7) step = -step;
    }
    if (stop) {
      playing = false;
      pauseLeft = DrawPause(pauses);
      break;
    }
    SetFrame(currentFrame + step);
    if (currentFrame == 0) wrapped = true;
  }
}
