/*
 * Tests the surface class TDIB apart from its file formats: pixel layouts, sizing, shared images,
 * clipping, depth conversion, drawing to device contexts, and the classes built around it for
 * frames, scratch surfaces and palettes. A surface refers to an image that several surfaces may
 * share, so many tests compare image or pixel addresses to tell sharing from copying. Pixels are
 * set and read directly in memory; after drawing through a device context the tests call FlushGdi
 * before reading the result. The scratch pool outlives a single test, so its tests empty it first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "image_fixtures.h"

namespace zelko::graphics {
namespace {

using namespace testing;

TEST(PixelFormat, records_follow_the_channel_widths) {
  const TDIBPixelFormat f = MakeDIBPixelFormat(5, 6, 5);
  // After the masks and widths come the shifts that bring each channel to the top of a byte (red
  // right by 8, green right by 3, blue left by 3), then 8 minus each width: 3, 2, 3.
  EXPECT_EQ(f, (TDIBPixelFormat{0xF800, 0x07E0, 0x001F, 5, 6, 5, 8, 3, 3, 3, 2, 3}));
  EXPECT_EQ(MakeDIBPixelFormat(8, 8, 8),
            (TDIBPixelFormat{0xFF0000, 0xFF00, 0xFF, 8, 8, 8, 16, 8, 0, 0, 0, 0}));
  // The same record must result whether the layout is given as widths or as masks, since records
  // are compared to decide whether an image can be kept.
  EXPECT_EQ(MakeDIBPixelFormatMask(0x7C00, 0x03E0, 0x001F), MakeDIBPixelFormat(5, 5, 5));
}

TEST(PixelFormat, unpacking_replicates_top_bits) {
  const TDIBPixelFormat f = MakeDIBPixelFormat(5, 5, 5);
  EXPECT_EQ(PackColor(f, 255, 0, 255), 0x7C1Fu);
  EXPECT_EQ(UnpackColor(f, 0x7C1F), 0xFF00FFu);
  EXPECT_EQ(UnpackColor(f, 0x4000), 0x840000u);  // 10000 -> 10000100
  const TDIBPixelFormat rgb = MakeDIBPixelFormat(8, 8, 8);
  EXPECT_EQ(PackColor(rgb, 0x12, 0x34, 0x56), 0x123456u);
  EXPECT_EQ(UnpackColor(rgb, 0x123456), 0x123456u);
}

TEST(PixelFormat, every_level_of_a_narrow_channel_widens_by_repeating_its_bits) {
  // Level v of a w-bit channel comes out within 1 of v * 255 / (2^w - 1), exact at both ends,
  // with v itself in the top bits.
  const int layouts[][3] = {{5, 5, 5}, {5, 6, 5}, {1, 3, 4}, {8, 8, 8}};
  for (const auto& l : layouts) {
    const TDIBPixelFormat f = MakeDIBPixelFormat(l[0], l[1], l[2]);
    // Position of each channel's lowest bit in the packed word: blue at 0, green above it, red
    // above both.
    const int wordShift[3] = {l[1] + l[2], l[2], 0};
    for (int channel = 0; channel < 3; ++channel) {
      const int width = l[channel];
      for (uint32_t v = 0; v < (1u << width); ++v) {
        SCOPED_TRACE(::testing::Message() << l[0] << l[1] << l[2] << " channel " << channel << " level " << v);
        // Puts level v alone into its channel, unpacks the word and takes that channel's byte; the
        // shift is 16, 8 or 0.
        const uint32_t c = (UnpackColor(f, v << wordShift[channel]) >> (16 - 8 * channel)) & 0xFF;
        // For example level 5 of 3 bits, 101, repeats to 10110110 = 182, and 5 x 255 / 7 = 182.1.
        EXPECT_NEAR(double(c), v * 255.0 / ((1 << width) - 1), 1.0);
        EXPECT_EQ(c >> (8 - width), v);
      }
    }
  }
  const TDIBPixelFormat f = MakeDIBPixelFormat(5, 5, 5);
  EXPECT_EQ(UnpackColor(f, 28u << 10), 231u << 16);  // 11100 -> 11100111
  EXPECT_EQ(UnpackColor(f, 0x7FFF), 0xFFFFFFu);
}

TEST(Dib, sizes_and_strides) {
  struct {
    int W, Bits, Stride;
  } cases[] = {{1, 1, 4}, {33, 1, 8}, {9, 4, 8}, {5, 8, 8}, {3, 16, 8}, {3, 24, 12}, {5, 32, 20}};
  for (auto c : cases) {
    TDIB d(c.W, 2, c.Bits, true);
    EXPECT_EQ(d.WidthBytes(), c.Stride) << c.W << "x" << c.Bits;
    EXPECT_EQ(d.Image().Size, size_t(c.Stride) * 2);
    // Integer division, so depths below 8 bits report 0 bytes per pixel.
    EXPECT_EQ(d.BytesPerPixel(), c.Bits / 8);
  }
}

TEST(Dib, create_size_is_at_least_one_pixel_and_zero_size_empties) {
  // The constructor raises a zero side to 1, while SetSize with a zero side releases the image.
  TDIB d(0, 0, 32, true);
  EXPECT_EQ(d.Width(), 1);
  EXPECT_EQ(d.Height(), 1);
  EXPECT_FALSE(d.GetEmpty());
  d.SetSize(0, 5, 32);
  EXPECT_TRUE(d.GetEmpty());
  EXPECT_EQ(d.Bits(), nullptr);
  TDIB fresh;
  EXPECT_TRUE(fresh.GetEmpty());
  EXPECT_EQ(fresh.PPI, 96);
  EXPECT_TRUE(fresh.PremultiplyOnLoad);
}

TEST(Dib, set_size_keeps_the_image_only_when_nothing_changes) {
  TDIB d(4, 3, 32, true);
  Set32(d, 1, 1, 0xAABBCCDD);
  // The address of the image identifies it: the same address after SetSize means that nothing was
  // recreated.
  const TDIBSharedImage* image = &d.Image();
  d.SetSize(4, 3, 32);
  EXPECT_EQ(&d.Image(), image);
  EXPECT_EQ(At32(d, 1, 1), 0xAABBCCDDu);
  d.SetSize(4, 3, 24);
  EXPECT_NE(&d.Image(), image);
  TDIB h(2, 2, 16, true);
  image = &h.Image();
  // The PixelFormat field states the layout for the next image; SetSize compares it with the
  // current image's masks and applies it.
  h.PixelFormat = MakeDIBPixelFormat(5, 6, 5);
  h.SetSize(2, 2, 16);  // other masks: a new image
  EXPECT_NE(&h.Image(), image);
  EXPECT_EQ(h.Image().PixelFormat, MakeDIBPixelFormat(5, 6, 5));
}

TEST(Dib, every_new_16_bit_surface_is_5_5_5_and_keeps_all_three_channels) {
  TDIB source;  // 5-6-5 pixels: pure red, green, blue
  // The layout must be set before SetSize, which creates the image; otherwise the surface would be
  // 5-5-5 and the words below would mean other colours.
  source.PixelFormat = MakeDIBPixelFormat(5, 6, 5);
  source.SetSize(3, 1, 16);
  const uint16_t words[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(source.ScanLine(0), words, sizeof words);

  // Each case creates the surface in its own way and returns it by pointer, so that the same
  // checks run on all four.
  const struct {
    const char* How;
    std::function<std::unique_ptr<TDIB>()> Make;
  } cases[] = {
      {"size constructor", [] { return std::make_unique<TDIB>(3, 1, 16, true); }},
      {"device-backed size constructor", [] { return std::make_unique<TDIB>(3, 1, 16, false); }},
      {"recreate",
       [] {
         auto d = std::make_unique<TDIB>();
         d->Recreate(3, 1, 16, true);
         return d;
       }},
      {"set size",
       [] {
         auto d = std::make_unique<TDIB>();
         d->SetSize(3, 1, 16);
         return d;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.How);
    const std::unique_ptr<TDIB> made = c.Make();
    TDIB& d = *made;
    ASSERT_EQ(d.BitCount(), 16);
    EXPECT_EQ(d.Image().PixelFormat, MakeDIBPixelFormat(5, 5, 5));
    // The three masks follow the 40-byte info header, red first. They have to agree with the pixel
    // format record, because the header is what describes the bits to outside readers.
    uint32_t redMask;
    std::memcpy(&redMask, d.Image().BitmapInfo.data() + 40, 4);
    EXPECT_EQ(redMask, 0x7C00u);
    source.CopyTo(d, 0, 0, source.FullRect());  // repacked through the target's layout
    // A raw copy of the words would fail here: 0xF800 read as 5-5-5 has only the lower four red
    // bits set, plus a bit of green.
    EXPECT_EQ(d.GetColor(0, 0), 0xFF0000u);
    EXPECT_EQ(d.GetColor(1, 0), 0x00FF00u);
    EXPECT_EQ(d.GetColor(2, 0), 0x0000FFu);
  }
}

TEST(Dib, width_on_an_empty_surface_makes_an_8_bit_image) {
  TDIB d;
  // There is no image to take the other side or the depth from, so height 1 and 8 bits are used.
  // The later SetHeight keeps the width and depth.
  d.SetWidth(5);
  EXPECT_EQ(d.Width(), 5);
  EXPECT_EQ(d.Height(), 1);
  EXPECT_EQ(d.BitCount(), 8);
  d.SetHeight(3);
  EXPECT_EQ(d.Height(), 3);
  d.SetWidth(0);
  EXPECT_TRUE(d.GetEmpty());
}

TEST(Dib, oversized_surfaces_are_refused) {
  TDIB d(2, 2, 32, true);
  EXPECT_THROW(d.SetSize(kMaxDIBDimension + 1, 1, 32), EOutOfResources);
  // 20000 x 20000 x 4 is 1.6 billion bytes. The refusal must come before the old image is let go,
  // which the width check below confirms.
  EXPECT_THROW(d.SetSize(20000, 20000, 32), EOutOfResources);
  EXPECT_EQ(d.Width(), 2);
}

TEST(Dib, assigned_surfaces_share_pixels_until_one_is_resized_or_unshared) {
  TDIB a(3, 3, 32, true), b;
  a.PPI = 144;
  b.Assign(&a);
  EXPECT_EQ(b.PPI, 144);
  EXPECT_EQ(b.Bits(), a.Bits());
  EXPECT_TRUE(a.IsShared());
  // Writing to a shared image does not separate it: b sees the change until it is unshared.
  Set32(a, 0, 0, 7);
  EXPECT_EQ(At32(b, 0, 0), 7u);
  // b moves to a copy with the same contents, and from here on writes to one no longer reach the
  // other.
  b.Unshare(true);
  EXPECT_NE(b.Bits(), a.Bits());
  EXPECT_EQ(At32(b, 0, 0), 7u);
  Set32(b, 0, 0, 8);
  EXPECT_EQ(At32(a, 0, 0), 7u);
  b.Assign(&a);
  // Resizing gives b an image of its own, which leaves a as the only user of the old one.
  b.SetSize(4, 4, 32);
  EXPECT_FALSE(a.IsShared());
  b.Assign(nullptr);
  EXPECT_TRUE(b.GetEmpty());
}

TEST(Dib, unshare_for_device_drawing_gives_a_private_device_backed_copy) {
  TDIB a(2, 2, 32, true), b;
  Set32(a, 1, 1, 99);
  b.Assign(&a);
  // With false the private copy is device-backed and has a handle. The pixels come along, and a is
  // no longer shared.
  b.Unshare(false);
  EXPECT_FALSE(b.InMemory());
  EXPECT_NE(b.Handle(), nullptr);
  EXPECT_FALSE(a.IsShared());
  EXPECT_EQ(At32(b, 1, 1), 99u);
  const TDIBSharedImage* image = &b.Image();
  b.Unshare(false);  // private and device-backed already
  EXPECT_EQ(&b.Image(), image);
}

TEST(Dib, copy_constructor_copies_pixels_on_request) {
  TDIB a(2, 2, 8, true);
  a.ScanLine(1)[1] = 200;
  // Size and depth are taken over in both cases; the second argument decides only whether the
  // pixels are copied.
  TDIB with(a, true), without(a, false);
  EXPECT_EQ(with.ScanLine(1)[1], 200);
  EXPECT_EQ(without.Width(), 2);
  EXPECT_EQ(without.BitCount(), 8);
  EXPECT_NE(without.Bits(), a.Bits());
}

TEST(Dib, surface_over_external_memory_writes_there) {
  // Rows of six words for a surface five pixels wide, so the stride of 24 bytes exceeds the 20
  // that the pixels need.
  std::vector<uint32_t> memory(6 * 2, 0);
  {
    auto d = TDIB::CreateOnMemory(memory.data(), 32, 24, 5, 2);
    EXPECT_TRUE(d->External());
    Set32(*d, 4, 1, 0x01020304);
    EXPECT_EQ(d->WidthBytes(), 24);
  }
  // Row 1 starts at word 6, and the value is still there after the surface has been destroyed,
  // because the memory stays with the caller.
  EXPECT_EQ(memory[6 + 4], 0x01020304u);
  // A stride of 8 bytes cannot hold five 32-bit pixels.
  EXPECT_THROW(TDIB::CreateOnMemory(memory.data(), 32, 8, 5, 2), EInvalidGraphic);
}

TEST(Dib, origin_moves_bits_and_clip) {
  TDIB d(10, 8, 32, true);
  uint8_t* start = d.Bits();
  EXPECT_EQ(d.GetClipRect(), (TRect{0, 0, 10, 8}));
  d.MoveOrigin(2, 3, 0);
  // Three rows of 40 bytes and two pixels of 4 bytes further on.
  EXPECT_EQ(d.Bits(), start + 3 * 40 + 8);
  // The clip keeps covering the same pixels, so its coordinates move against the origin: 0 - 2 and
  // 10 - 2.
  EXPECT_EQ(d.GetClipRect(), (TRect{-2, -3, 8, 5}));
  EXPECT_EQ(d.PixelPtr(-2, -3), start);
  EXPECT_TRUE(d.IntersectClip({0, 0, 4, 4}, 0));
  EXPECT_EQ(d.GetClipRect(), (TRect{0, 0, 4, 4}));
  // The result tells whether any area is left; here the two rectangles do not meet.
  EXPECT_FALSE(d.IntersectClip({5, 5, 9, 9}, 0));
  EXPECT_TRUE(d.ClipIsEmpty());
  d.ResetClip();
  EXPECT_EQ(d.GetClipRect(), (TRect{-2, -3, 8, 5}));
  // FullRect gives the size from 0, 0 whatever the origin is.
  EXPECT_EQ(d.FullRect(), (TRect{0, 0, 10, 8}));
}

// Records the values that it receives. X and Y start at -1, so a call that was not made can be
// told from one with small coordinates.
struct TRecordingRenderer : TDIBRendererLink {
  int X = -1, Y = -1;
  TRect Box;
  void SetTranslation(int x, int y) override { X = x, Y = y; }
  void SetClipBox(const TRect& box) override { Box = box; }
};

TEST(Dib, renderer_follows_origin_and_clip_only_with_flag_bit_0) {
  TDIB d(10, 10, 32, true);
  auto owned = std::make_unique<TRecordingRenderer>();
  // The surface takes over the renderer, so this raw pointer is valid only as long as d keeps it.
  TRecordingRenderer* r = owned.get();
  d.Renderer = std::move(owned);
  d.MoveOrigin(1, 1, 0);
  EXPECT_EQ(r->X, -1);
  d.MoveOrigin(2, 3, 1);
  // The renderer receives the total origin, 1 + 2 and 1 + 3, including the earlier move that was
  // not reported to it.
  EXPECT_EQ(r->X, 3);
  EXPECT_EQ(r->Y, 4);
  d.SetClipRect({0, 0, 2, 2}, 1);
  // The clip 0, 0, 2, 2 is relative to the origin, but the renderer gets it in image coordinates,
  // moved by 3 and 4.
  EXPECT_EQ(r->Box, (TRect{3, 4, 5, 6}));
}

TEST(Dib, depth_conversion_keeps_colours) {
  TDIB d(3, 1, 32, true);
  Set32(d, 0, 0, 0x80FF0000);
  Set32(d, 1, 0, 0x8000FF00);
  Set32(d, 2, 0, 0x800000FF);
  // Each conversion starts from the result of the one before, so a loss at any step would show in
  // the later checks. The order goes through every depth, ending at 0, which empties the surface.
  d.SetBitCount(24);
  EXPECT_EQ(d.GetColor(0, 0), 0xFF0000u);
  d.SetBitCount(16);
  EXPECT_EQ(d.GetColor(1, 0), 0x00FF00u);
  d.SetBitCount(8);  // pure colours are in the default table
  EXPECT_EQ(d.GetColor(2, 0), 0x0000FFu);
  d.SetBitCount(32);
  // The alpha of 0x80 was lost at 24 bits; coming back to 32 bits makes the pixels opaque.
  EXPECT_EQ(At32(d, 0, 0), 0xFFFF0000u);
  d.SetBitCount(1);  // nearest of black and white
  // Pure red is nearer to black, with one channel off by 255, than to white, with two.
  EXPECT_EQ(d.GetColor(0, 0), 0u);
  d.SetBitCount(4);  // index to index
  EXPECT_EQ(d.GetColor(0, 0), 0u);
  EXPECT_EQ(d.BitCount(), 4);
  d.SetBitCount(0);
  EXPECT_TRUE(d.GetEmpty());
}

TEST(Dib, premultiply_unpremultiply_and_opaque) {
  TDIB d(2, 1, 32, true);
  Set32(d, 0, 0, 0x80FF4020);
  Set32(d, 1, 0, 0x00FFFFFF);
  d.Premultiply(d.FullRect());
  // Alpha 0x80 is about half: 0xFF becomes 0x80, 0x40 becomes 0x20 and 0x20 becomes 0x10. Zero
  // alpha clears the colour altogether.
  EXPECT_EQ(At32(d, 0, 0), 0x80802010u);
  EXPECT_EQ(At32(d, 1, 0), 0x00000000u);
  d.Unpremultiply(d.FullRect());
  // The way back rounds down: 32 x 255 / 128 = 63.75 gives 0x3F, not the original 0x40, so a round
  // trip may lose one level.
  EXPECT_EQ(At32(d, 0, 0), 0x80FF3F1Fu);
  // The rectangle reaches past the surface and is cut to it; pixel 0 lies outside and keeps its
  // alpha.
  d.MakeOpaque({1, 0, 5, 5});
  EXPECT_EQ(At32(d, 0, 0) >> 24, 0x80u);
  EXPECT_EQ(At32(d, 1, 0), 0xFF000000u);
}

TEST(Dib, trim_removes_empty_sides_and_counts_them) {
  TDIB d(6, 5, 32, true);
  Fill32(d, 0);
  // Both values have a zero top byte, so a pixel counts as content when any of its bits is set,
  // not only its alpha. The two pixels span columns 2 to 3 and rows 1 to 3, which gives a 2 x 3
  // result.
  Set32(d, 2, 1, 1);
  Set32(d, 3, 3, 2);
  d.Trim();
  EXPECT_EQ(d.Width(), 2);
  EXPECT_EQ(d.Height(), 3);
  EXPECT_EQ(d.TrimX, 2);
  EXPECT_EQ(d.TrimY, 1);
  EXPECT_EQ(At32(d, 0, 0), 1u);
  EXPECT_EQ(At32(d, 1, 2), 2u);
}

TEST(Dib, extend_borders_fills_or_repeats) {
  TDIB d(2, 1, 32, true);
  Set32(d, 0, 0, 0x11111111);
  Set32(d, 1, 0, 0x22222222);
  TDIB fill;
  fill.Assign(&d);
  // Mode 0 fills the new border with the given colour, made opaque and with red and blue swapped.
  // One column on the left and one row on top are added.
  fill.ExtendBorders({1, 1, 0, 0}, 0, 0x00332211);  // platform colour 0x00BBGGRR
  ASSERT_EQ(fill.Width(), 3);
  ASSERT_EQ(fill.Height(), 2);
  EXPECT_EQ(At32(fill, 0, 0), 0xFF112233u);
  EXPECT_EQ(At32(fill, 2, 1), 0x22222222u);
  EXPECT_EQ(At32(d, 0, 0), 0x11111111u);  // the shared original is untouched
  // Mode 1 repeats the nearest edge pixel and ignores the colour: one column left, two right and
  // one row below make 2 + 1 + 2 = 5 wide.
  d.ExtendBorders({1, 0, 2, 1}, 1, 0);
  ASSERT_EQ(d.Width(), 5);
  const uint32_t row[5] = {0x11111111, 0x11111111, 0x22222222, 0x22222222, 0x22222222};
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(At32(d, x, 0), row[x]);
    EXPECT_EQ(At32(d, x, 1), row[x]);
  }
  d.ExtendBorders({-1, 0, -2, 0}, 1, 0);  // negative margins crop
  ASSERT_EQ(d.Width(), 2);
  EXPECT_EQ(At32(d, 0, 0), 0x11111111u);
  EXPECT_EQ(At32(d, 1, 0), 0x22222222u);
  // Cropping the full width leaves nothing, so the surface becomes empty.
  d.ExtendBorders({-2, 0, 0, 0}, 0, 0);
  EXPECT_TRUE(d.GetEmpty());
}

TEST(DibFrames, frames_round_up_to_whole_pixels) {
  TDIBmp strip;
  strip.SetSize(100, 4, 32);
  strip.OBCount = 3;
  EXPECT_EQ(strip.FrameWidth(), 34);
  EXPECT_EQ(strip.FrameCount(), 3);
  EXPECT_EQ(strip.FrameRect(0), (TRect{0, 0, 34, 4}));
  // Frame starts round up as well: 100 / 3 = 33.3 gives 34 and 200 / 3 = 66.7 gives 67.
  EXPECT_EQ(strip.FrameRect(1).Left, 34);
  EXPECT_EQ(strip.FrameRect(2).Left, 67);
  // A negative OBCount fixes the frame width, and the count follows from it: 100 / 30 leaves three
  // whole frames and 10 unused pixels.
  strip.OBCount = -30;  // frame width in pixels
  EXPECT_EQ(strip.FrameWidth(), 30);
  EXPECT_EQ(strip.FrameCount(), 3);
  EXPECT_EQ(strip.FrameRect(2), (TRect{60, 0, 90, 4}));
  strip.SetSize(99, 4, 32);
  strip.OBCount = 3;
  EXPECT_EQ(strip.FrameWidth(), 33);
  EXPECT_EQ(strip.FrameRect(2).Left, 66);
}

TEST(DibFrames, alpha_blend_mode_blends_frames) {
  TDIBmp strip;
  strip.SetSize(4, 1, 32);
  strip.OBCount = 2;
  Fill32(strip, 0x00000000);
  // Two frames of two pixels, so frame 1 starts at x 2.
  Set32(strip, 2, 0, 0x80400000);  // frame 1, half-transparent premultiplied
  TDIB target(2, 1, 32, true);
  Fill32(target, 0xFF0000FF);
  strip.CopyFrameTo(target, 0, 0, 1);
  EXPECT_EQ(At32(target, 0, 0), 0x80400000u);  // plain copy
  EXPECT_EQ(At32(target, 1, 0), 0x00000000u);
  Fill32(target, 0xFF0000FF);
  strip.DrawMode = TDIBmpDrawMode::dmAlphaBlend;
  strip.CopyFrameTo(target, 0, 0, 1);
  EXPECT_EQ(At32(target, 1, 0), 0xFF0000FFu);
  // Source over target: blue 0xFF keeps 127 / 255 of itself, 0x7F, red adds 0x40, and the alphas
  // 0x80 and 0x7F sum to 0xFF.
  EXPECT_EQ(At32(target, 0, 0), 0xFF40007Fu);
  TDIBmp copy;
  copy.Assign(&strip);
  EXPECT_EQ(copy.OBCount, 2);
  EXPECT_EQ(copy.DrawMode, TDIBmpDrawMode::dmAlphaBlend);
  TDIBmpList list;
  list.SetGlyph(strip);
  // The list shares the strip's pixels instead of copying them, but takes over the frame settings.
  EXPECT_EQ(list.Glyph().Bits(), strip.Bits());
  EXPECT_EQ(list.Glyph().OBCount, 2);
}

TEST(ScratchPool, released_surface_is_reused_for_a_smaller_request) {
  FreeScratchPool();
  TDIB* a = AcquireScratch(20, 10, false);
  EXPECT_EQ(a->BitCount(), 32);
  EXPECT_FALSE(a->InMemory());
  EXPECT_EQ(a->GetClipRect(), (TRect{0, 0, 20, 10}));
  // Remembered to show later that the reused surface did not reallocate its pixels.
  uint8_t* bits = a->Bits();
  TDIB* b = AcquireScratch(0, 0, true);  // a is taken: a new one
  EXPECT_NE(a, b);
  EXPECT_EQ(b->Width(), 1);
  ReleaseScratch(a);
  // With its left edge at the largest int, the clip of a released surface contains no pixel.
  EXPECT_EQ(a->GetClipRect().Left, INT_MAX);
  TDIB* c = AcquireScratch(5, 5, true);  // an in-memory request takes a device-backed one
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->Bits(), bits);
  // The surface stays at its larger size and only the clip is cut to the request, so holders must
  // go by the clip, not by Width().
  EXPECT_EQ(c->Width(), 20);
  EXPECT_EQ(c->GetClipRect(), (TRect{0, 0, 5, 5}));
  ReleaseScratch(b);
  EXPECT_TRUE(b->GetEmpty());  // in-memory surfaces give back their pixels
  TDIB* d = AcquireScratch(3, 3, false);  // skips the free in-memory one
  // A device-backed request cannot be met by an in-memory surface, so the pool grows to three.
  EXPECT_NE(d, b);
  EXPECT_EQ(ScratchPoolSize(), 3);
  TDIB* e = AcquireScratch(30, 2, true);
  // b is free but gave back its pixels, so it is sized anew for this request.
  EXPECT_EQ(e, b);
  EXPECT_EQ(e->Width(), 30);
  ReleaseScratch(nullptr);
  FreeScratchPool();
  EXPECT_EQ(ScratchPoolSize(), 0);
}

TEST(ScratchPool, emptying_drops_free_surfaces_now_and_busy_ones_when_released) {
  FreeScratchPool();
  TDIB* busy = AcquireScratch(8, 8, true);
  // Leaves one free surface in the pool next to the busy one.
  ReleaseScratch(AcquireScratch(16, 16, false));
  ASSERT_EQ(ScratchPoolSize(), 2);
  EmptyScratchPool();
  // The busy surface is no longer counted, yet it stays alive until its holder releases it.
  EXPECT_EQ(ScratchPoolSize(), 1);
  Fill32(*busy, 0xFF102030);  // still the holder's to draw on
  EXPECT_EQ(At32(*busy, 7, 7), 0xFF102030u);
  TDIB* other = AcquireScratch(4, 4, true);  // never the dropped one
  EXPECT_NE(other, busy);
  // Releasing the dropped surface destroys it instead of returning it to the pool, so the count
  // stays at one and busy must not be used afterwards.
  ReleaseScratch(busy);
  EXPECT_EQ(ScratchPoolSize(), 1);
  ReleaseScratch(other);
  EXPECT_EQ(AcquireScratch(2, 2, true), other);
  FreeScratchPool();
}

TEST(PaletteManager, equal_tables_share_one_handle) {
  TPaletteManager m;
  // b swaps 5 and 6 in the second entry, so a sum over the bytes matches that of a; the entries
  // themselves have to be compared.
  TRGBQuad a[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}}, b[2] = {{1, 2, 3, 0}, {4, 6, 5, 0}};
  auto h1 = m.Acquire(a, 2);
  auto h2 = m.Acquire(a, 2);
  auto h3 = m.Acquire(b, 2);  // same checksum, other entries
  EXPECT_NE(h1, nullptr);
  EXPECT_EQ(h1, h2);
  EXPECT_NE(h1, h3);
  EXPECT_EQ(m.ItemCount(), 2);
  // Each Acquire counts as one use; the shared handle goes only with its last Release.
  m.Release(h1);
  EXPECT_EQ(m.ItemCount(), 2);
  m.Release(h2);
  EXPECT_EQ(m.ItemCount(), 1);
  m.Release(h3);
  EXPECT_EQ(m.ItemCount(), 0);
}

TEST(Dib, indexed_images_get_a_palette_on_request) {
  TDIB d(2, 2, 8, true), e(2, 2, 8, true);
  EXPECT_NE(d.Palette(), nullptr);
  // Both surfaces have the same default table and therefore share one palette handle.
  EXPECT_EQ(d.Palette(), e.Palette());
  TDIB rgb(2, 2, 24, true);
  EXPECT_EQ(rgb.Palette(), nullptr);
  // Fields run blue, green, red, so this is pure red. It replaces entry 0, which the pixels of e
  // use, and the changed table needs a palette of its own.
  TRGBQuad red{0, 0, 255, 0};
  e.SetColorTable(&red, 1);
  EXPECT_EQ(e.GetColor(0, 0), 0xFF0000u);
  EXPECT_NE(d.Palette(), e.Palette());
}

TEST(DeviceBacked, handle_and_draw_to_another_surface) {
  TDIB src(4, 2, 32, true);
  EXPECT_TRUE(src.InMemory());
  Fill32(src, 0xFF102030);
  TDIB dst(4, 2, 32, false);
  ASSERT_NE(dst.Handle(), nullptr);
  Fill32(dst, 0);
  src.DrawToDC(dst.Handle(), 1, 0, {0, 0, 2, 1});  // in-memory: device-bits transfer
  // GDI may batch its drawing, so the pixels can be read from memory only after a flush.
  platform::FlushGdi();
  // Only the colour is compared, as GDI block transfers do not give a dependable top byte.
  EXPECT_EQ(At32(dst, 1, 0) & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(At32(dst, 3, 0), 0u);
  // Moves the image into device-backed memory with its contents. DropHandle below goes the other
  // way, and a pixel written in between must survive it.
  src.NeedHandle();
  EXPECT_FALSE(src.InMemory());
  EXPECT_EQ(At32(src, 3, 1), 0xFF102030u);
  Set32(src, 0, 0, 0xFF405060);
  src.DrawToDC(dst.Handle(), 0, 1, {0, 0, 1, 1});  // device-backed: block transfer
  platform::FlushGdi();
  EXPECT_EQ(At32(dst, 0, 1) & 0xFFFFFF, 0x405060u);
  src.DropHandle();
  EXPECT_TRUE(src.InMemory());
  EXPECT_EQ(At32(src, 0, 0), 0xFF405060u);
}

TEST(DeviceBacked, partial_source_rectangles_pick_the_right_rows) {
  // Both transfer paths must agree: in-memory pixels are sent as device bits, device-backed ones
  // are copied from a handle.
  for (bool inMemory : {true, false}) {
    SCOPED_TRACE(inMemory);
    TDIB src(3, 4, 32, inMemory);
    // Each pixel encodes its place, row in the high nibble and column in the low one, so 0x21 is
    // column 1 of row 2. A flipped or shifted source rectangle would show up as a wrong number.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) Set32(src, x, y, 0xFF000000u | uint32_t(y * 16 + x));
    TDIB dst(2, 2, 32, false);
    Fill32(dst, 0);
    src.DrawToDC(dst.Handle(), 0, 0, {1, 2, 3, 4});
    platform::FlushGdi();
    EXPECT_EQ(At32(dst, 0, 0) & 0xFFFFFF, 0x21u);
    EXPECT_EQ(At32(dst, 1, 0) & 0xFFFFFF, 0x22u);
    EXPECT_EQ(At32(dst, 0, 1) & 0xFFFFFF, 0x31u);
    Fill32(dst, 0);
    src.Draw(dst.Handle(), {1, 1, 2, 2});  // the image's top-left pixel, unscaled
    platform::FlushGdi();
    EXPECT_EQ(At32(dst, 1, 1) & 0xFFFFFF, 0x00u);
    EXPECT_EQ(At32(dst, 0, 0), 0u);
    src.MoveOrigin(1, 1, 0);
    src.Draw(dst.Handle(), {0, 0, 1, 1});
    platform::FlushGdi();
    EXPECT_EQ(At32(dst, 0, 0) & 0xFFFFFF, 0x00u);
  }
}

TEST(DeviceBacked, external_memory_with_wide_rows_draws_row_by_row) {
  std::vector<uint32_t> memory(8 * 2, 0);
  // Rows are eight words apart though only two pixels wide, so the second row starts at word 8.
  // Taking the rows as tightly packed would read it from word 2.
  memory[0] = 0xFF010203, memory[8 + 1] = 0xFF040506;
  auto src = TDIB::CreateOnMemory(memory.data(), 32, 32, 2, 2);
  TDIB dst(2, 2, 32, false);
  Fill32(dst, 0);
  src->DrawToDC(dst.Handle(), 0, 0, src->FullRect());
  platform::FlushGdi();
  EXPECT_EQ(At32(dst, 0, 0) & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(At32(dst, 1, 1) & 0xFFFFFF, 0x040506u);
  EXPECT_EQ(At32(dst, 0, 1), 0u);
}

TEST(DeviceBacked, alpha_draw_uses_source_alpha_unless_negative) {
  TDIB src(1, 1, 32, true);
  Set32(src, 0, 0, 0x00000000);  // fully transparent
  TDIB dst(1, 1, 32, false);
  Fill32(dst, 0xFF808080);
  // Alpha 255 adds no fading of its own, so the zero alpha in the source pixel leaves the target
  // unchanged.
  src.AlphaDrawToDC(dst.Handle(), 0, 0, {0, 0, 1, 1}, 255);
  platform::FlushGdi();
  EXPECT_EQ(At32(dst, 0, 0) & 0xFFFFFF, 0x808080u);
  // A negative value switches the source alpha off and uses its magnitude as constant alpha, so
  // the black colour fully replaces the grey.
  src.AlphaDrawToDC(dst.Handle(), 0, 0, {0, 0, 1, 1}, -255);  // constant alpha only
  platform::FlushGdi();
  EXPECT_EQ(At32(dst, 0, 0) & 0xFFFFFF, 0u);
  Fill32(dst, 0xFF808080);
  // Constant alpha 0 draws nothing, and the target keeps even its top byte.
  src.AlphaDrawToDC(dst.Handle(), 0, 0, {0, 0, 1, 1}, 0);
  EXPECT_EQ(At32(dst, 0, 0), 0xFF808080u);
  FreeScratchPool();
}

}  // namespace
}  // namespace zelko::graphics
