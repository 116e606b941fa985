// The animation manager: descriptions, instances and their play states, the
// sequence step and the free-running list.
#include "media/animation_manager.h"

#include <tinyxml.h>

#include <string>

#include "engine/core/eng.h"
#include "engine/gfx/animation.h"
#include "engine/gfx/draw_recorder.h"
#include "engine/helpers/random_stream.h"
#include "engine/helpers/xml_files.h"
#include "engine/resources/resource_manager.h"

CAnimationManager gAnimationManager;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Without an engine the message is dropped. The "%s" format keeps a percent sign in a path from
// being read as a conversion.
void Log(const std::string& line) {
  if (ENG* eng = GetEngine()) eng->System_Log("%s", line.c_str());
}

// A missing element and an empty one both give "", so callers can build a std::string from the
// result without a null check.
const char* ElementText(const TiXmlElement* e) {
  const char* text = e ? e->GetText() : nullptr;
  return text ? text : "";
}

// The caller's stream takes precedence over the engine's. With neither, the result is the lower
// bound a.
float RandomFloat(RandomStream* pauses, float a, float b) {
  if (pauses) return pauses->Float(a, b);
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

}  // namespace

// ---- Descriptions ----

AnimationDesc::AnimationDesc() = default;
// Defined here, where CEngResourceManager is a complete type: the unique_ptr member needs that to
// delete it.
AnimationDesc::~AnimationDesc() = default;
AnimationDesc::AnimationDesc(AnimationDesc&&) noexcept = default;
AnimationDesc& AnimationDesc::operator=(AnimationDesc&&) noexcept = default;

bool AnimationDesc::LoadFile(const char* path) {
  TiXmlDocument doc;
  if (!path || !LoadFileInto(path, &doc) || doc.Error()) return false;
  const TiXmlElement* root = doc.RootElement();
  if (!root || root->ValueStr() != "Animation") return false;
  const TiXmlElement* resource = root->FirstChildElement("Resource");
  const char* script = resource ? resource->Attribute("path") : nullptr;
  if (!script) return false;
  resourcePath = script;
  parts.clear();
  for (const TiXmlElement* part = resource->FirstChildElement("part"); part;
       part = part->NextSiblingElement("part")) {
    const std::string partName = ElementText(part->FirstChildElement("name"));
    // Unnamed parts are left out, so part numbers count named parts only: three elements with the
    // second unnamed become parts 0 and 1.
    if (!partName.empty()) parts.push_back(partName);
  }
  return !parts.empty();
}

// Null before the first instance loads the resources and again after they are unloaded. Look the
// animation up for each use rather than keeping the pointer across an unload.
CEngAnimation* AnimationDesc::PartAnimation(int n) const {
  if (!resources || n < 0 || n >= static_cast<int>(parts.size())) return nullptr;
  return resources->GetAnimation(parts[static_cast<size_t>(n)].c_str());
}

// ---- The manager ----

CAnimationManager::CAnimationManager() = default;
CAnimationManager::~CAnimationManager() = default;

bool CAnimationManager::Load() { return LoadDescriptions(kAnimationsListPath); }

bool CAnimationManager::LoadDescriptions(const char* path) {
  Lock lock(mutex_);
  // Instances point into the descriptions about to be replaced.
  DropInstances();
  // Cleared before the path is checked, so a null path or an unreadable list leaves no
  // descriptions rather than the old ones.
  descriptions_.clear();
  if (!path) return false;
  TiXmlDocument doc;
  if (!LoadFileInto(path, &doc)) {
    Log(std::string("Animations: no list ") + path);
    return false;
  }
  // A parse error is treated as a missing root, so both end in the same message below.
  const TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
  if (!root || root->ValueStr() != "Animations") {
    Log(std::string("Animations: ") + path + " is not an \"Animations\" document");
    return false;
  }
  for (const TiXmlElement* entry = root->FirstChildElement("Animation"); entry;
       entry = entry->NextSiblingElement("Animation")) {
    const TiXmlElement* nameElement = entry->FirstChildElement("name");
    const TiXmlElement* pathElement = entry->FirstChildElement("path");
    if (!nameElement || !pathElement) continue;
    const std::string name = ElementText(nameElement);
    // Only names that loaded are in the map: a later entry is ignored after a good one, but still
    // gets its turn when the earlier one was skipped.
    if (descriptions_.count(name)) continue;
    AnimationDesc desc;
    desc.name = name;
    const std::string file = ElementText(pathElement);
    if (!desc.LoadFile(file.c_str())) {
      Log("Animations: \"" + name + "\" skipped: " + file +
          " is missing, is no \"Animation\" with a \"Resource\" path, or names no part");
      continue;
    }
    // Map nodes do not move, so the AnimationDesc pointers kept in keys and play states hold until
    // the entry itself is erased.
    descriptions_.emplace(name, std::move(desc));
  }
  return true;
}

