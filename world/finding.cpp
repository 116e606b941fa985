// Finding objects in a hidden-object scene: whether a find counts, what it
// scores (a quick run of finds scores more), the find's sounds, events,
// statistics and prompts, the object's removal and the new solved and goal
// answers; the small operations around it, the wrong-click marks of the
// touch-test mode and the tutorial's filter on clicks.
#include <algorithm>

#include "engine/gfx/sprite.h"
#include "engine/helpers/draw_helpers.h"
#include "engine/resources/main_resources.h"
#include "engine/resources/resource_manager.h"
#include "gui/list_box.h"
#include "gui/toolbar_panel.h"
#include "profiles/profile.h"
#include "schema/game_params.h"
#include "schema/global_object_records.h"
#include "schema/object_records.h"
#include "media/particle_effects.h"
#include "services/dev_flags.h"
#include "services/service_seams.h"
#include "services/event_dispatcher.h"
#include "services/play_hooks.h"
#include "services/sound_manager.h"
#include "world/detail/game_helpers.h"
#include "world/find_object.h"
#include "world/play_services.h"
#include "world/score_counter.h"
#include "world/world_object.h"
#include "world/world_registry.h"

using namespace gamedetail;

namespace {

// The click score of a global object's part is worth this many times more.
constexpr int kPartFactor = 5;
// Finds within this many seconds of the start of play are quick ones.
constexpr float kQuickFindSeconds = 20.0f;
// With 1250 alpha a second, a mark starting at alpha 1 reaches 255 after about 0.2 s, stays there
// until 0.5 s have passed, then fades out in about another 0.2 s.
constexpr float kMarkSeconds = 0.5f;
constexpr float kMarkAlphaPerSecond = 1250.0f;

bool PopupVisible(const char* name) {
  CBaseGui* popup = PageControl(name);
  return popup && popup->IsVisible();
}

}  // namespace

// Two independent routes make a find. The plain one needs no positive combiMutex, no decor in free
// play, and a shown line or a global object's part. The extra one needs only hideObjectMutex -1
// and a description that is not decor, so it ignores the list, combiMutex and a wanted item.
bool CFindObject::CountsAsFind(const CWorldObject* object) {
  if (!object) return false;
  const THidingObjectDesc* description = object->desc;
  const bool part = gWorldObjectRegistry.FindGlobalObjectOfPart(object) != nullptr;
  const bool decorInFreePlay = NoSaveFlag && (!description || description->decor);
  const bool itemAsked = object->AsksForItem();
  // A part passes even while its line is not shown or it still asks for an item; other objects
  // need the line and must not be waiting for one.
  const bool listed = (IsOnVisibleList(description) && !itemAsked) || part;
  const bool plain = object->combiMutex <= 0 && !decorInFreePlay && listed;
  const bool extra = object->hideObjectMutex == -1 && description && !description->decor;
  return plain || extra;
}

