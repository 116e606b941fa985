// Objects walking their states: the action kind, the index that passes the
// last state, what a state does when it is entered and left, and the order of
// the iterate event.
#include <gtest/gtest.h>

#include "schema/object_records.h"
#include "services/service_seams.h"
#include "tests/support/fake_world.h"
#include "world/object_events.h"

namespace {

using Calls = std::vector<std::string>;

// Stands in for the profile service for as long as it lives: the constructor registers the object
// itself and the destructor sets the service to null, so a test keeps one as a local for its whole
// body. Each list is recorded as the one string it arrived as, unsplit.
class ProfileWithResources : public IProfileService {
 public:
  ProfileWithResources() { SetProfileService(this); }
  ~ProfileWithResources() override { SetProfileService(nullptr); }
  bool HasCurrentProfile() override { return true; }
  void AddResourcesFromList(const std::string& list) override { added.push_back(list); }
  std::vector<std::string> added;
};

TStateHidingObjDesc State(const std::string& mode, const std::string& param = "") {
  TStateHidingObjDesc state;
  state.mode = mode;
  state.mode_param = param;
  return state;
}

class WorldObjectStates : public test::WorldTest {
 protected:
  // The object points into the description instead of copying it, as the comparison with
  // &desc.states[2] shows, so the description must outlive the object and its states must be
  // filled in first. Once placed, the object is deleted through the registry, not by the test.
  CSpriteWorldObject* Make(THidingObjectDesc* description) {
    auto* object = new CSpriteWorldObject;
    object->InitFromDesc(description);
    WorldRegistryTestAccess::Place(object, field);
    return object;
  }
  void SetUp() override {
    WorldTest::SetUp();
    field = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
    desc.name = "lamp";
  }
  SceneField* field = nullptr;
  THidingObjectDesc desc;
};

TEST_F(WorldObjectStates, ActionKindsAndTheIndexPastTheLastState) {
  desc.states = {State("ClickToInventory"), State("nothing known"), State("PersDialog")};
  CSpriteWorldObject* object = Make(&desc);
  EXPECT_EQ(object->GetActionKind(), 0);  // the earlier name of the table wins
  object->AdvanceState();
  EXPECT_EQ(object->GetActionKind(), -1);
  // Three more steps take the index from 1 to 4 although the list ends at 2. The index isn't
  // clamped, but the lookup of the state is: it stays on the last state, so the action kind is
  // that of "PersDialog".
  object->AdvanceState();
  object->AdvanceState();
  object->AdvanceState();
  EXPECT_EQ(object->stateIndex, 4);
  EXPECT_EQ(object->previousStateIndex, 3);
  EXPECT_EQ(object->GetCurrentStateDesc(), &desc.states[2]);
  EXPECT_EQ(object->GetActionKind(), 5);
  // A negative index resolves to the first state, just as one past the end resolves to the last.
  object->SetState(-3);
  EXPECT_EQ(object->GetCurrentStateDesc(), &desc.states[0]);

  CSpriteWorldObject bare;  // no description: defaults only
  bare.AdvanceState();
  EXPECT_EQ(bare.stateIndex, 1);
  EXPECT_EQ(bare.GetActionKind(), -1);
  EXPECT_EQ(bare.GetModeParam(), "");
  std::string cursor = "kept";
  EXPECT_FALSE(bare.GetCursorName(&cursor));
  EXPECT_EQ(cursor, "kept");
}

TEST_F(WorldObjectStates, EarthquakeShakesByItsParameterAndMovesOnInTheSameCall) {
  // Only the leading number of the parameter counts: "3x" shakes by 3, and "strong", with no
  // number at all, shakes by 0 and is not skipped.
  const struct {
    std::string param;
    std::string shake;
  } cases[] = {{"2.5", "shake 2.500000"}, {"3x", "shake 3.000000"}, {"strong", "shake 0.000000"}};
  for (const auto& c : cases) {
    desc.states = {State("Click"), State("Earthquake", c.param), State("Click")};
    CSpriteWorldObject* object = Make(&desc);
    play.calls.clear();
    // Entering state 1 shakes and goes on to state 2 before the call returns. The recorded calls
    // therefore hold two refreshes with the shake between them, and the previous index is 1, not
    // 0.
    object->SetState(1);
    EXPECT_EQ(object->stateIndex, 2) << c.param;
    EXPECT_EQ(object->previousStateIndex, 1) << c.param;
    EXPECT_EQ(play.calls, (Calls{"refresh", c.shake, "refresh"})) << c.param;
    // Deleting all objects discards the fields too, so the old field pointer is useless afterwards
    // and the next case needs a new field. It also removes the object before desc.states is
    // assigned again under it.
    registry.DeleteAllObjects();
    field = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
  }
}

TEST_F(WorldObjectStates, LeavingAStateAddsResourcesAndTheFirstPiecePicksThePopup) {
  ProfileWithResources profile;
  // Makes "cat" a pet name; in the lists below a piece with a known pet's name gets the pet popup,
  // another name the resource popup.
  dialogs.pets = {"cat"};
  // A piece is a name with an optional count. "gold:3|cat" shows gold with 3, and "gold" alone
  // counts as 1. In "|:|cat:2|gold" the empty piece and the lone colon are passed over, so cat is
  // the first usable one.
  const struct {
    std::string list;
    Calls popups;
  } cases[] = {
      {"gold:3|cat", {"close popups", "resource gold 3"}},
      {"gold", {"close popups", "resource gold 1"}},
      {"|:|cat:2|gold", {"close popups", "pet cat"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    desc.states = {State("Click"), State("Click")};
    desc.states[0].add_resource = c.list;
    CSpriteWorldObject* object = Make(&desc);
    dialogs.calls.clear();
    profile.added.clear();
    object->AdvanceState();
    EXPECT_EQ(dialogs.calls, c.popups) << c.list;
    // The profile gets the whole list even though the popup covers one piece; an empty list
    // doesn't reach the profile.
    EXPECT_EQ(profile.added, c.list.empty() ? Calls{} : Calls{c.list}) << c.list;
    // Entering a state never adds its resources.
    dialogs.calls.clear();
    object->SetState(0);
    EXPECT_EQ(dialogs.calls, Calls{}) << c.list;
    registry.DeleteAllObjects();
    field = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
  }
}

TEST_F(WorldObjectStates, SettingTheSameStateAgainReplaysItsTasks) {
  desc.states = {State("Click")};
  desc.states[0].add_game_task = "3|1";
  desc.states[0].delete_game_task = "2|4";
  CSpriteWorldObject* object = Make(&desc);
  object->SetState(0);
  object->SetState(0);
  // Two calls give two pairs, the removal before the addition each time. Creating the object ran
  // no tasks, or there would be a third pair.
  EXPECT_EQ(dialogs.calls, (Calls{"remove task 2|4", "add task 3|1", "remove task 2|4", "add task 3|1"}));
  EXPECT_EQ(object->previousStateIndex, 0);
  dialogs.calls.clear();
  object->SetState(7);  // out of the list: only the indices move
  EXPECT_EQ(dialogs.calls, Calls{});
  EXPECT_EQ(object->stateIndex, 7);
}

TEST_F(WorldObjectStates, IterateEventFiresWithTheNewIndexBeforeTheNewStateSubscribes) {
  THidingObjectDesc listenerDesc;
  listenerDesc.name = "door";
  listenerDesc.states = {State("Click"), State("Click"), State("Click")};
  listenerDesc.states[0].event = "ITERATE_OBJECT";
  listenerDesc.states[0].event_parameters = "lamp|1";
  CSpriteWorldObject* listener = Make(&listenerDesc);
  // The listener's first state already waits for an event, so its states are prepared here, before
  // the lamp moves. The lamp needs no such call: its first state has no event.
  listener->PrepareStates();

  // The lamp's next state waits for its own iterate event with the number it
  // is entered with: fired before it subscribes, it must not wake it.
  desc.states = {State("Click"), State("Click"), State("Click")};
  desc.states[1].event = "ITERATE_OBJECT";
  desc.states[1].event_parameters = "lamp|1";
  CSpriteWorldObject* lamp = Make(&desc);
  lamp->AdvanceState();
  EXPECT_EQ(lamp->stateIndex, 1);
  EXPECT_EQ(listener->stateIndex, 1);
  // The lamp is the one object left waiting: the listener used up its subscription by advancing to
  // 1, and the lamp subscribed after its own event had gone out.
  EXPECT_EQ(registry.EventSubscriptions().Waiting(kObjectEventIterateObject, {"lamp", "1"}),
            std::vector<CWorldObject*>{lamp});
  registry.DeleteAllObjects();  // before the listener's description goes
}

}  // namespace
