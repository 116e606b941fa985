// Action kinds, event keys and the delivery of object events.
#include <gtest/gtest.h>

#include "services/play_hooks.h"
#include "tests/support/fake_world.h"
#include "world/object_events.h"

namespace {

using test::RecordingObject;

// These tests look up action and event names, then subscribe recording objects to events and fire
// them. A subscription turns the event name into a kind and the parameter text into a key of two
// halves. Firing takes the objects that wait on that kind and key off the table, and for each one
// tells the current game, if there is one, before it advances the object. Games and objects write
// to one shared log, so its order is the order of delivery.
TEST(ObjectActionKind, FirstTableNameFoundAnywhereWins) {
  const struct {
    const char* mode;
    int kind;
  } cases[] = {
      {"ToInventory", 0},
      {"ActiveDragToInventory", 0},  // "ToInventory" comes first in the table
      {"ActiveDrag", 3},
      {"xxClickyy", 1},
      {"click", -1},  // case-sensitive
      {"", -1},
      {"ExtraContentOpenPuzzle", 24},
      {"Earthquake", 19},
      {"WaitTime", 11},
  };
  for (const auto& c : cases) EXPECT_EQ(FindObjectActionKind(c.mode), c.kind) << c.mode;
}

TEST(ObjectEventKind, WholeNamesOnly) {
  // The numbers 0, 1 and 2 are used directly as kinds when later tests ask who is waiting.
  EXPECT_EQ(FindObjectEventKind("BEGIN_MOVIE"), 0);
  EXPECT_EQ(FindObjectEventKind("END_MOVIE"), 1);
  EXPECT_EQ(FindObjectEventKind("ITERATE_OBJECT"), 2);
  // One letter too many is enough to miss, unlike the search for action names.
  EXPECT_EQ(FindObjectEventKind("ITERATE_OBJECTS"), -1);
  EXPECT_EQ(FindObjectEventKind("iterate_object"), -1);
}

class ObjectEvents : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The field has no owner; it is only there to give the objects a place.
    field = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
  }
  SceneField* field = nullptr;
};

TEST_F(ObjectEvents, ParametersSplitAtTheFirstBar) {
  using Key = CObjectEventTable::Key;
  const struct {
    const char* event;
    const char* parameters;
    int kind;
    Key key;
  } cases[] = {
      {"ITERATE_OBJECT", "n|2", 2, {"n", "2"}},
      {"ITERATE_OBJECT", "a|b|c", 2, {"a", "b|c"}},
      {"ITERATE_OBJECT", "|x", 2, {"", "x"}},
      {"END_MOVIE", "intro", 1, {"intro", ""}},
      {"ITERATE_OBJECT", "a||b", 2, {"a", "|b"}},
  };
  for (const auto& c : cases) {
    RecordingObject* object = Place("o", field);
    registry.SubscribeObjectEvent(c.event, c.parameters, object);
    // Only the first bar separates: "a|b|c" waits under "a" and "b|c", and text without a bar
    // leaves the second half empty.
    EXPECT_EQ(registry.EventSubscriptions().Waiting(c.kind, c.key), std::vector<CWorldObject*>{object})
        << c.parameters;
    // Empties the table, so the next case starts without leftovers.
    registry.UnsubscribeObject(object);
    EXPECT_TRUE(registry.EventSubscriptions().Empty());
  }
}

TEST_F(ObjectEvents, IgnoredSubscriptions) {
  RecordingObject* object = Place("o", field);
  registry.SubscribeObjectEvent("", "a", object);
  registry.SubscribeObjectEvent("ITERATE_OBJECT", "", object);  // no parameters: never waits
  registry.SubscribeObjectEvent("NOT_AN_EVENT", "a", object);
  registry.SubscribeObjectEvent("iterate_object", "a", object);
  registry.SubscribeObjectEvent("ITERATE_OBJECT", "a", nullptr);
  // One check covers all five calls, since any one of them taking effect would leave an entry.
  EXPECT_TRUE(registry.EventSubscriptions().Empty());
}

TEST_F(ObjectEvents, FiringWakesOnceShowsTheGameAndForgetsTheKey) {
  test::RecordingGame game(&log);
  // With a game set, "shown" comes before each object's advance.
  CurrentGame = &game;
  RecordingObject* a = Place("a", field);
  RecordingObject* b = Place("b", field);
  RecordingObject* other = Place("other", field);
  registry.SubscribeObjectEvent("ITERATE_OBJECT", "chest|1", a);
  registry.SubscribeObjectEvent("ITERATE_OBJECT", "chest|1", a);  // twice: woken once
  registry.SubscribeObjectEvent("ITERATE_OBJECT", "chest|1", b);
  registry.SubscribeObjectEvent("ITERATE_OBJECT", "chest|2", other);
  registry.FireObjectEvent(kObjectEventIterateObject, "chest", "1");
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "advance a", "shown", "advance b"}));
  log.clear();
  registry.FireObjectEvent(kObjectEventIterateObject, "chest", "1");  // used once
  // The key is the one that "other" waits on, so only the kind keeps it from waking.
  registry.FireObjectEvent(kObjectEventEndMovie, "chest", "2");        // another kind
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(registry.EventSubscriptions().Waiting(2, {"chest", "2"}).size(), 1u);
}

