// The particle wrapper's tables and its emitters' state machine, over the
// particle library.
#include "media/mp_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/eng.h"
#include "engine/core/eng_batch.h"
#include "media/mp_device.h"
#include "media/mp_platform.h"
#include "schema/game_params.h"

namespace {

// Handles are the library's small numbers; anything larger is a fault that
// must not grow the table without end.
constexpr int kMaxHandle = 1 << 20;
// The library keeps folders 8 deep; the walk is bounded whatever it says.
constexpr int kMaxFolderWalk = 16;

// The names first-interval copies are kept under: "mp" and a counter.
const MP_String gCopyNameBase("mp");
// Only ever goes up, also across MP_Manager::Clear, so the names run "mp0", "mp1" and so on
// without repeating.
int gCopyCounter = 0;

// The text goes through "%s", so a percent sign in it is printed and not read as a format.
void Log(const char* text) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", text);
}

MP_Platform* Platform() { return MP_Manager::GetInstance().GetPlatform(); }

}  // namespace

// Recursive because locked methods call each other: RenderEmitter holds it while RefreshAtlas,
// GetEmitter and, through CloseFiles or Restart, others take it again.
std::recursive_mutex& ParticleLock() {
  // Never destroyed: emitters are deleted by other statics at exit.
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

// ---- MP_Copy ----

MP_Copy::MP_Copy(MP_Emitter* emitter) : emitterId_(Magic_GetEmitterID(emitter->GetEmitter())) {
  Make(emitter);
}

MP_Copy::~MP_Copy() { Clear(); }

// The first call names the copy, brings the emitter to its first interval under that name and sets
// the count to 1. Later calls only add a reference, and not even that when the manager keeps
// copies, since the count then decides nothing.
void MP_Copy::Make(MP_Emitter* emitter) {
  if (count_ != 0) {
    if (!MP_Manager::GetInstance().GetKeepCopies()) ++count_;
    return;
  }
  MP_Platform* platform = Platform();
  if (platform) platform->GetTempFolder();
  // The library keeps copies in memory, so a name is free once any state a
  // former copy left under it is dropped; names are unique in the process.
  file_ = gCopyNameBase;
  file_ += std::to_string(gCopyCounter).c_str();
  Magic_FreeInterval1Copy(file_.c_str());
  ++gCopyCounter;
  if (platform) platform->RestoreCurrentFolder();
  ToInterval1(emitter);
  count_ = 1;
}

void MP_Copy::ToInterval1(MP_Emitter* emitter) {
  MP_Platform* platform = Platform();
  if (platform) platform->GetTempFolder();
  Magic_EmitterToInterval1(emitter->GetEmitter(), file_.empty() ? nullptr : file_.c_str());
  if (platform) platform->RestoreCurrentFolder();
}

// Empties the name as well, so the state is freed once however often this runs.
void MP_Copy::Clear() {
  if (!file_.empty()) {
    Magic_FreeInterval1Copy(file_.c_str());
    file_ = "";
  }
  count_ = 0;
}

// ---- MP_Emitter ----

MP_Emitter::MP_Emitter(MP_Manager* manager, MagicEmitter emitter) : manager_(manager), emitter_(emitter) {}

// The handle is 0 in the blank emitter DuplicateEmitter starts from, and stays 0 when the library
// can't duplicate; there is then nothing to unload.
MP_Emitter::~MP_Emitter() {
  DropCopy();
  if (emitter_) Magic_UnloadEmitter(emitter_);
}

// Without kept copies, the last emitter to let go deletes the copy. With them the copy stays in
// the manager's list, where FindCopy can hand it to a later emitter with the same id.
void MP_Emitter::DropCopy() {
  if (copy_ && !manager_->GetKeepCopies() && copy_->Drop() == 0) manager_->DeleteCopy(copy_);
  copy_ = nullptr;
}

// Makes a second library emitter but shares the source's first-interval copy, adding a reference
// through Make. What this emitter held before is released first, hence the early return on
// self-assignment, which would otherwise unload the source.
MP_Emitter& MP_Emitter::operator=(const MP_Emitter& from) {
  if (this == &from) return *this;
  DropCopy();
  if (emitter_) Magic_UnloadEmitter(emitter_);
  state_ = from.state_;
  atlasMade_ = from.atlasMade_;
  z_ = from.z_;
  fileName_ = from.fileName_;
  emitter_ = Magic_DuplicateEmitter(from.emitter_);
  copy_ = from.copy_;
  if (copy_) copy_->Make(this);
  // The duplicate goes back to its start at its first Update, whatever point the source had
  // reached.
  restartPending_ = true;
  return *this;
}

void MP_Emitter::SetState(int state) {
  if (state == state_) return;
  const int old = state_;
  // Back to the start of the first interval when the emitter was stopped or
  // has left its shown part.
  const auto rewind = [&] {
    // Skipped while a restart is pending, because the next Update does the same job through
    // Restart.
    if (!restartPending_ && copy_ && (old == kStopped || !Magic_InInterval(emitter_)))
      copy_->ToInterval1(this);
  };
  switch (state) {
    case kStopped:
      Magic_Stop(emitter_);
      break;
    case kRunning:
      // An interrupt set by kFinishing would otherwise carry over into the new run.
      if (Magic_IsInterrupt(emitter_)) Magic_SetInterrupt(emitter_, false);
      rewind();
      break;
    case kFinishing:
      rewind();
      // The emitter is not stopped here: Update goes on advancing it and moves it to kStopped once
      // the library reports that it has ended.
      Magic_SetInterrupt(emitter_, true);
      break;
    default:
      break;
  }
  state_ = state;
}

void MP_Emitter::Update(double milliseconds) {
  if (state_ != kRunning && state_ != kFinishing) return;
  if (restartPending_) Restart();
  // Only an interpolating emitter follows the time passed in. Any other advances by its own fixed
  // step per call: with a step of 40, a call with 16 milliseconds still advances it by 40, so its
  // speed depends on how often Update is called.
  const bool alive = Magic_IsInterpolationMode(emitter_)
                         ? Magic_Update(emitter_, milliseconds)
                         : Magic_Update(emitter_, Magic_GetUpdateTime(emitter_));
  if (!alive && state_ != kStopped) {
    Magic_Stop(emitter_);
    state_ = kStopped;
  }
}

// An emitter with a first interval needs a saved copy to go back to: its own, else a kept one with
// the same emitter id, else a new one. FindCopy adds no reference, which is right because it finds
// copies only when they are kept and not counted. Other emitters restart through the library
// alone.
void MP_Emitter::Restart() {
  if (Magic_IsInterval1(emitter_)) {
    if (!copy_) copy_ = manager_->FindCopy(Magic_GetEmitterID(emitter_));
    if (!copy_) copy_ = manager_->NewCopy(this);
    copy_->ToInterval1(this);
  } else {
    Magic_Restart(emitter_);
  }
  restartPending_ = false;
}

void MP_Emitter::Move(float x, float y, float z, bool restart) {
  const TMagicPosition p{x, y};
  if (restart) {
    Restart();
    // Set after the restart, so that the position applies to the emitter in its restarted state.
    Magic_SetEmitterPosition(emitter_, &p);
  } else if (!Magic_GetEmitterPositionMode(emitter_)) {
    // The live particles go along.
    Magic_SetEmitterPositionMode(emitter_, true);
    Magic_SetEmitterPosition(emitter_, &p);
    // The mode was off on entry and is put back, so later moves and the library's own updates see
    // the emitter's usual setting.
    Magic_SetEmitterPositionMode(emitter_, false);
  } else {
    Magic_SetEmitterPosition(emitter_, &p);
  }
  // The library's position has only x and y; z is kept here for GetPosition to return.
  z_ = z;
}

void MP_Emitter::GetPosition(float* x, float* y, float* z) {
  TMagicPosition p;
  Magic_GetEmitterPosition(emitter_, &p);
  if (x) *x = p.x;
  if (y) *y = p.y;
  if (z) *z = z_;
}

void MP_Emitter::SetDirection(float angle) { Magic_SetEmitterDirection(emitter_, &angle); }

// Draws the library's lists one after another and returns the sum of their sizes. The calls that
// fetch vertexes and the next list name no emitter, so two emitters can't be drawn interleaved;
// RenderEmitter holds the particle lock for the whole walk.
int MP_Emitter::Render(const int* alphaCap) {
  if (state_ == kStopped || !Magic_InInterval(emitter_)) return 0;
  const bool half = GetGameParams().target_iphone;
  float scale = 1;
  if (half) {
    scale = Magic_GetScale(emitter_);
    // The scale is halved for the drawing only, for example 1.0 to 0.5, and put back below. The
    // early return above comes before this, so it leaves the scale alone.
    Magic_SetScale(emitter_, scale / 2);
  }
  int drawn = 0;
  TMagicRenderList list;
  if (Magic_CreateFirstRenderedParticlesList(emitter_, &list) > 0) {
    if (MP_Atlas* first = manager_->GetAtlas(list.atlas)) {
      first->BeginDrawEmitter();
      // Each list is drawn through its own atlas.
      while (list.count > 0) {
        if (MP_Atlas* atlas = manager_->GetAtlas(list.atlas)) {
          atlas->BeginDrawParticles();
          atlas->SetAdditive(list.additive);
          TMagicQuad quad;
          for (int i = 0; i < list.count && Magic_GetNextParticleVertexes(&quad) == MAGIC_SUCCESS; ++i)
            atlas->DrawParticle(quad, alphaCap);
          atlas->EndDrawParticles();
          drawn += list.count;
        }
        // Runs also for a list whose atlas is absent; without it the loop would stay on that list
        // forever.
        Magic_CreateNextRenderedParticlesList(&list);
      }
      first->EndDrawEmitter();
    }
  }
  if (half) Magic_SetScale(emitter_, scale);
  return drawn;
}

// ---- MP_Manager ----

MP_Manager& MP_Manager::GetInstance() {
  static MP_Manager instance;
  return instance;
}

MP_Manager::MP_Manager() : table_(kTableGrowth), liveList_(kTableGrowth, 0) {}

MP_Manager::~MP_Manager() { Clear(); }

// Takes ownership of the platform. The interpolation, loop and position settings are only stored:
// LoadEmitter applies them, so emitters already loaded keep what they have.
void MP_Manager::Initialization(MP_Platform* platform, int interpolation, int loop, int positionMode,
                                int atlasWidth, int atlasHeight, int frameStep, float startingScale,
                                float scaleStep, bool keepCopies) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  platform_.reset(platform);
  interpolation_ = interpolation;
  loop_ = loop;
  positionMode_ = positionMode;
  atlasWidth_ = atlasWidth;
  atlasHeight_ = atlasHeight;
  frameStep_ = frameStep;
  scaleStep_ = scaleStep;
  keepCopies_ = keepCopies;
  Magic_SetCleverModeForAtlas(true);
  Magic_SetStartingScaleForAtlas(startingScale);
}

