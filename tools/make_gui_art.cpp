// Writes the pictures of the demo's GUI pages: one picture per visual state
// (0 normal, 1 hover, 2 pressed, 4 disabled) of each button, a rounded plate
// with transparent corners and its label in the demo's bitmap font:
//   Data/Gui/Authorize/btn_play_<state>.png, btn_exit_<state>.png
//   Data/Gui/Splash/btn_skip_<state>.png
//   Data/Gui/Hiding/btn_continue_<state>.png
//   Data/Gui/Base/btn_menu_<state>.png, btn_pause_<state>.png
// Each picture is a texture of its own: controls cut their frames from the
// top-left corner of their texture.
//   make_gui_art <demo folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/safe_file.h"
#include "engine/gfx/font_file.h"
#include "engine/resources/image_codec.h"

namespace {

// Renders each button as a plate plus label in memory and saves it as a PNG, one for each entry of
// kLooks. main loads the font once and passes it to WriteButtonSet for each label; that calls
// Button per state, which shades the plate pixel by pixel through Blend and then stamps the label
// with DrawText. Pixels are 32-bit ARGB with straight alpha and start fully transparent. A failed
// picture doesn't stop the others, but it makes the exit code 1.
constexpr int kWidth = 192;
constexpr int kHeight = 52;
constexpr float kRadius = 16.0f;

struct Colour {
  float r, g, b;
};

// How each state looks: the plate's top and bottom colours, its rim and the
// label, and how far the label sinks.
struct StateLook {
  // Becomes the suffix of the file name: state 4 of btn_play is saved as btn_play_4.png.
  int state;
  Colour top, bottom, rim, label;
  int sink;
};

// Pressed (2) is the one look with a top darker than its bottom, so the plate seems pushed in, and
// the one whose label moves.
const StateLook kLooks[] = {
    {0, {0.24f, 0.21f, 0.44f}, {0.11f, 0.09f, 0.25f}, {0.80f, 0.66f, 0.40f}, {0.94f, 0.90f, 0.82f}, 0},
    {1, {0.42f, 0.36f, 0.70f}, {0.22f, 0.18f, 0.45f}, {1.00f, 0.86f, 0.50f}, {1.00f, 1.00f, 1.00f}, 0},
    {2, {0.09f, 0.08f, 0.20f}, {0.20f, 0.17f, 0.38f}, {0.90f, 0.74f, 0.42f}, {0.90f, 0.84f, 0.70f}, 2},
    {4, {0.32f, 0.32f, 0.34f}, {0.20f, 0.20f, 0.22f}, {0.50f, 0.50f, 0.50f}, {0.60f, 0.60f, 0.60f}, 0},
};

struct Image {
  int w, h;
  std::vector<uint32_t> px;
  Image(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
  // No bounds check, so callers must stay inside the image. Rows follow one another: in a picture
  // 192 wide, (3, 2) is index 2 * 192 + 3 = 387.
  uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};

uint32_t Argb(float a, float r, float g, float b) {
  // Adding 0.5 rounds to the nearest step (0.5 gives 128), and the clamp keeps a channel from
  // spilling into its neighbour's bits.
  const auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// Eased step from 0 at edge0 to 1 at edge1, flat at both ends: a quarter of the way gives 0.0625 *
// 2.5, about 0.16.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Draws over the pixel with the colour's alpha.
void Blend(Image& img, int x, int y, float a, const Colour& c) {
  if (x < 0 || y < 0 || x >= img.w || y >= img.h || a <= 0) return;
  const uint32_t d = img.at(x, y);
  const float da = static_cast<float>(d >> 24) / 255, dr = static_cast<float>((d >> 16) & 255) / 255;
  const float dg = static_cast<float>((d >> 8) & 255) / 255, db = static_cast<float>(d & 255) / 255;
  // Coverage of both layers together: 0.5 over an opaque pixel stays 1, 0.5 over an empty one
  // gives 0.5.
  const float oa = a + da * (1 - a);
  if (oa <= 0) return;
  // Dividing by the joint alpha keeps the colour straight. Without it, half-covered edge pixels
  // over the empty background would come out darker than the plate.
  img.at(x, y) = Argb(oa, (c.r * a + dr * da * (1 - a)) / oa, (c.g * a + dg * da * (1 - a)) / oa,
                      (c.b * a + db * da * (1 - a)) / oa);
}

// The bitmap font: its glyph lines and its picture.
struct Font {
  std::vector<TFontGlyphLine> glyphs;
  DecodedImage bitmap;

  // The first glyph line for the character wins. The pointer aims into glyphs, so it holds only
  // while that vector is unchanged.
  const TFontGlyphLine* Find(wchar_t c) const {
    for (const TFontGlyphLine& g : glyphs)
      if (g.chr == c) return &g;
    return nullptr;
  }
};

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Collects the glyphs and the picture's name first, then loads the picture; if several bitmap
// entries occur, the last one counts. On failure the font may already hold glyphs, so it must not
// be used.
bool LoadFont(const std::string& fontFile, Font* font) {
  std::string text;
  std::vector<TFontFileEntry> entries;
  if (!ReadFile(fontFile, &text) || !ParseFontFile(text.data(), text.size(), &entries)) return false;
  std::string bitmap;
  for (const TFontFileEntry& e : entries) {
    if (e.isBitmap) {
      bitmap = FontBitmapPath(fontFile.c_str(), e.bitmap);
    } else {
      font->glyphs.push_back(e.glyph);
    }
  }
  std::string png;
  return !bitmap.empty() && ReadFile(bitmap, &png) &&
         DecodeImage(png.data(), png.size(), &font->bitmap, nullptr);
}

// Adds up the same advances DrawText makes and skips the same missing characters; the two must
// stay in step or labels drift off centre.
int TextWidth(const Font& font, const std::wstring& text) {
  int w = 0;
  for (wchar_t c : text)
    if (const TFontGlyphLine* g = font.Find(c)) w += g->preOffset + g->width + g->postOffset;
  return w;
}

// Stamps the text with its top-left at (x, y), in the colour, using the
// glyphs' alpha.
void DrawText(Image& img, const Font& font, const std::wstring& text, int x, int y, const Colour& colour) {
  for (wchar_t c : text) {
    const TFontGlyphLine* g = font.Find(c);
    if (!g) continue;
    x += g->preOffset;
    for (int gy = 0; gy < g->height; ++gy) {
      for (int gx = 0; gx < g->width; ++gx) {
        const int sx = g->x + gx, sy = g->y + gy;
        // A glyph rectangle may reach past the font picture; those pixels are skipped, while Blend
        // clips on the target's side.
        if (sx < 0 || sy < 0 || sx >= font.bitmap.width || sy >= font.bitmap.height) continue;
        const uint32_t p = font.bitmap.argb[static_cast<size_t>(sy) * font.bitmap.width + sx];
        Blend(img, x + gx, y + gy, static_cast<float>(p >> 24) / 255.0f, colour);
      }
    }
    x += g->width + g->postOffset;
  }
}

// A rounded plate, lit from above, with a rim and the label in its middle.
Image Button(const Font& font, const std::wstring& label, const StateLook& look) {
  Image img(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    const float t = static_cast<float>(y) / static_cast<float>(kHeight - 1);
    const Colour fill{look.top.r + (look.bottom.r - look.top.r) * t,
                      look.top.g + (look.bottom.g - look.top.g) * t,
                      look.top.b + (look.bottom.b - look.top.b) * t};
    for (int x = 0; x < kWidth; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      // Distance beyond the inner box whose corners are the centres of the rounding arcs, 0 within
      // it. The box reaches 80 to each side and 10 up and down from the middle.
      const float qx = std::max(std::fabs(fx - kWidth / 2.0f) - (kWidth / 2.0f - kRadius), 0.0f);
      const float qy = std::max(std::fabs(fy - kHeight / 2.0f) - (kHeight / 2.0f - kRadius), 0.0f);
      const float d = std::hypot(qx, qy) - kRadius;  // < 0 inside the plate
      // Fades over the last pixel before the edge. In the middle of row 0, qy is 15.5, so d is
      // -0.5 and coverage is half.
      const float inside = 1 - Smooth(-1.0f, 0.0f, d);
      Blend(img, x, y, inside, fill);
      // The rim is centred 2.5 pixels inside the edge: full for d from -3 to -2, gone at -4.5 and
      // -0.5. Multiplying by inside keeps it off the transparent corners.
      Blend(img, x, y, inside * (1 - Smooth(0.5f, 2.0f, std::fabs(d + 2.5f))), look.rim);
    }
  }
  // The first glyph's height stands for the whole line, so all labels share one baseline position
  // whatever letters they hold.
  const int textHeight = font.glyphs.empty() ? 0 : font.glyphs.front().height;
  DrawText(img, font, label, (kWidth - TextWidth(font, label)) / 2 + look.sink,
           (kHeight - textHeight) / 2 + look.sink, look.label);
  return img;
}

bool WriteButtonSet(const std::string& folder, const std::string& base, const std::wstring& label,
                    const Font& font) {
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up as a failed
  // write below.
  std::filesystem::create_directories(folder, ec);
  bool ok = true;
  for (const StateLook& look : kLooks) {
    const Image img = Button(font, label, look);
    const std::string path = folder + "/" + base + "_" + std::to_string(look.state) + ".png";
    const std::string png = EncodePng(img.px.data(), img.w, img.h);
    if (png.empty() || !WriteFileWhole(path, png)) {
      std::fprintf(stderr, "make_gui_art: cannot write %s\n", path.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_gui_art <demo folder>\n");
    return 2;
  }
  const std::string data = std::string(argv[1]) + "/Data";
  Font font;
  if (!LoadFont(data + "/Fonts/sans24.fnt", &font)) {
    std::fprintf(stderr, "make_gui_art: cannot read the font %s/Fonts/sans24.fnt\n", data.c_str());
    return 1;
  }
  bool ok = WriteButtonSet(data + "/Gui/Authorize", "btn_play", L"Play", font);
  // The call stands before "&& ok" so that it still runs after an earlier set has failed.
  ok = WriteButtonSet(data + "/Gui/Authorize", "btn_exit", L"Exit", font) && ok;
  ok = WriteButtonSet(data + "/Gui/Splash", "btn_skip", L"Skip", font) && ok;
  ok = WriteButtonSet(data + "/Gui/Hiding", "btn_continue", L"Continue", font) && ok;
  ok = WriteButtonSet(data + "/Gui/Base", "btn_menu", L"Menu", font) && ok;
  ok = WriteButtonSet(data + "/Gui/Base", "btn_pause", L"Pause", font) && ok;
  return ok ? 0 : 1;
}
