// The particle-effect manager: the registry and its options filter, templates
// loaded once per effect name, copies and their groups.
#include "media/particle_effects.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "engine/core/eng.h"
#include "engine/gfx/draw_recorder.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/vfs_files.h"
#include "media/mp_device.h"
#include "media/mp_manager.h"
#include "media/mp_platform.h"
#include "schema/xml_loading.h"
#include "services/service_seams.h"

// Turns effect names into integer handles of emitters that live in MP_Manager, and passes calls on
// those handles to the wrapper or the Magic library. Create checks the registry entry against the
// player's options, loads the file on first use into a stopped template and duplicates it;
// copyNames_ then ties the copy's handle back to its name. Init fills the registry, without which
// no name is known, and Shutdown empties everything again. The maps are shared between threads
// under ParticleLock(), which is recursive, so methods holding it may call one another.
CParticleEffectManager gParticleEffectManager;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The integer a text starts with, as the C library reads it (0 when none);
// values past the range stop at its ends.
int LeadingInt(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  // The cap at 2^32 in each round keeps value * 10 from overflowing however long the number is.
  // "99999999999" stops at 4294967296 and the clamp below makes it 2147483647; with a minus sign
  // it becomes -2147483648.
  for (; *text >= '0' && *text <= '9'; ++text)
    value = std::min<long long>(value * 10 + (*text - '0'), 1ll << 32);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A missing child and an empty one both give "", and *found tells them apart: without a loop
// element the default stays true, while an empty one reads as 0 and turns it off. The text belongs
// to the document and must be copied to outlive it.
const char* ChildText(const TiXmlElement* e, const char* name, bool* found) {
  const TiXmlElement* child = e->FirstChildElement(name);
  *found = child != nullptr;
  const char* text = child ? child->GetText() : nullptr;
  return text ? text : "";
}

// The line goes through "%s" so that a percent sign in a file name is not read as a format.
// Without an engine nothing is logged.
void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

}  // namespace

CParticleEffectManager::CParticleEffectManager() = default;

CParticleEffectManager::~CParticleEffectManager() {
  // Another particle system may have been installed since; that one is left in place.
  if (GetRecordParticles() == this) SetRecordParticles(nullptr);
}

