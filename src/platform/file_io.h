#pragma once
// Whole-file reads and writes by UTF-16 name.
#include <cstdint>
#include <string>
#include <vector>

namespace zelko::platform {

bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& bytes);
bool WriteWholeFile(const std::u16string& path, const uint8_t* data, size_t size);

}  // namespace zelko::platform
