// The particle-effects library: effect files of the project's own XML format
// (FORMAT.md) opened from memory and walked by folder, emitters loaded,
// duplicated, updated in milliseconds, positioned, turned, scaled and
// stopped, texture atlases packed on request and described as a list of
// changes, and the live particles handed out as textured quads.
//
// Handles are small positive integers; 0 is none. Emitter handles are reused
// once their emitter is unloaded. Angles are in degrees: 0 points right, 90
// up the screen. Times are in milliseconds. Positions are in the caller's
// space (game points, y down).
//
// The library is not thread-safe: its callers serialise every call (the
// wrapper does so under its one lock).
#pragma once

#include <cstddef>
#include <cstdint>

// Results of the calls that walk something: a delivered item, or the end.
inline constexpr int MAGIC_SUCCESS = -1;
inline constexpr int MAGIC_ERROR = -2;

using MagicFile = int;
using MagicEmitter = int;

// Search flags of Magic_FindFirst.
inline constexpr int MAGIC_FIND_FOLDERS = 1;
inline constexpr int MAGIC_FIND_EMITTERS = 2;
inline constexpr int MAGIC_FIND_ALL = MAGIC_FIND_FOLDERS | MAGIC_FIND_EMITTERS;

// A walk over one folder of a file. Each walk keeps its own record, so walks
// of sub-folders may run inside a walk.
struct TMagicFindData {
  int folder = -1;             // the folder walked (set by Magic_FindFirst)
  int next = 0;                // the next entry to look at
  int emitter = 0;             // not 0 when the entry found is an emitter, else a folder
  int flags = 0;               // the search flags
  const char* name = nullptr;  // the entry found; valid until the file closes
};

struct TMagicPosition {
  float x = 0;
  float y = 0;
};

// Kinds of atlas change.
inline constexpr int MAGIC_ATLAS_CREATE = 0;  // a new atlas at the end of the list
inline constexpr int MAGIC_ATLAS_DELETE = 1;  // the atlas at `atlas` goes, later ones move up
inline constexpr int MAGIC_ATLAS_LOAD = 2;    // draw a picture into the rectangle, stretched to it
inline constexpr int MAGIC_ATLAS_CLEAR = 3;   // clear the rectangle

struct TMagicAtlasChange {
  int kind = 0;
  int atlas = 0;  // index in the list of atlases
  int x = 0, y = 0, width = 0, height = 0;
  // create: the atlas's size is width x height. create and load: the picture's
  // file name, or null (create: an empty atlas to draw into). Valid until the
  // next call.
  const char* file = nullptr;
  // load: the picture's bytes held by the effect file, or null.
  int dataSize = 0;
  const void* data = nullptr;
};

// One list of particles drawn with one atlas and one blend.
struct TMagicRenderList {
  int count = 0;  // 0 ends the lists
  int atlas = 0;  // index of the atlas the list's pictures lie in
  bool additive = false;
};

// One particle as a quad: corners top-left, top-right, bottom-right,
// bottom-left (before its turn), each with atlas coordinates 0..1, and one
// colour 0xAARRGGBB.
struct TMagicVertex {
  float x = 0, y = 0, u = 0, v = 0;
};
struct TMagicQuad {
  TMagicVertex corner[4];
  uint32_t color = 0;
};

// One live particle of a walk (Magic_LockParticlesType).
struct TMagicParticle {
  float x = 0, y = 0;  // its place in the caller's space
};

// ---- Effect files ----

// Opens an effect file held in memory (the bytes are copied). 0 when the text
// is not an effect file of this format; Magic_GetFileReport then says why.
MagicFile Magic_OpenFileInMemory(const void* data, size_t size);
// What the last Magic_OpenFileInMemory found wrong, as one line: why it gave
// 0, or the values it clamped and the elements it ignored; empty when the
// file was clean. Valid until the next open.
const char* Magic_GetFileReport();
// Closes every open file; emitters loaded from them stay.
void Magic_CloseAllFiles();
// The file's "name" attribute, or null.
const char* Magic_GetFileName(MagicFile file);
// Whether any emitter of the file draws pictures.
bool Magic_HasTextures(MagicFile file);
// Atlases the file brings ready-made (always 0: atlases are packed here).
int Magic_GetStaticAtlasCount(MagicFile file);
// "" is the file's top folder, ".." the parent, anything else a sub-folder of
// the current folder ("a/b" walks down two). MAGIC_ERROR leaves it unchanged.
int Magic_SetCurrentFolder(MagicFile file, const char* path);
// The first entry of the current folder of the kinds in flags, or null.
const char* Magic_FindFirst(MagicFile file, TMagicFindData* data, int flags);
// The next entry of the record's walk, or null at the end.
const char* Magic_FindNext(MagicFile file, TMagicFindData* data);
// A new emitter from the current folder's emitter of that name; 0 when none.
MagicEmitter Magic_LoadEmitter(MagicFile file, const char* name);

// ---- Emitters ----

int Magic_UnloadEmitter(MagicEmitter emitter);
// An independent copy in the same state; 0 for an unknown emitter.
MagicEmitter Magic_DuplicateEmitter(MagicEmitter emitter);
// The identifier of the emitter's description, shared by its duplicates and
// different for every load; 0 for an unknown emitter.
int Magic_GetEmitterID(MagicEmitter emitter);

