// What the hidden-object game draws over the scene and moves every frame:
// the carried pair half and the dragged object, the hint particles and
// arrows, the find-and-open sparkles, the false-click effect, the
// wrong-click marks, the win picture, the next-location text's frame, and
// the scroll of a wide scene.
#include <algorithm>
#include <cmath>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/gfx/sprite.h"
#include "engine/helpers/cursor_set.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/motion.h"
#include "engine/helpers/screen_transform.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/multi_element.h"
#include "gui/rich_text.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "world/detail/game_helpers.h"
#include "world/find_object.h"
#include "world/particle_hint.h"
#include "world/play_services.h"
#include "world/tiegel_tool.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

// Carried and dragged objects fly back at this speed.
constexpr float kReturnSpeed = 4.0f;
// The rate at which arrowAlpha moves between 0 and 255.
constexpr float kTranslateArrowFade = 1500.0f;
// Closer to its target than this, a scroll slows towards a quarter of scroll_int_coeff;
// kScrollSlowRate sets how quickly.
constexpr float kScrollSlowRadius = 350.0f;
constexpr float kScrollSlowRate = 7500.0f;
// The next-location text's side parts overlap its middle by this much.
constexpr float kTextFrameOverlap = 3.0f;

// The sprite a carried or dragged object shows.
CEngSprite* CarriedSprite(const CWorldObject* object) {
  // A drag_spt that is named but gives no sprite falls through to the object's own drag sprite.
  // Callers must be ready for null.
  if (!object) return nullptr;
  if (object->desc && !object->desc->drag_spt.empty())
    if (CEngSprite* sprite = gWorldObjectRegistry.GetSprite(object->desc->drag_spt.c_str())) return sprite;
  return object->GetDragSprite();
}

CEngSprite* GlobalSprite(const char* name) { return gResources ? gResources->GetSprite(name) : nullptr; }

// The animation draws below get screen points made here, while the sprite draws are handed the
// game-space position directly.
engVector ToScreen(const engVector& p) {
  engVector out;
  GetScreenTransform().ToScreen(&out, p);
  return out;
}

// The result points into the list's own storage, so it must not be kept across a change of that
// list.
TSubLocation* CurrentSubLocationRecord() {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (!list || CurrentSubLocation < 0 || static_cast<size_t>(CurrentSubLocation) >= list->size()) return nullptr;
  return &(*list)[static_cast<size_t>(CurrentSubLocation)];
}

}  // namespace

void CFindObject::Render() {
  RenderCompletedBackground();
  CBaseGame::Render();
  // With a half on the pointer the cursor stays as it is, because RenderFlyingEffects may have
  // hidden it with -1.
  if (!selectedPairObject) gCursorSet.Select(cursorIndex);
}

