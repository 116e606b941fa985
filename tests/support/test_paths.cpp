// Test folders and whole-file helpers.
#include "tests/support/test_paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

std::string OutputFolder() {
  std::filesystem::path p(ENG_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

std::string MakeTempFolder(const std::string& name) {
  std::filesystem::path p = std::filesystem::path(ENG_TEST_OUTPUT_DIR) / "tmp" / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

}  // namespace test
