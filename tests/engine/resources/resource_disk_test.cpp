// Resource_Load from the disk through the resolver, Resource_MakePath, the
// file search of Resource_EnumFiles and Resource_EnumFolders, and the
// snapshot names that the search counts.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/image_codec.h"
#include "platform/gpu/device.h"
#include "platform/os/text.h"
#include "tests/engine/resources/resource_fixture.h"

namespace {

using test::ResourceTest;

struct DiskCase {
  const char* name;
  const char* expected;  // null: refused or missing
};

TEST_F(ResourceTest, DiskReadsResolveCaseAndSeparatorsAndStayInside) {
  Put("Data/Maps/Level1/main.xml", "<main/>");
  Put("Data/empty.bin", "");
  // A real file just outside the program folder, which ".." would reach.
  const std::string outsideName =
      std::filesystem::path(dir_).parent_path().filename().string() + "_outside.txt";
  test::WriteWholeFile(dir_ + "../" + outsideName, "outside");

  const std::string climb = "../" + outsideName;
  const std::string deepClimb = "Data/Maps/../../../" + outsideName;
  const DiskCase cases[] = {
      {"Data/Maps/Level1/main.xml", "<main/>"},
      {"data\\maps\\LEVEL1\\Main.XML", "<main/>"},
      {"DATA/Maps\\level1/MAIN.xml", "<main/>"},
      {"Data/Maps/../Maps/Level1/main.xml", "<main/>"},  // ".." that stays inside
      {"data/EMPTY.BIN", ""},
      {climb.c_str(), nullptr},
      {deepClimb.c_str(), nullptr},
      {"Data/Maps", nullptr},            // a folder is no file
      {"Data/Maps/Level1/main.xml/x", nullptr},
      {"data\\missing %s%n.txt", nullptr},  // the name is never a format
      {"C:\\Data\\Maps\\Level1\\main.xml", nullptr},  // no drives here
  };
  for (const DiskCase& c : cases) {
    const auto got = Load(c.name);
    if (c.expected) {
      EXPECT_EQ(got, c.expected) << c.name << ": " << ErrorText();
    } else {
      EXPECT_EQ(got, std::nullopt) << c.name;
      EXPECT_EQ(ErrorText(), std::string("Can't load resource: ") + c.name);
    }
  }
  EXPECT_NE(LogText().find("Can't load resource: data\\missing %s%n.txt\n"), std::string::npos);
  // The engine's own absolute paths may name any file.
  EXPECT_EQ(Load(dir_ + "../" + outsideName), "outside");
}

TEST_F(ResourceTest, BlocksAreFreedByTheEngineUnlessAFreeHookIsSet) {
  Put("a.txt", "abc");
  uint32 size = 0;
  void* data = eng_->Resource_Load("A.TXT", &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 3u);
  eng_->Resource_Free(data);  // delete[]: the sanitizer build checks the pairing
  eng_->Resource_Free(nullptr);
  // No size pointer is needed.
  data = eng_->Resource_Load("a.txt");
  ASSERT_NE(data, nullptr);
  eng_->Resource_Free(data);
}

TEST_F(ResourceTest, MakePathJoinsTheProgramFolder) {
  const std::pair<const char*, std::string> cases[] = {
      {"a/b.txt", dir_ + "a/b.txt"},
      {"a\\b.txt", dir_ + "a/b.txt"},
      {"/abs\\x.txt", "/abs/x.txt"},
      {"\\abs\\x.txt", "/abs/x.txt"},
      {"C:\\x.txt", "C:/x.txt"},
  };
  EXPECT_EQ(std::string(eng_->Resource_MakePath(nullptr)), dir_);
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(std::string(eng_->Resource_MakePath(name)), expected) << name;
}

// ---- The file search ----

std::vector<std::string> All(ENG* eng, bool folders, const char* wildcard) {
  std::vector<std::string> names;
  auto next = [&](const char* w) {
    return folders ? eng->Resource_EnumFolders(w) : eng->Resource_EnumFiles(w);
  };
  for (const char* n = next(wildcard); n; n = next(nullptr)) names.push_back(n);
  return names;
}

using Names = std::vector<std::string>;

TEST_F(ResourceTest, EnumerationListsFilesOrFoldersSortedByName) {
  for (const char* f : {"b.txt", "A.txt", "c.dat", "README", "Shots/shot1.png", "Shots/Shot2.PNG"})
    Put(f, f);
  MakeFolder("Sub");
  MakeFolder("aaa folder.txt");  // a folder named like a file
  MakeFolder("Shots/inner");

  struct EnumCase {
    bool folders;
    const char* wildcard;
    Names expected;
  };
  const EnumCase cases[] = {
      {false, "*.*", {"A.txt", "b.txt", "c.dat", "README"}},
      {false, "*", {"A.txt", "b.txt", "c.dat", "README"}},
      {false, "*.TXT", {"A.txt", "b.txt"}},
      {false, "shots\\*.png", {"shot1.png", "Shot2.PNG"}},
      {false, "SHOTS/*", {"shot1.png", "Shot2.PNG"}},
      {false, "*.none", {}},
      {false, "missing/*", {}},
      {false, "../*", {}},
      {true, "*", {"aaa folder.txt", "Shots", "Sub"}},
      {true, "*.*", {"aaa folder.txt", "Shots", "Sub"}},
      {true, "s*", {"Shots", "Sub"}},
      {true, "shots/*", {"inner"}},
      {true, "*.dat", {}},
  };
  for (const EnumCase& c : cases)
    EXPECT_EQ(All(eng_, c.folders, c.wildcard), c.expected)
        << (c.folders ? "folders " : "files ") << c.wildcard;

  // A search that ended stays ended; null without a search gives null.
  EXPECT_EQ(eng_->Resource_EnumFiles(nullptr), nullptr);
  EXPECT_EQ(eng_->Resource_EnumFolders(nullptr), nullptr);
}

TEST_F(ResourceTest, OneSearchIsSharedAndANewWildcardRestartsIt) {
  for (const char* f : {"a.txt", "c.txt"}) Put(f, f);
  MakeFolder("b");
  MakeFolder("d");
  // Files and folders are taken in turns from the same listing.
  EXPECT_STREQ(eng_->Resource_EnumFiles("*"), "a.txt");
  EXPECT_STREQ(eng_->Resource_EnumFolders(nullptr), "b");
  EXPECT_STREQ(eng_->Resource_EnumFiles(nullptr), "c.txt");
  EXPECT_STREQ(eng_->Resource_EnumFiles("*"), "a.txt");
  EXPECT_STREQ(eng_->Resource_EnumFiles(nullptr), "c.txt");
  // The search reached its end looking for files: folder "d" went by.
  EXPECT_EQ(eng_->Resource_EnumFiles(nullptr), nullptr);
  EXPECT_EQ(eng_->Resource_EnumFolders(nullptr), nullptr);
}

TEST_F(ResourceTest, ShutdownClosesAnOpenSearch) {
  for (const char* f : {"a.txt", "b.txt"}) Put(f, f);
  eng_->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng_->System_SetStateBool(BOOL_WINDOWED, true);
  ASSERT_TRUE(eng_->System_Initiate());
  EXPECT_STREQ(eng_->Resource_EnumFiles("*.txt"), "a.txt");
  eng_->System_Shutdown();
  EXPECT_EQ(eng_->Resource_EnumFiles(nullptr), nullptr);
}

// On the real platform (headless), so that the back buffer holds a picture.
TEST(SnapshotNames, CountTheShotsTheSearchFinds) {
  const std::string dir = test::MakeTempFolder("SnapshotNames");
  // Two names count; a folder, shorter and longer names do not.
  for (const char* f : {"shot000.jpg", "SHOT001.JPG", "shot1.jpg", "shot0001.jpg", "shot.jpg"})
    test::WriteWholeFile(dir + f, "x");
  std::filesystem::create_directories(dir + "shot999.jpg");

  ENG* eng = CreateEngine(ENG_VERSION);
  EngineTestAccess::SetProgramFolder(eng, dir);
  eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
  eng->System_SetStateBool(BOOL_WINDOWED, true);
  eng->System_SetStateInt(INT_SCREEN_WIDTH, 64);
  eng->System_SetStateInt(INT_SCREEN_HEIGHT, 48);
  eng->System_SetStateInt(INT_DESIGN_WIDTH, 64);
  eng->System_SetStateInt(INT_DESIGN_HEIGHT, 48);
  ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();

  eng->System_Snapshot(nullptr);
  const std::string shot = test::ReadWholeFile(dir + "shot002.jpg");
  DecodedImage image;
  ASSERT_TRUE(DecodeImage(shot.data(), shot.size(), &image, nullptr));
  EXPECT_EQ(image.width, 64);
  // The next one counts the new file too.
  eng->System_Snapshot(nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir + "shot003.jpg"));
  eng->System_Release();
}

