// The end of the pointer's frame on the scene: the click animation, the
// halves of object pairs picked up and joined, and an inventory item carried
// on the pointer, dropped on its object and used, or sent back.
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/screen_transform.h"
#include "gui/multi_element.h"
#include "gui/toolbar_panel.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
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

// Settles what a press or release does to object pairs and to a carried item.
// HandleHeldItemsAndPairs compares frame->held with buttonWasDown; pair halves move on fresh
// presses, with selectedPairObject remembering the half between frames, while a carried item acts
// on the release. UseHeldItem spends the item and updates its target, RefuseHeldItem marks a wrong
// use, and both need HeldItemType still set. Results go back through the frame's hovered, counts,
// foundByPair and foundByItem, so these must agree when the call ends.
constexpr float kPairQuadScale = 0.2f;
// The game kind whose used items are announced as found objects too.
constexpr int kRevertKind = 2;
constexpr int kToInventory = 0;

// A null object is out of range, but one without a description, or play without a profile, passes.
// Both ends belong to the range: 2 to 5 accepts 2 and 5.
bool InEmotionRange(const CWorldObject* object) {
  CProfile* profile = CurrentProfile();
  if (!object || !object->desc || !profile) return object != nullptr;
  const int value = profile->progress.GetGameProgress(CurrentPlayer).emotion;
  return object->desc->min_emotion <= value && value <= object->desc->max_emotion;
}

std::vector<CWorldObject*> GameObjects(CBaseGame* game) {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (field.owner == game)
      for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

}  // namespace

void CFindObject::HandleHeldItemsAndPairs(TSceneFrame* frame) {
  // buttonWasDown is the state of the frame before: held now but not then is a press, the reverse
  // is a release, and a button kept down is neither.
  const bool fresh = frame->held && !buttonWasDown;
  const bool released = !frame->held && buttonWasDown;
  CWorldObject* hovered = frame->hovered;

  // 1: the click animation.
  if (hovered && fresh)
    if (const TStateHidingObjDesc* state = hovered->GetCurrentStateDesc(); state && !state->click_anim.empty()) {
      hovered->PlayClickAnim();
      VoidClickPending = false;
    }

  bool handled = false;
  if (!selectedPairObject && fresh && hovered && InEmotionRange(hovered) && hovered->combiMutex > 0) {
    // 2: a pair half picked up, when its receiver is on the visible list.
    CWorldObject* receiver = gWorldObjectRegistry.FindObjectByReceiverMutex(hovered->combiMutex);
    // The branches are chained, so the press that picks up a half cannot also count as the press
    // that joins it; joining takes a second press.
    if (receiver && receiver->desc && IsOnVisibleList(receiver->desc)) {
      selectedPairObject = hovered;
      hovered->SetActiveFlag(false);
      PlayServices().SetTutorialPickedPairHalf(hovered->GetType());
      VoidClickPending = false;
    }
  } else if (selectedPairObject && fresh) {
    // 3: the half carried to its partner.
    CWorldObject* half = selectedPairObject;
    CWorldObject* partner = FindPairPartnerAtPoint(frame->mouse);
    // With no partner this makes hovered null, so RefuseHeldItem below tests the dragged item
    // against the scene instead of asking the hovered object.
    frame->hovered = partner;
    if (partner && HeldItemType.empty() && InEmotionRange(partner)) {
      VoidClickPending = false;
      if (partner->combiMutex != half->combiMutex) {
        frame->counts = false;
      } else if (partner == half) {
        selectedPairObject = nullptr;
      } else {
        // The receiver and the partner's position are fetched first, because half and partner must
        // not be used once DeleteObject has run. The selection is dropped before that too, so it
        // cannot point at a deleted object.
        CWorldObject* receiver = gWorldObjectRegistry.FindObjectByReceiverMutex(half->combiMutex);
        const engVector at = partner->GetPosition();
        CWorldObject* doomedA = half;
        CWorldObject* doomedB = partner;
        selectedPairObject = nullptr;
        gWorldObjectRegistry.DeleteObject(&doomedA);
        gWorldObjectRegistry.DeleteObject(&doomedB);
        frame->hovered = receiver;
        if (receiver) {
          receiver->SetPosition(at.x, at.y);
          frame->foundByPair = true;
          PlayServices().SetTutorialJoinedPair(receiver->GetType());
          if (receiver->GetActionKind() == kToInventory) {
            // The receiver may be gone after the dialog, and its address alone could belong to a
            // newer object, so the serial taken beforehand is checked with it.
            const uint64_t serial = receiver->creationSerial;
            ShowGetObjectDialog(receiver);
            if (gWorldObjectRegistry.IsObjectAlive(receiver, serial)) {
              const engVector start = receiver->GetPosition();
              AddObjectToInventory(receiver->GetName(), this, &start, receiver->stateIndex, true, nullptr, 0, true,
                                   true);
              GetSoundManager().PlaySound("to_inventory_obj", false);
              gWorldObjectRegistry.DetachObject(receiver);
              CountFoundType(receiver->GetType());
            }
            // This kind of join is settled here, so the marks set above are taken back. It also
            // keeps hovered from pointing at a receiver that did not outlive the dialog.
            frame->hovered = nullptr;
            frame->foundByPair = false;
            frame->counts = false;
          }
        }
      }
      // The press goes on to the finding as a fresh one.
      buttonWasDown = 0;
      frame->held = true;
      frame->fresh = true;
      selectedPairObject = nullptr;
      handled = true;
    } else {
      // No partner there: the release logic ends it as a wrong use.
      RefuseHeldItem(frame);
      handled = true;
    }
  }

  // 4 and 5: the carried item dropped on the release.
  if (!handled && !HeldItemType.empty() && released && !selectedPairObject) {
    VoidClickPending = false;
    CWorldObject* target = nullptr;
    if (FindItemDropTarget(&target)) frame->hovered = target;
    CWorldObject* object = frame->hovered;
    const bool accepts = object && InEmotionRange(object) && object->AcceptsInventoryItem(HeldItemType);
    // A target from FindItemDropTarget is enough by itself; a hovered object must be in range and
    // accept the item. Over the HUD the drop is refused either way.
    if (!IsMouseOverHud() && (accepts || target))
      UseHeldItem(frame, object);
    else
      RefuseHeldItem(frame);
    handled = true;
  }
  if (handled) {
    // Cleared after the calls above because they read it. A press that only picks up a half is not
    // handled and leaves it alone.
    HeldItemType.clear();
    if (frame->foundByItem) frame->itemUsed = true;
  }
}

