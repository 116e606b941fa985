// Writes the fuzz targets' seed corpora with the project's own writers: the
// record writers of the schema, the pack writer, the image encoders, the ini
// writer and the test fixtures' sound encoders, plus the demo's own font,
// scripts, strings and effects. Inputs that once broke a reader are among
// them, so that each run starts by trying them again.
//   fuzz_seeds <corpus folder>   (one sub-folder per target)
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/ini_file.h"
#include "profiles/profile.h"
#include "profiles/profile_files.h"
#include "profiles/saved_game.h"
#include "platform/video/video_encoder.h"
#include "schema/conversation_records.h"
#include "schema/game_params.h"
#include "schema/global_map_records.h"
#include "schema/global_object_records.h"
#include "schema/hint_records.h"
#include "schema/location_records.h"
#include "schema/media_records.h"
#include "schema/minigame_desc.h"
#include "schema/minigame_states.h"
#include "schema/object_records.h"
#include "schema/pair_records.h"
#include "schema/play_desc.h"
#include "schema/scene_records.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tools/make_pack/pack_writer.h"
#include "xmlbind/xml_document.h"

namespace fs = std::filesystem;

namespace {

// Set once by main from its argument before any writer runs. Put makes one sub-folder per target
// below it, while Packs, Ini and Videos keep their temporary files directly in it, beside those
// sub-folders and so outside every target's corpus.
fs::path g_root;
// Raised once by each call of Put and printed at the end. It counts calls, so two seeds sharing a
// target and a name would count as two though one file remains.
int g_written = 0;

// All seeds go through here. Binary mode keeps zero bytes and line ends as they are, and
// truncation lets a second run replace the seeds of the first. A name must be unique within its
// target, since a later seed of the same name replaces the earlier one; match3_boards, for
// example, is filled from MiniGameStates, LevelLists and DemoFiles.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path dir = g_root / target;
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
  ++g_written;
}

// Puts one byte in front of the seed, by which the target chooses its reader or its flags. The
// index must fit one byte. Index 0 gives a real zero byte, which the count-and-character
// constructor keeps.
std::string Selector(int index, const std::string& bytes) {
  return std::string(1, static_cast<char>(index)) + bytes;
}

// Returns the raw bytes, with white space and zero bytes kept. A file that can't be opened gives
// an empty string and no error, so a caller that cares has to test for it, as DemoFiles does.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The root element is passed apart from the record because the type does not settle it:
// kPuzzleRoot goes with both TPuzzleDesc and TClassicPuzzleDesc.
template <class T>
std::string Doc(const char* root, const T& record) {
  return WriteXmlDocumentText(root, record);
}

