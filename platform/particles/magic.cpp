// The library's calls over its one state: open files, live emitters by
// handle, the atlases and the changes the caller still has to apply, the
// first-interval copies kept in memory, and the cursors of the drawing and
// the single-particle walks.
#include "platform/particles/magic.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "platform/particles/detail/effect_def.h"
#include "platform/particles/detail/emitter.h"

namespace {

using magic::EffectFile;
using magic::Emitter;
using magic::EmitterShared;
using magic::Placement;

// Only Magic_CloseAllFiles and Magic_DestroyAll bring the number of open files down again; there
// is no call that closes a single one.
constexpr int kMaxOpenFiles = 64;

// Pictures go left to right on the current shelf, and a new shelf opens below when the row is
// full. Only the last shelf is open, so room left on earlier ones is not used again.
struct Atlas {
  // The size asked for; the atlas itself is made only as large as the
  // pictures of the call that made it need (a power of two up to the size
  // asked), and later pictures fill what is left of that.
  int maxWidth = 0, maxHeight = 0;
  // Equal to the size asked for while the creating call runs, then cut down once by
  // ShrinkToPictures. Later insertions are tested against this smaller size.
  int width = 0, height = 0;
  // Shelves of pictures, one pixel apart and from the edges.
  int shelfY = 1, shelfHeight = 0, cursorX = 1;
  // The furthest right any shelf has reached, counting the one-pixel gap after its last picture.
  int usedWidth = 0;
  // While the call that made it runs: its queued creation, sized at the end.
  TMagicAtlasChange* creation = nullptr;

  // Works on copies of the shelf position and stores them only on success, so an atlas that
  // refuses a picture is left exactly as it was and can still take a smaller one.
  bool Insert(int w, int h, int* x, int* y) {
    int sx = cursorX, sy = shelfY, sh = shelfHeight;
    // The extra 1 keeps the gap on the right. In an atlas 256 wide, after a 100x50 picture the
    // cursor is at 102; a picture 200 wide would need 303, so it starts a new shelf at y = 1 + 50
    // + 1 = 52.
    if (sx + w + 1 > width) {
      sy += sh + 1;
      sx = 1;
      sh = 0;
    }
    // Tested after the possible shelf change: a picture wider than the atlas fails even on an
    // empty shelf, and one that is too tall fails at the bottom edge.
    if (sx + w + 1 > width || sy + h + 1 > height) return false;
    *x = sx;
    *y = sy;
    cursorX = sx + w + 1;
    shelfY = sy;
    // A shelf is as high as its tallest picture so far; the next shelf starts below that, so
    // pictures of different heights cannot overlap.
    shelfHeight = std::max(sh, h);
    usedWidth = std::max(usedWidth, cursorX);
    return true;
  }

  // The size the pictures packed so far need.
  void ShrinkToPictures() {
    // Doubles from 16 until the used length fits, but never goes past the size asked for, which
    // need not be a power of two. A single 100x50 picture uses 102 by 52 pixels and gives 128x64;
    // with a maximum width of 100 the same doubling would end at 100.
    const auto fit = [](int used, int most) {
      int side = 16;
      while (side < used && side < most) side *= 2;
      return std::min(side, most);
    };
    width = fit(usedWidth, maxWidth);
    height = fit(shelfY + shelfHeight + 1, maxHeight);
  }
};

// A picture already packed, for clever mode.
struct Packed {
  // The file name and authored size identify the picture. The atlas size below is the one
  // requested, not the shrunk one, so a match is found only by calls asking for the same atlas
  // size.
  std::string file;
  int width = 0, height = 0;  // as authored
  int atlasWidth = 0, atlasHeight = 0;
  Placement placement;
};

// A queued change with its own copy of the file name. The record's file pointer stays null in the
// queue and is filled in only on delivery, because moving the string can move its characters.
struct Change {
  TMagicAtlasChange record;
  std::string file;
  bool hasFile = false;
};

// All state of the library. Its default values are the starting state, which Magic_DestroyAll
// relies on when it assigns a fresh Module.
struct Module {
  std::map<int, std::unique_ptr<EffectFile>> files;
  // Counts upwards without reusing numbers, so the handle of a closed file finds nothing instead
  // of a newer file.
  int nextFile = 1;
  std::string report;

