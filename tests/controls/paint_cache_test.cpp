// The image cache of knobs and sliders: a repaint in the same state over the same pixels comes
// from the cache with the bits of painting, and any change of state, background or place
// paints afresh.
#include <gtest/gtest.h>

#include <string>

#include "filter/editor/editor_looks.h"
#include "graphics/knob_painter.h"
#include "graphics/paint_cache.h"
#include "graphics/renderer_link.h"
#include "graphics/slider_painter.h"
#include "labels_fixture.h"

namespace zelko::graphics {
namespace {

// Each test paints a control directly, hashes the pixels, then paints the same state through a
// TPaintImageCache and compares both the hash and the cache's Hits counter. The hash alone can't
// tell a replay from a fresh paint, so Hits decides which of the two took place. The fixture needs
// the staged renderer and a set density before anything is painted.
constexpr uint32_t kPanel = 0xFF3C4346u;

class PaintCache : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!labels_test::StagedRenderer()) GTEST_SKIP() << "no staged signal-processing library";
    SetRendererDensity(96);
  }
  // GoogleTest runs this after a skipped SetUp too, so it must not depend on a renderer having
  // been staged.
  void TearDown() override { SetRendererFactory(nullptr); }
};

// The editor knob at a place of a larger surface, origin and clip on it as a paint root sets them.
struct TKnobScene {
  TEditorControl<TKnobLook> Knob = EditorKnob(96);
  TDIB Surface{80, 60, 32, true};
  TRect Outside;
  // The context points into this scene, at Surface and Outside, so it must not outlive the scene.
  TKnobPaintContext Context(float t, float fx) {
    TKnobPaintContext c;
    c.Surface = &Surface;
    c.Width = Knob.Width, c.Height = Knob.Height;
    c.PixelScale = Knob.PixelScale, c.OutlineWidth = Knob.OutlineWidth;
    c.Position = t, c.FXLevel = fx;
    c.OutsideRect = &Outside;
    return c;
  }
  template <class Fn>
  void At(int x, int y, const Fn& fn) {
    // The origin moves first, because the clip that follows is given in the knob's own
    // coordinates. Both are put back afterwards, so that fills, hashes and the next call start
    // from the whole surface.
    Surface.MoveOrigin(x, y, 1);
    Surface.SetClipRect({0, 0, Knob.Width, Knob.Height}, 1);
    fn();
    Surface.MoveOrigin(-x, -y, 1);
    Surface.SetClipRect(Surface.FullRect(), 1);
  }
  uint64_t Direct(float t, float fx, uint32_t back, int x = 10, int y = 8) {
    labels_test::Fill(Surface, back);
    At(x, y, [&] { PaintKnob(Knob.Look, Context(t, fx)); });
    // The hash takes in the whole surface, so a stray pixel beside the knob counts as a difference
    // too.
    return labels_test::PixelHash(Surface);
  }
  uint64_t Cached(TPaintImageCache& cache, float t, float fx, uint32_t back, int x = 10, int y = 8) {
    labels_test::Fill(Surface, back);
    At(x, y, [&] { PaintKnobCached(Knob.Look, Context(t, fx), cache); });
    return labels_test::PixelHash(Surface);
  }
};

