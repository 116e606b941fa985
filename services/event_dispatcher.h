// The event dispatcher: the one channel through which controls tell game
// code what happened to them (control events) and game code tells other
// game code about play (game events). Functions register with an owner for
// an event kind and code, from one sender or from any; firing an event calls
// every matching function with (sender, owner). Main thread only, but for
// the events another thread fires, which wait for the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// Event kinds.
enum GuiEventKind : int {
  EVENT_KIND_CONTROL = 0,  // the source is the control
  EVENT_KIND_GAME = 1,
};

// Codes of control events (kind 0).
enum GuiEventCode : int {
  GUI_CLICK = 0,                 // button press, check box toggle, background selected
  GUI_BACK_RELEASED = 1,         // left button released over a background's image
  GUI_BACK_RELEASED_OPAQUE = 2,  // ... over an opaque pixel of it
  GUI_MOUSE_OVER = 3,            // button, check box
  GUI_ROW_CONFIRMED = 4,         // list row double-clicked
  GUI_NEVER_RAISED = 5,          // no control raises it
  GUI_DIALOG_SHOWN = 6,
  GUI_DIALOG_CLOSED_OK = 7,      // closed with a non-zero result
  GUI_DIALOG_CLOSED_CANCEL = 8,  // closed with result zero
  GUI_DIALOG_CLOSED = 9,         // always after 7 or 8
  GUI_EDIT_FINISHED = 10,
  GUI_EDIT_CANCELLED = 11,
  GUI_CHAR_INSERTED = 12,
  GUI_CHAR_DELETED = 13,
  GUI_CARET_MOVED = 14,
  GUI_ITEM_REMOVED = 15,
  GUI_STATUS_CHANGED = 16,
  GUI_ROW_DROPPED = 17,
  GUI_ROW_DRAGGED = 18,  // every update while a row is held
  GUI_HOVER_ROW_CHANGED = 19,
  GUI_ITEM_RELEASED = 20,  // a carried item of an item strip was let go
  GUI_CHAR_REFUSED = 21,   // an edit field did not take a typed character
};

// Codes of game events (kind 1).
enum GameEventCode : int {
  GAME_FADE_BLACK = 0,  // the fader reached full black
  GAME_FADE_DONE = 1,
  GAME_PLAY_EVENT = 2,
  GAME_LISTED_OBJECT_REMOVED = 3,
  GAME_HELD_ITEM_RELEASED = 4,
  GAME_HELD_ITEM_USED = 5,  // follows 4
  GAME_TUTORIAL_ENDED = 6,
  GAME_TUTORIAL_OFF = 7,
  GAME_FOCUS_LOST = 8,
  GAME_FOCUS_GAINED = 9,
  GAME_LEVEL_STARTED = 10,
  GAME_LEVEL_FINISHED = 11,
  GAME_LEVEL_GOES_ON = 12,
  GAME_OBJECT_FOUND = 13,
  GAME_MINIGAME_OPENED = 14,
  GAME_MINIGAME_SOLVED = 15,
  GAME_MINIGAME_CLOSED = 16,
  GAME_LOCATION_LOADED = 17,
  GAME_RESOURCE_SPENT = 18,  // the resource's name is the string argument
};

// The sender of game events that have no sender object (all bits set).
inline void* const kNoSenderObject = reinterpret_cast<void*>(~std::uintptr_t{0});

// A registered function: (the event's sender, the registration's owner).
using TEventCallback = void (*)(void* source, void* owner);

// The key of an event. A fired event always has a sender: the control, an
// object, or kNoSenderObject.
struct TGuiEvent {
  int kind = 0;
  int code = 0;
  void* source = nullptr;
};

// One registration. A null callback stays listed but is never called; the
// scene flag marks the registrations that Sweep removes.
struct TEventSubscriber {
  TEventCallback callback = nullptr;
  void* owner = nullptr;
  bool sceneFlag = false;
};

// One queued removal: a null source matches every source, a null callback
// every callback.
struct TPendingUnsubscribe {
  int kind = 0;
  int code = 0;
  void* source = nullptr;
  void* owner = nullptr;
  TEventCallback callback = nullptr;
};

