#pragma once
// Colour arithmetic of the painters and the small numeric helpers the primitives share.
// Pixel colours are 0xAARRGGBB words; VCL colours are 0x00BBGGRR.
#include <cstdint>

#include "graphics/dib.h"

namespace zelko::graphics {

// Swaps the red and blue bytes and keeps the top byte.
constexpr uint32_t ColorToPixel(uint32_t color) {
  return (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
}
// As ColorToPixel, with the top byte set to 255.
constexpr uint32_t ColorToOpaquePixel(uint32_t color) { return ColorToPixel(color) | 0xFF000000u; }

// Adds delta to the three low bytes, each clamped to 0..255; the top byte stays.
uint32_t ShiftColor(uint32_t color, int delta);
// Per byte (all four) b + ((a - b) * t) >> 8, t in 0..256: t = 256 gives a, t = 0 gives b.
uint32_t MixColors(uint32_t a, uint32_t b, int t);
// Each of the four bytes * f div 256 (f in 0..256).
uint32_t ScaleColor(uint32_t color, int f);

struct TContrastPair {
  uint32_t Darker = 0, Lighter = 0;
  float Luma = 0;
};
// Luma = amount x the colour's weighted brightness (0..255 scale); the pair is shifted by it.
TContrastPair ContrastPair(uint32_t color, float amount);
// Separate amounts for the darker and the lighter colour; Luma is the darker one's.
TContrastPair ContrastPair(uint32_t color, float darkAmount, float lightAmount);
// Darkens color until its luma is at most both its own and the reference's reduced luma;
// the result is a pixel with the top byte 255.
uint32_t DarkenBelow(uint32_t color, uint32_t reference, int amountSelf, int amountRef);

struct THSL {
  float H = 0, S = 0, L = 0;
};
struct TRGBF {
  float R = 0, G = 0, B = 0;
};
// Standard HSL conversion; every value is 0..1.
THSL RGBToHSL(float r, float g, float b);
TRGBF HSLToRGB(float h, float s, float l);

constexpr int EnsureRange(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
// Truncating quotient and remainder.
void DivMod(int dividend, int divisor, int& quotient, int& remainder);
constexpr float MinF(float a, float b) { return a < b ? a : b; }
constexpr float Min3F(float a, float b, float c) { return MinF(MinF(a, b), c); }
constexpr float Max3F(float a, float b, float c) { return (a > b ? a : b) > c ? (a > b ? a : b) : c; }
void OffsetRect(TRect& rect, int dx, int dy);
void InflateRect(TRect& rect, int dx, int dy);
// out := a ∩ b; false when that is empty.
bool RectsIntersect(const TRect& a, const TRect& b, TRect& out);

// Gamma tables: entry j = round(256 x (j / 256)^p) for p = 1, 5/6, 2/3, 1/2 (index 0..3).
const uint16_t* GammaTable(int index);
// 255 x (i / 255)^1.4 for i = 0..256, and the exponent that undoes it.
const float* Gamma14Table();
inline constexpr float kGamma14Inverse = 1.0f / 1.4f;

// Exponent and logarithm in plain arithmetic, so both builds agree on every bit.
double DetExp2(double x);
double DetLog2(double x);  // x > 0
float FastExp2(float x);   // about 2e-5 relative error; deterministic
float AtanF(float x);      // about 1e-5 absolute error; deterministic

}  // namespace zelko::graphics
