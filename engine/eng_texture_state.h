// Texture fields of the engine object and the texture record.
#pragma once

#include <list>
#include <string>

#include "engine/eng_types.h"

// What a TextureHandle points at.
struct TEngineTexture {
  int references = 1;
  int width = 0, height = 0;
  int texWidth = 0, texHeight = 0;
  int flags = 0;  // bit 0: reloadable from its name
  std::string name;
  unsigned lastFrameUsed = 0;
};

struct EngTextureState {
  std::list<TEngineTexture*> textures;  // creation order
};
