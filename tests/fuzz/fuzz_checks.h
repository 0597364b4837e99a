#pragma once
// What every reader target holds to: arbitrary bytes either give an image whose pixel store
// covers all of its rows, or fail with a std::runtime_error that says something. Anything else
// (another exception, a sanitizer report, a failed check here) is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

#include "graphics/dib.h"

namespace zelko::graphics::fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Round trips and per-pixel colour reads cost time; past this many pixels they would dominate
// the run (RLE streams of a few bytes make images of a quarter gigabyte).
inline constexpr int64_t kFullCheckPixels = 1 << 16;

// Reads the first and last byte of every row, so a store shorter than the header claims shows up
// as an out-of-bounds read, and the colour of every pixel of small images (of the corners and
// row ends of large ones).
inline void CheckImage(const TDIB& dib) {
  Expect(!dib.GetEmpty(), "a successful load gives an image");
  const int w = dib.Width(), h = dib.Height(), bc = dib.BitCount();
  Expect(w > 0 && h > 0 && w <= kMaxDIBDimension && h <= kMaxDIBDimension, "size within limits");
  Expect(bc == 1 || bc == 4 || bc == 8 || bc == 16 || bc == 24 || bc == 32, "known depth");
  const int64_t minStride = (int64_t(w) * bc + 31) / 32 * 4;
  Expect(dib.WidthBytes() >= minStride, "rows hold their pixels");
  Expect(dib.Image().Size >= size_t(dib.WidthBytes()) * size_t(h), "store holds every row");
  Expect(dib.Image().Size <= kMaxDIBBytes, "store within limits");
  Expect(dib.OriginX() == 0 && dib.OriginY() == 0 && dib.Bits() == dib.Image().Bits,
         "fresh image starts at the origin");
  Expect(dib.GetClipRect() == dib.FullRect(), "clip covers the new image");
  const bool every = int64_t(w) * h <= kFullCheckPixels;
  uint32_t sum = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = dib.ScanLine(y);
    sum += row[0] + row[dib.WidthBytes() - 1];
    if (every || y == 0 || y == h - 1) {
      for (int x = 0; x < w; ++x) sum += dib.GetColor(x, y);
    } else {
      sum += dib.GetColor(0, y) + dib.GetColor(w - 1, y);
    }
  }
  // Keeps the reads from being optimised away.
  volatile uint32_t sink = sum;
  (void)sink;
}

// Odd-sized inputs load over a device-backed surface, so the readers that keep the memory kind
// get their images from the section allocator too; the input decides, so every run replays.
inline std::unique_ptr<TDIB> Surface(size_t size) {
  if (size % 2 == 0) return std::make_unique<TDIB>();
  return std::make_unique<TDIB>(1, 1, 32, false);
}

// A refused load leaves the surface as Surface made it.
inline void ExpectUntouched(const TDIB& dib, size_t size) {
  if (size % 2 == 0)
    Expect(dib.GetEmpty(), "a refused load leaves an empty surface empty");
  else
    Expect(!dib.GetEmpty() && dib.Width() == 1 && dib.Height() == 1 && dib.BitCount() == 32 && !dib.InMemory(),
           "a refused load keeps the previous image");
}

// Readers that replace a device-backed image make a device-backed one.
inline void ExpectMemoryKindKept(const TDIB& dib, size_t size) {
  Expect(dib.InMemory() == (size % 2 == 0), "the new image keeps the surface's memory kind");
}

// Same size, depth and colour at every pixel (colours as the drawing code sees them).
inline void ExpectSamePixels(const TDIB& a, const TDIB& b, uint32_t mask, const char* what) {
  Expect(a.Width() == b.Width() && a.Height() == b.Height(), what);
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((a.GetColor(x, y) & mask) != (b.GetColor(x, y) & mask)) Fail(what);
}

// Runs one load; returns true when it gave an image. Only runtime errors with a message are
// accepted as refusals.
inline bool Load(const std::function<void()>& load) {
  try {
    load();
    return true;
  } catch (const std::runtime_error& e) {
    Expect(e.what() && *e.what(), "refusal carries a message");
    return false;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "unexpected exception: %s\n", e.what());
    std::abort();
  } catch (...) {
    Fail("unexpected non-standard exception");
  }
}

}  // namespace zelko::graphics::fuzz