  std::vector<std::unique_ptr<Emitter>> emitters = std::vector<std::unique_ptr<Emitter>>(1);  // [0] unused
  // A min-heap: the lowest free handle is given out first, which keeps the emitter table short.
  std::priority_queue<int, std::vector<int>, std::greater<int>> freeHandles;
  // One number per load, not per handle: duplicates share it through EmitterShared, and the
  // interval copies are matched by it.
  int nextId = 1;

  bool clever = true;
  float startingScale = 1;
  std::vector<Atlas> atlases;
  std::vector<Packed> packed;
  std::deque<Change> changes;
  // The change delivered last. It keeps the file name alive that the caller's record points to,
  // until the next change is taken.
  Change current;

  std::map<std::string, Emitter::Snapshot> copies;

  // Drawing cursor: the emitter, the particle type of the current list (-1 before the first) and
  // the next particle in it. It holds a handle and indexes, not pointers, so each use looks them
  // up and checks them again.
  int drawEmitter = 0, drawType = -1;
  size_t drawIndex = 0;
  // Cursor of the single-particle walk, separate from the drawing one, so the two can run at the
  // same time. The index is one past the particle last given.
  int walkEmitter = 0, walkType = -1;
  size_t walkIndex = 0;
  bool walkHasLast = false;

  uint64_t calls = 0;
};

// Never destroyed: emitters may be unloaded by other objects' destructors at
// exit, in any order.
Module& M() {
  static Module* module = new Module;
  return *module;
}

// Counts the call; every library function starts with it.
Module& Call() {
  Module& m = M();
  ++m.calls;
  return m;
}

// Null for 0, negative and out-of-range handles, and also for an unloaded emitter, whose slot
// stays in the table empty.
Emitter* Get(Module& m, int handle) {
  if (handle <= 0 || handle >= static_cast<int>(m.emitters.size())) return nullptr;
  return m.emitters[static_cast<size_t>(handle)].get();
}

EffectFile* GetFile(Module& m, int file) {
  auto it = m.files.find(file);
  return it == m.files.end() ? nullptr : it->second.get();
}

// Takes ownership and returns the handle. Slot 0 exists from the start, so the first emitter gets
// handle 1. The table may grow here, but the emitters themselves stay at their addresses.
int AddEmitter(Module& m, std::unique_ptr<Emitter> e) {
  if (!m.freeHandles.empty()) {
    const int h = m.freeHandles.top();
    m.freeHandles.pop();
    m.emitters[static_cast<size_t>(h)] = std::move(e);
    return h;
  }
  m.emitters.push_back(std::move(e));
  return static_cast<int>(m.emitters.size()) - 1;
}

// Changes are delivered in the order queued, so an atlas has to be queued for creation before the
// pictures loaded into it.
void QueueChange(Module& m, int kind, int atlas, int x, int y, int w, int h, const std::string* file) {
  Change c;
  c.record.kind = kind;
  c.record.atlas = atlas;
  c.record.x = x;
  c.record.y = y;
  c.record.width = w;
  c.record.height = h;
  if (file) {
    c.file = *file;
    c.hasFile = true;
  }
  m.changes.push_back(std::move(c));
}

// Packs one picture; the placement's atlas stays -1 when it cannot fit.
Placement PackPicture(Module& m, const magic::TextureDef& tex, int width, int height, float scaleStep) {
  if (m.clever) {
    // The scale is not part of the match: a picture packed earlier is reused at the size it got
    // then, even if the starting scale has changed since.
    for (const Packed& p : m.packed)
      if (p.file == tex.file && p.width == tex.width && p.height == tex.height && p.atlasWidth == width &&
          p.atlasHeight == height)
        return p.placement;
  }
  Placement out;
  float scale = m.startingScale;
  int pw = 0, ph = 0;
  // Shrinks the picture until it fits with a one-pixel border on both sides. A 300x100 picture for
  // a 256x256 atlas with step 0.1 fails at 300 and 270 wide and fits at scale 0.8 as 240x80. When
  // the scale reaches 0 first, the picture stays unpacked.
  for (;;) {
    pw = std::max(1, static_cast<int>(std::lround(tex.width * scale)));
    ph = std::max(1, static_cast<int>(std::lround(tex.height * scale)));
    if (pw + 2 <= width && ph + 2 <= height) break;
    scale -= scaleStep;
    if (scale <= 0) return out;
  }
  int x = 0, y = 0, index = -1;
  // Tries the atlases in order and takes the first with room, but only those made for the same
  // requested size.
  for (size_t i = 0; i < m.atlases.size() && index < 0; ++i) {
    Atlas& a = m.atlases[i];
    if (a.maxWidth == width && a.maxHeight == height && a.Insert(pw, ph, &x, &y)) index = static_cast<int>(i);
  }
  if (index < 0) {
    // Atlases are only ever appended, so this index is also the atlas's position in the caller's
    // list once the changes have been applied in order.
    index = static_cast<int>(m.atlases.size());
    Atlas fresh;
    fresh.maxWidth = fresh.width = width;
    fresh.maxHeight = fresh.height = height;
    m.atlases.push_back(fresh);
    QueueChange(m, MAGIC_ATLAS_CREATE, index, 0, 0, width, height, nullptr);
    m.atlases.back().creation = &m.changes.back().record;  // a deque keeps its elements in place
    // Cannot fail: the atlas is empty and still at full size, and the loop above made sure the
    // picture fits with its borders.
    m.atlases.back().Insert(pw, ph, &x, &y);
  }
  QueueChange(m, MAGIC_ATLAS_LOAD, index, x, y, pw, ph, &tex.file);
  const Atlas& a = m.atlases[static_cast<size_t>(index)];
  // For an atlas made in this call, the size recorded here is still the full one;
  // Magic_CreateAtlasesForEmitters corrects it after shrinking.
  out = Placement{index, x, y, pw, ph, a.width, a.height};
  m.packed.push_back(Packed{tex.file, tex.width, tex.height, width, height, out});
  return out;
}

// Moves the drawing cursor to the next list with particles and a picture.
int NextList(Module& m, TMagicRenderList* list) {
  Emitter* e = Get(m, m.drawEmitter);
  list->count = 0;
  list->atlas = 0;
  list->additive = false;
  if (!e) return 0;
  auto& types = e->Types();
  const auto& placements = e->Shared().placements;
  for (int t = m.drawType + 1; t < static_cast<int>(types.size()); ++t) {
    if (types[static_cast<size_t>(t)].particles.empty()) continue;
    // Types whose picture was not packed are passed over. The placements are empty until the
    // emitter has been through Magic_CreateAtlasesForEmitters, and then nothing is drawn.
    if (t >= static_cast<int>(placements.size()) || placements[static_cast<size_t>(t)].atlas < 0) continue;
    m.drawType = t;
    m.drawIndex = 0;
    list->count = static_cast<int>(types[static_cast<size_t>(t)].particles.size());
    list->atlas = placements[static_cast<size_t>(t)].atlas;
    list->additive = e->Def().types[static_cast<size_t>(t)].additive;
    return list->count;
  }
  // Dropping the emitter ends the drawing: further calls for lists or quads find none until a
  // first list is asked for again.
  m.drawEmitter = 0;
  m.drawType = -1;
  return 0;
}

// The next entry of a walk; the record is the caller's and checked first.
const char* FindFrom(const EffectFile& f, TMagicFindData* data) {
  data->name = nullptr;
  if (data->folder < 0 || data->folder >= static_cast<int>(f.folders.size()) || data->next < 0)
    return nullptr;
  const magic::Folder& folder = f.folders[static_cast<size_t>(data->folder)];
  while (data->next < static_cast<int>(folder.entries.size())) {
    // Advances past the entry before the filter looks at it, so the next call resumes after it
    // whether it was skipped or returned.
    const magic::Folder::Entry& entry = folder.entries[static_cast<size_t>(data->next++)];
    if (!(data->flags & (entry.emitter ? MAGIC_FIND_EMITTERS : MAGIC_FIND_FOLDERS))) continue;
    data->emitter = entry.emitter ? 1 : 0;
    // The entry's index has two meanings: a position among this folder's emitters, or a position
    // in the file's list of all folders.
    data->name = entry.emitter ? folder.emitters[static_cast<size_t>(entry.index)]->name.c_str()
                               : f.folders[static_cast<size_t>(entry.index)].name.c_str();
    return data->name;
  }
  return nullptr;
}

// The particle last given by Magic_GetNextParticle, or null. The index is checked against the
// present particle count, since the list may have become shorter since then.
magic::Particle* WalkLast(Module& m) {
  Emitter* e = Get(m, m.walkEmitter);
  if (!e || !m.walkHasLast || m.walkType < 0 || m.walkType >= static_cast<int>(e->Types().size()))
    return nullptr;
  auto& v = e->Types()[static_cast<size_t>(m.walkType)].particles;
  return m.walkIndex >= 1 && m.walkIndex - 1 < v.size() ? &v[m.walkIndex - 1] : nullptr;
}

}  // namespace

