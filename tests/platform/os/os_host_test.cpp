// The SDL host, headless: the window, its events translated into the engine's
// terms, and the key table.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/keys.h"
#include "platform/os/desktop.h"
#include "platform/os/fit.h"
#include "platform/os/keymap.h"
#include "platform/os/os_host.h"
#include "platform/os/system.h"
#include "platform/os/text.h"
#include "tests/support/fake_platform.h"

namespace {

using plat::OsEvent;
using plat::OsEventType;

// Pushes hand-made SDL events into SDL's queue and checks what the host's PollEvent returns for
// them, then checks the desktop probe, key table, fitting, text and web address helpers on their
// own. The fixture starts the one shared host, opens a 320 x 240 window and empties the queue, so
// that a test reads only its own events. Time comes from a fake clock that moves only when a test
// moves it. As the host outlives each fixture, every SetUp must be matched by a Shutdown, which
// the probe test also counts on when it expects SDL's video side to be off.
class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.Init(clock, &error)) << error;
    plat::WindowDesc desc;
    desc.title = L"test";
    desc.width = 320;
    desc.height = 240;
    ASSERT_TRUE(host.CreateMainWindow(desc, &error)) << error;
    // The logical size equals the window size, so a pushed mouse position is expected back
    // unchanged.
    host.SetLogicalSize(320, 240);
    OsEvent e;
    // Opening a window can queue events of its own. Left there, they would come out of a test's
    // first PollEvent in place of the event it pushed.
    while (host.PollEvent(&e)) {
    }
  }
  void TearDown() override { host.Shutdown(); }

  void PushKey(Uint32 type, SDL_Keycode key, SDL_Scancode scan, Uint16 mod, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(host.WindowHandle()));
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array, so longer text is cut to fit and still ends in a zero.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    SDL_PushEvent(&e);
  }

  test::FakeClock clock;
  // A reference to the host that SdlHost hands out; the fixture does not own it, and only Shutdown
  // resets it between tests.
  plat::IOsHost& host = plat::SdlHost();
};

TEST_F(SdlHostTest, KeyDownTakesTheTextThatFollowsIt) {
  PushKey(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E, KMOD_NONE);
  PushText("\xc3\xa9");  // é from a layout with dead keys
  OsEvent e;
  ASSERT_TRUE(host.PollEvent(&e));
  EXPECT_EQ(e.type, OsEventType::KeyDown);
  EXPECT_EQ(e.key, 'E');
  // The bytes C3 A9 decode to 0xE9 (3 * 64 + 0x29), so the character comes from the text event,
  // while the key stays the plain letter.
  EXPECT_EQ(e.chr, 0xE9);
  EXPECT_FALSE(host.PollEvent(&e));  // the text was part of the key
}

// One row of the key table: the SDL key, its scancode and modifiers go in, the virtual key and the
// character are expected out. A chr of 0 means that the key gives no character.
struct KeyCase {
  SDL_Keycode key;
  SDL_Scancode scan;
  Uint16 mod;
  int vk;
  int chr;
};

// GoogleTest finds this by name and uses it to show a failing row; without it the struct would be
// printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << "vk " << c.vk << " chr " << c.chr; }

class SdlKeys : public SdlHostTest, public ::testing::WithParamInterface<KeyCase> {};

// No text event follows the press, so the host has to work out the character from the key and its
// modifiers.
TEST_P(SdlKeys, KeyDownWithoutTextUsesTheFallbackCharacter) {
  const KeyCase c = GetParam();
  PushKey(SDL_KEYDOWN, c.key, c.scan, c.mod);
  OsEvent e;
  ASSERT_TRUE(host.PollEvent(&e));
  EXPECT_EQ(e.key, c.vk);
  EXPECT_EQ(e.chr, c.chr);
}

