// make_pack: packs a folder into a zip pack for the engine.
//   make_pack <folder> <pack file> [password]
// Entries are named by their path below the folder with "/" separators and
// written in name order, so the same tree always gives the same pack.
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
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: make_pack <folder> <pack file> [password]\n");
    return 2;
  }
  const fs::path root = argv[1];
  const fs::path out = fs::absolute(argv[2]);
  const std::string password = argc == 4 ? argv[3] : "";

  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    std::fprintf(stderr, "make_pack: %s is not a folder\n", argv[1]);
    return 1;
  }
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored)) continue;
    if (fs::equivalent(it->path(), out, ignored)) continue;  // the pack itself, when inside
    files.push_back(it->path());
  }
  if (ec) {
    std::fprintf(stderr, "make_pack: cannot read %s: %s\n", argv[1], ec.message().c_str());
    return 1;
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
    e.name = fs::relative(file, root).generic_string();
    e.data = bytes.str();
    e.password = password;
    entries.push_back(std::move(e));
  }

  std::string error;
  if (!tools::WritePack(out.string(), entries, &error)) {
    std::fprintf(stderr, "make_pack: %s\n", error.c_str());
    return 1;
  }
  std::printf("make_pack: %zu files into %s\n", entries.size(), out.c_str());
  return 0;
}
