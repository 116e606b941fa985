// Scene documents against a fake registry: applying in the order the world
// objects expect, collecting, saving and loading again, broken input, and
// the exact texts that are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "schema/scene_document.h"
#include "tests/schema/fake_scene_registry.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"

namespace {

using scenetest::FakeSceneRegistry;
using scenetest::ScopedSceneRegistry;

// Games are only compared by identity.
int gameA, gameB;
// The pointer really aims at an int, so it must never be dereferenced as a game. It may be
// compared, passed along, or looked up in gameNames for the letter that the log prints.
CBaseGame* const kGameA = reinterpret_cast<CBaseGame*>(&gameA);
CBaseGame* const kGameB = reinterpret_cast<CBaseGame*>(&gameB);

// The neighbouring numbers differ (layer 4, receiver mutex 5, combi mutex 6, secret mutex 7), so a
// value that reaches the wrong setter shows up in the log. disable and under_gui are left unset
// because they do not survive collecting; the test that needs them sets them itself.
THOObject FullObject(const char* name, int type, float x) {
  THOObject o;
  o.name = name;
  o.click_type = 2;
  o.sub_object = 3;
  o.layer = 4;
  o.loop = true;
  // The fractions used in this object (20.5, 0.25, 1.5, 0.75, 2.5) are exact in binary floating
  // point, so they print short and still compare equal after a trip through text.
  o.position = {x, 20.5f};
  o.rotation = 0.25f;
  o.hide = true;
  o.type = type;
  o.anim_idle = 1.5f;
  o.anim_begin = 0.75f;
  o.hide_type = 1;
  o.receiver_mutex = 5;
  o.combi_mutex = 6;
  o.hide_mutex_secret = 7;
  o.hide_object_mutex = -1;
  o.time_secret_last = 2.5f;
  o.bonus_score = 100;
  o.inventory_obj = "key";
  o.manual_render = true;
  o.current_state = 2;
  return o;
}

// Two fields side by side, meeting at x = 512, each holding one object whose x lies inside it (10
// and 600). No index is set, because the fields get their numbers in the order in which they are
// added. The second object is of kind 3, which is created although "intro_movie" is not among the
// descriptions set up below.
THOScene TwoFields() {
  TWorldField first;
  first.rect = {0, 0, 512, 768};
  first.objects = {FullObject("vase", 0, 10)};
  TWorldField second;
  second.rect = {512, 0, 1024, 768};
  second.objects = {FullObject("intro_movie", 3, 600)};
  return THOScene{{first, second}};
}

// There are two registries so that a document saved from one can be applied to the other and the
// two call logs compared.
class SceneDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both registries get the same descriptions and game names, so the same calls leave the same
    // log lines in either. A kind 0 object whose name is missing from this list, such as "ghost",
    // is refused.
    for (FakeSceneRegistry* r : {&first_, &second_}) {
      r->descriptions = {"vase", "lamp"};
      r->gameNames = {{kGameA, "A"}, {kGameB, "B"}};
    }
  }
  FakeSceneRegistry first_, second_;
  // The test's name is already available here, since gtest sets the current test before it
  // constructs the fixture. It gives each test a log name of its own.
  xmltest::EngineLog log_{std::string("scene_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(SceneDocuments, ApplyingSetsTheObjectInTheOrderTheWorldExpects) {
  ScopedSceneRegistry installed(&first_);
  THOScene scene;
  TWorldField field;
  field.rect = {1, 2, 3, 4};
  field.objects = {FullObject("vase", 0, 10)};
  scene.fields = {field};
  ApplyHOScene(scene, kGameA);
  // The whole log is compared, so a setter that is added, dropped or moved fails the test. Some
  // members arrive under another name: anim_idle 1.5 becomes SetStartDelay, anim_begin 0.75
  // becomes SetDelayLeft, and disable, left unset, becomes SetActive 1. The layer is used twice,
  // at creation and again in SetSceneLayer. PrepareStates comes last, after all the values it
  // could depend on.
  const std::vector<std::string> expected = {
      "AddField 1 rect 1 2 3 4 owner A",
      "CreateObject vase kind 0 field 1 layer 4 loop 1",
      "  SetPosition 10 20.5",
      "  SetRotation 0.25",
      "  SetHidden 1",
      "  SetHideType 1",
      "  SetStartDelay 1.5",
      "  SetDelayLeft 0.75",
      "  SetReceiverMutex 5",
      "  SetActive 1",
      "  SetCurrentState 2",
      "  StartLoopSound",
      "  SetCombiMutex 6",
      "  SetSceneLayer 4",
      "  SetSubObject 3",
      "  SetLoop 1",
      "  SetHideMutexSecret 7",
      "  SetHideObjectMutex -1",
      "  SetTimeSecretLast 2.5",
      "  SetBonusScore 100",
      "  SetManualRender 1",
      "  SetClickType 2",
      "  SetInventoryObjectName key",
      "  PrepareStates",
  };
  EXPECT_EQ(first_.log, expected);
}

TEST_F(SceneDocuments, TwoFieldsSavedToTextAndLoadedAgainRecreateTheSameCalls) {
  {
    // The inner scope limits how long first_ is installed; second_ takes its place further down
    // for the loading half.
    ScopedSceneRegistry installed(&first_);
    ApplyHOScene(TwoFields(), kGameA);
  }
  // A field of another game stays out of the saved text.
  first_.AddField(TWorldField{}, kGameB);
  std::string text;
  {
    ScopedSceneRegistry installed(&first_);
    ASSERT_TRUE(SaveHOSceneToBuffer(&text, kGameA));
  }
  // Removes the line logged by the AddField for kGameB, which the second registry never gets to
  // see. This works only while that AddField logs exactly one line and saving logs none; otherwise
  // a line that matters would be dropped.
  first_.log.pop_back();
  ScopedSceneRegistry installed(&second_);
  ASSERT_TRUE(LoadHOScene(text.c_str(), kGameA));
  // Equal logs show that the values and also the order of the calls survived the trip through
  // text.
  EXPECT_EQ(second_.log, first_.log) << text;
  // Saved indexes count from 1, so the two fields of kGameA take 1 and 2. A 3 would mean that the
  // field of kGameB had slipped in.
  EXPECT_NE(text.find("<index>2</index>"), std::string::npos) << text;
  EXPECT_EQ(text.find("<index>3</index>"), std::string::npos) << text;
}

TEST_F(SceneDocuments, ALatinOneSceneIsSavedAsUtf8ThatLoadsBackTheSame) {
  // A hand-made file without a declaration, its inventory name in Latin-1.
  const char* latin1 =
      "<Scene><fields size='1'><field><index>1</index>"
      "<rect><left>0</left><top>0</top><right>9</right><bottom>9</bottom></rect>"
      "<objects size='1'><object><name>vase</name><position><x>1</x><y>2</y></position>"
      "<rotation>0</rotation><hide>0</hide><type>0</type><inventory_obj>cl\xE9</inventory_obj>"
      "</object></objects></field></fields></Scene>";
  std::string saved;
  {
    ScopedSceneRegistry installed(&first_);
    // The input holds the single byte E9 followed by "<", which is not valid UTF-8. The registry
    // must receive C3 A9, so the conversion belongs to loading and is not left to the save.
    ASSERT_TRUE(LoadHOScene(latin1, kGameA));
    ASSERT_TRUE(SaveHOSceneToBuffer(&saved, kGameA));
  }
  EXPECT_NE(std::find(first_.log.begin(), first_.log.end(), "  SetInventoryObjectName cl\xC3\xA9"),
            first_.log.end());
  ScopedSceneRegistry installed(&second_);
  ASSERT_TRUE(LoadHOScene(saved.c_str(), kGameA)) << saved;
  std::string again;
  ASSERT_TRUE(SaveHOSceneToBuffer(&again, kGameA));
  // The second save must reproduce the first exactly. If the UTF-8 text were taken for Latin-1 on
  // the way back in, C3 A9 would be encoded again as C3 83 C2 A9 and the texts would differ.
  EXPECT_EQ(again, saved);
}

TEST_F(SceneDocuments, CollectedObjectsComeBackActiveAndWithoutUnderGui) {
  ScopedSceneRegistry installed(&first_);
  THOObject disabled = FullObject("lamp", 0, 5);
  disabled.disable = true;
  disabled.under_gui = true;
  TWorldField field;
  field.objects = {disabled};
  ApplyHOScene(THOScene{{field}}, nullptr);

  THOScene collected;
  // A null game selects the fields without an owner, which matches the null passed to ApplyHOScene
  // above.
  CollectHOSceneRecords(&collected, nullptr);
  ASSERT_EQ(collected.fields.size(), 1u);
  ASSERT_EQ(collected.fields[0].objects.size(), 1u);
  const THOObject& back = collected.fields[0].objects[0];
  EXPECT_FALSE(back.disable);
  EXPECT_FALSE(back.under_gui);
  // Starting from the input and resetting just two members lets one comparison also prove that all
  // the other compared members came back unchanged.
  THOObject expected = disabled;
  expected.disable = false;
  expected.under_gui = false;
  EXPECT_EQ(back, expected);
  // The input set no index; collecting fills in the number, counted from 1.
  EXPECT_EQ(collected.fields[0].index, 1);
}

TEST_F(SceneDocuments, AnObjectWithoutSettingsIsWrittenWithItsRequiredMembersOnly) {
  ScopedSceneRegistry installed(&first_);
  THOObject plain;
  plain.name = "vase";
  plain.type = 0;
  TWorldField field;
  field.rect = {0, 0, 10, 10};
  field.objects = {plain};
  ApplyHOScene(THOScene{{field}}, kGameA);
  std::string text;
  ASSERT_TRUE(SaveHOSceneToBuffer(&text, kGameA));
  // The text is compared exactly, so indentation, line ends and element order are part of the
  // format. Position, rotation, hide and type appear even when they are zero, and the next test
  // but one shows that an object lacking type is dropped on reading. Members such as layer, loop
  // or the mutexes are left out while they hold their defaults.
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" ?>\n"
            "<Scene>\n"
            "    <fields size=\"1\">\n"
            "        <field>\n"
            "            <index>1</index>\n"
            "            <rect>\n"
            "                <left>0</left>\n"
            "                <top>0</top>\n"
            "                <right>10</right>\n"
            "                <bottom>10</bottom>\n"
            "            </rect>\n"
            "            <objects size=\"1\">\n"
            "                <object>\n"
            "                    <name>vase</name>\n"
            "                    <position>\n"
            "                        <x>0</x>\n"
            "                        <y>0</y>\n"
            "                    </position>\n"
            "                    <rotation>0</rotation>\n"
            "                    <hide>0</hide>\n"
            "                    <type>0</type>\n"
            "                </object>\n"
            "            </objects>\n"
            "        </field>\n"
            "    </fields>\n"
            "</Scene>\n");
}

