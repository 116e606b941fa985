// What plays on a world object's state frame by frame: the click animation's
// fade, the transition movie, video and particle, the state's particles that
// wait and fire, its light and movies; and their drawing.
#include <algorithm>

#include "engine/core/eng.h"
#include "engine/helpers/motion.h"
#include "gui/base_gui.h"
#include "gui/gui_manager.h"
#include "gui/multi_element.h"
#include "media/lights.h"
#include "media/movie_instance.h"
#include "media/movie_manager.h"
#include "media/particle_effects.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "world/play_services.h"
#include "world/world_context.h"
#include "world/world_object.h"

namespace {

constexpr int kGuiPlayPage = 2;
// Both values are positions in ObjectActionTable counted from 0, "Click" at 1 and
// "SwapSpriteStates" at 10, so a name inserted ahead of them there means changing them here.
constexpr int kActionClick = 1;
constexpr int kActionSwapSpriteStates = 10;
// Effects of a lower type are plain sparkles a conversation covers.
constexpr int kFirstEffectTypeOverDialogs = 2;

// Without an engine the lower limit is returned, so waits and firings then have a fixed length.
float RandomFloat(float a, float b) {
  ENG* eng = GetEngine();
  return eng ? eng->Random_Float(a, b) : a;
}

// Moves the value towards the target by at most step.
void StepTowards(float* value, float target, float step) {
  // The clamp lands exactly on the target: 250 moved towards 255 by 10 gives 255, which the
  // callers' end tests rely on.
  if (*value < target)
    *value = std::min(target, *value + step);
  else
    *value = std::max(target, *value - step);
}

bool ControlShown(const char* name) {
  CGuiManager* gui = LiveGuiManager();
  CBaseGui* control = gui ? gui->FindControl(kGuiPlayPage, name) : nullptr;
  return control && control->IsVisible();
}

// One wait-and-fire cycle of an emitter that exists.
void CycleParticle(int handle, bool enabled, float* waitLeft, float* fireLeft, float waitMin, float waitMax,
                   float fireMin, float fireMax, float dt) {
  // The wait runs down on every call, even while the particle fires or is disabled; the firing
  // time runs only while it is enabled and alive. The start test precedes the subtraction, so a
  // wait of 1.0 with dt 0.5 is used up by the second call and the third starts the particle.
  CParticleEffectManager& particles = gParticleEffectManager;
  if (!particles.IsAlive(handle)) {
    if (enabled && *waitLeft <= 0.0f) {
      particles.Start(handle);
      *fireLeft = RandomFloat(fireMin, fireMax);
    }
  } else if (!enabled) {
    particles.Stop(handle, false);
  }
  *waitLeft -= dt;
  if (enabled && particles.IsAlive(handle)) {
    *fireLeft -= dt;
    // While the emitter still reports alive after the stop, the firing time stays spent and the
    // wait is drawn afresh each call, so the pause counts from the last such call.
    if (*fireLeft <= 0.0f) {
      *waitLeft = RandomFloat(waitMin, waitMax);
      // A zero wait keeps the particle firing.
      if (*waitLeft > 0.0f) particles.Stop(handle, false);
    }
  }
  particles.Update(handle, dt);
}

void DrawEmitterAt(int handle, float x, float y, float scale, const int* alpha) {
  CParticleEffectManager& particles = gParticleEffectManager;
  engVector point;
  point.x = x;
  point.y = y;
  particles.Move(handle, point, true);
  particles.SetScale(handle, scale);
  particles.Render(handle, alpha, true);
}

}  // namespace

