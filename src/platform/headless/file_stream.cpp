/*
 * Implements the streams directly on POSIX descriptors, without a buffer of its own. The open
 * functions wrap a descriptor in a small heap object, which the read and write calls use and
 * CloseFile frees. Sequential reads and writes share the descriptor's position, while WriteAt
 * leaves it alone. Failures come back as null, false or -1.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/text.h"
#include "platform/file_stream.h"

namespace zelko::platform {

struct FileStream {
  // Owned is false for the standard streams: CloseFile then frees only this object and leaves the
  // descriptor open.
  int Fd;
  bool Owned;
};

namespace {

FileStream* Wrap(int fd, bool owned) { return fd < 0 ? nullptr : new FileStream{fd, owned}; }

}  // namespace

FileStream* OpenFileForReading(const std::u16string& path) {
  return Wrap(::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC), true);
}

FileStream* CreateNewFile(const std::u16string& path) {
  return Wrap(::open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666), true);
}

FileStream* StandardInput() { return Wrap(0, false); }

FileStream* StandardOutput() {
  std::fflush(stdout);  // what was printed before stays in front of the bytes written here
  return Wrap(1, false);
}

int64_t ReadSome(FileStream* file, void* data, size_t size) {
  for (;;) {
    const ssize_t n = ::read(file->Fd, data, size);
    if (n >= 0) return n;
    // A signal can interrupt the call before any byte arrives; that is no error, so the read is
    // tried again.
    if (errno != EINTR) return -1;
  }
}

bool WriteAll(FileStream* file, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // One write may take only part of the data, so the loop goes on with the rest. On failure some
  // bytes may already be in the file.
  while (size > 0) {
    const ssize_t n = ::write(file->Fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAt(FileStream* file, uint64_t offset, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(file->Fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

int64_t KnownSize(FileStream* file) {
  struct stat st;
  // Only a regular file's st_size says how many bytes can be read, so anything else is reported as
  // unknown.
  if (::fstat(file->Fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}

bool CloseFile(FileStream* file) {
  if (!file) return true;
  const bool ok = !file->Owned || ::close(file->Fd) == 0;
  delete file;
  return ok;
}

bool ReplaceFileWith(const std::u16string& from, const std::u16string& to) {
  // Rename works only within one file system, so the temporary file has to be created on the same
  // one as its target.
  return std::rename(Utf16ToUtf8(from).c_str(), Utf16ToUtf8(to).c_str()) == 0;
}

bool DeleteFileAt(const std::u16string& path) { return ::unlink(Utf16ToUtf8(path).c_str()) == 0; }

uint32_t ProcessId() { return static_cast<uint32_t>(::getpid()); }

}  // namespace zelko::platform
