// Media records: their member-order rules where defaults are not zero, the
// declared sets of lights, movies and winds with broken entries, the scene
// media and popup documents, and the demo's media documents.
#include "schema/media_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "schema/xml_loading.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"

namespace {

using xmltest::ReadChildren;

// Gives only the test's own name, without its suite. gtest has set the current test before it
// builds a fixture, so the member initialisers of MediaDocuments can call this. A parameterised
// test would have a slash in its name here, so keep this helper to plain tests or replace the
// slash first.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// One document read: the children of a record element, whether the read
// succeeds, and what the record must hold afterwards.
struct MemberCase {
  // Also becomes the last part of the test's name through the generator at the end of the list, so
  // it must be unique there and made of letters, digits and underscores, or gtest refuses the
  // suite.
  const char* name;
  std::function<bool(const std::string&)> read;  // gives the read's result
  const char* children;
  // The expected result of the read. A false here does not skip the checks on the record: what a
  // failed read leaves behind is part of the case.
  bool ok;
};

// gtest finds this overload by argument lookup and prints the case's name when a test fails,
// instead of the raw bytes of the struct.
void PrintTo(const MemberCase& k, std::ostream* os) { *os << k.name; }

// Reads into a fresh record and runs the check on it.
template <class T>
std::function<bool(const std::string&)> Reads(std::function<void(const T&)> check) {
  // Captures the check by copy, because the returned function is stored in the case table and
  // called long after Reads has returned. The record type is hidden inside it, which lets one
  // table mix particles, lights, winds and popups.
  return [check](const std::string& children) {
    T record;
    const bool ok = ReadChildren(children, &record);
    // Runs whether or not the read succeeded, so the failing cases can look at which members were
    // filled before the stop and which kept their defaults.
    check(record);
    return ok;
  };
}

class MediaMemberOrder : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MediaMemberOrder, DefaultsKeptOrResetByTheFollowingElements) {
  // The checks on the record run inside k.read, before its result is compared. One failing case
  // can therefore report both a wrong member and a wrong result, and the children text is added to
  // the second message.
  const MemberCase& k = GetParam();
  EXPECT_EQ(k.read(k.children), k.ok) << k.children;
}