// ---- Effect files ----

MagicFile Magic_OpenFileInMemory(const void* data, size_t size) {
  Module& m = Call();
  if (m.files.size() >= static_cast<size_t>(kMaxOpenFiles)) {
    m.report = "more than " + std::to_string(kMaxOpenFiles) + " effect files open";
    return 0;
  }
  // The report is passed in on success too, as it may hold remarks about a file that was still
  // accepted.
  auto file = magic::ParseEffectFile(data, size, &m.report);
  if (!file) return 0;
  const int handle = m.nextFile++;
  m.files[handle] = std::move(file);
  return handle;
}

const char* Magic_GetFileReport() { return Call().report.c_str(); }

void Magic_CloseAllFiles() { Call().files.clear(); }

const char* Magic_GetFileName(MagicFile file) {
  const EffectFile* f = GetFile(Call(), file);
  return f && !f->name.empty() ? f->name.c_str() : nullptr;
}

bool Magic_HasTextures(MagicFile file) {
  const EffectFile* f = GetFile(Call(), file);
  return f && f->hasTextures;
}

int Magic_GetStaticAtlasCount(MagicFile) {
  Call();
  return 0;
}

// Walks the path on a local index and stores it only at the end, so a failing part leaves the
// current folder unchanged. Empty parts and "." are skipped: "a//b" equals "a/b", and a leading
// slash does not lead to the top folder.
int Magic_SetCurrentFolder(MagicFile file, const char* path) {
  EffectFile* f = GetFile(Call(), file);
  if (!f || !path) return MAGIC_ERROR;
  if (!*path) {
    f->current = 0;
    return MAGIC_SUCCESS;
  }
  int at = f->current;
  std::string rest(path);
  size_t pos = 0;
  while (pos <= rest.size()) {
    const size_t cut = rest.find('/', pos);
    const std::string part = rest.substr(pos, cut == std::string::npos ? std::string::npos : cut - pos);
    // Going one past the end stops the loop after the last part. For "a/b" the position runs 0, 2,
    // 4, and 4 is beyond the length of 3.
    pos = cut == std::string::npos ? rest.size() + 1 : cut + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Folder 0 is the top and has no parent to go to.
      if (at == 0) return MAGIC_ERROR;
      at = f->folders[static_cast<size_t>(at)].parent;
      continue;
    }
    int found = -1;
    for (const magic::Folder::Entry& entry : f->folders[static_cast<size_t>(at)].entries)
      if (!entry.emitter && f->folders[static_cast<size_t>(entry.index)].name == part) found = entry.index;
    if (found < 0) return MAGIC_ERROR;
    at = found;
  }
  f->current = at;
  return MAGIC_SUCCESS;
}

