/*
 * Moves complete files between disk and memory, one call per file. Each function opens its own
 * handle and closes it before returning, and any failure on the way turns the result false.
 */
#include <windows.h>

#include "platform/file_io.h"
#include "platform/win32/wide_text.h"

namespace zelko::platform {

bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& bytes) {
  HANDLE f =
      CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  DWORD n = 0;
  bool ok = true;
  for (;;) {
    if (!ReadFile(f, buf, sizeof buf, &n, nullptr)) {
      ok = false;
      break;
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  CloseHandle(f);
  // The caller's vector changes only after a complete read; a failure midway leaves its old
  // contents.
  if (ok) bytes.swap(data);
  return ok;
}

bool WriteWholeFile(const std::u16string& path, const uint8_t* data, size_t size) {
  HANDLE f = CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  while (size > 0 && ok) {
    // WriteFile takes a 32-bit count, so 600 MiB goes out as 256, 256 and 88.
    const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    ok = WriteFile(f, data, chunk, &done, nullptr) && done == chunk;
    data += chunk;
    size -= chunk;
  }
  return CloseHandle(f) && ok;
}

}  // namespace zelko::platform
