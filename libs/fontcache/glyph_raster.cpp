#include "glyph_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fontcache_abi.h"

namespace fontcache {
namespace {

// Glyphs beyond this many pixels are left blank rather than allocated.
constexpr long kMaxGlyphPixels = 16L << 20;

struct Plane {
  int W = 0, H = 0;
  std::vector<float> V;
  float& At(int x, int y) { return V[static_cast<std::size_t>(y) * W + x]; }
};

short ClampShort(float v) {
  return static_cast<short>(
      std::clamp(std::lround(v), long(std::numeric_limits<short>::min()), long(std::numeric_limits<short>::max())));
}

// Added thickness t along one axis: each pixel gathers its neighbours with weights
// 1, then clamp(t/2 - (k - 1)) at distance k, so a solid stem grows by t pixels.
// Thinning (t < 0) is the same growth applied to the background.
void Embolden(Plane& p, float t, bool vertical) {
  if (t == 0) return;
  const bool thin = t < 0;
  const float h = std::fabs(t) / 2;
  const int reach = static_cast<int>(std::ceil(h));
  std::vector<float> w(static_cast<std::size_t>(reach) + 1);
  w[0] = 1;
  for (int k = 1; k <= reach; ++k) w[k] = std::clamp(h - float(k - 1), 0.0f, 1.0f);
  const int n = vertical ? p.H : p.W, lines = vertical ? p.W : p.H;
  std::vector<float> in(static_cast<std::size_t>(n));
  for (int line = 0; line < lines; ++line) {
    for (int i = 0; i < n; ++i) {
      const float c = vertical ? p.At(line, i) : p.At(i, line);
      in[i] = thin ? 1 - c : c;
    }
    for (int i = 0; i < n; ++i) {
      float sum = in[i];
      for (int k = 1; k <= reach; ++k) {
        if (i - k >= 0) sum += w[k] * in[i - k];
        if (i + k < n) sum += w[k] * in[i + k];
      }
      sum = std::min(sum, 1.0f);
      (vertical ? p.At(line, i) : p.At(i, line)) = thin ? 1 - sum : sum;
    }
  }
}

// Stem darkening by t pixels (at most 2): a touched pixel gathers its horizontal neighbours
// as Embolden's first ring does; a blank pixel stays blank.
void Darken(Plane& p, float t) {
  if (!(t > 0)) return;
  const float w = std::min(t / 2, 1.0f);
  for (int y = 0; y < p.H; ++y) {
    float* row = &p.At(0, y);
    float left = 0;
    for (int x = 0; x < p.W; ++x) {
      const float c = row[x], right = x + 1 < p.W ? row[x + 1] : 0;
      if (c > 0) row[x] = std::min(c + w * left + w * right, 1.0f);
      left = c;
    }
  }
}

// Separable [1 2 1] / 4 smoothing, horizontally and optionally vertically.
void Smooth(Plane& p, bool vertical) {
  Plane src = p;
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x) {
      const float l = x > 0 ? src.At(x - 1, y) : 0, r = x + 1 < p.W ? src.At(x + 1, y) : 0;
      p.At(x, y) = (l + 2 * src.At(x, y) + r) / 4;
    }
  if (!vertical) return;
  src = p;
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x) {
      const float u = y > 0 ? src.At(x, y - 1) : 0, d = y + 1 < p.H ? src.At(x, y + 1) : 0;
      p.At(x, y) = (u + 2 * src.At(x, y) + d) / 4;
    }
}

// A halo of the text colour: the strokes over a blurred, fainter copy of themselves.
void Glow(Plane& p, int passes, float strength) {
  Plane halo = p;
  for (int i = 0; i < passes; ++i) Smooth(halo, true);
  for (std::size_t i = 0; i < p.V.size(); ++i) p.V[i] = std::max(p.V[i], std::min(1.0f, halo.V[i] * strength));
}

// Contrast around one half that keeps 0, 1/2 and 1 in place: s > 1 sharpens, s < 1 softens.
// The curve leans towards (or away from) smoothstep, whose slope at the middle is 1.5; plain
// arithmetic keeps the result identical in every build.
float Contrast(float c, float s) {
  const float smooth = c * c * (3 - 2 * c);
  const float lean = std::clamp(2 * (s - 1), -1.0f, 4.0f);
  return std::clamp(c + (smooth - c) * lean, 0.0f, 1.0f);
}

int FilterPad(std::uint16_t filter) {
  switch (filter) {
    case QFF_Smoother:
      return 1;
    case QFF_Blur:
      return 1;
    case QFF_Glow:
      return 3;
    case QFF_OutGlow:
      return 5;
    default:
      return 0;
  }
}

// Fitted outlines are carried in these fractions of a pixel.
constexpr float kFitUnits = 64;

// Moves the outline into fitted pixel units (x sheared and scaled, y through the fit).
// False, with the outline untouched, when there is no fit or a point would not fit a short.
bool FitOutline(std::vector<stbtt_vertex>& v, const GlyphShape& shape) {
  if (!shape.Fit.Active()) return false;
  constexpr float kLimit = 32000;
  std::vector<stbtt_vertex> out = v;
  bool fits = true;
  auto move = [&](short& x, short& y) {
    const float fx = std::round((float(x) + shape.Shear * float(y)) * shape.ScaleX * kFitUnits);
    const float fy = std::round(shape.Fit.Map(float(y)) * kFitUnits);
    if (!(std::fabs(fx) <= kLimit && std::fabs(fy) <= kLimit)) fits = false;
    x = fits ? static_cast<short>(fx) : 0, y = fits ? static_cast<short>(fy) : 0;
  };
  // Control points beyond what the segment's type uses are left unset by stb_truetype.
  for (auto& p : out) {
    move(p.x, p.y);
    if (p.type == STBTT_vcurve || p.type == STBTT_vcubic) move(p.cx, p.cy);
    if (p.type == STBTT_vcubic) move(p.cx1, p.cy1);
  }
  if (!fits) return false;
  v.swap(out);
  return true;
}

}  // namespace