// Returns false, with nothing changed, for a null object or one that does not count; force skips
// the second test. composite only picks the sound and automatic only picks the counter. Everything
// read from the object comes before RemoveObject, and the solved and goal answers come after it
// because they depend on what is left.
bool CFindObject::OnObjectFound(CWorldObject* object, bool force, bool composite, bool automatic) {
  if (!object) return false;
  const TGlobalObject* part = gWorldObjectRegistry.FindGlobalObjectOfPart(object);
  THidingObjectDesc* description = object->desc;
  if (!force && !CountsAsFind(object)) return false;
  VoidClickPending = false;
  // The map is keyed by the object's address, so the entry has to go before the object can be
  // deleted further down.
  if (auto emitter = objectEmitters.find(object); emitter != objectEmitters.end()) {
    gParticleEffectManager.Stop(emitter->second, true);
    gParticleEffectManager.Destroy(emitter->second);
    objectEmitters.erase(emitter);
  }
  // A part is worth more; the factor stays local so clickScore never moves.
  int factor = 1;
  if (!part)
    GetSoundManager().PlaySound(composite ? "find_composite_object" : "find_object", false);
  else
    factor = kPartFactor;
  selectedPairObject = nullptr;

  CProfile* profile = CurrentProfile();
  const bool relax = profile && profile->options.relaxMode;
  // Out of time and not in relax mode, the find earns no points but is still counted and removed.
  if (GetTimeLeft() > 0 || relax) {
    // The product is formed in 64 bits and then clamped to int, so a long combo cannot overflow.
    // With a combo of 3 and a clickScore of 100, a plain object gives 300 and a part 1500. An
    // object with hideObjectMutex -1 gets its bonusScore instead, without combo or factor.
    const long long step = static_cast<long long>(comboCount) * clickScore * factor;
    const int points = object->hideObjectMutex == -1
                           ? object->bonusScore
                           : static_cast<int>(std::clamp<long long>(step, INT_MIN, INT_MAX));
    // Relax mode has no clock: its finds score whatever the time.
    gScoreCounter.AddPoints(points, relax);
  }
  if (description && description->part_of_global_obj) RecordGlobalPart(object);
  if (const TStateHidingObjDesc* state = object->GetCurrentStateDesc(); state && !state->sound_fx.empty())
    GetSoundManager().PlaySound(state->sound_fx.c_str(), false);
  CountFoundObject(object);
  const std::string type = object->GetType();
  PlayServices().SetTutorialLastFoundObject(type);
  PlayServices().QueueCountedObject(type);
  gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_OBJECT_FOUND, kNoSenderObject});
  OnFindPrompt(type);
  // An automatic find goes to autoFoundCount at any time; a player's own find is counted here only
  // during the first 20 seconds.
  if (playClock <= kQuickFindSeconds) {
    (automatic ? autoFoundCount : quickFindCount) += 1;
  } else if (automatic) {
    ++autoFoundCount;
  }
  findCountTotal = SaturatingAdd(findCountTotal, 1);
  OnCountPrompt(findCountTotal);
  // Raised after the scoring, so a find is paid with the count before it: starting from 1, the
  // first find pays once the click score and the next, if comboTimeLeft has not run out, twice.
  comboCount = SaturatingAdd(comboCount, 1);
  comboTimeLeft = timePerClick;

  // The removal may delete the object: what is still needed of it is kept.
  const int subObject = object->subObject;
  // The serial is copied now because the pointer alone cannot tell this object from a later one
  // created at the same address.
  const uint64_t serial = object->creationSerial;
  gWorldObjectRegistry.RemoveObject(object, description && description->accept_no_effect);
  const bool alive = gWorldObjectRegistry.IsObjectAlive(object, serial);
  if (alive) MarkFoundPosition(object);
  falseClicksSinceFind = 0;
  lastFoundType = type;
  if (CToolbarPanel* panel = PlayServices().GetToolbarPanel()) panel->RefreshDescPanel();
  ShowFindList();

  const bool wasReached = goalReached != 0;
  const bool location = desc && desc->Location;
  auto* list = dynamic_cast<CBaseListBox*>(listWidget);
  // A missing list widget leaves solved at 0. solved wants an empty list, while goalReached below
  // also accepts lines whose type has no objects left. In a location, open sub-game objects hold
  // both back.
  solved = list && list->GetItemCount() == 0;
  if (solved && location && CollectOpenSubGameObjects(nullptr)) solved = 0;
  goalReached = IsNothingLeftToFind(true);
  if (goalReached && location && CollectOpenSubGameObjects(nullptr)) goalReached = 0;
  // Comparing with the earlier value makes the event, the progress flag and the achievements run
  // only on the find that turns goalReached on, not on later finds while it stays set.
  if (goalReached && !wasReached && CountsForStory()) {
    gEventDispatcher.Fire({EVENT_KIND_GAME, GAME_LEVEL_FINISHED, kNoSenderObject});
    if (profile)
      if (TLocationProgress* record = profile->progress.FindLocationProgress(CurrentSubLocation)) {
        record->subFlagB = 1;
        PlayServices().SetCurrentLevelWon();
      }
    for (int kind : {ACHIEVEMENT_END, ACHIEVEMENT_ATTENTIVENESS, ACHIEVEMENT_FALSE_CLICKS, ACHIEVEMENT_SPEED})
      CheckAchievement(kind);
  }
  if (part) CollectGlobalObjectPart(part, description);
  if (goalReached) ReleaseSceneField();
  CheckSubGameBlockDoneFor(subObject);
  return true;
}

void CFindObject::CountFoundType(const std::string& type) {
  int& found = foundCounts[type];
  found = SaturatingAdd(found, 1);
  ShowFindList();
}

void CFindObject::CheckSubGameBlockDone(CWorldObject* object) {
  if (object) CheckSubGameBlockDoneFor(object->subObject);
}

// Takes the number rather than the object, since OnObjectFound calls it after the object may be
// gone. The first entry with this category_mutex names the block. Its flag is set in the profile
// once no object with that number remains in the registry's fields, apart from those with
// removalMode 1.
void CFindObject::CheckSubGameBlockDoneFor(int subObject) {
  if (NoSaveFlag) return;
  const TSubGameBlock* block = nullptr;
  for (const TSubGameDesc& entry : subGames)
    if (entry.sub_game_block.category_mutex == subObject) {
      block = &entry.sub_game_block;
      break;
    }
  if (!block) return;
  for (const auto& [number, field] : gWorldObjectRegistry.Fields())
    for (CWorldObject* other : field.objects)
      if (other->subObject == block->category_mutex && other->removalMode != 1) return;
  if (CProfile* profile = CurrentProfile()) profile->progress.objectFlags[block->unique_name] = 1;
}

void CFindObject::RecordGlobalPart(CWorldObject* object) {
  CProfile* profile = CurrentProfile();
  if (object && object->desc && profile) profile->progress.usedObjectNames.insert(object->desc->name);
}

