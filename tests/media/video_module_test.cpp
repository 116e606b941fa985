// The video module (libvideo.so): it plays a file by its host's clock, shows
// each new picture once as changed, seeks, ends, leaves unreadable files
// finished, plays from the data pack through the game's plug-in loading,
// file system module and engine host, and leaves the process with the last
// video object that used it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/vfs_files.h"
#include "media/video_file_reader.h"
#include "media/video_module_host.h"
#include "media/video_object.h"
#include "platform/os/shared_module.h"
#include "platform/os/system.h"
#include "services/plugins.h"
#include "tests/media/video_fixture.h"
#include "tests/support/test_paths.h"
#include "tools/make_pack/pack_writer.h"

namespace {

using videotest::ColourNear;
using videotest::FrameColour;

CVideoModule* LoadModule() {
  std::string error;
  void* module = plat::LoadSharedModule(std::string(ENG_BIN_DIR) + "/libvideo.so", &error);
  EXPECT_NE(module, nullptr) << error;
  if (!module) return nullptr;
  void* symbol = plat::FindModuleSymbol(module, "GetModuleDescription", &error);
  EXPECT_NE(symbol, nullptr) << error;
  return symbol ? reinterpret_cast<GetVideoModuleDescriptionFunc>(symbol)() : nullptr;
}

// A host whose files, clock and screen the test holds.
class FakeHost : public CVideoHost {
 public:
  void* ReadFile(const char* name, uint32_t* size) override {
    const auto it = files.find(name);
    if (it == files.end()) return nullptr;
    ++outstanding;
    *size = static_cast<uint32_t>(it->second.size());
    char* bytes = new char[it->second.size()];
    std::copy(it->second.begin(), it->second.end(), bytes);
    return bytes;
  }
  void FreeBuffer(void* buffer) override {
    --outstanding;
    delete[] static_cast<char*>(buffer);
  }
  double Seconds() override { return seconds; }
  void ShowFrame(const uint32_t* pixels, int width, int height, bool changed) override {
    ++shown;
    if (changed) ++changes;
    colour =
        pixels[static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2)];
  }

  std::map<std::string, std::string> files;
  int outstanding = 0;
  double seconds = 5.0;
  int shown = 0;
  int changes = 0;
  uint32_t colour = 0;
};

class VideoModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadModule();
    ASSERT_NE(module, nullptr);
    host.files["clip.avi"] = videotest::EncodeClip(32, 32, 25, 10);
  }
  void TearDown() override {
    if (module) module->Close();
    EXPECT_EQ(host.outstanding, 0);
  }

  CVideoModule* module = nullptr;
  FakeHost host;
};

TEST_F(VideoModuleTest, PlaysByTheHostClockShowsNewPicturesOnceAndSeeks) {
  module->Open(&host, nullptr, "clip.avi");
  EXPECT_FALSE(module->IsFinished());
  module->Render();
  EXPECT_TRUE(ColourNear(host.colour, FrameColour(0)));
  EXPECT_EQ(host.changes, 1);

  host.seconds += 0.1;  // 100 ms: the pictures of 40 and 80 ms are due
  module->Render();
  EXPECT_TRUE(ColourNear(host.colour, FrameColour(2)));
  EXPECT_EQ(module->GetPosition(), 100);
  module->Render();  // the same picture again, not changed
  EXPECT_EQ(host.shown, 3);
  EXPECT_EQ(host.changes, 2);

  module->Seek(200);
  module->Render();
  EXPECT_TRUE(ColourNear(host.colour, FrameColour(5)));
  EXPECT_EQ(module->GetPosition(), 200);

  host.seconds += 1.0;  // past the last picture (360 ms)
  module->Render();
  EXPECT_TRUE(ColourNear(host.colour, FrameColour(9)));
  EXPECT_TRUE(module->IsFinished());

  // Seeking back plays it again; closing ends it and shows nothing more.
  module->Seek(0);
  EXPECT_FALSE(module->IsFinished());
  module->Close();
  EXPECT_TRUE(module->IsFinished());
  const int shown = host.shown;
  module->Render();
  EXPECT_EQ(host.shown, shown);
  EXPECT_EQ(module->GetPosition(), 0);
}

TEST_F(VideoModuleTest, AFileThatCantBePlayedLeavesItFinished) {
  host.files["noise.avi"] = std::string(3000, '\x11');
  for (const char* name : {"missing.avi", "noise.avi", ""}) {
    SCOPED_TRACE(name);
    module->Open(&host, nullptr, name);
    EXPECT_TRUE(module->IsFinished());
    module->Render();
    module->Seek(100);
    EXPECT_EQ(host.shown, 0);
    EXPECT_EQ(host.outstanding, 0);  // the noise went back at once
  }
  module->Open(nullptr, nullptr, "clip.avi");
  EXPECT_TRUE(module->IsFinished());
}

