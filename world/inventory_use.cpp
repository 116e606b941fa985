// What moves between the scene and the inventory in a hidden-object game:
// using an object (its item, shown first in the pick-up dialog, and its
// state's effects), taking a ToInventory object, combining two items, the
// object changes other games queued in the profile for this one, and the
// drop tests of carried items and pair halves.
#include <algorithm>
#include <vector>

#include "engine/gfx/sprite.h"
#include "engine/helpers/localization.h"
#include "engine/helpers/pixel_tests.h"
#include "engine/helpers/screen_transform.h"
#include "gui/anim_object.h"
#include "gui/inventory.h"
#include "gui/multi_element.h"
#include "gui/rich_text.h"
#include "gui/text.h"
#include "gui/xdialog.h"
#include "schema/game_params.h"
#include "profiles/profile.h"
#include "schema/object_records.h"
#include "services/play_hooks.h"
#include "services/screen_layout.h"
#include "services/sound_manager.h"
#include "world/detail/game_helpers.h"
#include "world/find_object.h"
#include "world/item_flights.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

// The carried half is tested against its partner at a fifth of its size.
constexpr float kPairQuadScale = 0.2f;

// Gives callers their own list of unowned pointers, so adding or removing objects in the registry
// during a walk does not disturb the loop. The list is not refreshed, though: an object destroyed
// meanwhile leaves its pointer in it.
std::vector<CWorldObject*> GameObjects(CBaseGame* game) {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (field.owner == game)
      for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

CXDialog* GetObjectDialog() { return dynamic_cast<CXDialog*>(PageControl("Get_Object")); }

void CloseOpenGetObjectDialog() {
  if (CXDialog* dialog = GetObjectDialog(); dialog && dialog->IsVisible()) dialog->Close(1);
}

// An empty name means no picture was set and gives null without asking the registry, so callers
// can chain fallbacks.
CEngSprite* NamedSprite(const std::string& name) {
  return name.empty() ? nullptr : gWorldObjectRegistry.GetSprite(name.c_str());
}

}  // namespace

// The object itself stays in the scene here; only the item named by its current state is handed
// out. The state's effects are applied once on each path, whether the item waits in the dialog,
// flies at once or does not exist.
void CFindObject::ShowGetObjectDialog(CWorldObject* object) {
  if (!object) return;
  const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
  if (state && !state->inventory_add_obj.empty()) {
    const std::string item = state->inventory_add_obj;
    engVector start = object->GetPosition();
    // An auto_play state skips the dialog, and its item flies from the object's own position.
    // Otherwise the pointer position replaces that start.
    if (!state->auto_play) {
      GetGameMousePos(&start.x, &start.y);
      if (THidingObjectDesc* itemDesc = gWorldObjectRegistry.FindDescByType(item.c_str())) {
        // A dialog still open for an earlier item is closed before pendingPickupDesc changes,
        // because OnGetObjectClosed delivers whatever item is pending at that moment.
        CloseOpenGetObjectDialog();
        pendingPickupDesc = itemDesc;
        if (FillGetObjectDialog(nullptr)) {
          ApplyStateEffects(object->desc, object->stateIndex);
          return;
        }
        // Not shown: the item flies from the pointer at once, and nothing
        // stays pending.
        pendingPickupDesc = nullptr;
        // Half the icon is taken off so that the picture is centred on the pointer: a 64 by 64
        // icon with the pointer at (300, 200) starts at (268, 168).
        if (CEngSprite* icon = NamedSprite(itemDesc->sprite_icon))
          start = start - engVector(icon->width / 2.0f, icon->height / 2.0f);
      }
    }
    // With no sprite passed and the state picture declined, the inventory icon is what flies, and
    // another unit of an item already owned is counted at once instead of on landing.
    AddObjectToInventory(item, this, &start, 0, false, nullptr, 0, true, true);
  }
  ApplyStateEffects(object->desc, object->stateIndex);
}

