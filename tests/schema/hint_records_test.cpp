// Hint behaviour, tutorial pages and object hints: the demo documents read
// whole, the defaults that survive or are reset when a record ends early,
// refused documents, and the splitting of an object hint's texts.
#include "schema/hint_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"

namespace {

// Checks that hint, tutorial and object-hint records are filled from XML as the game expects, and
// that a chosen hint text comes from the split list. Tests on whole documents go through a fixture
// that writes files to disk, while tests on single records parse XML fragments directly. Much of
// it concerns what a member holds when its element is absent: trailing members keep their
// defaults, but members skipped on the way to a later one are set to zero. The last two tests
// cover splitting entries into text and sprite, which must come before an entry is chosen.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

std::string Demo(const char* name) { return std::string(ENG_DEMO_DIR) + "/" + name; }

class HintDocuments : public ::testing::Test {
 protected:
  // A document written into the test's own folder; its path.
  std::string Write(const std::string& text) {
    // The name is the same for each call within a test, so load a document before writing the next
    // one.
    const std::string path = test::MakeTempFolder("hint_docs_" + TestName()) + "doc.xml";
    test::WriteWholeFile(path, text);
    return path;
  }
  xmltest::EngineLog log_{"hint_docs_log_" + TestName()};
};

TEST_F(HintDocuments, TheDemoHintBehaviourIsReadWhole) {
  THintBehavior behavior;
  const XmlDocumentRead read =
      LoadHintBehavior(Demo("Data/Scripts/Game/hint_behavior.xml").c_str(), &behavior);
  ASSERT_TRUE(read.loaded);
  EXPECT_TRUE(read.recordRead);
  EXPECT_EQ(read.firstUnread, "");
  // The size is asserted first, since the lines below index the list and would read past its end
  // if it were empty.
  ASSERT_EQ(behavior.Blocks.size(), 1u);
  ASSERT_EQ(behavior.Blocks[0].steps.size(), 1u);
  const TStepHint& step = behavior.Blocks[0].steps[0];
  EXPECT_EQ(step.type_action, "ET_TIME");
  EXPECT_EQ(step.close_type, "FIND_OBJ");
  EXPECT_EQ(step.param2, "apple");
  EXPECT_FALSE(step.open_toolbar);
  EXPECT_FLOAT_EQ(step.sleep_step, 0.0f);
  // The last members of the window were reached.
  EXPECT_EQ(step.hint_desc.allow_disabled, std::vector<std::string>{"ButtonMenu"});
  EXPECT_FLOAT_EQ(step.hint_desc.range_arrow_modulations, 10.0f);
  EXPECT_FLOAT_EQ(step.hint_desc.coeff_speed_arrow_modulations, 0.1f);
  EXPECT_EQ(step.hint_desc.hiding_policy, 0);
  // Run-time fields are left for the tutorial runner.
  EXPECT_EQ(step.actionKind, -1);
  EXPECT_EQ(step.closeKind, -1);
}

TEST_F(HintDocuments, TheDemoTutorialIsReadWholeFromItsOwnPath) {
  TTutorialDesc tutorial;
  // The path as the game names it: the tree's letter case differs.
  const XmlDocumentRead read =
      LoadTutorialDesc((std::string(ENG_DEMO_DIR) + "/" + kTutorialDescPath).c_str(), &tutorial);
  ASSERT_TRUE(read.loaded);
  EXPECT_TRUE(read.recordRead);
  EXPECT_EQ(read.firstUnread, "");
  // The key's page goes by name; the match-three modes 1 to 4 ask by number.
  ASSERT_EQ(tutorial.Array.size(), 5u);
  EXPECT_EQ(tutorial.Array[0].game_type, -1);
  // The key's page takes index 0, so each match-three mode from 1 to 4 sits at the index equal to
  // its number.
  for (int mode = 1; mode <= 4; ++mode) EXPECT_EQ(tutorial.Array[static_cast<size_t>(mode)].game_type, mode);
  EXPECT_EQ(tutorial.Array[0].inventory_obj, "key");
  EXPECT_FALSE(tutorial.Array[0].text_description.empty());
  EXPECT_EQ(tutorial.Array[0].animInstance, -1);
}

TEST(HintRecords, WindowDefaultsSurviveOnlyWhenNothingFollows) {
  const THintDesc fresh;
  EXPECT_FLOAT_EQ(fresh.range_arrow_modulations, 10.0f);
  EXPECT_FLOAT_EQ(fresh.coeff_speed_arrow_modulations, 0.1f);

  // No hint_desc element is given, so the window inside the step is never entered and keeps both
  // non-zero defaults.
  TStepHint bare;
  ASSERT_TRUE(
      xmltest::ReadChildren("<type_action>ET_OK</type_action><close_type>ET_TIME</close_type>", &bare));
  EXPECT_TRUE(bare.hint_desc == THintDesc{});

  // Both non-zero defaults lie between the two given members: reset.
  TStepHint gap;
  ASSERT_TRUE(
      xmltest::ReadChildren("<type_action>a</type_action><close_type>b</close_type>"
                            "<hint_desc><back_spt>spt_back</back_spt><time_close>3</time_close></hint_desc>",
                            &gap));
  // The reader goes from back_spt to time_close and zeroes what it passes over, so 10 and 0.1 both
  // become 0.
  EXPECT_EQ(gap.hint_desc.back_spt, "spt_back");
  EXPECT_FLOAT_EQ(gap.hint_desc.time_close, 3.0f);
  EXPECT_FLOAT_EQ(gap.hint_desc.range_arrow_modulations, 0.0f);
  EXPECT_FLOAT_EQ(gap.hint_desc.coeff_speed_arrow_modulations, 0.0f);
}

TEST(HintRecords, TutorialPageGameTypeKeptOrReset) {
  TTutorial empty;
  ASSERT_TRUE(xmltest::ReadChildren("", &empty));
  EXPECT_EQ(empty.game_type, -1);
  // Reading inventory_obj passes over game_type and turns its -1 into 0, so a page that names an
  // object keeps -1 only if its XML says so.
  TTutorial later;
  ASSERT_TRUE(xmltest::ReadChildren("<inventory_obj>key</inventory_obj>", &later));
  EXPECT_EQ(later.game_type, 0);
  EXPECT_EQ(later.inventory_obj, "key");
}

TEST(HintRecords, AStepWithoutItsCloseTypeFailsAndStaysAfterTheGoodOnes) {
  // The second step lacks close_type. That fails the whole steps member, so even the good first
  // step does not reach the block.
  TBlockHint block;
  EXPECT_FALSE(
      xmltest::ReadChildren("<steps size='3'>"
                            "<step><type_action>a</type_action><close_type>b</close_type></step>"
                            "<step><type_action>c</type_action></step>"
                            "<step><type_action>d</type_action><close_type>e</close_type></step>"
                            "</steps>",
                            &block));
  // A failed member keeps the list it had: still empty.
  EXPECT_TRUE(block.steps.empty());

  // Read directly into a vector, the same kind of failure leaves its traces: the good step and the
  // half-filled one stay.
  std::vector<TStepHint> steps;
  auto parsed = xmltest::Parse(
      "<steps><step><type_action>a</type_action><close_type>b</close_type></step>"
      "<step><type_action>c</type_action></step><step/></steps>");
  EXPECT_FALSE(ReadXmlRecord(parsed->element, &steps));
  // Two entries, not three: reading ends at the failed step, so the empty third one is never
  // added.
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].close_type, "b");
  EXPECT_EQ(steps[1].type_action, "c");
}

