// The ini file: read by lines, written through a temporary file and a rename.
#include "engine/core/ini_file.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/safe_file.h"

namespace ini {
namespace {

// Closes in on the text from both ends, so a string of only whitespace ends with b == e and gives
// an empty result. The casts are needed because std::isspace is undefined for a negative char.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool ReadLines(const std::string& path, std::vector<std::string>* lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode leaves the CR of a CRLF ending on the line; it is dropped so that the lines are
    // held without either kind of ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  return true;
}

// "[name]" gives name; anything else is not a section line.
bool SectionName(const std::string& line, std::string* name) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  // The first closing bracket ends the name and text after it is ignored: "[ Video ] x" gives
  // "Video".
  const size_t close = t.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

bool KeyLine(const std::string& line, std::string* key, std::string* value) {
  // The first equals sign divides the line, so "a=b=c" gives key "a" and value "b=c".
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  const std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  *key = Trim(line.substr(0, eq));
  *value = Trim(line.substr(eq + 1));
  return true;
}

}  // namespace

std::optional<std::string> ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key) {
  std::vector<std::string> lines;
  if (!ReadLines(path, &lines)) return std::nullopt;
  bool inSection = false;
  for (const std::string& line : lines) {
    std::string name;
    if (SectionName(line, &name)) {
      inSection = EqualNoCase(name, section);
      continue;
    }
    std::string k, v;
    if (inSection && KeyLine(line, &k, &v) && EqualNoCase(k, key)) {
      // One pair of enclosing quotes is not part of the value.
      if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
      // The first match wins. A line "key=" returns an empty string, which a caller can tell from
      // a missing key.
      return v;
    }
  }
  return std::nullopt;
}

bool WriteValue(const std::string& path, const std::string& section, const std::string& key,
                const std::string& value) {
  std::vector<std::string> lines;
  ReadLines(path, &lines);  // a missing file starts empty
  const std::string newLine = key + "=" + value;
  bool inSection = false;
  bool written = false;
  size_t sectionEnd = std::string::npos;  // where the section's last line ends
  for (size_t i = 0; i < lines.size() && !written; ++i) {
    std::string name;
    if (SectionName(lines[i], &name)) {
      // Only the first section of that name is searched. A key found only in a later one is added
      // to the first, where ReadValue meets it first.
      if (inSection) break;
      inSection = EqualNoCase(name, section);
      // The heading itself counts, so a section without keys gets the new line right below it.
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    std::string k, v;
    if (KeyLine(lines[i], &k, &v) && EqualNoCase(k, key)) {
      lines[i] = k + "=" + value;  // the key keeps the file's spelling
      written = true;
    } else if (!Trim(lines[i]).empty()) {
      // Blank lines do not move the end. With "[a]", "x=1", "", "[b]" it stays 2, and a new key
      // goes above the blank line.
      sectionEnd = i + 1;
    }
  }
  if (!written) {
    if (sectionEnd == std::string::npos) {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
      lines.push_back("[" + section + "]");
      lines.push_back(newLine);
    } else {
      lines.insert(lines.begin() + static_cast<long>(sectionEnd), newLine);
    }
  }
  std::ostringstream text;
  for (const std::string& line : lines) text << line << "\n";
  // False does not prove that the old contents remain: the writer can fail after its rename.
  return WriteFileWhole(path, text.str());
}

}  // namespace ini
