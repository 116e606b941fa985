// The hidden-object game: construction, Init, release, its slot bodies, the
// scene texts of a sub-location's progress record and the small queries.
#include "world/find_object.h"

#include "engine/core/eng.h"
#include "engine/core/keys.h"
#include "engine/helpers/cursor_set.h"
#include "gui/check_box.h"
#include "gui/multi_element.h"
#include "gui/toolbar_panel.h"
#include "media/animation_manager.h"
#include "media/particle_effects.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/object_records.h"
#include "schema/scene_document.h"
#include "schema/xml_loading.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "world/detail/game_helpers.h"
#include "world/particle_hint.h"
#include "world/play_services.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

// The handlers the game subscribes, with the game as owner.
void OnInventoryDragEndEvent(void* /*source*/, void* owner) {
  // The owner comes back as a bare pointer, so the cast must name the same class whose this Init
  // passed to Subscribe.
  static_cast<CFindObject*>(owner)->OnInventoryDragEnd();
}
void OnGetObjectClosedEvent(void* /*source*/, void* owner) {
  static_cast<CFindObject*>(owner)->OnGetObjectClosed();
}
void OnPickupImageClickedEvent(void* /*source*/, void* owner) {
  static_cast<CFindObject*>(owner)->OnPickupImageClicked();
}
void OnHintArrivedEvent(void* /*source*/, void* owner) { static_cast<CFindObject*>(owner)->ResetToolbarSearchList(); }

// A snapshot of the objects in every game's fields, taken so that callers do not walk the registry
// itself. The pointers are not owned and go stale once an object is deleted.
std::vector<CWorldObject*> AllPlacedObjects() {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

// The same snapshot narrowed to the fields this game owns, for searches that must not reach into
// another game's scene.
std::vector<CWorldObject*> ObjectsOf(CBaseGame* game) {
  std::vector<CWorldObject*> out;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    if (field.owner == game)
      for (CWorldObject* object : field.objects) out.push_back(object);
  return out;
}

// Reads a stored scene text into one more record; false when it does not
// parse or is no scene.
bool ReadSceneText(const std::string& text, std::vector<THOScene>* records) {
  if (text.empty()) return false;
  TiXmlDocument doc;
  // The root points into doc, so doc has to stay alive until the record has been read.
  const TiXmlElement* root = ParseXmlTextRoot(&doc, text.c_str(), "(stored scene)", "Scene");
  if (!root) return false;
  THOScene scene;
  if (!ReadRootRecord("(stored scene)", "Scene", root, &scene).recordRead) return false;
  // Appended only after a full read, so a failed text leaves the records as they were. With null
  // records the call only tests whether the text is a readable scene.
  if (records) records->push_back(std::move(scene));
  return true;
}

}  // namespace

CFindObject::CFindObject() {
  searchVariant = 0;
  // From here on OnObjectDeleted clears the raw object pointers this game keeps; the destructor
  // takes the registration back.
  AddObjectDeletionListener(this);
}

CFindObject::~CFindObject() {
  // This handle lives in the description, which other games made over it share, so it is not
  // cleaned up with the game's own members.
  if (desc) gParticleEffectManager.Destroy(desc->particleWinHandle);
  for (auto& [object, emitter] : objectEmitters) gParticleEffectManager.Destroy(emitter);
  // Emptied before the objects are deleted below, so that a deletion notice finds no emitter here
  // to destroy a second time.
  objectEmitters.clear();
  if (hintEmitter != -1) gParticleEffectManager.Destroy(hintEmitter);
  CAnimationManager& animations = GetAnimationManager();
  animations.ReleaseInstance(hintArrowAnim);
  animations.ReleaseInstance(pairMarkerAnim);
  // Takes away every subscription Init made with this game as owner; one left behind would call a
  // handler on a destroyed game.
  gEventDispatcher.RemoveOwner(this);
  gWorldObjectRegistry.ForgetFieldEmitters(this);
  gWorldObjectRegistry.DeleteGameObjects(this);
  // Comes after DeleteGameObjects, so the game is still registered for notices while its own
  // objects go.
  RemoveObjectDeletionListener(this);
}