// Needs pendingPickupDesc set by the caller. False means the dialog was not shown, and every such
// return comes before any of its widgets is changed, so the caller can hand the item over another
// way.
bool CFindObject::FillGetObjectDialog(CWorldObject* object) {
  CXDialog* dialog = GetObjectDialog();
  if (!pendingPickupDesc || !dialog || !GetGameParams().show_object_pickup_dialog) return false;
  THidingObjectDesc* item = pendingPickupDesc;
  CBaseGui* back = dialog->FindChild("MainBackGround");
  CBaseGui* image = dialog->FindChild("MainImage");
  if (back && image) {
    // The large window picture is preferred, then the inventory icon, then the drag picture if
    // there is a scene object. With none of them the dialog would have nothing to show.
    CEngSprite* sprite = NamedSprite(item->window_spt);
    if (!sprite) sprite = NamedSprite(item->sprite_icon);
    if (!sprite && object) sprite = object->GetDragSprite();
    if (!sprite) return false;
    image->SetSprite(sprite);
    // Centres the picture on the background: on a background 400 wide, a sprite 100 wide goes to x
    // = 200 - 50 = 150.
    const float ix = static_cast<float>(back->size.width) / 2.0f - sprite->width / 2.0f;
    const float iy = static_cast<float>(back->size.height) / 2.0f - sprite->height / 2.0f;
    // Must come before the position is read back below, since pickupImagePos is where FinishPickup
    // later starts the flight.
    image->SetPosition(ix, iy);
    // Where the picture shows on the screen: the dialog's and its inner
    // interface's offsets included.
    pickupImagePos = image->GetScreenPosition(true);
    const CScreenTransform& screen = GetScreenTransform();
    pickupImagePos += engVector(screen.offsetX, screen.offsetY);
    if (object) object->SetActiveFlag(false);
  }
  if (auto* title = dynamic_cast<CRichText*>(dialog->FindChild("title_desc")); title) {
    // A title picture takes the place of the title text; the text is used when no picture is named
    // or it could not be set.
    if (item->on_get_desc_sprite.empty() || !title->SetSpriteByName(item->on_get_desc_sprite))
      title->SetText(gLocalization.GetText(item->on_get_title.c_str()).c_str());
  }
  if (auto* text = dynamic_cast<CText*>(dialog->FindChild("text_desc")))
    text->SetText(gLocalization.GetText(item->on_get_desc.c_str()).c_str());
  dialog->Show();
  return true;
}

// Moves the scene object itself into the inventory: its state is used first, then the flight
// starts, then the object leaves the registry, and last its changes for other games are queued.
void CFindObject::TakePendingPickup() {
  CWorldObject* object = pendingPickup;
  if (!object) return;
  ShowGetObjectDialog(object);
  // The use may have dropped the object (the registry's notice clears it).
  if (pendingPickup != object) return;
  // Name and position are copied while the object is still registered, because the flight needs
  // both and the object is detached below.
  const std::string name = object->GetName();
  const engVector start = object->GetPosition();
  CEngSprite* sprite = object->desc ? NamedSprite(object->desc->window_spt) : nullptr;
  // The window picture flies if there is one; otherwise the sprite argument is null and the
  // picture of the object's current state is chosen instead.
  AddObjectToInventory(name, this, &start, object->stateIndex, sprite == nullptr, sprite, 0, true, true);
  const TStateHidingObjDesc* state = object->GetCurrentStateDesc();
  gWorldObjectRegistry.DetachObject(object);
  if (state) {
    // For these three flags mode_param2 holds the number of the game to change and mode_param the
    // object type. The flags are independent, so one state can queue several changes; the
    // iteration of 0 asks for one step forward.
    const int n = ParamInt(state->mode_param2);
    if (state->active_obj) ProfileAddActivatedObject(n, state->mode_param);
    if (state->iterate_obj) ProfileAddIteratedObject(n, state->mode_param, 0);
    if (state->accept_obj) ProfileAddAcceptedObject(n, state->mode_param);
  }
  pendingPickup = nullptr;
  pendingPickupDesc = nullptr;
}

