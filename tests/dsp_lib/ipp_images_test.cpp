// Every image routine of the staged library, reached through the loader's table, against a
// plain loop: odd sizes, padded rows, the ROI inside a bigger image (the bytes around it must
// stay), in place where the routine works in place, and the error returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "dsp/ipp_loader.h"
#include "signal_library.h"

namespace zelko {
namespace {

// Reads the loader's table anew on each call, so it must run between LoadStagedSignalLibrary and
// UnloadSignalLibrary.
const dsp::IppRoutines& R() { return dsp::Ipp(); }

// One pixel is the smallest legal area. A row of 17 pixels has 17, 51 or 68 bytes for 1, 3 or 4
// channels, so a routine working in blocks of 16 bytes is left with a remainder to handle.
const IppiSize kSizes[] = {{1, 1}, {3, 5}, {17, 9}};

// An image of Width x Height pixels of Channels bytes, rows padded by 5 bytes, filled with a
// pattern from seed. The ROI is the part from (Left, Top) on.
struct Image {
  // Step must stay declared before Bytes: members are initialised in declaration order and the
  // size of Bytes is computed from Step. For 17 pixels of 3 channels Step is 56, of which 51 bytes
  // are pixels.
  int Width, Height, Channels, Step;
  std::vector<Ipp8u> Bytes;
  Image(int width, int height, int channels, uint32_t seed)
      : Width(width),
        Height(height),
        Channels(channels),
        Step(width * channels + 5),
        Bytes(static_cast<size_t>(Step) * height) {
    // A xorshift generator, so the same seed and size give the same bytes in every run. The
    // padding is filled as well, which lets a comparison of Bytes notice a write past the end of a
    // row. The hashes in the last test depend on this sequence, so a change here changes all of
    // them.
    uint32_t s = seed * 2654435761u + 7;
    for (auto& b : Bytes) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      b = static_cast<Ipp8u>(s >> 24);
    }
  }
  // x counts pixels and y rows, with no range check. Callers index on from the returned pointer to
  // reach the channels or the rest of the row.
  Ipp8u* At(int x, int y) { return Bytes.data() + static_cast<size_t>(y) * Step + static_cast<size_t>(x) * Channels; }
  // Borrows the non-const version for the address arithmetic; nothing is written through it here.
  const Ipp8u* At(int x, int y) const { return const_cast<Image*>(this)->At(x, y); }
  // Leaves the padding bytes with their pattern.
  void Fill(Ipp8u v) {
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width * Channels; ++x) At(0, y)[x] = v;
  }
};

// Where the ROI sits inside the bigger image.
constexpr int kLeft = 2, kTop = 1;
// Adds 2 pixels on the left, 3 on the right, 1 row above and 2 below. A 3x5 ROI thus sits in an
// 8x8 image, and the unequal margins make a swapped side or axis show up.
Image Around(IppiSize roi, int channels, uint32_t seed) {
  return Image(roi.width + kLeft + 3, roi.height + kTop + 2, channels, seed);
}

