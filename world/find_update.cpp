// The hidden-object game's frame: the queued changes, the goal and the win
// sequence, what lies under the pointer and whether the press may act on
// it, then the clicks, the held items and the finding, and at the end the
// false clicks with their block, the timers and the fades.
//
// The left button is read as a level: buttonWasDown keeps the last frame's,
// clickConsumed whether this press was used, so a press acts once.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/cursor_set.h"
#include "gui/button.h"
#include "gui/gui_manager.h"
#include "gui/gui_types.h"
#include "gui/list_box.h"
#include "gui/multi_element.h"
#include "gui/text.h"
#include "media/particle_effects.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/dev_flags.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/service_seams.h"
#include "services/sound_manager.h"
#include "world/detail/game_helpers.h"
#include "world/dialog_services.h"
#include "world/find_object.h"
#include "world/item_flights.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

// The tutorial step kind during which the scene takes no press.
constexpr int kTutorialNoPressStep = 35;
// The cursor of a door to a sub-location.
constexpr int kDoorCursor = 6;
constexpr int kHeldButtonState = 2;
constexpr float kHintFadeSeconds = 1.0f;
constexpr float kSecretFadePerSecond = 1.0f;

// A control that the page does not have counts as not visible, so callers can ask by name without
// a null check.
bool Visible(const char* name) {
  CBaseGui* control = PageControl(name);
  return control && control->IsVisible();
}

// The cast yields null both for a missing control and for one that is not a CButton, and either
// case reads as not pressed.
bool Pressed(const char* name) {
  auto* button = dynamic_cast<CButton*>(PageControl(name));
  return button && button->GetState() == kHeldButtonState;
}

// Whether the control, placed on the screen, holds the point.
bool ControlHits(CBaseGui* control, const engVector& point) {
  if (!control || !control->IsVisible()) return false;
  // HitTest works from the control's own x and y, so the screen position is swapped in for the
  // test and the old values are put back after it. A return added between the two would leave the
  // control displaced.
  const engVector at = control->GetScreenPosition(true);
  const float x = control->x, y = control->y;
  control->x = at.x;
  control->y = at.y;
  const bool hit = control->HitTest(point.x, point.y);
  control->x = x;
  control->y = y;
  return hit;
}

// The false-click limits of a difficulty.
struct TClickBlock {
  int maxClicks = 0;
  // Borrowed from the game parameters rather than copied. It stays null until ClickBlockOf has
  // returned true.
  const std::string* effect = nullptr;
  engVector effectPos;
  float seconds = 0.0f;
  float speed = 1.0f;
};

// Custom difficulty and the lack of a profile never block.
bool ClickBlockOf(TClickBlock* out) {
  // On a false result the output is left as it was, so the caller must test the result before
  // reading any limit.
  CProfile* profile = CurrentProfile();
  if (!profile) return false;
  const TGameParams& p = GetGameParams();
  switch (profile->options.difficulty) {
    case 0:
      *out = {p.max_false_clicks, &p.false_clicks_fx, p.false_clicks_fx_pos, p.time_blocked_false_clicks,
              p.speed_cursor_coeff};
      return true;
    case 1:
      *out = {p.level_normal_max_clicks, &p.level_normal_clicks_fx, p.level_normal_clicks_fx_pos,
              p.level_normal_time_blocked_clicks, p.level_normal_speed_cursor_coeff};
      return true;
    case 2:
      *out = {p.level_hard_max_clicks, &p.level_hard_clicks_fx, p.level_hard_clicks_fx_pos,
              p.level_hard_time_blocked_clicks, p.level_hard_speed_cursor_coeff};
      return true;
    default:
      return false;
  }
}

// Flattens the registry's fields into one list of plain pointers. The list does not follow later
// deletions, so it is meant to be used at once and not kept.
std::vector<CWorldObject*> AllObjects() {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

}  // namespace

