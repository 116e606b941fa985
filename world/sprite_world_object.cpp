// The ordinary scene object: its state's picture with the highlight passes,
// the over sprite under the pointer, the cross-fade between states, the swap
// between a state's two pictures, the flip animations of card-like objects,
// and its way out of the scene.
#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/motion.h"
#include "gui/gui_manager.h"
#include "gui/list_box.h"
#include "media/curve_fly_effect.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "media/scale_effects.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/dev_flags.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"
#include "world/base_game.h"
#include "world/dialog_services.h"
#include "world/play_services.h"
#include "world/sprite_cache.h"
#include "world/world_context.h"
#include "world/world_object.h"
#include "world/world_registry.h"

namespace {

constexpr float kOverSpeed = 400.0f;  // over-sprite alpha per second
constexpr float kSwapSpeed = 300.0f;  // cross-fade alpha per second
constexpr int kActionToInventory = 0;
constexpr int kActionClick = 1;
constexpr int kActionDialogActive = 4;
constexpr int kActionPersDialog = 5;
constexpr int kActionAutoPlayGame = 7;
constexpr int kActionWaitTime = 11;

// Clamped before rounding, so the alpha cannot spill out of its byte: 127.6 becomes 0x80FFFFFF and
// 300 becomes 0xFFFFFFFF.
uint32_t White(float alpha) {
  const float a = std::clamp(alpha, 0.0f, 255.0f);
  return (static_cast<uint32_t>(std::lround(a)) << 24) | 0x00FFFFFFu;
}

// Draws the sprite once more adding light, then puts its blend mode back.
void RenderAdditive(CEngSprite* sprite, float x, float y, float rotation, float scale, float alpha) {
  // The sprite is shared through the sprite cache, so a blend mode left changed would show on
  // other objects with the same picture.
  const int blend = sprite->quad.blend;
  sprite->quad.blend = BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE;
  const uint32_t colour = White(alpha);
  RenderSpriteScreen(sprite, x, y, rotation, scale, 0.0f, &colour);
  sprite->quad.blend = blend;
}

bool MouseOver(CWorldObject* object) {
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  return object->HitTest(mouse);
}

// False for objects in fields below the last one, and for all objects while a modal dialog is up.
bool InPlayNow(const CWorldObject* object) {
  return gWorldObjectRegistry.IsInLastField(object) && ModalDialogList.empty();
}

// The screen point of the current game's list line of the object's type:
// the list box itself when the line is not shown.
engVector ListLineTarget(const THidingObjectDesc* desc) {
  // The cast also gives null for a null widget, so no current game and a list of another kind both
  // end at (0, 0).
  auto* list = dynamic_cast<CBaseListBox*>(CurrentGame ? CurrentGame->listWidget : nullptr);
  if (!list) return engVector(0.0f, 0.0f);
  const engVector box = list->GetScreenPosition(true);
  const engVector line = desc ? list->GetItemPosition(desc->type) : engVector(0.0f, 0.0f);
  // A position of exactly (0, 0) is taken as "line not shown".
  if (line.x == 0.0f && line.y == 0.0f) return box;
  // The list's own offset is taken off because the box position already contains it. Box (500,
  // 100), line (30, 50) and list (20, 10) give (510, 140).
  return box + line - engVector(list->x, list->y);
}

}  // namespace

// The base class goes first; if it refuses the description, no animation instances are created.
bool CSpriteWorldObject::InitFromDesc(THidingObjectDesc* description) {
  if (!CWorldObject::InitFromDesc(description)) return false;
  displayPosition = position;
  toImageAnim = gAnimationManager.CreateInstance(description->to_image_anim.c_str());
  toShirtAnim = gAnimationManager.CreateInstance(description->to_shirt_anim.c_str());
  gAnimationManager.Play(toImageAnim);
  gAnimationManager.Play(toShirtAnim);
  return true;
}

// Both instances belong to this object and are given back here.
CSpriteWorldObject::~CSpriteWorldObject() {
  gAnimationManager.ReleaseInstance(toImageAnim);
  gAnimationManager.ReleaseInstance(toShirtAnim);
}

void CSpriteWorldObject::SetPosition(float x, float y) {
  CWorldObject::SetPosition(x, y);
  // Kept in step with position until the next Render works out the drawn place again.
  displayPosition = position;
}