void CFindObject::FinishPickup() {
  if (pendingPickup) {
    // TakePendingPickup starts the flight at the object's position, so the object is first moved
    // to where the dialog showed its picture.
    pendingPickup->SetPosition(pickupImagePos.x, pickupImagePos.y);
    TakePendingPickup();
    return;
  }
  if (!pendingPickupDesc) return;
  THidingObjectDesc* item = pendingPickupDesc;
  // Cleared before the item is added, so a second call finds nothing pending and cannot give the
  // item twice.
  pendingPickupDesc = nullptr;
  CEngSprite* sprite = NamedSprite(item->window_spt);
  const engVector start = pickupImagePos;
  AddObjectToInventory(item->name, this, &start, 0, sprite == nullptr, sprite, 0, true, true);
}

// Closing the dialog is what delivers the item; until then it is only pending.
void CFindObject::OnGetObjectClosed() {
  FinishPickup();
  VoidClickPending = false;
}

void CFindObject::OnPickupImageClicked() {
  // Clicks are ignored until the dialog is fully opaque, so a click made while it is still fading
  // in does not close it.
  if (CXDialog* dialog = GetObjectDialog(); dialog && dialog->alpha >= 255) dialog->Close(1);
  VoidClickPending = false;
}

// An index outside the description's states does nothing at all, so callers may pass an object's
// stateIndex unchecked.
void CFindObject::ApplyStateEffects(THidingObjectDesc* description, int stateIndex) {
  if (!description || stateIndex < 0 || stateIndex >= static_cast<int>(description->states.size())) return;
  const TStateHidingObjDesc& state = description->states[static_cast<size_t>(stateIndex)];
  for (const TActivateObj& entry : state.activated_objects) ProfileAddActivatedObject(entry.game_n, entry.type);
  for (const TActivateObj& entry : state.iterated_objects)
    ProfileAddIteratedObject(entry.game_n, entry.type, entry.special_iter);
  for (const TActivateObj& entry : state.accepted_objects) ProfileAddAcceptedObject(entry.game_n, entry.type);
  CProfile* profile = CurrentProfile();
  if (profile) {
    TInventoryList& items = profile->progress.GetGameProgress(CurrentPlayer).items;
    for (const TActivateObj& entry : state.kill_inventory) RemoveInventoryItemAll(items, entry.type);
  }
  // iterate_notebook counts pages from 1 and 0 means no page: a value of 3 unlocks the page with
  // index 2.
  if (state.iterate_notebook > 0 && profile) {
    // Measured before the unlock, which may change the page count. With two first pages
    // configured, the write flag is still raised when two pages are unlocked beforehand, but not
    // when there are three.
    const bool firstPages = profile->progress.GetNotepadPages().size() <= GetGameParams().pages_notebook_first.size();
    if (profile->progress.UnlockNotepadPage(state.iterate_notebook - 1)) {
      if (firstPages) PlayServices().RaiseNotepadWriteFlag();
      PlayServices().RestartNotepadParticle();
      PlayServices().PlayAddToNotepadEffect();
    }
  }
  // Set for every applied state, so one without hide_cursor_object makes the dragged item visible
  // again after one that hid it.
  if (auto* strip = dynamic_cast<CInventory*>(CMultiElement::GetInventoryWidget()))
    strip->SetDrawDragged(!state.hide_cursor_object);
}

// ---- Combining ----

void CFindObject::OnInventoryDragEnd() {
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  int selected = -1, target = -1;
  std::string result;
  if (CombineInventoryItems(strip, &selected, &target, &result)) {
    // The selected name is read before the cells fade and the drag ends, as the strip's selection
    // may not outlast those steps.
    PlayServices().RecordTutorialCombine(strip ? strip->GetSelectedItemName() : std::string(), result);
    if (selected != -1 && target != -1) {
      strip->FadeOutItem(selected);
      strip->FadeOutItem(target);
      // The result takes over the cell the item was dropped on, not the one it was dragged from.
      strip->SetExchangeItem(result, target);
      strip->EndDrag(true);
    }
    GetSoundManager().PlaySound("combine_inv_objs", false);
    return;
  }
  // Not combined: the item stays on the pointer for use on the scene.
  if (strip) HeldItemType = strip->GetSelectedItemName();
}

