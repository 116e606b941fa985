// Scene fields, the removal of objects frame by frame, hand-overs, drawing by
// layer and the object under the pointer.
#include <gtest/gtest.h>

#include "engine/helpers/screen_transform.h"
#include "schema/object_records.h"
#include "tests/support/fake_world.h"
#include "schema/scene_document.h"
#include "world/world_context.h"
#include "world/world_install.h"

namespace {

using test::RecordingObject;
using Log = std::vector<std::string>;

class WorldRegistry : public test::WorldTest {};

TEST_F(WorldRegistry, FieldAtPointIncludesEdgesAndTheLowestNumberWins) {
  test::RecordingGame mine, other;
  SceneField* first = registry.AddField(test::FieldRecord(0, 0, 100, 100), &mine, nullptr);
  SceneField* second = registry.AddField(test::FieldRecord(50, 50, 200, 200), &other, nullptr);
  EXPECT_EQ(first->number, 1);
  EXPECT_EQ(second->number, 2);
  // A null game searches the fields of all owners. At (75, 75) both fields match and number 1
  // wins, unless the search is narrowed to the other game. Both far edges count as inside, so 200
  // still hits the second field and 200.5 misses it.
  const struct {
    float x, y;
    CBaseGame* game;
    SceneField* field;
  } cases[] = {
      {75, 75, nullptr, first},   // in both
      {75, 75, &other, second},   // only the game's fields
      {100, 100, nullptr, first}, // the far edge belongs to the field
      {0, 0, nullptr, first},
      {200, 200, nullptr, second},
      {200.5f, 10, nullptr, nullptr},
      {-0.5f, 10, nullptr, nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(registry.FindFieldAtPoint(c.x, c.y, c.game), c.field) << c.x << "," << c.y;
  // Deleting everything also restarts the numbering, so the next field is number 1 again and not
  // 3.
  registry.DeleteAllObjects();
  EXPECT_EQ(registry.AddField(test::FieldRecord(0, 0, 1, 1), nullptr, nullptr)->number, 1);
}

TEST_F(WorldRegistry, RemovalFrameByFrame) {
  test::RecordingGame game;
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 100, 100), &game, nullptr);
  RecordingObject* fading = Place("fading", field);
  registry.UpdateObjects(0.1f);
  registry.RenderGameObjects(&game, nullptr);  // the game draws it last
  EXPECT_TRUE(registry.IsLiveObject(fading));

  registry.RemoveObject(fading, false);
  EXPECT_FALSE(registry.IsObjectPlaced(fading));
  EXPECT_TRUE(registry.IsLiveObject(fading));  // until the next update
  log.clear();
  // A removed object leaves in two stages. This update still runs it and takes it off the live
  // objects, but it remains among the removing ones, which is why the game can still draw it
  // afterwards.
  registry.UpdateObjects(0.1f);
  registry.RenderGameObjects(&game, nullptr);
  EXPECT_EQ(log, (Log{"update fading", "draw fading"}));
  EXPECT_FALSE(registry.IsLiveObject(fading));

  // Its effect ends: it detaches itself and goes at the next update.
  fading->DetachFromRegistry();
  log.clear();
  // The object gets one more update before it is deleted, both within this call; the log order
  // shows that the deletion comes after the update and not in place of it.
  registry.UpdateObjects(0.1f);
  EXPECT_EQ(log, (Log{"update fading", "delete fading"}));
  EXPECT_TRUE(registry.RemovingObjects().empty());
}

TEST_F(WorldRegistry, AnObjectWithoutARemovalEffectGoesAtTheNextUpdate) {
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
  // A plain sprite has no removal effect to wait for, unlike the recording object of the test
  // above. One update after RemoveObject is enough, without a call to DetachFromRegistry.
  auto* plain = new CSpriteWorldObject;
  WorldRegistryTestAccess::Place(plain, field);
  registry.UpdateObjects(0.0f);
  registry.RemoveObject(plain, false);
  EXPECT_FALSE(registry.IsObjectPlaced(plain));
  registry.UpdateObjects(0.0f);
  EXPECT_TRUE(registry.RemovingObjects().empty());
  EXPECT_FALSE(registry.IsLiveObject(plain));
}

TEST_F(WorldRegistry, AnObjectDeletedDuringTheUpdateWalkIsNotTouched) {
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
  RecordingObject* killer = Place("killer", field);
  RecordingObject* victim = Place("victim", field);
  RecordingObject* detached = Place("detached", field);
  // This object detaches itself in the middle of its own update. The walk must let that update
  // finish before it deletes the object, or the running callback would lose the object it belongs
  // to.
  detached->onUpdate = [&] { registry.DetachObject(detached); };
  killer->onUpdate = [&] {
    // DeleteObject takes the address of a base-class pointer, and the address of a RecordingObject
    // pointer doesn't convert to that, hence the local variable.
    CWorldObject* doomed = victim;
    registry.DeleteObject(&doomed);
  };
  // The emitter map is keyed by the object's address. Its entry has to go with the object, or a
  // later object at the same address would inherit the number 7.
  ObjectEmitterMap[victim] = 7;
  registry.UpdateObjects(0.1f);
  // The killer was placed first, so the victim is deleted before the walk reaches it. The log has
  // no "update victim", and the walk still goes on to the object behind it.
  EXPECT_EQ(log, (Log{"update killer", "delete victim", "update detached", "delete detached"}));
  EXPECT_TRUE(ObjectEmitterMap.empty());
}

TEST_F(WorldRegistry, HandoverKeepsTheScene) {
  test::RecordingGame outgoing, incoming, stranger;
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 100, 100), &outgoing, nullptr);
  Place("kept", field);
  // While this pair is set, deleting the outgoing game's objects leaves its field and the objects
  // on it alone, so the incoming game can take them over.
  registry.SetHandover({&outgoing, &incoming});
  registry.DeleteGameObjects(&outgoing);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(registry.ChangeFieldOwner(&stranger, &incoming));  // owns no field
  EXPECT_FALSE(registry.ChangeFieldOwner(nullptr, &incoming));
  // The change of owner succeeds for a game that owns a field and reports false otherwise, which
  // tells the caller whether there was a scene to take over.
  EXPECT_TRUE(registry.ChangeFieldOwner(&outgoing, &incoming));
  EXPECT_EQ(field->owner, &incoming);
  // Clearing the pair ends the handover. Deleting by the new owner then removes both the object
  // and the field.
  registry.SetHandover({});
  registry.DeleteGameObjects(&incoming);
  EXPECT_EQ(log, Log{"delete kept"});
  EXPECT_TRUE(registry.Fields().empty());
}