void CFindObject::RenderFlyingEffects() {
  CBaseGame::RenderFlyingEffects();
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);

  if (CWorldObject* half = selectedPairObject)
    if (CEngSprite* sprite = CarriedSprite(half)) {
      // Centres the picture on the pointer: an 80 by 60 sprite with the pointer at (400, 300) is
      // drawn from (360, 270).
      const engVector target = mouse - engVector(sprite->width * 0.5f, sprite->height * 0.5f);
      // Once the return starts, pairPos is no longer tied to the pointer, so the flight begins
      // where the half was last carried.
      if (!pairReturning) pairPos = target;
      if (pairReturning) {
        half->combiHighlighted = 0;
        const engVector home = half->GetPosition();
        // MoveTowards answers false on arrival, and only then is the selection released.
        if (!MoveTowards(&pairPos, &home, kReturnSpeed)) {
          // Back in its place: drawn in the scene again.
          half->SetActiveFlag(true);
          // Clearing the selection skips the carried picture below, so the object is drawn here to
          // avoid a frame without it.
          half->Render();
          selectedPairObject = nullptr;
          pairReturning = 0;
        }
      }
      // Tested again because the return flight may just have ended above.
      if (selectedPairObject) {
        if (half->combiHighlighted && half->combiHighlightSprite)
          RenderSpriteScreen(half->combiHighlightSprite, pairPos.x, pairPos.y, half->rotation);
        RenderSpriteScreen(sprite, pairPos.x, pairPos.y, half->rotation);
        if (pairMarkerShown && pairMarkerAnim != -1) {
          const float markerWidth = pairMarkerRect[2] - pairMarkerRect[0];
          const float markerHeight = pairMarkerRect[3] - pairMarkerRect[1];
          // Centres the marker over the half with its bottom on the half's top edge. With pairPos
          // (360, 270), a sprite 80 wide and a marker of 40 by 30, the point is (360 + 40 - 20,
          // 270 - 30) = (380, 240) before the change to screen space.
          const engVector at = ToScreen(
              pairPos + engVector(sprite->width * 0.5f - markerWidth * 0.5f, -markerHeight));
          const int opaque = 255;
          GetAnimationManager().Render(pairMarkerAnim, at.x, at.y, 0.0f, nullptr, &opaque);
        }
      }
    }

  if (CWorldObject* dragged = DraggedObject) {
    CEngSprite* sprite = CarriedSprite(dragged);
    // Until a drop is tried the object follows the pointer, held at the spot where it was grabbed;
    // afterwards it flies home from its last position.
    if (!dropAttempted) {
      dragPos = mouse - dragGrabOffset;
    } else {
      const engVector home = dragged->GetPosition();
      if (!MoveTowards(&dragPos, &home, kReturnSpeed)) {
        // As with the pair half, the object is drawn once in its place, since the drag picture is
        // skipped from this frame on.
        dragged->Render();
        DraggedObject = nullptr;
        dropAttempted = 0;
      }
    }
    if (sprite && DraggedObject) RenderSpriteScreen(sprite, dragPos.x, dragPos.y);
  }

  if (GetGameParams().drug_no_cursor) {
    // A dragged object is asked before a pair half. Either needs a current state; with no half
    // selected, the dragged object's state must also be in the "ActiveDrag" mode for the cursor to
    // vanish.
    const CWorldObject* holder = DraggedObject ? DraggedObject : selectedPairObject;
    const TStateHidingObjDesc* state = holder ? holder->GetCurrentStateDesc() : nullptr;
    if (state && (selectedPairObject || state->mode == "ActiveDrag")) {
      // The index is stored as well as selected: Render and RenderOverlay select cursorIndex again
      // when no half is carried, and would otherwise bring the cursor back during a drag.
      cursorIndex = -1;
      gCursorSet.Select(-1);
    }
  }
  // These particles are held back while hintArrowShown is set; hints in mode 0 are never drawn.
  if (!hintArrowShown)
    for (auto& hint : hintParticles)
      if (hint && hint->GetMode() != 0) hint->Render();
  if (hintEmitter != -1) gParticleEffectManager.Render(hintEmitter, nullptr, true);
}