// The game's way: the modules loaded from the program folder, the data pack
// of the game folder read through the engine's load hook, the pictures drawn
// by the engine host.
class PackedVideoTest : public videotest::VideoTest {
 protected:
  void TearDown() override {
    ReleaseVfsModule();
    SetVfsFileOperations(nullptr, nullptr);
    VideoTest::TearDown();
  }
};

TEST_F(PackedVideoTest, PlaysFromTheDataPackThroughTheEngineHost) {
  const std::string game = test::MakeTempFolder("packed_video");
  std::filesystem::create_directories(game + "Packs");
  ASSERT_TRUE(tools::WritePack(game + kVfsPackName,
                               {{"Data/Movies/Clip.avi", videotest::EncodeClip(64, 48, 25, 10), "", true}}));
  const std::string before = plat::WorkingFolder();
  ASSERT_TRUE(plat::SetWorkingFolder(game));
  LoadPluginsFrom(ENG_BIN_DIR);
  ASSERT_TRUE(plat::SetWorkingFolder(before));
  ASSERT_NE(gVfsModule, nullptr);
  ASSERT_TRUE(gVfsModule->IsPackMode());
  // The video module waits for the first video.
  EXPECT_EQ(gVideoModule, nullptr);
  LoadVideoModule();
  ASSERT_NE(gVideoModule, nullptr);
  InstallFileHooks(eng);

  CEngineVideoHost host;
  gVideoModule->Open(&host, nullptr, "data\\movies\\clip.avi");
  ASSERT_FALSE(gVideoModule->IsFinished());
  ASSERT_TRUE(eng->Gfx_BeginScene(nullptr));
  eng->Gfx_Clear(0xFF000000u);
  gVideoModule->Render();
  eng->Gfx_EndScene();
  // Stretched over the whole screen.
  EXPECT_TRUE(ColourNear(Pixel(kWidth / 2, kHeight / 2), FrameColour(0)));
  EXPECT_TRUE(ColourNear(Pixel(3, kHeight - 3), FrameColour(0)));
  gVideoModule->Close();

  // A video object decodes through the same module, so the game itself
  // never links the decoder.
  gOpenVideoStream = nullptr;
  LoadPluginsFrom(ENG_BIN_DIR);
  auto reader = CVideoFileReader::Create("data\\movies\\clip.avi");
  ASSERT_NE(gOpenVideoStream, nullptr);
  EXPECT_NE(gOpenVideoStream, &plat::OpenVideoStreamInProcess);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetFrameWidth(), 64);
  reader.reset();
}

// Whether a file of that name is mapped into the process.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
      return true;
  return false;
}

TEST_F(PackedVideoTest, TheModuleLeavesWithTheLastVideoAndComesBackWithTheNext) {
  videotest::ServeFile("Movies/a.avi", videotest::EncodeClip(64, 48, 25, 10));
  videotest::ServeFile("Movies/b.avi", videotest::EncodeClip(64, 48, 25, 10));
  // Other cases of this program may hold the module loaded themselves.
  const bool loadedElsewhere = Mapped("/libvideo.so");
  gOpenVideoStream = nullptr;
  LoadPluginsFrom(ENG_BIN_DIR);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first load" : "loaded again");
    {
      CAVIObject a, b;
      a.Open("Movies/a.avi", nullptr);
      ASSERT_NE(a.GetVideoReader(), nullptr);
      ASSERT_NE(gOpenVideoStream, nullptr);
      EXPECT_NE(gOpenVideoStream, &plat::OpenVideoStreamInProcess);
      EXPECT_TRUE(Mapped("/libvideo.so"));
      b.Open("Movies/b.avi", nullptr);
      a.Stop();
      a = CAVIObject();  // its reader goes: b still plays through the module
      EXPECT_NE(gOpenVideoStream, nullptr);
      b.Update(0.04f);
      EXPECT_TRUE(ColourNear(TexturePixel(b.GetVideoTexture(), 10, 10), FrameColour(1)));
      b.Stop();
    }
    EXPECT_EQ(gOpenVideoStream, nullptr);
    EXPECT_EQ(gVideoModule, nullptr);
    if (!loadedElsewhere) {
      EXPECT_FALSE(Mapped("/libvideo.so"));
    }
  }
}

}  // namespace
