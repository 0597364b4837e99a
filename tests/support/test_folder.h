// Test programs write their scratch files by relative names; they are moved into their own
// build folder first, so a test run by hand from the source tree leaves nothing there.
#pragma once

#include <filesystem>
#include <system_error>

namespace zelko_test {

inline void EnterProgramFolder(const char* argv0) {
  const std::filesystem::path folder = std::filesystem::path(argv0).parent_path();
  std::error_code ignored;  // a program started by a bare name is already where it lives
  if (!folder.empty()) std::filesystem::current_path(folder, ignored);
}

}  // namespace zelko_test