bool CFindObject::Init() {
  PlayServices().BuildSubLocationConditions();
  CBaseGame::Init();
  gCursorSet.Select(0);
  // The steps below use rightMenu without asking again, so a page without it stops Init here,
  // before anything is subscribed.
  if (!rightMenu) {
    LogWorldProblem("The hidden-object game needs the play page's \"right_menu\"");
    return false;
  }
  // Cleared here as well as in BuildFindList, because a game that neither sets up its own scene
  // nor forces the list skips that call and must still start with empty lists.
  starredEntries.clear();
  findEntries.clear();
  solved = 0;
  timePerClick = static_cast<float>(ParamInt(GetParam("time_per_click")));
  clickScore = ParamInt(GetParam("click_score"));
  findCountTotal = 0;

  if (NoSaveFlag) {
    for (const char* name : {"remaining_obj", "HidingBackGround_add_ex", "HidingBackGround_add_re"})
      if (CBaseGui* child = rightMenu->FindChild(name)) child->SetVisible(true);
    if (CBaseGui* map = rightMenu->FindChild("ButtonMap")) {
      map->SetVisible(true);
      map->SetEnabled(true);
    }
  }
  if (CMultiElement* inventory = CMultiElement::GetInventoryWidget())
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_ITEM_RELEASED, inventory, this, &OnInventoryDragEndEvent,
                               false);
  if (CProfile* profile = CurrentProfile())
    gWorldObjectRegistry.QueueCollectedObjects(profile->progress.achievementSources);
  if (CBaseGui* placeDesc = rightMenu->FindChild("place_desc")) placeDesc->SetVisible(false);
  // In free play the "finds" text is passed but not read: BuildFindList then deals the list from
  // the placed objects.
  if (SetsUpOwnScene() || forceFindList) BuildFindList(GetParam("finds"));

  elapsedTime = 0.0f;
  // -1 means that no inventory hint is showing; ResetToolbarSearchList restores the toolbar parts
  // only when this is 1.
  inventoryHintShown = -1;
  ReleaseSceneField();
  CreateFindOpenEmitters();
  // A press still held from the screen before is no click here.
  ENG* eng = GetEngine();
  clickConsumed = eng && eng->Input_GetKeyState(ENG_MOUSE_LEFT) ? 1 : 0;

  if (CBaseGui* dialog = PageControl("Get_Object")) {
    gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, GUI_DIALOG_CLOSED_OK, dialog, this, &OnGetObjectClosedEvent,
                               false);
    if (CBaseGui* image = dialog->FindChild("MainImage")) {
      const int code = GetGameParams().object_pickup_dialog_mask_test ? GUI_BACK_RELEASED_OPAQUE : GUI_BACK_RELEASED;
      gEventDispatcher.Subscribe(EVENT_KIND_CONTROL, code, image, this, &OnPickupImageClickedEvent, false);
    }
  }
  if (hintParticles[0])
    gEventDispatcher.Subscribe(EVENT_KIND_GAME, GAME_PLAY_EVENT, hintParticles[0].get(), this, &OnHintArrivedEvent,
                               false);

  CAnimationManager& animations = GetAnimationManager();
  // Created once and kept, so a repeated Init reuses the instance instead of leaking one; the
  // destructor releases it.
  if (hintArrowAnim == -1) hintArrowAnim = animations.CreateInstance("hint_arrow");
  animations.Play(hintArrowAnim, true, false, false);
  gParticleEffectManager.Stop(FalseClickEffect, true);
  if (desc && !desc->particle_win.empty()) {
    // A game made again over the same description does not leave the
    // earlier emitter running.
    gParticleEffectManager.Destroy(desc->particleWinHandle);
    desc->particleWinHandle = gParticleEffectManager.Create(desc->particle_win.c_str());
  }
  // A hint route leading to this game has arrived once the game starts, so it is dropped; -1
  // stands for no route.
  if (desc && HintRouteGame == desc->n) HintRouteGame = -1;
  return true;
}

// Each find/open pair whose "find" type has not been found yet gets a running emitter, tied to the
// first placed object of its "open" type. Pairs already found, with nothing placed or with no
// emitter to be had are passed over.
void CFindObject::CreateFindOpenEmitters() {
  if (!desc) return;
  for (const TBlockFindOpen& entry : desc->find_open_objects) {
    if (foundCounts.count(entry.find)) continue;
    std::vector<CWorldObject*> opened;
    // The null game makes the search cover every game's scene, so the object to open may stand
    // outside this one.
    if (!gWorldObjectRegistry.CollectObjectsByType(entry.open, &opened, nullptr) || opened.empty()) continue;
    int emitter = gParticleEffectManager.Create(entry.particle.c_str());
    if (emitter == -1) continue;
    gParticleEffectManager.Start(emitter);
    // An object holds one emitter at most. When two pairs open the same object, or this runs
    // again, the later emitter replaces the earlier one, which is destroyed here because no other
    // handle to it is kept in the map.
    auto known = objectEmitters.find(opened.front());
    if (known != objectEmitters.end()) {
      gParticleEffectManager.Destroy(known->second);
      known->second = emitter;
    } else {
      objectEmitters[opened.front()] = emitter;
    }
  }
}

