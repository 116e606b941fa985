// Graphics fields of the engine object: the device, the presentation, render
// targets, the transforms and the batch.
#pragma once

#include <memory>

#include "engine/core/eng_types.h"
#include "platform/gpu/device.h"
#include "platform/gpu/matrix.h"

// What a TargetHandle points at.
struct TEngineTarget {
  int width = 0;
  int height = 0;
  TextureHandle tex = nullptr;  // made anew at each device reset
  // The format it was made with, so that a reset makes it again alike.
  gpu::Format format = gpu::Format::A8R8G8B8;
  TEngineTarget* next = nullptr;
};

// Sizes of the batch: one dynamic vertex buffer, one static index buffer that
// serves every quad.
constexpr int kBatchVertices = 4000;
constexpr int kBatchQuads = 1000;

struct EngGfxState {
  // The presentation records; current points at one of them after
  // BOOL_WINDOWED.
  gpu::PresentParams* curPresent = nullptr;
  gpu::PresentParams windowedPresent;
  gpu::PresentParams fullscreenPresent;
  int fullscreenWidth = 0, fullscreenHeight = 0;  // the full-screen rectangle's size
  gpu::Viewport viewport;                         // last read from or given to the device

  std::unique_ptr<gpu::Device> device;
  int presentedWidth = 800;  // the screen size last given to the device
  int presentedHeight = 600;
  TEngineTarget* targets = nullptr;  // newest first
  TEngineTarget* curTarget = nullptr;

  gpu::Matrix view, projection;            // last set on the device
  gpu::Matrix savedView, savedProjection;  // kept by Gfx_BeginTarget
  gpu::Viewport savedViewport;
  bool targetSaved = false;  // the saved values belong to the open Gfx_BeginTarget

  // The batch: the vertex pointer is null while no frame is open.
  TEngVertex* vertArray = nullptr;
  int nPrim = 0;
  int curPrimType = ENG_PRIM_QUADS;
  int curBlendMode = BLEND_DEFAULT;
  TextureHandle curTexture = nullptr;
  TextureHandle boundTexture = nullptr;  // what stage 0 of the device holds
};