// Runs the effect that belongs to removalMode: 1 is the fading removal, 2 the activation effect, 3
// the flight to the list, and the rest is normal play. Afterwards it moves the cross-fade on. Once
// the object has detached itself the method returns at once and touches nothing more.
void CSpriteWorldObject::Update(float dt) {
  CWorldObject::Update(dt);
  switch (removalMode) {
    case 1:
      if (removeEffect) removeEffect->Update(dt);
      if (!removeEffect || removeEffect->IsFinished()) {
        DetachFromRegistry();
        return;
      }
      break;
    case 2:
      if (activationEffect) activationEffect->Update(dt);
      // A missing effect counts as finished, so the object cannot get stuck in this mode.
      if (!activationEffect || activationEffect->IsFinished()) removalMode = 0;
      break;
    case 3:
      // The flight draws the object until the game's flights are over.
      if (CurrentGame && CurrentGame->flights.empty()) {
        DetachFromRegistry();
        return;
      }
      break;
    default: {
      auto it = ObjectEmitterMap.find(this);
      if (it != ObjectEmitterMap.end()) gParticleEffectManager.Update(it->second, dt);
      // faceUp is the wanted side and faceUpShown the one last acted on; a difference starts the
      // turn below.
      if (faceUp == faceUpShown) {
        if (cardAnim != -1) {
          gAnimationManager.Update(cardAnim, dt);
          // After turning to the picture the animation is dropped and Render draws the sprite
          // again. The other side keeps its finished animation, which goes on being drawn in the
          // sprite's place.
          if (gAnimationManager.IsFinished(cardAnim) && faceUpShown == 1) cardAnim = -1;
        }
      } else {
        faceUpShown = faceUp;
        cardAnim = faceUp ? toImageAnim : toShirtAnim;
        // Both animations have been started in InitFromDesc, so the chosen one is stopped before
        // it is played for the turn.
        gAnimationManager.Stop(cardAnim);
        gAnimationManager.Play(cardAnim, true, true);
      }
      ENG* eng = GetEngine();
      const TStateHidingObjDesc* state = GetCurrentStateDesc();
      // The key is asked first, so the hit test runs only on a click.
      if (eng && state && !state->click_sprite_sound.empty() && eng->Input_KeyDown(ENG_MOUSE_LEFT) &&
          MouseOver(this) && InPlayNow(this))
        GetSoundManager().PlaySound(state->click_sprite_sound.c_str(), false);
      break;
    }
  }
  // With 0.02 s of waiting left and a frame of 0.05 s, the timer ends at -0.03, so 0.03 s count
  // for the fade and swapAlpha drops by 9. In later frames delayBefore is no longer positive and
  // the full dt counts.
  const float delayBefore = swapDelayLeft;
  swapDelayLeft -= dt;
  if (swapDelayLeft <= 0.0f && IsSwapping()) {
    // Only the part of the frame after the wait fades.
    const float fadeTime = delayBefore > 0.0f ? -swapDelayLeft : dt;
    swapAlpha -= kSwapSpeed * fadeTime;
    // Within one unit of the end it snaps there, as every approach does.
    if (swapAlpha < 1.0f) {
      swapAlpha = 0.0f;
      swapFrom = nullptr;
      swapTo = nullptr;
    }
  }
}

// Wraps the base class's state change with a cross-fade from the picture shown before it to the
// one shown after it.
void CSpriteWorldObject::AdvanceState() {
  overAlpha = 0.0f;
  swapDelayLeft = 0.0f;
  // Must be read before the base class changes the state, or the old picture is lost.
  CEngSprite* before = GetRenderSprite();
  bool fast = false;
  if (const TStateHidingObjDesc* leaving = GetCurrentStateDesc()) {
    // The wait and the fast flag come from the state being left, not from the one being entered.
    swapDelayLeft = leaving->translate_time;
    fast = leaving->fast_iterate;
  }
  CWorldObject::AdvanceState();
  CEngSprite* after = GetRenderSprite();
  // A swap of the state's two pictures started meanwhile keeps its own fade.
  if (before && after && before != after) {
    swapFrom = before;
    swapTo = after;
    swapAlpha = 255.0f;
  }
  // Comes last, so that it also cancels a fade set up just above or one started during the state
  // change.
  if (fast) {
    swapFrom = nullptr;
    swapTo = nullptr;
    swapAlpha = 0.0f;
  }
}