// Caps Lock and Shift cancel out for letters, Ctrl with a letter gives its place in the alphabet
// (C is 3), and keypad 5 keeps key 101 but gives '5' only with Num Lock on.
INSTANTIATE_TEST_SUITE_P(
    Table, SdlKeys,
    ::testing::Values(KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 'A', 'A'},
                      KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A', 'a'},
                      KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, 'A', 'A'},
                      KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_CAPS | KMOD_LSHIFT, 'A', 'a'},
                      KeyCase{SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, 'C', 3},
                      KeyCase{SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, '1', '!'},
                      KeyCase{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, 8, 8},
                      KeyCase{SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, 9, 9},
                      KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 13, 13},
                      KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13, 13},
                      KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27, 27},
                      KeyCase{SDLK_F4, SDL_SCANCODE_F4, KMOD_NONE, 115, 0},
                      KeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37, 0},
                      KeyCase{SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NUM, 101, '5'},
                      KeyCase{SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, 101, 0},
                      KeyCase{SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE, 186, ';'},
                      KeyCase{SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_RSHIFT, 222, '"'}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      // The index keeps the names unique, as GoogleTest requires: the four rows for the A key all
      // have vk 65 and become 0_vk65 to 3_vk65.
      return std::to_string(info.index) + "_vk" + std::to_string(info.param.vk);
    });

TEST_F(SdlHostTest, RepeatAltAndKeyUp) {
  PushKey(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, true);
  PushKey(SDL_KEYUP, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT);
  OsEvent e;
  ASSERT_TRUE(host.PollEvent(&e));
  EXPECT_TRUE(e.repeat);
  EXPECT_TRUE(e.altHeld);
  ASSERT_TRUE(host.PollEvent(&e));
  EXPECT_EQ(e.type, OsEventType::KeyUp);
  EXPECT_EQ(e.chr, 0);
}

TEST_F(SdlHostTest, MouseButtonsAndWheel) {
  const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(host.WindowHandle()));
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 12;
  e.button.y = 34;
  SDL_PushEvent(&e);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.windowID = id;
  w.wheel.y = -2;
  w.wheel.mouseX = 5;
  w.wheel.mouseY = 6;
  SDL_PushEvent(&w);

  OsEvent out;
  ASSERT_TRUE(host.PollEvent(&out));
  EXPECT_EQ(out.type, OsEventType::ButtonDown);
  // SDL numbers the right button 3; the host reports it as 2, the number that IsKeyHeld takes for
  // it as well.
  EXPECT_EQ(out.key, 2);
  EXPECT_EQ(out.x, 12);
  EXPECT_EQ(out.y, 34);
  ASSERT_TRUE(host.PollEvent(&out));
  EXPECT_EQ(out.type, OsEventType::Wheel);
  // The sign is kept: SDL counts a turn towards the user as negative.
  EXPECT_EQ(out.wheel, -2);
  EXPECT_EQ(out.x, 5);
}

// The host counts the double click itself, whatever count a pushed event
// carries: a press repeats the one before of the same button when it comes
// less than the system's double-click time later and no more than 32 window
// pixels away either way.
TEST_F(SdlHostTest, APressNearAndSoonAfterTheOneBeforeRepeatsIt) {
  // The 499 and 500 ms rows below rest on this value.
  EXPECT_EQ(host.DoubleClickMilliseconds(), 500u);
  struct Press {
    Uint8 button;
    int x, y;
    uint32_t after;  // ms after the press before
    bool repeats;
    const char* what;
  };
  // The rows run in order, each measured from the last press of the same button, whether or not
  // that one repeated. So 165 is 33 from 132, and 101 is 33 from 68. The third press also repeats,
  // so a run does not end at two. The eighth comes 20 ms after the left press in row six, with the
  // right button's press between them.
  const Press presses[] = {
      {SDL_BUTTON_LEFT, 100, 100, 0, false, "the first press"},
      {SDL_BUTTON_LEFT, 100, 100, 0, true, "at once, on the spot"},
      {SDL_BUTTON_LEFT, 132, 68, 499, true, "a third, 32 pixels off each way, just in time"},
      {SDL_BUTTON_LEFT, 132, 68, 500, false, "the double-click time passed"},
      {SDL_BUTTON_LEFT, 165, 68, 100, false, "33 pixels across"},
      {SDL_BUTTON_LEFT, 165, 101, 100, false, "33 pixels down"},
      {SDL_BUTTON_RIGHT, 165, 101, 10, false, "another button's first"},
      {SDL_BUTTON_LEFT, 165, 101, 10, true, "the left's run goes on past it"},
      {SDL_BUTTON_LEFT, 365, 101, 10, false, "a button 200 pixels away"},
  };
  OsEvent out;
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    clock.now += p.after;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(host.WindowHandle()));
    e.button.button = p.button;
    e.button.state = SDL_PRESSED;
    // The count is set to the opposite of what the row expects, so a host that copied it would
    // fail.
    e.button.clicks = p.repeats ? 1 : 2;  // the pushed count is not taken
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    // All that waits, as the engine takes it each frame.
    std::vector<OsEvent> taken;
    while (host.PollEvent(&out)) taken.push_back(out);
    // This stops the test before the indexing below if an event is missing.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].type, OsEventType::ButtonDown);
    EXPECT_EQ(taken[0].repeat, p.repeats);
    EXPECT_EQ(taken[1].type, OsEventType::ButtonUp);
    EXPECT_FALSE(taken[1].repeat) << "a release repeats nothing";
  }
}

