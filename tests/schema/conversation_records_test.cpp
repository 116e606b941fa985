// Conversation, history and laboratory records: defaults kept or reset by
// the member order, copies that carry their own media objects, and the
// roots each document accepts.
#include "schema/conversation_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"

namespace {

// Checks how the dialogue, history and laboratory records are read from XML and how they are
// copied. The plain tests fill records straight from child elements or from a generated sample,
// then look at which defaults survived and how many media objects exist. The fixture tests instead
// write a document to a temporary folder and pass its path to the loaders, reading the outcome
// from the returned status, the record and the log. Folder and log names are built from the name
// of the running test, so that name can be asked for only while a test is running.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

TEST(ConversationRecords, MemberOrderDecidesWhatIsKeptOrReset) {
  TConversation ended;
  ASSERT_TRUE(xmltest::ReadChildren("<speech>hello</speech>", &ended));
  // Nothing follows "speech" here, so "time" keeps its default of 2. Below, "sound" comes after
  // the omitted "time", and skipping over it resets it to 0.
  EXPECT_EQ(ended.time, 2);
  TConversation gap;
  ASSERT_TRUE(xmltest::ReadChildren("<speech>hello</speech><sound>bell</sound>", &gap));
  EXPECT_EQ(gap.time, 0);
  EXPECT_EQ(gap.sound, "bell");

  // "Dialogs" before "Resources": the later "Resources" matches nothing left.
  TPersDialogs script;
  ASSERT_TRUE(xmltest::ReadChildren("<Dialogs><Dialog/></Dialogs><Resources>r.res</Resources>", &script));
  EXPECT_EQ(script.Dialogs.size(), 1u);
  // The unmatched "Resources" leaves its member empty, yet ReadChildren still reports success: a
  // leftover child is not a failure.
  EXPECT_EQ(script.Resources, "");

  TImage image;
  ASSERT_TRUE(xmltest::ReadChildren("<sprite>face</sprite><part_name>p</part_name>", &image));
  EXPECT_EQ(image.sprite, "face");
  EXPECT_EQ(image.part_name, "");
  // Both instance numbers end at -1, not at the 0 that a reset number takes.
  EXPECT_EQ(image.particleInstance, -1);
  EXPECT_EQ(image.animationInstance, -1);
}

// Media objects that count their copies.
struct CountedVideo : IHeldVideo {
  // Each object built here raises the shared counter, so the counter tells how many were made, not
  // how many are still alive.
  explicit CountedVideo(int* made) : made_(made) { ++*made_; }
  // Cloning goes through the counting constructor; the implicit copy constructor would copy the
  // pointer without counting.
  std::unique_ptr<IHeldVideo> Clone() const override { return std::make_unique<CountedVideo>(made_); }
  // Not owned: the counter must outlive any further cloning.
  int* made_;
};
struct CountedEffect : IHeldSpriteEffect {
  explicit CountedEffect(int* made) : made_(made) { ++*made_; }
  std::unique_ptr<IHeldSpriteEffect> Clone() const override { return std::make_unique<CountedEffect>(made_); }
  int* made_;
};

TEST(ConversationRecords, CopiesCarryEveryMediaListAndTheirOwnObjects) {
  int videos = 0;
  TConversation line;
  FillXmlSample(&line, 3u, 0);
  ASSERT_EQ(line.Movies.size(), 2u);
  line.Movies[1].movie.Reset(std::make_unique<CountedVideo>(&videos));
  line.Movies[1].sound.oneShotChannel = 12;

  const TConversation copy = line;
  // One video was made for the original and one by Clone during the copy, which gives 2. A shared
  // pointer would have left the count at 1.
  EXPECT_EQ(videos, 2);
  EXPECT_NE(copy.Movies[1].movie.Get(), line.Movies[1].movie.Get());
  EXPECT_EQ(copy.Movies[1].sound, line.Movies[1].sound);
  EXPECT_EQ(copy.Images, line.Images);
  EXPECT_EQ(copy.Particles, line.Particles);
  EXPECT_EQ(copy.Animations, line.Animations);

  int effects = 0;
  TLabDesc object;
  object.effect.Reset(std::make_unique<CountedEffect>(&effects));
  TLaboratoryDesc lab;
  lab.Objects_Descs.assign(3, object);
  // The first effect belongs to "object" and each of the three assigned elements clones it: 1 + 3
  // = 4.
  EXPECT_EQ(effects, 4);
}

class ConversationDocuments : public ::testing::Test {
 protected:
  // The file name is joined directly to the folder, so the folder string must end with a
  // separator. Calls within one test ask for the same folder name and file name, so load a
  // returned path before writing the next document.
  std::string Write(const std::string& text) {
    const std::string path = test::MakeTempFolder("conversation_docs_" + TestName()) + "doc.xml";
    test::WriteWholeFile(path, text);
    return path;
  }
  xmltest::EngineLog log_{"conversation_docs_log_" + TestName()};
};

TEST_F(ConversationDocuments, ScriptsAndTheLaboratoryTakeAnyRootTheHistoryOnlyItsOwn) {
  TPersDialogs script;
  EXPECT_TRUE(
      LoadPersDialogs(Write("<whatever><Resources>c.res</Resources></whatever>").c_str(), &script).loaded);
  EXPECT_EQ(script.Resources, "c.res");

  THistoryCommics history;
  // A marker value: the refused root "history" must leave it alone, while the accepted "History"
  // must replace the list instead of adding to it.
  history.vector = {"kept"};
  EXPECT_FALSE(
      LoadHistoryCommics(Write("<history><vector><action>a</action></vector></history>").c_str(), &history)
          .loaded);
  EXPECT_EQ(history.vector, std::vector<std::string>{"kept"});
  EXPECT_TRUE(
      LoadHistoryCommics(
          Write("<History><vector><action>a</action><action>b</action></vector></History>").c_str(), &history)
          .recordRead);
  EXPECT_EQ(history.vector, (std::vector<std::string>{"a", "b"}));

  // The second object lacks "money": the offer ends, and the log says so.
  const auto object = [](const std::string& name) {
    // Gives an object's members up to "particle" and leaves out "money" and the closing tag, so
    // that the caller decides whether the object is complete.
    return "<name>" + name +
           "</name><icon_spt>i</icon_spt><element_spt>e</element_spt>"
           "<position><x>1</x><y>2</y></position><particle>p</particle>";
  };
  TLaboratoryDesc lab;
  const XmlDocumentRead read =
      LoadLaboratoryDesc(Write("<Lab><Resources>lab.res</Resources><Objects_Descs>"
                               "<object>" +
                               object("lamp") + "<money>5</money></object><object>" + object("rope") +
                               "</object>"
                               "</Objects_Descs></Lab>")
                             .c_str(),
                         &lab);
  EXPECT_TRUE(read.loaded);
  // The document itself was accepted, so "loaded" is true, but the incomplete "rope" object makes
  // "recordRead" false. "Resources" was read before that point and stays.
  EXPECT_FALSE(read.recordRead);
  EXPECT_EQ(lab.Resources, "lab.res");
  EXPECT_NE(log_.Text().find("no required \"money\" in \"object\""), std::string::npos) << log_.Text();
  EXPECT_FALSE(LoadPersDialogs("/nonexistent/script.xml", &script).loaded);
}

}  // namespace
