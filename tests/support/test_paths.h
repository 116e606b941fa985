// Folders for files that tests write.
#pragma once

#include <string>

namespace test {

// A fresh, empty folder for one test (under the build folder), ending in "/".
std::string MakeTempFolder(const std::string& name);
// The folder where tests leave pictures for a person to look at, ending in "/".
std::string OutputFolder();
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& contents);

}  // namespace test
