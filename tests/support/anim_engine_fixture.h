// An engine on the fake platform for the tests of the animations, the fader,
// the lights and the wind: a device that records its draws, frames of a
// chosen length on the fake clock (engine timer 0 then holds that frame
// time), resource files served from memory through the load hook, documents
// and images served through the virtual file system, and the engine log
// read back.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "services/game_context.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fake_vfs.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace animtest {

// Resource files by exact name; every block handed out comes back.
inline test::FileServer& Resources() { return test::FileServer::Get(); }
inline void* ServeResource(const char* name, uint32* size) { return test::FileServer::Load(name, size); }
inline void FreeResource(void* data) { test::FileServer::Free(data); }

// The 32 x 32 texture of four rows of four 8 x 8 frames; each cell has its
// own grey level.
inline std::string FrameGridPng() {
  test::Pixels px(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t g = static_cast<uint32_t>(16 * (y / 8 * 4 + x / 8) + 8);
      px[static_cast<size_t>(y) * 32 + x] = 0xFF000000u | g << 16 | g << 8 | g;
    }
  return test::EncodePng(px, 32, 32);
}

class MediaEngineTest : public helperstest::EngineFixture {
 protected:
  // The game context starts fresh before the test's own members are made
  // (fakes that install themselves when constructed stay installed), and
  // goes back after each test while the engine still lives (its part
  // releases objects and sprites).
  MediaEngineTest() { GameContext().Reset(); }
  void SetUp() override {
    Resources().Reset();
    EngineFixture::SetUp();
    if (!eng) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("Media_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    logPath_ = test::MakeTempFolder(name) + "engine.log";
    eng->System_SetStateString(STRING_LOG_FILE, logPath_.c_str());
    eng->System_SetLoadHook(HOOK_RESOURCE_LOAD, ServeResource);
    eng->System_SetFreeHook(HOOK_RESOURCE_FREE, FreeResource);
  }
  void TearDown() override {
    GameContext().Reset();
    EngineFixture::TearDown();
    EXPECT_EQ(Resources().outstanding, 0) << "resource blocks not given back";
  }

  void Serve(const std::string& name, const std::string& data) { Resources().files[name] = data; }
  void PutDocument(const std::string& name, const std::string& text) { vfs.files[name] = text; }
  std::string Log() const { return test::ReadWholeFile(logPath_); }

  // Runs one frame of ms milliseconds; body runs inside it. (RunFrame moves
  // the clock on the loop's first poll, counted from here.)
  void Frame(unsigned ms, const std::function<void()>& body) {
    fake.os.polls = 0;
    RunFrame(ms, body);
  }

  servicestest::FakeVfs vfs;
  std::string logPath_;
};

// Strips in rows of one 32 x 32 texture: row r holds part r's four frames of
// 8 x 8 texels. The (row, frame) of every textured quad drawn, read from the
// top-left texture coordinate.
struct DrawnCell {
  int row = -1;
  int frame = -1;
  bool operator==(const DrawnCell&) const = default;
  friend void PrintTo(const DrawnCell& c, std::ostream* os) {
    *os << "{row " << c.row << ", frame " << c.frame << "}";
  }
};

inline std::vector<DrawnCell> DrawnCells(const std::vector<helperstest::RecordedDraw>& draws) {
  std::vector<DrawnCell> cells;
  for (const auto& d : draws)
    for (size_t i = 0; i + 3 < d.vertices.size(); i += 4)
      cells.push_back(
          {static_cast<int>(d.vertices[i].v * 4 + 0.5f), static_cast<int>(d.vertices[i].u * 4 + 0.5f)});
  return cells;
}

}  // namespace animtest