void CFindObject::RenderOverlay() {
  CScreenTransform& view = GetScreenTransform();
  // The view offset is scaled by the zoom only while the hint arrows are placed: an offset of 200
  // at zoom 1.5 counts as 300. Both values must be put back before anything else is drawn, so no
  // return may come in between.
  const float savedX = view.offsetX, savedY = view.offsetY;
  view.offsetX *= zoom;
  view.offsetY *= zoom;
  ENG* eng = GetEngine();
  if (eng && eng->Input_KeyDown(ENG_MOUSE_LEFT) && !hintGivenByPress) {
    hintTarget = nullptr;
    for (auto& hint : hintParticles)
      if (hint) hint->FadeOut(1.0f);
  }
  // Cleared on every pass, so the flag spares the hint for a single overlay pass.
  hintGivenByPress = 0;
  if (hintArrowAnim != -1)
    for (const THintArrow& arrow : hintArrows) {
      if (arrow.alpha <= 0.0f) continue;
      const engVector at = ToScreen(engVector(arrow.x, arrow.y));
      const int alphaValue = TruncateToInt(arrow.alpha);
      GetAnimationManager().Render(hintArrowAnim, at.x, at.y, arrow.rotation, nullptr, &alphaValue);
    }
  view.offsetX = savedX;
  view.offsetY = savedY;
  if (!selectedPairObject) gCursorSet.Select(cursorIndex);

  // Each emitter is moved to the centre of its object's sprite every frame; without a description
  // or sprite it sits at the object's position. The keys are used directly, so an entry must leave
  // the map before its object dies.
  for (const auto& [object, emitter] : objectEmitters) {
    engVector at = object->GetPosition();
    if (object->desc)
      if (CEngSprite* sprite = gWorldObjectRegistry.GetSprite(object->desc->sprite.c_str()))
        at += engVector(sprite->width * 0.5f, sprite->height * 0.5f);
    gParticleEffectManager.Move(emitter, at, false);
    gParticleEffectManager.Render(emitter, nullptr, true);
  }
  if (FalseClickEffect != -1) {
    gParticleEffectManager.Move(FalseClickEffect, engVector(FalseClickEffectPos[0], FalseClickEffectPos[1]), false);
    gParticleEffectManager.Render(FalseClickEffect, nullptr, true);
  }
  RenderFadingMarks();
  RenderHeldItem();
  // The testers' panels ("cheats_on").
  RenderDeveloperItemPanel();
  RenderDeveloperGameList();

  if (winState == 1 && desc) {
    CEngResourceManager* scene = GetSceneResourceList();
    // The win picture comes from the scene's own resources; with no name or no scene list it is
    // left out, but the win particles still play.
    CEngSprite* win = desc->sprite_win.empty() || !scene ? nullptr : scene->GetSprite(desc->sprite_win.c_str());
    if (win) RenderSpriteScreen(win, desc->pos_sprite_win.x, desc->pos_sprite_win.y);
    if (desc->particleWinHandle != -1) gParticleEffectManager.Render(desc->particleWinHandle, nullptr, true);
  }
  // The mini-game's cursor replaces only cursor 0, so a cursor chosen for another reason stays. It
  // is also withheld in state 0 when both path_top and scenePath are set, and in state 2 when
  // path_inside is set. A name the cursor set does not know gives a negative index and changes
  // nothing.
  if (desc && cursorIndex == 0 && !desc->minigame_cursor.empty()) {
    const int state = PlayServices().GetGameState(desc->n);
    const bool topView = state == 0 && !desc->path_top.empty() && !desc->scenePath.empty();
    const bool insideView = state == 2 && !desc->path_inside.empty();
    const int index = gCursorSet.IndexOf(desc->minigame_cursor);
    if (!topView && !insideView && index >= 0) {
      cursorIndex = index;
      gCursorSet.Select(index);
    }
  }
}

void CFindObject::RenderNextLocationText() {
  if (!arrowShown) return;
  auto* text = dynamic_cast<CRichText*>(PageControl("text_next_location"));
  if (!text) return;
  CEngSprite* left = GlobalSprite("spt_left_part_text_nextlocation");
  CEngSprite* right = GlobalSprite("spt_right_part_text_nextlocation");
  CEngSprite* centre = GlobalSprite("spt_center_part_text_nextlocation");
  // The centre part is stretched by width / centre->width, so a zero width must be ruled out
  // first. When a part is missing, the text is still drawn, just without its frame.
  if (left && right && centre && centre->width > 0.0f && !text->GetTextString().empty()) {
    const engVector origin = text->GetScreenPosition(true) + text->GetTextOffset();
    float width = 0.0f, height = 0.0f;
    text->MeasureText(&width, &height);
    // With the origin at x = 100, a text 200 wide and a left part 30 wide, the left part starts at
    // 100 - 27 = 73 and the right one at 297. A centre part 10 wide is stretched 20 times.
    RenderSpriteScreen(left, origin.x - (left->width - kTextFrameOverlap), origin.y);
    RenderSpriteScreen(right, origin.x + width - kTextFrameOverlap, origin.y);
    RenderSpriteScreen(centre, origin.x, origin.y, 0.0f, width / centre->width, 1.0f);
  }
  // Drawn last, so that the text lies over its frame.
  text->Render();
}

void CFindObject::ShowNextLocationText(CWorldObject* object) {
  if (!object || !arrowShown) return;
  auto* text = dynamic_cast<CRichText*>(PageControl("text_next_location"));
  if (!text || !object->desc) return;
  const std::wstring wanted = gLocalization.GetText(object->desc->text_next_location.c_str());
  if (wanted != std::wstring(text->GetTextString().begin(), text->GetTextString().end()))
    text->SetTextString(wanted);
  engVector mouse;
  GetGameMousePos(&mouse.x, &mouse.y);
  // The control itself is moved to the pointer; the description's offset then shifts the text away
  // from it.
  text->x = mouse.x;
  text->y = mouse.y;
  text->SetTextOffset(object->desc->delta_text_next_location);
}