// Takes no lock of its own; its callers hold the manager's lock already.
AnimationDesc* CAnimationManager::FindDescription(const char* name) {
  if (!name) return nullptr;
  auto it = descriptions_.find(name);
  return it == descriptions_.end() ? nullptr : &it->second;
}

// The first use builds the resource manager and readies every part; later uses only raise the
// count. Parts the script does not declare are gathered into one message and do not stop the load.
void CAnimationManager::AcquireDescription(AnimationDesc* desc) {
  if (desc->resources) {
    ++desc->useCount;
    return;
  }
  desc->resources = std::make_unique<CEngResourceManager>(desc->resourcePath.c_str());
  std::string missing;
  for (const std::string& part : desc->parts) {
    CEngAnimation* anim = desc->resources->GetAnimation(part.c_str());
    if (!anim) {
      missing += (missing.empty() ? "" : ", ") + part;
      continue;
    }
    desc->frameX = anim->texX;
    desc->frameWidth = anim->width;
    desc->frameY = anim->texY;
    desc->frameHeight = anim->height;
    anim->Play();
  }
  if (!missing.empty())
    Log("Animation \"" + desc->name + "\": " + desc->resourcePath + " declares no animation " + missing);
  // Set, not raised: the count starts over with newly loaded resources.
  desc->useCount = 1;
}

int CAnimationManager::CreateInstance(const char* name) {
  if (!name || !*name) return -1;
  Lock lock(mutex_);
  AnimationDesc* desc = FindDescription(name);
  if (!desc) return -1;
  // The use is counted even when the first part turns out to be missing. Such an instance still
  // gets an id, with a null state, and its release lowers the count again.
  AcquireDescription(desc);
  AnimationInstance instance;
  instance.key = AnimationKey{this, nextId_, desc};
  instance.state = AddPlayState(instance.key);
  instances_[nextId_] = instance;
  // The id moves on only here, so a failed call uses none up, and released ids are not handed out
  // again.
  return nextId_++;
}

AnimationPlayState* CAnimationManager::AddPlayState(const AnimationKey& key) {
  // CreateInstance calls this with the lock held, which works because the mutex is recursive.
  Lock lock(mutex_);
  auto found = playStates_.find(key);
  // An existing state is returned as it stands, without being restarted.
  if (found != playStates_.end()) return &found->second;
  if (!key.owner || !key.desc) return nullptr;
  CEngAnimation* first = key.desc->PartAnimation(0);
  if (!first) return nullptr;
  AnimationPlayState state;
  // Play() comes before the copies so that the new state takes the values of a fresh start, not
  // those another instance left in the shared animation.
  first->Play();
  state.frameTimer = first->sinceLastFrame;
  state.frame = first->currentFrame;
  state.pauseLeft = first->pauseLeft;
  state.part = (first->mode & ANIM_REV) ? static_cast<int>(key.desc->parts.size()) - 1 : 0;
  state.owner = key.owner;
  state.desc = key.desc;
  return &playStates_.emplace(key, state).first->second;
}

