/*
 * Turns mode texts and event names into table positions, and keeps objects filed under an event
 * kind and key until that key fires. Subscribe files an object, Fire takes the key's whole set out
 * and wakes its members one by one, and Unsubscribe withdraws an object from both the filed sets
 * and those being delivered. The deliveries_ stack ties the last two together by pointing at the
 * local set of each running Fire, nested ones included.
 */
#include "world/object_events.h"

#include "services/play_hooks.h"
#include "world/base_game.h"
#include "world/world_object.h"
#include "world/world_registry.h"

int FindObjectActionKind(const std::string& mode) {
  // Table order decides, not text order: "AutoPlayGame Click" gives 1, because "Click" stands
  // before "AutoPlayGame" in the table.
  for (size_t i = 0; i < ObjectActionTable.size(); ++i)
    if (mode.find(ObjectActionTable[i]) != std::string::npos) return static_cast<int>(i);
  return -1;
}

int FindObjectEventKind(const std::string& name) {
  for (size_t i = 0; i < ObjectEventTable.size(); ++i)
    if (name == ObjectEventTable[i]) return static_cast<int>(i);
  return -1;
}

void CObjectEventTable::Subscribe(const std::string& event, const std::string& parameters,
                                  CWorldObject* object) {
  if (event.empty() || parameters.empty() || !object) return;
  const int kind = FindObjectEventKind(event);
  if (kind < 0) return;
  // "a|b|c" becomes the key ("a", "b|c"), and "a" alone becomes ("a", "").
  const size_t bar = parameters.find('|');
  Key key = bar == std::string::npos ? Key(parameters, std::string())
                                     : Key(parameters.substr(0, bar), parameters.substr(bar + 1));
  kinds_[kind][std::move(key)].insert(object);
}

void CObjectEventTable::Fire(int kind, const std::string& first, const std::string& second) {
  auto byKind = kinds_.find(kind);
  if (byKind == kinds_.end()) return;
  auto byKey = byKind->second.find(Key(first, second));
  if (byKey == byKind->second.end()) return;
  // Taken out before anyone is woken: a woken object may fire this very key
  // again or wait on it anew, and what it files then stays for later.
  WorldObjectSet pending = std::move(byKey->second);
  byKind->second.erase(byKey);
  if (byKind->second.empty()) kinds_.erase(byKind);

  deliveries_.push_back(&pending);
  // Pops on every way out, exceptions included; otherwise deliveries_ would keep a pointer to a
  // dead local set.
  struct PopDelivery {
    std::vector<WorldObjectSet*>& stack;
    ~PopDelivery() { stack.pop_back(); }
  } pop{deliveries_};
  while (!pending.empty()) {
    CWorldObject* object = *pending.begin();
    pending.erase(pending.begin());
    // Read before the game is called, since afterwards the object may no longer exist to be asked.
    const uint64_t serial = object->creationSerial;
    if (CurrentGame) CurrentGame->ShowGetObjectDialog(object);
    // The game may have deleted the object.
    if (!gWorldObjectRegistry.IsObjectAlive(object, serial)) continue;
    object->AdvanceState();
  }
}

void CObjectEventTable::Unsubscribe(CWorldObject* object) {
  if (!object) return;
  for (WorldObjectSet* pending : deliveries_) pending->erase(object);
  for (auto byKind = kinds_.begin(); byKind != kinds_.end();) {
    auto& keys = byKind->second;
    for (auto byKey = keys.begin(); byKey != keys.end();) {
      byKey->second.erase(object);
      byKey = byKey->second.empty() ? keys.erase(byKey) : std::next(byKey);
    }
    byKind = keys.empty() ? kinds_.erase(byKind) : std::next(byKind);
  }
}

std::vector<CWorldObject*> CObjectEventTable::Waiting(int kind, const Key& key) const {
  auto byKind = kinds_.find(kind);
  if (byKind == kinds_.end()) return {};
  auto byKey = byKind->second.find(key);
  if (byKey == byKind->second.end()) return {};
  return {byKey->second.begin(), byKey->second.end()};
}