void CFindObject::UpdateEffects(float dt) {
  CBaseGame::UpdateEffects(dt);
  UpdateSceneScroll();
  ENG* eng = GetEngine();
  if (eng && eng->Input_KeyDown(ENG_MOUSE_LEFT)) {
    crucibleHint = 0;
    // The crucible dropped: on an object of the game in the mini-window, else
    // of the current one.
    if (TiegelTool* tool = GetTiegelTool(); tool && PlayServices().HasCurrentLevel()) {
      CBaseGame* game = MiniWindowGame ? MiniWindowGame : CurrentGame;
      CWorldObject* target = nullptr;
      if (tool->DropOnObject(&target, game) && target) {
        // The dialog is requested while the object is still in the state the tool was dropped on;
        // AdvanceState would change that state.
        game->ShowGetObjectDialog(target);
        target->AdvanceState();
      }
    }
  }

  const TGameParams& params = GetGameParams();
  for (auto it = hintArrows.begin(); it != hintArrows.end();) {
    THintArrow& arrow = *it;
    // An arrow's time already runs while it fades in, but it turns inactive only when the time is
    // up and the alpha is at its target. It then fades to 0 and is erased. A new arrow survives
    // its first pass with alpha 0 because it is active.
    arrow.timeLeft -= dt;
    const float target = arrow.active ? 255.0f : 0.0f;
    ApproachScalarDt(&arrow.alpha, &target, params.coeff_int_alpha_hint_arrow, &dt);
    // The exact comparison relies on ApproachScalarDt ending on the target value itself.
    if (arrow.alpha == target && arrow.timeLeft <= 0.0f) arrow.active = 0;
    if (!arrow.active && arrow.alpha <= 0.0f) {
      it = hintArrows.erase(it);
      continue;
    }
    ++it;
  }
  CAnimationManager& animations = GetAnimationManager();
  // All arrows share one animation, so it is advanced once a frame, not once per arrow.
  if (!hintArrows.empty()) animations.Update(hintArrowAnim, dt);
  if (pairMarkerShown && pairMarkerAnim != -1) animations.Update(pairMarkerAnim, dt);
  const float arrowTarget = arrowShown ? 255.0f : 0.0f;
  ApproachScalarDt(&arrowAlpha, &arrowTarget, kTranslateArrowFade, &dt);
  if (hintState == 1) {
    hintTimer -= dt;
    for (auto& hint : hintParticles)
      if (hint) hint->Update(dt);
  }
  // An open menu ends whatever is carried. The pair half gets its scale and its description's
  // layer back, and pairReturning lets RenderFlyingEffects fly it home; a dragged object is simply
  // let go, without a flight.
  if (CBaseGui* menu = PageControl("menu_dialog"); menu && menu->IsVisible()) {
    if (CWorldObject* half = selectedPairObject) {
      if (CMultiElement* strip = CMultiElement::GetInventoryWidget()) strip->SetReturnByFlight(true);
      half->baseScale = 1.0f;
      if (half->desc) half->layer = half->baseLayer = half->desc->layer;
      pairReturning = 1;
    }
    DraggedObject = nullptr;
  }
}

void CFindObject::StartScrollToBackScreen() {
  // A request during a running scroll is ignored, so its target and speed do not change midway.
  if (scrollState == 1) return;
  scrollState = 1;
  // From offset 0 the scene goes to half its width, for example 1024 for a back_width of 2048;
  // from any other offset it goes back to 0. Without a description both targets are 0.
  const float half = desc ? desc->back_width * 0.5f : 0.0f;
  scrollTarget = GetScreenTransform().offsetX == 0.0f ? engVector(half, 0.0f) : engVector(0.0f, 0.0f);
  scrollSpeed = GetGameParams().scroll_int_coeff;
}