TEST_F(SdlHostTest, CloseRequestIsNotAQuit) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(host.WindowHandle()));
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
  OsEvent out;
  ASSERT_TRUE(host.PollEvent(&out));
  EXPECT_EQ(out.type, OsEventType::CloseRequest);
  // Closing the window only asks: no Quit follows until PostQuit is called.
  EXPECT_FALSE(host.PollEvent(&out));
  host.PostQuit();
  ASSERT_TRUE(host.PollEvent(&out));
  EXPECT_EQ(out.type, OsEventType::Quit);
}

TEST_F(SdlHostTest, HeldKeysByVirtualKey) {
  // SDL's keyboard state is kept by its video driver, and the offscreen one
  // has no keyboard: the test sets SDL's own state array as a press would.
  int count = 0;
  // The array belongs to SDL, which returns it as const and puts its length in count.
  Uint8* state = const_cast<Uint8*>(SDL_GetKeyboardState(&count));
  struct Case {
    SDL_Scancode scan;
    int vk;
  };
  // Both Shift keys answer to one virtual key, and keypad Enter to the plain Enter, so the host
  // must look at more than one scancode for some keys.
  const Case cases[] = {
      {SDL_SCANCODE_Q, ENGK_Q},
      {SDL_SCANCODE_7, ENGK_7},
      {SDL_SCANCODE_LSHIFT, ENGK_SHIFT},
      {SDL_SCANCODE_RSHIFT, ENGK_SHIFT},
      {SDL_SCANCODE_RCTRL, ENGK_CTRL},
      {SDL_SCANCODE_LALT, ENGK_ALT},
      {SDL_SCANCODE_KP_ENTER, ENGK_ENTER},
      {SDL_SCANCODE_F5, ENGK_F5},
      {SDL_SCANCODE_KP_3, ENGK_NUMPAD_3},
      {SDL_SCANCODE_APOSTROPHE, ENGK_APOSTROPHE},
  };
  for (const Case& c : cases) {
    ASSERT_LT(static_cast<int>(c.scan), count);
    EXPECT_FALSE(host.IsKeyHeld(c.vk)) << c.vk;
    state[c.scan] = 1;
    EXPECT_TRUE(host.IsKeyHeld(c.vk)) << c.vk;
    EXPECT_FALSE(host.IsKeyHeld(ENGK_W)) << c.vk;  // only that key
    // SDL's array outlasts the loop step. If left Shift stayed set, the right Shift row would find
    // its key held before pressing it.
    state[c.scan] = 0;
    EXPECT_FALSE(host.IsKeyHeld(c.vk)) << c.vk;
  }
}

// A key or button still down when the host shuts down is not held by the
// host started again: its release never comes.
TEST_F(SdlHostTest, NothingIsHeldOnceTheHostIsStartedAgain) {
  PushKey(SDL_KEYDOWN, SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(host.WindowHandle()));
  e.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&e);
  OsEvent out;
  // SDL_PushEvent does not change SDL's own keyboard state, so what is held below comes from the
  // events themselves.
  while (host.PollEvent(&out)) {
  }
  // Without these two checks the test would also pass on a host that never noted the presses.
  ASSERT_TRUE(host.IsKeyHeld(ENGK_APOSTROPHE));
  ASSERT_TRUE(host.IsKeyHeld(2));
  host.Shutdown();
  // Called by hand, it starts the host and opens a window again; TearDown then shuts down this
  // second start.
  SetUp();
  EXPECT_FALSE(host.IsKeyHeld(ENGK_APOSTROPHE));
  EXPECT_FALSE(host.IsKeyHeld(2));
}