// Only decides whether the two items combine; the caller changes the strip. The cell indexes may
// already be filled in when it returns false, so only the return value tells whether they count.
bool CFindObject::CombineInventoryItems(CMultiElement* widget, int* selectedCell, int* targetCell,
                                        std::string* result) {
  if (PlayServices().IsLevelSubGameRunning()) return false;
  *selectedCell = -1;
  *targetCell = -1;
  result->clear();
  if (!widget) return false;
  const std::string selectedName = widget->GetSelectedItemName();
  const int target = widget->HitTestCell();
  if (target == -1) return false;
  const std::string targetName = widget->GetItemName(target);
  if (targetName.empty()) return false;
  *selectedCell = widget->GetSelectedIndex();
  *targetCell = target;
  const THidingObjectDesc* selectedDesc = gWorldObjectRegistry.FindDescByType(selectedName.c_str());
  const THidingObjectDesc* targetDesc = gWorldObjectRegistry.FindDescByType(targetName.c_str());
  if (!selectedDesc || !targetDesc) return false;
  // It is enough that one item names the other. The result is taken from the target's description,
  // or from the dragged item's if the target names none. The error sound is kept for two known
  // items that do not match; a drop outside the cells fails silently.
  if (selectedDesc->inventory_combi != targetName && targetDesc->inventory_combi != selectedName) {
    GetSoundManager().PlaySound("WrongCombineInvObjs", false);
    return false;
  }
  *result = !targetDesc->combi_result.empty() ? targetDesc->combi_result : selectedDesc->combi_result;
  return true;
}

// ---- Queued changes of other games ----

void CFindObject::ApplyPendingEnables() {
  CProfile* profile = CurrentProfile();
  if (!profile || !desc) return;
  auto& queue = profile->progress.activatedObjects;
  auto entry = queue.find(desc->n);
  // Changes queued for the game this one returns to are picked up here when this game has no entry
  // of its own.
  if (entry == queue.end() && desc->return_to_game_n != -1) entry = queue.find(desc->return_to_game_n);
  if (entry == queue.end()) return;
  bool any = false;
  for (const std::string& type : entry->second)
    for (CWorldObject* object : GameObjects(this))
      if (object->desc && object->desc->type == type) {
        object->enabled = 1;
        any = true;
      }
  if (any) ReleaseSceneField();
  // Cleared even if no object matched, so types without an object here are dropped rather than
  // retried.
  entry->second.clear();
}

void CFindObject::ApplyPendingObjectStates() {
  CProfile* profile = CurrentProfile();
  if (!profile || !desc) return;
  auto& queue = profile->progress.iteratedObjects;
  auto entry = queue.find(desc->n);
  // Applying changes leaves an empty entry behind, so an empty one counts as none and the fallback
  // is still reached.
  if ((entry == queue.end() || entry->second.empty()) && desc->return_to_game_n != -1) {
    auto other = queue.find(desc->return_to_game_n);
    if (other != queue.end()) entry = other;
  }
  if (entry != queue.end()) {
    // Taken out first: a use below may queue new changes for this game.
    const auto changes = std::move(entry->second);
    // A moved-from container has no guaranteed content, so it is emptied explicitly before new
    // changes can be queued in it.
    entry->second.clear();
    for (const auto& [type, step] : changes) {
      const auto [count, fixed] = step;
      for (CWorldObject* object : GameObjects(this)) {
        if (!object->desc || object->desc->type != type) continue;
        // Using the object below may destroy it. The serial, taken beforehand, lets the registry
        // tell whether this pointer still means the same object.
        const uint64_t serial = object->creationSerial;
        ShowGetObjectDialog(object);
        if (!gWorldObjectRegistry.IsObjectAlive(object, serial)) continue;
        // AdvanceState below makes the last step, so the state is set one short of the goal. From
        // state 0 a count of 3 sets state 2; a fixed iteration of 3 with count 0 also sets 2,
        // whatever the state was. A count of 1 needs only the advance.
        if (count > 1 && fixed == 0)
          object->SetState(object->stateIndex + count - 1);
        else if (fixed > 0)
          object->SetState(count + fixed - 1);
        object->AdvanceState();
        if (object->desc) object->desc->alternative_font.clear();
      }
    }
  }
  // Items of every game: their entries are consumed once applied, or the
  // items would climb a state every frame.
  auto items = queue.find(-1);
  if (items != queue.end() && !items->second.empty()) {
    TInventoryList& list = profile->progress.GetGameProgress(CurrentPlayer).items;
    for (const auto& [type, step] : items->second)
      if (TInventoryItem* item = FindInventoryItem(list, type)) item->stateIndex += step.first;
    items->second.clear();
  }
}