// Cross-fades between the state's two pictures and flips which one counts as shown. Ignored while
// an earlier fade is still running or when one of the pictures is missing.
void CSpriteWorldObject::SwapSprite() {
  TStateHidingObjDesc* state = CurrentState();
  if (!state || !state->spriteImage || !state->secondSpriteImage || IsSwapping()) return;
  // Both ends are chosen before showFirstSprite is flipped below, so the old value still tells
  // which picture is on screen.
  swapFrom = showFirstSprite ? state->spriteImage : state->secondSpriteImage;
  swapTo = showFirstSprite ? state->secondSpriteImage : state->spriteImage;
  swapAlpha = 255.0f;
  showFirstSprite = showFirstSprite ? 0 : 1;
  if (!state->sound_swap_states.empty()) GetSoundManager().PlaySound(state->sound_swap_states.c_str(), false);
  if (GetProfileService().HasCurrentProfile() && state->iterate_notebook != 0) {
    // The notepad page itself is the profile's, kept by the play controller.
    PlayServices().RestartNotepadParticle();
    PlayServices().PlayAddToNotepadEffect();
    // Cleared so that swapping back and forth does not repeat the notepad effect.
    state->iterate_notebook = 0;
  }
  // Tested after the flip: the hint appears on the change to the second picture, not on the way
  // back.
  if (showFirstSprite == 0 && !state->mode_param.empty() && enabled) DialogServices().ShowObjectHint(state->mode_param);
}

// Render leaves out the normal picture while the mode is 2; Update sets it back to 0 when the
// effect ends.
void CSpriteWorldObject::PlayActivationEffect() {
  removalMode = 2;
  activationEffect = std::make_unique<CScaleEffect>(desc ? desc->descSpriteImage : nullptr);
}

// Takes the object out of play by one of two ways: a flight to the list when the game parameters
// ask for it and there is both a current game and a sprite, else a scale-and-fade effect. Neither
// detaches the object here; Update does so when the effect or the flights are over.
void CSpriteWorldObject::BeginRemove() {
  removalMode = 1;
  CEngSprite* sprite = nullptr;
  std::string effectName = "find_object";
  if (desc) {
    // The effect sprite and the state's picture may not be loaded yet, and both are looked at
    // next.
    LoadDescriptionSprites(desc);
    const TStateHidingObjDesc* state = GetCurrentStateDesc();
    sprite = state && state->effectSpriteImage ? state->effectSpriteImage : GetRenderSprite();
    if (!desc->accept_particle.empty()) effectName = desc->accept_particle;
  }
  if (GetGameParams().hidden_object_fly && CurrentGame && sprite) {
    // The flight draws the object from here on and the current game keeps
    // it; the object itself goes once the game's flights are over.
    auto flight = std::make_unique<TItemFlight>();
    auto effect =
        std::make_unique<CSpriteEffectCurveFly>(sprite, position, ListLineTarget(desc), 100.0f, effectName.c_str());
    flight->effect = std::move(effect);
    flight->itemName = desc ? desc->type : std::string();
    flight->start = position;
    CurrentGame->flights.push_back(std::move(flight));
    // Replaces the 1 set above, so Update waits for the game's flights instead of looking for a
    // removeEffect that was not made.
    removalMode = 3;
    return;
  }
  removeEffect = std::make_unique<CScaleFadeEffect>(sprite, 1.2f, 350.5f, 500.0f, effectName.c_str(), this, nullptr,
                                                    0.0f, 255.0f, 0.0f, 0.0f, false, 0.0f, 0.0f, false);
  removeEffect->stopInPlace = GetGameParams().alpha_kill;
}

bool CSpriteWorldObject::IsClickableNow() const {
  if (!GetCurrentStateDesc()) return false;
  const int kind = GetActionKind();
  // These kinds give a click nothing to do by themselves, so the object counts only if it triggers
  // a sub-game.
  if (kind == -1 || kind == kActionWaitTime || kind == kActionAutoPlayGame)
    return PlayServices().IsSubGameTrigger(this);
  return true;
}

