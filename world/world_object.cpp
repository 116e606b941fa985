/*
 * Moves a scene object through the states of its description, starting and stopping the sounds,
 * movies and particles that go with them. InitFromDesc binds the description, PrepareStates gets
 * the transition movies and subscribes the current state's event, and AdvanceState plays what
 * belongs to leaving a state before SetState enters the next. stateIndex may run past the last
 * state; GetCurrentStateDesc clamps it for the getters. Movie instances and emitters made for a
 * state sit in the description, shared by its objects, so code that frees one must also clear the
 * shared field.
 */
#include "world/world_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/eng.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/particle_effects.h"
#include "media/scale_effects.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"
#include "world/base_game.h"
#include "world/dialog_services.h"
#include "world/object_events.h"
#include "world/play_services.h"
#include "world/sprite_cache.h"
#include "world/world_registry.h"

namespace {

constexpr int kActionEarthquake = 19;
constexpr int kStateAwardDialog = 1;  // "find_global_obj_dialog1"
constexpr int kGuiPlayPage = 2;

// Without an engine the lower bound comes back, so start-up values stay within their limits.
float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

void HideControl(CBaseGui* control) {
  if (!control) return;
  control->SetVisible(false);
  control->SetEnabled(false);
}

// The inventory takes no input while a transition movie plays.
void LockInventory(bool lock) {
  if (CMultiElement* inventory = CMultiElement::GetInventoryWidget()) inventory->SetEnabled(!lock);
}

// Splits at the separator, leaving out empty pieces.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    // Steps over the separator; after the last piece this lands one past the text and ends the
    // loop. For "a||b" the starts are 0, 2 and 3, and the empty piece at 2 is dropped.
    start = end + 1;
  }
  return pieces;
}

// The popup of an "add_resource" text: its first piece with a name decides.
void ShowObtainPopup(const std::string& list) {
  for (const std::string& piece : SplitNonEmpty(list, '|')) {
    const std::vector<std::string> parts = SplitNonEmpty(piece, ':');
    if (parts.empty()) continue;
    const std::string& name = parts[0];
    // "gold:5|gem:2" shows gold with 5 and leaves gem out; plain "gold" counts as 1. Text after
    // the colon that is no number gives 0.
    const int count = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 1;
    IDialogServices& dialogs = DialogServices();
    if (dialogs.HasPet(name))
      dialogs.ShowPetPopup(name);
    else
      dialogs.ShowResourcePopup(name, count);
    return;
  }
}

}  // namespace

// The two run-time words of a particle entry hold its wait and fire times.
float ParticleWaitLeft(const TObjectParticles& entry) {
  // memcpy carries the float's bits over unconverted, so a word must be read back by the getter
  // that matches its setter: word 0 for the wait, word 1 for the fire time.
  float value;
  std::memcpy(&value, &entry.runtimeWords[0], sizeof value);
  return value;
}
float ParticleFireLeft(const TObjectParticles& entry) {
  float value;
  std::memcpy(&value, &entry.runtimeWords[1], sizeof value);
  return value;
}
void SetParticleWaitLeft(TObjectParticles& entry, float value) {
  std::memcpy(&entry.runtimeWords[0], &value, sizeof value);
}
void SetParticleFireLeft(TObjectParticles& entry, float value) {
  std::memcpy(&entry.runtimeWords[1], &value, sizeof value);
}

bool WorldObjectCreationOrder::operator()(const CWorldObject* a, const CWorldObject* b) const {
  // Serials, unlike addresses, give the same order on each run. creationSerial is const, so an
  // object cannot change its place while a set holds it.
  return a->creationSerial < b->creationSerial;
}

// creationSerial is the first member, so the registry gets this pointer before the other members
// are set up. It may note the pointer here but must not use the object.
CWorldObject::CWorldObject() : creationSerial(gWorldObjectRegistry.NoteObjectMade(this)) {}

CWorldObject::~CWorldObject() {
  // Virtual calls made from a destructor stop at this class: the base ReleaseResources runs even
  // for a derived object, and derived classes have to let go of their own things in their own
  // destructors.
  ReleaseResources();
  gWorldObjectRegistry.ForgetObject(this);
}

void CWorldObject::BeginRemove() { DetachFromRegistry(); }

bool CWorldObject::InitFromName(const char* /*name*/) { return false; }