std::string SizeName(IppiSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Cuts the fraction off, so callers round first, each by the rule of the routine it stands for.
Ipp8u Clamp255(double v) { return static_cast<Ipp8u>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The library is loaded once for the whole suite and unloaded after its last test.
struct IppImages : testing::Test {
  static void SetUpTestSuite() { test::LoadStagedSignalLibrary(); }
  static void TearDownTestSuite() { dsp::UnloadSignalLibrary(); }
  void SetUp() override {
// Expands to one assertion per routine in the list. A fatal failure in SetUp keeps the test body
// from running, so a missing routine is reported by name instead of being called through a null
// pointer.
#define ZELKO_CHECK_SLOT(name) ASSERT_NE(R().name, nullptr) << #name;
    DSP_IPPV2_IMAGE_ROUTINES(ZELKO_CHECK_SLOT)
#undef ZELKO_CHECK_SLOT
  }
};

// Routines of the form (src, srcStep, dst, dstStep, roi): Reference maps one source pixel onto
// one destination pixel. DstLead offsets the destination pointer into its first pixel.
struct CopyCase {
  const char* Name;
  // Channel counts are bytes per pixel. With a DstLead of 2, C1C4R writes bytes 2, 6, 10 and so on
  // of a row, which is what its reference expresses as d[2].
  int SrcChannels, DstChannels, DstLead;
  std::function<IppStatus(const Ipp8u*, int, Ipp8u*, int, IppiSize)> Call;
  std::function<void(const Ipp8u* src, Ipp8u* dst)> Reference;
};

// The lambdas look the routine up when they are called, not when the list is built. They also give
// all routines one signature, so a single loop can run them.
std::vector<CopyCase> CopyCases() {
  return {
      {"Copy_8u_C3R", 3, 3, 0, [](auto... a) { return R().ippiCopy_8u_C3R(a...); },
       [](const Ipp8u* s, Ipp8u* d) {
         for (int c = 0; c < 3; ++c) d[c] = s[c];
       }},
      {"Copy_8u_C4R", 4, 4, 0, [](auto... a) { return R().ippiCopy_8u_C4R(a...); },
       [](const Ipp8u* s, Ipp8u* d) {
         for (int c = 0; c < 4; ++c) d[c] = s[c];
       }},
      {"CopyManaged_8u_C1R", 1, 1, 0,
       [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) {
         // This routine takes an extra flags argument; fixing it here fits it to the common
         // signature.
         return R().ippiCopyManaged_8u_C1R(s, ss, d, ds, r, IPP_NONTEMPORAL_STORE);
       },
       [](const Ipp8u* s, Ipp8u* d) { d[0] = s[0]; }},
      {"Copy_8u_C1C4R", 1, 4, 2, [](auto... a) { return R().ippiCopy_8u_C1C4R(a...); },
       [](const Ipp8u* s, Ipp8u* d) { d[2] = s[0]; }},
      {"Copy_8u_C3AC4R", 3, 4, 0, [](auto... a) { return R().ippiCopy_8u_C3AC4R(a...); },
       [](const Ipp8u* s, Ipp8u* d) {
         // The fourth destination byte is left alone, so the test demands that it keeps its old
         // value.
         for (int c = 0; c < 3; ++c) d[c] = s[c];
       }},
      {"Copy_8u_AC4C3R", 4, 3, 0, [](auto... a) { return R().ippiCopy_8u_AC4C3R(a...); },
       [](const Ipp8u* s, Ipp8u* d) {
         // The fourth source byte is dropped and the destination pixels are 3 bytes apart.
         for (int c = 0; c < 3; ++c) d[c] = s[c];
       }},
  };
}

TEST_F(IppImages, copies_match_a_plain_loop_and_keep_the_bytes_around_the_roi) {
  for (const auto& c : CopyCases())
    for (IppiSize roi : kSizes) {
      const Image src = Around(roi, c.SrcChannels, 1);
      Image dst = Around(roi, c.DstChannels, 2);
      // Starts as a copy of the destination, so whatever the reference does not write must come
      // back unchanged. Comparing all of Bytes then covers the ROI, the margins and the padding at
      // once.
      Image expected = dst;
      for (int y = 0; y < roi.height; ++y)
        for (int x = 0; x < roi.width; ++x) c.Reference(src.At(kLeft + x, kTop + y), expected.At(kLeft + x, kTop + y));
      // The pointers go to the first ROI pixel while the steps are those of the whole image, which
      // is how a ROI inside a bigger picture is passed.
      ASSERT_EQ(c.Call(src.At(kLeft, kTop), src.Step, dst.At(kLeft, kTop) + c.DstLead, dst.Step, roi), ippStsNoErr)
          << c.Name;
      EXPECT_EQ(dst.Bytes, expected.Bytes) << c.Name << " " << SizeName(roi);
    }
}

TEST_F(IppImages, set_fills_only_the_roi) {
  // Three different values, so swapped channels would be noticed.
  const Ipp8u value[3] = {9, 200, 31};
  for (IppiSize roi : kSizes) {
    Image dst = Around(roi, 3, 3);
    Image expected = dst;
    for (int y = 0; y < roi.height; ++y)
      for (int x = 0; x < roi.width; ++x)
        for (int c = 0; c < 3; ++c) expected.At(kLeft + x, kTop + y)[c] = value[c];
    ASSERT_EQ(R().ippiSet_8u_C3R(value, dst.At(kLeft, kTop), dst.Step, roi), ippStsNoErr);
    EXPECT_EQ(dst.Bytes, expected.Bytes) << SizeName(roi);
  }
}

TEST_F(IppImages, alpha_premul_scales_colours_by_alpha_and_keeps_alpha) {
  for (IppiSize roi : kSizes) {
    Image img = Around(roi, 4, 4);
    img.At(kLeft, kTop)[3] = 255;  // opaque and clear pixels among the random ones
    if (roi.width > 1) img.At(kLeft + 1, kTop)[3] = 0;
    // Copied after the two alphas are set; an earlier copy would hold the old alphas and the
    // comparison would fail.
    Image expected = img;
    for (int y = 0; y < roi.height; ++y)
      for (int x = 0; x < roi.width; ++x) {
        Ipp8u* p = expected.At(kLeft + x, kTop + y);
        // 200 with alpha 128 gives 100.39 and so 100. A tie cannot occur: p * alpha / 255 never
        // ends in exactly one half, since 255 is odd. p[3] is read again for each colour, which
        // works because the loop stops before it.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<Ipp8u>(std::floor(p[c] * p[3] / 255.0 + 0.5));
      }
    ASSERT_EQ(R().ippiAlphaPremul_8u_AC4IR(img.At(kLeft, kTop), img.Step, roi), ippStsNoErr);
    EXPECT_EQ(img.Bytes, expected.Bytes) << SizeName(roi);
  }
}

// Porter-Duff with constant alphas; a and b are the alphas as fractions.
double Blend(int type, double A, double a, double B, double b) {
  switch (type) {
    case ippAlphaOver:
      return a * A + (1 - a) * b * B;
    case ippAlphaIn:
      return a * A * b;
    case ippAlphaOut:
      return a * A * (1 - b);
    case ippAlphaATop:
      return a * A * b + (1 - a) * b * B;
    case ippAlphaXor:
      return a * A * (1 - b) + (1 - a) * b * B;
    case ippAlphaPlus:
      return a * A + b * B;
    case ippAlphaOverPremul:
      // From here on the sources count as already multiplied by their own alphas, so a and b
      // appear only as the weight on the other source.
      return A + (1 - a) * B;
    case ippAlphaInPremul:
      return A * b;
    case ippAlphaOutPremul:
      return A * (1 - b);
    case ippAlphaATopPremul:
      return A * b + (1 - a) * B;
    case ippAlphaXorPremul:
      return A * (1 - b) + (1 - a) * B;
    case ippAlphaPlusPremul:
      return A + B;
  }
  return -1;
}

// The loop over type relies on the operations having consecutive values from ippAlphaOver to
// ippAlphaPlusPremul. The alpha pairs cover fully opaque, fully clear and in-between values on
// either side.
TEST_F(IppImages, alpha_comp_c_follows_porter_duff_for_every_operation) {
  const int alphas[][2] = {{255, 255}, {0, 255}, {128, 77}, {255, 0}, {3, 250}};
  for (int channels : {3, 4})
    for (int type = ippAlphaOver; type <= ippAlphaPlusPremul; ++type)
      for (const auto& al : alphas)
        for (IppiSize roi : {IppiSize{1, 1}, IppiSize{17, 9}}) {
          const Image a = Around(roi, channels, 5), b = Around(roi, channels, 6);
          Image dst = Around(roi, channels, 7);
          Image expected = dst;
          // The constant alphas apply to every byte, the fourth channel included. Over with 200 at
          // alpha 128 and 100 at alpha 77 gives 100.39 + 15.04 = 115.43, stored as 115. The random
          // bytes are not truly premultiplied, so the Premul sums can pass 255 and must saturate.
          for (int y = 0; y < roi.height; ++y)
            for (int x = 0; x < roi.width * channels; ++x)
              expected.At(kLeft, kTop + y)[x] = Clamp255(std::floor(
                  Blend(type, a.At(kLeft, kTop + y)[x], al[0] / 255.0, b.At(kLeft, kTop + y)[x], al[1] / 255.0) + 0.5));
          const auto call = channels == 3 ? R().ippiAlphaCompC_8u_C3R : R().ippiAlphaCompC_8u_C4R;
          ASSERT_EQ(
              call(a.At(kLeft, kTop), a.Step, static_cast<Ipp8u>(al[0]), b.At(kLeft, kTop), b.Step,
                   static_cast<Ipp8u>(al[1]), dst.At(kLeft, kTop), dst.Step, roi, static_cast<IppiAlphaType>(type)),
              ippStsNoErr);
          EXPECT_EQ(dst.Bytes, expected.Bytes)
              << "C" << channels << " type " << type << " alphas " << al[0] << "," << al[1] << " " << SizeName(roi);
        }
}

TEST_F(IppImages, alpha_comp_c_refuses_an_unknown_operation) {
  Image a(3, 3, 3, 1), dst(3, 3, 3, 2);
  const Image before = dst;
  // -1 and 12 lie directly outside the range of the twelve operations, 1000 far outside. All other
  // arguments are valid, so the type is the one reason to refuse.
  for (int type : {-1, 12, 1000})
    EXPECT_EQ(R().ippiAlphaCompC_8u_C3R(a.At(0, 0), a.Step, 10, a.At(0, 0), a.Step, 20, dst.At(0, 0), dst.Step, {3, 3},
                                        static_cast<IppiAlphaType>(type)),
              ippStsAlphaTypeErr)
        << type;
  EXPECT_EQ(dst.Bytes, before.Bytes);
}

// In-place constant arithmetic: Op gives the unscaled result.
struct ArithmeticCase {
  const char* Name;
  int Channels;
  // Arguments are the per-channel constants, the image, its step, the ROI and the scale factor.
  std::function<IppStatus(const Ipp8u*, Ipp8u*, int, IppiSize, int)> Call;
  // Works in int, because a sum can pass 255, a difference can be negative and a product can reach
  // 65025.
  std::function<int(int, int)> Op;
};

TEST_F(IppImages, constant_arithmetic_scales_rounds_to_even_and_saturates) {
  const std::vector<ArithmeticCase> cases = {
      {"AddC_8u_C3IRSfs", 3, [](auto... a) { return R().ippiAddC_8u_C3IRSfs(a...); },
       [](int p, int v) { return p + v; }},
      {"AddC_8u_C4IRSfs", 4, [](auto... a) { return R().ippiAddC_8u_C4IRSfs(a...); },
       [](int p, int v) { return p + v; }},
      {"SubC_8u_C3IRSfs", 3, [](auto... a) { return R().ippiSubC_8u_C3IRSfs(a...); },
       [](int p, int v) { return p - v; }},
      {"SubC_8u_C4IRSfs", 4, [](auto... a) { return R().ippiSubC_8u_C4IRSfs(a...); },
       [](int p, int v) { return p - v; }},
      {"MulC_8u_C3IRSfs", 3, [](auto... a) { return R().ippiMulC_8u_C3IRSfs(a...); },
       [](int p, int v) { return p * v; }},
  };
  // The 0 leaves sums and differences as they are and clears products. The 255 reaches the
  // four-channel routines alone, since the others read three values.
  const Ipp8u value[4] = {3, 100, 0, 255};
  for (const auto& c : cases)
    for (int sf : {-9, -2, 0, 1, 2, 3, 9, 30})
      for (IppiSize roi : kSizes) {
        Image img = Around(roi, c.Channels, 8);
        Image expected = img;
        for (int y = 0; y < roi.height; ++y)
          for (int x = 0; x < roi.width * c.Channels; ++x) {
            // A reference into the expected image: the old byte is read for Op and then replaced,
            // once per byte. x % Channels picks the constant that belongs to the channel.
            Ipp8u& p = expected.At(kLeft, kTop + y)[x];
            // nearbyint rounds halfway cases to even in the default mode; the scaling is exact.
            p = Clamp255(std::nearbyint(std::ldexp(static_cast<double>(c.Op(p, value[x % c.Channels])), -sf)));
          }
        ASSERT_EQ(c.Call(value, img.At(kLeft, kTop), img.Step, roi, sf), ippStsNoErr) << c.Name;
        EXPECT_EQ(img.Bytes, expected.Bytes) << c.Name << " sf " << sf << " " << SizeName(roi);
      }
}

// Rounding halves up would give 1, 2 and 3, so the first and last values tell the two rules apart.
// The step of 3 is the tightest for one pixel of three channels.
TEST_F(IppImages, scale_halfway_cases_go_to_even) {
  Ipp8u px[3] = {1, 3, 5};  // + 0 then / 2: 0.5, 1.5, 2.5
  const Ipp8u zero[3] = {0, 0, 0};
  ASSERT_EQ(R().ippiAddC_8u_C3IRSfs(zero, px, 3, {1, 1}, 1), ippStsNoErr);
  EXPECT_EQ(px[0], 0);
  EXPECT_EQ(px[1], 2);
  EXPECT_EQ(px[2], 2);
}

struct BoxCase {
  IppiSize Mask;
  // The cell of the mask that lies on the output pixel. Mask {5, 1} with anchor {4, 0} averages
  // the pixel and the four to its left.
  IppiPoint Anchor;
};

TEST_F(IppImages, box_filter_is_the_rounded_mean_of_the_neighbourhood_read_before_writing) {
  const BoxCase masks[] = {{{1, 1}, {0, 0}}, {{3, 3}, {1, 1}}, {{2, 3}, {0, 1}}, {{5, 1}, {4, 0}}, {{2, 2}, {1, 1}}};
  for (int channels : {3, 4})
    for (const auto& m : masks)
      for (IppiSize roi : kSizes) {
        // Margins wide enough for every mask around the ROI.
        Image img(roi.width + 10, roi.height + 8, channels, 9);
        // These leave 5 columns on both sides, 3 rows above and 5 below. The widest reach among
        // the masks is 4 columns to the left, so a new mask has to fit within these numbers.
        const int left = 5, top = 3;
        // The reference reads this untouched copy. The routine writes into the image it reads
        // from, yet must give the mean of the original pixels and not of ones it has already
        // replaced.
        const Image source = img;
        Image expected = img;
        const double area = m.Mask.width * m.Mask.height;
        for (int y = 0; y < roi.height; ++y)
          for (int x = 0; x < roi.width; ++x)
            for (int c = 0; c < channels; ++c) {
              int sum = 0;
              for (int j = 0; j < m.Mask.height; ++j)
                for (int i = 0; i < m.Mask.width; ++i)
                  sum += source.At(left + x - m.Anchor.x + i, top + y - m.Anchor.y + j)[c];
              // Ties go to even: with a 2x2 mask a sum of 10 is 2.5 and becomes 2, while 14 is 3.5
              // and becomes 4. A mean of bytes cannot pass 255, so no clamp is needed.
              expected.At(left + x, top + y)[c] = static_cast<Ipp8u>(std::nearbyint(sum / area));
            }
        const auto call = channels == 3 ? R().ippiFilterBox_8u_C3IR : R().ippiFilterBox_8u_C4IR;
        ASSERT_EQ(call(img.At(left, top), img.Step, roi, m.Mask, m.Anchor), ippStsNoErr);
        EXPECT_EQ(img.Bytes, expected.Bytes) << "C" << channels << " mask " << SizeName(m.Mask) << " " << SizeName(roi);
      }
}

// Both mask sides must be at least 1 and the anchor must lie inside the mask, so 3 is already too
// far for a width of 3. With mask {0, 3} the anchor {0, 0} is outside too, yet the mask error is
// expected: the mask is judged first.
TEST_F(IppImages, box_filter_refuses_bad_masks_and_anchors) {
  Image img(8, 8, 3, 1);
  const Image before = img;
  const struct {
    IppiSize Mask;
    IppiPoint Anchor;
    IppStatus Expected;
  } cases[] = {
      {{0, 3}, {0, 0}, ippStsMaskSizeErr}, {{3, -1}, {0, 0}, ippStsMaskSizeErr}, {{3, 3}, {3, 0}, ippStsAnchorErr},
      {{3, 3}, {0, -1}, ippStsAnchorErr},  {{3, 3}, {-1, 1}, ippStsAnchorErr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(R().ippiFilterBox_8u_C3IR(img.At(3, 3), img.Step, {2, 2}, c.Mask, c.Anchor), c.Expected);
    EXPECT_EQ(R().ippiFilterBox_8u_C4IR(img.At(3, 3), img.Step, {1, 1}, c.Mask, c.Anchor), c.Expected);
  }
  EXPECT_EQ(img.Bytes, before.Bytes);
}

TEST_F(IppImages, bordered_copies_put_the_source_inside_a_constant_or_replicated_frame) {
  const Ipp8u value[4] = {1, 2, 3, 4};
  const struct {
    // Top and Left say where the source starts inside the destination; the other two are the
    // columns and rows left over behind it. The all-zero frame is a plain copy.
    int Top, Left, ExtraRight, ExtraBottom;
  } frames[] = {{0, 0, 0, 0}, {1, 2, 3, 1}, {3, 0, 0, 2}, {0, 4, 1, 0}};
  for (int channels : {3, 4})
    for (bool replicate : {false, true})
      for (const auto& f : frames)
        for (IppiSize roi : kSizes) {
          const Image src = Around(roi, channels, 10);
          // A 3x5 source in the frame {1, 2, 3, 1} needs a destination of 8x7.
          const IppiSize dstSize{roi.width + f.Left + f.ExtraRight, roi.height + f.Top + f.ExtraBottom};
          Image dst = Around(dstSize, channels, 11);
          Image expected = dst;
          for (int y = 0; y < dstSize.height; ++y)
            for (int x = 0; x < dstSize.width; ++x) {
              // Position in source coordinates, negative in the left and top parts of the frame.
              // In the 8x7 example sx runs from -2 to 5 and the source covers 0 to 2.
              const int sx = x - f.Left, sy = y - f.Top;
              const bool inside = sx >= 0 && sx < roi.width && sy >= 0 && sy < roi.height;
              // The nearest source column, and below it the nearest row; a frame corner therefore
              // repeats the corner pixel. Inside the source they equal sx and sy, so one
              // expression serves both the copied part and the replicated frame.
              const int cx = sx < 0 ? 0 : (sx >= roi.width ? roi.width - 1 : sx);
              const int cy = sy < 0 ? 0 : (sy >= roi.height ? roi.height - 1 : sy);
              for (int c = 0; c < channels; ++c)
                expected.At(kLeft + x, kTop + y)[c] = inside || replicate ? src.At(kLeft + cx, kTop + cy)[c] : value[c];
            }
          IppStatus s;
          if (replicate)
            s = (channels == 3 ? R().ippiCopyReplicateBorder_8u_C3R : R().ippiCopyReplicateBorder_8u_C4R)(
                src.At(kLeft, kTop), src.Step, roi, dst.At(kLeft, kTop), dst.Step, dstSize, f.Top, f.Left);
          else
            s = (channels == 3 ? R().ippiCopyConstBorder_8u_C3R : R().ippiCopyConstBorder_8u_C4R)(
                src.At(kLeft, kTop), src.Step, roi, dst.At(kLeft, kTop), dst.Step, dstSize, f.Top, f.Left, value);
          ASSERT_EQ(s, ippStsNoErr);
          EXPECT_EQ(dst.Bytes, expected.Bytes) << "C" << channels << (replicate ? " replicate" : " const") << " top "
                                               << f.Top << " left " << f.Left << " " << SizeName(roi);
        }
}

// The source is 4x4. {5, 8} with Left 2 would need 6 columns, {8, 5} with Top 2 would need 6 rows,
// and {3, 8} is narrower than the source itself. Negative offsets are refused even when the size
// would do.
TEST_F(IppImages, bordered_copies_refuse_a_frame_that_does_not_fit) {
  Image src(4, 4, 4, 1), dst(8, 8, 4, 2);
  const Image before = dst;
  const Ipp8u value[4] = {};
  const struct {
    IppiSize Dst;
    int Top, Left;
  } cases[] = {{{5, 8}, 0, 2}, {{8, 5}, 2, 0}, {{8, 8}, -1, 0}, {{8, 8}, 0, -1}, {{3, 8}, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(R().ippiCopyConstBorder_8u_C4R(src.At(0, 0), src.Step, {4, 4}, dst.At(0, 0), dst.Step, c.Dst, c.Top,
                                             c.Left, value),
              ippStsSizeErr);
    EXPECT_EQ(R().ippiCopyReplicateBorder_8u_C4R(src.At(0, 0), src.Step, {4, 4}, dst.At(0, 0), dst.Step, c.Dst, c.Top,
                                                 c.Left),
              ippStsSizeErr);
  }
  // The 5x5 destination has room for the source, so the missing border value is the one thing
  // wrong here.
  EXPECT_EQ(
      R().ippiCopyConstBorder_8u_C3R(src.At(0, 0), src.Step, {4, 4}, dst.At(0, 0), dst.Step, {5, 5}, 0, 0, nullptr),
      ippStsNullPtrErr);
  EXPECT_EQ(dst.Bytes, before.Bytes);
}

// Every routine with a source and/or destination image, for the common argument checks.
struct CommonCase {
  const char* Name;
  // False for the routines that work in place; their Call ignores the source arguments, and the
  // source checks are skipped.
  bool HasSource;
  int SrcBytes, DstBytes;
  std::function<IppStatus(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi)> Call;
};

// Must run while the library is loaded, because some entries below copy function pointers out of
// the table when the list is built.
std::vector<CommonCase> CommonCases() {
  // Static because the lambdas use it after this function has returned.
  static const Ipp8u v[4] = {1, 2, 3, 4};
  std::vector<CommonCase> cases;
  for (const auto& c : CopyCases()) cases.push_back({c.Name, true, c.SrcChannels, c.DstChannels, c.Call});
  // Wraps an in-place routine in the common signature by dropping the source. f is captured by
  // value because the returned case outlives this call.
  auto inPlace = [](const char* name, int bytes, std::function<IppStatus(Ipp8u*, int, IppiSize)> f) {
    return CommonCase{name, false, bytes, bytes,
                      [f](const Ipp8u*, int, Ipp8u* d, int ds, IppiSize r) { return f(d, ds, r); }};
  };
  cases.push_back(inPlace("Set_8u_C3R", 3, [](Ipp8u* d, int s, IppiSize r) { return R().ippiSet_8u_C3R(v, d, s, r); }));
  cases.push_back(
      inPlace("AlphaPremul", 4, [](Ipp8u* d, int s, IppiSize r) { return R().ippiAlphaPremul_8u_AC4IR(d, s, r); }));
  // A 1x1 mask reads nothing but the pixel itself, which matters because the images in this check
  // have no margin around the ROI.
  cases.push_back(inPlace("FilterBox_C3", 3, [](Ipp8u* d, int s, IppiSize r) {
    return R().ippiFilterBox_8u_C3IR(d, s, r, {1, 1}, {0, 0});
  }));
  cases.push_back(inPlace("FilterBox_C4", 4, [](Ipp8u* d, int s, IppiSize r) {
    return R().ippiFilterBox_8u_C4IR(d, s, r, {1, 1}, {0, 0});
  }));
  cases.push_back(
      inPlace("AddC_C3", 3, [](Ipp8u* d, int s, IppiSize r) { return R().ippiAddC_8u_C3IRSfs(v, d, s, r, 0); }));
  cases.push_back(
      inPlace("AddC_C4", 4, [](Ipp8u* d, int s, IppiSize r) { return R().ippiAddC_8u_C4IRSfs(v, d, s, r, 0); }));
  cases.push_back(
      inPlace("SubC_C3", 3, [](Ipp8u* d, int s, IppiSize r) { return R().ippiSubC_8u_C3IRSfs(v, d, s, r, 0); }));
  cases.push_back(
      inPlace("SubC_C4", 4, [](Ipp8u* d, int s, IppiSize r) { return R().ippiSubC_8u_C4IRSfs(v, d, s, r, 0); }));
  cases.push_back(
      inPlace("MulC_C3", 3, [](Ipp8u* d, int s, IppiSize r) { return R().ippiMulC_8u_C3IRSfs(v, d, s, r, 0); }));
  for (int ch : {3, 4}) {
    const auto comp = ch == 3 ? R().ippiAlphaCompC_8u_C3R : R().ippiAlphaCompC_8u_C4R;
    cases.push_back({ch == 3 ? "AlphaCompC_C3" : "AlphaCompC_C4", true, ch, ch,
                     [comp](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) {
                       // One image serves as both sources, so a null source or a short source step
                       // reaches both at once.
                       return comp(s, ss, 10, s, ss, 20, d, ds, r, ippAlphaOver);
                     }});
    // The destination size equals the source size with no offset, so a bad ROI makes both sizes
    // bad, and a good one makes the routine a plain copy.
    const auto cb = ch == 3 ? R().ippiCopyConstBorder_8u_C3R : R().ippiCopyConstBorder_8u_C4R;
    cases.push_back(
        {ch == 3 ? "CopyConstBorder_C3" : "CopyConstBorder_C4", true, ch, ch,
         [cb](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return cb(s, ss, r, d, ds, r, 0, 0, v); }});
    const auto rb = ch == 3 ? R().ippiCopyReplicateBorder_8u_C3R : R().ippiCopyReplicateBorder_8u_C4R;
    cases.push_back(
        {ch == 3 ? "CopyReplicateBorder_C3" : "CopyReplicateBorder_C4", true, ch, ch,
         [rb](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return rb(s, ss, r, d, ds, r, 0, 0); }});
  }
  return cases;
}

// Each call breaks one argument and keeps the others valid, so the expected code does not depend
// on the order in which a routine checks them.
TEST_F(IppImages, null_pointers_sizes_and_short_steps_are_refused_without_writing) {
  const IppiSize roi{3, 2};
  for (const auto& c : CommonCases()) {
    const Image src(3, 2, c.SrcBytes, 1);
    Image dst(3, 2, c.DstBytes, 2);
    const Image before = dst;
    // The least legal steps, without the padding the images have: 9 bytes for three pixels of
    // three channels. One byte less must be refused.
    const int ss = 3 * c.SrcBytes, ds = 3 * c.DstBytes;
    EXPECT_EQ(c.Call(src.At(0, 0), ss, nullptr, ds, roi), ippStsNullPtrErr) << c.Name;
    if (c.HasSource) {
      EXPECT_EQ(c.Call(nullptr, ss, dst.At(0, 0), ds, roi), ippStsNullPtrErr) << c.Name;
    }
    for (IppiSize bad : {IppiSize{0, 2}, IppiSize{3, 0}, IppiSize{-1, 2}, IppiSize{3, -5}})
      EXPECT_EQ(c.Call(src.At(0, 0), ss, dst.At(0, 0), ds, bad), ippStsSizeErr) << c.Name << " " << SizeName(bad);
    // A negative step is an error as well, so images stored bottom up cannot be passed this way.
    for (int badStep : {ds - 1, 0, -ds})
      EXPECT_EQ(c.Call(src.At(0, 0), ss, dst.At(0, 0), badStep, roi), ippStsStepErr) << c.Name;
    if (c.HasSource) {
      for (int badStep : {ss - 1, 0})
        EXPECT_EQ(c.Call(src.At(0, 0), badStep, dst.At(0, 0), ds, roi), ippStsStepErr) << c.Name;
    }
    // Compared before the last call, since that one succeeds and does write.
    EXPECT_EQ(dst.Bytes, before.Bytes) << c.Name;
    // The tightest steps are fine.
    EXPECT_EQ(c.Call(src.At(0, 0), ss, dst.At(0, 0), ds, roi), ippStsNoErr) << c.Name;
  }
}

// ---- Resizing ----

using ResizeFn = IppStatus(ZELKO_STDCALL*)(const Ipp8u*, IppiSize, int, IppiRect, Ipp8u*, int, IppiRect, double, double,
                                           double, double, int, Ipp8u*);

// Any count other than 1 and 3 gets the four-channel routine, so callers must stay with 1, 3 and
// 4.
ResizeFn ResizeFor(int channels) {
  return channels == 1 ? R().ippiResizeSqrPixel_8u_C1R
                       : (channels == 3 ? R().ippiResizeSqrPixel_8u_C3R : R().ippiResizeSqrPixel_8u_C4R);
}

struct ResizeJob {
  IppiRect SrcRoi, DstRoi;
  // Factors are destination size over source size; shifts are in destination pixels.
  double XFactor, YFactor, XShift, YShift;
};

// The sampled source position of a destination index, or false when its centre maps outside
// [first, first + count).
bool MapCentre(int dst, int first, int count, double factor, double shift, double& centre) {
  // For factor 2 without shift, destination index 3 has its centre at 3.5 and maps to 1.75. The
  // upper end is excluded: index 8 of the last job maps to 8.5 / 0.5 = 17, just past a 17 pixel
  // wide source, and is not written.
  centre = (dst + 0.5 - shift) / factor;
  return centre >= first && centre < first + count;
}

// Clamps to the source rectangle, not to the image, so a neighbour beyond the rectangle repeats
// its edge pixel instead of reading what lies outside.
int ClampTo(double i, int first, int count) {
  return i < first ? first : (i > first + count - 1 ? first + count - 1 : static_cast<int>(i));
}

// Nearest neighbour and bilinear, written out directly; only the part of the source rectangle
// inside the image counts.
Image ReferenceResize(const Image& src, Image dst, const ResizeJob& j, int interpolation) {
  IppiRect s = j.SrcRoi;
  s.x = std::max(j.SrcRoi.x, 0);
  s.y = std::max(j.SrcRoi.y, 0);
  // Uses the unclipped x for the right edge. The last job's {-3, -2, 40, 40} becomes {0, 0, 17,
  // 9}; with the clipped x a rectangle reaching over the left edge would come out too wide.
  s.width = std::min(j.SrcRoi.x + j.SrcRoi.width, src.Width) - s.x;
  s.height = std::min(j.SrcRoi.y + j.SrcRoi.height, src.Height) - s.y;
  for (int y = j.DstRoi.y; y < j.DstRoi.y + j.DstRoi.height; ++y)
    for (int x = j.DstRoi.x; x < j.DstRoi.x + j.DstRoi.width; ++x) {
      double px, py;
      if (!MapCentre(x, s.x, s.width, j.XFactor, j.XShift, px) || !MapCentre(y, s.y, s.height, j.YFactor, j.YShift, py))
        continue;
      for (int c = 0; c < src.Channels; ++c) {
        if (interpolation == IPPI_INTER_NN) {
          dst.At(x, y)[c] = src.At(ClampTo(std::floor(px), s.x, s.width), ClampTo(std::floor(py), s.y, s.height))[c];
          continue;
        }
        // Shifts from pixel edges to pixel centres, since the value of source pixel i belongs to i
        // + 0.5. Position 1.75 becomes 1.25, which mixes three quarters of pixel 1 with one
        // quarter of pixel 2.
        const double u = px - 0.5, v = py - 0.5;
        const double bx = std::floor(u), by = std::floor(v);
        const double tx = u - bx, ty = v - by;
        auto at = [&](double ix, double iy) {
          return static_cast<double>(src.At(ClampTo(ix, s.x, s.width), ClampTo(iy, s.y, s.height))[c]);
        };
        const double top = (1 - tx) * at(bx, by) + tx * at(bx + 1, by);
        const double bottom = (1 - tx) * at(bx, by + 1) + tx * at(bx + 1, by + 1);
        // Halves round up here, unlike the box filter and the scaled arithmetic, where they go to
        // even.
        dst.At(x, y)[c] = Clamp255(std::floor((1 - ty) * top + ty * bottom + 0.5));
      }
    }
  return dst;
}

const ResizeJob kJobs[] = {
    {{0, 0, 17, 9}, {0, 0, 34, 18}, 2.0, 2.0, 0.0, 0.0},   // enlarge the whole image
    {{2, 1, 11, 7}, {1, 2, 9, 5}, 0.6, 0.7, 0.5, -1.25},   // shrink a part, shifted
    {{0, 0, 17, 9}, {3, 1, 20, 12}, 1.7, 1.3, 2.0, 1.0},   // rows and columns outside the mapping stay
    {{5, 3, 1, 1}, {0, 0, 4, 3}, 3.0, 3.0, -15.0, -9.0},   // a single source pixel
    {{-3, -2, 40, 40}, {0, 0, 9, 5}, 0.5, 0.5, 0.0, 0.0},  // a rectangle reaching past the image
};

TEST_F(IppImages, resize_nearest_and_linear_match_a_plain_loop) {
  // A work buffer of fixed size, not one taken from ippiResizeGetBufSize, so larger images or jobs
  // added here need this number checked again.
  std::vector<Ipp8u> buffer(4096);
  for (int channels : {1, 3, 4})
    for (int interpolation : {IPPI_INTER_NN, IPPI_INTER_LINEAR})
      for (size_t n = 0; n < std::size(kJobs); ++n) {
        const ResizeJob& job = kJobs[n];
        const Image src(17, 9, channels, 12);
        // Two spare columns and one spare row behind the destination rectangle catch writes beyond
        // it.
        Image dst(job.DstRoi.x + job.DstRoi.width + 2, job.DstRoi.y + job.DstRoi.height + 1, channels, 13);
        const Image expected = ReferenceResize(src, dst, job, interpolation);
        // Both pointers are the image origins and the rectangles are counted from there, unlike
        // the ROI routines above, which get a pointer to the first ROI pixel.
        ASSERT_EQ(ResizeFor(channels)(src.At(0, 0), {17, 9}, src.Step, job.SrcRoi, dst.At(0, 0), dst.Step, job.DstRoi,
                                      job.XFactor, job.YFactor, job.XShift, job.YShift, interpolation, buffer.data()),
                  ippStsNoErr);
        EXPECT_EQ(dst.Bytes, expected.Bytes) << "C" << channels << " interpolation " << interpolation << " job " << n;
      }
}

const int kAllInterpolations[] = {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_SUPER,
                                  IPPI_INTER_LANCZOS};

// The rectangle holds 40 and everything around it 250, so one sample from outside would pull a
// result off 40. Inside, the weights of each interpolation must add up to one.
TEST_F(IppImages, resize_reads_only_the_source_rectangle_and_keeps_flat_areas_flat) {
  std::vector<Ipp8u> buffer(4096);
  for (int interpolation : kAllInterpolations)
    for (size_t n = 0; n < std::size(kJobs); ++n) {
      const ResizeJob& job = kJobs[n];
      Image src(17, 9, 3, 1);
      src.Fill(250);
      // Clips the rectangle to the 17x9 image, since some jobs reach past it and At does no range
      // check.
      for (int y = std::max(job.SrcRoi.y, 0); y < std::min(job.SrcRoi.y + job.SrcRoi.height, 9); ++y)
        for (int x = std::max(job.SrcRoi.x, 0); x < std::min(job.SrcRoi.x + job.SrcRoi.width, 17); ++x)
          for (int c = 0; c < 3; ++c) src.At(x, y)[c] = 40;
      Image dst(job.DstRoi.x + job.DstRoi.width + 2, job.DstRoi.y + job.DstRoi.height + 1, 3, 14);
      // Which pixels are written is the same for every interpolation; nearest neighbour shows it.
      const Image expected = ReferenceResize(src, dst, job, IPPI_INTER_NN);
      ASSERT_EQ(
          R().ippiResizeSqrPixel_8u_C3R(src.At(0, 0), {17, 9}, src.Step, job.SrcRoi, dst.At(0, 0), dst.Step, job.DstRoi,
                                        job.XFactor, job.YFactor, job.XShift, job.YShift, interpolation, buffer.data()),
          ippStsNoErr);
      EXPECT_EQ(dst.Bytes, expected.Bytes) << "interpolation " << interpolation << " job " << n;
    }
}

// Factor 1 without shift puts each destination centre exactly on a source centre, where the
// neighbours have no weight.
TEST_F(IppImages, resize_by_one_without_shift_copies_for_every_interpolation) {
  std::vector<Ipp8u> buffer(4096);
  for (int channels : {1, 3, 4})
    for (int interpolation : kAllInterpolations) {
      const Image src(17, 9, channels, 15);
      Image dst(17, 9, channels, 16);
      ASSERT_EQ(ResizeFor(channels)(src.At(0, 0), {17, 9}, src.Step, {0, 0, 17, 9}, dst.At(0, 0), dst.Step,
                                    {0, 0, 17, 9}, 1.0, 1.0, 0.0, 0.0, interpolation, buffer.data()),
                ippStsNoErr);
      // Compares pixel bytes and not Bytes as a whole, because the padding of the two images comes
      // from different seeds.
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17 * channels; ++x)
          ASSERT_EQ(dst.At(0, y)[x], src.At(0, y)[x]) << "C" << channels << " interpolation " << interpolation;
    }
}

TEST_F(IppImages, resize_super_halving_averages_two_by_two_blocks) {
  std::vector<Ipp8u> buffer(4096);
  const Image src(18, 10, 4, 17);
  Image dst(9, 5, 4, 18);
  ASSERT_EQ(R().ippiResizeSqrPixel_8u_C4R(src.At(0, 0), {18, 10}, src.Step, {0, 0, 18, 10}, dst.At(0, 0), dst.Step,
                                          {0, 0, 9, 5}, 0.5, 0.5, 0.0, 0.0, IPPI_INTER_SUPER, buffer.data()),
            ippStsNoErr);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x)
      for (int c = 0; c < 4; ++c) {
        const int sum = src.At(2 * x, 2 * y)[c] + src.At(2 * x + 1, 2 * y)[c] + src.At(2 * x, 2 * y + 1)[c] +
                        src.At(2 * x + 1, 2 * y + 1)[c];
        // Adding 2 before the division rounds halves up: a sum of 10 gives 3, where the box filter
        // gives 2.
        ASSERT_EQ(dst.At(x, y)[c], (sum + 2) / 4) << x << "," << y << " channel " << c;
      }
}

// The ramp is 4 times the column and tops out at 64, far from the clamp limits.
TEST_F(IppImages, resize_cubic_and_lanczos_follow_a_ramp_away_from_the_edges) {
  std::vector<Ipp8u> buffer(4096);
  Image src(17, 3, 1, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 17; ++x) src.At(x, y)[0] = static_cast<Ipp8u>(4 * x);
  // Catmull-Rom reproduces straight lines exactly; the normalised Lanczos window nearly.
  for (const auto& [interpolation, tolerance] : {std::pair{IPPI_INTER_CUBIC, 0}, std::pair{IPPI_INTER_LANCZOS, 1}}) {
    // Only columns 6 to 27 of the 34 are checked. Even a window of six source pixels then stays
    // inside the row, covering 0 to 5 at the first and 11 to 16 at the last, so no repeated edge
    // pixel bends the line.
    Image dst(34, 3, 1, 2);
    ASSERT_EQ(R().ippiResizeSqrPixel_8u_C1R(src.At(0, 0), {17, 3}, src.Step, {0, 0, 17, 3}, dst.At(0, 0), dst.Step,
                                            {0, 0, 34, 3}, 2.0, 1.0, 0.0, 0.0, interpolation, buffer.data()),
              ippStsNoErr);
    // Destination x samples source position x / 2 - 0.25, where the ramp is 2x - 1.
    for (int x = 6; x < 28; ++x) EXPECT_NEAR(dst.At(x, 1)[0], 2 * x - 1, tolerance) << interpolation << " at " << x;
  }
}

TEST_F(IppImages, alpha_comp_c_may_write_over_its_first_source) {
  Image a(5, 3, 4, 22);
  const Image b(5, 3, 4, 23);
  Image separate(5, 3, 4, 24);
  // Must come first: the second call overwrites the image that both calls read.
  ASSERT_EQ(R().ippiAlphaCompC_8u_C4R(a.At(0, 0), a.Step, 100, b.At(0, 0), b.Step, 200, separate.At(0, 0),
                                      separate.Step, {5, 3}, ippAlphaXor),
            ippStsNoErr);
  ASSERT_EQ(R().ippiAlphaCompC_8u_C4R(a.At(0, 0), a.Step, 100, b.At(0, 0), b.Step, 200, a.At(0, 0), a.Step, {5, 3},
                                      ippAlphaXor),
            ippStsNoErr);
  // Row by row without the padding, which differs between the two images.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5 * 4; ++x) EXPECT_EQ(a.At(0, y)[x], separate.At(0, y)[x]) << x << "," << y;
}

TEST_F(IppImages, resize_refuses_bad_arguments) {
  std::vector<Ipp8u> buffer(4096);
  Image src(5, 5, 3, 1), dst(5, 5, 3, 2);
  const Image before = dst;
  // Leaves out the two shifts, which are 0 throughout. Each call below spoils one argument.
  auto call = [&](const Ipp8u* s, IppiSize size, int step, IppiRect sr, Ipp8u* d, int dstStep, IppiRect dr, double xf,
                  double yf, int interpolation, Ipp8u* b) {
    return R().ippiResizeSqrPixel_8u_C3R(s, size, step, sr, d, dstStep, dr, xf, yf, 0.0, 0.0, interpolation, b);
  };
  const IppiRect r{0, 0, 5, 5};
  // 20 bytes, for 15 bytes of pixels and 5 of padding. Both images have the same size, so it
  // serves for both.
  const int st = src.Step;
  EXPECT_EQ(call(nullptr, {5, 5}, st, r, dst.At(0, 0), st, r, 1, 1, IPPI_INTER_NN, buffer.data()), ippStsNullPtrErr);
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, r, nullptr, st, r, 1, 1, IPPI_INTER_NN, buffer.data()), ippStsNullPtrErr);
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, r, dst.At(0, 0), st, r, 1, 1, IPPI_INTER_NN, nullptr), ippStsNullPtrErr);
  EXPECT_EQ(call(src.At(0, 0), {0, 5}, st, r, dst.At(0, 0), st, r, 1, 1, IPPI_INTER_NN, buffer.data()), ippStsSizeErr);
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, {0, 0, 5, 0}, dst.At(0, 0), st, r, 1, 1, IPPI_INTER_NN, buffer.data()),
            ippStsSizeErr);
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, r, dst.At(0, 0), st, {0, 0, -1, 5}, 1, 1, IPPI_INTER_NN, buffer.data()),
            ippStsSizeErr);
  // The destination rectangle may not start before the image, although a source rectangle may, as
  // the last job shows.
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, r, dst.At(0, 0), st, {-1, 0, 2, 2}, 1, 1, IPPI_INTER_NN, buffer.data()),
            ippStsSizeErr);
  // One byte short of the 15 that a row of five pixels needs.
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, 14, r, dst.At(0, 0), st, r, 1, 1, IPPI_INTER_NN, buffer.data()), ippStsStepErr);
  // The step must cover the rectangle's offset too: (2 + 5) * 3 = 21 bytes are more than 20.
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, r, dst.At(0, 0), st, {2, 0, 5, 5}, 1, 1, IPPI_INTER_NN, buffer.data()),
            ippStsStepErr);
  // NaN compares false with everything, so a check of the form f <= 0 would let it through.
  for (double f : {0.0, -1.0, std::nan("")})
    EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, r, dst.At(0, 0), st, r, f, 1, IPPI_INTER_NN, buffer.data()),
              ippStsResizeFactorErr);
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, r, dst.At(0, 0), st, r, 1, 0, IPPI_INTER_NN, buffer.data()),
            ippStsResizeFactorErr);
  // Interpolations are single choices, not flags to combine, so 3 and 6 are refused as well.
  for (int interpolation : {0, 3, 6, 32, -1})
    EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, r, dst.At(0, 0), st, r, 1, 1, interpolation, buffer.data()),
              ippStsInterpolationErr)
        << interpolation;
  // The rectangle starts at column 5 of a 5 pixel wide image and so shares no pixel with it. A
  // partial overlap is accepted and clipped instead.
  EXPECT_EQ(call(src.At(0, 0), {5, 5}, st, {5, 0, 3, 3}, dst.At(0, 0), st, r, 1, 1, IPPI_INTER_NN, buffer.data()),
            ippStsWrongIntersectROI);
  EXPECT_EQ(dst.Bytes, before.Bytes);
}

