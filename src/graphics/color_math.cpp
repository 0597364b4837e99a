// Colour arithmetic, numeric helpers and the tables built once at library load.
#include "graphics/color_math.h"

#include <cmath>
#include <cstring>

namespace zelko::graphics {

namespace {

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

uint32_t ShiftColor(uint32_t color, int delta) {
  uint32_t out = color & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) out |= uint32_t(ClampByte(int((color >> shift) & 0xFF) + delta)) << shift;
  return out;
}

// The product is shifted, not divided, so a negative one rounds down: 0 mixed over 255 at t = 128
// gives -32640 >> 8 = -128 and a result of 127.
uint32_t MixColors(uint32_t a, uint32_t b, int t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    out |= uint32_t(ClampByte(cb + (((ca - cb) * t) >> 8))) << shift;
  }
  return out;
}

uint32_t ScaleColor(uint32_t color, int f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= uint32_t(ClampByte(int((color >> shift) & 0xFF) * f / 256)) << shift;
  return out;
}

namespace {

// Brightness weights of red, green and blue; red is the low byte of a VCL colour.
float WeightedLuma(uint32_t color) {
  // The weights add up to 65536 and the divisor is 2^24, so the result runs from 0 to 255/256. The
  // amounts passed to ContrastPair therefore carry the 0..255 scale. The largest sum, 255 * 65536,
  // fits an int.
  const int r = int(color & 0xFF), g = int((color >> 8) & 0xFF), b = int((color >> 16) & 0xFF);
  return float(double(r * 19595 + g * 38470 + b * 7471) / 16777216.0);
}

int LumaByte(uint32_t color) {
  const int r = int(color & 0xFF), g = int((color >> 8) & 0xFF), b = int((color >> 16) & 0xFF);
  return (r * 4899 + g * 9617 + b * 1868) / 16384;
}

}  // namespace

TContrastPair ContrastPair(uint32_t color, float amount) { return ContrastPair(color, amount, amount); }

// Mid grey 0x808080 has a unit of 0.5, so an amount of 64 shifts it by 32 and yields 0x606060 and
// 0xA0A0A0.
TContrastPair ContrastPair(uint32_t color, float darkAmount, float lightAmount) {
  const float unit = WeightedLuma(color);
  TContrastPair pair;
  pair.Luma = darkAmount * unit;
  pair.Darker = ShiftColor(color, -int(std::nearbyint(pair.Luma)));
  pair.Lighter = ShiftColor(color, int(std::nearbyint(lightAmount * unit)));
  return pair;
}

uint32_t DarkenBelow(uint32_t color, uint32_t reference, int amountSelf, int amountRef) {
  const int own = LumaByte(color);
  const int wanted = own * (256 - amountSelf) / 256;
  const int ref = LumaByte(reference) * (256 - amountRef) / 256;
  // The lower of the two reduced lumas wins. Grey 200 with amountSelf 64 wants 150; a reference
  // grey 100 with amountRef 0 gives 100, so 100 is taken off each colour byte.
  const int target = wanted < ref ? wanted : ref;
  return ColorToOpaquePixel(ShiftColor(color, -(own - target)));
}

THSL RGBToHSL(float r, float g, float b) {
  const float mx = Max3F(r, g, b), mn = Min3F(r, g, b);
  THSL hsl;
  hsl.L = (mx + mn) / 2;
  // Greys leave here with hue and saturation 0; going on would divide by d = 0.
  if (mx == mn) return hsl;
  const float d = mx - mn;
  hsl.S = hsl.L > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
  float h;
  if (mx == r)
    h = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  hsl.H = h / 6;
  return hsl;
}

namespace {

// One channel along the hue circle: it climbs from p to q in the first sixth, holds q up to one
// half and is back at p from two thirds. t is wrapped just once, so it must lie within -1..2.
float HueToChannel(float p, float q, float t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0f / 6) return p + (q - p) * 6 * t;
  if (t < 0.5f) return q;
  if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
  return p;
}

}  // namespace

TRGBF HSLToRGB(float h, float s, float l) {
  if (s == 0) return {l, l, l};
  const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
  const float p = 2 * l - q;
  return {HueToChannel(p, q, h + 1.0f / 3), HueToChannel(p, q, h), HueToChannel(p, q, h - 1.0f / 3)};
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t n = int64_t(a) * b;
  // Adding half the divisor to unsigned magnitudes rounds both signs alike: -7 * 1 / 2 becomes (7
  // + 1) / 2 = 4, then -4. c is widened before it is negated because the lowest int has no
  // positive counterpart.
  const uint64_t un = uint64_t(n < 0 ? -n : n), uc = uint64_t(c < 0 ? -int64_t(c) : int64_t(c));
  const int64_t q = int64_t((un + uc / 2) / uc);
  return int((n < 0) != (c < 0) ? -q : q);
}

