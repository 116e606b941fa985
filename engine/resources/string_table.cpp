// Reading "[ENGSTRINGTABLE]" files: name = "text" entries, ";" comments,
// texts that span lines and backslash escapes.
#include "engine/resources/string_table.h"

#include <cstring>

namespace {

constexpr char kHeader[] = "[ENGSTRINGTABLE]";
constexpr size_t kHeaderSize = sizeof kHeader - 1;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

CEngStringTable::CEngStringTable(const char* fileName) {
  if (!eng_ || !fileName || !*fileName) return;
  uint32 size = 0;
  void* data = eng_->Resource_Load(fileName, &size);
  if (!data) return;
  Parse(fileName, static_cast<const char*>(data), size);
  eng_->Resource_Free(data);
}

CEngStringTable::CEngStringTable(const char* fileName, const char* data, size_t size) {
  Parse(fileName, data, size);
}

void CEngStringTable::Parse(const char* fileName, const char* data, size_t size) {
  const auto fail = [&] {
    if (eng_) eng_->System_Log("String table %s has incorrect format.", fileName ? fileName : "");
  };
  if (!data || size < kHeaderSize || std::memcmp(data, kHeader, kHeaderSize) != 0) {
    fail();
    return;
  }
  // The byte after the header (normally a line end) is skipped unread.
  size_t pos = kHeaderSize + 1;
  const auto atEnd = [&] { return pos >= size; };
  const auto skipSpace = [&] {
    while (!atEnd() && IsSpace(data[pos])) ++pos;
  };

  for (;;) {
    skipSpace();
    if (atEnd()) return;
    if (data[pos] == ';') {
      while (!atEnd() && data[pos] != '\n') ++pos;
      if (atEnd()) return;
      ++pos;
      continue;
    }

    Entry e;
    while (!atEnd() && data[pos] != '=' && !IsSpace(data[pos])) {
      if (e.name.size() < kStringTableNameMax) e.name += data[pos];
      ++pos;
    }
    skipSpace();
    if (atEnd() || data[pos] != '=') return fail();
    ++pos;
    skipSpace();
    if (atEnd() || data[pos] != '"') return fail();
    ++pos;

    std::string& text = e.text;
    size_t escaped = 0;  // blanks up to here came from escapes and stay
    const auto put = [&](char c) {
      if (text.size() < kStringTableTextMax) text += c;
    };
    while (!atEnd() && data[pos] != '"') {
      const char c = data[pos];
      if (c == '\r' || c == '\n') {
        // A line break with the blanks around it becomes one space.
        while (text.size() > escaped && IsSpace(text.back())) text.pop_back();
        skipSpace();
        put(' ');
        continue;
      }
      if (c == '\\') {
        // A backslash at the very end ends the text.
        if (++pos >= size) break;
        put(data[pos] == 'n' ? '\n' : data[pos]);
        escaped = text.size();
        ++pos;
        continue;
      }
      put(c);
      ++pos;
    }
    if (!atEnd() && data[pos] == '"') ++pos;
    entries_.push_back(std::move(e));
  }
}

const char* CEngStringTable::GetString(const char* name) const {
  if (!name) return nullptr;
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->name == name) return it->text.c_str();
  return nullptr;
}