// The library handle is itself the index into table_. Slot 0 stays empty because AddEmitter
// refuses handles below 1, so 0 can stand for "no emitter".
MP_Emitter* MP_Manager::GetEmitter(int handle) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  if (handle < 0 || handle >= capacity_) return nullptr;
  return table_[static_cast<size_t>(handle)].get();
}

MP_Atlas* MP_Manager::GetAtlas(int index) const {
  if (index < 0 || index >= static_cast<int>(atlases_.size())) return nullptr;
  return atlases_[static_cast<size_t>(index)].get();
}

// Loads every emitter the folder walk reaches, starting from the root. The file stays open until
// CloseFiles; 0 means it could not be opened.
MagicFile MP_Manager::LoadFileInMemory(const void* buffer, size_t size) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  const MagicFile file = Magic_OpenFileInMemory(buffer, size);
  if (!file) return 0;
  LoadFolder(file, "");
  return file;
}

void MP_Manager::LoadFolder(MagicFile file, const char* path) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  LoadFolderAt(file, path, 0);
}

// Walks depth first, using the file's current folder as its place. A call that entered a folder
// must leave it through ".." at the end, or the caller's Magic_FindNext would go on in the wrong
// folder. A folder that is too deep or can't be entered returns before that step, as nothing was
// entered.
void MP_Manager::LoadFolderAt(MagicFile file, const char* path, int depth) {
  if (depth > kMaxFolderWalk || Magic_SetCurrentFolder(file, path) != MAGIC_SUCCESS) return;
  TMagicFindData data;
  for (const char* name = Magic_FindFirst(file, &data, MAGIC_FIND_ALL); name;
       name = Magic_FindNext(file, &data)) {
    if (data.emitter) {
      LoadEmitter(file, name);
    } else {
      LoadFolderAt(file, name, depth + 1);
    }
  }
  Magic_SetCurrentFolder(file, "..");
}