void CWorldObject::Update(float dt) {
  // 1: the click animation's fade.
  if (clickAnimAlpha > 0.0f && clickAnimAlpha < 255.0f) {
    const float step = GetGameParams().click_anim_alpha_change_factor * dt;
    // 0 raises the alpha, 2 lowers it and 1 leaves it alone. The ends 0 and 255 and the idle value
    // -1 fall outside the range tested above, so they rest.
    if (clickAnimFade == 0) {
      StepTowards(&clickAnimAlpha, 255.0f, step);
      if (clickAnimAlpha >= 255.0f) clickAnimFade = 1;
    } else if (clickAnimFade == 2) {
      StepTowards(&clickAnimAlpha, 0.0f, step);
      if (clickAnimAlpha <= 0.0f) {
        clickAnimFade = 1;
        TStateHidingObjDesc* state = const_cast<TStateHidingObjDesc*>(GetCurrentStateDesc());
        // A movie still running is kept with its alpha at 0; when it finishes, the movie step
        // further down sets -1 and leaves the instance for PlayClickAnim to start again.
        if (state && state->clickAnimMovie && state->clickAnimMovie->finished) {
          clickAnimAlpha = -1.0f;
          gMovieManager.Release(state->clickAnimMovie);
          state->clickAnimMovie = nullptr;
        }
      }
    }
  }

  // 2: the transition movie stands still under the menu, the notepad and the
  // settings, and keeps the inventory locked meanwhile.
  if (transitionMovie) {
    // Set on each update, so an inventory enabled elsewhere in the meantime is locked again a
    // frame later.
    if (CMultiElement* inventory = CMultiElement::GetInventoryWidget()) inventory->SetEnabled(false);
    CGuiManager* gui = LiveGuiManager();
    const std::string top = gui && !ModalDialogList.empty() ? gui->GetTopModalDialogName() : std::string();
    if (top != "menu_dialog" && top != "notepad_dialog" && top != "setting_dialog") transitionMovie->Update(dt);
    if (transitionMovie->finished) EndTransitionMovie();
  }

  // 4: the current state's light and movies.
  TStateHidingObjDesc* state = const_cast<TStateHidingObjDesc*>(GetCurrentStateDesc());
  // Looked up after EndTransitionMovie, so if that changes the state, the new one is advanced in
  // this frame.
  if (state) {
    if (state->lightInstance) state->lightInstance->Update(dt);
    if (state->movieInstance) state->movieInstance->Update(dt);
    if (state->modeMovie) state->modeMovie->Update(dt);
    if (state->clickAnimMovie) {
      state->clickAnimMovie->Update(dt);
      if (state->clickAnimMovie->finished) clickAnimAlpha = -1.0f;
    }

    // 5: the state's particle is made once it may play; in free play
    // (NoSaveFlag) only plain and clickable objects sparkle.
    const int kind = FindActionKind(state->mode);
    const bool mayPlay = !NoSaveFlag || (kind == -1 && state->cursor.empty()) || kind == kActionClick;
    if (state->particleEmitter.Get() == -1 && !IsSwapping() && mayPlay && !state->particle.empty()) {
      // No emitter exists yet, so only the mini-window and sprite-swap tests of
      // IsParticleSuppressed can object; its last test passes over a handle of -1.
      if (gParticleEffectManager.FindDescription(state->particle.c_str()) && !IsParticleSuppressed(*state)) {
        const int handle = gParticleEffectManager.Create(state->particle.c_str());
        if (handle != -1) {
          state->particleEmitter.Set(handle);
          // Stopped at once and given a wait, so that the cycle opens with a pause instead of a
          // firing. If Create fails, the handle stays -1 and the next update tries again.
          gParticleEffectManager.Stop(handle, true);
          particleWaitLeft = RandomFloat(state->particle_wait_min_limit, state->particle_wait_max_limit);
        }
      }
    }

    // 6 and 7: waiting and firing.
    if (state->particleEmitter.Get() != -1)
      CycleParticle(state->particleEmitter.Get(), enabled != 0, &particleWaitLeft, &particleFireLeft,
                    state->particle_wait_min_limit, state->particle_wait_max_limit, state->particle_fire_min_limit,
                    state->particle_fire_max_limit, dt);
    for (TObjectParticles& entry : state->particles_array) {
      // RenderStateEffects makes these emitters, so an entry has nothing to advance until it has
      // been through a drawing.
      if (entry.emitter.Get() == -1) continue;
      float wait = ParticleWaitLeft(entry), fire = ParticleFireLeft(entry);
      CycleParticle(entry.emitter.Get(), enabled != 0, &wait, &fire, entry.particle_wait_min_limit,
                    entry.particle_wait_max_limit, entry.particle_fire_min_limit, entry.particle_fire_max_limit, dt);
      // CycleParticle worked on copies; without storing them back the entry's timers would never
      // run down.
      SetParticleWaitLeft(entry, wait);
      SetParticleFireLeft(entry, fire);
    }
  }

  // 8: the transition particle runs its time out.
  if (HoldsLiveTransitionEmitter()) {
    gParticleEffectManager.Update(transitionEmitter, dt);
    transitionTimeLeft -= dt;
    if (transitionTimeLeft < 0.0f) gParticleEffectManager.Stop(transitionEmitter, false);
    // The handle outlives the stop until the emitter is no longer alive, so the rest of the effect
    // is still updated and drawn.
    if (!gParticleEffectManager.IsAlive(transitionEmitter)) transitionEmitter = -1;
  } else {
    transitionEmitter = -1;
  }
}

