// CEngFont: loading the glyphs, measuring and drawing strings.
#include "engine/gfx/font.h"

#include <algorithm>
#include <cmath>

#include "engine/core/eng_batch.h"
#include "engine/gfx/font_file.h"

// Builds a font from a glyph description file, then measures and draws wide strings with it. Load
// turns the parsed entries into one sprite per character with its offsets, and keeps the texture
// handles for the destructor to free. Walk alone works out where glyphs go: Layout collects the
// placements it yields and Render draws them, so both place a text alike. Walk takes line widths
// from GetStringWidth, so a change to how far a glyph advances has to be made in both.
CEngFont::CEngFont(const char* fileName, bool mipmap) : eng_(CreateEngine(ENG_VERSION)) {
  Load(fileName, mipmap);
}

CEngFont::~CEngFont() {
  // The sprites go before the textures they were made with, and the engine last, because the
  // textures are freed through it.
  glyphs_.clear();
  if (eng_) {
    for (TextureHandle t : loadedTextures_) eng_->Texture_Free(t);
    eng_->System_Release();
  }
}

void CEngFont::Load(const char* fileName, bool mipmap) {
  if (!eng_ || !fileName) return;
  uint32 size = 0;
  void* data = eng_->Resource_Load(fileName, &size);
  if (!data) return;
  std::vector<TFontFileEntry> entries;
  const bool ok = ParseFontFile(data, size, &entries);
  eng_->Resource_Free(data);
  if (!ok) {
    eng_->System_Log("Font %s has incorrect format.", fileName);
    return;
  }
  // Order matters: a glyph takes the texture of the nearest bitmap entry before it. A repeated
  // character replaces the earlier sprite and offsets, while height_ keeps the largest height met.
  for (const TFontFileEntry& e : entries) {
    if (e.isBitmap) {
      const std::string path = FontBitmapPath(fileName, e.bitmap);
      TextureHandle t = eng_->Texture_Load(path.c_str(), 0, mipmap);
      // A bitmap that cannot be loaded ends the file.
      if (!t) return;
      texture_ = t;
      loadedTextures_.push_back(t);
      continue;
    }
    const TFontGlyphLine& g = e.glyph;
    glyphs_[g.chr] = std::make_unique<CEngSprite>(
        texture_, static_cast<float>(g.x), static_cast<float>(g.y),
        static_cast<float>(g.width), static_cast<float>(g.height));
    glyphs_[g.chr]->SetColor(color_);
    preOffsets_[g.chr] = static_cast<float>(g.preOffset);
    postOffsets_[g.chr] = static_cast<float>(g.postOffset);
    height_ = std::max(height_, static_cast<float>(g.height));
  }
}

void CEngFont::SetColor(uint32 color) {
  color_ = color;
  for (auto& [c, glyph] : glyphs_) glyph->SetColor(color);
}

CEngSprite* CEngFont::GetGlyph(wchar_t c) const {
  auto it = glyphs_.find(c);
  return it == glyphs_.end() ? nullptr : it->second.get();
}

float CEngFont::GetPreOffset(wchar_t c) const {
  auto it = preOffsets_.find(c);
  return it == preOffsets_.end() ? 0.0f : it->second;
}

float CEngFont::GetPostOffset(wchar_t c) const {
  auto it = postOffsets_.find(c);
  return it == postOffsets_.end() ? 0.0f : it->second;
}

float CEngFont::GetStringWidth(const wchar_t* text, bool multiLine) const {
  if (!text) return 0;
  float widest = 0, line = 0;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'\n') {
      if (!multiLine) break;
      widest = std::max(widest, line);
      line = 0;
      while (p[1] == L'\n' || p[1] == L'\r') ++p;
      continue;
    }
    if (const CEngSprite* g = GetGlyph(*p))
      line += GetPreOffset(*p) + g->width + GetPostOffset(*p) + tracking;
  }
  widest = std::max(widest, line);
  // Offsets and tracking are summed unscaled and scaled once here: width 10, offsets 1 and 2 and
  // tracking 1 at scale 2 give 28.
  return widest * scale * proportion;
}

template <class Fn>
void CEngFont::Walk(float x, float y, int align, const wchar_t* text, const int* index,
                    const int* alpha, float* penX, float* penY, Fn&& draw) const {
  if (!text) return;
  // With both bits set neither test in lineStart matches, so the line starts at x as for left
  // alignment.
  const int kind = align & 3;
  // The pen's start for the line that begins at p.
  auto lineStart = [&](const wchar_t* p) {
    if (kind == ENG_ALIGN_RIGHT) return x - GetStringWidth(p, false);
    if (kind == ENG_ALIGN_CENTER) return x - std::trunc(GetStringWidth(p, false) * 0.5f);
    return x;
  };
  const float hs = scale * proportion;
  const float c = std::cos(rotation), s = std::sin(rotation);
  float pen = lineStart(text);
  for (int i = 0; text[i]; ++i) {
    const wchar_t ch = text[i];
    const bool atIndex = index && i == *index;
    if (ch == L'\n') {
      // y moves before any rotation, so lines stack straight down and each turns about its own
      // start point.
      y += std::trunc(scale * height_ * spacing);
      pen = lineStart(text + i + 1);
    } else if (const CEngSprite* g = GetGlyph(ch)) {
      pen += GetPreOffset(ch) * hs;
      uint32 col = color_;
      if (atIndex && alpha) {
        const uint32 a = static_cast<uint32>(std::clamp(*alpha, 0, 255));
        // White with the clamped alpha on top: 128 gives 0x80FFFFFF, and 300 counts as 255.
        col = 0x00FFFFFFu + (a << 24);
      }
      // The whole line turns about (x, y).
      const float d = pen - x;
      draw(TFontGlyphDraw{ch, x + c * d, y + s * d, col});
      pen += (g->width + GetPostOffset(ch) + tracking) * hs;
    }
    // Tested after the advance, so the pen reported is past the character, or at the next line's
    // start for a line break. It is the unrotated pen. If the text ends before *index, penX and
    // penY are left untouched.
    if (atIndex) {
      if (penX && penY) {
        *penX = pen;
        *penY = y;
      }
      return;
    }
  }
}

// Appends to out without clearing it; out must not be null.
void CEngFont::Layout(float x, float y, int align, const wchar_t* text, const int* index,
                      const int* alpha, float* penX, float* penY,
                      std::vector<TFontGlyphDraw>* out) const {
  Walk(x, y, align, text, index, alpha, penX, penY,
       [out](const TFontGlyphDraw& d) { out->push_back(d); });
}

void CEngFont::Render(float x, float y, int align, const wchar_t* text, const int* index,
                      const int* alpha, float* penX, float* penY) {
  const EngineCallBatch batch;
  Walk(x, y, align, text, index, alpha, penX, penY, [this](const TFontGlyphDraw& d) {
    CEngSprite* g = GetGlyph(d.chr);
    g->SetColor(d.color);
    g->RenderTransformed(d.x, d.y, rotation, scale * proportion, scale);
    // The sprite is shared with callers of GetGlyph, so the font's colour is put back after a
    // faded draw.
    g->SetColor(color_);
  });
}
