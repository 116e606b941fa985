// A settings file of [sections] and key=value lines. Sections and keys are
// found without regard to letter case; a write keeps every other line of the
// file as it was and replaces the file whole, so a crash never leaves half of it.
#pragma once

#include <optional>
#include <string>

namespace ini {

// The value of a key, or nothing when the file, section or key is missing.
std::optional<std::string> ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key);
bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value);

}  // namespace ini