const char* Magic_FindFirst(MagicFile file, TMagicFindData* data, int flags) {
  EffectFile* f = GetFile(Call(), file);
  if (!f || !data) return nullptr;
  data->folder = f->current;
  data->next = 0;
  data->flags = flags;
  return FindFrom(*f, data);
}

const char* Magic_FindNext(MagicFile file, TMagicFindData* data) {
  EffectFile* f = GetFile(Call(), file);
  return f && data ? FindFrom(*f, data) : nullptr;
}

// Each load makes a new EmitterShared with its own identifier and placements, even for the same
// name. The description is held by shared pointer, so the emitter outlives the closing of its
// file.
MagicEmitter Magic_LoadEmitter(MagicFile file, const char* name) {
  Module& m = Call();
  EffectFile* f = GetFile(m, file);
  if (!f || !name) return 0;
  const magic::Folder& folder = f->folders[static_cast<size_t>(f->current)];
  for (const auto& def : folder.emitters) {
    if (def->name != name) continue;
    auto shared = std::make_shared<EmitterShared>();
    shared->def = def;
    shared->id = m.nextId++;
    return AddEmitter(m, std::make_unique<Emitter>(std::move(shared)));
  }
  return 0;
}

// ---- Emitters ----

int Magic_UnloadEmitter(MagicEmitter emitter) {
  Module& m = Call();
  // Also keeps a handle from being freed twice, which would put it in the heap twice and later
  // give one slot to two emitters.
  if (!Get(m, emitter)) return MAGIC_ERROR;
  m.emitters[static_cast<size_t>(emitter)].reset();
  m.freeHandles.push(emitter);
  // The handle may soon belong to another emitter; a cursor left on it would carry on with that
  // one's particles.
  if (m.drawEmitter == emitter) m.drawEmitter = 0;
  if (m.walkEmitter == emitter) m.walkEmitter = 0;
  return MAGIC_SUCCESS;
}

