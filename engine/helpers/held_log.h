// A log whose file is named after its first lines are written: those lines
// are held in memory and begin the file once it is named, or go to stderr
// when there is none. Lines are written whole, with their own '\n'; the
// file is opened for appending and closed again for each.
#pragma once

#include <string>

class CHeldLog {
 public:
  // Where lines go: nowhere, held, the file, stderr.
  enum class Place { kNone, kHeld, kFile, kStderr };

  // Lines go to the file from now on, as they come (nothing is held).
  void SetFile(const std::string& path);
  // Lines are held from now on, after any held already, until PlaceIn or
  // ToStderr. Past 1 MiB held,
  // the next ones go to stderr as they come rather than be lost.
  void Hold();
  void Write(const std::string& text);
  // The held lines begin the file (opened afresh with `truncate`; without,
  // and with nothing held, the file is made by its first line), and later
  // lines follow them. When the path is empty or the file cannot be opened,
  // held lines go to stderr and the later ones too; a log that held nothing
  // goes nowhere. False then.
  bool PlaceIn(const std::string& path, bool truncate);
  // The held lines, and the later ones, to stderr.
  void ToStderr();

  Place GetPlace() const { return place_; }
  bool IsHeld() const { return place_ == Place::kHeld; }
  // The file's path while lines go to it, else empty.
  const std::string& Path() const { return path_; }

 private:
  Place place_ = Place::kNone;
  std::string held_;
  std::string path_;
};
