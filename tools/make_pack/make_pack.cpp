// make_pack: packs a folder into a zip pack for the engine.
//   make_pack [--include <sub-folder>]... <folder> <pack file> [password]
// Entries are named by their path below the folder with "/" separators and
// written in name order, so the same tree always gives the same pack. With
// --include only those sub-folders of the folder are packed. The pack is
// written beside its final name and renamed over it when complete.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/make_pack/pack_writer.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<std::string> includes;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--include" && i + 1 < argc) {
      includes.push_back(argv[++i]);
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() < 2 || args.size() > 3) {
    std::fprintf(stderr, "usage: make_pack [--include <sub-folder>]... <folder> <pack file> [password]\n");
    return 2;
  }
  const fs::path root = args[0];
  const fs::path out = fs::absolute(args[1]);
  const fs::path temp = out.string() + ".tmp";
  const std::string password = args.size() == 3 ? args[2] : "";

  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    std::fprintf(stderr, "make_pack: %s is not a folder\n", root.c_str());
    return 1;
  }
  if (includes.empty()) includes.push_back(".");
  std::vector<fs::path> files;
  for (const std::string& sub : includes) {
    const fs::path folder = root / sub;
    if (!fs::is_directory(folder, ec)) {
      std::fprintf(stderr, "make_pack: %s is not a folder\n", folder.c_str());
      return 1;
    }
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code ignored;
      if (!it->is_regular_file(ignored)) continue;
      // The pack itself, when inside, and a half-written one.
      if (fs::equivalent(it->path(), out, ignored) || fs::equivalent(it->path(), temp, ignored)) continue;
      files.push_back(it->path());
    }
    if (ec) {
      std::fprintf(stderr, "make_pack: cannot read %s: %s\n", folder.c_str(), ec.message().c_str());
      return 1;
    }
  }
  std::sort(files.begin(), files.end());

  std::vector<tools::PackEntry> entries;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
      std::fprintf(stderr, "make_pack: cannot read %s\n", file.c_str());
      return 1;
    }
    tools::PackEntry e;
    e.name = fs::relative(file, root).lexically_normal().generic_string();
    e.data = bytes.str();
    e.password = password;
    entries.push_back(std::move(e));
  }

  std::string error;
  fs::create_directories(out.parent_path(), ec);
  if (!tools::WritePack(temp.string(), entries, &error)) {
    std::fprintf(stderr, "make_pack: %s\n", error.c_str());
    fs::remove(temp, ec);
    return 1;
  }
  fs::rename(temp, out, ec);
  if (ec) {
    std::fprintf(stderr, "make_pack: cannot rename %s: %s\n", temp.c_str(), ec.message().c_str());
    fs::remove(temp, ec);
    return 1;
  }
  std::printf("make_pack: %zu files into %s\n", entries.size(), out.c_str());
  return 0;
}
