// A recorder of what is drawn: while one is installed, every sprite drawn
// rotated and scaled, every animation frame and every particle system drawn
// is told to it (the mini-games mode keeps a running room's frames this way
// and plays them back). Main thread only; none is installed by default.
#pragma once

class CEngSprite;

class IDrawRecorder {
 public:
  virtual ~IDrawRecorder() = default;
  // A sprite as it was drawn (its texture rectangle, colours and blend mode
  // of the moment) with its hot spot at (x, y).
  virtual void RecordSprite(const CEngSprite& sprite, float x, float y, float rotation, float hscale,
                            float vscale) = 0;
  // A frame of a named animation, its picture as drawn. The frame's own
  // sprite draw is not told besides.
  virtual void RecordAnimation(const char* name, int frame, const CEngSprite& picture, float x, float y,
                               float rotation, float scale) = 0;
  // A particle system drawn at (x, y); toScreen: its place goes through the
  // screen transform.
  virtual void RecordParticles(int handle, float x, float y, bool toScreen) = 0;
};

// Installs the recorder (null: none); returns the one installed before.
IDrawRecorder* SetDrawRecorder(IDrawRecorder* recorder);
IDrawRecorder* GetDrawRecorder();