// Advances the emitter by the time (capped at 10 s a call). False once the
// effect has finished: the timeline of a non-looping emitter is over, or the
// emitter is interrupted, and no particle is left.
bool Magic_Update(MagicEmitter emitter, double milliseconds);
// The emitter's own step, for callers that update it without interpolation.
double Magic_GetUpdateTime(MagicEmitter emitter);
bool Magic_IsInterpolationMode(MagicEmitter emitter);
void Magic_SetInterpolationMode(MagicEmitter emitter, bool on);
// 0 plays the timeline once, 1 loops it; any other value takes the file's.
void Magic_SetLoopMode(MagicEmitter emitter, int mode);
// Ends the effect at once: no particles, the timeline back at its start.
void Magic_Stop(MagicEmitter emitter);
// The timeline from 0, no particles; a first interval then has to run again.
void Magic_Restart(MagicEmitter emitter);
// Interrupted, the emitter makes no new particles; the live ones finish.
void Magic_SetInterrupt(MagicEmitter emitter, bool on);
bool Magic_IsInterrupt(MagicEmitter emitter);

// Whether the emitter has a first interval: a timeline whose shown part
// starts after a warm-up.
bool Magic_IsInterval1(MagicEmitter emitter);
// Whether the timeline is in its shown part and the effect not finished.
bool Magic_InInterval(MagicEmitter emitter);
// Restarts the emitter at the start of its first interval. With a copy name,
// the state there is kept in memory under that name by the first call and
// taken from it by later calls of any emitter of the same identifier, which
// then skip the warm-up. MAGIC_SUCCESS, or MAGIC_ERROR for an unknown emitter.
int Magic_EmitterToInterval1(MagicEmitter emitter, const char* copyName);
// Forgets the state kept under the name; true when none is kept afterwards.
bool Magic_FreeInterval1Copy(const char* copyName);

void Magic_GetEmitterPosition(MagicEmitter emitter, TMagicPosition* position);
// Moves the emitter. In position mode its live particles move along;
// otherwise they stay where they are.
void Magic_SetEmitterPosition(MagicEmitter emitter, const TMagicPosition* position);
// Moves the emitter leaving its live particles in place; the next update
// spreads its new particles along the way it moved.
void Magic_SetEmitterPositionWithTail(MagicEmitter emitter, const TMagicPosition* position);
bool Magic_GetEmitterPositionMode(MagicEmitter emitter);
void Magic_SetEmitterPositionMode(MagicEmitter emitter, bool on);
// In direction mode a turn of the emitter turns its live particles too.
void Magic_SetEmitterDirectionMode(MagicEmitter emitter, bool on);
void Magic_SetEmitterDirection(MagicEmitter emitter, const float* degrees);
float Magic_GetEmitterDirection(MagicEmitter emitter);
// The size of the whole effect about the emitter (1 as authored).
float Magic_GetScale(MagicEmitter emitter);
void Magic_SetScale(MagicEmitter emitter, float scale);

// ---- Atlases ----

// With clever mode a picture used by several emitters is packed once.
void Magic_SetCleverModeForAtlas(bool on);
// Pictures are packed at this share of their authored size (0.01..1).
void Magic_SetStartingScaleForAtlas(float scale);
// Packs the pictures of the emitters not packed yet into atlases of at most
// that size; a picture that does not fit shrinks by the scale step until it
// does. A new atlas is made only as large as the pictures of this call need
// (a power of two of at least 16 on each side). The frame step is accepted
// for the callers' sake: pictures are packed whole.
// The changes the caller must apply come from Magic_GetNextAtlasChange.
int Magic_CreateAtlasesForEmitters(int width, int height, int count, const MagicEmitter* emitters,
                                   int frameStep, float scaleStep);
// The next pending change, MAGIC_SUCCESS; MAGIC_ERROR when none is left.
int Magic_GetNextAtlasChange(TMagicAtlasChange* change);

// ---- Drawing ----

// The first list of the emitter's live particles (lists with particles only);
// its count, 0 when there is nothing to draw.
int Magic_CreateFirstRenderedParticlesList(MagicEmitter emitter, TMagicRenderList* list);
// The next list of the same emitter; count 0 ends them.
int Magic_CreateNextRenderedParticlesList(TMagicRenderList* list);
// The next particle of the current list; MAGIC_ERROR past its end.
int Magic_GetNextParticleVertexes(TMagicQuad* quad);

// ---- Single particles ----

// Starts a walk over the live particles of one particle type (its index in
// the emitter) in their order.
int Magic_LockParticlesType(MagicEmitter emitter, int type);
// The next particle of the walk, MAGIC_SUCCESS; MAGIC_ERROR at the end.
int Magic_GetNextParticle(TMagicParticle* particle);
// Moves the particle last given by the walk.
void Magic_MoveParticle(float dx, float dy);
void Magic_UnlockParticlesType();

// ---- Diagnostics ----

// How many library calls have been made (every function above but this one).
uint64_t Magic_GetCallCount();
// Unloads every emitter, closes every file, forgets atlases, packed pictures
// and kept copies: the library as it was at start.
void Magic_DestroyAll();
