// CEngStringTable: named texts read from an "[ENGSTRINGTABLE]" file.
#pragma once

#include <string>
#include <vector>

#include "engine/core/eng_ref.h"

// A name holds at most this many characters, a text at most this many.
constexpr size_t kStringTableNameMax = 63;
constexpr size_t kStringTableTextMax = 8191;

class CEngStringTable {
 public:
  // Reads the file through Resource_Load; an unreadable file gives an empty
  // table, a malformed one keeps the entries before the fault (logged).
  explicit CEngStringTable(const char* fileName);
  // The same from text in memory; the name is for the log.
  CEngStringTable(const char* fileName, const char* data, size_t size);

  // The text of the newest entry with exactly that name, or null.
  const char* GetString(const char* name) const;
  size_t Count() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    std::string text;
  };
  void Parse(const char* fileName, const char* data, size_t size);

  std::vector<Entry> entries_;  // in file order; the newest is searched first
  CEngRef eng_;
};
