// make_font: renders a TrueType font with FreeType into a bitmap font for the
// engine: an "[ENGFONT]" description and its PNG atlas of white glyphs whose
// alpha is the coverage, so the engine can tint them with any colour.
//
//   make_font <font.ttf> <pixel size> <output folder> <base name> [RRGGBB]
//
// writes <output folder>/<base name>.fnt and <base name>.png. A colour makes
// the glyphs that colour instead of white (a text control tints with white,
// so such a font draws in its own colour: a suggestion's dimmed look). The glyph set is
// Latin-1 and the Windows-1252 extras (euro sign, curly quotes, dashes,
// ellipsis, daggers, per mille, trade mark and the rest).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/resources/image_codec.h"
#include "engine/core/safe_file.h"

namespace {

struct Glyph {
  unsigned cp = 0;
  int left = 0, top = 0;  // bearings of the bitmap from the pen on the baseline
  int width = 0, rows = 0;
  int advance = 0;
  std::vector<unsigned char> coverage;
  int x = 0, y = 0;  // cell position in the atlas
};

constexpr int kPad = 1;  // transparent border inside each cell
constexpr int kGap = 1;  // between cells
constexpr int kAtlasWidth = 512;

std::vector<unsigned> CharacterSet() {
  std::vector<unsigned> set;
  for (unsigned c = 0x20; c <= 0x7E; ++c) set.push_back(c);
  for (unsigned c = 0xA0; c <= 0xFF; ++c) set.push_back(c);
  const unsigned extras[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
                             0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
                             0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
  set.insert(set.end(), std::begin(extras), std::end(extras));
  std::sort(set.begin(), set.end());
  return set;
}

// The character as a font file writes it: quoted for visible ASCII, the code
// in hexadecimal up to FF, the UTF-8 bytes in hexadecimal above.
std::string CharField(unsigned cp) {
  char buf[32];
  if (cp > 0x20 && cp < 0x7F && cp != '"') {
    std::snprintf(buf, sizeof buf, "\"%c\"", static_cast<char>(cp));
  } else if (cp <= 0xFF) {
    std::snprintf(buf, sizeof buf, "%02X", cp);
  } else if (cp < 0x800) {
    std::snprintf(buf, sizeof buf, "%02X%02X", 0xC0 | (cp >> 6), 0x80 | (cp & 0x3F));
  } else {
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", 0xE0 | (cp >> 12), 0x80 | ((cp >> 6) & 0x3F),
                  0x80 | (cp & 0x3F));
  }
  return buf;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
  const std::string png = EncodePng(argb.data(), width, height);
  return !png.empty() && WriteFileWhole(path, png);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s <font.ttf> <pixel size> <output folder> <base name> [RRGGBB]\n",
                 argv[0]);
    return 2;
  }
  const uint32_t glyphColour = argc == 6 ? static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 16)) & 0x00FFFFFFu
                                         : 0x00FFFFFFu;
  const std::string fontPath = argv[1];
  const int pixelSize = std::atoi(argv[2]);
  const std::string folder = std::string(argv[3]) + "/";
  const std::string base = argv[4];
  if (pixelSize < 4 || pixelSize > 256) {
    std::fprintf(stderr, "make_font: pixel size must be 4 to 256\n");
    return 2;
  }

  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) != 0) return 1;
  if (FT_New_Face(lib, fontPath.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "make_font: cannot open %s\n", fontPath.c_str());
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));

  std::vector<Glyph> glyphs;
  int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
  for (unsigned cp : CharacterSet()) {
    if (FT_Get_Char_Index(face, cp) == 0) {
      std::fprintf(stderr, "make_font: the font has no glyph for U+%04X\n", cp);
      continue;
    }
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
      std::fprintf(stderr, "make_font: cannot render U+%04X\n", cp);
      continue;
    }
    const FT_GlyphSlot slot = face->glyph;
    Glyph g;
    g.cp = cp;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = static_cast<int>(slot->bitmap.rows);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x)
        g.coverage[static_cast<size_t>(y) * g.width + x] =
            slot->bitmap.buffer[y * slot->bitmap.pitch + x];
    if (g.rows > 0) {
      ascent = std::max(ascent, g.top);
      descent = std::max(descent, g.rows - g.top);
    }
    glyphs.push_back(std::move(g));
  }

  // Every cell is as tall as the line, with the baseline at the same height,
  // so the engine can place glyphs by their top edge.
  const int cellHeight = ascent + descent + 2 * kPad;
  int penX = 0, penY = 0;
  for (Glyph& g : glyphs) {
    const int cellWidth = g.width + 2 * kPad;
    if (penX + cellWidth > kAtlasWidth) {
      penX = 0;
      penY += cellHeight + kGap;
    }
    g.x = penX;
    g.y = penY;
    penX += cellWidth + kGap;
  }
  int atlasHeight = 1;
  while (atlasHeight < penY + cellHeight) atlasHeight *= 2;

  // The glyph colour everywhere, so filtering at glyph edges never darkens a
  // tint.
  std::vector<uint32_t> argb(static_cast<size_t>(kAtlasWidth) * atlasHeight, glyphColour);
  for (const Glyph& g : glyphs) {
    const int ox = g.x + kPad;
    const int oy = g.y + kPad + ascent - g.top;
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x) {
        const size_t at = static_cast<size_t>(oy + y) * kAtlasWidth + (ox + x);
        argb[at] = (static_cast<uint32_t>(g.coverage[static_cast<size_t>(y) * g.width + x]) << 24) |
                   glyphColour;
      }
  }

  const std::string pngName = base + ".png";
  if (!WritePng(folder + pngName, kAtlasWidth, atlasHeight, argb)) {
    std::fprintf(stderr, "make_font: cannot write %s%s\n", folder.c_str(), pngName.c_str());
    return 1;
  }

  std::string text = "[ENGFONT]\n";
  text += "; " + std::string(face->family_name ? face->family_name : "") + " " +
          (face->style_name ? face->style_name : "") + ", " + std::to_string(pixelSize) +
          " px, made by tools/make_font\n";
  text += "Bitmap = " + pngName + "\n";
  for (const Glyph& g : glyphs) {
    const int w = g.width + 2 * kPad;
    const int pre = g.left - kPad;
    const int post = g.advance - pre - w;
    char line[128];
    std::snprintf(line, sizeof line, "Char = %s, %d, %d, %d, %d, %d, %d\n", CharField(g.cp).c_str(),
                  g.x, g.y, w, cellHeight, pre, post);
    text += line;
  }
  const std::string fntPath = folder + base + ".fnt";
  FILE* f = std::fopen(fntPath.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_font: cannot write %s\n", fntPath.c_str());
    return 1;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  std::printf("make_font: %zu glyphs, %dx%d atlas, line height %d\n", glyphs.size(), kAtlasWidth,
              atlasHeight, cellHeight);
  return 0;
}
