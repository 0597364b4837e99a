// The font object's operations as the plug-in calls them. Nothing may escape into the
// caller: failures end as "nothing drawn".
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw.h"
#include "library.h"

namespace fontcache {
namespace {

Font* Self(FontObject* self) { return static_cast<Font*>(self); }

// Refs is a plain int, so Release and AddRef both change it under the library lock.
void ZELKO_STDCALL Release(FontObject* self) {
  if (!self) return;
  std::lock_guard<std::mutex> g(LibraryLock());
  ReleaseFont(Self(self));
}

std::int32_t ZELKO_STDCALL AddRef(FontObject* self) {
  if (!self) return 0;
  std::lock_guard<std::mutex> g(LibraryLock());
  return ++Self(self)->Refs;
}

std::int32_t ZELKO_STDCALL HasOwnFace(FontObject* self) { return self && Self(self)->OwnFace() ? 1 : 0; }

// Halves round up: 2.5 gives 3 and -2.5 gives -2. The clamp keeps the conversion to int within
// range for huge coordinates.
int RoundToInt(float v) { return static_cast<int>(std::clamp(std::floor(v + 0.5f), -1e9f, 1e9f)); }

// Null Pixels passes even for a drawing call, which then only fills in the extent. A negative
// Stride is allowed; the 64-bit arithmetic keeps its absolute value and 4 x Width from
// overflowing.
bool Valid(const FontTextRecord& r, bool drawing) {
  if (!std::isfinite(r.Left) || !std::isfinite(r.Top) || !std::isfinite(r.Right) || !std::isfinite(r.Bottom))
    return false;
  if (!drawing || !r.Pixels) return true;
  return r.Width >= 0 && r.Height >= 0 && std::llabs(static_cast<long long>(r.Stride)) >= 4LL * r.Width;
}

std::int32_t ZELKO_STDCALL LayOutText(FontObject* self, FontTextRecord* record) {
  if (!self || !record) return 0;
  try {
    FontTextRecord& r = *record;
    const bool measuring = (r.Flags & FTF_MeasureMask) != 0;
    if (!Valid(r, !measuring)) return 0;
    // Cleared before the early returns below, so that empty text and zero opacity report a zero
    // extent.
    r.ExtentLeft = r.ExtentTop = r.ExtentRight = r.ExtentBottom = 0;
    if (!measuring && r.Opacity < 1) return 1;
    std::lock_guard<std::mutex> g(LibraryLock());
    Font& font = *Self(self);
    // Trim may empty the cache, which ends every reference Get has handed out, so it has to run
    // before LayOut and not between layout and drawing.
    font.Cache().Trim();
    const TextLayout layout = LayOut(font, r);
    if (layout.Empty && layout.Ink.Empty()) return 1;

    // Compares the whole mask, so 0x300000 takes the box branch, as does a drawing call.
    if ((r.Flags & FTF_MeasureMask) == FTF_MeasureInk) {
      r.ExtentLeft = float(layout.Ink.Left), r.ExtentTop = float(layout.Ink.Top);
      r.ExtentRight = float(layout.Ink.Right), r.ExtentBottom = float(layout.Ink.Bottom);
    } else {
      r.ExtentLeft = layout.BoxLeft, r.ExtentTop = layout.BoxTop;
      r.ExtentRight = layout.BoxRight, r.ExtentBottom = layout.BoxBottom;
      // An empty ink box is left out of the union, as its coordinates would stretch the extent.
      if (!layout.Ink.Empty()) {
        r.ExtentLeft = std::min(r.ExtentLeft, float(layout.Ink.Left));
        r.ExtentTop = std::min(r.ExtentTop, float(layout.Ink.Top));
        r.ExtentRight = std::max(r.ExtentRight, float(layout.Ink.Right));
        r.ExtentBottom = std::max(r.ExtentBottom, float(layout.Ink.Bottom));
      }
    }
    if (measuring || !r.Pixels || r.Width == 0 || r.Height == 0) return 1;

    PixelArea area{static_cast<std::uint8_t*>(r.Pixels), r.Width, r.Height, r.Stride, {0, 0, r.Width, r.Height}};
    // The clip only ever shrinks from the full surface: with Width 100, Left -3.5 stays at 0 and
    // Right 80.5 becomes 81.
    if (r.Flags & FTF_ClipToRect) {
      area.Clip.Left = std::max(area.Clip.Left, RoundToInt(r.Left));
      area.Clip.Top = std::max(area.Clip.Top, RoundToInt(r.Top));
      area.Clip.Right = std::min(area.Clip.Right, RoundToInt(r.Right));
      area.Clip.Bottom = std::min(area.Clip.Bottom, RoundToInt(r.Bottom));
    }
    DrawLayout(layout, area, r.Color, r.Opacity);
    return 1;
  } catch (...) {
    return 0;
  }
}

std::int32_t ZELKO_STDCALL GetMetrics(FontObject* self, float* metrics) {
  if (!self || !metrics) return 0;
  // Needs no lock, since metrics_ is written only in Font's constructor.
  for (int i = 0; i < FM_Count; ++i) metrics[i] = Self(self)->Metric(i);
  return 1;
}

}  // namespace

// A namespace-scope const is local to its file by default; this declaration lets font.cpp link to
// the table.
extern const FontOps kFontOps;
const FontOps kFontOps = {&Release, &AddRef, &HasOwnFace, &LayOutText, &GetMetrics};

}  // namespace fontcache