// Children with which a TLayerMovie reads successfully although sound, resource and colour key are
// left out. The movie documents further down wrap the same text in a Layer element, so removing an
// element here, max_alpha for instance, makes those movies fail and drop out of their set too.
const char* kLayerRequired =
    "<hot_spot>0</hot_spot><enable_time>1</enable_time><life_time>2</life_time>"
    "<alpha_enable_coeff>100</alpha_enable_coeff><alpha_disable_coeff>100</alpha_disable_coeff>"
    "<max_alpha>255</max_alpha>";

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaMemberOrder,
    ::testing::Values(
        MemberCase{"ParticleEndingAfterPositionLoops", Reads<TMagicParticleDescStruct>([](const auto& p) {
                     EXPECT_EQ(p.name, "smoke");
                     // The position element is the last one given, so nothing after it forces the
                     // skipped members to be reset, and loop keeps its default of true. The next
                     // case adds one later element and gets false.
                     EXPECT_TRUE(p.loop);
                     // No child in this document gives the emitter or the movie instance, so both
                     // must still hold their starting values: -1 for the emitter, since 0 would
                     // differ from "none set", and a null pointer.
                     EXPECT_EQ(p.emitter.Get(), -1);
                     EXPECT_EQ(p.movieInstance, nullptr);
                   }),
                   "<name>smoke</name><position><x>1</x><y>2</y></position>", true},
        MemberCase{"ParticleSkippingLoopBeforeALaterMemberDoesNot",
                   Reads<TMagicParticleDescStruct>([](const auto& p) {
                     // The document goes from name straight to period_time_min_limit. To match
                     // that later element the read passes over loop, and a member passed over in
                     // this way is reset to false rather than left at its default of true.
                     EXPECT_FALSE(p.loop);
                     EXPECT_FLOAT_EQ(p.period_time_min_limit, 3.0f);
                   }),
                   "<name>smoke</name><period_time_min_limit>3</period_time_min_limit>", true},
        MemberCase{"ParticleLoopZero",
                   Reads<TMagicParticleDescStruct>([](const auto& p) { EXPECT_FALSE(p.loop); }),
                   "<loop>0</loop>", true},
        MemberCase{"LightWithoutAbilityFailsAndKeepsMinusOne", Reads<TLightDesc>([](const auto& l) {
                     EXPECT_EQ(l.Sprite, "flash");
                     // The Receiver element stands where Ability is required, so the read stops
                     // there and fails. Sprite, read before the stop, keeps "flash"; Ability and
                     // the members behind it are not reset but stay at their defaults of -1, 1 and
                     // 1.
                     EXPECT_EQ(l.Ability, -1);
                     EXPECT_EQ(l.MaxLightDensity, 1);
                     EXPECT_EQ(l.Emission, 1);
                   }),
                   "<Sprite>flash</Sprite><Receiver>2</Receiver>", false},
        MemberCase{"LightGivingEmissionWithoutTimeFrequencyResetsIt", Reads<TLightDesc>([](const auto& l) {
                     // TimeFrequency is optional and missing, but Emission follows it, so it is
                     // reset to 0 and the read still succeeds.
                     EXPECT_FLOAT_EQ(l.TimeFrequency, 0.0f);
                     EXPECT_EQ(l.Emission, 3);
                     // Param2 is held as text, so "4.5" is compared as a string and not as a
                     // number.
                     EXPECT_EQ(l.Param2, "4.5");
                   }),
                   "<Sprite>s</Sprite><Ability>0</Ability><Receiver>0</Receiver>"
                   "<MaxLightDensity>200</MaxLightDensity><Emission>3</Emission>"
                   "<Param1>1</Param1><Param2>4.5</Param2>",
                   true},
        MemberCase{"LightWithParamsBeforeEmissionFails",
                   Reads<TLightDesc>([](const auto& l) { EXPECT_EQ(l.Param1, ""); }),
                   "<Sprite>s</Sprite><Ability>0</Ability><Receiver>0</Receiver>"
                   "<MaxLightDensity>200</MaxLightDensity><TimeFrequency>2</TimeFrequency>"
                   "<Param1>1</Param1><Param2>4.5</Param2><Emission>3</Emission>",
                   false},
        MemberCase{"WindWithOnlyItsRequiredMembers", Reads<TWindStruct>([](const auto& w) {
                     // The size attribute says 9 while the list holds one action. The length must
                     // come from the items found, so exactly one sprite is expected.
                     EXPECT_EQ(w.Sprites, (std::vector<std::string>{"leaf.png"}));
                     EXPECT_EQ(w.density, 3);
                     EXPECT_FLOAT_EQ(w.coeff_speed, 0.0f);  // "gravity" follows it
                     EXPECT_FLOAT_EQ(w.max_alpha, 255.0f);  // nothing follows it
                   }),
                   "<Sprites size='9'><action>leaf.png</action></Sprites><density>3</density>"
                   "<gravity><x>1</x><y>2</y></gravity>",
                   true},
        MemberCase{"WindWithoutGravityFails", Reads<TWindStruct>([](const auto&) {}),
                   "<Sprites/><density>3</density><coeff_speed>4</coeff_speed>", false},
        MemberCase{"LayerWithOnlyRequiredMembers", Reads<TLayerMovie>([](const auto& l) {
                     EXPECT_EQ(l.resource, "");
                     // An absent nested record must equal a newly built one. The two lines below
                     // pin the defaults of TSoundDesc that are not zero, since comparing with
                     // TSoundDesc{} alone would still pass if those defaults were changed.
                     EXPECT_TRUE(l.sound == TSoundDesc{});
                     EXPECT_EQ(l.sound.loopChannel, -1);
                     EXPECT_TRUE(l.sound.active);
                     EXPECT_TRUE(l.color_key == ColorKey{});
                     EXPECT_FLOAT_EQ(l.life_time, 2.0f);
                   }),
                   kLayerRequired, true},
        MemberCase{"LayerWithoutMaxAlphaFails",
                   Reads<TLayerMovie>([](const auto& l) { EXPECT_FLOAT_EQ(l.max_alpha, 255.0f); }),
                   "<hot_spot>0</hot_spot><enable_time>1</enable_time><life_time>2</life_time>"
                   "<alpha_enable_coeff>100</alpha_enable_coeff>"
                   "<alpha_disable_coeff>100</alpha_disable_coeff>",
                   false},
        MemberCase{"KeyFrameWithoutTypeFails",
                   Reads<TAffineBehavior>([](const auto& a) { EXPECT_FLOAT_EQ(a.on_time, 1.0f); }),
                   "<on_time>1</on_time><coeff>2</coeff>", false},
        MemberCase{"MovieWithoutLayersFails",
                   Reads<TVarnekMovie>([](const auto& m) { EXPECT_FLOAT_EQ(m.life_time, 5.0f); }),
                   "<life_time>5</life_time>", false},
        MemberCase{"SoundArrayItemsAreSoundsWhateverTheirName", Reads<TSoundArray>([](const auto& s) {
                     // The list claims one item and holds two, the second under the tag x. Both
                     // must be read as sounds. The size is asserted before indexing; a failed
                     // ASSERT returns from this lambda only, which is why the check has to return
                     // void.
                     ASSERT_EQ(s.sounds.size(), 2u);
                     EXPECT_EQ(s.sounds[1].name, "owl");
                     EXPECT_TRUE(s.play_all);
                   }),
                   "<sounds size='1'><sound><name>wind</name></sound><x><name>owl</name></x>"
                   "</sounds><play_all>1</play_all>",
                   true},
        MemberCase{"PopupWithOnlyAName", Reads<CPopupDialog>([](const auto& p) {
                     // Starts from a default popup and changes only the name, so the equality
                     // below shows that reading a single element disturbed none of the members
                     // that the comparison covers.
                     CPopupDialog expected;
                     expected.name = "hint";
                     EXPECT_TRUE(p == expected);
                     // Nine quads exist without the document giving any. Asserting the count first
                     // keeps the indexes 4 and 8 below within the vector.
                     ASSERT_EQ(p.quads.size(), 9u);
                     EXPECT_EQ(p.quads[4].blend, 0);
                     EXPECT_EQ(p.quads[8].v[2].col, 0u);
                     EXPECT_FLOAT_EQ(p.scale, 1.0f);
                     EXPECT_TRUE(p.rect_top_left.empty);
                   }),
                   "<name>hint</name>", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder of documents for the loaders, named by absolute paths.
class MediaDocuments : public ::testing::Test {
 protected:
  // Joins folder and name without adding a separator, so folder_ has to end with one. The returned
  // path can be put straight into another document as the place of a light, movie or wind.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + name;
    test::WriteWholeFile(path, text);
    return path;
  }

  // Carries the test's name so that tests of this fixture do not write into each other's folders.
  std::string folder_ = test::MakeTempFolder("media_" + TestName());
  // Built with the fixture, before the test body runs, so it covers what the loaders report during
  // the whole test.
  xmltest::EngineLog log_{"media_log_" + TestName()};
};

// A light that reads fully. TimeFrequency is left out on purpose of the order rules: it is
// optional, and Emission after it only resets it to 0.
const char* kLight =
    "<Light><Sprite>spt</Sprite><Ability>0</Ability><Receiver>0</Receiver>"
    "<MaxLightDensity>90</MaxLightDensity><Emission>2</Emission>"
    "<Param1>1</Param1><Param2>2</Param2></Light>";

// One declaration names four lights: a good one, an incomplete one, one whose root is "light"
// instead of "Light", and one without a file. The loader reports success for the set as a whole,
// and only the first two end up in the map.
TEST_F(MediaDocuments, LightSetKeepsLightsThatFailToReadAndSkipsMissingOrWrongDocuments) {
  const std::string good = Write("good.xml", kLight);
  const std::string partial = Write("partial.xml", "<Light><Sprite>half</Sprite></Light>");
  const std::string wrongRoot = Write("wrong.xml", "<light><Sprite>x</Sprite></light>");
  const std::string set = Write("lights.xml",
                                "<LightsManager><Resources>lights.res</Resources><Lights size='7'>"
                                "<Light><name>good</name><path>" +
                                    good +
                                    "</path></Light>"
                                    "<Light><name>partial</name><path>" +
                                    partial +
                                    "</path></Light>"
                                    "<Light><name>wrong</name><path>" +
                                    wrongRoot +
                                    "</path></Light>"
                                    "<Light><name>missing</name><path>" +
                                    folder_ +
                                    "none.xml</path></Light>"
                                    "</Lights></LightsManager>");
  TLightManagerDesc declaration;
  std::map<std::string, TLightDesc> lights;
  ASSERT_TRUE(LoadLightSet(set.c_str(), &declaration, &lights));
  EXPECT_EQ(declaration.Resources, "lights.res");
  EXPECT_EQ(declaration.Lights.size(), 4u);  // the "size" attribute is not trusted
  // Must come before the lookups below: operator[] on a map inserts a default entry for an unknown
  // name, so checking the size afterwards could count entries that the test itself had made.
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights["good"].MaxLightDensity, 90);
  EXPECT_EQ(lights["partial"].Sprite, "half");
  EXPECT_EQ(lights["partial"].Ability, -1);  // the light does not flicker
  // A partly read light is kept, so the log is the place where its incompleteness shows. The
  // message has to name both the document and the record.
  EXPECT_NE(log_.Text().find("partial.xml: the \"Light\" record is incomplete"), std::string::npos)
      << log_.Text();
  EXPECT_NE(log_.Text().find("none.xml"), std::string::npos);
}

