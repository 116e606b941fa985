// What the whole-game tests read off the screen: a rectangle of the back
// buffer after the frame the test asks to be drawn, the brightest channel in
// it, how many of its pixels are bright or stand out from its background
// (text drawn there), the text a control draws, and typing as the keyboard
// delivers it (a key-down, its text, a key-up).
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/gfx/font.h"
#include "gui/text.h"
#include "platform/gpu/device.h"
#include "tests/scenes/room_driver.h"

namespace test {

// A read of the screen, run once after the frame that asked for it is drawn.
inline std::function<void()> gScreenRead;

// The render function of a run that reads the screen; with drawNow below,
// the frames that read are drawn whatever drawEvery says.
inline bool ReadingRender() {
  const bool result = RenderFunc();
  if (gScreenRead) {
    const std::function<void()> read = std::move(gScreenRead);
    gScreenRead = nullptr;
    read();
  }
  return result;
}
inline bool ScreenReadPending() { return static_cast<bool>(gScreenRead); }

// The pixels of the rectangle (0xAARRGGBB, rows top-down); empty when they
// cannot be read.
inline std::vector<uint32_t> ScreenRect(int x, int y, int w, int h) {
  std::vector<uint32_t> px;
  gpu::Device* device = EngineTestAccess::Device(GetEngine());
  if (!device || !device->ReadBackBuffer(x, y, w, h, &px)) px.clear();
  return px;
}

// One pixel; 0 when it cannot be read.
inline uint32_t ScreenPixel(int x, int y) {
  const std::vector<uint32_t> px = ScreenRect(x, y, 1, 1);
  return px.empty() ? 0 : px[0];
}

inline int BrightestChannel(uint32_t argb) {
  return std::max({static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                   static_cast<int>(argb & 0xFF)});
}

// The brightest channel of any pixel of the rectangle; -1 when unread.
inline int BrightestIn(int x, int y, int w, int h) {
  int best = -1;
  for (uint32_t p : ScreenRect(x, y, w, h)) best = std::max(best, BrightestChannel(p));
  return best;
}

// The brightest channel of each pixel of the rectangle, row by row.
inline std::vector<int> BrightnessIn(int x, int y, int w, int h) {
  std::vector<int> out;
  for (uint32_t p : ScreenRect(x, y, w, h)) out.push_back(BrightestChannel(p));
  return out;
}

// The share of two reads' pixels (BrightnessIn) that differ by more than a
// faint glow or a passing spark would make them; 1 when either read is
// missing.
inline double ChangedShare(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.empty() || a.size() != b.size()) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i < a.size(); ++i) changed += std::abs(a[i] - b[i]) > 40 ? 1 : 0;
  return static_cast<double>(changed) / static_cast<double>(a.size());
}

// How many pixels of the rectangle have a channel at `level` or above.
inline int BrightPixelsIn(int x, int y, int w, int h, int level) {
  int count = 0;
  for (uint32_t p : ScreenRect(x, y, w, h)) count += BrightestChannel(p) >= level ? 1 : 0;
  return count;
}

// The most common colour of the pixels [begin, end), opaque: the plate a
// text or a picture is drawn on.
inline uint32_t MostCommonColour(const uint32_t* begin, const uint32_t* end) {
  std::map<uint32_t, int> counts;
  for (const uint32_t* p = begin; p != end; ++p) ++counts[*p | 0xFF000000u];
  uint32_t ground = 0;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) {
      most = count;
      ground = colour;
    }
  return ground;
}
inline uint32_t MostCommonColour(const std::vector<uint32_t>& px) {
  return MostCommonColour(px.data(), px.data() + px.size());
}

// How many pixels of the rectangle stand out from its most common colour
// (by more than `margin` on a channel): text or a picture drawn over a plain
// background, whatever the background's brightness.
inline int InkPixelsIn(int x, int y, int w, int h, int margin = 48) {
  const std::vector<uint32_t> px = ScreenRect(x, y, w, h);
  const uint32_t ground = MostCommonColour(px);
  int ink = 0;
  for (uint32_t p : px)
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((ground >> shift) & 0xFF);
      if (d > margin || d < -margin) {
        ++ink;
        break;
      }
    }
  return px.empty() ? -1 : ink;
}