bool CSpriteWorldObject::HasListedCombinationPartner() const {
  // The current game's visible list is not kept yet: no partner is listed.
  return false;
}

// Draws both pictures of a running fade at the same place, with alphas that add up to 255.
void CSpriteWorldObject::RenderSwap(const engVector& at, bool inWindow) {
  if (!swapFrom || !swapTo) return;
  const float scale = std::max(sceneScale, drawScale);
  // Rounded once and used for both, so a swapAlpha of 200.4 gives 200 and 55 with no rounding gap.
  const float from = std::round(swapAlpha);
  const uint32_t fromColour = White(from);
  const uint32_t toColour = White(255.0f - from);
  const uint32_t black = 0xFF000000u;
  if (inWindow) {
    RenderSprite(swapFrom, at.x, at.y, rotation, scale, 0.0f, &black);
    RenderSprite(swapFrom, at.x, at.y, rotation, scale, 0.0f, &fromColour);
    RenderSprite(swapTo, at.x, at.y, rotation, scale, 0.0f, &black);
    RenderSprite(swapTo, at.x, at.y, rotation, scale, 0.0f, &toColour);
  } else {
    RenderSpriteScreen(swapFrom, at.x, at.y, rotation, scale, 0.0f, &fromColour);
    RenderSpriteScreen(swapTo, at.x, at.y, rotation, scale, 0.0f, &toColour);
  }
}