// Unlike lights, movies and winds that fail to read are left out of the map, while the set loader
// still returns true. A name declared twice keeps the document declared last.
TEST_F(MediaDocuments, MovieAndWindSetsKeepOnlyWholeReadsAndALaterNameWins) {
  const std::string layer = std::string("<Layer>") + kLayerRequired + "</Layer>";
  const std::string one =
      Write("one.xml", "<Scene><life_time>1</life_time><Layers>" + layer + "</Layers></Scene>");
  const std::string two =
      Write("two.xml", "<Scene><life_time>2</life_time><Layers>" + layer + "</Layers></Scene>");
  // The layer has only its hot_spot. Its failure must travel up through the Layers list to the
  // Scene, although the scene's own life_time is given.
  const std::string broken =
      Write("broken.xml",
            "<Scene><life_time>3</life_time><Layers><Layer><hot_spot>1</hot_spot></Layer>"
            "</Layers></Scene>");
  const std::string movies = Write("movies.xml",
                                   "<Movies><Movies_array>"
                                   "<Movie><Name>intro</Name><Dir>" +
                                       one +
                                       "</Dir></Movie>"
                                       "<Movie><Name>broken</Name><Dir>" +
                                       broken +
                                       "</Dir></Movie>"
                                       "<Movie><Name>intro</Name><Dir>" +
                                       two +
                                       "</Dir></Movie>"
                                       "</Movies_array></Movies>");
  TMovieDescStr movieList;
  std::map<std::string, TVarnekMovie> movieMap;
  ASSERT_TRUE(LoadMovieSet(movies.c_str(), &movieList, &movieMap));
  // Three declarations give one entry: "broken" is dropped and the two called "intro" share a key.
  // The life time of 2 below shows that two.xml replaced one.xml, whose value is 1.
  ASSERT_EQ(movieMap.size(), 1u);
  EXPECT_FLOAT_EQ(movieMap["intro"].life_time, 2.0f);

  const std::string wind = Write("wind.xml",
                                 "<Wind><Sprites><action>a.png</action></Sprites><density>2</density>"
                                 "<gravity><x>0</x><y>1</y></gravity></Wind>");
  // The same wind without its required gravity. It must be missing from the map, and the log must
  // name the file.
  const std::string noGravity =
      Write("calm.xml", "<Wind><Sprites><action>a.png</action></Sprites><density>2</density></Wind>");
  const std::string winds = Write("winds.xml",
                                  "<Declarations><declaration_array>"
                                  "<declaration><Name>leafs1</Name><Dir>" +
                                      wind +
                                      "</Dir></declaration>"
                                      "<declaration><Name>calm</Name><Dir>" +
                                      noGravity +
                                      "</Dir></declaration>"
                                      "</declaration_array></Declarations>");
  TDeclarations windList;
  std::map<std::string, TWindStruct> windMap;
  ASSERT_TRUE(LoadWindSet(winds.c_str(), &windList, &windMap));
  ASSERT_EQ(windMap.size(), 1u);
  EXPECT_EQ(windMap["leafs1"].density, 2);
  EXPECT_NE(log_.Text().find("calm.xml"), std::string::npos) << log_.Text();
}

