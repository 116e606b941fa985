// Resource scripts: a manager is made from the script (its other files
// served as a small PNG whatever their name), and every word of the script is
// asked for as each kind of resource, so that declared ones are made.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/image_codec.h"
#include "engine/resources/resource_manager.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::set<std::string> Words(const std::string& text, size_t limit) {
  std::set<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '/') {
      word.push_back(c);
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
      if (words.size() >= limit) break;
    }
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ENG* eng = fuzz::Engine();
  static const std::string picture = [] {
    const std::vector<uint32_t> px(16 * 16, 0x80FF8040u);
    return EncodePng(px.data(), 16, 16);
  }();
  const std::string script = fuzz::Bytes(data, size);
  fuzz::ServeDefault(picture);
  fuzz::Serve("fuzz.res", script);
  {
    CEngResourceManager mgr("fuzz.res");
    for (const std::string& w : Words(script, 24)) {
      const char* n = w.c_str();
      mgr.GetSprite(n);
      mgr.GetAnimation(n);
      mgr.GetFont(n);
      mgr.GetParticleSystem(n);
      mgr.GetDistortionMesh(n);
      mgr.GetTarget(n);
      mgr.GetTexture(n);
      mgr.GetStringTable(n);
      mgr.GetSpriteTextureFile(n);
    }
    if (eng->Gfx_BeginScene(nullptr)) eng->Gfx_EndScene();
    mgr.Purge();
  }
  fuzz::ClearServed();
  return 0;
}
