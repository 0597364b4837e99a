#pragma once
// The vector renderer that the signal-processing library hands out through its export "A":
// the binary contract between the library and the plug-in, declared once here.
//
// A renderer is an object whose first word points to its table of operations. Every operation
// uses the standard call convention with the object first, 32-bit integers, doubles and
// pointers. The table has kRendererSlots entries; the positions not named in TRendererPos are
// stubs that take only the object and return 0 (call them with no further arguments: under the
// standard call convention the callee removes the arguments it expects).
//
// Drawing model: the renderer draws into the 32-bit premultiplied pixels it is attached to
// (0xAARRGGBB words, rows `strideBytes` apart). Colours handed in are 0xAARRGGBB with straight
// alpha. Path coordinates pass through the current transformation when they are added; the
// path, the paints and the line width persist across DrawPath until changed. Pixel (x, y)
// covers the square [x, x + 1) x [y, y + 1). User-interface thread only; the object owns its
// path and tables and is freed by Release.
#include <cstddef>
#include <cstdint>

#include "base/abi.h"

namespace zelko::vector_renderer {

inline constexpr int kRendererSlots = 130;
inline constexpr int kGradientTables = 4;
inline constexpr int kGradientTableSize = 256;

// An entry of the table, cast to the operation's own type before the call.
using TRendererEntry = void (*)();

struct TRendererObject {
  const TRendererEntry* Ops;
};

enum TRendererPos : int {
  RP_Release = 0,            // frees the object
  RP_Attach = 1,             // (pixels, width, height, strideBytes); resets the clip box to the image
  RP_SetFillColor = 26,      // (pixel): the fill paint becomes this solid colour
  RP_SetLineColor = 29,      // (pixel): the line paint becomes this solid colour
  RP_SetLineWidth = 42,      // (width) in device pixels
  RP_ResetTransform = 52,    // identity
  RP_Rotate = 55,            // (radians): x' = x cos a - y sin a, y' = x sin a + y cos a
  RP_Scale = 56,             // (sx, sy)
  RP_Translate = 58,         // (dx, dy); each transform applies after the ones before
  RP_AddRoundRect = 64,      // (left, top, right, bottom, radius): a closed subpath
  RP_ResetPath = 82,         // empties the path
  RP_MoveTo = 83,            // (x, y)
  RP_LineTo = 85,            // (x, y)
  RP_ArcTo = 91,             // (rx, ry, axisAngle, largeArc, sweep, x, y): elliptical arc, SVG rules
  RP_CurveTo3 = 93,          // (cx, cy, x, y): quadratic Bezier
  RP_CurveTo4 = 97,          // (c1x, c1y, c2x, c2y, x, y): cubic Bezier
  RP_AddEllipse = 101,       // (cx, cy, rx, ry, direction 0 or 1): directions wind oppositely
  RP_ClosePath = 102,        // closes the current subpath
  RP_DrawPath = 103,         // (mode): 0 fill with the fill paint, 1 stroke with the line paint,
                             // 3 fill with the line paint; fills use the non-zero rule
  RP_GradientTable = 120,    // (index 0..3, clamped) -> the table's 256 colours, owned by the renderer
  RP_LinearGradient = 121,   // (x1, y1, x2, y2, forFill): t from 0 at (x1, y1) to 1 at (x2, y2)
  RP_RadialGradient = 123,   // (cx, cy, radius, focusDX, focusDY, exponent, forFill)
  RP_SetClipBox = 124,       // (left, top, right, bottom): device pixels, right/bottom exclusive
  RP_SetScaleHint = 127,     // (hint): curve tolerance 0.2 px x hint
  RP_SetStrokeWidths = 129,  // (width, extent): the line width becomes width
};

// One type per operation; all return 0 unless they say otherwise.
using TRendererRelease = int32_t(ZELKO_STDCALL*)(TRendererObject*);
using TRendererAttach = int32_t(ZELKO_STDCALL*)(TRendererObject*, uint32_t* pixels, int32_t width, int32_t height,
                                                int32_t strideBytes);
using TRendererSetColor = int32_t(ZELKO_STDCALL*)(TRendererObject*, uint32_t pixel);
using TRendererSetDouble = int32_t(ZELKO_STDCALL*)(TRendererObject*, double value);
using TRendererNoArgs = int32_t(ZELKO_STDCALL*)(TRendererObject*);
using TRendererPoint = int32_t(ZELKO_STDCALL*)(TRendererObject*, double x, double y);
using TRendererAddRoundRect = int32_t(ZELKO_STDCALL*)(TRendererObject*, double left, double top, double right,
                                                      double bottom, double radius);
using TRendererArcTo = int32_t(ZELKO_STDCALL*)(TRendererObject*, double rx, double ry, double axisAngle,
                                               int32_t largeArc, int32_t sweep, double x, double y);
using TRendererCurveTo3 = int32_t(ZELKO_STDCALL*)(TRendererObject*, double cx, double cy, double x, double y);
using TRendererCurveTo4 = int32_t(ZELKO_STDCALL*)(TRendererObject*, double c1x, double c1y, double c2x, double c2y,
                                                  double x, double y);
using TRendererAddEllipse = int32_t(ZELKO_STDCALL*)(TRendererObject*, double cx, double cy, double rx, double ry,
                                                    int32_t direction);
using TRendererDrawPath = int32_t(ZELKO_STDCALL*)(TRendererObject*, int32_t mode);
using TRendererGradientTable = uint32_t*(ZELKO_STDCALL*)(TRendererObject*, int32_t index);
using TRendererLinearGradient = int32_t(ZELKO_STDCALL*)(TRendererObject*, double x1, double y1, double x2, double y2,
                                                        int32_t forFill);
using TRendererRadialGradient = int32_t(ZELKO_STDCALL*)(TRendererObject*, double cx, double cy, double radius,
                                                        double focusDX, double focusDY, double exponent,
                                                        int32_t forFill);
using TRendererSetClipBox = int32_t(ZELKO_STDCALL*)(TRendererObject*, int32_t left, int32_t top, int32_t right,
                                                    int32_t bottom);
using TRendererSetStrokeWidths = int32_t(ZELKO_STDCALL*)(TRendererObject*, double width, double extent);
// The export "A": a new renderer, detached, identity transform, empty path.
using TRendererFactory = TRendererObject*(ZELKO_STDCALL*)();

// The operation type of each position, so that callers cannot pick the wrong one.
template <int Pos>
struct TRendererOp;
#define ZELKO_RENDERER_OP(pos, type) \
  template <>                        \
  struct TRendererOp<pos> {          \
    using Type = type;               \
  };
ZELKO_RENDERER_OP(RP_Release, TRendererRelease)
ZELKO_RENDERER_OP(RP_Attach, TRendererAttach)
ZELKO_RENDERER_OP(RP_SetFillColor, TRendererSetColor)
ZELKO_RENDERER_OP(RP_SetLineColor, TRendererSetColor)
ZELKO_RENDERER_OP(RP_SetLineWidth, TRendererSetDouble)
ZELKO_RENDERER_OP(RP_ResetTransform, TRendererNoArgs)
ZELKO_RENDERER_OP(RP_Rotate, TRendererSetDouble)
ZELKO_RENDERER_OP(RP_Scale, TRendererPoint)
ZELKO_RENDERER_OP(RP_Translate, TRendererPoint)
ZELKO_RENDERER_OP(RP_AddRoundRect, TRendererAddRoundRect)
ZELKO_RENDERER_OP(RP_ResetPath, TRendererNoArgs)
ZELKO_RENDERER_OP(RP_MoveTo, TRendererPoint)
ZELKO_RENDERER_OP(RP_LineTo, TRendererPoint)
ZELKO_RENDERER_OP(RP_ArcTo, TRendererArcTo)
ZELKO_RENDERER_OP(RP_CurveTo3, TRendererCurveTo3)
ZELKO_RENDERER_OP(RP_CurveTo4, TRendererCurveTo4)
ZELKO_RENDERER_OP(RP_AddEllipse, TRendererAddEllipse)
ZELKO_RENDERER_OP(RP_ClosePath, TRendererNoArgs)
ZELKO_RENDERER_OP(RP_DrawPath, TRendererDrawPath)
ZELKO_RENDERER_OP(RP_GradientTable, TRendererGradientTable)
ZELKO_RENDERER_OP(RP_LinearGradient, TRendererLinearGradient)
ZELKO_RENDERER_OP(RP_RadialGradient, TRendererRadialGradient)
ZELKO_RENDERER_OP(RP_SetClipBox, TRendererSetClipBox)
ZELKO_RENDERER_OP(RP_SetScaleHint, TRendererSetDouble)
ZELKO_RENDERER_OP(RP_SetStrokeWidths, TRendererSetStrokeWidths)
#undef ZELKO_RENDERER_OP

// Calls position Pos of the renderer with its own argument types.
template <int Pos, class... Args>
auto RendererCall(TRendererObject* renderer, Args... args) {
  const auto op = reinterpret_cast<typename TRendererOp<Pos>::Type>(renderer->Ops[Pos]);
  return op(renderer, args...);
}

static_assert(offsetof(TRendererObject, Ops) == 0, "the table pointer is the object's first word");
static_assert(sizeof(TRendererObject) == sizeof(void*));
static_assert(sizeof(TRendererEntry) == sizeof(void*));
static_assert(sizeof(int32_t) == 4 && sizeof(uint32_t) == 4 && sizeof(double) == 8);
static_assert(sizeof(void*) != 4 || (sizeof(TRendererObject) == 4 && sizeof(TRendererEntry) == 4),
              "the Win32 build passes 32-bit pointers");

}  // namespace zelko::vector_renderer