// For such a location IsGoalReached and IsSolved both answer false, whatever goalReached and
// solved hold.
bool CFindObject::IsLocationOutsideFreePlay() const { return desc && desc->Location && !NoSaveFlag; }

bool CFindObject::IsGoalReached() { return IsLocationOutsideFreePlay() ? false : goalReached != 0; }

bool CFindObject::IsSolved() { return IsLocationOutsideFreePlay() ? false : solved != 0; }

void CFindObject::SetTimeLeft(int seconds) {
  // Only elapsed time is stored, so the time left is turned round: with a limit of 300 and 120
  // seconds left, elapsedTime becomes 180. The wider type keeps the subtraction from overflowing
  // an int.
  elapsedTime = static_cast<float>(static_cast<long long>(timeLimit) - seconds);
}

bool CFindObject::IsOnFindList(const THidingObjectDesc* description) {
  if (!description) return false;
  // aliasEntries holds every type BuildFindList accepted, starred or plain, so this is also true
  // for a type whose line is not drawn now. IsOnVisibleList answers for the drawn lines.
  for (const auto& [type, alias] : aliasEntries)
    if (type == description->type) return true;
  return false;
}

void CFindObject::ReleaseSceneField() { gWorldObjectRegistry.ForgetFieldEmitters(this); }

std::string CFindObject::GetProgressText() {
  // A game with no list has no counter.
  if (findCount <= 0) return {};
  // remainingCount is what the drawn lines still ask for, summed by FormatListLine, so the text is
  // right only after ShowFindList has run. With findCount 12 and 5 remaining it reads "(7/12)".
  const long long done = static_cast<long long>(findCount) - remainingCount;
  return "(" + std::to_string(done) + "/" + std::to_string(findCount) + ")";
}

// The scene takes no click while an inventory item is being carried, nor while the first object of
// a pair is selected and waits for its second.
bool CFindObject::CanClickScene(int /*button*/) {
  if (CMultiElement* inventory = CMultiElement::GetInventoryWidget())
    if (inventory->GetDragState() == DRAG_CARRIED) return false;
  return selectedPairObject == nullptr;
}

bool CFindObject::IsInteractionLocked() { return selectedPairObject != nullptr; }

void CFindObject::ResetToolbarSearchList() {
  CToolbarPanel* panel = PlayServices().GetToolbarPanel();
  // The panel's hold on its parts, taken when a hint opened the inventory.
  if (panel) panel->SetHintHold(false);
  // The hold above is released in any case, but the parts are faded back only if the inventory
  // hint is up. The state returns to -1 at the end, so a second call does not fade them again.
  if (inventoryHintShown != 1) return;
  if (panel) {
    panel->FadePart(0, false, true);
    panel->FadePart(1, true, true);
  }
  if (CBaseGui* toolbar = PageControl("toolbar_panel"))
    if (auto* searchList = dynamic_cast<CCheckBox*>(toolbar->FindChild("SearchListBtn"))) searchList->SetChecked(true);
  inventoryHintShown = -1;
}

void CFindObject::CountFoundObject(CWorldObject* object) {
  // Objects with a hideObjectMutex of -1 count for nothing: no find, no money and no achievement
  // check.
  if (!object || object->hideObjectMutex == -1) return;
  // Counts every type, listed or not; ListedFoundCount later picks out those on the list. A first
  // find starts from 0, and a full counter stays at its maximum instead of wrapping.
  int& found = foundCounts[object->GetType()];
  found = SaturatingAdd(found, 1);
  if (object->desc)
    if (CProfile* profile = CurrentProfile())
      profile->progress.money = SaturatingAdd(profile->progress.money, object->desc->money);
  // Checked last, so that it sees the count and the money already raised.
  CheckAchievement(ACHIEVEMENT_FINDS_ALL);
}

// ---- Scene texts ----

bool CFindObject::LoadScene(const TGame* record) {
  if (!record) return false;
  const bool loaded = LoadHOSceneFile(record->path.c_str(), nullptr, this);
  // Runs whether or not the file loaded; the caller learns of a failure only from the returned
  // value.
  OnSceneLoaded();
  return loaded;
}