// A frame has several early ways out: the pause, a running block, disabled scene input, a pickup,
// a door, a carried item, an open hint splash and RunSceneActions. Each of them skips EndFrame, so
// the combo, the time prompts, the secret fades and playClock advance only on frames that run to
// the end. A branch that leaves early has to settle clickConsumed itself if it used the press.
void CFindObject::Update(float dt) {
  CBaseGame::Update(dt);
  if (GamePaused || (CheatsOn && (DevToggleF7 || DevToggleF8))) return;

  UpdateFadingMarks(dt);
  // The queued states, enables and removals go in before the lookup under the pointer, so the rest
  // of the frame works on the scene as it stands after them.
  ApplyPendingObjectStates();
  ApplyPendingEnables();
  ApplyPendingRemovals();

  // The set is rebuilt on each frame from the objects whose hideObjectMutex is -1, and EndFrame
  // counts their time down. A secret marked later in this frame is picked up here on the next one.
  fadingObjects.clear();
  for (CWorldObject* object : AllObjects())
    if (object->hideObjectMutex == -1) fadingObjects.insert(object);

  if (desc) gParticleEffectManager.Update(desc->particleWinHandle, dt);
  gParticleEffectManager.Update(hintEmitter, dt);

  TSceneFrame frame;
  frame.dt = dt;
  GetGameMousePos(&frame.mouse.x, &frame.mouse.y);

  ENG* eng = GetEngine();
  // The block lasts while the value is above zero. With 3.0 seconds and steps of 0.5, five frames
  // return here and the sixth reaches 0.0 and goes on. Without a block the value simply runs
  // further below zero until CountFalseClick sets it anew.
  clickBlockTime -= dt;
  if (clickBlockTime > 0.0f) return;
  // Undoes the slowed pointer and the effect that CountFalseClick started. It is repeated on each
  // unblocked frame, so no separate end-of-block event is needed.
  if (eng) eng->Input_SetMouseSpeed(1.0f);
  gParticleEffectManager.Stop(FalseClickEffect, false);

  // The goal test comes after this check, so the win sequence also stands still while scene input
  // is disabled.
  if (!SceneInputEnabled) return;
  UpdateGoalAndWin(dt);

  const TGameParams& params = GetGameParams();
  CWorldObject* hovered =
      FindObjectAtEx(frame.mouse.x, frame.mouse.y, this, isSubGame && params.trans_area_ignore_inventory != 0);

  frame.held = IsGameMouseButtonHeld();
  if (frame.held) {
    // A press ends the two-player hint's pointer; the emitter goes with it.
    if (hintEmitter != -1) gParticleEffectManager.Destroy(hintEmitter);
    hintEmitter = -1;
    // A press that belongs to the mini window's buttons or to an open dialog is dropped here,
    // which keeps it from becoming fresh and acting on the scene behind.
    if (Pressed("CloseMiniWindowBtn") || Pressed("SkipMiniWindowBtn") || Visible("dialog_dialogs"))
      frame.held = false;
  }
  hovered = FilterHovered(&frame, hovered);
  if (CheatsOn) RunDeveloperTools(hovered);
  if (hovered) hovered->hovered = 1;
  plusKeyHeld = eng && eng->Input_GetKeyState(ENGK_EQUALS) ? 1 : 0;
  minusKeyHeld = eng && eng->Input_GetKeyState(ENGK_MINUS) ? 1 : 0;
  if (hovered && hovered->receiverMutex > 0) hovered = nullptr;
  frame.hovered = hovered;
  // This has to follow FilterHovered, which can clear held. Later steps switch fresh off once they
  // have used the press.
  frame.fresh = frame.held && !clickConsumed;

  // A true result means the hovered object has just been deleted, so the frame must stop before it
  // touches that pointer again.
  if (frame.held && BookPress(&frame)) return;
  if (ControlHits(PageControl("back_inv"), frame.mouse)) frame.hovered = nullptr;
  // A cursor name the set does not know gives a negative index, which falls back to cursor 0.
  // EnterDoor and SelectObjectCursor may replace this choice further down.
  cursorIndex = desc && !desc->game_cursor.empty() ? std::max(0, gCursorSet.IndexOf(desc->game_cursor)) : 0;
  gCursorSet.Select(cursorIndex);
  if (EnterDoor(&frame)) return;

  if (DraggedObject) {
    // While an item is carried and no new press comes, only the arrow or the cursor is updated.
    // Setting clickConsumed from held keeps a used press used until the button is released.
    if (!frame.fresh) {
      CWorldObject* object = frame.hovered;
      std::string cursor;
      if (object && object->enabled && object->GetCursorName(&cursor) && !IsMouseOverHud()) {
        arrowShown = 0;
        // An object that leads to an open sub-game shows the arrow, turned by its state's
        // arrow_hint_rot, and cursorIndex goes to -1 in place of an object cursor.
        if (LeadsToOpenSubGame(object) && !NoSaveFlag) {
          arrowPos = frame.mouse;
          arrowAngle = object->GetCurrentStateDesc()->arrow_hint_rot;
          arrowShown = 1;
          cursorIndex = -1;
        } else {
          SelectObjectCursor(object, false);
        }
      }
      clickConsumed = frame.held ? 1 : 0;
      return;
    }
    DropDraggedObject(&frame);
    clickConsumed = frame.held ? 1 : 0;
    // The drop has used this press; without this the same press could also find an object or count
    // as a false click below.
    frame.fresh = false;
  }

  RunInventoryItemStates(&frame);
  if (CBaseGui* splash = PageControl("hint_splash"); splash && splash->IsVisible())
    if (CBaseGui* ok = splash->FindChild("button_ok"); ok && ok->IsVisible()) return;

  if (!RunSceneActions(&frame)) return;
  HandleHeldItemsAndPairs(&frame);

  if (CWorldObject* object = frame.hovered) {
    std::string cursor;
    // A sub-game trigger keeps its cursor even under the HUD, but only inside a sub-game and with
    // trans_area_ignore_inventory set.
    const bool triggerInside = isSubGame && params.trans_area_ignore_inventory != 0 &&
                               PlayServices().IsSubGameTrigger(object);
    if (object->enabled && object->GetCursorName(&cursor) && (!IsMouseOverHud() || triggerInside)) {
      arrowShown = 0;
      const bool dialogsUp = Visible("dialog_dialogs") || Visible("menu_dialog") || Visible("exit_dialog") ||
                             Visible("setting_dialog");
      if (LeadsToOpenSubGame(object) && !dialogsUp && !NoSaveFlag && !ToolbarDisabled) {
        arrowPos = frame.mouse;
        arrowAngle = object->GetCurrentStateDesc()->arrow_hint_rot;
        arrowShown = 1;
        cursorIndex = -1;
        ShowNextLocationText(object);
      } else {
        SelectObjectCursor(object, true);
      }
    } else {
      arrowShown = 0;
    }
  }

  // Found handling: a fresh press that still counts, or an item just used.
  const bool pressCounts = frame.fresh && frame.counts && !frame.doorTaken;
  if (pressCounts || frame.itemUsed) {
    CWorldObject* object = frame.hovered;
    // All objects sharing this mutex are marked with -1 and play their effect, whether or not the
    // hovered object itself then counts as found. From the next frame they are in fadingObjects,
    // where EndFrame removes those that have a fade time.
    if (object && object->hideMutexSecret != 0) {
      WorldObjectSet secrets;
      gWorldObjectRegistry.CollectObjectsByHideMutex(object->hideMutexSecret, &secrets);
      for (CWorldObject* secret : secrets) {
        secret->hideObjectMutex = -1;
        secret->PlayActivationEffect();
      }
    }
    const bool found = object && OnObjectFound(object, frame.foundByItem, frame.foundByPair, false);
    // Only a press can be a miss. An item used without a counting press may find nothing and still
    // costs no false click.
    if (!found && pressCounts) CountFalseClick();
  }

  if (params.ios_test && !Visible("hint_splash") && AllowsHintArrow() && !IsMouseOverHud() &&
      !selectedPairObject && frame.fresh)
    AddWrongClickMark(frame.mouse, false);
  EndFrame(frame);
}

