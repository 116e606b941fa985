// Game parameters and drawing parameters: defaults, the reset rules of
// members given out of order, refused documents, and the demo's files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/game_params.h"
#include "schema/xml_loading.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"
#include "xmlbind/xml_document.h"

namespace {

// Checks how game parameters and drawing parameters are loaded. Game parameters are read into a
// process-wide record, so the fixture puts that record back to its defaults around each test,
// writes small documents and compares the record and the log afterwards. A table of cases covers
// what happens to members that are skipped, out of order or broken. Drawing parameters go through
// a separate loader that fills a caller's structure, and there the starting values are chosen to
// show whether the loader wrote anything. The demo's own files are read by both parts.
std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// The members whose defaults are not zero, in document order.
const std::vector<std::string> kNonZeroDefaults = {
    "global_map",
    "object_to_inventory_speed",
    "black_alpha",
    "click_anim_alpha_change_factor",
    "coeff_speed_dialog_open",
    "finding_with_lantern_alpha",
    "mini_window_coeff_open",
    "particle_get_hint_speed",
    "dialog_timeByText_coeff",
    "norm_level_skip_coeff",
    "norm_level_hint_coeff",
    "fallen_counters_coeff",
    "alpha_word",
    "achiev_dlg_y_offset",
    "achiev_dlg_life_time",
    "achiev_max_visible_on_screen",
};

// Gives the expected value of each member named in kNonZeroDefaults. A new member with a non-zero
// default needs an entry both here and in that list, at its place in document order.
void ExpectNonZeroDefaults(const TGameParams& p) {
  EXPECT_TRUE(p.global_map);
  EXPECT_FLOAT_EQ(p.object_to_inventory_speed, 1.3f);
  EXPECT_FLOAT_EQ(p.black_alpha, 128.0f);
  EXPECT_FLOAT_EQ(p.click_anim_alpha_change_factor, 300.0f);
  EXPECT_FLOAT_EQ(p.coeff_speed_dialog_open, 250.0f);
  EXPECT_EQ(p.finding_with_lantern_alpha, 255);
  EXPECT_FLOAT_EQ(p.mini_window_coeff_open, 200.0f);
  EXPECT_FLOAT_EQ(p.particle_get_hint_speed, 200.0f);
  EXPECT_FLOAT_EQ(p.dialog_timeByText_coeff, 0.1f);
  EXPECT_FLOAT_EQ(p.norm_level_skip_coeff, 1.0f);
  EXPECT_FLOAT_EQ(p.norm_level_hint_coeff, 1.0f);
  EXPECT_FLOAT_EQ(p.fallen_counters_coeff, 1.0f);
  EXPECT_FLOAT_EQ(p.alpha_word, 128.0f);
  EXPECT_EQ(p.achiev_dlg_y_offset, 10);
  EXPECT_FLOAT_EQ(p.achiev_dlg_life_time, 4.0f);
  EXPECT_EQ(p.achiev_max_visible_on_screen, 2);
}

class GameParams : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loaders under test write to this global, so values left by an earlier test would
    // otherwise pass for defaults.
    gGameParams = TGameParams{};
    folder_ = test::MakeTempFolder("game_params_" + TestName());
  }
  // Resets once more so that tests outside this fixture do not see the last loaded document.
  void TearDown() override { gGameParams = TGameParams{}; }

  // Returns the loader's own verdict. The file name matters, because the refusal test looks for
  // "Game_Param.xml: " in the log.
  bool LoadDocument(const std::string& text) {
    const std::string path = folder_ + "Game_Param.xml";
    test::WriteWholeFile(path, text);
    return LoadGameParams(path.c_str());
  }

  std::string folder_;
  xmltest::EngineLog log_{"game_params_log_" + TestName()};
};

