// What a press on a scene object does, chosen by the action kind of the
// object's state; the actions objects start by themselves (AutoPlayGame,
// WaitTime, auto_play); the sub-game triggers that open a sub-game in the
// mini-window or by a zoom; and the drop of an ActiveDrag object.
#include <algorithm>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/screen_transform.h"
#include "gui/multi_element.h"
#include "gui/xdialog.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/location_records.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/detail/game_helpers.h"
#include "world/dialog_services.h"
#include "world/find_object.h"
#include "world/item_flights.h"
#include "world/play_services.h"
#include "world/tiegel_tool.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

// The four kExtra values must stay consecutive and in this order: DispatchAction subtracts
// kExtraWallpaper from the kind to index its group table.
enum TActionKind : int {
  kToInventory = 0,
  kClick = 1,
  kActiveAny = 2,
  kActiveDrag = 3,
  kDialogActive = 4,
  kPersDialog = 5,
  kAutoPlayGame = 7,
  kNextLocationStart = 9,
  kSwapSpriteStates = 10,
  kWaitTime = 11,
  kMoviePlay = 12,
  kScrollToBackScreen = 13,
  kAviPlay = 14,
  kCreatePalette = 15,
  kToBrush = 16,
  kToPaint = 17,
  kCreateTiegel = 18,
  kAddToNotepad = 20,
  kExtraWallpaper = 21,
  kExtraConceptArt = 22,
  kExtraFreeSearch = 23,
  kExtraPuzzle = 24,
};

// The widget's drag state of an item taken from a cell.
constexpr int kItemTaken = 1;

// Copies the object pointers of all fields into one list, so that a loop whose body removes or
// changes objects does not walk the registry's own containers meanwhile. The pointers are
// borrowed; the registry keeps the objects.
std::vector<CWorldObject*> AllObjects() {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

// Records the object's change of another game, by its state's flags.
void RecordForOtherGame(CWorldObject* object) {
  const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
  if (!state) return;
  // mode_param2 holds the game's number and mode_param the object to record there. The three flags
  // are tested separately, so one state can record several changes.
  const int n = ParamInt(state->mode_param2);
  if (state->active_obj) ProfileAddActivatedObject(n, state->mode_param);
  if (state->iterate_obj) ProfileAddIteratedObject(n, state->mode_param, 0);
  if (state->accept_obj) ProfileAddAcceptedObject(n, state->mode_param);
}

// Gives null when there is no list, when CurrentSubLocation lies outside it, or when the lookup
// finds nothing, so callers must test the result.
const TGame* FindGameInCurrentSubLocation(int number) {
  std::vector<TSubLocation>* list = PlayServices().SubLocationList();
  if (!list || CurrentSubLocation < 0 || CurrentSubLocation >= static_cast<int>(list->size())) return nullptr;
  return (*list)[static_cast<size_t>(CurrentSubLocation)].FindGame(number);
}

// A number already in the list is not added again, so using a second brush or paint with the same
// number leaves the profile list unchanged.
void AddUnique(std::vector<int>* list, int n) {
  if (std::find(list->begin(), list->end(), n) == list->end()) list->push_back(n);
}

}  // namespace

