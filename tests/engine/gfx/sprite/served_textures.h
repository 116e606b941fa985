// Textures of a chosen size for sprite and animation tests: PNG files that
// the engine's load hook serves, loaded by name. Loading by name reads only
// the file's header, so no drawing device is needed.
#pragma once

#include <cstring>
#include <map>
#include <string>

#include "engine/core/eng.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"

namespace test {

class ServedTextures {
 public:
  ServedTextures() : eng_(CreateEngine(ENG_VERSION)) {
    ServedFiles().clear();
    eng_->System_SetLoadHook(HOOK_RESOURCE_LOAD, ServeFile);
  }
  ~ServedTextures() {
    for (auto& [name, tex] : textures_) eng_->Texture_Free(tex);
    eng_->System_SetLoadHook(HOOK_RESOURCE_LOAD, nullptr);
    eng_->System_Release();
  }
  ServedTextures(const ServedTextures&) = delete;
  ServedTextures& operator=(const ServedTextures&) = delete;

  // A texture of w x h texels (one colour), made once per size.
  TextureHandle Get(int w, int h) {
    const std::string name = "tex_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    ServedFiles()[name] = EncodePng(Pixels(static_cast<size_t>(w) * h, 0xFF808080u), w, h);
    TextureHandle tex = eng_->Texture_Load(name.c_str(), 0, false);
    textures_[name] = tex;
    return tex;
  }

 private:
  ENG* eng_;
  std::map<std::string, TextureHandle> textures_;
};

}  // namespace test
