/*
 * Loads a whole file into a vector, or replaces a file's content with a block of bytes, through C
 * streams.
 */
#include <cstdio>

#include "base/text.h"
#include "platform/file_io.h"

namespace zelko::platform {

bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(Utf16ToUtf8(path).c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  // The caller's vector changes only after a complete read; on an error it keeps its old content.
  if (ok) bytes.swap(data);
  return ok;
}

bool WriteWholeFile(const std::u16string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(Utf16ToUtf8(path).c_str(), "wb");
  if (!f) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  // Closing comes first so that it happens even after a failed write, and because buffered bytes
  // may fail only at this point.
  return std::fclose(f) == 0 && written;
}

}  // namespace zelko::platform
