// Files the GUI tests give the game: page files, resource scripts and
// pictures held in memory by name, read through both the file-system module
// (VfsReadFile) and the engine's load hook. A name not held is read from the
// demo folder as the game's module reads it, so the demo's pages load too.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/eng.h"

namespace guitest {

class PageFiles {
 public:
  static void Put(const std::string& name, const std::string& bytes);
  static void Clear();
  static void Install(ENG* eng);
  static void Uninstall(ENG* eng);
};

// A picture of w x h whose four corner squares of `corner` texels are
// transparent and whose rest is opaque in the colour.
std::string CornerlessPng(int w, int h, int corner, uint32_t argb);

}  // namespace guitest