// The probe before the window leaves the video side started for the host, and
// it stops once the host is done with it; a probe that the host never takes
// over is given back on its own.
TEST(DesktopProbe, KeepsTheVideoSideForTheHostAndGivesItBack) {
  // The later checks mean nothing if an earlier test left video running.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  int width = 0, height = 0;
  ASSERT_TRUE(plat::ReadDesktopSize(&width, &height));
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  plat::IOsHost& host = plat::SdlHost();
  std::string error;
  ASSERT_TRUE(host.Init(plat::SystemClock(), &error)) << error;
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  host.Shutdown();
  // SDL counts the starts of a subsystem, so a start by the probe that nobody gave back would
  // still show here.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

  ASSERT_TRUE(plat::ReadDesktopSize(&width, &height));
  plat::ReleaseDesktopProbe();
  plat::ReleaseDesktopProbe();  // twice is once
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(KeyTable, EveryNamedKeyOfTheKeyboardHasAKey) {
  for (const EngKeyName& k : kEngKeyNames) {
    // Mouse buttons have no scancode, so they cannot make the trip from key to scancode and back.
    if (k.key == ENG_MOUSE_LEFT || k.key == ENG_MOUSE_RIGHT || k.key == ENG_MOUSE_MIDDLE) continue;
    const SDL_Scancode scan = plat::ScancodeFromVirtualKey(k.key);
    ASSERT_NE(scan, SDL_SCANCODE_UNKNOWN) << k.name;
    EXPECT_EQ(plat::VirtualKeyFromSdl(SDL_GetKeyFromScancode(scan), scan), k.key) << k.name;
  }
}

TEST(Fit, CentresAndKeepsTheAspect) {
  // The height limits: 1080 * 1024 / 768 = 1440 wide, and the 480 left over is split into 240 on
  // each side.
  const plat::FitRect wide = plat::FitInto(1920, 1080, 1024, 768);
  EXPECT_EQ(wide.height, 1080);
  EXPECT_EQ(wide.width, 1440);
  EXPECT_EQ(wide.x, 240);
  EXPECT_EQ(wide.y, 0);
  // Here the width limits, and the 256 rows left over put 128 above the picture.
  const plat::FitRect tall = plat::FitInto(1024, 1024, 1024, 768);
  EXPECT_EQ(tall.width, 1024);
  EXPECT_EQ(tall.height, 768);
  EXPECT_EQ(tall.y, 128);
  const plat::FitRect same = plat::FitInto(800, 600, 800, 600);
  EXPECT_EQ(same.x, 0);
  EXPECT_EQ(same.width, 800);
}

TEST(Text, Utf8RoundTripAndMalformedBytes) {
  const std::wstring w = plat::Utf8ToWideString("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  // The four characters take one, two, three and four bytes in UTF-8. The cast needs a 32-bit
  // wchar_t, as on Linux; a 16-bit one could not hold 0x1F600.
  EXPECT_EQ(w, std::wstring(L"a\u00e9\u20ac") + static_cast<wchar_t>(0x1F600));
  EXPECT_EQ(plat::WideToUtf8String(w), "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  // Truncated sequence, stray continuation byte, overlong form.
  EXPECT_EQ(plat::Utf8ToWideString("x\xe2\x82"), L"x\ufffd");
  EXPECT_EQ(plat::Utf8ToWideString("\x80y"), L"\ufffdy");
  // C0 AF would spell '/' in two bytes, a form UTF-8 forbids; the pair gives one replacement
  // character, not two.
  EXPECT_EQ(plat::Utf8ToWideString("\xc0\xaf"), L"\ufffd");
}

TEST(WebAddress, OnlyHttpAndHttpsWithoutBlanks) {
  EXPECT_TRUE(plat::IsWebAddress("https://example.org/page?x=1"));
  // The scheme matches in either case.
  EXPECT_TRUE(plat::IsWebAddress("HTTP://example.org"));
  EXPECT_FALSE(plat::IsWebAddress("file:///etc/passwd"));
  EXPECT_FALSE(plat::IsWebAddress("javascript:alert(1)"));
  EXPECT_FALSE(plat::IsWebAddress("https://a.org/ x"));
  EXPECT_FALSE(plat::IsWebAddress("https://a.org/\n--flag"));
  // The scheme has to stand at the very start; finding it further on is not enough.
  EXPECT_FALSE(plat::IsWebAddress("-https://a.org"));
  // Something must follow the slashes.
  EXPECT_FALSE(plat::IsWebAddress("https://"));
}

}  // namespace
