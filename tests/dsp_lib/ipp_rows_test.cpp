// Every row routine of the staged library, reached through the loader's table, against a
// plain loop: odd lengths, rows that start one element off alignment, and the error returns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dsp/ipp_loader.h"
#include "signal_library.h"

namespace zelko {
namespace {

// Fetches the table at each use, so no test holds on to routine pointers from before a load or
// after an unload.
const dsp::IppRoutines& R() { return dsp::Ipp(); }

// One and three elements are fewer than a group of four floats; 17 and 1001 leave one element over
// after full groups of four or eight. Both the block loop and the leftover loop of a vectorised
// routine get work.
const int kLengths[] = {1, 3, 17, 1001};
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Copies the bytes to expose the representation, which tells -0.0 from 0.0 where == does not.
uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// Deterministic inputs in [-range, range] with the awkward values mixed in.
std::vector<float> Inputs(int len, float range, uint32_t seed = 1) {
  // Signed zeros, halves that sit on rounding ties, both infinities, NaN and, with 1e-40f, a
  // subnormal number.
  static const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.5f, kInf, -kInf, kNaN, 1e-40f};
  std::vector<float> v(static_cast<size_t>(len));
  // The shifts below turn a zero state into zero forever; the + 1 keeps a seed of 0 from starting
  // there.
  uint32_t s = seed * 2654435761u + 1;
  for (int i = 0; i < len; ++i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Indexes 3, 10, 17 and so on take the special values in turn, so a row of 17 sees only 0.0
    // and -0.0, and the first infinity comes at index 45. Only the row of 1001 goes through the
    // whole list. Elsewhere s >> 8 has 24 bits, which a float holds exactly; dividing by 2^23
    // gives [0, 2) and subtracting 1 gives [-1, 1).
    v[i] = (i % 7 == 3) ? special[(i / 7) % 10] : range * (static_cast<float>(s >> 8) / 8388608.0f - 1.0f);
  }
  return v;
}

// A row one element past an aligned start, with a guard element on each side.
template <class T>
struct Row {
  // Index 0 and index Len + 1 are the guards, the row lies between them, and one spare element at
  // the end is not checked.
  std::vector<T> Store;
  int Len;
  Row(int len, T fill) : Store(static_cast<size_t>(len) + 3, fill), Len(len) {}
  T* Data() { return Store.data() + 1; }
  T& operator[](int i) { return Data()[i]; }
  // Compares bytes, so it also works for a fill that is not equal to itself. The fill must be the
  // value given to the constructor. A write further out than one element is not noticed.
  bool GuardsHold(T fill) const {
    return std::memcmp(&Store[0], &fill, sizeof(T)) == 0 &&
           std::memcmp(&Store[static_cast<size_t>(Len) + 1], &fill, sizeof(T)) == 0;
  }
};

// The library is loaded once for the whole suite and unloaded after it, so that later suites in
// the same process start without one.
struct IppRows : testing::Test {
  static void SetUpTestSuite() { test::LoadStagedSignalLibrary(); }
  static void TearDownTestSuite() { dsp::UnloadSignalLibrary(); }
  void SetUp() override {
    // The tests call every routine through the table, so each must have been found.
#define ZELKO_CHECK_SLOT(name) ASSERT_NE(R().name, nullptr) << #name;
    // Expands to one ASSERT per routine. A fatal failure in SetUp keeps gtest from running the
    // test body, so an unbound slot is reported by name instead of ending in a call through null.
    DSP_IPPV2_ROW_ROUTINES(ZELKO_CHECK_SLOT)
#undef ZELKO_CHECK_SLOT
  }
};

// Float rows: "src -> dst" forms; in-place routines run on a copy of the source in dst.
struct FloatCase {
  const char* Name;
  // Returns the routine's own status, which the tests check before they look at dst.
  std::function<IppStatus(const float* src, float* dst, int len)> Call;
  // Works in float like the routines, so that both sides round the same way and can be compared
  // bit for bit.
  std::function<float(float)> Reference;
};

// The names carry meaning: a name ending in "_I" marks an in-place routine whose wrapper first
// copies src to dst, and source_and_destination_may_be_the_same_row skips cases by that suffix. A
// new in-place case has to follow the pattern.
std::vector<FloatCase> ExactFloatCases() {
  return {
      {"Copy_32f", [](const float* s, float* d, int n) { return R().ippsCopy_32f(s, d, n); }, [](float v) { return v; }},
      {"AddC_32f", [](const float* s, float* d, int n) { return R().ippsAddC_32f(s, 0.75f, d, n); },
       [](float v) { return v + 0.75f; }},
      {"AddC_32f_I",
       [](const float* s, float* d, int n) {
         // An in-place routine has no source argument, so dst must hold the input before the call;
         // src stays unchanged.
         std::memcpy(d, s, sizeof(float) * n);
         return R().ippsAddC_32f_I(-3.25f, d, n);
       },
       [](float v) { return v + -3.25f; }},
      {"SubCRev_32f", [](const float* s, float* d, int n) { return R().ippsSubCRev_32f(s, 1.5f, d, n); },
       [](float v) { return 1.5f - v; }},
      {"SubCRev_32f_I",
       [](const float* s, float* d, int n) {
         std::memcpy(d, s, sizeof(float) * n);
         return R().ippsSubCRev_32f_I(1.0f, d, n);
       },
       [](float v) { return 1.0f - v; }},
      {"MulC_32f", [](const float* s, float* d, int n) { return R().ippsMulC_32f(s, -0.3f, d, n); },
       [](float v) { return v * -0.3f; }},
      {"MulC_32f_I",
       [](const float* s, float* d, int n) {
         std::memcpy(d, s, sizeof(float) * n);
         return R().ippsMulC_32f_I(7.0f, d, n);
       },
       [](float v) { return v * 7.0f; }},
      {"Sqr_32f", [](const float* s, float* d, int n) { return R().ippsSqr_32f(s, d, n); }, [](float v) { return v * v; }},
      {"Sqr_32f_I",
       [](const float* s, float* d, int n) {
         std::memcpy(d, s, sizeof(float) * n);
         return R().ippsSqr_32f_I(d, n);
       },
       [](float v) { return v * v; }},
      {"Sqrt_32f_A11", [](const float* s, float* d, int n) { return R().ippsSqrt_32f_A11(s, d, n); },
       [](float v) { return std::sqrt(v); }},
      {"Sqrt_32f_A21", [](const float* s, float* d, int n) { return R().ippsSqrt_32f_A21(s, d, n); },
       [](float v) { return std::sqrt(v); }},
      {"Threshold_LT_32f_I",
       [](const float* s, float* d, int n) {
         // The reference compares with <, which is false for NaN, so NaN is expected to pass
         // through, while -2.5 becomes -1.5.
         std::memcpy(d, s, sizeof(float) * n);
         return R().ippsThreshold_LT_32f_I(d, n, -1.5f);
       },
       [](float v) { return v < -1.5f ? -1.5f : v; }},
      {"Threshold_GT_32f", [](const float* s, float* d, int n) { return R().ippsThreshold_GT_32f(s, d, n, 2.0f); },
       [](float v) { return v > 2.0f ? 2.0f : v; }},
      {"Threshold_GT_32f_I",
       [](const float* s, float* d, int n) {
         // With a limit of 0.0 the input -0.0 is not greater and must keep its sign bit; SameFloat
         // would reject 0.0 in its place.
         std::memcpy(d, s, sizeof(float) * n);
         return R().ippsThreshold_GT_32f_I(d, n, 0.0f);
       },
       [](float v) { return v > 0.0f ? 0.0f : v; }},
  };
}

// Two NaNs count as equal whatever their sign or payload, while 0.0 and -0.0 count as different.
bool SameFloat(float a, float b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

TEST_F(IppRows, float_rows_match_a_plain_loop_bit_for_bit) {
  for (const auto& c : ExactFloatCases()) {
    for (int len : kLengths) {
      const auto in = Inputs(len, 10.0f);
      // The -99 fill lies outside what any case can produce from inputs within 10, apart from the
      // infinities and NaN, so an element that an out-of-place routine skips is noticed.
      Row<float> src(len, 0.0f), dst(len, -99.0f);
      std::memcpy(src.Data(), in.data(), sizeof(float) * len);
      ASSERT_EQ(c.Call(src.Data(), dst.Data(), len), ippStsNoErr) << c.Name;
      for (int i = 0; i < len; ++i)
        ASSERT_TRUE(SameFloat(dst[i], c.Reference(in[i]))) << c.Name << " len " << len << " at " << i << ": " << in[i];
      EXPECT_TRUE(dst.GuardsHold(-99.0f)) << c.Name;
    }
  }
}

TEST_F(IppRows, source_and_destination_may_be_the_same_row) {
  for (const auto& c : ExactFloatCases()) {
    // For these the wrapper would call memcpy with the same row as source and destination, which
    // the language leaves undefined.
    if (std::string(c.Name).ends_with("_I")) continue;  // those copy into dst first
    const auto in = Inputs(17, 10.0f, 6);
    Row<float> row(17, 0.0f);
    std::memcpy(row.Data(), in.data(), sizeof(float) * 17);
    ASSERT_EQ(c.Call(row.Data(), row.Data(), 17), ippStsNoErr) << c.Name;
    // References come from the separate vector, since the row itself has been overwritten.
    for (int i = 0; i < 17; ++i) ASSERT_TRUE(SameFloat(row[i], c.Reference(in[i]))) << c.Name << " at " << i;
  }
}

TEST_F(IppRows, thresholds_keep_nan) {
  float v[2] = {kNaN, kNaN};
  R().ippsThreshold_LT_32f_I(v, 2, 0.0f);
  // Covers only the second element, so v[0] has been through the lower threshold alone and v[1]
  // through both.
  R().ippsThreshold_GT_32f_I(v + 1, 1, 0.0f);
  EXPECT_TRUE(std::isnan(v[0]));
  EXPECT_TRUE(std::isnan(v[1]));
}

TEST_F(IppRows, two_row_routines_match_a_plain_loop) {
  for (int len : kLengths) {
    // Different seeds give different rows, but the special values fall on the same indexes in
    // both. At index 45 the product is infinity times infinity and the difference below is
    // infinity minus infinity, which is NaN.
    const auto a = Inputs(len, 100.0f, 2), b = Inputs(len, 3.0f, 3);
    Row<float> ra(len, 0.0f), rb(len, 0.0f), out(len, 5.0f);
    std::memcpy(ra.Data(), a.data(), sizeof(float) * len);
    std::memcpy(rb.Data(), b.data(), sizeof(float) * len);
    ASSERT_EQ(R().ippsMul_32f(ra.Data(), rb.Data(), out.Data(), len), ippStsNoErr);
    for (int i = 0; i < len; ++i) ASSERT_TRUE(SameFloat(out[i], a[i] * b[i])) << i;
    EXPECT_TRUE(out.GuardsHold(5.0f));

    // The product replaces the second row; the first is only read and serves again for the
    // subtraction.
    ASSERT_EQ(R().ippsMul_32f_I(ra.Data(), rb.Data(), len), ippStsNoErr);
    for (int i = 0; i < len; ++i) ASSERT_TRUE(SameFloat(rb[i], a[i] * b[i])) << i;

    // Puts back the input that the in-place product has just overwritten.
    std::memcpy(rb.Data(), b.data(), sizeof(float) * len);
    ASSERT_EQ(R().ippsSub_32f_I(ra.Data(), rb.Data(), len), ippStsNoErr);  // rb = rb - ra
    // The first argument is the one subtracted: a = 5 and b = 2 must leave -3.
    for (int i = 0; i < len; ++i) ASSERT_TRUE(SameFloat(rb[i], b[i] - a[i])) << i;
  }
}

// Only the A11 form is called here; the A21 form meets negative inputs in the float rows, where
// std::sqrt gives NaN as well.
TEST_F(IppRows, sqrt_of_negative_is_nan) {
  const float in[2] = {-1.0f, -kInf};
  float out[2];
  R().ippsSqrt_32f_A11(in, out, 2);
  EXPECT_TRUE(std::isnan(out[0]) && std::isnan(out[1]));
}

// Distance in float steps between two finite floats of one sign, or across zero.
int64_t UlpDistance(float a, float b) {
  // Turns a float into an integer that grows with its value, so that neighbouring floats have
  // neighbouring keys. 1.0f has key 1065353216 and the next float above it 1065353217, a distance
  // of 1. Negative numbers get the negated magnitude, which puts -0.0 and 0.0 both at key 0.
  auto key = [](float v) {
    // The cast to int32_t comes before the widening so that the sign bit of the float becomes the
    // sign of the 64-bit value. In 64 bits the difference of two keys cannot overflow.
    const int64_t signedBits = static_cast<int32_t>(Bits(v));
    return signedBits < 0 ? -(signedBits & 0x7FFFFFFF) : signedBits;
  };
  return std::llabs(key(a) - key(b));
}

struct MathCase {
  const char* Name;
  std::function<IppStatus(const float*, float*, int)> Call;
  std::function<double(double)> Reference;
  // Handed to Inputs as the half-width of the interval around zero.
  float Range;
};

TEST_F(IppRows, exp_and_atan_stay_within_one_float_step) {
  // Each function runs over two ranges. For exp, 90 reaches past the largest float result and 0.01
  // stays close to 1; for atan, 4 covers the bend and 1e6 the flat part near its limits.
  const MathCase cases[] = {
      {"Exp_32f_A11", [](const float* s, float* d, int n) { return R().ippsExp_32f_A11(s, d, n); },
       [](double v) { return std::exp(v); }, 90.0f},
      {"Exp_32f_A11 near zero", [](const float* s, float* d, int n) { return R().ippsExp_32f_A11(s, d, n); },
       [](double v) { return std::exp(v); }, 0.01f},
      {"Atan_32f_A11", [](const float* s, float* d, int n) { return R().ippsAtan_32f_A11(s, d, n); },
       [](double v) { return std::atan(v); }, 4.0f},
      {"Atan_32f_A11 wide", [](const float* s, float* d, int n) { return R().ippsAtan_32f_A11(s, d, n); },
       [](double v) { return std::atan(v); }, 1e6f},
  };
  for (const auto& c : cases) {
    for (int len : kLengths) {
      const auto in = Inputs(len, c.Range, 4);
      Row<float> src(len, 0.0f), dst(len, -99.0f);
      std::memcpy(src.Data(), in.data(), sizeof(float) * len);
      ASSERT_EQ(c.Call(src.Data(), dst.Data(), len), ippStsNoErr) << c.Name;
      for (int i = 0; i < len; ++i) {
        // Computed in double and rounded once to float, so the reference itself is far more exact
        // than the one step allowed.
        const float expected = static_cast<float>(c.Reference(in[i]));
        // Counting steps means nothing for NaN or infinity, and it would hide the sign of a zero,
        // so these results have to match exactly.
        if (std::isnan(expected) || std::isinf(expected) || expected == 0.0f)
          ASSERT_TRUE(SameFloat(dst[i], expected)) << c.Name << " of " << in[i] << " gives " << dst[i];
        else
          ASSERT_LE(UlpDistance(dst[i], expected), 1) << c.Name << " of " << in[i] << " gives " << dst[i];
      }
      EXPECT_TRUE(dst.GuardsHold(-99.0f)) << c.Name;
    }
  }
}

TEST_F(IppRows, exp_and_atan_edges) {
  // The values sit on both sides of the limits of exp: 88.7 still fits a float and 89 does not;
  // -87 gives a normal number, -103 a subnormal one, and -110 less than half the smallest
  // subnormal, hence zero. The checks below address results by position, so new inputs belong at
  // the end.
  const float in[] = {0.0f, -0.0f, 88.7f, 89.0f, -87.0f, -103.0f, -110.0f, kInf, -kInf, kNaN};
  constexpr int n = sizeof in / sizeof in[0];
  float e[n], a[n];
  ASSERT_EQ(R().ippsExp_32f_A11(in, e, n), ippStsNoErr);
  ASSERT_EQ(R().ippsAtan_32f_A11(in, a, n), ippStsNoErr);
  EXPECT_EQ(e[0], 1.0f);
  EXPECT_EQ(e[1], 1.0f);
  // The reference uses in[2] because 88.7 has no exact float form, and exp would magnify the
  // difference. The inputs -87 and -103 are exact, so literals do for them.
  EXPECT_LE(UlpDistance(e[2], static_cast<float>(std::exp(static_cast<double>(in[2])))), 1);
  EXPECT_EQ(e[3], kInf);
  EXPECT_LE(UlpDistance(e[4], static_cast<float>(std::exp(-87.0))), 1);
  EXPECT_EQ(e[5], static_cast<float>(std::exp(-103.0)));  // a subnormal result
  // The equality above would also hold if both sides were flushed to zero; this rules that out.
  EXPECT_GT(e[5], 0.0f);
  EXPECT_EQ(e[6], 0.0f);
  EXPECT_EQ(e[7], kInf);
  EXPECT_EQ(e[8], 0.0f);
  EXPECT_TRUE(std::isnan(e[9]));
  // Compared as bits because 0.0f == -0.0f is true: atan has to keep the sign of a zero.
  EXPECT_EQ(Bits(a[0]), Bits(0.0f));
  EXPECT_EQ(Bits(a[1]), Bits(-0.0f));
  // For an argument as large as 1e300 the result is pi/2 to double precision, the value expected
  // at infinity.
  EXPECT_EQ(a[7], static_cast<float>(std::atan(1e300)));
  EXPECT_EQ(a[8], -a[7]);
  EXPECT_TRUE(std::isnan(a[9]));
}

TEST_F(IppRows, vector_slope_is_computed_in_double) {
  for (int len : kLengths) {
    Row<float> dst(len, -7.0f);
    ASSERT_EQ(R().ippsVectorSlope_32f(dst.Data(), len, 0.1, 1.0 / 3.0), ippStsNoErr);
    // The expected value multiplies by the index instead of adding the slope repeatedly, so a
    // running sum that gathers rounding errors would not match.
    for (int i = 0; i < len; ++i) ASSERT_EQ(dst[i], static_cast<float>(0.1 + (1.0 / 3.0) * i)) << i;
    EXPECT_TRUE(dst.GuardsHold(-7.0f));
  }
  // In float the steps would be lost against the offset.
  float big[3];
  R().ippsVectorSlope_32f(big, 3, 16777216.0, 0.5);
  EXPECT_EQ(big[2], 16777217.0f);
}

TEST_F(IppRows, integer_rows_match_a_plain_loop) {
  for (int len : kLengths) {
    Row<int32_t> src(len, 0), dst(len, -5);
    // Spreads values over -1000 to 1000, on both sides of the limit 17 used below; the first one
    // is -1000.
    for (int i = 0; i < len; ++i) src[i] = (i * 7919 % 2001) - 1000;
    ASSERT_EQ(R().ippsCopy_32s(src.Data(), dst.Data(), len), ippStsNoErr);
    for (int i = 0; i < len; ++i) ASSERT_EQ(dst[i], src[i]);
    // Works on the copy made just before, so src still holds the values to compare with.
    ASSERT_EQ(R().ippsThreshold_GT_32s_I(dst.Data(), len, 17), ippStsNoErr);
    for (int i = 0; i < len; ++i) ASSERT_EQ(dst[i], src[i] > 17 ? 17 : src[i]);
    ASSERT_EQ(R().ippsSet_32s(-123456, dst.Data(), len), ippStsNoErr);
    for (int i = 0; i < len; ++i) ASSERT_EQ(dst[i], -123456);
    // One check covers all three routines that wrote to dst, since the guards are never refilled.
    EXPECT_TRUE(dst.GuardsHold(-5));

    Row<uint32_t> bits(len, 0xDEADu);
    // Repeats the low byte of the index in all four bytes. Index 2 gives 0x02020202, and the OR
    // below must turn it into 0x82020203. Past index 255 the product wraps in the same way on both
    // sides.
    for (int i = 0; i < len; ++i) bits[i] = static_cast<uint32_t>(i) * 0x01010101u;
    ASSERT_EQ(R().ippsOrC_32u_I(0x80000001u, bits.Data(), len), ippStsNoErr);
    for (int i = 0; i < len; ++i) ASSERT_EQ(bits[i], (static_cast<uint32_t>(i) * 0x01010101u) | 0x80000001u);
    EXPECT_TRUE(bits.GuardsHold(0xDEADu));
  }
}

TEST_F(IppRows, byte_rows_move_with_overlap_and_zero) {
  for (int len : kLengths) {
    // The whole buffer is compared each time, so the bytes around the moved range act as guards.
    std::vector<uint8_t> buf(static_cast<size_t>(len) + 16), expected;
    auto fill = [&] {
      // As 37 is odd, no value repeats within 256 consecutive bytes, so data moved by a wrong
      // distance stands out.
      for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<uint8_t>(i * 37 + 11);
    };
    fill();
    expected = buf;
    std::memmove(expected.data() + 4, expected.data() + 1, static_cast<size_t>(len));
    // The destination lies three bytes above the source, so from 17 bytes on the ranges overlap,
    // and a plain ascending copy would repeat the first three bytes.
    ASSERT_EQ(R().ippsMove_8u(buf.data() + 1, buf.data() + 4, len), ippStsNoErr);  // forward overlap
    EXPECT_EQ(buf, expected);
    // The first move changed the buffer, so the pattern is laid down again before the other
    // direction.
    fill();
    expected = buf;
    std::memmove(expected.data() + 1, expected.data() + 5, static_cast<size_t>(len));
    // Now the destination lies four bytes below the source, which is the case a descending copy
    // would spoil.
    ASSERT_EQ(R().ippsMove_8u(buf.data() + 5, buf.data() + 1, len), ippStsNoErr);  // backward overlap
    EXPECT_EQ(buf, expected);
    ASSERT_EQ(R().ippsZero_8u(buf.data() + 1, len), ippStsNoErr);
    // The expected buffer still holds the outcome of the second move, so only the cleared range
    // has to change.
    std::memset(expected.data() + 1, 0, static_cast<size_t>(len));
    EXPECT_EQ(buf, expected);
  }
}

struct ConvertCase {
  float In;
  IppRoundMode Mode;
  int Scale;
  // In times 2 to the power of -Scale, rounded by Mode and then clipped to the int32_t range; NaN
  // gives 0.
  int32_t Out;
};

// 5.0 with scale 1 is 2.5, which ippRndNear takes to the even 2 and ippRndFinancial away from zero
// to 3. 1.25 with scale -2 is 5. 1.0 with scale -31 is 2^31, one too many, and is clipped to the
// maximum, while -2.0 with scale -30 lands exactly on the minimum. Scales of 1000 either way check
// that a factor beyond the float range still gives 0 or a clipped value.
TEST_F(IppRows, convert_rounds_scales_and_saturates) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  const ConvertCase cases[] = {
      {2.5f, ippRndNear, 0, 2},          {3.5f, ippRndNear, 0, 4},          {-2.5f, ippRndNear, 0, -2},
      {2.5f, ippRndFinancial, 0, 3},     {-2.5f, ippRndFinancial, 0, -3},   {2.4999998f, ippRndFinancial, 0, 2},
      {2.7f, ippRndZero, 0, 2},          {-2.7f, ippRndZero, 0, -2},        {-0.7f, ippRndNear, 0, -1},
      {5.0f, ippRndNear, 1, 2},          {5.0f, ippRndFinancial, 1, 3},     {7.0f, ippRndZero, 1, 3},
      {1.25f, ippRndNear, -2, 5},        {1.0f, ippRndNear, -31, kMax},     {-2.0f, ippRndNear, -30, kMin},
      {1e10f, ippRndZero, 0, kMax},      {-1e10f, ippRndFinancial, 0, kMin}, {kInf, ippRndNear, 0, kMax},
      {-kInf, ippRndNear, 0, kMin},      {kNaN, ippRndNear, 0, 0},          {kNaN, ippRndZero, 0, 0},
      {2147483520.0f, ippRndNear, 0, 2147483520}, {1e30f, ippRndNear, 1000, 0}, {1e-30f, ippRndNear, -1000, kMax},
      {0.0f, ippRndFinancial, -1000, 0}, {-1e-30f, ippRndZero, -1000, kMin},
  };
  for (const auto& c : cases) {
    // A value that no case expects, so a routine that reports success without writing is caught.
    int32_t out = 12345;
    ASSERT_EQ(R().ippsConvert_32f32s_Sfs(&c.In, &out, 1, c.Mode, c.Scale), ippStsNoErr);
    EXPECT_EQ(out, c.Out) << c.In << " mode " << c.Mode << " scale " << c.Scale;
  }
}

TEST_F(IppRows, convert_rows_match_a_plain_loop) {
  const struct {
    IppRoundMode Mode;
    std::function<double(double)> Round;
  } modes[] = {{ippRndZero, [](double v) { return std::trunc(v); }},
               {ippRndNear, [](double v) { return std::nearbyint(v); }},
               {ippRndFinancial, [](double v) { return std::round(v); }}};
  for (const auto& m : modes) {
    for (int scale : {0, 3, -4}) {
      for (int len : kLengths) {
        const auto in = Inputs(len, 1000.0f, 5);
        Row<float> src(len, 0.0f);
        Row<int32_t> dst(len, 77);
        std::memcpy(src.Data(), in.data(), sizeof(float) * len);
        ASSERT_EQ(R().ippsConvert_32f32s_Sfs(src.Data(), dst.Data(), len, m.Mode, scale), ippStsNoErr);
        for (int i = 0; i < len; ++i) {
          // Scaling by a power of two is exact in double, so rounding happens once, in m.Round.
          // Scale 3 divides by 8 and scale -4 multiplies by 16.
          double x = std::ldexp(static_cast<double>(in[i]), -scale);
          // NaN is handled first because fmax would drop it and return the lower limit. Clipping
          // comes before the cast, as converting an out-of-range double to int32_t is undefined.
          x = std::isnan(x) ? 0.0 : std::fmin(std::fmax(m.Round(x), -2147483648.0), 2147483647.0);
          ASSERT_EQ(dst[i], static_cast<int32_t>(x)) << in[i] << " mode " << m.Mode << " scale " << scale;
        }
        EXPECT_TRUE(dst.GuardsHold(77));
      }
    }
  }
}

TEST_F(IppRows, convert_refuses_an_unknown_rounding_mode) {
  const float in = 1.0f;
  int32_t out = 9;
  EXPECT_EQ(R().ippsConvert_32f32s_Sfs(&in, &out, 1, static_cast<IppRoundMode>(7), 0), ippStsRoundModeNotSupportedErr);
  // The mode has to be checked before anything is written.
  EXPECT_EQ(out, 9);
}

// Each routine with its pointer arguments taken from `p` (null where the mask bit is set).
struct ErrorCase {
  const char* Name;
  // How many entries of p the call uses, counted from p[0]; at most 3, the size of the array in
  // the test.
  int Pointers;
  std::function<IppStatus(void* const* p, int len)> Call;
};

// The scalar arguments are arbitrary, because these calls are meant to be refused before any
// arithmetic takes place.
std::vector<ErrorCase> ErrorCases() {
  using F = float*;
  using S = int32_t*;
  using B = uint8_t*;
  return {
      {"Move_8u", 2, [](void* const* p, int n) { return R().ippsMove_8u(B(p[0]), B(p[1]), n); }},
      {"Zero_8u", 1, [](void* const* p, int n) { return R().ippsZero_8u(B(p[0]), n); }},
      {"Copy_32f", 2, [](void* const* p, int n) { return R().ippsCopy_32f(F(p[0]), F(p[1]), n); }},
      {"Copy_32s", 2, [](void* const* p, int n) { return R().ippsCopy_32s(S(p[0]), S(p[1]), n); }},
      {"Set_32s", 1, [](void* const* p, int n) { return R().ippsSet_32s(1, S(p[0]), n); }},
      {"Convert_32f32s_Sfs", 2,
       [](void* const* p, int n) { return R().ippsConvert_32f32s_Sfs(F(p[0]), S(p[1]), n, ippRndNear, 0); }},
      {"AddC_32f", 2, [](void* const* p, int n) { return R().ippsAddC_32f(F(p[0]), 1, F(p[1]), n); }},
      {"AddC_32f_I", 1, [](void* const* p, int n) { return R().ippsAddC_32f_I(1, F(p[0]), n); }},
      {"Sub_32f_I", 2, [](void* const* p, int n) { return R().ippsSub_32f_I(F(p[0]), F(p[1]), n); }},
      {"SubCRev_32f", 2, [](void* const* p, int n) { return R().ippsSubCRev_32f(F(p[0]), 1, F(p[1]), n); }},
      {"SubCRev_32f_I", 1, [](void* const* p, int n) { return R().ippsSubCRev_32f_I(1, F(p[0]), n); }},
      {"Mul_32f", 3, [](void* const* p, int n) { return R().ippsMul_32f(F(p[0]), F(p[1]), F(p[2]), n); }},
      {"Mul_32f_I", 2, [](void* const* p, int n) { return R().ippsMul_32f_I(F(p[0]), F(p[1]), n); }},
      {"MulC_32f", 2, [](void* const* p, int n) { return R().ippsMulC_32f(F(p[0]), 1, F(p[1]), n); }},
      {"MulC_32f_I", 1, [](void* const* p, int n) { return R().ippsMulC_32f_I(1, F(p[0]), n); }},
      {"Exp_32f_A11", 2, [](void* const* p, int n) { return R().ippsExp_32f_A11(F(p[0]), F(p[1]), n); }},
      {"Sqr_32f", 2, [](void* const* p, int n) { return R().ippsSqr_32f(F(p[0]), F(p[1]), n); }},
      {"Sqr_32f_I", 1, [](void* const* p, int n) { return R().ippsSqr_32f_I(F(p[0]), n); }},
      {"Sqrt_32f_A11", 2, [](void* const* p, int n) { return R().ippsSqrt_32f_A11(F(p[0]), F(p[1]), n); }},
      {"Sqrt_32f_A21", 2, [](void* const* p, int n) { return R().ippsSqrt_32f_A21(F(p[0]), F(p[1]), n); }},
      {"VectorSlope_32f", 1, [](void* const* p, int n) { return R().ippsVectorSlope_32f(F(p[0]), n, 1, 1); }},
      {"Threshold_LT_32f_I", 1, [](void* const* p, int n) { return R().ippsThreshold_LT_32f_I(F(p[0]), n, 0); }},
      {"Threshold_GT_32f", 2, [](void* const* p, int n) { return R().ippsThreshold_GT_32f(F(p[0]), F(p[1]), n, 0); }},
      {"Threshold_GT_32f_I", 1, [](void* const* p, int n) { return R().ippsThreshold_GT_32f_I(F(p[0]), n, 0); }},
      {"Threshold_GT_32s_I", 1, [](void* const* p, int n) { return R().ippsThreshold_GT_32s_I(S(p[0]), n, 0); }},
      {"Atan_32f_A11", 2, [](void* const* p, int n) { return R().ippsAtan_32f_A11(F(p[0]), F(p[1]), n); }},
      {"OrC_32u_I", 1, [](void* const* p, int n) { return R().ippsOrC_32u_I(1, static_cast<uint32_t*>(p[0]), n); }},
  };
}

TEST_F(IppRows, null_pointers_then_bad_lengths_are_refused_without_writing) {
  const auto cases = ErrorCases();
  EXPECT_EQ(cases.size(), 27u);  // every routine of the table
  for (const auto& c : cases) {
    // Fresh buffers for each routine, so a stray write is blamed on the routine that made it.
    std::vector<std::vector<uint32_t>> buffers(3, std::vector<uint32_t>(4, 0x5A5A5A5Au));
    void* p[3];
    // Goes through each combination of null and valid pointers. Mul_32f has three pointers and so
    // eight masks; mask 5, binary 101, makes the first and third null.
    for (int mask = 0; mask < (1 << c.Pointers); ++mask) {
      for (int i = 0; i < 3; ++i) p[i] = (mask >> i) & 1 ? nullptr : buffers[i].data();
      const IppStatus expectedForGoodLength = mask ? ippStsNullPtrErr : ippStsNoErr;
      // A null pointer outranks a bad length: with both wrong the null error is expected, and the
      // size error only when all pointers are valid.
      for (int len : {0, -1})
        EXPECT_EQ(c.Call(p, len), mask ? ippStsNullPtrErr : ippStsSizeErr) << c.Name << " mask " << mask << " len " << len;
      // With valid pointers and a length of 1 the routine would do its work and change the
      // buffers, which would break the check after the loop.
      if (mask) {
        EXPECT_EQ(c.Call(p, 1), expectedForGoodLength) << c.Name << " mask " << mask;
      }
    }
    for (const auto& b : buffers)
      for (uint32_t v : b) EXPECT_EQ(v, 0x5A5A5A5Au) << c.Name << " wrote on an error";
  }
}

}  // namespace
}  // namespace zelko