TEST_F(IppImages, resize_buffer_size_is_positive_for_valid_arguments) {
  const IppiRect s{0, 0, 17, 9}, d{0, 0, 5, 3};
  int size = -1;
  for (int channels : {1, 3, 4})
    for (int interpolation : kAllInterpolations) {
      // Reset in each round, so a size left from the round before cannot pass for a new one.
      size = -1;
      ASSERT_EQ(R().ippiResizeGetBufSize(s, d, channels, interpolation, &size), ippStsNoErr);
      EXPECT_GT(size, 0);
    }
  EXPECT_EQ(R().ippiResizeGetBufSize(s, d, 3, IPPI_INTER_NN, nullptr), ippStsNullPtrErr);
  EXPECT_EQ(R().ippiResizeGetBufSize({0, 0, 0, 9}, d, 3, IPPI_INTER_NN, &size), ippStsSizeErr);
  EXPECT_EQ(R().ippiResizeGetBufSize(s, {0, 0, 5, -3}, 3, IPPI_INTER_NN, &size), ippStsSizeErr);
  // Two channels are refused, as there is a resize routine for 1, 3 and 4 only.
  EXPECT_EQ(R().ippiResizeGetBufSize(s, d, 2, IPPI_INTER_NN, &size), ippStsChannelErr);
  EXPECT_EQ(R().ippiResizeGetBufSize(s, d, 3, 7, &size), ippStsInterpolationErr);
}