// Without a current level, solved simply follows the goal. With one, winState goes from 0 to 1,
// where the effect and sound start and solved is held at 0, and then to 2 once time_win has
// passed, where solved stays 1.
void CFindObject::UpdateGoalAndWin(float dt) {
  goalReached = IsNothingLeftToFind(true) ? 1 : 0;
  solved = goalReached;
  const bool location = desc && desc->Location;
  // The null argument asks only whether any open sub-game object exists; no list is wanted.
  const bool doorsOpen = location && CollectOpenSubGameObjects(nullptr);
  if (location && !desc->sub_game && doorsOpen) solved = 0;
  if (solved && PlayServices().HasCurrentLevel()) {
    if (winState == 0 && desc) {
      gParticleEffectManager.Start(desc->particleWinHandle);
      if (!desc->sound_win.empty()) GetSoundManager().PlaySound(desc->sound_win, false);
    }
    if (winState != 2) {
      winState = 1;
      solved = 0;
    }
    if (desc) gParticleEffectManager.Move(desc->particleWinHandle, desc->pos_particle_win, false);
  }
  // Once begun, the clock runs on whatever the goal says. With time_win 2.0 and steps of 0.5, the
  // fifth frame reaches 2.5, passes the limit and is cut back to 2.0. Each later frame passes it
  // again, so SetCurrentLevelWon is called repeatedly.
  if (winState != 0) {
    winDisplayTime += dt;
    const float limit = desc ? desc->time_win : 0.0f;
    if (winDisplayTime > limit) {
      solved = 1;
      winState = 2;
      winDisplayTime = limit;
      PlayServices().SetCurrentLevelWon();
      // Only the level's own game finishes the sub-location: a game in the
      // puzzle window (the box's dials) is won inside the room.
      if (CProfile* profile = CurrentProfile(); profile && this == CurrentGame && CountsForStory())
        if (TLocationProgress* record = profile->progress.FindLocationProgress(CurrentSubLocation))
          record->subFlagB = 1;
    }
  }
  // Cleared last because solved was taken from the raw goal above. A game with desc->sub_game set
  // can thus be solved while its goal still reads 0 because of open doors.
  if (doorsOpen) goalReached = 0;
}

