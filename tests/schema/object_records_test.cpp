// Object descriptions and states: the member-order rules around the required
// members and the non-zero defaults, the lists of states and activated
// objects, the split of a state's item list, the copy rules of the run-time
// objects the records hold, and the demo's descriptions.
#include "schema/object_records.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "schema/media_objects.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"

namespace {

using xmltest::ReadChildren;

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// The fields after "ok" are the values expected once the read is over, whether it succeeded or
// not, so a failing case also fixes what a partial read leaves behind.
struct DescCase {
  const char* name;
  const char* children;
  bool ok;
  bool decor;
  int money;
  bool blocked;
  int max_emotion;
};

void PrintTo(const DescCase& k, std::ostream* os) { *os << k.name; }

class DescriptionMemberOrder : public ::testing::TestWithParam<DescCase> {};

// Members are matched in their declared order. Finding one resets the optional members skipped on
// the way to it, while members after the last one found keep their values. The record therefore
// starts with money 7 and blocked true, next to the defaults decor true and max_emotion 100, so
// that a reset and a kept value can be told apart.
TEST_P(DescriptionMemberOrder, RequiredMembersAndNonZeroDefaults) {
  const DescCase& k = GetParam();
  THidingObjectDesc d;
  d.money = 7;  // shows whether the member was reset
  d.blocked = true;
  EXPECT_EQ(ReadChildren(k.children, &d), k.ok);
  EXPECT_EQ(d.decor, k.decor);
  EXPECT_EQ(d.money, k.money);
  EXPECT_EQ(d.blocked, k.blocked);
  EXPECT_EQ(d.max_emotion, k.max_emotion);
}

// Where "hide_alpha" is missing or "name" comes too late, the read stops before anything resets
// "decor", so it stays true. With "max_emotion" present, "money" and "blocked" lie between it and
// "hide_alpha" and fall to 0 and false. With "money" written as 3, "blocked" comes after it and
// stays true.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionMemberOrder,
    ::testing::Values(
        // "decor" lies before "hide_alpha" and is reset; "max_emotion" keeps 100.
        DescCase{"OnlyTheRequiredMembers",
                 "<name>vase</name><name_desc>d</name_desc><layer>2</layer>"
                 "<hide_alpha>200</hide_alpha>",
                 true, false, 7, true, 100},
        DescCase{"LayerWithoutHideAlphaFails", "<name>vase</name><name_desc>d</name_desc><layer>2</layer>",
                 false, true, 7, true, 100},
        DescCase{"MaxEmotionResetsTheMembersBeforeIt",
                 "<name>vase</name><name_desc>d</name_desc><layer>2</layer>"
                 "<hide_alpha>200</hide_alpha><max_emotion>50</max_emotion>",
                 true, false, 0, false, 50},
        DescCase{"DecorWrittenOut",
                 "<name>vase</name><name_desc>d</name_desc><layer>2</layer><decor>1</decor>"
                 "<hide_alpha>200</hide_alpha><money>3</money>",
                 true, true, 3, true, 100},
        DescCase{"RequiredMembersOutOfOrderFail",
                 "<name_desc>d</name_desc><name>vase</name><layer>2</layer>"
                 "<hide_alpha>200</hide_alpha>",
                 false, true, 7, true, 100},
        DescCase{"TagCaseIgnored",
                 "<NAME>vase</NAME><Name_Desc>d</Name_Desc><LAYER>2</LAYER>"
                 "<Hide_Alpha>200</Hide_Alpha>",
                 true, false, 7, true, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ObjectRecords, FreshRecordsHoldTheirDefaults) {
  const THidingObjectDesc d;
  EXPECT_EQ(d.layer, 1);
  EXPECT_EQ(d.hide_alpha, 255);
  EXPECT_TRUE(d.decor);
  EXPECT_EQ(d.max_emotion, 100);
  EXPECT_EQ(d.registryMark, 0);
  // Written, a fresh description holds exactly its non-zero members.
  auto parsed = xmltest::Parse(xmltest::WriteToText(d));
  std::vector<std::string> written;
  for (const TiXmlElement* e = parsed->element->FirstChildElement(); e; e = e->NextSiblingElement())
    written.push_back(e->Value());
  // "decor" and "max_emotion" have to be written although they hold their defaults: if "decor"
  // were left out, reading "hide_alpha" would reset it to false. The other four are the tags a
  // read requires.
  EXPECT_EQ(written,
            (std::vector<std::string>{"name", "name_desc", "layer", "decor", "hide_alpha", "max_emotion"}));

  const TStateHidingObjDesc s;
  EXPECT_EQ(s.particleEmitter.Get(), -1);
  EXPECT_EQ(s.transParticleEmitter.Get(), -1);
  EXPECT_EQ(s.cursorHandle, -1);
  EXPECT_EQ(s.clickMask.bits, nullptr);
  EXPECT_FALSE(s.transitionVideoObject);

  TSpriteStates sprite;
  sprite.mutex = 5;
  // A member is reset only when a later one is found, and here none is, so both the value set
  // above and the non-zero defaults survive.
  ASSERT_TRUE(ReadChildren("", &sprite));
  EXPECT_EQ(sprite.mutex, 5);  // an empty element keeps every member
  EXPECT_EQ(sprite.angles, 1);
  EXPECT_FLOAT_EQ(sprite.alpha, 255.0f);
  EXPECT_FLOAT_EQ(sprite.scale, 1.0f);
}

// The items of the list are its children whatever their tags: "states", "state" and "x" all count,
// giving four states although the size attribute says 1. The third state holds the faulty list,
// and the fourth shows that the list goes on after it.
TEST(ObjectRecords, StatesAndActivatedObjectsAreReadByTheirChildren) {
  auto parsed = xmltest::Parse(
      "<r><name>door</name><name_desc>d</name_desc>"
      "<states size='1'>"
      "<states><sprite>closed</sprite><mode>Click</mode></states>"
      "<state><sprite>open</sprite><activated_objects>"
      "<object><type>lamp</type></object><object><type>key</type><game_n>3</game_n></object>"
      "</activated_objects></state>"
      "<x><sprite>broken</sprite><accepted_objects><object><game_n>1</game_n></object>"
      "</accepted_objects><cursor>hand</cursor></x>"
      "<states><sprite>last</sprite></states>"
      "</states><layer>3</layer><hide_alpha>255</hide_alpha></r>");
  THidingObjectDesc d;
  // The report is handed to nothing, so it must already exist when ReadXmlRecord runs in order to
  // gather what that read leaves over.
  XmlUnreadElementReport report;
  const bool ok = ReadXmlRecord(parsed->element, &d);
  // Every member of a state is optional, so a state always reads: an activated
  // object without "type" fails its list, which keeps its old (empty) value,
  // and the rest of that state is not read.
  EXPECT_TRUE(ok);
  ASSERT_EQ(d.states.size(), 4u);
  EXPECT_EQ(d.states[0].mode, "Click");
  ASSERT_EQ(d.states[1].activated_objects.size(), 2u);
  EXPECT_EQ(d.states[1].activated_objects[0].game_n, -1);
  EXPECT_EQ(d.states[1].activated_objects[0].special_iter, -1);
  EXPECT_EQ(d.states[1].activated_objects[1].game_n, 3);
  EXPECT_EQ(d.states[2].sprite, "broken");
  EXPECT_TRUE(d.states[2].accepted_objects.empty());
  // The "cursor" element is there with "hand", but it follows the failed list, where reading of
  // this state stopped.
  EXPECT_EQ(d.states[2].cursor, "");
  EXPECT_EQ(d.states[3].sprite, "last");
  EXPECT_EQ(d.layer, 3);
  // The object without "type" stopped before its "game_n", which is the element reported. The line
  // is 1 because the joined literals contain no line break.
  EXPECT_EQ(report.Describe(), "\"game_n\" (line 1)");
}

// The text is cut at each bar, empty pieces are dropped and the set merges repeats, so "|key|key"
// gives just "key". The "stale" entry shows that FillCastItems replaces the old set, even when the
// text is empty.
TEST(ObjectRecords, InventoryCastObjSplitsIntoItsNames) {
  struct Case {
    const char* text;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"key||lamp|", {"key", "lamp"}}, {"", {}}, {"|", {}}, {"key", {"key"}}, {"|key|key", {"key"}},
  };
  for (const Case& k : cases) {
    TStateHidingObjDesc s;
    s.castItems = {"stale"};
    s.inventory_cast_obj = k.text;
    s.FillCastItems();
    EXPECT_EQ(s.castItems, k.names) << k.text;
  }
}

TEST(ObjectRecords, CopiesOfAStateShareOneMaskThatOutlivesEachOfThem) {
  THidingObjectDesc desc;
  desc.states.resize(2);
  auto bits = std::make_shared<std::vector<uint8_t>>(4, uint8_t{0x5A});
  desc.states[0].clickMask.bits = bits;
  desc.states[0].clickMask.byteCount = 4;
  const std::vector<uint8_t>* shared = bits.get();
  // Drops the test's own reference. Otherwise the local pointer would keep the mask alive and the
  // checks below would prove nothing about the records' ownership.
  bits.reset();

  TStateHidingObjDesc copy = desc.states[0];
  EXPECT_EQ(copy.clickMask.bits.get(), shared);
  {
    THidingObjectDesc descCopy = desc;
    EXPECT_EQ(descCopy.states[0].clickMask.bits.get(), shared);
  }
  // Gives up this state's share only: its pointer and byte count are cleared, while the copy made
  // earlier still reaches the same bytes.
  desc.states[0].FreeMaskBuffer();
  EXPECT_EQ(desc.states[0].clickMask.bits, nullptr);
  EXPECT_EQ(desc.states[0].clickMask.byteCount, 0);
  desc = THidingObjectDesc{};  // the description goes; the copy keeps the bits
  ASSERT_NE(copy.clickMask.bits, nullptr);
  EXPECT_EQ((*copy.clickMask.bits)[3], 0x5A);
  copy.FreeMaskBuffer();
  copy.FreeMaskBuffer();  // twice is harmless
}

// Keeps the freed handles in call order, so a handle freed twice would show up as a repeated
// entry.
struct RecordingParticles : IRecordParticles {
  std::vector<int> freed;
  void FreeEmitter(int handle) override { freed.push_back(handle); }
};

TEST(ObjectRecords, EmitterHandlesAreSharedByCopiesAndFreedOnce) {
  RecordingParticles particles;
  // The records reach the particle system through this registration and not through an argument.
  // It points at a local object, so it is taken back with nullptr before the test ends.
  SetRecordParticles(&particles);
  TStateHidingObjDesc state;
  state.particleEmitter.Set(7);
  state.particles_array.resize(1);
  state.particles_array[0].emitter.Set(8);
  TStateHidingObjDesc copy = state;
  std::vector<TStateHidingObjDesc> list(3, state);  // and copies of copies
  EXPECT_EQ(copy.particleEmitter.Get(), 7);

  // Three copies free handle 7 and three list entries free handle 8, yet one call for each is
  // expected. The first Free clears the handle for all its copies, and the later ones find nothing
  // to do.
  list[2].particleEmitter.Free();
  copy.particleEmitter.Free();
  state.particleEmitter.Free();
  for (auto& s : list) s.particles_array[0].emitter.Free();
  EXPECT_EQ(particles.freed, (std::vector<int>{7, 8}));
  EXPECT_EQ(state.particleEmitter.Get(), -1);
  // This record never freed its own emitter. It reads -1 because the copies in the list did so
  // through the handle they share.
  EXPECT_EQ(state.particles_array[0].emitter.Get(), -1);

  // A new handle is the record's own; Forget drops it for every copy unfreed.
  copy.transParticleEmitter.Set(9);
  EXPECT_EQ(state.transParticleEmitter.Get(), -1);
  TStateHidingObjDesc other = copy;
  copy.transParticleEmitter.Forget();
  other.transParticleEmitter.Free();
  EXPECT_EQ(particles.freed.size(), 2u);

  SetRecordParticles(nullptr);
  state.particleEmitter.Set(10);
  state.particleEmitter.Free();  // without a particle system nothing is called
  EXPECT_EQ(particles.freed.size(), 2u);
}

// A video object that counts the open readers it owns.
struct CountingVideo : IHeldVideo {
  explicit CountingVideo(int* open, bool opened) : open_(open), opened_(opened) {
    if (opened_) ++*open_;
  }
  ~CountingVideo() override {
    if (opened_) --*open_;
  }
  // The clone is made unopened, so neither its constructor nor its destructor touches the counter.
  // The loop setting has to be carried over by hand.
  std::unique_ptr<IHeldVideo> Clone() const override {
    auto copy = std::make_unique<CountingVideo>(open_, false);
    copy->loop = loop;
    return copy;
  }
  // Borrowed, not owned: the counter must outlive every video that points to it, because the
  // destructor still writes to it.
  int* open_;
  bool opened_;
  bool loop = false;
};

TEST(ObjectRecords, ACopiedStateHoldsAnUnopenedVideoWithTheSameSettings) {
  int open = 0;
  {
    TStateHidingObjDesc state;
    auto video = std::make_unique<CountingVideo>(&open, true);
    video->loop = true;
    state.transitionVideoObject.Reset(std::move(video));
    TStateHidingObjDesc copy = state;
    // Covers assignment besides the copy construction above. The clone already held is replaced by
    // a new one, and the counter must still show the single reader of the original.
    copy = state;
    auto* copied = static_cast<CountingVideo*>(copy.transitionVideoObject.Get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, state.transitionVideoObject.Get());
    EXPECT_TRUE(copied->loop);
    EXPECT_FALSE(copied->opened_);
    EXPECT_EQ(open, 1);

    std::vector<TStateHidingObjDesc> states;
    states.push_back(std::move(state));  // a move hands the open video over
    // Growing normally moves the element to new storage. A vector copies instead if the element's
    // move may throw, and a copied state would hold an unopened clone, losing the reader. The two
    // checks below would catch that.
    states.resize(20);
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(static_cast<CountingVideo*>(states[0].transitionVideoObject.Get())->opened_);
  }
  EXPECT_EQ(open, 0);  // the reader went with its one owner
}

class ObjectDescriptionFiles : public ::testing::Test {
 protected:
  xmltest::EngineLog log_{"objects_log_" + TestName()};
};

// The root's name is free here and only turns up in the log message. "sprite" cannot stand in for
// the required "name_desc", so the record fails, but the name read before it stays. A failed
// record still counts as a loaded document, while an absent file does not.
TEST_F(ObjectDescriptionFiles, AFailedReadIsLoggedWithTheFileAndKeepsWhatWasRead) {
  const std::string path = test::MakeTempFolder("objects_" + TestName()) + "vase.xml";
  test::WriteWholeFile(path, "<anything><name>vase</name><sprite>s</sprite></anything>");
  THidingObjectDesc d;
  const XmlDocumentRead read = LoadObjectDescription(path.c_str(), &d);
  EXPECT_TRUE(read.loaded);
  EXPECT_FALSE(read.recordRead);
  EXPECT_EQ(d.name, "vase");
  EXPECT_NE(log_.Text().find(path + ": the \"anything\" record is incomplete"), std::string::npos)
      << log_.Text();
  EXPECT_FALSE(LoadObjectDescription((path + ".missing").c_str(), &d).loaded);
}

TEST_F(ObjectDescriptionFiles, TheDemoDescriptionsReadWhole) {
  const std::string folder = std::string(ENG_DEMO_DIR) + "/Data/Maps/Demo/Objects/";
  // Each file's base name must equal the name and the type inside it.
  for (const char* name : {"apple", "chest"}) {
    THidingObjectDesc d;
    const XmlDocumentRead read = LoadObjectDescription((folder + name + ".xml").c_str(), &d);
    EXPECT_TRUE(read.loaded && read.recordRead) << name;
    EXPECT_EQ(read.firstUnread, "") << name;
    EXPECT_EQ(d.name, name);
    EXPECT_EQ(d.type, d.name);  // inventory items go by name, find lists by type
    EXPECT_FALSE(d.sprite.empty());
    EXPECT_FALSE(d.decor) << name;
    EXPECT_EQ(d.max_emotion, 100);
  }
  THidingObjectDesc chest;
  LoadObjectDescription((folder + "chest.xml").c_str(), &chest);
  ASSERT_EQ(chest.states.size(), 2u);
  // Loading gives the item list as text, and the set of names is derived from it by this call.
  chest.states[0].FillCastItems();
  EXPECT_EQ(chest.states[0].castItems, (std::set<std::string>{"key"}));
  EXPECT_NE(chest.states[0].sprite, chest.states[1].sprite);
}

}  // namespace