// A finished movie counts as not playing, though its instance stays in the state for PlayModeMovie
// to restart.
bool CWorldObject::IsModeMoviePlaying() const {
  const TStateHidingObjDesc* state = GetCurrentStateDesc();
  return state && state->modeMovie && !state->modeMovie->finished;
}

// Besides drawing, this frees a suppressed emitter, makes the emitters of particles_array and
// fetches the state's movie. The early return for a mode movie skips that work too.
void CWorldObject::RenderStateEffects(float x, float y, const int* alpha) {
  TStateHidingObjDesc* state = const_cast<TStateHidingObjDesc*>(GetCurrentStateDesc());
  if (!state) return;
  const float scale = sceneScale;
  const engVector at{x, y};
  if (state->clickAnimMovie && !state->clickAnimMovie->finished) state->clickAnimMovie->Render(&at, &scale);
  if (IsModeMoviePlaying()) {
    state->modeMovie->Render(&at, &scale);
    return;  // a mode movie hides the other effects
  }
  if (state->lightInstance) state->lightInstance->Render();

  // Freed rather than hidden: once the suppression ends, Update can make a new emitter with a new
  // wait.
  if (state->particleEmitter.Get() != -1 && IsParticleSuppressed(*state)) state->particleEmitter.Free();
  if (const int handle = state->particleEmitter.Get(); handle != -1) {
    const int type = gParticleEffectManager.GetEffectType(handle);
    const TParticleEffectDesc* effect = gParticleEffectManager.FindDescription(state->particle.c_str());
    const bool hiddenBySplash = effect && effect->hide_on_active_hint;
    // Hiding only skips the drawing; Update keeps the cycle running. A type 1 effect vanishes
    // under a conversation and a type 2 one stays, while hide_on_active_hint applies to either.
    const bool hidden = (hiddenBySplash && ControlShown("hint_splash")) ||
                        (type < kFirstEffectTypeOverDialogs &&
                         (ControlShown("dialog_dialogs_obj") || ControlShown("dialog_dialogs")));
    // Offsets are in unscaled units: with x 100, scale 0.5 and particle_pos.x 40 the emitter is
    // drawn at 120.
    if (!hidden)
      DrawEmitterAt(handle, x + scale * state->particle_pos.x, y + scale * state->particle_pos.y, scale, alpha);
  }

  for (TObjectParticles& entry : state->particles_array) {
    // The first pass only makes the emitter, and drawing begins with the next one. A failed Create
    // is tried again on each drawing.
    if (entry.emitter.Get() == -1) {
      const int handle = gParticleEffectManager.Create(entry.particle.c_str());
      if (handle == -1) continue;
      entry.emitter.Set(handle);
      gParticleEffectManager.Stop(handle, true);
      SetParticleWaitLeft(entry, RandomFloat(entry.particle_wait_min_limit, entry.particle_wait_max_limit));
    } else {
      DrawEmitterAt(entry.emitter.Get(), x + scale * entry.particle_pos.x, y + scale * entry.particle_pos.y, scale,
                    alpha);
    }
  }

  if (HoldsLiveTransitionEmitter())
    DrawEmitterAt(transitionEmitter, x + scale * transitionEmitterOffset.x, y + scale * transitionEmitterOffset.y,
                  scale, alpha);

  // Fetched on the first drawing and shown from the next; a null result is asked for again each
  // time.
  if (!state->movieInstance) {
    state->movieInstance = gMovieManager.GetInstance(state->movie);
  } else {
    state->movieInstance->Render(&at, nullptr);
  }

  if (transitionMovie) transitionMovie->Render(&at, &scale);
}

