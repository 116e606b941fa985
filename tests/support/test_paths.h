// Folders for files that tests write, and the demo tree tests read.
#pragma once

#include <string>

namespace test {

// The folder under which tests write: the build folder's "test-output", or
// ENG_TEST_OUTPUT from the environment (each shard of a suite has its own).
std::string OutputRoot();
// A fresh, empty folder for one test (under the build folder), ending in "/".
std::string MakeTempFolder(const std::string& name);
// The folder where tests leave pictures for a person to look at, ending in "/".
std::string OutputFolder();
std::string ReadWholeFile(const std::string& path);
// A file of the demo tree read as the game's file system module finds it:
// "\\" as "/", letter case ignored, never above the tree. False when there is
// no such file.
bool ReadDemoFile(const std::string& name, std::string* bytes);
// The running test's name with every character but letters and digits made
// "_", for the files it writes.
std::string CurrentTestFileStem();
void WriteWholeFile(const std::string& path, const std::string& contents);

// Points XDG_DATA_HOME, where the game keeps its per-user files, at a fresh
// folder (MakeTempFolder) while it lives, and puts the old value back.
class ScopedDataHome {
 public:
  explicit ScopedDataHome(const std::string& name);
  ~ScopedDataHome();
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;
  // The folder, ending in "/".
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
  std::string saved_;
  bool had_ = false;
};

}  // namespace test