// 32-bit FNV-1a: xor the byte in, then multiply, wrapping modulo 2^32. The order of the bytes
// counts, so moved pixels change the hash as well as altered ones.
uint32_t Fnv1a(const std::vector<Ipp8u>& bytes) {
  uint32_t h = 2166136261u;
  for (Ipp8u b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

TEST_F(IppImages, resize_gives_the_same_bits_in_every_build) {
  // Hashes of fixed results; a difference between builds shows up as a mismatch in one of them.
  const struct {
    int Interpolation;
    // The hashes cover the whole byte array with its padding, so they depend on the sizes, the
    // seeds and the generator in Image as well as on the resize result.
    uint32_t Enlarged, Reduced;
  } cases[] = {
      {IPPI_INTER_NN, 1127158473u, 3446613303u},      {IPPI_INTER_LINEAR, 1278437869u, 2861467637u},
      {IPPI_INTER_CUBIC, 2464478368u, 1448516564u},   {IPPI_INTER_SUPER, 3237076335u, 1486844720u},
      {IPPI_INTER_LANCZOS, 2954614726u, 4066617548u},
  };
  std::vector<Ipp8u> buffer(4096);
  const Image src(17, 9, 3, 19);
  for (const auto& c : cases) {
    Image big(23, 13, 3, 20), small(7, 4, 3, 21);
    // Factors that are not whole numbers, with shifts, give varied fractional positions, so small
    // differences in the arithmetic have many chances to change a rounded byte.
    ASSERT_EQ(R().ippiResizeSqrPixel_8u_C3R(src.At(0, 0), {17, 9}, src.Step, {0, 0, 17, 9}, big.At(0, 0), big.Step,
                                            {0, 0, 23, 13}, 23.0 / 17.0, 13.0 / 9.0, 0.3, -0.2, c.Interpolation,
                                            buffer.data()),
              ippStsNoErr);
    // Reads a rectangle that starts at {1, 1}. Destination column 0 maps to 0.4 / 0.41 = 0.98,
    // left of that start, so it keeps its old bytes and they go into the hash too.
    ASSERT_EQ(R().ippiResizeSqrPixel_8u_C3R(src.At(0, 0), {17, 9}, src.Step, {1, 1, 16, 8}, small.At(0, 0), small.Step,
                                            {0, 0, 7, 4}, 0.41, 0.43, 0.1, 0.0, c.Interpolation, buffer.data()),
              ippStsNoErr);
    EXPECT_EQ(Fnv1a(big.Bytes), c.Enlarged) << "interpolation " << c.Interpolation;
    EXPECT_EQ(Fnv1a(small.Bytes), c.Reduced) << "interpolation " << c.Interpolation;
  }
}

}  // namespace
}  // namespace zelko
