// The game's table of short texts by title ("GameTitle" is the window's
// title), read from "Data/Scripts/System/Translate.xml" at start-up and kept
// for the whole run.
#pragma once

#include <map>
#include <string>

class CTranslateTable {
 public:
  // LoadFile of "Data/Scripts/System/Translate.xml".
  bool Load();
  // Reads the file through the file system module: "Translates" with
  // "Word" elements, each with the texts "title" and "value"; a Word without
  // both is skipped, and a later Word of the same title replaces the earlier
  // value. False for a null path, an unreadable file or a missing root; the
  // table is empty then.
  bool LoadFile(const char* path);

  // The value as wide text, or an empty text for an unknown (or null) title.
  std::wstring Lookup(const char* title) const;

  bool operator==(const CTranslateTable&) const = default;

  size_t Count() const { return values_.size(); }

 private:
  std::map<std::string, std::string> values_;  // title -> UTF-8 value
};

// The game's one table, built at static initialisation.
extern CTranslateTable& gTranslateTable;