// Writes the scene once and hands out up to two copies. The first target must not be null, the
// second may be. On failure both keep their old text, so a bad save does not wipe a good one.
bool CFindObject::SaveSceneText(std::string* first, std::string* second) {
  std::string text;
  if (!SaveHOSceneToBuffer(&text, this) || text.empty()) return false;
  // Copied before the move below, which leaves text without its contents.
  if (second) *second = text;
  *first = std::move(text);
  return true;
}

bool CFindObject::SaveToRecord(TLocationProgress* record) {
  return record && SaveSceneText(&record->sceneState, &record->sceneStateCopy);
}

bool CFindObject::SaveInsideToRecord(TLocationProgress* record) {
  return record && SaveSceneText(&record->insideState, nullptr);
}

// Picks the stored text to load: a game marked alone_game always takes the copy, an inside load
// takes insideState unless this is a sub-game, and everything else takes sceneState. The result
// refers into the record, so the record must outlive its use.
const std::string& CFindObject::RecordSceneText(const TLocationProgress& record, bool inside) const {
  if (CurrentGameDesc && CurrentGameDesc->alone_game) return record.sceneStateCopy;
  if (inside && !isSubGame) return record.insideState;
  return record.sceneState;
}

bool CFindObject::LoadFromRecord(TLocationProgress* record, bool inside) {
  if (!record) return false;
  return LoadHOScene(RecordSceneText(*record, inside).c_str(), this);
}

bool CFindObject::LoadStoredSceneRecords(const TGame* description, std::vector<THOScene>* records) {
  CProfile* profile = CurrentProfile();
  if (!description || !profile) return false;
  std::string text;
  // Without a location string the search ends here; the saved scene text is a fallback only for a
  // string that was found but could not be read.
  if (!profile->progress.FindLocationString(CurrentSubLocation, description->n, &text)) return false;
  if (ReadSceneText(text, records)) return true;
  // The result is not tested because whatever is left in text must still pass ReadSceneText. The
  // failed first try appended nothing, so at most one record is added.
  profile->progress.FindSavedSceneText(CurrentSubLocation, description->n, &text);
  return ReadSceneText(text, records);
}

// ---- Queries ----

bool CFindObject::AnyObjectSwapping() {
  for (CWorldObject* object : AllPlacedObjects())
    if (object->IsSwapping()) return true;
  return false;
}

CWorldObject* CFindObject::FindObjectByName(const std::string& name) {
  for (CWorldObject* object : ObjectsOf(this))
    if (object->desc && object->desc->name == name) return object;
  return nullptr;
}

// Returns the first other object of this game with an equal combiMutex. The value itself is not
// examined, so whether the object belongs to a group is for the caller to know.
CWorldObject* CFindObject::FindGroupPartner(CWorldObject* object) {
  if (!object) return nullptr;
  for (CWorldObject* other : ObjectsOf(this))
    if (other != object && other->combiMutex == object->combiMutex) return other;
  return nullptr;
}

bool CFindObject::HasObjectsOfType(const std::string& type) {
  std::vector<CWorldObject*> found;
  // Passing this limits the search to the game's own objects, unlike HasObjectInProfileRange,
  // which passes null and looks everywhere.
  return gWorldObjectRegistry.CollectObjectsByType(type, &found, this) && !found.empty();
}

// Searches the scenes of all games. Matches are added to what out already holds, and a null out
// just asks whether there are any.
bool CFindObject::CollectObjectsByCombiMutex(std::vector<CWorldObject*>* out, int mutex) {
  bool any = false;
  for (CWorldObject* object : AllPlacedObjects())
    if (object->combiMutex == mutex) {
      if (out) out->push_back(object);
      any = true;
    }
  return any;
}

// ---- The registry's notice ----

void CFindObject::OnObjectDeleted(CWorldObject* object) {
  if (!object) return;
  // Every raw object pointer the game keeps has to be listed here; a new member left out would
  // dangle after the deletion.
  for (CWorldObject** kept : {&pendingPickup, &hintTarget, &hintSecondTarget, &selectedPairObject, &clickPlayObject})
    if (*kept == object) *kept = nullptr;
  if (DraggedObject == object) DraggedObject = nullptr;
  // Both maps are keyed by the object's address, so a stale entry could be taken for a new object
  // created at the same place.
  fadingObjects.erase(object);
  if (auto emitter = objectEmitters.find(object); emitter != objectEmitters.end()) {
    // The emitter ends with its object, and before the entry goes, since the entry holds the
    // handle.
    gParticleEffectManager.Destroy(emitter->second);
    objectEmitters.erase(emitter);
  }
}