// An id that is no longer known still becomes -1 and returns true; only -1 itself gives false.
bool CAnimationManager::ReleaseInstance(int& id, bool unload) {
  if (id == -1) return false;
  Lock lock(mutex_);
  std::vector<int> alsoDropped;
  auto it = instances_.find(id);
  if (it != instances_.end()) {
    // The key's description: an instance without a play state acquired it too.
    AnimationDesc* desc = it->second.key.desc;
    if (desc) {
      --desc->useCount;
      // With two instances, the first release lowers the count to 1 and keeps the resources. The
      // second reaches 0 and unloads them if asked to; otherwise they stay loaded for the next
      // CreateInstance.
      if ((unload || gUnloadUnusedAnimations) && desc->useCount < 1 && desc->resources) {
        // Other instances are gathered before reset(), while the resource pointers can still be
        // compared, and erased after the loop so that it does not change the map it walks.
        for (const auto& [otherId, other] : instances_)
          if (otherId != id && other.key.desc && other.key.desc->resources == desc->resources)
            alsoDropped.push_back(otherId);
        desc->resources.reset();
      }
    }
    // Must come before the erase: the key is a reference into the instance.
    RemovePlayState(it->second.key);
    instances_.erase(it);
  }
  for (int other : alsoDropped) {
    auto o = instances_.find(other);
    if (o == instances_.end()) continue;
    RemovePlayState(o->second.key);
    instances_.erase(o);
  }
  id = -1;
  return true;
}

void CAnimationManager::ErasePlayState(const AnimationKey& key) {
  playStates_.erase(key);
  // An instance of that key has no state left to point at.
  auto it = instances_.find(key.id);
  // The whole key is compared because AddPlayState accepts keys from outside, and one with the
  // same id may name another description.
  if (it != instances_.end() && it->second.key == key) it->second.state = nullptr;
}

void CAnimationManager::RemovePlayState(const AnimationKey& key) {
  ErasePlayState(key);
  autoStates_.erase(key);
}

// The pointer outlives the lock taken here. It holds until the instance is released or the
// descriptions are replaced or unloaded.
AnimationInstance* CAnimationManager::FindInstance(int id) {
  if (id == -1) return nullptr;
  Lock lock(mutex_);
  auto it = instances_.find(id);
  return it == instances_.end() ? nullptr : &it->second;
}

// Null means either an unknown id or an instance whose first part is missing.
AnimationPlayState* CAnimationManager::StateOf(int id) {
  AnimationInstance* instance = FindInstance(id);
  return instance ? instance->state : nullptr;
}

CEngAnimation* CAnimationManager::StateAnimation(const AnimationPlayState& state) const {
  return state.desc ? state.desc->PartAnimation(state.part) : nullptr;
}

// ---- Play control ----

bool CAnimationManager::Play(int id, bool play, bool restart, bool delayed) {
  Lock lock(mutex_);
  AnimationInstance* instance = FindInstance(id);
  if (!instance) return false;
  AnimationPlayState* state = instance->state;
  if (!state || !state->desc) return true;  // no first part: nothing to play
  AnimationDesc* desc = state->desc;
  // The shared parts go back to frame 0, but the instance's own part and frame change only on
  // restart. A stopped instance therefore resumes where it stood, because ApplyState puts its
  // frame back.
  if (restart || play != state->playing) {
    desc->currentPart = 0;
    for (int n = 0; n < static_cast<int>(desc->parts.size()); ++n)
      if (CEngAnimation* anim = desc->PartAnimation(n)) anim->SetFrame(0);
    if (StateAnimation(*state)) {
      state->playing = true;
      if (restart) {
        state->part = 0;
        state->frame = 0;
      }
    }
  }
  if (delayed) {
    // The first frame stays for a second before the animation steps.
    state->part = desc->currentPart;
    state->frameTimer = 0.0f;
    state->pauseLeft = 1.0f;
    CEngAnimation* first = desc->PartAnimation(0);
    if (!first) return false;
    first->sinceLastFrame = 0.0f;
    first->pauseLeft = 1.0f;
  }
  return true;
}

void CAnimationManager::Stop(int id) {
  Lock lock(mutex_);
  if (AnimationPlayState* state = StateOf(id)) {
    state->playing = false;
    state->part = 0;
    state->frame = 0;
    // Back to the value of a part that has not begun. Reset leaves the timer alone, so only Stop
    // also discards the time counted in the current frame.
    state->frameTimer = -1.0f;
  }
}

void CAnimationManager::Reset(int id) {
  Lock lock(mutex_);
  if (AnimationPlayState* state = StateOf(id)) {
    state->part = 0;
    state->frame = 0;
    state->playing = false;
  }
}

void CAnimationManager::Rewind(int id) {
  Lock lock(mutex_);
  AnimationPlayState* state = StateOf(id);
  if (!state || !state->desc) return;
  state->part = 0;
  state->frame = 0;
  state->desc->currentPart = 0;
  if (CEngAnimation* first = state->desc->PartAnimation(0)) {
    first->Play();
    // The instance starts afresh as the first part did.
    state->frameTimer = first->sinceLastFrame;
  }
}