// Which of the candidate texts the rectangle of the screen shows, drawn in
// the font: the screen's ink (the pixels that pass `ink`) against each
// candidate's glyphs (their texels at least `opaque` opaque), each set taken
// from the top left corner of its ink and nudged by up to two pixels; the
// candidate whose glyphs and the screen's ink overlap most (as a share of
// both together), when that share is at least `least`; empty otherwise.
template <class InkTest>
std::wstring TextAmong(CEngFont* font, int x, int y, int w, int h, const std::vector<std::wstring>& candidates,
                       InkTest ink, int opaque = 200, float least = 0.6f) {
  ENG* eng = GetEngine();
  const std::vector<uint32_t> px = ScreenRect(x, y, w, h);
  if (!font || !eng || px.size() != static_cast<size_t>(w) * h) return {};
  using Points = std::set<std::pair<int, int>>;
  // A set of points moved so that its ink's top left corner is (0, 0).
  const auto fromCorner = [](const Points& points) {
    int left = INT_MAX, top = INT_MAX;
    for (const auto& [px0, py0] : points) left = std::min(left, px0), top = std::min(top, py0);
    Points moved;
    for (const auto& [px0, py0] : points) moved.insert({px0 - left, py0 - top});
    return moved;
  };
  Points shown;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      if (ink(px[static_cast<size_t>(row) * w + col])) shown.insert({col, row});
  if (shown.empty()) return {};
  shown = fromCorner(shown);
  const TextureHandle texture = font->GetTexture();
  const int tw = eng->Texture_GetWidth(texture), th = eng->Texture_GetHeight(texture);
  const uint32* texels = eng->Texture_Lock(texture, true);
  if (!texels) return {};
  std::wstring best;
  float bestShare = least;
  for (const std::wstring& text : candidates) {
    std::vector<TFontGlyphDraw> glyphs;
    font->Layout(0.0f, 0.0f, 0, text.c_str(), nullptr, nullptr, nullptr, nullptr, &glyphs);
    Points drawn;
    for (const TFontGlyphDraw& glyph : glyphs) {
      const CEngSprite* sprite = font->GetGlyph(glyph.chr);
      if (!sprite) continue;
      for (int gy = 0; gy < static_cast<int>(sprite->height); ++gy)
        for (int gx = 0; gx < static_cast<int>(sprite->width); ++gx) {
          const int tx = static_cast<int>(sprite->texX) + gx, ty = static_cast<int>(sprite->texY) + gy;
          if (tx < 0 || ty < 0 || tx >= tw || ty >= th ||
              static_cast<int>(texels[static_cast<size_t>(ty) * tw + tx] >> 24) < opaque)
            continue;
          drawn.insert({static_cast<int>(glyph.x - sprite->hotX) + gx, static_cast<int>(glyph.y - sprite->hotY) + gy});
        }
    }
    if (drawn.empty()) continue;
    drawn = fromCorner(drawn);
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        int both = 0;
        for (const auto& [px0, py0] : drawn) both += shown.count({px0 + dx, py0 + dy}) ? 1 : 0;
        const float share = static_cast<float>(both) / static_cast<float>(drawn.size() + shown.size() - both);
        if (share > bestShare) {
          bestShare = share;
          best = text;
        }
      }
  }
  eng->Texture_Unlock(texture);
  return best;
}

// Which of the candidates the rectangle of the screen shows in the text
// control's fonts (its main one or its second, lit one): the glyphs' cores,
// the brightest part of the rectangle's ink, against each candidate's; empty
// when none.
inline std::wstring TextDrawnAmong(const CText* text, int x, int y, int w, int h,
                                   const std::vector<std::wstring>& candidates) {
  const int level = std::max(100, BrightestIn(x, y, w, h) * 3 / 4);
  for (CEngFont* font : {text->GetMainFont(), text->GetSecondFont()}) {
    const std::wstring seen = font ? TextAmong(font, x, y, w, h, candidates,
                                               [level](uint32_t p) { return BrightestChannel(p) > level; }, 200, 0.4f)
                                   : std::wstring();
    if (!seen.empty()) return seen;
  }
  return {};
}

// Golden pixels (the demo key's colour) in the rectangle; -1 when unread.
inline int GoldenPixelsIn(int x, int y, int w, int h) {
  const std::vector<uint32_t> px = ScreenRect(x, y, w, h);
  int count = 0;
  for (uint32_t p : px) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    count += r >= 0xB0 && g >= 0x80 && b <= 0x70 ? 1 : 0;
  }
  return px.empty() ? -1 : count;
}

// One typed character as the window delivers it: the key-down of its key
// (with Shift for a capital or a shifted digit key, as on a US keyboard), the
// text it makes, the key-up.
inline void PushTyped(char c) {
  static const std::string kShiftedDigits = ")!@#$%^&*(";
  SDL_Keycode key = static_cast<SDL_Keycode>(c);
  Uint16 mod = KMOD_NONE;
  if (c >= 'A' && c <= 'Z') {
    key = static_cast<SDL_Keycode>(c - 'A' + 'a');
    mod = KMOD_LSHIFT;
  } else if (const size_t digit = kShiftedDigits.find(c); digit != std::string::npos) {
    key = static_cast<SDL_Keycode>('0' + digit);
    mod = KMOD_LSHIFT;
  }
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = c;
  SDL_PushEvent(&text);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

inline void PushTyped(const std::string& text) {
  for (char c : text) PushTyped(c);
}

// A shown dialog whose opening effect has ended.
inline bool DialogSettled(const CBaseGui* control) {
  const auto* dialog = dynamic_cast<const CXDialog*>(control);
  return IsShown(control) && dialog && dialog->GetDialogState() == XDIALOG_IDLE;
}

// A dialog of the page that shows and has finished opening, or null.
inline CXDialog* SettledDialog(int page, const char* name) {
  CBaseGui* control = GetGuiManager().FindControl(page, name);
  return DialogSettled(control) ? dynamic_cast<CXDialog*>(control) : nullptr;
}

// The text a text control draws; empty for another control or none.
inline std::wstring TextOf(CBaseGui* control) {
  auto* text = dynamic_cast<CText*>(control);
  return text ? text->GetTextW() : std::wstring();
}

// A run that reads the screen: the read left pending goes with the run.
class ScreenReadingTest : public RoomDriverTest {
 protected:
  void TearDown() override {
    gScreenRead = nullptr;
    RoomDriverTest::TearDown();
  }
};

}  // namespace test
