// Test folders and whole-file helpers.
#include "tests/support/test_paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/path_resolver.h"

namespace test {

namespace {

// The whole of an open file, copied through its buffer in blocks (a copy
// character by character is slow under the sanitizers, and the tests read
// the demo's larger files many times).
std::string ReadAll(std::ifstream& in) {
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string OutputRoot() {
  // A suite run in shards gives each shard a folder of its own.
  const char* own = std::getenv("ENG_TEST_OUTPUT");
  return own && *own ? own : ENG_TEST_OUTPUT_DIR;
}

std::string OutputFolder() {
  std::filesystem::path p(OutputRoot());
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

bool ReadDemoFile(const std::string& name, std::string* bytes) {
  plat::ResolvedPath found;
  if (name.empty() || plat::ResolvePath(ENG_DEMO_DIR, name, &found) != plat::ResolveResult::kFound ||
      found.kind != plat::PathKind::kFile)
    return false;
  std::ifstream in(found.path, std::ios::binary);
  if (!in) return false;
  *bytes = ReadAll(in);
  return true;
}

std::string CurrentTestFileStem() {
  std::string stem;
  for (char c : std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))
    stem += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return stem;
}

std::string MakeTempFolder(const std::string& name) {
  std::filesystem::path p = std::filesystem::path(OutputRoot()) / "tmp" / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

ScopedDataHome::ScopedDataHome(const std::string& name) : root_(MakeTempFolder(name)) {
  const char* old = std::getenv("XDG_DATA_HOME");
  had_ = old != nullptr;
  saved_ = old ? old : "";
  setenv("XDG_DATA_HOME", root_.c_str(), 1);
}

ScopedDataHome::~ScopedDataHome() {
  if (had_)
    setenv("XDG_DATA_HOME", saved_.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ReadAll(in);
}

void WriteWholeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

}  // namespace test
