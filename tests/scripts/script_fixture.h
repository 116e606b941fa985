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
#include "tests/audio/audio_fixtures.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"

namespace scripttest {

// Served by exact name; the blocks handed out are counted back in.
struct ServedFiles {
  std::map<std::string, std::string> files;
  std::vector<std::string> requests;
  int outstanding = 0;
};

inline ServedFiles& Served() {
  static ServedFiles served;
  return served;
}

inline void* ServeFile(const char* name, uint32* size) {
  Served().requests.push_back(name ? name : "");
  auto it = Served().files.find(name ? name : "");
  if (it == Served().files.end()) return nullptr;
  auto* block = new unsigned char[it->second.size() + 1];
  std::memcpy(block, it->second.data(), it->second.size());
  if (size) *size = static_cast<uint32>(it->second.size());
  ++Served().outstanding;
  return block;
}

inline void FreeServedFile(void* data) {
  if (!data) return;
  --Served().outstanding;
  delete[] static_cast<unsigned char*>(data);
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Served() = ServedFiles();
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
