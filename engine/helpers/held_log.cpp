/*
 * Sends log text to memory, a file, standard error or nowhere, depending on the current place.
 * Hold gathers text until PlaceIn writes it to a file ahead of later lines, or ToStderr prints it.
 * The file is opened and closed for each write, so no handle stays open in between.
 */
#include "engine/helpers/held_log.h"

#include <cstdio>

namespace {

constexpr size_t kMaxHeld = size_t{1} << 20;

void PutStderr(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

void CHeldLog::SetFile(const std::string& path) {
  place_ = path.empty() ? Place::kNone : Place::kFile;
  path_ = path;
  held_.clear();
}

void CHeldLog::Hold() {
  // Lines held already stay held.
  place_ = Place::kHeld;
  path_.clear();
}

void CHeldLog::Write(const std::string& text) {
  switch (place_) {
    case Place::kHeld:
      // The size is checked before appending, so the last text held may pass the limit; later ones
      // appear on stderr ahead of those held.
      if (held_.size() < kMaxHeld)
        held_ += text;
      else
        PutStderr(text);
      return;
    case Place::kFile:
      if (std::FILE* file = std::fopen(path_.c_str(), "a")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
      }
      return;
    case Place::kStderr:
      PutStderr(text);
      return;
    case Place::kNone:
      return;
  }
}

bool CHeldLog::PlaceIn(const std::string& path, bool truncate) {
  // Nothing to begin it with and nothing to clear: the file is made by its
  // first line.
  if (!truncate && held_.empty() && !path.empty()) {
    SetFile(path);
    return true;
  }
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), truncate ? "w" : "a");
  if (!file) {
    // Held text is printed rather than lost when the file cannot be opened.
    if (place_ == Place::kHeld) {
      ToStderr();
    } else if (place_ == Place::kFile) {
      place_ = Place::kNone;
      path_.clear();
    }
    return false;
  }
  std::fputs(held_.c_str(), file);
  std::fclose(file);
  held_.clear();
  place_ = Place::kFile;
  path_ = path;
  return true;
}

void CHeldLog::ToStderr() {
  if (!held_.empty()) PutStderr(held_);
  held_.clear();
  path_.clear();
  place_ = Place::kStderr;
}
