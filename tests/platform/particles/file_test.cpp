// Effect files: folders and their walks, damaged and hostile files (refused
// with a reason, or read with what was clamped or ignored noted), atlas
// packing and its changes, and the quads the library hands out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/particles/magic_fixture.h"

namespace {

using magictest::MagicTest;
using magictest::OneEmitter;

// Holds a and f at the top, b and g in f, and c in g. The cases further down use it again, whole
// as the clean file and cut short as the truncated one.
const char* const kTree =
    "<particle_effects version=\"1\" name=\"tree\">"
    "<texture name=\"dot\" file=\"dot.png\" width=\"8\" height=\"8\"/>"
    "<emitter name=\"a\"/>"
    "<folder name=\"f\"><emitter name=\"b\"/><folder name=\"g\"><emitter name=\"c\">"
    "<particles texture=\"dot\"/></emitter></folder></folder>"
    "</particle_effects>";

TEST_F(MagicTest, FoldersAreWalkedByRecordSoWalksMayNest) {
  const MagicFile f = Open(kTree);
  ASSERT_NE(f, 0) << Magic_GetFileReport();
  EXPECT_STREQ(Magic_GetFileName(f), "tree");
  EXPECT_TRUE(Magic_HasTextures(f));
  EXPECT_EQ(Magic_GetStaticAtlasCount(f), 0);

  // Every name with its kind, a nested walk run inside the outer one.
  std::vector<std::string> seen;
  // The lambda gets itself as an argument so that it can recurse. Its return type has to be void
  // because a failing ASSERT_EQ leaves it with a plain return.
  const auto walk = [&](auto&& self, const std::string& prefix) -> void {
    // Each level has its own record. The inner walk therefore does not disturb the outer one,
    // which goes on from its own place once the folder is set back.
    TMagicFindData data;
    for (const char* name = Magic_FindFirst(f, &data, MAGIC_FIND_ALL); name;
         name = Magic_FindNext(f, &data)) {
      seen.push_back(prefix + name + (data.emitter ? "" : "/"));
      if (!data.emitter) {
        ASSERT_EQ(Magic_SetCurrentFolder(f, name), MAGIC_SUCCESS);
        self(self, prefix + name + "/");
        // The walk has to step up again before the outer loop goes on, since the next folder name
        // is given relative to the current folder.
        ASSERT_EQ(Magic_SetCurrentFolder(f, ".."), MAGIC_SUCCESS);
      }
    }
  };
  walk(walk, "");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "f/", "f/b", "f/g/", "f/g/c"}));

  TMagicFindData data;
  // The filter skips the emitter a, and g is not found because a search covers the current folder
  // and not the folders inside it.
  EXPECT_STREQ(Magic_FindFirst(f, &data, MAGIC_FIND_FOLDERS), "f");
  EXPECT_EQ(Magic_FindNext(f, &data), nullptr);
  EXPECT_EQ(Magic_SetCurrentFolder(f, ".."), MAGIC_ERROR) << "nothing above the top";
  EXPECT_EQ(Magic_SetCurrentFolder(f, "f/none"), MAGIC_ERROR);
  EXPECT_EQ(Magic_LoadEmitter(f, "c"), 0) << "the current folder is still the top";
  ASSERT_EQ(Magic_SetCurrentFolder(f, "f/g"), MAGIC_SUCCESS);
  EXPECT_NE(Magic_LoadEmitter(f, "c"), 0);
  Magic_CloseAllFiles();
  // The handle still has its old value, but after closing it neither loads nor finds anything.
  EXPECT_EQ(Magic_LoadEmitter(f, "c"), 0);
  EXPECT_EQ(Magic_FindFirst(f, &data, MAGIC_FIND_ALL), nullptr);
}

// Puts one emitter under the given number of folders, all named f. The folders are properly
// closed, so depth is the one thing out of order.
std::string Nested(int depth) {
  std::string s = "<particle_effects version=\"1\">";
  for (int i = 0; i < depth; ++i) s += "<folder name=\"f\">";
  s += "<emitter name=\"deep\"/>";
  for (int i = 0; i < depth; ++i) s += "</folder>";
  return s + "</particle_effects>";
}