MagicEmitter Magic_DuplicateEmitter(MagicEmitter emitter) {
  Module& m = Call();
  Emitter* e = Get(m, emitter);
  return e ? AddEmitter(m, e->Duplicate()) : 0;
}

int Magic_GetEmitterID(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e ? e->Shared().id : 0;
}

bool Magic_Update(MagicEmitter emitter, double milliseconds) {
  Emitter* e = Get(Call(), emitter);
  return e && e->Update(milliseconds);
}

double Magic_GetUpdateTime(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e ? e->Def().step : 0;
}

bool Magic_IsInterpolationMode(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e && e->interpolation;
}

void Magic_SetInterpolationMode(MagicEmitter emitter, bool on) {
  if (Emitter* e = Get(Call(), emitter)) e->interpolation = on;
}

void Magic_SetLoopMode(MagicEmitter emitter, int mode) {
  if (Emitter* e = Get(Call(), emitter)) e->SetLoopMode(mode);
}

void Magic_Stop(MagicEmitter emitter) {
  if (Emitter* e = Get(Call(), emitter)) e->Restart();
}

void Magic_Restart(MagicEmitter emitter) {
  if (Emitter* e = Get(Call(), emitter)) e->Restart();
}

void Magic_SetInterrupt(MagicEmitter emitter, bool on) {
  if (Emitter* e = Get(Call(), emitter)) e->interrupt = on;
}

bool Magic_IsInterrupt(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e && e->interrupt;
}

bool Magic_IsInterval1(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e && e->Def().start > 0;
}

bool Magic_InInterval(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e && e->InInterval();
}

// Takes the kept state if the name has one for this identifier; otherwise runs the warm-up and, if
// a name was given, keeps the result. A copy under the same name from another identifier is
// replaced.
int Magic_EmitterToInterval1(MagicEmitter emitter, const char* copyName) {
  Module& m = Call();
  Emitter* e = Get(m, emitter);
  if (!e) return MAGIC_ERROR;
  const bool named = copyName && *copyName;
  if (named) {
    auto it = m.copies.find(copyName);
    if (it != m.copies.end() && it->second.id == e->Shared().id) {
      e->Restart();
      e->RestoreSnapshot(it->second);
      return MAGIC_SUCCESS;
    }
  }
  e->ToInterval1();
  // The snapshot holds the time and the particles relative to the emitter, so it can be restored
  // into one at another position or scale.
  if (named) m.copies[copyName] = e->TakeSnapshot();
  return MAGIC_SUCCESS;
}

bool Magic_FreeInterval1Copy(const char* copyName) {
  Module& m = Call();
  if (copyName) m.copies.erase(copyName);
  return true;
}

void Magic_GetEmitterPosition(MagicEmitter emitter, TMagicPosition* position) {
  Emitter* e = Get(Call(), emitter);
  if (!e || !position) return;
  position->x = e->x();
  position->y = e->y();
}

