// fsync for C streams, and the whole-file writer on POSIX.
#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace plat {
namespace {

constexpr std::string_view kTempPrefix = ".wtmp-";

WriteStepHook gHook;

StepOutcome Ask(WriteStep step, int index) { return gHook ? gHook(step, index) : StepOutcome::Go; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TempName() {
  static std::mt19937_64 generator{std::random_device{}() ^ static_cast<uint64_t>(getpid())};
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(generator()));
  return std::string(kTempPrefix) + hex;
}

// Whether `path` is a private regular file (no link) that holds exactly
// `contents`: writing it again would change nothing.
bool HoldsAlready(const std::string& path, std::string_view contents) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 &&
              static_cast<uint64_t>(st.st_size) == contents.size();
  char buffer[16 * 1024];
  for (size_t done = 0; same && done < contents.size();) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, contents.size() - done));
    if (got < 0 && errno == EINTR) continue;
    same = got > 0 && std::memcmp(buffer, contents.data() + done, static_cast<size_t>(got)) == 0;
    if (same) done += static_cast<size_t>(got);
  }
  close(fd);
  return same;
}

std::string Reason(const char* step, int code) { return std::string(step) + ": " + std::strerror(code); }

// Runs one step through the hook: false with errno set when it fails.
template <typename Call>
bool Step(WriteStep step, int index, bool* stopped, Call call) {
  switch (Ask(step, index)) {
    case StepOutcome::Go:
      return call();
    case StepOutcome::Fail:
      errno = EIO;
      return false;
    case StepOutcome::Stop:
      *stopped = true;
      errno = EINTR;
      return false;
  }
  return false;
}

}  // namespace

bool SyncFile(std::FILE* file) { return file && fsync(fileno(file)) == 0; }

void SetWriteStepHook(WriteStepHook hook) { gHook = std::move(hook); }

bool IsWriteTemporaryName(std::string_view fileName) {
  return fileName.substr(0, kTempPrefix.size()) == kTempPrefix;
}

bool WriteWholeFile(const std::string& path, std::string_view contents, std::string* error) {
  auto fail = [error](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  if (path.empty() || path.back() == '/') return fail("no file name");
  // Saving what is already on disk (the options at every start) costs two
  // fsyncs for nothing.
  if (HoldsAlready(path, contents)) return true;
  const std::string folder = FolderOf(path);
  bool stopped = false;

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = folder + "/" + TempName();
    Step(WriteStep::Open, 0, &stopped, [&] {
      fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      return fd >= 0;
    });
    if (stopped) return fail("stopped at open");
    if (fd < 0 && errno != EEXIST) return fail(Reason("open", errno));
  }
  if (fd < 0) return fail(Reason("open", EEXIST));

  // From here on a failure removes the temporary; a stop leaves it, as a
  // killed process would.
  auto abandon = [&](const char* step, bool open) {
    const int code = errno;
    if (stopped) return fail(std::string("stopped at ") + step);
    if (open) close(fd);
    unlink(temp.c_str());
    return fail(Reason(step, code));
  };

  size_t done = 0;
  for (int piece = 0; done < contents.size(); ++piece) {
    const size_t want = std::min(kWritePiece, contents.size() - done);
    ssize_t wrote = -1;
    const bool ok = Step(WriteStep::Write, piece, &stopped, [&] {
      do {
        wrote = write(fd, contents.data() + done, want);
      } while (wrote < 0 && errno == EINTR);
      if (wrote == 0) errno = ENOSPC;  // a write that makes no progress would loop
      return wrote > 0;
    });
    if (!ok) return abandon("write", true);
    done += static_cast<size_t>(wrote);
  }
  if (!Step(WriteStep::Sync, 0, &stopped, [&] { return fsync(fd) == 0; })) return abandon("fsync", true);
  // A failed close may lose data (NFS reports write errors there): the file
  // is not trusted then.
  bool closed = false;
  const bool closeOk = Step(WriteStep::Close, 0, &stopped, [&] {
    closed = true;
    return close(fd) == 0;
  });
  if (!closeOk) return abandon("close", !closed);
  if (!Step(WriteStep::Rename, 0, &stopped, [&] { return rename(temp.c_str(), path.c_str()) == 0; }))
    return abandon("rename", false);

  // The new file is in place; the folder sync makes the rename durable. Its
  // failure is reported, though the target already holds the new contents.
  const bool synced = Step(WriteStep::FolderSync, 0, &stopped, [&] {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool ok = fsync(dir) == 0;
    const int code = errno;
    close(dir);
    errno = code;
    return ok;
  });
  if (!synced) return fail(stopped ? std::string("stopped at folder fsync") : Reason("folder fsync", errno));
  return true;
}

}  // namespace plat
