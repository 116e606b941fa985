// The per-user folders of the XDG base directories, and the lock file that
// keeps a second copy of the game from starting.
#pragma once

#include <string>

namespace plat {

// The folder for the user's application data: $XDG_DATA_HOME when it is an
// absolute path, else $HOME/.local/share; empty when neither is known. No
// trailing slash.
std::string UserDataFolder();
// The folder for the user's run-time files (locks): $XDG_RUNTIME_DIR when it
// is an absolute path, else the temporary folder ($TMPDIR or /tmp).
std::string RuntimeFolder();
// The user's documents folder: the XDG documents folder ($XDG_DOCUMENTS_DIR
// when it is an absolute path, else the entry of user-dirs.dirs in the XDG
// configuration folder), else the home folder; empty when neither is known.
// No trailing slash.
std::string UserDocumentsFolder();
// The user's pictures folder: the XDG pictures folder ($XDG_PICTURES_DIR,
// else its entry of user-dirs.dirs), else the documents folder as above.
std::string UserPicturesFolder();
// The user's login name (from the password database, else $USER); empty
// when unknown.
std::string UserName();

// An exclusive lock on a file, held while the object lives (or until
// Release). The lock belongs to the open file, so a second holder fails also
// inside the same process. The file itself stays behind: only the lock
// counts.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Creates the file when needed and locks it without waiting; false when
  // another holder has it or the file cannot be opened (*error says which:
  // "held" or the system's reason).
  bool Acquire(const std::string& path, std::string* error = nullptr);
  void Release();
  bool IsHeld() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace plat