GlyphBitmap RasteriseGlyph(const Face& face, int glyph, const GlyphShape& shape, float phaseX, float phaseY) {
  GlyphBitmap out;
  std::vector<stbtt_vertex> v = face.Outline(glyph);
  if (v.empty()) return out;

  // The slant is applied to the outline itself, so italics stay as sharp as upright text.
  // A fitted outline is carried in 1/64 pixels, so its zone edges fall exactly on pixel rows.
  float scaleX = shape.ScaleX, scaleY = shape.ScaleY;
  if (!FitOutline(v, shape)) {
    for (auto& p : v) {
      p.x = ClampShort(p.x + shape.Shear * p.y);
      p.cx = ClampShort(p.cx + shape.Shear * p.cy);
      p.cx1 = ClampShort(p.cx1 + shape.Shear * p.cy1);
    }
  } else {
    scaleX = scaleY = 1.0f / kFitUnits;
  }
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  auto include = [&](short x, short y) {
    minX = std::min(minX, float(x)), maxX = std::max(maxX, float(x));
    minY = std::min(minY, float(y)), maxY = std::max(maxY, float(y));
  };
  for (const auto& p : v) {
    include(p.x, p.y);
    if (p.type == STBTT_vcurve || p.type == STBTT_vcubic) include(p.cx, p.cy);
    if (p.type == STBTT_vcubic) include(p.cx1, p.cy1);
  }
  const int pad = static_cast<int>(std::ceil(std::max(std::fabs(shape.BoldX), std::fabs(shape.BoldY)) / 2)) +
                  FilterPad(shape.Filter) + 1;
  // Far-off outlines (damaged files) are refused before any float becomes an int.
  const float fx0 = std::floor(minX * scaleX + phaseX), fx1 = std::ceil(maxX * scaleX + phaseX);
  const float fy0 = std::floor(-maxY * scaleY + phaseY), fy1 = std::ceil(-minY * scaleY + phaseY);
  constexpr float kReach = 1e6f;
  if (!(std::fabs(fx0) < kReach && std::fabs(fx1) < kReach && std::fabs(fy0) < kReach && std::fabs(fy1) < kReach))
    return out;
  const int x0 = static_cast<int>(fx0) - pad, x1 = static_cast<int>(fx1) + pad;
  const int y0 = static_cast<int>(fy0) - pad, y1 = static_cast<int>(fy1) + pad;
  const long w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0 || w * h > kMaxGlyphPixels) return out;

  std::vector<unsigned char> raw(static_cast<std::size_t>(w * h), 0);
  stbtt__bitmap target{static_cast<int>(w), static_cast<int>(h), static_cast<int>(w), raw.data()};
  stbtt_Rasterize(&target, 0.35f, v.data(), static_cast<int>(v.size()), scaleX, scaleY, phaseX, phaseY, x0, y0, 1,
                  nullptr);

  Plane p{static_cast<int>(w), static_cast<int>(h), std::vector<float>(raw.size())};
  for (std::size_t i = 0; i < raw.size(); ++i) p.V[i] = raw[i] / 255.0f;
  Embolden(p, shape.BoldX, false);
  Embolden(p, shape.BoldY, true);
  Darken(p, shape.Darken);
  float sharpness = shape.Sharpness;
  switch (shape.Filter) {
    case QFF_Sharper:
      sharpness *= 1.35f;
      break;
    case QFF_Smoother:
      Smooth(p, false);
      break;
    case QFF_Blur:
      Smooth(p, true);
      break;
    case QFF_Glow:
      Glow(p, 1, 0.8f);
      break;
    case QFF_OutGlow:
      Glow(p, 3, 0.6f);
      break;
    default:
      break;
  }

  // Quantise and trim to the pixels that carry coverage, so the box is the ink box.
  std::vector<std::uint8_t> q(raw.size());
  int left = p.W, top = p.H, right = -1, bottom = -1;
  for (int y = 0; y < p.H; ++y)
    for (int x = 0; x < p.W; ++x) {
      float c = std::clamp(p.At(x, y), 0.0f, 1.0f);
      if (sharpness != 1) c = Contrast(c, sharpness);
      const auto b = static_cast<std::uint8_t>(std::lround(c * 255));
      q[static_cast<std::size_t>(y) * p.W + x] = b;
      if (b) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  if (right < 0) return out;
  out.Left = x0 + left;
  out.Top = y0 + top;
  out.Width = right - left + 1;
  out.Height = bottom - top + 1;
  out.Coverage.resize(static_cast<std::size_t>(out.Width) * out.Height);
  for (int y = 0; y < out.Height; ++y)
    std::copy_n(&q[static_cast<std::size_t>(top + y) * p.W + left], out.Width,
                &out.Coverage[static_cast<std::size_t>(y) * out.Width]);
  return out;
}

}  // namespace fontcache
