// A fresh engine whose program folder is a temporary folder of the test, with
// helpers to lay out files and packs there and to read resources back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/engine_access.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_paths.h"
#include "tools/make_pack/pack_writer.h"

namespace test {

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = MakeTempFolder(name);
    // The log lies outside the program folder, so that searches do not see it.
    logFile_ = MakeTempFolder(name + ".log") + "engine.log";
    eng_ = CreateEngine(ENG_VERSION);
    EngineTestAccess::SetProgramFolder(eng_, dir_);
    eng_->System_SetStateString(STRING_LOG_FILE, logFile_.c_str());
  }
  void TearDown() override { ReleaseAllEngineReferences(); }

  // Writes a file below the program folder, making its folders.
  void Put(const std::string& relative, const std::string& contents) {
    const std::filesystem::path p = dir_ + relative;
    std::filesystem::create_directories(p.parent_path());
    WriteWholeFile(p.string(), contents);
  }
  void MakeFolder(const std::string& relative) {
    std::filesystem::create_directories(dir_ + relative);
  }
  void PutPack(const std::string& relative, const std::vector<tools::PackEntry>& entries) {
    const std::filesystem::path p = dir_ + relative;
    std::filesystem::create_directories(p.parent_path());
    std::string error;
    ASSERT_TRUE(tools::WritePack(p.string(), entries, &error)) << error;
  }

  // The resource's bytes, or nothing when Resource_Load fails. The reported
  // size must agree with the bytes.
  std::optional<std::string> Load(const std::string& name) {
    uint32 size = 0xDEADBEEF;
    void* data = eng_->Resource_Load(name.c_str(), &size);
    if (!data) {
      EXPECT_EQ(size, 0xDEADBEEFu) << "size written on failure for " << name;
      return std::nullopt;
    }
    std::string bytes(static_cast<const char*>(data), size);
    eng_->Resource_Free(data);
    return bytes;
  }

  std::string ErrorText() { return eng_->System_GetErrorMessage(); }
  std::string LogText() { return ReadWholeFile(logFile_); }
  void ClearLog() { eng_->System_SetStateString(STRING_LOG_FILE, logFile_.c_str()); }

  ScopedFakePlatform fake_;
  ENG* eng_ = nullptr;
  std::string dir_;
  std::string logFile_;
};

}  // namespace test
