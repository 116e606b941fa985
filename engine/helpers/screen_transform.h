// The one screen transform: the current screen size, and the zoom and scroll
// offsets of the scene being drawn. The screen layout writes the size; the
// scene scroller, the play controller and the screen background set the zoom
// and offsets; drawing helpers convert game-space points with it.
#pragma once

#include "engine/helpers/vector.h"

class CScreenTransform {
 public:
  int width = 0;   // the current screen width
  int height = 0;  // the current screen height
  float scale = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;

  // Stores the size; the zoom and offsets keep their values.
  void Init(int w, int h) {
    width = w;
    height = h;
  }
  // Game space to screen: x * scale - offset x, y * scale + offset y.
  void ToScreen(engVector* out, const engVector& p) const {
    out->x = p.x * scale - offsetX;
    out->y = p.y * scale + offsetY;
  }
  // The exact inverse of ToScreen.
  void FromScreen(engVector* out, const engVector& p) const {
    out->x = (p.x + offsetX) / scale;
    out->y = (p.y - offsetY) / scale;
  }
};

// The global transform (main thread).
CScreenTransform& GetScreenTransform();