void CFindObject::UpdateSceneScroll() {
  // While this game is the handover source the scroll only pauses: scrollState stays 1 and the
  // movement goes on afterwards.
  if (scrollState != 1 || HandoverSourceGame == this) return;
  CScreenTransform& view = GetScreenTransform();
  engVector offset(view.offsetX, view.offsetY);
  // Scroll speeds are kept a thousand times larger than MoveTowards takes them: 4000 here moves at
  // the same rate as kReturnSpeed, 4.
  if (!MoveTowards(&offset, &scrollTarget, scrollSpeed / 1000.0f)) scrollState = 0;
  view.offsetX = offset.x;
  view.offsetY = offset.y;
  // The distance still to go. With the target at 1024 and the offset at 700, 324 is left, which is
  // under 350, so the speed begins to drop. The next scroll starts at full speed again.
  const engVector left = scrollTarget - offset;
  if (std::sqrt(left.x * left.x + left.y * left.y) < kScrollSlowRadius)
    ApproachScalar(&scrollSpeed, GetGameParams().scroll_int_coeff * 0.25f, kScrollSlowRate);
}

void CFindObject::AddHintArrow(const engVector& point, float rotation, bool clearOthers) {
  // Done before the new arrow is added, or it would be switched off too. The others fade out in
  // UpdateEffects instead of vanishing.
  if (clearOthers)
    for (THintArrow& arrow : hintArrows) arrow.active = 0;
  THintArrow arrow;
  arrow.x = point.x;
  arrow.y = point.y;
  arrow.rotation = rotation;
  arrow.active = 1;
  arrow.timeLeft = GetGameParams().life_time_hint_arrow;
  hintArrows.push_back(arrow);
}

// Adds at most one arrow, for the first only_cursor entry that leads to a location game, whose
// object is in the entry's state and whose arrow point is in view.
void CFindObject::AddSubGameHintArrow() {
  TSubLocation* subLocation = CurrentSubLocationRecord();
  if (!subLocation) return;
  for (const TSubGameDesc& entry : subGames) {
    if (!entry.only_cursor) continue;
    const TGame* target = subLocation->FindGame(entry.game);
    if (!target || !target->Location) continue;
    CWorldObject* object = gWorldObjectRegistry.FindObjectByType(entry.clk_object, this);
    if (!object || object->stateIndex != entry.state) continue;
    const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
    if (!state || !PlayServices().IsPointInView(state->arrow_hint_pos.x)) continue;
    AddHintArrow(state->arrow_hint_pos, state->arrow_hint_rot, false);
    return;
  }
}

// Unlike AddSubGameHintArrow, this handles every matching entry and does not ask for only_cursor.
void CFindObject::ShowMoveLocationArrows() {
  TSubLocation* subLocation = CurrentSubLocationRecord();
  if (!subLocation) return;
  CProfile* profile = CurrentProfile();
  const TLocationProgress* record = profile ? profile->progress.FindLocationProgress(CurrentSubLocation) : nullptr;
  for (const TSubGameDesc& entry : subGames) {
    const TGame* target = subLocation->FindGame(entry.game);
    if (!target || !target->Location) continue;
    CWorldObject* object = gWorldObjectRegistry.FindObjectByType(entry.clk_object, this);
    if (!object || object->stateIndex != entry.state) continue;
    // A location whose starting game is not itself a location gets its arrow only after that game
    // has been opened. Without a profile or a record, the game counts as not opened; a starting
    // game that cannot be found holds nothing back.
    if (target->starting_default_game_n != -1) {
      const TGame* start = subLocation->FindGame(target->starting_default_game_n);
      if (start && !start->Location && !(record && record->openedGames.count(start->n))) continue;
    }
    const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
    if (!state || !PlayServices().IsPointInView(state->arrow_hint_pos.x)) continue;
    // Exact equality is enough, since an arrow copies these same state values when it is added.
    const auto same = std::find_if(hintArrows.begin(), hintArrows.end(), [state](const THintArrow& arrow) {
      return arrow.x == state->arrow_hint_pos.x && arrow.y == state->arrow_hint_pos.y &&
             arrow.rotation == state->arrow_hint_rot;
    });
    if (same != hintArrows.end()) {
      // Renewing the arrow keeps repeated calls from stacking copies, and one that was already
      // fading rises again.
      same->active = 1;
      same->timeLeft = GetGameParams().life_time_hint_arrow;
    } else {
      AddHintArrow(state->arrow_hint_pos, state->arrow_hint_rot, false);
    }
  }
}