// The mode belongs to the shared engine animations, so this changes every instance of the same
// name. It goes through the key's description and so works without a play state.
int CAnimationManager::SetLooping(int id, bool loop) {
  Lock lock(mutex_);
  AnimationInstance* instance = FindInstance(id);
  if (!instance || !instance->key.desc) return 0;
  AnimationDesc* desc = instance->key.desc;
  for (int n = 0; n < static_cast<int>(desc->parts.size()); ++n)
    if (CEngAnimation* anim = desc->PartAnimation(n)) anim->SetMode(loop ? ANIM_LOOP : ANIM_NOLOOP, true);
  return static_cast<int>(desc->parts.size());
}

// Only the play state changes; the shared animation follows when the state is next applied. With
// four parts and ten frames in the last, the state stands at part 3, frame 9, still playing and so
// still drawn.
void CAnimationManager::SkipToEnd(int id) {
  Lock lock(mutex_);
  AnimationPlayState* state = StateOf(id);
  if (!state || !state->playing || !state->desc) return;
  state->part = static_cast<int>(state->desc->parts.size()) - 1;
  if (CEngAnimation* last = StateAnimation(*state)) state->frame = last->frameCount - 1;
}

bool CAnimationManager::IsPlaying(int id) {
  Lock lock(mutex_);
  AnimationPlayState* state = StateOf(id);
  CEngAnimation* anim = state ? StateAnimation(*state) : nullptr;
  return anim && anim->playing;
}

// An instance that cannot play counts as finished. With three parts, parts 0 and 1 give false at
// any frame; part 2 with eight frames gives true at frame 7, or once its animation has stopped.
bool CAnimationManager::IsFinished(int id) {
  Lock lock(mutex_);
  AnimationPlayState* state = StateOf(id);
  if (!state || !state->desc) return true;
  if (state->part != static_cast<int>(state->desc->parts.size()) - 1) return false;
  CEngAnimation* anim = StateAnimation(*state);
  return !anim || !anim->playing || state->frame == anim->frameCount - 1;
}

CEngAnimation* CAnimationManager::GetCurrentAnimation(int id, AnimationDesc** desc) {
  Lock lock(mutex_);
  AnimationInstance* instance = FindInstance(id);
  if (desc) *desc = instance ? instance->key.desc : nullptr;
  if (!instance || !instance->key.desc) return nullptr;
  // Without a play state the description's scratch part is used. The desc output is filled in even
  // when the returned animation is null.
  const int part = instance->state ? instance->state->part : instance->key.desc->currentPart;
  return instance->key.desc->PartAnimation(part);
}

// Needs no instance of its own, but gives null until some instance has loaded the description's
// resources.
CEngAnimation* CAnimationManager::GetPartAnimation(const char* name, int n) {
  Lock lock(mutex_);
  AnimationDesc* desc = FindDescription(name);
  return desc ? desc->PartAnimation(n) : nullptr;
}

CEngAnimation* CAnimationManager::GetStateAnimation(const AnimationKey& key) {
  Lock lock(mutex_);
  auto it = playStates_.find(key);
  return it == playStates_.end() ? nullptr : StateAnimation(it->second);
}

// ---- Advancing and drawing ----

void CAnimationManager::ApplyState(const AnimationPlayState& state, CEngAnimation* anim) {
  // Play() has to come first: it sets the animation to its own start, and the lines below then
  // replace that with the instance's timer, frame and pause.
  if (state.playing && !anim->playing) anim->Play();
  anim->sinceLastFrame = state.frameTimer;
  // AdvanceState and RenderDescription read the part and direction from the description, so both
  // are written there for the state being applied.
  state.desc->currentPart = state.part;
  state.desc->forward = state.forward;
  anim->SetFrame(state.frame);
  anim->pauseLeft = state.pauseLeft;
}

void CAnimationManager::ReadBackState(AnimationPlayState* state) {
  AnimationDesc* desc = state->desc;
  // The part is read first because the step may have moved on, and the frame values must come from
  // the new part. The playing flag is not read back: a state stays playing past its end, so its
  // last frame is still drawn.
  state->part = desc->currentPart;
  if (CEngAnimation* anim = desc->PartAnimation(desc->currentPart)) {
    state->frameTimer = anim->sinceLastFrame;
    state->frame = anim->currentFrame;
    state->pauseLeft = anim->pauseLeft;
  }
  state->forward = desc->forward;
}