TEST_F(MagicTest, BadFilesAreRefusedWithAReasonOrReadWithWhatWasIgnoredNoted) {
  std::string manyEmitters = "<particle_effects version=\"1\">";
  for (int i = 0; i < 300; ++i) manyEmitters += "<emitter name=\"e" + std::to_string(i) + "\"/>";
  manyEmitters += "</particle_effects>";
  // Well-formed apart from its size: the comment alone is 5 x 1,048,576 bytes, so the refusal must
  // come from the length.
  std::string hugeFile = "<particle_effects version=\"1\">";
  hugeFile += "<!--" + std::string(5u << 20, 'x') + "-->";
  hugeFile += "</particle_effects>";
  // The length is given because the bytes contain zeros, and a string made from the bare literal
  // would end at the first one.
  std::string binary("\x89PNG\0\0\x01", 7);
  std::string nestedElements = "<particle_effects version=\"1\">";
  // The elements are left unclosed, yet the reason expected below is the nesting, so the depth has
  // to be noticed before the missing ends.
  for (int i = 0; i < 100000; ++i) nestedElements += "<f>";

  struct Case {
    const char* name;
    std::string text;
    bool opens;
    const char* reported;  // a part of the report; "" for a clean file
  };
  // The first eight rows are refused and the others open, all but the clean one with a note. The
  // truncated text is cut after 120 characters, just behind the "<f" of the first folder tag. Row
  // order matters, as one row is used again by its index after the loop.
  const Case cases[] = {
      {"Empty", "", false, "no data"},
      {"Text", "just some words", false, "not an effect file"},
      {"Binary", binary, false, "binary"},
      {"OtherRoot", "<particles version=\"1\"/>", false, "root <particles>"},
      {"OtherVersion", "<particle_effects version=\"2\"/>", false, "version \"2\""},
      {"Truncated", std::string(kTree).substr(0, 120), false, "XML"},
      {"NestedElements", nestedElements, false, "nested deeper"},
      {"Huge", hugeFile, false, "bytes"},
      {"Clean", kTree, true, ""},
      {"UnknownElement", OneEmitter("<glow/>", ""), true, "unknown element <glow>"},
      {"OutOfRange", OneEmitter("<timeline duration=\"-4\"/>", ""), true,
       "<timeline> duration -4 clamped to 1"},
      {"NoNumber", OneEmitter("", "<life min=\"long\"/>"), true, "\"long\" is no number"},
      {"UnknownBlend", OneEmitter("", "", "blend=\"glow\""), true, "blend \"glow\""},
      {"UndeclaredTexture",
       "<particle_effects version=\"1\"><emitter name=\"e\"><particles texture=\"x\"/>"
       "</emitter></particle_effects>",
       true, "without a declared texture"},
      {"UnsafePicture",
       "<particle_effects version=\"1\"><texture name=\"t\" file=\"../../etc/x.png\"/>"
       "</particle_effects>",
       true, "relative file"},
      {"FolderUp",
       "<particle_effects version=\"1\"><folder name=\"..\"><emitter name=\"x\"/></folder>"
       "</particle_effects>",
       true, "without a plain name"},
      {"DeepFolders", Nested(12), true, "nested deeper than 8"},
      {"TooManyEntries", manyEmitters, true, "past 256 ignored"},
      {"SecondName",
       "<particle_effects version=\"1\"><emitter name=\"e\"/><emitter name=\"e\"/>"
       "</particle_effects>",
       true, "second entry e"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const MagicFile f = Open(k.text);
    EXPECT_EQ(f != 0, k.opens);
    const std::string report = Magic_GetFileReport();
    if (*k.reported) {
      EXPECT_NE(report.find(k.reported), std::string::npos) << report;
    } else {
      // The clean row follows refused ones, so this also shows that opening a file starts a new
      // report.
      EXPECT_EQ(report, "");
    }
  }
  // What was dropped is really not there.
  TMagicFindData all;
  int count = 0;
  const MagicFile many = Open(manyEmitters);
  for (const char* n = Magic_FindFirst(many, &all, MAGIC_FIND_ALL); n; n = Magic_FindNext(many, &all))
    ++count;
  // 300 emitters went in, so 44 of them must be gone and not merely reported.
  EXPECT_EQ(count, 256);
  // Index 15 is the FolderUp row, counted from 0, so a row added or removed before it shifts this
  // number.
  const MagicFile up = Open(cases[15].text);
  TMagicFindData data;
  // The emitter inside the refused folder goes with it and is not moved up to the top.
  EXPECT_EQ(Magic_FindFirst(up, &data, MAGIC_FIND_ALL), nullptr);
  EXPECT_EQ(Magic_SetCurrentFolder(up, ".."), MAGIC_ERROR);
}

TEST_F(MagicTest, ClampedCountsBoundWhatAnEmitterHolds) {
  // With a rate of 0 the particles come from the burst alone, and a life of 5000 ms outlasts the
  // 10 ms update, so the count below shows the limit and not deaths.
  const MagicEmitter e =
      Load(OneEmitter("", "<emission rate=\"0\" burst=\"99999999\" max=\"1e9\"/><life min=\"5000\"/>"), "e");
  ASSERT_TRUE(Magic_Update(e, 10));
  EXPECT_EQ(Particles(e).size(), 10000u);
}

// Every change the library asks for, as text.
std::vector<std::string> Changes() {
  // Reading takes the changes off the library's queue, so a second call returns what was asked for
  // since the first. A line reads kind, atlas, position, size and file, with "-" where there is no
  // file.
  std::vector<std::string> out;
  TMagicAtlasChange c;
  while (Magic_GetNextAtlasChange(&c) == MAGIC_SUCCESS) {
    out.push_back(std::to_string(c.kind) + " " + std::to_string(c.atlas) + " " + std::to_string(c.x) + "," +
                  std::to_string(c.y) + " " + std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                  (c.file ? c.file : "-"));
  }
  return out;
}

TEST_F(MagicTest, PicturesArePackedOnceIntoAtlasesThatTheCallerBuilds) {
  const std::string twoPictures =
      "<particle_effects version=\"1\">"
      "<texture name=\"dot\" file=\"dot.png\" width=\"8\" height=\"8\"/>"
      "<texture name=\"big\" file=\"big.png\" width=\"100\" height=\"50\"/>"
      "<emitter name=\"e\"><particles texture=\"dot\"/><particles texture=\"big\"/></emitter>"
      "</particle_effects>";
  const MagicEmitter a = Load(twoPictures, "e");
  const MagicEmitter b = Load(twoPictures, "e");  // another file using the same pictures
  const MagicEmitter ab[] = {a, b};
  Magic_SetStartingScaleForAtlas(1);
  // At 0.7 the big picture would be 70 wide, too much for 64; at 0.6 it is 60, or 62 with a pixel
  // on both sides. The dot covers rows 1 to 8, and after one free row the big picture starts at
  // 10.
  ASSERT_EQ(Magic_CreateAtlasesForEmitters(64, 64, 2, ab, 1, 0.1f), MAGIC_SUCCESS);
  // The big picture shrinks by tenths until it fits: 60 x 30, on a shelf of
  // its own.
  EXPECT_EQ(Changes(),
            (std::vector<std::string>{"0 0 0,0 64x64 -", "2 0 1,1 8x8 dot.png", "2 0 1,10 60x30 big.png"}));
  ASSERT_EQ(Magic_CreateAtlasesForEmitters(64, 64, 2, ab, 1, 0.1f), MAGIC_SUCCESS);
  EXPECT_TRUE(Changes().empty()) << "packed once";

  // Without clever mode every emitter packs its own; a full atlas gets a
  // second one, made only as large as its one picture needs.
  Magic_SetCleverModeForAtlas(false);
  const MagicEmitter c = Load(twoPictures, "e");
  // The big picture above ended at row 39, so the new dot starts at 41 and ends at 48. From row 50
  // a height of 30 would pass 64, hence the second atlas: 30 plus a pixel above and below is 32.
  ASSERT_EQ(Magic_CreateAtlasesForEmitters(64, 64, 1, &c, 1, 0.1f), MAGIC_SUCCESS);
  EXPECT_EQ(Changes(),
            (std::vector<std::string>{"2 0 1,41 8x8 dot.png", "0 1 0,0 64x32 -", "2 1 1,1 60x30 big.png"}));
}

TEST_F(MagicTest, ParticlesAreHandedOutAsQuadsOfTheirAtlasFrame) {
  const std::string text =
      "<particle_effects version=\"1\">"
      "<texture name=\"strip\" file=\"strip.png\" width=\"32\" height=\"8\" columns=\"4\"/>"
      "<emitter name=\"e\"><timeline step=\"100\"/>"
      "<particles texture=\"strip\" blend=\"add\"><emission rate=\"10\"/><life min=\"1000\"/>"
      "<size><key t=\"0\" value=\"10\"/></size><color><key value=\"FF8040\"/></color>"
      "<alpha><key value=\"200\"/></alpha></particles></emitter></particle_effects>";
  const MagicEmitter e = Load(text, "e");
  const TMagicPosition at{50, 60};
  Magic_SetEmitterPosition(e, &at);
  // One step at 10 a second makes one particle, born at the end of the step, so it still sits at
  // the emitter's position.
  Magic_Update(e, 100);
  TMagicRenderList list;
  EXPECT_EQ(Magic_CreateFirstRenderedParticlesList(e, &list), 0) << "nothing is drawn before packing";

  ASSERT_EQ(Magic_CreateAtlasesForEmitters(64, 64, 1, &e, 1, 0.1f), MAGIC_SUCCESS);
  // Empties the queue; the result is dropped because this test looks at the quads.
  Changes();
  ASSERT_EQ(Magic_CreateFirstRenderedParticlesList(e, &list), 1);
  EXPECT_EQ(list.atlas, 0);
  EXPECT_TRUE(list.additive);
  TMagicQuad q;
  ASSERT_EQ(Magic_GetNextParticleVertexes(&q), MAGIC_SUCCESS);
  // Alpha is the top byte, 200 being C8, followed by red, green and blue as in the file.
  EXPECT_EQ(q.color, 0xC8FF8040u);
  // A frame is a quarter of the strip: 8 x 8 authored, drawn 10 wide. The
  // strip's atlas is 64 x 16, as much as the strip needs.
  const float expected[4][4] = {{45, 55, 1.0f / 64, 1.0f / 16},
                                {55, 55, 9.0f / 64, 1.0f / 16},
                                {55, 65, 9.0f / 64, 9.0f / 16},
                                {45, 65, 1.0f / 64, 9.0f / 16}};
  // The corners run from the upper left to the right, then down and back. In u the frame starts
  // after a border pixel, at 1/64, and ends 8 pixels on, at 9/64.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.corner[i].x, expected[i][0], 1e-4) << i;
    EXPECT_NEAR(q.corner[i].y, expected[i][1], 1e-4) << i;
    EXPECT_NEAR(q.corner[i].u, expected[i][2], 1e-6) << i;
    EXPECT_NEAR(q.corner[i].v, expected[i][3], 1e-6) << i;
  }
  EXPECT_EQ(Magic_GetNextParticleVertexes(&q), MAGIC_ERROR);
  EXPECT_EQ(Magic_CreateNextRenderedParticlesList(&list), 0);

  // The scale sizes the whole effect about the emitter; frames follow the life.
  Magic_SetScale(e, 2);
  EXPECT_FLOAT_EQ(Magic_GetScale(e), 2);
  Magic_Update(e, 500);
  // The first particle is joined by one for each of the five steps, and with a life of 1000 ms
  // none has died yet.
  ASSERT_EQ(Magic_CreateFirstRenderedParticlesList(e, &list), 6);
  ASSERT_EQ(Magic_GetNextParticleVertexes(&q), MAGIC_SUCCESS);  // the oldest, 500 ms old
  EXPECT_NEAR(q.corner[1].x - q.corner[0].x, 20, 1e-4);
  // Half of four frames is frame 2 counted from 0, which starts 1 + 2 x 8 = 17 pixels into the
  // atlas.
  EXPECT_NEAR(q.corner[0].u, 17.0f / 64, 1e-6) << "the third of four frames at half its life";
}

}  // namespace