TEST_F(ObjectEvents, NumbersAreWrittenWithoutLeadingZeros) {
  RecordingObject* padded = Place("padded", field);
  RecordingObject* plain = Place("plain", field);
  registry.SubscribeObjectEvent("ITERATE_OBJECT", "door|03", padded);
  registry.SubscribeObjectEvent("ITERATE_OBJECT", "door|3", plain);
  // Keys are compared as text: the number 3 becomes "3", which does not match "03".
  registry.FireObjectEventNumber(kObjectEventIterateObject, "door", 3);
  EXPECT_EQ(log, std::vector<std::string>{"advance plain"});
}

TEST_F(ObjectEvents, DeliveryThatRefiresItsKeyAndDeletesAnObject) {
  RecordingObject* first = Place("first", field);
  RecordingObject* second = Place("second", field);
  RecordingObject* third = Place("third", field);
  for (RecordingObject* o : {first, second, third}) registry.SubscribeObjectEvent("BEGIN_MOVIE", "m", o);
  // The first woken object waits again on the same key, fires it (only its
  // new subscription is there), and deletes the third before its turn.
  int advances = 0;
  first->onAdvance = [&] {
    // The nested firing below calls this handler again; without the guard it would subscribe and
    // fire without end.
    if (++advances > 1) return;
    registry.SubscribeObjectEvent("BEGIN_MOVIE", "m", first);
    registry.FireObjectEvent(kObjectEventBeginMovie, "m", "");
    // DeleteObject sets the pointer it is given to null, so it gets a copy.
    CWorldObject* doomed = third;
    registry.DeleteObject(&doomed);
    EXPECT_EQ(doomed, nullptr);
    registry.SubscribeObjectEvent("BEGIN_MOVIE", "m", second);  // made during the delivery: kept
  };
  registry.FireObjectEvent(kObjectEventBeginMovie, "m", "");
  // The second "advance first" comes from the nested firing. The third object is deleted before
  // its turn and is passed over, while the outer delivery still reaches the second.
  EXPECT_EQ(log, (std::vector<std::string>{"advance first", "advance first", "delete third", "advance second"}));
  // The outer firing took its subscriptions off the table before it woke anyone, so only the one
  // made during the delivery is left.
  EXPECT_EQ(registry.EventSubscriptions().Waiting(0, {"m", ""}), std::vector<CWorldObject*>{second});
}

TEST_F(ObjectEvents, GameThatDeletesTheShownObjectSkipsItsAdvance) {
  test::RecordingGame game(&log);
  CurrentGame = &game;
  RecordingObject* a = Place("a", field);
  registry.SubscribeObjectEvent("END_MOVIE", "m", a);
  // The object is gone when the handler returns, so the delivery has to notice this before it
  // advances it.
  game.onShown = [&](CWorldObject* object) { registry.DeleteObject(&object); };
  registry.FireObjectEvent(kObjectEventEndMovie, "m", "");
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "delete a"}));
}

TEST_F(ObjectEvents, UnsubscribeForgetsEveryKeyAndDeletionUnsubscribes) {
  RecordingObject* a = Place("a", field);
  RecordingObject* b = Place("b", field);
  registry.SubscribeObjectEvent("BEGIN_MOVIE", "m", a);
  registry.SubscribeObjectEvent("END_MOVIE", "m", a);
  registry.SubscribeObjectEvent("END_MOVIE", "m", b);
  // One call removes the object from both kinds and leaves b, which waits on the same END_MOVIE
  // key.
  registry.UnsubscribeObject(a);
  EXPECT_EQ(registry.EventSubscriptions().Waiting(1, {"m", ""}), std::vector<CWorldObject*>{b});
  EXPECT_TRUE(registry.EventSubscriptions().Waiting(0, {"m", ""}).empty());
  CWorldObject* gone = b;
  registry.DeleteObject(&gone);
  // Deleting b removed the last subscription, so no later firing can reach an object that no
  // longer exists.
  EXPECT_TRUE(registry.EventSubscriptions().Empty());
}

}  // namespace
