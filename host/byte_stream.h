#pragma once
// Where the commands read bytes from and write them to: files, standard streams or memory.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelkohost {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to size bytes, fewer only at the end; throws HostError when reading fails.
  virtual size_t Read(void* data, size_t size) = 0;
  // Bytes left to read, -1 when that is not known (a pipe).
  virtual int64_t Remaining() const = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Throws HostError when writing fails.
  virtual void Write(const void* data, size_t size) = 0;
  // Rewrites bytes already written; false when the sink cannot go back (a pipe).
  virtual bool Patch(uint64_t offset, const void* data, size_t size) = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(const std::vector<uint8_t>& bytes) : Bytes(bytes) {}
  size_t Read(void* data, size_t size) override;
  int64_t Remaining() const override { return static_cast<int64_t>(Bytes.size() - Pos); }

 private:
  const std::vector<uint8_t>& Bytes;
  size_t Pos = 0;
};

class MemorySink : public ByteSink {
 public:
  void Write(const void* data, size_t size) override;
  bool Patch(uint64_t offset, const void* data, size_t size) override;
  std::vector<uint8_t> Bytes;
  bool Seekable = true;
};

}  // namespace zelkohost