void CFindObject::ApplyPendingRemovals() {
  CProfile* profile = CurrentProfile();
  if (!profile || !desc) return;
  auto& queue = profile->progress.acceptedObjects;
  auto entry = queue.find(desc->n);
  if (entry == queue.end() && desc->return_to_game_n != -1) entry = queue.find(desc->return_to_game_n);
  if (entry == queue.end()) return;
  std::vector<CWorldObject*> doomed;
  for (CWorldObject* object : GameObjects(this))
    if (object->desc && entry->second.count(object->desc->type)) doomed.push_back(object);
  // The matches are collected before the queue is emptied, as they are found by its types, and the
  // removals run last, when neither the object list nor the queue entry is being read.
  entry->second.clear();
  for (CWorldObject* object : doomed) gWorldObjectRegistry.RemoveObject(object, false);
}

// ---- Drop tests ----

bool CFindObject::FindItemDropTarget(CWorldObject** out) {
  *out = nullptr;
  if (HeldItemType.empty()) return false;
  CMultiElement* strip = CMultiElement::GetInventoryWidget();
  // An item counts as droppable only while the strip reports drag state 1 or 2; in other states
  // its drag position is not used.
  if (!strip || (strip->GetDragState() != 1 && strip->GetDragState() != 2)) return false;
  CEngSprite* item = strip->GetSelectedItemSprite();
  if (!item) return false;
  engVector at;
  // The strip reports the drag position in screen coordinates; it is converted to match the scene
  // positions of the objects.
  GetScreenTransform().FromScreen(&at, strip->GetDragPosition());
  for (CWorldObject* object : GameObjects(this)) {
    if (object->GetInventoryCastObj().empty() || !object->AcceptsInventoryItem(HeldItemType)) continue;
    CEngSprite* hit = object->GetHitSprite();
    if (!hit) continue;
    const engVector position = object->GetPosition();
    // The first accepting object that overlaps wins, in registry order, even if others lie under
    // the item too.
    if (SpritesOverlap(hit, position.x, position.y, item, at.x, at.y, 0, 0, nullptr, false)) {
      *out = object;
      return true;
    }
  }
  return false;
}

CWorldObject* CFindObject::FindPairPartnerAtPoint(const engVector& point) {
  CWorldObject* partner = FindGroupPartner(selectedPairObject);
  if (!partner || !selectedPairObject) return nullptr;
  const TStateHidingObjDesc* mine = selectedPairObject->GetCurrentStateDesc();
  const TStateHidingObjDesc* theirs = partner->GetCurrentStateDesc();
  CEngSprite* a = mine ? mine->spriteImage : nullptr;
  CEngSprite* b = theirs ? theirs->spriteImage : nullptr;
  const engVector at = partner->GetPosition();
  if (a && b) {
    // Places the carried half with its middle on the point, less its hot spot: with x = 500, width
    // 80 and hotX 10 the left edge is 500 - 40 - 10 = 450.
    const float ax = point.x - a->width / 2.0f - a->hotX, ay = point.y - a->height / 2.0f - a->hotY;
    if (SpriteQuadsIntersect(a, ax, ay, b, at.x - b->hotX, at.y - b->hotY, kPairQuadScale, 0.0f, 0))
      return partner;
    // Set only when both state pictures exist and miss each other; the description pictures below
    // report a miss by null alone.
    pairReturning = 1;
    return nullptr;
  }
  // If either state picture is missing, both halves switch to their description pictures, which
  // are tested without hot spots.
  a = selectedPairObject->desc ? selectedPairObject->desc->descSpriteImage : nullptr;
  b = partner->desc ? partner->desc->descSpriteImage : nullptr;
  if (!a || !b) return nullptr;
  const float ax = point.x - a->width / 2.0f, ay = point.y - a->height / 2.0f;
  return SpriteQuadsIntersect(a, ax, ay, b, at.x, at.y, kPairQuadScale, 0.0f, 0) ? partner : nullptr;
}
