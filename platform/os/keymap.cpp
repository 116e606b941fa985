// SDL keys to Windows virtual-key codes.
#include "platform/os/keymap.h"

#include <SDL2/SDL.h>

namespace plat {
namespace {

// Translates keys between SDL and Windows virtual-key codes in both directions, and works out a
// character for a key press that came without text. One position table serves both directions,
// searched by scancode one way and by code the other, so its row order decides which of two keys
// sharing a code comes back. Letters and digits are computed from contiguous ranges instead. The
// character lookup has its own table and does not go through virtual-key codes. Nothing here keeps
// state, but the reverse lookup of letters asks SDL for the current layout.
struct ScanEntry {
  SDL_Scancode scan;
  int vk;
};

// Keys found by position; letters and digits are found by the character the
// layout gives them (as Windows does), everything else here.
constexpr ScanEntry kScanTable[] = {
    {SDL_SCANCODE_BACKSPACE, 8},    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},      {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},      {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},       {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},        {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},       {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},      {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},      {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},         {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},        {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},       {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},      {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},        {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_KP_0, 96},        {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},        {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},       {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},       {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},       {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},   {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},  {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},         {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},         {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},         {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},         {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},        {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},        {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},     {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},      {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},      {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219}, {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},
};

// Keypad rows hold the same character twice, so Shift does not change what they type.
struct ShiftedEntry {
  SDL_Scancode scan;
  char plain;
  char shifted;
};

// The US layout's punctuation, for keys the system typed no text for.
constexpr ShiftedEntry kUsPunctuation[] = {
    {SDL_SCANCODE_1, '1', '!'},          {SDL_SCANCODE_2, '2', '@'},
    {SDL_SCANCODE_3, '3', '#'},          {SDL_SCANCODE_4, '4', '$'},
    {SDL_SCANCODE_5, '5', '%'},          {SDL_SCANCODE_6, '6', '^'},
    {SDL_SCANCODE_7, '7', '&'},          {SDL_SCANCODE_8, '8', '*'},
    {SDL_SCANCODE_9, '9', '('},          {SDL_SCANCODE_0, '0', ')'},
    {SDL_SCANCODE_SPACE, ' ', ' '},      {SDL_SCANCODE_SEMICOLON, ';', ':'},
    {SDL_SCANCODE_EQUALS, '=', '+'},     {SDL_SCANCODE_COMMA, ',', '<'},
    {SDL_SCANCODE_MINUS, '-', '_'},      {SDL_SCANCODE_PERIOD, '.', '>'},
    {SDL_SCANCODE_SLASH, '/', '?'},      {SDL_SCANCODE_GRAVE, '`', '~'},
    {SDL_SCANCODE_LEFTBRACKET, '[', '{'}, {SDL_SCANCODE_BACKSLASH, '\\', '|'},
    {SDL_SCANCODE_RIGHTBRACKET, ']', '}'}, {SDL_SCANCODE_APOSTROPHE, '\'', '"'},
    {SDL_SCANCODE_KP_0, '0', '0'},       {SDL_SCANCODE_KP_1, '1', '1'},
    {SDL_SCANCODE_KP_2, '2', '2'},       {SDL_SCANCODE_KP_3, '3', '3'},
    {SDL_SCANCODE_KP_4, '4', '4'},       {SDL_SCANCODE_KP_5, '5', '5'},
    {SDL_SCANCODE_KP_6, '6', '6'},       {SDL_SCANCODE_KP_7, '7', '7'},
    {SDL_SCANCODE_KP_8, '8', '8'},       {SDL_SCANCODE_KP_9, '9', '9'},
    {SDL_SCANCODE_KP_MULTIPLY, '*', '*'}, {SDL_SCANCODE_KP_PLUS, '+', '+'},
    {SDL_SCANCODE_KP_MINUS, '-', '-'},   {SDL_SCANCODE_KP_PERIOD, '.', '.'},
    {SDL_SCANCODE_KP_DIVIDE, '/', '/'},
};

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scan) {
  // The layout's character wins over position, so this must come before the table: on a French
  // layout the key at the US semicolon position yields m and gives 77, not 186.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  // Keypad digits have keycodes of their own outside this range, so they pass on to the table and
  // get 96 to 105.
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  for (const ScanEntry& e : kScanTable)
    if (e.scan == scan) return e.vk;
  // A letter or digit key of a layout whose key yields another character.
  if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) return 'A' + (scan - SDL_SCANCODE_A);
  // SDL numbers the digit row 1 to 9 and then 0, so 0 cannot share this arithmetic and is tested
  // by itself.
  if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_9) return '1' + (scan - SDL_SCANCODE_1);
  if (scan == SDL_SCANCODE_0) return '0';
  // The SDL host drops a key event whose code is 0.
  return 0;
}

// Not an exact inverse: left and right Shift both map to 16, but 16 gives back only the left one.
// A caller that cares about either key has to test both, as IsKeyHeld does for 13, 16, 17 and 18.
SDL_Scancode ScancodeFromVirtualKey(int vk) {
  if (vk >= 'A' && vk <= 'Z') {
    SDL_Scancode s = SDL_GetScancodeFromKey(SDLK_a + (vk - 'A'));
    // A layout without Latin letters has no key for the letter, so its US position is used,
    // matching the positional fallback of VirtualKeyFromSdl: 'C' gives SDL_SCANCODE_A + 2.
    return s != SDL_SCANCODE_UNKNOWN ? s : static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
  }
  // Digits go by position without asking the layout, since some layouts type digits only with
  // Shift.
  if (vk >= '1' && vk <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1'));
  if (vk == '0') return SDL_SCANCODE_0;
  for (const ScanEntry& e : kScanTable)
    if (e.vk == vk) return e.scan;
  return SDL_SCANCODE_UNKNOWN;
}

// The order of the tests matters: control keys first, then letters, then Ctrl silences whatever is
// left, and only then the punctuation table.
int FallbackCharacter(SDL_Keycode key, SDL_Scancode scan, Uint16 mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool caps = (mod & KMOD_CAPS) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // Tested before Ctrl, so Ctrl+Backspace still gives 8 and Ctrl+Enter 13.
  switch (scan) {
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    default: break;
  }
  if (key >= SDLK_a && key <= SDLK_z) {
    // Ctrl+A gives 1 and Ctrl+Z 26, whatever Shift and Caps Lock say.
    if (ctrl) return 1 + (key - SDLK_a);
    // Shift and Caps Lock cancel each other: with both on, the letter is lower case.
    const bool upper = shift != caps;
    return (upper ? 'A' : 'a') + (key - SDLK_a);
  }
  if (ctrl) return 0;
  const bool numLock = (mod & KMOD_NUM) != 0;
  for (const ShiftedEntry& e : kUsPunctuation) {
    if (e.scan != scan) continue;
    // Relies on SDL numbering the keypad from divide to period without a gap.
    const bool keypad = scan >= SDL_SCANCODE_KP_DIVIDE && scan <= SDL_SCANCODE_KP_PERIOD;
    const bool keypadDigit = keypad && e.plain >= '0' && e.plain <= '9';
    // Without Num Lock the keypad's digits and period act as navigation keys and type nothing,
    // while its operators still type. The keypad test keeps the main period key, whose plain
    // character is also '.', out of this rule.
    if ((keypadDigit || e.plain == '.') && keypad && !numLock) return 0;
    // Caps Lock has no say here: it leaves 2 as '2', and only Shift makes it '@'.
    return shift ? e.shifted : e.plain;
  }
  return 0;
}

}  // namespace plat