bool CWorldObject::InitFromDesc(THidingObjectDesc* description) {
  if (!description) return false;
  desc = description;
  // A restored stateIndex can lie outside the states; then there are no waits to draw.
  if (stateIndex >= 0 && stateIndex < static_cast<int>(desc->states.size())) {
    TStateHidingObjDesc& state = desc->states[stateIndex];
    particleWaitLeft = RandomFloat(state.particle_wait_min_limit, state.particle_wait_max_limit);
    // These entries live in the description, so each new object draws the waits afresh for all
    // objects that share it.
    for (TObjectParticles& entry : state.particles_array)
      SetParticleWaitLeft(entry, RandomFloat(entry.particle_wait_min_limit, entry.particle_wait_max_limit));
  }
  // Without a live GUI both button pointers stay null, which HideControl accepts.
  if (CGuiManager* gui = LiveGuiManager()) {
    skipButton = gui->FindControl(kGuiPlayPage, "ButtonSkip");
    skipToContinueButton = gui->FindControl(kGuiPlayPage, "ButtonSkipToContinue");
    HideControl(skipButton);
    HideControl(skipToContinueButton);
  }
  return true;
}

void CWorldObject::AttachEmitter(const char* name) { emitter = gParticleEffectManager.Create(name); }

void CWorldObject::RestartEmitter() {
  if (emitter != -1) gParticleEffectManager.Start(emitter);
}

void CWorldObject::DetachFromRegistry() { gWorldObjectRegistry.DetachObject(this); }

void CWorldObject::PrepareStates() {
  previousStateIndex = -1;
  if (desc && stateIndex >= 0) {
    // The movies played while a state is left, ready before the first click.
    for (size_t i = static_cast<size_t>(stateIndex); i < desc->states.size(); ++i) {
      TStateHidingObjDesc& state = desc->states[i];
      // A filled slot may come from another object of the same description. It is kept, because
      // writing over it would lose the only pointer to that instance here.
      if (state.transitionMovieInstance || state.translate_movie.empty()) continue;
      state.transitionMovieInstance = gMovieManager.GetInstance(state.translate_movie);
      if (state.transitionMovieInstance) state.transitionMovieInstance->CreateLayerAnimations();
    }
  }
  if (const TStateHidingObjDesc* state = GetCurrentStateDesc())
    gWorldObjectRegistry.SubscribeObjectEvent(state->event, state->event_parameters, this);
}

void CWorldObject::EndTransitionMovie() {
  if (!transitionMovie) return;
  std::string name;
  if (desc) {
    // Clears the slot in the shared states so that no other object picks up the ended movie. If
    // the slot was already cleared elsewhere, name stays empty and nothing is released by name.
    for (TStateHidingObjDesc& state : desc->states) {
      if (state.transitionMovieInstance != transitionMovie) continue;
      state.transitionMovieInstance = nullptr;
      name = state.translate_movie;
    }
  }
  HideControl(skipButton);
  HideControl(skipToContinueButton);
  if (!name.empty()) gMovieManager.ReleaseByName(name);
  transitionMovie = nullptr;
  LockInventory(false);
  // Ends the long wait that SetState put in place when the state was entered.
  if (GetCurrentStateDesc()) waitTimeLeft = 0.0f;
  PlayServices().SetMoviePlaying(false);
}

bool CWorldObject::HoldsLiveTransitionEmitter() const {
  // transitionEmitter is only a copied id; it counts as live while some state still holds the same
  // id.
  if (transitionEmitter == -1 || !desc) return false;
  // Another object of the description may have freed the state's emitter.
  for (const TStateHidingObjDesc& state : desc->states)
    if (state.transParticleEmitter.Get() == transitionEmitter) return true;
  return false;
}

