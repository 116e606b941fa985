// The object descriptions and global objects: the demo room loaded through
// the registry, and how records are filed.
#include <gtest/gtest.h>

#include "media/animation_manager.h"
#include "schema/object_records.h"
#include "schema/scene_document.h"
#include "services/game_context.h"
#include "services/loading_progress.h"
#include "tests/support/anim_engine_fixture.h"
#include "tests/support/fake_world.h"
#include "tests/support/test_paths.h"
#include "world/world_install.h"

namespace {

// These tests write small XML documents, or serve the demo folder, load them through the shared
// object registry, and check what can then be looked up. Desc writes one object description with a
// single state, and List writes the list of paths that LoadMapObjects and LoadGlobalObjectList
// follow. Map descriptions are filed by name and by type, while instruments and global objects are
// kept apart from them. In the demo test the global objects, the map's descriptions and the
// animations are loaded before the scene that places objects from them.
std::string Desc(const std::string& name, const std::string& type, const std::string& sprite,
                 const std::string& animation = "", const std::string& cast = "") {
  std::string text = "<Object><name>" + name + "</name><name_desc>obj_" + name + "</name_desc><type>" + type + "</type>";
  text += "<states size=\"1\"><states><sprite>" + sprite + "</sprite>";
  // An empty argument leaves its element out altogether and does not write an empty one.
  if (!cast.empty()) text += "<inventory_cast_obj>" + cast + "</inventory_cast_obj>";
  text += "</states></states>";
  if (!sprite.empty()) text += "<sprite>" + sprite + "</sprite>";
  if (!animation.empty()) text += "<animation>" + animation + "</animation>";
  return text + "<layer>1</layer><decor>0</decor><hide_alpha>255</hide_alpha></Object>";
}

std::string List(const std::vector<std::string>& paths) {
  std::string text = "<Objects>";
  // An empty path still gives an <Object> entry, which the filing test uses.
  for (const std::string& p : paths) text += "<Object>" + p + "</Object>";
  return text + "</Objects>";
}

// The registry is shared and not made anew for each test, so the game context and the loading
// progress are reset both before and after.
class ObjectDescriptions : public animtest::MediaEngineTest {
 protected:
  void SetUp() override {
    MediaEngineTest::SetUp();
    GameContext().Reset();
    ResetLoadingProgress();
  }
  void TearDown() override {
    // The context is reset while the animations are still loaded.
    GameContext().Reset();
    if (eng) GetAnimationManager().UnloadAll();
    ResetLoadingProgress();
    MediaEngineTest::TearDown();
  }
  CWorldObjectRegistry& registry = gWorldObjectRegistry;
};

TEST_F(ObjectDescriptions, TheDemoRoomLoadsItsObjectsIntoFieldOne) {
  animtest::Resources().ServeDemoFolder(true);
  InstallWorldRegistry();
  registry.LoadGlobalObjects();
  ASSERT_EQ(registry.GlobalDescsByName().count("rope"), 1u);
  EXPECT_NE(registry.GetInstrumentSprite("spt_rope"), nullptr);
  ASSERT_EQ(registry.GlobalObjects().size(), 1u);
  // Leads from the name of a part to the global object it belongs to.
  EXPECT_EQ(registry.GlobalObjectOfPart().at("amulet_left"), "amulet");
  registry.LoadGlobalObjects();  // again: the lists start over
  EXPECT_EQ(registry.GlobalObjects().size(), 1u);

  registry.LoadMapObjects("Data/Maps/Demo/Objects.xml", "Data/Maps/Demo/Objects.res");
  {
    // The progress value is shared, so it is read under its lock.
    CLoadingLock lock;
    // The result is about 73.3: the load stops one 44th short of 75.
    EXPECT_FLOAT_EQ(LoadingProgress[0], 75.0f * 43 / 44);
  }
  test::RecordingGame game;
  // The flame plays an animation of the list.
  ASSERT_TRUE(GetAnimationManager().Load());
  ASSERT_TRUE(LoadHOSceneFile("Data/Maps/Demo/Subs/sub0/game0.xml", nullptr, &game));
  ASSERT_EQ(registry.Fields().size(), 1u);
  // Fields are looked up by number, and the first one loaded is number 1.
  const SceneField& field = registry.Fields().at(1);
  EXPECT_EQ(field.owner, &game);
  // Nineteen objects (the crucible, the painting, the box, the basket, the
  // palette's two, the empty frame, the pinned sketch and the globe among
  // them) and the candle's flame, an animation.
  ASSERT_EQ(field.objects.size(), 20u);
  const char* names[] = {"apple", "cup",  "bell",   "key",      "chest", "amulet_left",
                         "curtain", "vase", "book", "candle", "crucible"};
  // Moves along with the names, so each step also checks the order in which the scene placed its
  // objects.
  auto object = field.objects.begin();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const THidingObjectDesc* desc = registry.FindDescByName(name);
    ASSERT_NE(desc, nullptr);
    // These demo descriptions use the same word for name and type, so both lookups must give the
    // same record.
    EXPECT_EQ(registry.FindDescByType(name), desc);
    EXPECT_EQ(desc->name_desc, std::string("obj_") + name);
    EXPECT_EQ(desc->max_emotion, 100);
    EXPECT_FALSE(desc->decor);
    EXPECT_NE(registry.GetSprite(desc->sprite.c_str()), nullptr);
    EXPECT_EQ((*object)->desc, desc);  // the scene's order
    EXPECT_EQ((*object)->kind, 0);
    ++object;
  }
  // The flame follows the eleven named objects directly, and its kind 1 sets it apart from the
  // others, which have 0.
  EXPECT_EQ((*object)->desc, registry.FindDescByName("flame"));
  EXPECT_EQ((*object)->kind, 1);
  ++object;
  ASSERT_EQ((*object)->desc, registry.FindDescByName("painting"));
  // Its pictures come from the puzzles' script that Objects.res includes.
  for (const TStateHidingObjDesc& state : (*object)->desc->states)
    EXPECT_NE(registry.GetSprite(state.sprite.c_str()), nullptr) << state.sprite;
  // The chest's first state accepts a single item.
  EXPECT_EQ(registry.FindDescByName("chest")->states[0].castItems, std::set<std::string>{"key"});
  EXPECT_EQ(registry.FindDescByName("rope"), nullptr);  // instruments are not looked up
  std::vector<CWorldObject*> found;
  // The search is limited to objects that belong to this game.
  EXPECT_TRUE(registry.CollectObjectsByType("candle", &found, &game));
  EXPECT_EQ(found.size(), 1u);
}