MP_Emitter* MP_Manager::LoadEmitter(MagicFile file, const char* name) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  const MagicEmitter handle = Magic_LoadEmitter(file, name);
  if (!handle) return nullptr;
  auto emitter = std::make_unique<MP_Emitter>(this, handle);
  const char* fileName = Magic_GetFileName(file);
  if (fileName && Magic_HasTextures(file)) emitter->SetFileName(fileName);
  MP_Emitter* added = emitter.get();
  AddEmitter(std::move(emitter));
  // AddEmitter destroys an emitter whose handle it refuses, and added then points to freed memory.
  // The pointer is therefore only compared here, before its first use.
  if (GetEmitter(handle) != added) return nullptr;
  // 0 leaves the emitter's own mode, 1 turns interpolation on and other values turn it off. In the
  // same way, a position mode other than 0 or 1 changes nothing.
  if (interpolation_ != 0) Magic_SetInterpolationMode(handle, interpolation_ == 1);
  Magic_SetLoopMode(handle, loop_);
  if (positionMode_ == 0 || positionMode_ == 1) {
    Magic_SetEmitterPositionMode(handle, positionMode_ == 1);
    Magic_SetEmitterDirectionMode(handle, positionMode_ == 1);
  }
  if (Magic_GetStaticAtlasCount(file) != 0) {
    added->SetAtlasMade(true);
  } else {
    // The atlas is not built at once: RefreshAtlas later builds for all waiting emitters in one
    // library call, so their pictures can share atlases.
    refreshPending_ = true;
  }
  return added;
}