// Works in three steps: choose the acting object and sub-game, dispatch the object's action, then
// try the sub-game triggers. The result is false only when RunSubGameTriggers has opened a
// mini-window.
bool CFindObject::RunSceneActions(TSceneFrame* frame) {
  // A.1: the sub-game of the press, or of an item in an AutoPlayGame state.
  TSubGameBlock* block = nullptr;
  TSubGameDesc* entry = nullptr;
  // Only the number is kept from this lookup. A later automatic object or item may replace it,
  // which is why RunSubGameTriggers finds block and entry afresh.
  frame->subGame = frame->hovered ? FindSubGameForObject(frame->hovered, &block, &entry) : -1;
  frame->acting = frame->hovered;
  frame->triggersAllowed = true;
  const int levelNumber = CurrentGameDesc ? CurrentGameDesc->n : -1;
  if (!frame->autoItemType.empty()) {
    TSubGameBlock* itemBlock = nullptr;
    TSubGameDesc* itemEntry = nullptr;
    const int game = FindSubGameForItem(frame->autoItemType, &itemBlock, &itemEntry, frame->autoItemState);
    // An item leading to the level already being played blocks the triggers for this frame: with
    // level 7 and an item for game 7, triggersAllowed becomes false. An item with no sub-game (-1)
    // on level 7 leaves them allowed for the hovered object.
    frame->triggersAllowed = game != levelNumber;
    if (game == -1 || game == levelNumber) {
      // Clearing the type makes the later steps treat the frame as having no automatic item.
      frame->autoItemType.clear();
    } else {
      frame->subGame = game;
    }
  }

  // A.2 to A.4: objects acting by themselves; the last of each kind wins.
  for (CWorldObject* object : AllObjects()) {
    const int kind = object->GetActionKind();
    if (kind == kAutoPlayGame && !object->IsSwapping()) {
      TSubGameBlock* b = nullptr;
      TSubGameDesc* e = nullptr;
      const int game = FindSubGameForObject(object, &b, &e);
      // Entries with inventory_link are passed over, so such a sub-game does not start by itself
      // from a placed object.
      if (game != -1 && e && !e->inventory_link) {
        frame->acting = object;
        frame->automaticKind = kAutoPlayGame;
        frame->subGame = game;
        // Only the effects of an iterating state are applied here. The state itself advances in
        // RunSubGameTriggers, once the mini-window has been opened or the zoom branch reached its
        // end.
        if (object->IsIterateObj()) ApplyStateEffects(object->desc, object->stateIndex);
      }
    }
  }
  for (CWorldObject* object : AllObjects()) {
    if (object->GetActionKind() != kWaitTime) continue;
    // This loop runs after the AutoPlayGame one and overwrites its choice. With subGame at -1, a
    // waiting object keeps the sub-game triggers from firing this frame.
    frame->acting = object;
    frame->automaticKind = kWaitTime;
    frame->subGame = -1;
    const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
    const float wait = state ? ParamFloat(state->mode_param) : 0.0f;
    // The minimum caps the remaining time at the state's own wait before the frame time is taken
    // off. With a wait of 2 seconds, 1000 left over and dt 0.1, the result is 1.9, then 1.8 on the
    // next frame. The action fires below zero, not at exactly zero.
    object->waitTimeLeft = std::min(object->waitTimeLeft, wait) - frame->dt;
    if (object->waitTimeLeft < 0.0f) {
      // The dialog call may lead to the object's removal. The serial is read beforehand so that
      // IsObjectAlive can tell this object from a gone one before AdvanceState touches it.
      const uint64_t serial = object->creationSerial;
      ShowGetObjectDialog(object);
      if (gWorldObjectRegistry.IsObjectAlive(object, serial)) object->AdvanceState();
      ApplyPendingObjectStates();
      // Stops the dispatch below for this frame, so the object that has just advanced is not acted
      // on a second time.
      frame->waitFired = true;
    }
  }
  for (CWorldObject* object : AllObjects()) {
    if (!object->IsAutoPlay()) continue;
    const int kind = object->GetActionKind();
    if (kind == kMoviePlay || kind == kAviPlay) {
      // Auto-played movies start directly and do not become the acting object, so they neither
      // displace another choice nor reach DispatchAction through this loop.
      object->PlayModeMovie();
      continue;
    }
    // An object already waiting for its click is not set up again; otherwise clickPlayFired would
    // be reset on every frame.
    if (object == clickPlayObject) continue;
    frame->acting = object;
    if (object->IsClickPlay()) {
      clickPlayFired = 0;
      clickPlayObject = object;
    }
  }
  // A.5: an object waiting for the release takes it.
  const bool released = buttonWasDown && !frame->held;
  // The release counts only if the hint_splash page exists and is hidden. Setting clickPlayFired
  // then lets the kPersDialog case of DispatchAction go past its first test.
  if (released && clickPlayObject && !PlayerSwitchPending && IsClickAllowedByTutorial(clickPlayObject)) {
    CBaseGui* splash = PageControl("hint_splash");
    if (splash && !splash->IsVisible()) {
      clickPlayFired = 1;
      frame->acting = clickPlayObject;
    }
  }
  // An automatic item may go on without an acting object, so everything below must allow for a
  // null object.
  if (!frame->acting && frame->autoItemType.empty()) return true;

  // B: the dispatch.
  CWorldObject* object = frame->acting;
  // While an item type is held, no object action is dispatched, automatic ones included; the
  // sub-game triggers are still tried.
  if (object && object->desc && !frame->waitFired && HeldItemType.empty()) {
    const bool automatic =
        frame->automaticKind == kAutoPlayGame || frame->automaticKind == kWaitTime || object->IsAutoPlay();
    CMultiElement* strip = CMultiElement::GetInventoryWidget();
    // A press needs an inventory strip that is not carrying an item. While NoSaveFlag is set, only
    // kClick objects answer a press; automatic actions are not held back by it.
    const bool pressed = frame->fresh && strip && strip->GetDragState() != kItemTaken &&
                         (!NoSaveFlag || object->GetActionKind() == kClick);
    if (automatic || pressed) DispatchAction(frame, object);
  }

  // C: the sub-game triggers (they look up their entry again).
  return RunSubGameTriggers(frame);
}

