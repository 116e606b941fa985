// An engine on the real device (headless) whose program folder is a fresh
// folder of the test, with its log there, for textures loaded by name.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_access.h"
#include "tests/support/gfx_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_paths.h"

namespace textest {

using test::DdsKind;
using test::DxtRoundTrip;
using test::EncodeDds;
using test::EncodeJpeg;
using test::EncodePng;
using test::Near;
using test::Pixels;
using test::QuarterPattern;

class TextureTest : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    if (HasFatalFailure()) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder = test::MakeTempFolder("textures/" + name);
    EngineTestAccess::SetProgramFolder(eng, folder);
    logPath = folder + "engine.log";
    eng->System_SetStateString(STRING_LOG_FILE, logPath.c_str());
  }

  void Write(const std::string& name, const std::string& bytes) {
    test::WriteWholeFile(folder + name, bytes);
  }
  std::string Log() { return test::ReadWholeFile(logPath); }

  // The whole top level through a read-only lock, rows top-down.
  Pixels LockAll(TextureHandle tex) {
    const uint32* p = eng->Texture_Lock(tex, true, 0, 0, 0, 0);
    if (!p) return {};
    const int w = tex->deviceTexture->width, h = tex->deviceTexture->height;
    Pixels out(p, p + static_cast<size_t>(w) * h);
    eng->Texture_Unlock(tex);
    return out;
  }

  std::string folder;
  std::string logPath;
};

}  // namespace textest
