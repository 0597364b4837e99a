// The library's exported entry points, by their plain names.
#include <new>

#include "library.h"

using namespace fontcache;

extern "C" {

// Wraps the font library's functions for outside callers, holding the library lock around each
// call into it and turning exceptions from the two functions that take a file name into null or 0.
ZELKO_EXPORT FontObject* ZELKO_STDCALL FontCache_AcquireFont(const char* fileName, const FontParams* params) {
  try {
    FontParams p{};
    if (params) {
      p = *params;
    } else {
      // These defaults apply only without params; a given struct is used whole, zero fields
      // included.
      p.Height = 16, p.Aspect = 1, p.Sharpness = 1, p.Filter = QFF_Default, p.Hinting = QFH_Default;
    }
    std::lock_guard<std::mutex> g(LibraryLock());
    return AcquireFont(fileName ? fileName : "", p);
  } catch (...) {
    return nullptr;  // out of memory: the caller draws no text
  }
}

ZELKO_EXPORT void ZELKO_STDCALL FontCache_CleanUp() {
  std::lock_guard<std::mutex> g(LibraryLock());
  CleanUp();
}

ZELKO_EXPORT std::int32_t ZELKO_STDCALL FontCache_GetStats(FontCacheStats* stats) {
  // The caller must set Size before the call; a smaller struct is refused untouched.
  if (!stats || stats->Size < sizeof(FontCacheStats)) return 0;
  std::lock_guard<std::mutex> g(LibraryLock());
  FillStats(*stats);
  return 1;
}

ZELKO_EXPORT std::int32_t ZELKO_STDCALL FontCache_SetDefaultFace(const char* fileName) {
  if (!fileName) return 0;
  try {
    std::lock_guard<std::mutex> g(LibraryLock());
    return SetDefaultFace(fileName) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