// Returns the same object or null, never another one. It also changes the frame: held is cleared
// during the blocking tutorial step, and counts is cleared when the pointer is on the interface.
CWorldObject* CFindObject::FilterHovered(TSceneFrame* frame, CWorldObject* hovered) {
  int kind = -1;
  std::string text, name;
  if (PlayServices().GetTutorialStep(&kind, &text, &name) && kind == kTutorialNoPressStep) {
    // Clearing the object alone would turn the press into a false click; without held there is no
    // press at all.
    frame->held = false;
    hovered = nullptr;
  }
  if (hovered && hovered->receiverMutex != 0) hovered = nullptr;
  if (!IsClickAllowedByTutorial(hovered)) hovered = nullptr;
  if (hovered && PlayServices().IsSubGameTrigger(hovered) && ControlHits(PageControl("ShowMoveLocation"), frame->mouse))
    hovered = nullptr;

  const int transArea = GetGameParams().trans_area_ignore_inventory;
  // Inside a sub-game a value of 1 skips the interface tests altogether. A value of 0 runs them in
  // full. With 2 they run too, but a HUD hit is taken back when the pointer is over the visible
  // list_game or desc_panel, and the tests after it can still report a hit.
  if (!(isSubGame && transArea != 0 && transArea != 2)) {
    bool hit = IsMouseOverHud();
    if (hit && transArea == 2)
      if (CBaseGui* toolbar = PageControl("toolbar_panel"))
        for (const char* part : {"list_game", "desc_panel"})
          if (CBaseGui* control = toolbar->FindChild(part); control && control->IsVisible())
            if (ControlHits(control, frame->mouse) || ControlHits(control->FindChild("back_inv"), frame->mouse))
              hit = false;
    if (!hit && rightMenu)
      hit = ControlHits(rightMenu->FindChild("ButtonMenu"), frame->mouse) || ControlHits(rightMenu, frame->mouse);
    if (!hit)
      if (CGuiManager* gui = LiveGuiManager()) {
        CBaseGui* control = nullptr;
        // Only a visible dialog counts as covering the scene; other controls found on the play
        // page let the pointer through.
        hit = gui->HitTestPage(frame->mouse.x, frame->mouse.y, kPlayPage, GUI_TYPE_NONE, &control) && control &&
              control->IsVisible() && control->GetControlType() == GUI_TYPE_DIALOG;
      }
    if (!hit) hit = ControlHits(PageControl("InventoryBtn2"), frame->mouse);
    if (!hit)
      if (CMultiElement* strip = CMultiElement::GetInventoryWidget(); strip && strip->IsVisible())
        hit = strip->HitTestCell() != -1;
    if (hit) {
      hovered = nullptr;
      // A press on the interface must not count as a search, so it can neither find an object nor
      // become a false click.
      frame->counts = false;
      cursorIndex = 0;
    }
  }
  // Type 2 objects answer only while NoSaveFlag is clear and type 1 only while it is set; other
  // types answer in both cases.
  if (hovered && hovered->clickType == 2 && NoSaveFlag) hovered = nullptr;
  if (hovered && hovered->clickType == 1 && !NoSaveFlag) hovered = nullptr;
  if (PlayServices().IsSceneTransitionRunning()) hovered = nullptr;
  return hovered;
}

