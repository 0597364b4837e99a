/*
 * Checks the stereo and mono DC removers, the tracking variant, the helpers that flush tiny values
 * to zero, and the Det math functions against the C library. Each filter test hands a TDCRemover
 * to a routine that reads its coefficients or takes them as arguments, and updates its position
 * and velocity per channel, so state carries over from one call to the next. Stereo buffers are
 * interleaved and their length argument counts frames, not floats. Some calls go through the
 * DspRoutines() table and others call the functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/det_math.h"
#include "dsp/dc_remover.h"

namespace zelko::dsp {
namespace {

// Copies the bytes with memcpy, since reading a float through a uint32_t pointer would break the
// aliasing rules.
float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

TEST(DCRemover, zero_coefficients_pass_the_signal_unchanged) {
  TDCRemover r{};
  const std::vector<float> in = {0.5f, -0.25f, 1e-30f, 3.0f, -7.0f, 0.0f};
  std::vector<float> out(in.size());
  DspRoutines().DCRemoveStereo(&r, in.data(), out.data(), 3);
  EXPECT_EQ(out, in);
}

TEST(DCRemover, constant_input_decays_from_the_first_frame_on) {
  // The initialiser order is the two coefficients, then PosL, PosR, VelL, VelR.
  TDCRemover r{static_cast<float>(1.0070235 / 44100), 0.96f, 0, 0, 0, 0};
  std::vector<float> in(2 * 44100, 1.0f), out(in.size());
  DCRemoveStereo(&r, in.data(), out.data(), 44100);
  // The estimate is updated before it is subtracted: from zero state it reaches Coef1 * 1 in frame
  // one, so the first output is already 1 - Coef1.
  EXPECT_FLOAT_EQ(out[0], 1.0f - 1.0070235f / 44100.0f);
  EXPECT_EQ(out[0], out[1]);
  EXPECT_LT(std::fabs(out.back()), 0.01f);
  EXPECT_GT(r.PosL, 0.99);
  EXPECT_EQ(r.PosL, r.PosR);
}

TEST(DCRemover, in_place_equals_separate_buffers) {
  TDCRemover a{0.01f, 0.96f, 0.1, -0.2, 0.001, 0.002}, b = a;
  std::vector<float> buf(2 * 100);
  for (size_t i = 0; i < buf.size(); ++i) buf[i] = std::sin(0.1f * static_cast<float>(i)) + 0.3f;
  std::vector<float> out(buf.size());
  // The separate-buffer run must come first, because the second call overwrites the input in buf.
  DCRemoveStereo(&a, buf.data(), out.data(), 100);
  DCRemoveStereo(&b, buf.data(), buf.data(), 100);
  EXPECT_EQ(out, buf);
}

TEST(DCRemover, silence_drives_the_state_to_exactly_zero) {
  TDCRemover r{0.5f, 0.5f, 0, 0, 0, 0};
  std::vector<float> loud(2 * 64, 1.0f), quiet(2 * 64, 0.0f), out(loud.size());
  DCRemoveStereo(&r, loud.data(), out.data(), 64);
  EXPECT_NE(r.PosL, 0.0);
  // State is flushed when a call writes it back, so silence is fed in blocks. The cap of 200 makes
  // a state that never reaches zero fail below instead of looping forever.
  for (int i = 0; i < 200 && (r.PosL != 0 || r.VelL != 0); ++i) DCRemoveStereo(&r, quiet.data(), out.data(), 64);
  EXPECT_EQ(r.PosL, 0.0);
  EXPECT_EQ(r.VelL, 0.0);
  EXPECT_EQ(r.PosR, 0.0);
  EXPECT_EQ(r.VelR, 0.0);
}

TEST(DCRemover, write_back_flushes_at_most_the_threshold) {
  const double t = kDenormalThreshold;
  // With both coefficients 0 the estimates hold their values through the frame.
  TDCRemover r{0.0f, 0.0f, -t, 2 * t, 0.0, 0.0};
  float frame[2] = {0.0f, 0.0f};
  DCRemoveStereo(&r, frame, frame, 1);
  EXPECT_EQ(r.PosL, 0.0);    // exactly 2^-24 goes
  EXPECT_EQ(r.PosR, 2 * t);  // above it stays
}

TEST(DCRemover, mono_uses_the_left_state_only) {
  TDCRemover r{0.1f, 0.9f, 0, 0.5, 0, 0.25};
  std::vector<float> in(10, 1.0f), out(10);
  DCRemoveMono(&r, in.data(), out.data(), 10);
  EXPECT_GT(r.PosL, 0.0);
  EXPECT_EQ(r.PosR, 0.5);
  EXPECT_EQ(r.VelR, 0.25);
}

TEST(DCRemover, track_writes_the_estimate_with_a_rising_coefficient) {
  TDCRemover r{0.0f, 0.0f, 0, 0, 0, 0};
  std::vector<float> in(2 * 3, 1.0f), out(in.size());
  // The output is the estimate itself, not the input minus it. Both stored coefficients are 0, so
  // the movement comes from the arguments: 0.5 rising by 0.25 per frame.
  TrackStereo(&r, in.data(), out.data(), 0.5f, 0.25f, 3);
  // Pos: 0.5, then 0.5 + 0.75 * 0.5, then that + 1.0 * (1 - that).
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[2], 0.875f);
  EXPECT_FLOAT_EQ(out[4], 1.0f);
}

TEST(DCRemover, reset_clears_the_state_and_keeps_the_coefficients) {
  TDCRemover r{0.1f, 0.9f, 1, 2, 3, 4};
  DspRoutines().DCReset(&r);
  EXPECT_EQ(r.PosL + r.PosR + r.VelL + r.VelR, 0.0);
  EXPECT_EQ(r.Coef1, 0.1f);
}

TEST(Flush, values_below_two_to_the_minus_24) {
  struct Case {
    float In;
    uint32_t OutBits;
  };
  // Exponent field 103 less the bias 127 gives -24, with a zero mantissa: exactly 2^-24.
  const float threshold = FromBits(0x33800000u);
  const Case cases[] = {
      {-0.0f, 0x00000000u},       // negative zero becomes +0
      {FromBits(1), 0},           // smallest denormal
      {5.0e-8f, 0},               // below 2^-24
      {-5.0e-8f, 0},              //
      {threshold, 0x33800000u},   // 2^-24 itself stays
      {-threshold, 0xB3800000u},  //
      {1.0f, 0x3F800000u},        //
      {std::numeric_limits<float>::infinity(), 0x7F800000u},
  };
  for (const auto& c : cases) {
    float v = c.In, w = c.In;
    DspRoutines().FlushValue(&v);
    FlushFloats(&w, 1);
    // Bits are compared because -0.0f == 0.0f would hide a surviving negative zero.
    EXPECT_EQ(Bits(v), c.OutBits) << c.In;
    EXPECT_EQ(Bits(w), c.OutBits) << c.In;
  }
  double d[4] = {1e-9, -1e-9, 1e-7, 0.0};
  FlushDoubles(d, 4);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1], 0.0);
  EXPECT_EQ(d[2], 1e-7);
}

TEST(DetMath, agrees_with_the_c_library_to_the_last_bits) {
  for (double x :
       {-700.0, -20.5, -1.0, -1e-9, 0.0, 1e-12, 0.5, 1.0, 3.2580965380214821, 2.3978952727983707, 88.0, 700.0}) {
    EXPECT_NEAR(DetExp(x), std::exp(x), std::fabs(std::exp(x)) * 4e-16) << x;
  }
  for (double x : {1e-300, 0.01, 0.5, 0.70710678, 1.0, 1.5, 11.0, 26.0, 1e300}) {
    // At x = 1 the logarithm is 0 and the relative tolerance vanishes; the tiny absolute term
    // keeps the bound above zero.
    EXPECT_NEAR(DetLog(x), std::log(x), std::fabs(std::log(x)) * 4e-16 + 1e-300) << x;
  }
  EXPECT_EQ(DetExp(0.0), 1.0);
  EXPECT_EQ(DetLog(1.0), 0.0);
  // Every octant, the axes, tiny and huge ratios.
  for (double y : {-3.0, -1.0, -1e-9, -0.0, 0.0, 1e-300, 0.2, 1.0, 1.0000001, 7.5, 1e20})
    for (double x : {-1e20, -2.0, -1.0, -0.0, 0.0, 1e-12, 0.5, 1.0, 4.0}) {
      const double expected = std::atan2(y, x);
      EXPECT_NEAR(DetAtan2(y, x), expected, std::fabs(expected) * 4e-16) << y << ", " << x;
      // EXPECT_NEAR cannot tell -0.0 from 0.0, so the sign is checked separately, as for y = -0.0
      // with positive x.
      EXPECT_EQ(std::signbit(DetAtan2(y, x)), std::signbit(expected)) << y << ", " << x;
    }
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_NEAR(DetAtan2(inf, -inf), std::atan2(inf, -inf), 1e-15);
  EXPECT_NEAR(DetAtan2(-1.0, inf), -0.0, 0.0);
  EXPECT_TRUE(std::isnan(DetAtan2(std::nan(""), 1.0)));
}

}  // namespace
}  // namespace zelko::dsp