TEST_F(WorldRegistry, DrawingOrderByLayerWithCloseUpsAndFades) {
  test::RecordingGame game;
  game.zoom = 2.0f;
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 100, 100), &game, nullptr);
  RecordingObject* top = Place("top", field, 5);
  Place("low", field, 1);
  Place("low2", field, 1);
  RecordingObject* closeUp = Place("closeup", field, 0);
  // An object with a sub-object number is drawn while the close-up with that id is open. In the
  // first pass no dialog is open, so it is left out; the second pass opens id 4.
  closeUp->subObject = 4;
  RecordingObject* hidden = Place("hidden", field, 1);
  hidden->hideType = 1;
  RecordingObject* receiver = Place("receiver", field, 1);
  // A receiver is left out of both passes, even when hidden objects are shown.
  receiver->receiverMutex = 2;
  RecordingObject* fade = Place("fade", field, 9);
  fade->removalMode = 1;
  fade->hideType = 1;  // hidden, yet drawn after all layers
  const int limit = 100;

  registry.RenderGameObjects(&game, &limit);
  // Layers go from low to high, and within a layer the order of placement holds: "low" before
  // "low2". The limit of 100 reaches the layered objects but not the fading one, which is drawn
  // without it.
  EXPECT_EQ(log, (Log{"draw low 100", "draw low2 100", "draw top 100", "draw fade"}));
  EXPECT_EQ(top->sceneScale, 2.0f);
  EXPECT_EQ(top->alpha, 255.0f);  // the limit holds for the drawing only

  dialogs.open = true;
  dialogs.shown.id = 4;
  registry.showHiddenObjects = true;
  log.clear();
  registry.RenderGameObjects(&game, nullptr);
  // The close-up object was placed on layer 0 but comes after "top" on layer 5, because an open
  // close-up lifts its objects above the ordinary layers. The hidden object takes its usual place
  // on layer 1, behind "low2".
  EXPECT_EQ(log, (Log{"draw low", "draw low2", "draw hidden", "draw top", "draw closeup", "draw fade"}));
}

