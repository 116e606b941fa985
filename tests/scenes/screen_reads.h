// What the whole-game tests read off the screen: a rectangle of the back
// buffer after the frame the test asks to be drawn, the brightest channel in
// it, how many of its pixels are bright or stand out from its background
// (text drawn there), the text a control draws, and typing as the keyboard
// delivers it (a key-down, its text, a key-up).
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
