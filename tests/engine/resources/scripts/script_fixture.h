// An engine on the fake platform whose load hook serves files the test puts
// in memory, with the engine log read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/eng.h"
#include "tests/support/engine_access.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/fake_platform.h"
#include "tests/support/served_files.h"
#include "tests/support/test_paths.h"

namespace scripttest {

// Served by exact name; the blocks handed out are counted back in.
inline test::FileServer& Served() { return test::FileServer::Get(); }
inline void* ServeFile(const char* name, uint32* size) { return test::FileServer::Load(name, size); }
inline void FreeServedFile(void* data) { test::FileServer::Free(data); }

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Served().Reset();
    EnginePlatform p = GetEnginePlatform();
    p.makeAudioOutput = [] { return std::make_unique<audiotest::ManualOutput>(); };
    SetEnginePlatform(p);
    eng_ = CreateEngine(ENG_VERSION);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("Script_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    logPath_ = test::MakeTempFolder(name) + "engine.log";
    eng_->System_SetStateString(STRING_LOG_FILE, logPath_.c_str());
    eng_->System_SetStateBool(BOOL_SHOW_SPLASH, false);
    UseHook(true);
  }
  void TearDown() override {
    if (eng_) eng_->System_Release();
  }

  void UseHook(bool on) {
    eng_->System_SetLoadHook(HOOK_RESOURCE_LOAD, on ? ServeFile : nullptr);
    eng_->System_SetFreeHook(HOOK_RESOURCE_FREE, on ? FreeServedFile : nullptr);
  }
  // Opens the window on the null device and the sound output; the log then
  // starts afresh.
  bool Start() {
    const bool ok = eng_->System_Initiate();
    ClearLog();
    return ok;
  }
  void Serve(const std::string& name, const std::string& data) { Served().files[name] = data; }

  std::string Log() const { return test::ReadWholeFile(logPath_); }
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Log());
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }
  void ClearLog() { eng_->System_SetStateString(STRING_LOG_FILE, logPath_.c_str()); }

  test::ScopedFakePlatform fake_;
  ENG* eng_ = nullptr;
  std::string logPath_;
};

}  // namespace scripttest
