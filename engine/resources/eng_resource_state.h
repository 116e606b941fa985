// Resource-file fields of the engine object: attached packs and the file search.
#pragma once

#include <cstddef>
#include <forward_list>
#include <string>
#include <vector>

// One attached zip pack.
struct TEnginePack {
  std::string path;      // Resource_MakePath of the name, upper-cased: the pack's identity
  std::string diskPath;  // the file found on the disk for it, opened at each load
  std::string password;  // empty: none
};

// One entry of the open file search.
struct TEngineFindEntry {
  std::string name;
  bool folder = false;
};

struct EngResourceState {
  std::string pathBuffer;  // the result of Resource_MakePath

  std::forward_list<TEnginePack> packs;  // newest first

  // The file search shared by Resource_EnumFiles and Resource_EnumFolders: the
  // matches listed when the search began, and the next one to report.
  bool searchOpen = false;
  std::vector<TEngineFindEntry> searchEntries;
  size_t searchNext = 0;
  std::string foundName;  // the text the last call returned
};