void CFindObject::DispatchAction(TSceneFrame* frame, CWorldObject* object) {
  IPlayServices& play = PlayServices();
  // Taken before any action runs, so the cases below read their parameters from the state the
  // object was in when pressed, not from the one it advances to.
  const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
  auto useAndAdvance = [&] {
    const uint64_t serial = object->creationSerial;
    ShowGetObjectDialog(object);
    if (gWorldObjectRegistry.IsObjectAlive(object, serial)) object->AdvanceState();
  };
  // Name, position and state index are read while the object is still in the registry, and
  // detaching comes last. The position is the start of the flight to the inventory.
  auto flyAway = [&] {
    ShowGetObjectDialog(object);
    const engVector start = object->GetPosition();
    AddObjectToInventory(object->GetName(), this, &start, object->stateIndex, true, nullptr, 0, true, true);
    gWorldObjectRegistry.DetachObject(object);
    VoidClickPending = false;
  };
  CProfile* profile = CurrentProfile();
  switch (object->GetActionKind()) {
    case kToInventory: {
      if (!object->GetActiveFlag()) break;
      GetSoundManager().PlaySound("to_inventory_obj", false);
      // A dialog still open from an earlier pickup is closed before pendingPickup is overwritten
      // with the new object.
      if (auto* dialog = dynamic_cast<CXDialog*>(PageControl("Get_Object")); dialog && dialog->IsVisible())
        dialog->Close(1);
      frame->counts = false;
      play.SetTutorialLastFoundObject(object->GetName());
      pendingPickup = object;
      // In a location or mini-window the dialog comes first: when FillGetObjectDialog accepts the
      // object, pendingPickup stays set for later. When it returns false, or outside those places,
      // the pickup is taken at once.
      if ((desc && desc->Location) || MiniWindowActive) {
        pendingPickupDesc = object->desc;
        if (!FillGetObjectDialog(object)) TakePendingPickup();
      } else {
        TakePendingPickup();
      }
      VoidClickPending = false;
      break;
    }
    case kClick:
      VoidClickPending = false;
      play.SetTutorialLastFoundObject(object->GetName());
      useAndAdvance();
      frame->counts = false;
      RecordForOtherGame(object);
      TutorialClickedType = object->GetType();
      break;
    case kActiveAny:
      ShowGetObjectDialog(object);
      frame->counts = false;
      gWorldObjectRegistry.RemoveObject(object, false);
      RecordForOtherGame(object);
      break;
    case kActiveDrag:
      DraggedObject = object;
      // Keeps the grabbed point under the pointer. With the mouse at (310, 205) and the object at
      // (300, 200) the offset is (10, 5); DropDraggedObject subtracts it again, so a release at
      // (410, 305) puts the object at (400, 300).
      dragGrabOffset = frame->mouse - object->GetPosition();
      frame->counts = false;
      TutorialDragType = object->GetType();
      VoidClickPending = false;
      break;
    case kDialogActive: {
      GetSoundManager().PlaySound("active_obj_click_dialog", false);
      frame->counts = false;
      CMultiElement* strip = CMultiElement::GetInventoryWidget();
      const bool autoPlay = state && state->auto_play;
      // A busy strip stops a pressed object here, after the sound has played; an auto-played state
      // goes on regardless.
      if (strip && strip->GetDragState() != 0 && !autoPlay) break;
      // A state that names an inventory object shows this dialog only when auto-played; a press on
      // it goes straight to the hint.
      if (state && (state->inventory_cast_obj.empty() || autoPlay)) ShowGetObjectDialog(object);
      if (!play.IsPointerOnExitMask() && object->enabled && state) DialogServices().ShowObjectHint(state->mode_param);
      // A pressed object stays in its state and can show its hint again, while an auto-played one
      // moves on.
      if (autoPlay) object->AdvanceState();
      VoidClickPending = false;
      break;
    }
    case kPersDialog: {
      // The conversation waits for the button's release, which RunSceneActions reports through
      // clickPlayFired; until then the dispatch does nothing.
      if (!clickPlayFired) break;
      if (auto* hint = dynamic_cast<CXDialog*>(PageControl("hint_obj_dialog")); hint && hint->IsVisible())
        hint->Close(1);
      for (auto& hint : hintParticles)
        if (hint) hint->FadeOut(0.0f);
      CBaseGui* talk = PageControl("dialog_dialogs_obj");
      if (talk && !talk->IsVisible()) {
        GetSoundManager().PlaySound("active_obj_click_dialog", false);
        // Cleared so that a later release is no longer matched to this object.
        clickPlayObject = nullptr;
        frame->counts = false;
        if (object->enabled && state) DialogServices().StartConversationScript(state->mode_param);
        play.StartConversation(object);
      }
      break;
    }
    case kNextLocationStart: {
      if (object->IsSwapping()) break;
      play.RequestNextLocation();
      VoidClickPending = false;
      if (!profile || play.GetNextLevelName(profile->progress.currentLocationName).empty())
        play.SetFadeValues(255.0f);
      break;
    }
    case kSwapSpriteStates:
      object->SwapSprite();
      break;
    case kMoviePlay:
    case kAviPlay:
      // The layered movie of the state stands in for the video as well.
      object->PlayModeMovie();
      break;
    case kScrollToBackScreen:
      StartScrollToBackScreen();
      break;
    case kCreatePalette:
      if (profile) profile->progress.flagLists.flagA = 1;
      useAndAdvance();
      frame->counts = false;
      play.SetTutorialLastFoundObject(object->GetName());
      flyAway();
      break;
    case kToBrush:
    case kToPaint: {
      const int n = state ? ParamInt(state->mode_param) : 0;
      const bool brush = object->GetActionKind() == kToBrush;
      if (profile) AddUnique(brush ? &profile->progress.flagLists.listA : &profile->progress.flagLists.listB, n);
      useAndAdvance();
      // A brush stays in the scene in its next state, while a paint also leaves it through
      // flyAway.
      if (!brush) {
        frame->counts = false;
        play.SetTutorialLastFoundObject(object->GetName());
        flyAway();
      }
      break;
    }
    case kCreateTiegel:
      // The tool is shown and activated only when Create succeeds, but the profile flag is set and
      // the object advanced either way.
      if (TiegelTool::Create()) {
        TiegelTool* tool = GetTiegelTool();
        tool->SetButtonShown(true);
        tool->SetActive(true);
      }
      if (profile) profile->progress.crucibleObtained = 1;
      object->AdvanceState();
      break;
    case kAddToNotepad:
      useAndAdvance();
      frame->counts = false;
      play.SetTutorialLastFoundObject(object->GetName());
      break;
    case kExtraWallpaper:
    case kExtraConceptArt:
    case kExtraFreeSearch:
    case kExtraPuzzle: {
      // Indexed by the kind minus kExtraWallpaper: kExtraFreeSearch gives 23 - 21 = 2 and so group
      // 4. Group 3 has no action kind here.
      static constexpr int kGroups[] = {1, 2, 4, 5};
      const int group = kGroups[object->GetActionKind() - kExtraWallpaper];
      const int n = state ? ParamInt(state->mode_param) : 0;
      useAndAdvance();
      frame->counts = false;
      DialogServices().UnlockExtrasItem(group, n);
      break;
    }
    default:
      break;  // the others act by themselves or when their state is entered
  }
}

