#pragma once
// Binary contract between the plug-in and the font-cache library (RizazAdivAzore).
// Everything here crosses a module boundary: standard call convention, object first,
// 32-bit integers and pointers in the Win32 product. Called on the user-interface thread.
#include <cstddef>
#include <cstdint>

#include "base/abi.h"

namespace fontcache {

// TQFFilter: a coverage filter applied to every glyph bitmap.
enum : std::uint16_t {
  QFF_None = 0,      // raw coverage
  QFF_Default = 1,   // same as QFF_Greyscale
  QFF_Sharper = 2,   // coverage contrast raised
  QFF_Smoother = 3,  // light horizontal smoothing
  QFF_Greyscale = 4,
  QFF_Blur = 5,          // 3 x 3 blur
  QFF_LightShadow = 6,   // drawn as QFF_Default (the text has one colour)
  QFF_StrongShadow = 7,  // drawn as QFF_Default
  QFF_Glow = 8,          // a soft halo of the text colour around the strokes
  QFF_OutGlow = 9,       // a wider, fainter halo
};

// TQFHinting: how glyphs are fitted to the pixel grid. Every mode but QFH_None also moves the
// font's baseline, x-height and cap-height onto whole pixels (heights only: advances and
// horizontal positions stay as designed), and below 18 pixels darkens and sharpens a little.
enum : std::uint16_t {
  QFH_None = 0,      // quarter-pixel positions in both directions, outlines as designed
  QFH_Default = 1,   // whole-pixel glyph origins and baselines
  QFH_Light = 2,     // whole-pixel baselines, quarter-pixel horizontal positions
  QFH_Internal = 3,  // as QFH_Default
  QFH_LCD = 4,       // as QFH_Light (surfaces carry alpha, so no colour sub-pixels)
};

// Option word bits.
enum : std::uint32_t {
  // Symbol font: characters the font lacks are looked up at U+F000 + code.
  FCO_Symbol = 1u << 5,
  // The web-symbol font; accepted and otherwise treated like FCO_Symbol.
  FCO_WebSymbol = 1u << 8,
};

// The 36-byte parameter block that selects a font object. Read during
// FontCache_AcquireFont only; the caller keeps ownership.
struct FontParams {
  std::uint32_t Reserved;  // 0 at creation; not interpreted
  float Height;            // em height in pixels, 1..1000 (clamped)
  float Aspect;            // horizontal stretch, 1 = as designed (clamped to 0.1..10)
  // Added stroke thickness in pixels at an 11-pixel font, scaled with Height;
  // negative values thin the strokes.
  float Weight;
  float WeightAspect;     // vertical share of the added thickness: 0 = horizontal only, 1 = both
  float Italic;           // slant; the outline is sheared by 0.4 x Italic (x per y)
  float Sharpness;        // coverage contrast around one half: 1 = the hinting mode's own
  std::uint16_t Filter;   // QFF_*
  std::uint16_t Hinting;  // QFH_*
  std::uint32_t Options;  // FCO_* bits
};

// Layout flags of FontTextRecord::Flags.
enum : std::uint32_t {
  FTF_HorzMask = 0x3,  // 0 left, 1 right, 2 centre (3 counts as centre)
  FTF_Right = 0x1,
  FTF_HCenter = 0x2,
  FTF_VertMask = 0x38,  // 0 or 8 top, 16 bottom, 24 middle, 32 middle of the capitals
  FTF_Bottom = 0x10,
  FTF_VCenter = 0x18,
  FTF_VCenterUpper = 0x20,
  // Ellipses shorten each line that is wider than the rectangle; end and path win over start.
  FTF_EndEllipsis = 0x40,
  FTF_StartEllipsis = 0x80,
  FTF_PathEllipsis = 0x100,  // keeps the part after the last "\" or "/"
  // Breaks at spaces; a longer word is broken between characters unless an ellipsis is asked
  // for. A line feed always starts a new line.
  FTF_WordWrap = 0x800,
  FTF_Accelerators = 0x8000,       // "&x" underlines x, "&&" draws "&"
  FTF_HideAccelerators = 0x10000,  // with FTF_Accelerators: "&" removed, nothing underlined
  FTF_ClipToRect = 0x40000,        // drawing is clipped to the rounded target rectangle too
  FTF_MeasureMask = 0x300000,      // non-zero: lay out without drawing
  FTF_MeasureInk = 0x100000,       // extent = box of the pixels a drawing call would touch
  FTF_MeasureBox = 0x200000,       // extent = advances x line boxes, united with the ink box
  // 0x300000 measures like FTF_MeasureBox; the caller may read the two apart. Bit 19 and
  // the bits not named here are accepted and ignored.
  FTF_KeepInside = 0x2000000,  // a line wider than the rectangle starts at its left edge
};

// One text request (operation 3). The caller owns the record and everything it points to;
// the library writes only the Extent fields and the pixels.
struct FontTextRecord {
  const char16_t* Text;  // zero-terminated UTF-16; null lays out nothing
  std::uint32_t Color;   // platform colour 0x00BBGGRR; the top byte is ignored
  std::int32_t Opacity;  // 1/256 units: 256 = full; up to 1024 boosts thin coverage
  std::uint32_t Flags;   // FTF_*
  double XSpacing;       // extra advance per character, in Weight's units
  double YSpacing;       // line step as a factor of the line height
  double MaxXSpacing;    // the extra advance is limited to +-MaxXSpacing pixels
  double YOffset;        // informative: the caller has already applied it to the rectangle
  // Target rectangle in pixels, relative to the top-left of the pixel area below.
  float Left, Top, Right, Bottom;
  // The surface's clipped pixel area: 0xAARRGGBB words, premultiplied, rows top-down.
  // Ignored when measuring.
  void* Pixels;
  std::int32_t Width;
  std::int32_t Height;
  std::int32_t Stride;  // bytes from one row to the next; |Stride| >= 4 x Width
  // Returned: the laid-out extent in the rectangle's coordinates; a drawing call returns
  // what FTF_MeasureBox would. All 0 for empty text, or when opacity below 1 draws nothing.
  float ExtentLeft, ExtentTop, ExtentRight, ExtentBottom;
};

// Indexes of the seven metrics of operation 4, in pixels.
enum : int {
  FM_Ascent = 0,   // above the baseline
  FM_Descent = 1,  // below the baseline, positive
  FM_LineGap = 2,
  FM_LineHeight = 3,  // ascent + descent + line gap
  FM_CapHeight = 4,
  FM_XHeight = 5,
  FM_DigitWidth = 6,  // advance of "0"
  FM_Count = 7,
};

struct FontObject;

// The font object's table of operations, in this order.
struct FontOps {
  // 0: drops one reference; the object is freed with the last one.
  void(ZELKO_STDCALL* Release)(FontObject* self);
  // 1: adds a reference; returns the new count.
  std::int32_t(ZELKO_STDCALL* AddRef)(FontObject* self);
  // 2: 1 when the requested file was loaded, 0 when the default face stands in for it.
  std::int32_t(ZELKO_STDCALL* HasOwnFace)(FontObject* self);
  // 3: lays out (and unless measuring, draws) one text record; 0 refuses a malformed record.
  std::int32_t(ZELKO_STDCALL* LayOutText)(FontObject* self, FontTextRecord* record);
  // 4: writes FM_Count floats; returns 1 (0 for a null pointer).
  std::int32_t(ZELKO_STDCALL* GetMetrics)(FontObject* self, float* metrics);
};

// What the caller sees of a font object: its first word points to its operations.
struct FontObject {
  const FontOps* Ops;
};

// Counters for FontCache_GetStats. The caller sets Size to sizeof(FontCacheStats).
struct FontCacheStats {
  std::uint32_t Size;
  std::uint32_t Fonts;       // live font objects
  std::uint32_t Faces;       // loaded font files
  std::uint32_t Glyphs;      // glyph bitmaps in the caches
  std::uint32_t Rasterised;  // glyph bitmaps made since load
  std::uint32_t CacheHits;   // glyph requests answered from a cache since load
  std::uint32_t Bytes;       // bytes of cached coverage
};

// Exports, by these plain names.
// Never null: a file that cannot be used gets the default face (or draws nothing without one).
using AcquireFontFn = FontObject*(ZELKO_STDCALL*)(const char* fileName, const FontParams* params);
// Frees every cached glyph bitmap and every face no font object uses.
using CleanUpFn = void(ZELKO_STDCALL*)();
// Returns 1 when the counters were written, 0 when stats is null or Size is too small.
using GetStatsFn = std::int32_t(ZELKO_STDCALL*)(FontCacheStats* stats);
// Replaces the default face's file (UTF-8 path); returns 1 when it loads. Later fonts use it.
using SetDefaultFaceFn = std::int32_t(ZELKO_STDCALL*)(const char* fileName);

inline constexpr const char* kAcquireFontName = "FontCache_AcquireFont";
inline constexpr const char* kCleanUpName = "FontCache_CleanUp";
inline constexpr const char* kGetStatsName = "FontCache_GetStats";
inline constexpr const char* kSetDefaultFaceName = "FontCache_SetDefaultFace";

static_assert(sizeof(FontParams) == 36);
static_assert(offsetof(FontParams, Height) == 4 && offsetof(FontParams, Sharpness) == 24);
static_assert(offsetof(FontParams, Filter) == 28 && offsetof(FontParams, Hinting) == 30);
static_assert(offsetof(FontParams, Options) == 32);
static_assert(sizeof(FontCacheStats) == 28);

#if defined(_WIN32)
static_assert(sizeof(void*) == 4, "the product is a 32-bit library");
static_assert(offsetof(FontTextRecord, Color) == 4 && offsetof(FontTextRecord, Opacity) == 8);
static_assert(offsetof(FontTextRecord, Flags) == 12 && offsetof(FontTextRecord, XSpacing) == 16);
static_assert(offsetof(FontTextRecord, YOffset) == 40 && offsetof(FontTextRecord, Left) == 48);
static_assert(offsetof(FontTextRecord, Bottom) == 60 && offsetof(FontTextRecord, Pixels) == 64);
static_assert(offsetof(FontTextRecord, Stride) == 76 && offsetof(FontTextRecord, ExtentLeft) == 80);
static_assert(sizeof(FontTextRecord) == 96);
static_assert(offsetof(FontOps, LayOutText) == 12 && offsetof(FontOps, GetMetrics) == 16);
static_assert(sizeof(FontObject) == 4);
#endif

}  // namespace fontcache
