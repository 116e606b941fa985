// The event dispatcher: call order, duplicates, removal by owner, by queue
// and by sweep, and what callbacks may do while an event is being fired.
// Each scenario scripts registrations and fires; every call is written to a
// log as the owner's name ("A", or "A'" for the second callback), and each
// Fire starts with "|".
#include "services/event_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Registrations are keyed by the address of the Owner, so it must stay in place for as long as the
// dispatcher may call it.
struct Owner {
  explicit Owner(std::string n) : name(std::move(n)) {}
  std::string name;
  std::function<void()> onCall;  // runs inside the callback
};

// The callbacks are plain functions that cannot capture anything, so they reach the log through
// this pointer. Each test that uses them points it at its own log before the first event and
// resets it afterwards.
std::vector<std::string>* gLog = nullptr;

// The name is logged before onCall runs, so whatever a nested event logs comes after the owner
// that started it.
void Call(void*, void* owner) {
  auto* o = static_cast<Owner*>(owner);
  gLog->push_back(o->name);
  if (o->onCall) o->onCall();
}

// A second callback for the same owner lets a removal by callback be told from a removal by owner.
// It does not run onCall.
void CallOther(void*, void* owner) { gLog->push_back(static_cast<Owner*>(owner)->name + "'"); }

int gObject1, gObject2;  // two senders
// Only the addresses matter, as identities of the senders.
void* const kSrc1 = &gObject1;
void* const kSrc2 = &gObject2;
constexpr int kGame = EVENT_KIND_GAME;
constexpr int kControl = EVENT_KIND_CONTROL;

// Each scenario gets a fresh dispatcher and log. The scripts store lambdas in the owners that
// refer back to this World, so it must not be copied or moved once a script has run.
struct World {
  CEventDispatcher d;
  std::vector<std::string> log;
  Owner a{"A"}, b{"B"}, c{"C"}, any{"Any"};

  // Scripts fire through this method, nested events included, so that every Fire leaves its "|" in
  // the log even when nobody is called.
  void Fire(int kind, int code, void* source) {
    log.push_back("|");
    d.Fire({kind, code, source});
  }
};

struct Scenario {
  const char* name;
  std::function<void(World&)> script;
  std::vector<std::string> expected;
};

// gtest finds this overload by argument-dependent lookup and prints the name instead of the raw
// bytes of the scenario.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class DispatcherScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(DispatcherScenario, CallsInTheScriptedOrder) {
  World w;
  gLog = &w.log;
  GetParam().script(w);
  gLog = nullptr;
  EXPECT_EQ(w.log, GetParam().expected);
}