// In the order of the loaders of xml_documents_fuzz.cpp.
void XmlDocuments() {
  TGameParams params;
  THOScene scene;
  TWorldField field;
  // The scene gets one field with one object, so that its nested lists are written with an element
  // in them. Most of the other records below are left at their defaults.
  field.rect = {0, 0, 512, 384};
  THOObject object;
  object.name = "vase";
  object.inventory_obj = "key";
  field.objects = {object};
  scene.fields = {field};
  TPromt promt;
  // A document's place in this array becomes its selector byte: Game_Params is 0, the window
  // settings are 1, and Scene is 30. Adding an entry in the middle shifts all those behind it, so
  // the loaders of the target must change with it. Scene has to stay last, because sceneLoader is
  // taken from the final index.
  const std::string docs[] = {
      Doc("Game_Params", params),
      "<?xml version=\"1.0\" ?>\n<resources><xml><Window fullscreen=\"0\" antialiasing=\"2\" "
      "hardware_vertex=\"1\" /></xml></resources>\n",
      Doc("Dialogs", TPersDialogs{}),
      Doc(kHistoryCommicsRoot, THistoryCommics{}),
      Doc("Laboratory", TLaboratoryDesc{}),
      Doc(kGlobalMapRoomRoot, TGlobalMapDesc{}),
      Doc(kGlobalRoomDescRoot, TGlobalRoomDesc{}),
      Doc(kGlobalMapAdvancedRoot, TGlobalMapAdvanced{}),
      Doc(kMapLevelSpritesRoot, TMapLevelSprites{}),
      Doc(kGlobalObjectRoot, TGlobalObject{}),
      Doc(kGlobalObjectStrRoot, TGlobalObjectStr{}),
      Doc(kHintBehaviorRoot, THintBehavior{}),
      Doc(kTutorialDescRoot, TTutorialDesc{}),
      Doc(kDialogHintObjRoot, TDialogHintObj{}),
      Doc(kPromtsRoot, std::vector<TPromt>{promt, promt}),
      Doc("Location", TLocation{}),
      Doc("LightsManager", TLightManagerDesc{}),
      Doc("Movies", TMovieDescStr{}),
      Doc("Declarations", TDeclarations{}),
      Doc("ParticlesScene", TSceneMagicParticles{}),
      Doc("Animations", TSceneAnimations{}),
      Doc("PopupDialogs", std::vector<CPopupDialog>(2)),
      Doc(kWordsDescRoot, TWordsDesc{}),
      Doc("Object", THidingObjectDesc{}),
      Doc(kPuzzleRoot, TPuzzleDesc{}),
      Doc(kPuzzleRoot, TClassicPuzzleDesc{}),
      Doc(kReadWordsDescRoot, TReadWordsDesc{}),
      Doc(kLettersDescRoot, TLettersDesc{}),
      Doc(kPaletteDescRoot, TPaletteDesc{}),
      Doc(kCirclesDescRoot, TCirclesDesc{}),
      Doc("Scene", scene),
  };
  int i = 0;
  for (const std::string& doc : docs) {
    // The seed's name carries the same number as its selector byte, so "loader_14" is the seed
    // that starts with byte 14.
    Put("xml_documents", "loader_" + std::to_string(i), Selector(i, doc));
    ++i;
  }
  // Texts that once broke the parser or the round trip: Latin-1 without a
  // declaration or declared, a tail cut inside a multi-byte sequence, and a
  // false claim of UTF-8.
  const int sceneLoader = i - 1;
  // The loop leaves i at 31, so the selector here is 30, the Scene loader. The byte E9 is an
  // accented e in Latin-1, but in UTF-8 it opens a three-byte sequence, and the "<" behind it
  // can't continue one. With no declaration the text counts as UTF-8 by the XML rules, so the
  // parser meets a malformed sequence inside an otherwise complete scene.
  Put("xml_documents", "latin1_scene",
      Selector(sceneLoader,
               "<Scene><fields size='1'><field><index>1</index><rect><left>0</left><top>0</top>"
               "<right>9</right><bottom>9</bottom></rect><objects size='1'><object><name>vase"
               "</name><position><x>1</x><y>2</y></position><rotation>0</rotation><hide>0</hide>"
               "<type>0</type><inventory_obj>cl\xE9</inventory_obj></object></objects></field>"
               "</fields></Scene>"));
  // The same byte E9, this time valid under the declared encoding. Selector 0 sends it to the
  // Game_Params loader, so the name must match the first entry of docs.
  Put("xml_documents", "latin1_declared",
      Selector(0,
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Game_Params><default_player_name>Ren\xE9"
               "</default_player_name></Game_Params>"));
  // F0 opens a four-byte UTF-8 sequence and the input ends right there, three bytes short. A
  // decoder that trusts the lead byte would read past the end.
  Put("xml_documents", "cut_sequence", Selector(sceneLoader, "<?xml version=\"1.0\"?><Scene>\xF0"));
  // Here the declaration itself promises UTF-8. E9 needs two continuation bytes and is followed by
  // F0, which is none, and F0 is followed by "<".
  Put("xml_documents", "false_utf8",
      Selector(sceneLoader, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Scene>\xE9\xF0</Scene>"));
}

// In the order of the families of minigame_states_fuzz.cpp.
void MiniGameStates() {
  TMatch3Serialize match3;
  match3.iteration_matrix = {1, 2, 3};
  match3.counters_finding = {"apple", "pear"};
  match3.current_clicks = 4;
  TMiniGameWordsSerialize words;
  words.fields = {{1, 2, 3}};
  words.findings = {"word"};
  words.indicies = {TIndiciesWords{{1, 2}}};
  TSpriteFlower flower;
  flower.spt_name = "rose";
  flower.coord = {1.5f, -2.25f};
  flower.angle = 0.5f;
  // As with the documents above, the place in the array is the selector byte, from 0 for the
  // integer array to 11 for the pairs. The values are picked to vary what the reader meets:
  // negative numbers, fractions, exponents, a space inside a string, a two-byte UTF-8 letter and
  // an empty card name.
  const std::string states[] = {
      WriteMiniGameState(TSerializeIntArray{{1, -2, 3}}),
      WriteMiniGameState(TSerializeEngVectorArray{{{1, 2}, {3.5f, 4.25f}}}),
      WriteMiniGameState(TSerializeFloatArray{{0.5f, -1e-3f, 1e6f}}),
      WriteMiniGameState(TSerializePaletteFlower{TSerializeIntArray{{4, 5}}, 2}),
      WriteMiniGameState(TSVecStringSerialize{{"one", "two words", "caf\xC3\xA9"}}),
      WriteMiniGameState(std::vector<TMiniGameFieldSerialize>{{0, 1, 2}, {3, 4, 5}}),
      WriteMiniGameState(words),
      WriteMiniGameState(std::vector<TMemoryCellSave>{{"card", 1}, {"", 2}}),
      WriteMiniGameState(std::vector<TIntAndEngVector>{{1, {2, 3}}}),
      WriteMiniGameState(std::vector<TSpriteFlower>{flower}),
      WriteMiniGameState(match3),
      WriteMiniGameState(MakePairStrExVec(1, {{1, 2}, {3, 4}})),
  };
  int i = 0;
  for (const std::string& state : states) {
    Put("minigame_states", "family_" + std::to_string(i), Selector(i, state));
    ++i;
  }
  // The small match-three's saved state of the target's four-cell board.
  TMatch3Serialize small;
  // Each matrix holds four entries, one for each cell of the board. A change of the board's size
  // in the target needs the same change here, or the seed no longer fits it.
  small.iteration_matrix = {0, 1, 0, 0};
  small.bonus_iteration_matrix = {0, 0, 0, 0};
  small.objects_matrix = {1, -1, 2, 0};
  small.accepted_counters = 2;
  // Written without a selector byte, like the other seeds of match3_boards.
  Put("match3_boards", "small_saved_state", WriteMiniGameState(small));
}

void Packs() {
  using tools::PackEntry;
  // Each entry gives a name, the bytes, a key (empty for none) and whether to deflate. The first
  // pack mixes slashes, backslashes and letter case in its names; the second mixes encrypted and
  // plain entries, deflated and stored; the third has two names that differ only in case and an
  // entry of no bytes. The length 6 for the "RIFF" text is needed because a plain literal would
  // end at its zero byte, after four characters.
  const std::vector<std::vector<PackEntry>> packs = {
      {{"data\\gui\\MAIN.XML", "<gui/>", "", true},
       {"Data/Sounds/a.wav", std::string("RIFF\0\1", 6), "", false}},
      {{"secret/key.txt", "the key text, deflated", "fuzz", true},
       {"secret/stored.bin", "stored and encrypted", "fuzz", false},
       {"plain.txt", "plain", "", true}},
      {{"dup.txt", "first", "", true}, {"DUP.TXT", "second", "", true}, {"empty.txt", "", "", true}},
  };
  // WritePack writes to a path and not to memory, so each pack goes through this one file, is read
  // back and is then overwritten by the next.
  const fs::path tmp = g_root / "pack.tmp";
  int i = 0;
  for (const auto& entries : packs) {
    std::string error;
    if (!tools::WritePack(tmp.string(), entries, &error)) {
      std::fprintf(stderr, "fuzz_seeds: pack: %s\n", error.c_str());
      // Skipping the rest also skips the increment, so the numbers stay without gaps: if the
      // second pack failed, the third would be written as "pack_1".
      continue;
    }
    const std::string bytes = ReadFile(tmp);
    // The same bytes seed two targets, one for each way of reading a pack.
    Put("zip_pack", "pack_" + std::to_string(i), bytes);
    Put("vfs_pack", "pack_" + std::to_string(i), bytes);
    ++i;
  }
  // Removing a file that does not exist is no error for fs::remove, so this also holds when no
  // pack was written.
  fs::remove(tmp);
}

void Images() {
  const test::Pixels px = test::QuarterPattern(16, 16);
  Put("images", "png", test::EncodePng(px, 16, 16));
  Put("images", "jpeg", test::EncodeJpeg(px, 16, 16));
  Put("images", "dxt1", test::EncodeDds(px, 16, 16, test::DdsKind::kDxt1));
  Put("images", "dxt5", test::EncodeDds(px, 16, 16, test::DdsKind::kDxt5));
  Put("images", "argb_dds", test::EncodeDds(px, 16, 16, test::DdsKind::kA8R8G8B8));
  Put("images", "r5g6b5_dds", test::EncodeDds(px, 4, 4, test::DdsKind::kR5G6B5));
  // A header claiming 16384 x 16384 over a few bytes of data.
  std::string huge = test::EncodePng(px, 16, 16);
  // In a PNG the width starts at byte 16 and the height at byte 20, behind the 8-byte signature
  // and the length and type of the first chunk. Both are big-endian, so the bytes 00 00 40 00 give
  // 0x4000, which is 16384. At four bytes a pixel such a picture would take 1 GiB, far more than
  // the data behind the header can fill.
  for (int at : {16, 20}) {
    huge[at] = 0;
    huge[at + 1] = 0;
    huge[at + 2] = 0x40;
    huge[at + 3] = 0;
  }
  Put("images", "huge_png", huge);
}

void Sounds() {
  const std::vector<float> tone = audiotest::Sine(2000, 22050, 440, 0.5f, 1);
  // The selectors 0 to 3 each get at least one seed, and 2 gets two, a FLAC and a 16-bit WAV, so
  // that the same path starts with two formats. The music seed at the end has no selector.
  Put("samples", "wav_sample", Selector(0, audiotest::FloatWav(tone, 1, 22050)));
  Put("samples", "ogg_by_name",
      Selector(1, audiotest::EncodeSound(tone, 1, 22050, SF_FORMAT_OGG | SF_FORMAT_VORBIS)));
  Put("samples", "flac_stream",
      Selector(2, audiotest::EncodeSound(tone, 1, 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16)));
  Put("samples", "wav16_stream",
      Selector(2, audiotest::EncodeSound(tone, 2, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
  Put("samples", "ogg_played_as_decoded",
      Selector(3, audiotest::EncodeSound(tone, 2, 22050, SF_FORMAT_OGG | SF_FORMAT_VORBIS)));
  Put("music", "module", audiotest::MakeModule(2));
}

void Ini() {
  const fs::path tmp = g_root / "seed.ini";
  // The file is built up by three separate writes, so one left behind by a run that broke off must
  // go first, or its values could end up in the seed.
  fs::remove(tmp);
  ini::WriteValue(tmp.string(), "Game", "Volume", "80");
  ini::WriteValue(tmp.string(), "Game", "Name", "Player One");
  ini::WriteValue(tmp.string(), "Options", "Speed", "1.5");
  Put("ini", "settings", ReadFile(tmp));
  fs::remove(tmp);
}

// A short Motion JPEG video in an AVI file, by the project's video encoder.
void Videos() {
  const fs::path tmp = g_root / "seed.avi";
  std::string error;
  // A null encoder means failure, with the reason in error. From here on ok carries the outcome:
  // the first step that fails stops the later ones, and its message is the one printed.
  auto encoder = plat::VideoEncoder::Create(tmp.string(), 16, 16, 25, 20, &error);
  bool ok = encoder != nullptr;
  for (int frame = 0; ok && frame < 3; ++frame) {
    test::Pixels px = test::QuarterPattern(16, 16);
    // Makes the three frames differ while the top byte of each pixel stays as it was: frame 0 is
    // unchanged, frame 1 is mixed with 0x00204060 and frame 2 with 0x004080C0.
    for (uint32_t& p : px) p ^= static_cast<uint32_t>(frame) * 0x00204060u;
    ok = encoder->AddFrame(px.data(), &error);
  }
  // Finish has to come before the file is read back below, because the encoder object is still
  // alive at that point and its destructor can't be relied on to complete the file.
  if (ok) ok = encoder->Finish(&error);
  if (!ok) {
    std::fprintf(stderr, "fuzz_seeds: video: %s\n", error.c_str());
    return;
  }
  Put("video", "mjpeg_avi", ReadFile(tmp));
  fs::remove(tmp);
}

// Page files as the page target takes them: zero-separated, the first one
// the page. A ring and a full mesh of files that name each other, and a page
// of the demo.
void Pages(const fs::path& demo) {
  // Builds a page with one button for each number given. For {1} it holds a single control "c1"
  // whose ext_path is "p1.xml", so a number stands for a file and each control is a link to
  // another page.
  auto page = [](const std::vector<int>& named) {
    std::string ctrls;
    for (int n : named)
      ctrls += "<ctrl><name>c" + std::to_string(n) + "</name><type>Button</type><sprites><spt>spt</spt>"
               "</sprites><ext_path>p" + std::to_string(n) + ".xml</ext_path></ctrl>";
    return "<gui name=\"p\"><Resources>p.res</Resources><pos x=\"1\" y=\"2\"/><ctrls>" + ctrls +
           "</ctrls></gui>";
  };
  constexpr int kFiles = 6;
  std::string ring, mesh;
  // File i of the ring names only the next one, and the remainder sends file 5 back to file 0. In
  // the mesh each file names the five others, 30 links in all. Following links without remembering
  // the files already open would never end in the ring, and would branch five ways at each step in
  // the mesh.
  for (int i = 0; i < kFiles; ++i) {
    std::vector<int> all;
    for (int j = 0; j < kFiles; ++j)
      if (j != i) all.push_back(j);
    // The zero byte stands between files and not after the last one, which would add an empty
    // seventh. It is built as a string of one character because the literal "\0" would convert to
    // an empty string.
    ring += page({(i + 1) % kFiles}) + (i + 1 < kFiles ? std::string(1, '\0') : "");
    mesh += page(all) + (i + 1 < kFiles ? std::string(1, '\0') : "");
  }
  Put("pages", "ring", ring);
  Put("pages", "mesh", mesh);
  // A page alone, with no zero byte and so no other files behind it.
  Put("pages", "authorize", ReadFile(demo / "Data/Gui/Authorize/AuthorizeInterface.xml"));
}

// Object lists in the object-list target's layout: the list, the global
// list, then the files they name, separated by zero bytes.
void ObjectLists(const fs::path& demo) {
  // Besides three different files the list has an empty entry and names o2.xml twice, so blanks
  // and duplicates are met from the start.
  const std::string list = "<Objects><Object>o2.xml</Object><Object>o3.xml</Object><Object></Object>"
                           "<Object>o4.xml</Object><Object>o2.xml</Object></Objects>";
  const std::string globals = "<Objects><Object>o5.xml</Object></Objects>";
  // The order matters. Counting the parts from 0, the list is 0 and the global list 1, so chest,
  // key, curtain and amulet fall on 2 to 5, in line with the names o2.xml to o5.xml. A part put in
  // between would shift the ones after it away from their names.
  const std::string room = list + '\0' + globals + '\0' + ReadFile(demo / "Data/Maps/Demo/Objects/chest.xml") +
                           '\0' + ReadFile(demo / "Data/Maps/Demo/Objects/key.xml") + '\0' +
                           ReadFile(demo / "Data/Maps/Demo/Objects/curtain.xml") + '\0' +
                           ReadFile(demo / "Data/Scripts/Objects/Global/amulet.xml");
  Put("object_lists", "room", room);
  Put("object_lists", "demo_list", ReadFile(demo / "Data/Maps/Demo/Objects.xml"));
}

// The demo's own files of the kinds that have no writer here.
void DemoFiles(const fs::path& demo) {
  // Pairs a target with a file below the demo folder. A seed keeps only the file's last name, so
  // two files of one target must not share it; "main.xml" appears twice here, but under
  // achievements and under extras.
  const struct {
    const char* target;
    const char* file;
  } files[] = {
      {"font", "Data/Fonts/sans24.fnt"},
      {"resource_scripts", "Data/main.res"},
      {"resource_scripts", "Data/Scripts/Animations/inventory.res"},
      {"resource_scripts", "Data/Scripts/Lighting/Lights.res"},
      {"string_table", "Data/Strings/demo.txt"},
      {"level_list", "Data/Scripts/Game/Maps.xml"},
      {"achievements", "Data/Scripts/Game/Achievements/main.xml"},
      {"achievements", "Data/Scripts/Game/Achievements/achievements_desc.xml"},
      {"tiegel", "Data/Scripts/Game/Tiegel.xml"},
      {"map_levels", "Data/Gui/Dialogs/MapLevels/MapLevels.xml"},
      {"match3_boards", "Data/Maps/Demo/Match3/board.xml"},
      {"helper_match3", "Data/Maps/Demo/Match3/helper.xml"},
      {"match3_boards", "Data/Maps/Demo/Match3/mini.xml"},
      {"helper_puzzle", "Data/Maps/Demo/Match3/helper_picture.xml"},
      {"ranks", "Data/Scripts/Game/RankProfiles.xml"},
      {"particle_effects", "Data/Particles/find_object.ptc"},
      {"particle_effects", "Data/Particles/menu_embers.ptc"},
      {"particle_effects", "Data/Particles/dialog_sparkle.ptc"},
      {"shop", "Data/Gui/Dialogs/GameShop/Shop.xml"},
      {"pets", "Data/Gui/Dialogs/PetsDialog/Pets.xml"},
      {"extras", "Data/Scripts/Extra/main.xml"},
      {"extras", "Data/Scripts/Extra/wallpapers.xml"},
      {"extras", "Data/Scripts/Extra/music.xml"},
      {"extras", "Data/Scripts/Extra/puzzles.xml"},
      {"main_map_levels", "Data/Gui/Dialogs/Global_Map_Dialog/MainMapLevels.xml"},
  };
  for (const auto& f : files) {
    const std::string bytes = ReadFile(demo / f.file);
    // An empty result stands for a missing file, as ReadFile reports no error. The loop goes on,
    // so one missing file costs only its own seed.
    if (bytes.empty()) {
      std::fprintf(stderr, "fuzz_seeds: %s is missing\n", f.file);
      continue;
    }
    Put(f.target, fs::path(f.file).filename().string(), bytes);
  }
}

// Selector 0: a settings file (whole, and an older one ending after the
// difficulty); 1: the last-player file.
void ProfileFiles() {
  CProfile anna;
  anna.name = L"Anna";
  anna.rankTitle = "Recruit";
  anna.options.musicVolume = 70;
  anna.options.playMode = 2;
  const std::string settings = EncodeProfileFile(anna);
  Put("profile_files", "settings", Selector(0, settings));
  // The 15 bytes cut off are what EncodeProfileFile writes after the difficulty. If fields are
  // added to the end of the format, this number has to grow with them, or the cut falls in the
  // middle of a later field.
  Put("profile_files", "settings_older", Selector(0, settings.substr(0, settings.size() - 15)));
  Put("profile_files", "options", Selector(1, EncodeOptionsFile(L"Anna")));
  Put("profile_files", "options_empty", Selector(1, EncodeOptionsFile(L"")));
}

// Level lists: story levels with a duplicate, mini-game rooms of two groups,
// levels without a name and a list without "Levels".
void LevelLists() {
  // The extra elements come before the name, and an empty name leaves out the whole name element
  // instead of writing an empty one, so level("") gives "<Level></Level>".
  auto level = [](const std::string& name, const std::string& more = "") {
    return "<Level>" + more + (name.empty() ? std::string() : "<name>" + name + "</name>") + "</Level>";
  };
  const std::string room =
      "<mini_game>1</mini_game><group>2</group><number>1</number><time>60</time><levelText>One</levelText>"
      "<helpText>Help</helpText><helpBackSprite>spt_help</helpBackSprite><backSprite>spt_back</backSprite>"
      "<resourceScript>Data/m.res</resourceScript><sceneFile>Data/m.xml</sceneFile>";
  Put("level_list", "story",
      "<?xml version=\"1.0\" ?><Levels>" + level("A") + level("B") + level("C") + level("B") + "</Levels>");
  // Five cases in one list: a story level, a room with all its fields in group 2, a room of group
  // 3 with the other fields left out, a room without a name, and a level whose mini_game is not a
  // number.
  Put("level_list", "mini_games",
      "<Levels>" + level("A") + level("M1", room) + level("M2", "<mini_game>1</mini_game><group>3</group>") +
          level("", "<mini_game>2</mini_game>") + level("B", "<mini_game>abc</mini_game>") + "</Levels>");
  Put("level_list", "no_levels", "<Maps><Level><name>A</name></Level></Maps>");
  // 1e40 fits a double but is beyond the largest float, about 3.4e38, so it tests the conversion
  // of the coordinate. The second sprite has neither coordinates nor a name.
  Put("tiegel", "unknown_sprites", "<Tiegel><sprite_back x=\"1e40\" y=\"-3\">none</sprite_back><sprite_drag/></Tiegel>");
  Put("tiegel", "other_root", "<Crucible><sprite_drag>spt_t</sprite_drag></Crucible>");
  // The board is 3 by 3 and iterations_matrix has all nine values, while the other lists are
  // shorter: eight words, two fill values, three alpha values and four bonus values. The segment
  // height of 0 tries any division by it.
  Put("match3_boards", "layered",
      "<TWordsDesc><Puzzle><field_data><position><x>10</x><y>20</y></position></field_data></Puzzle>"
      "<words>1 2 3 4 5 6 7 10</words><matrix_fill>1 1</matrix_fill><iterations_matrix>0 2 1 3 1 0 1 0 1</iterations_matrix>"
      "<alpha_matrix>0 0 1</alpha_matrix><bonus_matrix>0 0 0 1</bonus_matrix><width>3</width><height>3</height>"
      "<width_segment>32</width_segment><height_segment>0</height_segment></TWordsDesc>");
  // Width and height make four cells, but words has three values.
  Put("match3_boards", "size_mismatch",
      "<TWordsDesc><Puzzle><field_data/></Puzzle><words>1 1 1</words><width>2</width><height>2</height></TWordsDesc>");
  // A small board of two kinds and its saved cells (layers, kind), one of
  // them past the kinds and one with a huge layer count.
  const std::string helperBoard =
      "<TWordsDesc><Puzzle><field_data/></Puzzle><Sprites_Desc_States size=\"3\">"
      "<Sprite><mutex>1</mutex></Sprite><Sprite><mutex>1</mutex></Sprite><Sprite><mutex>2</mutex></Sprite>"
      "</Sprites_Desc_States><matrix_fill>1 2 0 1</matrix_fill><iterations_matrix>2 1</iterations_matrix>"
      "<width>2</width><height>2</height><width_segment>40</width_segment><height_segment>40</height_segment>"
      "</TWordsDesc>";
  TSerializeEngVectorArray helperSaved;
  // One pair for each cell of the 2 by 2 board. The first is ordinary; 1e30 is far outside the
  // range of an int, where a plain cast from float is undefined; kind 7 does not exist on this
  // board; and the last has both values below zero.
  helperSaved.eng_vec_array = {engVector(1, 0), engVector(1e30f, 1), engVector(0, 7), engVector(-2, -1)};
  Put("helper_match3", "saved_board", helperBoard + std::string(1, '\0') + WriteMiniGameState(helperSaved));
}

// Selector: the two location copy flags. A saved game with a player entry,
// an item and sub-location entries of each kind the reader files.
void SavedGames() {
  CGameProgress p;
  p.currentLocationName = "Harbour";
  p.notepadPages[0] = {3, 7};
  p.resources["Mood"] = {5, 9, 0};
  p.achievements["quick_eye"] = 2;
  TInventoryItem rope;
  rope.name = "rope";
  p.games[0].items.push_back(rope);
  // One key for each range: below zero, small, from 1000 and from 10000. Only 10003 is marked as a
  // sub-game, and subLocation repeats the key, so the entry agrees with the place it is stored
  // under.
  for (int key : {-1, 3, 1003, 10003}) {
    TLocationProgress& e = p.locations[key];
    e.subLocation = key;
    e.currentGame[0] = 1;
    e.isSubGame = key >= 10000 ? 1 : 0;
    e.gameStates[1] = "<Scene/>";
    e.objectCounters[{"shell", 1}] = 1;
  }
  Put("saved_game", "empty", Selector(0, EncodeSavedGame(CGameProgress{})));
  Put("saved_game", "entries", Selector(0, EncodeSavedGame(p)));
  // The same bytes as the seed before, with 3 setting both of the two flag bits where 0 sets
  // neither, so the two runs differ only in the copying.
  Put("saved_game", "entries_copied", Selector(3, EncodeSavedGame(p)));
}

// The objects counted across a location (the script, a zero byte, the stored
// counts): two kept entries with a short count text, an entry without a
// font, one of a font that is not there, and the demo's own script.
void GlobalObjects(const fs::path& demo) {
  // The three arguments are what the cases below vary; the position is the same for all the
  // objects.
  auto object = [](const std::string& name, const std::string& label, const std::string& font) {
    return "<Object><name>" + name + "</name><name_render>" + label + "</name_render><font>" + font +
           "</font><pos_x>10</pos_x><pos_y>20</pos_y></Object>";
  };
  const std::string two = "<Global_Objects>" + object("apple", "A", "f.fnt") + object("cup", "C", "f.fnt") +
                          "</Global_Objects>";
  // Two objects and two counts, with no "|" after the last one. The next seed has the opposite
  // mismatch: one object, but two counts and a closing "|".
  Put("global_objects", "two", two + std::string(1, '\0') + "4|7");
  Put("global_objects", "one_more_piece",
      "<Global_Objects>" + object("apple", "A", "f.fnt") + "</Global_Objects>" + std::string(1, '\0') + "4|7|");
  // The third entry has a font but no name. Three counts are stored, so the reader has to deal
  // with counts whose objects were dropped.
  Put("global_objects", "skipped",
      "<Global_Objects>" + object("apple", "A", "") + object("cup", "C", "none.fnt") + object("", "B", "f.fnt") +
          "</Global_Objects>" + std::string(1, '\0') + "1|2|3|");
  Put("global_objects", "demo", ReadFile(demo / "Data/Scripts/Global_Object/GlobalObjectFind.xml"));
}

// The picture helper with saved pieces; the puzzles' descriptions, each
// behind the selector of its reader; and the jigsaw's mask, picture and
// shade behind their sizes.
void PuzzleDescriptions(const fs::path& demo) {
  const std::string helper = ReadFile(demo / "Data/Maps/Demo/Match3/helper_picture.xml");
  // The helper's description, a zero byte and then the saved pieces, each a number with a
  // position. The last piece lies at 1e30 and -4, far outside any picture.
  Put("helper_puzzle", "saved_pieces",
      helper + std::string(1, '\0') +
          WriteMiniGameState(std::vector<TIntAndEngVector>{{0, {0, 0}}, {3, {96, 0}}, {5, {1e30f, -4}}}));
  // The order gives the selector of the reader, from eyes.xml at 0 to jigsaw.xml at 4. Selector 5
  // is taken by the region maps below.
  const char* descriptions[] = {"eyes.xml", "buttons.xml", "lock2.xml", "web.xml", "jigsaw.xml"};
  for (int i = 0; i < 5; ++i)
    Put("puzzle_descriptions", descriptions[i],
        Selector(i, ReadFile(demo / "Data/Maps/Demo/Puzzles" / descriptions[i])));
  const fs::path jigsaw = demo / "Data/Maps/Demo/Puzzles/Jigsaw";
  const std::string mask = ReadFile(jigsaw / "mask1.png"), picture = ReadFile(jigsaw / "picture.png");
  // The sizes are stored in two bytes each, so 65535 is the limit. A larger file would lose its
  // upper bits in sizes() and the mask and picture would be split at the wrong place.
  if (mask.size() > 0xFFFF || picture.size() > 0xFFFF) {
    std::fprintf(stderr, "fuzz_seeds: the jigsaw's pictures do not fit a 16-bit size\n");
    return;
  }
  // Two 16-bit numbers, low byte first: a size of 300, which is 0x012C, becomes the bytes 2C 01.
  // The braces build the string from single characters, so a zero byte does not end it.
  auto sizes = [](size_t a, size_t b) {
    return std::string{static_cast<char>(a & 0xFF), static_cast<char>(a >> 8), static_cast<char>(b & 0xFF),
                       static_cast<char>(b >> 8)};
  };
  // After the selector come four bytes of sizes, then the mask, the picture and the shade. The
  // shade needs no size of its own, as it is whatever remains after the first two; in the next
  // seed nothing remains.
  Put("puzzle_descriptions", "region_maps",
      Selector(5, sizes(mask.size(), picture.size()) + mask + picture + ReadFile(jigsaw / "blur1.png")));
  Put("puzzle_descriptions", "region_maps_no_shade", Selector(5, sizes(mask.size(), picture.size()) + mask + picture));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  g_root = argv[1];
  // Makes the root with any missing parents and accepts one that exists, so the temporary files
  // have their folder whatever the order of the calls below. Seeds already there under other names
  // are kept.
  fs::create_directories(g_root);
  XmlDocuments();
  MiniGameStates();
  Packs();
  Images();
  Sounds();
  Ini();
  ProfileFiles();
  LevelLists();
  SavedGames();
  GlobalObjects(ENG_DEMO_DIR);
  Videos();
  Pages(ENG_DEMO_DIR);
  ObjectLists(ENG_DEMO_DIR);
  DemoFiles(ENG_DEMO_DIR);
  PuzzleDescriptions(ENG_DEMO_DIR);
  // A pack, video or demo file that could not be used is reported on stderr and does not change
  // the exit code, so the number printed here is the place to notice that seeds were left out.
  std::printf("fuzz_seeds: %d seeds in %s\n", g_written, g_root.c_str());
  return 0;
}