void DivMod(int dividend, int divisor, int& quotient, int& remainder) {
  quotient = dividend / divisor;
  remainder = dividend % divisor;
}

void OffsetRect(TRect& rect, int dx, int dy) { rect.Left += dx, rect.Right += dx, rect.Top += dy, rect.Bottom += dy; }

void InflateRect(TRect& rect, int dx, int dy) { rect.Left -= dx, rect.Right += dx, rect.Top -= dy, rect.Bottom += dy; }

bool RectsIntersect(const TRect& a, const TRect& b, TRect& out) {
  // The result arrives by value, so out may be the same object as a or b. Disjoint inputs give
  // crossed edges, which the reset below hides from the caller.
  out = Intersect(a, b);
  if (out.IsEmpty()) {
    out = {};
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Deterministic exponent and logarithm

double DetExp2(double x) {
  if (x > 1000) x = 1000;
  if (x < -1000) return 0;
  const double n = std::floor(x + 0.5);
  const double f = (x - n) * 0.69314718055994530942;  // |f| <= ln2 / 2
  double term = 1, sum = 1;
  for (int k = 1; k < 20; ++k) {
    term *= f / k;
    sum += term;
  }
  return std::ldexp(sum, int(n));
}

double DetLog2(double x) {
  int e = 0;
  const double m = std::frexp(x, &e);  // 0.5 <= m < 1
  // ln m = 2 * (z + z^3/3 + z^5/5 + ...), and |z| <= 1/3 makes each term at least nine times
  // smaller. For x = 8, m is 0.5 and e is 4; the series adds -1, giving 3.
  const double z = (m - 1) / (m + 1), z2 = z * z;
  double term = z, sum = 0;
  for (int k = 1; k < 60; k += 2) {
    sum += term / k;
    term *= z2;
  }
  return e + 2 * sum / 0.69314718055994530942;
}

float FastExp2(float x) {
  if (x < -126) return 0;
  if (x > 126) x = 126;
  const float n = std::floor(x);
  const float f = x - n;  // 0..1
  // Taylor series of 2^f on [0, 1): error below 2e-5.
  const float p =
      1.0f + f * (0.69314718f +
                  f * (0.24022652f + f * (0.05550411f + f * (0.00961813f + f * (0.00133336f + f * 0.00015404f)))));
  // The integer part goes straight into the exponent field; the limits above keep n + 127 within
  // 1..253, a normal float. For x = 2.5 scale is 4 and p about 1.4142.
  const uint32_t bits = uint32_t(int(n) + 127) << 23;
  float scale;
  std::memcpy(&scale, &bits, 4);
  return p * scale;
}

float AtanF(float x) {
  // The polynomial is used on -1..1 only; beyond that atan x = pi/2 - atan(1/x), with the sign of
  // x on pi/2.
  const bool big = x > 1 || x < -1;
  const float t = big ? 1 / x : x, t2 = t * t;
  const float a = t * (0.9998660f + t2 * (-0.3302995f + t2 * (0.1801410f + t2 * (-0.0851330f + t2 * 0.0208351f))));
  if (!big) return a;
  return (x > 0 ? 1.5707963267948966f : -1.5707963267948966f) - a;
}

// ---------------------------------------------------------------------------------------------
// Tables built at library load

namespace {

struct TGammaTables {
  uint16_t Gamma[4][257];
  float Gamma14[257];
  TGammaTables() {
    const double powers[4] = {1.0, 5.0 / 6.0, 2.0 / 3.0, 0.5};
    // Entry 0 is set apart because DetLog2 needs an argument above 0.
    for (int t = 0; t < 4; ++t)
      for (int j = 0; j <= 256; ++j)
        Gamma[t][j] = j == 0 ? 0 : uint16_t(std::nearbyint(256 * DetExp2(powers[t] * DetLog2(j / 256.0))));
    for (int i = 0; i <= 256; ++i) Gamma14[i] = i == 0 ? 0.0f : float(255 * DetExp2(1.4 * DetLog2(i / 255.0)));
  }
};

// Filled by a constructor at run time, so a static initialiser in another source file may run
// earlier and would read zeros.
const TGammaTables kTables;

}  // namespace

const uint16_t* GammaTable(int index) { return kTables.Gamma[EnsureRange(index, 0, 3)]; }
const float* Gamma14Table() { return kTables.Gamma14; }

}  // namespace zelko::graphics