// Steps the current part by dt and, once that part has ended, moves to the next one or starts a
// new round. It works on the shared description alone, so the caller applies a state before and
// reads it back after.
void CAnimationManager::AdvanceState(float dt, AnimationDesc* desc, RandomStream* pauses) {
  Lock lock(mutex_);
  LastUpdateEnded = false;
  if (!desc) return;
  CEngAnimation* anim = desc->PartAnimation(desc->currentPart);
  if (!anim) return;
  const int direction = desc->forward ? 0 : ANIM_REV;
  // The sequence's direction replaces the part's own ANIM_REV bit; its other mode bits, such as
  // looping, are kept.
  anim->SetMode((anim->mode & ~ANIM_REV) | direction, false);
  anim->Update(dt, pauses);

  // With eight frames, a forward part that plays once ends at frame 7 when it has stopped; a
  // looping one does not stop, so wrapping marks its end. Backwards, reaching frame 0 is the end.
  const bool ended = desc->forward
                         ? anim->wrapped || (anim->currentFrame == anim->frameCount - 1 && !anim->playing)
                         : anim->currentFrame == 0;
  if (!ended) {
    LastUpdateEnded = !anim->playing;
    return;
  }
  // Taken before a restart of the same animation (a one-part loop) resets it.
  const float leftover = anim->sinceLastFrame;
  const int lastPart = static_cast<int>(desc->parts.size()) - 1;
  // The part number rises in both directions; only the frames within a part run backwards.
  if (desc->currentPart < lastPart) {
    // The next part carries on with the ended part's mode and time.
    ++desc->currentPart;
    if (CEngAnimation* next = desc->PartAnimation(desc->currentPart)) {
      // Play() before the mode and timer, which would otherwise be overwritten by its fresh start.
      next->Play();
      next->SetMode((anim->mode & ~ANIM_REV) | direction, false);
      next->sinceLastFrame = -leftover;
    }
    return;
  }
  // Reported at the end of each round, whether or not the sequence loops.
  LastUpdateEnded = true;
  // Only the first part's loop flag sends the sequence round again.
  CEngAnimation* first = desc->PartAnimation(0);
  if (!first || !(first->mode & ANIM_LOOP)) return;
  // The update that ended the round has spent dt already: the new round
  // starts on its first frame, after the animation's random pause.
  desc->currentPart = 0;
  first->Play();
  first->sinceLastFrame = -leftover;
  first->SetMode((first->mode & ~ANIM_REV) | direction, false);
  first->pauseLeft = RandomFloat(pauses, first->pauseMin, first->pauseMax);
}

// Copies the state in, steps, and copies it out. Two instances of one name at frames 2 and 5 thus
// share one engine animation: it is set to 2, stepped and saved, then set to 5 for the other.
void CAnimationManager::UpdateState(AnimationPlayState* state, float dt) {
  CEngAnimation* anim = StateAnimation(*state);
  if (!state->playing || !anim) return;
  ApplyState(*state, anim);
  AdvanceState(dt, state->desc, state->pauses);
  ReadBackState(state);
}

void CAnimationManager::Update(int id, float dt) {
  Lock lock(mutex_);
  // A call that advances nothing reports no end.
  LastUpdateEnded = false;
  if (AnimationPlayState* state = StateOf(id)) UpdateState(state, dt);
}

// Only the pointer is kept; null goes back to the engine's stream. An instance without a play
// state ignores the call.
void CAnimationManager::DrawPausesFrom(int id, RandomStream* stream) {
  Lock lock(mutex_);
  if (AnimationPlayState* state = StateOf(id)) state->pauses = stream;
}