class CEventDispatcher {
 public:
  // Applies the pending removals, then registers for events of (kind, code)
  // from `source`; a null source registers nothing.
  void Subscribe(int kind, int code, void* source, void* owner, TEventCallback callback, bool sceneFlag);
  // Applies the pending removals, then registers for (kind, code) from any
  // source.
  void SubscribeAny(int kind, int code, void* owner, TEventCallback callback, bool sceneFlag);
  // The insertion behind both (a null source is the any-source list). A list
  // that already holds the same callback and owner is left as it is.
  void AddSubscription(int kind, int code, void* source, void* owner, TEventCallback callback,
                       bool sceneFlag);

  // Calls the exact-source registrations in the order they were added, then
  // the any-source ones. Callbacks may subscribe, remove, fire and sweep.
  // An event fired on another thread than the dispatcher's own (the loading
  // screen's) is only queued; the dispatcher's thread delivers the queue, in
  // order, before its next event or with DeliverQueued.
  void Fire(const TGuiEvent& event);
  // Fires the events other threads queued (on the dispatcher's thread only).
  void DeliverQueued();
  // True when the exact (kind, code, source) list holds a callable entry.
  // Pending removals and the any-source list are not looked at.
  bool HasSubscribers(const TGuiEvent& event) const;

  void QueueUnsubscribe(int kind, int code, void* source, void* owner, TEventCallback callback);
  void QueueUnsubscribeOwner(int kind, int code, void* owner);
  void ApplyPendingRemovals();
  // Removes every registration that the entry matches; true when any went.
  bool RemoveMatching(const TPendingUnsubscribe& entry);
  // Removes every registration of the owner at once; lists stay, even empty.
  void RemoveOwner(void* owner);
  // Drops the pending removals unapplied, removes the scene-flagged
  // registrations, then the empty lists and kinds.
  void Sweep();

  // Strings that the poster of the event being fired attaches: add them,
  // fire, then clear them. Each thread has its own: an event fired on
  // another thread is queued with the strings that thread attached, and its
  // callbacks see those, not the ones of the event the dispatcher's thread
  // is firing when it delivers the queue.
  void AddStringArgument(const std::string& text);
  const std::vector<std::string>& GetStringArguments() const;
  void ClearStringArguments();

 private:
  // Lists are shared with the walks of Fire, so a list that a callback
  // empties and erases from the table stays valid until the walk has ended.
  using SubscriberList = std::shared_ptr<std::vector<TEventSubscriber>>;
  // (code, source) ordered by code, then by the source's address.
  using ListKey = std::pair<int, std::uintptr_t>;
  using KindTable = std::map<ListKey, SubscriberList>;

  static ListKey Key(int code, void* source) { return {code, reinterpret_cast<std::uintptr_t>(source)}; }
  SubscriberList FindList(int kind, int code, void* source) const;
  static void Walk(const SubscriberList& list, void* source);

  std::map<int, KindTable> table_;
  // Where each owner has registered, so that RemoveOwner visits those lists
  // only. An entry may name a list the owner has left or one that is gone
  // (removal by match leaves it); Sweep builds the index anew.
  std::unordered_map<void*, std::set<std::pair<int, ListKey>>> ownerLists_;
  std::vector<TPendingUnsubscribe> pending_;
  // The thread that made the dispatcher, and the events other threads fired.
  std::thread::id owner_ = std::this_thread::get_id();
  struct QueuedEvent {
    TGuiEvent event;
    std::vector<std::string> arguments;
  };
  // Guards the queue and the other threads' strings.
  mutable std::mutex queueMutex_;
  std::vector<QueuedEvent> queued_;
  std::atomic<bool> hasQueued_{false};
  std::vector<std::string> stringArguments_;  // the dispatcher's thread's
  // Nodes of a map stay put, so a reference handed out stays valid until
  // that thread clears its strings.
  mutable std::map<std::thread::id, std::vector<std::string>> otherArguments_;
};

// The one dispatcher of the game, alive from static initialisation to exit.
extern CEventDispatcher gEventDispatcher;