TEST_F(PaintCache, a_repaint_in_the_same_state_comes_from_the_cache_with_the_same_bits) {
  TKnobScene scene;
  TPaintImageCache cache;
  struct TStep {
    float T, FX;
    uint32_t Back;
    int X;
    bool Hit;
  };
  const TStep steps[] = {
      {0.2f, 0, kPanel, 10, false},          // first paint
      {0.2f, 0, kPanel, 10, true},           // unchanged
      {0.2f, 0, kPanel, 10, true},           // and again
      {0.5f, 0, kPanel, 10, false},          // another value
      {0.5f, 0.5f, kPanel, 10, false},       // another highlight level
      {0.5f, 0.5f, 0xFF202020u, 10, false},  // another background
      {0.5f, 0.5f, 0xFF202020u, 20, false},  // another place
      {0.5f, 0.5f, 0xFF202020u, 20, true},
  };
  for (const TStep& s : steps) {
    const uint64_t want = scene.Direct(s.T, s.FX, s.Back, s.X);
    const TRect wantOutside = scene.Outside;
    // Direct has just filled this rectangle. Clearing it makes the cached paint deliver it by
    // itself, on a hit as well as on a miss.
    scene.Outside = {};
    const int hits = cache.Hits;
    EXPECT_EQ(scene.Cached(cache, s.T, s.FX, s.Back, s.X), want) << s.T << " " << s.FX << " " << s.X;
    EXPECT_EQ(cache.Hits - hits, s.Hit ? 1 : 0) << s.T << " " << s.FX << " " << s.X;
    EXPECT_EQ(scene.Outside, wantOutside);
  }
  cache.Release();
  EXPECT_TRUE(cache.Empty());
  const int hits = cache.Hits;
  // This is the state that hit in the last step, so only the release can explain the miss.
  scene.Cached(cache, 0.5f, 0.5f, 0xFF202020u, 20);
  EXPECT_EQ(cache.Hits, hits);
}

TEST_F(PaintCache, a_change_beneath_a_single_pixel_or_of_the_look_paints_afresh) {
  TKnobScene scene;
  TPaintImageCache cache;
  scene.Cached(cache, 0.7f, 0, kPanel);
  // One pixel beneath the knob differs.
  labels_test::Fill(scene.Surface, kPanel);
  // With the knob placed at (10, 8), this is the point (20, 22) in its own coordinates.
  scene.Surface.Pixel32(30, 30) = 0xFF000000u;
  scene.At(10, 8, [&] { PaintKnobCached(scene.Knob.Look, scene.Context(0.7f, 0), cache); });
  EXPECT_EQ(cache.Hits, 0);
  // The look changes.
  scene.Knob.Look.FillColor = 0x0000FF;
  // The direct paint uses the new look, so an image kept from the old look would fail the
  // comparison.
  const uint64_t want = scene.Direct(0.7f, 0, kPanel);
  EXPECT_EQ(scene.Cached(cache, 0.7f, 0, kPanel), want);
  EXPECT_EQ(cache.Hits, 0);
  EXPECT_EQ(scene.Cached(cache, 0.7f, 0, kPanel), want);
  EXPECT_EQ(cache.Hits, 1);
}

TEST_F(PaintCache, gauges_and_knobs_keep_apart_and_measuring_never_caches) {
  const auto gauge = EditorGauge(96);
  TDIB dib(gauge.Width, gauge.Height, 32, true);
  TPaintImageCache cache;
  TSliderPaintContext c;
  c.Surface = &dib;
  c.Width = gauge.Width, c.Height = gauge.Height;
  c.PixelScale = gauge.PixelScale, c.OutlineWidth = gauge.OutlineWidth;
  c.Position = 0.75f;
  labels_test::Fill(dib, kPanel);
  PaintSlider(gauge.Look, c);
  const uint64_t want = labels_test::PixelHash(dib);
  // The first round paints and stores, the second is served from the cache: two equal images, one
  // hit.
  for (int i = 0; i < 2; ++i) {
    labels_test::Fill(dib, kPanel);
    PaintSliderCached(gauge.Look, c, cache);
    EXPECT_EQ(labels_test::PixelHash(dib), want);
  }
  EXPECT_EQ(cache.Hits, 1);
  // Both sides are default values, so the keys differ by the kind of control alone, and one cache
  // can serve both kinds.
  EXPECT_NE(KnobCacheKey(TKnobLook{}, TKnobPaintContext{}), SliderCacheKey(TSliderLook{}, TSliderPaintContext{}));
  TRect outside;
  c.Measuring = true;
  c.OutsideRect = &outside;
  // Apart from measuring, the state is the one already cached, yet Hits stays at 1 and the outside
  // rectangle is still filled in.
  PaintSliderCached(gauge.Look, c, cache);
  EXPECT_EQ(cache.Hits, 1);
  EXPECT_FALSE(outside.IsEmpty());
}

}  // namespace
}  // namespace zelko::graphics