TEST_F(HintDocuments, OtherRootsAndMissingFilesGiveNothing) {
  struct Case {
    const char* what;
    std::string path;
  };
  // Only the capital B differs from the root used by the hint behaviour, so this checks that the
  // root's name is compared by exact case.
  const std::string otherCase = Write("<hint_Behavior><Blocks size='0'/></hint_Behavior>");
  for (const Case& k : {Case{"root in other capitals", otherCase}, Case{"missing", "/nonexistent/h.xml"}}) {
    THintBehavior behavior;
    // Two blocks are put in beforehand, so a loader that cleared the record before failing would
    // be noticed.
    behavior.Blocks.resize(2);
    EXPECT_FALSE(LoadHintBehavior(k.path.c_str(), &behavior).loaded) << k.what;
    EXPECT_EQ(behavior.Blocks.size(), 2u) << k.what;
  }
  // The content would suit a tutorial, so the refusal comes from the root of the other document
  // type.
  TTutorialDesc tutorial;
  EXPECT_FALSE(
      LoadTutorialDesc(Write("<hint_behavior><Array size='0'/></hint_behavior>").c_str(), &tutorial).loaded);
}

TEST_F(HintDocuments, ObjectHintDescriptionNeedsEveryWindowMember) {
  // Both documents below share this part, so the presence of list_text alone decides between
  // success and failure.
  const std::string window =
      "<Sprite_Back>spt_hint</Sprite_Back>"
      "<first_position><x>1</x><y>2</y></first_position>"
      "<view_position><x>3</x><y>4</y></view_position>"
      "<interpolate_coeff>0.5</interpolate_coeff><time_view>2</time_view>"
      "<text_position><x>5</x><y>6</y></text_position>"
      "<width_text>200</width_text><height_text>80</height_text>";
  const std::string list =
      "<list_text size='2'><action>A lamp|spt_lamp</action><action>A key</action></list_text>";

  TDialogHintObj hint;
  const XmlDocumentRead read = LoadDialogHintObj(
      Write("<Desc><Resources>hint.res</Resources><Dialog>" + window + list + "</Dialog></Desc>").c_str(),
      &hint);
  ASSERT_TRUE(read.loaded);
  EXPECT_TRUE(read.recordRead);
  EXPECT_EQ(read.firstUnread, "");
  EXPECT_EQ(hint.Resources, "hint.res");
  EXPECT_FLOAT_EQ(hint.Dialog.view_position.y, 4.0f);
  EXPECT_EQ(hint.Dialog.list_text.size(), 2u);

  // Without list_text the dialog is incomplete, and that failure carries up to the outer record.
  TDialogHintObj shorter;
  EXPECT_FALSE(
      LoadDialogHintObj(Write("<Desc><Resources>r</Resources><Dialog>" + window + "</Dialog></Desc>").c_str(),
                        &shorter)
          .recordRead);
}