// Draws the object in the frame's zoom. The hover state is settled first, then position is
// replaced by the zoomed one for the picture, emitter and effect passes, and the last line puts it
// back.
void CSpriteWorldObject::Render() {
  if (DraggedObject == this || !activeFlag) return;
  // While the description is being loaded its state is not looked at, so the object counts as not
  // hovered.
  TStateHidingObjDesc* state = desc && !AreDescriptionSpritesLoading(desc) ? CurrentState() : nullptr;
  CEngSprite* over = state ? state->overSpriteImage : nullptr;
  // The hit test has to run here, before position is changed for the zoom.
  const bool lit = over && MouseOver(this) && InPlayNow(this);
  // overAlpha is 0 only at the start of a hover, so the sound does not repeat while the over
  // sprite fades in or when the pointer returns during the fade-out.
  if (lit && overAlpha == 0.0f && !PlayServices().IsGameComplete() && !state->over_sprite_sound.empty() &&
      !GetSoundManager().IsSoundPlaying(state->over_sprite_sound.c_str()))
    GetSoundManager().PlaySound(state->over_sprite_sound.c_str(), false);
  // A full fade from 0 to 255 takes about 0.64 s at this speed.
  ApproachScalar(&overAlpha, lit ? 255.0f : 0.0f, kOverSpeed);

  LoadDescriptionSprites(desc);
  // Read again, because the load just above may have filled the state's pictures.
  state = CurrentState();
  over = state ? state->overSpriteImage : nullptr;

  // The scene's zoom is centred on the window.
  const engVector kept = position;
  int width = 0, height = 0;
  GetGameScreenSize(&width, &height);
  position.x = position.x * sceneScale + (sceneScale * width * 0.5f - width * 0.5f);
  position.y = position.y * sceneScale + (sceneScale * height * 0.5f - height * 0.5f);
  displayPosition = kept;
  engVector at = position;
  TOpenCloseUp closeUp;
  // The object belongs to the open close-up when the window's id equals its subObject; it is then
  // shifted by the window's position and drawn with RenderSprite.
  const bool inWindow = desc && GetOpenSubSubLocationDialog(&closeUp) && closeUp.id == subObject;
  if (desc && desc->descSpriteImage && desc->descSpriteImage->quad.tex) {
    at.x *= drawScale;
    at.y *= drawScale;
    if (inWindow) {
      at.x += closeUp.x;
      at.y += closeUp.y;
    }
    displayPosition = at;
  }
  const float drawAlpha = UseWindowFadeAlpha ? GameFadeAlpha : alpha;

  // In the other modes the removal effect, the activation effect or the flight shows the object
  // instead.
  if (removalMode == 0 && !IsModeMoviePlaying()) {
    CEngSprite* sprite = showSilhouette && desc ? desc->silhouetteImage : GetRenderSprite();
    // While a card animation is set, it is drawn further down in place of the sprite.
    if (sprite && cardAnim == -1) {
      if (inWindow) effectScreenFlag = 0;
      if (IsSwapping()) {
        RenderSwap(at, inWindow);
      } else {
        // A hidden object uses its description's hide_alpha in place of the normal fade.
        float colourAlpha = hide && desc ? static_cast<float>(desc->hide_alpha) : drawAlpha;
        // The picture fades out as its over sprite fades in.
        colourAlpha = std::min(colourAlpha, 255.0f - overAlpha);
        const uint32_t colour = White(colourAlpha);
        if (inWindow) {
          RenderSprite(sprite, at.x, at.y, rotation, drawScale, 0.0f, &colour);
          const uint32_t white = 0xFFFFFFFFu;
          // Saved and put back for the same reason as in RenderAdditive: the sprite is shared.
          const int blend = sprite->quad.blend;
          sprite->quad.blend = BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE;
          RenderSprite(sprite, at.x, at.y, rotation, drawScale, 0.0f, &white);
          sprite->quad.blend = blend;
        } else {
          const float scale = baseScale * std::max(sceneScale, drawScale);
          RenderSpriteScreen(sprite, at.x, at.y, rotation, scale, 0.0f, &colour);
          const int kind = GetActionKind();
          std::string cursor;
          GetCursorName(&cursor);
          // The highlight pass is for objects with one of these actions; a cursor name of its own
          // also earns it.
          if (kind == kActionToInventory || kind == kActionClick || kind == kActionDialogActive ||
              kind == kActionPersDialog || !cursor.empty())
            RenderAdditive(sprite, at.x, at.y, rotation, scale, highlightAlpha);
          // Scaled by the object's own fade: a full overAlpha of 255 at a drawAlpha of 128 draws
          // the over sprite at 128.
          const float overDrawn = overAlpha * drawAlpha / 255.0f;
          if (over && overDrawn != 0.0f) {
            const uint32_t overColour = White(overDrawn);
            RenderSpriteScreen(over, at.x, at.y, rotation, scale, 0.0f, &overColour);
          }
          if (DevToggleTab && (IsClickableNow() || HasListedCombinationPartner())) {
            if (state && state->maskSpriteImage)
              RenderAdditive(state->maskSpriteImage, at.x, at.y, rotation, scale, 255.0f);
            // Repeated because each additive pass brightens the picture further.
            for (int pass = 0; pass < 3; ++pass) RenderAdditive(sprite, at.x, at.y, rotation, scale, 255.0f);
          }
        }
      }
    }
  }

  auto emitterEntry = ObjectEmitterMap.find(this);
  if (emitterEntry != ObjectEmitterMap.end()) {
    // The emitter is moved to the zoomed place for this one draw and then back. Left there, a
    // scale of 1.5 would take an x of 100 to 150 and in the next frame to 225.
    engVector own;
    gParticleEffectManager.GetPosition(emitterEntry->second, &own);
    engVector zoomed = own;
    zoomed.x *= sceneScale;
    zoomed.y *= sceneScale;
    gParticleEffectManager.Move(emitterEntry->second, zoomed, true);
    gParticleEffectManager.SetScale(emitterEntry->second, sceneScale);
    gParticleEffectManager.Render(emitterEntry->second, nullptr, true);
    gParticleEffectManager.Move(emitterEntry->second, own, true);
  }
  if (cardAnim != -1) gAnimationManager.Render(cardAnim, at.x, at.y, 0.0f, &sceneScale);
  // Effects are drawn at displayPosition, which is the zoomed place for an object with a loaded
  // description sprite and otherwise the unzoomed one.
  if (removalMode == 1 && removeEffect)
    removeEffect->Render(displayPosition.x, displayPosition.y, rotation, nullptr, 1.0f, 255.0f);
  else if (removalMode == 2 && activationEffect)
    activationEffect->Render(displayPosition.x, displayPosition.y, rotation, nullptr, 1.0f, 255.0f);

  // The silhouette lasts for one drawn frame; whoever wants it must set the flag again before the
  // next Render.
  showSilhouette = 0;
  const int effectsAlpha = static_cast<int>(drawAlpha);
  // Called before position is restored, so the state's effects still see the zoomed one.
  RenderStateEffects(at.x, at.y, &effectsAlpha);
  position = kept;
}