void CAnimationManager::RenderDescription(AnimationDesc* desc, float x, float y, float rotation, float scale,
                                          const int* alpha) {
  CEngAnimation* anim = desc->PartAnimation(desc->currentPart);
  if (!anim) return;
  // The quad is shared by all instances of the name, so its texture corners are saved here and put
  // back after drawing.
  float coords[4][2];
  for (int i = 0; i < 4; ++i) {
    coords[i][0] = anim->quad.v[i].tx;
    coords[i][1] = anim->quad.v[i].ty;
  }
  anim->SetFrameRect(desc->frameWidth, desc->frameHeight);
  // Alpha is clamped to a byte and placed above white: 128 gives 0x80FFFFFF, 300 counts as 255 and
  // -5 as 0.
  const uint32 a = alpha ? static_cast<uint32>(*alpha < 0 ? 0 : (*alpha > 255 ? 255 : *alpha)) : 255u;
  anim->SetColor(a << 24 | 0xFFFFFFu, -1);
  // A recorder keeps the frame as an animation's, not as one more sprite.
  IDrawRecorder* recorder = GetDrawRecorder();
  if (recorder) {
    recorder->RecordAnimation(desc->name.c_str(), anim->currentFrame, *anim, x, y, rotation, scale);
    SetDrawRecorder(nullptr);
  }
  anim->RenderTransformed(x, y, rotation, scale, scale);
  // Put back at once, or the draws that follow would go unrecorded.
  if (recorder) SetDrawRecorder(recorder);
  for (int i = 0; i < 4; ++i) {
    anim->quad.v[i].tx = coords[i][0];
    anim->quad.v[i].ty = coords[i][1];
  }
}

void CAnimationManager::RenderState(AnimationPlayState* state, float x, float y, float rotation, float scale,
                                    const int* alpha) {
  CEngAnimation* anim = StateAnimation(*state);
  // A state that is not playing is not drawn at all, so Stop and Reset also hide the instance.
  if (!state->playing || !anim) return;
  if (alpha && *alpha == 0) return;
  ApplyState(*state, anim);
  RenderDescription(state->desc, x, y, rotation, scale, alpha);
  ReadBackState(state);
}

void CAnimationManager::Render(int id, float x, float y, float rotation, const float* scale,
                               const int* alpha) {
  Lock lock(mutex_);
  if (AnimationPlayState* state = StateOf(id))
    RenderState(state, x, y, rotation, scale ? *scale : 1.0f, alpha);
}

// ---- The free-running list ----

void CAnimationManager::UpdateAutoStates(float dt) {
  Lock lock(mutex_);
  for (auto& [key, entry] : autoStates_) {
    // The lasting copy is the list's entry. The play-state map gets a working copy, created if
    // missing, which is stepped and then stored back in the entry.
    AnimationPlayState& state = playStates_[key];
    state = entry;
    UpdateState(&state, dt);
    entry = state;
  }
  // Done after the loop, since erasing entries inside it would break the iteration.
  RemoveStoppedAutoStates();
}

void CAnimationManager::RemoveStoppedAutoStates() {
  for (auto it = autoStates_.begin(); it != autoStates_.end();) {
    CEngAnimation* anim = StateAnimation(it->second);
    if (anim && !anim->playing) {
      // ErasePlayState rather than RemovePlayState, which would also erase the list entry that the
      // iterator stands on.
      ErasePlayState(it->first);
      it = autoStates_.erase(it);
    } else {
      ++it;
    }
  }
}

void CAnimationManager::RenderAutoStates() {
  Lock lock(mutex_);
  for (auto& [key, entry] : autoStates_) {
    AnimationPlayState& state = playStates_[key];
    state = entry;
    // Place and rotation come from the entry, at scale 1 and opaque. What drawing reads back stays
    // in the working copy, as the entry is not written here.
    RenderState(&state, entry.x, entry.y, entry.rotation, 1.0f, nullptr);
  }
}

void CAnimationManager::ClearAutoStates() {
  Lock lock(mutex_);
  // Only the keys of this list lose their play state; other instances keep theirs.
  for (const auto& [key, entry] : autoStates_) ErasePlayState(key);
  autoStates_.clear();
}

// ---- Unloading ----

void CAnimationManager::DropInstances() {
  // Use counts are not lowered, because both callers clear the descriptions next. nextId_ is kept,
  // so an id still held by a caller cannot match an instance created later.
  instances_.clear();
  playStates_.clear();
  autoStates_.clear();
}

// Afterwards no name is known, so CreateInstance gives -1 until a list is loaded again.
void CAnimationManager::UnloadAll() {
  Lock lock(mutex_);
  DropInstances();
  descriptions_.clear();  // each takes its resource manager with it
}
