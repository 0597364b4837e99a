/*
 * Reaches the font cache only through its exported functions: Library loads the module and looks
 * up the entry points, and FontRef acquires a font through them and releases it when it goes out
 * of scope. A text call starts as a FontTextRecord from Record; Draw points a copy of it at a
 * Surface, and Measure runs a copy with a measuring flag added. Surface then tells which pixels a
 * draw changed. Check Library::Complete() first, since the other helpers call through its pointers
 * unchecked.
 */
#pragma once
// The staged font-cache library, loaded by path like the plug-in does, and a small surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/os/modules.h"
#include "base/text.h"
#include "fontcache/fontcache_abi.h"

namespace fontcache::test {

inline std::u16string StageFolder() {
  namespace p = zelko::platform;
  const std::u16string sep(1, p::PathSeparator());
  // FolderOf has to end in a separator, as the dots are appended directly: a program in
  // out/tests/unit/ looks in out/tests/unit/../../stage/, which is out/stage/.
  return p::FolderOf(p::ExecutablePath()) + u".." + sep + u".." + sep + u"stage" + sep;
}

// A file staged beside the library, as a UTF-8 path for FontCache_AcquireFont.
inline std::string StagedFont(const char* name) {
  const std::u16string sep(1, zelko::platform::PathSeparator());
  return zelko::Utf16ToUtf8(StageFolder() + u"Artwork" + sep + u"Fonts" + sep + zelko::Utf8ToUtf16(name));
}

struct Library {
  // Stores what the lookups return without reporting a failure; Complete() is where a missing
  // library or symbol shows.
  Library() {
    namespace p = zelko::platform;
    Module = p::LoadModule(StageFolder() + p::LibraryFileName(u"RizazAdivAzore"));
    Acquire = reinterpret_cast<AcquireFontFn>(p::ModuleSymbol(Module, kAcquireFontName));
    CleanUp = reinterpret_cast<CleanUpFn>(p::ModuleSymbol(Module, kCleanUpName));
    GetStats = reinterpret_cast<GetStatsFn>(p::ModuleSymbol(Module, kGetStatsName));
    SetDefaultFace = reinterpret_cast<SetDefaultFaceFn>(p::ModuleSymbol(Module, kSetDefaultFaceName));
  }
  bool Complete() const { return Module && Acquire && CleanUp && GetStats && SetDefaultFace; }
  FontCacheStats Stats() const {
    FontCacheStats s{};
    // Size is set before the call. A failed call marks the test as failed but does not stop it,
    // and the struct is returned anyway.
    s.Size = sizeof s;
    EXPECT_EQ(GetStats(&s), 1);
    return s;
  }

  zelko::platform::ModuleHandle Module = nullptr;
  AcquireFontFn Acquire = nullptr;
  CleanUpFn CleanUp = nullptr;
  GetStatsFn GetStats = nullptr;
  SetDefaultFaceFn SetDefaultFace = nullptr;
};

inline FontParams Params(float height) {
  FontParams p{};
  p.Height = height, p.Aspect = 1, p.Sharpness = 1, p.Filter = QFF_Default, p.Hinting = QFH_Default;
  return p;
}

// Holds one reference to a font object.
class FontRef {
 public:
  // The font may be null when Acquire refuses the file. The destructor allows for that but
  // operator-> does not, so test Get() first.
  FontRef(const Library& lib, const std::string& file, const FontParams& params)
      : font_(lib.Acquire(file.c_str(), &params)) {}
  ~FontRef() {
    if (font_) font_->Ops->Release(font_);
  }
  // A copy would release the same reference twice.
  FontRef(const FontRef&) = delete;
  FontRef& operator=(const FontRef&) = delete;
  FontObject* operator->() const { return font_; }
  FontObject* Get() const { return font_; }

 private:
  FontObject* font_;
};

struct Box {
  int Left, Top, Right, Bottom;  // right and bottom exclusive; all 0 when empty
};

struct Surface {
  Surface(int w, int h, std::uint32_t fill = 0) : W(w), H(h), Px(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t At(int x, int y) const { return Px[static_cast<std::size_t>(y) * W + x]; }
  // Bounding box of the pixels that differ from `background`.
  Box Changed(std::uint32_t background = 0) const {
    // Starts inside out, so the first differing pixel sets all four sides: a lone pixel at (3, 2)
    // gives {3, 2, 4, 3}. Right stays -1 when nothing differs.
    Box b{W, H, -1, -1};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (At(x, y) != background)
          b = {std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x + 1), std::max(b.Bottom, y + 1)};
    return b.Right < 0 ? Box{0, 0, 0, 0} : b;
  }
  int W, H;
  std::vector<std::uint32_t> Px;
};

inline FontTextRecord Record(const char16_t* text, std::uint32_t flags, float l, float t, float r, float b) {
  FontTextRecord rec{};
  rec.Text = text;
  rec.Color = 0x00FFFFFF;
  rec.Opacity = 256;
  rec.Flags = flags;
  rec.XSpacing = 0, rec.YSpacing = 1, rec.MaxXSpacing = 8, rec.YOffset = 0;
  rec.Left = l, rec.Top = t, rec.Right = r, rec.Bottom = b;
  return rec;
}

// Draws into the whole surface; returns the operation's answer.
inline int Draw(FontObject* font, Surface& s, FontTextRecord rec) {
  rec.Pixels = s.Px.data();
  // Stride is in bytes, four per pixel, so a surface 100 wide has a stride of 400.
  rec.Width = s.W, rec.Height = s.H, rec.Stride = s.W * 4;
  return font->Ops->LayOutText(font, &rec);
}

inline FontTextRecord Measure(FontObject* font, FontTextRecord rec, std::uint32_t mode = FTF_MeasureInk) {
  // The mode is added to the caller's flags, and the copy is returned so that results written into
  // the record reach the test.
  rec.Flags |= mode;
  EXPECT_EQ(font->Ops->LayOutText(font, &rec), 1);
  return rec;
}

}  // namespace fontcache::test