TEST_F(ObjectDescriptions, FilingAndTheSameListTwice) {
  // Eight entries give four records: a, b, anim and cast. The bad entries stand before cast.xml,
  // so filing that one shows that they do not end the load.
  PutDocument("list.xml", List({"a.xml", "b.xml", "", "anim.xml", "noname.xml", "missing.xml", "broken.xml",
                                "cast.xml"}));
  PutDocument("a.xml", Desc("a", "shared", "spt_a"));
  PutDocument("b.xml", Desc("b", "shared", "spt_b"));
  // A description without a sprite is filed here on the strength of its animation.
  PutDocument("anim.xml", Desc("anim", "anim", "", "some_animation"));
  PutDocument("noname.xml", Desc("", "x", "spt_x"));
  PutDocument("broken.xml", "<Object><name>broken");
  // The items are separated by bars, and the empty piece between the two bars is dropped.
  PutDocument("cast.xml", Desc("cast", "cast", "spt_c", "", "key||lamp"));
  registry.LoadMapObjects("list.xml", "none.res");
  ASSERT_EQ(registry.MapDescsByName().size(), 4u);
  EXPECT_EQ(registry.FindDescByType("shared"), registry.FindDescByName("b"));  // the later file wins
  EXPECT_NE(registry.FindDescByName("anim"), nullptr);
  // "x" is the type of the record without a name; it must not be filed under that instead.
  EXPECT_EQ(registry.FindDescByName("x"), nullptr);
  EXPECT_EQ(registry.FindDescByName(nullptr), nullptr);
  EXPECT_EQ(registry.FindDescByName("cast")->states[0].castItems, (std::set<std::string>{"key", "lamp"}));
  EXPECT_EQ(registry.GetSprite("spt_a"), nullptr);  // the script declares nothing
  // A file that cannot be parsed is skipped, but its name goes to the log.
  EXPECT_NE(Log().find("broken.xml"), std::string::npos);

  // The number of reads is compared because the records alone would look the same after a second
  // load.
  const int loads = animtest::Resources().Loads("list.xml");
  registry.LoadMapObjects("list.xml", "none.res");  // the map is already loaded
  EXPECT_EQ(animtest::Resources().Loads("list.xml"), loads);
  EXPECT_EQ(registry.MapDescsByName().size(), 4u);

  // A new map replaces the old one; a name filed twice keeps the later record.
  PutDocument("other.xml", List({"a.xml", "a2.xml"}));
  PutDocument("a2.xml", Desc("a", "second", "spt_a2"));
  registry.LoadMapObjects("other.xml", "none.res");
  EXPECT_EQ(registry.MapDescsByName().size(), 1u);
  EXPECT_EQ(registry.FindDescByName("a")->type, "second");
  EXPECT_EQ(registry.FindDescByName("b"), nullptr);
  // This list has one entry for each record read, so it holds both, although they share the name
  // "a" and only one is filed under it.
  EXPECT_EQ(registry.LastLoadedDescs().size(), 2u);
}