TEST_F(MediaDocuments, RefusedDeclarationsAndSceneDocumentsReportFalse) {
  // Differs from an accepted root only by its small first letter, which is enough for refusal. The
  // same file serves as a wrong document for the light loader.
  const std::string wrong = Write("wrong.xml", "<movies><Movies_array/></movies>");
  TMovieDescStr movieList;
  std::map<std::string, TVarnekMovie> movieMap;
  EXPECT_FALSE(LoadMovieSet(wrong.c_str(), &movieList, &movieMap));
  EXPECT_FALSE(LoadMovieSet((folder_ + "none.xml").c_str(), &movieList, &movieMap));
  TLightManagerDesc lights;
  std::map<std::string, TLightDesc> lightMap;
  EXPECT_FALSE(LoadLightSet(wrong.c_str(), &lights, &lightMap));
  // Refusal must add nothing to the maps, neither for a wrong root nor for a missing file.
  EXPECT_TRUE(movieMap.empty() && lightMap.empty());

  const std::string particles = Write("particles.xml",
                                      "<ParticlesScene><middle_layer><instance><name>fog</name></instance>"
                                      "</middle_layer></ParticlesScene>");
  TSceneMagicParticles scene;
  EXPECT_TRUE(LoadSceneParticles(particles.c_str(), &scene));
  ASSERT_EQ(scene.middle_layer.size(), 1u);
  // The instance gives just its name, so no later element resets loop and it keeps its default of
  // true, here inside a list as well as in a record read alone.
  EXPECT_TRUE(scene.middle_layer[0].loop);
  // Scene movies are read into the same record type as scene particles; what tells the two
  // documents apart is the root name.
  TSceneMagicParticles movies;
  EXPECT_FALSE(LoadSceneMovies(particles.c_str(), &movies));  // another root
  EXPECT_FALSE(LoadSceneMovies(nullptr, &movies));
  TSceneAnimations animations;
  EXPECT_FALSE(LoadSceneAnimations((folder_ + "none.xml").c_str(), &animations));
  // An "Animations" document without its required list still counts as loaded.
  const std::string noObjects = Write("anim.xml", "<Animations/>");
  EXPECT_TRUE(LoadSceneAnimations(noObjects.c_str(), &animations));
}