void MP_Manager::AddEmitter(std::unique_ptr<MP_Emitter> emitter) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  if (!emitter) return;
  const int handle = emitter->GetEmitter();
  if (handle <= 0 || handle > kMaxHandle) {
    Log(("Particle emitter handle " + std::to_string(handle) + " refused").c_str());
    return;
  }
  ResetCursor();
  // A loop, since a handle may lie several growth steps ahead. A handle equal to capacity_ also
  // needs a step, because the last index is capacity_ - 1. Both tables grow together.
  while (handle >= capacity_) {
    capacity_ += kTableGrowth;
    table_.resize(static_cast<size_t>(capacity_));
    liveList_.resize(static_cast<size_t>(capacity_), 0);
  }
  table_[static_cast<size_t>(handle)] = std::move(emitter);
  liveList_[static_cast<size_t>(liveCount_++)] = handle;
  lastAdded_ = handle;
  ++added_;
}

int MP_Manager::DuplicateEmitter(int handle) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  MP_Emitter* source = GetEmitter(handle);
  if (!source) return 0;
  // Gives the source a saved first interval for the duplicate to share. This also takes the source
  // itself back to its start.
  if (Magic_IsInterval1(source->GetEmitter()) && !source->GetCopy()) source->Restart();
  auto copy = std::make_unique<MP_Emitter>(this, 0);
  *copy = *source;
  const int made = copy->GetEmitter();
  if (!made) return 0;
  AddEmitter(std::move(copy));
  // Looked up again because AddEmitter may have refused the handle; the duplicate is then already
  // destroyed.
  return GetEmitter(made) ? made : 0;
}

// Returns -1 when the emitter was deleted and -2 when the handle is not live.
int MP_Manager::DeleteEmitter(int handle) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  const auto begin = liveList_.begin(), end = liveList_.begin() + liveCount_;
  const auto it = std::find(begin, end, handle);
  if (it == end || handle <= 0) return -2;
  // Closes the gap and keeps the order: deleting 5 from 3, 5, 8 leaves 3, 8 and a 0 in the freed
  // place.
  std::move(it + 1, end, it);
  liveList_[static_cast<size_t>(--liveCount_)] = 0;
  table_[static_cast<size_t>(handle)].reset();
  // Later handles have moved down one place, so a remembered position would make GetNextEmitter
  // skip an emitter.
  ResetCursor();
  return -1;
}

// First has the library lay out atlases for emitters that have none, then carries out the atlas
// changes it has queued. The second step runs on each call, even with no emitter waiting.
void MP_Manager::RefreshAtlas() {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  if (refreshPending_) {
    refreshPending_ = false;
    std::vector<int> handles;
    for (int i = 0; i < liveCount_; ++i) {
      MP_Emitter* e = table_[static_cast<size_t>(liveList_[static_cast<size_t>(i)])].get();
      if (e && !e->IsAtlasMade()) {
        handles.push_back(liveList_[static_cast<size_t>(i)]);
        // Marked before the library is called, so each emitter is handed over once.
        e->SetAtlasMade(true);
      }
    }
    if (!handles.empty())
      Magic_CreateAtlasesForEmitters(atlasWidth_, atlasHeight_, static_cast<int>(handles.size()),
                                     handles.data(), frameStep_, scaleStep_);
  }
  TMagicAtlasChange change;
  while (Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS) ApplyAtlasChange(change);
}