// A chain of tests, each of which ends the attempt with true. Past them, the entry opens a
// mini-window, the one path that returns false, or asks for a zoom.
bool CFindObject::RunSubGameTriggers(TSceneFrame* frame) {
  TSubGameBlock* block = nullptr;
  TSubGameDesc* entry = nullptr;
  CWorldObject* object = frame->acting;
  const bool autoItem = !frame->autoItemType.empty();
  if (object && frame->automaticKind != kWaitTime)
    FindSubGameForObject(object, &block, &entry);
  if (autoItem) {
    TSubGameBlock* b = nullptr;
    TSubGameDesc* e = nullptr;
    // The item's entry is used only if its game is still the chosen one; an AutoPlayGame object
    // may have replaced subGame after the item set it.
    if (FindSubGameForItem(frame->autoItemType, &b, &e, frame->autoItemState) == frame->subGame) {
      block = b;
      entry = e;
    }
  }
  if (!entry || !block || frame->subGame == -1 || !frame->triggersAllowed) return true;
  if (!((object && object->enabled) || autoItem)) return true;
  // At least one placed object must carry the block's category_mutex as its subObject and not have
  // removalMode 1, and no close-up may be open.
  int count = 0;
  for (CWorldObject* placed : AllObjects())
    if (placed->subObject == block->category_mutex && placed->removalMode != 1) ++count;
  TOpenCloseUp closeUp;
  if (count <= 0 || GetOpenSubSubLocationDialog(&closeUp)) return true;

  const bool autoGame = frame->automaticKind == kAutoPlayGame;
  // An object that names an inventory object does not open its sub-game from here.
  if (object && !object->GetInventoryCastObj().empty()) return true;
  if (!frame->fresh && !autoItem && !autoGame) return true;
  const int levelNumber = CurrentGameDesc ? CurrentGameDesc->n : -1;
  if (frame->subGame == levelNumber) return true;
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  const TGame* target = FindGameInCurrentSubLocation(frame->subGame);
  // A target marked sub_game stays shut while the player carries an item from the strip.
  if (target && target->sub_game && strip && strip->GetDragState() == kItemTaken) return true;

  IPlayServices& play = PlayServices();
  if (entry->mini_window) {
    VoidClickPending = false;
    play.OpenMiniGameWindow(frame->subGame, entry, autoItem);
    if (strip && strip->GetDragState() == kItemTaken && strip->GetSelectedIndex() != -1) strip->SetEnabled(true);
    hintTarget = nullptr;
    for (auto& hint : hintParticles)
      if (hint) hint->FadeOut(0.0f);
    if (autoGame && object && object->IsIterateObj()) object->AdvanceState();
    // The press that opened the window may still be held; this notes it so that it can be told
    // from a new one.
    clickConsumed = frame->held ? 1 : 0;
    return false;
  }

  // The zoom into the scene.
  if (!object) return true;
  const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
  VoidClickPending = false;
  const std::set<int>* entered = play.GetEnteredGames();
  // Cursor 5 is chosen for a sub-game not yet entered; a missing set counts as none entered.
  if (!entered || !entered->count(frame->subGame)) cursorIndex = 5;
  const bool triggerInside = isSubGame && GetGameParams().trans_area_ignore_inventory != 0;
  // A pointer over the HUD stops the zoom unless the start is automatic or the current game is a
  // sub-game with trans_area_ignore_inventory set.
  if (IsMouseOverHud() && !(autoGame || autoItem) && !triggerInside) return true;
  TZoomRequest zoom;
  const CScreenTransform& screen = GetScreenTransform();
  engVector centre;
  const TScreenLayout& layout = GetScreenLayout();
  screen.FromScreen(&centre, engVector(static_cast<float>(layout.screenWidth) / 2.0f,
                                       static_cast<float>(layout.screenHeight) / 2.0f));
  // The target is the object's distance from the screen centre plus the screen offset, moved on to
  // the sprite's middle. With no offset, a centre of (512, 384), an object at (600, 400) and a 40
  // by 20 sprite, it is (88, 16) + (20, 10) = (108, 26).
  zoom.target = engVector(screen.offsetX, screen.offsetY) + (object->GetPosition() - centre);
  if (state && state->spriteImage) zoom.target += engVector(state->spriteImage->width / 2.0f, state->spriteImage->height / 2.0f);
  zoom.scaleDelta = entry->special_scale_delta;
  zoom.scaleTranslate = state && state->scale_translate;
  zoom.originShift = entry->starting_origin_shift;
  zoom.autoPlayed = autoGame;
  // An only_cursor entry changes the cursor but requests no zoom; the state steps below still run
  // for it.
  if (!entry->only_cursor) {
    requestedSubGame = frame->subGame;
    play.SetZoomParameters(zoom);
  }
  if (autoGame && object->IsIterateObj()) object->AdvanceState();
  // The stored item steps on by one if its current state is flagged iterate_obj, as the placed
  // object does above. The index is tested against the description before the state is read, so an
  // item out of range is left alone.
  if (autoItem)
    if (CProfile* profile = CurrentProfile())
      if (TInventoryItem* item = FindInventoryItem(profile->progress.GetGameProgress(CurrentPlayer).items,
                                                   frame->autoItemType))
        if (const THidingObjectDesc* itemDesc = gWorldObjectRegistry.FindDescByType(item->name.c_str());
            itemDesc && item->stateIndex >= 0 && item->stateIndex < static_cast<int>(itemDesc->states.size()) &&
            itemDesc->states[static_cast<size_t>(item->stateIndex)].iterate_obj)
          ++item->stateIndex;
  return true;
}