void CFindObject::RunDeveloperTools(CWorldObject* hovered) {
  ENG* eng = GetEngine();
  if (!eng) return;
  if (auto* control = dynamic_cast<CText*>(PageControl("game_state_control"))) {
    control->SetVisible(true);
    control->SetText(L"State Control Enable: Off");
  }
  if (hovered && eng->Input_KeyDown(ENGK_PAGE_DOWN)) {
    // Stepping back stops at 0: from state 2 the steps give 1, 0 and 0. The object is enabled as
    // well, so that the state can be tried out.
    hovered->SetState(std::max(0, hovered->stateIndex - 1));
    hovered->enabled = 1;
  }
  if (hovered && eng->Input_KeyDown(ENGK_PAGE_UP)) hovered->AdvanceState();
  if (eng->Input_KeyDown(ENGK_F10)) devVerbosePanel = devVerbosePanel ? 0 : 1;
  if (auto* panel = dynamic_cast<CText*>(PageControl("game_obj_state"))) {
    panel->SetVisible(hovered != nullptr);
    std::wstring text;
    if (hovered && devVerbosePanel && hovered->desc) {
      const THidingObjectDesc* d = hovered->desc;
      const std::string line = "Object : " + d->name_desc + " Current State: " + std::to_string(hovered->stateIndex) +
                               " Is Enabled: " + std::to_string(hovered->enabled) + " desc: " + d->type +
                               " Game Num: " + std::to_string(desc ? desc->n : -1);
      text.assign(line.begin(), line.end());
    }
    panel->SetTextString(text);
  }
}