void CFindObject::RefuseHeldItem(TSceneFrame* frame) {
  CWorldObject* object = frame->hovered;
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  if (object) {
    const std::string dialog = object->GetFalseInventoryClickDialog();
    if (!dialog.empty()) DialogServices().ShowObjectHint(dialog);
  } else if (strip) {
    CEngSprite* item = strip->GetSelectedItemSprite();
    engVector at;
    // The drag position is in screen coordinates and must be converted before it is compared with
    // object positions.
    GetScreenTransform().FromScreen(&at, strip->GetDragPosition());
    for (CWorldObject* candidate : GameObjects(this)) {
      const std::string dialog = candidate->GetFalseInventoryClickDialog();
      CEngSprite* hit = candidate->GetHitSprite();
      if (dialog.empty() || !hit || !item) continue;
      const engVector position = candidate->GetPosition();
      if (SpriteQuadsIntersect(hit, position.x, position.y, item, at.x, at.y, kPairQuadScale, 0.0f, 0))
        DialogServices().ShowObjectHint(dialog);
    }
  }
  // A failed pair join comes here too, with no item carried, and must leave the strip alone.
  if (strip && !HeldItemType.empty()) {
    strip->EndDrag(false);
    strip->SetReturnByFlight(true);
  }
  AddWrongClickMark(frame->mouse, false);
  GetSoundManager().PlaySound("wrong_use_inv_obj", false);
  frame->counts = false;
}

void CFindObject::UseHeldItem(TSceneFrame* frame, CWorldObject* target) {
  if (!target) return;
  const std::string itemName = HeldItemType;
  PlayServices().SetTutorialLastFoundObject(target->GetType());
  PlayServices().RecordTutorialDragTarget(target->GetType());
  const TStateHidingObjDesc* state = target->GetCurrentStateDesc();
  // The general sound gives way only to a state sound that is played once; a looping one does not
  // replace it.
  if (!(state && !state->sound_fx.empty() && !state->loop_sound)) GetSoundManager().PlaySound("use_inv_obj", false);

  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  const THidingObjectDesc* itemDesc = gWorldObjectRegistry.FindDescByType(itemName.c_str());
  CProfile* profile = CurrentProfile();
  TInventoryList* list = profile ? &profile->progress.GetGameProgress(CurrentPlayer).items : nullptr;
  TInventoryItem* item = list ? FindInventoryItem(*list, itemName) : nullptr;
  bool spent = false;
  // An unknown item is still used, its counts untouched.
  if (itemDesc && item && list) {
    ++item->useCount;
    for (const std::string& part : itemDesc->parts_names)
      if (part != itemName && FindInventoryItem(*list, part)) RemoveInventoryItemAll(*list, part);
    // Looked up again, since removing the other parts may have moved the list's entries or taken
    // this one away.
    item = FindInventoryItem(*list, itemName);
    // With inventory_use_cnt 3, two uses keep the item and the third takes one from its count. A
    // plain item with count 2 then stays with 1, while one made of parts is removed whole.
    if (item && item->useCount >= itemDesc->inventory_use_cnt) {
      --item->count;
      if (item->count <= 0 || !itemDesc->parts_names.empty() || itemDesc->inventory_max_parts > 0) {
        spent = true;
        if (strip) strip->SetSelectedIndex(-1);
        gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_HELD_ITEM_RELEASED, this});
        gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_HELD_ITEM_USED, this});
        if (GetSpecialTypeKind() == kRevertKind)
          gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_OBJECT_FOUND, kNoSenderObject});
        RemoveInventoryItemAll(*list, itemName);
        if (strip) strip->RestoreItems();
        if (searchVariant == 0 && list->empty())
          if (CToolbarPanel* panel = PlayServices().GetToolbarPanel()) panel->RefreshDescPanel();
      }
      if (strip) {
        strip->EndDrag(true);
        strip->RemoveItem(itemName);
        strip->RestoreItems();
        strip->SetSelectedIndex(-1);
      }
    }
  }
  if (!spent && strip && strip->GetDragState() == 1 && !GetGameParams().ios_test) {
    // A kept item goes back to its cell.
    strip->EndDrag(true);
    strip->SetReturnByFlight(true);
  }

  // The target's kind is read before the dialog, which may end the target. The later foundByItem
  // test uses these copies and so works without the object.
  const uint64_t serial = target->creationSerial;
  const bool activeObj = target->IsActiveObj();
  const bool iterateObj = target->IsIterateObj();
  ShowGetObjectDialog(target);
  if (gWorldObjectRegistry.IsObjectAlive(target, serial)) {
    if (activeObj) target->enabled = 1;
    if (iterateObj) target->AdvanceState();
  }
  if (!activeObj && !iterateObj) frame->foundByItem = true;
  ApplyPendingObjectStates();
  frame->counts = false;
}
