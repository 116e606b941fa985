// The scene's scroll offset held at (0, 0) for a scope: the mini window's
// games run and draw in their own place, whatever the scene behind scrolls.
#pragma once

#include "engine/helpers/screen_transform.h"

namespace play_detail {

class CScrollAtOrigin {
 public:
  CScrollAtOrigin() : x_(GetScreenTransform().offsetX), y_(GetScreenTransform().offsetY) {
    GetScreenTransform().offsetX = 0.0f;
    GetScreenTransform().offsetY = 0.0f;
  }
  ~CScrollAtOrigin() {
    GetScreenTransform().offsetX = x_;
    GetScreenTransform().offsetY = y_;
  }
  CScrollAtOrigin(const CScrollAtOrigin&) = delete;
  CScrollAtOrigin& operator=(const CScrollAtOrigin&) = delete;

 private:
  float x_;
  float y_;
};

}  // namespace play_detail
