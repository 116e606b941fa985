// CEngSprite: a textured quad cut from a texture by a texture rectangle,
// placed by a hot spot, optionally flipped, tinted per corner and drawn with
// a blend mode. Every image the game draws goes through it.
#pragma once

#include "engine/core/eng.h"

class CEngSprite {
 public:
  // The rectangle (x, y, width, height) in texels of the texture; texture 0
  // counts as a 1 x 1 texture and draws untextured.
  CEngSprite(TextureHandle texture, float x, float y, float width, float height);
  CEngSprite(const CEngSprite& other);
  CEngSprite& operator=(const CEngSprite& other);
  virtual ~CEngSprite();

  // Copies every field; the engine reference stays this sprite's own.
  void CopyFrom(const CEngSprite& other);

  // Draws with the hot spot at (x, y), scaled by the sprite's scale.
  void Render(float x, float y);
  // Draws rotated (radians) and scaled about the hot spot at (x, y); a
  // vertical scale of 0 means the horizontal one.
  void RenderTransformed(float x, float y, float rotation, float hscale = 1.0f,
                         float vscale = 0.0f);
  // Draws into the rectangle (x1, y1)-(x2, y2); no hot spot, no scale.
  void RenderStretched(float x1, float y1, float x2, float y2);
  // Draws onto four corners: top-left, top-right, bottom-right, bottom-left.
  void RenderCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                     float y3);

  // Changes the texture, keeping the same rectangle in texels.
  void SetTexture(TextureHandle texture);
  // Moves the texture rectangle (shrunk by the inset when it is on); with
  // adjustSize the drawn size becomes the new one. Flips are kept.
  void SetTextureRect(float x, float y, float width, float height, bool adjustSize = true);
  // One corner 0..3, or all four with -1.
  void SetColor(uint32 color, int corner = -1);
  void SetZ(float z, int corner = -1);
  // Mirrors the texture coordinates; the hot spot is not mirrored.
  void SetFlip(bool horizontal, bool vertical);

  // All fields are open: scene and GUI code set the scale, the inset, the
  // blend mode (quad.blend) and the hot spot, and read the size, the texture
  // rectangle and the colour of corner 0.
  TEngQuad quad;                  // corners TL, TR, BR, BL; texture; blend mode
  float texX = 0, texY = 0;       // top-left of the image in the texture, texels
  float width = 0, height = 0;    // the image's size in texels, drawn size at scale 1
  float texWidth = 1, texHeight = 1;  // the texture's size as the engine reports it
  float scaleX = 1, scaleY = 1;
  float hotX = 0, hotY = 0;       // texels from the image's top-left
  bool xFlip = false, yFlip = false;
  bool insetOn = false;
  float inset = 0;                // texels trimmed on each side, screen units on draw

 protected:
  // Writes the coordinates left, top, right, bottom to the corners in corner
  // order and applies the current flips again.
  void SetTexCoords(float l, float t, float r, float b);
  // Writes the coordinates to the corners as they are, flips untouched.
  void PutTexCorners(float l, float t, float r, float b);
  // Shrinks the placed quad by the inset (when on) and hands it to the engine.
  void Submit();

  ENG* eng_ = nullptr;
};
