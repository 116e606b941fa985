// Mini-game and play descriptions: every member of each document read in
// order, the reset rules where a document stops early or skips, refused
// roots, list items missing a required member, the board matrices, and the
// demo's puzzle and match-three documents.
#include "schema/minigame_desc.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "schema/play_desc.h"
#include "schema/xml_loading.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_test_util.h"

namespace {

// Joins suite and test name and turns slashes into underscores, since the result names folders and
// logs. For example "Cases/DescriptionDocuments" and "EveryMemberIsReadInOrder/Puzzle" give
// "Cases_DescriptionDocuments_EveryMemberIsReadInOrder_Puzzle"; with the slashes left in, a path
// would point into folders that do not exist.
std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// The element printed without indentation, so texts compare whatever their
// layout.
std::string Canonical(const std::string& xml) {
  // Parses the text and prints it again, so both sides of a comparison have passed through an XML
  // printer. Line breaks and indentation between elements in the raw string above the cases then
  // make no difference.
  auto parsed = xmltest::Parse(xml);
  TiXmlPrinter printer;
  printer.SetStreamPrinting();
  // Text that does not parse has no element, and the result is then empty. The comparison fails
  // with a readable difference instead of a null access.
  if (parsed->element) parsed->element->Accept(&printer);
  return printer.Str();
}

// Loads the file with a loader, and gives what the record writes back.
using DescLoader = std::function<bool(const char* path, std::string* written)>;

// T is deduced from the loader's signature, so a case just passes the address of its load
// function. The returned function hides the record type, which allows loaders of different records
// in one table.
template <class T>
DescLoader Loader(bool (*load)(const char*, T*)) {
  return [load](const char* path, std::string* written) {
    T desc;
    // The written text is filled even when the load fails, so the caller must always pass a valid
    // string. The record is new on each call, and nothing can be left over from another document.
    const bool ok = load(path, &desc);
    *written = xmltest::WriteToText(desc);
    return ok;
  };
}

// Every member given with a value that is not its default, in table order.
const char* const kWordsDescBody = R"(
<Puzzle>
  <field_data><width>1</width><height>2</height><segments>3</segments>
    <position><x>4</x><y>5</y></position><length_between_segments>6.5</length_between_segments>
  </field_data>
  <inactive_image>pin</inactive_image><active_image>pac</active_image><over_image>pov</over_image>
  <back_image>pba</back_image><back_position><x>7</x><y>8</y></back_position>
  <over_back_image>pob</over_back_image><over_back_position><x>9</x><y>10</y></over_back_position>
  <check_button_pos><x>11</x><y>12</y></check_button_pos>
  <user_sound1>ps1</user_sound1><user_sound2>ps2</user_sound2>
</Puzzle>
<start_origin><x>2</x><y>-2.25</y></start_origin>
<back_fx>bac3</back_fx>
<back_fx_pos><x>4</x><y>-4.25</y></back_fx_pos>
<back_fx_time_on>5.5</back_fx_time_on>
<back_fx_up>bac6</back_fx_up>
<back_fx_up_pos><x>7</x><y>-7.25</y></back_fx_up_pos>
<back_fx_up_time_on>8.5</back_fx_up_time_on>
<border_spt>bor9</border_spt>
<border_local_position><x>10</x><y>-10.25</y></border_local_position>
<dynamic_border_spt>dyn11</dynamic_border_spt>
<dynamic_border_local_position><x>12</x><y>-12.25</y></dynamic_border_local_position>
<Memory_Desc size="2">
  <object_pair><name>key</name><cnt>2</cnt></object_pair>
  <object_pair><name>coin</name><cnt>4</cnt></object_pair>
</Memory_Desc>
<CheckButtonNeed>1</CheckButtonNeed>
<Sprites_Desc_States size="1">
  <Sprite>
    <States size="2"><action>spt_a</action><action>spt_b</action></States>
    <angles>4</angles>
    <Animations size="1"><action>anim_a</action></Animations>
  </Sprite>
</Sprites_Desc_States>
<points size="1"><eng_vector><x>1</x><y>2</y></eng_vector></points>
<final_cells size="2"><eng_vector><x>3</x><y>4</y></eng_vector><eng_vector><x>5</x><y>6</y></eng_vector></final_cells>
<coeff_swap>18.5</coeff_swap>
<states_interpolation_speed>19.5</states_interpolation_speed>
<user_particle1>use20</user_particle1>
<user_particle2>use21</user_particle2>
<user_particle_fx_delta><x>22</x><y>-22.25</y></user_particle_fx_delta>
<particle_effect>par23</particle_effect>
<particle_effect_time>24.5</particle_effect_time>
<blink_mg_objects_particle>1</blink_mg_objects_particle>
<max_count>26</max_count>
<mask_boiler>mas27</mask_boiler>
<fire_anim>fir28</fire_anim>
<fire_position><x>29</x><y>-29.25</y></fire_position>
<steam_def_anim>ste30</steam_def_anim>
<steam_right_anim>ste31</steam_right_anim>
<steam_wrong_anim>ste32</steam_wrong_anim>
<steam_position><x>33</x><y>-33.25</y></steam_position>
<steam_time>34.5</steam_time>
<wait_press_demo>35.5</wait_press_demo>
<wait_demo_step>36.5</wait_demo_step>
<mask_spt>mas37</mask_spt>
<mask_position><x>38</x><y>-38.25</y></mask_position>
<pause_time>39.5</pause_time>
<words>1 2 3 4</words>
<matrix_fill>1 1 1 1</matrix_fill>
<type_no_demo>1</type_no_demo>
<iterations_matrix>2 2 2 2</iterations_matrix>
<alpha_matrix>0 1 0 1</alpha_matrix>
<special_counters_pos size="1">
  <special_counter><type_name>lamp</type_name><x>3</x><y>4</y><random>1</random></special_counter>
</special_counters_pos>
<find_counters_interface_pos size="1">
  <counter><position><x>1</x><y>1</y></position><counter_type>gem</counter_type><index>5</index></counter>
</find_counters_interface_pos>
<bonuses_desc_array size="1">
  <promt><index>1</index><type>2</type><animation>bonus_anim</animation><object_name>star</object_name><param1>p1</param1></promt>
</bonuses_desc_array>
<bonus_matrix>0 0 1 0</bonus_matrix>
<spec_obj_matrix>0 2 0 0</spec_obj_matrix>
<special_objects_up size="1"><object><name>ice</name><index>2</index></object></special_objects_up>
<bonus_special_array size="1">
  <object><type_bonus>tb</type_bonus><type_init>ti</type_init><percent>0.5</percent><max>3</max>
    <special_bonus_cell_fx>fx</special_bonus_cell_fx><special_bonus_cell_fx_delta><x>1</x><y>2</y></special_bonus_cell_fx_delta>
    <min_limit_start>1.5</min_limit_start><max_limit_start>2.5</max_limit_start>
    <no_active_cell_spt>spt_na</no_active_cell_spt><no_active_cell_index>4</no_active_cell_index>
    <no_active_collect>1</no_active_collect></object>
</bonus_special_array>
<hint_anim>hin52</hint_anim>
<divide_anim_arroy>div53</divide_anim_arroy>
<gun_anim>gun54</gun_anim>
<trap_anim>tra55</trap_anim>
<arroy_pos><x>56</x><y>-56.25</y></arroy_pos>
<gun_delta_pos><x>57</x><y>-57.25</y></gun_delta_pos>
<gun_delta_pos_kernel><x>58</x><y>-58.25</y></gun_delta_pos_kernel>
<gun_default_strings>59</gun_default_strings>
<time_spawn_period>60.5</time_spawn_period>
<time_gun_spawn>61.5</time_gun_spawn>
<arroy_rotation>62.5</arroy_rotation>
<divide_min_lim>63.5</divide_min_lim>
<divide_max_lim>64.5</divide_max_lim>
<divide_life_Time>65.5</divide_life_Time>
<accept_particle>acc66</accept_particle>
<width>2</width>
<height>2</height>
<step>69.5</step>
<width_segment>70</width_segment>
<height_segment>71</height_segment>
<random_objects size="2"><action>m3_red</action><action>m3_blue</action></random_objects>
<min_time_limit>73.5</min_time_limit>
<max_time_limit>74.5</max_time_limit>
<prompt_time_min_limit>75.5</prompt_time_min_limit>
<prompt_time_max_limit>76.5</prompt_time_max_limit>
<prompt_life_time>77.5</prompt_life_time>
<back_counter_spt>bac78</back_counter_spt>
<wall_spt>wal79</wall_spt>
<back_counter_check_spt1>bac80</back_counter_check_spt1>
<back_counter_check_spt2>bac81</back_counter_check_spt2>
<back_counter_check_spt3>bac82</back_counter_check_spt3>
<back_counter_check_spt4>bac83</back_counter_check_spt4>
<back_counter_check_spt5>bac84</back_counter_check_spt5>
<back_translate_1>bac85</back_translate_1>
<back_translate_2>bac86</back_translate_2>
<back_translate_3>bac87</back_translate_3>
<back_translate_4>bac88</back_translate_4>
<back_translate_5>bac89</back_translate_5>
<color_cast>col90</color_cast>
<color_stat>col91</color_stat>
<user_sound1>use92</user_sound1>
<user_sound2>use93</user_sound2>
<cursor>cur94</cursor>
<hide_hint>1</hide_hint>
)";