const Scenario kScenarios[] = {
    {"ExactSourceBeforeAnySource",
     [](World& w) {
       // Registered first but called last: the list for the exact source runs before the
       // any-source list, whatever the order of registration. Within one list the order of
       // registration holds, hence A before B.
       w.d.SubscribeAny(kControl, GUI_CLICK, &w.any, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc2, &w.c, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
       w.Fire(kControl, GUI_MOUSE_OVER, kSrc1);  // another code: nobody
     },
     {"|", "A", "B", "Any", "|"}},
    {"SameCallbackAndOwnerForOneSourceAndForAnyIsCalledTwice",
     [](World& w) {
       // The two registrations sit in different lists, and a duplicate is only recognised within
       // one list, so A is called once from each.
       w.d.SubscribeAny(kControl, GUI_CLICK, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A", "A"}},
    {"GameEventWithoutObjectReachesMinusOneAndAnyOnly",
     [](World& w) {
       // kNoSenderObject is a source in its own right. The event reaches the list registered for
       // it and the any-source list, but not B, which waits for kSrc1.
       w.d.Subscribe(kGame, GAME_LEVEL_STARTED, kNoSenderObject, &w.a, Call, true);
       w.d.Subscribe(kGame, GAME_LEVEL_STARTED, kSrc1, &w.b, Call, true);
       w.d.SubscribeAny(kGame, GAME_LEVEL_STARTED, &w.any, Call, true);
       w.Fire(kGame, GAME_LEVEL_STARTED, kNoSenderObject);
     },
     {"|", "A", "Any"}},
    {"NullSourceSubscribeRegistersNothing",
     [](World& w) {
       // A null source must not be taken for "any source"; if it were, A would be called here.
       w.d.Subscribe(kControl, GUI_CLICK, nullptr, &w.a, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|"}},
    {"DuplicateRegistrationKeepsTheFirstSceneFlag",
     [](World& w) {
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, false);
       // The last argument marks a registration for removal by Sweep. This second call adds no
       // entry, as A is called once per Fire, and does not turn false into true either. Otherwise
       // Sweep would remove A and the second Fire would be silent.
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
       w.d.Sweep();
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A", "|", "A"}},
    {"CallbackAddedDuringFireRunsInItAfterItself",
     [](World& w) {
       // B joins the list while it is being walked and is still reached, so the walk cannot run
       // over a copy or a length taken at its start.
       w.a.onCall = [&w] { w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true); };
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A", "B"}},
    {"QueuedRemovalWaitsForTheNextFire",
     [](World& w) {
       // B is already queued for removal when the walk reaches it, yet it is called once more. The
       // queue is applied when the next Fire begins.
       w.a.onCall = [&w] { w.d.QueueUnsubscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call); };
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A", "B", "|", "A"}},
    {"QueuedRemovalTakesEffectAtANestedSubscribe",
     [](World& w) {
       w.a.onCall = [&w] {
         w.d.QueueUnsubscribeOwner(kControl, GUI_CLICK, &w.b);
         // Registering applies the queue first, even for an unrelated event. B is therefore gone
         // before the walk gets to it, unlike in the scenario above.
         w.d.SubscribeAny(kGame, GAME_FADE_DONE, &w.c, Call, true);
       };
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A"}},
    {"RemoveOwnerInACallbackSkipsTheEntryThatMovesUp",
     [](World& w) {
       // A removes itself: B moves into A's place, which was just called.
       w.a.onCall = [&w] { w.d.RemoveOwner(&w.a); };
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.c, Call, true);
       // The walk goes by position. A at 0 removes itself, the list becomes B, C, and the walk
       // continues at 1, which is now C. B is missed in this Fire only; the next one starts again
       // at 0 and calls both.
       w.Fire(kControl, GUI_CLICK, kSrc1);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A", "C", "|", "B", "C"}},
    {"NestedRemovalThatErasesTheWalkedListEndsItCleanly",
     [](World& w) {
       // The queued removals empty the list being walked; the nested
       // Subscribe applies them, which erases the list from the table. The
       // walk ends and the any-source list is still called.
       w.a.onCall = [&w] {
         // A null callback in a removal matches whatever callback the owner registered, here Call.
         w.d.QueueUnsubscribe(kControl, GUI_CLICK, kSrc1, &w.a, nullptr);
         w.d.QueueUnsubscribe(kControl, GUI_CLICK, kSrc1, &w.b, nullptr);
         w.d.Subscribe(kGame, GAME_FADE_DONE, kSrc2, &w.c, Call, true);
       };
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true);
       w.d.SubscribeAny(kControl, GUI_CLICK, &w.any, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A", "Any", "|", "Any"}},
    {"SweepInsideACallbackEndsBothWalks",
     [](World& w) {
       // A scene change from a click: the old scene's registrations go.
       w.a.onCall = [&w] { w.d.Sweep(); };
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true);
       w.d.SubscribeAny(kControl, GUI_CLICK, &w.any, Call, true);
       // All three registrations carry the scene flag, so Sweep takes away both the list being
       // walked and the any-source list that would follow. Nothing from before the callback may be
       // relied on once it returns.
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A"}},
    {"NestedFireRunsCompletelyFirst",
     [](World& w) {
       // Fired through World, so the nested event logs its own "|". C and Any are both called
       // before control returns to A, and only then does the outer walk go on to B.
       w.a.onCall = [&w] { w.Fire(kGame, GAME_FADE_BLACK, kSrc2); };
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true);
       w.d.Subscribe(kGame, GAME_FADE_BLACK, kSrc2, &w.c, Call, true);
       w.d.SubscribeAny(kGame, GAME_FADE_BLACK, &w.any, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A", "|", "C", "Any", "B"}},
    {"QueuedRemovalWithoutSourceReachesEverySource",
     [](World& w) {
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc2, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_MOUSE_OVER, kSrc1, &w.a, Call, true);  // another code stays
       // This form names neither source nor callback, so one entry in the queue clears A from
       // kSrc1 and kSrc2 alike. The first two fires log only their "|", and the third still finds
       // A under the other code.
       w.d.QueueUnsubscribeOwner(kControl, GUI_CLICK, &w.a);
       w.Fire(kControl, GUI_CLICK, kSrc1);
       w.Fire(kControl, GUI_CLICK, kSrc2);
       w.Fire(kControl, GUI_MOUSE_OVER, kSrc1);
     },
     {"|", "|", "|", "A"}},
    {"QueuedRemovalWithACallbackKeepsTheOwnersOtherCallbacks",
     [](World& w) {
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, CallOther, true);
       // One owner with two callbacks counts as two registrations. Naming Call removes the first
       // and leaves CallOther, which logs A'.
       w.d.QueueUnsubscribe(kControl, GUI_CLICK, kSrc1, &w.a, Call);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "A'"}},
    {"SweepKeepsUnflaggedRegistrationsAndDropsQueuedRemovals",
     [](World& w) {
       w.d.Subscribe(kGame, GAME_OBJECT_FOUND, kNoSenderObject, &w.a, Call, false);
       w.d.Subscribe(kGame, GAME_OBJECT_FOUND, kNoSenderObject, &w.b, Call, true);
       w.d.QueueUnsubscribeOwner(kGame, GAME_OBJECT_FOUND, &w.a);
       // Sweep discards the queue instead of applying it. A is unflagged and survives although its
       // removal was waiting, while B goes because of its flag.
       w.d.Sweep();
       w.Fire(kGame, GAME_OBJECT_FOUND, kNoSenderObject);
     },
     {"|", "A"}},
    {"NullCallbackIsListedButNeverCalled",
     [](World& w) {
       // The entry takes a place in the list, so the walk has to test the callback before calling
       // it and then carry on to B.
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.a, nullptr, true);
       w.d.Subscribe(kControl, GUI_CLICK, kSrc1, &w.b, Call, true);
       w.Fire(kControl, GUI_CLICK, kSrc1);
     },
     {"|", "B"}},
};

// The scenario names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dispatcher, DispatcherScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// HasSubscribers looks at the exact list alone, so false does not mean that Fire would call
// nobody: an any-source registration would still be called.
TEST(Dispatcher, HasSubscribersSeesOnlyTheExactListsCallableEntries) {
  CEventDispatcher d;
  Owner a{"A"};
  const TGuiEvent click{kControl, GUI_CLICK, kSrc1};
  EXPECT_FALSE(d.HasSubscribers(click));
  d.SubscribeAny(kControl, GUI_CLICK, &a, Call, true);
  EXPECT_FALSE(d.HasSubscribers(click));  // any-source registrations do not count
  d.Subscribe(kControl, GUI_CLICK, kSrc1, &a, nullptr, true);
  EXPECT_FALSE(d.HasSubscribers(click));  // nor null callbacks
  d.Subscribe(kControl, GUI_CLICK, kSrc1, &a, Call, true);
  EXPECT_TRUE(d.HasSubscribers(click));
  // A queued removal is not applied by the question.
  d.QueueUnsubscribeOwner(kControl, GUI_CLICK, &a);
  EXPECT_TRUE(d.HasSubscribers(click));
  // Applies the queue without firing anything. The removal names only the owner, so it takes the
  // entry with the null callback as well as the one with Call.
  d.ApplyPendingRemovals();
  EXPECT_FALSE(d.HasSubscribers(click));
}

TEST(Dispatcher, RemoveOwnerLeavesEmptyListsThatCallNothing) {
  CEventDispatcher d;
  std::vector<std::string> log;
  gLog = &log;
  Owner a{"A"};
  d.Subscribe(kControl, GUI_CLICK, kSrc1, &a, Call, true);
  d.Subscribe(kGame, GAME_FADE_DONE, kSrc2, &a, Call, false);
  // RemoveOwner works at once, without the queue, and ignores the scene flag: the flagged and the
  // unflagged registration both go.
  d.RemoveOwner(&a);
  EXPECT_FALSE(d.HasSubscribers({kControl, GUI_CLICK, kSrc1}));
  d.Fire({kControl, GUI_CLICK, kSrc1});
  d.Fire({kGame, GAME_FADE_DONE, kSrc2});
  EXPECT_TRUE(log.empty());
  // A removal that matches nothing reports so; one that matches, too.
  EXPECT_FALSE(d.RemoveMatching({kControl, GUI_CLICK, kSrc1, &a, nullptr}));
  d.Subscribe(kControl, GUI_CLICK, kSrc1, &a, Call, true);
  // In a removal a null source stands for every source, so the registration under kSrc1 is found
  // without naming it. The result is true as soon as something was removed.
  EXPECT_TRUE(d.RemoveMatching({kControl, GUI_CLICK, nullptr, &a, Call}));
  gLog = nullptr;
}

TEST(Dispatcher, RemoveOwnerFindsTheOwnersListsAfterTheOtherRemovals) {
  CEventDispatcher d;
  std::vector<std::string> log;
  gLog = &log;
  Owner a{"A"}, b{"B"};
  // A list erased by a match removal and made again; a sweep that keeps
  // the unflagged registrations; registrations added after the sweep.
  d.Subscribe(kControl, GUI_CLICK, kSrc1, &a, Call, false);
  d.RemoveMatching({kControl, GUI_CLICK, kSrc1, &a, nullptr});
  d.Subscribe(kControl, GUI_CLICK, kSrc1, &a, Call, false);
  d.Subscribe(kControl, GUI_CLICK, kSrc1, &b, Call, false);
  d.Subscribe(kGame, GAME_FADE_DONE, kSrc2, &a, Call, true);
  // Drops the flagged registration of A under kSrc2 and keeps the two unflagged ones under kSrc1.
  d.Sweep();
  d.SubscribeAny(kGame, GAME_FADE_DONE, &a, Call, false);
  // A must now be found in two places: the kSrc1 list that was erased and made again, and the
  // any-source list created after the sweep. A missed one would log an "A" in the fires below.
  d.RemoveOwner(&a);
  d.Fire({kControl, GUI_CLICK, kSrc1});
  d.Fire({kGame, GAME_FADE_DONE, kSrc2});
  EXPECT_EQ(log, std::vector<std::string>{"B"});
  // Registered again after its removal, the owner is called and removable.
  d.Subscribe(kControl, GUI_CLICK, kSrc1, &a, Call, false);
  // With B gone, the kSrc1 list holds only the A that was just registered again.
  d.RemoveOwner(&b);
  log.clear();
  d.Fire({kControl, GUI_CLICK, kSrc1});
  EXPECT_EQ(log, std::vector<std::string>{"A"});
  gLog = nullptr;
}

TEST(Dispatcher, StringArgumentsAreSeenDuringTheCallAndClearedByThePoster) {
  CEventDispatcher d;
  std::vector<std::string> seen;
  // A lambda can serve as a plain function pointer only if it captures nothing. Static locals need
  // no capture, so the callback reaches the test's data through them.
  static std::vector<std::string>* sSeen;
  static CEventDispatcher* sDispatcher;
  sSeen = &seen;
  sDispatcher = &d;
  d.Subscribe(
      kGame, GAME_RESOURCE_SPENT, kNoSenderObject, nullptr,
      [](void*, void*) { *sSeen = sDispatcher->GetStringArguments(); }, true);
  d.AddStringArgument("hint_coin");
  d.Fire({kGame, GAME_RESOURCE_SPENT, kNoSenderObject});
  EXPECT_EQ(seen, std::vector<std::string>{"hint_coin"});
  // Since Fire does not clear the strings, a poster that skipped ClearStringArguments would pass
  // them on to its next event as well.
  EXPECT_EQ(d.GetStringArguments().size(), 1u);  // Fire leaves them
  d.ClearStringArguments();
  EXPECT_TRUE(d.GetStringArguments().empty());
}

TEST(Dispatcher, EventsFiredOnAnotherThreadWaitForTheDispatchersOwnThread) {
  CEventDispatcher d;
  std::vector<std::string> log;
  gLog = &log;
  Owner black{"black"}, done{"done"};
  d.Subscribe(kGame, GAME_FADE_BLACK, kSrc1, &black, Call, true);
  d.Subscribe(kGame, GAME_FADE_DONE, kSrc1, &done, Call, true);
  std::thread other([&] {
    d.Fire({kGame, GAME_FADE_BLACK, kSrc1});
    d.Fire({kGame, GAME_FADE_DONE, kSrc1});
  });
  // Joining first means that both events are queued and that the log is read without a race.
  other.join();
  EXPECT_TRUE(log.empty()) << "nothing is called on the other thread";
  d.DeliverQueued();
  EXPECT_EQ(log, (std::vector<std::string>{"black", "done"})) << "both, in order, on this one";
  d.DeliverQueued();
  EXPECT_EQ(log.size(), 2u) << "once";
  // The next event of this thread delivers what waits first.
  std::thread([&] { d.Fire({kGame, GAME_FADE_DONE, kSrc1}); }).join();
  // The "done" fired by the finished thread is still waiting, so this Fire calls it before its own
  // "black". Events thus arrive in the order in which they were fired, even across threads.
  d.Fire({kGame, GAME_FADE_BLACK, kSrc1});
  EXPECT_EQ(log, (std::vector<std::string>{"black", "done", "done", "black"}));
  gLog = nullptr;
}

TEST(Dispatcher, EventsFromAnotherThreadCarryThatThreadsStrings) {
  CEventDispatcher d;
  static std::vector<std::vector<std::string>>* sSeen;
  static CEventDispatcher* sDispatcher;
  std::vector<std::vector<std::string>> seen;
  sSeen = &seen;
  sDispatcher = &d;
  d.Subscribe(
      kGame, GAME_RESOURCE_SPENT, kNoSenderObject, nullptr,
      [](void*, void*) { sSeen->push_back(sDispatcher->GetStringArguments()); }, true);
  // The strings belong to the thread that adds them and are copied into the event when it is
  // fired. That is why the first event still delivers "hint_coin" and "2" although the thread has
  // cleared its own strings long before delivery.
  std::thread([&] {
    d.AddStringArgument("hint_coin");
    d.AddStringArgument("2");
    d.Fire({kGame, GAME_RESOURCE_SPENT, kNoSenderObject});
    EXPECT_EQ(d.GetStringArguments().size(), 2u) << "the poster still sees its own";
    d.ClearStringArguments();
    // Cleared on that thread before it fires again: the second event has none.
    d.Fire({kGame, GAME_RESOURCE_SPENT, kNoSenderObject});
  }).join();
  EXPECT_TRUE(d.GetStringArguments().empty()) << "the other thread's strings are not this one's";
  // This thread is posting its own event when it delivers the queue.
  d.AddStringArgument("gold");
  // This one call delivers three events, and GetStringArguments has to answer differently for
  // each: the two strings of the first queued event, none for the second, then "gold" for the
  // event fired here.
  d.Fire({kGame, GAME_RESOURCE_SPENT, kNoSenderObject});
  const std::vector<std::vector<std::string>> expected{{"hint_coin", "2"}, {}, {"gold"}};
  EXPECT_EQ(seen, expected);
  // Delivering the queued events only covered this thread's strings for the time of those calls;
  // "gold" is back afterwards and stays until its poster clears it.
  EXPECT_EQ(d.GetStringArguments(), std::vector<std::string>{"gold"});
}

}  // namespace
