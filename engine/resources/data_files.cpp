// Data names to disk paths through the path resolver.
#include "engine/resources/data_files.h"

namespace {

// Turns data names into disk paths: FindDataPath looks up what exists, and DataPathForWriting
// tries that first, then joins an existing folder with a new last component. Rooted names resolve
// from "/", others from the program folder, and names with a drive letter fail in both.
bool HasDrivePrefix(const char* name) { return name[0] != 0 && name[1] == ':'; }
bool IsRooted(const char* name) { return name[0] == '/' || name[0] == '\\'; }

}  // namespace

bool FindDataPath(const std::string& programFolder, const char* name, plat::ResolvedPath* found) {
  if (!name || HasDrivePrefix(name)) return false;
  return plat::ResolvePath(IsRooted(name) ? "/" : programFolder, name, found) ==
         plat::ResolveResult::kFound;
}

std::string DataPathForWriting(const std::string& programFolder, const char* name) {
  if (!name || !*name || HasDrivePrefix(name)) return {};
  plat::ResolvedPath found;
  if (FindDataPath(programFolder, name, &found)) return found.path;
  const std::string s = name;
  // "saves\a.txt" splits into the folder "saves\", which must exist, and the leaf "a.txt", which
  // keeps its given spelling.
  const size_t cut = s.find_last_of("/\\");
  const std::string leaf = cut == std::string::npos ? s : s.substr(cut + 1);
  if (leaf.empty() || leaf == "." || leaf == "..") return {};
  const std::string folder = cut == std::string::npos ? std::string() : s.substr(0, cut + 1);
  if (folder.empty() && IsRooted(name)) return "/" + leaf;
  plat::ResolvedPath dir;
  if (!FindDataPath(programFolder, folder.empty() ? "." : folder.c_str(), &dir) ||
      dir.kind != plat::PathKind::kFolder)
    return {};
  std::string path = dir.path;
  if (path.empty() || path.back() != '/') path.push_back('/');
  return path + leaf;
}