void CWorldObject::ReleaseResources() {
  // Comes first: it clears the running movie's slot, so the loop below does not release that movie
  // a second time.
  EndTransitionMovie();
  if (desc) {
    // The states' run-time members are shared by every object of the
    // description: whatever is freed here is left null or -1, and the others
    // make it again when they need it. Lights belong to the description.
    for (TStateHidingObjDesc& state : desc->states) {
      state.particleEmitter.Free();
      state.transParticleEmitter.Free();
      if (state.movieInstance) {
        gMovieManager.Release(state.movieInstance);
        state.movieInstance = nullptr;
        gMovieManager.ReleaseByName(state.movie);
      }
      if (state.modeMovie) {
        gMovieManager.Release(state.modeMovie);
        state.modeMovie = nullptr;
      }
      if (state.clickAnimMovie) {
        gMovieManager.Release(state.clickAnimMovie);
        state.clickAnimMovie = nullptr;
      }
      if (state.transitionMovieInstance) {
        gMovieManager.Release(state.transitionMovieInstance);
        state.transitionMovieInstance = nullptr;
        gMovieManager.ReleaseByName(state.translate_movie);
      }
      for (TObjectParticles& entry : state.particles_array) entry.emitter.Free();
    }
  }
  if (THidingObjectDesc* description = GetDesc()) ReleaseDescriptionSprites(description);
  // The loop above freed the emitter through its state, so the copied id must go too.
  transitionEmitter = -1;
  gParticleEffectManager.Destroy(emitter);
  removeEffect.reset();
  activationEffect.reset();
  // A looping sound does not end by itself, and this id is what the object has to stop it with.
  if (loopSoundChannel != -1) {
    GetSoundManager().StopChannel(loopSoundChannel);
    loopSoundChannel = -1;
  }
  gWorldObjectRegistry.UnsubscribeObject(this);
}

void CWorldObject::SetPosition(float x, float y) {
  position.x = x;
  position.y = y;
}

const TStateHidingObjDesc* CWorldObject::GetCurrentStateDesc() const {
  if (!desc || desc->states.empty()) return nullptr;
  const int last = static_cast<int>(desc->states.size()) - 1;
  // With three states, index -1 gives state 0 and index 3 or 5 gives state 2, so an object that
  // has finished keeps answering as its last state.
  return &desc->states[stateIndex < 0 ? 0 : (stateIndex > last ? last : stateIndex)];
}

TStateHidingObjDesc* CWorldObject::CurrentState() { return const_cast<TStateHidingObjDesc*>(GetCurrentStateDesc()); }

void CWorldObject::SetState(int index) {
  // Stands for a wait without end; EndTransitionMovie sets it to 0 when the movie leading into
  // this state is over.
  waitTimeLeft = 999999.0f;
  previousStateIndex = stateIndex;
  stateIndex = index;
  // The index is stored before this check, so an object can stand past its last state. It then
  // gets no sound, task or award.
  if (!desc || index < 0 || index >= static_cast<int>(desc->states.size())) return;
  const TStateHidingObjDesc& state = desc->states[index];
  if (state.loop_sound) loopSoundChannel = GetSoundManager().PlaySound(state.sound_fx.c_str(), true);
  // Removal comes before adding, so a state that names one task in both fields ends with the task
  // listed.
  if (!state.delete_game_task.empty()) DialogServices().RemoveGameTask(state.delete_game_task);
  if (!state.add_game_task.empty()) DialogServices().AddGameTask(state.add_game_task);
  // No award dialog is named for a state: it shows in the first one.
  if (!state.achievement_get.empty() && CurrentGame && GetProfileManager().GetCurrentProfile())
    CurrentGame->AwardAchievement(state.achievement_get, kStateAwardDialog);
  PlayServices().RefreshMoveLocationIndicator();
  if (FindActionKind(state.mode) == kActionEarthquake) {
    PlayServices().ShakeScreen(std::strtof(state.mode_param.c_str(), nullptr));
    // An earthquake state is passed through at once: going from state 0 into such a state 1 ends
    // in state 2 before the outer call goes on. A run of them stops at the latest past the last
    // state, where SetState returns early.
    AdvanceState();
  }
}

