// Bitmap font files ("[ENGFONT]"): the font is made from the file (its
// pictures served as a small PNG whatever their name), measured, and a text
// drawn with it on the null device.
#include <string>
#include <vector>

#include "engine/gfx/font.h"
#include "engine/resources/image_codec.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ENG* eng = fuzz::Engine();
  static const std::string picture = [] {
    const std::vector<uint32_t> px(32 * 32, 0xFFFFFFFFu);
    return EncodePng(px.data(), 32, 32);
  }();
  fuzz::ServeDefault(picture);
  fuzz::Serve("fuzz.fnt", fuzz::Bytes(data, size));
  {
    CEngFont font("fuzz.fnt");
    const wchar_t* text =
        L"Hidden objects\nA\x00e9 \x2116"
        L"1";
    font.GetStringWidth(text, false);
    font.GetStringWidth(text, true);
    if (eng->Gfx_BeginScene(nullptr)) {
      font.Render(10, 10, 0, text);
      eng->Gfx_EndScene();
    }
  }
  fuzz::ClearServed();
  return 0;
}