TEST_F(GameParams, DefaultsAreZeroButForTheTableOfNonZeroOnes) {
  const TGameParams fresh;
  ExpectNonZeroDefaults(fresh);
  ExpectNonZeroDefaults(GetGameParams());
  // The accessor must return the global record itself, not a copy, so that loaded values are
  // visible through it.
  EXPECT_EQ(&GetGameParams(), &gGameParams);
  // A written record leaves out exactly the members at zero.
  auto parsed = xmltest::Parse(WriteXmlDocumentText("Game_Params", fresh));
  std::vector<std::string> written;
  for (const TiXmlElement* e = parsed->element->FirstChildElement(); e; e = e->NextSiblingElement())
    written.push_back(e->Value());
  // Comparing whole lists checks the order as well as the names: an extra, missing or moved
  // element fails.
  EXPECT_EQ(written, kNonZeroDefaults);
  EXPECT_TRUE(fresh.cursorAnimations.empty() && fresh.cursorParticles.empty());
}

TEST_F(GameParams, AnEmptyRootKeepsEveryDefault) {
  ASSERT_TRUE(LoadDocument("<?xml version=\"1.0\" ?><Game_Params/>"));
  // No child was given, so no member was skipped and none reset.
  EXPECT_TRUE(gGameParams == TGameParams{});
}

// One document and what it should leave behind. Four of the watched members have non-zero defaults
// (true, 128, 300 and 4), which is what tells a kept member from a reset one; for the others both
// cases look the same.
struct ResetCase {
  const char* name;
  const char* children;
  bool global_map;
  float black_alpha;
  bool play_logo;
  float click_anim_alpha_change_factor;
  bool delete_profile;
  float achiev_dlg_life_time;
  bool hack;
};

// GoogleTest finds this overload by the parameter's type, so it must stay in the same namespace as
// ResetCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ResetCase& k, std::ostream* os) { *os << k.name; }

// GameParams already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class GameParamsResets : public GameParams, public ::testing::WithParamInterface<ResetCase> {};

// In "OnlyALateMember" the members ahead of "delete_profile" are reset, so black_alpha goes from
// 128 to 0, while achiev_dlg_life_time comes later and keeps 4. In "OutOfOrderStopsReading" the
// misplaced "vertical_toolbar" ends the reading: "delete_profile" is not taken, and the life time
// drops to 0 as well.
TEST_P(GameParamsResets, MembersBeforeAGivenOneResetAndAfterAStopAllReset) {
  const ResetCase& k = GetParam();
  // Loading succeeds even in the cases whose record breaks off, so the return value alone does not
  // show that every member was read.
  ASSERT_TRUE(LoadDocument(std::string("<Game_Params>") + k.children + "</Game_Params>"));
  EXPECT_EQ(gGameParams.global_map, k.global_map);
  EXPECT_FLOAT_EQ(gGameParams.black_alpha, k.black_alpha);
  EXPECT_EQ(gGameParams.play_logo, k.play_logo);
  EXPECT_FLOAT_EQ(gGameParams.click_anim_alpha_change_factor, k.click_anim_alpha_change_factor);
  EXPECT_EQ(gGameParams.delete_profile, k.delete_profile);
  EXPECT_FLOAT_EQ(gGameParams.achiev_dlg_life_time, k.achiev_dlg_life_time);
  EXPECT_EQ(gGameParams.HACK_Quillmoor_1, k.hack);
}