void Magic_SetEmitterPosition(MagicEmitter emitter, const TMagicPosition* position) {
  Emitter* e = Get(Call(), emitter);
  if (e && position) e->SetPosition(position->x, position->y, false);
}

void Magic_SetEmitterPositionWithTail(MagicEmitter emitter, const TMagicPosition* position) {
  Emitter* e = Get(Call(), emitter);
  if (e && position) e->SetPosition(position->x, position->y, true);
}

bool Magic_GetEmitterPositionMode(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e && e->moveParticles;
}

void Magic_SetEmitterPositionMode(MagicEmitter emitter, bool on) {
  if (Emitter* e = Get(Call(), emitter)) e->moveParticles = on;
}

void Magic_SetEmitterDirectionMode(MagicEmitter emitter, bool on) {
  if (Emitter* e = Get(Call(), emitter)) e->rotateParticles = on;
}

void Magic_SetEmitterDirection(MagicEmitter emitter, const float* degrees) {
  Emitter* e = Get(Call(), emitter);
  if (e && degrees) e->SetDirection(*degrees);
}

float Magic_GetEmitterDirection(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e ? e->direction() : 0;
}

float Magic_GetScale(MagicEmitter emitter) {
  Emitter* e = Get(Call(), emitter);
  return e ? e->scale() : 1;
}

void Magic_SetScale(MagicEmitter emitter, float scale) {
  if (Emitter* e = Get(Call(), emitter)) e->SetScale(scale);
}

// ---- Atlases ----

void Magic_SetCleverModeForAtlas(bool on) { Call().clever = on; }

void Magic_SetStartingScaleForAtlas(float scale) {
  Module& m = Call();
  if (std::isfinite(scale)) m.startingScale = std::clamp(scale, 0.01f, 1.0f);
}

// Packs first and sizes the new atlases afterwards, as their final size is known only when all
// pictures of the call are in. Unknown handles are skipped without an error.
int Magic_CreateAtlasesForEmitters(int width, int height, int count, const MagicEmitter* emitters, int,
                                   float scaleStep) {
  Module& m = Call();
  if (!emitters || count <= 0) return MAGIC_ERROR;
  width = std::clamp(width, 16, 8192);
  height = std::clamp(height, 16, 8192);
  // A picture shrinks at most a hundred times.
  scaleStep = std::isfinite(scaleStep) ? std::clamp(scaleStep, 0.01f, 1.0f) : 0.1f;
  for (int i = 0; i < count; ++i) {
    Emitter* e = Get(m, emitters[i]);
    // The flag is shared by duplicates, so passing several of them packs their pictures once. It
    // is set even when a picture does not fit, so later calls do not try again.
    if (!e || e->Shared().packed) continue;
    EmitterShared& shared = e->Shared();
    shared.packed = true;
    shared.placements.clear();
    for (const magic::ParticleTypeDef& t : shared.def->types)
      shared.placements.push_back(PackPicture(m, t.texture, width, height, scaleStep));
  }
  // The atlases made by this call get their size now, and so do the
  // placements in them.
  std::vector<int> made;
  for (size_t i = 0; i < m.atlases.size(); ++i) {
    Atlas& a = m.atlases[i];
    if (!a.creation) continue;
    a.ShrinkToPictures();
    // Rewrites the creation still waiting in the queue, so the caller sees only the final size.
    // The pointer must be cleared before returning, because the caller then takes that change out
    // of the queue.
    a.creation->width = a.width;
    a.creation->height = a.height;
    a.creation = nullptr;
    made.push_back(static_cast<int>(i));
  }
  // Leaves alone placements in older atlases, whose size is settled, and those with atlas -1,
  // which is never among the atlases made.
  const auto resize = [&](Placement& p) {
    if (std::find(made.begin(), made.end(), p.atlas) == made.end()) return;
    p.atlasWidth = m.atlases[static_cast<size_t>(p.atlas)].width;
    p.atlasHeight = m.atlases[static_cast<size_t>(p.atlas)].height;
  };
  // The remembered pictures need the new size as well, or clever mode would hand out the old one
  // to later emitters.
  for (Packed& p : m.packed) resize(p.placement);
  for (int i = 0; i < count; ++i)
    if (Emitter* e = Get(m, emitters[i]))
      for (Placement& p : e->Shared().placements) resize(p);
  return MAGIC_SUCCESS;
}

