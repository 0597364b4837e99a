// Images as common tools save them: ImageMagick and Pillow wrote one 13 x 7 pattern in each
// variant they offer (tools/image_fixtures/make.sh; the files are in fixtures/). Every file
// reads with its size, depth and density and gives back the pattern's pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "image_fixtures.h"

namespace zelko::graphics {
namespace {

using testing::At32;

constexpr int kW = 13, kH = 7;

// The pattern: 16 colours along the diagonals, a chequer for one-bit files, the red channel for
// grey files, and an alpha ramp for files with alpha.
uint32_t PatternColor(int x, int y) {
  const uint32_t k = uint32_t((x + 3 * y) % 16);
  return (k * 17) << 16 | (255 - k * 17) << 8 | (k * 85 + 16) % 256;
}
uint32_t Alpha(int x, int y) { return 255 - 17 * uint32_t((2 * x + y) % 16); }

enum class TKind { Colors, Mono, Grey, ColorsAlpha };

uint32_t Want(TKind kind, int x, int y) {
  switch (kind) {
    case TKind::Mono:
      return (x + y) % 2 ? 0xFFFFFFu : 0;
    case TKind::Grey:
      return (PatternColor(x, y) >> 16) * 0x010101u;
    default:
      return PatternColor(x, y);
  }
}

TEST(ToolImages, every_variant_reads_with_its_size_depth_density_and_pixels) {
  const struct {
    const char* Name;
    int Bits, PPI;
    TKind Kind;
    bool Premultiplied = false;  // 32-bit PNG pixels are premultiplied on loading
  } files[] = {
      {"im-core1.bmp", 1, 96, TKind::Mono},      {"im-core4.bmp", 4, 96, TKind::Colors},
      {"im-core24.bmp", 24, 96, TKind::Colors},  {"im-1.bmp", 1, 96, TKind::Mono},
      {"im-4.bmp", 4, 96, TKind::Colors},        {"im-rle8.bmp", 8, 96, TKind::Colors},
      {"im-24.bmp", 24, 96, TKind::Colors},      {"pil-1.bmp", 1, 96, TKind::Mono},
      {"pil-l8.bmp", 8, 96, TKind::Grey},        {"pil-p8.bmp", 8, 96, TKind::Colors},
      {"pil-24.bmp", 24, 96, TKind::Colors},     {"pil-32.bmp", 32, 96, TKind::ColorsAlpha},
      {"pil-rgb.png", 24, 96, TKind::Colors},    {"pil-rgba-144.png", 32, 144, TKind::ColorsAlpha, true},
      {"pil-p.png", 24, 96, TKind::Colors},      {"pil-l.png", 24, 96, TKind::Grey},
      {"im-rgb-192.png", 24, 192, TKind::Colors}, {"pil-24.tga", 24, 96, TKind::Colors},
      {"pil-32-top.tga", 32, 96, TKind::ColorsAlpha}, {"im-24-top.tga", 24, 96, TKind::Colors},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    TDIB d;
    const std::string path = std::string("fixtures/") + f.Name;
    ASSERT_NO_THROW(d.LoadFromFile(std::u16string(path.begin(), path.end())));
    ASSERT_EQ(d.Width(), kW);
    ASSERT_EQ(d.Height(), kH);
    EXPECT_EQ(d.BitCount(), f.Bits);
    EXPECT_EQ(d.PPI, f.PPI);
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint32_t want = Want(f.Kind, x, y);
        uint32_t got = d.GetColor(x, y);
        if (f.Kind == TKind::ColorsAlpha) {
          const uint32_t pixel = At32(d, x, y), a = Alpha(x, y);
          if ((pixel >> 24) != a) ++wrong;
          if (f.Premultiplied) {
            // Each channel c * a / 255, rounded; one step of tolerance for the rounding rule.
            bool near = true;
            for (int s = 0; s < 24; s += 8) {
              const int c = int((want >> s) & 255) * int(a), g = int((pixel >> s) & 255);
              near = near && std::abs(g * 255 - c) <= 255;
            }
            if (!near) ++wrong;
            continue;
          }
          got = pixel & 0xFFFFFFu;
        }
        if (got != want) {
          if (++wrong <= 3) ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " for " << want;
        }
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace zelko::graphics