// One row of the round trip: the root that the loader expects, the children as text, and the
// function that loads a file and writes the record back. The body has to give the members in the
// order in which the record writes them, with size attributes equal to the real item counts, or
// the comparison fails.
struct FullDocCase {
  const char* name;
  const char* root;
  const char* body;
  DescLoader load;
};

// Prints the case's name in gtest's messages; without it gtest would dump the bytes of the struct.
void PrintTo(const FullDocCase& k, std::ostream* os) { *os << k.name; }

class DescriptionDocuments : public ::testing::TestWithParam<FullDocCase> {
 protected:
  // Records the engine's messages for this case only, since TestName includes the parameter's
  // name. The last check of the test relies on it being empty.
  xmltest::EngineLog log_{TestName()};
};

// The record read from a document that gives every member writes the same
// members back: each tag, its place and its value were read.
TEST_P(DescriptionDocuments, EveryMemberIsReadInOrder) {
  // The path of the data is body to file, file to record through the loader, record back to text.
  // A tag that is misspelt, out of place or read into the wrong member changes the text. The
  // body's fractions end in .5 or .25, which a float holds exactly, so they come back as they were
  // written.
  const FullDocCase& k = GetParam();
  const std::string path = test::MakeTempFolder(TestName()) + "desc.xml";
  test::WriteWholeFile(
      path, std::string("<?xml version=\"1.0\" ?>\n<") + k.root + ">" + k.body + "</" + k.root + ">");
  std::string written;
  // Asserted first, because comparing the text of a record that was not loaded would only add
  // noise.
  ASSERT_TRUE(k.load(path.c_str(), &written));
  // The record is written under a root called r, whatever the document's own root is, so the
  // expected text is wrapped in the same tag.
  EXPECT_EQ(written, Canonical(std::string("<r>") + k.body + "</r>"));
  // The loaders can return true for an incomplete record and say so only in the log. An empty log
  // is therefore a separate condition and not a repeat of the result above.
  EXPECT_EQ(log_.Text(), "") << "nothing unread, nothing incomplete";
}

