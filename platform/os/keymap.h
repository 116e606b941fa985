// Windows virtual-key codes, which the game compares, mapped from SDL keys in
// one table.
#pragma once

#include <SDL2/SDL_keyboard.h>

namespace plat {

// The virtual-key code of a key, 0 when it has none.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scan);
// The scancode of the key that yields a virtual-key code (the first one when
// two keys share it), SDL_SCANCODE_UNKNOWN when none does.
SDL_Scancode ScancodeFromVirtualKey(int virtualKey);
// The character a key-down types when the system produced no text for it:
// control characters (8, 9, 13, 27), Ctrl+letter, and the US layout under
// Shift and Caps Lock. 0 when the key types nothing.
int FallbackCharacter(SDL_Keycode key, SDL_Scancode scan, Uint16 mod);

}  // namespace plat