// The demo's data folder as the program folder, for the relative paths that
// declarations hold.
class DemoMedia : public ::testing::Test {
 protected:
  // The current folder belongs to the whole process, so every relative path opened during the test
  // starts from the demo's folder. Tests that change it cannot share a process at the same time.
  void SetUp() override { std::filesystem::current_path(ENG_DEMO_DIR); }
  // Runs after a failed ASSERT too, so later tests get back the folder they expect.
  void TearDown() override { std::filesystem::current_path(previous_); }

  // Reads one demo document and expects every element read.
  template <class T>
  void ExpectReadWhole(const char* path, const char* root, T* record) {
    // Looks at three separate results: a document can be loaded while its record is incomplete,
    // and a complete record can still leave an element that no member took. The set loaders return
    // one bool and would not show either.
    const XmlDocumentRead read = LoadXmlRecordDocument(path, root, record);
    EXPECT_TRUE(read.loaded) << path;
    EXPECT_TRUE(read.recordRead) << path;
    EXPECT_EQ(read.firstUnread, "") << path;
  }

  // Initialised when the fixture is constructed, which is before SetUp changes the folder. Setting
  // it later would save the demo's folder instead.
  std::filesystem::path previous_ = std::filesystem::current_path();
};

TEST_F(DemoMedia, DeclaredSetsAndPopupsLoadWithNothingUnread) {
  TLightManagerDesc lightList;
  ExpectReadWhole(kLightsDeclarationPath, "LightsManager", &lightList);
  std::map<std::string, TLightDesc> lights;
  // Reads the declaration a second time into the same record, now together with the documents it
  // names.
  EXPECT_TRUE(LoadLightSet(kLightsDeclarationPath, &lightList, &lights));
  EXPECT_FALSE(lightList.Resources.empty());

  TMovieDescStr movieList;
  ExpectReadWhole(kMoviesDeclarationPath, "Movies", &movieList);
  for (const TMovieDesc& m : movieList.Movies_array) {
    TVarnekMovie movie;
    ExpectReadWhole(m.Dir.c_str(), "Scene", &movie);
  }
  std::map<std::string, TVarnekMovie> movies;
  ASSERT_TRUE(LoadMovieSet(kMoviesDeclarationPath, &movieList, &movies));
  // A movie that failed to read, or two movies with the same name, would make the map smaller than
  // the declared list.
  ASSERT_EQ(movies.size(), movieList.Movies_array.size());
  // Uses at() so that a renamed movie or an empty list throws and fails the test, instead of
  // adding an entry or reading outside the vector.
  const TLayerMovie& layer = movies.at("demo_logo").Layers.at(0);
  EXPECT_EQ(layer.affine_behavior.at(0).type, "scale");
  // Every file a layer names is there.
  for (const auto& [name, movie] : movies) {
    for (const TLayerMovie& l : movie.Layers) {
      for (const std::string& file : {l.resource, l.movie_avi, l.movie_sprite_mask}) {
        // A layer need not give all three files, so an empty name means there is nothing to look
        // for.
        if (!file.empty()) {
          EXPECT_TRUE(std::filesystem::exists(file)) << name << ": " << file;
        }
      }
    }
  }

  TDeclarations windList;
  ExpectReadWhole(kWindDeclarationPath, "Declarations", &windList);
  for (const TDeclaration& d : windList.declaration_array) {
    TWindStruct wind;
    ExpectReadWhole(d.Dir.c_str(), "Wind", &wind);
  }
  std::map<std::string, TWindStruct> winds;
  ASSERT_TRUE(LoadWindSet(kWindDeclarationPath, &windList, &winds));
  // Checked with count first, because the lookup below would otherwise create an empty wind whose
  // loop over sprites passes without testing anything.
  ASSERT_EQ(winds.count("leafs1"), 1u);
  for (const std::string& sprite : winds["leafs1"].Sprites)
    EXPECT_TRUE(std::filesystem::exists(sprite)) << sprite;

  std::vector<CPopupDialog> popups;
  ExpectReadWhole(kPopupDialogsPath, "PopupDialogs", &popups);
  // The order matters as well as the count: the lines below expect the hint's popup first and the
  // pets' second.
  ASSERT_EQ(popups.size(), 2u) << "the object hint's and the pets'";
  EXPECT_EQ(popups[0].font, "fnt_main");
  EXPECT_EQ(popups[1].name, "pet_popup");
  EXPECT_FALSE(popups[0].rect_bottom_right == engRect{});
}

}  // namespace