void CWorldObject::AdvanceState() {
  if (loopSoundChannel != -1) {
    GetSoundManager().StopChannel(loopSoundChannel);
    loopSoundChannel = -1;
  }
  // From here to SetState the work concerns the state being left. An object already past its
  // states skips it, yet its index still grows and its event still fires.
  if (desc && stateIndex >= 0 && stateIndex < static_cast<int>(desc->states.size())) {
    TStateHidingObjDesc& state = desc->states[stateIndex];
    if (state.modeMovie) {
      gMovieManager.Release(state.modeMovie);
      // Every object of the description sees the release.
      state.modeMovie = nullptr;
    }
    // The old movie has to end before transitionMovie is replaced. This call also hides the skip
    // buttons and reports that no movie plays, so it must come before the lines that turn both on.
    EndTransitionMovie();
    if (state.transitionMovieInstance) {
      transitionMovie = state.transitionMovieInstance;
      transitionMovie->Update(0.0f);
      SetSkipButtons(state.show_button_movie);
      PlayServices().SetMoviePlaying(true);
    }
    // The emitter is made on first need and then shared: an object that finds one in the state
    // restarts it and copies its id.
    if (state.transParticleEmitter.Get() == -1 && !state.trans_particle.empty())
      state.transParticleEmitter.Set(gParticleEffectManager.Create(state.trans_particle.c_str()));
    if (state.transParticleEmitter.Get() != -1) {
      transitionEmitter = state.transParticleEmitter.Get();
      transitionEmitterOffset = state.trans_particle_pos;
      transitionTimeLeft = state.trans_particle_time;
      gParticleEffectManager.Start(transitionEmitter);
    }
    // A one-shot sound plays on leaving the state, while a looping one is started by SetState on
    // entering it.
    if (!state.loop_sound && !state.sound_fx.empty()) GetSoundManager().PlaySound(state.sound_fx.c_str(), false);
    if (GetProfileService().HasCurrentProfile() && !state.add_resource.empty()) {
      GetProfileService().AddResourcesFromList(state.add_resource);
      // Older popups close first so that the new one stands alone. The whole list was added above,
      // though the popup names just one piece.
      DialogServices().CloseObtainPopups();
      ShowObtainPopup(state.add_resource);
    }
  }
  SetState(stateIndex + 1);
  showFirstSprite = 1;
  if (desc) {
    // stateIndex is already the new one here: leaving state 0 normally reports 1.
    gWorldObjectRegistry.FireObjectEventNumber(kObjectEventIterateObject, desc->name, stateIndex);
    // Past the last state the clamp gives the last state again, so its event is subscribed once
    // more.
    if (const TStateHidingObjDesc* state = GetCurrentStateDesc())
      gWorldObjectRegistry.SubscribeObjectEvent(state->event, state->event_parameters, this);
  }
}

void CWorldObject::StartLoopSound() {
  // The index is checked here without clamping, so an object past its last state stays silent. The
  // channel test below keeps a second loop from starting over a running one.
  if (!desc || stateIndex < 0 || stateIndex >= static_cast<int>(desc->states.size())) return;
  const TStateHidingObjDesc& state = desc->states[stateIndex];
  if (state.loop_sound && loopSoundChannel == -1)
    loopSoundChannel = GetSoundManager().PlaySound(state.sound_fx.c_str(), true);
}

int CWorldObject::FindActionKind(const std::string& text) { return FindObjectActionKind(text); }

TStateHidingObjDesc* CWorldObject::GetStateDesc(THidingObjectDesc* description, int index) {
  return &description->states[index];
}

int CWorldObject::GetActionKind() const {
  const TStateHidingObjDesc* state = GetCurrentStateDesc();
  // -1 also comes back when the state's mode holds no known action name.
  return state ? FindActionKind(state->mode) : -1;
}

// Each use writes out one getter for a flag of the current state, false when there is none.
// Through the clamp, an object past its last state answers with that state's flag.
#define WORLD_STATE_FLAG(Name, field)                      \
  bool CWorldObject::Name() const {                        \
    const TStateHidingObjDesc* state = GetCurrentStateDesc(); \
    return state && state->field;                          \
  }
WORLD_STATE_FLAG(IsAutoPlay, auto_play)
WORLD_STATE_FLAG(IsClickPlay, click_play)
WORLD_STATE_FLAG(IsActiveObj, active_obj)
WORLD_STATE_FLAG(IsIterateObj, iterate_obj)
WORLD_STATE_FLAG(IsAcceptObj, accept_obj)
WORLD_STATE_FLAG(IsScaleTranslate, scale_translate)
#undef WORLD_STATE_FLAG

#define WORLD_STATE_TEXT(Name, field)                      \
  std::string CWorldObject::Name() const {                 \
    const TStateHidingObjDesc* state = GetCurrentStateDesc(); \
    return state ? state->field : std::string();           \
  }
WORLD_STATE_TEXT(GetModeParam, mode_param)
WORLD_STATE_TEXT(GetModeParam2, mode_param2)
WORLD_STATE_TEXT(GetInventoryCastObj, inventory_cast_obj)
WORLD_STATE_TEXT(GetFalseInventoryClickDialog, false_inventory_click_dialog)
#undef WORLD_STATE_TEXT

bool CWorldObject::GetCursorName(std::string* out) const {
  const TStateHidingObjDesc* state = GetCurrentStateDesc();
  if (!state) return false;
  // A null out is allowed and just asks whether there is a state.
  if (out) *out = state->cursor;
  return true;
}

