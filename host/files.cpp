/*
 * Wraps platform file streams as a byte source and a byte sink. A write goes into Buffer, which
 * Flush hands to WriteThrough, and Flushed counts the bytes already passed to the stream, so it is
 * also the offset at which Buffer begins. Patch relies on that to find earlier bytes. Commit must
 * come last, because the destructor discards a temporary file that was not committed.
 */
#include "files.h"

#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "plugin.h"

namespace zelkohost {

namespace p = zelko::platform;
using zelko::Utf8ToUtf16;

namespace {

constexpr size_t kBufferBytes = 1 << 16;

}  // namespace

InputFile::InputFile(const std::string& path)
    : Name(path), File(path == "-" ? p::StandardInput() : p::OpenFileForReading(Utf8ToUtf16(path))) {
  if (!File) throw HostError("cannot open " + path);
  Size = p::KnownSize(File);
}

InputFile::~InputFile() { p::CloseFile(File); }

// Loops because one ReadSome may return less than asked, so a short count means the end of the
// input. An error throws before Done advances.
size_t InputFile::Read(void* data, size_t size) {
  auto* out = static_cast<uint8_t*>(data);
  size_t got = 0;
  while (got < size) {
    const int64_t n = p::ReadSome(File, out + got, size - got);
    if (n < 0) throw HostError("cannot read " + Name);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  Done += static_cast<int64_t>(got);
  return got;
}

// -1 means the size is unknown. The result stops at 0 if more was read than the size taken at
// opening.
int64_t InputFile::Remaining() const { return Size < 0 ? -1 : (Size > Done ? Size - Done : 0); }

OutputFile::OutputFile(const std::string& path) : Name(path) {
  Buffer.reserve(kBufferBytes);
  if (path == "-") {
    File = p::StandardOutput();
  } else {
    // Beside the target, so that the final rename stays on one volume.
    const std::u16string base = Utf8ToUtf16(path) + u"." + zelko::FormatInt(p::ProcessId());
    // For path "a.bin" and process 42 the names tried are "a.bin.42-0.tmp", "a.bin.42-1.tmp" and
    // so on, up to 100.
    for (int n = 0; n < 100 && !File; ++n) {
      Temp = base + u"-" + zelko::FormatInt(n) + u".tmp";
      File = p::CreateNewFile(Temp);
    }
  }
  if (!File) throw HostError("cannot create " + path);
}

OutputFile::~OutputFile() {
  if (!File) return;
  p::CloseFile(File);
  if (!Temp.empty()) p::DeleteFileAt(Temp);
}

void OutputFile::WriteThrough(const void* data, size_t size) {
  if (Temp.empty()) std::fflush(stdout);  // what the command printed stays in front
  if (!p::WriteAll(File, data, size)) throw HostError("cannot write " + Name);
  Flushed += size;
}

void OutputFile::Flush() {
  if (Buffer.empty()) return;
  WriteThrough(Buffer.data(), Buffer.size());
  Buffer.clear();
}

void OutputFile::Write(const void* data, size_t size) {
  if (!File) throw HostError("cannot write " + Name + " after it was closed");
  // With 60000 bytes held, 6000 more would pass 65536, so the held bytes go out first. This also
  // keeps the order right when a large block bypasses the buffer below.
  if (Buffer.size() + size > kBufferBytes) Flush();
  if (size >= kBufferBytes) return WriteThrough(data, size);
  const auto* bytes = static_cast<const uint8_t*>(data);
  Buffer.insert(Buffer.end(), bytes, bytes + size);
}

bool OutputFile::Patch(uint64_t offset, const void* data, size_t size) {
  if (!File || Temp.empty()) return false;
  if (offset + size > Flushed) {
    // Still in the buffer (a short file): change it there.
    if (offset < Flushed)
      Flush();
    else {
      // With Flushed at 65536, offset 65540 is byte 4 of Buffer. A patch running past the buffered
      // bytes is refused.
      if (offset - Flushed + size > Buffer.size()) return false;
      std::memcpy(Buffer.data() + (offset - Flushed), data, size);
      return true;
    }
  }
  return p::WriteAt(File, offset, data, size);
}

void OutputFile::Commit() {
  Flush();
  const bool closed = p::CloseFile(File);
  // Cleared before anything below can throw, so the destructor does not close the stream again.
  File = nullptr;
  if (Temp.empty()) {
    if (!closed) throw HostError("cannot write " + Name);
    return;
  }
  if (!closed || !p::ReplaceFileWith(Temp, Utf8ToUtf16(Name))) {
    p::DeleteFileAt(Temp);
    throw HostError("cannot write " + Name);
  }
}

std::vector<uint8_t> ReadSmallFile(const std::string& path, size_t limit, const char* what) {
  InputFile in(path);
  // The extra byte reveals a larger file: with a limit of 100, reading 101 bytes is enough to
  // refuse it.
  std::vector<uint8_t> bytes(limit + 1);
  bytes.resize(in.Read(bytes.data(), bytes.size()));
  if (bytes.size() > limit) throw HostError(path + " is larger than " + std::to_string(limit) + " bytes: not " + what);
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  OutputFile out(path);
  out.Write(bytes.data(), bytes.size());
  out.Commit();
}

}  // namespace zelkohost