// The names given to the cases become part of the test names, so each one must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptionDocuments,
    ::testing::Values(
        FullDocCase{"Template", "TWordsDesc", kWordsDescBody, Loader(&LoadWordsDesc)},
        FullDocCase{"Puzzle", "Puzzle",
                    "<field_data><width>384</width><height>384</height><segments>9</segments>"
                    "<position><x>1</x><y>2</y></position>"
                    "<length_between_segments>0.5</length_between_segments></field_data>"
                    "<inactive_image>a</inactive_image><active_image>b</active_image>"
                    "<over_image>c</over_image><back_image>d</back_image>"
                    "<back_position><x>3</x><y>4</y></back_position>"
                    "<over_back_image>e</over_back_image>"
                    "<over_back_position><x>5</x><y>6</y></over_back_position>"
                    "<check_button_pos><x>7</x><y>8</y></check_button_pos>"
                    "<user_sound1>s1</user_sound1><user_sound2>s2</user_sound2>",
                    Loader(&LoadPuzzleDesc)},
        FullDocCase{"ClassicPuzzle", "Puzzle",
                    "<back>spt_back</back><back_delta><x>1</x><y>2</y></back_delta>"
                    "<Name_Puzzle>pic</Name_Puzzle>"
                    "<mask_alghorithm1>m1</mask_alghorithm1><mask_blur1>b1</mask_blur1>"
                    "<mask_alghorithm2>m2</mask_alghorithm2><mask_blur2>b2</mask_blur2>"
                    "<mask_alghorithm3>m3</mask_alghorithm3><mask_blur3>b3</mask_blur3>"
                    "<mask_alghorithm4>m4</mask_alghorithm4><mask_blur4>b4</mask_blur4>"
                    "<position><x>3</x><y>4</y></position><width>300</width><height>200</height>"
                    "<position_mini><x>5</x><y>6</y></position_mini><scale_mini>0.25</scale_mini>"
                    "<alpha_back>40</alpha_back><particle>fx</particle>"
                    "<particle_time>1.5</particle_time><rects size=\"1\"><rect><left>1</left>"
                    "<top>2</top><right>3</right><bottom>4</bottom></rect></rects>",
                    Loader(&LoadClassicPuzzleDesc)},
        FullDocCase{"LetterGame", "TReadWordsDesc",
                    "<Letters>data/letters.xml</Letters><cursor>cur</cursor>"
                    "<position><x>1</x><y>2</y></position><width>10</width><height>20</height>"
                    "<words size=\"2\"><action>CAT</action><action>DOG</action></words>"
                    "<user_sound1>s1</user_sound1><user_sound2>s2</user_sound2>",
                    Loader(&LoadReadWordsDesc)},
        FullDocCase{"Letters", "Letters_Desc",
                    "<Resources>letters.res</Resources>"
                    "<Letters size=\"2\"><action>A</action><action>B</action></Letters>",
                    Loader(&LoadLettersDesc)},
        // A brush holding a brush holding a paint: the nesting has no limit
        // of its own.
        FullDocCase{"Palette", "palette_desc",
                    "<default_active>1</default_active><back_mini>bm</back_mini>"
                    "<back_mini_maska>bmm</back_mini_maska><back_big>bb</back_big>"
                    "<back_big_maska>bbm</back_big_maska>"
                    "<position_mini><x>1</x><y>2</y></position_mini>"
                    "<position_big><x>3</x><y>4</y></position_big>"
                    "<Brushes size=\"1\"><element><type>1</type><mini_sprite>a</mini_sprite>"
                    "<big_sprite>b</big_sprite><big_sprite_mask>c</big_sprite_mask>"
                    "<big_sprite_paint_mask>d</big_sprite_paint_mask><cursor>e</cursor>"
                    "<position_mini><x>5</x><y>6</y></position_mini>"
                    "<position_big><x>7</x><y>8</y></position_big>"
                    "<paints size=\"1\"><element><type>2</type><paints size=\"1\">"
                    "<element><big_sprite>deep</big_sprite></element></paints></element></paints>"
                    "</element></Brushes>"
                    "<Paints size=\"1\"><element><big_sprite>red</big_sprite></element></Paints>",
                    Loader(&LoadPaletteDesc)},
        FullDocCase{"Circles", "Circles_desc",
                    "<Circle_Light1>l1</Circle_Light1><Circle_Light2>l2</Circle_Light2>"
                    "<Circle_Open>op</Circle_Open>"
                    "<min_random_limit_wait>1</min_random_limit_wait>"
                    "<max_random_limit_wait>2</max_random_limit_wait>"
                    "<min_random_limit_play>3</min_random_limit_play>"
                    "<max_random_limit_play>4</max_random_limit_play>"
                    "<counters_delta><x>5</x><y>6</y></counters_delta>"
                    "<Circles1_pos size=\"1\"><eng_vector><x>7</x><y>8</y></eng_vector></Circles1_pos>"
                    "<Circles2_pos size=\"1\"><eng_vector><x>9</x><y>10</y></eng_vector></Circles2_pos>"
                    "<Open_Pos size=\"1\"><eng_vector><x>11</x><y>12</y></eng_vector></Open_Pos>",
                    Loader(&LoadCirclesDesc)},
        // No document of its own: the item of a game's find-and-open list.
        FullDocCase{"FindOpenPair", "block",
                    "<find>key</find><open>chest</open><empty_click_text>t1</empty_click_text>"
                    "<find_click_text>t2</find_click_text><open_click_text>t3</open_click_text>"
                    "<particle>fx</particle><dlg_pos><x>1</x><y>2</y></dlg_pos>",
                    [](const char* path, std::string* written) {
                      // There is no load function of the usual form to hand to Loader, so this
                      // lambda does the same steps with the general document reader. It returns
                      // only whether the document loaded; a partly read block would show up in the
                      // written text.
                      TBlockFindOpen block;
                      const bool ok = LoadXmlRecordDocument(path, "block", &block).loaded;
                      *written = xmltest::WriteToText(block);
                      return ok;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// What a template description holds after reading a short or disordered
// element.
struct WordsCase {
  // Used as the test's name suffix, so it must be unique in the list and hold only letters, digits
  // and underscores.
  const char* name;
  const char* children;
  // Tells whether the read as a whole succeeds. In these cases a missing Puzzle or field_data
  // gives false, while a failure in a later, optional list still gives true.
  bool ok;
  // Called with the record whatever the read returned, so it can also describe what a failed read
  // leaves.
  std::function<void(const TWordsDesc&)> check;
};

void PrintTo(const WordsCase& k, std::ostream* os) { *os << k.name; }

class TemplateReading : public ::testing::TestWithParam<WordsCase> {};

TEST_P(TemplateReading, FollowsTheOrderAndResetRules) {
  const WordsCase& k = GetParam();
  // A new record for each case. The checks on defaults depend on it, because a value left from an
  // earlier read could look like a default that was kept.
  TWordsDesc desc;
  EXPECT_EQ(xmltest::ReadChildren(k.children, &desc), k.ok);
  k.check(desc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateReading,
    ::testing::Values(
        WordsCase{"OnlyTheFieldKeepsTheDefaults", "<Puzzle><field_data/></Puzzle>", true,
                  [](const TWordsDesc& d) {
                    // Nothing follows the Puzzle element, so the members behind it are not reset
                    // and the life time keeps its default of 3.
                    EXPECT_FLOAT_EQ(d.prompt_life_time, 3.0f);
                    EXPECT_TRUE(d.words.empty());
                  }},
        WordsCase{"ALaterMemberResetsTheLifeTime", "<Puzzle><field_data/></Puzzle><wall_spt>w</wall_spt>",
                  true,
                  [](const TWordsDesc& d) {
                    // wall_spt comes after prompt_life_time in the member order. Matching it means
                    // passing over the life time, which is then reset to 0 and loses its default
                    // of 3. A document that gives any later member must give the life time too if
                    // it wants 3.
                    EXPECT_FLOAT_EQ(d.prompt_life_time, 0.0f);
                    EXPECT_EQ(d.wall_spt, "w");
                  }},
        WordsCase{"PuzzleTagInAnyCase",
                  "<PUZZLE><FIELD_DATA><Width>3</Width></FIELD_DATA></PUZZLE><words>ab</words>", true,
                  [](const TWordsDesc& d) {
                    // Tags inside the record ignore case, both for the nested records and for a
                    // plain member such as Width. The root of a document is stricter, as a later
                    // test shows.
                    EXPECT_EQ(d.Puzzle.field_data.width, 3);
                    EXPECT_EQ(d.words, "ab");
                  }},
        WordsCase{"NoPuzzleFails", "<words>ab</words>", false,
                  [](const TWordsDesc& d) { EXPECT_TRUE(d.words.empty()); }},
        WordsCase{"APuzzleWithoutItsFieldFails",
                  "<Puzzle><inactive_image>a</inactive_image></Puzzle><words>ab</words>", false,
                  [](const TWordsDesc& d) { EXPECT_TRUE(d.words.empty()); }},
        WordsCase{"AnEarlierMemberAfterALaterOneIsNotReached",
                  "<Puzzle><field_data/></Puzzle><wall_spt>w</wall_spt><words>ab</words>", true,
                  [](const TWordsDesc& d) {
                    // Reading moves forward only. After wall_spt has been matched, the place of
                    // words has been passed, so the words element is left unread and its member
                    // stays empty. The read still returns true, which means that a true result
                    // does not prove that all elements were used.
                    EXPECT_EQ(d.wall_spt, "w");
                    EXPECT_TRUE(d.words.empty());
                  }},
        WordsCase{"ACounterWithoutRandomIsNotRandom",
                  "<Puzzle><field_data/></Puzzle><special_counters_pos size='1'><special_counter>"
                  "<type_name>lamp</type_name><x>1</x><y>2</y></special_counter>"
                  "</special_counters_pos>",
                  true,
                  [](const TWordsDesc& d) {
                    // The size is asserted before the first item is used. The missing random is
                    // optional: the counter is accepted and random is false.
                    ASSERT_EQ(d.special_counters_pos.size(), 1u);
                    EXPECT_FALSE(d.special_counters_pos[0].random);
                    EXPECT_EQ(d.special_counters_pos[0].y, 2);
                  }},
        // The failed list keeps its old value and ends the matching: the
        // members after it are reset, the life time included.
        WordsCase{"ACounterWithoutXEndsTheRecord",
                  "<Puzzle><field_data/></Puzzle><words>ab</words>"
                  "<special_counters_pos size='1'><special_counter><type_name>lamp</type_name>"
                  "<y>2</y></special_counter></special_counters_pos><wall_spt>w</wall_spt>",
                  true,
                  [](const TWordsDesc& d) {
                    // words stands before the broken list and keeps what was read. The wall_spt
                    // element is present in the document but comes after the failure, so it is not
                    // read.
                    EXPECT_EQ(d.words, "ab");
                    EXPECT_TRUE(d.special_counters_pos.empty());
                    EXPECT_TRUE(d.wall_spt.empty());
                    // The life time is 0 and not 3 although no later member was matched: ending at
                    // a failed list resets what follows, unlike ending because the document has no
                    // more elements.
                    EXPECT_FLOAT_EQ(d.prompt_life_time, 0.0f);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// An item that lacks a required member fails its list.
struct ItemCase {
  // Names the missing member, because the test itself reports nothing but the boolean result of
  // the read.
  const char* name;
  // Takes no argument: the list type and the item's text are already bound by ReadList.
  std::function<bool()> read;
};

void PrintTo(const ItemCase& k, std::ostream* os) { *os << k.name; }

template <class T>
std::function<bool()> ReadList(const char* item) {
  // Captures the pointer and not the text, so the item must outlive the case table. String
  // literals do; the c_str() of a temporary string would not.
  return [item] {
    // The item is read as the single child of a list, so the failure of the item has to become the
    // failure of the whole list for the case to pass.
    std::vector<T> list;
    return xmltest::ReadChildren(item, &list);
  };
}

class ListItems : public ::testing::TestWithParam<ItemCase> {};

// Checks the result only. What happens to a record around such a list is covered by the counter
// case in TemplateReading.
TEST_P(ListItems, AnItemWithoutARequiredMemberFailsItsList) { EXPECT_FALSE(GetParam().read()); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ListItems,
    ::testing::Values(
        ItemCase{"MemoryPairWithoutCount",
                 ReadList<TMemoryDesc>("<object_pair><name>a</name></object_pair>")},
        ItemCase{"CounterWithoutType", ReadList<TCellCounterGui>("<counter><index>1</index></counter>")},
        ItemCase{"BonusWithoutAnimation",
                 ReadList<TBonusDesc>("<promt><index>1</index><type>2</type></promt>")},
        ItemCase{"FindOpenWithoutOpen", ReadList<TBlockFindOpen>("<block><find>k</find></block>")}),
    [](const auto& info) { return std::string(info.param.name); });

// For tests that need a real file and the log, because root names, missing files and incomplete
// records are handled by the loaders and not by the reading of children.
class DescriptionLoaders : public ::testing::Test {
 protected:
  // The file name is fixed, and each test here writes one document. A test that needs two at once
  // should give them different names.
  std::string Write(const std::string& text) {
    const std::string path = test::MakeTempFolder(TestName()) + "doc.xml";
    test::WriteWholeFile(path, text);
    return path;
  }
  // The tests search its text for parts of messages, so changing the wording of those messages in
  // the loaders breaks them.
  xmltest::EngineLog log_{TestName()};
};

// Inside a record tags ignore case; the root's name must match exactly.
TEST_F(DescriptionLoaders, RootsAreComparedWithTheirCase) {
  // Holds a child for each kind of puzzle, field_data for one and back for the other. If a loader
  // accepted the root, its record would be changed and the comparisons with a default record below
  // would fail.
  const std::string path = Write("<puzzle><field_data><width>5</width></field_data><back>b</back></puzzle>");
  TPuzzleDesc puzzle;
  TClassicPuzzleDesc classic;
  TWordsDesc words;
  EXPECT_FALSE(LoadPuzzleDesc(path.c_str(), &puzzle));
  EXPECT_FALSE(LoadClassicPuzzleDesc(path.c_str(), &classic));
  EXPECT_FALSE(LoadWordsDesc(path.c_str(), &words));
  EXPECT_EQ(puzzle, TPuzzleDesc{});
  EXPECT_EQ(classic, TClassicPuzzleDesc{});
  // Both names appear in the message, and the two differ only in the first letter, which is what a
  // maintainer of the data needs to see.
  EXPECT_NE(log_.Text().find("root element \"Puzzle\" expected, found \"puzzle\""), std::string::npos)
      << log_.Text();

  TCirclesDesc circles;
  // Built from the existing file's path plus a suffix, so the folder exists and only the file is
  // missing.
  EXPECT_FALSE(LoadCirclesDesc((path + ".missing").c_str(), &circles));
  EXPECT_NE(log_.Text().find("not found"), std::string::npos);
}

// A classic puzzle that stops before its scale is used as read: the loader
// still succeeds, and the members from the scale on keep their defaults.
TEST_F(DescriptionLoaders, AClassicPuzzleCutShortKeepsTheRestAtItsDefaults) {
  // Also leaves out the second to fourth mask pairs. Those can be skipped: height and
  // position_mini, which come after them, are still read. The missing scale_mini is what makes the
  // record incomplete.
  const std::string path = Write(
      "<Puzzle><back>b</back><back_delta><x>1</x><y>1</y></back_delta><Name_Puzzle>n</Name_Puzzle>"
      "<mask_alghorithm1>m</mask_alghorithm1><mask_blur1>u</mask_blur1>"
      "<position><x>2</x><y>2</y></position><width>3</width><height>4</height>"
      "<position_mini><x>5</x><y>5</y></position_mini></Puzzle>");
  TClassicPuzzleDesc desc;
  // Must succeed even though the record is incomplete, so a caller cannot learn from the result
  // that the puzzle was cut short; the log checked below is where it is told.
  ASSERT_TRUE(LoadClassicPuzzleDesc(path.c_str(), &desc));
  EXPECT_FLOAT_EQ(desc.height, 4.0f);
  EXPECT_EQ(desc.position_mini, engVector(5, 5));
  // Members not reached after the stop are not reset to zero. The scale stays 1 and alpha_back
  // stays 10.
  EXPECT_FLOAT_EQ(desc.scale_mini, 1.0f);
  EXPECT_EQ(desc.alpha_back, 10);
  EXPECT_TRUE(desc.rects.empty());
  EXPECT_NE(log_.Text().find("record is incomplete"), std::string::npos) << log_.Text();
}

// The board matrices are read at the positions of the cells of "words";
// one that ends early is reported, and reading past its end gives 0.
TEST_F(DescriptionLoaders, AMatrixShorterThanItsBoardIsReportedAndReadsZeroPastItsEnd) {
  // The text of words has 7 characters, four cells and three spaces, and the matrices are measured
  // against that. "0 1" has 3 characters and "2 2 2 2" has 7. The last one is short with or
  // without its trailing space, 6 or 5 characters. matrix_fill has just one, yet it is allowed to
  // be shorter.
  const std::string path = Write(
      "<TWordsDesc><Puzzle><field_data/></Puzzle><words>1 1 1 1</words>"
      "<matrix_fill>1</matrix_fill><iterations_matrix>2 2 2 2</iterations_matrix>"
      "<alpha_matrix>0 1</alpha_matrix><spec_obj_matrix>0 0 0 </spec_obj_matrix></TWordsDesc>");
  TWordsDesc desc;
  // Short matrices are reported but do not fail the load.
  ASSERT_TRUE(LoadWordsDesc(path.c_str(), &desc));
  // Copied before CheckBoardMatrices is called again below, so the searches see only what the
  // loader itself reported.
  const std::string log = log_.Text();
  EXPECT_NE(log.find("\"alpha_matrix\" is shorter than the board of \"words\" (3 of 7 characters)"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\"spec_obj_matrix\" is shorter"), std::string::npos) << log;
  EXPECT_EQ(log.find("iterations_matrix"), std::string::npos) << "long enough";
  EXPECT_EQ(log.find("matrix_fill"), std::string::npos) << "may be shorter";
  EXPECT_EQ(log.find("bonus_matrix"), std::string::npos) << "not given";
  // The return value counts the reported matrices: alpha_matrix and spec_obj_matrix. The second
  // argument is a label from the caller and does not affect the count.
  EXPECT_EQ(CheckBoardMatrices(desc, "again"), 2);

  // Positions are character offsets, not cell numbers. With one-digit cells, cell n starts at
  // offset 2n: in "0 1" the second cell is at offset 2 and holds 1. Offsets 4 and 6 belong to
  // cells that exist on the board of 7 characters but lie past the end of this matrix, so they
  // give 0.
  EXPECT_EQ(MatrixValueAt(desc.alpha_matrix, 2), 1);
  EXPECT_EQ(MatrixValueAt(desc.alpha_matrix, 4), 0);
  EXPECT_EQ(MatrixValueAt(desc.alpha_matrix, 6), 0);
}

// Fixes the exact reading rules on which the board depends. Spaces and tabs before a number are
// skipped, so offset 3 of "1 2 3" gives 3. Starting inside a number gives its remaining digits, so
// offset 1 of "10 0" gives 0 and not 10. Offset 5 of "1 2 3" is just past the last character and
// gives 0, as does 99.
TEST(BoardMatrices, ValuesAreReadLikeNumbersFromTheirPosition) {
  const struct {
    const char* text;
    size_t position;
    // The expected value. Text that is not a number gives 0, and numbers too large for an int stop
    // at INT_MAX or INT_MIN instead of wrapping round.
    int value;
  } cases[] = {
      {"1 2 3", 2, 2},
      {"1 2 3", 3, 3},
      {"10 0", 0, 10},
      {"10 0", 1, 0},
      {"1 2 3", 5, 0},
      {"1 2 3", 99, 0},
      {"", 0, 0},
      {"-3", 0, -3},
      {"x", 0, 0},
      {"\t7", 0, 7},
      {"99999999999", 0, INT_MAX},
      {"-99999999999", 0, INT_MIN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatrixValueAt(c.text, c.position), c.value) << c.text << " at " << c.position;
}

// The demo's picture-swap puzzle and match-three board, found by the names
// the location gives them, whatever the disk's letter case.
TEST(DemoMiniGames, TheSwapPuzzleAndTheBoardLoadWithNothingUnread) {
  // Created before the first document is read, as the check at the end covers both documents with
  // one log.
  xmltest::EngineLog log("demo_minigames");
  const std::string demo = ENG_DEMO_DIR;

  TPuzzleDesc swap;
  // Goes through the general reader and not LoadPuzzleDesc, whose single bool would hide an
  // incomplete record or an element that was left over.
  const XmlDocumentRead swapRead =
      LoadXmlRecordDocument((demo + "/data/Maps/Demo/Puzzles/swap.xml").c_str(), kPuzzleRoot, &swap);
  ASSERT_TRUE(swapRead.loaded);
  EXPECT_TRUE(swapRead.recordRead);
  EXPECT_EQ(swapRead.firstUnread, "");
  EXPECT_EQ(swap.field_data.width, 384);
  EXPECT_EQ(swap.field_data.height, 384);
  EXPECT_EQ(swap.field_data.segments, 9);
  // The four images are checked for being given at all, not for their names, so the demo's art can
  // be renamed without changing this test.
  EXPECT_FALSE(swap.inactive_image.empty());
  EXPECT_FALSE(swap.active_image.empty());
  EXPECT_FALSE(swap.over_image.empty());
  EXPECT_FALSE(swap.back_image.empty());

  TWordsDesc board;
  const XmlDocumentRead boardRead =
      LoadXmlRecordDocument((demo + "/data/Maps/Demo/Match3/board.xml").c_str(), kWordsDescRoot, &board);
  ASSERT_TRUE(boardRead.loaded);
  EXPECT_TRUE(boardRead.recordRead);
  EXPECT_EQ(boardRead.firstUnread, "");
  // The board's two sizes are used again below, where their product of 36 is the number of cells
  // expected in words.
  EXPECT_EQ(board.width, 6);
  EXPECT_EQ(board.height, 6);
  EXPECT_EQ(board.width_segment, 64);
  EXPECT_EQ(board.height_segment, 64);
  int cells = 0;
  // Counts characters that are not spaces, which equals the number of cells only while each cell
  // is one character and spaces are the only separators. A line break or a cell of two digits
  // would be counted as extra cells.
  for (char c : board.words) cells += c != ' ';
  EXPECT_EQ(cells, board.width * board.height);
  // Called directly, and 0 means that no matrix is shorter than the board.
  EXPECT_EQ(CheckBoardMatrices(board, "board.xml"), 0);
  // Asks for equal length, which is stricter than not being shorter. One character offset is used
  // for the same cell in words and in each matrix, so the texts are meant to line up. matrix_fill
  // is left out, since it may be shorter.
  for (const std::string* m :
       {&board.iterations_matrix, &board.alpha_matrix, &board.bonus_matrix, &board.spec_obj_matrix})
    EXPECT_EQ(m->size(), board.words.size());
  EXPECT_EQ(board.random_objects, (std::vector<std::string>{"m3_red", "m3_green", "m3_blue", "m3_yellow"}));
  // A skipped member would have been reset to 0 by the members after it, so a value above 0 shows
  // that the document gives this one.
  EXPECT_GT(board.time_spawn_period, 0.0f);
  EXPECT_GT(board.prompt_time_max_limit, board.prompt_time_min_limit);
  // Given the reset rule, 3 means either that the document gives the life time or that it ends
  // before any later member. Adding a later element without the life time would turn this into 0.
  EXPECT_FLOAT_EQ(board.prompt_life_time, 3.0f);

  EXPECT_EQ(log.Text(), "");
}

}  // namespace