TEST_F(WorldRegistry, HitOrderIsTheReverseOfDrawing) {
  // With scale 1 and no offset, screen points equal scene points, so the coordinates below can be
  // read directly against the hit rectangles.
  GetScreenTransform().scale = 1.0f;
  GetScreenTransform().offsetX = GetScreenTransform().offsetY = 0.0f;
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
  SceneField* second = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
  RecordingObject* under = Place("under", field, 1);
  RecordingObject* over = Place("over", field, 1);
  RecordingObject* high = Place("high", field, 3);
  RecordingObject* anim = Place("anim", field, 7, 1);
  // Both fields cover the same area, and the point belongs to the one with the lower number. This
  // object therefore isn't found in spite of having the highest layer.
  RecordingObject* hidden = Place("elsewhere", second, 9);
  RecordingObject* frame = Place("frame", field, 0);
  frame->subObject = 2;
  for (RecordingObject* o : {under, over, high, anim, hidden, frame}) o->hit = {0, 0, 100, 100};
  // High is narrowed to 50 to 60, so the point (10, 10) misses it and falls through to layer 1,
  // while (55, 55) hits it.
  high->hit = {50, 50, 60, 60};

  EXPECT_EQ(registry.FindObjectAtPoint(10, 10, nullptr, false), over);  // drawn last of its layer
  EXPECT_EQ(registry.FindObjectAtPoint(55, 55, nullptr, false), high);  // never the animation, never field 2
  play.triggers.insert(under);
  // With the last argument true, a trigger under the point wins over a higher layer. When nothing
  // there is a trigger, as after the clear below, the ordinary order applies.
  EXPECT_EQ(registry.FindObjectAtPoint(55, 55, nullptr, true), under);
  play.triggers.clear();
  EXPECT_EQ(registry.FindObjectAtPoint(55, 55, nullptr, true), high);

  // The close-up in its frame: layer 51, tested in the frame's coordinates.
  dialogs.open = true;
  dialogs.shown = {2, 40.0f, 30.0f};
  // The frame stands at (40, 30), so the point (55, 55) becomes (15, 25) inside it, which lies in
  // the object's hit rectangle. Its raised layer of 51 beats the 3 of "high".
  EXPECT_EQ(registry.FindObjectAtPoint(55, 55, nullptr, false), frame);
  EXPECT_EQ(frame->lastHitPoint.x, 15.0f);
  EXPECT_EQ(frame->lastHitPoint.y, 25.0f);
  EXPECT_EQ(registry.FindObjectAtPoint(500, 500, nullptr, false), nullptr);
}

TEST_F(WorldRegistry, DeleteObjectOnlyDeletesPlacedObjectsButClearsStaleLinks) {
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 100, 100), nullptr, nullptr);
  RecordingObject* leaving = Place("leaving", field);
  RecordingObject* linker = Place("linker", field);
  linker->linkedObject = leaving;
  registry.RemoveObject(leaving, false);
  CWorldObject* pointer = leaving;
  // The object is no longer placed, only on its way out, so the call neither deletes it nor
  // changes the caller's pointer. The link from the other object is null afterwards all the same.
  registry.DeleteObject(&pointer);
  EXPECT_EQ(pointer, leaving);  // only removing: not deleted
  EXPECT_EQ(linker->linkedObject, nullptr);
  EXPECT_EQ(log, Log{"begin remove leaving"});
}

