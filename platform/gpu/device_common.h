// What the OpenGL and the null device share: textures in memory and the
// checks of sizes and rectangles.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/gpu/device.h"

namespace gpu::detail {

inline bool RectInside(int x, int y, int w, int h, int width, int height) {
  return x >= 0 && y >= 0 && w > 0 && h > 0 && x <= width - w && y <= height - h;
}

// A texture in memory, its pixels cleared (or taken over from `pixels` when
// they are width x height of them); null with a reason for a size the device
// cannot make or memory it cannot get.
inline std::unique_ptr<Texture> MakeTexture(int width, int height, Format format, bool renderTarget,
                                            int maxSize, std::string* error,
                                            std::vector<uint32_t>* pixels = nullptr) {
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    if (error) *error = "texture size " + std::to_string(width) + " x " + std::to_string(height);
    return nullptr;
  }
  if (format != Format::A8R8G8B8 && format != Format::X8R8G8B8) {
    if (error) *error = "texture format";
    return nullptr;
  }
  auto t = std::make_unique<Texture>();
  t->width = width;
  t->height = height;
  t->format = format;
  t->renderTarget = renderTarget;
  if (!renderTarget && pixels && pixels->size() == static_cast<size_t>(width) * height) {
    t->pixels = std::move(*pixels);
  } else if (!renderTarget) {
    try {
      t->pixels.assign(static_cast<size_t>(width) * height, 0u);
    } catch (const std::bad_alloc&) {
      if (error) *error = "out of memory";
      return nullptr;
    }
  }
  return t;
}

// A rectangle of a texture's memory copy, rows top-down.
inline bool ReadMemoryTexture(const Texture& t, int x, int y, int w, int h,
                              std::vector<uint32_t>* out) {
  if (t.renderTarget || !RectInside(x, y, w, h, t.width, t.height) ||
      t.pixels.size() != static_cast<size_t>(t.width) * t.height)
    return false;
  out->resize(static_cast<size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    const uint32_t* src = t.pixels.data() + static_cast<size_t>(y + row) * t.width + x;
    std::copy(src, src + w, out->data() + static_cast<size_t>(row) * w);
  }
  return true;
}

}  // namespace gpu::detail