TEST(HintRecords, ListTextEntriesSplitAtTheFirstBar) {
  struct Case {
    const char* entry;
    const char* text;
    const char* sprite;
  };
  // Only the first bar divides an entry: "a|b|c" gives the text "a" and the sprite "b|c". Without
  // a bar the whole entry is text, and a bar at either end leaves that side empty.
  const Case cases[] = {
      {"A lamp|spt_lamp", "A lamp", "spt_lamp"},
      {"No sprite here", "No sprite here", ""},
      {"a|b|c", "a", "b|c"},
      {"|spt_only", "", "spt_only"},
      {"text|", "text", ""},
      {"", "", ""},
  };
  for (const Case& k : cases) {
    const THintTextEntry e = SplitHintTextEntry(k.entry);
    EXPECT_EQ(e.text, k.text) << k.entry;
    EXPECT_EQ(e.sprite, k.sprite) << k.entry;
  }
}

TEST(HintRecords, AnEntryIsChosenOnlyFromWhatTheListHolds) {
  TDialogHintObjDesc desc;
  // Splitting an empty list must work too, and choosing then gives null, which callers have to
  // check for.
  desc.SplitListText();
  EXPECT_EQ(desc.ChooseTextEntry(), nullptr);  // empty: nothing to index

  xmltest::EngineLog log("hint_choose_log");  // the engine's random numbers
  desc.list_text = {"one|spt_1", "two", "three|spt_3"};
  desc.SplitListText();
  ASSERT_EQ(desc.textEntries.size(), 3u);
  // The extra parentheses keep the macro from taking the comma inside the braces as one between
  // its arguments.
  EXPECT_EQ(desc.textEntries[1], (THintTextEntry{"two", ""}));
  // The choice is random, so it is repeated 50 times to make an index outside the three entries
  // likely to show.
  for (int i = 0; i < 50; ++i) {
    const THintTextEntry* chosen = desc.ChooseTextEntry();
    ASSERT_NE(chosen, nullptr);
    // The result points into textEntries itself, so it must not be used after the list has been
    // split again.
    EXPECT_GE(chosen, desc.textEntries.data());
    EXPECT_LT(chosen, desc.textEntries.data() + desc.textEntries.size());
  }
  // Splitting again replaces the entries instead of adding to them.
  desc.list_text = {"only"};
  desc.SplitListText();
  ASSERT_EQ(desc.textEntries.size(), 1u);
  // With a single entry the choice is certain, so the exact address can be compared.
  EXPECT_EQ(desc.ChooseTextEntry(), &desc.textEntries[0]);
}

}  // namespace
