// Types shared by the engine interface and its users: handles, vertices,
// primitives, input events and the state identifiers.
#pragma once

#include <cstdint>

using uint32 = std::uint32_t;

// Textures and render targets are records of the engine; a handle points at
// one, null is none.
struct TEngineTexture;
using TextureHandle = TEngineTexture*;
struct TEngineTarget;
using TargetHandle = TEngineTarget*;

// Sound handles are values of the audio layer; 0 is none. While the engine
// runs silent, effect, sample and stream loads give the dummy handle 1.
using EffectHandle = uint32;
using MusicHandle = uint32;
using StreamHandle = uint32;
using ChannelHandle = uint32;

// The engine window, the parent window and the device are opaque to callers.
using EngWindow = void*;
using EngDevice = void*;

// A vertex as the device reads it: position, colour 0xAARRGGBB, texture u, v.
struct TEngVertex {
  float x = 0, y = 0, z = 0;
  uint32 col = 0;
  float tx = 0, ty = 0;
};
static_assert(sizeof(TEngVertex) == 24, "the vertex buffer's layout");

struct TEngTriangle {
  TEngVertex v[3];
  TextureHandle tex = nullptr;
  int blend = 2;
};

// Corners top-left, top-right, bottom-right, bottom-left.
struct TEngQuad {
  TEngVertex v[4];
  TextureHandle tex = nullptr;
  int blend = 2;
};

// Blend bits of quads, triangles, sprites, animations and fonts.
enum BlendMode : int {
  BLEND_COLORMUL = 0,
  BLEND_COLORADD = 1,
  BLEND_ALPHAADD = 0,
  BLEND_ALPHABLEND = 2,
  BLEND_NOZWRITE = 0,
  BLEND_ZWRITE = 4,
  BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE,
};

// Primitive types of Gfx_BeginBatch: vertices per primitive.
enum EngPrimitive : int {
  ENG_PRIM_LINES = 2,
  ENG_PRIM_TRIPLES = 3,
  ENG_PRIM_QUADS = 4,
};

// Result codes of the texture copies (as the device reports them).
enum EngResult : int32_t {
  ENG_OK = 0,
  ENG_E_FAIL = static_cast<int32_t>(0x80004005u),
  ENG_E_INVALIDCALL = static_cast<int32_t>(0x8876086Cu),
};

// The image information a texture load fills in.
struct TEngImageInfo {
  uint32 width = 0;
  uint32 height = 0;
  uint32 depth = 1;
  uint32 mipLevels = 1;
  int format = 0;      // EngPixelFormat
  int fileFormat = 0;  // EngImageFileFormat
};

enum EngPixelFormat : int {
  ENG_FMT_UNKNOWN = 0,
  ENG_FMT_A8R8G8B8 = 21,
  ENG_FMT_X8R8G8B8 = 22,
  ENG_FMT_DXT1 = 0x31545844,
  ENG_FMT_DXT3 = 0x33545844,
  ENG_FMT_DXT5 = 0x35545844,
};

enum EngImageFileFormat : int {
  ENG_IFF_BMP = 0,
  ENG_IFF_JPG = 1,
  ENG_IFF_PNG = 3,
  ENG_IFF_DDS = 4,
};

// One queued input event.
struct TEngInputEvent {
  int type = 0;   // EngInputEventType
  int key = 0;    // virtual key (EngKey); a mouse button (EngMouseButton)
  int flags = 0;  // EngInputFlags
  int chr = 0;    // the character of a key event, 0 when none
  int wheel = 0;  // wheel notches, positive away from the user
  float x = 0, y = 0;
};

enum EngInputEventType : int {
  INPUT_KEYDOWN = 1,
  INPUT_KEYUP = 2,
  INPUT_MBUTTONDOWN = 3,
  INPUT_MBUTTONUP = 4,
  INPUT_MOUSEMOVE = 5,
  INPUT_MOUSEWHEEL = 6,
};

enum EngInputFlags : int {
  INP_SHIFT = 1,
  INP_CTRL = 2,
  INP_ALT = 4,
  INP_CAPSLOCK = 8,
  INP_SCROLLLOCK = 0x10,
  INP_NUMLOCK = 0x20,
  INP_REPEAT = 0x40,
};

// Callbacks: the game's frame, render, focus, graphics and exit functions.
// The graphics-lost callback's result is ignored.
using engCallback = bool (*)();
using engLoadHook = void* (*)(const char* name, uint32* size);
using engFreeHook = void (*)(void* data);
// A thread routine: one pointer parameter, a 32-bit result.
using engThreadRoutine = uint32 (*)(void* param);

enum EngineBoolState : int {
  BOOL_WINDOWED = 1,
  BOOL_ZBUFFER = 2,
  BOOL_TEXTURE_FILTER = 3,
  BOOL_USE_SOUND = 4,
  BOOL_DONT_SUSPEND = 5,
  BOOL_HIDE_MOUSE = 6,
  BOOL_SHOW_SPLASH = 7,
  BOOL_RESERVED_765 = 765,
};

enum EngineFuncState : int {
  FUNC_FRAME = 8,
  FUNC_RENDER = 9,
  FUNC_FOCUS_LOST = 10,
  FUNC_FOCUS_GAIN = 11,
  FUNC_GFX_RESTORE = 12,
  FUNC_EXIT = 13,
  FUNC_GFX_LOST = 1000,
};

enum EngineHookState : int {
  HOOK_RESOURCE_LOAD = 1010,
  HOOK_RESOURCE_FREE = 1020,
};

enum EngineHwndState : int {
  HWND_WINDOW = 15,
  HWND_PARENT = 16,
};

enum EngineIntState : int {
  INT_SCREEN_WIDTH = 17,
  INT_SCREEN_HEIGHT = 18,
  INT_SCREEN_BPP = 19,
  INT_SAMPLE_RATE = 20,
  INT_FX_VOLUME = 21,
  INT_MUSIC_VOLUME = 22,
  INT_STREAM_VOLUME = 23,
  INT_FPS = 24,
  INT_POWER_STATUS = 25,
  INT_DESIGN_WIDTH = 42321,
  INT_DESIGN_HEIGHT = 42322,
};

enum EngineStringState : int {
  STRING_ICON = 26,
  STRING_TITLE = 27,
  STRING_INI_FILE = 28,
  STRING_LOG_FILE = 29,
};

// The indexed timers: 0 to ENG_TIMER_COUNT - 1 (timer 0 is the game clock).
constexpr int ENG_TIMER_COUNT = 10;

// Kinds of Texture_Create. They named memory pools of the original device;
// here every kind is one 32-bit level in memory that can be locked and drawn.
enum EngTextureKind : int {
  TEXTURE_STATIC = 0,
  TEXTURE_DYNAMIC_SYSTEM = 1,
  TEXTURE_STATIC_DEVICE = 2,
  TEXTURE_DYNAMIC_DEVICE = 3,
};

// The interface version CreateEngine accepts.
constexpr int ENG_VERSION = 0x180;
