// minizip's file functions over pread and a window of the file in memory.
#include "platform/os/zip_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace plat {
namespace {

constexpr size_t kWindow = 16 * 1024;  // minizip reads entry data in 16 KiB pieces

struct WindowedFile {
  int fd = -1;
  uint64_t size = 0;      // at opening: where SEEK_END counts from
  uint64_t position = 0;  // minizip's own position
  std::vector<unsigned char> window;
  uint64_t windowStart = 0;
  size_t windowLength = 0;
  bool failed = false;
};

// Up to `length` bytes at `offset`; fewer at the end of the file or on an
// error (remembered for minizip's error test).
size_t ReadAt(WindowedFile* f, unsigned char* out, size_t length, uint64_t offset) {
  size_t done = 0;
  while (done < length) {
    const ssize_t got = pread(f->fd, out + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) f->failed = true;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

voidpf ZCALLBACK Open(voidpf, const void* name, int mode) {
  if (!name || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  const int fd = open(static_cast<const char*>(name), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  auto* f = fstat(fd, &st) == 0 ? new (std::nothrow) WindowedFile : nullptr;
  if (!f) {
    close(fd);
    return nullptr;
  }
  f->fd = fd;
  f->size = static_cast<uint64_t>(st.st_size);
  return f;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* f = static_cast<WindowedFile*>(stream);
  auto* out = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < size) {
    const uint64_t at = f->position;
    if (at >= f->windowStart && at < f->windowStart + f->windowLength) {
      const size_t from = static_cast<size_t>(at - f->windowStart);
      const size_t n = std::min<size_t>(size - done, f->windowLength - from);
      std::memcpy(out + done, f->window.data() + from, n);
      done += n;
      f->position += n;
      continue;
    }
    const size_t left = size - done;
    if (left >= kWindow) {  // a large read goes straight to the caller
      const size_t n = ReadAt(f, out + done, left, at);
      done += n;
      f->position += n;
      break;
    }
    f->window.resize(kWindow);
    f->windowStart = at;
    f->windowLength = ReadAt(f, f->window.data(), kWindow, at);
    if (f->windowLength == 0) break;
  }
  return static_cast<uLong>(done);
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<WindowedFile*>(stream)->position; }

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<WindowedFile*>(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = f->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = f->size;
      break;
    default:
      return -1;
  }
  f->position = base + offset;  // offsets from the end come as large unsigned values and wrap
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  auto* f = static_cast<WindowedFile*>(stream);
  const int rc = close(f->fd);
  delete f;
  return rc;
}

int ZCALLBACK Error(voidpf, voidpf stream) { return static_cast<WindowedFile*>(stream)->failed ? 1 : 0; }

}  // namespace

unzFile OpenZipFile(const std::string& path) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = Open;
  functions.zread_file = Read;
  functions.zwrite_file = Write;
  functions.ztell64_file = Tell;
  functions.zseek64_file = Seek;
  functions.zclose_file = Close;
  functions.zerror_file = Error;
  return unzOpen2_64(path.c_str(), &functions);
}

}  // namespace plat