TEST_F(SceneDocuments, EmptySceneStillWritesItsFieldsAndSaveDocumentIsAnEmptyRoot) {
  ScopedSceneRegistry installed(&first_);
  std::string text;
  ASSERT_TRUE(SaveHOSceneToBuffer(&text, kGameA));
  // A registry without fields still yields a list element with size 0, closed in itself, rather
  // than a bare root.
  EXPECT_EQ(text, "<?xml version=\"1.0\" ?>\n<Scene>\n    <fields size=\"0\" />\n</Scene>\n");
  EXPECT_FALSE(SaveHOSceneToBuffer(nullptr, kGameA));

  std::string save;
  // The save document takes no game and has no list at all, so its root closes itself.
  ASSERT_TRUE(WriteSceneSaveDocument(&save));
  EXPECT_EQ(save, "<?xml version=\"1.0\" ?>\n<Scene />\n");
  EXPECT_FALSE(WriteSceneSaveDocument(nullptr));
}

TEST_F(SceneDocuments, BrokenObjectsAndFieldsAreSkippedAndTheRestLoads) {
  ScopedSceneRegistry installed(&first_);
  const char* text =
      "<Scene><fields size='3'>"
      "<field><index>1</index><rect><left>0</left><top>0</top><right>9</right><bottom>9</bottom>"
      "</rect><objects>"
      "<object><name>vase</name><position><x>1</x><y>1</y></position><rotation>0</rotation>"
      "<hide>0</hide><type>0</type></object>"
      // no "type": fails to read, dropped
      "<object><name>vase</name><position><x>2</x><y>2</y></position><rotation>0</rotation>"
      "<hide>0</hide></object>"
      // kind 4 and an unknown description: read, but the registry makes nothing
      "<object><name>vase</name><position><x>3</x><y>3</y></position><rotation>0</rotation>"
      "<hide>0</hide><type>4</type></object>"
      "<object><name>ghost</name><position><x>4</x><y>4</y></position><rotation>0</rotation>"
      "<hide>0</hide><type>0</type></object>"
      "<object><name>lamp</name><position><x>5</x><y>5</y></position><rotation>0</rotation>"
      "<hide>0</hide><type>0</type></object>"
      "</objects></field>"
      // no rect: the field is dropped
      "<field><index>2</index></field>"
      "<field><index>3</index><rect><left>1</left><top>1</top><right>2</right><bottom>2</bottom>"
      "</rect></field>"
      "</fields></Scene>";
  // Dropped objects and fields do not make loading fail; the result stays true and the remaining
  // parts are applied.
  ASSERT_TRUE(LoadHOScene(text, kGameA));
  std::vector<std::string> created;
  // CreateObject is logged for each attempt, while SetPosition follows only when an object was
  // really made, so these lines tell refused objects from created ones. rfind with position 0 is a
  // prefix test, and "  SetPosition" needs its two leading spaces to match.
  for (const std::string& line : first_.log)
    if (line.rfind("CreateObject", 0) == 0 || line.rfind("AddField", 0) == 0 ||
        line.rfind("  SetPosition", 0) == 0)
      created.push_back(line);
  // The x values identify the objects: 1 and 5 are made, 2 is never attempted, and 3 and 4 are
  // attempted without a position following. The last field says index 3 in the text but is added
  // as 2, since the dropped field uses up no number.
  const std::vector<std::string> expected = {
      "AddField 1 rect 0 0 9 9 owner A",
      "CreateObject vase kind 0 field 1 layer 0 loop 0",
      "  SetPosition 1 1",
      "CreateObject vase kind 4 field 1 layer 0 loop 0",
      "CreateObject ghost kind 0 field 1 layer 0 loop 0",
      "CreateObject lamp kind 0 field 1 layer 0 loop 0",
      "  SetPosition 5 5",
      "AddField 2 rect 1 1 2 2 owner A",
  };
  EXPECT_EQ(created, expected);
  // The object without a type is not dropped silently: the engine log names the element.
  EXPECT_NE(log_.Text().find("element \"object\""), std::string::npos) << log_.Text();
}

