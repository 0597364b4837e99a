// GNU message catalogues (.mo), as the translation domain reads them from the translation
// folder: arbitrary bytes are either a catalogue or refused with a reason, and leave nothing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/mo_catalogue.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zelko::TMoCatalogue catalogue;
  const std::string reason = catalogue.Read(data, size);
  if (!reason.empty()) {
    Expect(catalogue.Count() == 0, "a refused catalogue holds nothing");
    return 0;
  }
  Expect(size >= 28, "an accepted catalogue has a header");
  Expect(catalogue.Find("") == nullptr, "the header is no message");
  // Reading replaces what was there, and the same bytes give the same catalogue.
  const size_t count = catalogue.Count();
  Expect(catalogue.Read(data, size).empty() && catalogue.Count() == count, "a second read agrees");
  return 0;
}
