// The event dispatcher's table, its walks and its three ways of removal.
#include "services/event_dispatcher.h"

#include <algorithm>

// Routes events to registered callbacks through a table of kinds, each holding lists keyed by code
// and sender. Queued removals are only recorded; subscribing, or firing while the table is not
// empty, applies them first, whereas RemoveOwner and Sweep act at once. Firing on the constructing
// thread calls the sender's list and then the any-source list, while other threads' events wait
// under a mutex until that thread fires or delivers them. The table itself has no lock, so
// subscribing and removing belong to that thread.
CEventDispatcher gEventDispatcher;

// Removals are applied before the insertion so that one queued earlier for the same callback and
// owner cannot take out the new registration.
void CEventDispatcher::Subscribe(int kind, int code, void* source, void* owner, TEventCallback callback,
                                 bool sceneFlag) {
  ApplyPendingRemovals();
  if (!source) return;
  AddSubscription(kind, code, source, owner, callback, sceneFlag);
}

void CEventDispatcher::SubscribeAny(int kind, int code, void* owner, TEventCallback callback,
                                    bool sceneFlag) {
  ApplyPendingRemovals();
  AddSubscription(kind, code, nullptr, owner, callback, sceneFlag);
}

void CEventDispatcher::AddSubscription(int kind, int code, void* source, void* owner, TEventCallback callback,
                                       bool sceneFlag) {
  SubscriberList& list = table_[kind][Key(code, source)];
  if (!list) list = std::make_shared<std::vector<TEventSubscriber>>();
  // A repeat returns before anything is stored, so the first registration's scene flag stays even
  // when the second call passes another.
  for (const TEventSubscriber& s : *list)
    if (s.callback == callback && s.owner == owner) return;
  list->push_back({callback, owner, sceneFlag});
  ownerLists_[owner].insert({kind, Key(code, source)});
}

// Returns a counted copy of the pointer, which keeps the list alive for the caller, and unlike
// operator[] on the table creates no entry for a key that was never registered.
CEventDispatcher::SubscriberList CEventDispatcher::FindList(int kind, int code, void* source) const {
  const auto k = table_.find(kind);
  if (k == table_.end()) return nullptr;
  const auto l = k->second.find(Key(code, source));
  return l == k->second.end() ? nullptr : l->second;
}

void CEventDispatcher::Walk(const SubscriberList& list, void* source) {
  if (!list) return;
  // By position, the length read again before each step: entries added by a
  // callback are called in this walk, and entries removed by one move the
  // later ones up.
  for (size_t i = 0; i < list->size(); ++i) {
    const TEventSubscriber entry = (*list)[i];  // the list may grow during the call
    if (entry.callback) entry.callback(source, entry.owner);
  }
}

void CEventDispatcher::Fire(const TGuiEvent& event) {
  if (std::this_thread::get_id() != owner_) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    const auto own = otherArguments_.find(std::this_thread::get_id());
    // The strings are copied, so the firing thread can clear its own at once without changing the
    // queued event.
    queued_.push_back({event, own == otherArguments_.end() ? std::vector<std::string>{} : own->second});
    hasQueued_ = true;
    return;
  }
  DeliverQueued();
  if (table_.empty()) return;
  ApplyPendingRemovals();
  if (table_.find(event.kind) == table_.end()) return;
  // A null sender would name the any-source list itself, which the second
  // walk calls anyway: its functions are called once, not twice.
  if (event.source) Walk(FindList(event.kind, event.code, event.source), event.source);
  // Looked up again: the first walk's callbacks may have changed the table.
  Walk(FindList(event.kind, event.code, nullptr), event.source);
}

void CEventDispatcher::DeliverQueued() {
  if (!hasQueued_ || std::this_thread::get_id() != owner_) return;
  std::vector<QueuedEvent> events;
  {
    // The lock covers just the swap: callbacks run without it, and a Fire inside one can come back
    // here without locking the same mutex twice.
    std::lock_guard<std::mutex> lock(queueMutex_);
    events.swap(queued_);
    hasQueued_ = false;
  }
  // This thread may be between adding its own strings and firing: they are
  // put aside while the queued events are fired with theirs.
  std::vector<std::string> own = std::move(stringArguments_);
  for (QueuedEvent& queued : events) {
    stringArguments_ = std::move(queued.arguments);
    Fire(queued.event);
  }
  // Puts this thread's strings back; whatever callbacks left attached during the delivery is
  // dropped.
  stringArguments_ = std::move(own);
}