void CWorldObject::PlayModeMovie() {
  TStateHidingObjDesc* state = const_cast<TStateHidingObjDesc*>(GetCurrentStateDesc());
  if (!state) return;
  if (!state->modeMovie) {
    state->modeMovie = gMovieManager.GetInstance(state->mode_param);
    if (!state->modeMovie) return;
    state->modeMovie->Update(0.0f);
  }
  // Only a finished movie is started, so repeated calls do not rewind one that is running.
  if (state->modeMovie->finished) state->modeMovie->Start(false);
}

void CWorldObject::PlayClickAnim() {
  // Exactly -1 means idle. Update restores it when the movie finishes, so a click during the
  // animation is ignored.
  if (clickAnimAlpha != -1.0f) return;
  TStateHidingObjDesc* state = const_cast<TStateHidingObjDesc*>(GetCurrentStateDesc());
  if (!state) return;
  if (!state->clickAnimMovie) state->clickAnimMovie = gMovieManager.GetInstance(state->click_anim);
  if (!state->clickAnimMovie) return;
  clickAnimFade = 0;
  // 255 lies outside the range Update fades, so the animation stands at full alpha from its first
  // frame.
  clickAnimAlpha = 255.0f;
  state->clickAnimMovie->Start(false);
}

// Mode 1 shows the skip button, 2 the skip-to-continue button, 3 both, and other values neither.
// Without a transition movie the buttons are left as they are.
void CWorldObject::SetSkipButtons(int mode) {
  if (!transitionMovie) return;
  if (skipButton) {
    skipButton->SetVisible(mode == 1 || mode == 3);
    skipButton->SetEnabled(mode == 1 || mode == 3);
  }
  if (skipToContinueButton) {
    skipToContinueButton->SetVisible(mode == 2 || mode == 3);
    skipToContinueButton->SetEnabled(mode == 2 || mode == 3);
  }
}

bool CWorldObject::BelongsToMiniWindowGame() const {
  std::vector<std::string> names;
  if (!desc || !PlayServices().GetMiniWindowObjectNames(&names)) return false;
  return std::find(names.begin(), names.end(), desc->name) != names.end();
}

bool CWorldObject::IsParticleSuppressed(const TStateHidingObjDesc& state) const {
  const int handle = state.particleEmitter.Get();
  std::vector<std::string> names;
  // While a mini-window game is open, effects below type 2 on objects outside it are held back;
  // the game's own objects keep theirs.
  if (PlayServices().GetMiniWindowObjectNames(&names) && !BelongsToMiniWindowGame() &&
      gParticleEffectManager.GetEffectType(handle) < kFirstEffectTypeOverDialogs)
    return true;
  if (FindActionKind(state.mode) == kActionSwapSpriteStates && showFirstSprite == 0) return true;
  // A handle whose effect is gone also counts as suppressed, which makes RenderStateEffects free
  // it.
  return handle != -1 && !gParticleEffectManager.HasEffect(handle);
}

void CWorldObject::StopEmitter() {
  if (emitter != -1) gParticleEffectManager.Stop(emitter, false);
}