TEST_F(WorldRegistry, LookupsByDescription) {
  test::RecordingGame game;
  THidingObjectDesc cup, bell;
  cup.name = cup.type = "cup";
  bell.name = bell.type = "bell";
  SceneField* first = registry.AddField(test::FieldRecord(0, 0, 10, 10), &game, nullptr);
  SceneField* second = registry.AddField(test::FieldRecord(0, 0, 10, 10), &game, nullptr);
  RecordingObject* a = Place("a", first);
  RecordingObject* b = Place("b", second);
  a->desc = &bell;
  b->desc = &cup;
  EXPECT_EQ(registry.FindObjectByType("bell", &game), a);
  // Both fields belong to the game, but this search stops at the first one, and the cup is on the
  // second. Collecting by name, further down, covers both.
  EXPECT_EQ(registry.FindObjectByType("cup", &game), nullptr);  // only the game's first field
  EXPECT_EQ(registry.FindObjectByType("bell", nullptr), nullptr);
  std::vector<CWorldObject*> out{a};
  // An empty type is refused before the output is touched. A successful collection replaces the
  // contents instead of appending: "a", which was in the list, is gone after the next call.
  EXPECT_FALSE(registry.CollectObjectsByType("", &out, nullptr));
  EXPECT_EQ(out.size(), 1u);  // left as it was
  EXPECT_TRUE(registry.CollectObjectsByName("cup", &out, &game));
  EXPECT_EQ(out, std::vector<CWorldObject*>{b});
  // Queueing takes the named objects out of their fields at once, but the deletion itself waits
  // for the next update.
  registry.QueueCollectedObjects({{"any", {"cup"}}});
  EXPECT_FALSE(registry.IsObjectPlaced(b));
  registry.UpdateObjects(0.0f);
  EXPECT_EQ(log.back(), "delete b");
  // The fixture outlives the local descriptions, so the object still alive must let go of its
  // pointer before they are destroyed. The other object was deleted by the update above.
  a->desc = nullptr;  // the description goes with this scope, the object with the fixture
}

TEST_F(WorldRegistry, CreateObjectRefusesWhatItCannotMake) {
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 10, 10), nullptr, nullptr);
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"nothing loaded", 0}, {"nothing loaded", 1}, {"any", 4}, {"any", -1}, {"a movie", 3}, {nullptr, 0}};
  // Refusal covers names without loaded data, kinds the registry doesn't make, such as 4 and -1,
  // and a null name. The check after the loop shows that no half-made object stays behind in the
  // field.
  for (const auto& c : cases) EXPECT_EQ(registry.CreateObject(c.name, c.kind, field, 0, false), nullptr) << c.kind;
  EXPECT_EQ(registry.CreateObject("x", 0, static_cast<SceneField*>(nullptr), 0, false), nullptr);
  EXPECT_TRUE(field->objects.empty());
}

}  // namespace

namespace {

class WorldSeams : public test::WorldTest {
 protected:
  // The base fixture sets up the registry first; installing it then connects the free functions
  // and the movie hooks, so the tests below can go through LoadHOScene and MovieHooks instead of
  // calling the registry.
  void SetUp() override {
    WorldTest::SetUp();
    InstallWorldRegistry();
  }
};

TEST_F(WorldSeams, AHandoverFromAGameWithoutAFieldBuildsTheIncomingScene) {
  test::RecordingGame outgoing, incoming;
  // The outgoing game owns no field, so there is nothing to hand over. The load must then build
  // the scene from its text instead of treating the handover as done.
  registry.SetHandover({&outgoing, &incoming});
  ASSERT_TRUE(LoadHOScene("<Scene><fields size=\"1\"><field><index>0</index><rect><left>0</left><top>0</top>"
                          "<right>10</right><bottom>10</bottom></rect><objects size=\"0\"/></field></fields></Scene>",
                          &incoming));
  ASSERT_EQ(registry.Fields().size(), 1u);
  // Fields are keyed by the number they get when added, which starts at 1; the index 0 in the
  // document isn't the key.
  EXPECT_EQ(registry.Fields().at(1).owner, &incoming);
}

TEST_F(WorldSeams, MovieEventsReachTheWaitingObjects) {
  SceneField* field = registry.AddField(test::FieldRecord(0, 0, 10, 10), nullptr, nullptr);
  RecordingObject* object = Place("door", field);
  registry.SubscribeObjectEvent("END_MOVIE", "intro", object);
  // The object subscribed by the event's name in text, while the hook fires by constant. Both must
  // lead to the same event, and the movie's name must match, for the object to advance.
  MovieHooks().FireObjectEvent(IMovieHooks::kEndMovie, "intro", "");
  EXPECT_EQ(log, Log{"advance door"});
}

}  // namespace
