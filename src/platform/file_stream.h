#pragma once
// Files read and written piece by piece, the standard streams as files, and the rename that
// puts a finished file in place. For tools that handle files larger than memory.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zelko::platform {

struct FileStream;  // an open file or standard stream

FileStream* OpenFileForReading(const std::u16string& path);  // null when it cannot be opened
// Creates a file that must not exist yet (null when it exists or cannot be created), so two
// writers never share a temporary name.
FileStream* CreateNewFile(const std::u16string& path);
// Standard input and output in binary mode; closing them leaves the process's streams open.
FileStream* StandardInput();
FileStream* StandardOutput();

// Bytes read (0 at the end), or -1 on a read error.
int64_t ReadSome(FileStream* file, void* data, size_t size);
bool WriteAll(FileStream* file, const void* data, size_t size);
// Writes at an absolute offset without moving the write position; false for pipes.
bool WriteAt(FileStream* file, uint64_t offset, const void* data, size_t size);
// The size of a regular file, -1 for pipes and devices whose length is not known.
int64_t KnownSize(FileStream* file);
// Closes (and frees) the stream; false when the last writes could not be completed.
bool CloseFile(FileStream* file);

// Moves from over to, replacing an existing file in one step.
bool ReplaceFileWith(const std::u16string& from, const std::u16string& to);
bool DeleteFileAt(const std::u16string& path);
// A number that differs between processes running at the same time, for temporary names.
uint32_t ProcessId();

}  // namespace zelko::platform