// Without sceneCheck one active line is enough for false. With it, a line blocks only if it holds
// a description whose type still has objects, so a line without a description does not block. An
// empty list gives true, a missing one false.
bool CFindObject::IsNothingLeftToFind(bool sceneCheck) {
  auto* list = dynamic_cast<CBaseListBox*>(listWidget);
  if (!list) return false;
  // The developers' key counts every line as done for one frame.
  if (CheatsOn && DevKeyF2) return true;
  for (const CListBoxBaseElement& line : list->Items()) {
    if (!line.active) continue;
    if (!sceneCheck) return false;
    // value is a description pointer only when holdsObjectDesc is set; casting it otherwise would
    // give a bad pointer.
    const auto* lineDesc = line.holdsObjectDesc ? reinterpret_cast<const THidingObjectDesc*>(line.value) : nullptr;
    if (lineDesc && HasObjectsOfType(lineDesc->type)) return false;
  }
  return true;
}

// The count falls back to 1, not 0, because OnObjectFound multiplies the score by it. The next
// find refills the timer from timePerClick.
void CFindObject::UpdateCombo(float dt) {
  comboTimeLeft -= dt;
  if (comboTimeLeft <= 0.0f) comboCount = 1;
}

void CFindObject::AddWrongClickMark(const engVector& point, bool touchOffset) {
  if (!GetGameParams().ios_test) return;
  TFadingMark mark;
  mark.sprite = gResources ? gResources->GetSprite("spt_wrong_click") : nullptr;
  mark.rising = 1;
  // Starts just above zero because UpdateFadingMarks and RenderFadingMarks both skip marks whose
  // alpha is zero or less.
  mark.alpha = 1.0f;
  mark.duration = kMarkSeconds;
  mark.speed = kMarkAlphaPerSecond;
  mark.x = point.x;
  mark.y = point.y;
  if (touchOffset) mark.y -= static_cast<float>(GetGameParams().DragObjectTouchYOffset);
  fadingMarks.push_back(mark);
}

void CFindObject::UpdateFadingMarks(float seconds) {
  for (auto it = fadingMarks.begin(); it != fadingMarks.end();) {
    TFadingMark& mark = *it;
    if (mark.alpha <= 0.0f) {
      ++it;
      continue;
    }
    mark.elapsed += seconds;
    if (mark.elapsed >= mark.duration) mark.rising = 0;
    if (mark.rising) {
      mark.alpha = std::min(255.0f, mark.alpha + seconds * mark.speed);
    } else {
      mark.alpha -= seconds * mark.speed;
      if (mark.alpha < 0.0f) {
        // erase returns the following mark, so the loop continues without advancing again;
        // otherwise one mark would be skipped.
        it = fadingMarks.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void CFindObject::RenderFadingMarks() {
  for (const TFadingMark& mark : fadingMarks) {
    if (!mark.sprite || mark.alpha <= 0.0f) continue;
    // Alpha fills the top byte over white: 128.7 is cut to 128 and gives 0x80FFFFFF. The cap at
    // 255 keeps it within eight bits.
    const uint32_t colour = static_cast<uint32_t>(TruncateToInt(std::min(mark.alpha, 255.0f))) << 24 | 0xFFFFFFu;
    RenderSpriteScreen(mark.sprite, mark.x, mark.y, 0.0f, 1.0f, 0.0f, &colour);
  }
}

// The order of the tests matters: kind 9 under a visible splash refuses even a click on nothing,
// while other kinds allow a click without an object before their own rule is reached. Kinds 11 and
// 13 compare the step's text with the type, 24 with the name.
bool CFindObject::IsClickAllowedByTutorial(CWorldObject* object) {
  int kind = -1;
  std::string text, stepName;
  const bool running = PlayServices().GetTutorialStep(&kind, &text, &stepName);
  // Without a running step every click is allowed.
  if (!running) return true;
  const bool splash = PopupVisible("hint_splash");
  if (splash && kind == 9) return false;
  if (!object) return true;
  const std::string type = object->GetType();
  const std::string name = object->GetName();
  switch (kind) {
    case 11:
    case 13:
      return type == text;
    // The clicked object must be a partner, by receiverMutex, of every object of the step's type
    // in this game's fields. One such object without partners refuses the click; if there is no
    // such object, the click is allowed.
    case 12: {
      for (const auto& [number, field] : gWorldObjectRegistry.Fields()) {
        if (field.owner != this) continue;
        for (CWorldObject* candidate : field.objects) {
          if (candidate->GetType() != text) continue;
          std::vector<CWorldObject*> partners;
          if (!CollectObjectsByCombiMutex(&partners, candidate->receiverMutex)) return false;
          if (std::find(partners.begin(), partners.end(), object) == partners.end()) return false;
        }
      }
      return true;
    }
    case 6:
    case 16:
    case 20:
    case 36:
    case 37:
    case 38:
      return false;
    case 22:
      return !splash;
    case 24:
      return text.empty() || name == text;
    // The click is limited only while the splash is visible: then the object must be named by the
    // step or be accepted as an item by the first object of the step's type.
    case 25: {
      if (!splash) return true;
      CWorldObject* first = gWorldObjectRegistry.FindObjectByType(text, this);
      return (first && first->AcceptsInventoryItem(name)) || name == text;
    }
    case 26:
      return name == stepName;
    default:
      return true;
  }
}
