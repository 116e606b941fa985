// CEngFont: a bitmap font whose glyphs are rectangles of one texture,
// described by an "[ENGFONT]" file. It measures and draws wide strings, and
// reveals a text one character at a time: it draws up to a given character,
// fades that one in with its own alpha and reports where the pen stands.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"

// Alignment bits of CEngFont::Render.
enum EngFontAlign : int {
  ENG_ALIGN_LEFT = 0,
  ENG_ALIGN_RIGHT = 1,
  ENG_ALIGN_CENTER = 2,
};

// One glyph as Render places it: the character, the point given to the
// glyph's RenderTransformed and the colour it is drawn with.
struct TFontGlyphDraw {
  wchar_t chr = 0;
  float x = 0, y = 0;
  uint32 color = 0;
};

class CEngFont {
 public:
  // Loads and parses the file through Resource_Load; an unreadable or
  // malformed file leaves an empty font.
  explicit CEngFont(const char* fileName, bool mipmap = false);
  ~CEngFont();
  CEngFont(const CEngFont&) = delete;
  CEngFont& operator=(const CEngFont&) = delete;

  // The colour of every glyph.
  void SetColor(uint32 color);
  uint32 GetColor() const { return color_; }
  // Kept for the resource manager; glyphs draw with their sprites' z and
  // blend mode.
  void SetZ(float) {}
  void SetBlendMode(int) {}

  // The first line's width, or with multiLine the widest line's, times
  // scale and proportion.
  float GetStringWidth(const wchar_t* text, bool multiLine = false) const;

  // Draws text at (x, y) with the alignment bits. When index is given,
  // drawing ends after the character at *index (in white with *alpha when
  // alpha is given), and the pen position after it goes to penX and penY
  // when both are given.
  void Render(float x, float y, int align, const wchar_t* text, const int* index = nullptr,
              const int* alpha = nullptr, float* penX = nullptr, float* penY = nullptr);
  // What Render would draw, glyph by glyph, without drawing.
  void Layout(float x, float y, int align, const wchar_t* text, const int* index,
              const int* alpha, float* penX, float* penY, std::vector<TFontGlyphDraw>* out) const;

  // Null or 0 for a character without a glyph.
  CEngSprite* GetGlyph(wchar_t c) const;
  float GetPreOffset(wchar_t c) const;
  float GetPostOffset(wchar_t c) const;
  float GetHeight() const { return height_; }
  TextureHandle GetTexture() const { return texture_; }
  size_t GlyphCount() const { return glyphs_.size(); }

  // Set directly by the resource manager and by text controls.
  float scale = 1.0f;
  float proportion = 1.0f;  // horizontal stretch
  float rotation = 0.0f;    // radians
  float tracking = 0.0f;    // extra space after every glyph
  float spacing = 1.0f;     // line-height factor

 private:
  void Load(const char* fileName, bool mipmap);
  template <class Fn>
  void Walk(float x, float y, int align, const wchar_t* text, const int* index,
            const int* alpha, float* penX, float* penY, Fn&& draw) const;

  ENG* eng_ = nullptr;
  TextureHandle texture_ = nullptr;
  // Every texture a "Bitmap" line loaded (glyphs keep the one of their
  // time), freed with the font.
  std::vector<TextureHandle> loadedTextures_;
  std::map<wchar_t, std::unique_ptr<CEngSprite>> glyphs_;
  std::map<wchar_t, float> preOffsets_;
  std::map<wchar_t, float> postOffsets_;
  float height_ = 0;
  uint32 color_ = 0xFFFFFFFF;
};
