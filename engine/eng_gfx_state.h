// Graphics fields of the engine object: the device, the presentation, render
// targets and the batch.
#pragma once

#include <memory>

#include "engine/eng_types.h"

namespace gpu {
class Device;
}

// What a TargetHandle points at.
struct TEngineTarget {
  int width = 0;
  int height = 0;
  TextureHandle tex = nullptr;  // made anew at each device reset
  TEngineTarget* next = nullptr;
};

struct EngGfxState {
  std::unique_ptr<gpu::Device> device;
  int presentedWidth = 800;   // the screen size last given to the device
  int presentedHeight = 600;
  TEngineTarget* targets = nullptr;  // newest first
  TEngineTarget* curTarget = nullptr;

  // The batch: the vertex pointer is null while no frame is open.
  TEngVertex* vertArray = nullptr;
  int nPrim = 0;
  int curPrimType = ENG_PRIM_QUADS;
  int curBlendMode = BLEND_DEFAULT;
  TextureHandle curTexture = nullptr;
};