// The continue question's picture keeps the design's shape: of a screen
// wider than it, the middle without the side bars; of one narrower (a 5:4
// desktop in full screen), the middle without the bars above and below.
TEST(SnapshotTo, ThePictureLeavesTheBarsOut) {
  const struct {
    const char* name;
    int screenWidth, screenHeight;
    int barX, barY;  // the picture's place on the screen, between the bars
    int width, height;
  } cases[] = {{"wider", 96, 48, 16, 0, 64, 48}, {"narrower", 80, 64, 0, 2, 80, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::MakeTempFolder(std::string("SnapshotTo_") + c.name);
    ENG* eng = CreateEngine(ENG_VERSION);
    eng->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    eng->System_SetStateBool(BOOL_WINDOWED, true);
    eng->System_SetStateInt(INT_SCREEN_WIDTH, c.screenWidth);
    eng->System_SetStateInt(INT_SCREEN_HEIGHT, c.screenHeight);
    eng->System_SetStateInt(INT_DESIGN_WIDTH, 64);
    eng->System_SetStateInt(INT_DESIGN_HEIGHT, 48);
    ASSERT_TRUE(eng->System_Initiate()) << eng->System_GetErrorMessage();
    // Black bars around a white picture.
    ASSERT_TRUE(eng->Gfx_BeginScene());
    eng->Gfx_Clear(0xFF000000u);
    TEngQuad quad;
    quad.tex = nullptr;
    quad.blend = BLEND_DEFAULT;
    const float x1 = static_cast<float>(c.barX), y1 = static_cast<float>(c.barY);
    const float x2 = static_cast<float>(c.screenWidth - c.barX), y2 = static_cast<float>(c.screenHeight - c.barY);
    const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) quad.v[i] = TEngVertex{xs[i], ys[i], 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
    eng->Gfx_RenderQuad(&quad);
    eng->Gfx_EndScene();
    eng->System_SnapshotTo(plat::Utf8ToWideString(dir + "screen").c_str());
    const std::string shot = test::ReadWholeFile(dir + "screen");
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(shot.data(), shot.size(), &image, nullptr));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // No black edge: the corners are the picture's white.
    for (const uint32_t corner : {image.argb.front(), image.argb.back()}) EXPECT_GT(corner & 0xFF, 0xC0u);
    eng->System_Release();
  }
}

}  // namespace