// Called on every frame with the button held. The notepad, the tasks and the tutorial record are
// therefore updated repeatedly during a long press, while the hint fade and the pickup below the
// clickConsumed test need a press not yet used.
bool CFindObject::BookPress(TSceneFrame* frame) {
  if (CWorldObject* object = frame->hovered) {
    DialogServices().RevealNotepadObject(object->GetName());
    if (const TStateHidingObjDesc* state = object->GetCurrentStateDesc()) {
      DialogServices().RemoveGameTask(state->delete_game_task);
      DialogServices().AddGameTask(state->add_game_task);
    }
    LastPressedObjectType = object->GetType();
    PlayServices().SetTutorialLastPressedObject(object->GetName());
  }
  if (clickConsumed) return false;
  // With 2 any new press fades the hints, with 1 only a press on the hint's own target does, and
  // other values leave them running. The first emitter's mode stands for the whole group.
  const int turnOff = GetGameParams().particle_get_hint_turnoff_on_found_item;
  if (hintParticles[0] && hintParticles[0]->GetMode() != 0 &&
      (turnOff == 2 || (turnOff == 1 && frame->hovered && hintTarget == frame->hovered)))
    for (auto& hint : hintParticles)
      if (hint) hint->FadeOut(kHintFadeSeconds);
  CWorldObject* object = frame->hovered;
  if (object && object->desc && !object->desc->global_desc.empty()) {
    // The position, name and state are read before the deletion, since the object is gone
    // afterwards. The inventory entry is therefore made first, and frame->hovered must not be used
    // once this returns true.
    const engVector start = object->GetPosition();
    AddObjectToInventory(object->GetName(), this, &start, object->stateIndex, true, nullptr, 0, true, true);
    CWorldObject* doomed = object;
    gWorldObjectRegistry.DeleteObject(&doomed);
    clickConsumed = 1;
    return true;
  }
  return false;
}

bool CFindObject::EnterDoor(TSceneFrame* frame) {
  CWorldObject* object = frame->hovered;
  CProfile* profile = CurrentProfile();
  if (!object || !profile) return false;
  const int number = FindSubLocationForObject(object);
  if (number < 0) return false;
  const bool ok = PlayServices().CheckSubLocationConditions(number);
  const TLocationProgress* record = profile->progress.FindLocationProgress(number);
  // A finished sub-location is no door any more. An unfinished one with a record but unmet
  // conditions still shows the door cursor, yet a press does not enter it. With neither a record
  // nor met conditions nothing shows.
  if (!(ok || record) || (record && record->subFlagB)) return false;
  cursorIndex = kDoorCursor;
  if (!frame->fresh || !ok) return false;
  // Only the request is left here; this method does not change the location itself.
  requestedSubLocation = number;
  frame->doorTaken = true;
  clickConsumed = frame->held ? 1 : 0;
  VoidClickPending = false;
  return true;
}

void CFindObject::SelectObjectCursor(CWorldObject* object, bool /*withNextText*/) {
  std::string cursor;
  if (!object->GetCursorName(&cursor)) return;
  // Cleared as soon as the object names a cursor, even if the cursor set turns out not to have it.
  // In that case cursorIndex keeps its earlier value.
  VoidClickPending = false;
  const int index = gCursorSet.IndexOf(cursor);
  if (index >= 0 && (!NoSaveFlag || object->GetActionKind() == 1)) {
    cursorIndex = index;
    gCursorSet.Select(index);
  }
}

void CFindObject::RunInventoryItemStates(TSceneFrame* frame) {
  CProfile* profile = CurrentProfile();
  if (!profile) return;
  bool combined = false;
  for (TInventoryItem& item : profile->progress.GetGameProgress(CurrentPlayer).items) {
    THidingObjectDesc* itemDesc = gWorldObjectRegistry.FindDescByType(item.name.c_str());
    // A description without states must be skipped, as the clamp below would otherwise get an
    // upper bound of -1.
    if (!itemDesc || itemDesc->states.empty()) continue;
    // The stored index may lie outside the description's states: with three states, an index of 5
    // becomes 2.
    item.stateIndex = std::clamp(item.stateIndex, 0, static_cast<int>(itemDesc->states.size()) - 1);
    const std::string& mode = itemDesc->states[static_cast<size_t>(item.stateIndex)].mode;
    const int kind = CWorldObject::FindActionKind(mode);
    if (kind == 7 && frame->autoItemType.empty()) {
      // The first item of kind 7 wins; later ones find autoItemType filled and are passed over.
      frame->autoItemType = item.name;
      frame->autoItemState = item.stateIndex;
    } else if (kind == 8 && !combined) {
      combined = true;
      // At most one item of kind 8 acts per call. The effects belong to the state being left, so
      // they run before the index moves. The index may pass the last state here, and the clamp
      // brings it back on the next call.
      ApplyStateEffects(itemDesc, item.stateIndex);
      ++item.stateIndex;
    }
  }
}