// A failure inside a nested record or list item also stops the outer record: with black_alpha at
// 64 and incomplete default settings, the 64 stays but the following 9 is not read and that member
// becomes 0. The HACK flag accepts "1" and reads "true" as false; given alone, it resets the
// watched members before it, the life time included. Case names become part of the test names, so
// they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameParamsResets,
    ::testing::Values(
        ResetCase{"OnlyALateMember", "<delete_profile>1</delete_profile>", false, 0, false, 0,
                  true, 4, false},
        ResetCase{"OutOfOrderStopsReading",
                  "<play_logo>1</play_logo><vertical_toolbar>1</vertical_toolbar>"
                  "<delete_profile>1</delete_profile>",
                  false, 0, true, 0, false, 0, false},
        ResetCase{"CaseOfTagsIgnored", "<GLOBAL_MAP>1</GLOBAL_MAP><Black_Alpha>64</Black_Alpha>",
                  true, 64, false, 300, false, 4, false},
        ResetCase{"NestedRecordMissingARequiredMember",
                  "<black_alpha>64</black_alpha><default_settings><sound_volume>5</sound_volume>"
                  "</default_settings><click_anim_alpha_change_factor>9"
                  "</click_anim_alpha_change_factor>",
                  false, 64, false, 0, false, 0, false},
        ResetCase{"ListWithABrokenItem",
                  "<ThunderStorm size='1'><desc><name>storm</name></desc></ThunderStorm>"
                  "<click_anim_alpha_change_factor>9</click_anim_alpha_change_factor>",
                  false, 0, false, 0, false, 0, false},
        ResetCase{"HackAsOne", "<HACK_Quillmoor_1>1</HACK_Quillmoor_1>", false, 0, false, 0,
                  false, 0, true},
        ResetCase{"HackAsWord", "<HACK_Quillmoor_1>true</HACK_Quillmoor_1>", false, 0, false, 0,
                  false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameParams, RefusedDocumentsKeepTheDefaultsAndAreLogged) {
  struct Case {
    const char* text;
    const char* logged;
  };
  // The first root differs only in letter case, and the second document is never closed. Both set
  // global_map to 0 against a default of true, so a partly applied document would show.
  const Case cases[] = {
      {"<game_params><global_map>0</global_map></game_params>",
       "root element \"Game_Params\" expected, found \"game_params\""},
      {"<Game_Params><global_map>0</global_map>", "Game_Param.xml: "},
  };
  for (const Case& k : cases) {
    EXPECT_FALSE(LoadDocument(k.text));
    EXPECT_TRUE(gGameParams == TGameParams{}) << k.text;
    EXPECT_NE(log_.Text().find(k.logged), std::string::npos) << log_.Text();
  }
  // This name was never written into the fixture's folder, so the path exists only up to the
  // folder.
  EXPECT_FALSE(LoadGameParams((folder_ + "nothing_here.xml").c_str()));
  EXPECT_TRUE(gGameParams == TGameParams{});
  EXPECT_NE(log_.Text().find("XML document not found"), std::string::npos);
}

TEST_F(GameParams, TheDemoDocumentIsReadWholeAndKeepsTheNonZeroDefaults) {
  const std::string path = std::string(ENG_DEMO_DIR) + "/Data/Game_Param.xml";
  TGameParams p;
  // Reads through the general loader into a local record, because its result also tells whether
  // the record was complete and which element was left unread; LoadGameParams returns only a bool.
  const XmlDocumentRead read = LoadXmlRecordDocument(path.c_str(), "Game_Params", &p);
  ASSERT_TRUE(read.loaded);
  EXPECT_TRUE(read.recordRead);
  EXPECT_EQ(read.firstUnread, "");
  // A member left out before a later one would have been reset to zero, so this also guards the
  // demo file against losing one of these values.
  ExpectNonZeroDefaults(p);
  EXPECT_EQ(p.default_window_width, 1024);
  EXPECT_EQ(p.default_window_height, 768);
  EXPECT_FALSE(p.game_tech_name.empty());
  // The per-user folder joins publisher and company: one studio named twice
  // would read as two nested folders of the same name.
  EXPECT_NE(p.publisher, p.company);
  EXPECT_NE(p.default_settings, TDefSettings{});
  // What start-up reads: the logo folder, and no data check.
  EXPECT_EQ(p.branding_folder, "branding");
  EXPECT_EQ(p.advertiser_type, 0);
  EXPECT_TRUE(p.message_error.empty());

  // The usual entry point must leave the same record in the global as the general loader gave.
  ASSERT_TRUE(LoadGameParams(path.c_str()));
  EXPECT_TRUE(gGameParams == p);
}

// A document, the expected return value and the expected contents of the structure after the call,
// whether it succeeded or not.
struct DrawingCase {
  const char* name;
  const char* text;
  bool ok;
  bool windowed;
  int antialiasing;
  bool hardware_vertex;
};

void PrintTo(const DrawingCase& k, std::ostream* os) { *os << k.name; }

class DrawingParams : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(DrawingParams, WindowAttributesAtTheThirdLevel) {
  const DrawingCase& k = GetParam();
  // Each case gets a folder named after itself, so cases do not overwrite each other's file.
  const std::string path = test::MakeTempFolder("drawing_" + std::string(k.name)) + "d.xml";
  test::WriteWholeFile(path, k.text);
  // Each starting value is the opposite of what a Window without attributes gives (windowed, 0,
  // false), so an untouched structure cannot be mistaken for one that was filled.
  TDrawingParams out{false, 7, true};  // "unchanged" shows as these
  EXPECT_EQ(LoadDrawingParams(path.c_str(), out), k.ok);
  EXPECT_EQ(out.windowed, k.windowed);
  EXPECT_EQ(out.antialiasing, k.antialiasing);
  EXPECT_EQ(out.hardware_vertex, k.hardware_vertex);
}

// Full screen needs the value 1, so "2" and "yes" both give a window. A number too large for an
// int, such as 99999999999, becomes 0 without spoiling the other attributes. With two Window
// elements the last one decides everything: -3 replaces 2. A document without a matching Window
// still succeeds and leaves the structure at false, 7, true, whereas a malformed one fails and
// leaves it the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingParams,
    ::testing::Values(
        DrawingCase{"FullScreen", "<a><b><Window fullscreen='1' antialiasing='4' "
                                  "hardware_vertex='1'/></b></a>",
                    true, false, 4, true},
        DrawingCase{"OnlyOneMeansFullScreen", "<a><b><Window fullscreen='2'/></b></a>", true, true,
                    0, false},
        DrawingCase{"WordsCountAsZero",
                    "<a><b><Window fullscreen='yes' hardware_vertex='yes' antialiasing='x'/></b></a>",
                    true, true, 0, false},
        DrawingCase{"OverflowCountsAsZero",
                    "<a><b><Window antialiasing='99999999999' hardware_vertex='1'/></b></a>", true,
                    true, 0, true},
        DrawingCase{"TheLastWindowWins",
                    "<a><b><x/><Window antialiasing='2'/><Window antialiasing='-3'/></b></a>", true,
                    true, -3, false},
        DrawingCase{"OtherLevelsAndCaseIgnored",
                    "<a><b><window fullscreen='1'/><c><Window fullscreen='1'/></c></b>"
                    "<Window fullscreen='1'/></a>",
                    true, false, 7, true},
        DrawingCase{"NoSecondLevel", "<a/>", true, false, 7, true},
        DrawingCase{"Malformed", "<a><b><Window fullscreen='1'></b></a>", false, false, 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingParamsFiles, MissingFileFailsAndTheDemoFileReads) {
  // All three values differ from the demo file's, so the checks at the end can pass only if the
  // file was really read.
  TDrawingParams out{false, 7, false};
  EXPECT_FALSE(LoadDrawingParams("/nonexistent/drawing_params.xml", out));
  // The failed load must not have touched the structure.
  EXPECT_FALSE(out.windowed);
  ASSERT_TRUE(
      LoadDrawingParams((std::string(ENG_DEMO_DIR) + "/resources/xml/drawing_params.xml").c_str(),
                        out));
  EXPECT_TRUE(out.windowed);
  EXPECT_EQ(out.antialiasing, 0);
  EXPECT_TRUE(out.hardware_vertex);
}

}  // namespace
