#pragma once
// Files the commands read and write; "-" stands for standard input or output. Output goes to
// a temporary file beside the target and takes the target's place only when complete, so a
// failed command leaves no broken file and an existing one untouched.
#include <string>
#include <vector>

#include "byte_stream.h"
#include "platform/file_stream.h"

namespace zelkohost {

class InputFile : public ByteSource {
 public:
  explicit InputFile(const std::string& path);  // throws HostError when it cannot be opened
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  size_t Read(void* data, size_t size) override;
  int64_t Remaining() const override;
  const std::string& Path() const { return Name; }

 private:
  std::string Name;
  zelko::platform::FileStream* File;
  int64_t Size;
  int64_t Done = 0;
};

class OutputFile : public ByteSink {
 public:
  explicit OutputFile(const std::string& path);  // throws HostError when it cannot be created
  ~OutputFile() override;                        // without Commit: the temporary file goes
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  void Write(const void* data, size_t size) override;
  bool Patch(uint64_t offset, const void* data, size_t size) override;
  // Writes what is buffered and puts the file in place; throws HostError when that fails.
  void Commit();
  bool IsStandardOutput() const { return Temp.empty(); }

 private:
  void Flush();
  void WriteThrough(const void* data, size_t size);
  std::string Name;
  std::u16string Temp;  // empty for standard output
  zelko::platform::FileStream* File = nullptr;
  std::vector<uint8_t> Buffer;
  uint64_t Flushed = 0;
};

// A whole small file; a larger one is refused as "not " + what, without reading it all.
std::vector<uint8_t> ReadSmallFile(const std::string& path, size_t limit, const char* what);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zelkohost
