// Reading a whole text file through the file system module only, for the
// tables that are never read from the disk directly.
#pragma once

#include <string>

// The file's text up to its size (or its first zero byte), the buffer given
// back to the module. False, with one log line, when the module has no such
// file (or no module is loaded).
bool ReadVfsText(const char* path, std::string* text);

// One line to the engine log, when there is an engine.
void LogServiceLine(const std::string& line);