int Magic_GetNextAtlasChange(TMagicAtlasChange* change) {
  Module& m = Call();
  if (!change || m.changes.empty()) return MAGIC_ERROR;
  // Moved into the module before the queue entry goes, so that the file name pointer set below
  // refers to a string that stays.
  m.current = std::move(m.changes.front());
  m.changes.pop_front();
  *change = m.current.record;
  change->file = m.current.hasFile ? m.current.file.c_str() : nullptr;
  return MAGIC_SUCCESS;
}

// ---- Drawing ----

int Magic_CreateFirstRenderedParticlesList(MagicEmitter emitter, TMagicRenderList* list) {
  Module& m = Call();
  if (!list) return 0;
  // An unknown handle becomes 0, so an earlier drawing is abandoned and not continued by mistake.
  m.drawEmitter = Get(m, emitter) ? emitter : 0;
  m.drawType = -1;
  return NextList(m, list);
}

int Magic_CreateNextRenderedParticlesList(TMagicRenderList* list) {
  Module& m = Call();
  return list ? NextList(m, list) : 0;
}

// Needs a current list from one of the two calls above. Both the type and the index are checked on
// each call, as the emitter may have changed in between.
int Magic_GetNextParticleVertexes(TMagicQuad* quad) {
  Module& m = Call();
  Emitter* e = Get(m, m.drawEmitter);
  if (!quad || !e || m.drawType < 0 || m.drawType >= static_cast<int>(e->Types().size())) return MAGIC_ERROR;
  const auto& v = e->Types()[static_cast<size_t>(m.drawType)].particles;
  if (m.drawIndex >= v.size()) return MAGIC_ERROR;
  e->BuildQuad(m.drawType, v[m.drawIndex++], quad);
  return MAGIC_SUCCESS;
}

// ---- Single particles ----

int Magic_LockParticlesType(MagicEmitter emitter, int type) {
  Module& m = Call();
  Emitter* e = Get(m, emitter);
  // Reset before the arguments are checked, so a failed lock also ends the previous walk.
  m.walkHasLast = false;
  m.walkIndex = 0;
  if (!e || type < 0 || type >= static_cast<int>(e->Types().size())) {
    m.walkEmitter = 0;
    return MAGIC_ERROR;
  }
  m.walkEmitter = emitter;
  m.walkType = type;
  return MAGIC_SUCCESS;
}

int Magic_GetNextParticle(TMagicParticle* particle) {
  Module& m = Call();
  Emitter* e = Get(m, m.walkEmitter);
  if (!particle || !e || m.walkType < 0 || m.walkType >= static_cast<int>(e->Types().size()))
    return MAGIC_ERROR;
  const auto& v = e->Types()[static_cast<size_t>(m.walkType)].particles;
  if (m.walkIndex >= v.size()) return MAGIC_ERROR;
  e->WorldPosition(v[m.walkIndex++], &particle->x, &particle->y);
  // From here Magic_MoveParticle has a target. Reaching the end of the walk does not clear it, so
  // the last particle can still be moved.
  m.walkHasLast = true;
  return MAGIC_SUCCESS;
}

void Magic_MoveParticle(float dx, float dy) {
  Module& m = Call();
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  // WalkLast has already found the emitter, so the second lookup cannot give null.
  if (magic::Particle* p = WalkLast(m)) Get(m, m.walkEmitter)->MoveParticle(*p, dx, dy);
}

void Magic_UnlockParticlesType() {
  Module& m = Call();
  m.walkEmitter = 0;
  m.walkType = -1;
  m.walkIndex = 0;
  m.walkHasLast = false;
}

// ---- Diagnostics ----

uint64_t Magic_GetCallCount() { return M().calls; }

void Magic_DestroyAll() {
  Module& m = Call();
  // The call counter is the one value that survives the reset; it already includes this call.
  const uint64_t calls = m.calls;
  m = Module();
  m.calls = calls;
}
