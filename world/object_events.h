// The two name tables of object states: the action a click on an object
// performs (its index is the action kind) and the events an object waits
// for; and the table of objects waiting for an event. Main thread only.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "world/world_object_set.h"

class CWorldObject;

inline constexpr std::array<const char*, 25> ObjectActionTable = {
    "ToInventory", "Click", "ActiveAny", "ActiveDrag", "DialogActive",
    "PersDialog", "GroupObj", "AutoPlayGame", "CombineObjOnCreate", "NextLocationStart",
    "SwapSpriteStates", "WaitTime", "MoviePlay", "ScrollToBackScreen", "AviPlay",
    "CreatePalette", "ToBrush", "ToPaint", "CreateTiegel", "Earthquake",
    "AddToNotepad", "ExtraContentOpenWallpaper", "ExtraContentOpenConceptArt",
    "ExtraContentOpenFreeSearch", "ExtraContentOpenPuzzle",
};

inline constexpr std::array<const char*, 3> ObjectEventTable = {"BEGIN_MOVIE", "END_MOVIE", "ITERATE_OBJECT"};
inline constexpr int kObjectEventBeginMovie = 0;
inline constexpr int kObjectEventEndMovie = 1;
inline constexpr int kObjectEventIterateObject = 2;

// The action kind a mode text names: the first name of the table, in table
// order, found anywhere in the text (case-sensitive); -1 when none is.
int FindObjectActionKind(const std::string& mode);
// The kind of an event name (whole name, case-sensitive); -1 when unknown.
int FindObjectEventKind(const std::string& name);

// Objects waiting for events, by event kind and key (first and second
// parameter). A subscription is used once: firing a key wakes its objects
// and forgets the key.
class CObjectEventTable {
 public:
  using Key = std::pair<std::string, std::string>;

  // Files the object under the event's kind and the parameters split at the
  // first "|". An unknown event, empty parameters or a null object do
  // nothing.
  void Subscribe(const std::string& event, const std::string& parameters, CWorldObject* object);
  // Wakes every object waiting under exactly that key: the current game is
  // shown the object, then the object advances its state. The key's objects
  // are taken out first; an object unsubscribed or deleted while others are
  // woken is skipped, and subscriptions made meanwhile stay for the next
  // firing.
  void Fire(int kind, const std::string& first, const std::string& second);
  // Forgets the object under every key, and in every delivery under way.
  void Unsubscribe(CWorldObject* object);
  void Clear() { kinds_.clear(); }

  // What is filed, for checks: the objects under a key, in creation order.
  std::vector<CWorldObject*> Waiting(int kind, const Key& key) const;
  bool Empty() const { return kinds_.empty(); }

 private:
  std::map<int, std::map<Key, WorldObjectSet>> kinds_;
  // The objects still to be woken by each delivery under way (innermost
  // last).
  std::vector<WorldObjectSet*> deliveries_;
};