// DraggedObject must be set when this is called, since it is used without a test.
void CFindObject::DropDraggedObject(TSceneFrame* frame) {
  CWorldObject* dragged = DraggedObject;
  std::vector<CWorldObject*> targets;
  const TStateHidingObjDesc* state = dragged->GetCurrentStateDesc();
  if (state) gWorldObjectRegistry.CollectObjectsByType(state->mode_param, &targets, nullptr);
  if (!targets.empty()) {
    // Only the first object of the wanted type is tried, even when several are in the scene.
    CWorldObject* target = targets.front();
    CEngSprite* mine = dragged->GetDragSprite();
    CEngSprite* theirs = target->GetDragSprite();
    const engVector at = frame->mouse - dragGrabOffset;
    const engVector targetAt = target->GetPosition();
    // The two sprites must overlap; the pointer being over the target is neither needed nor
    // enough.
    if (mine && theirs && SpritesOverlap(mine, at.x, at.y, theirs, targetAt.x, targetAt.y, 0, 0, nullptr, false)) {
      VoidClickPending = false;
      TutorialDroppedType = dragged->GetType();
      ShowGetObjectDialog(target);
      ShowGetObjectDialog(dragged);
      target->AdvanceState();
      target->enabled = 1;
      dragged->layer = 100000;
      dragged->baseLayer = 100000;
      dragged->SetPosition(at.x, at.y);
      dragged->AdvanceState();
    }
  }
  // Set on each path, so it reports that a drop was tried and not that it hit.
  dropAttempted = 1;
}