TEST_F(SceneDocuments, DuringAHandoverNothingIsCreated) {
  std::string text;
  {
    ScopedSceneRegistry other(&second_);
    // The text is produced in the other registry so that first_ enters the hand-over with an empty
    // log.
    ApplyHOScene(TwoFields(), nullptr);
    ASSERT_TRUE(SaveHOSceneToBuffer(&text, nullptr));
  }
  // The registry holds no field of the outgoing game: still nothing is made.
  ScopedSceneRegistry installed(&first_);
  first_.SetHandover({kGameA, kGameB});
  EXPECT_TRUE(LoadHOScene(text.c_str(), kGameB));
  // The single line is the entire log. Loading passed the fields from A to B, stopped before any
  // AddField, and still reported success.
  EXPECT_EQ(first_.log, std::vector<std::string>{"ChangeFieldOwner A B"});

  // Half a hand-over is none: the document is applied.
  first_.log.clear();
  first_.SetHandover({kGameA, nullptr});
  EXPECT_TRUE(LoadHOScene(text.c_str(), kGameB));
  // This has to be an ASSERT, because calling front() on an empty vector below would be undefined.
  ASSERT_FALSE(first_.log.empty());
  EXPECT_EQ(first_.log.front().rfind("AddField", 0), 0u) << first_.log.front();
}

