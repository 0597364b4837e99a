#include <windows.h>

#include <cstdio>

#include "platform/file_stream.h"
#include "platform/win32/wide_text.h"

namespace zelko::platform {

struct FileStream {
  HANDLE Handle;
  bool Owned;
};

namespace {

FileStream* Wrap(HANDLE h, bool owned) {
  return h == INVALID_HANDLE_VALUE || h == nullptr ? nullptr : new FileStream{h, owned};
}

// Single calls stay below this so that pipes and network shares take them whole.
constexpr DWORD kMaxChunk = 1u << 24;

}  // namespace

FileStream* OpenFileForReading(const std::u16string& path) {
  return Wrap(CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr),
              true);
}

FileStream* CreateNewFile(const std::u16string& path) {
  return Wrap(CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr), true);
}

// The standard handles carry bytes as they are; the C runtime's text mode is not involved.
FileStream* StandardInput() { return Wrap(GetStdHandle(STD_INPUT_HANDLE), false); }

FileStream* StandardOutput() {
  std::fflush(stdout);  // what was printed before stays in front of the bytes written here
  return Wrap(GetStdHandle(STD_OUTPUT_HANDLE), false);
}

int64_t ReadSome(FileStream* file, void* data, size_t size) {
  DWORD n = 0;
  const DWORD want = size > kMaxChunk ? kMaxChunk : static_cast<DWORD>(size);
  if (ReadFile(file->Handle, data, want, &n, nullptr)) return n;
  // The writing end of a pipe was closed: that is the end of the data.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool WriteAll(FileStream* file, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const DWORD chunk = size > kMaxChunk ? kMaxChunk : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!WriteFile(file->Handle, p, chunk, &done, nullptr) || done == 0) return false;
    p += done;
    size -= done;
  }
  return true;
}

bool WriteAt(FileStream* file, uint64_t offset, const void* data, size_t size) {
  if (GetFileType(file->Handle) != FILE_TYPE_DISK) return false;
  LARGE_INTEGER here{}, zero{}, target{};
  if (!SetFilePointerEx(file->Handle, zero, &here, FILE_CURRENT)) return false;
  target.QuadPart = static_cast<LONGLONG>(offset);
  bool ok = SetFilePointerEx(file->Handle, target, nullptr, FILE_BEGIN) && WriteAll(file, data, size);
  ok = SetFilePointerEx(file->Handle, here, nullptr, FILE_BEGIN) && ok;
  return ok;
}

int64_t KnownSize(FileStream* file) {
  LARGE_INTEGER size{};
  if (GetFileType(file->Handle) != FILE_TYPE_DISK || !GetFileSizeEx(file->Handle, &size)) return -1;
  return size.QuadPart;
}

bool CloseFile(FileStream* file) {
  if (!file) return true;
  const bool ok = !file->Owned || CloseHandle(file->Handle);
  delete file;
  return ok;
}

bool ReplaceFileWith(const std::u16string& from, const std::u16string& to) {
  return MoveFileExW(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DeleteFileAt(const std::u16string& path) { return DeleteFileW(Wide(path)) != 0; }

uint32_t ProcessId() { return GetCurrentProcessId(); }

}  // namespace zelko::platform
