// Case-insensitive path resolution and wildcard folder listing over POSIX.
#include "platform/os/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace plat {
namespace {

// Finds files by names whose letter case may differ from the disk, and lists folders through a
// wildcard. Resolving first cleans the name as text, then tries it as written with one stat, and
// only after a miss walks it component by component, reading a folder where a component is not
// there as spelled. Listing filters the entries through the wildcard matcher and sorts them. Both
// share one ASCII case fold, so the bytes of other characters must match exactly. Nothing is
// cached between calls.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Ties are broken by raw bytes, so names differing only in case, such as "Readme" and "readme",
// keep a fixed order whatever order the folder returns them in.
bool LessNoCase(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared unsigned, so bytes above 127 sort after ASCII even where char is signed.
    const unsigned char x = static_cast<unsigned char>(Lower(a[i]));
    const unsigned char y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Leading, trailing and doubled separators leave no component: "/data//Maps/" gives "data" and
// "Maps", so a name starting with a slash is still taken under the root.
std::vector<std::string> SplitComponents(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s.push_back('/');
  return s;
}

// A middle component must be a folder; the last may be a file or a folder. kNone never passes.
bool Acceptable(PathKind kind, bool mustBeFolder) {
  return kind == PathKind::kFolder || (!mustBeFolder && kind == PathKind::kFile);
}

// The name of the entry of `folder` that equals `component` without regard to
// case and has an acceptable kind; the first in byte order when several do.
bool FindNoCase(const std::string& folder, const std::string& component, bool mustBeFolder,
                std::string* found, PathKind* kind) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  std::vector<std::string> candidates;
  while (dirent* e = readdir(dir)) {
    // Copied because a later readdir may overwrite the entry.
    const std::string n = e->d_name;
    if (n != "." && n != ".." && EqualNoCase(n, component)) candidates.push_back(n);
  }
  closedir(dir);
  std::sort(candidates.begin(), candidates.end());
  for (const std::string& n : candidates) {
    // Names are appended directly, so the folder must already end in a slash.
    const PathKind k = GetPathKind(folder + n);
    // A match of the wrong kind is passed over: with a file "MAPS" and a folder "maps", a middle
    // component "Maps" takes the folder.
    if (Acceptable(k, mustBeFolder)) {
      *found = n;
      *kind = k;
      return true;
    }
  }
  return false;
}

bool MatchFrom(const char* p, const char* n) {
  // Iterative "*" matching with one back-tracking point.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    // A '*' in the pattern is kept out of the literal comparison, so it stays a wildcard even when
    // the name has a '*' there. The check for the pattern's end sends leftover name characters to
    // the back-tracking branch.
    if (*p == '?' || (*p != '*' && *p && Lower(*p) == Lower(*n))) {
      ++p;
      ++n;
    } else if (*p == '*') {
      star = p++;
      resume = n;
    } else if (star) {
      // Lets the latest star swallow one more character and retries. For "a*b" on "axbxb" the
      // first b matches too early, and the retries move on to the last one. Earlier stars need no
      // retry, as their shortest match leaves the most text for the rest.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

}  // namespace

// The size is written only for a regular file; otherwise the caller's value stays untouched. Any
// stat failure, including a dangling link, counts as kNone.
PathKind GetPathKind(const std::string& path, uint64_t* fileSize) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return PathKind::kNone;
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  if (!S_ISREG(st.st_mode)) return PathKind::kNone;  // devices, pipes, sockets
  if (fileSize) *fileSize = static_cast<uint64_t>(st.st_size);
  return PathKind::kFile;
}

// The result is written only on kFound.
ResolveResult ResolvePath(const std::string& root, const std::string& name, ResolvedPath* out) {
  // Lexical pass first: "." and empty components go, ".." takes one back.
  std::vector<std::string> parts;
  for (std::string& c : SplitComponents(name)) {
    if (c == ".") continue;
    if (c == "..") {
      // Decided on the text before the disk is touched: "a/../../b" is refused whether or not "a"
      // exists.
      if (parts.empty()) return ResolveResult::kOutsideRoot;
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(c));
  }

  const std::string base = WithSlash(root);
  // Most names are written as they are on the disk: one stat finds them.
  std::string exact = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) exact.push_back('/');
    exact += parts[i];
  }
  PathKind kind = GetPathKind(parts.empty() ? root : exact);
  if (kind != PathKind::kNone) {
    out->path = parts.empty() ? root : exact;
    out->kind = kind;
    return ResolveResult::kFound;
  }
  if (parts.empty()) return ResolveResult::kMissing;

  std::string path = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::string& c = parts[i];
    PathKind k = GetPathKind(path + c);
    std::string found = c;
    // Also searches when the spelled name exists but is a file where a folder is needed. The entry
    // chosen is final: the walk never returns to try another spelling of an earlier component.
    if (!Acceptable(k, !last) && !FindNoCase(path, c, !last, &found, &k))
      return ResolveResult::kMissing;
    path += found;
    if (!last) path.push_back('/');
    kind = k;
  }
  out->path = path;
  out->kind = kind;
  return ResolveResult::kFound;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (MatchFrom(pattern.c_str(), name.c_str())) return true;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
    // For "readme.*" on "README" the full pattern fails for want of a dot, and "readme" then
    // matches.
    const std::string shorter = pattern.substr(0, pattern.size() - 2);
    return MatchFrom(shorter.c_str(), name.c_str());
  }
  return false;
}

bool ListFolder(const std::string& folder, const std::string& pattern,
                std::vector<FolderEntry>* out) {
  // Cleared before opening, so a failure leaves an empty list and no stale entries.
  out->clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  const std::string base = WithSlash(folder);
  while (dirent* e = readdir(dir)) {
    const std::string n = e->d_name;
    if (n == "." || n == ".." || !WildcardMatch(pattern, n)) continue;
    bool isFolder;
    if (e->d_type == DT_DIR) {
      isFolder = true;
    } else if (e->d_type == DT_REG) {
      isFolder = false;
    } else {  // links and file systems without types: ask
      // A link to a folder counts as a folder; a dangling one is listed as not a folder.
      isFolder = GetPathKind(base + n) == PathKind::kFolder;
    }
    out->push_back({n, isFolder});
  }
  closedir(dir);
  std::sort(out->begin(), out->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return LessNoCase(a.name, b.name); });
  return true;
}

}  // namespace plat