TEST_F(SceneDocuments, LoadersRefuseWhatIsNotASceneAndApplyNothing) {
  ScopedSceneRegistry installed(&first_);
  const char* texts[] = {
      "<scene><fields/></scene>",  // the root's case matters
      "<Scene><fields>",           // does not parse
      "",                          // no element
  };
  for (const char* text : texts) EXPECT_FALSE(LoadHOScene(text, kGameA)) << text;
  EXPECT_FALSE(LoadHOScene(nullptr, kGameA));

  const std::string folder = test::MakeTempFolder(
      std::string("scene_files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  test::WriteWholeFile(folder + "lower.xml", "<scene><fields/></scene>");
  EXPECT_FALSE(LoadHOSceneFile((folder + "missing.xml").c_str(), nullptr, kGameA));
  EXPECT_FALSE(LoadHOSceneFile((folder + "lower.xml").c_str(), nullptr, kGameA));
  // One check after all the refusals covers them together: neither the texts nor the files reached
  // the registry.
  EXPECT_TRUE(first_.log.empty());
  // The two messages tell the causes apart: a wrong root in a document that parses, and a file
  // that is not there.
  EXPECT_NE(log_.Text().find("root element \"Scene\" expected"), std::string::npos);
  EXPECT_NE(log_.Text().find("XML document not found"), std::string::npos);
}

TEST_F(SceneDocuments, FilesLoadIntoAListOrTheRegistryAndSaveFieldsWithoutOwner) {
  const std::string folder = test::MakeTempFolder(
      std::string("scene_files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string path = folder + "game.xml";
  {
    ScopedSceneRegistry installed(&first_);
    ApplyHOScene(TwoFields(), nullptr);
    first_.AddField(TWorldField{}, kGameA);  // owned: not saved
    ASSERT_TRUE(SaveHOScene(path.c_str()));
    std::string buffer;
    ASSERT_TRUE(SaveHOSceneToBuffer(&buffer, nullptr));
    // SaveHOScene takes no game, and its file must hold the same bytes as a buffer saved for a
    // null game.
    EXPECT_EQ(test::ReadWholeFile(path), buffer);
  }
  ScopedSceneRegistry installed(&second_);
  // The list starts with one field, so the size of 2 checked below proves that loading replaces
  // the contents. Appending would give 3.
  std::vector<TWorldField> fields{TWorldField{}};
  // When a list is given, the document goes into it and the registry is left alone. With a null
  // list, as further down, the same call applies the document to the registry.
  ASSERT_TRUE(LoadHOSceneFile(path.c_str(), &fields, nullptr));
  EXPECT_TRUE(second_.log.empty());
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[1].objects.at(0).name, "intro_movie");
  EXPECT_EQ(fields[1].objects.at(0).type, 3);

  ASSERT_TRUE(LoadHOSceneFile(path.c_str(), nullptr, nullptr));
  // The log was still empty after the first load, so its front is the first call of this one.
  EXPECT_EQ(second_.log.front(), "AddField 1 rect 0 0 512 768 owner none");
  EXPECT_NE(std::find(second_.log.begin(), second_.log.end(),
                      "CreateObject intro_movie kind 3 field 2 layer 4 loop 1"),
            second_.log.end());
  // Saving does not create missing folders; it returns false.
  EXPECT_FALSE(SaveHOScene((folder + "no/such/folder/x.xml").c_str()));
}

}  // namespace
