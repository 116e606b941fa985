// The one way the engine finds files on the disk. Names from data mix "\\"
// and "/" and differ from the disk in letter case ("data/Maps", "Data/maps"):
// each component is matched without regard to ASCII case, and a name never
// climbs above the folder it is resolved in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class PathKind { kNone, kFile, kFolder };

enum class ResolveResult {
  kFound,
  kMissing,      // a component does not exist (or a middle one is not a folder)
  kOutsideRoot,  // ".." would leave the root folder
};

struct ResolvedPath {
  std::string path;  // root + the components as they are on the disk, "/" separated
  PathKind kind = PathKind::kNone;
};

// Finds `name` (components separated by "/" or "\\") under `root` (a folder,
// with or without its trailing "/"). Empty and "." components are skipped; ".."
// goes back one resolved component and is refused at the root. Each component
// is taken as written when it exists so; otherwise the first entry of the
// folder, in byte order, that equals it without regard to ASCII case. The root
// itself is used as given. An empty name gives the root.
ResolveResult ResolvePath(const std::string& root, const std::string& name, ResolvedPath* out);

// What is at `path` (symbolic links followed); its size when it is a file.
PathKind GetPathKind(const std::string& path, uint64_t* fileSize = nullptr);

// Wildcard match without regard to ASCII case: "*" any run of characters,
// "?" exactly one. A pattern ending in ".*" also matches names that match it
// without that ending (so "*.*" matches every name, "readme.*" matches
// "README").
bool WildcardMatch(const std::string& pattern, const std::string& name);

struct FolderEntry {
  std::string name;
  bool folder = false;
};

// The entries of `folder` whose names match `pattern`, without "." and "..",
// sorted by name without regard to case (ties in byte order). False when the
// folder cannot be read.
bool ListFolder(const std::string& folder, const std::string& pattern,
                std::vector<FolderEntry>* out);

}  // namespace plat