// The change's atlas number is a position in atlases_, so changes must be applied in the order the
// library gives them. An empty slot, made while there was no device, ignores loading and clearing.
void MP_Manager::ApplyAtlasChange(const TMagicAtlasChange& change) {
  const bool known = change.atlas >= 0 && change.atlas < static_cast<int>(atlases_.size());
  MP_Atlas* atlas = known ? atlases_[static_cast<size_t>(change.atlas)].get() : nullptr;
  switch (change.kind) {
    case MAGIC_ATLAS_CREATE: {
      MP_Device* device = MP_Device::GetDevice();
      if (!device) Log("Particle atlas made without a device: its particles are not drawn");
      // Kept even when empty, so the library's atlas numbers stay valid.
      atlases_.emplace_back(device ? device->NewAtlas(change.width, change.height, change.file) : nullptr);
      break;
    }
    case MAGIC_ATLAS_DELETE:
      if (!known) break;
      if (atlas) atlas->Destroy();
      // Later atlases move down one number, as the library counts them: after deleting 1, the
      // former 3 is 2.
      atlases_.erase(atlases_.begin() + change.atlas);
      break;
    case MAGIC_ATLAS_LOAD:
      if (atlas) atlas->LoadTexture(change);
      break;
    case MAGIC_ATLAS_CLEAR:
      if (atlas) atlas->ClearRect(change);
      break;
    default:
      break;
  }
}

void MP_Manager::CloseFiles() {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  // Must come before the files are closed, so that waiting atlases are built while their emitters'
  // files are still open.
  RefreshAtlas();
  Magic_CloseAllFiles();
}

int MP_Manager::RenderEmitter(int handle, const int* alphaCap) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  // Emitters loaded since the last drawing get their atlases here, before Render looks them up.
  RefreshAtlas();
  MP_Emitter* emitter = GetEmitter(handle);
  // Every particle is an engine call: the engine lock once, inside this one.
  const EngineCallBatch batch;
  return emitter ? emitter->Render(alphaCap) : 0;
}

// Walks the live emitters: 0 asks for the first, and 0 comes back after the last or for a handle
// that is not live. With 3, 5, 8 live, the calls give 0 to 3, 3 to 5, 5 to 8 and 8 to 0. The
// cursor remembers the last answer, so a plain walk needs no search.
int MP_Manager::GetNextEmitter(int handle) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  int position = 0;
  if (handle != 0) {
    if (handle == cursorHandle_ && cursorPosition_ >= 0) {
      position = cursorPosition_ + 1;
    } else {
      const auto begin = liveList_.begin(), end = liveList_.begin() + liveCount_;
      const auto it = std::find(begin, end, handle);
      if (it == end) return 0;
      position = static_cast<int>(it - begin) + 1;
    }
  }
  if (position >= liveCount_) {
    ResetCursor();
    return 0;
  }
  cursorPosition_ = position;
  cursorHandle_ = liveList_[static_cast<size_t>(position)];
  return cursorHandle_;
}

void MP_Manager::ResetCursor() {
  cursorHandle_ = 0;
  cursorPosition_ = -1;
}

// Answers only when copies are kept; otherwise they are counted, and sharing one from here would
// miss a reference.
MP_Copy* MP_Manager::FindCopy(int emitterId) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  if (!keepCopies_) return nullptr;
  for (const auto& copy : copies_)
    if (copy->GetEmitterID() == emitterId) return copy.get();
  return nullptr;
}

MP_Copy* MP_Manager::NewCopy(MP_Emitter* emitter) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  // Held by pointer, so the addresses emitters keep in copy_ stay valid while the list grows.
  copies_.push_back(std::make_unique<MP_Copy>(emitter));
  return copies_.back().get();
}

void MP_Manager::DeleteCopy(MP_Copy* copy) {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  const auto it =
      std::find_if(copies_.begin(), copies_.end(), [&](const auto& c) { return c.get() == copy; });
  // Erasing destroys the copy, and its destructor frees the state the library holds under its
  // name.
  if (it != copies_.end()) copies_.erase(it);
}

void MP_Manager::Clear() {
  std::lock_guard<std::recursive_mutex> lock(ParticleLock());
  // The emitters go first, because their destructors still use copy_ and unload through the
  // library. The copies and atlases follow, and Magic_DestroyAll comes only when nothing here
  // refers to library objects any more.
  for (auto& emitter : table_) emitter.reset();
  copies_.clear();
  for (auto& atlas : atlases_)
    if (atlas) atlas->Destroy();
  atlases_.clear();
  Magic_DestroyAll();
  // Back to the size the constructor gives. The platform and the settings from Initialization are
  // kept, so files can be loaded again without another call to it.
  capacity_ = kTableGrowth;
  table_.clear();
  table_.resize(static_cast<size_t>(kTableGrowth));
  liveList_.assign(static_cast<size_t>(kTableGrowth), 0);
  liveCount_ = 0;
  ResetCursor();
  refreshPending_ = false;
  lastAdded_ = 0;
}