std::string CWorldObject::GetName() const { return desc ? desc->name : std::string(); }
std::string CWorldObject::GetType() const { return desc ? desc->type : std::string(); }
std::string CWorldObject::GetDragSpriteName() const { return desc ? desc->drag_spt : std::string(); }

bool CWorldObject::AcceptsInventoryItem(const std::string& name) const {
  const TStateHidingObjDesc* state = GetCurrentStateDesc();
  // An empty name is turned down before the lookup, so having no item in hand cannot match.
  return state && !name.empty() && state->castItems.count(name) != 0;
}

bool CWorldObject::AsksForItem() const {
  if (inventoryObj.empty()) return false;
  if (!desc) return true;
  // Only a negative index is raised to 0. An index past the end stays there, so no state counts as
  // still to come.
  const size_t from = static_cast<size_t>(std::max(stateIndex, 0));
  bool before = false;
  for (size_t i = 0; i < desc->states.size(); ++i)
    if (!desc->states[i].inventory_cast_obj.empty()) {
      if (i >= from) return true;
      before = true;
    }
  // If only state 1 of three takes an item, indexes 0 and 1 ask for it and index 2 does not. If no
  // state takes one, inventoryObj alone decides and the answer is true.
  return !before;
}

CEngSprite* CWorldObject::GetRenderSprite() const {
  if (!desc || AreDescriptionSpritesLoading(desc)) return nullptr;
  const TStateHidingObjDesc* state = GetCurrentStateDesc();
  // The description's own picture stands in for a state without one.
  if (!state || !state->spriteImage) return desc->descSpriteImage;
  // showFirstSprite is 0 while the second picture shows; AdvanceState sets it back to 1, so a new
  // state begins with its first.
  if (showFirstSprite == 0 && state->secondSpriteImage) return state->secondSpriteImage;
  return state->spriteImage;
}

CEngSprite* CWorldObject::GetHitSprite() const {
  if (!desc || AreDescriptionSpritesLoading(desc)) return nullptr;
  // A mask counts only once it has a texture. The description's mask wins over the state's, and
  // the drawn picture comes last.
  if (desc->descMaskImage && desc->descMaskImage->quad.tex) return desc->descMaskImage;
  const TStateHidingObjDesc* state = GetCurrentStateDesc();
  if (!state) return nullptr;
  if (state->maskSpriteImage && state->maskSpriteImage->quad.tex) return state->maskSpriteImage;
  return state->spriteImage;
}

CEngSprite* CWorldObject::GetDragSprite() const {
  if (!desc || AreDescriptionSpritesLoading(desc)) return nullptr;
  if (desc->descMaskImage && desc->descMaskImage->quad.tex) return desc->descMaskImage;
  const TStateHidingObjDesc* state = GetCurrentStateDesc();
  // Unlike the hit test, dragging passes over the state's mask and takes its picture.
  return state ? state->spriteImage : nullptr;
}

bool CSpriteWorldObject::HitTest(const engVector& point) {
  CEngSprite* sprite = GetHitSprite();
  // This sprite is needed even when a mask decides below: without it the object cannot be hit.
  if (!sprite) return false;
  engVector local;
  // Turns the scene point into picture pixels measured from the hot spot: with hotX 20 and the
  // object at 100, a point at 90 gives 10.
  local.x = sprite->hotX + point.x - position.x;
  local.y = sprite->hotY + point.y - position.y;
  if (const TStateHidingObjDesc* state = GetCurrentStateDesc()) {
    // The second picture's mask goes first, then the state's click mask, and the sprite's own
    // pixels decide when neither applies.
    if (showFirstSprite == 0 && state->secondMaskSpriteImage)
      return SpritePixelHit(state->secondMaskSpriteImage, &local, 1.0f, 0.0f, false);
    if (state->clickMask.bits) return MaskPixelHit(state, &local);
  }
  return SpritePixelHit(sprite, &local, 1.0f, 0.0f, false);
}

std::string CWorldObject::GetDescName() const { return desc ? desc->name : std::string(); }

std::string CWorldObject::GetMovieName() const {
  std::string name;
  // Goes through the virtual overload, so a kind that has a movie fills in the name; the base one
  // writes nothing and the name stays empty.
  GetMovieName(&name);
  return name;
}

void CWorldObject::GetPosition(float* x, float* y) const {
  // Either pointer may be null. This gives position itself, while a sprite object's other
  // GetPosition returns displayPosition.
  if (x) *x = position.x;
  if (y) *y = position.y;
}