TEST_F(ObjectDescriptions, MissingListsLoadNothing) {
  // A null list path is accepted and files nothing.
  registry.LoadMapObjects(nullptr, "x.res");
  EXPECT_TRUE(registry.MapDescsByName().empty());
  registry.LoadMapObjects("absent.xml", "x.res");
  EXPECT_TRUE(registry.MapDescsByName().empty());
  // The document can be read, but its root is not the expected one, so it yields no instruments.
  PutDocument("Data/Scripts/Objects/Instruments.xml", "<Other/>");
  registry.LoadGlobalObjects();  // no instrument: the registry is emptied
  EXPECT_TRUE(registry.GlobalDescsByName().empty());
  EXPECT_EQ(registry.GetInstrumentSprite("spt_rope"), nullptr);
  EXPECT_EQ(registry.GetSprite("spt_rope"), nullptr);
}

}  // namespace

namespace {

TEST_F(ObjectDescriptions, GlobalObjectFilesComeFromTheDiskBeforeThePack) {
  const std::string onDisk = test::MakeTempFolder("world_global_objects") + "ring.xml";
  // Writes a global object with a single part.
  const auto global = [](const std::string& name, const std::string& part) {
    return "<global_object><name>" + name + "</name><name_desc>d</name_desc><parts size=\"1\"><action>" + part +
           "</action></parts><sprite>s</sprite><desc>x</desc><scores>5</scores></global_object>";
  };
  test::WriteWholeFile(onDisk, global("disk", "left"));
  // The same path is served from the pack under another name, so the name that is filed tells
  // which copy was read.
  PutDocument(onDisk, global("packed", "left"));
  PutDocument("packed_only.xml", global("second", "left"));  // a part named twice: the last one wins
  PutDocument("wrong_root.xml", "<Object><name>x</name></Object>");
  PutDocument("globals.xml", List({onDisk, "wrong_root.xml", "absent.xml", "packed_only.xml"}));
  // The load succeeds although two of its four entries are unusable.
  ASSERT_TRUE(registry.LoadGlobalObjectList("globals.xml"));
  ASSERT_EQ(registry.GlobalObjects().size(), 2u);
  // Objects keep the order of the list, with the unusable entries left out.
  EXPECT_EQ(registry.GlobalObjects()[0].name, "disk");
  EXPECT_EQ(registry.GlobalObjectOfPart().at("left"), "second");
}

}  // namespace