void CParticleEffectManager::Init() {
  Lock lock(ParticleLock());
  // The result is not needed here: a registry that cannot be read leaves no descriptions, and
  // Create then answers -1 for any name.
  LoadDescriptions(kRegistryFile);
  const CScreenTransform& screen = GetScreenTransform();
  device_ = std::make_unique<MP_Device_WRAP>(screen.width, screen.height, GetEngine());
  // Interpolated updates, loops, the files' own position modes, atlases of
  // 1024 x 1024 shrinking pictures by tenths, copies kept.
  MP_Manager::GetInstance().Initialization(new MP_Platform_LINUX, 1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
  SetRecordParticles(this);
}

void CParticleEffectManager::Shutdown() {
  Lock lock(ParticleLock());
  templates_.clear();
  copyNames_.clear();
  groups_.clear();
  descriptions_.clear();
  // The maps above hold bare handles, so clearing them frees no emitter; this call does, along
  // with the atlases, and it runs while the device still exists.
  MP_Manager::GetInstance().Clear();
  device_.reset();
  if (GetRecordParticles() == this) SetRecordParticles(nullptr);
}

bool CParticleEffectManager::LoadDescriptions(const char* path) {
  Lock lock(ParticleLock());
  // Cleared before reading, so a failed load leaves the registry empty rather than old. Pointers
  // handed out by FindDescription end here too.
  descriptions_.clear();
  TiXmlDocument doc;
  const TiXmlElement* root = LoadXmlDocumentRoot(&doc, path, "magic_particles");
  if (!root) return false;
  const TiXmlElement* array = root->FirstChildElement("array");
  if (!array) return true;
  for (const TiXmlElement* p = array->FirstChildElement("particle"); p;
       p = p->NextSiblingElement("particle")) {
    bool hasName = false, hasDir = false, found = false;
    const std::string name = ChildText(p, "name", &hasName);
    TParticleEffectDesc desc;
    desc.dir = ChildText(p, "dir", &hasDir);
    // The elements must be present but may be empty; an entry stored under an empty name is never
    // found, as FindUnfiltered refuses such names.
    if (!hasName || !hasDir) continue;
    const char* text = ChildText(p, "loop", &found);
    if (found) desc.loop = LeadingInt(text) != 0;
    text = ChildText(p, "need_level", &found);
    if (found) desc.need_level = LeadingInt(text);
    text = ChildText(p, "type", &found);
    if (found) desc.type = LeadingInt(text);
    text = ChildText(p, "hide_on_active_hint", &found);
    if (found) desc.hide_on_active_hint = LeadingInt(text) != 0;
    descriptions_[name] = desc;  // a later entry replaces an earlier one whole
  }
  return true;
}

// Ignores the options, and expects the caller to hold the lock for as long as it uses the pointer.
// The null test comes first because the map's key is a std::string, which cannot be built from
// null.
const TParticleEffectDesc* CParticleEffectManager::FindUnfiltered(const char* name) const {
  if (!name || !*name) return nullptr;
  const auto it = descriptions_.find(name);
  return it == descriptions_.end() ? nullptr : &it->second;
}

const TParticleEffectDesc* CParticleEffectManager::FindDescription(const char* name) {
  Lock lock(ParticleLock());
  const TParticleEffectDesc* desc = FindUnfiltered(name);
  if (!desc) return nullptr;
  // Without a profile every effect plays.
  TProfileOptions options;
  if (!GetProfileService().GetCurrentProfileOptions(&options)) return desc;
  switch (desc->type) {
    // With need_level 1 the effect plays at difficulty 0 and 1 and is refused at 2. The 64-bit
    // comparison keeps a negative need_level below 0, so such an effect plays at custom difficulty
    // alone.
    case PARTICLE_PLAIN:
      // Custom difficulty (3) plays every plain effect.
      if (options.difficulty != 3 && desc->need_level < static_cast<int64_t>(options.difficulty)) return nullptr;
      return desc;
    case PARTICLE_SPARKLE_ACTIVE_AREAS:
      return options.sparklesOnActiveAreas ? desc : nullptr;
    case PARTICLE_SPARKLE_HIDDEN_OBJECTS:
      return options.sparklesOnHiddenObjects ? desc : nullptr;
    case PARTICLE_SPECIAL_EFFECT:
      return options.specialEffects ? desc : nullptr;
    // A type outside the four known kinds has no option to obey and plays.
    default:
      return desc;
  }
}

bool CParticleEffectManager::HasEffect(const char* name) { return FindDescription(name) != nullptr; }

// The options are asked again on each call, so a copy made earlier can turn false when the player
// changes them. Templates have no entry in copyNames_ and answer false.
bool CParticleEffectManager::HasEffect(int handle) {
  Lock lock(ParticleLock());
  const auto it = copyNames_.find(handle);
  return it != copyNames_.end() && MP_Manager::GetInstance().GetEmitter(handle) &&
         FindDescription(it->second.c_str()) != nullptr;
}

int CParticleEffectManager::GetEffectType(int handle) {
  Lock lock(ParticleLock());
  const auto it = copyNames_.find(handle);
  if (it == copyNames_.end()) return -1;
  // Looked up without the options, so a copy keeps its type even while they hide its effect.
  const TParticleEffectDesc* desc = FindUnfiltered(it->second.c_str());
  return desc ? desc->type : -1;
}

int CParticleEffectManager::GetNeedLevel(const char* name) {
  Lock lock(ParticleLock());
  const TParticleEffectDesc* desc = FindDescription(name);
  return desc ? desc->need_level : -1;
}

// Must be called without the lock held, or reading the file would block the drawing thread. From
// the second step on the lock covers everything, so the added count, the last handle and
// CurrentEffectFolder all belong to this file.
int CParticleEffectManager::LoadEffectFile(const std::string& name, const TParticleEffectDesc& desc) {
  // The file is read outside the lock: the loading thread may be drawing.
  uint32 size = 0;
  void* buffer = VfsReadFile(desc.dir.c_str(), &size);
  if (!buffer) {
    Log("Particle effect " + name + ": file " + desc.dir + " not found");
    return -1;
  }
  Lock lock(ParticleLock());
  // "Data\Fx\fire.ptc" gives "Data\Fx", and a name without a separator gives "". The folder is set
  // before loading because atlas pictures may be looked for in it.
  size_t cut = desc.dir.rfind('\\');
  if (cut == std::string::npos) cut = desc.dir.rfind('/');
  CurrentEffectFolder = cut == std::string::npos ? std::string() : desc.dir.substr(0, cut);

  MP_Manager& mp = MP_Manager::GetInstance();
  // GetLastAdded alone could return an emitter of an earlier file; a changed count proves that
  // this one added something.
  const long long before = mp.GetAddedCount();
  const MagicFile file = mp.LoadFileInMemory(buffer, size);
  std::string problem = Magic_GetFileReport();
  if (MP_Platform* platform = mp.GetPlatform()) platform->RestoreCurrentFolder();
  mp.RefreshAtlas();
  // The library opened the file inside the buffer, so it is closed before the buffer is freed.
  mp.CloseFiles();
  VfsFreeBuffer(buffer);

  // The template is the last emitter this file added.
  int handle = file && mp.GetAddedCount() != before ? mp.GetLastAdded() : -1;
  if (file && handle == -1) problem += std::string(problem.empty() ? "" : "; ") + "it holds no emitter";
  // A report by itself does not fail the load: the template is still returned if an emitter came
  // in.
  if (!problem.empty()) Log("Particle effect " + name + " (" + desc.dir + "): " + problem);
  if (MP_Emitter* emitter = mp.GetEmitter(handle)) {
    // Duplicates take over the state, which is why Create hands out stopped copies.
    emitter->SetState(MP_Emitter::kStopped);
    Magic_SetLoopMode(handle, desc.loop ? 1 : 0);
  } else {
    handle = -1;
  }
  CurrentEffectFolder.clear();
  return handle;
}

int CParticleEffectManager::Create(const char* name) {
  TParticleEffectDesc desc;
  {
    Lock lock(ParticleLock());
    const TParticleEffectDesc* found = FindDescription(name);
    if (!found) return -1;
    const auto it = templates_.find(name);
    if (it != templates_.end()) {
      const int copy = MP_Manager::GetInstance().DuplicateEmitter(it->second);
      // The wrapper's "none" is 0 and this class's is -1, so 0 is translated and gets no entry in
      // copyNames_.
      if (copy) copyNames_[copy] = name;
      return copy ? copy : -1;
    }
    // Copied because the lock is released before the file is read, and the registry may change in
    // the meantime.
    desc = *found;
  }
  // A file that cannot be loaded caches nothing: a later call tries again.
  const int loaded = LoadEffectFile(name, desc);
  if (loaded == -1) return -1;
  Lock lock(ParticleLock());
  // If the name gained a template while the lock was free, emplace keeps that one, and the copy is
  // made from the handle the map holds.
  const int tmpl = templates_.emplace(name, loaded).first->second;
  const int copy = MP_Manager::GetInstance().DuplicateEmitter(tmpl);
  if (copy) copyNames_[copy] = name;
  return copy ? copy : -1;
}

void CParticleEffectManager::Preload(const char* name) {
  TParticleEffectDesc desc;
  {
    Lock lock(ParticleLock());
    const TParticleEffectDesc* found = FindUnfiltered(name);
    // FindUnfiltered rejects a null name first, so count never builds a string from it.
    if (!found || templates_.count(name)) return;
    desc = *found;
  }
  const int loaded = LoadEffectFile(name, desc);
  if (loaded == -1) return;
  Lock lock(ParticleLock());
  templates_.emplace(name, loaded);
}

void CParticleEffectManager::Start(int handle) {
  Lock lock(ParticleLock());
  if (MP_Emitter* e = MP_Manager::GetInstance().GetEmitter(handle)) e->SetState(MP_Emitter::kRunning);
}

void CParticleEffectManager::Stop(int handle, bool atOnce) {
  Lock lock(ParticleLock());
  MP_Emitter* e = MP_Manager::GetInstance().GetEmitter(handle);
  // A stopped emitter is left alone: setting it to finishing would make IsAlive true again.
  if (e && e->GetState() != MP_Emitter::kStopped)
    e->SetState(atOnce ? MP_Emitter::kStopped : MP_Emitter::kFinishing);
}

bool CParticleEffectManager::IsAlive(int handle) {
  Lock lock(ParticleLock());
  const MP_Emitter* e = MP_Manager::GetInstance().GetEmitter(handle);
  return e && (e->GetState() == MP_Emitter::kRunning || e->GetState() == MP_Emitter::kFinishing);
}

void CParticleEffectManager::Update(int handle, float seconds) {
  Lock lock(ParticleLock());
  if (MP_Emitter* e = MP_Manager::GetInstance().GetEmitter(handle))
    e->Update(static_cast<double>(seconds) * 1000.0);
}

// Goes through the particle types from 0 until the library refuses to lock one. The visitor runs
// with the particle lock held and a type locked, so it should be brief.
int CParticleEffectManager::MoveLiveParticles(int handle,
                                              const std::function<bool(const engVector& at, engVector* by)>& visit) {
  Lock lock(ParticleLock());
  MP_Emitter* e = MP_Manager::GetInstance().GetEmitter(handle);
  if (!e || !visit) return 0;
  int moved = 0;
  for (int type = 0; Magic_LockParticlesType(e->GetEmitter(), type) == MAGIC_SUCCESS; ++type) {
    TMagicParticle particle;
    while (Magic_GetNextParticle(&particle) == MAGIC_SUCCESS) {
      engVector by(0, 0);
      if (!visit(engVector(particle.x, particle.y), &by)) continue;
      // Takes an offset, not a place, and applies to the particle Magic_GetNextParticle returned
      // last.
      Magic_MoveParticle(by.x, by.y);
      ++moved;
    }
    Magic_UnlockParticlesType();
  }
  Magic_UnlockParticlesType();
  return moved;
}

void CParticleEffectManager::Move(int handle, const engVector& point, bool withoutTail) {
  Lock lock(ParticleLock());
  if (!withoutTail) {
    const TMagicPosition p{point.x, point.y};
    Magic_SetEmitterPositionWithTail(handle, &p);
    return;
  }
  if (MP_Emitter* e = MP_Manager::GetInstance().GetEmitter(handle)) e->Move(point.x, point.y, 0, false);
}

void CParticleEffectManager::Render(int handle, const int* alphaCap, bool toScreen) {
  Lock lock(ParticleLock());
  MP_Manager& mp = MP_Manager::GetInstance();
  MP_Emitter* e = mp.GetEmitter(handle);
  if (!e) return;
  TMagicPosition at;
  Magic_GetEmitterPosition(handle, &at);
  // Records the game-space place, before any mapping to the screen.
  if (IDrawRecorder* recorder = GetDrawRecorder()) recorder->RecordParticles(handle, at.x, at.y, toScreen);
  engVector place(at.x, at.y);
  if (toScreen) GetScreenTransform().ToScreen(&place, engVector(at.x, at.y));
  // The emitter and its live particles are shifted to the drawing place and, after drawing, back
  // again. Without the way back the next frame would map a place that is already mapped.
  e->Move(place.x, place.y, 0, false);
  mp.RenderEmitter(handle, alphaCap);
  e->Move(at.x, at.y, 0, false);
}

void CParticleEffectManager::SetDirection(int handle, float angle) {
  Lock lock(ParticleLock());
  if (MP_Manager::GetInstance().GetEmitter(handle)) Magic_SetEmitterDirection(handle, &angle);
}

void CParticleEffectManager::SetLoop(int handle, bool loop) {
  Lock lock(ParticleLock());
  Magic_SetLoopMode(handle, loop ? 1 : 0);
}

void CParticleEffectManager::SetScale(int handle, float scale) {
  Lock lock(ParticleLock());
  Magic_SetScale(handle, scale);
}

void CParticleEffectManager::GetPosition(int handle, engVector* point) {
  Lock lock(ParticleLock());
  if (!point || !MP_Manager::GetInstance().GetEmitter(handle)) return;
  TMagicPosition at;
  Magic_GetEmitterPosition(handle, &at);
  point->x = at.x;
  point->y = at.y;
}

// The wrapper's answer for a handle that is not live is ignored, and the name is erased either
// way. A handle listed in a group stays there until UpdateGroups finds no running or finishing
// emitter behind it.
void CParticleEffectManager::Destroy(int& handle) {
  if (handle == -1) return;
  Lock lock(ParticleLock());
  MP_Manager::GetInstance().DeleteEmitter(handle);
  copyNames_.erase(handle);
  handle = -1;
}

// The group comes into being with its first handle. A stopped copy or -1 is accepted too and
// dropped by the next UpdateGroups.
void CParticleEffectManager::AddToGroup(int handle, int group) {
  Lock lock(ParticleLock());
  MP_Emitter* e = MP_Manager::GetInstance().GetEmitter(handle);
  if (e && e->GetState() != MP_Emitter::kStopped) e->SetState(MP_Emitter::kFinishing);
  groups_[group].push_back(handle);
}

void CParticleEffectManager::UpdateGroups(float seconds) {
  Lock lock(ParticleLock());
  MP_Manager& mp = MP_Manager::GetInstance();
  for (auto& [number, handles] : groups_) {
    for (size_t i = 0; i < handles.size();) {
      // A local copy, since Destroy sets its argument to -1.
      int handle = handles[i];
      if (MP_Emitter* e = mp.GetEmitter(handle)) e->Update(static_cast<double>(seconds) * 1000.0);
      const MP_Emitter* e = mp.GetEmitter(handle);
      if (!e || (e->GetState() != MP_Emitter::kRunning && e->GetState() != MP_Emitter::kFinishing)) {
        Destroy(handle);
        // Erasing moves the next handle into place i, so i stays: from 5, 7, 9 with 7 finished, 9
        // is looked at next.
        handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

void CParticleEffectManager::RenderGroup(int group) {
  Lock lock(ParticleLock());
  // 255 is the top of the alpha range, so this cap dims nothing.
  const int cap = 255;
  for (const int handle : groups_[group]) Render(handle, &cap, true);
}

// The handle comes by value, so the -1 from Destroy does not reach the caller, who has to forget
// its own.
void CParticleEffectManager::FreeEmitter(int handle) { Destroy(handle); }

std::vector<int> CParticleEffectManager::GetGroup(int group) {
  Lock lock(ParticleLock());
  // Uses find, so asking for an unknown group does not create it.
  const auto it = groups_.find(group);
  return it == groups_.end() ? std::vector<int>() : it->second;
}

int CParticleEffectManager::GetTemplate(const char* name) {
  Lock lock(ParticleLock());
  const auto it = name ? templates_.find(name) : templates_.end();
  return it == templates_.end() ? -1 : it->second;
}