void CFindObject::CountFalseClick() {
  // Nothing is counted where the player is not searching: with an empty list, a selected pair
  // object, a dialog, NoSaveFlag or the pointer on the HUD.
  auto* list = dynamic_cast<CBaseListBox*>(listWidget);
  if (selectedPairObject || !list || list->GetItemCount() == 0 || clickBlockTime > 0.0f || NoSaveFlag ||
      !ModalDialogList.empty() || IsMouseOverHud())
    return;
  // A press that carries an item from the strip is its drop, not a search.
  if (CMultiElement* strip = CMultiElement::GetInventoryWidget(); strip && strip->GetDragState() == DRAG_CARRIED)
    return;
  ++falseClicksSinceFind;
  ++falseClickCount;
  TClickBlock block;
  // With a limit of 5, four misses return here and the fifth starts the block and sets
  // falseClicksSinceFind back to 0. falseClickCount keeps the total. A limit of zero or less never
  // blocks.
  if (!ClickBlockOf(&block) || block.maxClicks <= 0 || falseClicksSinceFind < block.maxClicks) return;
  // The old emitter goes before the new one is made, so the single FalseClickEffect handle does
  // not lose track of a live one.
  gParticleEffectManager.Destroy(FalseClickEffect);
  FalseClickEffect = gParticleEffectManager.Create(block.effect->c_str());
  FalseClickEffectPos[0] = block.effectPos.x;
  FalseClickEffectPos[1] = block.effectPos.y;
  clickBlockTime = block.seconds;
  if (ENG* eng = GetEngine()) eng->Input_SetMouseSpeed(block.speed);
  gParticleEffectManager.Start(FalseClickEffect);
  falseClicksSinceFind = 0;
}

void CFindObject::EndFrame(const TSceneFrame& frame) {
  // The combo window closes here; the first frame of play opens the run at 1.
  UpdateCombo(frame.dt);
  if (remainingWidget)
    if (auto* text = dynamic_cast<CText*>(remainingWidget)) text->SetTextA(std::to_string(remainingCount).c_str());
  buttonWasDown = frame.held ? 1 : 0;
  // The time prompts run on the seconds played against the game's limit.
  const int limit = levelTimeLimit > 0.0f ? TruncateToInt(levelTimeLimit) : timeLimit;
  // A positive levelTimeLimit takes precedence over timeLimit. With a limit of 300 and 240 seconds
  // left, the prompt receives 60.
  OnTimePrompt(limit - GetTimeLeft());
  for (auto& [object, emitter] : objectEmitters) gParticleEffectManager.Update(emitter, frame.dt);
  // The loop runs over a copy, because a deletion may change the set. Each pointer is checked with
  // the registry before use, since the object may have been removed earlier in this frame.
  for (CWorldObject* object : std::vector<CWorldObject*>(fadingObjects.begin(), fadingObjects.end())) {
    // Only a fade under way ends in the deletion: a secret that never had
    // a fade time stays to be found.
    if (!gWorldObjectRegistry.IsObjectPlaced(object) || object->timeSecretLast <= 0.0f) continue;
    // At a rate of one per second the value is plain seconds: 1.5 with steps of 0.5 gives 1.0, 0.5
    // and 0, and the third frame deletes the object.
    object->timeSecretLast = std::max(0.0f, object->timeSecretLast - kSecretFadePerSecond * frame.dt);
    if (object->timeSecretLast <= 0.0f) {
      CWorldObject* doomed = object;
      gWorldObjectRegistry.DeleteObject(&doomed);
    }
  }
  fadingObjects.clear();
  playClock += frame.dt;
  // After one full frame a held press counts as used, whether it hit anything or not. Releasing
  // the button makes the next press fresh.
  clickConsumed = frame.held ? 1 : 0;
}
