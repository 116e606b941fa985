// Whole-file writes through the platform's writer; capped whole-file reads.
#include "engine/core/safe_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/eng.h"
#include "platform/os/files.h"

bool WriteFileWhole(const std::string& path, std::string_view contents, std::string* reason) {
  std::string error;
  if (plat::WriteWholeFile(path, contents, &error)) return true;
  if (reason) *reason = error;
  ENG* eng = GetEngine();
  if (!eng) return false;
  // The writer may fail after its rename (the folder sync): the new contents
  // are then in place, only not yet safe from a power cut. The log says which
  // of the two the file holds now.
  std::string now;
  const FileRead read = ReadFileWhole(path, contents.size(), &now);
  if (read == FileRead::Read && now == contents)
    eng->System_Log("The file %s holds its new contents, but they may not survive a power cut (%s)", path.c_str(),
                    error.c_str());
  else if (read == FileRead::Failed)
    eng->System_Log("The file %s was not written (%s), and what it holds now cannot be read", path.c_str(),
                    error.c_str());
  else if (read == FileRead::Missing)
    eng->System_Log("The file %s was not written (%s); there is no such file", path.c_str(), error.c_str());
  else
    eng->System_Log("The file %s was not written (%s); it keeps its old contents", path.c_str(), error.c_str());
  return false;
}

FileRead ReadFileWhole(const std::string& path, size_t cap, std::string* bytes) {
  bytes->clear();
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::is_regular_file(status)) return FileRead::Missing;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return FileRead::Failed;
  // The size is not taken from the folder entry: the file may change, so the
  // read itself stops one byte past the cap.
  std::string data;
  char piece[16384];
  bool tooLarge = false;
  size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) {
    if (data.size() + got > cap) {
      tooLarge = true;
      break;
    }
    data.append(piece, got);
  }
  const bool failed = !tooLarge && std::ferror(file);
  std::fclose(file);
  if (tooLarge) return FileRead::TooLarge;
  if (failed) return FileRead::Failed;
  *bytes = std::move(data);
  return FileRead::Read;
}