bool CEventDispatcher::HasSubscribers(const TGuiEvent& event) const {
  const SubscriberList list = FindList(event.kind, event.code, event.source);
  if (!list) return false;
  return std::any_of(list->begin(), list->end(),
                     [](const TEventSubscriber& s) { return s.callback != nullptr; });
}

void CEventDispatcher::QueueUnsubscribe(int kind, int code, void* source, void* owner,
                                        TEventCallback callback) {
  pending_.push_back({kind, code, source, owner, callback});
}

// The null source and null callback act as wildcards, so one entry clears the owner from every
// list of this kind and code, the any-source list included.
void CEventDispatcher::QueueUnsubscribeOwner(int kind, int code, void* owner) {
  pending_.push_back({kind, code, nullptr, owner, nullptr});
}

void CEventDispatcher::ApplyPendingRemovals() {
  // Removal calls no callback, so nothing is queued while the queue is worked.
  for (const TPendingUnsubscribe& entry : pending_) RemoveMatching(entry);
  pending_.clear();
}

bool CEventDispatcher::RemoveMatching(const TPendingUnsubscribe& entry) {
  const auto k = table_.find(entry.kind);
  if (k == table_.end()) return false;
  bool removed = false;
  KindTable& lists = k->second;
  const std::uintptr_t source = reinterpret_cast<std::uintptr_t>(entry.source);
  for (auto it = lists.begin(); it != lists.end();) {
    const ListKey& key = it->first;
    // Code 0 with sender A passes over (0, B) and the any-source key (0, 0); with a null sender
    // both are searched and just the keys of other codes are skipped.
    if ((entry.source && key.second != source) || key.first != entry.code) {
      ++it;
      continue;
    }
    std::vector<TEventSubscriber>& list = *it->second;
    const size_t before = list.size();
    std::erase_if(list, [&](const TEventSubscriber& s) {
      return s.owner == entry.owner && (!entry.callback || s.callback == entry.callback);
    });
    if (list.size() != before) {
      removed = true;
      // The kind itself stays, even with no lists left.
      if (list.empty()) {
        it = lists.erase(it);
        continue;
      }
    }
    ++it;
  }
  return removed;
}

void CEventDispatcher::RemoveOwner(void* owner) {
  const auto found = ownerLists_.find(owner);
  if (found == ownerLists_.end()) return;
  for (const auto& [kind, key] : found->second) {
    const auto k = table_.find(kind);
    if (k == table_.end()) continue;
    // The index can still name a list that RemoveMatching erased, so a missing list is normal
    // here.
    const auto l = k->second.find(key);
    if (l == k->second.end()) continue;
    std::erase_if(*l->second, [owner](const TEventSubscriber& s) { return s.owner == owner; });
  }
  ownerLists_.erase(found);
}

void CEventDispatcher::Sweep() {
  pending_.clear();
  for (auto k = table_.begin(); k != table_.end();) {
    KindTable& lists = k->second;
    for (auto it = lists.begin(); it != lists.end();) {
      std::erase_if(*it->second, [](const TEventSubscriber& s) { return s.sceneFlag; });
      // Either branch yields the next position; advancing an iterator after its element was erased
      // would be undefined.
      it = it->second->empty() ? lists.erase(it) : std::next(it);
    }
    k = lists.empty() ? table_.erase(k) : std::next(k);
  }
  ownerLists_.clear();
  for (const auto& [kind, lists] : table_)
    for (const auto& [key, list] : lists)
      for (const TEventSubscriber& s : *list) ownerLists_[s.owner].insert({kind, key});
}

void CEventDispatcher::AddStringArgument(const std::string& text) {
  if (std::this_thread::get_id() == owner_) {
    stringArguments_.push_back(text);
    return;
  }
  std::lock_guard<std::mutex> lock(queueMutex_);
  otherArguments_[std::this_thread::get_id()].push_back(text);
}

const std::vector<std::string>& CEventDispatcher::GetStringArguments() const {
  // stringArguments_ is touched by its own thread alone and needs no lock; the map shared by the
  // other threads does.
  if (std::this_thread::get_id() == owner_) return stringArguments_;
  static const std::vector<std::string> kNone;
  std::lock_guard<std::mutex> lock(queueMutex_);
  const auto own = otherArguments_.find(std::this_thread::get_id());
  return own == otherArguments_.end() ? kNone : own->second;
}

void CEventDispatcher::ClearStringArguments() {
  if (std::this_thread::get_id() == owner_) {
    stringArguments_.clear();
    return;
  }
  std::lock_guard<std::mutex> lock(queueMutex_);
  // Thread ids can be reused after a thread ends, so strings left here could go out with a later
  // thread's events.
  otherArguments_.erase(std::this_thread::get_id());
}
